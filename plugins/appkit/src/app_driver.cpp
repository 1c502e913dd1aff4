// app_driver.cpp — the payload of "object.application" nodes and the directory-driver callbacks.
//
// The framework calls these whenever such a node is made, copied (also when a tree file is
// loaded), freed or asked a typed request. The node's members are the framework's own business;
// the callbacks only keep the payload in word 1 of the driver block and answer the three requests.
#include "app_driver.h"

#include "app_library.h"
#include "application_handle.h"
#include "common/holders.h"

namespace {

// Word 1 of the node's driver block, where the payload pointer lives.
T_ApplicationNodePayload** PayloadSlot(MorunaHandlerContext* h) {
  auto* words = static_cast<intptr_t*>(Moruna_GetObject_h(h));
  if (words == nullptr) return nullptr;
  return reinterpret_cast<T_ApplicationNodePayload**>(&words[1]);
}

}  // namespace

T_ApplicationNodePayload* T_ApplicationNodePayload::Clone() const { return AppPayload_New(); }

T_ApplicationNodePayload* AppPayload_New() { return App_Frame().Allocator()->New<T_ApplicationNodePayload>(); }

void AppPayload_Delete(T_ApplicationNodePayload* payload) { App_Frame().Allocator()->Delete(payload); }

int32_t AppDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  try {
    T_ApplicationNodePayload** slot = PayloadSlot(h);
    if (slot == nullptr) return 0;
    *slot = nullptr;
    if (source == nullptr) {
      *slot = AppPayload_New();
    } else {
      T_ApplicationNodePayload** from = PayloadSlot(source);
      *slot = from != nullptr && *from != nullptr ? (*from)->Clone() : nullptr;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t AppDriver_Free(MorunaHandlerContext* h) {
  T_ApplicationNodePayload** slot = PayloadSlot(h);
  if (slot == nullptr) return 1;
  AppPayload_Delete(*slot);
  *slot = nullptr;
  return 1;
}

int32_t AppDriver_Write(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 0; }

int32_t AppDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  try {
    T_ApplicationNodePayload** slot = PayloadSlot(h);
    if (slot == nullptr) return 0;
    switch (App_Frame().IdOf(type)) {
      case AppType_Get:
        // A result word must hold a pointer; a smaller buffer would be overrun.
        if (data == nullptr || size < static_cast<int32_t>(sizeof(void*))) return 0;
        *static_cast<T_ApplicationNodePayload**>(data) = *slot;
        return 1;
      case AppType_ReadFromItr: {
        // Nothing is read from the source: the node only gets a fresh payload.
        T_ApplicationNodePayload* fresh = AppPayload_New();
        AppPayload_Delete(*slot);
        *slot = fresh;
        return fresh != nullptr ? 1 : 0;
      }
      case AppType_NewHandle: {
        if (data == nullptr || size < static_cast<int32_t>(sizeof(void*))) return 0;
        auto** result = static_cast<ApplicationHandle**>(data);
        *result = nullptr;
        IteratorHolder node(Moruna_AllocIterator_h(h));
        if (node.get() == nullptr) return 0;
        *result = AppHandle_New(static_cast<IteratorHolder&&>(node));
        return *result != nullptr ? 1 : 0;
      }
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

int32_t AppDriver_Load(MorunaHandlerContext*) { return 1; }

int32_t AppDriver_Save(MorunaHandlerContext*) { return 1; }
