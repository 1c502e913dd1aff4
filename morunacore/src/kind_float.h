// kind_float.h — the float kind: a node holding one IEEE 754 double.
//
// Float nodes answer the scalar value requests: read and written as a float, as an int (truncated
// toward zero, range-checked) and as a "%f" text.
#ifndef MORUNACORE_SRC_KIND_FLOAT_H
#define MORUNACORE_SRC_KIND_FLOAT_H

#include "node.h"

namespace database {

class database_type;

class float_kind : public node_kind {
 public:
  /// Its nodes come from node cache 0 (node.h).
  using cached_node = float_kind;
  static constexpr int kNodeCache = 0;
  explicit float_kind(double value = 0.0) : value_(value) {}

  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }
  /// Size: 8. Value as "string" ("%f"; internal error 15 when it does not fit), "int" (truncated
  /// toward zero; NaN and values outside the i32 range give -2147483648) or "float"; any other type
  /// internal error 2; any other code internal error 13.
  void Read(request_type& request) override;
  /// Value from "string" (Str_ToDouble), "int" or "float"; any other type internal error 3, value
  /// unchanged; any other code internal error 13.
  void Write(request_type& request) override;

  /// The record body: the eight bytes of the double, least significant first.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  double value() const { return value_; }

  static node_kind* Create();
  static float_kind* Make(double value);
  static type_object TypeObject();
  static void Register(database_type& db);

 private:
  double value_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_FLOAT_H
