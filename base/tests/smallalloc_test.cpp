// smallalloc_test.cpp — tests of the small-object allocator: class numbers, elements per block,
// current-block selection, the spare empty block, zero fill, finding an element's block from its
// address, and failures of the heap.
#include "base/smallalloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "base/pool.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

SmallAllocBlock* BlockOfElement(void* p) { return SmallAlloc_BlockOf(p); }

std::vector<SmallAllocBlock*> Blocks(SmallAlloc* sa, const SmallAllocClass* cls = nullptr) {
  std::vector<SmallAllocBlock*> out;
  for (ListNode* n = sa->blocks.head; n->succ != nullptr; n = n->succ) {
    auto* b = reinterpret_cast<SmallAllocBlock*>(n);
    if (cls == nullptr || b->owner == cls) out.push_back(b);
  }
  return out;
}

// Every class's counters against its blocks, and every block's chain against its free count.
testing::AssertionResult CheckSmallAlloc(SmallAlloc* sa) {
  std::map<const SmallAllocClass*, std::pair<uint32_t, uint32_t>> counted;  // free, wholly free
  std::map<const SmallAllocClass*, uint32_t> spare;
  for (SmallAllocBlock* b : Blocks(sa)) {
    const SmallAllocClass* cls = b->owner;
    uint32_t chain = 0;
    for (void* e = b->firstFree; e != nullptr; e = *static_cast<void**>(e)) {
      uintptr_t first = Addr(b) + sizeof(SmallAllocBlock);
      if (Addr(e) < first || (Addr(e) - first) % cls->elementSize != 0 ||
          (Addr(e) - first) / cls->elementSize >= cls->elementsPerBlock)
        return testing::AssertionFailure() << "free element outside its block";
      if (++chain > cls->elementsPerBlock) return testing::AssertionFailure() << "free chain loops";
    }
    if (chain != b->freeCount) return testing::AssertionFailure() << "chain " << chain << " free count " << b->freeCount;
    counted[cls].first += b->freeCount;
    if (b->freeCount == cls->elementsPerBlock) {
      counted[cls].second += 1;
      if (b != cls->current) spare[cls] += 1;
    }
  }
  for (uint32_t c = 0; c < sa->tableLength; ++c) {
    const SmallAllocClass* cls = sa->classes[c];
    if (cls == nullptr) continue;
    if (cls->elementSize != 8 * c) return testing::AssertionFailure() << "class " << c << " element size";
    if (counted[cls].first != cls->freeElements)
      return testing::AssertionFailure() << "class " << c << " counts " << cls->freeElements << " free, blocks hold " << counted[cls].first;
    if (counted[cls].second != cls->whollyFreeBlocks)
      return testing::AssertionFailure() << "class " << c << " wholly free blocks " << cls->whollyFreeBlocks;
    if (spare[cls] > 1) return testing::AssertionFailure() << "class " << c << " keeps " << spare[cls] << " spare blocks";
    // The list of blocks with room holds exactly the class's other blocks that have a free element.
    std::set<const SmallAllocBlock*> listed;
    const SmallAllocBlock* prev = nullptr;
    for (const SmallAllocBlock* b = cls->withRoom; b != nullptr; prev = b, b = b->nextWithRoom) {
      if (b->prevWithRoom != prev) return testing::AssertionFailure() << "class " << c << " list links";
      if (!listed.insert(b).second) return testing::AssertionFailure() << "class " << c << " list loops";
    }
    for (SmallAllocBlock* b : Blocks(sa, cls)) {
      bool room = b != cls->current && b->freeCount != 0;
      if (room != (listed.erase(b) == 1))
        return testing::AssertionFailure() << "class " << c << (room ? " misses" : " lists") << " a block";
    }
    if (!listed.empty()) return testing::AssertionFailure() << "class " << c << " lists a block it does not own";
  }
  return testing::AssertionSuccess();
}

struct ScopedSmallAlloc {
  explicit ScopedSmallAlloc(uint32_t blockBytes) : sa(SmallAlloc_Create(blockBytes)) {}
  ~ScopedSmallAlloc() { SmallAlloc_Delete(sa); }
  SmallAlloc* sa;
};

struct CountdownGuard {
  ~CountdownGuard() { Heap_SetFailCountdown(0); }
};

}  // namespace

TEST(SmallAllocCreate, StartsWithAnEmptyTableOf256Classes) {
  ScopedSmallAlloc s(8192);
  ASSERT_NE(s.sa, nullptr);
  EXPECT_EQ(s.sa->tableLength, 256u);
  EXPECT_EQ(s.sa->blockBytes, 8192u);
  EXPECT_TRUE(List_IsEmpty(&s.sa->blocks));
  for (uint32_t c = 0; c < 256; ++c) ASSERT_EQ(s.sa->classes[c], nullptr);
}

TEST(SmallAllocCreate, ReturnsNullWhenTheHeaderOrTheTableFails) {
  CountdownGuard guard;
  for (int n : {1, 2}) {
    Heap_SetFailCountdown(n);
    EXPECT_EQ(SmallAlloc_Create(8192), nullptr) << n;
    EXPECT_EQ(Heap_GetFailCountdown(), 0);
  }
  SmallAlloc_Delete(nullptr);
}

struct ClassRow {
  size_t size;
  uint32_t classNumber;
  uint32_t elementSize;
};

TEST(SmallAllocAlloc, ClassNumbersAndElementSizes) {
  const ClassRow rows[] = {{0, 1, 8},         {1, 1, 8},         {8, 1, 8},         {9, 2, 16},
                           {16, 2, 16},       {17, 3, 24},       {100, 13, 104},    {2024, 253, 2024},
                           {2040, 255, 2040}, {2041, 256, 2048}, {4000, 500, 4000}, {40000, 5000, 40000}};
  for (const ClassRow& row : rows) {
    SCOPED_TRACE(row.size);
    ScopedSmallAlloc s(8192);
    EXPECT_EQ(SmallAlloc_ClassOf(row.size), row.classNumber);
    auto* p = static_cast<unsigned char*>(SmallAlloc_Alloc(s.sa, row.size, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Addr(p) % 8, 0u);
    ASSERT_GT(s.sa->tableLength, row.classNumber);
    EXPECT_EQ(s.sa->tableLength, row.classNumber < 256 ? 256u : row.classNumber + 1);
    SmallAllocClass* cls = s.sa->classes[row.classNumber];
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->elementSize, row.elementSize);
    EXPECT_EQ(BlockOfElement(p)->owner, cls);
    std::memset(p, 0x11, row.size);
    // Elements are handed out in address order from a fresh block; the caller has every byte.
    auto* q = static_cast<unsigned char*>(SmallAlloc_Alloc(s.sa, row.size, 0));
    if (cls->elementsPerBlock > 1) {
      EXPECT_EQ(q - p, static_cast<std::ptrdiff_t>(row.elementSize));
    }
    EXPECT_EQ(p - reinterpret_cast<unsigned char*>(BlockOfElement(p)),
              static_cast<std::ptrdiff_t>(sizeof(SmallAllocBlock)));
    std::memset(q, 0x22, row.size);
    for (size_t i = 0; i < row.size; ++i) ASSERT_EQ(p[i], 0x11) << i;
    EXPECT_TRUE(CheckSmallAlloc(s.sa));
    SmallAlloc_Free(s.sa, p);
    SmallAlloc_Free(s.sa, q);
  }
}

struct PerBlockRow {
  uint32_t blockBytes;
  size_t size;
  uint32_t elementsPerBlock;
};

TEST(SmallAllocAlloc, ElementsPerBlockAreClampedToFourAndToTheAlignedStretch) {
  // Elements start within SMALLALLOC_BLOCK_ALIGNMENT - SMALLALLOC_HEAP_SLACK bytes of a block's
  // start, behind the block header: 32696 bytes of room.
  static_assert(SMALLALLOC_BLOCK_ALIGNMENT - SMALLALLOC_HEAP_SLACK - sizeof(SmallAllocBlock) == 32696);
  const PerBlockRow rows[] = {
      {8192, 0, 1024},     {8192, 16, 512},    {8192, 2025, 4},     // 2032-byte elements: exactly 4
      {8192, 2041, 4},     // 2048-byte elements: 4
      {8192, 2049, 4},     // 2056-byte elements: 3 fit, raised to 4
      {64, 100, 4},        {0, 0, 4},
      {32768, 48, 681},    // the stretch, not the block bytes, limits: 32768 / 48 would be 682
      {65536, 0, 4087},    {131072, 0, 4087},   {131072, 16, 2043},
      {65536, 10000, 3},   // 6 by the block bytes, 3 start within the stretch
      {8192, 9000, 3},     // raised to 4 by the block bytes, 3 start within the stretch
      {8192, 40000, 1},    // larger than the stretch: one per block
  };
  for (const PerBlockRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.blockBytes << " / " << row.size);
    ScopedSmallAlloc s(row.blockBytes);
    void* p = SmallAlloc_Alloc(s.sa, row.size, 0);
    ASSERT_NE(p, nullptr);
    SmallAllocClass* cls = BlockOfElement(p)->owner;
    EXPECT_EQ(cls->elementsPerBlock, row.elementsPerBlock);
    EXPECT_EQ(cls->freeElements, row.elementsPerBlock - 1);
    // The whole block is usable: fill it and see that a second block is needed only then.
    std::vector<void*> more;
    for (uint32_t i = 1; i < row.elementsPerBlock; ++i) more.push_back(SmallAlloc_Alloc(s.sa, row.size, 0));
    EXPECT_EQ(Blocks(s.sa).size(), 1u);
    more.push_back(SmallAlloc_Alloc(s.sa, row.size, 0));
    EXPECT_EQ(Blocks(s.sa).size(), 2u);
    EXPECT_TRUE(CheckSmallAlloc(s.sa));
    for (void* q : more) SmallAlloc_Free(s.sa, q);
    SmallAlloc_Free(s.sa, p);
  }
}

TEST(SmallAllocAlloc, ZeroFillsTheWholeElement) {
  ScopedSmallAlloc s(8192);
  auto* p = static_cast<unsigned char*>(SmallAlloc_Alloc(s.sa, 20, 0));  // 24-byte elements
  std::memset(p, 0xEE, 24);
  SmallAlloc_Free(s.sa, p);
  auto* q = static_cast<unsigned char*>(SmallAlloc_Alloc(s.sa, 20, MEMF_CLEAR));
  ASSERT_EQ(q, p);  // the element freed last is handed out first
  for (int i = 0; i < 24; ++i) EXPECT_EQ(q[i], 0) << i;
  SmallAlloc_Free(s.sa, q);
  SmallAlloc_Free(s.sa, nullptr);
}

TEST(SmallAllocAlloc, AFullCurrentBlockGivesWayToTheFirstBlockWithRoom) {
  ScopedSmallAlloc s(32);  // 8-byte elements: 4 per block
  std::vector<void*> e;
  for (int i = 0; i < 5; ++i) e.push_back(SmallAlloc_Alloc(s.sa, 8, 0));
  SmallAllocClass* cls = s.sa->classes[SmallAlloc_ClassOf(8)];
  ASSERT_EQ(cls->elementsPerBlock, 4u);
  SmallAllocBlock* b1 = BlockOfElement(e[0]);
  SmallAllocBlock* b2 = BlockOfElement(e[4]);
  ASSERT_NE(b1, b2);
  EXPECT_EQ(cls->current, b2);
  EXPECT_EQ(Blocks(s.sa), (std::vector<SmallAllocBlock*>{b2, b1}));  // newest first

  SmallAlloc_Free(s.sa, e[1]);  // room in b1, but b2 stays current while it has room
  for (int i = 0; i < 3; ++i) {
    e.push_back(SmallAlloc_Alloc(s.sa, 8, 0));
    EXPECT_EQ(BlockOfElement(e.back()), b2);
  }
  void* again = SmallAlloc_Alloc(s.sa, 8, 0);  // b2 full: the class's free element in b1 serves
  EXPECT_EQ(again, e[1]);
  EXPECT_EQ(cls->current, b1);
  EXPECT_EQ(Blocks(s.sa).size(), 2u);
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
  e[1] = again;
  for (void* p : e) SmallAlloc_Free(s.sa, p);
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
}

TEST(SmallAllocAlloc, EveryFreedElementServesBeforeANewBlockIsMade) {
  ScopedSmallAlloc s(32);  // 8-byte elements: 4 per block
  std::vector<void*> e;
  for (int i = 0; i < 20; ++i) e.push_back(SmallAlloc_Alloc(s.sa, 8, 0));  // five full blocks
  SmallAllocClass* cls = s.sa->classes[SmallAlloc_ClassOf(8)];
  // One element of each of four blocks, two of the current one; none of these blocks empties.
  std::set<void*> freed;
  for (int i : {1, 6, 11, 13, 17, 18}) {
    SmallAlloc_Free(s.sa, e[i]);
    freed.insert(e[i]);
  }
  EXPECT_EQ(cls->freeElements, 6u);
  ASSERT_TRUE(CheckSmallAlloc(s.sa));
  for (size_t n = 0; n < 6; ++n) {
    void* p = SmallAlloc_Alloc(s.sa, 8, 0);
    EXPECT_EQ(freed.erase(p), 1u) << n;
    ASSERT_TRUE(CheckSmallAlloc(s.sa)) << n;
  }
  EXPECT_EQ(Blocks(s.sa).size(), 5u);
  EXPECT_EQ(cls->withRoom, nullptr);
  void* p = SmallAlloc_Alloc(s.sa, 8, 0);  // now the class is full
  EXPECT_EQ(Blocks(s.sa).size(), 6u);
  EXPECT_EQ(cls->current, BlockOfElement(p));
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
  SmallAlloc_Free(s.sa, p);
  for (void* q : e) SmallAlloc_Free(s.sa, q);  // the freed elements were handed out again
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
}

TEST(SmallAllocFree, AClassKeepsOneSpareEmptyBlockBesidesItsCurrentOne) {
  ScopedSmallAlloc s(32);
  std::vector<void*> e;
  for (int i = 0; i < 12; ++i) e.push_back(SmallAlloc_Alloc(s.sa, 8, 0));  // three full blocks
  SmallAllocClass* cls = s.sa->classes[SmallAlloc_ClassOf(8)];
  SmallAllocBlock* b1 = BlockOfElement(e[0]);
  SmallAllocBlock* b2 = BlockOfElement(e[4]);
  SmallAllocBlock* b3 = BlockOfElement(e[8]);
  EXPECT_EQ(cls->current, b3);
  EXPECT_EQ(cls->whollyFreeBlocks, 0u);
  EXPECT_EQ(cls->freeElements, 0u);

  for (int i = 0; i < 4; ++i) SmallAlloc_Free(s.sa, e[i]);  // b1 empties: kept as the spare
  EXPECT_EQ(cls->whollyFreeBlocks, 1u);
  EXPECT_EQ(cls->freeElements, 4u);
  EXPECT_EQ(Blocks(s.sa), (std::vector<SmallAllocBlock*>{b3, b2, b1}));

  for (int i = 4; i < 8; ++i) SmallAlloc_Free(s.sa, e[i]);  // b2 empties: a spare exists, b2 goes
  EXPECT_EQ(cls->whollyFreeBlocks, 1u);
  EXPECT_EQ(cls->freeElements, 4u);
  EXPECT_EQ(Blocks(s.sa), (std::vector<SmallAllocBlock*>{b3, b1}));

  for (int i = 8; i < 12; ++i) SmallAlloc_Free(s.sa, e[i]);  // the current block is always kept
  EXPECT_EQ(cls->whollyFreeBlocks, 2u);
  EXPECT_EQ(cls->freeElements, 8u);
  EXPECT_EQ(Blocks(s.sa), (std::vector<SmallAllocBlock*>{b3, b1}));
  EXPECT_TRUE(CheckSmallAlloc(s.sa));

  // Taking from a wholly free block lowers the count again.
  void* p = SmallAlloc_Alloc(s.sa, 8, 0);
  EXPECT_EQ(BlockOfElement(p), b3);
  EXPECT_EQ(cls->whollyFreeBlocks, 1u);
  SmallAlloc_Free(s.sa, p);
}

TEST(SmallAllocFree, EveryElementFindsItsBlockFromItsAddressWhicheverAllocatorFreesIt) {
  ScopedSmallAlloc a(32768);
  ScopedSmallAlloc other(8192);
  for (size_t size : {size_t{0}, size_t{24}, size_t{48}, size_t{2040}, size_t{9000}, size_t{40000}}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char*> e;
    e.push_back(static_cast<unsigned char*>(SmallAlloc_Alloc(a.sa, size, 0)));
    const SmallAllocClass* cls = BlockOfElement(e[0])->owner;
    ASSERT_EQ(cls, a.sa->classes[SmallAlloc_ClassOf(size)]);
    // A full block and one element of the next.
    for (uint32_t i = 0; i < cls->elementsPerBlock; ++i)
      e.push_back(static_cast<unsigned char*>(SmallAlloc_Alloc(a.sa, size, 0)));
    std::vector<SmallAllocBlock*> blocks = Blocks(a.sa, cls);
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t i = 0; i < e.size(); ++i) {
      SmallAllocBlock* b = BlockOfElement(e[i]);
      ASSERT_TRUE(b == blocks[0] || b == blocks[1]) << i;
      EXPECT_EQ(Addr(b) % SMALLALLOC_BLOCK_ALIGNMENT, 0u);
      uintptr_t first = Addr(b) + sizeof(SmallAllocBlock);
      ASSERT_GE(Addr(e[i]), first) << i;
      EXPECT_EQ((Addr(e[i]) - first) % cls->elementSize, 0u) << i;
      EXPECT_LT((Addr(e[i]) - first) / cls->elementSize, cls->elementsPerBlock) << i;
      std::memset(e[i], static_cast<int>(i), size);  // the element's bytes are all the caller's
    }
    for (size_t i = 0; i < e.size(); ++i) {
      for (size_t k = 0; k < size; k += 97) ASSERT_EQ(e[i][k], static_cast<unsigned char>(i)) << i;
    }
    // Freed through another allocator, each element still goes back to its own block.
    for (size_t i = 0; i < e.size(); i += 2) SmallAlloc_Free(other.sa, e[i]);
    EXPECT_TRUE(List_IsEmpty(&other.sa->blocks));
    EXPECT_TRUE(CheckSmallAlloc(a.sa));
    EXPECT_EQ(cls->freeElements, 2 * cls->elementsPerBlock - (e.size() / 2));
    for (size_t i = 1; i < e.size(); i += 2) SmallAlloc_Free(a.sa, e[i]);
    EXPECT_TRUE(CheckSmallAlloc(a.sa));
    // Both blocks are empty; one of them may have gone back to the heap.
    EXPECT_EQ(cls->freeElements, cls->elementsPerBlock * Blocks(a.sa, cls).size());
  }
}

TEST(SmallAllocAlloc, RandomWorkloadKeepsCountersAndContents) {
  ScopedSmallAlloc s(256);
  struct Live {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  std::mt19937 rng(777);
  for (int step = 0; step < 4000; ++step) {
    if (live.empty() || rng() % 100 < 52) {
      size_t size = rng() % 5 == 0 ? rng() % 300 : rng() % 40;
      auto* p = static_cast<unsigned char*>(SmallAlloc_Alloc(s.sa, size, 0));
      ASSERT_NE(p, nullptr);
      auto fill = static_cast<unsigned char>(step);
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    } else {
      size_t i = rng() % live.size();
      for (size_t k = 0; k < live[i].size; ++k) ASSERT_EQ(live[i].p[k], live[i].fill) << "step " << step;
      SmallAlloc_Free(s.sa, live[i].p);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (step % 16 == 0) {
      ASSERT_TRUE(CheckSmallAlloc(s.sa)) << "step " << step;
    }
  }
  for (const Live& l : live) SmallAlloc_Free(s.sa, l.p);
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
}

TEST(SmallAllocAlloc, ClassTableGrowthFailureReturnsNull) {
  CountdownGuard guard;
  ScopedSmallAlloc s(8192);
  Heap_SetFailCountdown(1);
  EXPECT_EQ(SmallAlloc_Alloc(s.sa, 3000, 0), nullptr);
  EXPECT_EQ(s.sa->tableLength, 256u);
  void* p = SmallAlloc_Alloc(s.sa, 3000, 0);  // class 375
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(s.sa->tableLength, 376u);
  for (uint32_t c = 256; c < 375; ++c) ASSERT_EQ(s.sa->classes[c], nullptr);  // the growth is zero-filled
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
  SmallAlloc_Free(s.sa, p);
}

TEST(SmallAllocAlloc, ClassRecordOrBlockFailureReturnsNull) {
  CountdownGuard guard;
  ScopedSmallAlloc s(8192);
  Heap_SetFailCountdown(1);  // the class record
  EXPECT_EQ(SmallAlloc_Alloc(s.sa, 40, 0), nullptr);
  EXPECT_EQ(s.sa->classes[5], nullptr);

  Heap_SetFailCountdown(2);  // the record is made, its first block fails
  EXPECT_EQ(SmallAlloc_Alloc(s.sa, 40, 0), nullptr);
  ASSERT_NE(s.sa->classes[5], nullptr);
  EXPECT_EQ(s.sa->classes[5]->current, nullptr);
  EXPECT_TRUE(List_IsEmpty(&s.sa->blocks));

  std::vector<void*> e;
  for (uint32_t i = 0; i < s.sa->classes[5]->elementsPerBlock; ++i) e.push_back(SmallAlloc_Alloc(s.sa, 40, 0));
  ASSERT_NE(e.back(), nullptr);
  Heap_SetFailCountdown(1);  // the class is full: a second block is needed and fails
  EXPECT_EQ(SmallAlloc_Alloc(s.sa, 40, 0), nullptr);
  EXPECT_EQ(s.sa->classes[5]->current, nullptr);
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
  SmallAlloc_Free(s.sa, e[0]);  // a freed element serves again although the current block was lost
  void* p = SmallAlloc_Alloc(s.sa, 40, 0);
  EXPECT_EQ(p, e[0]);
  e[0] = p;
  for (void* q : e) SmallAlloc_Free(s.sa, q);
  EXPECT_TRUE(CheckSmallAlloc(s.sa));
}
