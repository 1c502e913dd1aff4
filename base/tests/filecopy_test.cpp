// filecopy_test.cpp — whole-file copy: content, append, dates, refused targets and failures.
//
// A copy must never report success for a target that did not receive every byte, and must never
// touch a file it is asked to copy onto itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errnum.h"
#include "base/file.h"
#include "base/stream.h"
#include "platform/fault.h"
#include "support/temp_drive.h"
#include "support/stream_files_test.h"

namespace {


std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('A' + (i * 13 + i / 977) % 26);
  return text;
}

class FileCopyTest : public StreamFilesTest {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    StreamFilesTest::SetUp();
  }
  int64_t Copy(const std::string& from, const std::string& to, uint32_t flags) {
    return File_Copy(Name(from).c_str(), Name(to).c_str(), flags);
  }
  void MakeReadOnly(const std::string& file) {
    std::filesystem::permissions(drive_.Host(file), std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
};

TEST_F(FileCopyTest, CopiesEveryByteAcrossSeveralBlocks) {
  const std::string text = Pattern(70001);  // two whole 32000-byte blocks and a rest
  drive_.Write("src.bin", text);
  drive_.Write("dst.bin", "old content that is longer than nothing");
  EXPECT_EQ(Copy("src.bin", "dst.bin", 0), 70001);
  EXPECT_EQ(drive_.Read("dst.bin"), text);
  EXPECT_EQ(drive_.Read("src.bin"), text);
}

TEST_F(FileCopyTest, ExactMultipleOfTheBlockSize) {
  const std::string text = Pattern(64000);
  drive_.Write("src.bin", text);
  EXPECT_EQ(Copy("src.bin", "dst.bin", 0), 64000);
  EXPECT_EQ(drive_.Read("dst.bin"), text);
}

TEST_F(FileCopyTest, EmptySourceGivesAnEmptyTarget) {
  drive_.Write("empty.txt", "");
  drive_.Write("dst.txt", "something");
  EXPECT_EQ(Copy("empty.txt", "dst.txt", 0), 0);
  EXPECT_TRUE(std::filesystem::exists(drive_.Host("dst.txt")));
  EXPECT_EQ(drive_.Read("dst.txt"), "");
}

TEST_F(FileCopyTest, AppendFlagAddsToTheTarget) {
  drive_.Write("src.txt", "def");
  drive_.Write("dst.txt", "abc");
  EXPECT_EQ(Copy("src.txt", "dst.txt", FILECOPY_APPEND), 3);
  EXPECT_EQ(drive_.Read("dst.txt"), "abcdef");
  EXPECT_EQ(Copy("src.txt", "new.txt", FILECOPY_APPEND), 3);
  EXPECT_EQ(drive_.Read("new.txt"), "def");
}

TEST_F(FileCopyTest, TargetTakesTheSourceDateUnlessKeepDate) {
  drive_.Write("src.txt", "dated");
  // 2001-02-03 04:05:06 as a file time (100 ns since 1601), in UTC.
  const uint64_t old = (981173106ull + 11644473600ull) * 10000000ull;
  ASSERT_EQ(File_SetDate(Name("src.txt").c_str(), old), 1);

  EXPECT_EQ(Copy("src.txt", "same-date.txt", 0), 5);
  uint64_t date = 0;
  ASSERT_TRUE(File_GetDate(Name("same-date.txt").c_str(), &date));
  EXPECT_EQ(date, old);

  EXPECT_EQ(Copy("src.txt", "new-date.txt", FILECOPY_KEEP_DATE), 5);
  ASSERT_TRUE(File_GetDate(Name("new-date.txt").c_str(), &date));
  // The copy was made now, years after the source's date.
  EXPECT_GT(date, old + 10000000ull * 3600 * 24 * 365);
}

TEST_F(FileCopyTest, SameFileIsRefusedWithoutTouchingIt) {
  drive_.Write("one.txt", "precious");
  std::filesystem::create_directory(drive_.Host("sub"));
  std::filesystem::create_hard_link(drive_.Host("one.txt"), drive_.Host("sub/link.txt"));
  const char* targets[] = {"one.txt", "sub\\..\\one.txt", ".\\one.txt", "sub\\link.txt", "sub/link.txt"};
  for (const char* target : targets) {
    for (uint32_t flags : {0u, uint32_t{FILECOPY_APPEND}, uint32_t{FILECOPY_CLEAR_READONLY}}) {
      Errno_Set(0);
      EXPECT_EQ(Copy("one.txt", target, flags), -1) << target;
      EXPECT_EQ(Errno_Get(), ERRNUM_INVAL) << target;
      EXPECT_EQ(drive_.Read("one.txt"), "precious") << target;
    }
  }
}

TEST_F(FileCopyTest, ReadOnlyTargetFailsEvenForRootUnlessCleared) {
  drive_.Write("src.txt", "new");
  drive_.Write("ro.txt", "old");
  MakeReadOnly("ro.txt");
  EXPECT_EQ(Copy("src.txt", "ro.txt", 0), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_ACCES);
  EXPECT_EQ(drive_.Read("ro.txt"), "old");
  EXPECT_EQ(Copy("src.txt", "ro.txt", FILECOPY_APPEND), -1);
  EXPECT_EQ(drive_.Read("ro.txt"), "old");

  EXPECT_EQ(Copy("src.txt", "ro.txt", FILECOPY_CLEAR_READONLY), 3);
  EXPECT_EQ(drive_.Read("ro.txt"), "new");
  EXPECT_NE(File_GetAttributes(Name("ro.txt").c_str()) & FILE_ATTR_WRITABLE, 0);
}

TEST_F(FileCopyTest, MissingSourceFailsAndCreatesNothing) {
  Errno_Set(0);
  EXPECT_EQ(Copy("missing.txt", "dst.txt", 0), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  EXPECT_FALSE(std::filesystem::exists(drive_.Host("dst.txt")));
}

TEST_F(FileCopyTest, FailuresOfReadWriteAndCloseAreReported) {
  const std::string text = Pattern(40000);
  drive_.Write("src.bin", text);
  struct Row {
    PlatCall call;
    int32_t nth;
  };
  // A failed read must not pass for the end of the file; a full disk that shows only when the
  // target is closed must not pass for a finished copy.
  const Row rows[] = {
      {PlatCall::Read, 1}, {PlatCall::Read, 2}, {PlatCall::Write, 1}, {PlatCall::Write, 2}, {PlatCall::Close, 1},
  };
  for (const Row& row : rows) {
    Plat_FaultReset();
    Plat_FailNth(row.call, row.nth, PlatFault::NoSpace);
    EXPECT_EQ(Copy("src.bin", "dst.bin", 0), -1) << static_cast<int>(row.call) << "/" << row.nth;
    EXPECT_GE(Plat_CallCount(row.call), row.nth);
  }
  Plat_FaultReset();
  EXPECT_EQ(Copy("src.bin", "dst.bin", 0), 40000);
  EXPECT_EQ(drive_.Read("dst.bin"), text);
}

TEST_F(FileCopyTest, AFailedCopyLeavesThePreviousTargetAsItWas) {
  const std::string text = Pattern(70001);
  drive_.Write("src.bin", text);
  const std::string previous = "the previous copy, which must survive a failed one";
  // Every kind of call a replacing copy makes, failed in turn from the first call on, until the
  // copy goes through: each failure is reported and leaves the previous target and no other file.
  for (const PlatCall call : {PlatCall::Open, PlatCall::Read, PlatCall::Write, PlatCall::Fsync, PlatCall::Close,
                              PlatCall::Rename, PlatCall::Stat, PlatCall::Chmod}) {
    for (int32_t nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(call) << "/" << nth);
      Plat_FaultReset();
      drive_.Write("dst.bin", previous);
      Plat_FailNth(call, nth, PlatFault::NoSpace);
      Errno_Set(0);
      const int64_t copied = Copy("src.bin", "dst.bin", 0);
      const bool reached = Plat_CallCount(call) >= nth;
      Plat_FaultReset();
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(drive_.Host())) {
        names.push_back(entry.path().filename().string());
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"dst.bin", "src.bin"}));
      if (!reached) {
        // The copy made fewer such calls than nth: it went through untouched.
        EXPECT_EQ(copied, 70001);
        EXPECT_TRUE(drive_.Read("dst.bin") == text);
        break;
      }
      if (copied == -1) {
        EXPECT_NE(Errno_Get(), 0);
        EXPECT_TRUE(drive_.Read("dst.bin") == previous) << drive_.Read("dst.bin").substr(0, 60);
      } else {
        // A failed call the copy can do without (a look that only informs it) changes nothing.
        EXPECT_EQ(copied, 70001);
        EXPECT_TRUE(drive_.Read("dst.bin") == text);
      }
      ASSERT_LT(nth, 50) << "the copy keeps making calls of this kind";
    }
  }
}

TEST_F(FileCopyTest, CopyDataTakesTheRestOfTheSource) {
  drive_.Write("src.txt", "0123456789");
  Stream* from = Stream_Open(Name("src.txt").c_str(), "rb");
  Stream* to = Stream_Open(Name("dst.txt").c_str(), "wb");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(Stream_Seek(from, 4, 0), 0);
  EXPECT_EQ(Stream_CopyData(from, to), 6);
  EXPECT_EQ(Stream_Close(to), 0);
  EXPECT_EQ(Stream_Close(from), 0);
  EXPECT_EQ(drive_.Read("dst.txt"), "456789");
}

}  // namespace
