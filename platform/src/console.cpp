// console.cpp — standard output and standard error through the system-call table.
//
// A short write is continued until every byte is out, since a pipe or terminal may take less than
// offered; an interrupted write is simply repeated.
#include "platform/console.h"

#include <sys/types.h>

#include <cerrno>

#include "platform/lasterror.h"
#include "posix_error.h"
#include "syscalls.h"

namespace {

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t written = Sys_Write(fd, p, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      Plat_SetLastErrorFromErrno(errno);
      return false;
    }
    if (written == 0) {
      Plat_SetLastError(PLAT_ERROR_DISK_FULL);
      return false;
    }
    p += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool Plat_StdOutAvailable() { return Sys_GetFd(1) >= 0; }

bool Plat_WriteStdOut(const char* p, size_t n) { return WriteAll(1, p, n); }

bool Plat_StdErrAvailable() { return Sys_GetFd(2) >= 0; }

bool Plat_WriteStdErr(const char* p, size_t n) { return WriteAll(2, p, n); }
