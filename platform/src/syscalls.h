// syscalls.h — the one table through which the kernel part reaches the operating system.
//
// Private to platform/. Every system call of the kernel part is made through a Sys_* function
// below; each counts the call under its PlatCall kind, fails it when fault.h armed a failure for
// it (returning the failure value with errno set), and otherwise calls through the table. A test
// may also replace single entries of the table to stand in for the system.
#ifndef PLATFORM_SRC_SYSCALLS_H
#define PLATFORM_SRC_SYSCALLS_H

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

struct PlatSyscalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*setfl)(int fd, int flags);  // fcntl(F_SETFL)
  int (*getfd)(int fd);             // fcntl(F_GETFD): is the descriptor open?
  int (*renameat2)(const char* from, const char* to, unsigned int flags);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*fstat)(int fd, struct stat* st);
  int (*chmod)(const char* path, mode_t mode);
  int (*futimens)(int fd, const struct timespec times[2]);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  char* (*getcwd)(char* buffer, size_t size);
  int (*chdir)(const char* path);
  int (*flock)(int fd, int operation);
  int (*link)(const char* from, const char* to);
  int (*syncfs)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*getfl)(int fd);  // fcntl(F_GETFL)
};

/// The table in use; starts with the real system calls.
PlatSyscalls& Plat_Syscalls();
/// Puts the real system calls back into every entry.
void Plat_RestoreSyscalls();

int Sys_Open(const char* path, int flags, mode_t mode);
int Sys_Close(int fd);
ssize_t Sys_Read(int fd, void* buffer, size_t size);
ssize_t Sys_Write(int fd, const void* data, size_t size);
off_t Sys_Lseek(int fd, off_t offset, int whence);
int Sys_Fsync(int fd);
/// Counted and failed as a Fsync: it is the sync of everything written to the file system of fd.
int Sys_Syncfs(int fd);
int Sys_Ftruncate(int fd, off_t length);
int Sys_SetFl(int fd, int flags);
int Sys_GetFd(int fd);
int Sys_Renameat2(const char* from, const char* to, unsigned int flags);
int Sys_Rename(const char* from, const char* to);
int Sys_Unlink(const char* path);
int Sys_Mkdir(const char* path, mode_t mode);
int Sys_Rmdir(const char* path);
int Sys_Stat(const char* path, struct stat* st);
int Sys_Lstat(const char* path, struct stat* st);
int Sys_Fstat(int fd, struct stat* st);
int Sys_Chmod(const char* path, mode_t mode);
/// Counted and failed as a Chmod: the same change, on an open descriptor.
int Sys_Fchmod(int fd, mode_t mode);
int Sys_Futimens(int fd, const struct timespec times[2]);
DIR* Sys_Opendir(const char* path);
struct dirent* Sys_Readdir(DIR* dir);
int Sys_Closedir(DIR* dir);
char* Sys_Getcwd(char* buffer, size_t size);
int Sys_Chdir(const char* path);
int Sys_Flock(int fd, int operation);
int Sys_Link(const char* from, const char* to);
/// Takes hold of the file path names without opening its content (O_PATH, symbolic links not
/// followed): a descriptor that keeps the file itself alive after its name is gone. Counted and
/// failed as a Stat: it is a look at the name, and it reads or changes nothing.
int Sys_OpenPath(const char* path);
/// Closes a descriptor of Sys_OpenPath. Letting go of a held file is housekeeping that no test
/// wants to count or fail, and it runs on the helper thread of held_files.cpp: not counted.
int Sys_Release(int fd);

#endif  // PLATFORM_SRC_SYSCALLS_H
