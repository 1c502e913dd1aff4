// tree_file.h — tree files: one dir of the object tree with everything below it, in a file.
//
// A tree file is a fixed header ("Skarov", version 1, binary flag 1), the root's kind name, a
// file-type tag telling what the file is for, and the root's record body, in which every member is
// a length-framed record with its kind name and (mostly) its member name. Each node kind writes
// and reads its own body through its Save and Load slots, using the writer and reader here.
//
// Saving replaces the file safely: the new content goes to a temporary file that is renamed over
// the old one only when everything was written, so a failed save leaves the old file as it was.
// Loading builds the whole tree apart from the database and mounts it only when the file was read
// to the end without fault; a damaged or foreign file fails with internal error 10 (a bad header
// or an unknown root kind with 6) and changes nothing.
#ifndef MORUNACORE_SRC_TREE_FILE_H
#define MORUNACORE_SRC_TREE_FILE_H

#include <cstdint>
#include <vector>

#include "name.h"
#include "tree_stream.h"

namespace database {

class database_type;
class driver_list;
class file_store;
class iterator_type;
class node_kind;
class path_type;

/// The magic at the start of every tree file, without terminator.
inline constexpr char kTreeFileMagic[6] = {'S', 'k', 'a', 'r', 'o', 'v'};
inline constexpr int32_t kTreeFileVersion = 1;

/// The writer of one save, as the node kinds see it.
class tree_writer {
 public:
  /// Writes to out (binary); tag is the file-type tag (null: none).
  tree_writer(record_writer& out, name_type* tag);
  tree_writer(const tree_writer&) = delete;
  tree_writer& operator=(const tree_writer&) = delete;

  /// Opens the member record of the member it stands on: its kind name, the length placeholder
  /// and, with the name flag set, its name. member is the member's node: a mounted part is
  /// written as the tree it shows, so that the file loads back with that tree in place.
  void Begin(iterator_type* it, const node_kind* member);
  /// Closes the innermost member record.
  void End();
  bool IsBinary() const { return true; }

  record_writer& out() { return out_; }
  name_type* tag() const { return tag_.get(); }

  /// 1: member names are written; a kind that writes nameless members clears it.
  uint8_t nameFlag;

 private:
  record_writer& out_;
  counted_name tag_;
};

/// The reader of one load, as the node kinds see it.
class tree_reader {
 public:
  tree_reader(record_reader& in, driver_list* drivers, database_type* db);
  tree_reader(const tree_reader&) = delete;
  tree_reader& operator=(const tree_reader&) = delete;

  /// A new empty node of the current record's kind, or null when there is none or no driver
  /// makes one.
  node_kind* CreateNode();
  /// The current member name (a new reference; null when the record had none).
  counted_name ReadName();
  /// The current member name's text, terminated ("" when the record had none); valid until the
  /// next Begin.
  const char* NameText() const { return nameText_.empty() ? "" : nameText_.data(); }
  /// Opens the next member record: kind name, record length, member name (with the name flag),
  /// and asks whether a driver for the kind exists (the unknown-type handlers included).
  void Begin();
  /// Closes the innermost record, moving to its end whatever its body read.
  void End();
  /// The same as End, for a member whose node could not be made.
  void Skip();
  bool IsBinary() const { return true; }

  /// Makes the kind named text the current kind (the root's, read from the header).
  void SetCurrentKind(const char* text);

  record_reader& in() { return in_; }
  database_type* database() const { return db_; }

  /// 1: member names are read; a kind that reads nameless members clears it.
  uint8_t nameFlag;

 private:
  // A file names the same few kinds in record after record: the kinds found in the name table
  // lately are kept by their text, so that a record's kind costs a compare, not a search of the
  // table and a new name.
  struct recent_kind {
    std::vector<char> text;
    counted_name kind;
  };
  static constexpr size_t kRecentKinds = 8;

  record_reader& in_;
  driver_list* drivers_;
  database_type* db_;
  counted_name kind_;
  std::vector<char> kindText_;
  std::vector<char> nameText_;
  recent_kind recent_[kRecentKinds];
  size_t nextRecent_ = 0;
};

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
