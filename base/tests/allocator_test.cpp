// allocator_test.cpp — tests of the allocator objects, the default pair and the out-of-memory exit.
#include "base/allocator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/startup.h"

namespace {

// Disarms the countdown when the test scope ends, also after a failed ASSERT returns early. An
// armed failure left behind would hit an allocation of some later test.
struct CountdownGuard {
  ~CountdownGuard() { Heap_SetFailCountdown(0); }
};

// Owns a pool without a parent for one test. The tests declare it before the Allocator that uses
// it, so the pool is deleted last.
struct ScopedPool {
  explicit ScopedPool(uint32_t puddleSize) : pool(Pool_Create(nullptr, puddleSize, 0)) {}
  ~ScopedPool() { Pool_Delete(pool); }
  Pool* pool;
};

// True when the pool holds no live block: every puddle went back or into the cache.
bool PoolIsEmpty(Pool* pool) { return List_IsEmpty(&pool->puddles); }

int g_destroyed = 0;

// Comes first among Circle's bases and is not empty, which pushes the Shape part to a non-zero
// offset inside Circle.
struct Padding {
  virtual ~Padding() = default;
  char bytes[40] = {};
};

struct Shape {
  virtual ~Shape() = default;
  int id = 7;
};

// The Shape part does not start at the object's address, so deleting through a Shape pointer
// must find the complete object first.
struct Circle : Padding, Shape {
  explicit Circle(int r) : radius(r) {}
  // Adds the radius instead of counting calls, so a second destructor run would show: one
  // Circle(5) must leave exactly 5.
  ~Circle() override { g_destroyed += radius; }
  int radius;
};

struct Throwing {
  Throwing() { throw std::runtime_error("refused"); }
};

// An exception that leaves a noexcept function calls std::terminate. That takes the death tests to
// the terminate handling before the test framework can catch the exception.
[[noreturn]] void ThrowOutOfMemoryUncaught() noexcept { Allocator::Fail(); }

void ThrowRuntimeError() { throw std::runtime_error("boom"); }
[[noreturn]] void ThrowOtherUncaught() noexcept {
  // Not reached, because the call above throws. ThrowRuntimeError is not marked noreturn, so
  // without this line the function would appear able to return.
  ThrowRuntimeError();
  std::abort();
}

}  // namespace

TEST(DefaultAllocator, IsSetUpByStartup) {
  ASSERT_NE(DefaultAllocator, nullptr);
  Pool* pool = DefaultAllocator->pool();
  ASSERT_NE(pool, nullptr);
  // Checked against both the number and the constant, so changing the constant alone makes the
  // test fail.
  EXPECT_EQ(pool->puddleSize, 16000u);
  EXPECT_EQ(pool->puddleSize, POOL_GLOBAL_PUDDLE_SIZE);
  EXPECT_EQ(pool->flags, 0x8000u);
  EXPECT_EQ(pool->parent, nullptr);
  ASSERT_NE(DefaultSmallAllocator, nullptr);
  SmallAlloc* sa = DefaultSmallAllocator->small_alloc();
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->blockBytes, 8192u);

  void* p = DefaultAllocator->AllocSized(100, MEMF_CLEAR);
  void* q = DefaultSmallAllocator->Alloc(24, 0);
  EXPECT_NE(p, nullptr);
  EXPECT_NE(q, nullptr);
  DefaultAllocator->FreeSized(p);
  DefaultSmallAllocator->Free(q);
}

TEST(BaseStartup, FailsWhenEitherGlobalCannotBeCreatedAndLeavesNothing) {
  CountdownGuard guard;
  // The globals exist already when a test starts, so they have to go before Base_Startup can be
  // made to fail step by step.
  Base_Shutdown();
  EXPECT_EQ(DefaultAllocator, nullptr);
  EXPECT_EQ(DefaultSmallAllocator, nullptr);
  // 1: the pool header, 2: the small-object header, 3: its class table.
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    Heap_SetFailCountdown(n);
    EXPECT_FALSE(Base_Startup());
    // Zero means that the armed failure was used up. A start-up with fewer than n allocations
    // would leave a rest here.
    EXPECT_EQ(Heap_GetFailCountdown(), 0);
    EXPECT_EQ(DefaultAllocator, nullptr);
    EXPECT_EQ(DefaultSmallAllocator, nullptr);
  }
  Heap_SetFailCountdown(0);
  // Puts the globals back for the tests that run afterwards in this process.
  ASSERT_TRUE(Base_Startup());
  EXPECT_NE(DefaultAllocator, nullptr);
  EXPECT_NE(DefaultSmallAllocator, nullptr);
}

TEST(Allocator, AllocatesFromItsPool) {
  ScopedPool s(1024);
  Allocator a(s.pool);
  auto* p = static_cast<unsigned char*>(a.Alloc(30, MEMF_CLEAR));
  for (int i = 0; i < 30; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_FALSE(PoolIsEmpty(s.pool));
  a.Free(p, 30);
  EXPECT_TRUE(PoolIsEmpty(s.pool));
  auto* q = static_cast<unsigned char*>(a.AllocSized(30, 0));
  // A sized block carries 16 bytes of its own: 30 + 16 = 46 here, and 3000 + 16 = 3016 after the
  // resize.
  EXPECT_EQ(Pool_SizedTotal(q), 46u);
  std::memset(q, 0x42, 30);
  // MEMF_CLEAR must zero only what the resize adds: byte 29 is the last old one and keeps 0x42,
  // byte 30 is the first new one.
  q = static_cast<unsigned char*>(a.ResizeSized(q, 3000, MEMF_CLEAR));
  EXPECT_EQ(Pool_SizedTotal(q), 3016u);
  EXPECT_EQ(q[29], 0x42);
  EXPECT_EQ(q[30], 0);
  a.FreeSized(q);
  EXPECT_TRUE(PoolIsEmpty(s.pool));
}

TEST(Allocator, ThrowsOutOfMemoryInsteadOfReturningNull) {
  CountdownGuard guard;
  ScopedPool s(1024);
  Allocator a(s.pool);
  // The new pool has no puddle yet, so its first allocation must go to the heap and meets the
  // failure. Each failure fires once, hence the arming before every call.
  Heap_SetFailCountdown(1);
  EXPECT_THROW(a.Alloc(16), OutOfMemoryError);
  Heap_SetFailCountdown(1);
  EXPECT_THROW(a.AllocSized(16), OutOfMemoryError);
  EXPECT_THROW(a.Alloc(SIZE_MAX), OutOfMemoryError);

  auto* block = static_cast<unsigned char*>(a.AllocSized(100));
  std::memset(block, 0x77, 100);
  // 5000 bytes exceed the pool's 1024-byte puddles, so growing the block needs the heap and meets
  // the failure.
  Heap_SetFailCountdown(1);
  EXPECT_THROW(a.ResizeSized(block, 5000), OutOfMemoryError);
  EXPECT_EQ(Pool_SizedTotal(block), 116u);  // the old block is untouched
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0x77);
  a.FreeSized(block);
  EXPECT_TRUE(PoolIsEmpty(s.pool));
}

TEST(SmallAllocator, ThrowsOutOfMemoryInsteadOfReturningNull) {
  CountdownGuard guard;
  SmallAlloc* sa = SmallAlloc_Create(8192);
  SmallAllocator a(sa);
  Heap_SetFailCountdown(1);
  EXPECT_THROW(a.Alloc(16), OutOfMemoryError);
  // The countdown is used up, so the same request now succeeds: the failed attempt left the
  // allocator usable.
  void* p = a.Alloc(16);
  EXPECT_NE(p, nullptr);
  a.Free(p);
  SmallAlloc_Delete(sa);
}

TEST(Allocator, DeleteRunsTheVirtualDestructorAndFreesTheCompleteObject) {
  ScopedPool s(1024);
  Allocator a(s.pool);
  g_destroyed = 0;
  Circle* c = a.New<Circle>(5);
  Shape* shape = c;
  // Guards the test itself: if both addresses were equal, freeing the Shape address would work
  // without finding the complete object.
  ASSERT_NE(static_cast<void*>(shape), static_cast<void*>(c));
  EXPECT_EQ(Pool_SizedTotal(c), sizeof(Circle) + 16);
  a.Delete(shape);
  EXPECT_EQ(g_destroyed, 5);
  EXPECT_TRUE(PoolIsEmpty(s.pool));
  a.Delete(static_cast<Shape*>(nullptr));
  EXPECT_EQ(g_destroyed, 5);
}

TEST(SmallAllocator, DeleteRunsTheVirtualDestructorAndFreesTheCompleteObject) {
  SmallAlloc* sa = SmallAlloc_Create(8192);
  SmallAllocator a(sa);
  g_destroyed = 0;
  Circle* c = a.New<Circle>(9);
  SmallAllocClass* cls = sa->classes[SmallAlloc_ClassOf(sizeof(Circle))];
  ASSERT_NE(cls, nullptr);
  // Read after New has taken its element, so a correct Delete raises the count by exactly one.
  uint32_t freeBefore = cls->freeElements;
  a.Delete(static_cast<Shape*>(c));
  EXPECT_EQ(g_destroyed, 9);
  EXPECT_EQ(cls->freeElements, freeBefore + 1);
  SmallAlloc_Delete(sa);
}

TEST(Allocator, NewGivesTheBlockBackWhenTheConstructorThrows) {
  ScopedPool s(1024);
  Allocator a(s.pool);
  EXPECT_THROW(a.New<Throwing>(), std::runtime_error);
  EXPECT_TRUE(PoolIsEmpty(s.pool));
  SmallAlloc* sa = SmallAlloc_Create(8192);
  SmallAllocator sma(sa);
  EXPECT_THROW(sma.New<Throwing>(), std::runtime_error);
  // The allocator is fresh and has served one request, so every element of the class's block must
  // be free again.
  EXPECT_EQ(sa->classes[SmallAlloc_ClassOf(sizeof(Throwing))]->freeElements,
            sa->classes[SmallAlloc_ClassOf(sizeof(Throwing))]->elementsPerBlock);
  SmallAlloc_Delete(sa);
}

TEST(BaseStartupDeathTest, UncaughtOutOfMemoryEndsTheProcessWithAMessage) {
  // This style runs the test binary again for the child process instead of only forking, so the
  // child goes through its own start-up.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The anchors at both ends demand that the message is all the child writes to its error output.
  EXPECT_EXIT(ThrowOutOfMemoryUncaught(), testing::ExitedWithCode(3), "^vexa: out of memory\n$");
}

TEST(BaseStartupDeathTest, OtherUncaughtExceptionsAbort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ThrowOtherUncaught(), testing::KilledBySignal(SIGABRT), "vexa: unhandled exception");
}
