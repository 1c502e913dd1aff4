// dir.cpp — the current directory, making one directory or a whole path, and a path's drive.
//
// makedir_recrusive walks the path's prefixes from the first element on, so that every missing
// parent is made in order; a first element that cannot be made (a drive root) is no reason to stop.
#include "base/dir.h"

#include "base/errnum.h"
#include "base/path.h"
#include "platform/files.h"
#include "platform/lasterror.h"

namespace {

constexpr size_t kPathBuffer = 2048;

}  // namespace

bool Dir_SetCurrent(const char* path) {
  if (Plat_SetCurrentDirectory(path)) return true;
  Errno_FromLastError();
  return false;
}

bool Dir_GetCurrent(char* buffer, int32_t size) {
  uint32_t room = size > 0 ? static_cast<uint32_t>(size) : 0;
  uint32_t length = Plat_GetCurrentDirectory(buffer, room);
  if (length == 0) {
    Errno_FromLastError();
    return false;
  }
  return length < room;
}

int32_t Dir_Make(const char* path) {
  if (Plat_CreateDirectory(path)) return 1;
  Errno_FromLastError();
  return Plat_GetLastError() == PLAT_ERROR_ALREADY_EXISTS ? 0 : -1;
}

int32_t makedir_recrusive(const char* path) {
  int32_t result = Dir_Make(path);
  if (result >= 0) return result;
  char prefix[kPathBuffer];
  for (int32_t i = 1;; ++i) {
    if (Path_CopyElements(path, 0, i, prefix, sizeof(prefix), 1) != i) break;
    result = Dir_Make(prefix);
    if (result == -1 && i >= 2) break;
  }
  return result;
}

char* Path_Drive(const char* path, char* out) {
  char letter = 0;
  const char* colon = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == ':') colon = p;
  }
  if (colon != nullptr && colon != path) {
    letter = colon[-1];
  } else {
    char current[kPathBuffer];
    if (!Dir_GetCurrent(current, static_cast<int32_t>(sizeof(current))) || current[0] == '\0' ||
        current[1] != ':') {
      return nullptr;
    }
    letter = current[0];
  }
  out[0] = letter;
  out[1] = ':';
  out[2] = '\\';
  out[3] = '\0';
  return out;
}
