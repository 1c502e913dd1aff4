// sym_block_compare.cpp — comparing whole symbol blocks: equality, a total order, the
// normalisation to one plain text, and keeping only the markers.
//
// The speculation keys a map by normalised blocks, the merge of a re-read page pairs parts by
// equal blocks, and the search compares a part's block with a pattern block. A protected piece is a
// character of the page's text, so it compares like text (by its bytes) and survives the
// normalisation whole: lowering a piece's kind letter or payload would make it another piece.
#include <cstring>
#include <string>

#include "base/charclass.h"
#include "symstream/protected_text.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

namespace {

const char* TextOf(const T_Symbol* symbol) {
  const char* text = symbol->CStr();
  return text != nullptr ? text : "";
}

/// The id of a tag marker; bold and italic markers carry none (0).
int32_t MarkerId(const T_Symbol* symbol) {
  int32_t id = 0;
  if (symbol->Style() == SYM_STYLE_TAG) symbol->GetID(0, &id);
  return id;
}

/// The sign of a - b without the overflow of the subtraction.
int32_t SignOf(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

/// First difference of two terminated byte strings, bytes taken as signed chars and the
/// terminator as 0.
int32_t CompareSignedBytes(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    const auto ca = static_cast<signed char>(a[i]);
    const auto cb = static_cast<signed char>(b[i]);
    if (ca != cb) return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
    if (ca == 0) return 0;
  }
}

/// Three-way comparison of two symbols of one known type.
int32_t CompareSameType(int32_t type, const T_Symbol* a, const T_Symbol* b) {
  switch (type) {
    case SYM_TYPE_TEXT:
    case SYM_TYPE_PROTECTED:
      return CompareSignedBytes(TextOf(a), TextOf(b));
    case SYM_TYPE_MARKUP: {
      if (a->Style() != b->Style()) return a->Style() - b->Style();
      if (a->Kind() != b->Kind()) return a->Kind() - b->Kind();
      return SignOf(MarkerId(a), MarkerId(b));
    }
    default:  // two line breaks
      return 0;
  }
}

bool KnownType(int32_t type) { return type >= SYM_TYPE_TEXT && type <= SYM_TYPE_PROTECTED; }

}  // namespace

bool T_SymBlock::Equals(const T_SymBlockBase* a, const T_SymBlockBase* b) {
  if (a == nullptr || b == nullptr) return false;
  const int32_t count = a->Count();
  if (count != b->Count()) return false;
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* x = a->At(i);
    const T_Symbol* y = b->At(i);
    const int32_t type = x->Type();
    if (type != y->Type()) return false;
    if (!KnownType(type)) return false;
    if (CompareSameType(type, x, y) != 0) return false;
  }
  return true;
}

int32_t T_SymBlock::Compare(const T_SymBlockBase& a, const T_SymBlockBase& b) {
  const int32_t count = a.Count();
  if (count != b.Count()) return count - b.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* x = a.At(i);
    const T_Symbol* y = b.At(i);
    const int32_t tx = x->Type();
    const int32_t ty = y->Type();
    if (!KnownType(tx) || !KnownType(ty)) return -1;
    if (tx != ty) return tx - ty;
    const int32_t c = CompareSameType(tx, x, y);
    if (c != 0) return c;
  }
  return 0;
}

bool T_SymBlock::Normalise(T_SymBlockBase& block, bool lowerCase) {
  // The joined text, and beside it which bytes belong to a protected piece.
  std::string text;
  std::string inPiece;
  auto appendText = [&](const char* bytes, bool wholePiece) {
    const size_t length = std::strlen(bytes);
    for (size_t i = 0; i < length;) {
      const size_t piece = wholePiece ? length - i : ProtectedPiece_Length(bytes + i, length - i);
      if (piece > 0) {
        text.append(bytes + i, piece);
        inPiece.append(piece, '\1');
        i += piece;
      } else {
        text.push_back(bytes[i]);
        inPiece.push_back('\0');
        ++i;
      }
    }
  };
  const int32_t count = block.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = block.At(i);
    switch (symbol->Type()) {
      case SYM_TYPE_TEXT:
        appendText(TextOf(symbol), false);
        break;
      case SYM_TYPE_PROTECTED:
        appendText(TextOf(symbol), true);
        break;
      case SYM_TYPE_MARKUP:
      case SYM_TYPE_BREAK:
        text.push_back(' ');
        inPiece.push_back('\0');
        break;
      default:
        break;
    }
  }
  while (block.Count() > 0) block.Take(block.Count() - 1);

  // No-break spaces become blanks and every run of blanks one blank; a piece holds neither.
  std::string result;
  std::string resultPiece;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inPiece[i] == '\0' && static_cast<unsigned char>(c) == 0xA0) c = ' ';
    if (c == ' ' && !result.empty() && result.back() == ' ' && resultPiece.back() == '\0') continue;
    result.push_back(c);
    resultPiece.push_back(inPiece[i]);
  }
  size_t begin = 0;
  size_t end = result.size();
  if (begin < end && result[begin] == ' ') ++begin;
  if (begin < end && result[end - 1] == ' ') --end;
  if (lowerCase) {
    for (size_t i = begin; i < end; ++i) {
      if (resultPiece[i] == '\0') result[i] = static_cast<char>(Chr_ToLower(static_cast<unsigned char>(result[i])));
    }
  }
  result = result.substr(begin, end - begin);
  T_SymbolPtr joined = NewTextSymbol(result.c_str(), SYM_NO_LIMIT);
  if (!joined) return false;
  block.Append(std::move(joined));
  return true;
}

void T_SymBlock::KeepMarkers(T_SymBlockBase& block) {
  for (int32_t i = block.Count() - 1; i >= 0; --i) {
    if (block.At(i)->Type() != SYM_TYPE_MARKUP) block.Take(i);
  }
}

}  // namespace parser_sym_ns
