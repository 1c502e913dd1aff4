// allocator.cpp — allocator objects over pools and small-object allocators, and the global pair.
//
// An allocator object never hands back null: class code that holds one never tests its results.
// The escape on exhaustion is the OutOfMemoryError exception, which an exported function turns
// into its failure result and which otherwise ends the process (see startup.cpp).
#include "base/allocator.h"

#include "allocator_state.h"

namespace {

// In the base state, which is constant-initialised, so that no dynamic initialiser runs before the
// deliverable's attach step.
Allocator& TheAllocator() { return base_detail::Allocator_State().defaultAllocator; }
SmallAllocator& TheSmallAllocator() { return base_detail::Allocator_State().defaultSmallAllocator; }

}  // namespace

Allocator* DefaultAllocator = nullptr;
SmallAllocator* DefaultSmallAllocator = nullptr;

void Allocator::Fail() { throw OutOfMemoryError{}; }

void* Allocator::AllocSized(size_t size, uint32_t flags) {
  void* p = Pool_AllocSized(pool_, size, flags);
  if (p == nullptr) Fail();
  return p;
}

void* Allocator::ResizeSized(void* block, size_t size, uint32_t flags) {
  void* p = Pool_ResizeSized(pool_, block, size, flags);
  if (p == nullptr) Fail();
  return p;
}

void GlobalPool_StaticInit(int start) {
  if (start != 0) {
    if (TheAllocator().pool() != nullptr) return;
    Pool* pool = Pool_Create(nullptr, POOL_GLOBAL_PUDDLE_SIZE, POOL_GLOBAL_FLAGS);
    if (pool == nullptr) return;
    TheAllocator().set_pool(pool);
    DefaultAllocator = &TheAllocator();
    return;
  }
  if (TheAllocator().pool() != nullptr) Pool_Delete(TheAllocator().pool());
  TheAllocator().set_pool(nullptr);
  DefaultAllocator = nullptr;
}

void GlobalSmallAlloc_StaticInit(int start) {
  if (start != 0) {
    if (TheSmallAllocator().small_alloc() != nullptr) return;
    SmallAlloc* sa = SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES);
    if (sa == nullptr) return;
    TheSmallAllocator().set_small_alloc(sa);
    DefaultSmallAllocator = &TheSmallAllocator();
    return;
  }
  if (TheSmallAllocator().small_alloc() != nullptr) SmallAlloc_Delete(TheSmallAllocator().small_alloc());
  TheSmallAllocator().set_small_alloc(nullptr);
  DefaultSmallAllocator = nullptr;
}
