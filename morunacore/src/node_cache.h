// node_cache.h — giving back the element of a destroyed node: to its kind's node cache or to the
// framework allocator (DeleteNode and DestroyIterator, node_cache.cpp).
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
#include "memory_state.h"
#include "node.h"

namespace database {

/// Destroys node, which is exactly of kind K, and puts its element into K's node cache. The
/// destructor is K's own, called directly: the kind is known already, and for most kinds there is
/// little or nothing to destroy (the call through the table cost more than the work).
template <class K>
[[gnu::always_inline]] inline void FreeCachedNode(node_kind* node) {
  auto* exact = static_cast<K*>(node);
  exact->K::~K();
  NodeCache(K::kNodeCache)->Keep(exact);
}

/// FreeCachedNode for node when it is exactly one of the kinds K, asked in turn; false, doing
/// nothing, for a kind that is none of them.
template <class... K>
[[gnu::always_inline]] inline bool FreeWhenCachedKind(node_kind* node, const std::type_info& kind) {
  return ((&kind == &typeid(K) ? (FreeCachedNode<K>(node), true) : false) || ...);
}

/// Destroys node and gives its element back: to the node cache of its exact kind when it has one
/// (the kinds NewNode takes from the caches) or to the cache of its size for a string node, else
/// to sa, the framework allocator's. The commonest kinds of a page are asked first. A node that is
/// exactly a dir or an anonymous dir is first offered to takeDir (a dir_type*): when it answers
/// true it has taken the node over, and nothing more is done here.
template <class TakeDir>
[[gnu::always_inline]] inline void FreeNodeElementOr(node_kind* node, SmallAlloc* sa, TakeDir&& takeDir) {
  const std::type_info& kind = typeid(*node);
  // A string node (as common as any cached kind) is told apart first, by one compare. Its element
  // is the node with its room, or the bare node, which goes back to the allocator: put into the
  // intvec cache (its size), the bare nodes a read drops kept that cache filling to its limit
  // as the pages grew (+0.3 % resident memory a page byte).
  if (&kind == &typeid(string_kind)) {
    auto* text = static_cast<string_kind*>(node);
    const size_t bytes = text->ElementBytes();
    text->string_kind::~string_kind();
    if (bytes == sizeof(string_kind)) {
      SmallAlloc_Free(sa, text);
    } else {
      RoomCache(RoomCacheSlot(bytes))->Keep(text);
    }
    return;
  }
  if (FreeWhenCachedKind<intvec_kind, type_kind>(node, kind)) return;
  if (&kind == &typeid(dir_type) || &kind == &typeid(anonymous_kind)) {
    if (takeDir(static_cast<dir_type*>(node))) return;
    if (&kind == &typeid(dir_type)) {
      FreeCachedNode<dir_type>(node);
    } else {
      FreeCachedNode<anonymous_kind>(node);
    }
    return;
  }
  if (FreeWhenCachedKind<int_kind, float_kind>(node, kind)) return;
  // Any other kind (a derived one included) through its virtual destructor.
  void* const block = dynamic_cast<void*>(node);
  node->~node_kind();
  SmallAlloc_Free(sa, block);
}

/// FreeNodeElementOr that destroys every node itself.
[[gnu::always_inline]] inline void FreeNodeElement(node_kind* node, SmallAlloc* sa) {
  FreeNodeElementOr(node, sa, [](dir_type*) { return false; });
}

}  // namespace database

#endif  // MORUNACORE_SRC_NODE_CACHE_H
