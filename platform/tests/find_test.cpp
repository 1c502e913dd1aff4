// find_test.cpp — wildcard searches: "*.*", '?', case, sort order, exact names, skipped names.
#include "platform/find.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/lasterror.h"
#include "temp_folder.h"

namespace {

// Host names (UTF-8) created in every test folder; "sub" is a directory.
using Names = std::vector<std::string>;

// Pairs such as a.txt and A.txt differ only in case, so the test folder must lie on a file system
// that keeps both; otherwise the expected lists come up short.
const char* const kHostNames[] = {
    "a.txt", "A.txt", "b.txt", "README", "UPPER.HTM", "zeta.htm", "x1.htm", "x22.htm",
    "\xC3\x84rger.htm",  // Ärger.htm
    "\xC3\xA4rger.htm",  // ärger.htm
};

// Host names the system cannot handle.
const char* const kBadNames[] = {
    "bad\xFF",                // not UTF-8
    "smile\xF0\x9F\x98\x80",  // outside Windows-1252
    "c1\xC2\x81",             // U+0081 has no byte
    "back\\slash",
    "co:lon",
};

class FindTest : public testing::Test {
 protected:
  // Faults are cleared first, so that a fault left armed cannot spoil the setup or the test
  // itself.
  void SetUp() override {
    Plat_FaultReset();
    // The five bytes written here are the size that the entry test expects for a.txt.
    for (const char* name : kHostNames) std::ofstream(temp_.Host(name)) << "12345";
    for (const char* name : kBadNames) std::ofstream(temp_.Host(name)) << "x";
    // This folder stays empty, since the relative search expects nothing but the two dot entries
    // in it.
    std::filesystem::create_directory(temp_.Host("sub"));
  }
  void TearDown() override { Plat_FaultReset(); }

  // Every name the search delivers, in order.
  static std::vector<std::string> Found(const char* pattern) {
    // No match and a failed open both give an empty list here, so tests that care about the error
    // call the search functions themselves.
    std::vector<std::string> names;
    PlatFindData data;
    PlatFind find = Plat_FindFirst(pattern, &data);
    if (find == nullptr) return names;
    // Plat_FindFirst has already filled data with the first entry, so the name is taken before the
    // search moves on.
    do {
      names.emplace_back(data.name);
    } while (Plat_FindNext(find, &data));
    // The error is read straight after the call that ended the loop, before another call can
    // replace it. The next line then checks that a finished search stays finished.
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_NO_MORE_FILES);
    EXPECT_FALSE(Plat_FindNext(find, &data));
    EXPECT_TRUE(Plat_FindClose(find));
    return names;
  }

  TempFolder temp_;
};



// The result holds thirteen names: two dot entries, ten files and "sub". Names come back in
// Windows-1252, so the UTF-8 pair C3 84 on the host is the single byte C4 here, and the five bad
// names are missing.
TEST_F(FindTest, StarDotStarMatchesEveryNameInFoldedOrder) {
  // "." and ".." first; then case-folded Latin-1 order, ties by bytes ('A' before 'a', 0xC4 before
  // 0xE4); names without a dot are matched too.
  const Names expected = {".", "..", "A.txt", "a.txt", "b.txt", "README", "sub", "UPPER.HTM",
                          "x1.htm", "x22.htm", "zeta.htm", "\xC4rger.htm", "\xE4rger.htm"};
  EXPECT_EQ(Found("t:\\*.*"), expected);
  EXPECT_EQ(Found("t:\\*"), expected);
  EXPECT_EQ(Found("t:/*.*"), expected);
}

// A pattern must cover the whole name: "x?" finds nothing because ".htm" is left over, and
// "x?.htm" takes x1.htm but not x22.htm. Two rows treat the dot specially: "README.*" finds a name
// without a dot, while "*." finds only the dot entries and not README.
TEST_F(FindTest, PatternsMatchWithoutRegardToCase) {
  const struct {
    const char* pattern;
    Names expected;
  } rows[] = {
      {"t:\\*.htm", {"UPPER.HTM", "x1.htm", "x22.htm", "zeta.htm", "\xC4rger.htm", "\xE4rger.htm"}},
      {"t:\\*.HTM", {"UPPER.HTM", "x1.htm", "x22.htm", "zeta.htm", "\xC4rger.htm", "\xE4rger.htm"}},
      {"t:\\x?.htm", {"x1.htm"}},
      {"t:\\x??.htm", {"x22.htm"}},
      {"t:\\x?", {}},
      {"t:\\?.txt", {"A.txt", "a.txt", "b.txt"}},
      {"t:\\\xE4*", {"\xC4rger.htm", "\xE4rger.htm"}},
      {"t:\\\xC4RGER.*", {"\xC4rger.htm", "\xE4rger.htm"}},
      {"t:\\README.*", {"README"}},
      {"t:\\*e*.htm", {"UPPER.HTM", "zeta.htm", "\xC4rger.htm", "\xE4rger.htm"}},
      {"t:\\*.", {".", ".."}},
      {"t:\\s*", {"sub"}},
      {"t:\\*.none", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(Found(row.pattern), row.expected) << row.pattern;
}

// Unlike a pattern, a plain name is compared with its case: A.TXT is not found although a.txt and
// A.txt both exist.
TEST_F(FindTest, NameWithoutWildcardsFindsExactlyThatName) {
  EXPECT_EQ(Found("t:\\a.txt"), Names{"a.txt"});
  EXPECT_EQ(Found("t:\\A.txt"), Names{"A.txt"});
  EXPECT_EQ(Found("t:\\sub"), Names{"sub"});
  EXPECT_EQ(Found("t:\\\xC4rger.htm"), Names{"\xC4rger.htm"});
  Plat_SetLastError(0);
  PlatFindData data;
  EXPECT_EQ(Plat_FindFirst("t:\\A.TXT", &data), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  // An empty search still opens, so its (absent) results can be walked.
  PlatFind find = Plat_FindOpen("t:\\missing.txt");
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(Plat_FindNext(find, &data));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_NO_MORE_FILES);
  Plat_FindClose(find);
}

TEST_F(FindTest, EntriesCarryKindSizeAttributesAndLocalTime) {
  // The zone belongs to the whole process and must be set before the search turns file times into
  // local time; tzset makes the C library read it again.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  ASSERT_EQ(chmod(temp_.Host("b.txt").c_str(), 0444), 0);
  struct timespec times[2] = {};
  // The access time is left alone; only the write time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = 1719828000;  // 2024-07-01 10:00 UTC, 12:00 in Berlin
  times[1].tv_nsec = 500;
  ASSERT_EQ(utimensat(AT_FDCWD, temp_.Host("a.txt").c_str(), times, 0), 0);
  PlatFindData data;
  PlatFind find = Plat_FindFirst("t:\\a.txt", &data);
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(data.directory);
  EXPECT_EQ(data.size, 5u);
  EXPECT_EQ(data.attributes, PLAT_ATTR_ARCHIVE);
  // Berlin summer time adds 7200 seconds to 1719828000, giving 1719835200. The second number is
  // the seconds from 1601 to 1970, the factor turns seconds into units of 100 ns, and the 500 ns
  // set above become the final 5.
  EXPECT_EQ(data.lastWrite, (uint64_t{1719835200} + 11644473600u) * 10000000u + 5u);
  Plat_FindClose(find);
  find = Plat_FindFirst("t:\\b.txt", &data);
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(data.attributes, PLAT_ATTR_ARCHIVE | PLAT_ATTR_READONLY);
  Plat_FindClose(find);
  // On the host "smile" with its emoji also begins with s, but it is skipped, so "sub" is the
  // first and only match.
  find = Plat_FindFirst("t:\\s*", &data);
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(data.directory);
  EXPECT_EQ(data.size, 0u);
  EXPECT_EQ(data.attributes, PLAT_ATTR_DIRECTORY);
  Plat_FindClose(find);
  unsetenv("TZ");
  tzset();
}

TEST_F(FindTest, NamesTheSystemCannotHandleAreSkippedAndKept) {
  PlatFind find = Plat_FindOpen("t:\\*.htm");
  ASSERT_NE(find, nullptr);
  std::vector<std::string> skipped;
  // The pattern does not filter this list: no bad name ends in .htm, yet all five are reported, as
  // raw host bytes and in byte order.
  for (int32_t i = 0; i < Plat_FindSkippedCount(find); ++i) skipped.emplace_back(Plat_FindSkippedName(find, i));
  std::vector<std::string> expected(std::begin(kBadNames), std::end(kBadNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(skipped, expected);
  // An index on either side of the valid range gives null; with five names the valid ones are 0 to
  // 4.
  EXPECT_EQ(Plat_FindSkippedName(find, -1), nullptr);
  EXPECT_EQ(Plat_FindSkippedName(find, Plat_FindSkippedCount(find)), nullptr);
  Plat_FindClose(find);
  // The search for exactly one name reads no folder and skips nothing.
  find = Plat_FindOpen("t:\\a.txt");
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(Plat_FindSkippedCount(find), 0);
  Plat_FindClose(find);
}

TEST_F(FindTest, FolderThatCannotBeReadFails) {
  PlatFindData data;
  Plat_SetLastError(0);
  // The failures are told apart: a missing folder, a file used as a folder, and a second colon
  // after the drive each give their own code.
  EXPECT_EQ(Plat_FindOpen("t:\\nodir\\*.*"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Plat_FindFirst("t:\\a.txt\\*.*", &data), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Plat_FindOpen("t:\\a:b*"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_NAME);
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_FindNext(nullptr, &data));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_FALSE(Plat_FindClose(nullptr));
}

TEST_F(FindTest, RelativePatternsSearchTheCurrentFolder) {
  std::string saved = std::filesystem::current_path().string();
  // The working folder is shared by the whole process, so the old one is saved first and put back
  // at the end.
  ASSERT_TRUE(Plat_SetCurrentDirectory("t:\\"));
  EXPECT_EQ(Found("x?.htm"), Names{"x1.htm"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Found("sub\\*"), (Names{".", ".."}));
  std::filesystem::current_path(saved);
}

TEST_F(FindTest, InjectedFailuresAreReported) {
  Plat_FailNth(PlatCall::OpenDir, 1, PlatFault::Access);
  EXPECT_EQ(Plat_FindOpen("t:\\*.*"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  // The third read fails after two good ones, and the whole search is refused instead of
  // delivering a partial list.
  Plat_FailNth(PlatCall::ReadDir, 3, PlatFault::Io);
  EXPECT_EQ(Plat_FindOpen("t:\\*.*"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
  // A failing close is already reported by the open, so the folder is read to its end and closed
  // before a handle is returned.
  Plat_FailNth(PlatCall::Close, 1, PlatFault::Io);
  EXPECT_EQ(Plat_FindOpen("t:\\*.*"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
  // Each fault strikes once, so the same search succeeds again without a reset.
  PlatFind find = Plat_FindOpen("t:\\*.*");
  ASSERT_NE(find, nullptr);
  Plat_FindClose(find);
}

}  // namespace
