// exports_remove_test.cpp — removal of one member and of runs of members through the C interface.
//
// Each test builds its own top-level dir (named after the test) and removes it again, because the
// library's attach keeps the database alive across tests. What a removal left behind is read back
// as the list of member names of a dir, so a wrong member removed shows up as a wrong list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moruna.h"

namespace {

class ExportsRemoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("remove_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
  }

  std::string At(const std::string& rest) const { return rest.empty() ? top_ : top_ + "/" + rest; }

  // A dir below top holding string members of the given names.
  void MakeDirOf(const std::string& dir, const std::vector<std::string>& names) {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(dir).c_str()), 1);
    for (const std::string& n : names)
      ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/" + n).c_str(), n.c_str()), 1);
  }

  // The member names of a dir below top, in member order.
  std::vector<std::string> Members(const std::string& dir) {
    std::vector<std::string> names;
    MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At(dir).c_str());
    EXPECT_NE(t, nullptr) << dir;
    if (t == nullptr) return names;
    for (int32_t more = Moruna_Begin_t(t); more; more = Moruna_Next_t(t)) {
      char buf[64];
      EXPECT_EQ(Moruna_ReadName_tpssi(t, nullptr, nullptr, buf, sizeof buf), 1);
      names.emplace_back(buf);
    }
    Moruna_Free_t(t);
    return names;
  }

  std::string top_;
};

using Names = std::vector<std::string>;

TEST_F(ExportsRemoveTest, RemoveOneMemberTable) {
  struct Row {
    const char* rest;
    int32_t recursive;
    int32_t result, error;
    Names left;  ///< the members of top afterwards
  } rows[] = {
      {"s", 0, 1, 0, {"full", "empty", "link"}},
      {"nope", 1, 0, 3, {"full", "empty", "link"}},
      {"nope/deeper", 1, 0, 3, {"full", "empty", "link"}},
      {"full", 0, 0, 5, {"full", "empty", "link"}},  // a dir with members needs the recursive flag
      {"empty", 0, 1, 0, {"full", "link"}},          // an empty dir does not
      {"link", 0, 1, 0, {"full"}},                   // a link goes itself; its target stays
      {"full", -1, 1, 0, {}},                        // any non-zero flag is true
  };
  MakeDirOf("full", {"one", "two"});
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("full/sub").c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("full/sub/deep").c_str(), "d"), 1);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("empty").c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("s").c_str(), "v"), 1);
  ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("link").c_str(), nullptr, ("/" + At("full")).c_str()), 1);
  ASSERT_EQ(Members(""), (Names{"full", "empty", "s", "link"}));
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.rest) + " recursive " + std::to_string(r.recursive));
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At(r.rest).c_str(), r.recursive), r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    EXPECT_EQ(Members(""), r.left);
    if (r.error == 5) {
      EXPECT_EQ(Members("full"), (Names{"one", "two", "sub"}));
    }
  }
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("full/sub/deep").c_str()), 0);
}

TEST_F(ExportsRemoveTest, DirsAddressedAsThemselvesCannotBeRemoved) {
  MakeDirOf("d", {"a"});
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, nullptr, 1), 0);  // the root
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "/", 1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());  // designates d
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Moruna_Remove_tpsi(t, nullptr, nullptr, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Members("d"), (Names{"a"}));
  // The same handle with a name removes the member it names.
  EXPECT_EQ(Moruna_Remove_tpsi(t, nullptr, "a", 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Members("d"), Names{});
  Moruna_Free_t(t);
}

TEST_F(ExportsRemoveTest, RemovingThroughAWalkingHandleVisitsEveryMemberOnce) {
  MakeDirOf("d", {"a", "b", "c", "e"});
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Moruna_Begin_t(t), 1);
  const char* expected[] = {"a", "b", "c", "e"};
  for (const char* name : expected) {
    char buf[16];
    ASSERT_EQ(Moruna_ReadName_tpssi(t, nullptr, nullptr, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, name);
    EXPECT_EQ(Moruna_Remove_tpsi(t, nullptr, nullptr, 1), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
  // The handle now stands at the end, which designates the dir: nothing more to remove.
  EXPECT_EQ(Moruna_Position_tps(t, nullptr, nullptr), -1);
  EXPECT_EQ(Moruna_Remove_tpsi(t, nullptr, nullptr, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Members("d"), Names{});
  Moruna_Free_t(t);
}

TEST_F(ExportsRemoveTest, RemoveRunTable) {
  struct Row {
    const char* rest;  ///< address below top; "d" names the dir of members a, b, c, e
    int32_t offset, mode, count, recursive;
    int32_t result, error;
    Names left;
  } rows[] = {
      {"d", 0, 1, 1, 1, 1, 0, {"b", "c", "e"}},  // the first member with its subtree
      {"d", 1, 1, 2, 0, 1, 0, {"a", "e"}},
      {"d", 0, -1, 1, 0, 1, 0, {"a", "b", "c"}},        // counted from the last
      {"d", 1, -1, 2, 0, 1, 0, {"a", "b"}},             // c, then the member after it
      {"d", 9, -1, 1, 0, 1, 0, {"b", "c", "e"}},        // back past the first: the first
      {"d", -3, 1, 1, 0, 1, 0, {"b", "c", "e"}},        // a negative place is the first member
      {"d/b", 0, 0, 2, 0, 1, 0, {"a", "e"}},            // mode 0: the addressed member itself
      {"d/c", 1, 0, 1, 0, 1, 0, {"a", "c", "e"}},       // one place before c
      {"d/a", -2, 0, 1, 0, 1, 0, {"a", "b", "e"}},      // a negative place counts after it
      {"d/b", 4, 9, 1, 0, 1, 0, {"a", "c", "e"}},       // other modes ignore the offset
      {"d", 2, 1, 3, 0, 0, 14, {"a", "b"}},             // the run reaches the end: what went stays gone
      {"d", 4, 1, 1, 0, 0, 3, {"a", "b", "c", "e"}},    // no member at that place
      {"d", 0, 0, 1, 0, 0, 5, {"a", "b", "c", "e"}},    // d itself, which has members
      {"d/a", 0, 1, 1, 0, 0, 4, {"a", "b", "c", "e"}},  // a string cannot be entered
      {"nope", 0, 1, 1, 0, 0, 3, {"a", "b", "c", "e"}},
      {"nope", 0, 1, 0, 0, 1, 0, {"a", "b", "c", "e"}},  // count 0: the address is not looked at
      {"nope", 0, 1, -2, 0, 1, 0, {"a", "b", "c", "e"}},
  };
  int i = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(i++) + ": " + r.rest);
    MakeDirOf("d", {"a", "b", "c", "e"});
    EXPECT_EQ(Moruna_Remove_tpsiiii(nullptr, nullptr, At(r.rest).c_str(), r.offset, r.mode, r.count, r.recursive),
              r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    EXPECT_EQ(Members("d"), r.left);
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("d").c_str(), 1), 1);
  }
}

TEST_F(ExportsRemoveTest, RunsFromAHandleOnADir) {
  MakeDirOf("d", {"a", "b"});
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("d/a2").c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("d/a2/inner").c_str(), "i"), 1);
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(t, nullptr);
  // The system's callers' form: the first member of the dir at the handle, with its subtree.
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 1, 1, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Members("d"), (Names{"b", "a2"}));
  // A non-empty dir in the middle of a run stops it; the members before it stay removed.
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 1, 2, 0), 0);
  EXPECT_EQ(Moruna_LastError(), 5);
  EXPECT_EQ(Members("d"), (Names{"a2"}));
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 1, 3, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 14);
  EXPECT_EQ(Members("d"), Names{});
  // The handle was never moved: it still designates the (now empty) dir.
  EXPECT_EQ(Moruna_Position_tps(t, nullptr, nullptr), -1);
  EXPECT_EQ(Moruna_IsEmpty_tps(t, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 0, 1, 1), 0);  // the dir itself is no member
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 1, 1, 1), 0);  // an empty dir has no first member
  EXPECT_EQ(Moruna_LastError(), 3);
  Moruna_Free_t(t);
}

TEST_F(ExportsRemoveTest, RemovalThroughALinkedDirAndInsideABase) {
  MakeDirOf("d", {"a", "b"});
  ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("l").c_str(), nullptr, ("/" + At("d")).c_str()), 1);
  // A run addressed through a link reaches the members of its target.
  EXPECT_EQ(Moruna_Remove_tpsiiii(nullptr, nullptr, At("l").c_str(), 0, -1, 1, 0), 1);
  EXPECT_EQ(Members("d"), (Names{"a"}));
  // A path through the link walks into the target too.
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("l/a").c_str(), 0), 1);
  EXPECT_EQ(Members("d"), Names{});
  EXPECT_EQ(Moruna_IsLink_tps(nullptr, nullptr, At("l").c_str()), 1);

  MorunaBase* b = Moruna_AllocBase();
  ASSERT_NE(b, nullptr);
  MorunaIterator* t = Moruna_AllocIterator_b(b);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Moruna_MakeString_tpss(t, nullptr, "x", "1"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(t, nullptr, "y", "2"), 1);
  EXPECT_EQ(Moruna_Remove_tpsi(t, nullptr, nullptr, 1), 0);  // the base's root dir itself
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Remove_tpsiiii(t, nullptr, nullptr, 0, 1, 1, 0), 1);
  EXPECT_EQ(Moruna_IsExists_tps(t, nullptr, "x"), 0);
  EXPECT_EQ(Moruna_IsExists_tps(t, nullptr, "y"), 1);
  Moruna_Free_t(t);
  Moruna_Free_b(b);
}

}  // namespace
