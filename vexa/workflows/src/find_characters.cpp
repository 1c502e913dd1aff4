// find_characters.cpp — a text's characters for the search, and their case folding.
#include "find_characters.h"

#include <algorithm>
#include <array>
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

// The fold by the table's rows.
int32_t FoldByRows(int32_t code) {
  const CaseFoldRow* end = std::end(kCaseFolding);
  // The last row that starts at or before the character.
  const CaseFoldRow* row = std::upper_bound(std::begin(kCaseFolding), end, code,
                                            [](int32_t c, const CaseFoldRow& r) { return c < r.first; });
  if (row == std::begin(kCaseFolding)) return code;
  --row;
  if (code > row->last || (code - row->first) % row->step != 0) return code;
  return code + row->delta;
}

/// The characters whose folds FindCharacter_Fold keeps at hand: Latin, Greek and Cyrillic.
constexpr int32_t kFoldTableSize = 0x530;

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
  // A search folds every character of every part it reads; nearly all of them lie in the first
  // blocks, whose folds are looked up once.
  static const std::array<int32_t, kFoldTableSize> table = [] {
    std::array<int32_t, kFoldTableSize> folds{};
    for (int32_t c = 0; c < kFoldTableSize; ++c) folds[size_t(c)] = FoldByRows(c);
    return folds;
  }();
  if (code >= 0 && code < kFoldTableSize) return table[size_t(code)];
  return FoldByRows(code);
}

bool FindCharacters_Equal(const T_FindCharacter& a, const T_FindCharacter& b, bool matchCase) {
  if (a.code < 0 || b.code < 0) return a.code == b.code && a.piece == b.piece;
  if (a.code == b.code) return true;
  return !matchCase && FindCharacter_Fold(a.code) == FindCharacter_Fold(b.code);
}

// ---------------------------------------------------------------------------------------------
// The search of a part, run by run
// ---------------------------------------------------------------------------------------------

void T_FindRuns::Begin(const char* pattern, bool matchCase, int32_t start) {
  const char* text = pattern != nullptr ? pattern : "";
  if (matchCase != matchCase_ || pattern_ != text) {
    matchCase_ = matchCase;
    pattern_ = text;
    wanted_.clear();
    // The pieces of the pattern keep views into its own copy.
    FindCharacters_Append(pattern_, wanted_);
    for (T_FindCharacter& c : wanted_) c = Key(c);
  }
  start_ = start;
  runStart_ = 0;
  bytes_.clear();
  ends_.clear();
}

T_FindCharacter T_FindRuns::Key(T_FindCharacter c) const {
  if (!matchCase_ && c.code >= 0) c.code = FindCharacter_Fold(c.code);
  return c;
}

void T_FindRuns::AddText(const char* text) {
  bytes_.append(text != nullptr ? text : "");
  ends_.push_back(bytes_.size());
}

int32_t T_FindRuns::EndRun() {
  run_.clear();
  // The views into the run's bytes are made once they no longer grow, and hold until the next
  // run begins.
  const std::string_view bytes(bytes_);
  size_t from = 0;
  for (const size_t end : ends_) {
    FindCharacters_Append(bytes.substr(from, end - from), run_);
    from = end;
  }
  const int64_t runStart = runStart_;
  runStart_ += static_cast<int64_t>(run_.size());
  const int32_t found = Search(runStart);
  bytes_.clear();
  ends_.clear();
  return found;
}

int32_t T_FindRuns::Search(int64_t runStart) {
  // Two characters are the same when their keys are (FindCharacters_Equal on the unfolded ones).
  const auto same = [](const T_FindCharacter& a, const T_FindCharacter& b) {
    return a.code == b.code && (a.code >= 0 || a.piece == b.piece);
  };
  const int64_t tries = static_cast<int64_t>(run_.size()) - static_cast<int64_t>(wanted_.size()) + 1;
  const int64_t first = std::max<int64_t>(0, start_ - runStart);
  if (wanted_.empty() || first >= tries) return -1;
  for (T_FindCharacter& c : run_) c = Key(c);
  for (int64_t j = first; j < tries; ++j) {
    if (std::equal(wanted_.begin(), wanted_.end(), run_.begin() + j, same)) return static_cast<int32_t>(runStart + j);
  }
  return -1;
}
