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

#endif  // VEXA_WORKFLOWS_SRC_FIND_CHARACTERS_H
