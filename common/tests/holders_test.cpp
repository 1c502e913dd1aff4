// holders_test.cpp — the holders give back what they hold exactly once; the private pool dies whole.
#include "common/holders.h"

#include <gtest/gtest.h>

namespace {

TEST(Holders, IteratorAndTypeHoldersFreeTheirHandles) {
  ASSERT_EQ(Moruna_Init(), 1);
  {
    IteratorHolder t(Moruna_AllocIterator_tps(nullptr, nullptr, ""));
    ASSERT_NE(t.get(), nullptr);
    TypeHolder y(Moruna_AllocType_si("object.holder.test"));
    ASSERT_NE(y.get(), nullptr);
    EXPECT_EQ(Moruna_IsEqual_ys(y.get(), "object.holder.test"), 1);
    TypeHolder moved(std::move(y));
    EXPECT_EQ(y.get(), nullptr);
    // A leak of either handle shows under the leak checker at exit.
  }
  TypeHolder given(Moruna_AllocType_si("x.y"));
  MorunaType* raw = given.Detach();
  EXPECT_EQ(given.get(), nullptr);
  Moruna_Free_y(raw);
  Moruna_Cleanup();
}

struct Counted {
  Counted(int* r, int* d) : releases(r), destroyed(d) {}
  int* releases;
  int* destroyed;
  virtual ~Counted() { ++*destroyed; }
  virtual void Dummy() {}
  virtual void Release() { ++*releases; }
};

TEST(Holders, ObjectHolderCallsReleaseOnce) {
  int releases = 0;
  int destroyed = 0;
  Counted c(&releases, &destroyed);
  {
    ObjectHolder<Counted> h(&c);
    ObjectHolder<Counted> other(std::move(h));
  }
  EXPECT_EQ(releases, 1);
}

TEST(Holders, RecordHolderDestroysIntoItsPool) {
  PrivatePool pool;
  int releases = 0;
  int destroyed = 0;
  {
    RecordHolder<Counted> r(pool.allocator(), pool.allocator()->New<Counted>(&releases, &destroyed));
    RecordHolder<Counted> moved(std::move(r));
    EXPECT_EQ(r.get(), nullptr);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(releases, 0);
}

TEST(Holders, PrivatePoolConstructors) {
  PrivatePool heap;
  EXPECT_EQ(heap.pool()->puddleSize, PRIVATE_POOL_PUDDLE);
  EXPECT_EQ(heap.pool()->parent, nullptr);
  PrivatePool child(heap.allocator());
  EXPECT_EQ(child.pool()->parent, heap.pool());
  PrivatePool sized(1024, 0);
  EXPECT_EQ(sized.pool()->puddleSize, 1024u);
  PString s(child.allocator(), "pooled");
  EXPECT_STREQ(s.text(), "pooled");
}

}  // namespace
