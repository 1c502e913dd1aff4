// store_driver.cpp — the directory-driver callbacks of "object.store.html" nodes.
//
// The framework gives every node a 16-byte block; word 1 holds the payload pointer and word 0 is
// not used. The block is not cleared by the framework, so create always sets the word. Results of
// typed reads are pointer-sized; a smaller result area is refused rather than overrun.
#include "store_driver.h"

#include "common/holders.h"
#include "store_library.h"
#include "store_node_payload.h"
#include "store_sequencer.h"

namespace {

// Word 1 of the node's driver block.
T_NodePayload** PayloadWord(MorunaHandlerContext* h) {
  auto* block = static_cast<MorunaObjectRequest*>(Moruna_GetObject_h(h));
  return block != nullptr ? reinterpret_cast<T_NodePayload**>(&block->word1) : nullptr;
}

// Stores a pointer into a caller's result area, when it has room for one.
bool StorePointer(void* data, int32_t size, void* value) {
  if (data == nullptr || size < static_cast<int32_t>(sizeof(void*))) return false;
  *static_cast<void**>(data) = value;
  return true;
}

// A sequencer of the requested kind on the node; false with null stored when it cannot be made.
bool NewSequencer(MorunaHandlerContext* h, int32_t id, void* data, int32_t size) {
  if (data == nullptr || size < static_cast<int32_t>(sizeof(void*))) return false;
  StorePointer(data, size, nullptr);
  IteratorHolder node(Moruna_AllocIterator_h(h));
  if (node.get() == nullptr) return false;
  T_StoreSequencer* z = nullptr;
  switch (static_cast<StoreTypeId>(id)) {
    case StoreId_NewAppendSeq:
      z = T_StoreAppendSequencer::Make(node.get());
      break;
    case StoreId_NewReadSeq:
      z = T_StoreReadSequencer::Make(node.get());
      break;
    case StoreId_NewModifySeq:
      z = T_StoreModifySequencer::Make(node.get());
      break;
    case StoreId_Get:
    case StoreId_ReadFromItr:
    case StoreId_Html:
      break;
  }
  StorePointer(data, size, z);
  return z != nullptr;
}

}  // namespace

int32_t StoreDriver_Create(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  try {
    T_NodePayload** word = PayloadWord(h);
    if (word == nullptr) return 0;
    *word = nullptr;
    if (source != nullptr) {
      T_NodePayload** from = PayloadWord(source);
      if (from != nullptr && *from != nullptr) *word = (*from)->Clone();
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

int32_t StoreDriver_Destroy(MorunaHandlerContext* h) {
  T_NodePayload** word = PayloadWord(h);
  if (word != nullptr && *word != nullptr) {
    T_StoreNodePayload::Free(*word);
    *word = nullptr;
  }
  return 1;
}

int32_t StoreDriver_Write(MorunaHandlerContext*, MorunaType* type, void*, int32_t) {
  // Looked up only to mirror the read side; no request is written to a store node.
  (void)Store_Frame().IdOf(type);
  return 0;
}

int32_t StoreDriver_Read(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  try {
    const int32_t id = Store_Frame().IdOf(type);
    switch (id) {
      case StoreId_Get: {
        T_NodePayload** word = PayloadWord(h);
        return StorePointer(data, size, word != nullptr ? *word : nullptr) ? 1 : 0;
      }
      case StoreId_ReadFromItr: {
        // The argument block names the source node; a store copies nothing from it.
        T_NodePayload** word = PayloadWord(h);
        if (word == nullptr) return 0;
        if (*word != nullptr) T_StoreNodePayload::Free(*word);
        *word = T_StoreNodePayload::Make();
        return *word != nullptr ? 1 : 0;
      }
      case StoreId_NewAppendSeq:
      case StoreId_NewReadSeq:
      case StoreId_NewModifySeq:
        return NewSequencer(h, id, data, size) ? 1 : 0;
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}

int32_t StoreDriver_Load(MorunaHandlerContext*) { return 1; }

int32_t StoreDriver_Save(MorunaHandlerContext*) { return 1; }
