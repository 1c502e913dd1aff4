// pattern.cpp — case-insensitive wildcard patterns with ';'-separated alternatives.
//
// The matcher walks pattern and name once, remembering only the most recent '*': on a mismatch it
// lets that '*' swallow one more character and retries from there. Every earlier '*' already sits
// at the earliest place its following text can match, and a later '*' can absorb whatever an
// earlier one would have taken, so this finds a match whenever any exists, in time proportional to
// pattern length times name length and without recursion (names and patterns come from outside).
#include "platform/pattern.h"

#include <cstring>

#include "platform/charclass.h"

namespace {

unsigned char Fold(char c) { return Latin1_FoldLower[static_cast<unsigned char>(c)]; }

// Outcome of matching one pattern item against one name character.
enum class ItemResult { Match, Mismatch, Broken };

// Matches the set opening at p ('[') against c; on a match or mismatch *next is behind the ']'.
// A set without its ']' is Broken: it can never match.
ItemResult MatchSet(const char* p, const char* end, unsigned char c, const char** next) {
  ++p;
  bool negate = false;
  if (p < end && (*p == '!' || *p == '^')) {
    negate = true;
    ++p;
  }
  bool found = false;
  bool firstItem = true;
  for (;;) {
    if (p >= end) return ItemResult::Broken;
    if (*p == ']' && !firstItem) break;
    firstItem = false;
    const unsigned char low = Fold(*p);
    if (p + 2 < end && p[1] == '-' && p[2] != ']') {
      const unsigned char high = Fold(p[2]);
      if (c >= low && c <= high) found = true;
      p += 3;
    } else {
      if (c == low) found = true;
      ++p;
    }
  }
  *next = p + 1;
  return found != negate ? ItemResult::Match : ItemResult::Mismatch;
}

// Matches the single item at p (not '*') against the name character c.
ItemResult MatchItem(const char* p, const char* end, char nameChar, const char** next) {
  const unsigned char c = Fold(nameChar);
  switch (*p) {
    case '?':
      *next = p + 1;
      return ItemResult::Match;
    case '[':
      return MatchSet(p, end, c, next);
    case '\\':
      if (p + 1 < end && p[1] == ';') {
        *next = p + 2;
        return c == ';' ? ItemResult::Match : ItemResult::Mismatch;
      }
      break;
  }
  *next = p + 1;
  return c == Fold(*p) ? ItemResult::Match : ItemResult::Mismatch;
}

// Matches the whole name against the pattern text [pattern, end).
bool MatchRange(const char* pattern, const char* end, const char* name) {
  const char* p = pattern;
  const char* n = name;
  const char* starPattern = nullptr;  // pattern behind the most recent run of '*'
  const char* starName = nullptr;     // where that '*' currently stops swallowing
  for (;;) {
    if (p < end && *p == '*') {
      while (p < end && *p == '*') ++p;
      if (p == end) return true;  // a trailing '*' takes the rest of the name
      starPattern = p;
      starName = n;
      continue;
    }
    if (p == end) {
      if (*n == '\0') return true;
    } else if (*n != '\0') {
      const char* next = nullptr;
      switch (MatchItem(p, end, *n, &next)) {
        case ItemResult::Match:
          p = next;
          ++n;
          continue;
        case ItemResult::Mismatch:
          break;
        case ItemResult::Broken:
          return false;
      }
    }
    if (starPattern == nullptr || *starName == '\0') return false;
    ++starName;
    n = starName;
    p = starPattern;
  }
}

}  // namespace

bool Pattern_MatchOne(const char* pattern, const char* name) {
  return MatchRange(pattern, pattern + std::strlen(pattern), name);
}

bool Pattern_Match(const char* pattern, const char* name, uint32_t flags) {
  if ((flags & PATTERN_NOSPLIT) == 0) {
    const char* start = pattern;
    for (const char* p = pattern; *p != '\0'; ++p) {
      if (*p != ';' || (p > pattern && p[-1] == '\\')) continue;
      // Every alternative but the last is cut to the size of the buffer it always went through.
      const char* end = p;
      if (end - start > PATTERN_ALT_MAX - 1) end = start + (PATTERN_ALT_MAX - 1);
      if (MatchRange(start, end, name)) return true;
      start = p + 1;
    }
    pattern = start;
  }
  return Pattern_MatchOne(pattern, name);
}
