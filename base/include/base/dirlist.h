// dirlist.h — listing every entry of a directory, one entry at a time.
//
// A listing delivers the names of a directory other than "." and "..", in the platform's sorted
// order, with a directory flag. Failing system calls record their cause in the error number.
#ifndef BASE_DIRLIST_H
#define BASE_DIRLIST_H

#include <cstdint>

/// A listing in progress (heap state of the listing). Opaque.
struct DirList;

/// One directory entry as DirList_Next fills it. The record is 264 bytes; the size word is the
/// caller's (DirList_Next neither reads nor writes it).
struct DirEntry {
  uint16_t size;       ///< record size, set by the caller (264)
  char name[256];      ///< the entry's name, at most 255 characters, always terminated
  int32_t directory;   ///< 1 for a directory, else 0
};
static_assert(sizeof(DirEntry) == 264, "the directory-entry record is 264 bytes");

/// Starts a listing of all entries of the directory ("" lists the current directory). Null when
/// the directory cannot be listed or its path is longer than 2043 characters (error number set).
DirList* DirList_Open(const char* directory);
/// Fills entry with the next name other than "." and "..": true; false when there are no more
/// entries (error number 201) or the system call fails (error number set).
bool DirList_Next(DirList* list, DirEntry* entry);
/// Kind bits of the entry that DirList_Next delivered last.
inline constexpr uint32_t DIRLIST_KIND_DEVICE = 1;  ///< neither a regular file nor a directory
inline constexpr uint32_t DIRLIST_KIND_LINK = 2;    ///< a symbolic link (the other facts are its target's)
/// The DIRLIST_KIND_* bits of the entry delivered last; 0 before the first.
uint32_t DirList_Kind(const DirList* list);
/// The names of the directory that the system cannot handle (not delivered): their count, and
/// name i as raw host bytes (null out of range).
int32_t DirList_SkippedCount(const DirList* list);
const char* DirList_SkippedName(const DirList* list, int32_t i);
/// Ends the listing and frees it (error number set when the system's close fails). Null is ignored.
void DirList_Close(DirList* list);

#endif  // BASE_DIRLIST_H
