// allocator.h — the allocator objects that class code holds, and the per-deliverable defaults.
//
// An Allocator draws from a Pool, a SmallAllocator from a SmallAlloc. Neither ever hands back a
// null pointer: when memory runs out the operation throws OutOfMemoryError, which every exported
// function of a library catches like any other failure (last error 1). Outside an exported function
// the exception ends the process with an out-of-memory message (see Base_Startup).
#ifndef BASE_ALLOCATOR_H
#define BASE_ALLOCATOR_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "base/pool.h"
#include "base/smallalloc.h"

/// The one exception by which every allocation failure of a deliverable travels.
struct OutOfMemoryError {};

class Allocator {
 public:
  constexpr explicit Allocator(Pool* pool = nullptr) : pool_(pool) {}

  Pool* pool() const { return pool_; }
  void set_pool(Pool* pool) { pool_ = pool; }

  /// Pool_Alloc on the pool; never returns null.
  void* Alloc(size_t size, uint32_t flags = 0) {
    void* p = Pool_Alloc(pool_, size, flags);
    if (p == nullptr) Fail();
    return p;
  }
  /// Pool_AllocSized on the pool; never returns null.
  void* AllocSized(size_t size, uint32_t flags = 0);
  /// Pool_ResizeSized on the pool; never returns null (the old block is untouched on failure).
  void* ResizeSized(void* block, size_t size, uint32_t flags = 0);
  void Free(void* block, size_t size) { Pool_Free(pool_, block, size); }
  void FreeSized(void* block) { Pool_FreeSized(pool_, block); }
  /// Takes the escape: throws OutOfMemoryError.
  [[noreturn]] static void Fail();

  /// Constructs a T in a sized block of this allocator; when the constructor throws, the block
  /// goes back to the pool before the exception travels on.
  template <class T, class... Args>
  T* New(Args&&... args) {
    void* p = AllocSized(sizeof(T));
    try {
      return ::new (p) T(static_cast<Args&&>(args)...);
    } catch (...) {
      Pool_FreeSized(pool_, p);
      throw;
    }
  }
  /// Runs the object's (virtual) destructor, then returns its sized block to the pool.
  template <class T>
  void Delete(T* object) {
    if (object == nullptr) return;
    void* block = DeletedBlock(object);
    object->~T();
    Pool_FreeSized(pool_, block);
  }

 private:
  // The complete object's address, also when T is a base class of a polymorphic object.
  template <class T>
  static void* DeletedBlock(T* object) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<void*>(object);
    else return object;
  }

  Pool* pool_;
};

class SmallAllocator {
 public:
  constexpr explicit SmallAllocator(SmallAlloc* sa = nullptr) : sa_(sa) {}

  SmallAlloc* small_alloc() const { return sa_; }
  void set_small_alloc(SmallAlloc* sa) { sa_ = sa; }

  /// SmallAlloc_Alloc; never returns null.
  void* Alloc(size_t size, uint32_t flags = 0) {
    void* p = SmallAlloc_Alloc(sa_, size, flags);
    if (p == nullptr) Allocator::Fail();
    return p;
  }
  void Free(void* p) { SmallAlloc_Free(sa_, p); }

  /// Constructs a T in an element; when the constructor throws, the element is freed first.
  template <class T, class... Args>
  T* New(Args&&... args) {
    void* p = Alloc(sizeof(T));
    try {
      return ::new (p) T(static_cast<Args&&>(args)...);
    } catch (...) {
      SmallAlloc_Free(sa_, p);
      throw;
    }
  }
  /// Runs the object's (virtual) destructor, then frees its element.
  template <class T>
  void Delete(T* object) {
    if (object == nullptr) return;
    void* block = object;
    if constexpr (std::is_polymorphic_v<T>) block = dynamic_cast<void*>(object);
    object->~T();
    SmallAlloc_Free(sa_, block);
  }

 private:
  SmallAlloc* sa_;
};

/// The deliverable's default allocators; set by GlobalPool_StaticInit / GlobalSmallAlloc_StaticInit.
extern Allocator* DefaultAllocator;
extern SmallAllocator* DefaultSmallAllocator;

/// start != 0: creates the global pool (POOL_GLOBAL_PUDDLE_SIZE, flags POOL_GLOBAL_FLAGS) and sets
/// DefaultAllocator (left null when the pool cannot be created; an existing pool is kept);
/// start == 0: deletes it (only if it exists) and clears DefaultAllocator.
void GlobalPool_StaticInit(int start);
/// start != 0: creates the global small-object allocator (8192 block bytes) and sets
/// DefaultSmallAllocator (left null on failure; an existing one is kept); start == 0: deletes it
/// (only if it exists) and clears DefaultSmallAllocator.
void GlobalSmallAlloc_StaticInit(int start);

#endif  // BASE_ALLOCATOR_H
