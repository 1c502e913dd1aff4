// pattern.h — case-insensitive wildcard patterns with ';'-separated alternatives.
//
// '?' matches one character, '*' any run, '[...]' a set ('!' or '^' first negates, ranges such as
// 'a-z'); "\;" is a literal ';'. Letters compare through the Latin-1 lower-case fold table.
#ifndef PLATFORM_PATTERN_H
#define PLATFORM_PATTERN_H

#include <cstdint>

/// Pattern_Match flag: take the whole pattern as one alternative (do not split at ';').
constexpr uint32_t PATTERN_NOSPLIT = 2;

/// Size of the buffer one alternative is copied into (at most this minus one characters).
constexpr int32_t PATTERN_ALT_MAX = 2000;

/// True when the whole name matches the pattern or one of its alternatives (split at every ';' not
/// preceded by '\', unless flags holds PATTERN_NOSPLIT). An empty alternative matches only an
/// empty name. An alternative longer than 1999 characters is cut to that length before matching,
/// except the last one, which is matched in place.
bool Pattern_Match(const char* pattern, const char* name, uint32_t flags);

/// True when the whole name matches the single pattern (';' is an ordinary character here, "\;"
/// a literal ';'). An unterminated set fails. The work is bounded: many '*' against a long name
/// take polynomial time and constant stack.
bool Pattern_MatchOne(const char* pattern, const char* name);

#endif  // PLATFORM_PATTERN_H
