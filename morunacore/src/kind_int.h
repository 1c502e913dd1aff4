// kind_int.h — the int kind: a node holding one signed 32-bit integer.
//
// Int nodes also carry the system's 1-bit flags as 0 or 1. They answer the scalar value requests:
// read and written as an int, as a float and as a "%d" text.
#ifndef MORUNACORE_SRC_KIND_INT_H
#define MORUNACORE_SRC_KIND_INT_H

#include <cstdint>

#include "node.h"

namespace database {

class database_type;

class int_kind : public node_kind {
 public:
  /// Its nodes come from node cache 0 (node.h).
  using cached_node = int_kind;
  static constexpr int kNodeCache = 0;
  explicit int_kind(int32_t value = 0) : value_(value) {}

  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: 4. Value as "string" ("%d"; internal error 15 when it does not fit), "int" or "float";
  /// any other type internal error 2; any other code internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (Str_ToInt), "int" or "float" (truncated toward zero; NaN and values
  /// outside the i32 range give -2147483648); any other type internal error 3, value unchanged;
  /// any other code internal error 13.
  void Write(request_type& request) override;
  /// The record body: the value as an int32 of the tree file's version (big-endian in the first,
  /// zigzagged and seven bits a byte in the second).
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  int32_t value() const { return value_; }

  static node_kind* Create();
  static int_kind* Make(int32_t value);
  /// The node of a 1-bit flag: 1 for a nonzero argument, else 0.
  static int_kind* MakeFlag(int32_t flag);
  static type_object TypeObject();
  static void Register(database_type& db);

 private:
  int32_t value_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_INT_H
