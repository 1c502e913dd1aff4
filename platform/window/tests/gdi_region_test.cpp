// gdi_region_test.cpp — rectangle regions: set operations, boxes, points and offsets.
//
// The window manager keeps update regions with these calls and the drawing layer builds its
// repaint areas with them, so the set results are checked exactly, through the kind, the box
// and points on both sides of every edge.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"

namespace {

// One set operation and its expected result. `kind` is expected both from CombineRgn and from
// GetRgnBox. Boxes exclude their right and bottom edge, and an empty result has an all-zero box.
struct CombineRow {
  const char* name;
  RECT a;
  RECT b;
  int mode;
  int kind;
  RECT box;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

// Runs one row on regions of its own. A failed ASSERT leaves only this function, so the remaining
// rows are still checked.
void CheckCombine(const CombineRow& row) {
  // Adds the row's name to every failure reported from here on, as the line numbers are the same
  // for all rows.
  SCOPED_TRACE(row.name);
  HRGN a = CreateRectRgnIndirect(&row.a);
  HRGN b = CreateRectRgnIndirect(&row.b);
  // CombineRgn stores into an existing region and does not create one, so the target starts out
  // empty.
  HRGN dst = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(CombineRgn(dst, a, b, row.mode), row.kind);
  RECT box;
  EXPECT_EQ(GetRgnBox(dst, &box), row.kind);
  EXPECT_TRUE(gdi_test::SameRect(box, row.box))
      << box.left << "," << box.top << "," << box.right << "," << box.bottom;
  for (POINT p : row.inside) EXPECT_TRUE(PtInRegion(dst, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : row.outside) EXPECT_FALSE(PtInRegion(dst, p.x, p.y)) << p.x << "," << p.y;
  // The operands stay as they were.
  RECT ra;
  GetRgnBox(a, &ra);
  // A region without width reports the all-zero box instead of the corners it was made from.
  EXPECT_TRUE(gdi_test::SameRect(ra, row.a.right > row.a.left ? row.a : RECT{0, 0, 0, 0}));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(dst));
}

TEST(Region, CombineFollowsSetSemantics) {
  // The kind shows whether touching rectangles were merged into one, and the points show what the
  // box cannot. Two overlapping squares have the box 0,0,15,15, yet 14,0 belongs to neither. For
  // the hole at 10,10,20,20, pixel 19,19 is cut out while 20,15 remains.
  const std::vector<CombineRow> rows = {
      {"or of side by side squares is one rectangle", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR,
       SIMPLEREGION, {0, 0, 20, 10}, {{0, 0}, {9, 9}, {10, 0}, {19, 9}}, {{20, 0}, {0, 10}}},
      {"or of stacked squares is one rectangle", {0, 0, 10, 10}, {0, 10, 10, 20}, RGN_OR,
       SIMPLEREGION, {0, 0, 10, 20}, {{5, 9}, {5, 10}, {9, 19}}, {{10, 5}, {5, 20}}},
      {"or of overlapping squares", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION,
       {0, 0, 15, 15}, {{0, 0}, {14, 14}, {9, 5}}, {{14, 0}, {0, 14}, {10, 4}, {4, 10}}},
      {"or with an empty rectangle", {2, 3, 8, 9}, {5, 5, 5, 5}, RGN_OR, SIMPLEREGION,
       {2, 3, 8, 9}, {{2, 3}, {7, 8}}, {{8, 8}, {7, 9}}},
      {"and of overlapping squares", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION,
       {5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{4, 5}, {10, 9}, {9, 10}}},
      {"and of touching squares is empty", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_AND, NULLREGION,
       {0, 0, 0, 0}, {}, {{9, 5}, {10, 5}}},
      {"diff cuts a hole", {0, 0, 30, 30}, {10, 10, 20, 20}, RGN_DIFF, COMPLEXREGION,
       {0, 0, 30, 30}, {{9, 15}, {20, 15}, {15, 9}, {15, 20}}, {{10, 10}, {19, 19}, {15, 15}}},
      {"diff of a covering rectangle is empty", {5, 5, 10, 10}, {0, 0, 20, 20}, RGN_DIFF,
       NULLREGION, {0, 0, 0, 0}, {}, {{5, 5}}},
      {"diff of the right half leaves the left half", {0, 0, 20, 10}, {10, 0, 20, 10}, RGN_DIFF,
       SIMPLEREGION, {0, 0, 10, 10}, {{9, 9}}, {{10, 0}}},
      {"xor of equal rectangles is empty", {1, 1, 4, 4}, {1, 1, 4, 4}, RGN_XOR, NULLREGION,
       {0, 0, 0, 0}, {}, {{2, 2}}},
      {"xor of overlapping squares", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION,
       {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}}},
      {"copy ignores the second operand", {3, 4, 5, 6}, {0, 0, 100, 100}, RGN_COPY, SIMPLEREGION,
       {3, 4, 5, 6}, {{3, 4}, {4, 5}}, {{5, 5}, {50, 50}}},
  };
  for (const CombineRow& row : rows) CheckCombine(row);
}

// The target is also the first operand here, and later the second, so the result must not
// overwrite an operand that is still being read.
TEST(Region, CombineIntoAnOperandAndAccumulate) {
  // The drawing layer ORs rectangle after rectangle into the same region.
  HRGN acc = CreateRectRgn(0, 0, 10, 10);
  for (int i = 1; i < 10; ++i) {
    HRGN r = CreateRectRgn(i * 10, 0, i * 10 + 10, 10);
    // Each rectangle starts where the last one ended, 10..20 up to 90..100, so the region has to
    // merge back into a single rectangle at every step.
    EXPECT_EQ(CombineRgn(acc, acc, r, RGN_OR), SIMPLEREGION);
    // The accumulated region does not depend on its operand, which can go right after the call.
    DeleteObject(r);
  }
  RECT box;
  EXPECT_EQ(GetRgnBox(acc, &box), SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 0, 100, 10}));
  HRGN hole = CreateRectRgn(40, 0, 60, 10);
  // Removing columns 40..59 leaves two separate pieces, 0..40 and 60..100.
  EXPECT_EQ(CombineRgn(acc, acc, hole, RGN_DIFF), COMPLEXREGION);
  // Adding the hole back closes the gap, and the pieces must merge into one rectangle again.
  EXPECT_EQ(CombineRgn(hole, acc, hole, RGN_OR), SIMPLEREGION);
  GetRgnBox(hole, &box);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 0, 100, 10}));
  DeleteObject(acc);
  DeleteObject(hole);
}

// Swapped corners are put in order, so 10,20,0,5 becomes 0,5,10,20. FillRect differs: it draws
// nothing for an inverted rectangle.
TEST(Region, RectangleRegionsOrderTheirCorners) {
  HRGN r = CreateRectRgn(10, 20, 0, 5);
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 5, 10, 20}));
  DeleteObject(r);
  // No width makes the region empty despite its height of 6, and its position is not kept in the
  // box.
  HRGN empty = CreateRectRgn(3, 3, 3, 9);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{0, 0, 0, 0}));
  DeleteObject(empty);
  EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
}

TEST(Region, OffsetMovesEveryPoint) {
  HRGN r = CreateRectRgn(0, 0, 10, 10);
  // The top edge moves to -3: regions may reach into negative coordinates and are not cut off at
  // zero.
  EXPECT_EQ(OffsetRgn(r, 5, -3), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{5, -3, 15, 7}));
  EXPECT_TRUE(PtInRegion(r, 5, -3));
  // This point was inside before the move and now lies just left of the new edge at 5.
  EXPECT_FALSE(PtInRegion(r, 4, 0));
  DeleteObject(r);
}

// Rectangle and region both exclude their right and bottom edges, so sharing only the coordinate
// 10 or 20 is not yet a common pixel.
TEST(Region, RectInRegionNeedsACommonPixel) {
  HRGN r = CreateRectRgn(10, 10, 20, 20);
  struct Row {
    RECT rect;
    BOOL meets;
  };
  const Row rows[] = {
      {{0, 0, 10, 10}, FALSE},    // touches the top-left corner only
      {{0, 0, 11, 11}, TRUE},     // shares pixel 10,10
      {{20, 10, 30, 20}, FALSE},  // right edge is outside
      {{19, 19, 25, 25}, TRUE},
      {{12, 12, 12, 18}, FALSE},  // no width
      {{0, 0, 100, 100}, TRUE},   // covers it
  };
  for (const Row& row : rows)
    EXPECT_EQ(RectInRegion(r, &row.rect), row.meets)
        << row.rect.left << "," << row.rect.top << "," << row.rect.right << "," << row.rect.bottom;
  EXPECT_FALSE(RectInRegion(r, nullptr));
  DeleteObject(r);
}

TEST(Region, BadHandlesAndModesFailWithoutChangingTheTarget) {
  // The target differs from the operand, so a failing call that still wrote to it would show in
  // the box check below.
  HRGN dst = CreateRectRgn(1, 1, 2, 2);
  HRGN a = CreateRectRgn(0, 0, 5, 5);
  EXPECT_EQ(CombineRgn(dst, a, a, 99), ERROR);
  EXPECT_EQ(CombineRgn(dst, a, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(nullptr, a, a, RGN_OR), ERROR);
  RECT box;
  EXPECT_EQ(GetRgnBox(dst, &box), SIMPLEREGION);
  EXPECT_TRUE(gdi_test::SameRect(box, RECT{1, 1, 2, 2}));
  EXPECT_EQ(GetRgnBox(dst, nullptr), ERROR);
  // A pen is no region.
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  // The cast only satisfies the compiler; the kind of object behind the handle is checked at run
  // time.
  EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(pen), &box), ERROR);
  DeleteObject(pen);
  // A deleted region is refused.
  EXPECT_TRUE(DeleteObject(a));
  // The other operand is valid, so the error can only come from the deleted one. No object is
  // created after the deletion, so nothing new can have taken over the old handle value.
  EXPECT_EQ(CombineRgn(dst, a, dst, RGN_OR), ERROR);
  EXPECT_EQ(OffsetRgn(a, 1, 1), ERROR);
  EXPECT_FALSE(PtInRegion(a, 1, 1));
  EXPECT_FALSE(DeleteObject(a));
  DeleteObject(dst);
}

}  // namespace
