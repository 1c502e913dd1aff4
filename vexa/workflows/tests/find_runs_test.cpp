// find_runs_test.cpp — the search of one part, run by run, and the case folding it compares with.
//
// T_Texter::Find hands each text piece of a part to a T_FindRuns and ends a run at each marker and
// line break; these tests drive T_FindRuns the same way, with the texts and run ends given
// directly, and check the folds on both sides of the characters whose folds are kept at hand.
#include "find_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A protected piece of the payload.
std::string Piece(const std::string& payload) { return "\x81" + payload + "\x8D"; }

TEST(FindCharacterFold, SimpleFoldsOnBothSidesOfTheKeptBlocks) {
  const struct {
    int32_t code;
    int32_t folded;
  } rows[] = {
      {0x00, 0x00},       {0x41, 0x61},       {0x5A, 0x7A},     {0x61, 0x61},   {0xB5, 0x3BC},
      {0xC0, 0xE0},       {0xD7, 0xD7},       {0xDE, 0xFE},     {0xDF, 0xDF},   {0x141, 0x142},
      {0x178, 0xFF},      {0x345, 0x3B9},     {0x3A3, 0x3C3},   {0x3C2, 0x3C3}, {0x416, 0x436},
      {0x4C0, 0x4CF},     {0x52E, 0x52F},     {0x52F, 0x52F},   {0x531, 0x561}, {0x556, 0x586},
      {0x10A0, 0x2D00},   {0x1E9E, 0xDF},     {0x2190, 0x2190}, {0xFF21, 0xFF41},
      {0x10400, 0x10428}, {-1, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(FindCharacter_Fold(row.code), row.folded);
  }
}

// One part: its runs, each a list of texts, searched in turn until one has a match.
int32_t FindInRuns(const std::vector<std::vector<std::string>>& runs, const std::string& pattern, bool matchCase,
                   int32_t start) {
  T_FindRuns search(pattern.c_str(), matchCase, start);
  for (const auto& run : runs) {
    for (const std::string& text : run) search.AddText(text.c_str());
    const int32_t found = search.EndRun();
    if (found >= 0) return found;
  }
  return -1;
}

TEST(FindRuns, MatchesLieInOneRunAndCountFromThePartsStart) {
  const std::string l = Piece("U142");
  const std::string L = Piece("U141");
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> runs;
    std::string pattern;
    bool matchCase;
    int32_t start;
    int32_t found;
  } cases[] = {
      {"in the first run", {{"Ananas"}}, "nas", true, 0, 3},
      {"from a start", {{"Ananas"}}, "an", false, 1, 2},
      {"case asked for", {{"Ananas"}}, "an", true, 0, 2},
      {"in a later run, counted from the part's start", {{"xa"}, {"bab"}}, "ab", true, 0, 3},
      {"never across a run's end", {{"xa"}, {"bab"}}, "ab", true, 4, -1},
      {"the texts of a run are one text", {{"Bi", "a", "ly"}}, "aly", true, 0, 2},
      {"a piece is one character", {{"ab" + Piece("U2192") + "ab"}}, "ab", true, 1, 3},
      {"a piece in the pattern", {{"Bia" + l + "y"}}, "a" + l + "y", true, 0, 2},
      {"a piece in another case", {{"Bia" + l + "y"}}, "BIA" + L + "Y", false, 0, 0},
      {"a piece's case asked for", {{"Bia" + l + "y"}}, L, true, 0, -1},
      {"a reference that names nothing is itself", {{Piece("Rbogus")}}, Piece("Rbogus"), false, 0, 0},
      {"and no other", {{Piece("Rbogus")}}, Piece("Rbogux"), false, 0, -1},
      {"a piece split over two texts is its bytes", {{"a\x81U14", "2\x8D"}}, l, false, 0, -1},
      {"those bytes are found as bytes", {{"a\x81U14", "2\x8D"}}, "U142", false, 0, 2},
      {"Latin-1 letters fold", {{"\xC4pfel"}}, "\xE4P", false, 0, 0},
      {"letters beyond the kept blocks fold", {{Piece("U531")}}, Piece("U561"), false, 0, 0},
      {"an empty run counts nothing", {{}, {""}, {"ab"}}, "b", true, 0, 1},
      {"a pattern longer than every run", {{"ab"}, {"cd"}}, "abc", false, 0, -1},
      {"an empty pattern finds nothing", {{"ab"}}, "", false, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindInRuns(c.runs, c.pattern, c.matchCase, c.start), c.found);
  }
}

TEST(FindRuns, ARunAfterAMissCountsThePassedRuns) {
  // The same search object goes on after runs without a match, as Find reads a part.
  T_FindRuns search("ab", false, 0);
  EXPECT_FALSE(search.PatternEmpty());
  search.AddText("xy");
  EXPECT_EQ(search.EndRun(), -1);
  search.AddText("zzz");
  search.AddText("A");
  EXPECT_EQ(search.EndRun(), -1);
  search.AddText("cAB");
  EXPECT_EQ(search.EndRun(), 2 + 4 + 1);
  EXPECT_TRUE(T_FindRuns(nullptr, false, 0).PatternEmpty());
}

TEST(FindRuns, OneSearchServesPartAfterPartWithAnyPatternAndCase) {
  // Find keeps one search for the thread and begins it anew for every part.
  const struct {
    const char* pattern;
    bool matchCase;
    int32_t start;
    const char* text;
    int32_t found;
  } parts[] = {
      {"ab", false, 0, "xAB", 1},
      {"ab", false, 2, "abab", 2},
      {"ab", true, 0, "xAB", -1},
      {"AB", true, 0, "xAB", 1},
      {"", true, 0, "xAB", -1},
      {"\x81U142\x8D", false, 0, "a\x81U141\x8D", 1},
      {"b", false, 0, "ab", 1},
  };
  T_FindRuns search;
  EXPECT_TRUE(search.PatternEmpty());
  for (const auto& part : parts) {
    SCOPED_TRACE(std::string(part.pattern) + " in " + part.text);
    search.Begin(part.pattern, part.matchCase, part.start);
    EXPECT_EQ(search.PatternEmpty(), part.pattern[0] == '\0');
    search.AddText(part.text);
    EXPECT_EQ(search.EndRun(), part.found);
  }
}

}  // namespace
