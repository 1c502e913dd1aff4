// store_node_payload.h — the payload object the framework keeps with an "object.store.html" node.
//
// A store keeps every record in the node's members, so its payload carries nothing: it exists so
// that the node answers the framework's object requests like every other object node, and its
// only behaviour is to clone itself when the node is copied.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_NODE_PAYLOAD_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_NODE_PAYLOAD_H

/// The abstract payload of an object node: destroyed through its virtual destructor and copied
/// with Clone.
class T_NodePayload {
 public:
  virtual ~T_NodePayload() = default;
  /// A new payload of the same kind; null when out of memory.
  virtual T_NodePayload* Clone() = 0;
};

/// The payload of a store node. Made from and returned to the library's small-object allocator.
class T_StoreNodePayload : public T_NodePayload {
 public:
  T_StoreNodePayload() = default;
  ~T_StoreNodePayload() override = default;
  /// A new, empty payload; null when out of memory.
  T_NodePayload* Clone() override;

  /// A new, empty payload from the library's allocator; null when out of memory.
  static T_StoreNodePayload* Make();
  /// Destroys a payload made by Make or Clone; null is ignored.
  static void Free(T_NodePayload* payload);
};

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_NODE_PAYLOAD_H
