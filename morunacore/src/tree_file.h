// tree_file.h — tree files: one dir of the object tree with everything below it, in a file.
//
// A tree file is a fixed header ("Skarov", the version, binary flag 1), the root's kind name, a
// file-type tag telling what the file is for, and the root's record body, in which every member is
// a length-framed record with its kind name and (mostly) its member name. Each node kind writes
// and reads its own body through its Save and Load slots, using the writer and reader of
// tree_record.h. Files are written in the second version (narrow numbers, names listed once,
// 64-bit lengths: tree_codec.h); files of the first are read as before.
//
// Saving replaces the file safely: the new content goes to a temporary file that is renamed over
// the old one only when everything was written, so a failed save leaves the old file as it was.
// Loading builds the whole tree apart from the database and mounts it only when the file was read
// to the end without fault; a damaged or foreign file fails with internal error 10 (a bad header
// or an unknown root kind with 6) and changes nothing.
#ifndef MORUNACORE_SRC_TREE_FILE_H
#define MORUNACORE_SRC_TREE_FILE_H

#include <cstdint>

#include "tree_record.h"

namespace database {

class database_type;
class file_store;
class iterator_type;
class node_kind;
class path_type;

/// The magic at the start of every tree file, without terminator.
inline constexpr char kTreeFileMagic[6] = {'S', 'k', 'a', 'r', 'o', 'v'};
/// The version every save writes, and the oldest one read.
inline constexpr int32_t kTreeFileVersion = 2;
inline constexpr int32_t kFirstTreeFileVersion = 1;

/// Writes the tree file fileName for dir with the store's file-type tag, replacing any old file
/// only when everything was written: 9 when the file cannot be created, 11 when a write, the
/// flush or the close fails (the old file untouched, no temporary file left). A kind's own
/// errors pass through with the same guarantee.
void SaveTree(file_store& store, const char* fileName, node_kind* dir);
/// Reads the tree file fileName and returns its root (the caller owns it); the store's file-type
/// tag becomes the file's. 9 when the file cannot be opened, 6 for an invalid header or a root
/// kind that no driver (or handler) makes or that holds no members, 10 for a file that ends early
/// or whose lengths, counts or nesting do not fit it. Nothing is kept of a failed read.
node_kind* OpenTree(file_store& store, const char* fileName);

/// Saves the dir at (start, p, s) into fileName with the file-type tag (null: empty): 4 when no
/// node is there, 5 when it holds no members; nothing is written before the lookup succeeded.
void SaveFile(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* fileName,
              const char* tag);
/// Loads fileName and mounts its tree as a part node at (start, p, s). 18 when the file's tag
/// differs from tag (null: empty); placement errors as for node creation (12 for a taken name).
/// The tree is unchanged on any failure.
void LoadFile(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* fileName,
              const char* tag);

}  // namespace database

#endif  // MORUNACORE_SRC_TREE_FILE_H
