// exports_path_test.cpp — the path-object exports, driven through the C interface only.
#include <gtest/gtest.h>

#include <string>

#include "moruna.h"

namespace {

// Owns a path object of the exports.
struct PathHolder {
  // May be null, since the calls under test can return null; the destructor then frees nothing.
  MorunaPath* p;
  explicit PathHolder(MorunaPath* path) : p(path) {}
  // Copying is deleted because two holders of one pointer would each free it.
  PathHolder(const PathHolder&) = delete;
  PathHolder& operator=(const PathHolder&) = delete;
  ~PathHolder() {
    if (p != nullptr) Moruna_Free_p(p);
  }
};

// Leaves a non-zero last error behind, so that a call that must clear it is seen doing so.
void DirtyLastError() {
  PathHolder one(Moruna_AllocPath_ps(nullptr, "a"));
  ASSERT_EQ(Moruna_SubPath_pi(one.p, 5), 0);
  ASSERT_EQ(Moruna_LastError(), 2);
}

// Lets the library split the expected text and compare the two paths, so a row can spell its
// expectation as plain text. These calls affect the last error themselves, so a test has to read
// Moruna_LastError before calling this.
bool SameAs(MorunaPath* p, const char* text) {
  PathHolder other(Moruna_AllocPath_ps(nullptr, text));
  return Moruna_IsEqual_pp(p, other.p) == 1;
}

// Too long for one path element: 200 characters are refused with error 3, while 127 are accepted
// below.
const std::string kLong(200, 'q');

}  // namespace

class PathExportsTest : public ::testing::Test {
 protected:
  // Each test starts with its own successful Moruna_Init, which TearDown pairs with
  // Moruna_Cleanup.
  void SetUp() override { ASSERT_EQ(Moruna_Init(), 1); }
  void TearDown() override { Moruna_Cleanup(); }
};

TEST_F(PathExportsTest, AllocPathSplitsText) {
  struct Row {
    const char* base;
    const char* text;
    // A leading "/" counts as an element of its own, so "/a" has 2.
    int32_t count;
    // Null skips the comparison and leaves only the count to check.
    const char* sameAs;
  };
  // A text starting with "/" discards the base: "a/b" with "/z" gives "/" and "z", count 2. A
  // backslash separates elements but does not mark the root, so "\a" equals "a". ".." is stored as
  // an ordinary element, not resolved.
  const Row rows[] = {
      {nullptr, "a//b/", 2, "a/b"},
      {nullptr, "/", 1, "/"},
      {nullptr, "", 0, nullptr},
      {nullptr, nullptr, 0, ""},
      {nullptr, "a\\b", 2, "a/b"},
      {nullptr, "\\a", 1, "a"},
      {nullptr, "/a", 2, "/a"},
      {"a/b", "c", 3, "a/b/c"},
      {"a/b", nullptr, 2, "a/b"},
      {"a/b", "/z", 2, "/z"},
      {"/a", "..", 3, "/a/.."},
  };
  for (const Row& row : rows) {
    PathHolder base(row.base != nullptr ? Moruna_AllocPath_ps(nullptr, row.base) : nullptr);
    PathHolder p(Moruna_AllocPath_ps(base.p, row.text));
    ASSERT_NE(p.p, nullptr) << (row.text != nullptr ? row.text : "(null)");
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(Moruna_NumOf_p(p.p), row.count) << (row.text != nullptr ? row.text : "(null)");
    if (row.sameAs != nullptr) {
      EXPECT_TRUE(SameAs(p.p, row.sameAs)) << row.sameAs;
    }
  }
}

TEST_F(PathExportsTest, OverlongElementFailsTheSplit) {
  // Only the middle element is too long, yet the whole split fails and no shortened path is
  // returned.
  const std::string text = "x/" + kLong + "/y";
  EXPECT_EQ(Moruna_AllocPath_ps(nullptr, text.c_str()), nullptr);
  EXPECT_EQ(Moruna_LastError(), 3);
  const std::string longest = "x/" + std::string(127, 'e');
  PathHolder ok(Moruna_AllocPath_ps(nullptr, longest.c_str()));
  ASSERT_NE(ok.p, nullptr);
  EXPECT_EQ(Moruna_NumOf_p(ok.p), 2);
}

TEST_F(PathExportsTest, CloneIsIndependent) {
  PathHolder p(Moruna_AllocPath_ps(nullptr, "a/b/c"));
  PathHolder q(Moruna_Clone_p(p.p));
  ASSERT_NE(q.p, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_IsEqual_pp(p.p, q.p), 1);
  // Shortening the clone from 3 elements to 2 must leave the original at 3.
  ASSERT_EQ(Moruna_SubPath_pi(q.p, 1), 1);
  EXPECT_EQ(Moruna_NumOf_p(p.p), 3);
  EXPECT_EQ(Moruna_NumOf_p(q.p), 2);
}

TEST_F(PathExportsTest, AddPathAppendsOrReplaces) {
  struct Row {
    const char* second;
    const char* text;
    int32_t result;
    int32_t error;
    const char* expected;
  };
  // The second path is applied first, then the text. Either one replaces what came before if it
  // starts with "/": "/e" drops "a/b/c", and "f" is then appended, giving "/e/f".
  const Row rows[] = {
      {nullptr, "/x", 1, 0, "/x"},
      {"d", nullptr, 1, 0, "a/b/c/d"},
      {"d", "e/f", 1, 0, "a/b/c/d/e/f"},
      {"/e", "f", 1, 0, "/e/f"},
      {nullptr, nullptr, 1, 0, "a/b/c"},
      {"", "", 1, 0, "a/b/c"},
      {"d", kLong.c_str(), 0, 3, "a/b/c"},  // nothing of a failed call is kept
  };
  for (const Row& row : rows) {
    PathHolder p(Moruna_AllocPath_ps(nullptr, "a/b/c"));
    PathHolder second(row.second != nullptr ? Moruna_AllocPath_ps(nullptr, row.second) : nullptr);
    EXPECT_EQ(Moruna_AddPath_pps(p.p, second.p, row.text), row.result);
    EXPECT_EQ(Moruna_LastError(), row.error);
    EXPECT_TRUE(SameAs(p.p, row.expected)) << row.expected;
  }
}

TEST_F(PathExportsTest, SubPathShortensOrReports2) {
  struct Row {
    // Positive counts drop elements from the end, negative ones from the front: 1 leaves "a/b", -1
    // leaves "b/c".
    int32_t n;
    int32_t result;
    int32_t error;
    const char* expected;
  };
  // Dropping all 3 elements is allowed and leaves an empty path; a larger magnitude is refused and
  // changes nothing. INT32_MIN is included because its negation does not fit in int32_t.
  const Row rows[] = {
      {1, 1, 0, "a/b"},   {-1, 1, 0, "b/c"}, {0, 1, 0, "a/b/c"}, {3, 1, 0, ""},
      {-3, 1, 0, ""},     {4, 0, 2, "a/b/c"}, {-4, 0, 2, "a/b/c"}, {INT32_MIN, 0, 2, "a/b/c"},
  };
  for (const Row& row : rows) {
    PathHolder p(Moruna_AllocPath_ps(nullptr, "a/b/c"));
    DirtyLastError();
    EXPECT_EQ(Moruna_SubPath_pi(p.p, row.n), row.result) << row.n;
    // Read before SameAs, whose own calls would overwrite it.
    EXPECT_EQ(Moruna_LastError(), row.error) << row.n;
    EXPECT_TRUE(SameAs(p.p, row.expected)) << row.n;
  }
}

TEST_F(PathExportsTest, EqualityComparesTextsInOrder) {
  // Elements are compared as stored: case counts, and "a/../b" is not reduced to "b". "a\b" equals
  // "a/b" because both split into the same two elements.
  const struct {
    const char* a;
    const char* b;
    int32_t equal;
  } rows[] = {
      {"a/b", "a/B", 0}, {"a/b", "a\\b", 1}, {"a/../b", "b", 0}, {"a/b", "b/a", 0},
      {"/a", "a", 0},    {"", "", 1},        {"a/b", "a/b/c", 0},
  };
  for (const auto& row : rows) {
    PathHolder a(Moruna_AllocPath_ps(nullptr, row.a));
    PathHolder b(Moruna_AllocPath_ps(nullptr, row.b));
    DirtyLastError();
    EXPECT_EQ(Moruna_IsEqual_pp(a.p, b.p), row.equal) << row.a << " vs " << row.b;
    EXPECT_EQ(Moruna_LastError(), 0);
  }
}

TEST_F(PathExportsTest, CountAndFreeClearTheLastError) {
  PathHolder p(Moruna_AllocPath_ps(nullptr, "a/b"));
  DirtyLastError();
  EXPECT_EQ(Moruna_NumOf_p(p.p), 2);
  EXPECT_EQ(Moruna_LastError(), 0);
  // Kept as a raw pointer because the test frees it itself; a PathHolder would free it a second
  // time.
  MorunaPath* q = Moruna_AllocPath_ps(p.p, "c");
  DirtyLastError();
  Moruna_Free_p(q);
  EXPECT_EQ(Moruna_LastError(), 0);
  // The path it was copied from keeps its names.
  EXPECT_TRUE(SameAs(p.p, "a/b"));
}
