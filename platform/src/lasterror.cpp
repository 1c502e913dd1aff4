// lasterror.cpp — the per-thread last-error code and the errno translation table.
//
// The table is the only place where host error numbers meet the system's codes, so that every
// platform call reports the same cause in the same way.
#include "platform/lasterror.h"

#include <bit>
#include <cerrno>
#include <cstdint>

#include "platform_state.h"
#include "posix_error.h"
#include "thread_value.h"

namespace {

using platform_detail::ThreadValue;

// In the platform state, constant-initialised, so that calls before the key exists see 0 (success).
ThreadValue& LastError() { return platform_detail::Platform_State().lastError; }

// The key lives as long as this copy of the kernel part; the code is a plain integer, so nothing
// is left to free when it goes.
struct LastErrorKey {
  LastErrorKey() { platform_detail::ThreadValue_Open(LastError(), nullptr); }
  ~LastErrorKey() { platform_detail::ThreadValue_Close(LastError()); }
} g_lastErrorKey;

void StoreLastError(uint32_t code) {
  platform_detail::ThreadValue_Set(LastError(), std::bit_cast<void*>(static_cast<uintptr_t>(code)));
}

struct ErrnoRow {
  int code;
  uint32_t error;
};

// Host causes the callers tell apart keep their Windows code; everything else becomes
// PLAT_ERROR_GEN_FAILURE, which the base library reports as "unknown error".
constexpr ErrnoRow kErrnoTable[] = {
    {0, PLAT_ERROR_SUCCESS},
    {ENOENT, PLAT_ERROR_FILE_NOT_FOUND},
    {ENOTDIR, PLAT_ERROR_PATH_NOT_FOUND},
    {EACCES, PLAT_ERROR_ACCESS_DENIED},
    {EPERM, PLAT_ERROR_ACCESS_DENIED},
    {EISDIR, PLAT_ERROR_ACCESS_DENIED},
    {EBADF, PLAT_ERROR_INVALID_HANDLE},
    {ENOMEM, PLAT_ERROR_NOT_ENOUGH_MEMORY},
    {EEXIST, PLAT_ERROR_ALREADY_EXISTS},
    {EROFS, PLAT_ERROR_WRITE_PROTECT},
    {EBUSY, PLAT_ERROR_SHARING_VIOLATION},
    {ETXTBSY, PLAT_ERROR_SHARING_VIOLATION},
    {ENAMETOOLONG, PLAT_ERROR_INVALID_NAME},
    {EINVAL, PLAT_ERROR_INVALID_NAME},
    {ENOSPC, PLAT_ERROR_DISK_FULL},
    {EDQUOT, PLAT_ERROR_DISK_FULL},
    {ENOTEMPTY, PLAT_ERROR_DIR_NOT_EMPTY},
    {EMFILE, PLAT_ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, PLAT_ERROR_TOO_MANY_OPEN_FILES},
    {EXDEV, PLAT_ERROR_NOT_SAME_DEVICE},
    {EPIPE, PLAT_ERROR_BROKEN_PIPE},
    {ESPIPE, PLAT_ERROR_SEEK_ON_DEVICE},
    {EFBIG, PLAT_ERROR_FILE_TOO_LARGE},
    {EIO, PLAT_ERROR_IO_DEVICE},
};

}  // namespace

uint32_t Plat_GetLastError() {
  return static_cast<uint32_t>(std::bit_cast<uintptr_t>(platform_detail::ThreadValue_Get(LastError())));
}

void Plat_SetLastError(uint32_t code) { StoreLastError(code); }

uint32_t Plat_ErrorFromErrno(int code) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.code == code) return row.error;
  }
  return PLAT_ERROR_GEN_FAILURE;
}

void Plat_SetLastErrorFromErrno(int code) { StoreLastError(Plat_ErrorFromErrno(code)); }
