// pvector_test.cpp — exact sizing, element transfer and disposal of the vector template.
#include "base/pvector.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/owned.h"
#include "base/pool.h"
#include "support/private_pool_test.h"

namespace {

// Checks the block size that the pool recorded against count elements plus the header, so spare
// capacity would show up as a mismatch.
class PVectorTest : public PrivatePoolTest {
 protected:
  // The array is a sized block of exactly count elements.
  template <class T>
  void ExpectExact(const PVector<T>& v) {
    ASSERT_NE(v.data(), nullptr);
    EXPECT_EQ(Pool_SizedTotal(v.data()), sizeof(T) * v.count() + POOL_SIZED_HEADER);
  }

};

std::vector<int> Values(const PVector<int>& v) { return std::vector<int>(v.begin(), v.end()); }

// The vector has no spare room, so inserting or erasing elements replaces the array and old
// element pointers become invalid. Zero-sized changes leave contents alone, and on an empty vector
// they allocate nothing.
TEST_F(PVectorTest, EverySizeChangeAllocatesAnExactArray) {
  PVector<int> v(&alloc_);
  EXPECT_EQ(v.data(), nullptr);
  v.InsertDefault(0, 0);
  EXPECT_EQ(v.data(), nullptr);
  v.InsertDefault(0, 3);
  ExpectExact(v);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 0, 0}));
  v[0] = 1;
  v[2] = 3;
  int* before = v.data();
  // Inserting two zeros at index 2 turns {1, 0, 3} into {1, 0, 0, 0, 3}, the tail moving behind
  // the gap.
  v.InsertDefault(2, 2);
  EXPECT_NE(v.data(), before);
  ExpectExact(v);
  EXPECT_EQ(Values(v), (std::vector<int>{1, 0, 0, 0, 3}));
  v.EraseN(1, 0);
  EXPECT_EQ(Values(v), (std::vector<int>{1, 0, 0, 0, 3}));
  v.EraseN(1, 3);
  ExpectExact(v);
  EXPECT_EQ(Values(v), (std::vector<int>{1, 3}));
  // The position points into the old array; the returned pointer refers to the new element in the
  // new one, so callers continue with the result.
  int* p = v.Insert(v.data() + 1, 2);
  EXPECT_EQ(p, v.data() + 1);
  EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3}));
  v.Insert(v.end(), 4);
  EXPECT_EQ(*v.PrependDefault(1), 0);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(PVectorTest, ResizeSameCountZeroAndClear) {
  PVector<int> v(&alloc_);
  int* data = v.Resize(4);
  EXPECT_EQ(v.count(), 4u);
  // An unchanged count returns the same array without reallocating.
  EXPECT_EQ(v.Resize(4), data);
  int* empty = v.Resize(0);
  EXPECT_EQ(v.count(), 0u);
  ASSERT_NE(empty, nullptr);  // an empty sized block, not null
  EXPECT_EQ(Pool_SizedTotal(empty), POOL_SIZED_HEADER);
  v.Resize(2);
  // Unlike Resize(0), Clear gives the block back and leaves a null array.
  v.Clear();
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.count(), 0u);
}

struct IdPair {
  int32_t id = -1;
  int32_t index = 0;
};

TEST_F(PVectorTest, DefaultElementsComeFromTheElementType) {
  PVector<IdPair> v(&alloc_);
  v.Resize(2);
  EXPECT_EQ(v[1].id, -1);
  EXPECT_EQ(v[1].index, 0);
}

// Release only counts, so the owners can be pointed at objects on the stack without freeing them.
struct Counted {
  static int released;
  virtual ~Counted() = default;
  virtual void Release() { ++released; }
};
int Counted::released = 0;

TEST_F(PVectorTest, OwnedPointersFreedOnEraseKeptOnMove) {
  Counted objs[4];
  Counted::released = 0;
  {
    PVector<Owned<Counted>> v(&alloc_);
    v.Resize(4);
    for (int i = 0; i < 4; ++i) v[i].Reset(&objs[i]);
    // The vector becomes objs[0], three null owners, then objs[1] to objs[3] at indexes 4 to 6. No
    // release may happen, as ownership only changes place.
    v.InsertDefault(1, 3);  // every element moved into a new array
    EXPECT_EQ(Counted::released, 0);
    EXPECT_EQ(v[0].get(), &objs[0]);
    EXPECT_EQ(v[4].get(), &objs[1]);
    v.EraseN(4, 2);  // objs[1] and objs[2]
    EXPECT_EQ(Counted::released, 2);
    EXPECT_EQ(v[4].get(), &objs[3]);
    // Null owners release nothing, so only objs[3] adds to the count. objs[0] follows when the
    // vector goes out of scope.
    v.Resize(1);  // the three null owners and objs[3]
    EXPECT_EQ(Counted::released, 3);
  }
  EXPECT_EQ(Counted::released, 4);
}

// A layout cell like the text editor's: it owns two drawing objects that its transfer constructor
// takes over and its destructor releases.
struct Drawing {
  static int alive;
  Drawing() { ++alive; }
  ~Drawing() { --alive; }
};
int Drawing::alive = 0;

struct Cell {
  static int transfers;
  Drawing* glyph = nullptr;
  Drawing* mark = nullptr;
  int line = 0;
  int column = 0;
  Cell() = default;
  // The source's pointers must be cleared because its destructor still runs, and would otherwise
  // delete objects the new cell now owns.
  Cell(Cell&& other) noexcept : glyph(other.glyph), mark(other.mark), line(other.line), column(other.column) {
    other.glyph = other.mark = nullptr;
    ++transfers;
  }
  // With assignment deleted, the vector can shift elements only by constructing them in place.
  Cell& operator=(Cell&&) = delete;
  ~Cell() {
    // Must match the allocator that created the objects; the cells themselves live on the vector's
    // own allocator.
    if (glyph != nullptr) DefaultAllocator->Delete(glyph);
    if (mark != nullptr) DefaultAllocator->Delete(mark);
  }
};
int Cell::transfers = 0;

TEST_F(PVectorTest, CellsMoveWithTheirTransferConstructor) {
  Drawing::alive = 0;
  Cell::transfers = 0;
  {
    PVector<Cell> v(&alloc_);
    v.Resize(3);
    for (uint32_t i = 0; i < 3; ++i) {
      v[i].glyph = DefaultAllocator->New<Drawing>();
      v[i].mark = DefaultAllocator->New<Drawing>();
      v[i].line = static_cast<int>(i);
    }
    EXPECT_EQ(Drawing::alive, 6);
    v.InsertDefault(0, 1);
    // One transfer for each existing cell; the new first cell is default constructed.
    EXPECT_EQ(Cell::transfers, 3);
    EXPECT_EQ(Drawing::alive, 6);  // moved cells keep their objects, the leftovers own none
    EXPECT_EQ(v[3].line, 2);
    EXPECT_NE(v[3].glyph, nullptr);
    v.EraseN(1, 1);  // the erased cell releases both of its objects
    EXPECT_EQ(Drawing::alive, 4);
    EXPECT_EQ(v[1].line, 1);
  }
  EXPECT_EQ(Drawing::alive, 0);
}

TEST_F(PVectorTest, RangeOperationsOfNodeData) {
  PVector<int> v(&alloc_);
  const int abc[] = {1, 2, 3};
  v.Assign(abc, 3);
  EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3}));
  // Zero counts differ by operation: Assign drops the array, while AssignFill leaves the old
  // contents in place. A null fill value stands for default elements.
  v.Assign(abc, 0);
  EXPECT_EQ(v.data(), nullptr);
  v.AssignFill(nullptr, 2);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 0}));
  v.AssignFill(abc, 0);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 0}));
  v.InsertRange(1, abc, 3);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 2, 3, 0}));
  int seven = 7;
  v.InsertN(0, &seven, 2);
  // The value has to be read before the old array is given back, because the append reallocates.
  v.AppendN(&v[0], 1);  // a value inside the array itself
  EXPECT_EQ(Values(v), (std::vector<int>{7, 7, 0, 1, 2, 3, 0, 7}));
  ExpectExact(v);

  int* before = v.data();
  v.OverwriteRange(2, abc, 3);  // inside: in place
  EXPECT_EQ(v.data(), before);
  EXPECT_EQ(Values(v), (std::vector<int>{7, 7, 1, 2, 3, 3, 0, 7}));
  // Starting at 6 of 8 elements with three to write, the vector grows to 6 + 3 = 9; the first six
  // are kept.
  v.OverwriteRange(6, abc, 3);  // beyond the end: index + n elements
  EXPECT_EQ(Values(v), (std::vector<int>{7, 7, 1, 2, 3, 3, 1, 2, 3}));
  ExpectExact(v);
  v.OverwriteN(1, &seven, 0);
  EXPECT_EQ(v.count(), 9u);
  int nine = 9;
  // Index 8 is the last element, so one value overwrites it and the second extends the count to
  // 10.
  v.OverwriteN(8, &nine, 2);
  EXPECT_EQ(Values(v), (std::vector<int>{7, 7, 1, 2, 3, 3, 1, 2, 9, 9}));

  PVector<int> e(&alloc_);
  // The index is ignored here: the result holds two elements, not 5 + 2.
  e.OverwriteRange(5, abc, 2);  // an empty vector becomes a copy
  EXPECT_EQ(Values(e), (std::vector<int>{1, 2}));
}

// The same array changes owner, so no element is copied and the source ends with a null array.
TEST_F(PVectorTest, MoveTransfersTheArray) {
  PVector<int> a(&alloc_);
  a.Resize(3);
  int* data = a.data();
  PVector<int> b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b.data(), data);
  EXPECT_EQ(b.count(), 3u);
}

// Covers a plain integer and a 16-byte struct, checking one field on each side of the exchange.
TEST(SwapTest, ExchangesValues) {
  int a = 1, b = 2;
  Swap(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  struct Rec16 {
    int32_t w[4];
  } r{{1, 2, 3, 4}}, s{{5, 6, 7, 8}};
  Swap(r, s);
  EXPECT_EQ(r.w[0], 5);
  EXPECT_EQ(s.w[3], 4);
}

}  // namespace
