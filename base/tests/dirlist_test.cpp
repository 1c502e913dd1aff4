// dirlist_test.cpp — directory listings: order, "." and "..", directory flags, errors.
#include "base/dirlist.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/dir.h"
#include "base/errnum.h"
#include "platform/fault.h"
#include "support/temp_drive.h"

namespace {

using Listing = std::vector<std::pair<std::string, int32_t>>;

class DirListTest : public testing::Test {
 protected:
  void SetUp() override {
    Errno_Clear();
    drive_.Write("b.txt", "b");
    drive_.Write("A.txt", "a");
    // The two UTF-8 bytes on disk come back from the listing as the single byte 0xE4.
    drive_.Write("\xC3\xA4pfel.htm", "");  // äpfel.htm on disk
    std::filesystem::create_directory(drive_.Host("sub"));
    drive_.Write("sub/inner.txt", "i");
    std::filesystem::create_directory(drive_.Host("empty"));
  }
  // A fault armed with Plat_FailNth must not reach the next test.
  void TearDown() override { Plat_FaultReset(); }

  // Everything the listing of directory delivers; the listing must end with error number 201.
  static Listing List(const char* directory) {
    Listing entries;
    DirList* list = DirList_Open(directory);
    EXPECT_NE(list, nullptr) << directory;
    // The function returns a value, so gtest's ASSERT macros cannot be used here; this return
    // keeps the null list from being walked.
    if (list == nullptr) return entries;
    DirEntry entry{};
    // The caller sets the size word, and the check below the loop shows that walking leaves it
    // alone.
    entry.size = sizeof(DirEntry);
    while (DirList_Next(list, &entry)) entries.emplace_back(entry.name, entry.directory);
    EXPECT_EQ(Errno_Get(), ERRNUM_OTHER);
    EXPECT_EQ(Errno_GetWin32(), 18u);
    // Asking again after the end must go on returning false.
    EXPECT_FALSE(DirList_Next(list, &entry));
    EXPECT_EQ(entry.size, sizeof(DirEntry));
    DirList_Close(list);
    return entries;
  }

  TempDrive drive_;
};

TEST_F(DirListTest, ListsEveryEntryButDotsInSortedOrder) {
  // Case does not count in the order, so "A.txt" stands before "b.txt", and files and folders are
  // mixed. The byte 0xE4 sorts behind the ASCII letters.
  const Listing expected = {{"A.txt", 0}, {"b.txt", 0}, {"empty", 1}, {"sub", 1}, {"\xE4pfel.htm", 0}};
  EXPECT_EQ(List("t:"), expected);    // "t:\*.*"
  EXPECT_EQ(List("t:\\"), expected);  // no second '\' after a trailing one
  const std::string host = drive_.SystemForm();
  EXPECT_EQ(List(host.c_str()), expected);
  EXPECT_EQ(List("t:\\sub"), (Listing{{"inner.txt", 0}}));
}

TEST_F(DirListTest, DirectoryWithOnlyDotsDeliversNothing) {
  EXPECT_EQ(List("t:\\empty"), Listing{});
  EXPECT_EQ(List("t:\\empty\\"), Listing{});
}

TEST_F(DirListTest, EmptyDirectoryNameListsTheCurrentDirectory) {
  ASSERT_TRUE(Dir_SetCurrent("t:\\sub"));
  EXPECT_EQ(List(""), (Listing{{"inner.txt", 0}}));
}

TEST_F(DirListTest, NamesTheSystemCannotHandleAreLeftOut) {
  // The byte 0xFF is not valid UTF-8, and a backslash or colon would be read as path syntax. Only
  // the five entries made in SetUp remain.
  drive_.Write("bad\xFF", "");
  drive_.Write("back\\slash", "");
  drive_.Write("co:lon", "");
  EXPECT_EQ(List("t:\\").size(), 5u);
}

TEST_F(DirListTest, OpenFailuresSetTheErrorNumber) {
  EXPECT_EQ(DirList_Open("t:\\missing"), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  Errno_Clear();
  EXPECT_EQ(DirList_Open("t:\\b.txt"), nullptr);  // a file is no directory
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  // A path longer than 2043 characters would be cut; it is refused instead.
  std::string longPath = "t:\\" + std::string(2100, 'x');
  Errno_Clear();
  EXPECT_EQ(DirList_Open(longPath.c_str()), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
  Plat_FailNth(PlatCall::OpenDir, 1, PlatFault::Access);
  EXPECT_EQ(DirList_Open("t:\\"), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  // The second read fails inside DirList_Open already, so opening reads the entries and does not
  // leave this error to DirList_Next.
  Plat_FailNth(PlatCall::ReadDir, 2, PlatFault::Io);
  EXPECT_EQ(DirList_Open("t:\\"), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_OTHER);
  EXPECT_EQ(Errno_GetWin32(), 1117u);
}

TEST_F(DirListTest, CloseIgnoresNull) {
  // The arbitrary 34 must survive, which shows that closing null does not touch the error number.
  Errno_Set(34);
  DirList_Close(nullptr);
  EXPECT_EQ(Errno_Get(), 34);
}

}  // namespace
