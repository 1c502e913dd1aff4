// avl_test.cpp — structural invariants and edge cases of the sentinel-headed AVL tree.
#include "base/avl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The key in links points at value inside the same object, so an IntNode must stay at one address
// while it is in use; a copy's key would still point into the original.
struct IntNode {
  AvlNode links;
  int value;
};

// Compares explicitly rather than returning x - y, which would overflow for operands such as
// INT_MIN and 1.
int CompareInts(AvlTree*, const void* a, const void* b) {
  int x = *static_cast<const int*>(a);
  int y = *static_cast<const int*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int ValueOf(const AvlNode* n) { return *static_cast<const int*>(n->key); }

class AvlTreeTest : public testing::Test {
 protected:
  void SetUp() override { Avl_Init(&tree_, &CompareInts); }

  // Creates (once) and returns the node for value v, key pointing at its own value.
  IntNode* NodeFor(int v) {
    // Each call adds a fresh node, even for a v used before, which lets the duplicate test offer a
    // second 2. Holding nodes by unique_ptr keeps their addresses fixed when the vector grows.
    nodes_.push_back(std::make_unique<IntNode>());
    IntNode* n = nodes_.back().get();
    n->value = v;
    n->links.key = &n->value;
    return n;
  }

  // For values not yet in the tree: a null result from Avl_Insert means the node was linked. A
  // duplicate fails the expectation, but the new node is still returned.
  AvlNode* Insert(int v) {
    IntNode* n = NodeFor(v);
    AvlNode* existing = Avl_Insert(&tree_, &n->links, nullptr);
    EXPECT_EQ(existing, nullptr) << "value " << v;
    return &n->links;
  }

  // Checks heights, balances, parent links and order below n; returns the subtree's height.
  int Check(AvlNode* n, AvlNode* parent, std::vector<int>& inorder) {
    AvlNode* nil = Avl_Nil(&tree_);
    // A missing child is the sentinel, not a null pointer, and counts as height 0.
    if (n == nil) return 0;
    EXPECT_EQ(n->parent, parent) << "parent link of " << ValueOf(n);
    int hl = Check(n->left, n, inorder);
    // Appending between the two recursive calls is what puts the values in key order.
    inorder.push_back(ValueOf(n));
    int hr = Check(n->right, n, inorder);
    // Balance is right height minus left height, so a left height of 2 and a right height of 1
    // give -1.
    EXPECT_EQ(n->balance, hr - hl) << "balance of " << ValueOf(n);
    EXPECT_TRUE(n->balance >= -1 && n->balance <= 1) << "balance of " << ValueOf(n);
    return 1 + std::max(hl, hr);
  }

  // Full invariant check; returns the in-order values, which must be strictly ascending.
  std::vector<int> CheckTree() {
    AvlNode* nil = Avl_Nil(&tree_);
    EXPECT_EQ(tree_.nil.left, nil);
    EXPECT_EQ(tree_.nil.parent, nil);
    EXPECT_EQ(tree_.nil.balance, 0);
    EXPECT_EQ(tree_.compare, &CompareInts);
    std::vector<int> inorder;
    Check(Avl_Root(&tree_), nil, inorder);
    EXPECT_TRUE(std::is_sorted(inorder.begin(), inorder.end()));
    // is_sorted accepts equal neighbours, so this second check is what rules out duplicates.
    EXPECT_EQ(std::adjacent_find(inorder.begin(), inorder.end()), inorder.end());
    // The successor walk must agree with the recursive walk.
    std::vector<int> walked;
    for (AvlNode* n = Avl_First(&tree_); n != nullptr; n = Avl_Next(&tree_, n)) walked.push_back(ValueOf(n));
    EXPECT_EQ(walked, inorder);
    return inorder;
  }

  AvlTree tree_;
  // Owns the nodes, including removed and rejected ones; the tree only links them.
  std::vector<std::unique_ptr<IntNode>> nodes_;
};

TEST_F(AvlTreeTest, EmptyTreeRootIsSentinel) {
  EXPECT_TRUE(Avl_IsEmpty(&tree_));
  EXPECT_EQ(Avl_Root(&tree_), Avl_Nil(&tree_));
  EXPECT_EQ(Avl_First(&tree_), nullptr);
}

TEST_F(AvlTreeTest, FirstInsertBecomesRootWithoutSuccessor) {
  AvlNode* n = Insert(5);
  EXPECT_EQ(Avl_Root(&tree_), n);
  EXPECT_EQ(n->parent, Avl_Nil(&tree_));
  EXPECT_EQ(n->left, Avl_Nil(&tree_));
  EXPECT_EQ(n->right, Avl_Nil(&tree_));
  EXPECT_EQ(n->balance, 0);
  EXPECT_EQ(Avl_Next(&tree_, n), nullptr);
}

// When 3 arrives, node 1 has right height 2 and left height 0, so a single left rotation lifts 2
// to the root.
TEST_F(AvlTreeTest, AscendingThreeRotateToMiddleRoot) {
  AvlNode* a = Insert(1);
  AvlNode* b = Insert(2);
  AvlNode* c = Insert(3);
  EXPECT_EQ(Avl_Root(&tree_), b);
  EXPECT_EQ(b->left, a);
  EXPECT_EQ(b->right, c);
  EXPECT_EQ(a->balance, 0);
  EXPECT_EQ(b->balance, 0);
  EXPECT_EQ(c->balance, 0);
  CheckTree();
}

TEST_F(AvlTreeTest, DoubleRotationsBothWays) {
  // 3,1,2 needs a left-right rotation; 1,3,2 a right-left one. Both end rooted at 2.
  for (auto order : {std::vector<int>{3, 1, 2}, std::vector<int>{1, 3, 2}}) {
    // Resets the tree for the second order; the first order's nodes stay in nodes_ but are no
    // longer reachable from the tree.
    Avl_Init(&tree_, &CompareInts);
    for (int v : order) Insert(v);
    EXPECT_EQ(ValueOf(Avl_Root(&tree_)), 2);
    EXPECT_EQ(CheckTree(), (std::vector<int>{1, 2, 3}));
  }
}

TEST_F(AvlTreeTest, DuplicateInsertReturnsExistingAndLeavesTree) {
  Insert(1);
  AvlNode* two = Insert(2);
  Insert(3);
  IntNode* dup = NodeFor(2);
  // Stale values make the later checks meaningful: a rejected node must come back with its links
  // and balance reset.
  dup->links.balance = 7;
  dup->links.left = dup->links.right = dup->links.parent = nullptr;
  EXPECT_EQ(Avl_Insert(&tree_, &dup->links, nullptr), two);
  AvlNode* nil = Avl_Nil(&tree_);
  EXPECT_EQ(dup->links.left, nil);
  EXPECT_EQ(dup->links.right, nil);
  EXPECT_EQ(dup->links.parent, nil);
  EXPECT_EQ(dup->links.balance, 0);
  EXPECT_EQ(CheckTree(), (std::vector<int>{1, 2, 3}));
}

TEST_F(AvlTreeTest, InsertWithHintStartsThere) {
  Insert(10);
  Insert(5);
  AvlNode* fifteen = Insert(15);
  // 12 belongs under 15 (to its left); starting the descent there must link it correctly.
  IntNode* n = NodeFor(12);
  // The hint is valid because 12 is above the root 10 and below 15, so a search from the root
  // would also reach 15's left side.
  EXPECT_EQ(Avl_Insert(&tree_, &n->links, fifteen), nullptr);
  EXPECT_EQ(fifteen->left, &n->links);
  EXPECT_EQ(CheckTree(), (std::vector<int>{5, 10, 12, 15}));
}

TEST_F(AvlTreeTest, RemoveTwoChildNodeWithZeroBalanceTakesSuccessor) {
  AvlNode* b = Insert(2);
  Insert(1);
  AvlNode* c = Insert(3);
  ASSERT_EQ(Avl_Root(&tree_), b);
  ASSERT_EQ(b->balance, 0);
  Avl_Remove(&tree_, b);
  EXPECT_EQ(Avl_Root(&tree_), c);
  // With 3 on top, the left height is 1 and the right height 0, hence -1.
  EXPECT_EQ(c->balance, -1);
  EXPECT_EQ(CheckTree(), (std::vector<int>{1, 3}));
}

TEST_F(AvlTreeTest, RemoveTwoChildNodeLeaningLeftTakesPredecessor) {
  // 4 with children 2 (which has a child 1... and 3) and 5: 4 leans left.
  for (int v : {4, 2, 5, 1, 3}) Insert(v);
  AvlNode* root = Avl_Root(&tree_);
  ASSERT_EQ(ValueOf(root), 4);
  ASSERT_EQ(root->balance, -1);
  Avl_Remove(&tree_, root);
  EXPECT_EQ(ValueOf(Avl_Root(&tree_)), 3);
  EXPECT_EQ(CheckTree(), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(AvlTreeTest, RemovingEveryNodeInOrderLeavesRootAtSentinel) {
  // 17 and 40 share no factor, so the products modulo 40 hit 0 to 39 once each, in scattered
  // order: 0, 17, 34, 11 and so on.
  for (int v = 0; v < 40; ++v) Insert((v * 17) % 40);
  AvlNode* n = Avl_First(&tree_);
  int expected = 0;
  while (n != nullptr) {
    EXPECT_EQ(ValueOf(n), expected++);
    // The successor is fetched before the removal, while n is still linked. It must remain the
    // same node afterwards, since the loop continues from that pointer.
    AvlNode* next = Avl_Next(&tree_, n);
    Avl_Remove(&tree_, n);
    CheckTree();
    n = next;
  }
  EXPECT_EQ(expected, 40);
  EXPECT_EQ(Avl_Root(&tree_), Avl_Nil(&tree_));
  EXPECT_TRUE(Avl_IsEmpty(&tree_));
}

TEST_F(AvlTreeTest, RandomInsertRemoveKeepsInvariants) {
  // The fixed seed makes a failing round and step repeatable.
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    // The tree is reset before clear() frees the nodes it linked in the previous round.
    Avl_Init(&tree_, &CompareInts);
    nodes_.clear();
    std::vector<AvlNode*> live;
    std::vector<int> model;
    for (int step = 0; step < 400; ++step) {
      // An empty live list forces an insert, which also keeps the modulo by live.size() below from
      // dividing by zero. Otherwise about two in three steps insert.
      bool insert = live.empty() || rng() % 3 != 0;
      if (insert) {
        int v = static_cast<int>(rng() % 300);
        IntNode* n = NodeFor(v);
        AvlNode* existing = Avl_Insert(&tree_, &n->links, nullptr);
        if (std::find(model.begin(), model.end(), v) != model.end()) {
          // Fatal on failure, because the next line dereferences existing.
          ASSERT_NE(existing, nullptr);
          EXPECT_EQ(ValueOf(existing), v);
        } else {
          ASSERT_EQ(existing, nullptr);
          model.push_back(v);
          // Only linked nodes enter live; a rejected duplicate stays in nodes_ alone and is never
          // passed to Avl_Remove.
          live.push_back(&n->links);
        }
      } else {
        size_t i = rng() % live.size();
        int v = ValueOf(live[i]);
        Avl_Remove(&tree_, live[i]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        model.erase(std::find(model.begin(), model.end(), v));
      }
      // The model keeps insertion order, so a sorted copy is compared with the tree's in-order
      // values after every step.
      std::vector<int> sorted = model;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(CheckTree(), sorted) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
