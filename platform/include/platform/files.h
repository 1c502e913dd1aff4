// files.h — file handles, attributes, times and folders of the kernel part.
//
// The calls keep the Windows behaviour that the base library relies on: results are true/false or
// a handle, the reason for a failure is the last-error code (lasterror.h), names are Windows-form
// Windows-1252 paths converted at the host-path boundary. Windows semantics hold even where the
// host would allow more: a file whose owner-write bit is clear (the read-only attribute) cannot be
// opened for writing nor deleted, not even by root, and a rename never replaces an existing target.
#ifndef PLATFORM_FILES_H
#define PLATFORM_FILES_H

#include <cstddef>
#include <cstdint>

/// An open file. Opaque; null is the invalid handle.
struct PlatFileObject;
using PlatFile = PlatFileObject*;

/// A file that Plat_LookAndHold found at a name, kept for the replacement that will take the name
/// from it (Plat_ReplaceFileUnchecked). Opaque; null holds nothing.
struct PlatHoldObject;
using PlatHold = PlatHoldObject*;

/// What the handle may do. Append and ReadAppend write only at the end: each write lands behind
/// whatever the file holds at that moment, as one step, also when other handles or other processes
/// write the same file (their lines never overwrite each other); ReadAppend reads anywhere.
enum class PlatAccess : uint8_t { Read, Write, ReadWrite, Append, ReadAppend };

/// How a name is opened (the Windows creation dispositions). CreateNew fails with
/// PLAT_ERROR_ALREADY_EXISTS when the file exists; OpenExisting and TruncateExisting fail with
/// PLAT_ERROR_FILE_NOT_FOUND when it does not; CreateAlways and TruncateExisting empty the file.
/// C-like stream modes map onto these: "r" Read/OpenExisting, "w" Write/CreateAlways,
/// "a" Append/OpenAlways plus a seek to the end, "r+" ReadWrite/OpenExisting, and so on.
enum class PlatCreate : uint8_t { OpenExisting, CreateNew, CreateAlways, OpenAlways, TruncateExisting };

/// The Windows file types: a disk file, a character device (a console, a terminal, /dev/null),
/// a pipe or socket, or unknown (the query failed).
enum class PlatFileKind : uint8_t { Unknown, Disk, Char, Pipe };

/// The three standard handles of the process.
enum class PlatStd : uint8_t { Input, Output, Error };

enum class PlatSeek : uint8_t { Begin, Current, End };

/// Attribute bits, with the Windows values. Here a directory reports PLAT_ATTR_DIRECTORY, a file
/// without owner-write permission PLAT_ATTR_READONLY (directories too), and every non-directory
/// PLAT_ATTR_ARCHIVE: the host keeps no archive flag, so files always count as "changed since the
/// last backup". Anything that is neither a regular file nor a directory (a pipe, a socket, a
/// device) also reports PLAT_ATTR_DEVICE. Hidden and system do not exist here.
enum : uint32_t {
  PLAT_ATTR_READONLY = 0x01,
  PLAT_ATTR_HIDDEN = 0x02,
  PLAT_ATTR_SYSTEM = 0x04,
  PLAT_ATTR_DIRECTORY = 0x10,
  PLAT_ATTR_ARCHIVE = 0x20,
  PLAT_ATTR_DEVICE = 0x40,
  PLAT_ATTR_NORMAL = 0x80,
};
/// The failure value of Plat_GetFileAttributes.
inline constexpr uint32_t PLAT_INVALID_ATTRIBUTES = 0xFFFFFFFFu;

/// Opens a file. Only disk files and character devices can be opened: a directory, a pipe, a
/// socket or a block device fails with PLAT_ERROR_ACCESS_DENIED (a pipe without a reader never
/// blocks the call). Opening an existing read-only file with write access fails with
/// PLAT_ERROR_ACCESS_DENIED (the file CreateNew makes is opened as asked, whatever permission bits
/// the umask gives it); TruncateExisting with read access fails with
/// PLAT_ERROR_INVALID_PARAMETER. Null on failure.
PlatFile Plat_OpenFile(const char* name, PlatAccess access, PlatCreate create);
/// Plat_OpenFile of a name already in the host's form (Plat_ToHostPath; not null), for a caller
/// that names one file in several calls and converts the name once.
PlatFile Plat_OpenHostFile(const char* hostName, PlatAccess access, PlatCreate create);
/// The standard handle, or null (PLAT_ERROR_INVALID_HANDLE) when the process has none open.
/// The standard handles stay open: closing one only forgets it.
PlatFile Plat_StdHandle(PlatStd which);
/// Closes the handle (null: false, PLAT_ERROR_INVALID_HANDLE). The handle is gone even when the
/// system reports an error on closing; the result is then false with the mapped code.
bool Plat_CloseFile(PlatFile file);
/// Reads up to size bytes; *done receives the count (0 at the end of the file, which succeeds).
bool Plat_ReadFile(PlatFile file, void* buffer, size_t size, size_t* done);
/// Writes all size bytes; on failure *done holds what was written before it.
bool Plat_WriteFile(PlatFile file, const void* data, size_t size, size_t* done);
/// Moves the file position; *position (may be null) receives the new one. A position before the
/// start fails with PLAT_ERROR_NEGATIVE_SEEK, a pipe or device with PLAT_ERROR_SEEK_ON_DEVICE.
bool Plat_SeekFile(PlatFile file, int64_t offset, PlatSeek origin, int64_t* position);
/// Writes the file's data through to the disk. Succeeds at once for devices and pipes.
bool Plat_FlushFile(PlatFile file);
/// Writes everything written so far to the file system that holds path (a folder or a file)
/// through to the disk, in one step: how a job that wrote many files without syncing each ends.
/// Waits first until the files that Plat_ReplaceFileUnchecked replaced in this process are freed.
bool Plat_SyncFileSystem(const char* path);
/// The handle's file type; Unknown with the last error set when it cannot be queried. A handle of
/// Plat_OpenFile answers from what its open saw (an open file never changes its type).
PlatFileKind Plat_GetFileKind(PlatFile file);
/// The file's size in bytes.
bool Plat_GetFileSize(PlatFile file, int64_t* size);
/// The size the file had when Plat_OpenFile opened it (0 after an open that emptied it, and for
/// devices and the standard handles), without asking the system again: how much reading the file
/// takes, as a hint, since the file may grow or shrink afterwards.
int64_t Plat_GetOpenedSize(PlatFile file);
/// Gives the open file the permission bits mode (the host's 07777 bits, as
/// Plat_GetFileAttributesAndMode reports them). No call is made when the file has had them since
/// Plat_OpenFile opened it or they were last set through this handle; the handle of a CreateNew
/// open, which does not look at the file it made, looks at its permission bits on the first call.
bool Plat_SetFileMode(PlatFile file, uint32_t mode);
/// Sets the last-write time (a local file time, clock.h); the access time stays.
bool Plat_SetFileTime(PlatFile file, uint64_t lastWrite);

/// Deletes a file (a symbolic link itself, not its target). A directory or a read-only file fails
/// with PLAT_ERROR_ACCESS_DENIED.
bool Plat_DeleteFile(const char* name);
/// Renames or moves a file or directory. Never replaces: an existing target (a file, a directory,
/// even the source itself) fails with PLAT_ERROR_ALREADY_EXISTS. A move to another file system
/// fails with PLAT_ERROR_NOT_SAME_DEVICE (nothing is copied).
bool Plat_MoveFile(const char* from, const char* to);
/// The attribute bits of a file or directory (symbolic links followed), or PLAT_INVALID_ATTRIBUTES.
uint32_t Plat_GetFileAttributes(const char* name);
/// Plat_GetFileAttributes, and the permission bits (the host's 07777 bits) in *mode, from one look
/// at the file. PLAT_INVALID_ATTRIBUTES (*mode untouched) when it cannot be examined.
uint32_t Plat_GetFileAttributesAndMode(const char* name, uint32_t* mode);
/// Plat_GetFileAttributesAndMode for the target of a replacement without a look of its own
/// (Plat_ReplaceFileUnchecked), which, while freeing replaced files lately waited on the device,
/// also takes hold of a file that stands there (regular, or a symbolic link to one: then the
/// link), so that the look and the hold cost one walk of the path. *hold is null when nothing is
/// held: no hold wanted, nothing there, something other than a file, or no descriptor to be had;
/// it belongs to the caller, who hands it to the replacement or lets go of it with Plat_DropHold.
/// The same answers and failures as Plat_GetFileAttributesAndMode.
uint32_t Plat_LookAndHold(const char* name, uint32_t* mode, PlatHold* hold);
/// Plat_LookAndHold of a name already in the host's form (see Plat_OpenHostFile).
uint32_t Plat_LookAndHoldHost(const char* hostName, uint32_t* mode, PlatHold* hold);
/// Lets go of a hold of Plat_LookAndHold that no replacement took (null: nothing happens).
void Plat_DropHold(PlatHold hold);
/// Sets the attributes: PLAT_ATTR_READONLY set clears every write permission bit, clear gives the
/// owner write permission. Archive, hidden, system, normal and directory are accepted and have no
/// lasting effect (the host keeps none of them).
bool Plat_SetFileAttributes(const char* name, uint32_t attributes);
/// Makes one directory; PLAT_ERROR_ALREADY_EXISTS when the name exists.
bool Plat_CreateDirectory(const char* name);
/// Removes an empty directory; PLAT_ERROR_DIR_NOT_EMPTY when it has entries.
bool Plat_RemoveDirectory(const char* name);
/// Stores the current folder (system form, reverse rule) with its terminator into buffer and
/// returns its length. When size is too small nothing is stored and the result is the size needed
/// (terminator included); 0 on failure (also PLAT_ERROR_INVALID_NAME when the folder's host path
/// cannot be expressed in the system's form).
uint32_t Plat_GetCurrentDirectory(char* buffer, uint32_t size);
/// Changes the current folder.
bool Plat_SetCurrentDirectory(const char* name);

/// True when both names lead to the same file: the same host path after conversion, or the same
/// file by identity (device and inode, so hard links and symbolic links count). False when they
/// differ or either cannot be examined (a missing file: the last error is then set).
bool Plat_SameFile(const char* first, const char* second);
/// True when path is the folder or lies below it, decided by identity (device and inode) and not
/// by spelling: drive letters, relative paths and symbolic links on either side lead to the same
/// answer. A path that does not exist yet is judged by its nearest existing ancestor, and an
/// existing path that is not a folder by the folder holding it. False when it lies elsewhere, or
/// when the folder cannot be examined (the last error is then set); true, with the last error set,
/// when the climb from the path cannot be completed, so that a caller protecting the folder refuses.
bool Plat_IsInFolder(const char* folder, const char* path);
/// Gives the file name the permission bits of the file model. False (last error set) when either
/// cannot be examined or changed.
bool Plat_CopyFileMode(const char* model, const char* name);
/// Renames the file from over the file to, replacing it in one step: readers see either the old or
/// the new file, never a mix or neither. Only the safe-replace helper of the base library calls
/// this; every other rename goes through Plat_MoveFile, which never replaces. A target that is a
/// directory or read-only fails with PLAT_ERROR_ACCESS_DENIED (as on Windows, even for root); a
/// missing target is simply created.
bool Plat_ReplaceFile(const char* from, const char* to);
/// Plat_ReplaceFile without its look at the target, for the safe-replace helper when it has just
/// looked at the target itself (and refused a directory or a read-only file), and for output that
/// need not reach the disk before the job's Plat_SyncFileSystem: replaces at once, in one step, and
/// starts no write-out of the new file. targetIsFile says what that look found: a file (regular,
/// or a symbolic link to one; the link itself is replaced, as by any rename), else nothing or
/// something other. A directory that took the target's place meanwhile still fails with
/// PLAT_ERROR_ACCESS_DENIED and stays where it is; a file made read-only meanwhile is replaced. A
/// replaced file is freed at once, on the caller's thread; while such frees lately waited on the
/// device, it is held instead and freed later, off the caller's thread (held until then without a
/// name: a process that ends first leaves nothing behind). hold, when not null, is what the
/// caller's look (Plat_LookAndHold) took hold of, and it is given up here whatever the outcome;
/// without one, a file is taken hold of now if holds are wanted.
bool Plat_ReplaceFileUnchecked(const char* from, const char* to, bool targetIsFile, PlatHold hold = nullptr);
/// Plat_ReplaceFileUnchecked of names already in the host's form (see Plat_OpenHostFile).
bool Plat_ReplaceHostFileUnchecked(const char* hostFrom, const char* hostTo, bool targetIsFile, PlatHold hold);

#endif  // PLATFORM_FILES_H
