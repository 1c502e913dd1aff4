// plist.h — the doubly linked list template over the sentinel list header.
//
// A PList is the three-word list header (head, tail = null, tailpred) plus its node source. A node
// is {succ, pred} followed by the element, stored inline. Positions are node pointers and stay
// valid until their node is erased: the end position is the tail sentinel, the position before the
// first element the head sentinel (the list itself). Linking and unlinking never test for the
// ends. An element is disposed of by its own destructor, so the element type decides what erasing
// means (an Owned releases its object, a PString frees its buffer, a raw pointer does nothing).
// Nodes come from an Allocator (sized blocks, the default), a SmallAllocator, or a private pool
// that the list creates and deletes with itself; a node source without state (one that always
// draws on the same allocator) takes no room in the list.
#ifndef BASE_PLIST_H
#define BASE_PLIST_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "base/allocator.h"
#include "base/listheader.h"
#include "base/pool.h"

/// Nodes are sized blocks of an Allocator (DefaultAllocator unless given).
class AllocatorNodes {
 public:
  explicit AllocatorNodes(Allocator* alloc = DefaultAllocator) : alloc_(alloc) {}
  void* Get(size_t size) { return alloc_->AllocSized(size); }
  void Put(void* node, size_t) { alloc_->FreeSized(node); }
  Allocator* allocator() const { return alloc_; }

 private:
  Allocator* alloc_;
};

/// Nodes are small-object elements (DefaultSmallAllocator unless given).
class SmallAllocatorNodes {
 public:
  explicit SmallAllocatorNodes(SmallAllocator* alloc = DefaultSmallAllocator) : alloc_(alloc) {}
  void* Get(size_t size) { return alloc_->Alloc(size); }
  void Put(void* node, size_t) { alloc_->Free(node); }

 private:
  SmallAllocator* alloc_;
};

/// Nodes come from a private pool (puddle size 4096) created under the given allocator's pool and
/// deleted with the list.
class PrivatePoolNodes {
 public:
  explicit PrivatePoolNodes(Allocator* parent = DefaultAllocator) : pool_(Pool_Create(parent->pool(), 4096, 0)) {
    if (pool_ == nullptr) Allocator::Fail();
  }
  PrivatePoolNodes(const PrivatePoolNodes&) = delete;
  PrivatePoolNodes& operator=(const PrivatePoolNodes&) = delete;
  ~PrivatePoolNodes() { Pool_Delete(pool_); }
  void* Get(size_t size) {
    void* p = Pool_Alloc(pool_, size, 0);
    if (p == nullptr) Allocator::Fail();
    return p;
  }
  void Put(void* node, size_t size) { Pool_Free(pool_, node, size); }
  Pool* pool() const { return pool_; }

 private:
  Pool* pool_;
};

/// {index, id} for PList::FindByIdOrIndex and PTree::Find: -1 means "not given".
struct ListKey {
  int32_t index;
  int32_t id;
};

template <class T, class Nodes = AllocatorNodes>
class PList {
 public:
  using Position = ListNode*;

  struct Node : ListNode {
    T value;
  };

  /// An empty list; the argument goes to the node source (an allocator, or the parent of a
  /// private pool).
  PList() { List_Init(&header_); }
  template <class Arg>
  explicit PList(Arg* source) : nodes_(source) {
    List_Init(&header_);
  }
  PList(const PList&) = delete;
  PList& operator=(const PList&) = delete;
  /// Disposes of every element and node; the header words are left as they are.
  ~PList() { DisposeAll(); }

  ListHeader* header() { return &header_; }
  Nodes& nodes() { return nodes_; }
  bool IsEmpty() const { return List_IsEmpty(&header_); }

  /// The position before the first element (the list itself).
  Position HeadPos() { return List_HeadSentinel(&header_); }
  /// The end position (the tail sentinel).
  Position End() { return List_TailSentinel(&header_); }
  /// The first element's position, End() when empty.
  Position Begin() { return header_.head; }
  static bool IsEnd(Position pos) { return pos->succ == nullptr; }
  static T& Value(Position pos) { return static_cast<Node*>(pos)->value; }

  /// Follows n + 1 links from the header: element n, or End() for n = count. No bounds test.
  Position At(uint32_t n) {
    Position p = HeadPos();
    for (uint32_t i = 0; i <= n; ++i) p = p->succ;
    return p;
  }

  /// Allocates a node from the node source and constructs the element from value.
  template <class... Args>
  Node* NewNode(Args&&... args) {
    void* block = nodes_.Get(sizeof(Node));
    try {
      return ::new (block) Node{ListNode{nullptr, nullptr}, T(std::forward<Args>(args)...)};
    } catch (...) {
      nodes_.Put(block, sizeof(Node));
      throw;
    }
  }

  /// Creates n copies of value before pos; returns the first new node, or pos when n = 0.
  Position InsertN(Position pos, uint32_t n, const T& value) {
    for (uint32_t i = 0; i < n; ++i) pos = LinkBefore(pos, NewNode(value));
    return pos;
  }
  /// Transfers value into one new node before pos (the source is left moved-from); returns it.
  Position Insert(Position pos, T&& value) { return LinkBefore(pos, NewNode(std::move(value))); }
  Position AppendN(uint32_t n, const T& value) { return InsertN(End(), n, value); }
  Position PrependN(uint32_t n, const T& value) { return InsertN(Begin(), n, value); }
  /// Appends one default element; returns its position.
  Position AppendNew() { return LinkBefore(End(), NewNode()); }
  /// Inserts n default elements before pos.
  PList& InsertDefault(Position pos, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) pos = LinkBefore(pos, NewNode());
    return *this;
  }
  /// InsertN before element index (found as by At; no bounds test).
  Position InsertNAt(uint32_t index, uint32_t n, const T& value) { return InsertN(At(index), n, value); }

  /// Inserts copies of the elements first .. last (exclusive, of any list of this type) before
  /// pos, in their order; returns the first inserted node, or pos when the range is empty.
  Position InsertRange(Position pos, Position first, Position last) {
    while (last != first) {
      last = last->pred;
      pos = LinkBefore(pos, NewNode(Value(last)));
    }
    return pos;
  }

  /// Unlinks and disposes of n elements from pos on; returns the position behind the last.
  Position EraseN(Position pos, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      Position next = pos->succ;
      List_Remove(pos);
      DestroyNode(static_cast<Node*>(pos));
      pos = next;
    }
    return pos;
  }

  /// Erases the first element equal to value; returns the position behind it. A value that no
  /// element holds changes nothing and gives End().
  template <class V>
  Position RemoveValue(const V& value) {
    Position p = FindValue(value);
    return IsEnd(p) ? p : EraseN(p, 1);
  }

  /// The first element equal to value, or End().
  template <class V>
  Position FindValue(const V& value) {
    Position p = Begin();
    while (!IsEnd(p) && !(Value(p) == value)) p = p->succ;
    return p;
  }

  /// The first element whose `key` member equals key, or End().
  Position FindByKey(int32_t key) {
    Position p = Begin();
    while (!IsEnd(p) && Value(p).key != key) p = p->succ;
    return p;
  }

  /// id other than -1: the first element whose `id` member equals it, else End(); otherwise an
  /// index other than -1: element index (no bounds test); otherwise End().
  Position FindByIdOrIndex(ListKey key) {
    if (key.id != -1) {
      Position p = Begin();
      while (!IsEnd(p) && Value(p).id != key.id) p = p->succ;
      return p;
    }
    if (key.index != -1) return At(static_cast<uint32_t>(key.index));
    return End();
  }

  /// Disposes of every element and node and resets the header to empty.
  PList& Clear() {
    DisposeAll();
    List_Init(&header_);
    return *this;
  }

  /// For lists of object pointers whose objects unlink their own node when destroyed: deletes every
  /// object with Allocator::Delete on DefaultAllocator.
  PList& DeleteAll() {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs a list of object pointers");
    Position p = Begin();
    while (!IsEnd(p)) {
      Position next = p->succ;
      DefaultAllocator->Delete(Value(p));
      p = next;
    }
    return *this;
  }

  uint32_t Count() {
    uint32_t n = 0;
    for (Position p = Begin(); !IsEnd(p); p = p->succ) ++n;
    return n;
  }

  /// Links node before pos (after the header when pos is the head sentinel); returns node.
  static Position LinkBefore(Position pos, ListNode* node) {
    ListNode* prev = pos->pred;
    if (prev == nullptr) prev = pos;  // the head sentinel: link at the front
    node->pred = prev;
    node->succ = prev->succ;
    prev->succ->pred = node;
    prev->succ = node;
    return node;
  }

 private:
  void DestroyNode(Node* n) {
    n->~Node();
    nodes_.Put(n, sizeof(Node));
  }

  void DisposeAll() {
    Position p = Begin();
    while (!IsEnd(p)) {
      Position next = p->succ;
      DestroyNode(static_cast<Node*>(p));
      p = next;
    }
  }

  ListHeader header_;
  [[no_unique_address]] Nodes nodes_;
};

#endif  // BASE_PLIST_H
