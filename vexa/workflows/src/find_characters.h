// find_characters.h — the characters that T_Texter::Find compares, and their case.
//
// A part's text is Windows-1252 bytes with protected pieces for the characters the code page
// lacks; the user reads both as characters, so the search compares characters: a byte stands for
// its Unicode character, a piece for the character it names (whichever way the page wrote it:
// "U3BB", "#955", "#x3BB" or "lambda" are all the same letter), as the editor shows it: a name the
// editor does not know stays its reference text. Positions count these characters, a piece as
// one, as the editor counts them. Internal to the workflows library.
#ifndef VEXA_WORKFLOWS_SRC_FIND_CHARACTERS_H
#define VEXA_WORKFLOWS_SRC_FIND_CHARACTERS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// One character of a text as the search sees it.
struct T_FindCharacter {
  /// The Unicode character; -1 for a piece that names none (an unknown reference), which then
  /// is only ever equal to the same piece.
  int32_t code = -1;
  /// The piece's bytes when code is -1.
  std::string_view piece;
};

/// Appends the characters of the text (Windows-1252 with protected pieces): every well-formed
/// piece is one character, every other byte one. The pieces' bytes stay the text's.
void FindCharacters_Append(std::string_view text, std::vector<T_FindCharacter>& out);

/// The number of characters FindCharacters_Append makes of the text.
int32_t FindCharacters_Count(std::string_view text);

/// The simple case folding of a character (Unicode's one-to-one folding: 'Ł' to 'ł', 'Σ' and 'ς'
/// to 'σ'); a character without a case stays as it is.
int32_t FindCharacter_Fold(int32_t code);

/// Whether two characters are the same, or the same letter in another case unless matchCase.
bool FindCharacters_Equal(const T_FindCharacter& a, const T_FindCharacter& b, bool matchCase);

/// The search for a pattern in one part's text, run by run: a run is the texts between two markers
/// or line breaks, and a match lies within one run. The texts of a run are added one after
/// another; EndRun searches the run and begins the next one. Positions count characters from the
/// part's start, as FindCharacters_Append makes them of each text.
class T_FindRuns {
 public:
  /// A search of no pattern; Begin gives it one.
  T_FindRuns() = default;
  /// Begin with the pattern.
  T_FindRuns(const char* pattern, bool matchCase, int32_t start) { Begin(pattern, matchCase, start); }
  /// A new part: the pattern (null: none) compared with or without case, from the character
  /// position start. The pattern's characters are made anew only when pattern or case differ
  /// from the last part's.
  void Begin(const char* pattern, bool matchCase, int32_t start);
  /// Whether the pattern has no characters (then nothing is ever found).
  bool PatternEmpty() const { return wanted_.empty(); }
  /// Adds a text to the current run; its characters are its own (a protected piece never spans
  /// two texts).
  void AddText(const char* text);
  /// Searches the current run: the position of its first match at or after start, else -1. The
  /// run's characters then count as passed and the next run begins empty.
  int32_t EndRun();

 private:
  /// A character as the comparison needs it: folded without matchCase (a piece that names no
  /// character keeps -1 and its bytes).
  T_FindCharacter Key(T_FindCharacter c) const;
  /// The first match in the run's characters (which begin at runStart) at or after start, or -1.
  int32_t Search(int64_t runStart);

  /// The pattern as given, and its characters as compared.
  std::string pattern_;
  std::vector<T_FindCharacter> wanted_;
  std::vector<T_FindCharacter> run_;
  /// The run's texts one after another, and where each one ends.
  std::string bytes_;
  std::vector<size_t> ends_;
  int64_t runStart_ = 0;
  int32_t start_ = 0;
  bool matchCase_ = false;
};

#endif  // VEXA_WORKFLOWS_SRC_FIND_CHARACTERS_H
