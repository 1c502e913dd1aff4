// app_driver.h — the payload of an "object.application" node and the directory-driver callbacks.
//
// The framework keeps a 16-byte driver block with every node (two pointer words); word 1 holds the
// payload object, which the create callback sets and the free callback clears. The payload has no
// data: it exists so that the node answers the typed requests like every object of the system.
#ifndef PLUGINS_APPKIT_SRC_APP_DRIVER_H
#define PLUGINS_APPKIT_SRC_APP_DRIVER_H

#include <cstdint>

#include "moruna.h"

/// Bytes of the per-node driver block: the payload lives in its second pointer word.
inline constexpr int32_t APPKIT_DRIVER_BLOCK_SIZE = static_cast<int32_t>(2 * sizeof(void*));

/// The payload of an "object.application" node.
class T_ApplicationNodePayload {
 public:
  T_ApplicationNodePayload() = default;
  virtual ~T_ApplicationNodePayload() = default;
  /// A new payload from the library's allocator; throws OutOfMemoryError when there is none.
  virtual T_ApplicationNodePayload* Clone() const;
};

/// Makes a new, empty payload from the library's allocator (throws OutOfMemoryError).
T_ApplicationNodePayload* AppPayload_New();
/// Destroys a payload made by AppPayload_New or Clone; null is ignored.
void AppPayload_Delete(T_ApplicationNodePayload* payload);

/// The six callbacks of the directory driver, in the order the framework takes them. They never
/// let an exception out: create answers 0 and read answers false on any failure.
int32_t AppDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source);
int32_t AppDriver_Free(MorunaHandlerContext* h);
int32_t AppDriver_Write(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
int32_t AppDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
/// Loading and saving a node with its tree file: the payload holds nothing of its own to read or
/// write (the node's members are stored by the framework), so both answer 1.
int32_t AppDriver_Load(MorunaHandlerContext* h);
int32_t AppDriver_Save(MorunaHandlerContext* h);

#endif  // PLUGINS_APPKIT_SRC_APP_DRIVER_H
