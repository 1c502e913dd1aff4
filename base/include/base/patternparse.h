// patternparse.h — the one-pattern wildcard matcher that reports where its match ends.
//
// Unlike Pattern_Match, which decides whether a whole name fits a list of alternatives, this
// matcher takes one pattern and a text and tells whether the pattern matches at the start of the
// text, and where that match ends. Scanners use it in prefix mode to find markers inside a text.
//
// Pattern syntax: '?' any one character, '*' any run of characters (also none), '[...]' one
// character of a class with single characters and ranges ('a-z'); a '!' or '^' right behind the
// '[' makes it the complement, and a ']' right behind those (or behind the '[') is a member. Any
// other character stands for itself.
#ifndef BASE_PATTERNPARSE_H
#define BASE_PATTERNPARSE_H

#include <cstdint>

/// Pattern_Parse flags.
enum : uint32_t {
  PATTERN_PARSE_CASE = 1,     ///< compare characters as they are (default: through Latin1_FoldLower)
  PATTERN_PARSE_ESCAPES = 2,  ///< '\' makes the next pattern character literal, also inside a class
  PATTERN_PARSE_PREFIX = 4,   ///< the pattern may end before the text does
};

/// True when the pattern matches at the start of text. Without PATTERN_PARSE_PREFIX the whole text
/// must match and *matchEnd (when matchEnd is not null) becomes the text's end. With it, the
/// shortest match wins: *matchEnd points behind the fewest text characters that the whole pattern
/// matches, so a '*' takes as little as it can ("a*b" on "axbyb" ends behind the first 'b', and a
/// trailing '*' takes nothing). On failure *matchEnd is left alone. A class without its closing
/// ']' never matches, nor does a '\' at the pattern's end with escapes on. Null pattern or text
/// count as empty. Time grows with pattern length times text length, stack use is constant.
bool Pattern_Parse(const char* pattern, const char* text, const char** matchEnd, uint32_t flags);

#endif  // BASE_PATTERNPARSE_H
