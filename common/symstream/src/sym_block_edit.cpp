// sym_block_edit.cpp — editing a symbol block by position: inserting text and symbols, splitting,
// erasing characters and ranges, finding markers.
//
// Positions come from the editor's cells, which never stand inside a protected piece; an offset
// inside one is read as the position in front of it, and a piece leaves the block only whole.
#include "symstream/sym_block.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "sym_alloc.h"
#include "symstream/protected_text.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "symstream/symbol_cursor.h"

namespace parser_sym_ns {

namespace {

// Inserts the n characters at text as symbols at the position: one text symbol when they hold no
// protected piece (an empty one for n = 0), else a text symbol per run between pieces and a
// protected symbol per piece. Answers the index of the last symbol inserted, or -1 when a symbol
// could not be made.
int32_t InsertRun(T_SymBlockBase& block, int32_t index, int32_t offset, const char* text, size_t n) {
  size_t runStart = 0;
  int32_t at = -1;
  bool any = false;
  auto place = [&](T_SymbolPtr symbol) {
    if (!symbol) return false;
    at = any ? T_SymBlock::InsertSymbol(block, at + 1, 0, std::move(symbol))
             : T_SymBlock::InsertSymbol(block, index, offset, std::move(symbol));
    any = true;
    return at >= 0;
  };
  for (size_t i = 0; i <= n;) {
    const size_t piece = i < n ? ProtectedPiece_Length(text + i, n - i) : 0;
    if (piece == 0 && i < n) {
      ++i;
      continue;
    }
    // A run ends here (at a piece or at the end); an empty run is inserted only when it is all.
    if (i > runStart || (!any && i == n)) {
      if (!place(T_SymbolPtr(NewSmallObject<T_TextSymbol>(text + runStart, static_cast<uint32_t>(i - runStart)))))
        return -1;
    }
    if (piece == 0) break;
    if (!place(NewProtectedSymbol(text + i, static_cast<uint32_t>(piece)))) return -1;
    i += piece;
    runStart = i;
  }
  return at;
}

}  // namespace

int32_t T_SymBlock::TextLength(const T_SymBlockBase& block) {
  int32_t sum = 0;
  const int32_t n = block.Count();
  for (int32_t i = 0; i < n; ++i) sum += block.At(i)->Length();
  return sum;
}

bool T_SymBlock::InsertText(T_SymBlockBase& block, int32_t index, int32_t offset, const char* text) {
  if (text == nullptr) return true;
  const char* p = text;
  while (*p != '\0') {
    const char* lf = std::strchr(p, '\n');
    if (lf == nullptr) return InsertRun(block, index, offset, p, std::strlen(p)) >= 0;
    if (lf != p) {
      // The text of the line; a carriage return right before the line feed belongs to the line end.
      const char* end = lf[-1] == '\r' ? lf - 1 : lf;
      const int32_t at = InsertRun(block, index, offset, p, size_t(end - p));
      if (at < 0) return false;
      index = at + 1;
      offset = 0;
    }
    T_SymbolPtr lineBreak = NewEmptySymbol();
    if (!lineBreak) return false;
    const int32_t at = InsertSymbol(block, index, offset, std::move(lineBreak));
    if (at < 0) return false;
    index = at + 1;
    offset = 0;
    p = lf + 1;
  }
  return true;
}

int32_t T_SymBlock::InsertSymbol(T_SymBlockBase& block, int32_t index, int32_t offset, T_SymbolPtr symbol) {
  if (!symbol || index < 0) return -1;
  const int32_t count = block.Count();
  if (index > count) index = count;
  const T_Symbol* there = block.At(index);
  if (there != nullptr && there->Type() == SYM_TYPE_TEXT) {
    // The new symbol goes between the two halves (one of them empty at either end).
    const int32_t length = there->Length();
    SplitTextSymbol(block, index, std::clamp(offset, 0, length));
    ++index;
  }
  block.Insert(index, std::move(symbol));
  return index;
}

void T_SymBlock::SplitTextSymbol(T_SymBlockBase& block, int32_t index, int32_t offset) {
  const T_Symbol* there = block.At(index);
  if (there == nullptr || there->Type() != SYM_TYPE_TEXT) return;
  const int32_t length = there->Length();
  if (offset < 0 || offset > length) return;
  PString text = T_SymText::ToString(there);
  const char* chars = text.text() != nullptr ? text.text() : "";
  T_SymbolPtr head(NewSmallObject<T_TextSymbol>(chars, static_cast<uint32_t>(offset)));
  T_SymbolPtr tail(NewSmallObject<T_TextSymbol>(chars + offset, static_cast<uint32_t>(length - offset)));
  if (!head || !tail) return;  // no room: the symbol stays whole
  block.Take(index);
  block.Insert(index, std::move(tail));
  block.Insert(index, std::move(head));
}

void T_SymBlock::EraseChars(T_SymBlockBase& block, int32_t index, int32_t offset, int32_t count) {
  if (count == 0) return;
  T_Symbol* symbol = block.At(index);
  if (symbol == nullptr) return;
  const int32_t length = symbol->Length();
  if (length > 0 && offset >= length) return;
  const int32_t type = symbol->Type();
  if (type == SYM_TYPE_PROTECTED) {
    // Whole or not at all: from in front of it, the count must reach over all of it.
    if (count < 0 || count >= length) block.Take(index);
    return;
  }
  if (length == 0 || type != SYM_TYPE_TEXT) {
    block.Take(index);
    return;
  }
  if (offset < 0) offset = 0;
  if (count < 0) count = count + length + 1 - offset;
  count = std::min(count, length - offset);
  if (count <= 0) return;
  if (count == length) {
    block.Take(index);
    return;
  }
  PString text = T_SymText::ToString(symbol);
  text.Erase(static_cast<uint32_t>(offset), static_cast<uint32_t>(count));
  symbol->SetText(0, text.text(), SYM_NO_LIMIT);
}

void T_SymBlock::EraseRange(T_SymBlockBase& block, int32_t bi, int32_t bo, int32_t ei, int32_t eo) {
  if (bi == ei && bo == eo) return;
  if (ei < bi || (ei == bi && eo < bo)) {
    std::swap(bi, ei);
    std::swap(bo, eo);
  }
  if (bi == ei) {
    EraseChars(block, bi, bo, eo - bo);
    return;
  }
  // The end of the range first, so that the indices before it stay as they are.
  EraseChars(block, ei, 0, eo);
  for (int32_t k = bi + 1; k < ei && block.At(bi + 1) != nullptr; ++k) block.Take(bi + 1);
  EraseChars(block, bi, bo, -1);
}

int32_t T_SymBlock::FindMarker(const T_SymBlockBase& block, int32_t kind, int32_t first, int32_t count) {
  const int32_t n = block.Count();
  if (first >= n) return -1;
  if (first < 0) first = 0;
  int64_t last = count >= 0 ? int64_t(first) + count - 1 : int64_t(n) + count;
  if (last >= n) last = n - 1;
  for (int32_t i = first; i <= last; ++i) {
    const T_Symbol* symbol = block.At(i);
    if (symbol->Type() == SYM_TYPE_MARKUP && symbol->Kind() == kind) return i;
  }
  return -1;
}

namespace {

bool CursorUsable(const T_SymCursorBase& cursor) {
  return !cursor.HasNoText() && cursor.SymbolIndex() >= 0 && cursor.Block() != nullptr;
}

}  // namespace

int32_t T_SymBlock::InsertSymbolAtCursor(const T_SymCursorBase& cursor, T_SymbolPtr symbol) {
  if (!CursorUsable(cursor)) return -1;  // the symbol goes with its holder
  return InsertSymbol(*cursor.Block(), cursor.SymbolIndex(), cursor.Offset(), std::move(symbol));
}

void T_SymBlock::EraseCharsAtCursor(const T_SymCursorBase& cursor, int32_t count) {
  if (CursorUsable(cursor)) EraseChars(*cursor.Block(), cursor.SymbolIndex(), cursor.Offset(), count);
}

void T_SymBlock::SplitAtCursor(const T_SymCursorBase& cursor) {
  if (CursorUsable(cursor)) SplitTextSymbol(*cursor.Block(), cursor.SymbolIndex(), cursor.Offset());
}

}  // namespace parser_sym_ns
