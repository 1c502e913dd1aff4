// store_driver.h — the driver of "object.html.store" nodes: per-node data, payload and requests.
//
// A stored page is a directory node of type "object.html.store" whose subtree holds the page.
// The framework calls this driver when such a node is made, copied, destroyed, written, read with
// a request type, loaded or saved. Each node carries two pointer words of driver data; word 1
// holds the node's payload, null or a `T_HtmlNodePayload` owned by the node. Hosts reach a page
// through three typed reads: "object.markupstore.get" hands out the payload pointer,
// "object.markupstore.readfromitr" gives the node a fresh payload and "object.markupstore.newhandle"
// makes a new page handle on the node. The page handle itself is made by a factory that the store
// registers (`StoreDriver_SetHandleFactory`), so the driver does not depend on the page handle's
// class.
//
// No callback lets an exception out; the markup store's own last error is never touched here.
#ifndef PLUGINS_MARKUPSTORE_STORE_STORE_DRIVER_H
#define PLUGINS_MARKUPSTORE_STORE_STORE_DRIVER_H

#include <cstdint>

#include "moruna.h"

namespace parser_sym_ns {

/// The library selector's pairs; the callbacks compare ids, never names.
inline constexpr const char* STORE_REQUEST_GET_NAME = "object.markupstore.get";
inline constexpr const char* STORE_REQUEST_READFROMITR_NAME = "object.markupstore.readfromitr";
inline constexpr const char* STORE_REQUEST_NEWHANDLE_NAME = "object.markupstore.newhandle";
inline constexpr const char* STORE_NODE_TYPE_NAME = "object.html.store";
inline constexpr int32_t STORE_REQUEST_GET = 1;
inline constexpr int32_t STORE_REQUEST_READFROMITR = 2;
inline constexpr int32_t STORE_REQUEST_NEWHANDLE = 3;
inline constexpr int32_t STORE_NODE_TYPE = 4;

/// The payload object of a store node: a marker with no data, from the library's global pool.
class T_HtmlNodePayload {
 public:
  /// A new payload from the global pool; null when the pool has no room.
  static T_HtmlNodePayload* Make();
  /// Runs the destructor and gives the block back to the pool; nothing for null.
  static void Destroy(T_HtmlNodePayload* payload);

  virtual ~T_HtmlNodePayload() = default;
  /// A new payload for a copy of the node (there is nothing to copy); null when the pool has no
  /// room.
  virtual T_HtmlNodePayload* Clone() const;

 protected:
  T_HtmlNodePayload() = default;
};

/// The driver data of one store node: two pointer words, the payload in word 1.
struct T_HtmlNodeData {
  /// word 0: the page's change stamp, 0 when the node is made or copied. Every page handle made
  /// on the node shares it and counts it up when it changes the page (page_database.h); it lives
  /// with the node in memory only and is never stored.
  uintptr_t changes;
  T_HtmlNodePayload* payload;  ///< word 1: null or owned by the node
};
/// The per-node driver data size the driver is registered with.
inline constexpr int32_t HTML_NODE_DATA_SIZE = static_cast<int32_t>(sizeof(T_HtmlNodeData));

/// The page handle; its class belongs to the store's exported interface.
class T_HtmlHandle;

/// Makes a page handle on a node's payload (possibly null), an iterator on the node and the node's
/// change stamp. The factory takes ownership of the iterator whatever it returns (it frees it
/// when it makes no handle); null when no handle can be made.
using T_HtmlHandleFactory = T_HtmlHandle* (*)(T_HtmlNodePayload* payload, MorunaIterator* iterator,
                                               uintptr_t* changes);

/// Sets the factory that "object.markupstore.newhandle" calls; null removes it (the request then
/// answers 0 and a null handle). Returns the factory set before. A change of factory also tells
/// the node-gone hook (below) with null: the handles of the one before keep nothing past it.
T_HtmlHandleFactory StoreDriver_SetHandleFactory(T_HtmlHandleFactory factory);

/// Whatever the store keeps of a node between its handles (the store a released page handle left
/// for the next one, page_handle.cpp) must not outlive the node. The driver calls this hook from
/// its Destroy callback with the address of the going node's change stamp, from inside the
/// framework's own removal, so the hook may only forget and must not call the framework; and
/// with null, outside any callback, when the driver is unregistered or the handle factory
/// changes: then all of it is let go of.
using T_HtmlNodeGoneHook = void (*)(const uintptr_t* changes);
/// Sets the hook (null: none) while a driver is registered: true, the hook will hear of its nodes
/// going and of its unregistering. Without a driver no hook is kept and the answer is false:
/// nothing may be kept for a node then. The unregistering forgets the hook after calling it.
bool StoreDriver_SetNodeGoneHook(T_HtmlNodeGoneHook hook);

/// A new selector holding the four pairs above; null when it cannot be made or filled.
MorunaSelector* StoreDriver_NewSelector();

/// Registers the directory driver for the node type (the selector's id 4) with two pointer words
/// of driver data, and keeps the selector for the callbacks (it stays the caller's and must live
/// until `StoreDriver_Unregister`). Null when the selector lacks id 4, a driver is registered
/// already, or the framework refuses.
MorunaDriver* StoreDriver_Register(MorunaSelector* selector);
/// Calls the node-gone hook with null, frees the registered driver (its nodes should be gone) and
/// forgets the selector and the hook. Nothing when none is registered.
void StoreDriver_Unregister();

// The six callbacks, in registration order. Every one gets the node's handler context first.
/// Create or copy: payload := the source's payload's Clone when a source with a payload is given,
/// else null. 1; 0 when an exception arises.
int32_t StoreDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source);
/// Destroy: tells the node-gone hook, frees the payload and clears word 1. Always 1.
int32_t StoreDriver_Destroy(MorunaHandlerContext* h);
/// Typed write: looks the request up and changes nothing; always 0, so every typed write of a
/// store node fails.
int32_t StoreDriver_Write(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
/// Typed read. ".get": the payload pointer (possibly null) into the buffer's first pointer word,
/// 1. ".readfromitr": a new payload replaces the old one; 1 when the node has a payload after,
/// else 0; the buffer is not touched. ".newhandle": a new page handle into the buffer, 1 when not
/// null; without an iterator or a factory a null handle and 0. Any other request, a null buffer,
/// or a buffer smaller than a pointer for ".get"/".newhandle": 0 with the buffer unchanged. An
/// exception gives 0.
int32_t StoreDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
/// Load (fifth callback): accepts; 1.
int32_t StoreDriver_Load(MorunaHandlerContext* h);
/// Save (sixth callback): accepts; 1.
int32_t StoreDriver_Save(MorunaHandlerContext* h);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_STORE_DRIVER_H
