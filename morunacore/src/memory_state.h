// memory_state.h — the framework's memory: its small-object allocator, the free-list caches of
// cells over it, and the object pool.
//
// A part of the library's state (framework_state::memory, database.h), apart from the rest so that
// the code that takes and frees nodes, names and iterators sees only this part. The allocator and
// the caches exist between Moruna_Init and Moruna_Cleanup (InitDatabase builds them); the object
// pool from the library's attach to its detach.
#ifndef MORUNACORE_SRC_MEMORY_STATE_H
#define MORUNACORE_SRC_MEMORY_STATE_H

#include <cassert>

#include "base/allocator.h"

namespace database {

class cell_cache;

struct memory_state {
  SmallAllocator* alloc = nullptr;      ///< the framework allocator's holder (from the heap), or null
  cell_cache* nameCache = nullptr;      ///< blocks of counted names
  cell_cache* cellCache = nullptr;      ///< one-word cells of iterator handles
  cell_cache* iteratorCache = nullptr;  ///< elements of the dirs' own iterators (dir.h)
  cell_cache* memberCache = nullptr;    ///< nodes of the dirs' member lists (dir.h)
  cell_cache* nodeCaches[3] = {};       ///< elements of the fixed-size kinds' nodes (node.h)
  cell_cache* roomCaches[7] = {};       ///< elements of string nodes with room, 64..256 bytes (node.h)
  Allocator objectPool{nullptr};        ///< database, base objects, free-standing type objects
};

// Bound to the library's state at constant initialisation (database.cpp): nearly every call into
// the tree takes or frees through this part, so it is reached without a call.
extern memory_state& g_memory;

/// The memory part of the library's state.
inline memory_state& Memory() { return g_memory; }

/// The framework's small-object allocator; asserts that it exists.
inline SmallAllocator& FrameworkAllocator() {
  assert(g_memory.alloc != nullptr && "the framework allocator exists while the database does");
  return *g_memory.alloc;
}
/// The caches; assert that they exist.
inline cell_cache* NameCache() {
  assert(g_memory.nameCache != nullptr && "the name cache exists while the database does");
  return g_memory.nameCache;
}
inline cell_cache* CellCache() {
  assert(g_memory.cellCache != nullptr && "the cell cache exists while the database does");
  return g_memory.cellCache;
}
inline cell_cache* IteratorCache() { return g_memory.iteratorCache; }
inline cell_cache* MemberCache() { return g_memory.memberCache; }
/// The node cache of kind index `slot` (see NewNode).
inline cell_cache* NodeCache(int slot) { return g_memory.nodeCaches[slot]; }
/// The room cache of string node elements of room slot `slot` (see RoomCacheSlot).
inline cell_cache* RoomCache(int slot) { return g_memory.roomCaches[slot]; }
/// The object pool's allocator.
inline Allocator& ObjectPool() { return g_memory.objectPool; }

}  // namespace database

#endif  // MORUNACORE_SRC_MEMORY_STATE_H
