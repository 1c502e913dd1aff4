// pmap_test.cpp — the ordered map over the AVL tree, keyed through a three-way Compare.
#include "base/pmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/owned.h"
#include "base/pool.h"
#include "support/private_pool_test.h"

namespace {

// A key like the workflows' symbol blocks: ordered by element count first, then element by
// element, then by text; released through its own Release.
struct SymKey {
  // Shared by every SymKey in the process, so the fixture's SetUp zeroes it before each test
  // counts releases.
  static int released;
  std::vector<int> items;
  std::string text;
  virtual ~SymKey() = default;
  // Only counts the call and frees nothing: the memory stays with the fixture's keys_, so a key
  // can still be read after a map has released it.
  virtual void Release() { ++released; }
  static int Compare(const SymKey& a, const SymKey& b) {
    // Deciding unequal sizes here also keeps the loop below within both vectors. {2, 0} sorts
    // after {1} but before {1, 9, 9}.
    if (a.items.size() != b.items.size()) return a.items.size() < b.items.size() ? -1 : 1;
    for (size_t i = 0; i < a.items.size(); ++i) {
      if (a.items[i] != b.items[i]) return a.items[i] < b.items[i] ? -1 : 1;
    }
    return a.text.compare(b.text);
  }
};
int SymKey::released = 0;

struct SymTraits {
  using Key = SymKey;
  static const Key& KeyOf(const Owned<SymKey>& v) { return *v; }
  static int Compare(const Key& a, const Key& b) { return SymKey::Compare(a, b); }
};

using SymMap = PMap<Owned<SymKey>, SymTraits>;

class PMapTest : public PrivatePoolTest {
 protected:
  void SetUp() override {
    PrivatePoolTest::SetUp();
    SymKey::released = 0;
  }

  // The returned pointer stays valid while keys_ grows, because reallocation moves the unique_ptrs
  // and not the keys they point to.
  SymKey* Key(std::vector<int> items, std::string text) {
    keys_.push_back(std::make_unique<SymKey>());
    keys_.back()->items = std::move(items);
    keys_.back()->text = std::move(text);
    return keys_.back().get();
  }

  // FindInsertPos, then InsertAt with the parent found; returns the node (existing or new).
  SymMap::Node* Insert(SymMap& map, SymKey* key) {
    AvlNode* parent;
    // On a match the key is never wrapped in an Owned, so the map does not take it and no release
    // is counted for it.
    if (SymMap::Node* existing = map.FindInsertPos(*key, parent)) return existing;
    return map.InsertAt(parent, Owned<SymKey>(key));
  }

  // Fixture members are destroyed after the test body's locals, so the keys outlive any map that
  // still releases them in its destructor.
  std::vector<std::unique_ptr<SymKey>> keys_;
};

TEST_F(PMapTest, FirstInsertIntoEmptyMapBecomesRoot) {
  SymMap map(&alloc_);
  SymKey* k = Key({1}, "a");
  // Starts as a non-null dummy that is never dereferenced, so the null check below proves that
  // FindInsertPos wrote the parent.
  AvlNode* parent = reinterpret_cast<AvlNode*>(&map);
  EXPECT_EQ(map.FindInsertPos(*k, parent), nullptr);
  EXPECT_EQ(parent, nullptr);
  SymMap::Node* n = map.InsertAt(parent, Owned<SymKey>(k));
  EXPECT_EQ(Avl_Root(map.tree()), n);
  EXPECT_EQ(n->key, &n->value);
  EXPECT_EQ(n->value.get(), k);
  EXPECT_EQ(map.Find(*k), n);
}

TEST_F(PMapTest, OrdersByTheKeysCompare) {
  SymMap map(&alloc_);
  struct Row {
    std::vector<int> items;
    const char* text;
  };
  const Row rows[] = {
      {{2, 1}, "x"}, {{1}, "b"}, {{}, "z"}, {{1}, "a"}, {{2, 0}, "y"}, {{1, 9, 9}, ""}, {{2, 1}, "w"}, {{0}, "q"},
  };
  for (const Row& row : rows) Insert(map, Key(row.items, row.text));
  std::vector<std::string> order;
  for (SymMap::Node* n = map.First(); n != nullptr; n = map.Next(n)) order.push_back(n->value->text);
  // No items gives z; one item gives q (0), then a and b (both 1, split by text); two give y (2,
  // 0), then w and x (both 2, 1); three items come last.
  EXPECT_EQ(order, (std::vector<std::string>{"z", "q", "a", "b", "y", "w", "x", ""}));

  SymKey probe;
  probe.items = {2, 0};
  probe.text = "y";
  SymMap::Node* found = map.Find(probe);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->value->text, "y");
  // The items still match a stored key, so only the text comparison can make this lookup miss.
  probe.text = "nope";
  EXPECT_EQ(map.Find(probe), nullptr);
}

TEST_F(PMapTest, EqualKeyIsFoundNotInserted) {
  SymMap map(&alloc_);
  SymMap::Node* first = Insert(map, Key({3}, "k"));
  Insert(map, Key({4}, "l"));
  SymKey* dup = Key({3}, "k");
  AvlNode* parent = reinterpret_cast<AvlNode*>(&map);
  EXPECT_EQ(map.FindInsertPos(*dup, parent), first);
  EXPECT_EQ(parent, nullptr);
}

TEST_F(PMapTest, NewNodeTakesTheValueOver) {
  SymMap map(&alloc_);
  SymKey* k = Key({5}, "v");
  Owned<SymKey> value(k);
  SymMap::Node* n = map.NewNode(std::move(value));
  EXPECT_EQ(value.get(), nullptr);
  EXPECT_EQ(n->value.get(), k);
  EXPECT_EQ(n->key, &n->value);
  AvlNode* parent;
  // NewNode has not linked the node: its own key is still absent, and this call supplies the
  // parent for Avl_Insert.
  ASSERT_EQ(map.FindInsertPos(*k, parent), nullptr);
  EXPECT_EQ(Avl_Insert(map.tree(), n, parent), nullptr);
  EXPECT_EQ(map.Find(*k), n);
}

TEST_F(PMapTest, ClearReleasesEveryValueOnce) {
  SymMap map(&alloc_);
  // 7 and 30 share no factor, so the keys are 0 to 29 once each in scattered order (0, 7, 14, 21,
  // 28, 5, ...), and no insert is dropped as a duplicate.
  for (int i = 0; i < 30; ++i) Insert(map, Key({(i * 7) % 30}, "n"));
  AvlCompare compare = map.tree()->compare;
  map.Clear(false);
  EXPECT_EQ(SymKey::released, 30);
  EXPECT_EQ(Avl_Root(map.tree()), Avl_Nil(map.tree()));

  for (int i = 0; i < 5; ++i) Insert(map, Key({i}, "m"));
  map.Clear(true);
  // 30 from the first Clear plus the 5 keys inserted since.
  EXPECT_EQ(SymKey::released, 35);
  AvlTree* t = map.tree();
  // The sentinel must link to itself again and the compare function must survive, or the insert
  // below could not work on the cleared tree.
  EXPECT_EQ(t->nil.left, &t->nil);
  EXPECT_EQ(t->nil.right, &t->nil);
  EXPECT_EQ(t->nil.parent, &t->nil);
  EXPECT_EQ(t->nil.balance, 0);
  EXPECT_EQ(t->compare, compare);
  Insert(map, Key({1}, "again"));
  EXPECT_FALSE(map.IsEmpty());
}

TEST_F(PMapTest, EraseAndDestructorRelease) {
  {
    // The inner scope ends the map's life before the last count: Erase accounts for one release,
    // the destructor for the remaining two.
    SymMap map(&alloc_);
    SymMap::Node* a = Insert(map, Key({1}, "a"));
    Insert(map, Key({2}, "b"));
    Insert(map, Key({3}, "c"));
    map.Erase(a);
    EXPECT_EQ(SymKey::released, 1);
    EXPECT_EQ(map.First()->value->text, "b");
  }
  EXPECT_EQ(SymKey::released, 3);
}

TEST_F(PMapTest, PlainValuesWithDefaultTraits) {
  PMap<int> map(&alloc_);
  for (int v : {5, 3, 8, 1, 4}) {
    AvlNode* parent;
    if (map.FindInsertPos(v, parent) == nullptr) map.InsertAt(parent, int(v));
  }
  std::vector<int> out;
  for (auto* n = map.First(); n != nullptr; n = map.Next(n)) out.push_back(n->value);
  EXPECT_EQ(out, (std::vector<int>{1, 3, 4, 5, 8}));
}

}  // namespace
