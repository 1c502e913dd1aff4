// exports_ambivalent_test.cpp — ambivalent iterators through the C interface: several dirs as one.
//
// Every test builds its own top-level dir with four members: dir A (x "ax", y "ay", dir d1 with
// m), dir B (y "by", z "bz", int n 7, dir d1 with n), the empty dir E and the string s. Sources
// are added by address; where an ambivalent handle stands is read back through the handle alone
// (the member's name and string value), which goes to the source holding the member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moruna.h"

namespace {

class AmbivalentIterators : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("amb_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    top = Moruna_AllocIterator_tps(nullptr, nullptr, top_.c_str());
    ASSERT_NE(top, nullptr);
    for (const char* dir : {"A", "B", "E"}) ASSERT_EQ(Moruna_MakeDir_tps(top, nullptr, dir), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "A/x", "ax"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "A/y", "ay"), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(top, nullptr, "A/d1"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "A/d1/m", "am"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "B/y", "by"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "B/z", "bz"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(top, nullptr, "B/n", 7), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(top, nullptr, "B/d1"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "B/d1/n", "bn"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(top, nullptr, "s", "plain"), 1);
    amb = Moruna_AllocAmbivalentIterator();
    ASSERT_NE(amb, nullptr);
    ASSERT_EQ(Moruna_LastError(), 0);
  }
  void TearDown() override {
    Moruna_Free_t(amb);
    Moruna_Free_t(top);
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1), 1);
    Moruna_Cleanup();
  }

  // Adds the member of the test's dir as a source; the result of the export.
  int32_t Add(const char* member) { return Moruna_AddAmbivalentIterator_ttps(amb, top, nullptr, member); }
  void AddAll(std::initializer_list<const char*> members) {
    for (const char* m : members) ASSERT_EQ(Add(m), 1) << m;
  }
  int32_t Sources(MorunaIterator* t) { return Moruna_GetMembers_tps(t, nullptr, nullptr); }

  // "name=value" of the member a handle stands on; "" when either cannot be read.
  static std::string At(MorunaIterator* t) {
    char name[64] = {0};
    char value[64] = {0};
    if (Moruna_ReadName_tpssi(t, nullptr, nullptr, name, sizeof name) == 0) return "";
    if (Moruna_ReadString_tpssi(t, nullptr, nullptr, value, sizeof value) == 0) return "";
    return std::string(name) + "=" + value;
  }
  // Every member a walk with Begin and Next visits.
  static std::vector<std::string> Walk(MorunaIterator* t) {
    std::vector<std::string> seen;
    for (int32_t more = Moruna_Begin_t(t); more != 0; more = Moruna_Next_t(t)) {
      EXPECT_EQ(Moruna_LastError(), 0);
      seen.push_back(At(t));
    }
    EXPECT_EQ(Moruna_LastError(), 0);
    return seen;
  }
  // The string at the address from the test's dir.
  std::string Text(const char* member) {
    char value[64] = {0};
    if (Moruna_ReadString_tpssi(top, nullptr, member, value, sizeof value) == 0) return "<none>";
    return value;
  }

  std::string top_;
  MorunaIterator* top = nullptr;  ///< designates the test's dir
  MorunaIterator* amb = nullptr;  ///< the ambivalent handle under test
};

using Names = std::vector<std::string>;

TEST_F(AmbivalentIterators, NewHandleHasNothing) {
  EXPECT_EQ(Moruna_Begin_t(amb), 0);
  EXPECT_EQ(Moruna_Next_t(amb), 0);
  EXPECT_EQ(Moruna_Find_ts(amb, "x"), 0);
  EXPECT_EQ(Moruna_Match_ts(amb, "*"), 0);
  EXPECT_EQ(Sources(amb), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_IsEmpty_tps(amb, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_Position_tps(amb, nullptr, nullptr), -1);
  // A read needs a member to go to.
  char buffer[16] = "junk";
  EXPECT_EQ(Moruna_ReadString_tpssi(amb, nullptr, nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(Moruna_LastError(), 8);
  EXPECT_STREQ(buffer, "");
  // Nothing resolves under no source.
  EXPECT_EQ(Moruna_AllocIterator_tps(amb, nullptr, "x"), nullptr);
  EXPECT_EQ(Moruna_LastError(), 3);
}

TEST_F(AmbivalentIterators, WalkVisitsEverySourceInTheOrderAdded) {
  AddAll({"A", "B"});
  EXPECT_EQ(Sources(amb), 2);
  EXPECT_EQ(Moruna_LastError(), 0);
  const Names expected = {"x=ax", "y=ay", "d1=", "y=by", "z=bz", "n=7", "d1="};
  // d1 is a dir: it has no string value, so only its name is checked below.
  std::vector<std::string> seen;
  for (int32_t more = Moruna_Begin_t(amb); more != 0; more = Moruna_Next_t(amb)) {
    char name[16] = {0};
    char value[16] = {0};
    ASSERT_EQ(Moruna_ReadName_tpssi(amb, nullptr, nullptr, name, sizeof name), 1);
    if (Moruna_IsDir_tps(amb, nullptr, nullptr) == 1) {
      seen.push_back(std::string(name) + "=");
    } else {
      ASSERT_EQ(Moruna_ReadString_tpssi(amb, nullptr, nullptr, value, sizeof value), 1);
      seen.push_back(std::string(name) + "=" + value);
    }
  }
  EXPECT_EQ(seen, expected);
  // Past the last source it stays at the end; a new walk starts again from the first source.
  EXPECT_EQ(Moruna_Next_t(amb), 0);
  EXPECT_EQ(Moruna_Begin_t(amb), 1);
  EXPECT_EQ(At(amb), "x=ax");
  // The order of adding is the order of walking.
  MorunaIterator* other = Moruna_AllocAmbivalentIterator();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(other, top, nullptr, "B/d1"), 1);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(other, top, nullptr, "A/d1"), 1);
  EXPECT_EQ(Walk(other), (Names{"n=bn", "m=am"}));
  Moruna_Free_t(other);
}

TEST_F(AmbivalentIterators, EmptySourcesAreSkipped) {
  AddAll({"E", "A/d1", "E", "E", "B/d1", "E"});
  EXPECT_EQ(Sources(amb), 6);
  EXPECT_EQ(Walk(amb), (Names{"m=am", "n=bn"}));

  MorunaIterator* empty = Moruna_AllocAmbivalentIterator();
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(empty, top, nullptr, "E"), 1);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(empty, top, nullptr, "E"), 1);
  EXPECT_EQ(Moruna_Begin_t(empty), 0);
  EXPECT_EQ(Sources(empty), 2);
  EXPECT_EQ(Moruna_IsEmpty_tps(empty, nullptr, nullptr), 0) << "it holds sources, though they are empty";
  Moruna_Free_t(empty);
}

TEST_F(AmbivalentIterators, FindTakesTheFirstSourceThatHasTheName) {
  AddAll({"A", "B"});
  struct Row {
    const char* name;
    int32_t found;
    const char* at;
  };
  const Row rows[] = {{"y", 1, "y=ay"}, {"z", 1, "z=bz"}, {"x", 1, "x=ax"}, {"Y", 0, ""}, {"q", 0, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Moruna_Find_ts(amb, row.name), row.found);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(At(amb), row.at);
  }
  // A walk goes on from where Find put it, into the following sources.
  ASSERT_EQ(Moruna_Find_ts(amb, "y"), 1);
  ASSERT_EQ(Moruna_Next_t(amb), 1);
  ASSERT_EQ(Moruna_Next_t(amb), 1);
  EXPECT_EQ(At(amb), "y=by");
}

TEST_F(AmbivalentIterators, MatchSearchesOnFromTheCurrentMember) {
  AddAll({"A", "B"});
  // Without a current source nothing is searched.
  EXPECT_EQ(Moruna_Match_ts(amb, "*"), 0);
  // From A's x: A's own members first.
  ASSERT_EQ(Moruna_Begin_t(amb), 1);
  EXPECT_EQ(Moruna_Match_ts(amb, "y"), 1);
  EXPECT_EQ(At(amb), "y=ay");
  // B has not been begun: it has no member to start from, so z is not found from A.
  EXPECT_EQ(Moruna_Match_ts(amb, "z*"), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(At(amb), "") << "a failed Match leaves no current source";
  // Once the walk stands in B, B is searched from its current member.
  ASSERT_EQ(Moruna_Find_ts(amb, "z"), 1);
  ASSERT_EQ(Moruna_Begin_t(amb), 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Moruna_Next_t(amb), 1);  // x, y, d1, then B's y
  EXPECT_EQ(At(amb), "y=by");
  EXPECT_EQ(Moruna_Match_ts(amb, "Z"), 1) << "patterns ignore case";
  EXPECT_EQ(At(amb), "z=bz");
}

TEST_F(AmbivalentIterators, PathsResolveUnderTheFirstSourceThatHasAllOfThem) {
  AddAll({"A", "B"});
  struct Row {
    const char* path;
    const char* name;
    const char* value;  ///< null: resolves nowhere
  };
  const Row rows[] = {
      {nullptr, "z", "bz"},       {nullptr, "y", "ay"},     {nullptr, "x", "ax"},
      {"d1", "m", "am"},          {"d1", "n", "bn"},        // A's d1 has no n: B's d1 has the rest
      {nullptr, "d1/n", "bn"},    {"d1/m", nullptr, "am"},  {nullptr, "nothing", nullptr},
      {"d1", "nothing", nullptr}, {"x", "sub", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path != nullptr ? row.path : "-") + " " + (row.name != nullptr ? row.name : "-"));
    MorunaPath* p = row.path != nullptr ? Moruna_AllocPath_ps(nullptr, row.path) : nullptr;
    MorunaIterator* t = Moruna_AllocIterator_tps(amb, p, row.name);
    char value[16] = {0};
    if (row.value == nullptr) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(Moruna_LastError(), 3);
      EXPECT_EQ(Moruna_ReadString_tpssi(amb, p, row.name, value, sizeof value), 0);
      EXPECT_EQ(Moruna_LastError(), 3);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(Moruna_LastError(), 0);
      EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, nullptr, value, sizeof value), 1);
      EXPECT_STREQ(value, row.value);
      // Reads with the address go the same way.
      EXPECT_EQ(Moruna_ReadString_tpssi(amb, p, row.name, value, sizeof value), 1);
      EXPECT_STREQ(value, row.value);
    }
    Moruna_Free_t(t);
    Moruna_Free_p(p);
  }
  // Resolving from it moves nothing: it is still not positioned.
  EXPECT_EQ(At(amb), "");
}

TEST_F(AmbivalentIterators, WritesAndRemovalsReachTheSourceThatHoldsTheMember) {
  AddAll({"A", "B"});
  EXPECT_EQ(Moruna_Write32Bit_tpsi(amb, nullptr, "n", 9), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  int32_t n = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(top, nullptr, "B/n", &n), 1);
  EXPECT_EQ(n, 9);
  // Removing y by name takes A's; the next search finds B's.
  EXPECT_EQ(Moruna_Remove_tpsi(amb, nullptr, "y", 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Text("A/y"), "<none>");
  EXPECT_EQ(Text("B/y"), "by");
  ASSERT_EQ(Moruna_Find_ts(amb, "y"), 1);
  EXPECT_EQ(At(amb), "y=by");
  // Through the handle alone while it stands on B's y.
  EXPECT_EQ(Moruna_WriteString_tpssi(amb, nullptr, nullptr, "new", 4), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Text("B/y"), "new");
  EXPECT_EQ(Moruna_Remove_tpsi(amb, nullptr, nullptr, 0), 1);
  EXPECT_EQ(Text("B/y"), "<none>");
  EXPECT_EQ(Moruna_Find_ts(amb, "y"), 0);
}

TEST_F(AmbivalentIterators, APositionedSourceResolvesFromItsMember) {
  AddAll({"A", "B"});
  // Standing on A's d1, a walk from the handle starts inside that member in A and from B's dir
  // end in B (B has not moved): m is found in A's d1, y only in B.
  ASSERT_EQ(Moruna_Find_ts(amb, "d1"), 1);
  char value[16] = {0};
  EXPECT_EQ(Moruna_ReadString_tpssi(amb, nullptr, "m", value, sizeof value), 1);
  EXPECT_STREQ(value, "am");
  EXPECT_EQ(Moruna_ReadString_tpssi(amb, nullptr, "y", value, sizeof value), 1);
  EXPECT_STREQ(value, "by");
  EXPECT_EQ(Moruna_ReadString_tpssi(amb, nullptr, "x", value, sizeof value), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
}

TEST_F(AmbivalentIterators, AddingWhileASourceIsCurrentFails) {
  AddAll({"A"});
  ASSERT_EQ(Moruna_Begin_t(amb), 1);  // stands on A's x, a string
  EXPECT_EQ(Add("B"), 0);
  EXPECT_EQ(Moruna_LastError(), 4) << "a string does not accept a value of that type";
  EXPECT_EQ(Text("A/x"), "ax") << "the member's value is untouched";
  ASSERT_EQ(Moruna_Find_ts(amb, "d1"), 1);  // a dir member refuses too
  EXPECT_EQ(Add("B"), 0);
  EXPECT_EQ(Moruna_LastError(), 8) << "a dir has no value at all";
  EXPECT_EQ(Sources(amb), 1);
  // After a walk has run past the last source there is no current source again.
  while (Moruna_Next_t(amb) != 0) {
  }
  EXPECT_EQ(Add("B"), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Sources(amb), 2);
  EXPECT_EQ(Walk(amb).size(), 7u);
  // A failed Find leaves none either.
  ASSERT_EQ(Moruna_Begin_t(amb), 1);
  ASSERT_EQ(Moruna_Find_ts(amb, "nothing"), 0);
  EXPECT_EQ(Add("E"), 1);
  EXPECT_EQ(Sources(amb), 3);
}

TEST_F(AmbivalentIterators, AddressesThatGiveNoSource) {
  AddAll({"A"});
  struct Row {
    const char* member;
    int32_t result;
    int32_t error;
  };
  const Row rows[] = {
      {"s", 1, 0},        // a plain value: nothing to walk, nothing added, still a success
      {"B/n", 1, 0},      // an int
      {"missing", 0, 3},  // no node at the address
      {"A/x/deeper", 0, 4},  // the walk cannot enter a string
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.member);
    EXPECT_EQ(Add(row.member), row.result);
    EXPECT_EQ(Moruna_LastError(), row.error);
    EXPECT_EQ(Sources(amb), 1);
  }
  // A null ambivalent handle is refused.
  EXPECT_EQ(Moruna_AddAmbivalentIterator_ttps(nullptr, top, nullptr, "A"), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
}

TEST_F(AmbivalentIterators, AddressesThatDesignateADirItself) {
  // The root: an iterator at its end becomes the source unchanged.
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(amb, nullptr, nullptr, nullptr), 1);
  // A handle on B (at its end) alone, and a path object from the test's dir.
  MorunaIterator* inB = Moruna_AllocIterator_tps(top, nullptr, "B");
  ASSERT_NE(inB, nullptr);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(amb, inB, nullptr, nullptr), 1);
  Moruna_Free_t(inB);
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "A/d1");
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(amb, top, p, nullptr), 1);
  Moruna_Free_p(p);
  EXPECT_EQ(Sources(amb), 3);
  // The test's dir is a member of the root, the first source.
  EXPECT_EQ(Moruna_Find_ts(amb, top_.c_str()), 1);
  EXPECT_EQ(Moruna_Find_ts(amb, "z"), 1);
  EXPECT_EQ(At(amb), "z=bz");
  EXPECT_EQ(Moruna_Find_ts(amb, "m"), 1);
  EXPECT_EQ(At(amb), "m=am");
}

TEST_F(AmbivalentIterators, CloneStartsWithoutACurrentSource) {
  AddAll({"A", "B"});
  ASSERT_EQ(Moruna_Find_ts(amb, "z"), 1);
  MorunaIterator* copy = Moruna_Clone_t(amb);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(At(copy), "");
  EXPECT_EQ(Sources(copy), 2);
  EXPECT_EQ(Moruna_Begin_t(copy), 1);
  EXPECT_EQ(At(copy), "x=ax");
  EXPECT_EQ(At(amb), "z=bz") << "the original keeps its place";
  // The copy's sources are its own: adding to it leaves the original as it was.
  ASSERT_EQ(Moruna_Find_ts(copy, "nothing"), 0);
  EXPECT_EQ(Moruna_AddAmbivalentIterator_ttps(copy, top, nullptr, "E"), 1);
  EXPECT_EQ(Sources(copy), 3);
  EXPECT_EQ(Sources(amb), 2);
  Moruna_Free_t(copy);
  EXPECT_EQ(Moruna_LastError(), 0);
  // Each cloned source keeps its source's position: Match goes on in B from z.
  MorunaIterator* again = Moruna_Clone_t(amb);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(Moruna_Begin_t(again), 1);
  EXPECT_EQ(Moruna_Match_ts(again, "n"), 1);
  EXPECT_EQ(At(again), "n=7");
  Moruna_Free_t(again);
}

TEST_F(AmbivalentIterators, PositionsDoNotSpanSources) {
  AddAll({"A", "B"});
  EXPECT_EQ(Moruna_Begin_ti(amb, 0), 0);
  EXPECT_EQ(Moruna_Begin_ti(amb, 2), 0);
  EXPECT_EQ(Moruna_Begin_tii(amb, 0, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(At(amb), "") << "nothing moved";
  EXPECT_EQ(Moruna_Position_tps(amb, nullptr, nullptr), -1);
  ASSERT_EQ(Moruna_Find_ts(amb, "z"), 1);
  EXPECT_EQ(Moruna_Position_tps(amb, nullptr, nullptr), -1);
  // The member itself still has its position in its own dir.
  EXPECT_EQ(Moruna_Position_tps(top, nullptr, "B/z"), 1);
}

TEST_F(AmbivalentIterators, KindTestsGoToTheCurrentMember) {
  AddAll({"A", "B"});
  struct Row {
    const char* name;
    int32_t isDir;
  };
  const Row rows[] = {{"x", 0}, {"d1", 1}, {"n", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Moruna_Find_ts(amb, row.name), 1);
    EXPECT_EQ(Moruna_IsDir_tps(amb, nullptr, nullptr), row.isDir);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
  // Entering the current member gives an ordinary handle inside it.
  ASSERT_EQ(Moruna_Find_ts(amb, "d1"), 1);
  MorunaIterator* inside = Moruna_AllocEnter_t(amb);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(Walk(inside), (Names{"m=am"}));
  Moruna_Free_t(inside);
}

TEST_F(AmbivalentIterators, AnAmbivalentHandleCanBeASource) {
  AddAll({"A"});
  MorunaIterator* outer = Moruna_AllocAmbivalentIterator();
  ASSERT_NE(outer, nullptr);
  // The handle alone stands on nothing, so it goes in unchanged, ahead of B.
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(outer, amb, nullptr, nullptr), 1);
  ASSERT_EQ(Moruna_AddAmbivalentIterator_ttps(outer, top, nullptr, "B"), 1);
  EXPECT_EQ(Sources(outer), 2);
  MorunaIterator* z = Moruna_AllocIterator_tps(outer, nullptr, "z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(At(z), "z=bz");
  Moruna_Free_t(z);
  char value[16] = {0};
  EXPECT_EQ(Moruna_ReadString_tpssi(outer, nullptr, "y", value, sizeof value), 1);
  EXPECT_STREQ(value, "ay");
  Moruna_Free_t(outer);
  EXPECT_EQ(Sources(amb), 1) << "the source was a copy";
}

}  // namespace
