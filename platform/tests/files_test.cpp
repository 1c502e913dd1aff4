// files_test.cpp — file handles, Windows rules (read-only, no replacing rename), attributes,
// times, folders, the errno table and fault injection through the system-call table.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "../src/posix_error.h"
#include "../src/syscalls.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fault.h"
#include "platform/lasterror.h"
#include "temp_folder.h"

namespace {

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteHost(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override { Plat_FaultReset(); }
  void TearDown() override { Plat_FaultReset(); }

  // Opens and expects failure with the code.
  static void ExpectOpenFails(const char* name, PlatAccess access, PlatCreate create, uint32_t code) {
    Plat_SetLastError(0);
    PlatFile file = Plat_OpenFile(name, access, create);
    EXPECT_EQ(file, nullptr) << name;
    if (file != nullptr) Plat_CloseFile(file);
    EXPECT_EQ(Plat_GetLastError(), code) << name;
  }

  // A writable and a read-only file, a folder and a pipe, each with its own mode.
  void MakeEntriesOfEachKind() {
    WriteHost(temp_.Host("rw.txt"), "x");
    ASSERT_EQ(chmod(temp_.Host("rw.txt").c_str(), 0640), 0);
    WriteHost(temp_.Host("ro.txt"), "x");
    ASSERT_EQ(chmod(temp_.Host("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(temp_.Host("dir").c_str(), 0750), 0);
    ASSERT_EQ(mkfifo(temp_.Host("pipe").c_str(), 0600), 0);
  }

  TempFolder temp_;
};

TEST(ErrnoTable, MapsHostErrorsToSystemCodes) {
  const struct {
    int code;
    uint32_t error;
  } rows[] = {
      {0, 0},       {ENOENT, 2},   {ENOTDIR, 3},        {EACCES, 5},   {EPERM, 5},
      {EISDIR, 5},  {EBADF, 6},    {ENOMEM, 8},         {EEXIST, 183}, {EROFS, 19},
      {EBUSY, 32},  {ETXTBSY, 32}, {ENAMETOOLONG, 123}, {EINVAL, 123}, {ENOSPC, 112},
      {ENOTEMPTY, 145}, {EMFILE, 4}, {EXDEV, 17},       {EIO, 1117},   {ELOOP, 31},
      {ENOTSUP, 31},
  };
  for (const auto& row : rows) EXPECT_EQ(Plat_ErrorFromErrno(row.code), row.error) << row.code;
}

TEST(LastError, IsKeptPerThread) {
  Plat_SetLastError(183);
  uint32_t seen = 99;
  std::thread([&] { seen = Plat_GetLastError(); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(Plat_GetLastError(), 183u);
}

TEST_F(FilesTest, WritesReadsAndSeeksWith64BitPositions) {
  PlatFile file = Plat_OpenFile("t:\\data.bin", PlatAccess::ReadWrite, PlatCreate::CreateNew);
  ASSERT_NE(file, nullptr);
  size_t done = 0;
  ASSERT_TRUE(Plat_WriteFile(file, "hello", 5, &done));
  EXPECT_EQ(done, 5u);
  int64_t position = -1;
  ASSERT_TRUE(Plat_SeekFile(file, 0, PlatSeek::Current, &position));
  EXPECT_EQ(position, 5);
  // Beyond 4 GiB: a sparse file on the test disk.
  const int64_t far = (int64_t{5} << 30) + 7;
  ASSERT_TRUE(Plat_SeekFile(file, far, PlatSeek::Begin, &position));
  EXPECT_EQ(position, far);
  ASSERT_TRUE(Plat_WriteFile(file, "!", 1, &done));
  int64_t size = 0;
  ASSERT_TRUE(Plat_GetFileSize(file, &size));
  EXPECT_EQ(size, far + 1);
  ASSERT_TRUE(Plat_SeekFile(file, -1, PlatSeek::End, &position));
  EXPECT_EQ(position, far);
  ASSERT_TRUE(Plat_SeekFile(file, 1, PlatSeek::Begin, nullptr));
  char buffer[8] = {};
  ASSERT_TRUE(Plat_ReadFile(file, buffer, 4, &done));
  EXPECT_EQ(std::string(buffer, done), "ello");
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_SeekFile(file, -10, PlatSeek::Begin, &position));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(Plat_GetFileKind(file), PlatFileKind::Disk);
  EXPECT_TRUE(Plat_FlushFile(file));
  EXPECT_TRUE(Plat_CloseFile(file));
}

TEST_F(FilesTest, ReadAtTheEndSucceedsWithNothing) {
  WriteHost(temp_.Host("a.txt"), "ab");
  PlatFile file = Plat_OpenFile("t:\\a.txt", PlatAccess::Read, PlatCreate::OpenExisting);
  ASSERT_NE(file, nullptr);
  char buffer[8];
  size_t done = 99;
  ASSERT_TRUE(Plat_ReadFile(file, buffer, sizeof(buffer), &done));
  EXPECT_EQ(done, 2u);
  ASSERT_TRUE(Plat_ReadFile(file, buffer, sizeof(buffer), &done));
  EXPECT_EQ(done, 0u);
  Plat_CloseFile(file);
}

TEST_F(FilesTest, CreationDispositionsBehaveAsOnWindows) {
  WriteHost(temp_.Host("old.txt"), "content");
  ExpectOpenFails("t:\\missing.txt", PlatAccess::Read, PlatCreate::OpenExisting, PLAT_ERROR_FILE_NOT_FOUND);
  ExpectOpenFails("t:\\missing.txt", PlatAccess::Write, PlatCreate::TruncateExisting, PLAT_ERROR_FILE_NOT_FOUND);
  ExpectOpenFails("t:\\old.txt", PlatAccess::Write, PlatCreate::CreateNew, PLAT_ERROR_ALREADY_EXISTS);
  ExpectOpenFails("t:\\old.txt", PlatAccess::Read, PlatCreate::TruncateExisting, PLAT_ERROR_INVALID_PARAMETER);
  ExpectOpenFails("t:\\nodir\\x.txt", PlatAccess::Write, PlatCreate::CreateAlways, PLAT_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadHost(temp_.Host("old.txt")), "content");

  PlatFile file = Plat_OpenFile("t:\\old.txt", PlatAccess::Write, PlatCreate::OpenAlways);
  ASSERT_NE(file, nullptr);
  Plat_CloseFile(file);
  EXPECT_EQ(ReadHost(temp_.Host("old.txt")), "content");

  file = Plat_OpenFile("t:\\old.txt", PlatAccess::Write, PlatCreate::CreateAlways);
  ASSERT_NE(file, nullptr);
  Plat_CloseFile(file);
  EXPECT_EQ(ReadHost(temp_.Host("old.txt")), "");

  WriteHost(temp_.Host("old.txt"), "again");
  file = Plat_OpenFile("t:\\old.txt", PlatAccess::ReadWrite, PlatCreate::TruncateExisting);
  ASSERT_NE(file, nullptr);
  Plat_CloseFile(file);
  EXPECT_EQ(ReadHost(temp_.Host("old.txt")), "");

  file = Plat_OpenFile("t:\\new.txt", PlatAccess::Read, PlatCreate::OpenAlways);
  ASSERT_NE(file, nullptr);
  Plat_CloseFile(file);
  EXPECT_TRUE(std::filesystem::exists(temp_.Host("new.txt")));
}

TEST_F(FilesTest, ReadOnlyFilesRefuseWritingAndDeletingEvenForRoot) {
  WriteHost(temp_.Host("ro.txt"), "keep");
  ASSERT_TRUE(Plat_SetFileAttributes("t:\\ro.txt", PLAT_ATTR_READONLY));
  struct stat st {};
  ASSERT_EQ(stat(temp_.Host("ro.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(Plat_GetFileAttributes("t:\\ro.txt"), PLAT_ATTR_READONLY | PLAT_ATTR_ARCHIVE);

  for (PlatCreate create : {PlatCreate::OpenExisting, PlatCreate::OpenAlways, PlatCreate::CreateAlways,
                            PlatCreate::TruncateExisting}) {
    ExpectOpenFails("t:\\ro.txt", PlatAccess::Write, create, PLAT_ERROR_ACCESS_DENIED);
    ExpectOpenFails("t:\\ro.txt", PlatAccess::ReadWrite, create, PLAT_ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(ReadHost(temp_.Host("ro.txt")), "keep");
  PlatFile file = Plat_OpenFile("t:\\ro.txt", PlatAccess::Read, PlatCreate::OpenExisting);
  EXPECT_NE(file, nullptr);
  Plat_CloseFile(file);

  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_DeleteFile("t:\\ro.txt"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::exists(temp_.Host("ro.txt")));

  ASSERT_TRUE(Plat_SetFileAttributes("t:\\ro.txt", PLAT_ATTR_ARCHIVE));
  EXPECT_EQ(Plat_GetFileAttributes("t:\\ro.txt"), PLAT_ATTR_ARCHIVE);
  ASSERT_EQ(stat(temp_.Host("ro.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_TRUE(Plat_DeleteFile("t:\\ro.txt"));
  EXPECT_FALSE(std::filesystem::exists(temp_.Host("ro.txt")));
}

TEST_F(FilesTest, AttributesOfFilesDirectoriesAndMissingNames) {
  WriteHost(temp_.Host("f.txt"), "x");
  std::filesystem::create_directory(temp_.Host("dir"));
  EXPECT_EQ(Plat_GetFileAttributes("t:\\f.txt"), PLAT_ATTR_ARCHIVE);
  EXPECT_EQ(Plat_GetFileAttributes("t:\\dir"), PLAT_ATTR_DIRECTORY);
  EXPECT_EQ(Plat_GetFileAttributes("t:\\dir\\"), PLAT_ATTR_DIRECTORY);
  Plat_SetLastError(0);
  EXPECT_EQ(Plat_GetFileAttributes("t:\\none"), PLAT_INVALID_ATTRIBUTES);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  Plat_SetLastError(0);
  EXPECT_EQ(Plat_GetFileAttributes("t:\\f.txt\\below"), PLAT_INVALID_ATTRIBUTES);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(Plat_SetFileAttributes("t:\\none", 0));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, DirectoriesAndPipesDoNotOpenAsFiles) {
  std::filesystem::create_directory(temp_.Host("dir"));
  ExpectOpenFails("t:\\dir", PlatAccess::Read, PlatCreate::OpenExisting, PLAT_ERROR_ACCESS_DENIED);
  ExpectOpenFails("t:\\dir", PlatAccess::Write, PlatCreate::OpenExisting, PLAT_ERROR_ACCESS_DENIED);
  ASSERT_EQ(mkfifo(temp_.Host("fifo").c_str(), 0666), 0);
  int before = OpenDescriptors();
  // Neither call may wait for a partner on the other end.
  ExpectOpenFails("t:\\fifo", PlatAccess::Read, PlatCreate::OpenExisting, PLAT_ERROR_ACCESS_DENIED);
  ExpectOpenFails("t:\\fifo", PlatAccess::Write, PlatCreate::OpenExisting, PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(OpenDescriptors(), before);
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_DeleteFile("t:\\dir"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, CharacterDevicesOpenAndReportTheirKind) {
  PlatFile file = Plat_OpenFile("\\dev\\null", PlatAccess::ReadWrite, PlatCreate::OpenExisting);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Plat_GetFileKind(file), PlatFileKind::Char);
  size_t done = 0;
  EXPECT_TRUE(Plat_WriteFile(file, "x", 1, &done));
  EXPECT_TRUE(Plat_FlushFile(file));
  Plat_CloseFile(file);
}

TEST_F(FilesTest, StandardHandlesStayOpen) {
  PlatFile out = Plat_StdHandle(PlatStd::Output);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(Plat_GetFileKind(out), PlatFileKind::Unknown);
  EXPECT_TRUE(Plat_CloseFile(out));
  EXPECT_GE(fcntl(1, F_GETFD), 0);
  EXPECT_EQ(Plat_StdHandle(PlatStd::Output), out);
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_CloseFile(nullptr));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, RenameNeverReplaces) {
  WriteHost(temp_.Host("a.txt"), "A");
  WriteHost(temp_.Host("b.txt"), "B");
  std::filesystem::create_directory(temp_.Host("dir"));
  const char* targets[] = {"t:\\b.txt", "t:\\dir", "t:\\a.txt"};
  for (const char* target : targets) {
    Plat_SetLastError(0);
    EXPECT_FALSE(Plat_MoveFile("t:\\a.txt", target)) << target;
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ALREADY_EXISTS) << target;
  }
  EXPECT_EQ(ReadHost(temp_.Host("a.txt")), "A");
  EXPECT_EQ(ReadHost(temp_.Host("b.txt")), "B");

  ASSERT_TRUE(Plat_MoveFile("t:\\a.txt", "t:\\dir\\c.txt"));
  EXPECT_EQ(ReadHost(temp_.Host("dir/c.txt")), "A");
  EXPECT_FALSE(std::filesystem::exists(temp_.Host("a.txt")));
  ASSERT_TRUE(Plat_MoveFile("t:\\dir", "t:\\moved"));
  EXPECT_EQ(ReadHost(temp_.Host("moved/c.txt")), "A");
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_MoveFile("t:\\gone", "t:\\x"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, MakesAndRemovesDirectories) {
  ASSERT_TRUE(Plat_CreateDirectory("t:\\d"));
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_CreateDirectory("t:\\d"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(Plat_CreateDirectory("t:\\no\\d"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  WriteHost(temp_.Host("d/f"), "x");
  EXPECT_FALSE(Plat_RemoveDirectory("t:\\d"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_DIR_NOT_EMPTY);
  std::filesystem::remove(temp_.Host("d/f"));
  EXPECT_TRUE(Plat_RemoveDirectory("t:\\d"));
  EXPECT_FALSE(Plat_RemoveDirectory("t:\\d"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, CurrentFolderComesBackInTheSystemsForm) {
  std::string saved = std::filesystem::current_path().string();
  ASSERT_TRUE(Plat_CreateDirectory("t:\\\xC4rger"));
  ASSERT_TRUE(Plat_SetCurrentDirectory("t:\\\xC4rger"));
  std::string expected = temp_.Host() + "\\\xC4rger";
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  char buffer[4096];
  uint32_t length = Plat_GetCurrentDirectory(buffer, sizeof(buffer));
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  // Too small: nothing stored, the size needed (terminator included) comes back.
  char small[4] = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(Plat_GetCurrentDirectory(small, 4), expected.size() + 1);
  EXPECT_EQ(small[0], 'k');
  EXPECT_EQ(Plat_GetCurrentDirectory(buffer, static_cast<uint32_t>(expected.size())), expected.size() + 1);
  EXPECT_EQ(Plat_GetCurrentDirectory(buffer, static_cast<uint32_t>(expected.size() + 1)), expected.size());
  // A relative name now resolves inside the current folder.
  ASSERT_TRUE(Plat_CreateDirectory("inner"));
  EXPECT_TRUE(std::filesystem::is_directory(temp_.Host("\xC3\x84rger/inner")));
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_SetCurrentDirectory("t:\\none"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  std::filesystem::current_path(saved);
}

TEST_F(FilesTest, CurrentFolderOutsideTheCodePageCannotBeReported) {
  std::string saved = std::filesystem::current_path().string();
  std::filesystem::create_directory(temp_.Host("\xF0\x9F\x98\x80"));
  std::filesystem::current_path(temp_.Host("\xF0\x9F\x98\x80"));
  char buffer[4096];
  Plat_SetLastError(0);
  EXPECT_EQ(Plat_GetCurrentDirectory(buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_NAME);
  std::filesystem::current_path(saved);
}

// Unix seconds of a UTC reading.
int64_t UtcSeconds(int year, int month, int day, int hour) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  return timegm(&t);
}

// The local file time of a wall-clock reading, computed by the rule itself.
uint64_t LocalFileTime(int year, int month, int day, int hour, uint64_t ticks) {
  return static_cast<uint64_t>(UtcSeconds(year, month, day, hour) + 11644473600) * 10000000u + ticks;
}

TEST_F(FilesTest, LastWriteTimeIsLocalWallClock) {
  const char* savedTz = std::getenv("TZ");
  std::string saved = savedTz ? savedTz : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  WriteHost(temp_.Host("t.txt"), "x");
  const struct {
    uint64_t fileTime;
    int64_t unixSeconds;
  } rows[] = {
      // 12:00 in Berlin is 10:00 UTC in summer and 11:00 UTC in winter.
      {LocalFileTime(2024, 7, 1, 12, 1234567), UtcSeconds(2024, 7, 1, 10)},
      {LocalFileTime(2024, 1, 15, 12, 0), UtcSeconds(2024, 1, 15, 11)},
  };
  for (const auto& row : rows) {
    PlatFile file = Plat_OpenFile("t:\\t.txt", PlatAccess::Write, PlatCreate::OpenExisting);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(Plat_SetFileTime(file, row.fileTime));
    Plat_CloseFile(file);
    struct stat st {};
    ASSERT_EQ(stat(temp_.Host("t.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, row.unixSeconds);
    EXPECT_EQ(static_cast<uint64_t>(st.st_mtim.tv_nsec), (row.fileTime % 10000000u) * 100u);
  }
  if (savedTz) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST_F(FilesTest, InjectedWriteFailureIsReportedWithTheMappedCode) {
  PlatFile file = Plat_OpenFile("t:\\w.txt", PlatAccess::Write, PlatCreate::CreateAlways);
  ASSERT_NE(file, nullptr);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  size_t done = 99;
  EXPECT_FALSE(Plat_WriteFile(file, "abc", 3, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_DISK_FULL);
  EXPECT_TRUE(Plat_WriteFile(file, "abc", 3, &done));
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  EXPECT_FALSE(Plat_FlushFile(file));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
  Plat_FailNth(PlatCall::Close, 1, PlatFault::Io);
  EXPECT_FALSE(Plat_CloseFile(file));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
  EXPECT_EQ(ReadHost(temp_.Host("w.txt")), "abc");
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync), 1);
}

TEST_F(FilesTest, InjectedRenameFailureLeavesBothNames) {
  WriteHost(temp_.Host("a.txt"), "A");
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::Access);
  EXPECT_FALSE(Plat_MoveFile("t:\\a.txt", "t:\\b.txt"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadHost(temp_.Host("a.txt")), "A");
  EXPECT_FALSE(std::filesystem::exists(temp_.Host("b.txt")));
  EXPECT_TRUE(Plat_MoveFile("t:\\a.txt", "t:\\b.txt"));
}

TEST_F(FilesTest, FailNthCountsFromArmingAndFailsOnce) {
  WriteHost(temp_.Host("r.txt"), "abcdef");
  PlatFile file = Plat_OpenFile("t:\\r.txt", PlatAccess::Read, PlatCreate::OpenExisting);
  ASSERT_NE(file, nullptr);
  Plat_FailNth(PlatCall::Read, 3, PlatFault::Io);
  char c;
  size_t done = 0;
  EXPECT_TRUE(Plat_ReadFile(file, &c, 1, &done));
  EXPECT_TRUE(Plat_ReadFile(file, &c, 1, &done));
  EXPECT_FALSE(Plat_ReadFile(file, &c, 1, &done));
  EXPECT_TRUE(Plat_ReadFile(file, &c, 1, &done));
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(Plat_CallCount(PlatCall::Read), 4);
  Plat_FailNth(PlatCall::Read, 1, PlatFault::Io);
  Plat_FailNth(PlatCall::Read, 0, PlatFault::Io);  // disarmed again
  EXPECT_TRUE(Plat_ReadFile(file, &c, 1, &done));
  Plat_CloseFile(file);
  Plat_FaultReset();
  EXPECT_EQ(Plat_CallCount(PlatCall::Read), 0);
}

// Countdown: fail the 1st, 2nd, ... call of each kind that replacing a file's content makes, until
// the operation gets through; every failure is reported and the old content survives it.
TEST_F(FilesTest, CreateAlwaysUnderCountdownFaultsDamagesNothing) {
  WriteHost(temp_.Host("keep.txt"), "precious");
  int descriptors = OpenDescriptors();
  for (PlatCall call : {PlatCall::Open, PlatCall::Stat, PlatCall::Write}) {
    for (int32_t n = 1;; ++n) {
      ASSERT_LT(n, 10);
      Plat_FaultReset();
      Plat_FailNth(call, n, PlatFault::Io);
      PlatFile file = Plat_OpenFile("t:\\keep.txt", PlatAccess::Write, PlatCreate::CreateAlways);
      if (file != nullptr) {
        Plat_CloseFile(file);
        WriteHost(temp_.Host("keep.txt"), "precious");
        break;
      }
      EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
      EXPECT_EQ(ReadHost(temp_.Host("keep.txt")), "precious");
      EXPECT_EQ(OpenDescriptors(), descriptors);
    }
  }
}

TEST_F(FilesTest, ConsoleWritesGoThroughTheTable) {
  EXPECT_TRUE(Plat_StdOutAvailable());
  EXPECT_TRUE(Plat_StdErrAvailable());
  Plat_FailNth(PlatCall::Write, 1, PlatFault::Io);
  EXPECT_FALSE(Plat_WriteStdErr("lost\n", 5));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_FALSE(Plat_WriteStdOut("lost\n", 5));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_DISK_FULL);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
  EXPECT_TRUE(Plat_WriteStdOut("", 0));
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
}

// What the open saw answers the questions asked right after it: the kind without a second look, the
// size as it was at the open (not as it is now), the permissions a change through the handle needs.
TEST_F(FilesTest, OpenHandleRemembersWhatItsOpenSaw) {
  WriteHost(temp_.Host("f.txt"), "12345");
  PlatFile file = Plat_OpenFile("t:\\f.txt", PlatAccess::Read, PlatCreate::OpenExisting);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Plat_GetOpenedSize(file), 5);
  WriteHost(temp_.Host("f.txt"), "1234567890");  // grows behind the handle's back
  EXPECT_EQ(Plat_GetOpenedSize(file), 5);
  int64_t size = 0;
  ASSERT_TRUE(Plat_GetFileSize(file, &size));
  EXPECT_EQ(size, 10);
  Plat_FaultReset();
  EXPECT_EQ(Plat_GetFileKind(file), PlatFileKind::Disk);
  EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 0);
  char bytes[16];
  size_t done = 0;
  ASSERT_TRUE(Plat_ReadFile(file, bytes, sizeof bytes, &done));
  EXPECT_EQ(std::string(bytes, done), "1234567890");
  EXPECT_TRUE(Plat_CloseFile(file));

  // An open that empties the file saw it empty.
  file = Plat_OpenFile("t:\\f.txt", PlatAccess::Write, PlatCreate::CreateAlways);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Plat_GetOpenedSize(file), 0);
  EXPECT_TRUE(Plat_CloseFile(file));
  file = Plat_OpenFile("/dev/null", PlatAccess::Read, PlatCreate::OpenExisting);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Plat_GetFileKind(file), PlatFileKind::Char);
  EXPECT_EQ(Plat_GetOpenedSize(file), 0);
  EXPECT_TRUE(Plat_CloseFile(file));
}

// A mode is changed through the handle only where it differs from what the file has; a failed
// change is reported and changes nothing that is remembered.
TEST_F(FilesTest, SetFileModeChangesOnlyWhatDiffers) {
  const mode_t umaskBefore = umask(022);
  PlatFile file = Plat_OpenFile("t:\\m.txt", PlatAccess::Write, PlatCreate::CreateNew);
  umask(umaskBefore);
  ASSERT_NE(file, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(temp_.Host("m.txt").c_str(), &st), 0);
  const uint32_t created = st.st_mode & 07777;
  ASSERT_EQ(created, 0644u);
  const struct {
    uint32_t mode;
    bool fail;  // the change is refused
    bool ok;
    int32_t calls;
    uint32_t after;
  } rows[] = {
      {created, false, true, 0, created},
      {0640, false, true, 1, 0640},
      {0640, false, true, 0, 0640},
      {0600 | S_IFREG, false, true, 1, 0600},  // only the permission bits count
      {0644, true, false, 1, 0600},
      {0644, false, true, 1, 0644},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.mode);
    Plat_FaultReset();
    if (row.fail) Plat_FailNth(PlatCall::Chmod, 1, PlatFault::Access);
    Plat_SetLastError(0);
    EXPECT_EQ(Plat_SetFileMode(file, row.mode), row.ok);
    if (!row.ok) {
      EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), row.calls);
    ASSERT_EQ(stat(temp_.Host("m.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, row.after);
  }
  EXPECT_TRUE(Plat_CloseFile(file));
  EXPECT_FALSE(Plat_SetFileMode(nullptr, 0644));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
}

// The file an exclusive creation made is an empty disk file of the creator's: its open asks nothing
// about it, whatever permission bits the umask leaves, and its permission bits are looked at once,
// by the first change asked for (none is made where they are what is asked), unless the bits asked
// for go beyond those it was made with.
TEST_F(FilesTest, NewFileIsLookedAtOnlyWhenItsModeIsSet) {
  const struct {
    mode_t umask;
    uint32_t created;
    uint32_t wanted;
    int32_t changes;
    int32_t looks;  // bits beyond 0666 are a change without a look
  } rows[] = {
      {022, 0644, 0644, 0, 1},
      {022, 0644, 0600, 1, 1},
      {0277, 0400, 0400, 0, 1},  // no owner-write: still written through the handle that made it
      {0277, 0400, 0644, 1, 1},
      {022, 0644, 0755, 1, 0},
      {022, 0644, 02644, 1, 0},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::oct << row.umask << " " << row.wanted);
    const std::string name = "t:\\new" + std::to_string(++n) + ".txt";
    Plat_FaultReset();
    const mode_t umaskBefore = umask(row.umask);
    PlatFile file = Plat_OpenFile(name.c_str(), PlatAccess::Write, PlatCreate::CreateNew);
    umask(umaskBefore);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 0) << "the open looked at the file it made";
    const std::string host = temp_.Host("new" + std::to_string(n) + ".txt");
    struct stat st {};
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, row.created);
    EXPECT_EQ(Plat_GetFileKind(file), PlatFileKind::Disk);
    EXPECT_EQ(Plat_GetOpenedSize(file), 0);
    size_t done = 0;
    EXPECT_TRUE(Plat_WriteFile(file, "abc", 3, &done));
    EXPECT_TRUE(Plat_SetFileMode(file, row.wanted));
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), row.looks);
    EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), row.changes);
    EXPECT_TRUE(Plat_SetFileMode(file, row.wanted));
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), row.looks) << "the bits were looked at again";
    EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), row.changes);
    EXPECT_TRUE(Plat_CloseFile(file));
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, row.wanted);
    EXPECT_EQ(ReadHost(host), "abc");
  }
  // A look that fails is reported, and the next change looks again.
  PlatFile file = Plat_OpenFile("t:\\failed.txt", PlatAccess::Write, PlatCreate::CreateNew);
  ASSERT_NE(file, nullptr);
  Plat_FaultReset();
  Plat_FailNth(PlatCall::Stat, 1, PlatFault::Io);
  EXPECT_FALSE(Plat_SetFileMode(file, 0600));
  EXPECT_EQ(Plat_CallCount(PlatCall::Chmod), 0);
  EXPECT_TRUE(Plat_SetFileMode(file, 0600));
  EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 2);
  EXPECT_TRUE(Plat_CloseFile(file));
  struct stat st {};
  ASSERT_EQ(stat(temp_.Host("failed.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FilesTest, AttributesAndModeComeFromOneLook) {
  ASSERT_NO_FATAL_FAILURE(MakeEntriesOfEachKind());
  const struct {
    const char* name;
    uint32_t attributes;
    uint32_t mode;
  } rows[] = {
      {"t:\\rw.txt", PLAT_ATTR_ARCHIVE, 0640},
      {"t:\\ro.txt", PLAT_ATTR_ARCHIVE | PLAT_ATTR_READONLY, 0444},
      {"t:\\dir", PLAT_ATTR_DIRECTORY, 0750},
      {"t:\\pipe", PLAT_ATTR_ARCHIVE | PLAT_ATTR_DEVICE, 0600},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Plat_FaultReset();
    uint32_t mode = 0;
    EXPECT_EQ(Plat_GetFileAttributesAndMode(row.name, &mode), row.attributes);
    EXPECT_EQ(Plat_GetFileAttributes(row.name), row.attributes);
    EXPECT_EQ(mode, row.mode);
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 2);
  }
  uint32_t mode = 0123;
  EXPECT_EQ(Plat_GetFileAttributesAndMode("t:\\missing", &mode), PLAT_INVALID_ATTRIBUTES);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(mode, 0123u);
}

// Makes the next replacements hold their old files, as a free of one that waited on the device does.
void WantHolds() { Plat_SimulateSlowFree(); }

// The look that holds answers as the plain look, from one walk of the path (a symbolic link needs
// a second look, through it), and holds only a file; a hold let go of leaves no descriptor. When
// the hold or a look of its fails, the plain look answers instead, without a hold. While no hold
// is wanted it is the plain look itself.
TEST_F(FilesTest, LookAndHoldAnswersAsThePlainLookAndHoldsOnlyFiles) {
  ASSERT_NO_FATAL_FAILURE(MakeEntriesOfEachKind());
  ASSERT_EQ(symlink("rw.txt", temp_.Host("link").c_str()), 0);
  ASSERT_EQ(symlink("dir", temp_.Host("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("gone", temp_.Host("dangling").c_str()), 0);
  const struct {
    const char* name;
    bool held;
    int32_t looks;    // calls counted as a Stat
    PlatFault fault;  // how the armed looks fail
  } rows[] = {
      {"t:\\rw.txt", true, 2, PlatFault::Io},    {"t:\\ro.txt", true, 2, PlatFault::Access},
      {"t:\\dir", false, 2, PlatFault::Io},      {"t:\\pipe", false, 2, PlatFault::NoSpace},
      {"t:\\link", true, 3, PlatFault::Io},      {"t:\\dirlink", false, 3, PlatFault::Access},
      {"t:\\dangling", false, 3, PlatFault::Io}, {"t:\\missing", false, 1, PlatFault::Io},
      {"t:\\missing\\below", false, 1, PlatFault::Access},
  };
  const int descriptors = OpenDescriptors();
  for (const bool holding : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << (holding ? " holding" : " not holding"));
      uint32_t plainMode = 0123;
      Plat_SetLastError(0);
      const uint32_t plain = Plat_GetFileAttributesAndMode(row.name, &plainMode);
      const uint32_t plainError = Plat_GetLastError();
      const int32_t looks = holding ? row.looks : 1;
      // failAt 0: nothing fails; else the look failAt fails and, while holding, one plain look follows.
      for (int32_t failAt = 0; failAt <= looks; ++failAt) {
        SCOPED_TRACE(testing::Message() << "failing look " << failAt);
        Plat_FaultReset();
        if (holding) WantHolds();
        if (failAt > 0) Plat_FailNth(PlatCall::Stat, failAt, row.fault);
        uint32_t mode = 0123;
        PlatHold hold = nullptr;
        Plat_SetLastError(0);
        const uint32_t answer = Plat_LookAndHold(row.name, &mode, &hold);
        const int32_t counted = Plat_CallCount(PlatCall::Stat);
        Plat_FaultReset();
        if (holding || failAt == 0) {
          EXPECT_EQ(answer, plain);
          EXPECT_EQ(counted, failAt == 0 ? looks : failAt + 1);
          EXPECT_EQ(mode, plainMode);
          if (plain == PLAT_INVALID_ATTRIBUTES) {
            EXPECT_EQ(Plat_GetLastError(), plainError);
          }
        } else {
          // The plain look failing is the answer.
          EXPECT_EQ(answer, PLAT_INVALID_ATTRIBUTES);
          EXPECT_EQ(counted, 1);
          EXPECT_EQ(mode, 0123u);
        }
        EXPECT_EQ(hold != nullptr, holding && row.held && failAt == 0);
        Plat_DropHold(hold);
        EXPECT_EQ(OpenDescriptors(), descriptors);
      }
    }
  }
  Plat_DropHold(nullptr);
}

// The replace without a look leaves the checks to the system: a directory is still refused, also
// when the caller's look found a file there (it took the file's place since), a read-only file is
// replaced (its caller refused one when it looked), a missing target is made.
TEST_F(FilesTest, ReplaceWithoutALookLeavesOnlyTheSystemsChecks) {
  const struct {
    const char* target;
    bool isFile;  // what the caller's look found
    bool ok;
    uint32_t error;
  } rows[] = {
      {"ro.txt", true, true, 0},
      {"missing.txt", false, true, 0},
      {"dir", false, false, PLAT_ERROR_ACCESS_DENIED},
      {"dir", true, false, PLAT_ERROR_ACCESS_DENIED},
  };
  WriteHost(temp_.Host("ro.txt"), "old");
  ASSERT_EQ(chmod(temp_.Host("ro.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(temp_.Host("dir").c_str(), 0755), 0);
  WriteHost(temp_.Host("dir/inside.txt"), "kept");
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.target << " " << row.isFile);
    WriteHost(temp_.Host("new.tmp"), "new");
    const std::string target = std::string("t:\\") + row.target;
    Plat_SetLastError(0);
    EXPECT_EQ(Plat_ReplaceFileUnchecked("t:\\new.tmp", target.c_str(), row.isFile), row.ok);
    EXPECT_EQ(Plat_GetLastError(), row.error);
    if (row.ok) {
      EXPECT_EQ(ReadHost(temp_.Host(row.target)), "new");
      EXPECT_FALSE(std::filesystem::exists(temp_.Host("new.tmp")));
    } else {
      EXPECT_EQ(ReadHost(temp_.Host("new.tmp")), "new");
      EXPECT_EQ(ReadHost(temp_.Host("dir/inside.txt")), "kept");
    }
  }
  // The checked replace still refuses the read-only file.
  ASSERT_EQ(chmod(temp_.Host("ro.txt").c_str(), 0444), 0);
  EXPECT_FALSE(Plat_ReplaceFile("t:\\new.tmp", "t:\\ro.txt"));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadHost(temp_.Host("ro.txt")), "new");
}

// Old files a replacement still holds: descriptors of this process that hold a regular file
// without opening it, after the file lost its last name.
int HeldOldFiles() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    const int flags = fd > 2 && fd != dirfd(dir) ? fcntl(fd, F_GETFL) : -1;
    struct stat st {};
    if (flags >= 0 && (flags & O_PATH) != 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 0) {
      ++count;
    }
  }
  closedir(dir);
  return count;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Whatever stood at the target, the new file takes its name and nothing else changes: a symbolic
// link is replaced itself (its file stays), a second name of a file keeps the old content. The
// replaced files are freed by the time the sync returns, and no temporary name is left.
TEST_F(FilesTest, ReplaceWithoutALookTakesEveryKindOfTargetsName) {
  WriteHost(temp_.Host("file.txt"), "old");
  WriteHost(temp_.Host("ro.txt"), "old");
  ASSERT_EQ(chmod(temp_.Host("ro.txt").c_str(), 0444), 0);
  WriteHost(temp_.Host("linked.txt"), "old");
  ASSERT_EQ(link(temp_.Host("linked.txt").c_str(), temp_.Host("second.txt").c_str()), 0);
  WriteHost(temp_.Host("pointed.txt"), "pointed");
  ASSERT_EQ(symlink("pointed.txt", temp_.Host("symlink.txt").c_str()), 0);
  for (const char* target : {"file.txt", "ro.txt", "linked.txt", "symlink.txt", "missing.txt"}) {
    SCOPED_TRACE(target);
    WriteHost(temp_.Host("new.tmp"), std::string("new ") + target);
    const bool isFile = std::string(target) != "missing.txt";
    EXPECT_TRUE(Plat_ReplaceFileUnchecked("t:\\new.tmp", (std::string("t:\\") + target).c_str(), isFile));
    struct stat st {};
    ASSERT_EQ(lstat(temp_.Host(target).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadHost(temp_.Host(target)), std::string("new ") + target);
  }
  EXPECT_EQ(ReadHost(temp_.Host("second.txt")), "old");
  EXPECT_EQ(ReadHost(temp_.Host("pointed.txt")), "pointed");
  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));
  EXPECT_EQ(HeldOldFiles(), 0);
  EXPECT_EQ(Names(temp_.Host()), (std::vector<std::string>{"file.txt", "linked.txt", "missing.txt", "pointed.txt",
                                                           "ro.txt", "second.txt", "symlink.txt"}));
}

// Many replacements in a row, as a write job makes them, then its one sync: each file has its last
// content, nothing else is in the folder, and no old file is still held. The second round holds
// its old files, as after a free that waited; the third frees them at once.
TEST_F(FilesTest, SyncReturnsWhenEveryReplacedFileIsFreed) {
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) {
      const std::string name = "page" + std::to_string(i) + ".html";
      WriteHost(temp_.Host(name + ".tmp"), "round " + std::to_string(round) + " of " + name);
      if (round == 1) WantHolds();
      else Plat_FaultReset();
      ASSERT_TRUE(Plat_ReplaceFileUnchecked(("t:\\" + name + ".tmp").c_str(), ("t:\\" + name).c_str(), round > 0));
    }
    ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));
    EXPECT_EQ(HeldOldFiles(), 0) << round;
  }
  const std::vector<std::string> names = Names(temp_.Host());
  EXPECT_EQ(names.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    const std::string name = "page" + std::to_string(i) + ".html";
    EXPECT_EQ(ReadHost(temp_.Host(name)), "round 2 of " + name);
  }
}

// The sync also waits for old files that another library's copy of this layer holds: they are
// recognised in the process's descriptor table, not in this copy's own list.
TEST_F(FilesTest, SyncWaitsForOldFilesHeldElsewhereInTheProcess) {
  WriteHost(temp_.Host("elsewhere.txt"), "old");
  const int held = open(temp_.Host("elsewhere.txt").c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(unlink(temp_.Host("elsewhere.txt").c_str()), 0);
  // Marked before the close: marked after it, the sync could see the file go and return while
  // this thread still waits to mark it.
  std::atomic<bool> releasing{false};
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    releasing = true;
    close(held);
  });
  EXPECT_TRUE(Plat_SyncFileSystem("t:\\"));
  EXPECT_TRUE(releasing.load()) << "the sync returned while an old file was still held";
  other.join();
}

// After the exchange the old file sits under the temporary name until it is removed; when that
// fails, the names are exchanged back: the target is the old file again and the new one is left
// under its temporary name for the caller to remove.
TEST_F(FilesTest, ReplaceWithoutALookPutsTheOldFileBackWhenItCannotRemoveIt) {
  WriteHost(temp_.Host("page.html"), "old");
  WriteHost(temp_.Host("new.tmp"), "new");
  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));  // old files of earlier tests let go of
  const int descriptors = OpenDescriptors();
  for (const bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "holding" : "not holding");
    Plat_FaultReset();
    if (holding) WantHolds();
    Plat_FailNth(PlatCall::Unlink, 1, PlatFault::Io);
    Plat_SetLastError(0);
    EXPECT_FALSE(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true));
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
    EXPECT_EQ(ReadHost(temp_.Host("page.html")), "old");
    EXPECT_EQ(ReadHost(temp_.Host("new.tmp")), "new");
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the hold is let go of at once";
  }
}

// A folder that refuses changes (read-only; root passes that check, so the refusal is injected)
// fails the exchange itself: nothing changed, nothing held.
TEST_F(FilesTest, ReplaceWithoutALookInAFolderThatRefusesChangesChangesNothing) {
  WriteHost(temp_.Host("page.html"), "old");
  WriteHost(temp_.Host("new.tmp"), "new");
  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));  // old files of earlier tests let go of
  const int descriptors = OpenDescriptors();
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::Access);
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadHost(temp_.Host("page.html")), "old");
  EXPECT_EQ(ReadHost(temp_.Host("new.tmp")), "new");
  EXPECT_EQ(Plat_CallCount(PlatCall::Rename), 1) << "no plain rename after a refused exchange";
  EXPECT_EQ(OpenDescriptors(), descriptors) << "the hold is let go of at once";
}

// A stand-in for a file system that cannot exchange names.
int NoExchange(const char* from, const char* to, unsigned int flags) {
  if ((flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

TEST_F(FilesTest, ReplaceWithoutALookRenamesWhereNamesCannotBeExchanged) {
  for (const bool holding : {false, true}) {
    SCOPED_TRACE(holding ? "holding" : "not holding");
    WriteHost(temp_.Host("page.html"), "old");
    WriteHost(temp_.Host("new.tmp"), "new");
    if (holding) WantHolds();
    Plat_Syscalls().renameat2 = NoExchange;
    const bool replaced = Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true);
    Plat_RestoreSyscalls();
    Plat_FaultReset();
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadHost(temp_.Host("page.html")), "new");
    EXPECT_EQ(Names(temp_.Host()), std::vector<std::string>{"page.html"});
    ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));
    EXPECT_EQ(HeldOldFiles(), 0);
  }
}

// A stand-in for an unlink that waits on the device, as freeing a file's blocks with a discard does.
int SlowUnlink(const char* path) {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return unlink(path);
}

// An old file is freed by the replacement itself while that waits on nothing. A free that waited
// makes the next replacements hold their old files for the helper (the look holds, and a
// replacement without the look's hold takes its own), for a run of replacements; then the look
// holds nothing again, and when the free that ends a run waits too, the next run is longer. Every
// old file is freed by the sync, and nothing else is left.
TEST_F(FilesTest, AFreeThatWaitedMakesTheNextReplacementsHoldTheirOldFiles) {
  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));  // old files of earlier tests let go of
  const int descriptors = OpenDescriptors();
  WriteHost(temp_.Host("page.html"), "old");
  WriteHost(temp_.Host("new.tmp"), "first");
  int32_t looks = Plat_CallCount(PlatCall::Stat);
  ASSERT_TRUE(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true));
  EXPECT_EQ(Plat_CallCount(PlatCall::Stat), looks) << "no hold taken";
  EXPECT_EQ(HeldOldFiles(), 0) << "the old file is freed at once";
  EXPECT_EQ(OpenDescriptors(), descriptors);

  Plat_FaultReset();
  const auto replaceSlowly = [this](const char* content) {
    WriteHost(temp_.Host("new.tmp"), content);
    Plat_Syscalls().unlink = SlowUnlink;
    const bool replaced = Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true);
    Plat_RestoreSyscalls();
    return replaced;
  };
  // The looks that hold, up to the first that does not.
  const auto holdingLooks = [] {
    int holds = 0;
    for (uint32_t mode = 0; holds < 100000; ++holds) {
      PlatHold hold = nullptr;
      Plat_LookAndHold("t:\\page.html", &mode, &hold);
      if (hold == nullptr) break;
      Plat_DropHold(hold);
    }
    return holds;
  };
  ASSERT_TRUE(replaceSlowly("second"));
  EXPECT_EQ(ReadHost(temp_.Host("page.html")), "second");
  uint32_t mode = 0;
  PlatHold hold = nullptr;
  EXPECT_NE(Plat_LookAndHold("t:\\page.html", &mode, &hold), PLAT_INVALID_ATTRIBUTES);
  EXPECT_NE(hold, nullptr) << "the look after a free that waited holds";
  WriteHost(temp_.Host("new.tmp"), "third");
  EXPECT_TRUE(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true, hold));
  looks = Plat_CallCount(PlatCall::Stat);
  WriteHost(temp_.Host("new.tmp"), "fourth");
  EXPECT_TRUE(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true));
  EXPECT_EQ(Plat_CallCount(PlatCall::Stat), looks + 1) << "a hold of its own";
  const int firstRun = holdingLooks() + 2;
  EXPECT_GT(firstRun, 2);
  EXPECT_LT(firstRun, 100000) << "the holds never ended";

  ASSERT_TRUE(replaceSlowly("fifth"));  // the free that ends the run waits as well
  const int secondRun = holdingLooks();
  EXPECT_GT(secondRun, firstRun);
  EXPECT_LT(secondRun, 100000) << "the holds never ended";

  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));
  EXPECT_EQ(HeldOldFiles(), 0);
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(Names(temp_.Host()), std::vector<std::string>{"page.html"});
  EXPECT_EQ(ReadHost(temp_.Host("page.html")), "fifth");
}

// A process that ends without the sync leaves no name behind: the held old files go with it.
TEST_F(FilesTest, AProcessEndingWithoutTheSyncLeavesNothingBehind) {
  for (int i = 0; i < 20; ++i) WriteHost(temp_.Host("page" + std::to_string(i)), "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = true;
    WantHolds();  // the old files are held when the process ends
    for (int i = 0; i < 20; ++i) {
      const std::string name = "t:\\page" + std::to_string(i);
      WriteHost(temp_.Host("page" + std::to_string(i) + ".tmp"), "new");
      ok = Plat_ReplaceFileUnchecked((name + ".tmp").c_str(), name.c_str(), true) && ok;
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> names = Names(temp_.Host());
  EXPECT_EQ(names.size(), 20u);
  for (const std::string& name : names) EXPECT_EQ(ReadHost(temp_.Host(name)), "new") << name;
}

// A replacement handed the hold of its look exchanges with the file held, takes no hold of its
// own, and lets go of it on every way out: replaced, refused by a directory that took the file's
// place, or failing before it changed anything.
TEST_F(FilesTest, ReplaceWithoutALookUsesTheHoldOfTheLook) {
  ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));  // old files of earlier tests let go of
  const int descriptors = OpenDescriptors();
  const struct {
    bool directory;  // a directory takes the file's place after the look
    bool failRename;
    bool ok;
  } rows[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "directory " << row.directory << " failing rename " << row.failRename);
    std::filesystem::remove_all(temp_.Host("page.html"));
    WriteHost(temp_.Host("page.html"), "old");
    WriteHost(temp_.Host("new.tmp"), "new");
    uint32_t mode = 0;
    PlatHold hold = nullptr;
    WantHolds();
    ASSERT_NE(Plat_LookAndHold("t:\\page.html", &mode, &hold), PLAT_INVALID_ATTRIBUTES);
    ASSERT_NE(hold, nullptr);
    if (row.directory) {
      ASSERT_EQ(unlink(temp_.Host("page.html").c_str()), 0);
      ASSERT_EQ(mkdir(temp_.Host("page.html").c_str(), 0755), 0);
    }
    Plat_FaultReset();
    WantHolds();  // so that a hold of its own would be taken, were the look's not used
    if (row.failRename) Plat_FailNth(PlatCall::Rename, 1, PlatFault::Io);
    EXPECT_EQ(Plat_ReplaceFileUnchecked("t:\\new.tmp", "t:\\page.html", true, hold), row.ok);
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 0) << "no hold of its own";
    Plat_FaultReset();
    if (row.ok) {
      EXPECT_EQ(ReadHost(temp_.Host("page.html")), "new");
      EXPECT_EQ(Names(temp_.Host()), std::vector<std::string>{"page.html"});
    } else {
      EXPECT_EQ(std::filesystem::is_directory(temp_.Host("page.html")), row.directory);
      EXPECT_EQ(ReadHost(temp_.Host("new.tmp")), "new");
      std::filesystem::remove(temp_.Host("new.tmp"));
    }
    ASSERT_TRUE(Plat_SyncFileSystem("t:\\"));
    EXPECT_EQ(HeldOldFiles(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  std::filesystem::remove_all(temp_.Host("page.html"));
}

}  // namespace
