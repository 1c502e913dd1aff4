// geometry_test.cpp — points and rectangles with inclusive edges, their makers, assignment and
// the conversion to Win32 rectangles.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ogs/geometry.h"

namespace {

using ogs_ns::MakePoint;
using ogs_ns::MakeRect;
using ogs_ns::Point;
using ogs_ns::Rect;

// Checks the arithmetic of points and rectangles whose right and bottom edges belong to the
// rectangle, so a width is right - left + 1. Rectangles are compared by their four edges, copied
// into a plain struct that can be tested for equality and printed when a check fails. A table runs
// the changing operations, one fresh rectangle per row. The remaining tests cover the independence
// of copies, operations of an object on itself, and the conversion to Win32 rectangles with
// exclusive edges.
struct Edges {
  int32_t left, top, right, bottom;
};

// Copies the values out, so the result stays usable after a temporary rectangle, as in
// EdgesOf(*MakeRect()), has been released.
Edges EdgesOf(const Rect& r) { return {r.GetLeft(), r.GetTop(), r.GetRight(), r.GetBottom()}; }

// Stands in the same namespace as Edges, so EXPECT_EQ finds it by argument-dependent lookup. The
// same holds for the stream operator, which prints the edges of a failed comparison.
bool operator==(const Edges& a, const Edges& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const Edges& e) {
  return os << "{" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << "}";
}

TEST(MakeRect, EveryFormGivesItsEdges) {
  EXPECT_EQ(EdgesOf(*MakeRect()), (Edges{0, 0, 0, 0}));
  EXPECT_EQ(MakeRect()->GetWidth(), 1);  // the pixel (0, 0), not nothing
  EXPECT_EQ(MakeRect()->GetHeight(), 1);
  EXPECT_EQ(EdgesOf(*MakeRect(7)), (Edges{7, 7, 7, 7}));
  // Two arguments are a position, not a size: the result is the single pixel (3, 9).
  EXPECT_EQ(EdgesOf(*MakeRect(3, 9)), (Edges{3, 9, 3, 9}));
  EXPECT_EQ(EdgesOf(*MakeRect(1, 2, 3, 4)), (Edges{1, 2, 3, 4}));
}

TEST(MakePoint, EveryFormGivesItsCoordinates) {
  EXPECT_EQ(MakePoint()->GetX(), 0);
  EXPECT_EQ(MakePoint()->GetY(), 0);
  EXPECT_EQ(MakePoint(-4)->GetX(), -4);
  EXPECT_EQ(MakePoint(-4)->GetY(), -4);
  EXPECT_EQ(MakePoint(5, -6)->GetX(), 5);
  EXPECT_EQ(MakePoint(5, -6)->GetY(), -6);
}

TEST(Rect, OperationsOnInclusiveEdges) {
  // Returns an owning holder, so in *p(1, 2) the point lives until the end of that call and the
  // rectangle must copy what it needs. The rows capture p by reference, which works because p
  // outlives them.
  auto p = [](int32_t x, int32_t y) { return MakePoint(x, y); };
  struct Row {
    const char* name;
    Edges start;
    // A std::function rather than a function pointer, because the rows that use p have captures.
    std::function<void(Rect&)> change;
    Edges expected;
  };
  // Sizes set the far edge to start + size - 1: with left 2, SetWidth(10) gives right 11,
  // SetWidth(0) gives 1 and SetWidth(-3) gives -2. SetTopLeft changes two edges and leaves the
  // others, while MoveTo shifts all four: moving 0..4 to 10 gives 10..14. MoveTo keeps even a
  // negative extent, so 5..2 moved to 0 becomes 0..-3.
  const Row rows[] = {
      {"SetLeft", {0, 0, 4, 4}, [](Rect& r) { r.SetLeft(2); }, {2, 0, 4, 4}},
      {"SetBottom", {0, 0, 4, 4}, [](Rect& r) { r.SetBottom(9); }, {0, 0, 4, 9}},
      {"SetWidth", {2, 0, 4, 4}, [](Rect& r) { r.SetWidth(10); }, {2, 0, 11, 4}},
      {"SetWidth 0", {2, 0, 4, 4}, [](Rect& r) { r.SetWidth(0); }, {2, 0, 1, 4}},
      {"SetWidth negative", {2, 0, 4, 4}, [](Rect& r) { r.SetWidth(-3); }, {2, 0, -2, 4}},
      {"SetHeight", {0, 5, 4, 6}, [](Rect& r) { r.SetHeight(3); }, {0, 5, 4, 7}},
      {"SetTopLeft changes the size", {0, 0, 4, 4}, [](Rect& r) { r.SetTopLeft(10, 20); }, {10, 20, 4, 4}},
      {"SetTopLeft point", {0, 0, 4, 4}, [&](Rect& r) { r.SetTopLeft(*p(1, 2)); }, {1, 2, 4, 4}},
      {"SetBottomRight", {0, 0, 4, 4}, [](Rect& r) { r.SetBottomRight(8, 9); }, {0, 0, 8, 9}},
      {"SetBottomRight point", {0, 0, 4, 4}, [&](Rect& r) { r.SetBottomRight(*p(6, 7)); }, {0, 0, 6, 7}},
      {"SetSize", {1, 1, 4, 4}, [](Rect& r) { r.SetSize(3, 5); }, {1, 1, 3, 5}},
      {"SetSize point", {1, 1, 4, 4}, [&](Rect& r) { r.SetSize(*p(10, 1)); }, {1, 1, 10, 1}},
      {"AddLeft", {0, 0, 4, 4}, [](Rect& r) { r.AddLeft(-2); }, {-2, 0, 4, 4}},
      {"AddTop", {0, 0, 4, 4}, [](Rect& r) { r.AddTop(3); }, {0, 3, 4, 4}},
      {"AddRight", {0, 0, 4, 4}, [](Rect& r) { r.AddRight(3); }, {0, 0, 7, 4}},
      {"AddWidth is AddRight", {0, 0, 4, 4}, [](Rect& r) { r.AddWidth(3); }, {0, 0, 7, 4}},
      {"AddBottom", {0, 0, 4, 4}, [](Rect& r) { r.AddBottom(-1); }, {0, 0, 4, 3}},
      {"AddHeight is AddBottom", {0, 0, 4, 4}, [](Rect& r) { r.AddHeight(-1); }, {0, 0, 4, 3}},
      {"AddTopLeft", {0, 0, 4, 4}, [](Rect& r) { r.AddTopLeft(1, 2); }, {1, 2, 4, 4}},
      {"AddTopLeft point", {0, 0, 4, 4}, [&](Rect& r) { r.AddTopLeft(*p(-1, -2)); }, {-1, -2, 4, 4}},
      {"AddBottomRight", {0, 0, 4, 4}, [](Rect& r) { r.AddBottomRight(1, 2); }, {0, 0, 5, 6}},
      {"AddBottomRight point", {0, 0, 4, 4}, [&](Rect& r) { r.AddBottomRight(*p(2, 1)); }, {0, 0, 6, 5}},
      {"OffsetX", {0, 0, 4, 4}, [](Rect& r) { r.OffsetX(5); }, {5, 0, 9, 4}},
      {"OffsetY", {0, 0, 4, 4}, [](Rect& r) { r.OffsetY(-5); }, {0, -5, 4, -1}},
      {"Offset", {0, 0, 4, 4}, [](Rect& r) { r.Offset(1, 1); }, {1, 1, 5, 5}},
      {"Offset point", {0, 0, 4, 4}, [&](Rect& r) { r.Offset(*p(2, 3)); }, {2, 3, 6, 7}},
      {"MoveToX keeps the width", {2, 0, 4, 4}, [](Rect& r) { r.MoveToX(10); }, {10, 0, 12, 4}},
      {"MoveToY keeps the height", {0, 2, 4, 4}, [](Rect& r) { r.MoveToY(-1); }, {0, -1, 4, 1}},
      {"MoveTo keeps the size", {0, 0, 4, 4}, [](Rect& r) { r.MoveTo(10, 20); }, {10, 20, 14, 24}},
      {"MoveTo point", {0, 0, 4, 4}, [&](Rect& r) { r.MoveTo(*p(10, 20)); }, {10, 20, 14, 24}},
      {"MoveTo keeps a negative width", {5, 0, 2, 0}, [](Rect& r) { r.MoveTo(0, 0); }, {0, 0, -3, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Owned<Rect> r = MakeRect(row.start.left, row.start.top, row.start.right, row.start.bottom);
    row.change(*r);
    EXPECT_EQ(EdgesOf(*r), row.expected);
  }
}

TEST(Rect, WidthAndHeightMayBeZeroOrNegative) {
  Owned<Rect> r = MakeRect(0, 0, 4, 4);
  // The top-left corner passes the bottom-right one and nothing is swapped or clamped: the width
  // is 4 - 10 + 1 = -5, the height 4 - 20 + 1 = -15. SetWidth(0) then puts the right edge at 10 -
  // 1 = 9.
  r->SetTopLeft(10, 20);
  EXPECT_EQ(r->GetWidth(), -5);
  EXPECT_EQ(r->GetHeight(), -15);
  r->SetWidth(0);
  EXPECT_EQ(r->GetWidth(), 0);
  EXPECT_EQ(r->GetRight(), 9);
}

TEST(Rect, PointGettersMakeIndependentPoints) {
  Owned<Rect> r = MakeRect(3, 4, 9, 9);
  Owned<Point> topLeft = r->GetTopLeft();
  Owned<Point> bottomRight = r->GetBottomRight();
  // The size comes back as a point, with the width in x and the height in y: 9 - 3 + 1 = 7 and 9 -
  // 4 + 1 = 6.
  Owned<Point> size = r->GetSize();
  EXPECT_EQ(topLeft->GetX(), 3);
  EXPECT_EQ(topLeft->GetY(), 4);
  EXPECT_EQ(bottomRight->GetX(), 9);
  EXPECT_EQ(bottomRight->GetY(), 9);
  EXPECT_EQ(size->GetX(), 7);
  EXPECT_EQ(size->GetY(), 6);
  // Changing and then releasing the returned point must not reach the rectangle, so the getter has
  // to make a new point and not expose the corner.
  topLeft->Set(100, 100);
  topLeft.Reset();
  EXPECT_EQ(EdgesOf(*r), (Edges{3, 4, 9, 9}));
}

TEST(Rect, CloneIsIndependent) {
  Owned<Rect> r = MakeRect(1, 2, 3, 4);
  Owned<Rect> copy = r->Clone();
  r->Offset(10, 10);
  EXPECT_EQ(EdgesOf(*copy), (Edges{1, 2, 3, 4}));
  EXPECT_NE(copy.get(), r.get());
}

TEST(Point, OperationsIncludingThePointItself) {
  Owned<Point> p = MakePoint(3, 4);
  p->AddX(1);
  p->AddY(-1);
  EXPECT_EQ(p->GetX(), 4);
  EXPECT_EQ(p->GetY(), 3);
  p->Add(1, 1);
  EXPECT_EQ(p->GetX(), 5);
  EXPECT_EQ(p->GetY(), 4);
  // Adding the point to itself doubles both coordinates.
  p->Add(*p);
  EXPECT_EQ(p->GetX(), 10);
  EXPECT_EQ(p->GetY(), 8);
  p->Set(*p);
  EXPECT_EQ(p->GetX(), 10);
  EXPECT_EQ(p->GetY(), 8);
  // 10 - 4 = 6 and 8 - 10 = -2; coordinates may become negative.
  p->Subtract(*MakePoint(4, 10));
  EXPECT_EQ(p->GetX(), 6);
  EXPECT_EQ(p->GetY(), -2);
  p->SetX(-7);
  p->SetY(8);
  Owned<Point> copy = p->Clone();
  p->Set(0, 0);
  EXPECT_EQ(copy->GetX(), -7);
  EXPECT_EQ(copy->GetY(), 8);
}

TEST(Assign, CopiesThroughTheInterfaces) {
  Owned<Rect> target = MakeRect(0, 0, 1, 1);
  Owned<Rect> source = MakeRect(-5, 6, 7, -8);
  // The result is a reference to the target itself, hence the comparison of addresses. The edges
  // are copied as they are: a bottom of -8 above a top of 6 is not put in order.
  EXPECT_EQ(&ogs_ns::AssignRect(*target, *source), target.get());
  EXPECT_EQ(EdgesOf(*target), (Edges{-5, 6, 7, -8}));
  // A rectangle assigned to itself stays.
  ogs_ns::AssignRect(*target, *target);
  EXPECT_EQ(EdgesOf(*target), (Edges{-5, 6, 7, -8}));
  Owned<Point> point = MakePoint(1, 1);
  EXPECT_EQ(&ogs_ns::AssignPoint(*point, *MakePoint(9, -9)), point.get());
  EXPECT_EQ(point->GetX(), 9);
  EXPECT_EQ(point->GetY(), -9);
}

TEST(ToWin32Rect, RightAndBottomOneFurtherOutAndMovedByTheOrigin) {
  // Left uninitialised on purpose of the checks: each edge read below must have been written by
  // the conversion.
  RECT r;
  ogs_ns::ToWin32Rect(*MakeRect(0, 0, 99, 1), MakePoint(0, 0).get(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(r.bottom, 2);
  // Left 5 - 5 = 0, top 6 + 10 = 16, right 7 + 1 - 5 = 3, bottom 8 + 1 + 10 = 19. The origin is
  // added and the far edges go one further out.
  ogs_ns::ToWin32Rect(*MakeRect(5, 6, 7, 8), MakePoint(-5, 10).get(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 19);
  // A null origin means no shift; the right edge still goes from 7 to 8.
  ogs_ns::ToWin32Rect(*MakeRect(5, 6, 7, 8), nullptr, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 8);
}

}  // namespace
