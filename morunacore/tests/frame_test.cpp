// frame_test.cpp — the library frame and type objects through the C interface only.
#include <gtest/gtest.h>

#include <cstring>

#include "moruna.h"

// Checks the library through its C calls alone, with the last error read back after a call to see
// how it ended. The tests share one database, kept alive by a use count on which the library's
// attach holds one use. Each test therefore frees the types and drivers it makes and balances its
// own Init and Cleanup calls. The last test alone spends the attach's use, then takes a new one so
// that the count ends at one again.
TEST(MorunaFrame, InfoAnswers) {
  struct Row {
    int32_t query, expected;
  } rows[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const Row& r : rows) EXPECT_EQ(Moruna_Info_i(r.query), r.expected) << r.query;
}

TEST(MorunaFrame, UseCountKeepsTheDatabaseUntilTheLastCleanup) {
  // The library's attach holds one use; three more are stacked on it.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Moruna_Init(), 1);
  MorunaType* y = Moruna_AllocType_si("kept");
  ASSERT_NE(y, nullptr);
  // Count: 1 from the attach, plus 3, minus 3, leaves 1, so y must still be readable.
  for (int i = 0; i < 3; ++i) Moruna_Cleanup();
  // Still alive: the attach's use remains.
  char buf[8];
  EXPECT_EQ(Moruna_ReadString_ysi(y, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "kept");
  Moruna_Free_y(y);
}

TEST(MorunaFrame, LastErrorFollowsTheLatestCall) {
  MorunaType* y = Moruna_AllocType_si("dir");
  char buf[4] = {'x', 'x', 'x', 'x'};
  // "dir" needs 4 bytes with its terminator, so 3 are refused with error 10 and the text is not
  // cut short; the buffer's first byte is still cleared.
  EXPECT_EQ(Moruna_ReadString_ysi(y, buf, 3), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(Moruna_LastError(), 10);  // reading it changes nothing
  EXPECT_EQ(Moruna_ReadString_ysi(y, buf, 4), 1);
  EXPECT_STREQ(buf, "dir");
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_y(y);
}

TEST(MorunaFrame, DebugChangesNoBehaviour) {
  Moruna_Debug(1);
  EXPECT_EQ(Moruna_Info_i(1), 1);
  MorunaType* y = Moruna_AllocType_si("x");
  EXPECT_NE(y, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_y(y);
  Moruna_Debug(0);
}

TEST(MorunaTypes, CloneComparesEqualAndCaseCounts) {
  MorunaType* y = Moruna_AllocType_si("object.project");
  MorunaType* c = Moruna_Clone_y(y);
  MorunaType* other = Moruna_AllocType_si("object.html");
  EXPECT_EQ(Moruna_IsEqual_yy(y, c), 1);
  EXPECT_EQ(Moruna_IsEqual_yy(y, other), 0);
  EXPECT_EQ(Moruna_IsEqual_ys(y, "object.project"), 1);
  EXPECT_EQ(Moruna_IsEqual_ys(y, "Object.Project"), 0);
  Moruna_Free_y(y);
  EXPECT_EQ(Moruna_IsEqual_ys(c, "object.project"), 1);  // the clone keeps its own reference
  Moruna_Free_y(c);
  Moruna_Free_y(other);
}

namespace {
// The driver test below sends no read, so this only fills the read slot at registration.
int32_t FailingRead(MorunaHandlerContext* h, MorunaType*, void*, int32_t) {
  Moruna_SetError_hi(h, 3);
  return 0;
}
}  // namespace

TEST(MorunaDrivers, RegistrationNeedsANameAndFreeingSucceeds) {
  EXPECT_EQ(Moruna_AllocDriver_ysi6(nullptr, nullptr, 8, nullptr, nullptr, nullptr, FailingRead, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
  MorunaType* y = Moruna_AllocType_si("object.frame");
  MorunaDriver* d =
      Moruna_AllocDirDriver_ysi6(y, nullptr, 8, nullptr, nullptr, nullptr, FailingRead, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  // The successful registration has replaced the 4 left by the refused one.
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_d(d);
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_y(y);
}

TEST(MorunaFrame, LastCleanupDestroysAndInitBuildsAFreshDatabase) {
  ASSERT_EQ(Moruna_Init(), 1);
  ASSERT_EQ(Moruna_Init(), 1);
  // Three uses are held here, the attach's and two more, so the third Cleanup brings the count to
  // 0.
  Moruna_Cleanup();
  Moruna_Cleanup();
  Moruna_Cleanup();  // the attach's own use: the database goes
  EXPECT_EQ(Moruna_AllocType_si("gone"), nullptr);
  EXPECT_EQ(Moruna_LastError(), 1);
  ASSERT_EQ(Moruna_Init(), 1);  // a fresh database, held like the attach's
  MorunaType* y = Moruna_AllocType_si("back");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_IsEqual_ys(y, "back"), 1);
  Moruna_Free_y(y);
}
