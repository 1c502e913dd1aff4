// dirset.h — a sorted in-memory listing of the wanted entries of one or more folders.
//
// A directory set gathers the names of one or more folders that match a wildcard and a wanted kind
// (files, directories or both), ordered by name without regard to case, each entry remembering the
// folder it came from. The setup library walks one to find the plug-in libraries of a folder and
// the project scanner walks one over a site. Everything of a set (header, entries, folder copies)
// lives in one pool of its own, so DirSet_Delete frees it all at once. Names that differ only in
// case are different files on this system: a set keeps both, ordered case-insensitively with ties
// broken by the bytes.
#ifndef BASE_DIRSET_H
#define BASE_DIRSET_H

#include <cstddef>
#include <cstdint>

#include "base/avl.h"
#include "base/dirlist.h"

struct Pool;

/// DirSet_Fill kinds bit 0: take files.
inline constexpr uint32_t DIRSET_FILES = 1;
/// DirSet_Fill kinds bit 1: take directories.
inline constexpr uint32_t DIRSET_DIRECTORIES = 2;
/// Entry flags bit 0: the entry is a directory.
inline constexpr uint32_t DIRSET_FLAG_DIRECTORY = 1;
/// Entry flags bit 1: the entry is neither a regular file nor a directory (a pipe, a socket, a
/// device); such entries count as files.
inline constexpr uint32_t DIRSET_FLAG_DEVICE = 2;
/// Entry flags bit 2: the entry is a symbolic link; a link to a directory has bit 0 set too.
inline constexpr uint32_t DIRSET_FLAG_LINK = 4;
/// Puddle size of a set's pool.
inline constexpr uint32_t DIRSET_PUDDLE_SIZE = 4096;

/// The {flags, name} pair the tree orders entries by.
struct DirSetKey {
  uint32_t flags;    ///< flags from the directory listing; bit 0 set for a directory
  const char* name;  ///< the entry's name (Windows-1252)
};

/// One entry of a set: the tree links (whose key points at `key`), then the entry's data. The name
/// characters are stored right behind the entry in the same pool block.
struct DirSetEntry {
  AvlNode node;        ///< tree links; node.key points at `key`
  const char* folder;  ///< the folder copy of the fill that added the entry
  DirSetKey key;       ///< flags and name
};

/// The set header, allocated zero-filled from the set's own pool.
struct DirSet {
  Pool* pool;            ///< owns the header, every entry and every folder copy
  AvlTree tree;          ///< entries in name order
  const char* folder;    ///< the folder of the last successful listing; null before the first
  uint32_t files;        ///< number of file entries added
  uint32_t directories;  ///< number of directory entries added
  const char** skipped;  ///< names no fill could deliver (raw host bytes), in the order met
  uint32_t skippedCount;
  uint32_t skippedCapacity;
};

/// A new empty set, or null when its pool or header cannot be had.
DirSet* DirSet_Create();

/// Lists a folder into the set. When the last component of pattern (behind the last '\', '/' or
/// ':') holds '*', '?', '[', ']' or ';', it is the match pattern (';' separates alternatives) and
/// the text before it the folder (a trailing separator stays with it); otherwise pattern is the
/// folder and every name is taken. An empty folder is the current folder. kinds: DIRSET_FILES,
/// DIRSET_DIRECTORIES or both. A name already in the set (same bytes) is not added twice. False
/// when the pattern cannot be copied or the folder cannot be listed (the set is then unchanged), or
/// when an entry cannot be made (the entries added before stay).
bool DirSet_Fill(DirSet* set, const char* pattern, uint32_t kinds);

/// Lists every entry of exactly the folder `folder` with the wanted kinds, taking wildcard
/// characters in its name literally (a site folder "old[1]" is a folder, not a pattern). Results
/// and failures as DirSet_Fill.
bool DirSet_FillLiteral(DirSet* set, const char* folder, uint32_t kinds);

/// The entry after `entry` in name order, the first one when entry is null; null at the end. When
/// out is given and an entry is returned, its name (cut to 255 characters) and its directory flag
/// are written into out (out->size is left alone).
DirSetEntry* DirSet_Next(DirSet* set, DirSetEntry* entry, DirEntry* out);

/// The entry before `entry` in name order, the last one when entry is null; null at the start.
DirSetEntry* DirSet_Prev(DirSet* set, DirSetEntry* entry);

/// Writes the entry's full path (its folder, a '\' where needed, its name) into buffer, or without
/// an entry the set's folder. False when the folder is not shorter than size, when the joined path
/// does not fit into size bytes, or when the set has no folder yet; buffer then holds no usable path.
bool DirSet_FullPath(DirSet* set, DirSetEntry* entry, char* buffer, size_t size);

/// The names that the fills of the set met but could not take (the system cannot handle them):
/// their count, and name i as raw host bytes (null out of range). Every fill adds the skipped
/// names of its folder, whatever its pattern.
uint32_t DirSet_SkippedCount(const DirSet* set);
const char* DirSet_SkippedName(const DirSet* set, uint32_t i);

/// A new entry with a copy of key's name and its flags, not yet in the tree and without a folder;
/// null when the pool cannot supply it.
DirSetEntry* DirSet_NewEntry(DirSet* set, const DirSetKey* key);

/// Frees the set's pool and with it the set and every entry (which are invalid afterwards). A null
/// set is ignored.
void DirSet_Delete(DirSet* set);

#endif  // BASE_DIRSET_H
