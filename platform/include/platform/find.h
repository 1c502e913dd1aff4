// find.h — searching a folder by a wildcard pattern, the way FindFirstFile does on Windows.
//
// A search pattern is "folder\pattern"; the last element may hold '*' (any run of characters) and
// '?' (exactly one character), matched without regard to case through the Latin-1 upper-case fold.
// A trailing ".*" also matches nothing, so "*.*" matches every name, with or without a dot. A
// pattern without wildcards finds exactly that name. Results come sorted so that scans, ids and
// exports are deterministic: "." and ".." first (as on Windows), then the names in case-folded
// Latin-1 order, ties broken by the bytes. Names that the system cannot handle (not well-formed
// UTF-8, a character outside Windows-1252, a '\' or ':' in them) are not delivered; the search
// keeps their raw host bytes for the caller to report. Symbolic links are followed (a link to a
// directory is listed as a directory) and marked as links; a dangling link is listed as a file.
// Anything that is neither a regular file nor a directory (a pipe, a socket, a device) carries
// PLAT_ATTR_DEVICE.
#ifndef PLATFORM_FIND_H
#define PLATFORM_FIND_H

#include <cstdint>

/// One entry found.
struct PlatFindData {
  char name[256];         ///< Windows-1252, at most 255 characters, terminated
  bool directory;         ///< the entry is a directory
  bool link;              ///< the entry is a symbolic link (the other facts are its target's)
  uint32_t attributes;    ///< PLAT_ATTR_* bits as Plat_GetFileAttributes gives them
  uint64_t size;          ///< bytes; 0 for a directory
  uint64_t lastWrite;     ///< local file time (clock.h)
};

/// A search in progress. Opaque; null is the invalid handle.
struct PlatFindObject;
using PlatFind = PlatFindObject*;

/// Starts a search and holds all its results, even none. Null when the folder cannot be read
/// (a missing folder: PLAT_ERROR_FILE_NOT_FOUND or PLAT_ERROR_PATH_NOT_FOUND) or the pattern is
/// not a valid name (PLAT_ERROR_INVALID_NAME). An empty last element finds nothing.
PlatFind Plat_FindOpen(const char* pattern);
/// Plat_FindOpen and the first entry, as FindFirstFile does: a search without any entry is closed
/// again and fails with PLAT_ERROR_FILE_NOT_FOUND.
PlatFind Plat_FindFirst(const char* pattern, PlatFindData* data);
/// The next entry; false with PLAT_ERROR_NO_MORE_FILES when all were delivered, with
/// PLAT_ERROR_INVALID_HANDLE for a null handle.
bool Plat_FindNext(PlatFind find, PlatFindData* data);
/// Ends the search and frees it; false (PLAT_ERROR_INVALID_HANDLE) for a null handle.
bool Plat_FindClose(PlatFind find);
/// How many names of the folder the search could not deliver (whatever the pattern).
int32_t Plat_FindSkippedCount(PlatFind find);
/// The raw host bytes of skipped name i (sorted by bytes), or null when i is out of range.
const char* Plat_FindSkippedName(PlatFind find, int32_t i);

#endif  // PLATFORM_FIND_H
