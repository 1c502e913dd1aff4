// project_driver.cpp — the callbacks of the "object.project" directory driver.
//
// Every callback catches what its work throws and reports failure instead: the framework calls
// them from inside its own exports, where nothing may escape.
#include "project_driver.h"

#include "project_handle.h"
#include "project_layout.h"
#include "project_library.h"
#include "project_node_payload.h"

namespace {

// The payload word of a node's driver block.
intptr_t* PayloadWord(MorunaHandlerContext* h) {
  auto* block = static_cast<MorunaObjectRequest*>(Moruna_GetObject_h(h));
  return block != nullptr ? &block->word1 : nullptr;
}

T_ProjectNodePayload* PayloadOf(MorunaHandlerContext* h) {
  intptr_t* word = PayloadWord(h);
  return word != nullptr ? reinterpret_cast<T_ProjectNodePayload*>(*word) : nullptr;
}

void SetPayload(MorunaHandlerContext* h, T_ProjectNodePayload* payload) {
  *PayloadWord(h) = reinterpret_cast<intptr_t>(payload);
}

int32_t Create(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  try {
    if (PayloadWord(h) == nullptr) return 0;
    T_ProjectNodePayload* payload = nullptr;
    if (source == nullptr) {
      payload = T_ProjectNodePayload::Make();
    } else if (T_ProjectNodePayload* from = PayloadOf(source)) {
      payload = from->Clone();
    }
    SetPayload(h, payload);
    return 1;
  } catch (...) {
    Moruna_SetError_hi(h, MORUNA_ERR_UNKNOWN);
    return 0;
  }
}

int32_t Free(MorunaHandlerContext* h) {
  if (PayloadWord(h) == nullptr) return 1;
  T_ProjectNodePayload::Destroy(PayloadOf(h));
  SetPayload(h, nullptr);
  return 1;
}

int32_t Write(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 0; }

// The ".get" and ".newhandle" results are one pointer word.
bool HoldsPointer(void* data, int32_t size) {
  return data != nullptr && size >= static_cast<int32_t>(sizeof(void*));
}

int32_t Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  try {
    switch (Project_Frame().IdOf(type)) {
      case ProjectType_Get: {
        if (!HoldsPointer(data, size)) return 0;
        *static_cast<void**>(data) = PayloadOf(h);
        return 1;
      }
      case ProjectType_ReadFromItr: {
        // The project keeps nothing of another node: the arguments are not read.
        if (PayloadWord(h) == nullptr) return 0;
        T_ProjectNodePayload* fresh = T_ProjectNodePayload::Make();
        T_ProjectNodePayload::Destroy(PayloadOf(h));
        SetPayload(h, fresh);
        return fresh != nullptr;
      }
      case ProjectType_NewHandle: {
        if (!HoldsPointer(data, size)) return 0;
        *static_cast<void**>(data) = nullptr;
        MorunaIterator* node = Moruna_AllocIterator_h(h);
        if (node == nullptr) return 0;
        // The new iterator becomes the one that every handle of the node works through.
        T_ProjectHandle* handle = ProjectHandle_Make(PayloadOf(h), node);
        if (handle == nullptr) {
          Moruna_SetError_hi(h, MORUNA_ERR_UNKNOWN);
          return 0;
        }
        *static_cast<void**>(data) = handle;
        return 1;
      }
      case ProjectType_Project:
        return 0;
    }
    return 0;
  } catch (...) {
    Moruna_SetError_hi(h, MORUNA_ERR_UNKNOWN);
    return 0;
  }
}

// The load callback: the node's members are read by the framework; the project's own rules are
// checked here.
int32_t Load(MorunaHandlerContext* h) {
  try {
    MorunaIterator* node = Moruna_AllocIterator_h(h);
    if (node == nullptr) return 0;
    const bool usable = ProjectLayout_CheckLoaded(node);
    Moruna_Free_t(node);
    if (!usable) Moruna_SetError_hi(h, MORUNA_ERR_UNKNOWN);
    return usable ? 1 : 0;
  } catch (...) {
    Moruna_SetError_hi(h, MORUNA_ERR_UNKNOWN);
    return 0;
  }
}
// The payload holds nothing of its own to write with the tree file: the node's members are
// stored by the framework.
int32_t Save(MorunaHandlerContext*) { return 1; }

}  // namespace

MorunaDriver* ProjectDriver_Create(const MorunaType* type) {
  return Moruna_AllocDirDriver_ysi6(type, nullptr, static_cast<int32_t>(sizeof(MorunaObjectRequest)), &Create, &Free,
                                    &Write, &Read, &Load, &Save);
}
