// ptree_test.cpp — pre-order walk, lookup, insertion and recursive disposal of the tree list.
#include "base/ptree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/pool.h"
#include "support/private_pool_test.h"

namespace {

// Counts destructor runs, including those of moved-from temporaries, so a test resets the counter
// after building its tree and before the step it measures.
struct Item : PTreeElement {
  static int destroyed;
  Item() = default;
  Item(Item&& other) noexcept = default;
  ~Item() { ++destroyed; }
};
int Item::destroyed = 0;

using Tree = PTree<Item>;

class PTreeTest : public PrivatePoolTest {
 protected:
  // The base set-up comes first because the tree is built on alloc_. TearDown goes the other way
  // round, so that the nodes are returned before the base fixture finishes with the pool.
  void SetUp() override {
    PrivatePoolTest::SetUp();
    tree_ = new Tree(&alloc_);
  }
  void TearDown() override {
    delete tree_;
    PrivatePoolTest::TearDown();
  }

  // Appends a named child with an id under parent (the root list when null).
  ListNode* Add(ListNode* parent, const char* name, int32_t id) {
    ListNode* end = parent == nullptr ? tree_->End() : Tree::ChildEnd(parent);
    ListNode* n = tree_->InsertChildren(parent, end, 1);
    Tree::Value(n).name = PString(&alloc_, name);
    Tree::Value(n).id = id;
    return n;
  }

  // Each visited node must already have a name, because a null text cannot become a std::string.
  std::vector<std::string> Walk() {
    std::vector<std::string> out;
    for (ListNode* p = tree_->Begin(); !Tree::IsEnd(p); p = tree_->NextPreOrder(p)) out.push_back(Tree::Value(p).name.text());
    return out;
  }

  Tree* tree_ = nullptr;
};

TEST_F(PTreeTest, PreOrderWalk) {
  ListNode* a = Add(nullptr, "a", 1);
  Add(a, "a1", 2);
  ListNode* a2 = Add(a, "a2", 3);
  Add(a2, "a2x", 4);
  Add(nullptr, "b", 5);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"a", "a1", "a2", "a2x", "b"}));
  EXPECT_EQ(tree_->Parent(a2), a);
  EXPECT_EQ(tree_->Parent(a), nullptr);
}

// From b1x the walk has to climb through b1 and b, finding no later sibling at either level, and
// must then yield the root list's end marker rather than an inner one.
TEST_F(PTreeTest, LastLeafOfDeepestLastBranchEndsTheWalk) {
  ListNode* a = Add(nullptr, "a", 1);
  ListNode* b = Add(nullptr, "b", 2);
  ListNode* b1 = Add(b, "b1", 3);
  ListNode* b1x = Add(b1, "b1x", 4);
  Add(a, "a1", 5);
  EXPECT_EQ(tree_->NextPreOrder(b1x), tree_->End());
}

// The key is tried in order: node, then id, then fallback. Id -1 means no id was given, while an
// unknown id such as 42 yields the end marker and not the fallback.
TEST_F(PTreeTest, FindByNodeIdOrFallback) {
  ListNode* a = Add(nullptr, "a", 1);
  ListNode* a1 = Add(a, "a1", 7);
  ListNode* b = Add(nullptr, "b", 9);
  ListNode* fallback = a;  // what the caller passes for "neither given"
  struct Row {
    PTreeKey key;
    ListNode* expected;
  };
  const Row rows[] = {
      {{a1, 9}, a1},              // a node given wins
      {{nullptr, 7}, a1},         // found in pre-order below the root list
      {{nullptr, 9}, b},          //
      {{nullptr, 42}, tree_->End()},
      {{nullptr, -1}, fallback},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(tree_->Find(row.key, fallback), row.expected) << row.key.id;
  }
}

TEST_F(PTreeTest, InsertChildrenBeforePosition) {
  ListNode* a = Add(nullptr, "a", 1);
  ListNode* c = Add(a, "c", 3);
  // A count of zero inserts nothing and returns the position itself.
  EXPECT_EQ(tree_->InsertChildren(a, c, 0), c);
  // The result is the first of the new nodes. Both sit before c in order, with default id, null
  // name and no children.
  ListNode* first = tree_->InsertChildren(a, c, 2);
  EXPECT_EQ(first, Tree::FirstChild(a));
  EXPECT_EQ(first->succ->succ, c);
  for (ListNode* n : {first, first->succ}) {
    EXPECT_EQ(Tree::Value(n).id, -1);
    EXPECT_EQ(Tree::Value(n).name.text(), nullptr);
    EXPECT_TRUE(List_IsEmpty(Tree::Children(n)));
    EXPECT_EQ(tree_->Parent(n), a);
  }
  // Names are needed before Walk can read the new nodes.
  Tree::Value(first).name = PString(&alloc_, "x");
  Tree::Value(first->succ).name = PString(&alloc_, "y");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"a", "x", "y", "c"}));
}

TEST_F(PTreeTest, AppendLeafGoesToTheRootList) {
  Add(nullptr, "a", 1);
  Item leaf;
  leaf.name = PString(&alloc_, "leaf");
  leaf.id = 11;
  leaf.flag = 1;
  // The leaf is moved in, so its name is checked on the node and not on the local item.
  ListNode* n = tree_->AppendLeaf(std::move(leaf));
  EXPECT_EQ(n->succ, tree_->End());
  EXPECT_EQ(Tree::Value(n).flag, 1);
  EXPECT_STREQ(Tree::Value(n).name.text(), "leaf");
  EXPECT_EQ(tree_->Parent(n), nullptr);
  EXPECT_TRUE(List_IsEmpty(Tree::Children(n)));
}

TEST_F(PTreeTest, EraseAndClearDestroySubtrees) {
  ListNode* a = Add(nullptr, "a", 1);
  ListNode* a1 = Add(a, "a1", 2);
  Add(a1, "a1x", 3);
  Add(a1, "a1y", 4);
  ListNode* b = Add(nullptr, "b", 5);
  Add(b, "b1", 6);
  // Reset only now, since building the tree may already have destroyed items.
  Item::destroyed = 0;
  // Erasing returns the node after the removed range, here b. Clear then destroys b and b1,
  // bringing the count from 4 to 6, and the emptied tree must accept new nodes.
  EXPECT_EQ(tree_->EraseN(a, 1), b);
  EXPECT_EQ(Item::destroyed, 4);  // a with its three descendants
  EXPECT_EQ(Walk(), (std::vector<std::string>{"b", "b1"}));
  tree_->Clear();
  EXPECT_EQ(Item::destroyed, 6);
  EXPECT_EQ(tree_->Begin(), tree_->End());
  Add(nullptr, "again", 7);
  EXPECT_EQ(Walk(), (std::vector<std::string>{"again"}));
}

}  // namespace
