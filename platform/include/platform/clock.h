// clock.h — the local wall clock as file times, and its conversion to and from Unix time.
//
// The system keeps every time as a local wall-clock reading counted in 100-ns ticks since
// 1601-01-01 (a file time): (unix seconds + the UTC offset in force at that instant
// + 11644473600) * 10^7. "Now" and file dates follow the same rule, so differences between them
// stay meaningful. The zone is the process's TZ setting: a change of TZ takes effect with the next
// call. Without TZ the system's zone is read once (and again after TZ was set and unset), so a
// replaced zone file of the system is seen by programs started after it.
#ifndef PLATFORM_CLOCK_H
#define PLATFORM_CLOCK_H

#include <cstdint>

/// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t PLAT_FILETIME_UNIX_EPOCH_SECONDS = 11644473600;
/// File-time ticks per second.
constexpr uint64_t PLAT_FILETIME_TICKS_PER_SECOND = 10000000;

/// The current local wall-clock time as a file time. Never fails; a clock that cannot be read
/// gives 0.
uint64_t Plat_NowLocalFileTime();

/// The local file time of the instant unixSeconds + nanoseconds: the instant's local reading, with
/// the UTC offset in force at that instant (nanoseconds below 10^9; whole 100-ns ticks are kept).
/// Readings before 1601 give 0; readings beyond the 64-bit range give UINT64_MAX.
uint64_t Plat_LocalFileTimeFromUnix(int64_t unixSeconds, uint32_t nanoseconds);

/// The instant (Unix seconds) whose local wall-clock reading is ft; the sub-second part of ft goes
/// to *nanoseconds when that is not null. Where the clock is set back (an overlap: one reading
/// occurs twice) the earlier instant is chosen, the one still under the offset in force before
/// the change. Where the clock jumps forward (a gap: no instant reads ft) the reading is taken
/// under the offset in force before the jump, which gives the instant that far behind the jump;
/// its own reading is later than ft by the size of the jump. Plat_LocalFileTimeFromUnix of the
/// result gives ft back everywhere else.
int64_t Plat_UnixFromLocalFileTime(uint64_t ft, uint32_t* nanoseconds);

/// The UTC offset in seconds (east positive) in force at the instant unixSeconds under the
/// process's zone; 0 when the zone cannot tell.
int64_t Plat_UtcOffsetAt(int64_t unixSeconds);

#endif  // PLATFORM_CLOCK_H
