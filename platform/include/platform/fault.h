// fault.h — fault injection and call counting over the kernel part's system-call table.
//
// Tests of any module that reaches the disk make the N-th call of one kind fail with a chosen
// cause and check that the failure is reported with the mapped last error and that nothing is
// damaged. Counting and injection are process-wide and meant for single-threaded tests.
#ifndef PLATFORM_FAULT_H
#define PLATFORM_FAULT_H

#include <cstdint>

/// Kinds of system call. Some kinds cover several calls: Stat also counts lstat and fstat and taking
/// hold of a file by its name without opening it (the hold a replacement keeps on the old file),
/// SetTime both forms of setting file times, Rename also making a second name (hard link) of a
/// file, Close also closing a folder listing, Write also cutting a file to length, Chmod also
/// changing the mode of an open file, Open also the mode change that follows opening a character
/// device. Lock is taking a lock on a whole file between processes. Letting go of such a hold is not
/// counted: it happens on a helper thread of the kernel part, at a moment no test chooses.
enum class PlatCall : uint8_t {
  Open, Read, Write, Seek, Fsync, Close, Rename, Unlink, Mkdir, Rmdir,
  Stat, Chmod, SetTime, OpenDir, ReadDir, GetCwd, ChDir, Lock,
};
inline constexpr int32_t PLAT_CALL_KINDS = 18;

/// Causes an injected failure can have: an input/output error (PLAT_ERROR_IO_DEVICE), a full disk
/// (PLAT_ERROR_DISK_FULL) or a refused access (PLAT_ERROR_ACCESS_DENIED).
enum class PlatFault : uint8_t { Io, NoSpace, Access };

/// Arms one failure: the nth call of the kind from now on (1 = the next one) fails with the cause
/// without reaching the system; later calls run normally. Arming a kind again replaces its earlier
/// failure; nth below 1 disarms the kind.
void Plat_FailNth(PlatCall call, int32_t nth, PlatFault fault);
/// Disarms every failure and sets every call count to 0. Also forgets frees of replaced files that
/// waited on the device, so that replacements free their old files at once again (files.h).
void Plat_FaultReset();
/// Calls of the kind since the last Plat_FaultReset (injected failures included).
int32_t Plat_CallCount(PlatCall call);
/// Acts as if freeing a replaced file had just waited on the device: the next replacements hold
/// the files they replace (files.h), until their run ends or Plat_FaultReset.
void Plat_SimulateSlowFree();

#endif  // PLATFORM_FAULT_H
