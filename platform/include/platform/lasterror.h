// lasterror.h — the kernel part's per-thread last-error code and its named values.
//
// Every failing platform call stores a Win32-style code here before it returns its failure value,
// so callers written against the Windows behaviour (the base library's error numbers above all)
// read the same codes on this system. Successful calls leave the code alone.
#ifndef PLATFORM_LASTERROR_H
#define PLATFORM_LASTERROR_H

#include <cstdint>

enum : uint32_t {
  PLAT_ERROR_SUCCESS = 0,
  PLAT_ERROR_FILE_NOT_FOUND = 2,
  PLAT_ERROR_PATH_NOT_FOUND = 3,
  PLAT_ERROR_TOO_MANY_OPEN_FILES = 4,
  PLAT_ERROR_ACCESS_DENIED = 5,
  PLAT_ERROR_INVALID_HANDLE = 6,
  PLAT_ERROR_NOT_ENOUGH_MEMORY = 8,
  PLAT_ERROR_OUTOFMEMORY = 14,
  PLAT_ERROR_NOT_SAME_DEVICE = 17,
  PLAT_ERROR_NO_MORE_FILES = 18,
  PLAT_ERROR_WRITE_PROTECT = 19,
  PLAT_ERROR_GEN_FAILURE = 31,  ///< the generic code for system errors without a closer match
  PLAT_ERROR_SHARING_VIOLATION = 32,
  PLAT_ERROR_INVALID_PARAMETER = 87,
  PLAT_ERROR_BROKEN_PIPE = 109,
  PLAT_ERROR_DISK_FULL = 112,
  PLAT_ERROR_INSUFFICIENT_BUFFER = 122,  ///< a name did not fit; the buffer holds its start
  PLAT_ERROR_INVALID_NAME = 123,
  PLAT_ERROR_MOD_NOT_FOUND = 126,   ///< no such library file, or a library it needs is missing
  PLAT_ERROR_PROC_NOT_FOUND = 127,  ///< no such export, or a symbol the library needs is missing
  PLAT_ERROR_NEGATIVE_SEEK = 131,
  PLAT_ERROR_SEEK_ON_DEVICE = 132,
  PLAT_ERROR_DIR_NOT_EMPTY = 145,
  PLAT_ERROR_ALREADY_EXISTS = 183,
  PLAT_ERROR_BAD_EXE_FORMAT = 193,  ///< the file exists but is no loadable library
  PLAT_ERROR_FILE_TOO_LARGE = 223,
  PLAT_ERROR_MORE_DATA = 234,             ///< the caller's buffer is too small
  PLAT_ERROR_REGISTRY_CORRUPT = 1015,     ///< a registry store file cannot be used
  PLAT_ERROR_IO_DEVICE = 1117,
  PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND = 1813,  ///< the module has no table or no resource of the type
  PLAT_ERROR_RESOURCE_NAME_NOT_FOUND = 1814,  ///< the module has the type but not the number
};

/// The calling thread's last error code (0 until a platform call fails on this thread).
uint32_t Plat_GetLastError();
/// Sets the calling thread's last error code.
void Plat_SetLastError(uint32_t code);

#endif  // PLATFORM_LASTERROR_H
