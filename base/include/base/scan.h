// scan.h — number conversion and the scanf dialect of the base library.
//
// The literal text between conversions of a scan format is a case-insensitive wildcard pattern,
// so a format can skip unknown text with '*' ("name=*, %d"). Conversions report only through end
// pointers and the error number 34 (ERRNUM_RANGE); the scan reports only the count of values stored.
#ifndef BASE_SCAN_H
#define BASE_SCAN_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

/// State of one scan, as the engine walks the format and the input.
struct ScanState {
  const char* format;   ///< position in the format
  va_list args;         ///< destination pointers still to take
  const char* input;    ///< position in the input
  uint16_t width;       ///< parsed, used by no conversion
  uint16_t precision;   ///< maximum length of an 's' result; 65535 when none is given
  uint16_t flags;       ///< parsed '-', '0', '.', 'l', 'L' (SCAN_FLAG_*); none changes a conversion
  int32_t count;        ///< number of values stored
  bool sized;           ///< 's' takes a buffer size after the pointer (Str_ScanfS)
};

enum : uint16_t {
  SCAN_FLAG_LEFT = 0x01,
  SCAN_FLAG_ZERO = 0x02,
  SCAN_FLAG_DOT = 0x04,
  SCAN_FLAG_LONG = 0x08,
};

/// 10 to the power n: 1, 10, 100, 1000, 10000 from a table for n below 5, otherwise built by
/// multiplying (odd n) and squaring (even n). Overflows to infinity for large n.
double Num_PowerOfTen(int32_t n);

/// Unsigned conversion in base 2-36, or base 0 to take it from the text ("0x1F" hex, "017" octal).
/// Leading space characters and one sign are taken; a '-' negates modulo 2^32. Overflow sets the
/// error number 34 and gives 0xFFFFFFFF (the remaining digits are consumed). Without digits, or
/// with an invalid base, the result is 0 and *end (when end is not null) is text itself.
uint32_t Str_ToULongCore(const char* text, const char** end, int32_t base);

/// Signed conversion: like Str_ToULongCore, then clamped: 2147483647 or -2147483648 with the
/// error number 34 when the value does not fit a signed 32-bit number.
int32_t Str_ToLong(const char* text, const char** end, int32_t base);

/// Str_ToLong(text, nullptr, 0).
int32_t Str_ToInt(const char* text);

/// Decimal text to double: blanks and tabs skipped, an optional '-' (no '+'), digits, one '.',
/// one 'e'/'E' exponent (a '-' anywhere after it makes it negative). *end (when end is not null)
/// points at the first character not taken; text without digits gives 0.0 with *end = text (the
/// very start, before any blanks or sign), so a caller sees that nothing was read.
double Str_ToDouble(const char* text, const char** end);

/// Reads values from input as the format says and returns the count of values stored. Each
/// conversion takes one destination pointer: c, d, i, o, x, u an int32_t*, f and g a double*,
/// s a char* that must hold precision + 1 bytes (or the whole word), p a const char** receiving the
/// input position (not counted). The scan stops at the end of the format or the input, or at a
/// literal segment that does not match. Callers reading outside text use Str_ScanfS instead.
int32_t Str_Scanf(const char* input, const char* format, ...);
int32_t Str_VScanf(const char* input, const char* format, va_list args);

/// Like Str_Scanf, except that every 's' conversion takes two arguments: the destination char* and
/// its size in bytes (size_t). At most size - 1 characters (and at most the precision) are stored,
/// then a terminator; a size of 0 stores nothing. The input advances as for Str_Scanf (behind the
/// closing quote of a quoted string; to where the precision stopped an unquoted word), except that
/// an unquoted word cut short by the size is skipped to its end, so that its rest is not misread
/// by what follows in the format.
int32_t Str_ScanfS(const char* input, const char* format, ...);
int32_t Str_VScanfS(const char* input, const char* format, va_list args);

#endif  // BASE_SCAN_H
