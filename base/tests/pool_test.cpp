// pool_test.cpp — tests of heap blocks, pools and puddles: rounding, best fit, carving, coalescing,
// most-recently-used order, the cached puddle, the visit limit and fault injection.
#include "base/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

std::vector<Puddle*> PuddleList(Pool* pool) {
  std::vector<Puddle*> out;
  for (ListNode* n = pool->puddles.head; n->succ != nullptr; n = n->succ) out.push_back(reinterpret_cast<Puddle*>(n));
  return out;
}

struct Chunk {
  uintptr_t at;
  size_t size;
  bool operator==(const Chunk&) const = default;
};

std::vector<Chunk> Chunks(const Puddle* puddle) {
  std::vector<Chunk> out;
  for (PoolFreeChunk* c = puddle->firstFree; c != nullptr; c = c->next) out.push_back({Addr(c), c->size});
  return out;
}

Puddle* PuddleHolding(Pool* pool, const void* block) {
  for (Puddle* p : PuddleList(pool)) {
    if (Addr(block) >= Addr(p->dataStart) && Addr(block) < Addr(p->dataEnd)) return p;
  }
  return nullptr;
}

testing::AssertionResult CheckPuddle(const Puddle* p) {
  if (p->dataStart != reinterpret_cast<const unsigned char*>(p) + sizeof(Puddle))
    return testing::AssertionFailure() << "data does not follow the header";
  if ((p->dataEnd - p->dataStart) % 16 != 0) return testing::AssertionFailure() << "data size off the granule";
  size_t sum = 0;
  uintptr_t lastEnd = 0;
  for (PoolFreeChunk* c = p->firstFree; c != nullptr; c = c->next) {
    if (Addr(c) < Addr(p->dataStart) || Addr(c) + c->size > Addr(p->dataEnd))
      return testing::AssertionFailure() << "chunk outside the data area";
    if (c->size == 0 || c->size % 16 != 0) return testing::AssertionFailure() << "chunk size " << c->size;
    if (Addr(c) % 16 != 0) return testing::AssertionFailure() << "chunk not aligned";
    if (lastEnd != 0 && Addr(c) <= lastEnd)
      return testing::AssertionFailure() << "chunks out of order or touching";
    lastEnd = Addr(c) + c->size;
    sum += c->size;
  }
  if (sum != p->freeBytes) return testing::AssertionFailure() << "free bytes " << p->freeBytes << " but chunks hold " << sum;
  return testing::AssertionSuccess();
}

// Walks the list both ways and every puddle's chunks.
testing::AssertionResult CheckPool(Pool* pool) {
  ListNode* prev = reinterpret_cast<ListNode*>(&pool->puddles.head);
  for (ListNode* n = pool->puddles.head; n->succ != nullptr; n = n->succ) {
    if (n->pred != prev) return testing::AssertionFailure() << "broken pred link";
    auto* p = reinterpret_cast<Puddle*>(n);
    if (p == pool->cached) return testing::AssertionFailure() << "cached puddle still listed";
    if (p->dataStart + p->freeBytes == p->dataEnd && p->firstFree != nullptr &&
        Addr(p->firstFree) == Addr(p->dataStart))
      return testing::AssertionFailure() << "an empty puddle stays in the list";
    testing::AssertionResult r = CheckPuddle(p);
    if (!r) return r;
    prev = n;
  }
  if (pool->puddles.tailpred != prev) return testing::AssertionFailure() << "tailpred is not the last puddle";
  if (pool->cached != nullptr) {
    const Puddle* c = pool->cached;
    if (c->freeBytes != static_cast<size_t>(c->dataEnd - c->dataStart)) return testing::AssertionFailure() << "cached puddle not empty";
    return CheckPuddle(c);
  }
  return testing::AssertionSuccess();
}

// A pool that is deleted at the end of the test.
struct ScopedPool {
  explicit ScopedPool(uint32_t puddleSize, Pool* parent = nullptr) : pool(Pool_Create(parent, puddleSize, 0)) {}
  ~ScopedPool() { Pool_Delete(pool); }
  Pool* pool;
};

// Leaves the fault-injection countdown off whatever a test did.
struct CountdownGuard {
  ~CountdownGuard() { Heap_SetFailCountdown(0); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(Heap, ZeroFillsOnRequestAndAligns) {
  // Small blocks and large ones are cleared apart; a block of the same size freed just before, full
  // of other bytes, is what the heap hands out again first.
  for (size_t size : {size_t{100}, size_t{1000}, size_t{1040}, size_t{5000}}) {
    for (bool bare : {false, true}) {
      void* dirty = bare ? Heap_AllocBare(size, 0) : Heap_Alloc(size, 0);
      ASSERT_NE(dirty, nullptr);
      std::memset(dirty, 0xAB, size);
      bare ? Heap_FreeBare(dirty) : Heap_Free(dirty);
      auto* p = static_cast<unsigned char*>(bare ? Heap_AllocBare(size, MEMF_CLEAR) : Heap_Alloc(size, MEMF_CLEAR));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(Addr(p) % 16, 0u);
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size << (bare ? " bare, at " : ", at ") << i;
      bare ? Heap_FreeBare(p) : Heap_Free(p);
    }
  }
  void* empty = Heap_Alloc(0, 0);
  EXPECT_NE(empty, nullptr);
  Heap_Free(empty);
  Heap_Free(nullptr);
}

TEST(Heap, ReallocKeepsContentsAndZeroFillsTheGrowth) {
  void* plain = Heap_Realloc(nullptr, 0, 0);  // a null block is a plain allocation
  EXPECT_NE(plain, nullptr);
  Heap_Free(plain);
  auto* p = static_cast<unsigned char*>(Heap_Alloc(10, 0));
  std::memset(p, 0xAB, 10);
  p = static_cast<unsigned char*>(Heap_Realloc(p, 4000, MEMF_CLEAR));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(p[i], 0xAB);
  for (int i = 10; i < 4000; ++i) ASSERT_EQ(p[i], 0) << i;
  p = static_cast<unsigned char*>(Heap_Realloc(p, 5, MEMF_CLEAR));
  for (int i = 0; i < 5; ++i) ASSERT_EQ(p[i], 0xAB);
  Heap_Free(p);
}

TEST(Heap, FailCountdownFailsTheNthAllocationOnce) {
  CountdownGuard guard;
  Heap_SetFailCountdown(3);
  EXPECT_EQ(Heap_GetFailCountdown(), 3);
  void* a = Heap_Alloc(8, 0);
  void* b = Heap_AllocSized(8, 0);
  EXPECT_EQ(Heap_GetFailCountdown(), 1);
  void* keep = b;
  EXPECT_EQ(Heap_Realloc(b, 64, 0), nullptr);  // the third allocation fails
  EXPECT_EQ(Heap_GetFailCountdown(), 0);
  void* d = Heap_Alloc(8, 0);  // and only that one
  EXPECT_NE(a, nullptr);
  EXPECT_NE(keep, nullptr);
  EXPECT_NE(d, nullptr);
  Heap_Free(a);
  Heap_FreeSized(keep, 8);  // a failed resize leaves the old block valid
  Heap_Free(d);
  Heap_SetFailCountdown(-5);
  EXPECT_EQ(Heap_GetFailCountdown(), 0);
}

TEST(Heap, BareBlocksAlignKeepContentsAndCountAgainstTheCountdown) {
  auto* p = static_cast<unsigned char*>(Heap_AllocBare(24, MEMF_CLEAR));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Addr(p) % 16, 0u);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(p[i], 0) << i;
  std::memset(p, 0x5C, 24);
  p = static_cast<unsigned char*>(Heap_ReallocBare(p, 5000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(p[i], 0x5C) << i;
  p = static_cast<unsigned char*>(Heap_ReallocBare(p, 3));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(p[i], 0x5C) << i;
  Heap_FreeBare(p);
  void* fromNull = Heap_ReallocBare(nullptr, 0);
  EXPECT_NE(fromNull, nullptr);
  Heap_FreeBare(fromNull);
  Heap_FreeBare(nullptr);

  for (size_t alignment : {size_t{16}, size_t{4096}, size_t{32768}}) {
    auto* a = static_cast<unsigned char*>(Heap_AllocAligned(alignment, 40000, MEMF_CLEAR));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Addr(a) % alignment, 0u) << alignment;
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[39999], 0);
    Heap_FreeBare(a);
  }

  CountdownGuard guard;
  void* keep = Heap_AllocBare(8, 0);
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Heap_AllocBare(8, 0), nullptr);
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Heap_AllocAligned(4096, 8, 0), nullptr);
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Heap_ReallocBare(keep, 64), nullptr);
  EXPECT_EQ(Heap_GetFailCountdown(), 0);
  Heap_FreeBare(keep);  // a failed resize leaves the old block valid
}

// A grown block keeps the bytes in use, small and large (a large one is moved by hand), and a
// refused growth leaves the old block as it was.
TEST(Heap, GrowBareKeepsTheUsedBytes) {
  constexpr size_t kLarge = 256 * 1024;
  const struct {
    size_t from;
    size_t used;
    size_t to;
  } kCases[] = {{64, 64, 128},          {1000, 10, 5000},         {30000, 30000, 40000},
                {40000, 40000, 80000}, {200000, 200000, 400000}, {300000, 123457, 600000},
                {kLarge, 0, 2 * kLarge}};
  for (const auto& c : kCases) {
    auto* p = static_cast<unsigned char*>(Heap_AllocBare(c.from, 0));
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < c.used; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
    p = static_cast<unsigned char*>(Heap_GrowBare(p, c.used, c.to));
    ASSERT_NE(p, nullptr) << c.to;
    EXPECT_EQ(Addr(p) % 16, 0u);
    for (size_t i = 0; i < c.used; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7 + 1)) << c.to << " at " << i;
    p[c.to - 1] = 1;  // the whole new size is the caller's
    Heap_FreeBare(p);
  }

  CountdownGuard guard;
  auto* keep = static_cast<unsigned char*>(Heap_AllocBare(kLarge, 0));
  ASSERT_NE(keep, nullptr);
  std::memset(keep, 0x3A, 100);
  for (size_t to : {size_t{1024}, 4 * kLarge}) {
    Heap_SetFailCountdown(1);
    EXPECT_EQ(Heap_GrowBare(keep, 100, to), nullptr) << to;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(keep[i], 0x3A) << i;
  }
  Heap_FreeBare(keep);

  // Preparing a block for its writes leaves its bytes as they are, whatever the range's ends.
  const size_t size = 3 * kLarge;
  auto* block = static_cast<unsigned char*>(Heap_AllocBare(size, 0));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < size; i += 4093) block[i] = static_cast<unsigned char>(i);
  Heap_PrepareForWrite(block + 1, size - 2);
  Heap_PrepareForWrite(block, 0);
  for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(block[i], static_cast<unsigned char>(i)) << i;
  Heap_FreeBare(block);
}

// ---------------------------------------------------------------------------------------------

TEST(PoolCreate, HeaderIsSetUpWithoutPuddles) {
  ScopedPool s(16000);
  ASSERT_NE(s.pool, nullptr);
  EXPECT_EQ(s.pool->cached, nullptr);
  EXPECT_TRUE(List_IsEmpty(&s.pool->puddles));
  EXPECT_EQ(s.pool->puddleSize, 16000u);
  EXPECT_EQ(s.pool->parent, nullptr);
  EXPECT_EQ(s.pool->source, &Puddle_Create);
  EXPECT_EQ(s.pool->sink, &Puddle_Free);
  Pool* flagged = Pool_Create(nullptr, 100, 0x8001);
  EXPECT_EQ(flagged->flags, 0x8000u);  // the zero-fill bit is never passed on for puddles
  Pool_Delete(flagged);
}

TEST(PoolCreate, ReturnsNullWhenTheHeaderCannotBeObtained) {
  CountdownGuard guard;
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Pool_Create(nullptr, 16000, 0), nullptr);
  Pool_Delete(nullptr);
}

struct RoundingRow {
  size_t request;
  size_t taken;
};

TEST(PoolAlloc, RequestsRoundUpToTheGranuleAndFreeingRestoresTheChunk) {
  const RoundingRow rows[] = {{0, 16}, {1, 16}, {8, 16}, {15, 16}, {16, 16}, {17, 32},
                              {32, 32}, {33, 48}, {100, 112}, {4000, 4000}, {4001, 4016}};
  for (const RoundingRow& row : rows) {
    SCOPED_TRACE(row.request);
    ScopedPool s(16000);
    void* keeper = Pool_Alloc(s.pool, 16, 0);
    Puddle* p = PuddleHolding(s.pool, keeper);
    ASSERT_NE(p, nullptr);
    const std::vector<Chunk> before = Chunks(p);
    ASSERT_EQ(before, (std::vector<Chunk>{{Addr(p->dataStart), 16000 - 16}}));

    auto* block = static_cast<unsigned char*>(Pool_Alloc(s.pool, row.request, 0));
    EXPECT_EQ(Addr(block) % 16, 0u);
    // Carved from the end of the chunk, which keeps the chunk record in place.
    EXPECT_EQ(block + row.taken, static_cast<unsigned char*>(keeper));
    EXPECT_EQ(p->freeBytes, 16000 - 16 - row.taken);
    EXPECT_TRUE(CheckPool(s.pool));

    Pool_Free(s.pool, block, row.request);
    EXPECT_EQ(Chunks(p), before);
    EXPECT_TRUE(CheckPool(s.pool));
  }
}

TEST(PoolAlloc, ZeroFillsTheFirstSizeBytesOnly) {
  ScopedPool s(16000);
  void* keeper = Pool_Alloc(s.pool, 16, 0);
  auto* dirty = static_cast<unsigned char*>(Pool_Alloc(s.pool, 32, 0));
  std::memset(dirty, 0xCD, 32);
  Pool_Free(s.pool, dirty, 32);
  auto* clean = static_cast<unsigned char*>(Pool_Alloc(s.pool, 20, MEMF_CLEAR));
  ASSERT_EQ(clean, dirty);  // the same bytes come back: the chunk is carved at its end again
  for (int i = 0; i < 20; ++i) EXPECT_EQ(clean[i], 0) << i;
  for (int i = 20; i < 32; ++i) EXPECT_EQ(clean[i], 0xCD) << i;
  Pool_Free(s.pool, clean, 20);
  Pool_Free(s.pool, keeper, 16);
}

// Chunk layouts: a 1024-byte puddle is filled with 16-byte blocks; runs of blocks are freed so
// that the puddle holds free chunks of the given sizes in ascending address order, with one live
// block between neighbours.
struct FitRow {
  std::vector<size_t> chunks;
  size_t need;
  int expected;  // index of the chunk that serves, -1: none, a new puddle serves
};

TEST(PoolAlloc, BestFitWithEarlyStopAndTiesToTheLowerAddress) {
  const FitRow rows[] = {
      {{96, 96}, 16, 0},       // equal sizes: the lower address wins
      {{96, 80}, 16, 1},       // a strictly smaller fit replaces the best
      {{96, 48, 32}, 16, 1},   // 48 <= 16 + 32 stops the walk before the better 32
      {{96, 64, 32}, 16, 2},   // 64 > 16 + 32: the walk goes on
      {{32, 96}, 48, 1},       // too small chunks are passed over
      {{112, 80, 80}, 48, 1},  // 80 <= 48 + 32 stops at the first 80
      {{48, 96}, 48, 0},       // an exact fit uses the whole chunk
      {{16, 16, 16}, 32, -1},  // nothing fits though 48 bytes are free
  };
  for (const FitRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "need " << row.need << ", first chunk " << row.chunks[0]);
    ScopedPool s(1024);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(static_cast<unsigned char*>(Pool_Alloc(s.pool, 16, 0)));
    ASSERT_EQ(PuddleList(s.pool).size(), 1u);
    Puddle* p = PuddleList(s.pool)[0];
    ASSERT_EQ(p->freeBytes, 0u);
    ASSERT_EQ(p->firstFree, nullptr);
    std::sort(blocks.begin(), blocks.end());

    std::vector<Chunk> expectedChunks;
    std::vector<bool> freed(blocks.size(), false);
    size_t index = 1;
    for (size_t size : row.chunks) {
      expectedChunks.push_back({Addr(blocks[index]), size});
      for (size_t k = 0; k < size / 16; ++k) {
        Pool_Free(s.pool, blocks[index], 16);
        freed[index++] = true;
      }
      ++index;
    }
    ASSERT_EQ(Chunks(p), expectedChunks);
    ASSERT_TRUE(CheckPool(s.pool));

    auto* got = static_cast<unsigned char*>(Pool_Alloc(s.pool, row.need, 0));
    if (row.expected < 0) {
      EXPECT_NE(PuddleHolding(s.pool, got), p);
      EXPECT_EQ(Chunks(p), expectedChunks);
    } else {
      const Chunk& c = expectedChunks[row.expected];
      EXPECT_EQ(Addr(got), c.at + c.size - row.need);
      std::vector<Chunk> after = expectedChunks;
      if (c.size == row.need) after.erase(after.begin() + row.expected);
      else after[row.expected].size -= row.need;
      EXPECT_EQ(Chunks(p), after);
    }
    EXPECT_TRUE(CheckPool(s.pool));
  }
}

TEST(PoolFree, CoalescesWithBothNeighbours) {
  ScopedPool s(1024);
  std::vector<unsigned char*> b;
  for (int i = 0; i < 64; ++i) b.push_back(static_cast<unsigned char*>(Pool_Alloc(s.pool, 16, 0)));
  std::sort(b.begin(), b.end());
  Puddle* p = PuddleList(s.pool)[0];
  Pool_Free(s.pool, b[10], 16);
  Pool_Free(s.pool, b[12], 16);
  EXPECT_EQ(Chunks(p), (std::vector<Chunk>{{Addr(b[10]), 16}, {Addr(b[12]), 16}}));
  Pool_Free(s.pool, b[11], 16);  // joins both into one
  EXPECT_EQ(Chunks(p), (std::vector<Chunk>{{Addr(b[10]), 48}}));
  Pool_Free(s.pool, b[9], 16);  // in front: the new chunk absorbs the next one
  EXPECT_EQ(Chunks(p), (std::vector<Chunk>{{Addr(b[9]), 64}}));
  Pool_Free(s.pool, b[13], 16);  // behind: the chunk in front absorbs it
  EXPECT_EQ(Chunks(p), (std::vector<Chunk>{{Addr(b[9]), 80}}));
  Pool_Free(s.pool, b[0], 16);  // a new first chunk
  Pool_Free(s.pool, b[63], 16);  // a new last chunk
  EXPECT_EQ(Chunks(p), (std::vector<Chunk>{{Addr(b[0]), 16}, {Addr(b[9]), 80}, {Addr(b[63]), 16}}));
  EXPECT_TRUE(CheckPool(s.pool));
}

TEST(PoolAlloc, RandomWorkloadKeepsInvariantsAndContents) {
  ScopedPool s(4096);
  struct Live {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  std::mt19937 rng(12345);
  for (int step = 0; step < 3000; ++step) {
    bool alloc = live.empty() || rng() % 100 < 55;
    if (alloc) {
      size_t size = rng() % 20 == 0 ? 4000 + rng() % 3000 : 1 + rng() % 400;
      auto* p = static_cast<unsigned char*>(Pool_Alloc(s.pool, size, 0));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(Addr(p) % 16, 0u);
      auto fill = static_cast<unsigned char>(step);
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    } else {
      size_t i = rng() % live.size();
      Live l = live[i];
      for (size_t k = 0; k < l.size; ++k) ASSERT_EQ(l.p[k], l.fill) << "block overwritten at step " << step;
      Pool_Free(s.pool, l.p, l.size);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ASSERT_TRUE(CheckPool(s.pool)) << "step " << step;
  }
  for (const Live& l : live) Pool_Free(s.pool, l.p, l.size);
  EXPECT_TRUE(List_IsEmpty(&s.pool->puddles));
  EXPECT_NE(s.pool->cached, nullptr);
  EXPECT_TRUE(CheckPool(s.pool));
}

TEST(PoolAlloc, PuddlesAreKeptInMostRecentlyUsedOrder) {
  ScopedPool s(1024);
  void* a = Pool_Alloc(s.pool, 512, 0);
  Puddle* p1 = PuddleHolding(s.pool, a);
  void* b = Pool_Alloc(s.pool, 768, 0);  // 512 free in p1: a second puddle goes in front
  Puddle* p2 = PuddleHolding(s.pool, b);
  ASSERT_NE(p1, p2);
  EXPECT_EQ(PuddleList(s.pool), (std::vector<Puddle*>{p2, p1}));
  void* c = Pool_Alloc(s.pool, 128, 0);  // the front puddle serves
  EXPECT_EQ(PuddleHolding(s.pool, c), p2);
  void* d = Pool_Alloc(s.pool, 400, 0);  // only p1 has room: it serves and moves to the front
  EXPECT_EQ(PuddleHolding(s.pool, d), p1);
  EXPECT_EQ(PuddleList(s.pool), (std::vector<Puddle*>{p1, p2}));
  Pool_Free(s.pool, c, 128);  // receiving memory moves a puddle to the front too
  EXPECT_EQ(PuddleList(s.pool), (std::vector<Puddle*>{p2, p1}));
  EXPECT_TRUE(CheckPool(s.pool));
  Pool_Free(s.pool, a, 512);
  Pool_Free(s.pool, b, 768);
  Pool_Free(s.pool, d, 400);
}

TEST(PoolAlloc, VisitsAtMostElevenPuddles) {
  // k full puddles in front of one with room: the one with room is the (k + 1)-th.
  const struct {
    int fullInFront;
    bool servedByRoomyPuddle;
  } rows[] = {{0, true}, {9, true}, {10, true}, {11, false}, {12, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fullInFront);
    ScopedPool s(1024);
    void* first = Pool_Alloc(s.pool, 16, 0);
    Puddle* roomy = PuddleHolding(s.pool, first);
    std::vector<void*> full;
    for (int i = 0; i < row.fullInFront; ++i) full.push_back(Pool_Alloc(s.pool, 1024, 0));
    for (Puddle* p : PuddleList(s.pool)) {
      if (p != roomy) {
        ASSERT_EQ(p->freeBytes, 0u);
      }
    }
    ASSERT_EQ(PuddleList(s.pool).back(), roomy);
    void* probe = Pool_Alloc(s.pool, 16, 0);
    Puddle* served = PuddleHolding(s.pool, probe);
    EXPECT_EQ(served == roomy, row.servedByRoomyPuddle);
    EXPECT_EQ(PuddleList(s.pool).front(), served);
    EXPECT_EQ(PuddleList(s.pool).size(), static_cast<size_t>(row.fullInFront) + (row.servedByRoomyPuddle ? 1 : 2));
    EXPECT_TRUE(CheckPool(s.pool));
  }
}

// Which puddle a request gets when no listed puddle serves: an ordinary one of the puddle size
// rounded down to the granule, or one of its own that it fills exactly.
struct NewPuddleRow {
  uint32_t puddleSize;
  size_t request;
  size_t dataBytes;
};

TEST(PoolAlloc, LargeRequestsGetAPuddleOfTheirOwn) {
  const NewPuddleRow rows[] = {{1024, 16, 1024},   {1024, 1008, 1024}, {1024, 1009, 1024},
                               {1024, 1024, 1024}, {1024, 1025, 1040}, {1000, 975, 992},
                               {1000, 992, 992},   {1000, 993, 1008},  {1000, 976, 992}};
  for (const NewPuddleRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.puddleSize << " / " << row.request);
    ScopedPool s(row.puddleSize);
    void* block = Pool_Alloc(s.pool, row.request, 0);
    Puddle* p = PuddleHolding(s.pool, block);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<size_t>(p->dataEnd - p->dataStart), row.dataBytes);
    size_t need = (row.request + 15) / 16 * 16;
    EXPECT_EQ(p->freeBytes, row.dataBytes - need);
    EXPECT_TRUE(CheckPool(s.pool));
  }
}

TEST(PoolFree, AnEmptiedPuddleIsCachedAndReused) {
  CountdownGuard guard;
  ScopedPool s(1024);
  void* a = Pool_Alloc(s.pool, 16, 0);
  Puddle* p = PuddleHolding(s.pool, a);
  Pool_Free(s.pool, a, 16);
  EXPECT_TRUE(List_IsEmpty(&s.pool->puddles));
  EXPECT_EQ(s.pool->cached, p);
  EXPECT_TRUE(CheckPool(s.pool));

  Heap_SetFailCountdown(1);  // the puddle source must not be asked
  void* b = Pool_Alloc(s.pool, 100, 0);
  EXPECT_EQ(Heap_GetFailCountdown(), 1);
  Heap_SetFailCountdown(0);
  EXPECT_EQ(PuddleHolding(s.pool, b), p);
  EXPECT_EQ(s.pool->cached, nullptr);
  EXPECT_EQ(PuddleList(s.pool), (std::vector<Puddle*>{p}));
  EXPECT_TRUE(CheckPool(s.pool));
  Pool_Free(s.pool, b, 100);
}

TEST(PoolFree, PuddlesGoBackToTheParentUnlessCached) {
  ScopedPool parent(16000);
  auto parentFree = [&] {
    size_t sum = 0;
    for (Puddle* p : PuddleList(parent.pool)) sum += p->freeBytes;
    return sum;
  };
  Pool* child = Pool_Create(parent.pool, 1024, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool));  // the header comes from the parent
  const size_t ordinary = 1024 + sizeof(Puddle);

  void* a = Pool_Alloc(child, 1000, 0);
  void* b = Pool_Alloc(child, 1000, 0);
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool) - 2 * ordinary);
  Pool_Free(child, a, 1000);  // cached: the parent does not get it back
  EXPECT_NE(child->cached, nullptr);
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool) - 2 * ordinary);
  Pool_Free(child, b, 1000);  // the cache is taken: back to the parent
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool) - ordinary);

  void* big = Pool_Alloc(child, 2001, 0);  // a puddle of its own, 2016 data bytes
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool) - ordinary - (2016 + sizeof(Puddle)));
  Pool_Free(child, big, 2001);  // larger than the puddle size: never cached
  EXPECT_EQ(parentFree(), 16000 - sizeof(Pool) - ordinary);
  EXPECT_TRUE(CheckPool(child));
  EXPECT_TRUE(CheckPool(parent.pool));

  Pool_Delete(child);
  EXPECT_TRUE(List_IsEmpty(&parent.pool->puddles));  // every byte came back; the parent cached its puddle
  EXPECT_NE(parent.pool->cached, nullptr);
}

TEST(PoolFree, AnOwnPuddleOfExactlyThePuddleSizeIsCachedOnlyIntoAnEmptyCache) {
  CountdownGuard guard;
  ScopedPool s(1024);
  void* a = Pool_Alloc(s.pool, 1024, 0);
  Puddle* pa = PuddleHolding(s.pool, a);
  EXPECT_EQ(pa->freeBytes, 0u);
  Pool_Free(s.pool, a, 1024);
  EXPECT_EQ(s.pool->cached, pa);

  // A request of the puddle size or more never takes the cached puddle.
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Pool_Alloc(s.pool, 1024, 0), nullptr);
  EXPECT_EQ(s.pool->cached, pa);
  EXPECT_TRUE(CheckPool(s.pool));

  void* b = Pool_Alloc(s.pool, 1024, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(PuddleHolding(s.pool, b), pa);
  Pool_Free(s.pool, b, 1024);  // the cache is taken: this one goes to the sink
  EXPECT_EQ(s.pool->cached, pa);
  EXPECT_TRUE(List_IsEmpty(&s.pool->puddles));
}

TEST(PoolAlloc, ReturnsNullWhenThePuddleSourceFails) {
  CountdownGuard guard;
  ScopedPool s(1024);
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Pool_Alloc(s.pool, 16, 0), nullptr);
  EXPECT_TRUE(List_IsEmpty(&s.pool->puddles));
  EXPECT_EQ(Pool_Alloc(s.pool, SIZE_MAX - 3, 0), nullptr);  // rounding would overflow
  void* a = Pool_Alloc(s.pool, 16, 0);
  EXPECT_NE(a, nullptr);
  Pool_Free(s.pool, a, 16);
}

TEST(PoolAlloc, NestedPoolsSurviveEveryFailingAllocation) {
  CountdownGuard guard;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Heap_SetFailCountdown(n);
    bool failed = false;
    Pool* parent = Pool_Create(nullptr, 4096, 0);
    Pool* child = parent != nullptr ? Pool_Create(parent, 1024, 0) : nullptr;
    if (child == nullptr) failed = true;
    std::vector<std::pair<void*, size_t>> blocks;
    for (size_t size : {100u, 900u, 5000u, 50u, 3000u}) {
      if (child == nullptr) break;
      void* b = Pool_Alloc(child, size, 0);
      if (b == nullptr) {
        failed = true;
        continue;
      }
      blocks.push_back({b, size});
    }
    if (child != nullptr) {
      EXPECT_TRUE(CheckPool(child));
      EXPECT_TRUE(CheckPool(parent));
      for (auto [b, size] : blocks) Pool_Free(child, b, size);
      EXPECT_TRUE(CheckPool(child));
    }
    Pool_Delete(child);
    Pool_Delete(parent);
    EXPECT_EQ(failed, Heap_GetFailCountdown() == 0);
    if (!failed) break;
    ASSERT_LT(n, 50);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(PoolAllocSized, StoresTheTotalInAHeaderInFront) {
  ScopedPool s(16000);
  void* keeper = Pool_Alloc(s.pool, 16, 0);
  Puddle* p = PuddleHolding(s.pool, keeper);
  auto* block = static_cast<unsigned char*>(Pool_AllocSized(s.pool, 10, MEMF_CLEAR));
  EXPECT_EQ(Addr(block) % 16, 0u);
  EXPECT_EQ(Pool_SizedTotal(block), 26u);
  EXPECT_EQ(p->freeBytes, 16000 - 16 - 32);
  EXPECT_EQ(block + 16, static_cast<unsigned char*>(keeper));  // header and block take 32 bytes
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], 0);
  Pool_FreeSized(s.pool, block);
  EXPECT_EQ(p->freeBytes, 16000 - 16);
  Pool_FreeSized(s.pool, nullptr);
  EXPECT_TRUE(CheckPool(s.pool));
  Pool_Free(s.pool, keeper, 16);
}

TEST(PoolResizeSized, NullBlockAllocatesAndSameSizeReturnsTheBlock) {
  ScopedPool s(16000);
  void* a = Pool_ResizeSized(s.pool, nullptr, 40, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Pool_SizedTotal(a), 56u);
  EXPECT_EQ(Pool_ResizeSized(s.pool, a, 40, MEMF_CLEAR), a);
  // 41 bytes round to the same granules but the stored total differs: a new block.
  void* b = Pool_ResizeSized(s.pool, a, 41, 0);
  EXPECT_NE(b, a);
  EXPECT_EQ(Pool_SizedTotal(b), 57u);
  Pool_FreeSized(s.pool, b);
  EXPECT_TRUE(CheckPool(s.pool));
}

struct ResizeRow {
  size_t from;
  size_t to;
  uint32_t flags;
};

TEST(PoolResizeSized, KeepsContentsZeroFillsGrowthOnlyAndFreesTheOldBlock) {
  const ResizeRow rows[] = {{20, 100, MEMF_CLEAR}, {20, 100, 0}, {100, 10, MEMF_CLEAR}, {100, 10, 0}, {0, 64, MEMF_CLEAR}};
  for (const ResizeRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to << " flags " << row.flags);
    ScopedPool s(16000);
    void* keeper = Pool_Alloc(s.pool, 16, 0);
    Puddle* p = PuddleHolding(s.pool, keeper);
    auto* a = static_cast<unsigned char*>(Pool_AllocSized(s.pool, row.from, 0));
    std::memset(a, 0xAB, row.from);
    auto* b = static_cast<unsigned char*>(Pool_ResizeSized(s.pool, a, row.to, row.flags));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Pool_SizedTotal(b), row.to + 16);
    size_t kept = std::min(row.from, row.to);
    for (size_t i = 0; i < kept; ++i) ASSERT_EQ(b[i], 0xAB) << i;
    if (row.flags & MEMF_CLEAR) {
      for (size_t i = kept; i < row.to; ++i) ASSERT_EQ(b[i], 0) << i;
    }
    size_t granules = (row.to + 16 + 15) / 16 * 16;
    EXPECT_EQ(p->freeBytes, 16000 - 16 - granules);  // the old block went back
    EXPECT_TRUE(CheckPool(s.pool));
    Pool_FreeSized(s.pool, b);
    Pool_Free(s.pool, keeper, 16);
  }
}

TEST(PoolResizeSized, FailureLeavesTheOldBlockUnchanged) {
  CountdownGuard guard;
  ScopedPool s(1024);
  auto* a = static_cast<unsigned char*>(Pool_AllocSized(s.pool, 100, 0));
  std::memset(a, 0x5A, 100);
  Puddle* p = PuddleHolding(s.pool, a);
  size_t freeBefore = p->freeBytes;
  Heap_SetFailCountdown(1);
  EXPECT_EQ(Pool_ResizeSized(s.pool, a, 5000, MEMF_CLEAR), nullptr);
  EXPECT_EQ(Pool_SizedTotal(a), 116u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a[i], 0x5A);
  EXPECT_EQ(p->freeBytes, freeBefore);
  EXPECT_EQ(PuddleList(s.pool), (std::vector<Puddle*>{p}));
  EXPECT_TRUE(CheckPool(s.pool));
  Pool_FreeSized(s.pool, a);
}

// ---------------------------------------------------------------------------------------------
// Finding a block's puddle among many

namespace {

// Walks the address tree of the listed puddles: ascending disjoint ranges in order, every listed
// puddle in it exactly once.
testing::AssertionResult CheckTree(Pool* pool) {
  std::vector<const Puddle*> inOrder;
  std::vector<const Puddle*> stack;
  const Puddle* p = pool->tree;
  while (p != nullptr || !stack.empty()) {
    for (; p != nullptr; p = p->lower) stack.push_back(p);
    p = stack.back();
    stack.pop_back();
    if (!inOrder.empty() && Addr(inOrder.back()->dataEnd) > Addr(p->dataStart))
      return testing::AssertionFailure() << "tree out of address order";
    inOrder.push_back(p);
    p = p->higher;
  }
  std::vector<Puddle*> listed = PuddleList(pool);
  if (inOrder.size() != listed.size())
    return testing::AssertionFailure() << inOrder.size() << " puddles in the tree, " << listed.size() << " listed";
  for (const Puddle* l : listed)
    if (!std::binary_search(inOrder.begin(), inOrder.end(), l, [](const Puddle* a, const Puddle* b) {
          return Addr(a->dataStart) < Addr(b->dataStart);
        }))
      return testing::AssertionFailure() << "a listed puddle is missing from the tree";
  return testing::AssertionSuccess();
}

}  // namespace

TEST(PoolFree, FindsTheHoldingPuddleAmongManyInAnyOrder) {
  ScopedPool sp(1024);
  std::mt19937 rng(777);
  struct Live {
    void* block;
    size_t size;
  };
  std::vector<Live> live;
  // Sizes up to the puddle size and beyond, so that ordinary puddles and puddles of one block mix.
  for (int i = 0; i < 1500; ++i) {
    size_t size = rng() % 8 == 0 ? 1024 + rng() % 2000 : 1 + rng() % 700;
    void* b = Pool_Alloc(sp.pool, size, 0);
    ASSERT_NE(b, nullptr);
    live.push_back({b, size});
  }
  ASSERT_GT(PuddleList(sp.pool).size(), 500u);
  ASSERT_TRUE(CheckTree(sp.pool));
  std::shuffle(live.begin(), live.end(), rng);
  for (size_t i = 0; i < live.size(); ++i) {
    Puddle* holder = PuddleHolding(sp.pool, live[i].block);
    ASSERT_NE(holder, nullptr);
    size_t before = holder->freeBytes;
    bool last = before + ((live[i].size + 15) & ~size_t{15}) == static_cast<size_t>(holder->dataEnd - holder->dataStart);
    Pool_Free(sp.pool, live[i].block, live[i].size);
    if (last) {
      std::vector<Puddle*> listed = PuddleList(sp.pool);
      EXPECT_EQ(std::find(listed.begin(), listed.end(), holder), listed.end()) << "free " << i;
    } else {
      EXPECT_EQ(holder->freeBytes, before + ((live[i].size + 15) & ~size_t{15})) << "free " << i;
      EXPECT_EQ(PuddleList(sp.pool).front(), holder) << "free " << i;
    }
    if (i % 101 == 0) {
      ASSERT_TRUE(CheckPool(sp.pool)) << "after free " << i;
      ASSERT_TRUE(CheckTree(sp.pool)) << "after free " << i;
    }
  }
  EXPECT_TRUE(PuddleList(sp.pool).empty());
  EXPECT_EQ(sp.pool->tree, nullptr);
  EXPECT_TRUE(CheckPool(sp.pool));
}

namespace {

// Seconds to free every block of `pools` pools of `puddles` puddles each, every puddle holding two
// blocks, oldest puddle first: each free goes to the puddle of its pool that has been least
// recently used, the far end of the list. Puddles of 64 bytes keep the memory small, so that the
// figure is more the lookup's than the caches'.
double SecondsToFreeAcross(int pools, int puddles) {
  std::vector<std::unique_ptr<ScopedPool>> sp;
  std::vector<std::vector<void*>> blocks(static_cast<size_t>(pools));
  for (int k = 0; k < pools; ++k) {
    sp.push_back(std::make_unique<ScopedPool>(64));
    for (int i = 0; i < 2 * puddles; ++i) blocks[k].push_back(Pool_Alloc(sp[k]->pool, 32, 0));
    EXPECT_EQ(PuddleList(sp[k]->pool).size(), static_cast<size_t>(puddles));
  }
  auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < pools; ++k)
    for (int half = 0; half < 2; ++half)
      for (int i = 0; i < puddles; ++i) Pool_Free(sp[k]->pool, blocks[k][2 * i + half], 32);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  for (int k = 0; k < pools; ++k) EXPECT_TRUE(PuddleList(sp[k]->pool).empty());
  return took.count();
}

}  // namespace

// The same number of frees, once over 128 pools of 125 puddles and once over one pool of 16,000
// puddles: with a lookup that grows with the logarithm of the puddles the second may take several
// times as long (and more where the caches of a busy machine no longer hold its puddles), far from
// the 128 times of a walk over the puddle list for every free. The two alternate for a few rounds
// and the fastest of each counts, so that both meet the same load.
TEST(PoolFree, TimeGrowsLinearlyWithThePuddleCount) {
  double small = 1e9;
  double large = 1e9;
  for (int round = 0; round < 5; ++round) {
    small = std::min(small, SecondsToFreeAcross(128, 125));
    large = std::min(large, SecondsToFreeAcross(1, 16000));
  }
  EXPECT_LT(large, 32 * small) << "128 pools of 125 puddles: " << small << " s, one of 16,000: " << large << " s";
}
