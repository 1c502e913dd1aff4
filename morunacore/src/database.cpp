// database.cpp — the database object and the life of the framework's process-wide state.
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
constexpr uint32_t kTablePuddleSize = 16000;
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

// ---------------------------------------------------------------------------------------------

pool_allocator::pool_allocator(uint32_t puddleSize, uint32_t flags) : Allocator(Pool_Create(nullptr, puddleSize, flags)) {
  if (pool() == nullptr) Allocator::Fail();
}

pool_allocator::~pool_allocator() { Pool_Delete(pool()); }

file_store::~file_store() {
  if (fileType != nullptr) fileType->Release();
  fileType = nullptr;
  fileName.Assign(nullptr);
  SetRoot(nullptr);
}

void file_store::SetRoot(node_kind* newRoot) {
  node_kind* old = root;
  root = newRoot;
  DeleteNode(old);
  // A tree mounted, made or taken down as a whole (the database's, a base's, a loaded part's).
  NoteTreeChange();
}

database_type::database_type()
    : names_(&entryAlloc_, &textAlloc_),
      entryAlloc_(kTablePuddleSize, 0),
      textAlloc_(kTablePuddleSize, 0),
      drivers_(&names_),
      store_(&drivers_, this) {}

database_type::~database_type() = default;

// ---------------------------------------------------------------------------------------------

error_state& Errors() { return g_framework.errors; }

database_type& Db() {
  assert(Framework().db != nullptr && "the database exists between Moruna_Init and Moruna_Cleanup");
  return *Framework().db;
}

bool CreateObjectPool() {
  if (Framework().objectPool.pool() != nullptr) return true;
  Pool* pool = Pool_Create(nullptr, kObjectPoolPuddleSize, kObjectPoolFlags);
  Framework().objectPool.set_pool(pool);
  return pool != nullptr;
}

void DeleteObjectPool() {
  Pool* pool = Framework().objectPool.pool();
  Framework().objectPool.set_pool(nullptr);
  if (pool != nullptr) Pool_Delete(pool);
}

void InitDatabase() {
  try {
    SmallAlloc* sa = SmallAlloc_Create(kFrameworkBlockBytes);
    if (sa == nullptr) Allocator::Fail();
    try {
      Framework().alloc = HeapNew<SmallAllocator>(sa);
    } catch (...) {
      SmallAlloc_Delete(sa);
      throw;
    }
    Framework().nameCache = HeapNew<cell_cache>(Framework().alloc, sizeof(name_type), kCacheCapacity);
    Framework().cellCache = HeapNew<cell_cache>(Framework().alloc, sizeof(void*), kCacheCapacity);
    Framework().iteratorCache = HeapNew<cell_cache>(Framework().alloc, kIteratorCellBytes, kCacheCapacity);
    Framework().memberCache = HeapNew<cell_cache>(Framework().alloc, sizeof(member_list::Node), kPageCacheCapacity);
    for (int slot = 0; slot < kNodeCacheCount; ++slot) {
      Framework().nodeCaches[slot] = HeapNew<cell_cache>(Framework().alloc, kNodeCacheBytes[slot], kPageCacheCapacity);
    }
    for (int slot = 0; slot < kRoomCacheCount; ++slot) {
      Framework().roomCaches[slot] =
          HeapNew<cell_cache>(Framework().alloc, (static_cast<size_t>(slot) + 2) * kRoomElementStep, kRoomCacheCapacity);
    }
    if (Framework().objectPool.pool() == nullptr) Allocator::Fail();
    Framework().db = Framework().objectPool.New<database_type>();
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
    Framework().objectPool.Delete(db);
  }
  HeapDelete(Framework().nameCache);
  Framework().nameCache = nullptr;
  HeapDelete(Framework().cellCache);
  Framework().cellCache = nullptr;
  HeapDelete(Framework().iteratorCache);
  Framework().iteratorCache = nullptr;
  // After the database: the tree's members went back to this cache as the tree was destroyed.
  HeapDelete(Framework().memberCache);
  Framework().memberCache = nullptr;
  for (cell_cache*& cache : Framework().nodeCaches) {
    HeapDelete(cache);
    cache = nullptr;
  }
  for (cell_cache*& cache : Framework().roomCaches) {
    HeapDelete(cache);
    cache = nullptr;
  }
  if (Framework().alloc != nullptr) {
    SmallAlloc_Delete(Framework().alloc->small_alloc());
    HeapDelete(Framework().alloc);
    Framework().alloc = nullptr;
  }
}

}  // namespace database
