// kind_link.h — the link kind: a node holding the path of another node.
//
// Iterating into a link lands on its target, which is looked up anew every time: a relative path
// is walked from the dir that holds the link, an absolute one from the root of its tree. A link may
// therefore point to a node that does not exist (yet); that is noticed only when it is followed.
#ifndef MORUNACORE_SRC_KIND_LINK_H
#define MORUNACORE_SRC_KIND_LINK_H

#include "node.h"
#include "path.h"

namespace database {

class database_type;

class link_kind : public node_kind {
 public:
  /// A link with an empty path.
  link_kind() = default;
  /// A link holding a copy of target (sharing its element names).
  explicit link_kind(const path_type& target) : target_(target) {}

  /// A new link holding a copy of the path.
  node_kind* Clone() const override;
  bool IsLink() const override { return true; }
  type_object Type() const override { return TypeObject(); }
  /// A new iterator standing on the target, resolved from at (the iterator standing on this link)
  /// in container mode. Without at, from an iterator on this link in its parent. The resolver's
  /// internal errors pass on (4 not found, 5 not enterable, 8 no parent); a link in no dir raises 4.
  iterator_type* AllocIterator(iterator_type* at) override;
  /// Value as "link" (word A: the caller's path object becomes a copy of the target) or "string"
  /// (the path text; internal error 15 when the buffer cannot hold it and its terminator); any
  /// other type internal error 2; any other code, the size included, internal error 13.
  void Read(request_type& request) override;
  /// Value from "link" (word A: a path object); any other type internal error 3, the path stays;
  /// any other code internal error 13.
  void Write(request_type& request) override;

  /// The record body: the path's record (element count, then each element as a string). A
  /// stored element that cannot be split back is a damaged file (internal error 10).
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  const path_type& target() const { return target_; }

  static node_kind* Create();
  /// A new link holding a copy of target.
  static link_kind* Make(const path_type& target);
  static type_object TypeObject();
  static void Register(database_type& db);

 private:
  path_type target_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_LINK_H
