// posix_error.h — the one table from the host's errno values to the kernel part's last-error codes.
//
// Private to platform/: callers outside only ever see the Win32-style codes of lasterror.h.
#ifndef PLATFORM_SRC_POSIX_ERROR_H
#define PLATFORM_SRC_POSIX_ERROR_H

#include <cstdint>

/// The last-error code for an errno value (PLAT_ERROR_GEN_FAILURE for values without a match).
uint32_t Plat_ErrorFromErrno(int code);
/// Plat_SetLastError(Plat_ErrorFromErrno(code)).
void Plat_SetLastErrorFromErrno(int code);

#endif  // PLATFORM_SRC_POSIX_ERROR_H
