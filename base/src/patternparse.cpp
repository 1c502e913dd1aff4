// patternparse.cpp — the one-pattern wildcard matcher that reports where its match ends.
//
// Every item but '*' takes exactly one character, so the pattern falls into fixed-length segments
// separated by runs of '*'. The first segment is anchored at the start of the text; each later one
// is placed at its earliest occurrence behind the previous one. Placing a segment as early as
// possible never loses a match (a later '*' can absorb whatever an earlier placement skipped) and
// gives the earliest possible end, which is the shortest match that prefix mode reports. Without
// prefix mode the last segment is anchored at the end of the text instead. The work is bounded by
// pattern length times text length, with no recursion and no allocation: patterns and texts may
// come from outside.
#include "base/patternparse.h"

#include <cstddef>
#include <cstring>

#include "base/charclass.h"

namespace {

unsigned char Fold(unsigned char c, uint32_t flags) {
  return (flags & PATTERN_PARSE_CASE) != 0 ? c : Latin1_FoldLower[c];
}

bool Escapes(uint32_t flags) { return (flags & PATTERN_PARSE_ESCAPES) != 0; }

// Reads one literal character of a class at p (an escape pair with escapes on); *next is behind it.
// False when the pattern ends there.
bool ClassChar(const char* p, uint32_t flags, unsigned char* c, const char** next) {
  if (*p == '\\' && Escapes(flags)) ++p;
  if (*p == '\0') return false;
  *c = static_cast<unsigned char>(*p);
  *next = p + 1;
  return true;
}

// Walks the class opening at p ('['). Returns the pointer behind its ']', or null when the class is
// not closed. With c not null, *found tells whether c (already folded) is a member of the class
// (the complement already applied).
const char* WalkClass(const char* p, uint32_t flags, const unsigned char* c, bool* found) {
  ++p;
  bool negate = false;
  if (*p == '!' || *p == '^') {
    negate = true;
    ++p;
  }
  bool member = false;
  bool firstMember = true;
  for (;;) {
    if (*p == '\0') return nullptr;
    if (*p == ']' && !firstMember) break;
    firstMember = false;
    unsigned char low = 0;
    if (!ClassChar(p, flags, &low, &p)) return nullptr;
    unsigned char high = low;
    if (p[0] == '-' && p[1] != ']' && p[1] != '\0') {
      if (!ClassChar(p + 1, flags, &high, &p)) return nullptr;
    }
    if (c != nullptr && *c >= Fold(low, flags) && *c <= Fold(high, flags)) member = true;
  }
  if (found != nullptr) *found = member != negate;
  return p + 1;
}

// The end of the single-character item at p (not '*'), or null when it is broken.
const char* ItemEnd(const char* p, uint32_t flags) {
  if (*p == '[') return WalkClass(p, flags, nullptr, nullptr);
  if (*p == '\\' && Escapes(flags)) return p[1] != '\0' ? p + 2 : nullptr;
  return p + 1;
}

// Whether the item at p (not '*', known to be well formed) accepts the text character t.
bool ItemMatches(const char* p, unsigned char t, uint32_t flags) {
  const unsigned char c = Fold(t, flags);
  switch (*p) {
    case '?':
      return true;
    case '[': {
      bool found = false;
      WalkClass(p, flags, &c, &found);
      return found;
    }
    case '\\':
      if (Escapes(flags)) ++p;
      break;
  }
  return c == Fold(static_cast<unsigned char>(*p), flags);
}

// A run of single-character items in the pattern: [begin, end), `length` items long.
struct Segment {
  const char* begin;
  const char* end;
  size_t length;
};

// Reads the segment starting at p up to the next '*' or the end of the pattern. False when an
// item in it is broken.
bool ReadSegment(const char* p, uint32_t flags, Segment* segment) {
  segment->begin = p;
  segment->length = 0;
  while (*p != '\0' && *p != '*') {
    p = ItemEnd(p, flags);
    if (p == nullptr) return false;
    ++segment->length;
  }
  segment->end = p;
  return true;
}

// Whether the segment matches the text at position `at` (the caller made sure it fits).
bool SegmentMatchesAt(const Segment& segment, const unsigned char* text, uint32_t flags) {
  const char* p = segment.begin;
  for (size_t k = 0; k < segment.length; ++k) {
    if (!ItemMatches(p, text[k], flags)) return false;
    p = ItemEnd(p, flags);
  }
  return true;
}

}  // namespace

bool Pattern_Parse(const char* pattern, const char* text, const char** matchEnd, uint32_t flags) {
  if (pattern == nullptr) pattern = "";
  if (text == nullptr) text = "";
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const size_t length = std::strlen(text);
  const bool prefix = (flags & PATTERN_PARSE_PREFIX) != 0;

  // The first segment is anchored at the start.
  const char* p = pattern;
  Segment segment{};
  if (!ReadSegment(p, flags, &segment)) return false;
  if (segment.length > length || !SegmentMatchesAt(segment, t, flags)) return false;
  size_t position = segment.length;
  p = segment.end;
  if (*p == '\0') {
    if (!prefix && position != length) return false;
    if (matchEnd != nullptr) *matchEnd = text + position;
    return true;
  }

  for (;;) {
    while (*p == '*') ++p;  // a run of '*' is one '*'
    if (!ReadSegment(p, flags, &segment)) return false;
    p = segment.end;
    const bool last = *p == '\0';
    if (segment.length > length - position) return false;
    if (last && !prefix) {
      // The last segment must end the text; the '*' before it takes everything up to there.
      const size_t at = length - segment.length;
      if (!SegmentMatchesAt(segment, t + at, flags)) return false;
      position = length;
      break;
    }
    // The earliest occurrence at or behind the position.
    size_t at = position;
    while (!SegmentMatchesAt(segment, t + at, flags)) {
      if (at + segment.length >= length) return false;
      ++at;
    }
    position = at + segment.length;
    if (last) break;
  }
  if (matchEnd != nullptr) *matchEnd = text + position;
  return true;
}
