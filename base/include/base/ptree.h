// ptree.h — the tree list: a list of nodes that each carry a child list.
//
// Every node has {succ, pred} in the list that holds it, its own child list (a list header), and a
// pointer to the list that holds it (the tree's root list or a parent node's child list). The tree
// object itself begins like a node whose child list is the root list, so the walk up from any list
// to the node that owns it needs no special case. Positions are node pointers; each list ends in
// its tail sentinel. Destroying a node clears its child list first, then its element (whose name
// string is freed by its destructor), then returns the node to the allocator.
#ifndef BASE_PTREE_H
#define BASE_PTREE_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "base/allocator.h"
#include "base/listheader.h"
#include "base/pstring.h"

/// The link part that the tree object and every tree node begin with.
struct PTreeLinks {
  ListNode link;  ///< succ, pred in the holding list
  ListHeader children;
  ListHeader* holder;  ///< the list this node is linked in; null for the tree object itself
};

/// The usual head of a tree element: a flag byte, a name and an id (-1 = none). Element types
/// derive from it and add their own fields.
struct PTreeElement {
  uint8_t flag = 0;
  PString name;
  int32_t id = -1;
};

/// What PTree::Find looks for: a node given directly, else an id (-1 = none).
struct PTreeKey {
  ListNode* node;
  int32_t id;
};

template <class E = PTreeElement>
class PTree {
 public:
  using Position = ListNode*;

  struct Node : PTreeLinks {
    E value;
  };

  explicit PTree(Allocator* alloc = DefaultAllocator) : alloc_(alloc) {
    root_.link.succ = root_.link.pred = nullptr;
    root_.holder = nullptr;
    List_Init(&root_.children);
  }
  PTree(const PTree&) = delete;
  PTree& operator=(const PTree&) = delete;
  ~PTree() { ClearList(&root_.children); }

  ListHeader* RootList() { return &root_.children; }
  /// The first node of the root list, or its end.
  Position Begin() { return root_.children.head; }
  /// The end of the root list.
  Position End() { return List_TailSentinel(&root_.children); }
  static bool IsEnd(Position pos) { return pos->succ == nullptr; }
  static E& Value(Position pos) { return NodeOf(pos)->value; }
  static ListHeader* Children(Position pos) { return &NodeOf(pos)->children; }
  static Position FirstChild(Position pos) { return Children(pos)->head; }
  static Position ChildEnd(Position pos) { return List_TailSentinel(Children(pos)); }
  /// The node whose child list holds pos, or null for a node of the root list.
  Position Parent(Position pos) {
    PTreeLinks* owner = OwnerOf(NodeOf(pos)->holder);
    return owner == &root_ ? nullptr : &owner->link;
  }

  /// Pre-order successor: the first child, else the next sibling, else the next sibling of the
  /// nearest ancestor that has one; the end of the root list ends the walk.
  Position NextPreOrder(Position pos) {
    Node* n = NodeOf(pos);
    if (!List_IsEmpty(&n->children)) return n->children.head;
    for (;;) {
      Position next = n->link.succ;
      if (!IsEnd(next)) return next;
      PTreeLinks* owner = OwnerOf(n->holder);
      if (owner == &root_) return End();
      n = static_cast<Node*>(owner);
    }
  }

  /// key.node when given; else for an id other than -1 the first node in pre-order with that id
  /// (the end of the root list when none has it); else fallback.
  Position Find(PTreeKey key, Position fallback) {
    if (key.node != nullptr) return key.node;
    if (key.id == -1) return fallback;
    Position p = Begin();
    while (!IsEnd(p) && Value(p).id != key.id) p = NextPreOrder(p);
    return p;
  }

  /// Inserts n default nodes (empty child lists) into parent's child list (the root list when
  /// parent is null) before pos; returns the first new node, or pos when n = 0.
  Position InsertChildren(Position parent, Position pos, uint32_t n) {
    ListHeader* list = parent == nullptr ? &root_.children : Children(parent);
    for (uint32_t i = 0; i < n; ++i) pos = LinkBefore(list, pos, &NewNode(list, E())->link);
    return pos;
  }

  /// Appends one node holding value, with an empty child list, to the root list.
  Position AppendLeaf(E value) {
    ListHeader* list = &root_.children;
    return LinkBefore(list, End(), &NewNode(list, std::move(value))->link);
  }

  /// Unlinks n nodes from pos on and destroys each with its subtree; returns the position behind.
  Position EraseN(Position pos, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      Position next = pos->succ;
      List_Remove(pos);
      DestroyNode(NodeOf(pos));
      pos = next;
    }
    return pos;
  }

  /// Destroys every node with its subtree and resets the root list.
  PTree& Clear() {
    ClearList(&root_.children);
    List_Init(&root_.children);
    return *this;
  }

 private:
  // A position is the address of a node's first member, so it converts back to the node.
  static Node* NodeOf(Position pos) { return static_cast<Node*>(reinterpret_cast<PTreeLinks*>(pos)); }

  static PTreeLinks* OwnerOf(ListHeader* list) {
    return reinterpret_cast<PTreeLinks*>(reinterpret_cast<char*>(list) - offsetof(PTreeLinks, children));
  }

  static Position LinkBefore(ListHeader* list, Position pos, ListNode* node) {
    ListNode* prev = pos->pred != nullptr ? pos->pred : List_HeadSentinel(list);
    node->pred = prev;
    node->succ = prev->succ;
    prev->succ->pred = node;
    prev->succ = node;
    return node;
  }

  Node* NewNode(ListHeader* holder, E&& value) {
    void* block = alloc_->AllocSized(sizeof(Node));
    Node* n;
    try {
      n = ::new (block) Node{PTreeLinks{ListNode{nullptr, nullptr}, ListHeader{}, holder}, std::move(value)};
    } catch (...) {
      alloc_->FreeSized(block);
      throw;
    }
    List_Init(&n->children);
    return n;
  }

  void DestroyNode(Node* n) {
    ClearList(&n->children);
    n->~Node();
    alloc_->FreeSized(n);
  }

  void ClearList(ListHeader* list) {
    ListNode* p = list->head;
    while (p->succ != nullptr) {
      ListNode* next = p->succ;
      DestroyNode(NodeOf(p));
      p = next;
    }
  }

  PTreeLinks root_;
  Allocator* alloc_;
};

#endif  // BASE_PTREE_H
