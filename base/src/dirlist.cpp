// dirlist.cpp — directory listings over the platform's wildcard search.
//
// The listing searches "<directory>\*.*", whose first result is found when the listing opens and
// waits there until the first DirList_Next; "." and ".." come from the search and are skipped here.
#include "base/dirlist.h"

#include <cstdlib>
#include <cstring>

#include "base/errnum.h"
#include "platform/files.h"
#include "platform/find.h"
#include "platform/lasterror.h"

struct DirList {
  PlatFindData found;  // the search's latest entry
  PlatFind find;
  bool waiting;        // found holds an entry not yet delivered
  uint32_t kind;       // DIRLIST_KIND_* of the entry delivered last
  char pattern[2048];
};

namespace {

constexpr size_t kMaxDirectory = 2043;

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

DirList* DirList_Open(const char* directory) {
  size_t length = std::strlen(directory);
  // A longer path would be cut and another directory listed; refuse it as an invalid name.
  if (length > kMaxDirectory) {
    Errno_FromWin32(PLAT_ERROR_INVALID_NAME);
    return nullptr;
  }
  auto* list = static_cast<DirList*>(std::calloc(1, sizeof(DirList)));
  if (list == nullptr) {
    Errno_FromWin32(PLAT_ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::memcpy(list->pattern, directory, length);
  const char* wildcard = (length == 0 || directory[length - 1] == '\\') ? "*.*" : "\\*.*";
  std::memcpy(list->pattern + length, wildcard, std::strlen(wildcard) + 1);
  list->find = Plat_FindFirst(list->pattern, &list->found);
  if (list->find == nullptr) {
    Errno_FromLastError();
    std::free(list);
    return nullptr;
  }
  list->waiting = true;
  return list;
}

bool DirList_Next(DirList* list, DirEntry* entry) {
  for (;;) {
    if (list->waiting) {
      list->waiting = false;
    } else if (!Plat_FindNext(list->find, &list->found)) {
      Errno_FromLastError();
      return false;
    }
    if (IsDotName(list->found.name)) continue;
    // The platform's names hold at most 255 characters; the cut keeps the record safe regardless.
    std::strncpy(entry->name, list->found.name, sizeof(entry->name) - 1);
    entry->name[sizeof(entry->name) - 1] = '\0';
    entry->directory = list->found.directory ? 1 : 0;
    list->kind = (list->found.link ? DIRLIST_KIND_LINK : 0u) |
                 ((list->found.attributes & PLAT_ATTR_DEVICE) != 0 ? DIRLIST_KIND_DEVICE : 0u);
    return true;
  }
}

uint32_t DirList_Kind(const DirList* list) { return list->kind; }

int32_t DirList_SkippedCount(const DirList* list) { return Plat_FindSkippedCount(list->find); }

const char* DirList_SkippedName(const DirList* list, int32_t i) { return Plat_FindSkippedName(list->find, i); }

void DirList_Close(DirList* list) {
  if (list == nullptr) return;
  if (!Plat_FindClose(list->find)) Errno_FromLastError();
  std::free(list);
}
