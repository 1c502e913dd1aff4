// avl.cpp — insertion, removal, rotation and in-order walk of the sentinel-headed AVL tree.
//
// A child link equal to the sentinel means "no child". Rotations and splices store parent links
// into children unconditionally, which may write into the sentinel; RestoreSentinel puts its
// parent and balance back after every structural change.
#include "base/avl.h"

#include <cassert>

namespace {

void RestoreSentinel(AvlTree* tree) {
  tree->nil.left = &tree->nil;
  tree->nil.parent = &tree->nil;
  tree->nil.balance = 0;
}

// The link in the parent that holds n. The root's parent is the sentinel, whose left word points
// at itself, so the root resolves to the sentinel's right word without a special case.
AvlNode** LinkOf(AvlNode* n) {
  AvlNode* p = n->parent;
  return p->left == n ? &p->left : &p->right;
}

}  // namespace

void Avl_Init(AvlTree* tree, AvlCompare compare) {
  tree->nil.right = &tree->nil;
  tree->nil.key = nullptr;
  tree->compare = compare;
  RestoreSentinel(tree);
}

AvlNode* Avl_Rebalance(AvlTree* tree, AvlNode** link) {
  AvlNode* n = *link;
  AvlNode* up = n->parent;
  AvlNode* top;
  if (n->balance > 0) {
    AvlNode* r = n->right;
    if (r->balance >= 0) {
      // Single left rotation.
      int8_t b = r->balance;
      n->right = r->left;
      r->left->parent = n;
      r->left = n;
      n->parent = r;
      r->balance = static_cast<int8_t>(b - 1);
      n->balance = static_cast<int8_t>(1 - b);
      top = r;
    } else {
      // Double rotation through the right child's left child.
      AvlNode* g = r->left;
      n->right = g->left;
      g->left->parent = n;
      r->left = g->right;
      g->right->parent = r;
      g->left = n;
      g->right = r;
      n->parent = g;
      r->parent = g;
      n->balance = g->balance > 0 ? -1 : 0;
      r->balance = g->balance < 0 ? 1 : 0;
      g->balance = 0;
      top = g;
    }
  } else {
    AvlNode* l = n->left;
    if (l->balance <= 0) {
      int8_t b = l->balance;
      n->left = l->right;
      l->right->parent = n;
      l->right = n;
      n->parent = l;
      l->balance = static_cast<int8_t>(b + 1);
      n->balance = static_cast<int8_t>(-1 - b);
      top = l;
    } else {
      AvlNode* g = l->right;
      n->left = g->right;
      g->right->parent = n;
      l->right = g->left;
      g->left->parent = l;
      g->right = n;
      g->left = l;
      n->parent = g;
      l->parent = g;
      n->balance = g->balance < 0 ? 1 : 0;
      l->balance = g->balance > 0 ? -1 : 0;
      g->balance = 0;
      top = g;
    }
  }
  top->parent = up;
  *link = top;
  RestoreSentinel(tree);
  return top;
}

AvlNode* Avl_Insert(AvlTree* tree, AvlNode* node, AvlNode* hint) {
  AvlNode* nil = &tree->nil;
  node->left = node->right = node->parent = nil;
  node->balance = 0;
  if (tree->nil.right == nil) {
    tree->nil.right = node;
    return nullptr;
  }

  AvlNode* p = hint != nullptr ? hint : tree->nil.right;
  bool goLeft;
  for (;;) {
    int c = tree->compare(tree, p->key, node->key);
    if (c == 0) return p;
    goLeft = c > 0;
    AvlNode* next = goLeft ? p->left : p->right;
    if (next == nil) break;
    p = next;
  }
  if (goLeft) p->left = node;
  else p->right = node;
  node->parent = p;

  // Retrace: the subtree under p grew on one side.
  p->balance = static_cast<int8_t>(p->balance + (goLeft ? -1 : 1));
  if (p->balance == 0) return nullptr;
  for (;;) {
    AvlNode* child = p;
    p = p->parent;
    if (p == nil) break;
    p->balance = static_cast<int8_t>(p->balance + (child == p->left ? -1 : 1));
    if (p->balance == 0) break;
    if (p->balance == 2 || p->balance == -2) {
      Avl_Rebalance(tree, LinkOf(p));
      break;
    }
  }
  RestoreSentinel(tree);
  return nullptr;
}

void Avl_Remove(AvlTree* tree, AvlNode* node) {
  AvlNode* nil = &tree->nil;
  if (node->left != nil && node->right != nil) {
    // Replace by a neighbour from the taller (or, when level, the right) side; the neighbour has
    // at most one child, is removed first and then takes over the node's links and balance, which
    // the removal may have changed.
    AvlNode* m;
    if (node->balance >= 0) {
      m = node->right;
      while (m->left != nil) m = m->left;
    } else {
      m = node->left;
      while (m->right != nil) m = m->right;
    }
    Avl_Remove(tree, m);
    AvlNode** link = LinkOf(node);
    m->parent = node->parent;
    m->left = node->left;
    m->right = node->right;
    m->balance = node->balance;
    m->left->parent = m;
    m->right->parent = m;
    *link = m;
    RestoreSentinel(tree);
    return;
  }

  AvlNode* child = node->left != nil ? node->left : node->right;
  AvlNode* p = node->parent;
  bool leftShrank = p->left == node;
  if (leftShrank) p->left = child;
  else p->right = child;
  child->parent = p;
  if (p == nil) {
    RestoreSentinel(tree);
    return;
  }

  p->balance = static_cast<int8_t>(p->balance + (leftShrank ? 1 : -1));
  AvlNode* n = p;
  for (;;) {
    if (n->balance == 1 || n->balance == -1) break;  // height unchanged
    if (n->balance == 2 || n->balance == -2) {
      n = Avl_Rebalance(tree, LinkOf(n));
      if (n->balance != 0) break;
    }
    // The subtree under n lost one level: tell its parent.
    AvlNode* up = n->parent;
    if (up == nil) break;
    up->balance = static_cast<int8_t>(up->balance + (n == up->left ? 1 : -1));
    n = up;
  }
  RestoreSentinel(tree);
}

AvlNode* Avl_Next(AvlTree* tree, AvlNode* node) {
  AvlNode* nil = &tree->nil;
  if (node->right != nil) {
    AvlNode* n = node->right;
    while (n->left != nil) n = n->left;
    return n;
  }
  AvlNode* p = node->parent;
  while (p != nil && node == p->right) {
    node = p;
    p = p->parent;
  }
  return p == nil ? nullptr : p;
}

AvlNode* Avl_First(AvlTree* tree) {
  AvlNode* nil = &tree->nil;
  AvlNode* n = tree->nil.right;
  if (n == nil) return nullptr;
  while (n->left != nil) n = n->left;
  return n;
}
