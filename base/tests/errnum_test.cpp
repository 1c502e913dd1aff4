// errnum_test.cpp — the error number, the system-code mapping and the message texts.
#include "base/errnum.h"

#include <gtest/gtest.h>

#include "platform/lasterror.h"

namespace {

// Checks that the error number, the recorded system code and the message texts agree with each
// other. Values go in through Errno_Set, Errno_FromWin32 or Errno_FromLastError and come back
// through the getters and the text functions. The state outlives a call, so a case sets what it
// later reads instead of relying on an earlier case.
TEST(Errno, SetAndGetKeepTheNumber) {
  Errno_Set(34);
  EXPECT_EQ(Errno_Get(), 34);
  Errno_Set(0);
  EXPECT_EQ(Errno_Get(), 0);
}

TEST(Errno, SystemCodesMapThroughTheTable) {
  const struct {
    uint32_t code;
    int32_t number;
  } rows[] = {
      {0, 0},     {2, 2},     {3, 2},     {5, 13},    {19, 13},  {32, 13}, {8, 12},
      {14, 12},   {123, 22},  {183, 201}, {1, 201},   {6, 201},  {18, 201}, {87, 201},
      {112, 201}, {145, 201}, {1117, 201}, {0xFFFFFFFFu, 201},
  };
  for (const auto& row : rows) {
    // -7 appears in no row, so a mapping that stored nothing would show up, even for code 0.
    Errno_Set(-7);
    Errno_FromWin32(row.code);
    EXPECT_EQ(Errno_Get(), row.number) << row.code;
    // Many codes share 201; the recorded code still tells 1 from 183.
    EXPECT_EQ(Errno_GetWin32(), row.code);
  }
}

TEST(Errno, FromLastErrorReadsTheThreadsSystemCode) {
  Plat_SetLastError(PLAT_ERROR_ACCESS_DENIED);
  Errno_FromLastError();
  EXPECT_EQ(Errno_Get(), 13);
  EXPECT_EQ(Errno_GetWin32(), 5u);
  Plat_SetLastError(PLAT_ERROR_ALREADY_EXISTS);
  Errno_FromLastError();
  EXPECT_EQ(Errno_Get(), 201);
  EXPECT_EQ(Errno_GetWin32(), 183u);
}

TEST(Errno, ClearResetsNumberAndRecordedCode) {
  Errno_FromWin32(5);
  Errno_Clear();
  EXPECT_EQ(Errno_Get(), 0);
  EXPECT_EQ(Errno_GetWin32(), 0u);
}

TEST(Errno, TextsOfTheNumbers) {
  const struct {
    int32_t number;
    const char* text;
  } rows[] = {
      {0, "no error"},
      {2, "No such file or directory"},
      {12, "Cannot allocate memory"},
      {13, "Permission denied"},
      {22, "Invalid argument or name"},
      {201, "unknown error"},
      {1, "undefined error-code"},
      {34, "undefined error-code"},
      {-1, "undefined error-code"},
      {200, "undefined error-code"},
  };
  for (const auto& row : rows) EXPECT_STREQ(Errno_Text(row.number), row.text) << row.number;
  Errno_FromWin32(3);
  EXPECT_STREQ(Errno_LastText(), "No such file or directory");
  // Sets the number without a system code: the last text must follow the number, not the earlier
  // code 3.
  Errno_Set(34);
  EXPECT_STREQ(Errno_LastText(), "undefined error-code");
}

}  // namespace
