// store_driver.cpp — the driver of "object.html.store" nodes.
//
// The callbacks run inside framework calls, so nothing may escape them: each one catches what
// the store's code below it throws and answers the framework's failure value. The selector and
// the handle factory are the library's; one of each per process is all the store ever registers.
#include "store_driver.h"

#include <new>

#include "base/allocator.h"
#include "base/pool.h"

namespace parser_sym_ns {

namespace {

// The store layer's state: what the plug-in registered, one of each per process. The selector
// and the driver are set by StoreDriver_Register and cleared by StoreDriver_Unregister (the
// plug-in's set-up and tear-down); the handle factory is set and cleared by
// StoreDriver_SetHandleFactory (the same two steps).
struct DriverRegistration {
  MorunaSelector* selector = nullptr;
  MorunaDriver* driver = nullptr;
  T_HtmlHandleFactory handleFactory = nullptr;
  T_HtmlNodeGoneHook nodeGone = nullptr;
};
constinit DriverRegistration g_registration;

// The payload class has no data beyond its table; this one is what Make builds.
class T_PlainNodePayload final : public T_HtmlNodePayload {};

T_HtmlNodeData* NodeData(MorunaHandlerContext* h) { return static_cast<T_HtmlNodeData*>(Moruna_GetObject_h(h)); }

int32_t RequestId(MorunaType* type) {
  if (g_registration.selector == nullptr || type == nullptr) return -1;
  return Moruna_SelectorID_lys(g_registration.selector, type, nullptr);
}

bool FitsPointer(const void* data, int32_t size) {
  return data != nullptr && size >= static_cast<int32_t>(sizeof(void*));
}

int32_t ServeRead(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  T_HtmlNodeData* node = NodeData(h);
  if (node == nullptr) return 0;
  switch (RequestId(type)) {
    case STORE_REQUEST_GET:
      if (!FitsPointer(data, size)) return 0;
      *static_cast<void**>(data) = node->payload;
      return 1;
    case STORE_REQUEST_READFROMITR: {
      T_HtmlNodePayload* fresh = T_HtmlNodePayload::Make();
      if (fresh != node->payload) {
        T_HtmlNodePayload::Destroy(node->payload);
        node->payload = fresh;
      }
      return node->payload != nullptr ? 1 : 0;
    }
    case STORE_REQUEST_NEWHANDLE: {
      // A buffer that cannot take a pointer is refused before anything is made.
      if (!FitsPointer(data, size)) return 0;
      MorunaIterator* iterator = Moruna_AllocIterator_h(h);
      T_HtmlHandle* handle = nullptr;
      if (iterator != nullptr) {
        if (g_registration.handleFactory != nullptr) {
          handle = g_registration.handleFactory(node->payload, iterator, &node->changes);
        } else {
          Moruna_Free_t(iterator);
        }
      }
      *static_cast<void**>(data) = handle;
      return handle != nullptr ? 1 : 0;
    }
    default:
      // Ids the selector does not know (-1), the node type itself and anything else.
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_HtmlNodePayload
// ---------------------------------------------------------------------------------------------

T_HtmlNodePayload* T_HtmlNodePayload::Make() {
  if (DefaultAllocator == nullptr) return nullptr;
  void* block = Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_PlainNodePayload), 0);
  if (block == nullptr) return nullptr;
  return ::new (block) T_PlainNodePayload();
}

void T_HtmlNodePayload::Destroy(T_HtmlNodePayload* payload) {
  if (payload == nullptr) return;
  // Every payload is built by Make, so the complete object starts at the block.
  void* block = dynamic_cast<void*>(payload);
  payload->~T_HtmlNodePayload();
  Pool_FreeSized(DefaultAllocator->pool(), block);
}

T_HtmlNodePayload* T_HtmlNodePayload::Clone() const { return Make(); }

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

T_HtmlHandleFactory StoreDriver_SetHandleFactory(T_HtmlHandleFactory factory) {
  T_HtmlHandleFactory previous = g_registration.handleFactory;
  g_registration.handleFactory = factory;
  // The plug-in's tear-down removes the factory first: what the handles kept goes while the
  // framework and the pool it came from are still there.
  if (factory != previous && g_registration.nodeGone != nullptr) g_registration.nodeGone(nullptr);
  return previous;
}

bool StoreDriver_SetNodeGoneHook(T_HtmlNodeGoneHook hook) {
  // Without a driver no node of ours can go and no unregistering will come to tell the hook.
  const bool registered = g_registration.driver != nullptr;
  g_registration.nodeGone = registered ? hook : nullptr;
  return registered;
}

MorunaSelector* StoreDriver_NewSelector() {
  MorunaSelector* selector = Moruna_AllocSelector();
  if (selector == nullptr) return nullptr;
  const struct {
    const char* name;
    int32_t id;
  } pairs[] = {{STORE_REQUEST_GET_NAME, STORE_REQUEST_GET},
               {STORE_REQUEST_READFROMITR_NAME, STORE_REQUEST_READFROMITR},
               {STORE_REQUEST_NEWHANDLE_NAME, STORE_REQUEST_NEWHANDLE},
               {STORE_NODE_TYPE_NAME, STORE_NODE_TYPE}};
  for (const auto& pair : pairs) {
    if (Moruna_Append_lysi(selector, nullptr, pair.name, pair.id) == 0) {
      Moruna_Free_l(selector);
      return nullptr;
    }
  }
  return selector;
}

MorunaDriver* StoreDriver_Register(MorunaSelector* selector) {
  if (selector == nullptr || g_registration.driver != nullptr) return nullptr;
  MorunaType* type = Moruna_AllocType_li(selector, STORE_NODE_TYPE);
  if (type == nullptr) return nullptr;
  MorunaDriver* driver =
      Moruna_AllocDirDriver_ysi6(type, nullptr, HTML_NODE_DATA_SIZE, StoreDriver_Create, StoreDriver_Destroy,
                                 StoreDriver_Write, StoreDriver_Read, StoreDriver_Load, StoreDriver_Save);
  Moruna_Free_y(type);
  if (driver == nullptr) return nullptr;
  g_registration.selector = selector;
  g_registration.driver = driver;
  return driver;
}

void StoreDriver_Unregister() {
  if (g_registration.driver == nullptr) return;
  // Nothing kept for a node may outlive the driver that would have said when the node went.
  if (g_registration.nodeGone != nullptr) g_registration.nodeGone(nullptr);
  g_registration.nodeGone = nullptr;
  Moruna_Free_d(g_registration.driver);
  g_registration.driver = nullptr;
  g_registration.selector = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------------

int32_t StoreDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  try {
    T_HtmlNodeData* node = NodeData(h);
    if (node == nullptr) return 0;
    // The framework does not clear the data of a new node; a copy is a page of its own.
    node->changes = 0;
    node->payload = nullptr;
    T_HtmlNodeData* from = source != nullptr ? NodeData(source) : nullptr;
    if (from != nullptr && from->payload != nullptr) node->payload = from->payload->Clone();
    return 1;
  } catch (...) {
    // The framework reports the failed make or copy; nothing of ours is half done.
    return 0;
  }
}

int32_t StoreDriver_Destroy(MorunaHandlerContext* h) {
  T_HtmlNodeData* node = NodeData(h);
  if (node != nullptr) {
    // A new node may later stand at the same address: nothing kept for this one may pass to it.
    if (g_registration.nodeGone != nullptr) g_registration.nodeGone(&node->changes);
    T_HtmlNodePayload::Destroy(node->payload);
    node->payload = nullptr;
  }
  return 1;
}

int32_t StoreDriver_Write(MorunaHandlerContext* /*h*/, MorunaType* /*type*/, void* /*data*/, int32_t /*size*/) {
  // No request is written to a store node, whatever its type: the page changes only through the
  // store's own exports.
  return 0;
}

int32_t StoreDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  try {
    return ServeRead(h, type, data, size);
  } catch (...) {
    // A failed request reads as "no result" to the framework, which reports it.
    return 0;
  }
}

int32_t StoreDriver_Load(MorunaHandlerContext* h) {
  // A page loaded from a project file rests packed like a page just read: nobody has it open yet,
  // and a project of many pages would otherwise keep every one of them unpacked until it closes.
  // The framework packs a node only after many others asked the same and while no handle stands in
  // it, so this iterator, freed again at once, holds nothing back.
  MorunaIterator* self = Moruna_AllocIterator_h(h);
  if (self != nullptr) {
    Moruna_AllowCompact_tps(self, nullptr, nullptr);
    Moruna_Free_t(self);
  }
  return 1;
}

int32_t StoreDriver_Save(MorunaHandlerContext* /*h*/) { return 1; }

}  // namespace parser_sym_ns
