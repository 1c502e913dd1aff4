// clock.cpp — local wall-clock file times over the C library's zone database.
//
// The UTC offset of an instant comes from localtime_r's tm_gmtoff. The inverse (a wall-clock
// reading back to an instant) tries the offsets in force a day before and a day after the reading:
// zone changes lie far more than two days apart, so one of them is the offset of every instant
// that can read so, and trying both finds both readings of an overlap.
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform_state.h"

namespace {

constexpr int64_t kDaySeconds = 86400;
// Both a reading and an instant fit comfortably into time_t and tm_year inside this range.
constexpr int64_t kUnixLimit = int64_t{1} << 46;

// Local reading in whole seconds since 1601 → file time; clamped to the unsigned 64-bit range.
uint64_t FileTimeFromLocalSeconds(int64_t localSeconds1601, uint32_t ticks) {
  if (localSeconds1601 < 0) return 0;
  const uint64_t s = static_cast<uint64_t>(localSeconds1601);
  const uint64_t limit = std::numeric_limits<uint64_t>::max();
  if (s > (limit - ticks) / PLAT_FILETIME_TICKS_PER_SECOND) return limit;
  return s * PLAT_FILETIME_TICKS_PER_SECOND + ticks;
}

// Has the C library read the zone as TZ now names it. With TZ set, tzset only compares it with
// the value it read last. Without TZ it asks the file system each time whether the system's zone
// file changed: a scan converting one time stamp per file would pay a file-status call per file,
// so the system's zone is read once, and again only after TZ was set and unset.
void ReadZoneWhenChanged() {
  // 0: the system's zone not read yet (or TZ was set since); 1: read.
  std::atomic<int>& systemZoneRead = platform_detail::Platform_State().systemZoneRead;
  if (std::getenv("TZ") != nullptr) {
    systemZoneRead.store(0, std::memory_order_relaxed);
    tzset();
    return;
  }
  if (systemZoneRead.load(std::memory_order_relaxed) == 1) return;
  tzset();
  systemZoneRead.store(1, std::memory_order_relaxed);
}

}  // namespace

int64_t Plat_UtcOffsetAt(int64_t unixSeconds) {
  if (unixSeconds > kUnixLimit || unixSeconds < -kUnixLimit) return 0;
  // localtime_r need not look at TZ again: the zone is read again whenever TZ changed.
  ReadZoneWhenChanged();
  const time_t t = static_cast<time_t>(unixSeconds);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff);
}

uint64_t Plat_LocalFileTimeFromUnix(int64_t unixSeconds, uint32_t nanoseconds) {
  if (nanoseconds >= 1000000000u) nanoseconds = 999999999u;
  const uint32_t ticks = nanoseconds / 100u;
  if (unixSeconds < -kUnixLimit) return 0;
  if (unixSeconds > kUnixLimit) return std::numeric_limits<uint64_t>::max();
  const int64_t local = unixSeconds + Plat_UtcOffsetAt(unixSeconds) + PLAT_FILETIME_UNIX_EPOCH_SECONDS;
  return FileTimeFromLocalSeconds(local, ticks);
}

int64_t Plat_UnixFromLocalFileTime(uint64_t ft, uint32_t* nanoseconds) {
  if (nanoseconds != nullptr) {
    *nanoseconds = static_cast<uint32_t>(ft % PLAT_FILETIME_TICKS_PER_SECOND) * 100u;
  }
  // At most 1.8e12 seconds: no overflow in the sums below.
  const int64_t reading =
      static_cast<int64_t>(ft / PLAT_FILETIME_TICKS_PER_SECOND) - PLAT_FILETIME_UNIX_EPOCH_SECONDS;
  const int64_t before = Plat_UtcOffsetAt(reading - kDaySeconds);
  const int64_t after = Plat_UtcOffsetAt(reading + kDaySeconds);
  const int64_t candidates[2] = {reading - before, reading - after};
  bool found = false;
  int64_t best = 0;
  for (int64_t instant : candidates) {
    if (instant + Plat_UtcOffsetAt(instant) != reading) continue;
    if (!found || instant < best) best = instant;
    found = true;
  }
  // No instant reads so: the reading lies in a gap and is taken under the earlier offset.
  return found ? best : reading - before;
}

namespace {

// The reading of the last whole second asked for "now", per thread. A UTC offset is a function of
// the whole second and the zone, and the zone is what TZ names (the system's zone is read once
// while TZ is unset): within one second and under one TZ value two readings differ only by their
// ticks. A page job stamps every language level it makes, and would otherwise pay a zone lookup
// each time.
struct NowReading {
  static constexpr size_t kZoneRoom = 64;
  int64_t second = 0;
  uint64_t start = 0;    // the reading of second + 0 ns; 0 while nothing is kept
  bool zoneSet = false;  // TZ was set, to zone
  char zone[kZoneRoom] = {};
};

thread_local NowReading t_now;

// Whether TZ (tz, null when unset) is the zone the reading was made under.
bool SameZone(const NowReading& kept, const char* tz) {
  if (tz == nullptr) return !kept.zoneSet;
  return kept.zoneSet && std::strcmp(kept.zone, tz) == 0;
}

}  // namespace

uint64_t Plat_NowLocalFileTime() {
  struct timespec clock {};
  if (clock_gettime(CLOCK_REALTIME, &clock) != 0) return 0;
  const auto second = static_cast<int64_t>(clock.tv_sec);
  const auto nanoseconds = static_cast<uint32_t>(clock.tv_nsec);
  const char* tz = std::getenv("TZ");
  NowReading& kept = t_now;
  if (kept.start != 0 && kept.second == second && SameZone(kept, tz)) return kept.start + nanoseconds / 100u;
  const uint64_t now = Plat_LocalFileTimeFromUnix(second, nanoseconds);
  const uint64_t start = Plat_LocalFileTimeFromUnix(second, 0);
  // Kept only where adding the ticks gives the same answer: away from the ends of the range,
  // where the reading clamps, and under a zone name that fits.
  const size_t zoneLength = tz != nullptr ? std::strlen(tz) : 0;
  kept.start = 0;
  if (start > 0 && start < (uint64_t{1} << 63) && now == start + nanoseconds / 100u &&
      zoneLength < NowReading::kZoneRoom) {
    kept.second = second;
    kept.zoneSet = tz != nullptr;
    std::memcpy(kept.zone, tz != nullptr ? tz : "", zoneLength + 1);
    kept.start = start;
  }
  return now;
}
