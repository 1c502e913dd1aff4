// files.cpp — file handles, attributes, times and folders over the system-call table.
//
// Windows rules that callers depend on are enforced here rather than left to the host: the
// owner-write bit stands for the read-only attribute and is honoured even for root, a rename never
// replaces, and only disk files and character devices open as files (a directory or pipe would
// otherwise open, or hang, where Windows refuses).
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "platform/clock.h"
#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "held_files.h"
#include "platform_state.h"
#include "posix_error.h"
#include "syscalls.h"

namespace {

// Linux moves at most this much in one read or write.
constexpr size_t kMaxTransfer = 0x7FFFF000;

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// What a new file is made with, before the umask (or the folder's default ACL) takes its part.
constexpr mode_t kCreationMode = 0666;

// The permission bits of a handle whose open did not look at them (no 07777 value is this).
constexpr uint32_t kModeNotLooked = ~uint32_t{0};

bool FailErrno() {
  Plat_SetLastErrorFromErrno(errno);
  return false;
}

bool FailWith(uint32_t code) {
  Plat_SetLastError(code);
  return false;
}

bool Host(const char* name, std::string& host) {
  if (name == nullptr) return FailWith(PLAT_ERROR_INVALID_PARAMETER);
  return Plat_ToHostPath(name, host);
}

bool ValidHandle(PlatFile file) {
  if (file == nullptr) return FailWith(PLAT_ERROR_INVALID_HANDLE);
  return true;
}

// A few records of a kind that a page write makes and gives back once per page (the hold of the
// old page, the handle of the new one), kept in place rather than taken from the heap each time:
// one atomic step takes a free one, one gives it back. When all are taken, the heap serves.
// Constant-initialised and trivially destructible, so that attach and detach steps may use it.
template <class T>
class RecordShelf {
 public:
  // A free record, or null when none is free.
  T* Take() {
    uint32_t free = free_.load(std::memory_order_relaxed);
    while (free != 0) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(free));
      if (free_.compare_exchange_weak(free, free & (free - 1), std::memory_order_acquire, std::memory_order_relaxed)) {
        return &records_[at];
      }
    }
    return nullptr;
  }
  // Gives the record back: true when it is one of the shelf's, false for one of the heap's.
  bool Give(T* record) {
    const std::less<const T*> before;
    if (before(record, records_) || !before(record, records_ + kRecords)) return false;
    const auto at = static_cast<unsigned>(record - records_);
    free_.fetch_or(uint32_t{1} << at, std::memory_order_release);
    return true;
  }

 private:
  static constexpr unsigned kRecords = 4;
  std::atomic<uint32_t> free_{(uint32_t{1} << kRecords) - 1};
  T records_[kRecords]{};
};

constinit RecordShelf<PlatFileObject> g_madeFiles;
constinit RecordShelf<PlatHoldObject> g_holds;

// A handle of a file just made, from the shelf or the heap; null when there is no memory.
PlatFileObject* NewMadeFile(int fd, uint32_t mode) {
  PlatFileObject* made = g_madeFiles.Take();
  if (made == nullptr) return new (std::nothrow) PlatFileObject{fd, false, PlatFileKind::Disk, mode, 0};
  *made = PlatFileObject{fd, false, PlatFileKind::Disk, mode, 0};
  return made;
}

void FreeFile(PlatFileObject* file) {
  if (!g_madeFiles.Give(file)) delete file;
}

PlatHoldObject* NewHold(int fd) {
  PlatHoldObject* hold = g_holds.Take();
  if (hold == nullptr) return new (std::nothrow) PlatHoldObject{fd};
  hold->fd = fd;
  return hold;
}

void FreeHold(PlatHoldObject* hold) {
  if (!g_holds.Give(hold)) delete hold;
}

int AccessFlags(PlatAccess access) {
  switch (access) {
    case PlatAccess::Read: return O_RDONLY;
    case PlatAccess::Write: return O_WRONLY;
    case PlatAccess::ReadWrite: return O_RDWR;
    case PlatAccess::Append: return O_WRONLY | O_APPEND;
    case PlatAccess::ReadAppend: return O_RDWR | O_APPEND;
  }
  return O_RDONLY;
}

int CreateFlags(PlatCreate create) {
  switch (create) {
    case PlatCreate::OpenExisting: return 0;
    case PlatCreate::CreateNew: return O_CREAT | O_EXCL;
    case PlatCreate::CreateAlways: return O_CREAT;
    case PlatCreate::OpenAlways: return O_CREAT;
    case PlatCreate::TruncateExisting: return 0;
  }
  return 0;
}

bool Truncates(PlatCreate create) {
  return create == PlatCreate::CreateAlways || create == PlatCreate::TruncateExisting;
}

uint32_t AttributesOf(const struct stat& st) {
  uint32_t attributes = S_ISDIR(st.st_mode) ? PLAT_ATTR_DIRECTORY : PLAT_ATTR_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= PLAT_ATTR_READONLY;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) attributes |= PLAT_ATTR_DEVICE;
  return attributes;
}

// Closes a descriptor that is given up after a failure, keeping the failure's code.
void Abandon(int fd) {
  uint32_t code = Plat_GetLastError();
  Sys_Close(fd);
  Plat_SetLastError(code);
}

}  // namespace

PlatFile Plat_OpenFile(const char* name, PlatAccess access, PlatCreate create) {
  std::string host;
  if (!Host(name, host)) return nullptr;
  return Plat_OpenHostFile(host.c_str(), access, create);
}

PlatFile Plat_OpenHostFile(const char* host, PlatAccess access, PlatCreate create) {
  if (access == PlatAccess::Read && create == PlatCreate::TruncateExisting) {
    FailWith(PLAT_ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Truncation waits until the read-only rule has been checked; O_NONBLOCK keeps a pipe without a
  // partner from blocking the open (regular files ignore it; devices have it cleared below).
  int flags = AccessFlags(access) | CreateFlags(create) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd;
  do {
    fd = Sys_Open(host, flags, kCreationMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // A pipe without a reader refuses a non-blocking writer; it is no file either way.
    if (errno == ENXIO) FailWith(PLAT_ERROR_ACCESS_DENIED);
    else FailErrno();
    return nullptr;
  }
  // An exclusive creation made the file: an empty disk file that no one else has opened, with
  // nothing to ask about it but the permission bits the umask (or the folder's default ACL) left of
  // kCreationMode, which only a change of them needs. They are looked at then, and a written page
  // saves a system call. Owner-write is not asked for either: Windows never refuses a file's
  // creator the write access its creation asked for.
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
    PlatFileObject* made = NewMadeFile(fd, kModeNotLooked);
    if (made == nullptr) {
      FailWith(PLAT_ERROR_NOT_ENOUGH_MEMORY);
      Abandon(fd);
    }
    return made;
  }
  struct stat st {};
  if (Sys_Fstat(fd, &st) != 0) {
    FailErrno();
    Abandon(fd);
    return nullptr;
  }
  bool disk = S_ISREG(st.st_mode);
  if (!disk && !S_ISCHR(st.st_mode)) {
    FailWith(PLAT_ERROR_ACCESS_DENIED);
    Abandon(fd);
    return nullptr;
  }
  if (access != PlatAccess::Read && disk && (st.st_mode & S_IWUSR) == 0) {
    FailWith(PLAT_ERROR_ACCESS_DENIED);
    Abandon(fd);
    return nullptr;
  }
  const bool truncates = disk && Truncates(create) && st.st_size != 0;
  if (truncates && Sys_Ftruncate(fd, 0) != 0) {
    FailErrno();
    Abandon(fd);
    return nullptr;
  }
  // A terminal read without O_NONBLOCK waits for input, as callers expect.
  if (!disk && Sys_SetFl(fd, flags & ~(O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL)) != 0) {
    FailErrno();
    Abandon(fd);
    return nullptr;
  }
  auto* file = new (std::nothrow) PlatFileObject{fd, false, disk ? PlatFileKind::Disk : PlatFileKind::Char,
                                                  static_cast<uint32_t>(st.st_mode & 07777),
                                                  disk && !truncates ? static_cast<int64_t>(st.st_size) : 0};
  if (file == nullptr) {
    FailWith(PLAT_ERROR_NOT_ENOUGH_MEMORY);
    Abandon(fd);
  }
  return file;
}

PlatFile Plat_StdHandle(PlatStd which) {
  int index = 0;
  switch (which) {
    case PlatStd::Input: index = 0; break;
    case PlatStd::Output: index = 1; break;
    case PlatStd::Error: index = 2; break;
  }
  if (Sys_GetFd(index) < 0) {
    FailWith(PLAT_ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &platform_detail::Platform_State().standard[index];
}

bool Plat_CloseFile(PlatFile file) {
  if (!ValidHandle(file)) return false;
  if (file->standard) return true;
  int result = Sys_Close(file->fd);
  int saved = errno;
  FreeFile(file);
  // EINTR from close still releases the descriptor on Linux: the handle is closed.
  if (result != 0 && saved != EINTR) {
    Plat_SetLastErrorFromErrno(saved);
    return false;
  }
  return true;
}

bool Plat_ReadFile(PlatFile file, void* buffer, size_t size, size_t* done) {
  *done = 0;
  if (!ValidHandle(file)) return false;
  ssize_t n;
  do {
    n = Sys_Read(file->fd, buffer, size < kMaxTransfer ? size : kMaxTransfer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return FailErrno();
  *done = static_cast<size_t>(n);
  return true;
}

bool Plat_WriteFile(PlatFile file, const void* data, size_t size, size_t* done) {
  *done = 0;
  if (!ValidHandle(file)) return false;
  const char* p = static_cast<const char*>(data);
  while (*done < size) {
    size_t chunk = size - *done;
    ssize_t n = Sys_Write(file->fd, p + *done, chunk < kMaxTransfer ? chunk : kMaxTransfer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailErrno();
    }
    // A write that moves nothing would loop forever; the disk is as good as full.
    if (n == 0) return FailWith(PLAT_ERROR_DISK_FULL);
    *done += static_cast<size_t>(n);
  }
  return true;
}

bool Plat_SeekFile(PlatFile file, int64_t offset, PlatSeek origin, int64_t* position) {
  if (!ValidHandle(file)) return false;
  int whence = SEEK_SET;
  switch (origin) {
    case PlatSeek::Begin: whence = SEEK_SET; break;
    case PlatSeek::Current: whence = SEEK_CUR; break;
    case PlatSeek::End: whence = SEEK_END; break;
  }
  off_t result = Sys_Lseek(file->fd, static_cast<off_t>(offset), whence);
  if (result < 0) {
    // lseek reports a target before the start as EINVAL; Windows has a code of its own for it.
    if (errno == EINVAL) return FailWith(PLAT_ERROR_NEGATIVE_SEEK);
    return FailErrno();
  }
  if (position != nullptr) *position = static_cast<int64_t>(result);
  return true;
}

bool Plat_FlushFile(PlatFile file) {
  PlatFileKind kind = Plat_GetFileKind(file);
  if (kind == PlatFileKind::Unknown) return false;
  if (kind != PlatFileKind::Disk) return true;
  int result;
  do {
    result = Sys_Fsync(file->fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 || FailErrno();
}

bool Plat_SyncFileSystem(const char* path) {
  std::string host;
  if (!Host(path, host)) return false;
  // The old files that replacements still hold are freed first, so that the sync also waits for
  // the disk work their freeing costs instead of leaving it to run on after the job.
  Plat_WaitForReleases();
  const int fd = Sys_Open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return FailErrno();
  const int result = Sys_Syncfs(fd);
  const int cause = errno;
  Sys_Close(fd);
  if (result == 0) return true;
  errno = cause;
  return FailErrno();
}

PlatFileKind Plat_GetFileKind(PlatFile file) {
  if (!ValidHandle(file)) return PlatFileKind::Unknown;
  if (!file->standard) return file->kind;
  struct stat st {};
  if (Sys_Fstat(file->fd, &st) != 0) {
    FailErrno();
    return PlatFileKind::Unknown;
  }
  if (S_ISREG(st.st_mode)) return PlatFileKind::Disk;
  if (S_ISCHR(st.st_mode)) return PlatFileKind::Char;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return PlatFileKind::Pipe;
  return PlatFileKind::Unknown;
}

bool Plat_GetFileSize(PlatFile file, int64_t* size) {
  if (!ValidHandle(file)) return false;
  struct stat st {};
  if (Sys_Fstat(file->fd, &st) != 0) return FailErrno();
  *size = static_cast<int64_t>(st.st_size);
  return true;
}

int64_t Plat_GetOpenedSize(PlatFile file) { return file != nullptr ? file->openSize : 0; }

bool Plat_SetFileMode(PlatFile file, uint32_t mode) {
  if (!ValidHandle(file)) return false;
  mode &= 07777;
  // A file made by an exclusive creation has at most the bits it was made with: bits beyond them
  // are a change whatever the umask left, and need no look first.
  if (!file->standard && file->mode == kModeNotLooked && (mode & ~kCreationMode) == 0) {
    struct stat st {};
    if (Sys_Fstat(file->fd, &st) != 0) return FailErrno();
    file->mode = static_cast<uint32_t>(st.st_mode & 07777);
  }
  if (!file->standard && file->mode == mode) return true;
  if (Sys_Fchmod(file->fd, static_cast<mode_t>(mode)) != 0) return FailErrno();
  file->mode = mode;
  return true;
}

bool Plat_SetFileTime(PlatFile file, uint64_t lastWrite) {
  if (!ValidHandle(file)) return false;
  uint32_t nanoseconds = 0;
  int64_t seconds = Plat_UnixFromLocalFileTime(lastWrite, &nanoseconds);
  struct timespec times[2] = {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanoseconds);
  return Sys_Futimens(file->fd, times) == 0 || FailErrno();
}

bool Plat_DeleteFile(const char* name) {
  std::string host;
  if (!Host(name, host)) return false;
  struct stat st {};
  if (Sys_Lstat(host.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return FailWith(PLAT_ERROR_ACCESS_DENIED);
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return FailWith(PLAT_ERROR_ACCESS_DENIED);
  return Sys_Unlink(host.c_str()) == 0 || FailErrno();
}

bool Plat_MoveFile(const char* from, const char* to) {
  std::string hostFrom;
  std::string hostTo;
  if (!Host(from, hostFrom) || !Host(to, hostTo)) return false;
  if (Sys_Renameat2(hostFrom.c_str(), hostTo.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return FailErrno();
  // The file system does not know RENAME_NOREPLACE (or the move itself is invalid, which the
  // plain rename reports again). Look first, then rename: the window between the two is the
  // price of such file systems.
  struct stat st {};
  if (Sys_Lstat(hostTo.c_str(), &st) == 0) return FailWith(PLAT_ERROR_ALREADY_EXISTS);
  if (errno != ENOENT) return FailErrno();
  return Sys_Rename(hostFrom.c_str(), hostTo.c_str()) == 0 || FailErrno();
}

uint32_t Plat_GetFileAttributes(const char* name) {
  uint32_t mode = 0;
  return Plat_GetFileAttributesAndMode(name, &mode);
}

namespace {

uint32_t HostAttributesAndMode(const char* host, uint32_t* mode) {
  struct stat st {};
  if (Sys_Stat(host, &st) != 0) {
    FailErrno();
    return PLAT_INVALID_ATTRIBUTES;
  }
  *mode = static_cast<uint32_t>(st.st_mode & 07777);
  return AttributesOf(st);
}

}  // namespace

uint32_t Plat_GetFileAttributesAndMode(const char* name, uint32_t* mode) {
  std::string host;
  if (!Host(name, host)) return PLAT_INVALID_ATTRIBUTES;
  return HostAttributesAndMode(host.c_str(), mode);
}

uint32_t Plat_LookAndHold(const char* name, uint32_t* mode, PlatHold* hold) {
  *hold = nullptr;
  std::string host;
  if (!Host(name, host)) return PLAT_INVALID_ATTRIBUTES;
  return Plat_LookAndHoldHost(host.c_str(), mode, hold);
}

uint32_t Plat_LookAndHoldHost(const char* host, uint32_t* mode, PlatHold* hold) {
  *hold = nullptr;
  // A name that is not there is answered as by the plain look; any other failure of the hold (no
  // descriptor to be had, say) leaves the plain look, without a hold.
  const auto withoutHold = [host, mode]() {
    if (errno != ENOENT && errno != ENOTDIR) return HostAttributesAndMode(host, mode);
    FailErrno();
    return PLAT_INVALID_ATTRIBUTES;
  };
  // Holding the old file pays only while freeing it on the replacing thread waits on the device.
  if (!Plat_HoldWanted()) return HostAttributesAndMode(host, mode);
  // The hold is taken first and looked at through its descriptor, which walks the path once where
  // a look and then a hold would walk it twice.
  const int held = Sys_OpenPath(host);
  if (held < 0) return withoutHold();
  struct stat st {};
  // A symbolic link is held itself (a rename replaces the link), but looked at through.
  if (Sys_Fstat(held, &st) != 0 || (S_ISLNK(st.st_mode) && Sys_Stat(host, &st) != 0)) {
    const int cause = errno;
    Sys_Release(held);
    errno = cause;
    return withoutHold();
  }
  if (S_ISREG(st.st_mode)) *hold = NewHold(held);
  // Nothing to hold (no file), or no memory for the hold: a replacement takes its own if it needs one.
  if (*hold == nullptr) Sys_Release(held);
  *mode = static_cast<uint32_t>(st.st_mode & 07777);
  return AttributesOf(st);
}

void Plat_DropHold(PlatHold hold) {
  if (hold == nullptr) return;
  Sys_Release(hold->fd);
  FreeHold(hold);
}

bool Plat_SetFileAttributes(const char* name, uint32_t attributes) {
  std::string host;
  if (!Host(name, host)) return false;
  struct stat st {};
  if (Sys_Stat(host.c_str(), &st) != 0) return FailErrno();
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (attributes & PLAT_ATTR_READONLY) != 0 ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  if (wanted == mode) return true;
  return Sys_Chmod(host.c_str(), wanted) == 0 || FailErrno();
}

bool Plat_CreateDirectory(const char* name) {
  std::string host;
  if (!Host(name, host)) return false;
  return Sys_Mkdir(host.c_str(), 0777) == 0 || FailErrno();
}

bool Plat_RemoveDirectory(const char* name) {
  std::string host;
  if (!Host(name, host)) return false;
  if (Sys_Rmdir(host.c_str()) == 0) return true;
  // Some file systems say EEXIST for a folder that still has entries.
  if (errno == EEXIST) return FailWith(PLAT_ERROR_DIR_NOT_EMPTY);
  return FailErrno();
}

uint32_t Plat_GetCurrentDirectory(char* buffer, uint32_t size) {
  std::string host(256, '\0');
  while (Sys_Getcwd(host.data(), host.size()) == nullptr) {
    if (errno != ERANGE || host.size() >= (1u << 20)) {
      FailErrno();
      return 0;
    }
    host.resize(host.size() * 2);
  }
  host.resize(std::strlen(host.c_str()));
  std::string folder;
  if (!Plat_FromHostPath(host, folder)) return 0;
  if (folder.size() >= UINT32_MAX) {
    FailWith(PLAT_ERROR_INVALID_NAME);
    return 0;
  }
  auto length = static_cast<uint32_t>(folder.size());
  if (buffer == nullptr || length >= size) return length + 1;
  std::memcpy(buffer, folder.c_str(), length + 1);
  return length;
}

bool Plat_SetCurrentDirectory(const char* name) {
  std::string host;
  if (!Host(name, host)) return false;
  return Sys_Chdir(host.c_str()) == 0 || FailErrno();
}

bool Plat_SameFile(const char* first, const char* second) {
  std::string hostFirst;
  std::string hostSecond;
  if (!Host(first, hostFirst) || !Host(second, hostSecond)) return false;
  if (hostFirst == hostSecond) return true;
  struct stat a {};
  struct stat b {};
  if (Sys_Stat(hostFirst.c_str(), &a) != 0) return FailErrno();
  if (Sys_Stat(hostSecond.c_str(), &b) != 0) return FailErrno();
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Plat_IsInFolder(const char* folder, const char* path) {
  std::string hostFolder;
  std::string hostPath;
  if (!Host(folder, hostFolder) || !Host(path, hostPath)) return false;
  struct stat target {};
  if (Sys_Stat(hostFolder.c_str(), &target) != 0) return FailErrno();
  if (hostPath.empty()) hostPath = ".";
  // The nearest existing ancestor: drop the last element until the rest can be examined.
  struct stat st {};
  std::string at = hostPath;
  while (Sys_Stat(at.c_str(), &st) != 0) {
    const size_t end = at.find_last_not_of('/');
    if (end == std::string::npos) return FailErrno();  // "/" itself cannot be examined
    const size_t slash = at.find_last_of('/', end);
    if (slash == std::string::npos) {
      at = ".";
    } else {
      const size_t keep = at.find_last_not_of('/', slash);
      at = keep == std::string::npos ? std::string("/") : at.substr(0, keep + 1);
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    // A file lies in the folder that holds it.
    const size_t slash = at.find_last_of('/');
    at = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : at.substr(0, slash);
    if (Sys_Stat(at.c_str(), &st) != 0) return FailErrno();
  }
  // Climb through "..", which the system resolves physically (a linked folder's ".." is the parent
  // of its target), until the root, whose ".." is itself.
  for (int32_t depth = 0; depth < 4096; ++depth) {
    if (st.st_dev == target.st_dev && st.st_ino == target.st_ino) return true;
    at += "/..";
    struct stat parent {};
    // A climb that cannot go on cannot clear the path: it counts as inside, so that a caller that
    // protects the folder refuses rather than writes.
    if (Sys_Stat(at.c_str(), &parent) != 0) return !FailErrno();
    if (parent.st_dev == st.st_dev && parent.st_ino == st.st_ino) return false;
    st = parent;
  }
  return true;
}

bool Plat_CopyFileMode(const char* model, const char* name) {
  std::string hostModel;
  std::string hostName;
  if (!Host(model, hostModel) || !Host(name, hostName)) return false;
  struct stat st {};
  if (Sys_Stat(hostModel.c_str(), &st) != 0) return FailErrno();
  return Sys_Chmod(hostName.c_str(), st.st_mode & 07777) == 0 || FailErrno();
}

bool Plat_ReplaceFile(const char* from, const char* to) {
  std::string hostFrom;
  std::string hostTo;
  if (!Host(from, hostFrom) || !Host(to, hostTo)) return false;
  struct stat st {};
  if (Sys_Stat(hostTo.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FailWith(PLAT_ERROR_ACCESS_DENIED);
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return FailWith(PLAT_ERROR_ACCESS_DENIED);
  } else if (errno != ENOENT) {
    return FailErrno();
  }
  return Sys_Rename(hostFrom.c_str(), hostTo.c_str()) == 0 || FailErrno();
}

// Written pages replace the files of the last write, many per second, and a plain rename over a
// file makes the writer wait twice on this system's disk: ext4 starts writing the new file out
// before a rename over an existing one (so that a crash leaves the old or the new content), and
// the old file, losing its last name, has its blocks freed, which waits on a discard on file
// systems mounted with it. Exchanging the two names instead replaces the target in one step as
// well (readers see the old or the new file, never neither), but starts no write-out: the new
// content reaches the disk with the job's one sync, and until then a crash may leave a written
// page empty, which derived output can afford. The old file, under the temporary name after the
// exchange, is then removed. An old file with blocks on the disk waits on their discard when it is
// freed; one written moments ago and not yet written out has none and is freed in a few
// microseconds. So the old file is freed at once, on this thread, and the time that took is noted
// (held_files.h): after a free that waited, the next replacements take a descriptor of the old
// file before the exchange (the caller's look, or here), which keeps it alive, and the helper
// thread of held_files.h lets go of it, in parallel with the next page. Only what the caller found
// to be a file is exchanged; a folder that took its place since is exchanged back at once (it
// cannot be removed as a file), and every other target (none, or no file) gets the plain rename.
// Measured on ext4 with discard, 1.4 KB pages: over a file just written, the plain rename costs
// 50-130 us of processor time and 110-230 us wall, the exchange 30-90 us and no wait, and freeing
// the old file on this thread about 12 us of processor time less per page than the helper's
// hand-over; over files already on the disk, a free waits 100-190 us per file beyond its processor
// time, which the holds leave to the helper.
bool Plat_ReplaceFileUnchecked(const char* from, const char* to, bool targetIsFile, PlatHold hold) {
  std::string hostFrom;
  std::string hostTo;
  if (!Host(from, hostFrom) || !Host(to, hostTo)) {
    Plat_DropHold(hold);
    return false;
  }
  return Plat_ReplaceHostFileUnchecked(hostFrom.c_str(), hostTo.c_str(), targetIsFile, hold);
}

bool Plat_ReplaceHostFileUnchecked(const char* hostFrom, const char* hostTo, bool targetIsFile, PlatHold hold) {
  int held = -1;
  if (hold != nullptr) {
    held = hold->fd;
    FreeHold(hold);
  }
  if (held < 0 && targetIsFile && Plat_HoldWanted()) {
    held = Sys_OpenPath(hostTo);
    // The target is gone since the caller's look, or cannot be held: the plain rename reports
    // whatever stands in its way.
    if (held < 0) return Sys_Rename(hostFrom, hostTo) == 0 || FailErrno();
  }
  if (held < 0 && !targetIsFile) return Sys_Rename(hostFrom, hostTo) == 0 || FailErrno();
  const auto fail = [held]() {
    const int cause = errno;
    if (held >= 0) Sys_Release(held);
    errno = cause;
    return FailErrno();
  };
  // The step that takes the old file's last name: the hand-over of the held file, or the note of
  // how long freeing it here took.
  const auto freed = [held](std::chrono::steady_clock::time_point started) {
    if (held >= 0) Plat_HoldUntilReleased(held);
    else Plat_NoteFreeTime(std::chrono::steady_clock::now() - started);
    return true;
  };
  if (Sys_Renameat2(hostFrom, hostTo, RENAME_EXCHANGE) == 0) {
    const auto started = std::chrono::steady_clock::now();
    if (Sys_Unlink(hostFrom) == 0) return freed(started);
    // What stands under the temporary name now cannot be removed: it goes back to the target's
    // name, and the new file to its temporary name, which the caller removes.
    const int cause = errno;
    Sys_Renameat2(hostFrom, hostTo, RENAME_EXCHANGE);
    errno = cause;
    return fail();
  }
  // A file system that cannot exchange names (or a target gone since the look) gets the plain
  // rename, and a hold keeps its worth: the old file is still freed on the helper.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) return fail();
  const auto started = std::chrono::steady_clock::now();
  if (Sys_Rename(hostFrom, hostTo) != 0) return fail();
  return freed(started);
}
