// store_library.h — the object store's process-wide state as the rest of the library sees it.
//
// One set per loaded library: the use count, the small-object allocator every payload and
// sequencer comes from, the selector of the request and type names with one type object per id,
// the directory driver, and the last error of the sequencer exports. The state exists from the
// first counted use to the last; without it (a failed setup) nothing of the type is recognised.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H

#include <cstdint>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/smallalloc.h"
#include "moruna.h"

/// The ids of the library's selector.
enum StoreTypeId : int32_t {
  StoreId_Get = 1,
  StoreId_ReadFromItr = 2,
  StoreId_NewAppendSeq = 3,
  StoreId_NewReadSeq = 4,
  StoreId_NewModifySeq = 5,
  StoreId_Html = 6,
};
constexpr int32_t STORE_TYPE_IDS = 6;

/// The type object of an id (1 to 6); null when the library has no state.
MorunaType* Store_TypeID(int32_t id);
/// The selector of the six names; null when the library has no state.
MorunaSelector* Store_Selector();
/// The selector's id of a request or node type; -1 when it is none of the library's.
int32_t Store_IdOf(const MorunaType* type);
/// The library's small-object allocator; null when the library has no state.
SmallAllocator* Store_Allocator();
/// Sets the last error read by Store_LastError.
void Store_SetLastError(int32_t code);

/// Counted start and end of the library (Store_Init / Store_Cleanup without the export frame).
bool StoreLibrary_AddUse();
void StoreLibrary_RemoveUse();

/// A T constructed in an element of the library's allocator; null when there is no allocator or no
/// memory (nothing is thrown for that). An exception of T's constructor frees the element first.
template <class T, class... Args>
T* Store_New(Args&&... args) {
  SmallAllocator* sa = Store_Allocator();
  if (sa == nullptr) return nullptr;
  void* p = SmallAlloc_Alloc(sa->small_alloc(), sizeof(T), 0);
  if (p == nullptr) return nullptr;
  try {
    return ::new (p) T(std::forward<Args>(args)...);
  } catch (...) {
    SmallAlloc_Free(sa->small_alloc(), p);
    throw;
  }
}

/// Runs the object's virtual destructor and gives its element back; null is ignored.
template <class T>
void Store_Delete(T* object) {
  SmallAllocator* sa = Store_Allocator();
  if (object == nullptr || sa == nullptr) return;
  sa->Delete(object);
}

/// Fails the running sequencer operation with the code (caught by the export).
[[noreturn]] void Store_Throw(int32_t code);
/// Fails it with the framework's last error (1 when the framework reports none).
[[noreturn]] void Store_ThrowFramework();

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H
