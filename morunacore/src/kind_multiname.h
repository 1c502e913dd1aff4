// kind_multiname.h — the multiname kind: a dir whose member names may repeat.
//
// Insertion never refuses a name, renaming never looks at the other members, and Find walks from
// one member of a name to the next, so repeated Finds visit every member of that name in order.
// In every other respect it is a dir.
#ifndef MORUNACORE_SRC_KIND_MULTINAME_H
#define MORUNACORE_SRC_KIND_MULTINAME_H

#include "dir.h"

namespace database {

class database_type;

class multiname_kind : public dir_type {
 public:
  multiname_kind() = default;

  /// A new empty multiname node.
  node_kind* Clone() const override;
  bool IsMultiName() const override { return true; }
  bool HasUniqueNames() const override { return false; }
  type_object Type() const override { return TypeObject(); }
  /// A new multiname_itr at the end of this node.
  iterator_type* AllocIterator(iterator_type* at) override;

  static node_kind* Create();
  static type_object TypeObject();
  /// Remembers the database (for interning), then registers the driver "multiname".
  static void Register(database_type& db);
};

/// The iterator of a multiname node.
class multiname_itr : public tree_itr {
 public:
  explicit multiname_itr(multiname_kind* node) : tree_itr(node) {}
  multiname_itr(const multiname_itr& other) = default;

  iterator_type* Clone() const override;
  /// From the member after the current one (from the first at the end), the next member named
  /// name; the end when none is. True when it stands on a member.
  bool Find(name_type* name) override;
  /// Interns name and appends a member of that name holding node, whatever names exist; raises a
  /// new change when notify is set and notifications are on.
  void Insert(name_type* name, node_kind* node, bool notify) override;
  /// Always true.
  bool CanRename(name_type* name) override;
  /// Interns name and gives it to the current member (nothing at the end).
  void Rename(name_type* name) override;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_MULTINAME_H
