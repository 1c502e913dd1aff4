// name_codec.cpp — the node-name codec: the byte-by-byte encoding of texts as member names.
//
// The set of bytes left unchanged is fixed by code (not by the character class table, whose
// letters include the Latin-1 ones): only these 70 characters are known to mean nothing in a
// path. Every limit is computed in 64 bits so that no buffer size can make it wrap.
#include "name_codec.h"

#include "error.h"

namespace database {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The 70 characters a stored name holds as they are.
bool IsKept(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  switch (c) {
    case ' ':
    case '+':
    case ',':
    case '-':
    case '.':
    case '@':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

// The value of an escape digit: 0-9, then A-Z and a-z both from 10 to 35; -1 for anything else.
int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// A buffer that cannot even hold a terminator cannot hold any result.
void CheckBuffer(const char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) Throw(error_type::kBufferTooSmall);
}

}  // namespace

void String2Name(const char* text, char* buffer, int32_t size) {
  CheckBuffer(buffer, size);
  // One byte more than the terminator needs stays free, except for a doubled '%' written last.
  const int64_t limit = static_cast<int64_t>(size) - 2;
  int64_t w = 0;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (w >= limit) Throw(error_type::kBufferTooSmall);
    const auto c = static_cast<unsigned char>(*p);
    if (IsKept(c)) {
      buffer[w++] = static_cast<char>(c);
    } else if (c == '%') {
      buffer[w++] = '%';
      buffer[w++] = '%';
    } else {
      if (!(w + 5 < limit)) Throw(error_type::kBufferTooSmall);
      buffer[w++] = '%';
      for (int shift = 12; shift >= 0; shift -= 4) buffer[w++] = kHexDigits[(c >> shift) & 0x0F];
    }
  }
  buffer[w] = '\0';
}

void Name2String(const char* name, char* buffer, int32_t size) {
  CheckBuffer(buffer, size);
  const int64_t limit = static_cast<int64_t>(size) - 2;
  int64_t w = 0;
  const char* p = name != nullptr ? name : "";
  while (*p != '\0') {
    if (w >= limit) Throw(error_type::kBufferTooSmall);
    if (*p != '%') {
      buffer[w++] = *p++;
      continue;
    }
    if (p[1] == '%') {
      buffer[w++] = '%';
      p += 2;
      continue;
    }
    uint32_t value = 0;
    // Reading stops at the first byte that is no digit, so a terminator inside the escape is
    // never passed.
    for (int i = 1; i <= 4; ++i) {
      const int digit = DigitValue(static_cast<unsigned char>(p[i]));
      if (digit < 0) Throw(error_type::kMalformedEscape);
      value = (value << 4) | static_cast<uint32_t>(digit);
    }
    buffer[w++] = static_cast<char>(static_cast<unsigned char>(value & 0xFF));
    p += 5;
  }
  buffer[w] = '\0';
}

}  // namespace database
