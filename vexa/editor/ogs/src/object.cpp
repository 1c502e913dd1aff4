// object.cpp — the drawing layer's objects in the global small-object allocator.
#include "ogs/object.h"

#include "base/allocator.h"
#include "base/smallalloc.h"

namespace ogs_ns {

void* AllocObject(size_t size) {
  if (DefaultSmallAllocator == nullptr) return nullptr;
  return SmallAlloc_Alloc(DefaultSmallAllocator->small_alloc(), size, 0);
}

void FreeObject(void* block) {
  if (block == nullptr) return;
  SmallAlloc_Free(DefaultSmallAllocator->small_alloc(), block);
}

}  // namespace ogs_ns
