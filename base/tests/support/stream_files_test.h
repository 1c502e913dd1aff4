// stream_files_test.h — fixture for tests of file streams on a temporary drive "t:".
//
// Each test gets a fresh drive, the I/O mutex and a clean fault table; when it ends, no handle
// slot may still be open, which catches streams and copies that leak their file.
#ifndef BASE_TESTS_SUPPORT_STREAM_FILES_TEST_H
#define BASE_TESTS_SUPPORT_STREAM_FILES_TEST_H

#include <gtest/gtest.h>

#include <string>

#include "base/stream.h"
#include "platform/fault.h"
#include "support/temp_drive.h"

/// The name of a file on the test drive, in the system's form.
inline std::string Name(const std::string& file) { return "t:\\" + file; }

inline int32_t SlotsInUse() {
  int32_t used = 0;
  for (int32_t i = 3; i < FD_TABLE_SIZE; ++i) used += Fd_GetHandle(i) != nullptr ? 1 : 0;
  return used;
}

class StreamFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(IoMutex_Create(), 1);
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    EXPECT_EQ(SlotsInUse(), 0) << "a test left a file open";
    IoMutex_Close();
  }

  TempDrive drive_;
};

#endif  // BASE_TESTS_SUPPORT_STREAM_FILES_TEST_H
