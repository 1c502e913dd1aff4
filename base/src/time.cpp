// time.cpp — file times, broken-down fields and strftime-style formatting.
//
// File times count from 1 January 1601, which opens a 400-year Gregorian cycle, so splitting a day
// number into years needs no shift: 400-year cycles of 146097 days, then centuries of 36524, then
// 4-year cycles of 1461, then years of 365. Computing from 1601 instead of 1970 keeps every date a
// file time can hold correct, not only 1970-2106.
#include "base/time.h"

#include <cassert>
#include <cstdint>
#include <limits>

#include "platform/clock.h"
#include "time_state.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochSeconds = 11644473600;
constexpr int64_t kDaySeconds = 86400;

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kDayAbbrevs[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days before each month in a leap year; a common year has one day less from March on.
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Collects the output of Time_Format; characters that do not fit (with room left for the
// terminator) are dropped and mark the result as failed.
struct FormatSink {
  char* buffer;
  size_t size;
  size_t length = 0;
  bool overflow = false;

  void Put(char c) {
    if (size != 0 && length + 1 < size) {
      buffer[length++] = c;
    } else {
      overflow = true;
    }
  }
  void Put(const char* text) {
    for (; *text != '\0'; ++text) Put(*text);
  }
  // Decimal with at least `width` positions, padded with `pad` in front.
  void PutNumber(int64_t value, int width, char pad) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[n++] = '-';
    for (int i = n; i < width; ++i) Put(pad);
    while (n > 0) Put(digits[--n]);
  }
};

const char* NameOf(const char* const* table, int32_t count, int32_t index) {
  return (index >= 0 && index < count) ? table[index] : "?";
}

int64_t Hour12(int32_t hour) {
  const int64_t h = hour % 12;
  return h == 0 ? 12 : (h < 0 ? h + 12 : h);
}

void FormatInto(FormatSink& out, const char* format, const TimeFields& f);

// One conversion character after '%'.
void Convert(FormatSink& out, char c, const TimeFields& f) {
  const int64_t year = int64_t{f.year} + 1900;
  switch (c) {
    case 'a': out.Put(NameOf(kDayAbbrevs, 7, f.wday)); break;
    case 'A': out.Put(NameOf(kDayNames, 7, f.wday)); break;
    case 'b':
    case 'h': out.Put(NameOf(kMonthAbbrevs, 12, f.mon)); break;
    case 'B': out.Put(NameOf(kMonthNames, 12, f.mon)); break;
    case 'c':
    case 'D': FormatInto(out, "%m/%d/%y", f); break;
    case 'C': FormatInto(out, "%a %b %e %H:%M:%S %Y", f); break;
    case 'x': FormatInto(out, "%m/%d/%y %H:%M:%S", f); break;
    case 'R': FormatInto(out, "%H:%M", f); break;
    case 'T':
    case 'X': FormatInto(out, "%H:%M:%S", f); break;
    case 'r': FormatInto(out, "%I:%M:%S %p", f); break;
    case 'd': out.PutNumber(f.mday, 2, '0'); break;
    case 'e': out.PutNumber(f.mday, 2, ' '); break;
    case 'H': out.PutNumber(f.hour, 2, '0'); break;
    case 'k': out.PutNumber(f.hour, 2, ' '); break;
    case 'I': out.PutNumber(Hour12(f.hour), 2, '0'); break;
    case 'l': out.PutNumber(Hour12(f.hour), 2, ' '); break;
    case 'j': out.PutNumber(int64_t{f.yday} + 1, 3, '0'); break;
    case 'm': out.PutNumber(int64_t{f.mon} + 1, 2, '0'); break;
    case 'M': out.PutNumber(f.min, 2, '0'); break;
    case 'S': out.PutNumber(f.sec, 2, '0'); break;
    case 'p': out.Put(f.hour < 12 ? "AM" : "PM"); break;
    case 'U': out.PutNumber((int64_t{f.yday} + 7 - f.wday) / 7, 2, '0'); break;
    case 'W': out.PutNumber((int64_t{f.yday} + 7 - (int64_t{f.wday} + 6) % 7) / 7, 2, '0'); break;
    case 'w': out.PutNumber(f.wday, 1, '0'); break;
    case 'y': out.PutNumber(((year % 100) + 100) % 100, 2, '0'); break;
    case 'Y': out.PutNumber(year, 4, '0'); break;
    case 'n': out.Put('\n'); break;
    case 't': out.Put('\t'); break;
    case '%': out.Put('%'); break;
    default: break;  // any other conversion produces nothing
  }
}

void FormatInto(FormatSink& out, const char* format, const TimeFields& f) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.Put(*p);
      continue;
    }
    if (p[1] == '\0') break;  // a '%' at the end produces nothing
    Convert(out, *++p, f);
  }
}

}  // namespace

uint64_t Time_NowFileTime(uint64_t* out) {
  const uint64_t now = Plat_NowLocalFileTime();
  if (out != nullptr) *out = now;
  return now;
}

double Time_NowSeconds() { return Time_FileTimeToSeconds(Time_NowFileTime(nullptr)); }

double Time_FileTimeToSeconds(uint64_t fileTime) { return static_cast<double>(fileTime) * 1e-7; }

uint64_t Time_SecondsToFileTime(double seconds) {
  const double ticks = seconds * 1e7;
  if (!(ticks > 0.0)) return 0;  // negative, zero or NaN
  // 2^64 is exactly representable; anything at or above it does not fit.
  if (ticks >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(ticks);
}

TimeFields* Time_ToFields(const uint64_t* fileTime) {
  assert(fileTime != nullptr && "Time_ToFields needs a file time");
  const uint64_t seconds = *fileTime / kTicksPerSecond;
  const uint64_t secondOfDay = seconds % kDaySeconds;
  uint64_t days = seconds / kDaySeconds;  // since 1 January 1601, a Monday

  // The state's fields, valid until the next call (so not reentrant).
  TimeFields& f = base_detail::Time_State().fields;
  f.sec = static_cast<int32_t>(secondOfDay % 60);
  f.min = static_cast<int32_t>(secondOfDay / 60 % 60);
  f.hour = static_cast<int32_t>(secondOfDay / 3600);
  f.wday = static_cast<int32_t>((days + 1) % 7);

  const uint64_t cycles400 = days / 146097;
  days %= 146097;
  uint64_t centuries = days / 36524;
  if (centuries == 4) centuries = 3;  // 31 December of a cycle's leap year 400
  days -= centuries * 36524;
  const uint64_t cycles4 = days / 1461;
  days %= 1461;
  uint64_t years = days / 365;
  if (years == 4) years = 3;  // 31 December of a leap year
  days -= years * 365;
  const int64_t year = 1601 + static_cast<int64_t>(cycles400 * 400 + centuries * 100 + cycles4 * 4 + years);

  const int32_t yday = static_cast<int32_t>(days);
  const bool leap = IsLeapYear(year);
  // Compare in leap-year numbering: a common year's day from 1 March on is one day later there.
  const int32_t leapDay = (!leap && yday >= 59) ? yday + 1 : yday;
  int32_t month = 11;
  while (kDaysBeforeMonth[month] > leapDay) --month;

  f.yday = yday;
  f.mon = month;
  f.mday = leapDay - kDaysBeforeMonth[month] + 1;
  f.year = static_cast<int32_t>(year - 1900);
  f.isdst = 0;
  return &f;
}

uint64_t Time_FromFields(const TimeFields* fields) {
  assert(fields != nullptr && "Time_FromFields needs fields");
  const TimeFields& f = *fields;
  const int64_t y = int64_t{f.year} + 1899;  // the year before the given one
  int64_t days = (y / 400) * 146097 + ((y % 400) / 100) * 36524 + ((y % 100) / 4) * 1461 + (y % 4) * 365 +
                 f.mday - 719163;
  if (f.mon >= 0 && f.mon < 12) {
    days += kDaysBeforeMonth[f.mon];
    if (f.mon >= 2 && !IsLeapYear(y + 1)) days -= 1;
  }
  const int64_t seconds = ((days * 24 + f.hour) * 60 + f.min) * 60 + f.sec + kUnixEpochSeconds;
  // A time before 1601 wraps around the unsigned range, as the unsigned file time does.
  return static_cast<uint64_t>(seconds) * kTicksPerSecond;
}

size_t Time_Format(char* buffer, size_t size, const char* format, const TimeFields* fields) {
  assert(format != nullptr && fields != nullptr && "Time_Format needs a format and fields");
  FormatSink out{buffer, size};
  FormatInto(out, format, *fields);
  if (size == 0) return 0;
  buffer[out.length] = '\0';
  return out.overflow ? 0 : out.length;
}
