// exports_iterator_test.cpp — iterator handles through the C interface only, as a plug-in uses them.
//
// Every test builds its own top-level dir with the same members, walks it through handles and
// removes it again. Where a handle stands is read back by the member name at the handle alone.
#include <gtest/gtest.h>

#include <string>

#include "moruna.h"
#include "moruna_cursor.h"

namespace {

// The members of every test's dir, in order: a dir with two members, a string, an empty dir, a
// link to the dir, an int and a link to the string.
constexpr const char* kMembers[] = {"a", "b", "c", "d", "e", "f"};

class IteratorHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("itr_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, top_.c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(t, nullptr, "a"), 1);
    MorunaIterator* inA = Moruna_AllocIterator_tps(t, nullptr, "a");
    ASSERT_NE(inA, nullptr);
    ASSERT_EQ(Moruna_MakeString_tpss(inA, nullptr, "x", "ex"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(inA, nullptr, "y", 7), 1);
    Moruna_Free_t(inA);
    ASSERT_EQ(Moruna_MakeString_tpss(t, nullptr, "b", "bee"), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(t, nullptr, "c"), 1);
    MorunaIterator* onA = Moruna_AllocIterator_tpsi(t, nullptr, "a", 0);
    MorunaIterator* onB = Moruna_AllocIterator_tpsi(t, nullptr, "b", 0);
    ASSERT_NE(onA, nullptr);
    ASSERT_NE(onB, nullptr);
    ASSERT_EQ(Moruna_MakeLink_tpstpsi(t, nullptr, "d", onA, nullptr, nullptr, 1), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(t, nullptr, "e", 5), 1);
    ASSERT_EQ(Moruna_MakeLink_tpstpsi(t, nullptr, "f", onB, nullptr, nullptr, 1), 1);
    Moruna_Free_t(onA);
    Moruna_Free_t(onB);
    top = t;
  }
  void TearDown() override {
    Moruna_Free_t(top);
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1), 1);
    Moruna_Cleanup();
  }

  // The name of the member a handle stands on ("" when it cannot be read).
  static std::string NameAt(MorunaIterator* t) {
    char buf[64] = {0};
    if (Moruna_ReadName_tpssi(t, nullptr, nullptr, buf, sizeof buf) == 0) return "";
    return buf;
  }
  // True when t stands at the end of the test's dir.
  bool AtEndOfTop(MorunaIterator* t) {
    MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, top_.c_str());
    bool equal = Moruna_IsEqual_tt(t, end) == 1;
    Moruna_Free_t(end);
    return equal;
  }

  std::string top_;
  MorunaIterator* top = nullptr;  ///< designates the test's dir (at its end)
};

TEST_F(IteratorHandles, NullAddressGivesTheEndOfTheRoot) {
  MorunaIterator* root = Moruna_AllocIterator_tps(nullptr, nullptr, nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Begin_t(root), 1);
  EXPECT_EQ(Moruna_Find_ts(root, top_.c_str()), 1);
  EXPECT_EQ(NameAt(root), top_);
  Moruna_Free_t(root);
}

TEST_F(IteratorHandles, AllocIteratorByKindOfNode) {
  struct Row {
    const char* name;
    int32_t enter;
    bool made;
    int32_t error;
    const char* standsOn;  // the member after making ("" when at the end of the entered dir)
    const char* firstOfWalk;  // the member Begin_t then stands on (null: Begin_t fails)
  } rows[] = {
      {"a", 1, true, 0, "", "x"},      // a dir is entered: Begin walks its members
      {"c", 1, true, 0, "", nullptr},  // an empty dir: nothing to begin with
      {"b", 1, true, 0, "b", "a"},     // a value: stands on it, Begin walks its dir
      {"d", 1, true, 0, "", "x"},      // a link to a dir: the dir is entered
      {"f", 1, true, 0, "b", "a"},     // a link to a value: stands on the value in its dir
      {"a", 0, true, 0, "a", "a"},     // enter 0: stands on the member, Begin walks the parent
      {"d", 0, true, 0, "d", "a"},
      {"zz", 1, false, 3, "", nullptr},
      {"zz", 0, false, 3, "", nullptr},
      {"b/q", 1, false, 0, "", nullptr},  // a value has no members: only a failure is asserted
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " enter " + std::to_string(r.enter));
    MorunaIterator* h = Moruna_AllocIterator_tpsi(top, nullptr, r.name, r.enter);
    if (!r.made) {
      EXPECT_EQ(h, nullptr);
      if (r.error != 0) {
        EXPECT_EQ(Moruna_LastError(), r.error);
      } else {
        EXPECT_NE(Moruna_LastError(), 0);
      }
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (*r.standsOn != '\0') {
      EXPECT_EQ(NameAt(h), r.standsOn);
    }
    EXPECT_EQ(Moruna_Begin_t(h), r.firstOfWalk != nullptr ? 1 : 0);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (r.firstOfWalk != nullptr) {
      EXPECT_EQ(NameAt(h), r.firstOfWalk);
    }
    Moruna_Free_t(h);
  }
}

TEST_F(IteratorHandles, AllocIntVecAnswersAsTheOpenInThreeSteps) {
  // The one-call open of an int vector against the three calls it stands for (a handle, a size
  // read, an empty int read at offset 0) at every kind of member: the same handle and size where
  // those succeed, the same last error at the step where they fail, and a size of 0 then.
  const int32_t values[] = {4, -5, 600000};
  ASSERT_EQ(Moruna_MakeIntVec_tpssi(top, nullptr, "v", nullptr, 0), 1);
  ASSERT_EQ(Moruna_MakeIntVec_tpssi(top, nullptr, "w", values, 3), 1);
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(Moruna_MakeBin_tpssi(top, nullptr, "n", bytes, 5), 1);
  MorunaIterator* onW = Moruna_AllocIterator_tpsi(top, nullptr, "w", 0);
  ASSERT_NE(onW, nullptr);
  ASSERT_EQ(Moruna_MakeLink_tpstpsi(top, nullptr, "lw", onW, nullptr, nullptr, 1), 1);
  Moruna_Free_t(onW);
  struct Row {
    const char* name;
    int32_t opens;  // -1: fails; else the size it answers
  } rows[] = {{"v", 0}, {"w", 3}, {"lw", 3}, {"a", -1}, {"b", -1}, {"c", -1}, {"d", -1},
              {"e", -1}, {"f", -1}, {"n", -1}, {"zz", -1}, {"b/q", -1}};
  for (const Row& r : rows) {
    for (int32_t quiet = 0; quiet <= 1; ++quiet) {
      SCOPED_TRACE(std::string(r.name) + " quiet " + std::to_string(quiet));
      MorunaIterator* three = Moruna_AllocIterator_tps(top, nullptr, r.name);
      int32_t threeSize = 0;
      bool threeOpens = three != nullptr && Moruna_ReadSize_tpsi(three, nullptr, nullptr, &threeSize) == 1 &&
                        threeSize >= 0 && Moruna_CheckoutInt_tpsisi(three, nullptr, nullptr, 0, nullptr, 0) == 1;
      const int32_t threeError = Moruna_LastError();
      int32_t size = -7;
      MorunaIterator* one = Moruna_AllocIntVec_tpsii(top, nullptr, r.name, quiet, &size);
      const int32_t oneError = Moruna_LastError();
      EXPECT_EQ(one != nullptr, r.opens >= 0);
      EXPECT_EQ(one != nullptr, threeOpens);
      if (one != nullptr && threeOpens) {
        EXPECT_EQ(oneError, 0);
        EXPECT_EQ(size, r.opens);
        EXPECT_EQ(size, threeSize);
        EXPECT_EQ(Moruna_IsEqual_tt(one, three), 1);
      } else {
        EXPECT_NE(oneError, 0);
        EXPECT_EQ(oneError, threeError);
        EXPECT_EQ(size, 0);
      }
      Moruna_Free_t(one);
      Moruna_Free_t(three);
    }
  }
}

TEST_F(IteratorHandles, AllocDirCursorAnswersAsTheOpenInThreeSteps) {
  // The one-call open of a dir with a cursor against the calls it stands for (a handle, a dir
  // test, a copy) at every kind of member: the same places where they succeed, the cursor moving
  // on its own, and the same last error where they fail.
  ASSERT_EQ(Moruna_MakeAnonymous_tps(top, nullptr, "g"), 1);
  MorunaIterator* inG = Moruna_AllocIterator_tps(top, nullptr, "g");
  ASSERT_NE(inG, nullptr);
  ASSERT_EQ(Moruna_MakeString_tpss(inG, nullptr, ".", "first"), 1);
  Moruna_Free_t(inG);
  struct Row {
    const char* name;
    bool opens;
  } rows[] = {{"a", true},  {"b", false},  {"c", true},   {"d", true}, {"e", false},
              {"f", false}, {"g", true},   {"zz", false}, {"b/q", false}, {"a/x", false}};
  for (const Row& r : rows) {
    for (int32_t quiet = 0; quiet <= 1; ++quiet) {
      SCOPED_TRACE(std::string(r.name) + " quiet " + std::to_string(quiet));
      MorunaIterator* three = Moruna_AllocIterator_tps(top, nullptr, r.name);
      const int32_t lookupError = Moruna_LastError();
      const bool threeOpens = three != nullptr && Moruna_IsDir_tps(three, nullptr, nullptr) == 1;
      // Any handle but the one answered shows that the cursor was set.
      MorunaIterator* cursor = top;
      MorunaIterator* one = Moruna_AllocDirCursor_tpsit(top, nullptr, r.name, quiet, &cursor);
      const int32_t oneError = Moruna_LastError();
      EXPECT_EQ(one != nullptr, r.opens);
      EXPECT_EQ(one != nullptr, threeOpens);
      EXPECT_NE(cursor, top);
      EXPECT_EQ(cursor != nullptr, one != nullptr);
      if (one != nullptr && threeOpens) {
        EXPECT_EQ(oneError, 0);
        EXPECT_EQ(Moruna_IsEqual_tt(one, three), 1);
        EXPECT_EQ(Moruna_IsEqual_tt(cursor, three), 1);
        // The cursor is a handle of its own: its steps leave the first where it stands.
        if (Moruna_Begin_t(cursor) == 1) {
          EXPECT_EQ(Moruna_IsEqual_tt(one, three), 1);
          EXPECT_EQ(Moruna_IsEqual_tt(cursor, three), 0);
        }
      } else {
        // A miss tells the lookup's error; a node that is no dir tells none, as the three calls
        // answer once the handle is freed again.
        EXPECT_EQ(oneError, three == nullptr ? lookupError : 0);
        if (three == nullptr) {
          EXPECT_NE(oneError, 0);
        }
      }
      if (cursor != top) Moruna_Free_t(cursor);
      Moruna_Free_t(one);
      Moruna_Free_t(three);
    }
  }
  // Without a place for the cursor the handle alone is answered.
  MorunaIterator* alone = Moruna_AllocDirCursor_tpsit(top, nullptr, "a", 1, nullptr);
  MorunaIterator* inA = Moruna_AllocIterator_tps(top, nullptr, "a");
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(Moruna_IsEqual_tt(alone, inA), 1);
  Moruna_Free_t(alone);
  Moruna_Free_t(inA);
}

TEST_F(IteratorHandles, PlainAllocEntersLikeEnterOne) {
  for (const char* name : kMembers) {
    SCOPED_TRACE(name);
    MorunaIterator* plain = Moruna_AllocIterator_tps(top, nullptr, name);
    MorunaIterator* entered = Moruna_AllocIterator_tpsi(top, nullptr, name, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(Moruna_IsEqual_tt(plain, entered), 1);
    Moruna_Free_t(plain);
    Moruna_Free_t(entered);
  }
}

TEST_F(IteratorHandles, LinkLoopsAndDanglingLinksFailInsteadOfHanging) {
  struct Link {
    const char* name;
    const char* target;  // below the test's dir
  } links[] = {{"l1", "l2"}, {"l2", "l1"}, {"self", "self"}, {"dangling", "nothing"}};
  for (const Link& l : links) {
    std::string target = "/" + top_ + "/" + l.target;
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, target.c_str());
    ASSERT_EQ(Moruna_MakeLink_tpsps(top, nullptr, l.name, p, nullptr), 1) << l.name;
    Moruna_Free_p(p);
  }
  for (const char* name : {"l1", "self", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Moruna_AllocIterator_tps(top, nullptr, name), nullptr);
    EXPECT_EQ(Moruna_LastError(), 3);  // a loop of links counts as a target that is not there
    // Without entering, the link member itself is there to stand on.
    MorunaIterator* on = Moruna_AllocIterator_tpsi(top, nullptr, name, 0);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(NameAt(on), name);
    Moruna_Free_t(on);
  }
}

TEST_F(IteratorHandles, HandleAloneDescendsWhileTheHandleKeepsItsPlace) {
  MorunaIterator* walker = Moruna_Clone_t(top);
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(Moruna_Find_ts(walker, "a"), 1);
  MorunaIterator* inside = Moruna_AllocIterator_tps(walker, nullptr, nullptr);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Begin_t(inside), 1);
  EXPECT_EQ(NameAt(inside), "x");
  EXPECT_EQ(NameAt(walker), "a");
  // On a value the handle alone is a plain copy.
  ASSERT_EQ(Moruna_Find_ts(walker, "e"), 1);
  MorunaIterator* copy = Moruna_AllocIterator_tps(walker, nullptr, "");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Moruna_IsEqual_tt(copy, walker), 1);
  Moruna_Free_t(copy);
  Moruna_Free_t(inside);
  Moruna_Free_t(walker);
}

TEST_F(IteratorHandles, PositionedMaking) {
  // Members of the dir: a b c d e f (6).
  struct Row {
    int32_t offset, mode, enter;
    int32_t error;         // -1: a handle is made
    const char* standsOn;  // member name, "" = at the end of the entered dir a, "=" = on the dir itself
  } rows[] = {
      {0, -1, 0, -1, "f"},  {1, -1, 0, -1, "e"},  {5, -1, 0, -1, "a"}, {6, -1, 0, -1, "a"},
      {100, -1, 0, -1, "a"}, {0, 1, 0, -1, "a"},  {2, 1, 0, -1, "c"},  {5, 1, 0, -1, "f"},
      {6, 1, 0, 3, nullptr}, {7, 1, 0, 3, nullptr}, {0, 0, 0, -1, "="}, {3, 7, 0, -1, "="},
      {0, 1, 1, -1, ""},    {3, 1, 1, -1, ""},    {1, 1, 1, -1, "b"},  {5, -1, 1, -1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.offset) + "," + std::to_string(r.mode) + "," + std::to_string(r.enter));
    MorunaIterator* h = Moruna_AllocIterator_tpsiii(nullptr, nullptr, top_.c_str(), r.offset, r.mode, r.enter);
    if (r.error >= 0) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(Moruna_LastError(), r.error);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    std::string want = r.standsOn;
    if (want == "=") {
      EXPECT_EQ(NameAt(h), top_);
    } else if (want.empty()) {
      // The member found was a dir (or a link to one) and was entered: the walk is inside it.
      EXPECT_EQ(Moruna_Begin_t(h), 1);
      EXPECT_EQ(NameAt(h), "x");
    } else {
      EXPECT_EQ(NameAt(h), want);
    }
    Moruna_Free_t(h);
  }
}

TEST_F(IteratorHandles, PositionedMakingOnAValueFails) {
  MorunaIterator* h = Moruna_AllocIterator_tpsiii(top, nullptr, "b", 0, 1, 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
}

TEST_F(IteratorHandles, CloneIsIndependent) {
  ASSERT_EQ(Moruna_Begin_ti(top, 1), 1);
  MorunaIterator* c = Moruna_Clone_t(top);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_IsEqual_tt(c, top), 1);
  EXPECT_EQ(Moruna_Next_t(c), 1);
  EXPECT_EQ(NameAt(c), "c");
  EXPECT_EQ(NameAt(top), "b");
  EXPECT_EQ(Moruna_IsEqual_tt(c, top), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_t(c);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(IteratorHandles, AllocParentSteps) {
  MorunaIterator* inA = Moruna_AllocIterator_tps(top, nullptr, "a");
  ASSERT_NE(inA, nullptr);
  ASSERT_EQ(Moruna_Find_ts(inA, "y"), 1);  // stands on top/a/y
  struct Row {
    int32_t up;
    int32_t error;
    const char* standsOn;  // "=" = the same place as inA; "root" = the end of the root
  } rows[] = {
      {0, 0, "="}, {1, 0, "a"}, {-5, 0, "a"}, {2, 0, nullptr /* the test's dir */}, {3, 0, "root"}, {4, 6, nullptr},
      {1000, 6, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.up);
    MorunaIterator* p = Moruna_AllocParent_ti(inA, r.up);
    if (r.error != 0) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(Moruna_LastError(), r.error);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    std::string want = r.standsOn != nullptr ? r.standsOn : top_;
    if (want == "=") {
      EXPECT_EQ(Moruna_IsEqual_tt(p, inA), 1);
    } else if (want == "root") {
      MorunaIterator* root = Moruna_AllocIterator_tps(nullptr, nullptr, nullptr);
      EXPECT_EQ(Moruna_IsEqual_tt(p, root), 1);
      Moruna_Free_t(root);
    } else {
      EXPECT_EQ(NameAt(p), want);
    }
    Moruna_Free_t(p);
  }
  EXPECT_EQ(NameAt(inA), "y");  // the handle itself never moves
  Moruna_Free_t(inA);

  // A handle that designates a dir: one step stands on that dir in its parent.
  MorunaIterator* up = Moruna_AllocParent_ti(top, 1);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(NameAt(up), top_);
  Moruna_Free_t(up);

  MorunaIterator* root = Moruna_AllocIterator_tps(nullptr, nullptr, nullptr);
  EXPECT_EQ(Moruna_AllocParent_ti(root, 1), nullptr);
  EXPECT_EQ(Moruna_LastError(), 6);
  Moruna_Free_t(root);
}

TEST_F(IteratorHandles, AllocEnterIsOneStep) {
  MorunaIterator* w = Moruna_Clone_t(top);
  struct Row {
    const char* member;
    int32_t error;
    const char* standsOn;  // "" = at the end of a: Begin gives x
  } rows[] = {{"a", 0, ""}, {"d", 0, "a"}, {"c", 0, nullptr}, {"b", 4, nullptr}, {"e", 4, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    ASSERT_EQ(Moruna_Find_ts(w, r.member), 1);
    MorunaIterator* h = Moruna_AllocEnter_t(w);
    if (r.error != 0) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(Moruna_LastError(), r.error);
      continue;
    }
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (r.standsOn == nullptr) {
      EXPECT_EQ(Moruna_Begin_t(h), 0);
    } else if (*r.standsOn == '\0') {
      EXPECT_EQ(Moruna_Begin_t(h), 1);
      EXPECT_EQ(NameAt(h), "x");
    } else {
      // A link gives its target, not entered further.
      EXPECT_EQ(NameAt(h), r.standsOn);
    }
    Moruna_Free_t(h);
  }
  // At the end there is no member to enter.
  EXPECT_EQ(Moruna_Find_ts(w, "zz"), 0);
  EXPECT_EQ(Moruna_AllocEnter_t(w), nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
  Moruna_Free_t(w);
}

TEST_F(IteratorHandles, BeginModes) {
  struct Row {
    int32_t from;  // index to stand on first (-1: at the end)
    int32_t offset, mode;  // mode 9: Begin_ti with offset as index
    int32_t result;
    const char* standsOn;
  } rows[] = {
      {-1, 0, -1, 1, "f"}, {-1, 1, -1, 1, "e"}, {-1, 5, -1, 1, "a"}, {-1, 6, -1, 1, "a"}, {-1, -1, -1, 0, nullptr},
      {2, 2, 0, 1, "e"},   {2, -2, 0, 1, "a"},  {2, 3, 0, 1, "f"},   {2, 4, 0, 0, nullptr}, {-1, 1, 0, 1, "a"},
      {-1, 3, 0, 1, "c"},  {4, 3, 1, 1, "d"},   {4, 6, 1, 0, nullptr}, {4, 2, 5, 1, "c"},  {-1, -3, 9, 1, "a"},
      {-1, 5, 9, 1, "f"},  {-1, 6, 9, 0, nullptr}, {-1, -7, 1, 1, "a"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.from) + ":" + std::to_string(r.offset) + "," + std::to_string(r.mode));
    MorunaIterator* h = Moruna_Clone_t(top);
    if (r.from >= 0) {
      ASSERT_EQ(Moruna_Begin_ti(h, r.from), 1);
    }
    int32_t got = r.mode == 9 ? Moruna_Begin_ti(h, r.offset) : Moruna_Begin_tii(h, r.offset, r.mode);
    EXPECT_EQ(got, r.result);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (r.standsOn != nullptr) {
      EXPECT_EQ(NameAt(h), r.standsOn);
    } else {
      EXPECT_TRUE(AtEndOfTop(h));
    }
    Moruna_Free_t(h);
  }
}

TEST_F(IteratorHandles, WalkingEveryMember) {
  std::string seen;
  for (int32_t more = Moruna_Begin_t(top); more; more = Moruna_Next_t(top)) seen += NameAt(top);
  EXPECT_EQ(seen, "abcdef");
  EXPECT_TRUE(AtEndOfTop(top));
  EXPECT_EQ(Moruna_Next_t(top), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(IteratorHandles, MatchStaysOnAMatchUntilNext) {
  ASSERT_EQ(Moruna_Begin_t(top), 1);
  struct Step {
    bool next;  // call Next_t before matching
    int32_t result;
    const char* standsOn;
  } steps[] = {{false, 1, "c"}, {false, 1, "c"}, {true, 1, "e"}, {false, 1, "e"}, {true, 0, nullptr}};
  for (const Step& s : steps) {
    if (s.next) Moruna_Next_t(top);
    EXPECT_EQ(Moruna_Match_ts(top, "C;e"), s.result);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (s.standsOn != nullptr) {
      EXPECT_EQ(NameAt(top), s.standsOn);
    } else {
      EXPECT_TRUE(AtEndOfTop(top));
    }
  }
  // Whole names only; '?' stands for one character.
  ASSERT_EQ(Moruna_Begin_t(top), 1);
  EXPECT_EQ(Moruna_Match_ts(top, "?"), 1);
  EXPECT_EQ(NameAt(top), "a");
  EXPECT_EQ(Moruna_Match_ts(top, "??"), 0);
}

TEST_F(IteratorHandles, FindByName) {
  struct Row {
    const char* name;
    int32_t result;
  } rows[] = {{"e", 1}, {"a", 1}, {"f", 1}, {"zz", 0}, {"A", 0}, {"b", 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Moruna_Find_ts(top, r.name), r.result);
    EXPECT_EQ(Moruna_LastError(), 0);
    if (r.result == 1) {
      EXPECT_EQ(NameAt(top), r.name);
    } else {
      EXPECT_TRUE(AtEndOfTop(top));
    }
  }
}

TEST_F(IteratorHandles, FindByPathElement) {
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "q/e/zz");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Moruna_Find_tpi(top, p, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(NameAt(top), "e");
  struct Row {
    int32_t i;
  } bad[] = {{-1}, {3}, {100}};
  for (const Row& r : bad) {
    SCOPED_TRACE(r.i);
    EXPECT_EQ(Moruna_Find_tpi(top, p, r.i), 0);
    EXPECT_EQ(Moruna_LastError(), 1);
    EXPECT_EQ(NameAt(top), "e");  // a bad index moves nothing
  }
  EXPECT_EQ(Moruna_Find_tpi(top, p, 2), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_TRUE(AtEndOfTop(top));
  Moruna_Free_p(p);
}

TEST_F(IteratorHandles, TypeOfTheAddressedNode) {
  struct Row {
    MorunaIterator* t;
    const char* name;
    const char* type;  // null: no node
  } rows[] = {
      {top, "b", "string"}, {top, "e", "int"}, {top, "a", "dir"}, {top, nullptr, "dir"}, {top, "zz", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name != nullptr ? r.name : "(handle alone)");
    MorunaType* y = Moruna_AllocType_tps(r.t, nullptr, r.name);
    if (r.type == nullptr) {
      EXPECT_EQ(y, nullptr);
      EXPECT_EQ(Moruna_LastError(), 3);
      continue;
    }
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(Moruna_IsEqual_ys(y, r.type), 1);
    MorunaType* same = Moruna_AllocType_si(r.type);
    EXPECT_EQ(Moruna_IsEqual_yy(y, same), 1);
    Moruna_Free_y(same);
    Moruna_Free_y(y);
  }
  // The handle alone on a member gives that member's type.
  ASSERT_EQ(Moruna_Find_ts(top, "e"), 1);
  MorunaType* y = Moruna_AllocType_tps(top, nullptr, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(Moruna_IsEqual_ys(y, "int"), 1);
  Moruna_Free_y(y);
}

TEST_F(IteratorHandles, UnframedCallsClearTheLastError) {
  EXPECT_EQ(Moruna_AllocIterator_tps(top, nullptr, "zz"), nullptr);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_Begin_t(top), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_AllocIterator_tps(top, nullptr, "zz"), nullptr);
  Moruna_Free_t(nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(IteratorHandles, ManyHandlesComeAndGo) {
  // More handles than the cell cache keeps, freed in two orders: every one stays intact.
  constexpr int kCount = 150;
  MorunaIterator* hs[kCount];
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kCount; ++i) {
      hs[i] = Moruna_AllocIterator_tpsiii(top, nullptr, nullptr, i % 6, 1, 0);
      ASSERT_NE(hs[i], nullptr) << i;
    }
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(NameAt(hs[i]), kMembers[i % 6]) << i;
    for (int i = 0; i < kCount; ++i) Moruna_Free_t(hs[round == 0 ? i : kCount - 1 - i]);
  }
}

}  // namespace
