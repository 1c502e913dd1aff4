// node.h — the node interface that every kind of the object tree shares.
//
// A node is one object of a kind: a dir, a value kind, a link, a part, or an object kind of a
// plug-in's driver. All of them answer the same fifteen-slot interface; the defaults here are the
// behaviour of a kind that does not override a slot. Nodes come from the framework's small-object
// allocator and are destroyed through their virtual destructor followed by a free to it.
#ifndef MORUNACORE_SRC_NODE_H
#define MORUNACORE_SRC_NODE_H

#include <cstdint>
#include <type_traits>
#include <utility>

#include "memory_state.h"
#include "name.h"

namespace database {

class iterator_type;
class request_type;
class tree_writer;
class tree_reader;
struct change_record;

class node_kind {
 public:
  node_kind() : parent(nullptr) {}
  node_kind(const node_kind&) = delete;
  node_kind& operator=(const node_kind&) = delete;

  /// Slot 1: frees nothing of its own.
  virtual ~node_kind() = default;
  /// Slot 2: a new node of the same kind with a copy of this node's own value (never its
  /// members), or null.
  virtual node_kind* Clone() const = 0;
  /// Slots 3 to 7: false.
  virtual bool IsDir() const { return false; }
  virtual bool IsLink() const { return false; }
  virtual bool IsPart() const { return false; }
  virtual bool IsAnonymous() const { return false; }
  virtual bool IsMultiName() const { return false; }
  /// Slot 8: true when the node has no parent.
  virtual bool IsRoot() const { return parent == nullptr; }
  /// Slot 9: the kind's type object.
  virtual type_object Type() const = 0;
  /// Slot 10: a new iterator over the members, at a link's or part's target, or null (default).
  /// at is the iterator that designates this node, or null.
  virtual iterator_type* AllocIterator(iterator_type* at);
  /// Slots 11 and 12: the default throws internal error 13.
  virtual void Read(request_type& request);
  virtual void Write(request_type& request);
  /// Slots 13 and 14: the record body of a tree file; the default writes and reads nothing.
  virtual void Save(tree_writer& writer);
  virtual void Load(tree_reader& reader);
  /// Slot 15: forwards the record unchanged to the parent's Notify; false without a parent.
  virtual bool Notify(change_record& record);

  /// The node that holds this one as a member, or null.
  node_kind* parent;
};

/// The element sizes of the node caches: a kind whose nodes always have one of these sizes names
/// itself as `cached_node` and its cache in `kNodeCache` (its index here), and FreeNodeElement
/// (node_cache.h) lists it by its exact kind. (A derived kind inherits both names but is not
/// cached: its cached_node is not itself.)
// A page read makes some seventy nodes of these kinds and its removal frees them all again; a
// cache's take and put are a few loads and stores in line, where the allocator's calls cost
// several times that. Cells are ordinary elements of the framework allocator, so a node of these
// kinds freed to the allocator directly is no harm.
inline constexpr size_t kNodeCacheBytes[] = {24, 32, 56};
inline constexpr int kNodeCacheCount = static_cast<int>(sizeof(kNodeCacheBytes) / sizeof(kNodeCacheBytes[0]));

/// A string node made with room for its text is one element of the node and the room, sized in
/// steps of kRoomElementStep bytes up to kRoomElementLimit (kind_string.cpp); the room caches hold
/// such elements, one cache per step from two steps on (one step is the bare node).
// Elements of at most this many bytes (node and text) come from the small-object allocator; a
// longer text would take a size class of its own for little gain.
inline constexpr size_t kRoomElementLimit = 256;
// Elements are sized in steps of this many bytes: texts of every length would otherwise spread
// over every size class up to the limit, each with a block of its own only partly filled (the
// resident memory of a site's pages rose by 0.1 % with steps of 8; with steps of 32 it is what a
// node and a pooled text took). The bytes a step leaves over are room for later writes.
inline constexpr size_t kRoomElementStep = 32;
inline constexpr int kRoomCacheCount = static_cast<int>(kRoomElementLimit / kRoomElementStep) - 1;
static_assert(sizeof(memory_state::roomCaches) / sizeof(cell_cache*) == kRoomCacheCount, "one room cache a step");
/// The room cache of an element of `bytes` (a multiple of the step, two steps to the limit).
inline int RoomCacheSlot(size_t bytes) { return static_cast<int>(bytes / kRoomElementStep) - 2; }

/// A kind that names itself as cached_node (not one that inherits the name).
template <class T>
concept cached_node_kind = requires { typename T::cached_node; } && std::is_same_v<typename T::cached_node, T>;

/// Constructs a T from the framework's small-object allocator (through its node cache for a kind
/// that has one).
template <class T, class... Args>
T* NewNode(Args&&... args) {
  if constexpr (cached_node_kind<T>) {
    static_assert(sizeof(T) == kNodeCacheBytes[T::kNodeCache], "a cached kind's nodes fill the cache's cells");
    cell_cache* cache = NodeCache(T::kNodeCache);
    void* cell = cache->Take(0);
    if (cell == nullptr) Allocator::Fail();
    try {
      return ::new (cell) T(std::forward<Args>(args)...);
    } catch (...) {
      cache->Keep(cell);
      throw;
    }
  } else {
    return FrameworkAllocator().New<T>(std::forward<Args>(args)...);
  }
}
/// Destroys a node through its destructor and frees it to the framework allocator (or its
/// kind's node cache); null is ignored. (Defined in node_cache.cpp, beside the kinds.)
void DeleteNode(node_kind* node);

}  // namespace database

#endif  // MORUNACORE_SRC_NODE_H
