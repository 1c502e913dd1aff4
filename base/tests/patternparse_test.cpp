// patternparse_test.cpp — the one-pattern matcher: matches, failures and where a match ends.
#include "base/patternparse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kCase = PATTERN_PARSE_CASE;
constexpr uint32_t kEsc = PATTERN_PARSE_ESCAPES;
constexpr uint32_t kPrefix = PATTERN_PARSE_PREFIX;

struct Row {
  const char* pattern;
  const char* text;
  uint32_t flags;
  int end;  // characters matched, or -1 for no match
};

void Check(const Row& row) {
  const char* sentinel = "untouched";
  const char* end = sentinel;
  bool matched = Pattern_Parse(row.pattern, row.text, &end, row.flags);
  SCOPED_TRACE(std::string("pattern '") + row.pattern + "' text '" + row.text + "' flags " +
               std::to_string(row.flags));
  if (row.end < 0) {
    EXPECT_FALSE(matched);
    EXPECT_EQ(end, sentinel) << "a failed match leaves the end alone";
  } else {
    ASSERT_TRUE(matched);
    EXPECT_EQ(end - row.text, row.end);
  }
}

TEST(PatternParse, WholeTextMatching) {
  const Row rows[] = {
      {"", "", 0, 0},
      {"", "a", 0, -1},
      {"abc", "abc", 0, 3},
      {"abc", "abcd", 0, -1},
      {"abcd", "abc", 0, -1},
      {"a?c", "abc", 0, 3},
      {"a?c", "ac", 0, -1},
      {"*", "", 0, 0},
      {"*", "anything", 0, 8},
      {"a*", "abc", 0, 3},
      {"*c", "abc", 0, 3},
      {"*c", "abd", 0, -1},
      {"a*b*c", "aXbYbZc", 0, 7},
      {"a*b", "axbyb", 0, 5},
      {"a**b", "ab", 0, 2},
      {"*a*", "bbb", 0, -1},
      {"?*?", "x", 0, -1},
      {"?*?", "xy", 0, 2},
  };
  for (const Row& row : rows) Check(row);
}

TEST(PatternParse, CaseFoldsThroughLowerTableUnlessFlagOne) {
  const Row rows[] = {
      {"ABC", "abc", 0, 3},
      {"abc", "ABC", 0, 3},
      {"ABC", "abc", kCase, -1},
      {"abc", "abc", kCase, 3},
      {"\xC4", "\xE4", 0, 1},      // Ä against ä
      {"\xD7", "\xF7", 0, -1},     // × and ÷ are no letter pair
      {"[a-c]", "B", 0, 1},
      {"[A-C]", "b", 0, 1},
      {"[A-C]", "b", kCase, -1},
      {"</script", "</SCRIPT", kPrefix, 8},
  };
  for (const Row& row : rows) Check(row);
}

TEST(PatternParse, Classes) {
  const Row rows[] = {
      {"[abc]", "b", 0, 1},
      {"[abc]", "d", 0, -1},
      {"[a-z]x", "qx", 0, 2},
      {"[!a-z]", "q", 0, -1},
      {"[!a-z]", "1", 0, 1},
      {"[^a-z]", "1", 0, 1},
      {"[]]", "]", 0, 1},          // a ']' first is a member
      {"[!]]", "]", 0, -1},
      {"[!]]", "x", 0, 1},
      {"[a-]", "-", 0, 1},         // a '-' before the ']' is a member
      {"[-!]", "!", 0, 1},
      {"[abc", "a", 0, -1},        // unterminated: never matches
      {"x[", "x", kPrefix, -1},
      {"[z-a]", "m", 0, -1},       // an empty range
      {"[\xC0-\xDE]", "\xE9", 0, 1},
  };
  for (const Row& row : rows) Check(row);
}

TEST(PatternParse, BackslashEscapesOnlyWithFlagTwo) {
  const Row rows[] = {
      {"\\*", "*", kEsc, 1},
      {"\\*", "x", kEsc, -1},
      {"\\*", "\\x", 0, 2},        // without escapes '\' is literal and '*' a wildcard
      {"a\\?", "a?", kEsc, 2},
      {"a\\?", "ab", kEsc, -1},
      {"[\\]]", "]", kEsc, 1},
      {"[!\\]'", "x'", kPrefix, 2},   // '\' is a class member without escapes
      {"[!\\]'", "\\'", kPrefix, -1},
      {"\\[x]", "[x]", kEsc, 3},
      {"ab\\", "ab", kEsc | kPrefix, -1},  // a dangling escape never matches
      {"ab\\", "ab\\", 0, 3},
  };
  for (const Row& row : rows) Check(row);
}

TEST(PatternParse, PrefixModeReportsTheShortestMatch) {
  const Row rows[] = {
      {"", "abc", kPrefix, 0},
      {"ab", "abc", kPrefix, 2},
      {"abc", "ab", kPrefix, -1},
      {"b", "abc", kPrefix, -1},     // anchored at the start
      {"a*", "abc", kPrefix, 1},     // a trailing '*' takes nothing
      {"a*b", "axbyb", kPrefix, 3},
      {"*-->", "x --> y -->", kPrefix, 5},
      {"a*b*c", "abcabc", kPrefix, 3},
      {"a*b*c", "aXbYcZc", kPrefix, 5},
      {"<[-!]-", "<!-- x", kPrefix, 3},
      {"[*]/", "*/ rest", kPrefix, 2},
      {"?", "", kPrefix, -1},
  };
  for (const Row& row : rows) Check(row);
}

TEST(PatternParse, NullArgumentsCountAsEmpty) {
  const char* end = nullptr;
  EXPECT_TRUE(Pattern_Parse(nullptr, "abc", &end, kPrefix));
  EXPECT_TRUE(Pattern_Parse("", nullptr, &end, 0));
  EXPECT_FALSE(Pattern_Parse("a", nullptr, &end, kPrefix));
  EXPECT_TRUE(Pattern_Parse("a*", "ab", nullptr, 0)) << "the end pointer is optional";
}

TEST(PatternParse, ManyStarsAgainstALongTextStayFast) {
  // Backtracking over every '*' would take exponential time here.
  std::string text(20000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "b";
  const char* end = nullptr;
  EXPECT_FALSE(Pattern_Parse(pattern.c_str(), text.c_str(), &end, 0));
  EXPECT_FALSE(Pattern_Parse(pattern.c_str(), text.c_str(), &end, kPrefix));
  text += "b";
  ASSERT_TRUE(Pattern_Parse(pattern.c_str(), text.c_str(), &end, kPrefix));
  EXPECT_EQ(end, text.c_str() + text.size());
}

}  // namespace
