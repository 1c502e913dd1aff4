// trace_wrappers_test.cpp — the base library's trace wrappers hand their level letter, channel
// and message to the trace library, seen through its callback and debug output.
#include "trace/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/callback_recorder.h"

namespace {

// The recorder and the library's settings are process-wide, so SetUp puts the settings it touches
// back to a known state before each test.
class TraceWrappersTest : public testing::Test {
 protected:
  void SetUp() override {
    // POSIX offsets count west of UTC, so -5:30 means local time runs 5:30 ahead of it.
    setenv("TZ", "<+0530>-5:30", 1);
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 1);
    Observer_Func_i(&CallbackRecorder::Record);
    // The recorder's members are static and would otherwise still hold the previous test's tokens.
    CallbackRecorder::Reset();
  }
  void TearDown() override { Observer_Func_i(nullptr); }
};

struct Row {
  const char* what;
  std::function<void()> call;
  const char* calls;    // what the callback received
  const char* printed;  // what reaches the debug output
};

// The letter comes back as a word ("i" as "init"). With neither level nor channel there is no
// header token at all.
TEST_F(TraceWrappersTest, WrappersPassTheirLevelLetter) {
  const Row rows[] = {
      {"warn", [] { Trace_Warn(nullptr, "x=%d\n", 5); }, "[warn|~]<x=5\n>$", "x=5\n"},
      {"error", [] { Trace_Error("db", "bad %s\n", "key"); }, "[error|db]<bad key\n>$", "error<db>: bad key\n"},
      {"info", [] { Trace_Info("ui", "100%% %U\n", 1234567u); }, "[init|ui]<100% 1.234.567\n>$",
       "init<ui>: 100% 1.234.567\n"},
      {"plain", [] { Trace_Printf("io", "%-4s|\n", "ab"); }, "[~|io]<ab  |\n>$", "ab  |\n"},
      {"plain no channel", [] { Trace_Printf(nullptr, "%%s\n"); }, "<%s\n>$", "%s\n"},
  };
  for (const Row& row : rows) {
    CallbackRecorder::Reset();
    // The wrapper has to run between this call and GetCapturedStderr, or its output escapes the
    // comparison.
    testing::internal::CaptureStderr();
    row.call();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CallbackRecorder::calls, row.calls) << row.what;
    EXPECT_EQ(printed, row.printed) << row.what;
  }
}

TEST_F(TraceWrappersTest, WrapperLevelsMeetTheFilter) {
  Observer_EnableOutput_ii(1, 0);
  // A filtered warning leaves no token, not even its "$".
  Observer_WarnState_i(0);
  Trace_Warn("main", "w");
  Trace_Error("main", "e");
  // SetUp does not restore this state, so leaving it at 0 would carry over into later tests.
  Observer_WarnState_i(1);
  EXPECT_EQ(CallbackRecorder::calls, "[error|main]<e>$");
}

TEST_F(TraceWrappersTest, PrintTimePassesChannelAndFormatWithoutLevel) {
  testing::internal::CaptureStderr();
  Trace_PrintTime("clock", "no conversions");
  // PrintTime adds no newline; this second message ends the line.
  Trace_Printf("clock", "!\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no conversions!\n");
  EXPECT_EQ(CallbackRecorder::calls, "[~|clock]<no conversions>$<!\n>$");
}

TEST_F(TraceWrappersTest, PrintTimeWithoutFormatUsesTheDefault) {
  testing::internal::CaptureStderr();
  Trace_PrintTime(nullptr, nullptr);
  Trace_Printf(nullptr, "\n");
  // The text is dropped, but the capture must end before another can start.
  testing::internal::GetCapturedStderr();
  // The clock's value varies, so only its shape is matched; "\\$" is the literal end token.
  EXPECT_THAT(CallbackRecorder::calls,
              testing::MatchesRegex("<[A-Z][a-z]+day [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}>\\$<\n>\\$"));
}

}  // namespace
