// errnum.h — the base library's error number, its mapping from system error codes and its texts.
//
// The error number is not C's errno (a macro here); it is a process-wide value of its own that
// every failing base-library operation sets.
#ifndef BASE_ERRNUM_H
#define BASE_ERRNUM_H

#include <cstdint>

enum : int32_t {
  ERRNUM_NONE = 0,
  ERRNUM_STREAM = 1,     ///< operation on a stream in error
  ERRNUM_NOENT = 2,      ///< no such file or directory
  ERRNUM_NOMEM = 12,     ///< out of memory or handle slots
  ERRNUM_ACCES = 13,     ///< permission denied
  ERRNUM_INVAL = 22,     ///< invalid argument or name
  ERRNUM_RANGE = 34,     ///< number out of range
  ERRNUM_OTHER = 201,    ///< other system error
};

void Errno_Set(int32_t number);
int32_t Errno_Get();
/// Sets the error number from a system (Win32-style) error code and records the code.
void Errno_FromWin32(uint32_t code);
/// Errno_FromWin32 of the calling thread's last system error.
void Errno_FromLastError();
/// Errno_FromWin32(0).
void Errno_Clear();
/// The system error code recorded by the last mapping.
uint32_t Errno_GetWin32();
/// The message text of an error number ("undefined error-code" for numbers without one).
const char* Errno_Text(int32_t number);
/// The text of the current error number.
const char* Errno_LastText();

#endif  // BASE_ERRNUM_H
