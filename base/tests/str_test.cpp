// str_test.cpp — tests of the small string and memory helpers.
//
// Texts are Windows-1252 bytes, so letters beyond ASCII are written as escapes
// (0xC4 'Ä', 0xE4 'ä', 0xDF 'ß', 0xD7 '×', 0xF7 '÷', 0xFF 'ÿ').
#include "base/str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

int Sign(int32_t v) { return (v > 0) - (v < 0); }

struct CompareRow {
  const char* a;
  const char* b;
  int sign;  // expected sign of the result
};

TEST(StrCompareNoCase, FoldsThroughTheUpperCaseTable) {
  const CompareRow rows[] = {
      {"", "", 0},
      {"abc", "ABC", 0},
      {"Hello", "hELLO", 0},
      {"\xC4rger", "\xE4rger", 0},          // 'Ärger' and 'ärger'
      {"stra\xDF" "e", "STRASSE", 1},       // 'ß' has no upper-case form: 0xDF > 'S'
      {"\xFF", "\xDF", 1},                  // 'ÿ' and 'ß' stay themselves
      {"\xF7", "\xD7", 1},                  // '÷' is no letter, does not fold onto '×'
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"a", "\xE0", -1},                    // bytes compare unsigned: 'a' < 'À'
      {"[", "a", 1},                        // 'a' folds to 'A' (0x41) below '[' (0x5B)
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    EXPECT_EQ(Sign(Str_CompareNoCase(r.a, r.b)), r.sign);
    EXPECT_EQ(Sign(Str_CompareNoCase(r.b, r.a)), -r.sign);
  }
}

TEST(StrCompareNoCase, ResultIsTheDifferenceOfTheFoldedBytes) {
  EXPECT_EQ(Str_CompareNoCase("abc", "abe"), 'C' - 'E');
  EXPECT_EQ(Str_CompareNoCase("x\xE9", "X\xC0"), 0xC9 - 0xC0);  // 'é' folds to 'É'
  EXPECT_EQ(Str_CompareNoCase("ab", "a"), 'B');
}

TEST(StrCompareNoCaseN, ComparesAtMostNBytes) {
  const struct {
    const char* a;
    const char* b;
    int32_t n;
    int sign;
  } rows[] = {
      {"abcX", "ABCy", 3, 0},  {"abcX", "ABCy", 4, -1}, {"abc", "xyz", 0, 0},
      {"abc", "xyz", -5, 0},   {"ab", "AB", 10, 0},     {"ab", "ABC", 10, -1},
      {"\xC4x", "\xE4y", 1, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(Sign(Str_CompareNoCaseN(r.a, r.b, r.n)), r.sign);
  }
}

TEST(StrFindLastChar, FindsTheLastOccurrence) {
  const char* text = "a/b/c";
  EXPECT_EQ(Str_FindLastChar(text, '/'), text + 3);
  EXPECT_EQ(Str_FindLastChar(text, 'a'), text);
  EXPECT_EQ(Str_FindLastChar(text, 'x'), nullptr);
  EXPECT_EQ(Str_FindLastChar(text, 0), text + 5);  // the terminator
  const char* high = "\xE4x\xE4y";
  EXPECT_EQ(Str_FindLastChar(high, 0xE4), high + 2);
  EXPECT_EQ(Str_FindLastChar(high, static_cast<char>(0xE4)), high + 2);
  char writable[] = "x.y.z";
  char* dot = Str_FindLastChar(writable, '.');
  ASSERT_NE(dot, nullptr);
  *dot = '\0';
  EXPECT_STREQ(writable, "x.y");
}

TEST(StrFind, FindsTheFirstOccurrence) {
  const char* text = "abcabc";
  EXPECT_EQ(Str_Find(text, "bc"), text + 1);
  EXPECT_EQ(Str_Find(text, "abc"), text);
  EXPECT_EQ(Str_Find(text, ""), text);
  EXPECT_EQ(Str_Find(text, "abcabcd"), nullptr);
  EXPECT_EQ(Str_Find(text, "cb"), nullptr);
  EXPECT_EQ(Str_Find(text, "ABC"), nullptr);  // exact bytes
  EXPECT_EQ(Str_Find("", "a"), nullptr);
  const char* empty = "";
  EXPECT_EQ(Str_Find(empty, ""), empty);
}

TEST(MemMove, CopiesOverlappingAreasBothWays) {
  for (size_t from = 0; from < 12; ++from) {
    for (size_t to = 0; to < 12; ++to) {
      for (size_t count : {0u, 1u, 3u, 4u, 5u, 9u}) {
        char area[32];
        char expected[32];
        for (size_t i = 0; i < sizeof area; ++i) area[i] = expected[i] = static_cast<char>('A' + i);
        // Reference: through a separate copy, which cannot be hurt by overlap.
        char temp[32];
        std::memcpy(temp, expected + from, count);
        std::memcpy(expected + to, temp, count);
        Mem_Move(area + from, area + to, count);  // source first
        ASSERT_EQ(std::memcmp(area, expected, sizeof area), 0)
            << "from " << from << " to " << to << " count " << count;
      }
    }
  }
}

// Every length up to past both limits: exactly the n bytes arrive, and nothing before or after them
// is touched.
template <size_t kInline>
void ExpectShortCopies() {
  char source[48];
  for (size_t i = 0; i < sizeof source; ++i) source[i] = static_cast<char>('a' + i % 26);
  for (size_t n = 0; n <= 40; ++n) {
    char target[50];
    std::memset(target, '#', sizeof target);
    Str_CopyShort<kInline>(target + 1, source + 3, n);
    EXPECT_EQ(target[0], '#') << "limit " << kInline << " length " << n;
    EXPECT_EQ(std::string(target + 1, n), std::string(source + 3, n)) << "limit " << kInline << " length " << n;
    EXPECT_EQ(std::string(target + 1 + n, sizeof target - 1 - n), std::string(sizeof target - 1 - n, '#'))
        << "limit " << kInline << " length " << n;
  }
}

TEST(StrCopyShort, CopiesExactlyTheBytesOfEveryLength) {
  ExpectShortCopies<16>();
  ExpectShortCopies<32>();
}

}  // namespace
