// scan_test.cpp — tests of number conversion and the scanf dialect.
#include "base/scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/errnum.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Number conversion

struct ULongRow {
  const char* text;
  int32_t base;
  uint32_t value;
  int32_t endOffset;  // where *end points, counted from text
  bool range;         // error number 34 expected
};

TEST(StrToULongCore, Table) {
  const ULongRow rows[] = {
      {"ffz", 16, 255, 2, false},
      {"FF", 16, 255, 2, false},
      {"", 10, 0, 0, false},
      {"12", 1, 0, 0, false},             // invalid bases
      {"12", 37, 0, 0, false},
      {"12", -1, 0, 0, false},
      {"zz", 36, 35 * 36 + 35, 2, false},
      {"101", 2, 5, 3, false},
      {"102", 2, 2, 2, false},
      {"   ", 10, 0, 3, false},            // only spaces: end behind them
      {" \t\n\v\f\r\xA0" "7", 10, 7, 8, false},
      {"  x", 10, 0, 0, false},            // no digits: end at the very start
      {"  -", 10, 0, 0, false},
      {"+12", 10, 12, 3, false},
      {"-1", 10, 0xFFFFFFFFu, 2, false},
      {"+-1", 10, 0, 0, false},
      {"0x1F", 0, 31, 4, false},
      {"0X1f", 0, 31, 4, false},
      {"0x1F", 16, 0, 1, false},           // an explicit base 16 keeps the "0x"
      {"0xg", 0, 0, 1, false},             // "0x" without a hex digit: octal 0
      {"017", 0, 15, 3, false},
      {"08", 0, 0, 1, false},
      {"0", 0, 0, 1, false},
      {"123", 0, 123, 3, false},
      {"-0x10", 0, 0xFFFFFFF0u, 5, false},
      {"4294967295", 10, 0xFFFFFFFFu, 10, false},
      {"4294967296", 10, 0xFFFFFFFFu, 10, true},
      {"99999999999999999999x", 10, 0xFFFFFFFFu, 20, true},  // the digits are consumed
      {"-4294967296", 10, 1, 11, true},    // the overflow value is negated too
      {"100000000", 16, 0xFFFFFFFFu, 9, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " base " + std::to_string(r.base));
    Errno_Set(0);
    const char* end = nullptr;
    EXPECT_EQ(Str_ToULongCore(r.text, &end, r.base), r.value);
    EXPECT_EQ(end - r.text, r.endOffset);
    EXPECT_EQ(Errno_Get(), r.range ? ERRNUM_RANGE : 0);
    EXPECT_EQ(Str_ToULongCore(r.text, nullptr, r.base), r.value);
  }
}

struct LongRow {
  const char* text;
  int32_t base;
  int32_t value;
  int32_t endOffset;
  bool range;
};

TEST(StrToLong, ClampsToTheSignedRange) {
  const LongRow rows[] = {
      {"2147483647", 10, 2147483647, 10, false},
      {"2147483648", 10, 2147483647, 10, true},
      {"4294967295", 10, 2147483647, 10, true},
      {"-2147483648", 10, -2147483647 - 1, 11, false},
      {"-2147483649", 10, -2147483647 - 1, 11, true},
      {"-4294967295", 10, -2147483647 - 1, 11, true},
      {"-99999999999", 10, -2147483647 - 1, 12, true},
      {"-0", 10, 0, 2, false},
      {"  -42xyz", 10, -42, 5, false},
      {"  abc", 10, 0, 0, false},          // no digits: the text as passed
      {"  -", 10, 0, 0, false},
      {"   ", 10, 0, 3, false},            // empty rest: end behind the spaces
      {"", 10, 0, 0, false},
      {"ff", 16, 255, 2, false},
      {"7fffffff", 16, 2147483647, 8, false},
      {"80000000", 16, 2147483647, 8, true},
      {"17", 8, 15, 2, false},
      {"9", 8, 0, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " base " + std::to_string(r.base));
    Errno_Set(0);
    const char* end = nullptr;
    EXPECT_EQ(Str_ToLong(r.text, &end, r.base), r.value);
    EXPECT_EQ(end - r.text, r.endOffset);
    EXPECT_EQ(Errno_Get(), r.range ? ERRNUM_RANGE : 0);
  }
}

TEST(StrToInt, TakesTheBaseFromTheText) {
  const struct {
    const char* text;
    int32_t value;
    bool range;
  } rows[] = {
      {"  -0x10", -16, false},  {"08", 0, false},   {"0x1F", 31, false},
      {"010", 8, false},        {"42", 42, false},  {"4294967296", 2147483647, true},
      {"-2147483648", -2147483647 - 1, false},      {"junk", 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    Errno_Set(0);
    EXPECT_EQ(Str_ToInt(r.text), r.value);
    EXPECT_EQ(Errno_Get(), r.range ? ERRNUM_RANGE : 0);
  }
}

struct DoubleRow {
  const char* text;
  double value;
  int32_t endOffset;
};

TEST(StrToDouble, Table) {
  const DoubleRow rows[] = {
      {"  -12.5e2x", -1250.0, 9},
      {"1e+5", 1.0, 2},                    // '+' ends the number
      {"1.2.3", 1.2, 3},
      {"\t 3", 3.0, 3},
      {"\n3", 0.0, 0},                     // only blanks and tabs are skipped
      {"+5", 0.0, 0},
      {"abc", 0.0, 0},
      {"", 0.0, 0},
      {"-0", 0.0, 2},
      {" .0", 0.0, 3},
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"0.25", 0.25, 4},
      {"1e-3", 0.001, 4},
      {"1e3-", 0.001, 4},                  // a '-' anywhere behind the 'e'
      {"2E2", 200.0, 3},
      {"2e2e3", 200.0, 3},                 // one 'e' only
      {"7e", 7.0, 2},
      {"-0.5e1", -5.0, 6},
      {"123456789", 123456789.0, 9},
      {"1e22", 1e22, 4},
      {"1e2-3", 1e-23, 5},
      {"99.99", 99.99, 5},                 // digits summed in a double land an ulp off
      {"8.589973e9", 8.589973e9, 10},
      {"15465.86", 15465.86, 8},
      {"0.1", 0.1, 3},
      {"000123.4500", 123.45, 11},
      {"2.2250738585072011e-308", 2.2250738585072011e-308, 23},
      {"4.9e-324", 4.9e-324, 8},
      {"1.7976931348623157e308", 1.7976931348623157e308, 22},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const char* end = nullptr;
    EXPECT_EQ(Str_ToDouble(r.text, &end), r.value);
    EXPECT_EQ(end - r.text, r.endOffset);
  }
  EXPECT_EQ(Str_ToDouble("8.5", nullptr), 8.5);
  EXPECT_TRUE(std::signbit(Str_ToDouble("-0.0", nullptr)));
}

// Without a digit nothing counts as read: the end is the text as passed, before any blanks, sign,
// point or exponent, so a caller comparing the end with the text sees that no number was there.
TEST(StrToDouble, WithoutDigitsEndIsTheStart) {
  const char* const texts[] = {"  ", "-", ".", "+", " -.", "\t", " \t-", "-.", "..", " .x", "- 5",
                               "e5", " -e5", ".e-3", "-.E", "\t.-", " +1"};
  for (const char* text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    const char* end = nullptr;
    EXPECT_EQ(Str_ToDouble(text, &end), 0.0);
    EXPECT_EQ(end, text);
  }
  EXPECT_FALSE(std::signbit(Str_ToDouble("-", nullptr)));
}

// Texts of 15 and 17 significant digits read back as the nearest double, exactly.
TEST(StrToDouble, PrintedNumbersReadBackExactly) {
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int i = 0; i < 20000; ++i) {
    const double number = mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
    for (const char* format : {"%.15g", "%.17g", "%.6f"}) {
      char text[400];
      std::snprintf(text, sizeof text, format, number);
      // The dialect takes no '+': an exponent is written "e17", not "e+17".
      if (char* plus = std::strstr(text, "e+")) std::memmove(plus + 1, plus + 2, std::strlen(plus + 2) + 1);
      const double expected = std::strtod(text, nullptr);
      const char* end = nullptr;
      const double got = Str_ToDouble(text, &end);
      ASSERT_EQ(got, expected) << text;
      ASSERT_EQ(end, text + std::strlen(text)) << text;
    }
  }
}

TEST(StrToDouble, HugeExponentsSaturate) {
  EXPECT_TRUE(std::isinf(Str_ToDouble("1e400", nullptr)));
  EXPECT_EQ(Str_ToDouble("1e-400", nullptr), 0.0);
  const std::string manyDigits = "1e" + std::string(50, '9');
  const char* end = nullptr;
  EXPECT_TRUE(std::isinf(Str_ToDouble(manyDigits.c_str(), &end)));
  EXPECT_EQ(end, manyDigits.c_str() + manyDigits.size());
  const std::string longFraction = "0." + std::string(500, '0') + "1";
  EXPECT_EQ(Str_ToDouble(longFraction.c_str(), nullptr), 0.0);
}

TEST(NumPowerOfTen, IsExactWhereADoubleCanBe) {
  const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  for (int32_t n = 0; n <= 22; ++n) {
    EXPECT_EQ(Num_PowerOfTen(n), exact[n]) << n;
  }
  EXPECT_DOUBLE_EQ(Num_PowerOfTen(100), 1e100);
  EXPECT_TRUE(std::isinf(Num_PowerOfTen(400)));
  EXPECT_DOUBLE_EQ(Num_PowerOfTen(-2), 0.01);
}

// ---------------------------------------------------------------------------------------------
// The scanf dialect

TEST(StrScanf, NumbersAndSeparators) {
  int32_t a = -1;
  int32_t b = -1;
  EXPECT_EQ(Str_Scanf("12:34", "%d:%d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);

  a = b = -1;
  EXPECT_EQ(Str_Scanf("1  2", "%d %d", &a, &b), 2);  // the number skips the second blank
  EXPECT_EQ(b, 2);
  a = b = -1;
  EXPECT_EQ(Str_Scanf("1\t2", "%d %d", &a, &b), 1);  // a blank matches only a blank
  EXPECT_EQ(b, -1);
  a = b = -1;
  EXPECT_EQ(Str_Scanf("a=1", "b=%d", &a), 0);
  EXPECT_EQ(a, -1);
  a = b = -1;
  EXPECT_EQ(Str_Scanf("5", "%d %d", &a, &b), 1);  // input exhausted before a conversion
  EXPECT_EQ(b, -1);
  EXPECT_EQ(Str_Scanf("", "%d", &a), 0);
  EXPECT_EQ(Str_Scanf("5", "", &a), 0);
}

TEST(StrScanf, AllNumberConversions) {
  int32_t d = 0, i = 0, o = 0, x = 0, c = 0;
  uint32_t u = 0;
  double f = 0, g = 0;
  EXPECT_EQ(Str_Scanf("-7 0x1F 17 ff 4294967295 2.5 -1e2 \xE4", "%d %i %o %x %u %f %lg %c", &d,
                      &i, &o, &x, &u, &f, &g, &c),
            8);
  EXPECT_EQ(d, -7);
  EXPECT_EQ(i, 31);
  EXPECT_EQ(o, 15);
  EXPECT_EQ(x, 255);
  EXPECT_EQ(u, 4294967295u);
  EXPECT_DOUBLE_EQ(f, 2.5);
  EXPECT_DOUBLE_EQ(g, -100.0);
  EXPECT_EQ(c, -28);  // 0xE4 sign-extended
}

TEST(StrScanf, NumberWithoutDigitsStoresZeroAndStays) {
  int32_t n = -1;
  double f = -1;
  const char* p = nullptr;
  const char* input = "abc";
  EXPECT_EQ(Str_Scanf(input, "%d%p", &n, &p), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p, input);
  EXPECT_EQ(Str_Scanf(input, "%f%p", &f, &p), 1);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(p, input);
  // Blanks and a sign in front of no digit are not taken either.
  const char* signOnly = "  -.x";
  f = -1;
  EXPECT_EQ(Str_Scanf(signOnly, "%f%p", &f, &p), 1);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(p, signOnly);
  Errno_Set(0);
  EXPECT_EQ(Str_Scanf("99999999999", "%d", &n), 1);
  EXPECT_EQ(n, 2147483647);
  EXPECT_EQ(Errno_Get(), ERRNUM_RANGE);
}

TEST(StrScanf, PositionConversion) {
  int32_t n = -1;
  const char* p = reinterpret_cast<const char*>(&n);  // a marker that must survive
  const char* const marker = p;
  EXPECT_EQ(Str_Scanf("12:", "%d:%p", &n, &p), 1);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(p, marker);  // not written: the input was exhausted
  const char* input = "7:rest";
  EXPECT_EQ(Str_Scanf(input, "%d:%p", &n, &p), 1);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(p, input + 2);
}

TEST(StrScanf, PercentSigns) {
  int32_t n = 0;
  EXPECT_EQ(Str_Scanf("50%", "%d%%", &n), 1);
  EXPECT_EQ(n, 50);
  EXPECT_EQ(Str_Scanf("%5", "%%%d", &n), 1);
  EXPECT_EQ(n, 5);
  n = -1;
  EXPECT_EQ(Str_Scanf("x5", "%%%d", &n), 0);
  EXPECT_EQ(n, -1);
  // An unknown conversion letter takes no argument.
  EXPECT_EQ(Str_Scanf("5", "%y%d", &n), 1);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(Str_Scanf("5", "%", &n), 0);
}

TEST(StrScanf, LiteralSegmentsAreWildcardPatterns) {
  struct Row {
    const char* input;
    const char* format;
    int32_t count;
    int32_t value;
  };
  const Row rows[] = {
      {"Name=abc, 7", "name=*, %d", 1, 7},
      {"VALUE=3", "value=%d", 1, 3},
      {"\xC4=3", "\xE4=%d", 1, 3},           // Latin-1 letters fold too
      {"a=1;b=2", "*=%d", 1, 1},             // the fewest characters
      {"x=1,y=2", "*y=%d", 1, 2},
      {"x=1,y=2", "*=*=%d", 1, 2},
      {"abcXdefXg5", "*X*X?%d", 1, 5},
      {"x7", "[a-z]%d", 1, 7},
      {"77", "[a-z]%d", 0, -1},
      {"!7", "[!a-z]%d", 1, 7},
      {"key: 5", "key?%d", 1, 5},
      {"a\tb9", "a\\tb%d", 1, 9},            // C escapes
      {"a\nb9", "a[\\n]b%d", 1, 9},          // also inside sets
      {"a*9", "a\\*%d", 1, 9},
      {"ax9", "a\\*%d", 0, -1},
      {"ab", "a*?%d", 0, -1},                // the '?' needs a character, none is left
      {"abc", "*q%d", 0, -1},
      {"[5", "[%d", 0, -1},                  // an unterminated set never matches
      {"5;", "%d\\;", 1, 5},
      {"ab%7", "*%%%d", 1, 7},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.input) + " with " + r.format);
    int32_t value = -1;
    EXPECT_EQ(Str_Scanf(r.input, r.format, &value), r.count);
    EXPECT_EQ(value, r.value);
  }
}

TEST(StrScanf, StarBeforeAConversionSeeksThePercentSign) {
  int32_t n = -1;
  const char* p = nullptr;
  const char* input = "12ab%cd";
  EXPECT_EQ(Str_Scanf(input, "%d*%p", &n, &p), 1);
  EXPECT_EQ(p, input + 4);
  p = nullptr;
  EXPECT_EQ(Str_Scanf("12abcd", "%d*%p", &n, &p), 1);
  EXPECT_EQ(p, nullptr);
  // At the end of the format a star matches without consuming anything.
  EXPECT_EQ(Str_Scanf("12abc", "%d*", &n), 1);
}

struct StringRow {
  const char* input;
  const char* format;  // one string conversion, then "%p"
  const char* stored;
  int32_t restOffset;  // where the input stands afterwards; -1: at its end (no %p written)
};

TEST(StrScanf, Strings) {
  const StringRow rows[] = {
      {"'a b' c", "%s%p", "a b", 5},
      {"\"a b\" c", "%s%p", "a b", 5},
      {"hello world", "%.3s%p", "hel", 3},
      {"hello world", "%.1s%p", "h", 1},
      {"hello world", "%.0s%p", "", 0},
      {"hello world", "%s%p", "hello", 5},
      {"   word x", "%s%p", "word", 7},
      {"\xA0word x", "%s%p", "word", 5},
      {"a\tb", "%s%p", "a", 1},
      {"\"\"x", "%s%p", "", 2},
      {"\"hello\" x", "%.2s%p", "he", 7},    // behind the quote although cut short
      {"\"a\\\"b\" c", "%s%p", "a\\\"b", 6},  // the backslash stays
      {"'it\"s' c", "%s%p", "it\"s", 6},     // only the same quote closes
      {"\"abc", "%s%p", "abc", -1},          // unterminated: runs to the end
      {"abcdefg h", "%.*s%p", "abcde", 5},   // precision 5 from an argument (below)
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.input) + " with " + r.format);
    char buffer[32];
    std::memset(buffer, 'Z', sizeof buffer);
    const char* p = nullptr;
    const int32_t count = std::strchr(r.format, '*') != nullptr
                              ? Str_Scanf(r.input, r.format, 5, buffer, &p)
                              : Str_Scanf(r.input, r.format, buffer, &p);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(buffer, r.stored);
    if (r.restOffset < 0) {
      EXPECT_EQ(p, nullptr);
    } else {
      EXPECT_EQ(p, r.input + r.restOffset);
    }
  }
  // An empty quoted string: the input is left behind the second quote.
  char buffer[4] = "xyz";
  EXPECT_EQ(Str_Scanf("\"\"", "%s", buffer), 1);
  EXPECT_STREQ(buffer, "");
}

TEST(StrScanf, PrecisionCutsAnUnquotedWordWhereStoringStopped) {
  char first[8];
  char second[8];
  EXPECT_EQ(Str_Scanf("hello world", "%.3s%s", first, second), 2);
  EXPECT_STREQ(first, "hel");
  EXPECT_STREQ(second, "lo");
  EXPECT_EQ(Str_Scanf("abcdef", "%*.*s", 9, 2, first), 1);  // width and precision from arguments
  EXPECT_STREQ(first, "ab");
}

int32_t ScanThroughList(const char* input, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t count = Str_VScanf(input, format, args);
  va_end(args);
  return count;
}

TEST(StrVScanf, TakesAnArgumentList) {
  int32_t a = 0;
  char word[8];
  EXPECT_EQ(ScanThroughList("id 9 'ok'", "ID %d %s", &a, word), 2);
  EXPECT_EQ(a, 9);
  EXPECT_STREQ(word, "ok");
}

TEST(StrScanfS, SizeLimitsEveryString) {
  char small[4];
  char rest[16];
  // The cut word is skipped whole: the next conversion reads the next word.
  EXPECT_EQ(Str_ScanfS("hello world", "%s%s", small, sizeof small, rest, sizeof rest), 2);
  EXPECT_STREQ(small, "hel");
  EXPECT_STREQ(rest, "world");
  // A quoted string moves behind its closing quote as always.
  EXPECT_EQ(Str_ScanfS("\"abcdef\" g", "%s%s", small, sizeof small, rest, sizeof rest), 2);
  EXPECT_STREQ(small, "abc");
  EXPECT_STREQ(rest, "g");
  // The precision below the size keeps its own rule.
  EXPECT_EQ(Str_ScanfS("hello", "%.2s%s", small, sizeof small, rest, sizeof rest), 2);
  EXPECT_STREQ(small, "he");
  EXPECT_STREQ(rest, "llo");
  // A word that fits exactly.
  EXPECT_EQ(Str_ScanfS("abc def", "%s%s", small, sizeof small, rest, sizeof rest), 2);
  EXPECT_STREQ(small, "abc");
  EXPECT_STREQ(rest, "def");
}

TEST(StrScanfS, SizeZeroStoresNothing) {
  char untouched[4] = {'Q', 'Q', 'Q', 'Q'};
  int32_t n = -1;
  EXPECT_EQ(Str_ScanfS("word 5", "%s%d", untouched, size_t{0}, &n), 2);
  EXPECT_EQ(untouched[0], 'Q');
  EXPECT_EQ(n, 5);
  char one[1] = {'Q'};
  EXPECT_EQ(Str_ScanfS("word", "%s", one, sizeof one), 1);
  EXPECT_EQ(one[0], '\0');
}

TEST(StrScanfS, OtherConversionsAreUnchanged) {
  int32_t a = 0;
  const char* p = nullptr;
  const char* input = "7:rest";
  EXPECT_EQ(Str_ScanfS(input, "%d:%p", &a, &p), 1);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(p, input + 2);
}

}  // namespace
