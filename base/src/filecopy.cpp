// filecopy.cpp — whole-file copy over two streams.
//
// The copy is only reported as done when every byte reached the target: a failed read of the
// source, a short write and a failed close of the target (where a full disk shows up last) all
// give -1. Copying a file onto itself would empty it before the first read, so that is refused
// before the target is opened.
//
// A copy that replaces its target goes through the safe-replace helper: the bytes go to a
// temporary file beside the target, which takes the target's place only once it is complete. A
// copy that fails halfway (a full disk, a failed read) therefore leaves the previous file as it
// was, never a truncated one. Appending has no previous file to keep and writes in place.
#include "base/stream.h"

#include "base/errnum.h"
#include "base/file.h"
#include "base/pool.h"
#include "base/safefile.h"
#include "platform/files.h"
#include "platform/lasterror.h"

namespace {

constexpr uint32_t kCopyBlock = 32000;

}  // namespace

int64_t Stream_CopyData(Stream* source, Stream* target) {
  auto* block = static_cast<uint8_t*>(Heap_Alloc(kCopyBlock, 0));
  if (block == nullptr) {
    Errno_Set(ERRNUM_NOMEM);
    return -1;
  }
  int64_t copied = 0;
  for (;;) {
    uint32_t got = Stream_Read(block, 1, kCopyBlock, source);
    if (got == 0) break;
    if (Stream_Write(block, 1, got, target) != got) {
      copied = -1;
      break;
    }
    copied += got;
    if (got < kCopyBlock) break;
  }
  Heap_Free(block);
  // A read that failed looks like the end of the file; the error flag tells them apart.
  if (copied >= 0 && Stream_Error(source) != 0) copied = -1;
  return copied;
}

namespace {

/// Opens the target side of a copy: a replacement of the target, or the target itself to append.
Stream* OpenTarget(const char* target, bool append) {
  return append ? Stream_Open(target, "a") : SafeWrite_BeginFile(target);
}

/// Finishes the target side: the replacement is put in place only when every byte arrived (else
/// the previous file stays); an appended file is closed. Whether the copy may count as done.
bool CloseTarget(Stream* to, bool append, bool copied) {
  if (append) return Stream_Close(to) == 0 && copied;
  if (!copied) {
    SafeWrite_Abort(to);
    return false;
  }
  return SafeWrite_Commit(to) == 0;
}

}  // namespace

int64_t File_Copy(const char* source, const char* target, uint32_t flags) {
  Stream* from = Stream_Open(source, "rb");
  if (from == nullptr) return -1;
  if (Plat_SameFile(source, target)) {
    Stream_Close(from);
    Errno_Set(ERRNUM_INVAL);
    return -1;
  }
  const bool append = (flags & FILECOPY_APPEND) != 0;
  Stream* to = OpenTarget(target, append);
  if (to == nullptr && (flags & FILECOPY_CLEAR_READONLY) != 0 && File_GetAttributes(target) != -1) {
    File_SetAttributes(target, FILE_ATTR_WRITABLE, FILE_ATTR_WRITABLE);
    to = OpenTarget(target, append);
  }
  int64_t result = -1;
  if (to != nullptr) {
    result = Stream_CopyData(from, to);
    if (!CloseTarget(to, append, result >= 0)) result = -1;
    if (result >= 0 && (flags & FILECOPY_KEEP_DATE) == 0) {
      uint64_t date = 0;
      if (File_GetDate(source, &date)) File_SetDate(target, date);
    }
  }
  int32_t number = Errno_Get();
  uint32_t code = Errno_GetWin32();
  Stream_Close(from);
  if (result < 0) {
    // Closing the source must not hide why the copy failed.
    Errno_FromWin32(code);
    Errno_Set(number);
  }
  return result;
}

bool File_IsInFolder(const char* folder, const char* path) {
  Plat_SetLastError(0);
  const bool inside = Plat_IsInFolder(folder, path);
  if (Plat_GetLastError() != 0) Errno_FromLastError();
  return inside;
}
