// exports_query_test.cpp — the node queries and base objects through the C interface only.
//
// Each test builds its own top-level dir (named after the test) with the creation exports and
// removes it again, because the library's attach keeps the database alive across tests. Most
// checks are rows of {address, expected answer, expected last error} run through one helper.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moruna.h"

namespace {

enum class Query {
  kExists,
  kParentExists,
  kIsDir,
  kIsLink,
  kIsAnonymous,
  kIsRoot,
  kGetMembers,
  kIsEmpty,
  kPosition,
  kPositionBack,
};

const char* QueryName(Query q) {
  switch (q) {
    case Query::kExists: return "IsExists";
    case Query::kParentExists: return "IsParentExists";
    case Query::kIsDir: return "IsDir";
    case Query::kIsLink: return "IsLink";
    case Query::kIsAnonymous: return "IsAnonymous";
    case Query::kIsRoot: return "IsRoot";
    case Query::kGetMembers: return "GetMembers";
    case Query::kIsEmpty: return "IsEmpty";
    case Query::kPosition: return "Position";
    case Query::kPositionBack: return "Position(-1)";
  }
  return "?";
}

int32_t Ask(Query q, MorunaIterator* t, const MorunaPath* p, const char* s) {
  switch (q) {
    case Query::kExists: return Moruna_IsExists_tps(t, p, s);
    case Query::kParentExists: return Moruna_IsParentExists_tps(t, p, s);
    case Query::kIsDir: return Moruna_IsDir_tps(t, p, s);
    case Query::kIsLink: return Moruna_IsLink_tps(t, p, s);
    case Query::kIsAnonymous: return Moruna_IsAnonymous_tps(t, p, s);
    case Query::kIsRoot: return Moruna_IsRoot_tps(t, p, s);
    case Query::kGetMembers: return Moruna_GetMembers_tps(t, p, s);
    case Query::kIsEmpty: return Moruna_IsEmpty_tps(t, p, s);
    case Query::kPosition: return Moruna_Position_tps(t, p, s);
    case Query::kPositionBack: return Moruna_Position_tpsi(t, p, s, -1);
  }
  return -99;
}

struct Row {
  Query query;
  const char* address;  ///< member name text from the root (may hold several elements), or null
  int32_t expected;
  int32_t error;
};

// Each row is asked twice: once with a clean last error and once after a deliberate failure, so a
// query that forgets to reset the last error on success is caught too.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) Moruna_IsDir_tps(nullptr, nullptr, "no such member anywhere");
      SCOPED_TRACE(std::string(QueryName(r.query)) + " " + (r.address ? r.address : "(null)") + " pass " +
                   std::to_string(pass));
      EXPECT_EQ(Ask(r.query, nullptr, nullptr, r.address), r.expected);
      EXPECT_EQ(Moruna_LastError(), r.error);
    }
  }
}

// Callbacks of the test's own object types: every one succeeds.
int32_t CreateOk(MorunaHandlerContext*, MorunaHandlerContext*) { return 1; }
int32_t DestroyOk(MorunaHandlerContext*) { return 1; }
int32_t WriteOk(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 1; }
int32_t ReadOk(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 1; }
int32_t LoadOk(MorunaHandlerContext*) { return 1; }
int32_t SaveOk(MorunaHandlerContext*) { return 1; }

class ExportsQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("query_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
  }

  std::string At(const std::string& rest) const { return rest.empty() ? top_ : top_ + "/" + rest; }

  // The tree every table below reads:
  //   top/a (dir: x string, y dir holding z, w int), top/s string, top/l link to top/a,
  //   top/ls link to top/s, top/dl link to the missing top/gone, top/an anonymous, top/mn multiname, top/e empty dir.
  void BuildTree() {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("a").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("a/x").c_str(), "ex"), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("a/y").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("a/y/z").c_str(), "zed"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("a/w").c_str(), 7), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("s").c_str(), "hello"), 1);
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("l").c_str(), nullptr, ("/" + At("a")).c_str()), 1);
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("ls").c_str(), nullptr, ("/" + At("s")).c_str()), 1);
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("dl").c_str(), nullptr, ("/" + At("gone")).c_str()), 1);
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("an").c_str()), 1);
    ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At("mn").c_str()), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("e").c_str()), 1);
  }

  // A handle made like a caller makes one: entered, so on a dir it designates the dir itself.
  MorunaIterator* Handle(const std::string& rest) {
    MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At(rest).c_str());
    EXPECT_NE(t, nullptr) << rest;
    return t;
  }

  std::string top_;
};

TEST_F(ExportsQueryTest, KindAndExistenceTable) {
  BuildTree();
  const std::string a = At("a"), s = At("s"), l = At("l"), ls = At("ls"), an = At("an"), mn = At("mn"), e = At("e"),
                    nope = At("nope"), deep = At("nope/deeper"), through = At("s/deeper"), newInA = At("a/new"),
                    newInNope = At("nope/new"), dl = At("dl"), throughDl = At("dl/x");
  CheckRows({
      {Query::kExists, nullptr, 1, 0},
      {Query::kExists, "/", 1, 0},
      {Query::kExists, a.c_str(), 1, 0},
      {Query::kExists, l.c_str(), 1, 0},
      {Query::kExists, dl.c_str(), 1, 0},  // a dangling link exists itself
      {Query::kExists, throughDl.c_str(), 0, 0},
      {Query::kExists, "..", 0, 6},  // a climb above the root is no missing node
      {Query::kExists, nope.c_str(), 0, 0},
      {Query::kExists, deep.c_str(), 0, 0},
      // Walking into a plain value is not a missing node: the resolver rejects the address.
      {Query::kExists, through.c_str(), 0, 4},
      {Query::kParentExists, newInA.c_str(), 1, 0},
      {Query::kParentExists, a.c_str(), 1, 0},
      {Query::kParentExists, newInNope.c_str(), 0, 0},
      {Query::kIsDir, nullptr, 1, 0},
      {Query::kIsDir, a.c_str(), 1, 0},
      {Query::kIsDir, s.c_str(), 0, 0},
      {Query::kIsDir, l.c_str(), 0, 0},  // a link to a dir is asked about itself
      {Query::kIsDir, an.c_str(), 1, 0},
      {Query::kIsDir, mn.c_str(), 1, 0},
      {Query::kIsDir, nope.c_str(), 0, 3},
      {Query::kIsLink, l.c_str(), 1, 0},
      {Query::kIsLink, ls.c_str(), 1, 0},
      {Query::kIsLink, dl.c_str(), 1, 0},
      {Query::kIsLink, a.c_str(), 0, 0},
      {Query::kIsLink, nope.c_str(), 0, 3},
      {Query::kIsAnonymous, an.c_str(), 1, 0},
      {Query::kIsAnonymous, mn.c_str(), 0, 0},
      {Query::kIsAnonymous, a.c_str(), 0, 0},
      {Query::kIsAnonymous, nope.c_str(), 0, 3},
      {Query::kIsRoot, nullptr, 1, 0},
      {Query::kIsRoot, "/", 1, 0},
      {Query::kIsRoot, top_.c_str(), 0, 0},
      {Query::kIsRoot, a.c_str(), 0, 0},
      {Query::kIsRoot, nope.c_str(), 0, 3},
  });
}

TEST_F(ExportsQueryTest, CountsAndPositionsTable) {
  BuildTree();
  const std::string a = At("a"), x = At("a/x"), y = At("a/y"), w = At("a/w"), s = At("s"), l = At("l"), ls = At("ls"),
                    e = At("e"), an = At("an"), nope = At("nope"), dl = At("dl");
  CheckRows({
      {Query::kGetMembers, a.c_str(), 3, 0},
      {Query::kGetMembers, e.c_str(), 0, 0},
      {Query::kGetMembers, an.c_str(), 0, 0},
      {Query::kGetMembers, l.c_str(), 3, 0},  // links are followed to the dir
      {Query::kGetMembers, s.c_str(), -1, 4},
      {Query::kGetMembers, ls.c_str(), -1, 4},
      {Query::kGetMembers, nope.c_str(), -1, 3},
      {Query::kGetMembers, dl.c_str(), -1, 3},
      {Query::kIsEmpty, e.c_str(), 1, 0},
      {Query::kIsEmpty, a.c_str(), 0, 0},
      {Query::kIsEmpty, l.c_str(), 0, 0},
      {Query::kIsEmpty, s.c_str(), 1, 4},
      {Query::kIsEmpty, nope.c_str(), 1, 3},
      {Query::kPosition, x.c_str(), 0, 0},
      {Query::kPosition, y.c_str(), 1, 0},
      {Query::kPosition, w.c_str(), 2, 0},
      {Query::kPosition, nope.c_str(), -1, 3},
      {Query::kPositionBack, w.c_str(), 0, 0},
      {Query::kPositionBack, x.c_str(), 2, 0},
      {Query::kPositionBack, nope.c_str(), -1, 3},
  });
  // Modes other than 1 and -1 answer -1 for a node that exists, without an error.
  for (int32_t mode : {0, 2, -2, 100}) {
    EXPECT_EQ(Moruna_Position_tpsi(nullptr, nullptr, x.c_str(), mode), -1) << mode;
    EXPECT_EQ(Moruna_LastError(), 0) << mode;
  }
}

TEST_F(ExportsQueryTest, HandleAloneAsksAboutItsOwnPlace) {
  BuildTree();
  MorunaIterator* dir = Handle("a");  // entered: designates a itself
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(Moruna_Position_tps(dir, nullptr, nullptr), -1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Position_tpsi(dir, nullptr, nullptr, -1), 3);  // the member count
  EXPECT_EQ(Moruna_IsLink_tps(dir, nullptr, nullptr), 0);
  EXPECT_EQ(Moruna_IsDir_tps(dir, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_IsDir_tps(dir, nullptr, ""), 1);  // an empty name is the handle alone too
  EXPECT_EQ(Moruna_IsRoot_tps(dir, nullptr, nullptr), 0);
  EXPECT_EQ(Moruna_GetMembers_tps(dir, nullptr, nullptr), 3);

  // Walking the dir: each query follows the handle's current member, and none moves it.
  const int32_t kinds[][3] = {{0, 0, 0}, {1, 0, 1}, {0, 0, 2}};  // {IsDir, IsLink, Position}
  int i = 0;
  for (int32_t more = Moruna_Begin_t(dir); more; more = Moruna_Next_t(dir), ++i) {
    ASSERT_LT(i, 3);
    EXPECT_EQ(Moruna_IsDir_tps(dir, nullptr, nullptr), kinds[i][0]) << i;
    EXPECT_EQ(Moruna_IsLink_tps(dir, nullptr, nullptr), kinds[i][1]) << i;
    EXPECT_EQ(Moruna_Position_tps(dir, nullptr, nullptr), kinds[i][2]) << i;
    EXPECT_EQ(Moruna_Position_tpsi(dir, nullptr, nullptr, -1), 2 - kinds[i][2]) << i;
    EXPECT_EQ(Moruna_IsEqual_tpsiys(dir, nullptr, nullptr, 1, nullptr, "dir"), 1) << i;
    EXPECT_EQ(Moruna_Position_tps(dir, nullptr, nullptr), kinds[i][2]) << "the climb moved the handle";
  }
  EXPECT_EQ(i, 3);
  // Relative addresses start at the handle's place.
  MorunaIterator* top = Handle("");
  EXPECT_EQ(Moruna_IsExists_tps(top, nullptr, "a/y/z"), 1);
  EXPECT_EQ(Moruna_Position_tps(top, nullptr, "a/w"), 2);
  EXPECT_EQ(Moruna_IsRoot_tps(top, nullptr, "/"), 1);
  Moruna_Free_t(top);
  Moruna_Free_t(dir);
}

TEST_F(ExportsQueryTest, PathObjectsJoinTheName) {
  BuildTree();
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, At("a").c_str());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, p, "y/z"), 1);
  EXPECT_EQ(Moruna_Position_tps(nullptr, p, "w"), 2);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, p, nullptr), 3);
  EXPECT_EQ(Moruna_IsDir_tps(nullptr, p, "missing"), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  Moruna_Free_p(p);
}

TEST_F(ExportsQueryTest, ExistsAtPositionTable) {
  BuildTree();
  struct PosRow {
    const char* rest;
    int32_t offset, mode, expected, error;
  } rows[] = {
      {"a", 0, 1, 1, 0},    {"a", 2, 1, 1, 0},    {"a", 3, 1, 0, 0},  // beyond the last member: no error
      {"a", -5, 1, 1, 0},   {"a", 0, -1, 1, 0},   {"a", 2, -1, 1, 0},
      {"a", 9, -1, 1, 0},  // counted back past the first member: the first member
      {"e", 0, 1, 0, 0},    {"e", 0, -1, 0, 0},   {"l", 2, 1, 1, 0},    // a link is followed to its dir
      {"l", 3, 1, 0, 0},    {"a/x", 0, 0, 1, 0},  {"a/w", 1, 0, 1, 0},  // one place before w: y
      {"a/x", -2, 0, 1, 0}, {"a/x", -3, 0, 0, 0}, {"a/x", 5, 7, 1, 0},  // other modes: the node itself
      {"nope", 0, 1, 0, 0}, {"nope", 0, 0, 0, 0}, {"s", 0, 1, 0, 4},    // a value cannot be entered
      {"ls", 0, 1, 0, 4},   {"dl", 0, 1, 0, 0},                         // a link to nothing: no node
  };
  for (const PosRow& r : rows) {
    SCOPED_TRACE(std::string(r.rest) + " offset " + std::to_string(r.offset) + " mode " + std::to_string(r.mode));
    EXPECT_EQ(Moruna_IsExists_tpsii(nullptr, nullptr, At(r.rest).c_str(), r.offset, r.mode), r.expected);
    EXPECT_EQ(Moruna_LastError(), r.error);
  }
  // A handle alone: its own dir, and the handle stays where it was.
  MorunaIterator* t = Handle("a");
  EXPECT_EQ(Moruna_IsExists_tpsii(t, nullptr, nullptr, 2, 1), 1);
  EXPECT_EQ(Moruna_IsExists_tpsii(t, nullptr, nullptr, 3, 1), 0);
  EXPECT_EQ(Moruna_Position_tps(t, nullptr, nullptr), -1);
  Moruna_Free_t(t);
}

TEST_F(ExportsQueryTest, EqualityOfTwoAddresses) {
  BuildTree();
  MorunaPath* top = Moruna_AllocPath_ps(nullptr, top_.c_str());
  ASSERT_NE(top, nullptr);
  const std::string a = At("a"), x = At("a/x"), w = At("a/w"), l = At("l"), z = At("a/y/z"), nope = At("nope");
  struct EqRow {
    const MorunaPath* p1;
    const char* s1;
    int32_t up1;
    const MorunaPath* p2;
    const char* s2;
    int32_t up2;
    int32_t expected, error;
  } rows[] = {
      // The parent's path with the member's name, and a path ending at the member: both enter a.
      {top, "a", 0, nullptr, a.c_str(), 0, 1, 0},
      {nullptr, x.c_str(), 1, nullptr, a.c_str(), 0, 1, 0},
      {nullptr, x.c_str(), 0, nullptr, x.c_str(), 0, 1, 0},
      {nullptr, x.c_str(), 0, nullptr, w.c_str(), 0, 0, 0},
      {nullptr, l.c_str(), 0, nullptr, a.c_str(), 0, 1, 0},  // the link is entered to its target
      {nullptr, z.c_str(), 2, nullptr, a.c_str(), 0, 1, 0},
      {nullptr, z.c_str(), 2, nullptr, x.c_str(), 0, 0, 0},
      {nullptr, nope.c_str(), 0, nullptr, a.c_str(), 0, 0, 3},
      {nullptr, a.c_str(), 0, nullptr, nope.c_str(), 0, 0, 3},
      {nullptr, nullptr, 1, nullptr, a.c_str(), 0, 0, 6},  // above the root
      {nullptr, nullptr, 0, nullptr, "/", 0, 1, 0},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    const EqRow& r = rows[i];
    EXPECT_EQ(Moruna_IsEqual_tpsitpsi(nullptr, r.p1, r.s1, r.up1, nullptr, r.p2, r.s2, r.up2), r.expected) << i;
    EXPECT_EQ(Moruna_LastError(), r.error) << i;
  }
  // Handles are copied before they climb or enter: they keep their places.
  MorunaIterator* t = Handle("a");
  ASSERT_EQ(Moruna_Begin_t(t), 1);  // on x
  EXPECT_EQ(Moruna_IsEqual_tpsitpsi(t, nullptr, nullptr, 1, nullptr, nullptr, a.c_str(), 0), 1);
  EXPECT_EQ(Moruna_Position_tps(t, nullptr, nullptr), 0);
  ASSERT_EQ(Moruna_Next_t(t), 1);  // on y, a dir: entered, so unlike x
  EXPECT_EQ(Moruna_IsEqual_tpsitpsi(t, nullptr, nullptr, 0, nullptr, nullptr, At("a/y").c_str(), 0), 1);
  EXPECT_EQ(Moruna_Position_tps(t, nullptr, nullptr), 1);
  Moruna_Free_t(t);
  Moruna_Free_p(top);
}

TEST_F(ExportsQueryTest, TypeQueries) {
  BuildTree();
  MorunaType* dir = Moruna_AllocType_si("dir");
  MorunaType* str = Moruna_AllocType_si("string");
  MorunaType* anon = Moruna_AllocType_si("anonymous");
  MorunaType* link = Moruna_AllocType_si("link");
  ASSERT_TRUE(dir && str && anon && link);
  struct TypeRow {
    const char* rest;
    const MorunaType* y;
    int32_t expected, error;
  } rows[] = {
      {"a", dir, 1, 0},  {"a", str, 0, 0}, {"a/x", str, 1, 0},  {"an", anon, 1, 0},   {"an", dir, 0, 0},
      {"l", link, 1, 0}, {"l", dir, 0, 0}, {"nope", dir, 0, 3}, {"a", nullptr, 0, 0},
  };
  for (const TypeRow& r : rows) {
    SCOPED_TRACE(r.rest);
    EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, At(r.rest).c_str(), r.y), r.expected);
    EXPECT_EQ(Moruna_LastError(), r.error);
  }
  struct EqTypeRow {
    const char* rest;
    int32_t up;
    const MorunaType* y;
    const char* name;
    int32_t expected, error;
  } eqRows[] = {
      {"a/x", 0, nullptr, "string", 1, 0}, {"a/x", 0, nullptr, "String", 0, 0},  // case counts
      {"a/x", 0, nullptr, "strin", 0, 0},  {"a/x", 0, str, "dir", 1, 0},         // y wins over the text
      {"a/x", 1, dir, nullptr, 1, 0},      {"a/y/z", 2, nullptr, "dir", 1, 0},
      {"a/x", 0, nullptr, nullptr, 0, 0},  {"nope", 0, nullptr, "dir", 0, 3},
  };
  for (const EqTypeRow& r : eqRows) {
    SCOPED_TRACE(std::string(r.rest) + " up " + std::to_string(r.up));
    EXPECT_EQ(Moruna_IsEqual_tpsiys(nullptr, nullptr, At(r.rest).c_str(), r.up, r.y, r.name), r.expected);
    EXPECT_EQ(Moruna_LastError(), r.error);
  }
  EXPECT_EQ(Moruna_IsEqual_tpsiys(nullptr, nullptr, nullptr, 1, nullptr, "dir"), 0);
  EXPECT_EQ(Moruna_LastError(), 6);
  Moruna_Free_y(dir);
  Moruna_Free_y(str);
  Moruna_Free_y(anon);
  Moruna_Free_y(link);
}

TEST_F(ExportsQueryTest, ObjectNodesAnswerByTheirDriver) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
  MorunaType* dirType = Moruna_AllocType_si("object.querytest.dir");
  MorunaType* plainType = Moruna_AllocType_si("object.querytest.plain");
  MorunaType* dir = Moruna_AllocType_si("dir");
  MorunaDriver* dd =
      Moruna_AllocDirDriver_ysi6(dirType, nullptr, 8, CreateOk, DestroyOk, WriteOk, ReadOk, LoadOk, SaveOk);
  MorunaDriver* pd =
      Moruna_AllocDriver_ysi6(plainType, nullptr, 8, CreateOk, DestroyOk, WriteOk, ReadOk, LoadOk, SaveOk);
  ASSERT_TRUE(dd && pd);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("od").c_str(), dirType), 1);
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("op").c_str(), plainType), 1);
  EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, At("od").c_str()), 1);
  EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, At("op").c_str()), 0);
  EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, At("od").c_str(), dirType), 1);
  // A dir driver's node is a dir, but its type is the object type, not "dir".
  EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, At("od").c_str(), dir), 0);
  EXPECT_EQ(Moruna_IsEqual_tpsiys(nullptr, nullptr, At("op").c_str(), 0, nullptr, "object.querytest.plain"), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("od").c_str()), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1), 1);
  Moruna_Free_d(dd);
  Moruna_Free_d(pd);
  Moruna_Free_y(dirType);
  Moruna_Free_y(plainType);
  Moruna_Free_y(dir);
}

TEST_F(ExportsQueryTest, InfiniteIsTheAncestryOfTheDirs) {
  BuildTree();
  MorunaIterator* topDir = Handle("");  // designates top itself
  MorunaIterator* yDir = Handle("a/y");
  const std::string x = At("a/x"), w = At("a/w"), z = At("a/y/z"), nope = At("nope");
  struct InfRow {
    MorunaIterator* t1;
    const char* s1;
    MorunaIterator* t2;
    const char* s2;
    int32_t expected, error;
  } rows[] = {
      {nullptr, x.c_str(), nullptr, x.c_str(), 1, 0},  // an address and itself
      {topDir, nullptr, nullptr, z.c_str(), 1, 0},     // a dir and a member of a sub-dir of it
      {nullptr, x.c_str(), nullptr, w.c_str(), 1, 0},  // two members of one dir
      {nullptr, z.c_str(), topDir, nullptr, 0, 0},     // a sub-dir member and its grandparent's dir
      {yDir, nullptr, topDir, nullptr, 0, 0},
      {topDir, nullptr, yDir, nullptr, 1, 0},
      {nullptr, nullptr, yDir, nullptr, 1, 0},  // the root is above everything
      {nullptr, nope.c_str(), nullptr, x.c_str(), 0, 3},
      {nullptr, x.c_str(), nullptr, nope.c_str(), 0, 3},
  };
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    const InfRow& r = rows[i];
    EXPECT_EQ(Moruna_IsInfinite_tpstps(r.t1, nullptr, r.s1, r.t2, nullptr, r.s2), r.expected) << i;
    EXPECT_EQ(Moruna_LastError(), r.error) << i;
  }
  Moruna_Free_t(yDir);
  Moruna_Free_t(topDir);
}

// ---------------------------------------------------------------------------------------------
// Base objects

TEST_F(ExportsQueryTest, NewBaseIsAnEmptyRootDir) {
  MorunaBase* b = Moruna_AllocBase();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  MorunaIterator* t = Moruna_AllocIterator_b(b);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_IsDir_tps(t, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_IsRoot_tps(t, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_IsEmpty_tps(t, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(t, nullptr, nullptr), 0);
  EXPECT_EQ(Moruna_Begin_t(t), 0);
  // Nothing lies above a base's root dir.
  EXPECT_EQ(Moruna_IsEqual_tpsitpsi(t, nullptr, nullptr, 1, t, nullptr, nullptr, 0), 0);
  EXPECT_EQ(Moruna_LastError(), 6);
  Moruna_Free_t(t);
  Moruna_Free_b(b);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(ExportsQueryTest, BaseTreesStayApartFromTheRootAndEachOther) {
  const std::string member = top_ + "_member";
  MorunaBase* b1 = Moruna_AllocBase();
  MorunaBase* b2 = Moruna_AllocBase();
  ASSERT_TRUE(b1 && b2);
  MorunaIterator* t1 = Moruna_AllocIterator_b(b1);
  MorunaIterator* t2 = Moruna_AllocIterator_b(b2);
  ASSERT_TRUE(t1 && t2);
  ASSERT_EQ(Moruna_MakeDir_tps(t1, nullptr, member.c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(t1, nullptr, (member + "/leaf").c_str(), "v"), 1);
  EXPECT_EQ(Moruna_IsExists_tps(t1, nullptr, (member + "/leaf").c_str()), 1);
  EXPECT_EQ(Moruna_IsExists_tps(t2, nullptr, member.c_str()), 0);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, member.c_str()), 0);
  EXPECT_EQ(Moruna_LastError(), 0);
  // A member of a base's root dir is no root, and the base's root dir is no part of the global one.
  EXPECT_EQ(Moruna_IsRoot_tps(t1, nullptr, member.c_str()), 0);
  EXPECT_EQ(Moruna_IsRoot_tps(t1, nullptr, "/"), 1);
  EXPECT_EQ(Moruna_IsInfinite_tpstps(nullptr, nullptr, nullptr, t1, nullptr, member.c_str()), 0);
  EXPECT_EQ(Moruna_IsEqual_tpsitpsi(t1, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(Moruna_IsEqual_tpsitpsi(t1, nullptr, (member + "/leaf").c_str(), 1, t1, nullptr, member.c_str(), 0), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(t1, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_Remove_tpsi(t1, nullptr, member.c_str(), 0), 0);
  EXPECT_EQ(Moruna_LastError(), 5);
  // Freeing one base with its subtree leaves the other usable.
  Moruna_Free_t(t1);
  Moruna_Free_b(b1);
  EXPECT_EQ(Moruna_MakeString_tpss(t2, nullptr, "later", "w"), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(t2, nullptr, nullptr), 1);
  Moruna_Free_t(t2);
  Moruna_Free_b(b2);
}

TEST_F(ExportsQueryTest, BaseMisuse) {
  Moruna_IsDir_tps(nullptr, nullptr, "no such member anywhere");
  Moruna_Free_b(nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_AllocIterator_b(nullptr), nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
}

}  // namespace
