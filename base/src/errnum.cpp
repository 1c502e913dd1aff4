// errnum.cpp — the base library's error number, the system-code mapping and the message texts.
//
// Both values are process-wide on purpose: the system runs its file operations on one thread and
// reads the number back after the call that failed.
#include "base/errnum.h"

#include "platform/lasterror.h"
#include "errnum_state.h"

namespace {

base_detail::ErrnumState& State() { return base_detail::Errno_State(); }

int32_t NumberOfSystemCode(uint32_t code) {
  switch (code) {
    case PLAT_ERROR_SUCCESS: return ERRNUM_NONE;
    case PLAT_ERROR_FILE_NOT_FOUND:
    case PLAT_ERROR_PATH_NOT_FOUND: return ERRNUM_NOENT;
    case PLAT_ERROR_ACCESS_DENIED:
    case PLAT_ERROR_WRITE_PROTECT:
    case PLAT_ERROR_SHARING_VIOLATION: return ERRNUM_ACCES;
    case PLAT_ERROR_NOT_ENOUGH_MEMORY:
    case PLAT_ERROR_OUTOFMEMORY: return ERRNUM_NOMEM;
    case PLAT_ERROR_INVALID_NAME: return ERRNUM_INVAL;
    default: return ERRNUM_OTHER;  // an open set of codes, not an enumeration
  }
}

}  // namespace

void Errno_Set(int32_t number) { State().number = number; }

int32_t Errno_Get() { return State().number; }

void Errno_FromWin32(uint32_t code) {
  State().systemCode = code;
  State().number = NumberOfSystemCode(code);
}

void Errno_FromLastError() { Errno_FromWin32(Plat_GetLastError()); }

void Errno_Clear() { Errno_FromWin32(0); }

uint32_t Errno_GetWin32() { return State().systemCode; }

const char* Errno_Text(int32_t number) {
  switch (number) {
    case ERRNUM_NONE: return "no error";
    case ERRNUM_NOENT: return "No such file or directory";
    case ERRNUM_NOMEM: return "Cannot allocate memory";
    case ERRNUM_ACCES: return "Permission denied";
    case ERRNUM_INVAL: return "Invalid argument or name";
    case ERRNUM_OTHER: return "unknown error";
    default: return "undefined error-code";
  }
}

const char* Errno_LastText() { return Errno_Text(State().number); }
