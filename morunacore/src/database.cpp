// database.cpp — the life of the framework's process-wide state.
#include "database.h"

#include <cassert>
#include <new>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "dir.h"
#include "kind_type.h"
#include "node.h"

namespace database {

constinit framework_state g_framework;

// Each module reaches its own part through one of these.
constinit error_state& g_errors = g_framework.errors;
constinit memory_state& g_memory = g_framework.memory;
constinit kind_state& g_kinds = g_framework.kinds;
constinit compact_state& g_compact = g_framework.compact;
constinit resolve_state& g_resolve = g_framework.resolve;
constinit uint64_t& g_changes = g_framework.changes;
constinit vector_step_state& g_vectorSteps = g_framework.vectorSteps;
constinit database_type* const& g_db = g_framework.db;

namespace {

constexpr uint32_t kFrameworkBlockBytes = 32768;
constexpr int32_t kCacheCapacity = 64;
// A page's members and nodes are freed together when its node is removed and made again by the
// next read: the member and node caches hold a few thousand (a sample page's worth; some 200 KiB
// of cells each at most, which the allocator would keep in its blocks anyway while pages come
// and go).
constexpr int32_t kPageCacheCapacity = 4096;
// String nodes spread over seven sizes, most of them over the two or three smallest: each size's
// cache holds a quarter as many.
constexpr int32_t kRoomCacheCapacity = 1024;
constexpr uint32_t kObjectPoolPuddleSize = 4096;
constexpr uint32_t kObjectPoolFlags = 0x8000;

// A record of the process heap holding a constructed T; throws OutOfMemoryError.
template <class T, class... Args>
T* HeapNew(Args&&... args) {
  void* p = Heap_Alloc(sizeof(T), MEMF_CLEAR);
  if (p == nullptr) Allocator::Fail();
  return ::new (p) T(static_cast<Args&&>(args)...);
}

template <class T>
void HeapDelete(T* object) {
  if (object == nullptr) return;
  object->~T();
  Heap_Free(object);
}

}  // namespace

bool CreateObjectPool() {
  if (Memory().objectPool.pool() != nullptr) return true;
  Pool* pool = Pool_Create(nullptr, kObjectPoolPuddleSize, kObjectPoolFlags);
  Memory().objectPool.set_pool(pool);
  return pool != nullptr;
}

void DeleteObjectPool() {
  Pool* pool = Memory().objectPool.pool();
  Memory().objectPool.set_pool(nullptr);
  if (pool != nullptr) Pool_Delete(pool);
}

void InitDatabase() {
  try {
    SmallAlloc* sa = SmallAlloc_Create(kFrameworkBlockBytes);
    if (sa == nullptr) Allocator::Fail();
    try {
      Memory().alloc = HeapNew<SmallAllocator>(sa);
    } catch (...) {
      SmallAlloc_Delete(sa);
      throw;
    }
    Memory().nameCache = HeapNew<cell_cache>(Memory().alloc, sizeof(name_type), kCacheCapacity);
    Memory().cellCache = HeapNew<cell_cache>(Memory().alloc, sizeof(void*), kCacheCapacity);
    Memory().iteratorCache = HeapNew<cell_cache>(Memory().alloc, kIteratorCellBytes, kCacheCapacity);
    Memory().memberCache = HeapNew<cell_cache>(Memory().alloc, sizeof(member_list::Node), kPageCacheCapacity);
    for (int slot = 0; slot < kNodeCacheCount; ++slot) {
      Memory().nodeCaches[slot] = HeapNew<cell_cache>(Memory().alloc, kNodeCacheBytes[slot], kPageCacheCapacity);
    }
    for (int slot = 0; slot < kRoomCacheCount; ++slot) {
      Memory().roomCaches[slot] =
          HeapNew<cell_cache>(Memory().alloc, (static_cast<size_t>(slot) + 2) * kRoomElementStep, kRoomCacheCapacity);
    }
    if (Memory().objectPool.pool() == nullptr) Allocator::Fail();
    Framework().db = Memory().objectPool.New<database_type>();
    // The dir driver's Create; the dir kind registers itself only after the database exists.
    Framework().db->store().SetRoot(NewNode<dir_type>());
  } catch (...) {
    CleanupDatabase();
    throw;
  }
}

void CleanupDatabase() {
  if (Framework().globalNotifyPool != nullptr && Framework().freeNotifyPool != nullptr) {
    Framework().freeNotifyPool(Framework().globalNotifyPool);
  }
  Framework().globalNotifyPool = nullptr;
  Framework().freeNotifyPool = nullptr;
  // Their blocks go back to the name-block cache, which goes below.
  type_kind::ForgetSharedNames();
  if (Framework().db != nullptr) {
    database_type* db = Framework().db;
    Framework().db = nullptr;
    Memory().objectPool.Delete(db);
  }
  HeapDelete(Memory().nameCache);
  Memory().nameCache = nullptr;
  HeapDelete(Memory().cellCache);
  Memory().cellCache = nullptr;
  HeapDelete(Memory().iteratorCache);
  Memory().iteratorCache = nullptr;
  // After the database: the tree's members went back to this cache as the tree was destroyed.
  HeapDelete(Memory().memberCache);
  Memory().memberCache = nullptr;
  for (cell_cache*& cache : Memory().nodeCaches) {
    HeapDelete(cache);
    cache = nullptr;
  }
  for (cell_cache*& cache : Memory().roomCaches) {
    HeapDelete(cache);
    cache = nullptr;
  }
  if (Memory().alloc != nullptr) {
    SmallAlloc_Delete(Memory().alloc->small_alloc());
    HeapDelete(Memory().alloc);
    Memory().alloc = nullptr;
  }
}

}  // namespace database
