// scan.cpp — the scanf dialect: literal text as wildcard patterns, conversions through numconv.
//
// The literal text between two conversions is a case-insensitive wildcard segment, so a format
// such as "name=*, %d" skips whatever stands between '=' and the comma. A '*' skips the fewest
// characters after which the rest of its segment matches; the segment matcher finds that with one
// remembered '*' (see MatchSegment) instead of trying every split, so a hostile input cannot make
// a scan slow or deep.
#include "base/scan.h"

#include <cstring>

#include "base/charclass.h"

namespace {

constexpr uint16_t NO_PRECISION = 65535;

unsigned char Fold(unsigned char c) { return Latin1_FoldLower[c]; }

// A single '%' opens a conversion and ends the literal segment in front of it; "%%" is literal.
bool AtSegmentEnd(const char* f) { return *f == '\0' || (*f == '%' && f[1] != '%'); }

char TranslateEscape(char c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
  }
  return c;
}

// Reads one literal character of the format ('\' escapes, "%%") and returns what follows it.
const char* ReadLiteral(const char* f, unsigned char* c) {
  if (f[0] == '\\' && f[1] != '\0') {
    *c = static_cast<unsigned char>(TranslateEscape(f[1]));
    return f + 2;
  }
  if (f[0] == '%' && f[1] == '%') {
    *c = '%';
    return f + 2;
  }
  *c = static_cast<unsigned char>(f[0]);
  return f + 1;
}

enum class ItemResult { Match, Mismatch, Broken };

// Matches the set opening at f ('[') against the folded character c. A set that runs into the end
// of its segment is Broken: it can never match.
ItemResult MatchSet(const char* f, unsigned char c, const char** next) {
  ++f;
  bool negate = false;
  if (*f == '!' || *f == '^') {
    negate = true;
    ++f;
  }
  bool found = false;
  bool firstItem = true;
  for (;;) {
    if (AtSegmentEnd(f)) return ItemResult::Broken;
    if (*f == ']' && !firstItem) break;
    firstItem = false;
    unsigned char low = 0;
    f = ReadLiteral(f, &low);
    low = Fold(low);
    if (f[0] == '-' && f[1] != ']' && !AtSegmentEnd(f + 1)) {
      unsigned char high = 0;
      f = ReadLiteral(f + 1, &high);
      high = Fold(high);
      if (c >= low && c <= high) found = true;
    } else if (c == low) {
      found = true;
    }
  }
  *next = f + 1;
  return found != negate ? ItemResult::Match : ItemResult::Mismatch;
}

// Matches the single item at f (not '*', not at the segment end) against one input character.
ItemResult MatchItem(const char* f, char inputChar, const char** next) {
  const unsigned char c = Fold(static_cast<unsigned char>(inputChar));
  if (*f == '?') {
    *next = f + 1;
    return ItemResult::Match;
  }
  if (*f == '[') return MatchSet(f, c, next);
  unsigned char literal = 0;
  *next = ReadLiteral(f, &literal);
  return Fold(literal) == c ? ItemResult::Match : ItemResult::Mismatch;
}

// Matches the literal segment at *format against the input at *input; on success both move behind
// what was matched. Reaching the end of the segment is a match wherever the input stands.
//
// Each '*' must skip the fewest characters after which the rest matches. The text between two
// stars matches at its earliest possible place whenever it matches at all (a later star can take
// up the difference), so on a mismatch only the most recent '*' is moved on by one character.
bool MatchSegment(const char** format, const char** input) {
  const char* f = *format;
  const char* in = *input;
  const char* starFormat = nullptr;
  const char* starInput = nullptr;
  for (;;) {
    if (*f == '*') {
      while (*f == '*') ++f;
      if (*f == '%' && f[1] != '%') {
        // A star directly before a conversion seeks the '%' that opens it.
        const char* percent = std::strchr(in, '%');
        if (percent == nullptr) return false;
        in = percent;
        break;
      }
      starFormat = f;
      starInput = in;
      continue;
    }
    if (AtSegmentEnd(f)) break;
    if (*in != '\0') {
      const char* next = nullptr;
      switch (MatchItem(f, *in, &next)) {
        case ItemResult::Match:
          f = next;
          ++in;
          continue;
        case ItemResult::Mismatch:
          break;
        case ItemResult::Broken:
          return false;
      }
    }
    if (starFormat == nullptr || *starInput == '\0') return false;
    ++starInput;
    in = starInput;
    f = starFormat;
  }
  *format = f;
  *input = in;
  return true;
}

uint16_t ReadNumber(const char** f) {
  uint32_t value = 0;
  for (; Chr_IsDigit(static_cast<unsigned char>(**f)); ++*f) {
    value = value * 10 + static_cast<uint32_t>(**f - '0');
    if (value > 65535) value = 65535;
  }
  return static_cast<uint16_t>(value);
}

uint16_t ClampArgument(int value) {
  if (value < 0 || value > 65535) return 65535;
  return static_cast<uint16_t>(value);
}

// Parses flags, width, precision and length of a conversion; returns its letter (0 at the end).
char ParseDirective(ScanState& st) {
  const char*& f = st.format;
  st.flags = 0;
  st.width = 0;
  st.precision = NO_PRECISION;
  if (*f == '-') {
    st.flags |= SCAN_FLAG_LEFT;
    ++f;
  }
  if (*f == '0') {
    st.flags |= SCAN_FLAG_ZERO;
    ++f;
  }
  if (*f == '*') {
    st.width = ClampArgument(va_arg(st.args, int));
    ++f;
  } else {
    st.width = ReadNumber(&f);
  }
  if (*f == '.') {
    st.flags |= SCAN_FLAG_DOT;
    ++f;
  }
  if (*f == '*') {
    st.precision = ClampArgument(va_arg(st.args, int));
    ++f;
  } else if (Chr_IsDigit(static_cast<unsigned char>(*f))) {
    st.precision = ReadNumber(&f);
  }
  if (*f == 'l' || *f == 'L') {
    st.flags |= SCAN_FLAG_LONG;
    ++f;
  }
  const char letter = *f;
  if (letter != '\0') ++f;
  return letter;
}

void ScanString(ScanState& st) {
  char* dest = va_arg(st.args, char*);
  size_t room = SIZE_MAX;  // characters the destination takes besides its terminator
  bool terminate = true;
  if (st.sized) {
    const size_t size = va_arg(st.args, size_t);
    terminate = size > 0;
    room = size > 0 ? size - 1 : 0;
  }
  const size_t precision = st.precision == NO_PRECISION ? SIZE_MAX : st.precision;
  const size_t limit = room < precision ? room : precision;
  const bool sizeCuts = room < precision;

  const char* in = st.input;
  while (Chr_IsSpace(static_cast<unsigned char>(*in))) ++in;
  size_t stored = 0;
  if (*in == '"' || *in == '\'') {
    const char quote = *in++;
    // The closing quote is the next equal quote not directly behind a backslash.
    for (; *in != '\0' && !(*in == quote && in[-1] != '\\'); ++in) {
      if (stored < limit) dest[stored++] = *in;
    }
    if (*in == quote) ++in;
  } else {
    for (; *in != '\0' && !Chr_IsSpace(static_cast<unsigned char>(*in)) && stored < limit; ++in) {
      dest[stored++] = *in;
    }
    if (sizeCuts) {
      // A word cut short by the caller's buffer is skipped whole, so that its rest is not taken
      // for what the format expects next.
      while (*in != '\0' && !Chr_IsSpace(static_cast<unsigned char>(*in))) ++in;
    }
  }
  if (terminate) dest[stored] = '\0';
  st.input = in;
  ++st.count;
}

void Convert(ScanState& st, char letter) {
  const char* end = st.input;
  switch (letter) {
    case 'c':
      *va_arg(st.args, int32_t*) = static_cast<signed char>(*st.input);
      ++st.input;
      ++st.count;
      return;
    case 'd':
    case 'i':
    case 'o':
    case 'x': {
      const int32_t base = letter == 'd' ? 10 : letter == 'i' ? 0 : letter == 'o' ? 8 : 16;
      *va_arg(st.args, int32_t*) = Str_ToLong(st.input, &end, base);
      st.input = end;
      ++st.count;
      return;
    }
    case 'u':
      *va_arg(st.args, uint32_t*) = Str_ToULongCore(st.input, &end, 0);
      st.input = end;
      ++st.count;
      return;
    case 'f':
    case 'g':
      *va_arg(st.args, double*) = Str_ToDouble(st.input, &end);
      st.input = end;
      ++st.count;
      return;
    case 's':
      ScanString(st);
      return;
    case 'p':
      *va_arg(st.args, const char**) = st.input;
      return;
  }
  // Any other letter converts nothing and takes no argument.
}

int32_t ScanEngine(const char* input, const char* format, va_list args, bool sized) {
  if (input == nullptr || format == nullptr) return 0;
  ScanState st;
  st.format = format;
  va_copy(st.args, args);
  st.input = input;
  st.width = 0;
  st.precision = NO_PRECISION;
  st.flags = 0;
  st.count = 0;
  st.sized = sized;
  while (*st.format != '\0' && *st.input != '\0') {
    if (st.format[0] == '%' && st.format[1] != '%') {
      ++st.format;
      Convert(st, ParseDirective(st));
    } else if (!MatchSegment(&st.format, &st.input)) {
      break;
    }
  }
  va_end(st.args);
  return st.count;
}

}  // namespace

int32_t Str_VScanf(const char* input, const char* format, va_list args) {
  return ScanEngine(input, format, args, false);
}

int32_t Str_Scanf(const char* input, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t count = Str_VScanf(input, format, args);
  va_end(args);
  return count;
}

int32_t Str_VScanfS(const char* input, const char* format, va_list args) {
  return ScanEngine(input, format, args, true);
}

int32_t Str_ScanfS(const char* input, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t count = Str_VScanfS(input, format, args);
  va_end(args);
  return count;
}
