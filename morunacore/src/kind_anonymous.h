// kind_anonymous.h — the anonymous kind: a dir whose members are addressed by position.
//
// An anonymous node is an ordered list of unnamed members. New members are always appended; the
// name an iterator reports is the member's position in decimal, and Find reads such a position
// (and a few markers for the first and last member) back. In every other respect it is a dir.
#ifndef MORUNACORE_SRC_KIND_ANONYMOUS_H
#define MORUNACORE_SRC_KIND_ANONYMOUS_H

#include "dir.h"
#include "name.h"

namespace database {

class database_type;

class anonymous_kind : public dir_type {
 public:
  /// Its nodes come from node cache 2 (node.h).
  using cached_node = anonymous_kind;
  static constexpr int kNodeCache = 2;
  anonymous_kind() = default;

  /// A new empty anonymous node (members are never copied by Clone).
  node_kind* Clone() const override;
  bool IsAnonymous() const override { return true; }
  bool HasUniqueNames() const override { return false; }
  type_object Type() const override { return TypeObject(); }
  /// A new anonymous_itr at the end of this node.
  iterator_type* AllocIterator(iterator_type* at) override;
  /// The record body: the member count, then member records without member names.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  static node_kind* Create();
  static type_object TypeObject();
  static void Register(database_type& db);
};

/// The iterator of an anonymous node.
class anonymous_itr : public tree_itr {
 public:
  /// At the end of node; the name holder is empty and counted once, so it is never released.
  explicit anonymous_itr(anonymous_kind* node);
  /// Same node and position, its own empty name holder, suppression count 0.
  anonymous_itr(const anonymous_itr& other);

  iterator_type* Clone() const override;
  /// By the name's text: "#<" the first member; "." or ">#" the last; "-k" the member k places
  /// before the last (an index below 0 gives the first); a text beginning with a digit the member
  /// at that index (Str_ToInt rules; at or past the count: the end); anything else the end. An
  /// empty node finds nothing. True when it stands on a member.
  bool Find(name_type* name) override;
  /// Always false, the iterator left at the end: members have no names to match.
  bool Match(const char* pattern) override;
  /// Appends an unnamed member holding node (the name is ignored); raises a new change when
  /// notify is set and notifications are on.
  void Insert(name_type* name, node_kind* node, bool notify) override;
  /// Appends an unnamed member holding node to dir, as Insert does, but raises nothing: for a
  /// maker that has nobody to tell and so needs no iterator on the new member.
  // In line, as the dir's own unnamed append.
  static member_list::Position AppendTo(dir_type* dir, node_kind* node) { return dir->AppendUnnamedMember(node); }
  /// The position in decimal ("-1" at the end), valid until the next Name on this iterator.
  const name_type* Name() override;
  /// Always false.
  bool CanRename(name_type* name) override;
  /// Always internal error 12.
  void Rename(name_type* name) override;

 private:
  name_type holder_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_ANONYMOUS_H
