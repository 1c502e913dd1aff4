// find_characters.cpp — a text's characters for the search, and their case folding.
#include "find_characters.h"

#include <algorithm>
#include <iterator>

#include "editor/protected_text.h"
#include "platform/charset.h"
#include "symstream/protected_text.h"

namespace {

struct CaseFoldRow {
  int32_t first;
  int32_t last;
  int32_t delta;
  int32_t step;
};

constexpr CaseFoldRow kCaseFolding[] = {
#define CASE_FOLD(first, last, delta, step) {first, last, delta, step},
#include "case_folding.def"
#undef CASE_FOLD
};

/// The character of a byte; an undefined byte stands for the code point of its value, as it
/// stands for itself in the text.
int32_t ByteCharacter(unsigned char byte) {
  if (byte < 0x80) return byte;
  const uint32_t code = Plat_Cp1252ToUnicode(byte);
  return code == PLAT_NO_CHAR ? int32_t(byte) : int32_t(code);
}

/// The bytes of the piece that begins at text[i], 0 when none does.
size_t PieceAt(std::string_view text, size_t i) {
  if (static_cast<unsigned char>(text[i]) != parser_sym_ns::SYM_PIECE_OPEN) return 0;
  return parser_sym_ns::ProtectedPiece_Length(text.data() + i, text.size() - i);
}

}  // namespace

void FindCharacters_Append(std::string_view text, std::vector<T_FindCharacter>& out) {
  for (size_t i = 0; i < text.size();) {
    const size_t piece = PieceAt(text, i);
    if (piece == 0) {
      out.push_back(T_FindCharacter{ByteCharacter(static_cast<unsigned char>(text[i])), {}});
      ++i;
      continue;
    }
    const std::string_view bytes = text.substr(i, piece);
    const int32_t code = PieceDisplay(bytes).codePoint;
    out.push_back(T_FindCharacter{code, code < 0 ? bytes : std::string_view()});
    i += piece;
  }
}

int32_t FindCharacters_Count(std::string_view text) {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const size_t piece = PieceAt(text, i);
    i += piece > 0 ? piece : 1;
  }
  return count;
}

int32_t FindCharacter_Fold(int32_t code) {
  const CaseFoldRow* end = std::end(kCaseFolding);
  // The last row that starts at or before the character.
  const CaseFoldRow* row = std::upper_bound(std::begin(kCaseFolding), end, code,
                                            [](int32_t c, const CaseFoldRow& r) { return c < r.first; });
  if (row == std::begin(kCaseFolding)) return code;
  --row;
  if (code > row->last || (code - row->first) % row->step != 0) return code;
  return code + row->delta;
}

bool FindCharacters_Equal(const T_FindCharacter& a, const T_FindCharacter& b, bool matchCase) {
  if (a.code < 0 || b.code < 0) return a.code == b.code && a.piece == b.piece;
  if (a.code == b.code) return true;
  return !matchCase && FindCharacter_Fold(a.code) == FindCharacter_Fold(b.code);
}
