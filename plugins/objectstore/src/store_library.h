// store_library.h — the object store's frame as the rest of the library sees it.
//
// The library's state (T_StoreState) is its node-plug-in frame (common/node_plugin_frame.h): the
// use count, the small-object allocator every payload and sequencer comes from, the selector of
// the request and type names with one type object per id, the directory driver, and the last
// error of the sequencer exports; beside it the two member-name buffers. The frame's state exists
// from the first counted use to the last; without it (a failed setup) nothing of the type is
// recognised.
#ifndef PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H
#define PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H

#include <cstdint>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/smallalloc.h"
#include "common/node_plugin_frame.h"
#include "moruna.h"
#include "store_member_names.h"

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

/// The library's state: one instance, constant-initialised, so that it exists before the attach
/// runs, and alive until the process ends. The library runs on one thread.
struct T_StoreState {
  /// The frame: the attach and detach (library_frame.cpp), the use count, and from the first
  /// counted use to the last the allocator, selector, type objects, driver; the last error of the
  /// exports (common/node_plugin_frame.h).
  NodePluginFrame frame;
  /// The member names of a tag's strings (".L.") and argument sets (".A."): written by
  /// Store_StringName and Store_ArgsName at each call, read by the sequencer that asked until its
  /// next call; shared by every sequencer.
  char stringName[STORE_NAME_BUFFER] = {};
  char argsName[STORE_NAME_BUFFER] = {};
};

/// The library's state.
T_StoreState& Store_State();
/// The library's frame, the state's first part.
inline NodePluginFrame& Store_Frame() { return Store_State().frame; }

/// The error mapping of the exports: a thrown int32_t is the number itself, anything else 1.
using StoreErrors = ErrorsAsNumbers<int32_t>;

/// A T constructed in an element of the library's allocator; null when there is no allocator or no
/// memory (nothing is thrown for that). An exception of T's constructor frees the element first.
template <class T, class... Args>
T* Store_New(Args&&... args) {
  SmallAllocator* sa = Store_Frame().Allocator();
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
  SmallAllocator* sa = Store_Frame().Allocator();
  if (object == nullptr || sa == nullptr) return;
  sa->Delete(object);
}

/// Fails the running sequencer operation with the code (caught by the export).
[[noreturn]] void Store_Throw(int32_t code);
/// Fails it with the framework's last error (1 when the framework reports none).
[[noreturn]] void Store_ThrowFramework();

#endif  // PLUGINS_OBJECTSTORE_SRC_STORE_LIBRARY_H
