// sym_alloc.h — making and disposing of symbol-stream objects in the small-object allocator.
//
// Symbol and cursor factories answer null when the allocator has no room, so they take elements
// with SmallAlloc_Alloc directly instead of the throwing SmallAllocator::New. Private to the
// symbol-stream sources.
#ifndef COMMON_SYMSTREAM_SRC_SYM_ALLOC_H
#define COMMON_SYMSTREAM_SRC_SYM_ALLOC_H

#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/smallalloc.h"

namespace parser_sym_ns {

/// A new T in an element of the global small-object allocator, or null when none can be had.
/// When T's constructor throws (a pooled string whose pool is exhausted), the element goes back
/// before the exception travels on.
template <class T, class... Args>
T* NewSmallObject(Args&&... args) {
  void* p = DefaultSmallAllocator != nullptr ? SmallAlloc_Alloc(DefaultSmallAllocator->small_alloc(), sizeof(T), 0)
                                             : nullptr;
  if (p == nullptr) return nullptr;
  try {
    return ::new (p) T(std::forward<Args>(args)...);
  } catch (...) {
    SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), p);
    throw;
  }
}

/// Runs the destructor of an object made by NewSmallObject and gives its element back.
template <class T>
void DeleteSmallObject(T* object) {
  object->~T();
  SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), object);
}

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_SRC_SYM_ALLOC_H
