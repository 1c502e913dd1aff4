// file.cpp — delete, exists, rename, dates, attributes and size over the platform's file calls.
//
// Each operation is one or two platform calls; what is added here is the translation of the
// platform's attribute bits into the base library's summary and of its codes into error numbers.
#include "base/file.h"

#include "base/errnum.h"
#include "platform/files.h"
#include "platform/find.h"

int32_t File_Delete(const char* name) {
  if (Plat_DeleteFile(name)) return 0;
  Errno_FromLastError();
  return -1;
}

bool File_Exists(const char* name) { return Plat_GetFileAttributes(name) != PLAT_INVALID_ATTRIBUTES; }

int32_t File_Rename(const char* oldName, const char* newName) {
  if (Plat_MoveFile(oldName, newName)) return 0;
  Errno_FromLastError();
  return -1;
}

bool File_GetDate(const char* name, uint64_t* date) {
  PlatFindData data;
  PlatFind find = Plat_FindFirst(name, &data);
  if (find == nullptr) {
    Errno_FromLastError();
    *date = 0;
    return false;
  }
  // The platform already delivers local file times.
  *date = data.lastWrite;
  Plat_FindClose(find);
  return true;
}

int32_t File_SetDate(const char* name, uint64_t date) {
  PlatFile file = Plat_OpenFile(name, PlatAccess::Write, PlatCreate::OpenExisting);
  if (file == nullptr) {
    Errno_FromLastError();
    return 0;
  }
  bool set = Plat_SetFileTime(file, date);
  if (!set) Errno_FromLastError();
  if (!Plat_CloseFile(file) && set) {
    Errno_FromLastError();
    set = false;
  }
  return set ? 1 : 0;
}

int32_t File_GetAttributes(const char* name) {
  uint32_t attributes = Plat_GetFileAttributes(name);
  if (attributes == PLAT_INVALID_ATTRIBUTES) {
    Errno_FromLastError();
    return -1;
  }
  int32_t summary = 0;
  if ((attributes & PLAT_ATTR_DIRECTORY) != 0) summary |= FILE_ATTR_DIRECTORY;
  if ((attributes & PLAT_ATTR_ARCHIVE) != 0) summary |= FILE_ATTR_ARCHIVE;
  if ((attributes & PLAT_ATTR_READONLY) == 0) summary |= FILE_ATTR_WRITABLE;
  if ((attributes & PLAT_ATTR_DEVICE) != 0) summary |= FILE_ATTR_DEVICE;
  return summary;
}

int32_t File_SetAttributes(const char* name, int32_t mask, int32_t value) {
  int32_t summary = File_GetAttributes(name);
  if (summary == -1) return 0;
  summary = (summary & ~mask) | (value & mask);
  uint32_t attributes = 0;
  if ((summary & FILE_ATTR_ARCHIVE) != 0) attributes |= PLAT_ATTR_ARCHIVE;
  if ((summary & FILE_ATTR_WRITABLE) == 0) attributes |= PLAT_ATTR_READONLY;
  if (!Plat_SetFileAttributes(name, attributes)) {
    Errno_FromLastError();
    return 0;
  }
  return 1;
}

bool File_GetSize(const char* name, int64_t* size) {
  PlatFile file = Plat_OpenFile(name, PlatAccess::Read, PlatCreate::OpenExisting);
  if (file == nullptr) return false;
  int64_t bytes = 0;
  bool ok = Plat_GetFileKind(file) == PlatFileKind::Disk && Plat_GetFileSize(file, &bytes);
  Plat_CloseFile(file);  // a read-only handle loses nothing when its close fails
  if (ok) *size = bytes;
  return ok;
}
