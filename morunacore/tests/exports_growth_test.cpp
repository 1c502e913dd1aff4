// exports_growth_test.cpp — making and loading dirs of many members takes time in proportion to
// their number.
//
// Each case builds its dirs with a small generator in memory, saves them into the test's own
// folder and compares, within one run, the time for 8n members with the time for n: a cost per
// member that grows with the number of members shows as a ratio near 64 instead of 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "moruna.h"
#include "testsupport/growth.h"
#include "testsupport/scratch_folder.h"

namespace {

constexpr const char* kTop = "growth";

class ExportsGrowthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kTop), 1);
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, kTop, 1);
    Moruna_Cleanup();
  }

  // Makes kTop/<name> as a dir (or an anonymous dir) of n int members named m0, m1, ...; true
  // when every make succeeded.
  static bool MakeMembers(const std::string& name, int64_t n, bool anonymous) {
    const std::string at = std::string(kTop) + "/" + name;
    MorunaIterator* dir = anonymous ? Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, at.c_str(), 1)
                                    : Moruna_AllocMakeDir_tpsi(nullptr, nullptr, at.c_str(), 1);
    if (dir == nullptr) return false;
    bool made = true;
    for (int64_t i = 0; i < n && made; ++i) {
      const std::string member = "m" + std::to_string(i);
      made = Moruna_Make32Bit_tpsi(dir, nullptr, member.c_str(), static_cast<int32_t>(i)) == 1;
    }
    Moruna_Free_t(dir);
    return made;
  }

  vexa_testing::ScratchFolder folder_{"vexa-growth"};
};

TEST_F(ExportsGrowthTest, MakingADirOfManyMembersIsLinear) {
  int64_t made = 0;
  auto make = [&](int64_t n) {
    const std::string name = "made" + std::to_string(made++);
    EXPECT_TRUE(MakeMembers(name, n, false));
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, (std::string(kTop) + "/" + name).c_str(), 1), 1);
  };
  // 16, not the usual 10: with the sanitizers a dir of 40,000 members no longer stays in the
  // processor's caches once other tests run beside it, which alone takes it to 11 to 12 times the
  // small one; a make that grows with the square takes 64 times.
  EXPECT_TRUE(vexa_testing::GrowsLinearly(make, 5000, 16.0));
}

// A saved dir of n members (plain or anonymous) loads in time proportional to n, and its members
// are all there afterwards.
TEST_F(ExportsGrowthTest, LoadingADirOfManyMembersIsLinear) {
  for (bool anonymous : {false, true}) {
    SCOPED_TRACE(anonymous ? "anonymous" : "plain");
    std::map<int64_t, std::string> files;
    auto file = [&](int64_t n) {
      auto [it, fresh] = files.emplace(n, folder_.HostString((anonymous ? "anon" : "dir") + std::to_string(n)));
      if (fresh) {
        const std::string name = (anonymous ? "anon" : "dir") + std::to_string(n);
        EXPECT_TRUE(MakeMembers(name, n, anonymous));
        EXPECT_EQ(Moruna_Save_tpsss(nullptr, nullptr, (std::string(kTop) + "/" + name).c_str(), it->second.c_str(),
                                    "growth"),
                  1);
      }
      return it->second;
    };
    file(5000);
    file(40000);
    auto load = [&](int64_t n) {
      const std::string at = std::string(kTop) + "/loaded";
      ASSERT_EQ(Moruna_Load_tpsss(nullptr, nullptr, at.c_str(), file(n).c_str(), "growth"), 1);
      EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, at.c_str()), n);
      EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, at.c_str(), 1), 1);
    };
    // 16 as for the make above: the large load's memory leaves the caches under load (11 to 13
    // times the small one); a load that grows with the square takes 64 times.
    EXPECT_TRUE(vexa_testing::GrowsLinearly(load, 5000, 16.0));
  }
}

// The names of an anonymous dir loaded from a tree file are the members' positions; one handle
// walking the dir reads them all in time proportional to their number.
TEST_F(ExportsGrowthTest, ReadingTheNamesOfAnAnonymousDirIsLinear) {
  std::map<int64_t, std::string> loaded;
  auto dir = [&](int64_t n) {
    auto [it, fresh] = loaded.emplace(n, std::string(kTop) + "/loaded" + std::to_string(n));
    if (fresh) {
      const std::string name = "anon" + std::to_string(n);
      const std::string file = folder_.HostString(name);
      EXPECT_TRUE(MakeMembers(name, n, true));
      EXPECT_EQ(Moruna_Save_tpsss(nullptr, nullptr, (std::string(kTop) + "/" + name).c_str(), file.c_str(), "growth"),
                1);
      EXPECT_EQ(Moruna_Load_tpsss(nullptr, nullptr, it->second.c_str(), file.c_str(), "growth"), 1);
    }
    return it->second;
  };
  auto readNames = [&](int64_t n) {
    MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, dir(n).c_str());
    ASSERT_NE(it, nullptr);
    int64_t read = 0;
    char name[16];
    for (int32_t more = Moruna_Begin_t(it); more == 1; more = Moruna_Next_t(it), ++read) {
      ASSERT_EQ(Moruna_ReadName_tpssi(it, nullptr, nullptr, name, sizeof name), 1);
      ASSERT_EQ(name, std::to_string(read));
    }
    Moruna_Free_t(it);
    EXPECT_EQ(read, n);
  };
  dir(3000);
  dir(24000);
  // 16 as for the make and the load above; a read that walks from the first member for each name
  // takes 64 times. 3,000 names take a few tenths of a millisecond in an optimised build, well
  // above what the clock can tell apart.
  EXPECT_TRUE(vexa_testing::GrowsLinearly(readNames, 3000, 16.0));
}

// Names found through the index behave as before: a taken name is refused, a removed or renamed
// member frees its old name, and lookups find exactly the members there are.
TEST_F(ExportsGrowthTest, ManyMembersKeepTheirNamesUnique) {
  ASSERT_TRUE(MakeMembers("names", 100, false));
  const std::string dir = std::string(kTop) + "/names";
  MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, dir.c_str());
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(Moruna_Make32Bit_tpsi(it, nullptr, "m42", 1), 0);
  EXPECT_EQ(Moruna_IsExists_tps(it, nullptr, "m99"), 1);
  EXPECT_EQ(Moruna_IsExists_tps(it, nullptr, "m100"), 0);
  ASSERT_EQ(Moruna_Remove_tpsi(it, nullptr, "m42", 1), 1);
  EXPECT_EQ(Moruna_IsExists_tps(it, nullptr, "m42"), 0);
  EXPECT_EQ(Moruna_Make32Bit_tpsi(it, nullptr, "m42", 2), 1);
  int32_t value = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(it, nullptr, "m42", &value), 1);
  EXPECT_EQ(value, 2);
  // A member moved to another name within the dir, with and without replacing a member.
  ASSERT_EQ(Moruna_Move_tpstpsi(it, nullptr, "m7", it, nullptr, "moved", 0), 1);
  EXPECT_EQ(Moruna_IsExists_tps(it, nullptr, "m7"), 0);
  EXPECT_EQ(Moruna_Read32Bit_tpsi(it, nullptr, "moved", &value), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Moruna_Move_tpstpsi(it, nullptr, "moved", it, nullptr, "m8", 0), 0);
  ASSERT_EQ(Moruna_Move_tpstpsi(it, nullptr, "moved", it, nullptr, "m8", 1), 1);
  EXPECT_EQ(Moruna_IsExists_tps(it, nullptr, "moved"), 0);
  EXPECT_EQ(Moruna_Read32Bit_tpsi(it, nullptr, "m8", &value), 1);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Moruna_GetMembers_tps(it, nullptr, nullptr), 99);  // "m8" was replaced
  Moruna_Free_t(it);
}

}  // namespace
