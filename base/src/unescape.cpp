// unescape.cpp — bounded copying of text with optional escape sequences.
//
// The number escapes read their digits with Str_ToULongCore, but only when a digit really
// follows: that conversion would otherwise skip blanks and take a sign, eating text that is not
// part of the escape.
#include "base/unescape.h"

#include "base/charclass.h"
#include "base/scan.h"

namespace {

/// The byte an escape letter stands for, or -1 when the letter is none of the simple escapes.
int32_t SimpleEscape(unsigned char letter) {
  switch (Chr_ToUpper(letter)) {
    case '"': return '"';
    case 'A': return 7;
    case 'B': return 8;
    case 'E': return 27;
    case 'F': return 12;
    case 'N': return 10;
    case 'R': return 13;
    case 'T': return 9;
    default: return -1;
  }
}

}  // namespace

int32_t Str_Unescape(const char* source, char* target, size_t targetSize, uint32_t flags, char escape) {
  if (targetSize == 0) return 0;
  const size_t room = targetSize - 1;
  size_t n = 0;
  const char* p = source;
  const bool escapes = (flags & UNESCAPE_ESCAPES) != 0;
  while (*p != '\0' && n < room) {
    if (!escapes || *p != escape) {
      target[n++] = *p++;
      continue;
    }
    ++p;  // the escape character
    const unsigned char letter = static_cast<unsigned char>(*p);
    if (letter == '\0') break;
    if (letter == static_cast<unsigned char>(escape)) {
      target[n++] = escape;
      ++p;
      continue;
    }
    int32_t simple = SimpleEscape(letter);
    if (simple >= 0) {
      target[n++] = static_cast<char>(simple);
      ++p;
      continue;
    }
    if (letter == '0') {
      const char* end = p;
      uint32_t value = Str_ToULongCore(p, &end, 8);
      target[n++] = static_cast<char>(value & 0xFF);
      p = end;
      continue;
    }
    if (Chr_ToUpper(letter) == 'X') {
      ++p;
      if (Chr_IsXDigit(static_cast<unsigned char>(*p))) {
        const char* end = p;
        uint32_t value = Str_ToULongCore(p, &end, 16);
        target[n++] = static_cast<char>(value & 0xFF);
        p = end;
      }
      continue;
    }
    ++p;  // '%' or an unknown letter: both characters are dropped
  }
  target[n] = '\0';
  return static_cast<int32_t>(n);
}
