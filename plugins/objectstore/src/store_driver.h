// store_driver.h — the directory-driver callbacks of "object.store.html" nodes.
//
// The framework calls them when a store node is created or copied, freed, and asked with a typed
// request; they keep the node's payload in word 1 of its 16-byte driver block and hand out
// sequencers. None lets an exception escape into the framework.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_DRIVER_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_DRIVER_H

#include <cstdint>

#include "moruna.h"

/// Bytes of the driver block of every store node: two pointer words, the payload in word 1.
constexpr int32_t STORE_DRIVER_BLOCK_SIZE = static_cast<int32_t>(2 * sizeof(void*));

/// create: the payload becomes the clone of the source's (null without source or source payload).
/// Returns 1; 0 when something inside threw.
int32_t StoreDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source);
/// destroy: deletes the payload, clears the word; 1.
int32_t StoreDriver_Destroy(MorunaHandlerContext* h);
/// typed write: no request is accepted; 0.
int32_t StoreDriver_Write(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
/// typed read: get (payload into a pointer-sized result), readfromitr (a new, empty payload) and the
/// three sequencer requests (the new sequencer into a pointer-sized result); 0 for anything else,
/// for a result area too small for a pointer, and on any failure inside.
int32_t StoreDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
/// The fifth and sixth callbacks (load and save): nothing to do, the records are ordinary members.
int32_t StoreDriver_Load(MorunaHandlerContext* h);
int32_t StoreDriver_Save(MorunaHandlerContext* h);

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_DRIVER_H
