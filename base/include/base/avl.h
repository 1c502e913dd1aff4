// avl.h — the intrusive AVL tree whose header doubles as the nil sentinel.
//
// Every tree node begins with an AvlNode; the user's data follows it. The tree header is laid out
// like a node: a child link that points at the header means "no child", and the root is the
// header's right child. That removes every null test from the descent, the rotations and the
// successor walk. The order comes from a three-way comparison callback stored in the header, so one
// compiled tree serves every key type (PMap builds its typed maps on it).
#ifndef BASE_AVL_H
#define BASE_AVL_H

#include <cstdint>

struct AvlTree;

/// Three-way key comparison: negative when keyA orders before keyB, 0 when equal, positive after.
using AvlCompare = int (*)(AvlTree* tree, const void* keyA, const void* keyB);

/// The links every tree node begins with.
struct AvlNode {
  AvlNode* left;
  AvlNode* right;
  AvlNode* parent;
  int8_t balance;   ///< height(right) - height(left); -1, 0 or +1 between operations
  const void* key;  ///< handed to the comparison callback
};

/// The tree header. `nil.left` and `nil.parent` point at `nil` itself, `nil.right` is the root (or
/// `&nil` when empty), `nil.balance` is 0; rotations may write into the sentinel's parent and
/// balance, so every structural change restores them.
struct AvlTree {
  AvlNode nil;
  AvlCompare compare;
};

/// Makes the tree empty and installs its comparison callback.
void Avl_Init(AvlTree* tree, AvlCompare compare);

/// The sentinel that stands for "no node" in child and parent links.
inline AvlNode* Avl_Nil(AvlTree* tree) { return &tree->nil; }
/// The root node, or the sentinel when the tree is empty.
inline AvlNode* Avl_Root(AvlTree* tree) { return tree->nil.right; }
inline bool Avl_IsEmpty(const AvlTree* tree) { return tree->nil.right == &tree->nil; }

/// Links `node` (its key already set) into the tree. The node's links are first set to the sentinel
/// and its balance to 0. The descent starts at `hint` when given (it must be the node under which
/// the key belongs, as PMap::FindInsertPos returns it), else at the root. When a node with an equal
/// key exists, that node is returned and the tree is unchanged (the new node stays unlinked, its
/// links at the sentinel); otherwise the result is null.
AvlNode* Avl_Insert(AvlTree* tree, AvlNode* node, AvlNode* hint);

/// Unlinks `node` and rebalances. The node's memory stays the caller's; its links are left stale.
void Avl_Remove(AvlTree* tree, AvlNode* node);

/// The in-order successor of `node`, or null after the last node.
AvlNode* Avl_Next(AvlTree* tree, AvlNode* node);

/// The leftmost node, or null when the tree is empty.
AvlNode* Avl_First(AvlTree* tree);

/// One rotation step at the node held in `*link` (whose balance has reached +2 or -2); the new
/// subtree root is stored in `*link` and returned. Used by insertion and removal.
AvlNode* Avl_Rebalance(AvlTree* tree, AvlNode** link);

#endif  // BASE_AVL_H
