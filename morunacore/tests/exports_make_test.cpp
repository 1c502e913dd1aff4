// exports_make_test.cpp — the creation exports, driven through the C interface only.
//
// The database lives across tests, so each test works below a top-level dir named after it and
// removes that dir afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "moruna.h"
#include "moruna_counted.h"
#include "moruna_cursor.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scratch_folder.h"

namespace {

// Takes over a path from an allocating call and frees it at the end of the scope. Copying is
// deleted because two holders of one path would free it twice. A null path is a valid state that
// the destructor skips.
struct PathHolder {
  MorunaPath* p;
  explicit PathHolder(MorunaPath* path) : p(path) {}
  PathHolder(const PathHolder&) = delete;
  PathHolder& operator=(const PathHolder&) = delete;
  ~PathHolder() {
    if (p != nullptr) Moruna_Free_p(p);
  }
};

// Owns an iterator handle in the way PathHolder owns a path. The tests pass allocating calls
// straight into it, including calls that are expected to fail, so t may be null and has to be
// checked before it is used.
struct HandleHolder {
  MorunaIterator* t;
  explicit HandleHolder(MorunaIterator* it) : t(it) {}
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  ~HandleHolder() {
    if (t != nullptr) Moruna_Free_t(t);
  }
};

// Allocates its type object from a name and frees it with the scope. It does not report a failed
// allocation: y is then null and goes on to the call under test as it is.
struct TypeHolder {
  MorunaType* y;
  explicit TypeHolder(const char* name) : y(Moruna_AllocType_si(name)) {}
  TypeHolder(const TypeHolder&) = delete;
  TypeHolder& operator=(const TypeHolder&) = delete;
  ~TypeHolder() {
    if (y != nullptr) Moruna_Free_y(y);
  }
};

}  // namespace

// A watcher callback without effect, for tests where it matters that a dir is watched but not what
// the watcher hears.
int32_t Ignore(MorunaNotify*) { return 0; }

// Opens the library and gives the test body an empty dir, top_, which the helpers address through
// At(). Holders that are locals of a test body are destroyed before TearDown runs, so their
// handles are freed while the library is still up and the dir still exists.
class MakeExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    // The gtest name keeps the tests apart: LinkTargets, for example, works below
    // "mk_LinkTargets".
    top_ = std::string("mk_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // This has to give 1. A dir of the same name left in the database would make it fail, and the
    // test would then stop here instead of running on old members.
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
  }
  void TearDown() override {
    // The removal has to come before Moruna_Cleanup, while the library is still initialised. Its
    // result is not checked, so TearDown also runs through when SetUp failed before making the
    // dir.
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
  }
  // The address text of rel below the test's own dir.
  std::string At(const char* rel) const { return top_ + "/" + rel; }
  // Any answer other than 1 counts as false. The type object lives until the return, so it is
  // still valid during the call.
  bool IsType(const std::string& s, const char* type) {
    TypeHolder y(type);
    return Moruna_IsType_tpsy(nullptr, nullptr, s.c_str(), y.y) == 1;
  }
  bool Exists(const std::string& s) { return Moruna_IsExists_tps(nullptr, nullptr, s.c_str()) == 1; }
  // Reads a string node for a comparison. A failed read is recorded with EXPECT and the test goes
  // on, because gtest's ASSERT macros return without a value and cannot be used in a function that
  // returns one. The zeroed buffer keeps the returned text defined in that case.
  std::string String(const std::string& s) {
    char buffer[256] = {};
    EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, s.c_str(), buffer, sizeof buffer), 1) << s;
    return buffer;
  }
  // Gives the target text stored in the link itself, not what the link leads to. It handles a
  // failed read as String() does.
  std::string LinkText(const std::string& s) {
    char buffer[256] = {};
    EXPECT_EQ(Moruna_ReadLink_tpssi(nullptr, nullptr, s.c_str(), buffer, sizeof buffer), 1) << s;
    return buffer;
  }
  int32_t Int(const std::string& s) {
    // The start value is one that no test stores, so an output the call left untouched cannot pass
    // for an expected 0 or 1.
    int32_t v = -12345;
    EXPECT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, s.c_str(), &v), 1) << s;
    return v;
  }

  std::string top_;
};

// A taken name is refused with last error 7 whatever kind the second node has: the string and the
// dir both fail, and the first value stays.
TEST_F(MakeExportsTest, SameNameTwiceFailsWith7AndKeepsTheFirst) {
  const std::string s = At("v");
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, s.c_str(), "first"), 1);
  // A successful call leaves last error at 0, so the 7 below must come from the second make.
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, s.c_str(), "second"), 0);
  EXPECT_EQ(Moruna_LastError(), 7);
  EXPECT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, s.c_str()), 0);
  EXPECT_EQ(Moruna_LastError(), 7);
  EXPECT_EQ(String(s), "first");
}

// The makes run while the table is being filled, as arguments of the make lambda, so all nodes
// exist before the first check. A failing kind is then reported by its row name without hiding the
// others.
TEST_F(MakeExportsTest, EachKindMakesItsNode) {
  const int32_t ints[] = {4, -5, 6};
  struct Row {
    const char* name;
    int32_t result;
    const char* type;
  };
  std::vector<Row> rows;
  auto make = [&](const char* name, int32_t result, const char* type) { rows.push_back({name, result, type}); };
  make("dir", Moruna_MakeDir_tps(nullptr, nullptr, At("dir").c_str()), "dir");
  make("anon", Moruna_MakeAnonymous_tps(nullptr, nullptr, At("anon").c_str()), "anonymous");
  make("multi", Moruna_MakeMultiName_tps(nullptr, nullptr, At("multi").c_str()), "multiname");
  make("str", Moruna_MakeString_tpss(nullptr, nullptr, At("str").c_str(), "text"), "string");
  // A null text is accepted and makes an empty string node, which String() reads back as "" below.
  make("nullstr", Moruna_MakeString_tpss(nullptr, nullptr, At("nullstr").c_str(), nullptr), "string");
  make("i32", Moruna_Make32Bit_tpsi(nullptr, nullptr, At("i32").c_str(), -7), "int");
  // The one-bit make has no type of its own to show: its node is an "int". The value 5 is read
  // back as 1 and 0 stays 0, so a non-zero argument is not stored as given.
  make("bit5", Moruna_Make1Bit_tpsi(nullptr, nullptr, At("bit5").c_str(), 5), "int");
  make("bit0", Moruna_Make1Bit_tpsi(nullptr, nullptr, At("bit0").c_str(), 0), "int");
  make("flt", Moruna_MakeFloat_tpsf(nullptr, nullptr, At("flt").c_str(), 2.5), "float");
  make("bin", Moruna_MakeBin_tpssi(nullptr, nullptr, At("bin").c_str(), "abc", 3), "bin");
  // A null byte pointer with length 4 is accepted and gives four zero bytes.
  make("zeros", Moruna_MakeBin_tpssi(nullptr, nullptr, At("zeros").c_str(), nullptr, 4), "bin");
  make("vec", Moruna_MakeIntVec_tpssi(nullptr, nullptr, At("vec").c_str(), ints, 3), "intvec");
  // The node gets the type "type", and reading it as a string gives the name of the type it holds,
  // here "string".
  make("type", Moruna_MakeTypeString_tpsys(nullptr, nullptr, At("type").c_str(), nullptr, "string"), "type");
  {
    // The type object has to live through the make that uses it. It is freed at the closing brace,
    // before the new node is checked, so the node is seen to work without it.
    TypeHolder dir("dir");
    make("bytype", Moruna_Make_tpsy(nullptr, nullptr, At("bytype").c_str(), dir.y), "dir");
  }
  for (const Row& row : rows) {
    EXPECT_EQ(row.result, 1) << row.name;
    EXPECT_TRUE(IsType(At(row.name), row.type)) << row.name << " is not " << row.type;
  }
  EXPECT_EQ(String(At("str")), "text");
  EXPECT_EQ(String(At("nullstr")), "");
  EXPECT_EQ(Int(At("i32")), -7);
  EXPECT_EQ(Int(At("bit5")), 1);
  EXPECT_EQ(Int(At("bit0")), 0);
  double f = 0;
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, nullptr, At("flt").c_str(), &f), 1);
  EXPECT_EQ(f, 2.5);
  // Filled with 9 so that the zeros compared below must have been written by the read. The later
  // read of "bin" replaces three bytes, and just those three are compared.
  unsigned char bytes[4] = {9, 9, 9, 9};
  EXPECT_EQ(Moruna_ReadBin_tpssi(nullptr, nullptr, At("zeros").c_str(), bytes, 4), 1);
  EXPECT_EQ(std::memcmp(bytes, "\0\0\0\0", 4), 0);
  EXPECT_EQ(Moruna_ReadBin_tpssi(nullptr, nullptr, At("bin").c_str(), bytes, 3), 1);
  EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
  EXPECT_EQ(String(At("type")), "string");
  EXPECT_EQ(Moruna_IsEmpty_tps(nullptr, nullptr, At("bytype").c_str()), 1);
}

// Both type names are refused with last error 12 and leave nothing at "x", so the second round
// meets the same free name as the first.
TEST_F(MakeExportsTest, MakeOfAnUnservedTypeFailsWith12) {
  for (const char* type : {"part", "no.such.type"}) {
    TypeHolder y(type);
    EXPECT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("x").c_str(), y.y), 0) << type;
    EXPECT_EQ(Moruna_LastError(), 12) << type;
    EXPECT_FALSE(Exists(At("x"))) << type;
  }
}

// Checks where a new node lands for different mixes of handle, path and name, and which error a
// bad address gives: 3 for an element that is not found, 4 for a walk through a value, 7 for a
// place already taken.
TEST_F(MakeExportsTest, AddressesOfNewNodes) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("str").c_str(), "v"), 1);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("d").c_str()), 1);
  PathHolder topPath(Moruna_AllocPath_ps(nullptr, top_.c_str()));
  PathHolder elsewhere(Moruna_AllocPath_ps(nullptr, "no/such/place"));
  // The last argument 0 leaves the handle standing on the test dir as a member. A name given
  // through it still lands inside that dir, as the "viahandle" row expects.
  HandleHolder onTop(Moruna_AllocIterator_tpsi(nullptr, nullptr, top_.c_str(), 0));
  // The leading slash makes the name absolute. Together with the path "no/such/place" it still
  // succeeds, which shows that the path plays no part then.
  const std::string absolute = "/" + At("abs");
  // For a row with result 1, created is the address where the new dir must be. For a failing row
  // it is an address that must stay free, or empty if there is nothing to look at.
  struct Row {
    const char* what;
    MorunaIterator* t;
    MorunaPath* p;
    std::string s;
    int32_t result;
    int32_t error;
    std::string created;
  };
  const Row rows[] = {
      {"missing parent", nullptr, nullptr, At("x/y"), 0, 3, At("x")},
      {"value parent", nullptr, nullptr, At("str/y"), 0, 4, ""},
      {"no element", nullptr, nullptr, "", 0, 3, ""},
      {"path and name", nullptr, topPath.p, "pn", 1, 0, At("pn")},
      {"path alone", nullptr, topPath.p, std::string(), 0, 7, ""},  // the path names the test dir
      {"name holding a path", nullptr, nullptr, At("d/sub"), 1, 0, At("d/sub")},
      {"absolute name drops the path", nullptr, elsewhere.p, absolute, 1, 0, At("abs")},
      {"handle on a member", onTop.t, nullptr, "viahandle", 1, 0, At("viahandle")},
      {"over-long name", nullptr, nullptr, At(std::string(130, 'n').c_str()), 0, 3, ""},
  };
  for (const Row& row : rows) {
    // A std::string field cannot hold null, so the row that needs a null name is picked out by its
    // label. One side of the comparison is a std::string, so the texts are compared and not the
    // pointers.
    const char* s = row.what == std::string("path alone") ? nullptr : row.s.c_str();
    EXPECT_EQ(Moruna_MakeDir_tps(row.t, row.p, s), row.result) << row.what;
    EXPECT_EQ(Moruna_LastError(), row.error) << row.what;
    if (row.result == 1) {
      EXPECT_TRUE(IsType(row.created, "dir")) << row.what;
    } else if (!row.created.empty()) {
      // For "x/y" with x missing, x itself must still be absent: a plain make does not create
      // parents, unlike Moruna_MakeDirTree_tps.
      EXPECT_FALSE(Exists(row.created)) << row.what << ": nothing is made on the way";
    }
  }
  // No handle, no path and no name give the same error 3 as the empty name in the table.
  EXPECT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
}

// A member name given alone and the same name given as a path address the same place: making and
// finding through either form give the same answers and errors, and the handle the address starts
// from stays where it stood.
TEST_F(MakeExportsTest, AMemberNameAloneAddressesAsItsPathDoes) {
  // The first dir is used through names alone and the second through paths alone. Both get the
  // same calls in the same order, so they should stay alike, and the test can compare the two
  // sides without writing down expected answers.
  const char* forms[] = {"byname", "bypath"};
  const char* places[] = {"inside the dir", "on a dir member", "on a link to it", "on a string",
                          "inside an anonymous dir"};
  // Two like dirs, one per form: each holds a dir "sub", a string "str", a link "lnk" to "sub"
  // and an anonymous dir "anon".
  std::vector<std::unique_ptr<HandleHolder>> handles[2];
  for (int f = 0; f < 2; ++f) {
    const std::string dir = At(forms[f]);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, dir.c_str()), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, (dir + "/sub").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (dir + "/str").c_str(), "v"), 1);
    // The link is made from an absolute path to its dir, with the target "sub" given relative to
    // that dir.
    PathHolder inDir(Moruna_AllocPath_ps(nullptr, ("/" + dir).c_str()));
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, inDir.p, "lnk", nullptr, "sub"), 1);
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, (dir + "/anon").c_str()), 1);
    // The order of these five handles must match places, because one index serves both. The last
    // argument 1 puts a handle inside the dir and 0 leaves it on the member. The unique_ptr is
    // needed because HandleHolder can be neither copied nor moved.
    handles[f].push_back(std::make_unique<HandleHolder>(Moruna_AllocIterator_tpsi(nullptr, nullptr, dir.c_str(), 1)));
    handles[f].push_back(std::make_unique<HandleHolder>(Moruna_AllocIterator_tpsi(nullptr, nullptr, (dir + "/sub").c_str(), 0)));
    handles[f].push_back(std::make_unique<HandleHolder>(Moruna_AllocIterator_tpsi(nullptr, nullptr, (dir + "/lnk").c_str(), 0)));
    handles[f].push_back(std::make_unique<HandleHolder>(Moruna_AllocIterator_tpsi(nullptr, nullptr, (dir + "/str").c_str(), 0)));
    handles[f].push_back(std::make_unique<HandleHolder>(Moruna_AllocIterator_tpsi(nullptr, nullptr, (dir + "/anon").c_str(), 1)));
    for (const auto& h : handles[f]) ASSERT_NE(h->t, nullptr);
  }
  struct Answer {
    int32_t result;
    int32_t error;
    std::string text;
  };
  // The name the handle stands on (or the failure of reading it).
  auto nameAt = [](MorunaIterator* t) {
    char buffer[256] = {};
    // A handle inside a dir need not stand on a member, so a failed read is an answer to compare
    // and not a test failure. The zeroed buffer gives it a defined text.
    const int32_t result = Moruna_ReadName_tpssi(t, nullptr, nullptr, buffer, sizeof buffer);
    return Answer{result, Moruna_LastError(), buffer};
  };
  const std::string names[] = {"plain", "sub", "str", "lnk", "anon", "..", ".", "a$b", "x|y", "c:", std::string(127, 'n')};
  // Dirs made in one round stay for the later ones, so a name that was free at first may be taken
  // later. That is harmless here because both dirs carry the same history.
  for (size_t i = 0; i < std::size(places); ++i) {
    for (const std::string& name : names) {
      const std::string what = std::string(places[i]) + ", name '" + name.substr(0, 12) + "'";
      MorunaIterator* byName = handles[0][i]->t;
      MorunaIterator* byPath = handles[1][i]->t;
      const Answer beforeName = nameAt(byName);
      const Answer beforePath = nameAt(byPath);
      PathHolder path(Moruna_AllocPath_ps(nullptr, name.c_str()));
      ASSERT_NE(path.p, nullptr) << what;

      const int32_t madeByName = Moruna_MakeDir_tps(byName, nullptr, name.c_str());
      // Last error has to be saved here, since the next library call replaces it.
      const int32_t errorByName = Moruna_LastError();
      const int32_t madeByPath = Moruna_MakeDir_tps(byPath, path.p, nullptr);
      EXPECT_EQ(madeByName, madeByPath) << what;
      EXPECT_EQ(errorByName, Moruna_LastError()) << what;

      // The search follows the make on purpose: it has to find what the make has just put there,
      // or fail alike through both forms.
      HandleHolder foundByName(Moruna_AllocIterator_tps(byName, nullptr, name.c_str()));
      const int32_t findErrorByName = Moruna_LastError();
      HandleHolder foundByPath(Moruna_AllocIterator_tps(byPath, path.p, nullptr));
      EXPECT_EQ(findErrorByName, Moruna_LastError()) << what;
      // An ASSERT, because the block below uses both handles after testing just one of them for
      // null.
      ASSERT_EQ(foundByName.t == nullptr, foundByPath.t == nullptr) << what;
      if (foundByName.t != nullptr) {
        // Entered or not, the two handles stand alike: on the same member, or inside the same
        // dir with as many members.
        const Answer a = nameAt(foundByName.t);
        const Answer b = nameAt(foundByPath.t);
        EXPECT_EQ(a.result, b.result) << what;
        EXPECT_EQ(a.error, b.error) << what;
        EXPECT_EQ(a.text, b.text) << what;
        EXPECT_EQ(Moruna_GetMembers_tps(foundByName.t, nullptr, nullptr),
                  Moruna_GetMembers_tps(foundByPath.t, nullptr, nullptr))
            << what;
      }

      // The makes and finds above started from these handles. Reading their names again shows that
      // addressing through a handle does not move it.
      const Answer afterName = nameAt(byName);
      const Answer afterPath = nameAt(byPath);
      EXPECT_EQ(afterName.result, beforeName.result) << what << ": the handle did not move";
      EXPECT_EQ(afterName.text, beforeName.text) << what << ": the handle did not move";
      EXPECT_EQ(afterPath.result, beforePath.result) << what;
      EXPECT_EQ(afterPath.text, beforePath.text) << what;
    }
  }
  // The last check is on the store itself: after all rounds the dir, its "sub" and its "anon" must
  // hold as many members on both sides, which would show a node made through one form alone.
  for (const char* member : {"", "/sub", "/anon"}) {
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, (At("byname") + member).c_str()),
              Moruna_GetMembers_tps(nullptr, nullptr, (At("bypath") + member).c_str()))
        << member;
  }
}

TEST_F(MakeExportsTest, AllocMakesStandWhereAWalkOfTheirNameStands) {
  // A make by a member name from a dir's handle at its end answers its handle without walking the
  // name when nobody is told of the make. It must stand where the walk of the name stands: in
  // the new member for a plain name, but where the walk climbs to for "..", which the make takes
  // as a plain member name; a path of two names and a watched or quiet handle take other ways.
  using alloc_fn = MorunaIterator* (*)(MorunaIterator*, const MorunaPath*, const char*, int32_t);
  struct Row {
    // The four allocating makes share one signature, so one loop can drive them through a function
    // pointer.
    const char* kind;
    alloc_fn alloc;
  };
  const Row rows[] = {{"dir", Moruna_AllocMakeDir_tpsi},
                      {"anonymous", Moruna_AllocMakeAnonymous_tpsi},
                      {"multiname", Moruna_AllocMakeMultiName_tpsi},
                      {"intvec", Moruna_AllocMakeIntVec_tpsi}};
  const char* const names[] = {"fresh", "..", "sub/leaf"};
  enum Way { kPlain, kQuiet, kWatched };
  // Numbers the work dirs so that no combination meets nodes of another: 4 kinds, 3 ways and 3
  // names use "d0" to "d35".
  int made = 0;
  for (const Row& row : rows) {
    for (Way way : {kPlain, kQuiet, kWatched}) {
      for (const char* name : names) {
        const std::string what = std::string(row.kind) + " '" + name + "' way " + std::to_string(way);
        const std::string dir = At(("d" + std::to_string(made++)).c_str());
        ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, dir.c_str()), 1) << what;
        ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, (dir + "/sub").c_str()), 1) << what;
        // The 1 enters the dir, so the name in the make is taken from inside it and not from the
        // dir as a member.
        HandleHolder inside(Moruna_AllocIterator_tpsi(nullptr, nullptr, dir.c_str(), 1));
        ASSERT_NE(inside.t, nullptr) << what;
        if (way == kQuiet) Moruna_DisableNotify_t(inside.t);
        // The watcher has to exist before the make for the make to count as watched. It stays on
        // the dir until the end of the round, past the comparison.
        MorunaNotify* watch =
            way == kWatched ? Moruna_AllocDirNotify_tps(nullptr, nullptr, dir.c_str(), Ignore, nullptr) : nullptr;
        // The 1 asks for a new node, so an existing member cannot be what the make answers with.
        HandleHolder answer(row.alloc(inside.t, nullptr, name, 1));
        ASSERT_NE(answer.t, nullptr) << what;
        // The walk starts from the same handle after the make, so it finds the new node and serves
        // as the reference for where the answer should stand.
        HandleHolder walked(Moruna_AllocIterator_tps(inside.t, nullptr, name));
        ASSERT_NE(walked.t, nullptr) << what;
        EXPECT_EQ(Moruna_IsEqual_tt(answer.t, walked.t), 1) << what;
        EXPECT_EQ(Moruna_GetMembers_tps(answer.t, nullptr, nullptr), Moruna_GetMembers_tps(walked.t, nullptr, nullptr))
            << what;
        if (watch != nullptr) Moruna_Free_n(watch);
      }
    }
  }
}

// A repeated name, which a plain dir refuses with error 7, is accepted in both kinds of parent.
// The count of 2 shows that the second make added a member and did not replace the first.
TEST_F(MakeExportsTest, AnonymousAndMultiNameParentsTakeRepeatedNames) {
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("an").c_str()), 1);
  ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At("mn").c_str()), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("an/k").c_str(), "v"), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("mn/k").c_str()), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("an").c_str()), 2);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("mn").c_str()), 2);
}

TEST_F(MakeExportsTest, AllocMakeAcceptsAnExistingMemberOfItsKind) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("s").c_str(), "v"), 1);
  {
    // Here the dir "a" comes into being, with "inner" in it. The rows below count on "a" existing,
    // and the end of the test on "inner" having survived them.
    HandleHolder fresh(Moruna_AllocMakeDir_tpsi(nullptr, nullptr, At("a").c_str(), 0));
    ASSERT_NE(fresh.t, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    // The handle designates the new dir: a name given through it lands inside.
    EXPECT_EQ(Moruna_MakeDir_tps(fresh.t, nullptr, "inner"), 1);
    EXPECT_TRUE(IsType(At("a/inner"), "dir"));
  }
  // handle says whether a handle is expected back, and error is the last error that goes with it.
  // With mustBeNew 0 an existing member of the same kind is accepted, one of another kind gives 4;
  // with 1 an existing member gives 7.
  struct Row {
    const char* what;
    MorunaIterator* (*alloc)(MorunaIterator*, const MorunaPath*, const char*, int32_t);
    const char* name;
    int32_t mustBeNew;
    bool handle;
    int32_t error;
  };
  // The order of the rows matters: "an" is made by the "new anonymous" row and then found by the
  // row after it.
  const Row rows[] = {
      {"existing dir", Moruna_AllocMakeDir_tpsi, "a", 0, true, 0},
      {"existing dir, must be new", Moruna_AllocMakeDir_tpsi, "a", 1, false, 7},
      {"existing string", Moruna_AllocMakeDir_tpsi, "s", 0, false, 4},
      {"dir as anonymous", Moruna_AllocMakeAnonymous_tpsi, "a", 0, false, 4},
      {"dir as multiname", Moruna_AllocMakeMultiName_tpsi, "a", 0, false, 4},
      {"new anonymous", Moruna_AllocMakeAnonymous_tpsi, "an", 0, true, 0},
      {"existing anonymous", Moruna_AllocMakeAnonymous_tpsi, "an", 0, true, 0},
      {"new multiname", Moruna_AllocMakeMultiName_tpsi, "mn", 1, true, 0},
      {"missing parent", Moruna_AllocMakeDir_tpsi, "x/y", 0, false, 3},
  };
  for (const Row& row : rows) {
    HandleHolder h(row.alloc(nullptr, nullptr, At(row.name).c_str(), row.mustBeNew));
    EXPECT_EQ(h.t != nullptr, row.handle) << row.what;
    EXPECT_EQ(Moruna_LastError(), row.error) << row.what;
  }
  // The accepted dir keeps what it held; the handle on it stands inside it.
  HandleHolder again(Moruna_AllocMakeDir_tpsi(nullptr, nullptr, At("a").c_str(), 0));
  ASSERT_NE(again.t, nullptr);
  EXPECT_EQ(Moruna_IsExists_tps(again.t, nullptr, "inner"), 1);
  EXPECT_TRUE(IsType(At("an"), "anonymous"));
  EXPECT_TRUE(IsType(At("mn"), "multiname"));
}

// Checks which target text a link stores. The target is given as a handle, a path, a name or a mix
// of these, and the text may be relative to the link's parent or absolute.
TEST_F(MakeExportsTest, LinkTargets) {
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, At("d/x/y").c_str()), 1);
  HandleHolder target(Moruna_AllocIterator_tps(nullptr, nullptr, At("d/x/y").c_str()));
  ASSERT_NE(target.t, nullptr);
  HandleHolder insideD(Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str()));
  ASSERT_NE(insideD.t, nullptr);
  PathHolder toD(Moruna_AllocPath_ps(nullptr, ("/" + At("d")).c_str()));
  PathHolder rel(Moruna_AllocPath_ps(nullptr, "x/y"));
  const std::string absTarget = "/" + At("d/x/y");
  // t, p and s say where the link goes; t2, p2 and s2 say what it points at.
  struct Row {
    const char* what;
    MorunaIterator* t;
    MorunaPath* p;
    const char* s;
    MorunaIterator* t2;
    MorunaPath* p2;
    const char* s2;
    int32_t absolute;
    int32_t result;
    int32_t error;
    std::string text;  // the stored target, read back from the link at toD/s
  };
  // The target handle stands at d/x/y. For a link placed in d by path, the stored text is "x/y",
  // or the full address when absolute is 1. Placed through the handle insideD it is the full
  // address even with 0. A target name is added behind, giving "x/y/z", and since no z exists
  // there, a target need not exist.
  const Row rows[] = {
      {"relative to the parent", nullptr, toD.p, "l1", target.t, nullptr, nullptr, 0, 1, 0, "x/y"},
      {"absolute", nullptr, toD.p, "l2", target.t, nullptr, nullptr, 1, 1, 0, absTarget},
      {"handle inside the dir", insideD.t, nullptr, "l3", target.t, nullptr, nullptr, 0, 1, 0, absTarget},
      {"target and name", nullptr, toD.p, "l4", target.t, nullptr, "z", 0, 1, 0, "x/y/z"},
      {"path and name", nullptr, toD.p, "l5", nullptr, rel.p, "z", 0, 1, 0, "x/y/z"},
      {"no target", nullptr, toD.p, "l6", nullptr, nullptr, nullptr, 0, 0, 11, ""},
      {"missing parent", nullptr, toD.p, "nope/l7", target.t, nullptr, nullptr, 0, 0, 3, ""},
      {"name taken", nullptr, toD.p, "x", nullptr, rel.p, nullptr, 0, 0, 7, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Moruna_MakeLink_tpstpsi(row.t, row.p, row.s, row.t2, row.p2, row.s2, row.absolute), row.result)
        << row.what;
    EXPECT_EQ(Moruna_LastError(), row.error) << row.what;
    if (row.result == 1) {
      EXPECT_EQ(LinkText(At("d/") + row.s), row.text) << row.what;
    }
  }
  EXPECT_EQ(Moruna_MakeLink_tpsps(nullptr, toD.p, "l8", nullptr, nullptr), 0);
  EXPECT_EQ(Moruna_LastError(), 11);
  // The target "x" is relative to d, so d/l9 leads to d/x, and the address d/l9/y checked below
  // ends at d/x/y.
  EXPECT_EQ(Moruna_MakeLink_tpsps(nullptr, toD.p, "l9", nullptr, "x"), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  // A walk through the new link reaches its target.
  EXPECT_TRUE(IsType(At("d/l9/y"), "dir"));
}

// Making a tree creates the missing dirs of an address and accepts those that exist, so repeating
// a call is no error. A value in the middle of the address stops it with error 4.
TEST_F(MakeExportsTest, DirTreeMakesWhatIsMissing) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("a").c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("s").c_str(), "v"), 1);
  PathHolder abc(Moruna_AllocPath_ps(nullptr, At("a/b/c").c_str()));
  // "a" exists already, so this has to make b and c below it.
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, abc.p, nullptr), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_TRUE(IsType(At("a/b"), "dir"));
  EXPECT_TRUE(IsType(At("a/b/c"), "dir"));
  // The second call succeeds without adding anything: a/b still holds its one member c.
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, abc.p, nullptr), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("a/b").c_str()), 1);

  PathHolder through(Moruna_AllocPath_ps(nullptr, At("s/x").c_str()));
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, through.p, nullptr), 0);
  EXPECT_EQ(Moruna_LastError(), 4);

  // An absolute path without a name is left alone; the same dirs come with a name.
  PathHolder absolute(Moruna_AllocPath_ps(nullptr, ("/" + At("p/q")).c_str()));
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, absolute.p, nullptr), 1);
  EXPECT_FALSE(Exists(At("p")));
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, ("/" + At("p/q")).c_str()), 1);
  EXPECT_TRUE(IsType(At("p/q"), "dir"));

  // From a handle, below the member it designates; the last element may be any existing node.
  HandleHolder onA(Moruna_AllocIterator_tps(nullptr, nullptr, At("a").c_str()));
  EXPECT_EQ(Moruna_MakeDirTree_tps(onA.t, nullptr, "m/n"), 1);
  EXPECT_TRUE(IsType(At("a/m/n"), "dir"));
  // The string "s" is accepted as the last element and stays a string, whereas "s/x" above failed
  // because the walk had to go through it.
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, At("s").c_str()), 1);
  EXPECT_TRUE(IsType(At("s"), "string"));
  // An address with nothing in it counts as success here, while Moruna_MakeDir_tps fails on it
  // with error 3.
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, nullptr), 1);
}

namespace {

// A watcher that counts what it is told, through the int its argument points at.
int32_t CountNotes(MorunaNotify* n) {
  ++*static_cast<int32_t*>(Moruna_NotifyArg(n));
  return 0;
}

// The texts both appends are given: the empty text, texts about the sizes where copies and
// compares change their way (4, 8, 16 and 32 bytes), texts that fill the room behind a node and
// one too long for it, all of bytes that differ from place to place.
std::vector<std::string> AppendedTexts() {
  std::vector<std::string> texts = {"", "a", "abc", "text", "eight ch"};
  for (size_t n : {15u, 16u, 17u, 31u, 32u, 33u, 100u, 223u, 224u, 300u}) {
    std::string text;
    // The step of 7 has no common factor with 26, so a letter returns after 26 places and not
    // sooner, and adding n gives neighbouring lengths different starts. Length 15 begins "pwd"
    // (15, 22, then 29 % 26 = 3), length 16 begins with "q". No zero byte occurs, so the
    // terminated append sees the full length too.
    for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + (i * 7 + n) % 26));
    texts.push_back(text);
  }
  return texts;
}

}  // namespace

TEST_F(MakeExportsTest, AppendTextNMakesWhatAppendTextMakesOfTheSameBytes) {
  // The measured append against the append of the same bytes terminated, through handles standing
  // where the store's own append goes (inside an anonymous dir, at its end) and where the make at
  // "." has to be asked (watched, on a member, a plain dir): the same results and last errors, the
  // same members, the same watcher calls, the same tree file. Each text reaches the measured append
  // in a block of exactly its length, with no terminator behind it.
  struct Place {
    const char* what;
    bool anonymous;
    bool onMember;
    bool watched;
  };
  const Place places[] = {
      {"anonymous, at the end", true, false, false},
      {"anonymous, at the end, watched", true, false, true},
      {"anonymous, on a member", true, true, false},
      {"plain, at the end", false, false, false},
  };
  const std::vector<std::string> texts = AppendedTexts();
  vexa_testing::ScratchFolder folder("vexa-append");
  // Each member as "name=type:text".
  auto members = [&]() {
    std::vector<std::string> found;
    // A new handle is opened for the listing, so it does not depend on where the appending handle
    // ended up.
    HandleHolder t(Moruna_AllocIterator_tps(nullptr, nullptr, At("a").c_str()));
    EXPECT_NE(t.t, nullptr);
    for (int32_t more = Moruna_Begin_t(t.t); more == 1; more = Moruna_Next_t(t.t)) {
      char name[64] = {};
      Moruna_ReadName_tpssi(t.t, nullptr, nullptr, name, sizeof name);
      char type[64] = {};
      MorunaType* y = Moruna_AllocType_tps(t.t, nullptr, nullptr);
      if (y != nullptr) Moruna_ReadString_ysi(y, type, sizeof type);
      Moruna_Free_y(y);
      // 512 bytes hold the longest text, 300 bytes, with room for its end. length starts at -1 so
      // that a read which does not set it shows in the listing.
      std::vector<char> text(512, '\0');
      int32_t length = -1;
      Moruna_ReadText_tpssii(t.t, nullptr, nullptr, text.data(), static_cast<int32_t>(text.size()), &length);
      // The reported length follows a slash, so the third text in an anonymous dir is listed as
      // "3=string:abc/3".
      found.push_back(std::string(name) + "=" + type + ":" + std::string(text.data()) + "/" + std::to_string(length));
    }
    return found;
  };
  int32_t run = 0;
  for (const Place& place : places) {
    for (int32_t typed = 0; typed <= 1; ++typed) {
      SCOPED_TRACE(std::string(place.what) + (typed != 0 ? ", typed" : ""));
      // A name no append has met yet, so that the measured one interns it first.
      const std::string unseen = "unseen-" + std::to_string(run++) + "-" + top_;
      // These four pairs are indexed by way: 0 is the terminated append, 1 the measured one. They
      // are declared outside the loop so that they outlast the dir, which both ways build anew.
      std::vector<int32_t> answers[2];
      std::vector<std::string> made[2];
      int32_t notes[2] = {0, 0};
      std::vector<uint8_t> files[2];
      // The measured append first: a typed name new to the tree is then its to intern.
      for (int way = 1; way >= 0; --way) {
        ASSERT_EQ(place.anonymous ? Moruna_MakeAnonymous_tps(nullptr, nullptr, At("a").c_str())
                                  : Moruna_MakeDir_tps(nullptr, nullptr, At("a").c_str()),
                  1);
        // Gives the dir a member before the appends, for the handle to stand on in the "on a
        // member" place. It is made before the watcher, so it is not counted in notes.
        ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("a/first").c_str(), "old"), 1);
        MorunaNotify* watch = nullptr;
        if (place.watched) {
          watch = Moruna_AllocDirNotify_tps(nullptr, nullptr, At("a").c_str(), &CountNotes, &notes[way]);
          ASSERT_NE(watch, nullptr);
        }
        // The handle starts inside the dir at its end. Moruna_Begin_t below moves it onto "first"
        // for the place that needs it on a member.
        HandleHolder t(Moruna_AllocIterator_tps(nullptr, nullptr, At("a").c_str()));
        ASSERT_NE(t.t, nullptr);
        if (place.onMember) {
          ASSERT_EQ(Moruna_Begin_t(t.t), 1);
        }
        auto append = [&](const std::string& text) {
          int32_t result = 0;
          if (way == 0) {
            result = Moruna_AppendText_tsi(t.t, text.c_str(), typed);
          } else {
            // A std::string keeps a terminator behind its bytes, which could hide a read past the
            // given length. This block ends with the text, so a memory checker can report such a
            // read.
            const auto bytes = std::make_unique<char[]>(text.size());
            if (!text.empty()) std::memcpy(bytes.get(), text.data(), text.size());
            result = Moruna_AppendTextN_tsii(t.t, bytes.get(), static_cast<int32_t>(text.size()), typed);
          }
          // Result and last error go into one list, so a single comparison covers all calls. Last
          // error has to be read before any other library call. With 15 texts, the unseen one,
          // "abc" and the null text, a way gives 36 entries.
          answers[way].push_back(result);
          answers[way].push_back(Moruna_LastError());
        };
        for (const std::string& text : texts) append(text);
        append(unseen);
        // The first bytes of a longer text, and the null text.
        if (way == 0) {
          answers[way].push_back(Moruna_AppendText_tsi(t.t, "abc", typed));
          answers[way].push_back(Moruna_LastError());
          answers[way].push_back(Moruna_AppendText_tsi(t.t, nullptr, typed));
        } else {
          // The length 3 must cut "abcdef" to "abc", so both ways are expected to make the same
          // member.
          answers[way].push_back(Moruna_AppendTextN_tsii(t.t, "abcdef", 3, typed));
          answers[way].push_back(Moruna_LastError());
          answers[way].push_back(Moruna_AppendTextN_tsii(t.t, nullptr, 0, typed));
        }
        answers[way].push_back(Moruna_LastError());
        // The watcher goes before the dir is listed, saved and removed, so that notes can hold
        // nothing but calls from the appends.
        if (watch != nullptr) Moruna_Free_n(watch);
        made[way] = members();
        const std::string file = folder.HostString("way" + std::to_string(way) + ".tree");
        // Both ways save the same address under the same last argument, "append". The host file
        // names differ, but the contents are compared byte by byte and should not.
        ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, At("a").c_str(), file.c_str(), "append"), 1);
        files[way] = vexa_testing::FileBytes(file);
        // Frees the name "a" for the other way and for the next place, which may need it as
        // another kind of dir.
        ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("a").c_str(), 1), 1);
      }
      EXPECT_EQ(answers[1], answers[0]);
      EXPECT_EQ(made[1], made[0]);
      EXPECT_EQ(notes[1], notes[0]);
      EXPECT_FALSE(files[0].empty());
      EXPECT_EQ(files[1], files[0]);
      // The store's own case: every text lands at the end, in the order given, of its kind.
      if (place.anonymous && !place.onMember) {
        // The 4 stands for "first", the unseen text, "abc" and the null text, so with 15 texts
        // there are 19 members. The null text must therefore have made a member too.
        ASSERT_EQ(made[1].size(), texts.size() + 4);
        const std::string kind = typed != 0 ? "type" : "string";
        for (size_t i = 0; i < texts.size(); ++i) {
          // Member 0 is "first", so text i is member i + 1, and its name is that same number.
          EXPECT_EQ(made[1][i + 1], std::to_string(i + 1) + "=" + kind + ":" + texts[i] + "/" +
                                        std::to_string(texts[i].size()));
        }
        // Position 16 holds the unseen text, so "abc" is at 15 + 2 = 17 and is named "17".
        EXPECT_EQ(made[1][texts.size() + 2], std::to_string(texts.size() + 2) + "=" + kind + ":abc/3");
        // One call for each append, the null text included: 15 + 3 = 18. Without a watcher the
        // counter stays 0.
        EXPECT_EQ(notes[1], place.watched ? static_cast<int32_t>(texts.size()) + 3 : 0);
      }
    }
  }
}

// A length below zero, and a length above zero without a text, both give last error 4 for strings
// and types alike. A null text with length 0 is not refused, as the test before this one shows.
TEST_F(MakeExportsTest, AppendTextNRefusesANegativeLengthAndBytesWithoutAText) {
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("a").c_str()), 1);
  HandleHolder t(Moruna_AllocIterator_tps(nullptr, nullptr, At("a").c_str()));
  ASSERT_NE(t.t, nullptr);
  for (int32_t typed = 0; typed <= 1; ++typed) {
    EXPECT_EQ(Moruna_AppendTextN_tsii(t.t, "abc", -1, typed), 0);
    EXPECT_EQ(Moruna_LastError(), 4);
    EXPECT_EQ(Moruna_AppendTextN_tsii(t.t, nullptr, 3, typed), 0);
    EXPECT_EQ(Moruna_LastError(), 4);
  }
  // The refused calls must have left the dir empty, which is also why the good append below gets
  // the name "0".
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("a").c_str()), 0);
  // A good append after them succeeds with last error 0.
  EXPECT_EQ(Moruna_AppendTextN_tsii(t.t, "abc", 2, 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(String(At("a/0")), "ab");
}
