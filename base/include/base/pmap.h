// pmap.h — the ordered map template over the sentinel-headed AVL tree.
//
// A map node is an AvlNode followed by the value, stored inline and owned by the node; the node's
// key pointer points at its own value, and the order comes from the comparison callback in the
// tree header, which hands the two stored values to the traits' three-way Compare. Nodes are sized
// blocks of the map's allocator. Insertion is FindInsertPos followed, when no equal node exists, by
// InsertAt with the parent it found, so a lookup and an insertion share one descent.
#ifndef BASE_PMAP_H
#define BASE_PMAP_H

#include <cassert>
#include <cstdint>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/avl.h"

/// Default traits: the value is its own key, ordered by operator<.
/// A traits class supplies `Key`, `static const Key& KeyOf(const V&)` and
/// `static int Compare(const Key&, const Key&)` (negative, 0, positive).
template <class V>
struct PMapTraits {
  using Key = V;
  static const Key& KeyOf(const V& v) { return v; }
  static int Compare(const Key& a, const Key& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

template <class V, class Traits = PMapTraits<V>>
class PMap {
 public:
  using Key = typename Traits::Key;

  /// A map node: the tree links, then the owned value (the links' key points at it).
  struct Node : AvlNode {
    V value;
  };

  explicit PMap(Allocator* alloc = DefaultAllocator) : alloc_(alloc) { Avl_Init(&tree_, &CompareValues); }
  PMap(const PMap&) = delete;
  PMap& operator=(const PMap&) = delete;
  /// Releases every value and node; the header is not re-initialised.
  ~PMap() { Clear(false); }

  Allocator* allocator() const { return alloc_; }
  AvlTree* tree() { return &tree_; }
  bool IsEmpty() const { return Avl_IsEmpty(&tree_); }

  /// A node from the map's allocator holding the transferred value (the source is left moved-from,
  /// which clears an owning pointer). The node is not linked.
  Node* NewNode(V&& value) {
    void* block = alloc_->AllocSized(sizeof(Node));
    Node* n = ::new (block) Node{AvlNode{}, std::move(value)};
    n->key = &n->value;
    return n;
  }

  /// The node whose key equals key, or null.
  Node* Find(const Key& key) {
    AvlNode* parent;
    return FindInsertPos(key, parent);
  }

  /// Descends as Find does. Returns the equal node (parent = null), or null with parent = the last
  /// node visited (null for an empty map), which is the hint InsertAt needs.
  Node* FindInsertPos(const Key& key, AvlNode*& parent) {
    AvlNode* nil = Avl_Nil(&tree_);
    AvlNode* p = Avl_Root(&tree_);
    parent = nullptr;
    while (p != nil) {
      int c = Traits::Compare(Traits::KeyOf(static_cast<Node*>(p)->value), key);
      if (c == 0) return static_cast<Node*>(p);
      parent = p;
      p = c > 0 ? p->left : p->right;
    }
    return nullptr;
  }

  /// Creates a node for the value and links it under parent (as FindInsertPos returned it; null
  /// makes the node the root of an empty map). Returns the new node. The key must not be present.
  Node* InsertAt(AvlNode* parent, V&& value) {
    Node* n = NewNode(std::move(value));
    AvlNode* existing = Avl_Insert(&tree_, n, parent);
    assert(existing == nullptr && "InsertAt with a key that is already in the map");
    (void)existing;
    return n;
  }

  /// Unlinks one node, releases its value and returns the node to the allocator.
  void Erase(Node* n) {
    Avl_Remove(&tree_, n);
    DestroyNode(n);
  }

  Node* First() { return static_cast<Node*>(Avl_First(&tree_)); }
  Node* Next(Node* n) { return static_cast<Node*>(Avl_Next(&tree_, n)); }

  /// Walks the nodes in order, unlinking each and releasing its value and node. With reset the
  /// header is re-initialised (root, links and balance, and the instance's comparison).
  void Clear(bool reset) {
    Node* n = First();
    while (n != nullptr) {
      Node* next = Next(n);
      Erase(n);
      n = next;
    }
    if (reset) Avl_Init(&tree_, &CompareValues);
  }

 private:
  static int CompareValues(AvlTree*, const void* a, const void* b) {
    return Traits::Compare(Traits::KeyOf(*static_cast<const V*>(a)), Traits::KeyOf(*static_cast<const V*>(b)));
  }

  void DestroyNode(Node* n) {
    n->~Node();
    alloc_->FreeSized(n);
  }

  AvlTree tree_;
  Allocator* alloc_;
};

#endif  // BASE_PMAP_H
