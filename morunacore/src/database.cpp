// database.cpp — the database object and the life of the framework's process-wide state.
#include "database.h"

#include <cassert>
#include <new>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "dir.h"
#include "node.h"

namespace database {

constinit framework_state g_framework;

namespace {

constexpr uint32_t kFrameworkBlockBytes = 32768;
constexpr int32_t kCacheCapacity = 64;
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
}

database_type::database_type()
    : names_(&entryAlloc_, &textAlloc_),
      entryAlloc_(kTablePuddleSize, 0),
      textAlloc_(kTablePuddleSize, 0),
      drivers_(&names_),
      store_(&drivers_, this) {}

database_type::~database_type() = default;

// ---------------------------------------------------------------------------------------------

database_type& Db() {
  assert(g_framework.db != nullptr && "the database exists between Moruna_Init and Moruna_Cleanup");
  return *g_framework.db;
}

SmallAllocator& FrameworkAllocator() {
  assert(g_framework.alloc != nullptr && "the framework allocator exists while the database does");
  return *g_framework.alloc;
}

cell_cache* NameCache() {
  assert(g_framework.nameCache != nullptr && "the name cache exists while the database does");
  return g_framework.nameCache;
}

cell_cache* CellCache() {
  assert(g_framework.cellCache != nullptr && "the cell cache exists while the database does");
  return g_framework.cellCache;
}

bool CreateObjectPool() {
  if (g_framework.objectPool.pool() != nullptr) return true;
  Pool* pool = Pool_Create(nullptr, kObjectPoolPuddleSize, kObjectPoolFlags);
  g_framework.objectPool.set_pool(pool);
  return pool != nullptr;
}

void DeleteObjectPool() {
  Pool* pool = g_framework.objectPool.pool();
  g_framework.objectPool.set_pool(nullptr);
  if (pool != nullptr) Pool_Delete(pool);
}

void InitDatabase() {
  try {
    SmallAlloc* sa = SmallAlloc_Create(kFrameworkBlockBytes);
    if (sa == nullptr) Allocator::Fail();
    try {
      g_framework.alloc = HeapNew<SmallAllocator>(sa);
    } catch (...) {
      SmallAlloc_Delete(sa);
      throw;
    }
    g_framework.nameCache = HeapNew<cell_cache>(g_framework.alloc, sizeof(name_type), kCacheCapacity);
    g_framework.cellCache = HeapNew<cell_cache>(g_framework.alloc, sizeof(void*), kCacheCapacity);
    if (g_framework.objectPool.pool() == nullptr) Allocator::Fail();
    g_framework.db = g_framework.objectPool.New<database_type>();
    // The dir driver's Create; the dir kind registers itself only after the database exists.
    g_framework.db->store().SetRoot(NewNode<dir_type>());
  } catch (...) {
    CleanupDatabase();
    throw;
  }
}

void CleanupDatabase() {
  if (g_framework.globalNotifyPool != nullptr && g_framework.freeNotifyPool != nullptr) {
    g_framework.freeNotifyPool(g_framework.globalNotifyPool);
  }
  g_framework.globalNotifyPool = nullptr;
  g_framework.freeNotifyPool = nullptr;
  if (g_framework.db != nullptr) {
    database_type* db = g_framework.db;
    g_framework.db = nullptr;
    g_framework.objectPool.Delete(db);
  }
  HeapDelete(g_framework.nameCache);
  g_framework.nameCache = nullptr;
  HeapDelete(g_framework.cellCache);
  g_framework.cellCache = nullptr;
  if (g_framework.alloc != nullptr) {
    SmallAlloc_Delete(g_framework.alloc->small_alloc());
    HeapDelete(g_framework.alloc);
    g_framework.alloc = nullptr;
  }
}

}  // namespace database
