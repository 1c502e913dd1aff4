// kind_part.h — the part kind: the mount of a separately held tree.
//
// A part node owns the root of a tree (in its tree store) and hands iteration, value requests and
// its record body through to that root. Its kind cannot make one by name: parts are made around a
// root by the code that reads a tree file or makes a private base. Because a part answers IsPart,
// the parent walk of iterators passes through it to the dir that holds it.
#ifndef MORUNACORE_SRC_KIND_PART_H
#define MORUNACORE_SRC_KIND_PART_H

#include "database_object.h"
#include "node.h"

namespace database {

class part_kind : public node_kind {
 public:
  /// A part whose store holds the driver list and the database, no root and no file name.
  part_kind(driver_list* drivers, database_type* db) : store_(drivers, db) {}
  /// Destroys the store: the tag, the file name and the root with everything below it.
  ~part_kind() override = default;

  /// Null: a mounted tree is never copied by Clone.
  node_kind* Clone() const override { return nullptr; }
  bool IsDir() const override { return true; }
  bool IsPart() const override { return true; }
  /// False: a mount is a member of a dir (the private base overrides this).
  bool IsRoot() const override { return false; }
  type_object Type() const override { return TypeObject(); }
  /// The root's AllocIterator with the same argument; null without a root.
  iterator_type* AllocIterator(iterator_type* at) override;
  /// The root's answers (a dir: internal error 13); internal error 13 without a root.
  void Read(request_type& request) override;
  void Write(request_type& request) override;
  /// The root's record body; nothing without a root.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  /// Takes root over (destroying the one held before) and makes this part its parent.
  void SetRoot(node_kind* root);
  node_kind* root() const { return store_.root; }
  file_store& store() { return store_; }

  /// The driver's Create: null, a part cannot be made by name.
  static node_kind* Create() { return nullptr; }
  /// A new part of the database around root (taken over; destroyed when the part cannot be made).
  static part_kind* Make(database_type& db, node_kind* root);
  static type_object TypeObject();
  static void Register(database_type& db);

 private:
  file_store store_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_PART_H
