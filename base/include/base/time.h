// time.h — local time as file times and seconds, broken-down fields, and date formatting.
//
// Every time of the system is a local wall-clock time, never UTC: either a 64-bit file time
// (100-ns units since 1 January 1601) or a double of seconds since 1601. No zone or daylight
// saving conversion takes place here; the platform's clock supplies local readings directly.
#ifndef BASE_TIME_H
#define BASE_TIME_H

#include <cstddef>
#include <cstdint>

/// Broken-down time, nine 32-bit fields in this order.
struct TimeFields {
  int32_t sec;    ///< seconds 0-59
  int32_t min;    ///< minutes 0-59
  int32_t hour;   ///< hours 0-23
  int32_t mday;   ///< day of the month 1-31
  int32_t mon;    ///< month 0-11
  int32_t year;   ///< year minus 1900
  int32_t wday;   ///< day of the week, 0 = Sunday
  int32_t yday;   ///< day of the year 0-365
  int32_t isdst;  ///< daylight saving flag, always 0
};

/// The current local time as a file time; also stored through out when it is not null.
uint64_t Time_NowFileTime(uint64_t* out);

/// The current local time as seconds since 1601: Time_FileTimeToSeconds(Time_NowFileTime()).
double Time_NowSeconds();

/// The file time, taken as an unsigned 64-bit number, times 1e-7 (never negative).
double Time_FileTimeToSeconds(uint64_t fileTime);

/// Seconds times 1e7 as a file time, the fraction cut off. Negative seconds and NaN give 0, values
/// beyond the 64-bit range give UINT64_MAX.
uint64_t Time_SecondsToFileTime(double seconds);

/// Splits the file time into the one static fields record, which every call overwrites, and
/// returns that record. The proleptic Gregorian calendar holds over the whole range of file times
/// (1601 onwards), not only 1970-2106; isdst is always 0.
TimeFields* Time_ToFields(const uint64_t* fileTime);

/// The file time of the fields' seconds, minutes, hours, day, month and year (day of week, day of
/// year and the flag are ignored). Fields are not normalised: the month must lie in 0-11 (a month
/// outside adds no month lengths), the others are used as they are, so a day of 32 is the first of
/// the next month; a result before 1601 wraps around the unsigned range.
uint64_t Time_FromFields(const TimeFields* fields);

/// strftime with English day and month names into buffer (size bytes including the terminator).
/// Returns the number of characters written without the terminator, or 0 when the text and its
/// terminator do not fit; the buffer then holds a terminated prefix of the text (nothing at all
/// when size is 0). Never writes beyond size bytes. Unknown conversions and a '%' at the end of
/// the format produce nothing; a day or month field outside its range gives the name "?".
size_t Time_Format(char* buffer, size_t size, const char* format, const TimeFields* fields);

#endif  // BASE_TIME_H
