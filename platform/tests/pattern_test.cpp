// pattern_test.cpp — tests of wildcard matching with alternatives.
//
// Besides the table of cases, the matcher is checked against a literal, recursive rendering of the
// matching rules on many small random patterns, and against patterns built to make a naive
// backtracking matcher take exponential time.
#include "platform/pattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <random>
#include <string>

#include "platform/charclass.h"

namespace {

struct MatchRow {
  const char* pattern;
  const char* name;
  uint32_t flags;
  bool match;
};

TEST(PatternMatch, Table) {
  const MatchRow rows[] = {
      // Alternatives.
      {"*.htm;*.html", "INDEX.HTML", 0, true},
      {"*.htm;*.html", "index.htm", 0, true},
      {"*.htm;*.html", "index.txt", 0, false},
      {"*.htm;*.html", "INDEX.HTML", 2, false},  // one alternative: '*.htm;*.html'
      {"a;b", "a;b", 2, true},
      {"a;b", "a;b", 1, false},                  // flag 1 changes nothing
      {"a;b", "b", 1, true},
      {"a\\;b", "a;b", 0, true},
      {"a\\;b", "a", 0, false},
      {"a\\;b", "a\\;b", 0, false},
      {"*\\;*", "x;y", 0, true},
      {"*\\;", "x;", 0, true},
      {"a\\b", "a\\b", 0, true},                 // '\' before another character is itself
      {"a;;b", "", 0, true},                     // an empty alternative matches an empty name
      {"a;;b", "x", 0, false},
      {";", "", 0, true},
      {"", "", 0, true},
      {"", "a", 0, false},
      {"x;", "", 0, true},
      // Stars and question marks.
      {"*", "", 0, true},
      {"*", "anything", 0, true},
      {"?", "", 0, false},
      {"?", "a", 0, true},
      {"??", "a", 0, false},
      {"a*b*c", "aXbYbZc", 0, true},
      {"a*b*c", "aXbYbZ", 0, false},
      {"a**b", "ab", 0, true},
      {"a*?b", "ab", 0, false},
      {"a*?b", "axb", 0, true},
      {"a?*b", "axyzb", 0, true},
      {"*?", "", 0, false},
      {"*??*", "ab", 0, true},
      {"*.txt", "a.txt.bak", 0, false},
      {"*a", "banana", 0, true},
      {"*an*a", "banana", 0, true},
      {"*x", "banana", 0, false},
      {"abc", "ab", 0, false},
      {"ab", "abc", 0, false},
      // Sets.
      {"[!a-c]x", "dx", 0, true},
      {"[!a-c]x", "bx", 0, false},
      {"[^a-c]x", "bx", 0, false},
      {"[^a-c]x", "Dx", 0, true},
      {"[abc]", "B", 0, true},
      {"[A-C]", "b", 0, true},
      {"[a-c]", "d", 0, false},
      {"[a-c]", "a", 0, true},                   // both bounds belong to the range
      {"[a-c]", "C", 0, true},
      {"[]a]", "]", 0, true},                    // ']' first is an item
      {"[]a]", "a", 0, true},
      {"[!]a]", "]", 0, false},
      {"[!]a]", "b", 0, true},
      {"[]-a]", "_", 0, true},                   // a leading ']' may open a range
      {"[]-a]", "-", 0, false},
      {"[a-]", "-", 0, true},                    // '-' before ']' is an item
      {"[a-]", "b", 0, false},
      {"[a", "a", 0, false},                     // unterminated
      {"*[a", "xa", 0, false},
      {"[", "[", 0, false},
      {"[]", "]", 0, false},
      {"[a]", "", 0, false},
      {"*[0-9]", "file7", 0, true},
      {"*[0-9]", "file", 0, false},
      {"[;]", ";", 2, true},
      // Latin-1 case folding (Windows-1252 bytes).
      {"\xC4*", "\xE4pfel", 0, true},            // 'Ä*' and 'äpfel'
      {"*\xE4*", "K\xC4SE", 0, true},
      {"\xDF", "\xDF", 0, true},
      {"\xD7", "\xF7", 0, false},                // '×' and '÷' are no letter pair
      {"[\xC0-\xC5]", "\xE3", 0, true},          // range bounds fold too
      {"[\xE0-\xE5]", "\xC3", 0, true},
      {"[a-z]", "\xE4", 0, false},
      {"[!\xE4]", "\xC4", 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " ~ " + r.name + " flags " + std::to_string(r.flags));
    EXPECT_EQ(Pattern_Match(r.pattern, r.name, r.flags), r.match);
  }
}

TEST(PatternMatch, EarlierAlternativesAreCutTo1999Characters) {
  // The first alternative is 2000 characters: only its first 1999 take part.
  const std::string longAlternative = std::string(1999, 'a') + "b";
  const std::string pattern = longAlternative + ";zzz";
  EXPECT_TRUE(Pattern_Match(pattern.c_str(), std::string(1999, 'a').c_str(), 0));
  EXPECT_FALSE(Pattern_Match(pattern.c_str(), longAlternative.c_str(), 0));
  // The last alternative is matched in place, whatever its length.
  const std::string last = "zzz;" + longAlternative;
  EXPECT_TRUE(Pattern_Match(last.c_str(), longAlternative.c_str(), 0));
  EXPECT_TRUE(Pattern_Match(longAlternative.c_str(), longAlternative.c_str(), 2));
}

TEST(PatternMatchOne, SemicolonIsOrdinary) {
  EXPECT_TRUE(Pattern_MatchOne("a;b", "a;b"));
  EXPECT_FALSE(Pattern_MatchOne("a;b", "a"));
  EXPECT_TRUE(Pattern_MatchOne("a\\;b", "a;b"));
  EXPECT_TRUE(Pattern_MatchOne("*", ""));
}

// The matching rules, written out literally as recursion: slow, but plainly the rules.
unsigned char Fold(char c) { return Latin1_FoldLower[static_cast<unsigned char>(c)]; }

// 1 match, 0 mismatch, -1 unterminated; *p moves behind the set.
int ReferenceSet(const char** pp, char nameChar) {
  const char* p = *pp + 1;
  const unsigned char c = Fold(nameChar);
  const bool negate = *p == '!' || *p == '^';
  if (negate) ++p;
  bool found = false;
  for (bool first = true; first || *p != ']'; first = false) {
    if (*p == '\0') return -1;
    if (p[1] == '-' && p[2] != ']' && p[2] != '\0') {
      found = found || (c >= Fold(p[0]) && c <= Fold(p[2]));
      p += 3;
    } else {
      found = found || c == Fold(*p);
      ++p;
    }
  }
  *pp = p + 1;
  return found != negate ? 1 : 0;
}

bool Reference(const char* p, const char* n) {
  for (;;) {
    switch (*p) {
      case '\0':
        return *n == '\0';
      case '?':
        if (*n == '\0') return false;
        ++p;
        ++n;
        continue;
      case '*': {
        int needed = 0;
        for (; *p == '*' || *p == '?'; ++p) needed += *p == '?';
        for (; needed > 0; --needed, ++n) {
          if (*n == '\0') return false;
        }
        if (*p == '\0') return true;
        const char seek = (p[0] == '\\' && p[1] == ';') ? ';' : *p;
        for (; *n != '\0'; ++n) {
          if ((*p == '[' || Fold(*n) == Fold(seek)) && Reference(p, n)) return true;
        }
        return false;
      }
      case '[': {
        if (*n == '\0') return false;
        if (ReferenceSet(&p, *n) != 1) return false;
        ++n;
        continue;
      }
      case '\\':
        if (p[1] == ';') {
          if (*n != ';') return false;
          p += 2;
          ++n;
          continue;
        }
        break;
    }
    if (*n == '\0' || Fold(*p) != Fold(*n)) return false;
    ++p;
    ++n;
  }
}

TEST(PatternMatchOne, AgreesWithTheRecursiveRulesOnRandomCases) {
  std::mt19937 random(12345);
  // Patterns are built from pieces so that sets and ranges come up often; the raw pieces make
  // broken sets and stray brackets too.
  const char* const pieces[] = {"a", "b", "A", "\xC4", "\xE4", ";", "-", "]", "*", "*", "?", "\\;",
                                "\\", "[", "[a-b]", "[!a]", "[^b-b]", "[]a]", "[a-]", "[]-a]",
                                "[A-\xE4]", "[\xC0-\xC4]", "[!;-]"};
  const std::string nameChars = "abAB;-]_\\\xE4\xC4";
  int matches = 0;
  for (int round = 0; round < 40000; ++round) {
    std::string pattern;
    std::string name;
    const int pieceCount = static_cast<int>(random() % 6);
    const int nameLength = static_cast<int>(random() % 8);
    for (int i = 0; i < pieceCount; ++i) pattern += pieces[random() % std::size(pieces)];
    for (int i = 0; i < nameLength; ++i) name += nameChars[random() % nameChars.size()];
    const bool expected = Reference(pattern.c_str(), name.c_str());
    matches += expected;
    ASSERT_EQ(Pattern_MatchOne(pattern.c_str(), name.c_str()), expected)
        << "pattern '" << pattern << "' name '" << name << "'";
  }
  EXPECT_GT(matches, 1000);  // the random cases do exercise matching, not only failures
}

TEST(PatternMatchOne, ManyStarsAgainstALongNameStayFast) {
  std::string pattern;
  for (int i = 0; i < 500; ++i) pattern += "*a";
  pattern += "*b";
  const std::string name(20000, 'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Pattern_MatchOne(pattern.c_str(), name.c_str()));
  EXPECT_TRUE(Pattern_MatchOne(pattern.c_str(), (name + "b").c_str()));
  std::string sets;
  for (int i = 0; i < 300; ++i) sets += "*[a-c]";
  sets += "?x";
  EXPECT_FALSE(Pattern_MatchOne(sets.c_str(), name.c_str()));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Linear-by-length work: far below a second even under the sanitizers.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 5000);
}

}  // namespace
