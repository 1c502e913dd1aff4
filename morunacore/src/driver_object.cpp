// driver_object.cpp — nodes of plug-in drivers: payload inside the node, callbacks around it.
#include "driver_object.h"

#include <new>

#include "change_count.h"
#include "error.h"
#include "memory_state.h"
#include "request.h"

namespace database {

namespace {

// Nodes of plug-in drivers live here in one block each, the object's own fields first and the
// driver's payload bytes after them, and node operations become calls of the driver's callbacks.
// The factories and Clone both go through MakeNode, whose constructor call counts the node and
// runs create; destruction runs destroy and then uncounts it. The plain and the dir kind share
// these helpers, but the dir kind also saves and loads its members through dir_type. Each call
// gets a fresh handler_context, whose input or output is set just for a load or a save.
constexpr size_t RoundUp(size_t n) { return (n + kPayloadAlign - 1) / kPayloadAlign * kPayloadAlign; }

// The payload follows the object's own fields.
void* PayloadOf(const void* object, size_t objectSize) {
  // The offset must be the one AllocSize reserves, so objectSize has to be the sizeof of the
  // concrete node class.
  return const_cast<unsigned char*>(static_cast<const unsigned char*>(object)) + RoundUp(objectSize);
}

// Builds a node of T with room for the driver's payload; null when the allocator has none.
template <class T>
T* MakeNode(callback_driver* driver, const handler_context* source) {
  void* mem = SmallAlloc_Alloc(FrameworkAllocator().small_alloc(), T::AllocSize(driver), 0);
  if (mem == nullptr) return nullptr;
  try {
    return ::new (mem) T(driver, source);
  } catch (...) {
    // A throwing constructor means no destructor runs and placement new frees nothing, so the
    // block is given back by hand.
    SmallAlloc_Free(FrameworkAllocator().small_alloc(), mem);
    throw;
  }
}

// Slots 11 and 12 of both node kinds.
void ReadRequest(callback_driver* driver, handler_context h, request_type& request) {
  switch (request.code()) {
    case kRequestValue:
      driver->CallRead(h, request.type(), request.PointerA<void>(), static_cast<int32_t>(request.args->b));
      return;
    case kRequestSize:
      // The size is answered from the driver itself, without a callback, so a detached driver
      // still reports it.
      request.args->a = driver->payload_size();
      return;
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

void WriteRequest(callback_driver* driver, handler_context h, request_type& request) {
  // This throws before the counter below exists, so an unsupported request is not counted as a
  // change.
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  // The payload is the plug-in's: its write may have changed it even when it then refused, so the
  // change is counted on every way out, and only after the callback (which may itself look).
  struct counted_write {
    ~counted_write() { NoteTreeChange(); }
  } counted;
  driver->CallWrite(h, request.type(), request.PointerA<void>(), static_cast<int32_t>(request.args->b));
}

// The callback sequences both kinds of driver object share.
void CreateObject(callback_driver* driver, handler_context h, const handler_context* source) {
  // Counted before create runs: if the callback frees its own driver, the live node makes the list
  // detach the driver instead of deleting it under this call.
  driver->NodeMade();
  try {
    driver->CallCreate(h, const_cast<handler_context*>(source));
  } catch (...) {
    // The node's destructor will not run after a failed constructor, so the count is taken back
    // here; destroy is not called for a refused create.
    driver->NodeGone();
    throw;
  }
}

void DestroyObject(callback_driver* driver, handler_context h) {
  driver->CallDestroy(h);
  // Must stay last, since for the last node of a detached driver it deletes the driver.
  driver->NodeGone();
}

void SaveObject(callback_driver* driver, handler_context h, tree_writer& writer) {
  // h is a copy, so the writer is visible for this call only.
  h.output = &writer;
  driver->CallSave(h);
}

void LoadObject(callback_driver* driver, handler_context h, tree_reader& reader) {
  h.input = &reader;
  driver->CallLoad(h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// driver_object

size_t driver_object::AllocSize(const callback_driver* driver) {
  // Only the object part is rounded: if it rounds to 64 bytes, a payload of 20 makes a block of
  // 84.
  return RoundUp(sizeof(driver_object)) + static_cast<size_t>(driver->payload_size());
}

driver_object::driver_object(callback_driver* driver, const handler_context* source) : driver_(driver) {
  // Context() reads driver_, so that field has to be set before this body runs.
  CreateObject(driver_, Context(), source);
}

driver_object::~driver_object() { DestroyObject(driver_, Context()); }

void* driver_object::payload() const { return PayloadOf(this, sizeof(driver_object)); }

handler_context driver_object::Context() const {
  return handler_context{driver_, payload(), const_cast<driver_object*>(this), nullptr, nullptr};
}

node_kind* driver_object::Clone() const {
  handler_context source = Context();
  // A non-null source tells create that this is a copy; no payload bytes are copied here, so that
  // is left to the callback.
  return MakeNode<driver_object>(driver_, &source);
}

void driver_object::Read(request_type& request) { ReadRequest(driver_, Context(), request); }

void driver_object::Write(request_type& request) { WriteRequest(driver_, Context(), request); }

void driver_object::Save(tree_writer& writer) { SaveObject(driver_, Context(), writer); }

void driver_object::Load(tree_reader& reader) { LoadObject(driver_, Context(), reader); }

// ---------------------------------------------------------------------------------------------
// dir_driver_object

size_t dir_driver_object::AllocSize(const callback_driver* driver) {
  return RoundUp(sizeof(dir_driver_object)) + static_cast<size_t>(driver->payload_size());
}

dir_driver_object::dir_driver_object(callback_driver* driver, const handler_context* source) : driver_(driver) {
  CreateObject(driver_, Context(), source);
}

// This body runs before the dir_type base is destroyed, so destroy is called while the dir part
// still exists.
dir_driver_object::~dir_driver_object() { DestroyObject(driver_, Context()); }

void* dir_driver_object::payload() const { return PayloadOf(this, sizeof(dir_driver_object)); }

handler_context dir_driver_object::Context() const {
  return handler_context{driver_, payload(), const_cast<dir_driver_object*>(this), nullptr, nullptr};
}

node_kind* dir_driver_object::Clone() const {
  handler_context source = Context();
  return MakeNode<dir_driver_object>(driver_, &source);
}

void dir_driver_object::Read(request_type& request) { ReadRequest(driver_, Context(), request); }

void dir_driver_object::Write(request_type& request) { WriteRequest(driver_, Context(), request); }

void dir_driver_object::Save(tree_writer& writer) {
  // Members go first and the callback's data after them; Load must read in the same order.
  dir_type::Save(writer);
  SaveObject(driver_, Context(), writer);
}

void dir_driver_object::Load(tree_reader& reader) {
  dir_type::Load(reader);
  // By now the members are loaded, so the load callback can rely on them.
  LoadObject(driver_, Context(), reader);
}

// ---------------------------------------------------------------------------------------------

node_kind* callback_driver::PlainFactory(callback_driver* driver) { return MakeNode<driver_object>(driver, nullptr); }

node_kind* callback_driver::DirFactory(callback_driver* driver) {
  return MakeNode<dir_driver_object>(driver, nullptr);
}

// Gives false and leaves *out untouched for null or any other kind of node. The payload pointer it
// hands out points into the node and lasts only as long as it.
bool DriverContextOf(node_kind* node, handler_context* out) {
  if (auto* d = dynamic_cast<driver_object*>(node)) {
    *out = d->Context();
    return true;
  }
  if (auto* d = dynamic_cast<dir_driver_object*>(node)) {
    *out = d->Context();
    return true;
  }
  return false;
}

}  // namespace database
