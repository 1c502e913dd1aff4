// numconv.cpp — conversion between text and numbers.
//
// These conversions report trouble only through their end pointers and the error number 34, never
// by failing: a scan format or a settings value with a bad number still yields a defined value.
#include "base/scan.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "base/charclass.h"
#include "base/errnum.h"

namespace {

// Exponents beyond this already overflow a double (or underflow to zero); keeping the count
// bounded keeps a long run of exponent digits from overflowing the integer that collects them.
constexpr int32_t EXPONENT_CAP = 99999;

// Value of c as a digit in bases up to 36, or 99 when it is none.
int32_t DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

const char* SkipSpaces(const char* p) {
  while (Chr_IsSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

double Num_PowerOfTen(int32_t n) {
  static constexpr double kSmall[5] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  // Negative powers are no part of the table's rule; answer them as reciprocals instead of
  // reading in front of the table (far below 10^-400 a double is 0 anyway).
  if (n < 0) return n < -400 ? 0.0 : 1.0 / Num_PowerOfTen(-n);
  if (n < 5) return kSmall[n];
  if (n % 2 != 0) return 10.0 * Num_PowerOfTen(n - 1);
  const double half = Num_PowerOfTen(n / 2);
  return half * half;
}

uint32_t Str_ToULongCore(const char* text, const char** end, int32_t base) {
  if (end != nullptr) *end = text;
  if (base != 0 && (base < 2 || base > 36)) return 0;
  const char* p = SkipSpaces(text);
  if (*p == '\0') {
    if (end != nullptr) *end = p;
    return 0;
  }
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (base == 0) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        Chr_IsXDigit(static_cast<unsigned char>(p[2]))) {
      base = 16;
      p += 2;
    } else if (p[0] == '0') {
      base = 8;
    } else {
      base = 10;
    }
  }
  uint32_t value = 0;
  bool anyDigit = false;
  bool overflow = false;
  for (;; ++p) {
    const int32_t digit = DigitValue(static_cast<unsigned char>(*p));
    if (digit >= base) break;
    anyDigit = true;
    const uint64_t next = static_cast<uint64_t>(value) * static_cast<uint32_t>(base) +
                          static_cast<uint32_t>(digit);
    if (next > 0xFFFFFFFFu) overflow = true;
    if (!overflow) value = static_cast<uint32_t>(next);
  }
  if (!anyDigit) return 0;  // *end stays at the very start
  if (overflow) {
    Errno_Set(ERRNUM_RANGE);
    value = 0xFFFFFFFFu;
  }
  if (negative) value = 0u - value;
  if (end != nullptr) *end = p;
  return value;
}

int32_t Str_ToLong(const char* text, const char** end, int32_t base) {
  const char* p = SkipSpaces(text);
  if (*p == '\0') {
    if (end != nullptr) *end = p;
    return 0;
  }
  const char* stop = p;
  const uint32_t value = Str_ToULongCore(p, &stop, base);
  if (end != nullptr) *end = stop == p ? text : stop;
  const auto result = static_cast<int32_t>(value);
  if (*p != '-' && result < 0) {
    Errno_Set(ERRNUM_RANGE);
    return 2147483647;
  }
  if (*p == '-' && result > 0) {
    Errno_Set(ERRNUM_RANGE);
    return -2147483647 - 1;
  }
  return result;
}

int32_t Str_ToInt(const char* text) { return Str_ToLong(text, nullptr, 0); }

double Str_ToDouble(const char* text, const char** end) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;

  // The dialect's own syntax is scanned here; the digits it takes are then converted exactly
  // (correctly rounded), so a number written with 15 or 17 significant digits reads back as the
  // same double. Leading zeros are dropped; scale is the power of ten of the last digit kept.
  std::string digits;
  int64_t scale = 0;
  bool inFraction = false;
  bool anyDigit = false;
  for (;; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (Chr_IsDigit(c)) {
      anyDigit = true;
      if (inFraction) --scale;
      if (!digits.empty() || c != '0') digits.push_back(static_cast<char>(c));
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  int32_t exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    bool negativeExponent = false;
    for (;; ++p) {
      if (*p == '-') {
        negativeExponent = true;
      } else if (Chr_IsDigit(static_cast<unsigned char>(*p))) {
        exponent = exponent * 10 + (*p - '0');
        if (exponent > EXPONENT_CAP) exponent = EXPONENT_CAP;
      } else {
        break;
      }
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Callers tell "nothing read" from "read up to here" by comparing the end with the text, as
  // with strtod: without a digit, blanks, sign, point and exponent count as not taken.
  if (end != nullptr) *end = anyDigit ? p : text;
  if (!anyDigit) return 0.0;
  if (digits.empty()) return negative ? -0.0 : 0.0;

  const int64_t power = scale + exponent;
  const int64_t magnitude = power + static_cast<int64_t>(digits.size());  // value < 10^magnitude
  double value = 0.0;
  if (magnitude > EXPONENT_CAP) {
    value = std::numeric_limits<double>::infinity();
  } else if (magnitude >= -EXPONENT_CAP) {
    digits.push_back('e');
    digits += std::to_string(power);
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
    if (error == std::errc::result_out_of_range) {
      value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}
