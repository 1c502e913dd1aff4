// driver_object.h — the nodes of plug-in drivers: driver objects and dir-driver objects.
//
// A node of a callback driver keeps the plug-in's payload bytes inside itself (one allocation per
// node) and calls the driver's callbacks when it is made, copied, destroyed, read, written, saved
// and loaded. A dir-driver object is a dir in every other respect.
#ifndef MORUNACORE_SRC_DRIVER_OBJECT_H
#define MORUNACORE_SRC_DRIVER_OBJECT_H

#include <cstddef>

#include "dir.h"
#include "driver.h"
#include "node.h"

namespace database {

/// Bytes in front of a node's payload are rounded to this: the framework allocator's elements are
/// 8-byte aligned, and so is every payload (it holds pointer words).
inline constexpr size_t kPayloadAlign = 8;

/// A plain node of a callback driver; the payload follows the object.
class driver_object : public node_kind {
 public:
  /// Counts the node and calls create (h, source); a refusal raises and the node is not made.
  driver_object(callback_driver* driver, const handler_context* source);
  /// Calls destroy and uncounts the node.
  ~driver_object() override;

  node_kind* Clone() const override;
  type_object Type() const override { return driver_->TypeObject(); }
  void Read(request_type& request) override;
  void Write(request_type& request) override;
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  callback_driver* driver() const { return driver_; }
  void* payload() const;
  /// A context {driver, payload, this, null, null}.
  handler_context Context() const;
  /// Bytes to allocate for a node with the driver's payload.
  static size_t AllocSize(const callback_driver* driver);

 private:
  callback_driver* driver_;
};

/// A dir node of a callback driver; the payload follows the object.
class dir_driver_object : public dir_type {
 public:
  dir_driver_object(callback_driver* driver, const handler_context* source);
  /// Calls destroy, uncounts the node, then the dir's destructor destroys the members.
  ~dir_driver_object() override;

  node_kind* Clone() const override;
  type_object Type() const override { return driver_->TypeObject(); }
  void Read(request_type& request) override;
  void Write(request_type& request) override;
  /// The dir's record body first (dir_type::Save / Load), then the callback.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  callback_driver* driver() const { return driver_; }
  void* payload() const;
  handler_context Context() const;
  static size_t AllocSize(const callback_driver* driver);

 private:
  callback_driver* driver_;
};

/// The handler context of a node made by a callback driver, or false for any other node.
bool DriverContextOf(node_kind* node, handler_context* out);

}  // namespace database

#endif  // MORUNACORE_SRC_DRIVER_OBJECT_H
