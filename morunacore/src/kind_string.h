// kind_string.h — the string kind: a node holding one text.
//
// A string node answers the value requests of the scalar kinds: it reads and writes its text as a
// string, as an int (the Str_ToInt rules) and as a float (the Str_ToDouble rules). The empty string
// keeps no buffer at all.
#ifndef MORUNACORE_SRC_KIND_STRING_H
#define MORUNACORE_SRC_KIND_STRING_H

#include <cstdint>

#include "base/pstring.h"
#include "node.h"

namespace database {

class string_kind : public node_kind {
 public:
  /// The empty string (no buffer).
  string_kind() = default;
  /// A copy of text; null gives the empty string.
  explicit string_kind(const char* text) : text_(text) {}

  /// A new string node with a copy of the text.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: the length without terminator. Value as "string" (internal error 15 when the buffer
  /// cannot hold text and terminator), "int" or "float"; any other type internal error 2; any
  /// other code internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (null: empty), "int" ("%d") or "float" ("%f"); any other type internal
  /// error 3 and the text stays; any other code internal error 13.
  void Write(request_type& request) override;
  /// The record body: the text as a tree-file string (the empty text: the length 0 alone).
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  /// The text, null for the empty string.
  const char* text() const { return text_.text(); }
  /// The length of the text (what a size read answers).
  uint32_t Length() const { return text_.Length(); }
  /// What a value read as "string" answers, for a caller that holds the node and so has no
  /// request to build: the text and a terminator into buffer, whose size is size; internal error
  /// 15 when they do not fit.
  void ReadText(char* buffer, intptr_t size) const;
  /// The same, for a caller that has measured the text already: length is Length().
  void ReadText(char* buffer, intptr_t size, uint32_t length) const;

  /// The driver's Create: an empty string node.
  static node_kind* Create();
  /// A new string node holding a copy of text (null: empty).
  static string_kind* Make(const char* text);
  /// The string type object (null before registration).
  // In line: every read of a text as "string" asks for it.
  static type_object TypeObject() { return Framework().kinds.stringKind.type; }
  /// Registration of the kind (driver "string").
  static void Register(database_type& db);

 private:
  PString text_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_STRING_H
