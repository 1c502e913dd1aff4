// plist_test.cpp — positions, insertion order, disposal and node sources of the list template.
#include "base/plist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "base/owned.h"
#include "base/pool.h"
#include "base/pstring.h"
#include "support/private_pool_test.h"

namespace {

template <class L>
std::vector<int> Values(L& list) {
  std::vector<int> out;
  for (ListNode* p = list.Begin(); !L::IsEnd(p); p = p->succ) out.push_back(L::Value(p));
  return out;
}

// Checks the links in both directions, which the sentinels must keep consistent.
template <class L>
void CheckLinks(L& list) {
  ListNode* prev = list.HeadPos();
  for (ListNode* p = list.Begin();; p = p->succ) {
    EXPECT_EQ(p->pred, prev);
    if (L::IsEnd(p)) break;
    prev = p;
  }
  EXPECT_EQ(list.header()->tail, nullptr);
}

// A private pool under the test, empty again (every block returned) when the test ends.
class PoolFixture : public PrivatePoolTest {
 protected:
};

using PListTest = PoolFixture;

TEST_F(PListTest, EmptyListHeaderAndAt) {
  PList<int> list(&alloc_);
  ListHeader* h = list.header();
  EXPECT_EQ(h->head, List_TailSentinel(h));
  EXPECT_EQ(h->tailpred, List_HeadSentinel(h));
  EXPECT_EQ(list.At(0), list.End());
  list.AppendN(1, 1);
  list.AppendN(1, 2);
  list.AppendN(1, 3);
  EXPECT_EQ(list.At(3), list.End());
  EXPECT_EQ(PList<int>::Value(list.At(1)), 2);
}

TEST_F(PListTest, InsertNLinksCopiesBeforePosition) {
  PList<int> list(&alloc_);
  ListNode* end = list.End();
  EXPECT_EQ(list.InsertN(end, 0, 7), end);
  EXPECT_TRUE(list.IsEmpty());

  ListNode* nine = list.AppendN(1, 9);
  ListNode* first = list.InsertN(nine, 3, 5);
  EXPECT_EQ(first, list.Begin());
  EXPECT_EQ(Values(list), (std::vector<int>{5, 5, 5, 9}));
  EXPECT_EQ(first->succ->succ->succ, nine);

  list.PrependN(2, 1);
  list.InsertNAt(2, 1, 4);
  list.InsertN(list.HeadPos(), 1, 0);  // before the head sentinel: at the front
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 1, 4, 5, 5, 5, 9}));
  CheckLinks(list);
}

TEST_F(PListTest, InsertRangeKeepsOrder) {
  PList<int> src(&alloc_);
  for (int v : {1, 2, 3, 4}) src.AppendN(1, v);
  PList<int> dst(&alloc_);
  dst.AppendN(1, 0);
  dst.AppendN(1, 9);
  ListNode* nine = dst.At(1);
  ListNode* first = dst.InsertRange(nine, src.At(1), src.End());
  EXPECT_EQ(PList<int>::Value(first), 2);
  EXPECT_EQ(Values(dst), (std::vector<int>{0, 2, 3, 4, 9}));
  EXPECT_EQ(dst.InsertRange(nine, src.At(2), src.At(2)), nine);
  EXPECT_EQ(Values(dst), (std::vector<int>{0, 2, 3, 4, 9}));
  CheckLinks(dst);
}

TEST_F(PListTest, EraseNReturnsPositionBehind) {
  PList<int> list(&alloc_);
  for (int v : {1, 2, 3, 4, 5}) list.AppendN(1, v);
  ListNode* behind = list.EraseN(list.At(1), 3);
  EXPECT_EQ(PList<int>::Value(behind), 5);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 5}));
  EXPECT_EQ(list.EraseN(list.At(1), 1), list.End());
  EXPECT_EQ(list.RemoveValue(1), list.End());
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.RemoveValue(42), list.End());  // absent: nothing happens
  CheckLinks(list);
}

TEST_F(PListTest, ClearOnEmptyAndFilledList) {
  PList<int> list(&alloc_);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  CheckLinks(list);
  list.AppendN(4, 8);
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  list.AppendN(1, 3);
  EXPECT_EQ(Values(list), (std::vector<int>{3}));
}

TEST_F(PListTest, DestructorLeavesHeaderWords) {
  alignas(PList<int>) unsigned char storage[sizeof(PList<int>)];
  auto* list = ::new (storage) PList<int>(&alloc_);
  list->AppendN(2, 6);
  ListHeader before = *list->header();
  list->~PList();
  // The header is the list's first member. Its bytes are read through a volatile view: the object's
  // lifetime has ended, and only the raw bytes it left behind are of interest.
  const volatile unsigned char* raw = storage;
  unsigned char bytes[sizeof(ListHeader)];
  for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = raw[i];
  ListHeader after;
  std::memcpy(&after, bytes, sizeof after);
  EXPECT_EQ(after.head, before.head);
  EXPECT_EQ(after.tailpred, before.tailpred);
}

struct Record {
  int32_t key;
  int32_t id;
};

TEST_F(PListTest, FindByKeyAndByIdOrIndex) {
  PList<Record> list(&alloc_);
  for (int i = 0; i < 4; ++i) list.AppendN(1, Record{100 + i, 10 * i});
  EXPECT_EQ(list.FindByKey(102), list.At(2));
  EXPECT_EQ(list.FindByKey(7), list.End());

  struct Row {
    ListKey key;
    int expected;  // element index, -1 for the end
  };
  const Row rows[] = {
      {{-1, -1}, -1}, {{2, -1}, 2}, {{0, -1}, 0}, {{4, -1}, -1},
      {{-1, 30}, 3},  {{0, 30}, 3}, {{1, 5}, -1},  // an id given wins over the index, even when absent
  };
  for (const Row& row : rows) {
    ListNode* want = row.expected < 0 ? list.End() : list.At(static_cast<uint32_t>(row.expected));
    EXPECT_EQ(list.FindByIdOrIndex(row.key), want) << row.key.index << "/" << row.key.id;
  }
}

struct Counted {
  static int released;
  virtual ~Counted() = default;
  virtual void Release() { ++released; }
};
int Counted::released = 0;

TEST_F(PListTest, OwnedElementsReleasedOnEraseAndDestruction) {
  Counted objs[3];
  Counted::released = 0;
  {
    PList<Owned<Counted>> list(&alloc_);
    for (Counted& c : objs) {
      Owned<Counted> o(&c);
      ListNode* pos = list.Insert(list.End(), std::move(o));
      EXPECT_EQ(o.get(), nullptr);  // transferred into the node
      EXPECT_EQ(PList<Owned<Counted>>::Value(pos).get(), &c);
    }
    list.AppendNew();  // a null owner: erasing it releases nothing
    list.EraseN(list.At(1), 1);
    EXPECT_EQ(Counted::released, 1);
    list.EraseN(list.At(2), 1);
    EXPECT_EQ(Counted::released, 1);
  }
  EXPECT_EQ(Counted::released, 3);
}

TEST_F(PListTest, StringElementsFreeTheirBuffers) {
  PList<PString> list(&alloc_);
  list.AppendN(2, PString(&alloc_, "copy"));
  list.InsertDefault(list.Begin(), 1);
  EXPECT_EQ(PList<PString>::Value(list.Begin()).text(), nullptr);
  EXPECT_STREQ(PList<PString>::Value(list.At(2)).text(), "copy");
  list.EraseN(list.At(1), 1);
  EXPECT_EQ(list.Count(), 2u);
  // The pool check at the end of the test sees the remaining buffer and nodes freed.
}

TEST_F(PListTest, SmallAllocatorNodesHoldPlainPointers) {
  SmallAlloc* sa = SmallAlloc_Create(1024);
  ASSERT_NE(sa, nullptr);
  SmallAllocator small(sa);
  int a = 1, b = 2;
  {
    using List = PList<int*, SmallAllocatorNodes>;
    List list(&small);
    list.AppendN(1, &a);
    list.AppendN(1, &b);
    EXPECT_EQ(*List::Value(list.At(1)), 2);
    list.Clear();
  }
  EXPECT_EQ(a + b, 3);  // the pointees are untouched
  SmallAlloc_Delete(sa);
}

// A node source without state: every list of this type draws on the one small-object allocator.
struct SharedSmallNodes {
  static SmallAllocator* source;
  void* Get(size_t size) { return source->Alloc(size); }
  void Put(void* node, size_t) { source->Free(node); }
};
SmallAllocator* SharedSmallNodes::source = nullptr;

TEST_F(PListTest, AStatelessNodeSourceTakesNoRoomInTheList) {
  static_assert(sizeof(PList<int, SharedSmallNodes>) == sizeof(ListHeader));
  static_assert(sizeof(PList<int, SmallAllocatorNodes>) == sizeof(ListHeader) + sizeof(void*));
  SmallAlloc* sa = SmallAlloc_Create(1024);
  ASSERT_NE(sa, nullptr);
  SmallAllocator small(sa);
  SharedSmallNodes::source = &small;
  {
    using List = PList<int, SharedSmallNodes>;
    List first;
    List second;
    first.AppendN(3, 7);
    second.AppendN(2, 9);
    first.EraseN(first.Begin(), 1);
    EXPECT_EQ(Values(first), (std::vector<int>{7, 7}));
    EXPECT_EQ(Values(second), (std::vector<int>{9, 9}));
    CheckLinks(first);
    CheckLinks(second);
    SmallAllocClass* cls = sa->classes[SmallAlloc_ClassOf(sizeof(List::Node))];
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->freeElements, cls->elementsPerBlock - 4);
  }
  // Both lists gave their nodes back to the shared allocator.
  SmallAllocClass* cls = sa->classes[SmallAlloc_ClassOf(sizeof(PList<int, SharedSmallNodes>::Node))];
  EXPECT_EQ(cls->freeElements, cls->elementsPerBlock);
  SharedSmallNodes::source = nullptr;
  SmallAlloc_Delete(sa);
}

TEST_F(PListTest, PrivatePoolNodesLiveInTheListsPool) {
  PList<int, PrivatePoolNodes> list(&alloc_);
  Pool* own = list.nodes().pool();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->parent, pool_);
  EXPECT_EQ(own->puddleSize, 4096u);
  ListNode* pos = list.AppendN(1, 5);
  auto* puddle = reinterpret_cast<Puddle*>(own->puddles.head);
  ASSERT_NE(puddle->node.succ, nullptr);
  auto* addr = reinterpret_cast<unsigned char*>(pos);
  EXPECT_TRUE(addr >= puddle->dataStart && addr < puddle->dataEnd);
  // The list's destructor deletes the pool, returning its puddle to the parent (checked at the end).
}

// An object that belongs to a list and unlinks its own node when it is deleted.
struct Member {
  static int destroyed;
  PList<Member*>* list = nullptr;
  ListNode* pos = nullptr;
  virtual ~Member() {
    list->EraseN(pos, 1);
    ++destroyed;
  }
};
int Member::destroyed = 0;

TEST_F(PListTest, DeleteAllDeletesSelfUnlinkingMembers) {
  PList<Member*> list(&alloc_);
  Member::destroyed = 0;
  for (int i = 0; i < 3; ++i) {
    Member* m = DefaultAllocator->New<Member>();
    m->list = &list;
    m->pos = list.AppendN(1, m);
  }
  list.DeleteAll();
  EXPECT_EQ(Member::destroyed, 3);
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
