// tree_record.h — the writer and reader of a tree file's member records, as the node kinds see
// them.
//
// Every member of a saved tree is a length-framed record with its kind name and (mostly) its
// member name; each node kind writes and reads its own record body through its Save and Load slots
// with these. The whole file around them (header, tag, replacing the old file) is tree_file.h's.
#ifndef MORUNACORE_SRC_TREE_RECORD_H
#define MORUNACORE_SRC_TREE_RECORD_H

#include <cstdint>
#include <vector>

#include "name.h"
#include "tree_stream.h"

namespace database {

class database_type;
class driver_list;
class iterator_type;
class node_kind;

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
  /// Room for an int vector's values while it is read, kept from vector to vector.
  std::vector<int32_t>& IntScratch() { return ints_; }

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
  std::vector<int32_t> ints_;
  recent_kind recent_[kRecentKinds];
  size_t nextRecent_ = 0;
};

/// The text of a type object's name ("" for none).
const char* KindText(type_object type);
/// Writes text (null: empty) as a tree-file string.
void WriteCText(const char* text, record_writer& out);

}  // namespace database

#endif  // MORUNACORE_SRC_TREE_RECORD_H
