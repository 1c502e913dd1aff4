// small_object.h — making and disposing of the parser's objects in the global small-object allocator.
//
// The parser's factories answer null when the allocator has no room (their callers check), so
// they take elements with SmallAlloc_Alloc directly instead of the throwing SmallAllocator::New.
// Private to the parser's sources.
#ifndef PLUGINS_MARKUPSTORE_PARSER_SMALL_OBJECT_H
#define PLUGINS_MARKUPSTORE_PARSER_SMALL_OBJECT_H

#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/smallalloc.h"

namespace parser_html_ns {

/// A new T in an element of the global small-object allocator, or null when none can be had.
/// T's constructor must not throw.
template <class T, class... Args>
T* NewSmallObject(Args&&... args) {
  void* p = DefaultSmallAllocator != nullptr ? SmallAlloc_Alloc(DefaultSmallAllocator->small_alloc(), sizeof(T), 0)
                                             : nullptr;
  if (p == nullptr) return nullptr;
  return ::new (p) T(std::forward<Args>(args)...);
}

/// Runs the destructor of an object made by NewSmallObject and gives its element back.
template <class T>
void DeleteSmallObject(T* object) {
  object->~T();
  SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), object);
}

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_SMALL_OBJECT_H
