// node_cache.h — giving back the element of a destroyed node: to its kind's node cache or to the
// framework allocator.
//
// Kept apart from node.h: telling the cached kinds apart needs their full declarations.
#ifndef MORUNACORE_SRC_NODE_CACHE_H
#define MORUNACORE_SRC_NODE_CACHE_H

#include <typeinfo>

#include "base/smallalloc.h"
#include "dir.h"
#include "kind_anonymous.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "node.h"

namespace database {

/// The node cache of a node of exactly kind K, for each K of the list in turn; null for a kind
/// that is none of them (a string node's element, for one, is sized to its text).
template <class... K>
[[gnu::always_inline]] inline cell_cache* NodeCacheOfKind(const std::type_info& kind) {
  cell_cache* cache = nullptr;
  static_cast<void>(((&kind == &typeid(K) ? (cache = NodeCache(K::kNodeCache), true) : false) || ...));
  return cache;
}

/// Destroys node through its virtual destructor and gives its element back: to the node cache of
/// its exact kind when it has one (the kinds NewNode takes from the caches) or to the cache of its
/// size for a string node, else to sa, the framework allocator's. The commonest kinds of a page are
/// asked first.
[[gnu::always_inline]] inline void FreeNodeElement(node_kind* node, SmallAlloc* sa) {
  const std::type_info& kind = typeid(*node);
  // A string node (as common as any cached kind) is told apart first, by one compare. Its element
  // is the node with its room, or the bare node, which goes back to the allocator: put into the
  // intvec cache (its size), the bare nodes a read drops kept that cache filling to its limit
  // as the pages grew (+0.3 % resident memory a page byte).
  cell_cache* cache;
  if (&kind == &typeid(string_kind)) {
    const size_t bytes = static_cast<const string_kind*>(node)->ElementBytes();
    cache = bytes == sizeof(string_kind) ? nullptr : RoomCache(RoomCacheSlot(bytes));
  } else {
    cache = NodeCacheOfKind<intvec_kind, type_kind, dir_type, anonymous_kind, int_kind, float_kind>(kind);
  }
  void* const block = dynamic_cast<void*>(node);
  node->~node_kind();
  if (cache != nullptr) {
    cache->Keep(block);
  } else {
    SmallAlloc_Free(sa, block);
  }
}

}  // namespace database

#endif  // MORUNACORE_SRC_NODE_CACHE_H
