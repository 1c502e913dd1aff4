// kind_type.h — the type kind: a node holding one name of the database's name table.
//
// A type node keeps the name of a node kind or an object type, read and written as text. Names made
// from a value are always interned; a type node made by Create holds the empty name as a private
// text. The kind's driver carries a second name slot holding "string", the one type it serves.
#ifndef MORUNACORE_SRC_KIND_TYPE_H
#define MORUNACORE_SRC_KIND_TYPE_H

#include <cstddef>
#include <cstdint>

#include "name.h"
#include "node.h"

namespace database {

class type_kind : public node_kind {
 public:
  /// Its nodes come from node cache 0 (node.h).
  using cached_node = type_kind;
  static constexpr int kNodeCache = 0;
  /// Takes one reference on name (never null).
  explicit type_kind(name_type* name);
  /// Releases the name's reference.
  // In line: a page's removal destroys its type nodes one by one.
  ~type_kind() override { name_->Release(); }

  /// A new type node holding another reference to the same name object.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: the length of the name's text. Value as "string" (internal error 15 when the buffer is
  /// too small); any other type, "type" included, internal error 2; other codes internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (null: the empty text): the text is interned and replaces the name; any
  /// other type internal error 3, the name stays; other codes internal error 13.
  void Write(request_type& request) override;

  /// The record body: the name's text as a tree-file string; Load interns whatever it reads.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  const name_type* name() const { return name_; }
  /// The length of the name's text (what a size read answers).
  size_t Length() const;
  /// What a value read as "string" answers, for a caller that holds the node and so has no
  /// request to build (the caller has checked the type as Read checks it): the name's text and a
  /// terminator into buffer, whose size is size; internal error 15 when they do not fit.
  void ReadText(char* buffer, intptr_t size) const;
  /// The same, for a caller that has measured the text already: length is Length().
  void ReadText(char* buffer, intptr_t size, size_t length) const;

  /// The driver's Create: the empty name, as a private text.
  static node_kind* Create();
  /// A type node whose name is text (null: empty) interned in the database remembered at
  /// registration. Nodes made from the same text share one counted name.
  static type_kind* Make(const char* text);
  /// Lets go of the counted names Make keeps for sharing (before the database and the name-block
  /// cache go).
  static void ForgetSharedNames();
  /// Which of the shared names Make looks at first for text (tests find texts that meet there).
  static uint32_t SharedSlotOf(const char* text);
  static type_object TypeObject();
  /// The driver's further name slot ("string").
  static const name_type* StringName();
  /// Remembers the database, then registers the driver "type" with the further name "string".
  static void Register(database_type& db);

 private:
  name_type* name_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_TYPE_H
