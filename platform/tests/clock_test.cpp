// clock_test.cpp — the local wall-clock rule under fixed zones.
//
// Each test sets TZ itself (POSIX rule strings need no zone database) and restores the caller's
// setting afterwards, so nothing depends on the machine's zone or clock.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr uint64_t kTicks = 10000000;
constexpr int64_t kEpoch = 11644473600;
// Central European time with its summer rule: +1h in winter, +2h from the last Sunday of March
// 01:00 UTC to the last Sunday of October 01:00 UTC.
constexpr const char* kBerlinRule = "CET-1CEST,M3.5.0,M10.5.0/3";

// Instants (UTC) used below.
constexpr int64_t kJan15Noon2021 = 1610712000;   // 2021-01-15 12:00:00 UTC
constexpr int64_t kJul15Noon2021 = 1626350400;   // 2021-07-15 12:00:00 UTC
constexpr int64_t kSpringGap2021 = 1616893200;   // 2021-03-28 01:00:00 UTC, clocks 02:00 -> 03:00
constexpr int64_t kAutumnBack2021 = 1635642000;  // 2021-10-31 01:00:00 UTC, clocks 03:00 -> 02:00

uint64_t FileTimeOfReading(int64_t localUnixSeconds) {
  return static_cast<uint64_t>(localUnixSeconds + kEpoch) * kTicks;
}

class ClockTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(ClockTest, UtcAddsOnlyTheEpochDistance) {
  UseZone("UTC");
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(0, 0), static_cast<uint64_t>(kEpoch) * kTicks);
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(kJul15Noon2021, 0), FileTimeOfReading(kJul15Noon2021));
  // Whole 100-ns ticks of the nanoseconds are kept, the rest is cut off.
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(0, 123456789), static_cast<uint64_t>(kEpoch) * kTicks + 1234567);
}

TEST_F(ClockTest, OffsetFollowsTheSeasonOfEachInstant) {
  struct Row {
    int64_t instant;
    int64_t offset;
    bool readingRepeats;  // the wall clock shows this reading twice that night
  };
  const Row rows[] = {
      {kJan15Noon2021, 3600, false},
      {kJul15Noon2021, 7200, false},
      {kSpringGap2021 - 1, 3600, false},
      {kSpringGap2021, 7200, false},
      {kAutumnBack2021 - 1, 7200, true},
      {kAutumnBack2021, 3600, true},
      {kAutumnBack2021 + 3600, 3600, false},
  };
  UseZone(kBerlinRule);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.instant);
    EXPECT_EQ(Plat_UtcOffsetAt(row.instant), row.offset);
    EXPECT_EQ(Plat_LocalFileTimeFromUnix(row.instant, 0), FileTimeOfReading(row.instant + row.offset));
    if (row.readingRepeats) continue;
    uint32_t ns = 1;
    EXPECT_EQ(Plat_UnixFromLocalFileTime(FileTimeOfReading(row.instant + row.offset), &ns), row.instant);
    EXPECT_EQ(ns, 0u);
  }
}

TEST_F(ClockTest, NamedZoneFromTheDatabase) {
  if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) GTEST_SKIP() << "no zone database here";
  UseZone("Europe/Berlin");
  EXPECT_EQ(Plat_UtcOffsetAt(kJan15Noon2021), 3600);
  EXPECT_EQ(Plat_UtcOffsetAt(kJul15Noon2021), 7200);
}

TEST_F(ClockTest, NegativeOffsetsAndHalfHours) {
  UseZone("<-0330>3:30");
  EXPECT_EQ(Plat_UtcOffsetAt(kJan15Noon2021), -12600);
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(kJan15Noon2021, 0), FileTimeOfReading(kJan15Noon2021 - 12600));
  EXPECT_EQ(Plat_UnixFromLocalFileTime(FileTimeOfReading(kJan15Noon2021 - 12600), nullptr), kJan15Noon2021);
}

TEST_F(ClockTest, InverseKeepsSubSecondTicks) {
  UseZone(kBerlinRule);
  uint32_t ns = 0;
  EXPECT_EQ(Plat_UnixFromLocalFileTime(FileTimeOfReading(kJan15Noon2021 + 3600) + 1234567, &ns), kJan15Noon2021);
  EXPECT_EQ(ns, 123456700u);
}

TEST_F(ClockTest, RepeatedReadingPicksTheEarlierInstant) {
  UseZone(kBerlinRule);
  // 02:30 local happens at 00:30 UTC (summer time) and again at 01:30 UTC (winter time).
  const int64_t firstPass = kAutumnBack2021 - 1800;
  const int64_t secondPass = kAutumnBack2021 + 1800;
  ASSERT_EQ(Plat_LocalFileTimeFromUnix(firstPass, 0), Plat_LocalFileTimeFromUnix(secondPass, 0));
  EXPECT_EQ(Plat_UnixFromLocalFileTime(Plat_LocalFileTimeFromUnix(secondPass, 0), nullptr), firstPass);
}

TEST_F(ClockTest, SkippedReadingUsesTheOffsetBeforeTheJump) {
  UseZone(kBerlinRule);
  // 02:30 local never happens on 28 March 2021; under +1h it is 01:30 UTC, which reads 03:30.
  const uint64_t skipped = FileTimeOfReading(kSpringGap2021 + 3600 + 1800);
  const int64_t instant = Plat_UnixFromLocalFileTime(skipped, nullptr);
  EXPECT_EQ(instant, kSpringGap2021 + 1800);
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(instant, 0), skipped + 3600 * kTicks);
}

TEST_F(ClockTest, ReadingsOutsideTheRangeAreClamped) {
  UseZone("UTC");
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(-kEpoch - 1, 0), 0u);
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(-kEpoch, 0), 0u);
  EXPECT_EQ(Plat_LocalFileTimeFromUnix(INT64_MAX, 0), UINT64_MAX);
  EXPECT_EQ(Plat_UnixFromLocalFileTime(0, nullptr), -kEpoch);
}

TEST_F(ClockTest, NowIsTheWallClockUnderTheZone) {
  // Compared with the system clock read around it, not with any fixed value. The readings around
  // it come from the same clock: time() reads a coarser one that can still show the last second
  // for a moment after the precise clock has passed into the next.
  UseZone("<+05>-5");
  timespec before{};
  timespec after{};
  ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &before), 0);
  const uint64_t now = Plat_NowLocalFileTime();
  ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &after), 0);
  EXPECT_GE(now, FileTimeOfReading(static_cast<int64_t>(before.tv_sec) + 5 * 3600));
  EXPECT_LT(now, FileTimeOfReading(static_cast<int64_t>(after.tv_sec) + 5 * 3600 + 1));
}

// "Now" follows every change of TZ at once, also between two readings within one second (the
// reading of a second is kept for the zone it was made under), under each zone set or unset, and
// the next second is read as such, not as the kept one plus ticks.
TEST_F(ClockTest, NowFollowsEveryChangeOfTheZoneWithinASecond) {
  const struct {
    const char* tz;  // null: unset
    int64_t offset;  // seconds east of UTC (a set zone only)
  } rows[] = {
      {"UTC0", 0}, {"<+05>-5", 5 * 3600}, {"UTC0", 0}, {"<-0330>3:30", -(3 * 3600 + 1800)},
      {nullptr, 0}, {"<+05>-5", 5 * 3600}, {nullptr, 0}, {"<+0545>-5:45", 5 * 3600 + 2700},
  };
  for (int round = 0; round < 3; ++round) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.tz == nullptr ? "unset" : row.tz);
      if (row.tz == nullptr) unsetenv("TZ");
      else setenv("TZ", row.tz, 1);
      timespec before{};
      timespec after{};
      ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &before), 0);
      const uint64_t now = Plat_NowLocalFileTime();
      const uint64_t again = Plat_NowLocalFileTime();
      ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &after), 0);
      EXPECT_LE(now, again);
      const int64_t offset = row.tz != nullptr ? row.offset : Plat_UtcOffsetAt(static_cast<int64_t>(before.tv_sec));
      EXPECT_GE(now, FileTimeOfReading(static_cast<int64_t>(before.tv_sec) + offset));
      EXPECT_LT(again, FileTimeOfReading(static_cast<int64_t>(after.tv_sec) + offset + 1));
    }
  }
  UseZone("UTC0");
  const uint64_t first = Plat_NowLocalFileTime();
  timespec next{};
  do {
    usleep(2000);
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &next), 0);
  } while (FileTimeOfReading(static_cast<int64_t>(next.tv_sec)) / kTicks == first / kTicks);
  EXPECT_GE(Plat_NowLocalFileTime(), FileTimeOfReading(static_cast<int64_t>(next.tv_sec)));
}

}  // namespace
