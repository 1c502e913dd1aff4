// sym_text.cpp — the text functions over symbols and symbol blocks.
//
// A protected piece is a character of the text around it that the text cannot hold as one byte.
// Joins therefore keep it in place, glued to its neighbours, while concatenation refuses it: a
// piece that became part of a text run could be cut, edited or searched through.
#include "symstream/sym_text.h"

#include <algorithm>
#include <cstring>

#include "sym_alloc.h"
#include "symstream/protected_text.h"
#include "symstream/sym_block.h"
#include "symstream/sym_error.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

PString T_SymText::SymbolText(const T_Symbol* symbol, int32_t index) {
  int32_t length = symbol->TextLength(index);
  uint32_t n = length > 0 ? static_cast<uint32_t>(length) : 0;
  PString filled(PStringCapacity{n});
  if (!symbol->GetText(index, filled.text(), n + 1)) return PString(DefaultAllocator);
  return PString(DefaultAllocator, filled.text());
}

PString T_SymText::ToString(const T_Symbol* symbol) { return SymbolText(symbol, 0); }

T_SymbolPtr T_SymText::ConcatSymbols(const T_Symbol* first, const T_Symbol* second) {
  PString joined = ToString(first);
  PString tail = ToString(second);
  if (first->Type() == SYM_TYPE_PROTECTED || second->Type() == SYM_TYPE_PROTECTED) throw SYM_ERROR_UNSUPPORTED;
  joined.AppendString(tail);
  return NewTextSymbol(joined.text(), SYM_NO_LIMIT);
}

PString T_SymText::JoinText(const T_SymBlockBase& block, const char* separator) {
  PString joined(DefaultAllocator);
  bool separatorUsable = separator != nullptr && separator[0] != '\0';
  bool appended = false;
  int32_t previousType = 0;  // the type of entry i - 1 (0 before the first)
  int32_t count = block.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = block.At(i);
    int32_t type = symbol->Type();
    if (type == SYM_TYPE_TEXT || type == SYM_TYPE_PROTECTED) {
      // A piece and a text right beside it are one text of the page: no separator between them.
      bool glued = (type == SYM_TYPE_PROTECTED && previousType == SYM_TYPE_TEXT) || previousType == SYM_TYPE_PROTECTED;
      if (appended && separatorUsable && !glued) joined.AppendChars(separator);
      PString text = ToString(symbol);
      joined.AppendString(text);
      appended = true;
    }
    previousType = type;
  }
  return joined;
}

PString T_SymText::SequenceToString(const T_SymBlockBase& block, int32_t bi, int32_t bo, int32_t ei, int32_t eo,
                                    const char* markerText, const char* lineBreakText) {
  PString out(DefaultAllocator);
  const int32_t n = block.Count();
  if (n == 0 || bi > ei || bi < 0 || bi >= n) return out;
  const int32_t last = ei < n - 1 ? ei : n - 1;
  for (int32_t i = bi; i <= last; ++i) {
    const T_Symbol* symbol = block.At(i);
    const int32_t type = symbol->Type();
    const bool first = i == bi, isLast = i == ei;
    if (type == SYM_TYPE_TEXT) {
      const int32_t length = symbol->Length();
      const int32_t from = first ? std::clamp(bo, 0, length) : 0;
      const int32_t to = isLast ? std::clamp(eo, 0, length) : length;
      if (to > from) {
        PString text = ToString(symbol);
        out.AppendN(text.text() + from, static_cast<uint32_t>(to - from));
      }
      continue;
    }
    if (type == SYM_TYPE_PROTECTED) {
      // Whole when the range starts in front of it (an offset inside it counts as in front) and
      // ends behind it.
      const int32_t length = symbol->Length();
      if ((!first || bo < length) && (!isLast || eo >= length)) {
        PString text = ToString(symbol);
        out.AppendString(text);
      }
      continue;
    }
    // A marker or line break alone in the range counts only when the range is not empty.
    if (first && isLast && eo <= bo) continue;
    const char* shown = type == SYM_TYPE_BREAK ? lineBreakText : (type == SYM_TYPE_MARKUP ? markerText : nullptr);
    if (shown != nullptr) out.AppendChars(shown);
  }
  return out;
}

bool T_SymText::AppendSplitText(T_SymBlockBase& block, const char* text, uint32_t maximum) {
  const char* source = text != nullptr ? text : "";
  size_t length = std::strlen(source);
  size_t kept = ProtectedPiece_SafeCut(source, length, maximum);

  size_t firstPiece = 0;
  while (firstPiece < kept && ProtectedPiece_Length(source + firstPiece, kept - firstPiece) == 0) ++firstPiece;
  if (firstPiece == kept) {
    T_SymbolPtr symbol = NewTextSymbol(source, maximum);
    if (!symbol) return false;
    block.Append(std::move(symbol));
    return true;
  }

  int32_t before = block.Count();
  auto rollBack = [&block, before]() {
    while (block.Count() > before) block.Take(block.Count() - 1);
  };
  try {
    size_t runStart = 0;
    size_t i = firstPiece;
    while (i <= kept) {
      size_t piece = i < kept ? ProtectedPiece_Length(source + i, kept - i) : 0;
      if (piece == 0 && i < kept) {
        ++i;
        continue;
      }
      if (i > runStart) {
        T_SymbolPtr run(NewSmallObject<T_TextSymbol>(source + runStart, static_cast<uint32_t>(i - runStart)));
        if (!run) {
          rollBack();
          return false;
        }
        block.Append(std::move(run));
      }
      if (piece == 0) break;  // the end of the kept text
      T_SymbolPtr protectedPiece = NewProtectedSymbol(source + i, static_cast<uint32_t>(piece));
      if (!protectedPiece) {
        rollBack();
        return false;
      }
      block.Append(std::move(protectedPiece));
      i += piece;
      runStart = i;
    }
  } catch (...) {
    rollBack();
    throw;
  }
  return true;
}

}  // namespace parser_sym_ns
