// file_test.cpp — file and directory operations: attributes, delete, rename, dates, size, the
// current directory, Dir_Make, makedir_recrusive and Path_Drive.
#include "base/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/dir.h"
#include "base/errnum.h"
#include "platform/fault.h"
#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

// Exercises the file, directory and path helpers on a host folder that they see as drive t:, while
// the tests inspect the same folder through std::filesystem and drive_. A case starts with a
// cleared error number, a five-byte file.txt and an empty dir, and ends with injected faults
// reset. Results are checked by return value, by error number and by what is on disk. FileDateTest
// adds a fixed time zone, because dates are compared as local wall-clock readings.
class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    Errno_Clear();
    drive_.Write("file.txt", "hello");
    fs::create_directory(drive_.Host("dir"));
  }
  // Drops armed faults and call counts, so that the next case counts its platform calls from zero.
  void TearDown() override { Plat_FaultReset(); }

  // Goes through the host file system instead of File_SetAttributes, so reading the attributes is
  // tested independently of setting them.
  static void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  // gtest builds a new fixture object for each case, so each case gets its own drive_.
  TempDrive drive_;
};

TEST_F(FileTest, AttributeSummaries) {
  drive_.Write("ro.txt", "x");
  MakeReadOnly(drive_.Host("ro.txt"));
  // The summary adds up bits: 1 for a directory, 2 for archive and 16 for writable. A writable
  // archive file reads 2 + 16 = 18 and drops to 2 once it is read-only.
  const struct {
    const char* name;
    int32_t summary;
  } rows[] = {
      {"t:\\dir", 17},      // directory, writable
      {"t:\\file.txt", 18}, // archive, writable
      {"t:\\ro.txt", 2},    // archive, read-only
  };
  for (const auto& row : rows) EXPECT_EQ(File_GetAttributes(row.name), row.summary) << row.name;
  EXPECT_EQ(Errno_Get(), 0);
  EXPECT_EQ(File_GetAttributes("t:\\missing"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, SetAttributesReplacesTheMaskedBits) {
  // The second argument picks the bits to change and the third gives their new values: clearing
  // writable takes 18 down to 2.
  EXPECT_EQ(File_SetAttributes("t:\\file.txt", FILE_ATTR_WRITABLE, 0), 1);
  EXPECT_EQ(File_GetAttributes("t:\\file.txt"), 2);
  EXPECT_TRUE((fs::status(drive_.Host("file.txt")).permissions() & fs::perms::owner_write) == fs::perms::none);
  // Bits outside the mask stay as they were.
  EXPECT_EQ(File_SetAttributes("t:\\file.txt", FILE_ATTR_ARCHIVE, 0), 1);
  // Looks at the writable bit alone: it lay outside the mask just used, so it must still be clear.
  EXPECT_EQ(File_GetAttributes("t:\\file.txt") & FILE_ATTR_WRITABLE, 0);
  EXPECT_EQ(File_SetAttributes("t:\\file.txt", FILE_ATTR_WRITABLE, FILE_ATTR_WRITABLE), 1);
  // Archive is part of this 18 although an earlier call cleared it, so clearing that bit leaves no
  // lasting mark on the summary.
  EXPECT_EQ(File_GetAttributes("t:\\file.txt"), 18);
  // Failure is 0 here and success 1, while File_Delete and File_Rename return -1 and 0.
  EXPECT_EQ(File_SetAttributes("t:\\missing", FILE_ATTR_WRITABLE, 0), 0);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, DeleteRefusesReadOnlyFilesAndDirectories) {
  File_SetAttributes("t:\\file.txt", FILE_ATTR_WRITABLE, 0);
  // POSIX lets a file be deleted when its folder is writable, whatever the file's own mode, so the
  // refusal must come from the attribute.
  EXPECT_EQ(File_Delete("t:\\file.txt"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_TRUE(File_Exists("t:\\file.txt"));
  EXPECT_EQ(File_Delete("t:\\dir"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  File_SetAttributes("t:\\file.txt", FILE_ATTR_WRITABLE, FILE_ATTR_WRITABLE);
  EXPECT_EQ(File_Delete("t:\\file.txt"), 0);
  EXPECT_FALSE(File_Exists("t:\\file.txt"));
  EXPECT_EQ(File_Delete("t:\\file.txt"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, ExistsForFilesAndDirectoriesOnly) {
  // 34 is a marker: no existence check, not even the one that finds nothing, may change the
  // number.
  Errno_Set(34);
  EXPECT_TRUE(File_Exists("t:\\file.txt"));
  EXPECT_TRUE(File_Exists("t:\\dir"));
  EXPECT_TRUE(File_Exists("t:\\"));
  EXPECT_FALSE(File_Exists("t:\\missing"));
  EXPECT_EQ(Errno_Get(), 34);
}

TEST_F(FileTest, RenameNeverReplacesAnExistingTarget) {
  drive_.Write("other.txt", "other");
  // A POSIX rename silently replaces an existing file, so this refusal needs a check of its own.
  EXPECT_EQ(File_Rename("t:\\file.txt", "t:\\other.txt"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_OTHER);
  EXPECT_EQ(Errno_GetWin32(), 183u);
  EXPECT_EQ(drive_.Read("file.txt"), "hello");
  EXPECT_EQ(drive_.Read("other.txt"), "other");
  EXPECT_EQ(File_Rename("t:\\file.txt", "t:\\dir\\moved.txt"), 0);
  EXPECT_EQ(drive_.Read("dir/moved.txt"), "hello");
  EXPECT_EQ(File_Rename("t:\\file.txt", "t:\\again.txt"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, RenameFailureFromTheSystemIsReported) {
  // Makes the first rename call fail; the old name must then still exist and the new one must not.
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::Access);
  EXPECT_EQ(File_Rename("t:\\file.txt", "t:\\new.txt"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_TRUE(File_Exists("t:\\file.txt"));
  EXPECT_FALSE(File_Exists("t:\\new.txt"));
}

// The local file time of a wall-clock reading, by the rule (reading as if UTC + 1601 offset).
uint64_t LocalFileTime(int year, int month, int day, int hour, int minute) {
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever TZ says,
  // so the result stands for the clock reading, not for the moment it names.
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // Shifts the 1970 epoch back to 1601 and turns seconds into 100 ns units: 1970-01-01 00:00 gives
  // 116444736000000000.
  return static_cast<uint64_t>(timegm(&t) + 11644473600) * 10000000u;
}

// Reads the time without the code under test, so that a wrong offset applied equally in
// File_SetDate and File_GetDate cannot cancel out.
int64_t UnixSecondsOnDisk(const fs::path& path) {
  auto system = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

class FileDateTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The value is copied into savedTz_ before setenv, which may invalidate the pointer from
    // getenv. hadTz_ keeps an unset variable apart from an empty one.
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) savedTz_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  // A variable that was absent is removed, not set to empty, because an empty TZ means UTC and not
  // the system's zone.
  void TearDown() override {
    if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    FileTest::TearDown();
  }
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(FileDateTest, SummerAndWinterDatesAreLocalWallClock) {
  // Berlin is two hours ahead of UTC in summer and one in winter, so a single fixed offset would
  // fail one of the rows. The hour from 02:00 on 29 October 2023 occurs twice; 01:59 still names
  // one moment.
  const struct {
    uint64_t date;
    int64_t unixSeconds;  // the same moment in UTC
  } rows[] = {
      {LocalFileTime(2024, 7, 1, 12, 30), 1719829800},   // CEST: 10:30 UTC
      {LocalFileTime(2024, 1, 15, 12, 30), 1705318200},  // CET: 11:30 UTC
      {LocalFileTime(2023, 10, 29, 1, 59), 1698537540},  // the last minute before the change back (CEST)
  };
  for (const auto& row : rows) {
    ASSERT_EQ(File_SetDate("t:\\file.txt", row.date), 1);
    // The disk holds the UTC moment: 12:30 in July is stored as 10:30, 7200 seconds less than the
    // reading.
    EXPECT_EQ(UnixSecondsOnDisk(drive_.Host("file.txt")), row.unixSeconds);
    uint64_t date = 0;
    ASSERT_TRUE(File_GetDate("t:\\file.txt", &date));
    EXPECT_EQ(date, row.date);
  }
}

TEST_F(FileDateTest, DatesOfWildcardsMissingAndReadOnlyFiles) {
  drive_.Write("a.txt", "a");
  drive_.Write("b.txt", "b");
  ASSERT_EQ(File_SetDate("t:\\a.txt", LocalFileTime(2020, 5, 5, 5, 5)), 1);
  ASSERT_EQ(File_SetDate("t:\\b.txt", LocalFileTime(2021, 6, 6, 6, 6)), 1);
  uint64_t date = 0;
  ASSERT_TRUE(File_GetDate("t:\\?.txt", &date));  // the first match in listing order: a.txt
  EXPECT_EQ(date, LocalFileTime(2020, 5, 5, 5, 5));
  // 42 proves that a failed call overwrites the date with 0; File_GetSize leaves its output alone
  // instead.
  date = 42;
  EXPECT_FALSE(File_GetDate("t:\\missing.txt", &date));
  EXPECT_EQ(date, 0u);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  EXPECT_EQ(File_SetDate("t:\\missing.txt", LocalFileTime(2020, 1, 1, 0, 0)), 0);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  // Setting a date opens the file for writing, which a read-only file refuses (as on Windows).
  File_SetAttributes("t:\\a.txt", FILE_ATTR_WRITABLE, 0);
  Errno_Clear();
  EXPECT_EQ(File_SetDate("t:\\a.txt", LocalFileTime(2022, 1, 1, 0, 0)), 0);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_EQ(File_SetDate("t:\\dir", LocalFileTime(2022, 1, 1, 0, 0)), 0);
  // Fails the time-setting call itself; b.txt must keep its 2021 date.
  Plat_FailNth(PlatCall::SetTime, 1, PlatFault::Io);
  EXPECT_EQ(File_SetDate("t:\\b.txt", LocalFileTime(2022, 1, 1, 0, 0)), 0);
  EXPECT_EQ(Errno_GetWin32(), 1117u);
  ASSERT_TRUE(File_GetDate("t:\\b.txt", &date));
  EXPECT_EQ(date, LocalFileTime(2021, 6, 6, 6, 6));
}

TEST_F(FileTest, SizeOfDiskFilesOnly) {
  int64_t size = -1;
  ASSERT_TRUE(File_GetSize("t:\\file.txt", &size));
  EXPECT_EQ(size, 5);
  drive_.Write("empty.txt", "");
  ASSERT_TRUE(File_GetSize("t:\\empty.txt", &size));
  EXPECT_EQ(size, 0);
  Errno_Set(34);
  size = -1;
  EXPECT_FALSE(File_GetSize("t:\\dir", &size));
  EXPECT_FALSE(File_GetSize("t:\\missing", &size));
  EXPECT_FALSE(File_GetSize("\\dev\\null", &size));  // a device, no disk file
  EXPECT_EQ(size, -1);
  EXPECT_EQ(Errno_Get(), 34);  // File_GetSize leaves the error number alone
}

TEST_F(FileTest, CurrentDirectoryRoundTrip) {
  ASSERT_TRUE(Dir_SetCurrent("t:\\dir"));
  // The current directory is reported in the system's form with backslashes, not as t:\dir.
  const std::string expected = drive_.SystemForm() + "\\dir";
  char buffer[2048];
  ASSERT_TRUE(Dir_GetCurrent(buffer, sizeof(buffer)));
  EXPECT_EQ(std::string(buffer), expected);
  // The smallest size that works: the text plus its terminating zero. One byte less fails below,
  // without touching the error number, whereas a failing system call does set it.
  EXPECT_TRUE(Dir_GetCurrent(buffer, static_cast<int32_t>(expected.size() + 1)));
  Errno_Set(34);
  EXPECT_FALSE(Dir_GetCurrent(buffer, static_cast<int32_t>(expected.size())));
  EXPECT_FALSE(Dir_GetCurrent(buffer, 0));
  EXPECT_EQ(Errno_Get(), 34);
  Plat_FailNth(PlatCall::GetCwd, 1, PlatFault::Access);
  EXPECT_FALSE(Dir_GetCurrent(buffer, sizeof(buffer)));
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  // The system's form of the folder maps back to it.
  ASSERT_TRUE(Dir_SetCurrent(expected.c_str()));
  EXPECT_FALSE(Dir_SetCurrent("t:\\missing"));
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, DirMakeResults) {
  // 1 means made, 0 that the name already exists, and -1 any other failure tested here.
  EXPECT_EQ(Dir_Make("t:\\new"), 1);
  EXPECT_TRUE(fs::is_directory(drive_.Host("new")));
  Errno_Clear();
  EXPECT_EQ(Dir_Make("t:\\new"), 0);
  EXPECT_EQ(Errno_Get(), ERRNUM_OTHER);  // an existing directory leaves 201
  EXPECT_EQ(Errno_GetWin32(), 183u);
  EXPECT_EQ(Dir_Make("t:\\file.txt"), 0);  // the name exists, even as a file
  EXPECT_EQ(Dir_Make("t:\\no\\such"), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
}

TEST_F(FileTest, MakedirRecursiveMakesEveryMissingParent) {
  // The result follows the last element: 1 when it was made, 0 when it was already there.
  EXPECT_EQ(makedir_recrusive("t:\\dir\\b\\c"), 1);
  EXPECT_TRUE(fs::is_directory(drive_.Host("dir/b/c")));
  EXPECT_EQ(makedir_recrusive("t:\\dir\\b\\c"), 0);
  EXPECT_EQ(makedir_recrusive("t:\\x\\y\\z\\"), 0);  // the trailing empty element names z again
  EXPECT_TRUE(fs::is_directory(drive_.Host("x/y/z")));
  // An absolute path without a drive: its first element is empty and cannot be made.
  const std::string absolute = drive_.SystemForm() + "\\p\\q";
  EXPECT_EQ(makedir_recrusive(absolute.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(drive_.Host("p/q")));
  // Relative paths grow from the current directory.
  ASSERT_TRUE(Dir_SetCurrent("t:\\dir"));
  EXPECT_EQ(makedir_recrusive("x/y"), 1);
  EXPECT_TRUE(fs::is_directory(drive_.Host("dir/x/y")));
  // A file in the way ends the walk.
  EXPECT_EQ(makedir_recrusive("t:\\file.txt\\sub\\deeper"), -1);
  EXPECT_FALSE(fs::exists(drive_.Host("file.txt/sub")));
}

TEST_F(FileTest, MakedirRecursiveStopsAtAFailingStep) {
  // Calls: the whole path (missing parents), t:\ (exists), t:\m (made), then t:\m\n fails.
  Plat_FailNth(PlatCall::Mkdir, 4, PlatFault::NoSpace);
  EXPECT_EQ(makedir_recrusive("t:\\m\\n\\o"), -1);
  EXPECT_EQ(Errno_GetWin32(), 112u);
  // Folders made before the failure stay; there is no roll-back.
  EXPECT_TRUE(fs::is_directory(drive_.Host("m")));
  EXPECT_FALSE(fs::exists(drive_.Host("m/n")));
}

TEST_F(FileTest, PathDriveTakesTheLetterBeforeTheLastColon) {
  // Room for the letter, the colon, the backslash and the terminating zero.
  char out[4] = {};
  EXPECT_STREQ(Path_Drive("d:\\data", out), "d:\\");
  EXPECT_EQ(Path_Drive("C:\\x", out), out);
  EXPECT_STREQ(out, "C:\\");
  EXPECT_STREQ(Path_Drive("work:notes", out), "k:\\");
  // Otherwise the current directory's drive, which a current directory here never has.
  ASSERT_TRUE(Dir_SetCurrent("t:\\"));
  EXPECT_EQ(Path_Drive("\\data", out), nullptr);
  EXPECT_EQ(Path_Drive(":x", out), nullptr);
}

}  // namespace
