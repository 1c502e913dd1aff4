// time_test.cpp — file times, broken-down fields and Time_Format.
//
// Expected file times come from an independent civil-date formula (days from 1970 by era), and a
// few are pinned as plain numbers; no test reads the machine's clock or zone except to compare
// "now" with the platform clock under a fixed TZ.
#include "base/time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12), by 400-year eras.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

uint64_t FileTimeOf(int64_t y, int64_t mon, int64_t d, int64_t h = 0, int64_t mi = 0, int64_t s = 0) {
  const int64_t seconds = DaysFromCivil(y, mon, d) * 86400 + h * 3600 + mi * 60 + s + 11644473600;
  return static_cast<uint64_t>(seconds) * 10000000u;
}

TimeFields Fields(int32_t year, int32_t mon0, int32_t mday, int32_t hour = 0, int32_t min = 0, int32_t sec = 0) {
  TimeFields f{};
  f.sec = sec;
  f.min = min;
  f.hour = hour;
  f.mday = mday;
  f.mon = mon0;
  f.year = year - 1900;
  return f;
}

TEST(TimeFileTime, IndependentFormulaAgreesWithPinnedValues) {
  EXPECT_EQ(FileTimeOf(2001, 6, 4, 14, 5, 9), 126361371090000000u);
  EXPECT_EQ(FileTimeOf(2000, 2, 29), 125962560000000000u);
  EXPECT_EQ(FileTimeOf(1601, 1, 1), 0u);
}

struct FieldsRow {
  uint64_t fileTime;
  TimeFields expected;  // all nine fields
};

void ExpectFields(const FieldsRow& row) {
  SCOPED_TRACE(row.fileTime);
  const TimeFields* f = Time_ToFields(&row.fileTime);
  const TimeFields& e = row.expected;
  EXPECT_EQ(f->sec, e.sec);
  EXPECT_EQ(f->min, e.min);
  EXPECT_EQ(f->hour, e.hour);
  EXPECT_EQ(f->mday, e.mday);
  EXPECT_EQ(f->mon, e.mon);
  EXPECT_EQ(f->year, e.year);
  EXPECT_EQ(f->wday, e.wday);
  EXPECT_EQ(f->yday, e.yday);
  EXPECT_EQ(f->isdst, 0);
  // And back: the fields give the whole seconds of the file time.
  EXPECT_EQ(Time_FromFields(f), row.fileTime / 10000000u * 10000000u);
}

TEST(TimeToFields, SplitsDatesIntoAllNineFields) {
  const FieldsRow rows[] = {
      //            sec min hour mday mon year wday yday
      {FileTimeOf(2001, 6, 4, 14, 5, 9), {9, 5, 14, 4, 5, 101, 1, 154, 0}},
      {FileTimeOf(2000, 2, 29), {0, 0, 0, 29, 1, 100, 2, 59, 0}},
      {FileTimeOf(2000, 3, 1), {0, 0, 0, 1, 2, 100, 3, 60, 0}},
      {FileTimeOf(2000, 12, 31, 23, 59, 59), {59, 59, 23, 31, 11, 100, 0, 365, 0}},
      {FileTimeOf(2001, 3, 1), {0, 0, 0, 1, 2, 101, 4, 59, 0}},
      {FileTimeOf(1970, 1, 1), {0, 0, 0, 1, 0, 70, 4, 0, 0}},
      {FileTimeOf(2001, 1, 1), {0, 0, 0, 1, 0, 101, 1, 0, 0}},
      // Ends of the 32-bit range of seconds since 1970, and just beyond it.
      {FileTimeOf(2106, 2, 7, 6, 28, 15), {15, 28, 6, 7, 1, 206, 0, 37, 0}},
      {FileTimeOf(2106, 2, 7, 6, 28, 16), {16, 28, 6, 7, 1, 206, 0, 37, 0}},
      // Before 1970, and the centuries: 1900 is no leap year, 2400 is one.
      {FileTimeOf(1601, 1, 1), {0, 0, 0, 1, 0, -299, 1, 0, 0}},
      {FileTimeOf(1969, 12, 31, 23, 59, 59), {59, 59, 23, 31, 11, 69, 3, 364, 0}},
      {FileTimeOf(1900, 3, 1), {0, 0, 0, 1, 2, 0, 4, 59, 0}},
      {FileTimeOf(2400, 12, 31, 23, 59, 59), {59, 59, 23, 31, 11, 500, 0, 365, 0}},
  };
  for (const FieldsRow& row : rows) ExpectFields(row);
}

TEST(TimeToFields, FractionOfASecondIsIgnoredAndTheRecordIsShared) {
  const uint64_t ft = FileTimeOf(2001, 6, 4, 14, 5, 9) + 9999999;
  TimeFields* first = Time_ToFields(&ft);
  EXPECT_EQ(first->sec, 9);
  const uint64_t other = FileTimeOf(2000, 2, 29);
  TimeFields* second = Time_ToFields(&other);
  EXPECT_EQ(first, second);  // one static record, overwritten
  EXPECT_EQ(first->mday, 29);
}

TEST(TimeToFields, LargestFileTimesDoNotOverflow) {
  // 2^63 - 1 ticks is 30828-09-14 02:48:05 (the largest signed file time).
  const uint64_t signedMax = INT64_MAX;
  const TimeFields* f = Time_ToFields(&signedMax);
  EXPECT_EQ(f->year + 1900, 30828);
  EXPECT_EQ(f->mon, 8);
  EXPECT_EQ(f->mday, 14);
  EXPECT_EQ(f->hour, 2);
  EXPECT_EQ(f->min, 48);
  EXPECT_EQ(f->sec, 5);
  // 2^64 - 1 ticks lies in the year 60056; the fields must name that second.
  const uint64_t max = UINT64_MAX;
  f = Time_ToFields(&max);
  EXPECT_EQ(f->year + 1900, 60056);
  EXPECT_EQ(FileTimeOf(f->year + 1900, f->mon + 1, f->mday, f->hour, f->min, f->sec), max / 10000000u * 10000000u);
}

TEST(TimeFromFields, MarchFirstDifferences) {
  constexpr uint64_t kDay = 86400ull * 10000000ull;
  const TimeFields m2000 = Fields(2000, 2, 1);
  const TimeFields m1999 = Fields(1999, 2, 1);
  const TimeFields m2001 = Fields(2001, 2, 1);
  EXPECT_EQ(Time_FromFields(&m2000) - Time_FromFields(&m1999), 366 * kDay);
  EXPECT_EQ(Time_FromFields(&m2001) - Time_FromFields(&m2000), 365 * kDay);
  EXPECT_EQ(Time_FromFields(&m2000), FileTimeOf(2000, 3, 1));
}

TEST(TimeFromFields, IgnoresDerivedFieldsAndDoesNotNormalise) {
  TimeFields f = Fields(2001, 5, 4, 14, 5, 9);
  f.wday = 6;
  f.yday = 300;
  f.isdst = 1;
  EXPECT_EQ(Time_FromFields(&f), FileTimeOf(2001, 6, 4, 14, 5, 9));
  // Out-of-range days and hours simply run on.
  const TimeFields runOn = Fields(2001, 0, 32, 25, 0, 0);
  EXPECT_EQ(Time_FromFields(&runOn), FileTimeOf(2001, 2, 2, 1, 0, 0));
  // Every month start of a leap and a common year.
  for (int32_t year : {1900, 1999, 2000, 2024}) {
    for (int32_t mon = 0; mon < 12; ++mon) {
      SCOPED_TRACE(testing::Message() << year << "-" << mon + 1);
      const TimeFields start = Fields(year, mon, 1);
      EXPECT_EQ(Time_FromFields(&start), FileTimeOf(year, mon + 1, 1));
    }
  }
}

TEST(TimeSeconds, ConversionsBothWays) {
  EXPECT_DOUBLE_EQ(Time_FileTimeToSeconds(126361371090000000u), 12636137109.0);
  // The top bit is part of the unsigned value, never a sign.
  const uint64_t top = uint64_t{1} << 63;
  EXPECT_GT(Time_FileTimeToSeconds(top), 0.0);
  EXPECT_DOUBLE_EQ(Time_FileTimeToSeconds(top), 9223372036854775808.0 * 1e-7);
  EXPECT_EQ(Time_SecondsToFileTime(12636137109.25), 126361371092500000u);
  EXPECT_EQ(Time_SecondsToFileTime(1.00000009), 10000000u);  // fraction of a tick cut off
  EXPECT_EQ(Time_SecondsToFileTime(0.0), 0u);
  EXPECT_EQ(Time_SecondsToFileTime(-5.0), 0u);
  EXPECT_EQ(Time_SecondsToFileTime(1e300), UINT64_MAX);
}

TEST(TimeNow, FollowsThePlatformClock) {
  // A fixed zone without daylight saving, so no clock change can fall between the readings; the
  // platform clock reads TZ again on every call.
  const char* saved = std::getenv("TZ");
  const std::string savedTz = saved == nullptr ? "" : saved;
  setenv("TZ", "<+0530>-5:30", 1);
  uint64_t stored = 0;
  const uint64_t before = Plat_NowLocalFileTime();
  const uint64_t now = Time_NowFileTime(&stored);
  const double seconds = Time_NowSeconds();
  const uint64_t after = Plat_NowLocalFileTime();
  EXPECT_EQ(stored, now);
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  EXPECT_GE(seconds, Time_FileTimeToSeconds(now));
  EXPECT_LE(seconds, Time_FileTimeToSeconds(after));
  EXPECT_GT(Time_NowFileTime(nullptr), 0u);
  if (saved == nullptr) unsetenv("TZ");
  else setenv("TZ", savedTz.c_str(), 1);
}

struct FormatRow {
  const char* format;
  TimeFields fields;
  const char* expected;
};

std::string Format(const char* format, const TimeFields& fields) {
  char buffer[256];
  std::memset(buffer, 'Z', sizeof buffer);
  const size_t n = Time_Format(buffer, sizeof buffer, format, &fields);
  EXPECT_EQ(n, std::strlen(buffer)) << format;
  return std::string(buffer);
}

// Fields as Time_ToFields gives them, so that day of week and year are consistent.
TimeFields At(int64_t y, int64_t mon, int64_t d, int64_t h = 0, int64_t mi = 0, int64_t s = 0) {
  const uint64_t ft = FileTimeOf(y, mon, d, h, mi, s);
  return *Time_ToFields(&ft);
}

TEST(TimeFormat, ConversionTable) {
  const TimeFields june = At(2001, 6, 4, 14, 5, 9);  // a Monday
  const TimeFields rows_fields_morning = At(2001, 6, 4, 0, 30, 0);
  const TimeFields noon = At(2001, 6, 4, 12, 30, 0);
  const TimeFields newYear = At(2001, 1, 1, 9, 0, 7);
  const TimeFields sunday = At(2006, 1, 1);     // Sunday, day 0
  const TimeFields saturday = At(2005, 1, 1);   // Saturday, day 0
  const TimeFields decLeap = At(2000, 12, 31, 23, 59, 59);
  const FormatRow rows[] = {
      {"%A %e %B %Y", june, "Monday  4 June 2001"},
      {"%a %b %h", june, "Mon Jun Jun"},
      {"%d|%e|%H|%k|%M|%S", newYear, "01| 1|09| 9|00|07"},
      {"%I %p", rows_fields_morning, "12 AM"},
      {"%I %p", noon, "12 PM"},
      {"%I %l %p", june, "02  2 PM"},
      {"%l|%k", rows_fields_morning, "12| 0"},
      {"%y", june, "01"},
      {"%j", newYear, "001"},
      {"%j", decLeap, "366"},
      {"%j", june, "155"},
      {"%m", june, "06"},
      {"%w", june, "1"},
      {"%c", june, "06/04/01"},
      {"%D", june, "06/04/01"},
      {"%x", june, "06/04/01 14:05:09"},
      {"%C", june, "Mon Jun  4 14:05:09 2001"},
      {"%R", june, "14:05"},
      {"%T|%X", june, "14:05:09|14:05:09"},
      {"%r", june, "02:05:09 PM"},
      {"%r", rows_fields_morning, "12:30:00 AM"},
      {"a%nb%tc%%d", june, "a\nb\tc%d"},
      {"%U %W", june, "22 23"},
      {"%U %W", sunday, "01 00"},
      {"%U %W", saturday, "00 00"},
      {"%U %W", newYear, "00 01"},
      {"<%q%E>", june, "<>"},
      {"<%>", june, "<"},
      {"end%", june, "end"},
      {"", june, ""},
      {"\xE4\xF6 %Y", june, "\xE4\xF6 2001"},
  };
  for (const FormatRow& row : rows) EXPECT_EQ(Format(row.format, row.fields), row.expected) << row.format;
}

TEST(TimeFormat, YearsOutsideFourDigits) {
  EXPECT_EQ(Format("%Y %y", Fields(99, 0, 1)), "0099 99");
  EXPECT_EQ(Format("%Y %y", Fields(12345, 0, 1)), "12345 45");
  EXPECT_EQ(Format("%Y %y", Fields(1601, 0, 1)), "1601 01");
}

TEST(TimeFormat, NamesOutsideTheTablesAreMarked) {
  TimeFields f = Fields(2001, 12, 1);
  f.wday = -1;
  EXPECT_EQ(Format("%a %A %b %B", f), "? ? ? ?");
}

TEST(TimeFormat, TooSmallBufferGivesZeroAndATerminatedPrefix) {
  const TimeFields june = At(2001, 6, 4, 14, 5, 9);
  char buffer[8];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(Time_Format(buffer, 5, "%Y-%m", &june), 0u);
  EXPECT_STREQ(buffer, "2001");
  EXPECT_EQ(buffer[5], 'Z');  // nothing beyond size

  // Exactly fitting: seven characters and the terminator in eight bytes.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(Time_Format(buffer, 8, "%Y-%m", &june), 7u);
  EXPECT_STREQ(buffer, "2001-06");
  EXPECT_EQ(Time_Format(buffer, 7, "%Y-%m", &june), 0u);
  EXPECT_STREQ(buffer, "2001-0");

  // A composite conversion cut in the middle.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(Time_Format(buffer, 6, "%T", &june), 0u);
  EXPECT_STREQ(buffer, "14:05");

  // Size 1 holds only the terminator; size 0 leaves the buffer alone.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(Time_Format(buffer, 1, "%Y", &june), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'Z');
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(Time_Format(buffer, 0, "%Y", &june), 0u);
  EXPECT_EQ(buffer[0], 'Z');
  EXPECT_EQ(Time_Format(buffer, 1, "", &june), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
