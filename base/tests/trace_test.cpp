// trace_test.cpp — the trace wrappers hand level letters, channel and message to the trace
// library's print exports (here their stand-in, which records the last call).
#include "base/trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../src/observer_standin.h"
#include "base/debug.h"

namespace {

class TraceTest : public testing::Test {
 protected:
  void SetUp() override {
    Debug_SetMode(DEBUG_MODE_STDERR);
    ObserverStandIn_Reset();
  }
};

struct Row {
  const char* what;
  std::function<void()> call;
  const char* levels;   // null: none passed
  const char* channel;  // null: none passed
  const char* text;
  const char* printed;  // what reaches the debug output
};

TEST_F(TraceTest, WrappersPassTheirLevelLetter) {
  // With no level the printed text has no prefix, even when a channel is given ("io" prints just
  // "ab  |"). Level "i" prints as "init", and "%%s" comes out as "%s", so the finished text is not
  // formatted a second time.
  const Row rows[] = {
      {"warn", [] { Trace_Warn(nullptr, "x=%d\n", 5); }, "w", nullptr, "x=5\n", "warn<>: x=5\n"},
      {"error", [] { Trace_Error("db", "bad %s\n", "key"); }, "e", "db", "bad key\n", "error<db>: bad key\n"},
      {"info", [] { Trace_Info("ui", "100%% %U", 1234567u); }, "i", "ui", "100% 1.234.567", "init<ui>: 100% 1.234.567"},
      {"plain", [] { Trace_Printf("io", "%-4s|", "ab"); }, nullptr, "io", "ab  |", "ab  |"},
      {"plain no channel", [] { Trace_Printf(nullptr, "%%s"); }, nullptr, nullptr, "%s", "%s"},
  };
  for (const Row& row : rows) {
    // The record is cleared for each row because calls must be exactly 1.
    ObserverStandIn_Reset();
    testing::internal::CaptureStderr();
    row.call();
    std::string printed = testing::internal::GetCapturedStderr();
    const ObserverStandInRecord& last = ObserverStandIn_Last();
    EXPECT_EQ(last.calls, 1) << row.what;
    EXPECT_FALSE(last.timeCall) << row.what;
    // A null is recorded as an empty string plus a flag, so the flag is what tells null from "".
    EXPECT_EQ(last.levelsNull, row.levels == nullptr) << row.what;
    EXPECT_EQ(last.levels, row.levels != nullptr ? row.levels : "") << row.what;
    EXPECT_EQ(last.channelNull, row.channel == nullptr) << row.what;
    EXPECT_EQ(last.channel, row.channel != nullptr ? row.channel : "") << row.what;
    EXPECT_EQ(last.text, row.text) << row.what;
    EXPECT_EQ(printed, row.printed) << row.what;
  }
}

TEST_F(TraceTest, PrintTimePassesChannelAndFormatWithoutLevel) {
  testing::internal::CaptureStderr();
  // A format without conversions keeps the expected text independent of the clock.
  Trace_PrintTime("clock", "no conversions");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "no conversions");
  const ObserverStandInRecord& last = ObserverStandIn_Last();
  EXPECT_TRUE(last.timeCall);
  EXPECT_TRUE(last.levelsNull);
  EXPECT_EQ(last.channel, "clock");
  EXPECT_FALSE(last.timeFormatNull);
  EXPECT_EQ(last.timeFormat, "no conversions");
  EXPECT_EQ(last.text, "no conversions");
}

TEST_F(TraceTest, PrintTimeWithoutFormatUsesTheDefault) {
  testing::internal::CaptureStderr();
  Trace_PrintTime(nullptr, nullptr);
  // The text depends on the clock and is dropped, but the call is still needed to end the capture.
  testing::internal::GetCapturedStderr();
  const ObserverStandInRecord& last = ObserverStandIn_Last();
  EXPECT_TRUE(last.timeCall);
  EXPECT_TRUE(last.channelNull);
  // The null arrives unchanged, so the default format is chosen behind the wrapper, not in it.
  EXPECT_TRUE(last.timeFormatNull);
  // "%A %d-%b-%Y %T", whatever the clock says.
  EXPECT_THAT(last.text, testing::MatchesRegex("[A-Z][a-z]+day [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

}  // namespace
