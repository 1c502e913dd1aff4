// syscalls.cpp — the system-call table, its counting wrappers and the fault injection of fault.h.
//
// Each Sys_* wrapper first asks Hit() whether an armed failure falls on this call; an injected
// failure returns the call's failure value with errno set, exactly as the system would, so the
// code above cannot tell it from a real one.
#include "syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <type_traits>

#include "platform/fault.h"
#include "held_files.h"
#include "platform_state.h"

namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealSetFl(int fd, int flags) { return ::fcntl(fd, F_SETFL, flags); }
int RealGetFd(int fd) { return ::fcntl(fd, F_GETFD); }
int RealGetFl(int fd) { return ::fcntl(fd, F_GETFL); }
int RealRenameat2(const char* from, const char* to, unsigned int flags) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

constexpr PlatSyscalls kRealSyscalls = {
    RealOpen,   ::close, ::read,  ::write,   ::lseek,    ::fsync,  ::ftruncate, RealSetFl,
    RealGetFd,  RealRenameat2,    ::rename,  ::unlink,   ::mkdir,  ::rmdir,     ::stat,
    ::lstat,    ::fstat, ::chmod, ::futimens, ::opendir, ::readdir, ::closedir, ::getcwd,
    ::chdir,    ::flock, ::link,   ::syncfs, ::fchmod,   RealGetFl,
};

}  // namespace

namespace platform_detail {

constinit PlatformState g_platformState{.syscalls = kRealSyscalls};

// Detach steps of other libraries use the state after the static destructors ran.
static_assert(std::is_trivially_destructible_v<PlatformState>);

}  // namespace platform_detail

namespace {

PlatSyscalls& Syscalls() { return platform_detail::Platform_State().syscalls; }

// A process started with a standard stream closed (by a desktop launcher, a service manager or
// `vexa >&-`) would hand that descriptor to the next file it opens, and console and debug output
// would then land in the user's file. Every closed one of 0, 1 and 2 gets /dev/null before any
// other start-up code of this module runs; each module carries its own copy of the platform, and
// the first to start makes the guard for the whole process.
__attribute__((constructor(101))) void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0 || opened == fd) continue;
    ::dup2(opened, fd);
    ::close(opened);
  }
}

using platform_detail::FaultSlot;

FaultSlot* Faults() { return platform_detail::Platform_State().faults; }

int ErrnoOf(PlatFault fault) {
  switch (fault) {
    case PlatFault::Io: return EIO;
    case PlatFault::NoSpace: return ENOSPC;
    case PlatFault::Access: return EACCES;
  }
  return EIO;
}

// Counts the call; true (errno set) when an armed failure falls on it.
bool Hit(PlatCall call) {
  FaultSlot& slot = Faults()[static_cast<int>(call)];
  int32_t n = slot.count.fetch_add(1) + 1;
  int32_t at = slot.failAt.load();
  if (at == 0 || n != at) return false;
  slot.failAt.store(0);
  errno = slot.error.load();
  return true;
}

}  // namespace

PlatSyscalls& Plat_Syscalls() { return Syscalls(); }

void Plat_RestoreSyscalls() { Syscalls() = kRealSyscalls; }

void Plat_FailNth(PlatCall call, int32_t nth, PlatFault fault) {
  FaultSlot& slot = Faults()[static_cast<int>(call)];
  slot.error.store(ErrnoOf(fault));
  slot.failAt.store(nth < 1 ? 0 : slot.count.load() + nth);
}

void Plat_FaultReset() {
  for (FaultSlot& slot : platform_detail::Platform_State().faults) {
    slot.failAt.store(0);
    slot.count.store(0);
  }
  Plat_ForgetSlowFrees();
}

void Plat_SimulateSlowFree() { Plat_NoteFreeTime(std::chrono::seconds(1)); }

int32_t Plat_CallCount(PlatCall call) { return Faults()[static_cast<int>(call)].count.load(); }

int Sys_Open(const char* path, int flags, mode_t mode) {
  return Hit(PlatCall::Open) ? -1 : Syscalls().open(path, flags, mode);
}
int Sys_Close(int fd) {
  // Linux releases the descriptor even when close reports an error; an injected failure does too,
  // so that failure tests leak nothing.
  if (Hit(PlatCall::Close)) {
    int saved = errno;
    Syscalls().close(fd);
    errno = saved;
    return -1;
  }
  return Syscalls().close(fd);
}
ssize_t Sys_Read(int fd, void* buffer, size_t size) {
  return Hit(PlatCall::Read) ? -1 : Syscalls().read(fd, buffer, size);
}
ssize_t Sys_Write(int fd, const void* data, size_t size) {
  return Hit(PlatCall::Write) ? -1 : Syscalls().write(fd, data, size);
}
off_t Sys_Lseek(int fd, off_t offset, int whence) {
  return Hit(PlatCall::Seek) ? -1 : Syscalls().lseek(fd, offset, whence);
}
int Sys_Fsync(int fd) { return Hit(PlatCall::Fsync) ? -1 : Syscalls().fsync(fd); }
int Sys_Syncfs(int fd) { return Hit(PlatCall::Fsync) ? -1 : Syscalls().syncfs(fd); }
int Sys_Ftruncate(int fd, off_t length) {
  return Hit(PlatCall::Write) ? -1 : Syscalls().ftruncate(fd, length);
}
int Sys_SetFl(int fd, int flags) { return Hit(PlatCall::Open) ? -1 : Syscalls().setfl(fd, flags); }
// Asking whether a descriptor is open is no operation a test wants to fail; it is not counted.
int Sys_GetFd(int fd) { return Syscalls().getfd(fd); }
int Sys_Renameat2(const char* from, const char* to, unsigned int flags) {
  return Hit(PlatCall::Rename) ? -1 : Syscalls().renameat2(from, to, flags);
}
int Sys_Rename(const char* from, const char* to) {
  return Hit(PlatCall::Rename) ? -1 : Syscalls().rename(from, to);
}
int Sys_Unlink(const char* path) { return Hit(PlatCall::Unlink) ? -1 : Syscalls().unlink(path); }
int Sys_Mkdir(const char* path, mode_t mode) {
  return Hit(PlatCall::Mkdir) ? -1 : Syscalls().mkdir(path, mode);
}
int Sys_Rmdir(const char* path) { return Hit(PlatCall::Rmdir) ? -1 : Syscalls().rmdir(path); }
int Sys_Stat(const char* path, struct stat* st) {
  return Hit(PlatCall::Stat) ? -1 : Syscalls().stat(path, st);
}
int Sys_Lstat(const char* path, struct stat* st) {
  return Hit(PlatCall::Stat) ? -1 : Syscalls().lstat(path, st);
}
int Sys_Fstat(int fd, struct stat* st) { return Hit(PlatCall::Stat) ? -1 : Syscalls().fstat(fd, st); }
int Sys_Chmod(const char* path, mode_t mode) {
  return Hit(PlatCall::Chmod) ? -1 : Syscalls().chmod(path, mode);
}
int Sys_Fchmod(int fd, mode_t mode) { return Hit(PlatCall::Chmod) ? -1 : Syscalls().fchmod(fd, mode); }
int Sys_Futimens(int fd, const struct timespec times[2]) {
  return Hit(PlatCall::SetTime) ? -1 : Syscalls().futimens(fd, times);
}
DIR* Sys_Opendir(const char* path) {
  return Hit(PlatCall::OpenDir) ? nullptr : Syscalls().opendir(path);
}
struct dirent* Sys_Readdir(DIR* dir) {
  return Hit(PlatCall::ReadDir) ? nullptr : Syscalls().readdir(dir);
}
int Sys_Closedir(DIR* dir) {
  // The listing must be released even when a failure is injected, or the test would leak it.
  if (Hit(PlatCall::Close)) {
    int saved = errno;
    Syscalls().closedir(dir);
    errno = saved;
    return -1;
  }
  return Syscalls().closedir(dir);
}
char* Sys_Getcwd(char* buffer, size_t size) {
  return Hit(PlatCall::GetCwd) ? nullptr : Syscalls().getcwd(buffer, size);
}
int Sys_Chdir(const char* path) { return Hit(PlatCall::ChDir) ? -1 : Syscalls().chdir(path); }
int Sys_Flock(int fd, int operation) { return Hit(PlatCall::Lock) ? -1 : Syscalls().flock(fd, operation); }
int Sys_Link(const char* from, const char* to) { return Hit(PlatCall::Rename) ? -1 : Syscalls().link(from, to); }
int Sys_OpenPath(const char* path) {
  return Hit(PlatCall::Stat) ? -1 : Syscalls().open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
}
int Sys_Release(int fd) { return Syscalls().close(fd); }
