// owned_test.cpp — the owning pointer and its relatives act exactly once, and only when they hold
// something.
#include "base/owned.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/pool.h"

namespace {

std::vector<std::string> g_events;

struct Registry;

struct Object {
  Registry* owner = nullptr;  // first member: the registry it is entered in
  int refs = 0;
  std::string name;
  explicit Object(std::string n) : name(std::move(n)) {}
  virtual ~Object() = default;
  virtual void Release() { g_events.push_back("release " + name); }
};

struct Registry {
  virtual ~Registry() = default;
  virtual void Drop(Object* o) { g_events.push_back("drop " + o->name); }
};

class OwnedTest : public testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
};

TEST_F(OwnedTest, NullOwnerDoesNothing) {
  { Owned<Object> o; }
  EXPECT_TRUE(g_events.empty());
}

TEST_F(OwnedTest, ReleasesOnceAndTransferLeavesSourceNull) {
  Object obj("a");
  {
    Owned<Object> a(&obj);
    Owned<Object> b(std::move(a));
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), &obj);
    Owned<Object> c;
    c = std::move(b);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_TRUE(g_events.empty());
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"release a"}));
}

TEST_F(OwnedTest, ResetAndDetach) {
  Object x("x"), y("y");
  Owned<Object> o(&x);
  o.Reset(&y);
  EXPECT_EQ(g_events, (std::vector<std::string>{"release x"}));
  EXPECT_EQ(o.Detach(), &y);
  EXPECT_EQ(o.get(), nullptr);
  o.Reset();
  EXPECT_EQ(g_events.size(), 1u);
}

struct PoolObject {
  static int destroyed;
  virtual ~PoolObject() { ++destroyed; }
};
int PoolObject::destroyed = 0;

TEST_F(OwnedTest, PoolOwnedObjectsAreDeletedOnTheDefaultAllocator) {
  PoolObject::destroyed = 0;
  { Owned<PoolObject, PoolDeleteDisposer> o(DefaultAllocator->New<PoolObject>()); }
  EXPECT_EQ(PoolObject::destroyed, 1);
}

TEST_F(OwnedTest, RegisteredObjectIsDroppedThenReleased) {
  Registry reg;
  Object entered("e"), loose("l");
  entered.owner = &reg;
  { RegisteredOwned<Object> o(&entered); }
  { RegisteredOwned<Object> o(&loose); }
  { RegisteredOwned<Object> none; }
  EXPECT_EQ(g_events, (std::vector<std::string>{"drop e", "release e", "release l"}));
}

TEST_F(OwnedTest, BackLinkOnlyCutsTheLink) {
  Registry reg;
  Object obj("b");
  obj.owner = &reg;
  {
    BackLink<Object> link(&obj);
    BackLink<Object> moved(std::move(link));
    EXPECT_EQ(obj.owner, &reg);
  }
  EXPECT_EQ(obj.owner, nullptr);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(OwnedTest, RefPtrReleasesAtZero) {
  Object obj("r");
  {
    RefPtr<Object> a(&obj);
    EXPECT_EQ(obj.refs, 1);
    {
      RefPtr<Object> b(a);
      EXPECT_EQ(obj.refs, 2);
      RefPtr<Object> c(std::move(b));
      EXPECT_EQ(obj.refs, 2);
    }
    EXPECT_EQ(obj.refs, 1);
    EXPECT_TRUE(g_events.empty());
  }
  EXPECT_EQ(obj.refs, 0);
  EXPECT_EQ(g_events, (std::vector<std::string>{"release r"}));

  obj.refs = 1;  // a reference handed over by its creator
  { RefPtr<Object> adopted(&obj, false); }
  EXPECT_EQ(g_events.size(), 2u);
}

struct CountedPlain {
  int refs = 0;
  static int destroyed;
  ~CountedPlain() { ++destroyed; }
};
int CountedPlain::destroyed = 0;

TEST_F(OwnedTest, RefPtrDeletesPlainPoolObjects) {
  CountedPlain::destroyed = 0;
  CountedPlain* p = DefaultAllocator->New<CountedPlain>();
  {
    RefPtr<CountedPlain, PoolDeleteDisposer> a(p);
    RefPtr<CountedPlain, PoolDeleteDisposer> b;
    b = a;
    EXPECT_EQ(p->refs, 2);
  }
  EXPECT_EQ(CountedPlain::destroyed, 1);
}

TEST_F(OwnedTest, OwnedStrBufFreesItsBuffer) {
  Pool* pool = Pool_Create(nullptr, 4096, 0);
  ASSERT_NE(pool, nullptr);
  Allocator alloc(pool);
  {
    OwnedStrBuf a(&alloc, PStrBuf_Dup(&alloc, "text"));
    OwnedStrBuf b(std::move(a));
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_STREQ(b.get()->text(), "text");
    EXPECT_FALSE(List_IsEmpty(&pool->puddles));
  }
  EXPECT_TRUE(List_IsEmpty(&pool->puddles));
  Pool_Delete(pool);
}

struct FakeHandle {
  int id;
};
std::vector<int> g_freed;
void FreeFake(FakeHandle* h) { g_freed.push_back(h->id); }

TEST_F(OwnedTest, HandleHolderFreesNonNullHandleOnce) {
  g_freed.clear();
  FakeHandle h1{1}, h2{2};
  { HandleHolder<FakeHandle, FreeFake> none; }
  EXPECT_TRUE(g_freed.empty());
  {
    HandleHolder<FakeHandle, FreeFake> a(&h1);
    HandleHolder<FakeHandle, FreeFake> b(std::move(a));
    EXPECT_EQ(a.get(), nullptr);
    HandleHolder<FakeHandle, FreeFake> c(&h2);
    c = std::move(b);  // frees h2, now holds h1
    EXPECT_EQ(g_freed, (std::vector<int>{2}));
  }
  EXPECT_EQ(g_freed, (std::vector<int>{2, 1}));
}

TEST_F(OwnedTest, RestoreDoublesWritesSavedValuesBack) {
  struct View {
    double zoom = 1.5;
    double offset = -2.0;
  } v;
  {
    RestoreDoubles guard(v.zoom, v.offset);
    v.zoom = 4.0;
    v.offset = 9.0;
  }
  EXPECT_EQ(v.zoom, 1.5);
  EXPECT_EQ(v.offset, -2.0);
}

}  // namespace
