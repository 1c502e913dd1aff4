// gdi_draw_test.cpp — the Win32 raster rules on pixels of a memory context, and object handling.
//
// Rectangles exclude their right and bottom edge, lines leave out their end pixel, ellipses stay
// inside their half-open box; the etched separator and the box outline of the drawing layer
// depend on exactly these pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi_test_support.h"
#include "win32/user.h"

using gdi_test::Canvas;
using gdi_test::kBlack;
using gdi_test::kBlue;
using gdi_test::kRed;
using gdi_test::kWhite;

namespace {

struct PixelRow {
  int x;
  int y;
  COLORREF colour;
};

void CheckPixels(const Canvas& canvas, const std::vector<PixelRow>& rows) {
  for (const PixelRow& row : rows)
    EXPECT_EQ(canvas.At(row.x, row.y), row.colour) << "pixel " << row.x << "," << row.y;
}

TEST(FillRect, ExcludesRightAndBottom) {
  Canvas canvas(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{2, 3, 6, 8};
  EXPECT_TRUE(FillRect(canvas.Dc(), &r, red));
  CheckPixels(canvas, {{2, 3, kRed}, {5, 7, kRed}, {6, 7, kWhite}, {5, 8, kWhite},
                       {1, 3, kWhite}, {2, 2, kWhite}});
  EXPECT_EQ(canvas.CountNot(kWhite), 4 * 5);
  // An inverted rectangle covers nothing.
  RECT inverted{10, 10, 5, 5};
  EXPECT_TRUE(FillRect(canvas.Dc(), &inverted, red));
  EXPECT_EQ(canvas.CountNot(kWhite), 4 * 5);
  DeleteObject(red);
}

TEST(FillRect, TakesSystemColourIndicesAsBrushes) {
  Canvas canvas(8, 8);
  for (int index : {COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_WINDOW}) {
    RECT r{0, 0, 8, 8};
    EXPECT_TRUE(FillRect(canvas.Dc(), &r, reinterpret_cast<HBRUSH>(intptr_t(index + 1))));
    EXPECT_EQ(canvas.At(7, 7), GetSysColor(index)) << index;
  }
}

TEST(FillRect, RefusesBadHandles) {
  Canvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  EXPECT_FALSE(FillRect(canvas.Dc(), &r, reinterpret_cast<HBRUSH>(pen)));
  EXPECT_FALSE(FillRect(nullptr, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
  DeleteObject(pen);
}

struct LineRow {
  POINT from;
  POINT to;
  std::vector<POINT> set;
  POINT omitted;
};

TEST(LineTo, LeavesOutTheEndPixel) {
  const std::vector<LineRow> rows = {
      {{0, 5}, {10, 5}, {{0, 5}, {5, 5}, {9, 5}}, {10, 5}},
      {{10, 5}, {0, 5}, {{10, 5}, {1, 5}}, {0, 5}},
      {{3, 0}, {3, 7}, {{3, 0}, {3, 6}}, {3, 7}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {4, 4}},
  };
  for (const LineRow& row : rows) {
    Canvas canvas(16, 16);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.Dc(), pen);
    POINT previous{-1, -1};
    MoveToEx(canvas.Dc(), row.from.x, row.from.y, &previous);
    EXPECT_EQ(previous.x, 0);
    EXPECT_TRUE(LineTo(canvas.Dc(), row.to.x, row.to.y));
    for (POINT p : row.set) EXPECT_EQ(canvas.At(p.x, p.y), kRed) << p.x << "," << p.y;
    EXPECT_EQ(canvas.At(row.omitted.x, row.omitted.y), kWhite);
    // One pixel per step along the longer axis, the end pixel left out.
    EXPECT_EQ(canvas.CountNot(kWhite), std::max(std::abs(row.to.x - row.from.x),
                                                std::abs(row.to.y - row.from.y)));
    // The end point becomes the current position.
    MoveToEx(canvas.Dc(), 0, 0, &previous);
    EXPECT_EQ(previous.x, row.to.x);
    EXPECT_EQ(previous.y, row.to.y);
    SelectObject(canvas.Dc(), old);
    DeleteObject(pen);
  }
}

TEST(LineTo, DrawsAnEtchedSeparator) {
  // A horizontal separator in 0,0,100,2: dark line on row 0, light line on row 1, columns 0-99.
  Canvas canvas(110, 4);
  HPEN dark = CreatePen(PS_SOLID, 1, kBlack);
  HPEN light = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(canvas.Dc(), dark);
  MoveToEx(canvas.Dc(), 0, 0, nullptr);
  LineTo(canvas.Dc(), 100, 0);
  SelectObject(canvas.Dc(), light);
  MoveToEx(canvas.Dc(), 0, 1, nullptr);
  LineTo(canvas.Dc(), 100, 1);
  EXPECT_EQ(SelectObject(canvas.Dc(), old), light);
  EXPECT_EQ(canvas.CountNot(kBlack, 0, 0, 100, 1), 0);
  EXPECT_EQ(canvas.CountNot(kRed, 0, 1, 100, 2), 0);
  EXPECT_EQ(canvas.CountNot(kWhite, 100, 0, 110, 4), 0);
  EXPECT_EQ(canvas.CountNot(kWhite, 0, 2, 110, 4), 0);
  DeleteObject(dark);
  DeleteObject(light);
}

TEST(Polyline, ClosedBoxOutlinesEveryEdgePixelOnce) {
  Canvas canvas(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  SelectObject(canvas.Dc(), pen);
  // The drawing layer's transparent box over the window rectangle 2,3,12,9.
  const POINT box[5] = {{2, 3}, {11, 3}, {11, 8}, {2, 8}, {2, 3}};
  EXPECT_TRUE(Polyline(canvas.Dc(), box, 5));
  EXPECT_EQ(canvas.CountNot(kBlue, 2, 3, 12, 4), 0);   // top
  EXPECT_EQ(canvas.CountNot(kBlue, 2, 8, 12, 9), 0);   // bottom
  EXPECT_EQ(canvas.CountNot(kBlue, 2, 3, 3, 9), 0);    // left
  EXPECT_EQ(canvas.CountNot(kBlue, 11, 3, 12, 9), 0);  // right
  EXPECT_EQ(canvas.CountNot(kWhite), 2 * 10 + 2 * 4);
  EXPECT_FALSE(Polyline(canvas.Dc(), box, 1));
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Rectangle, FramesWithThePenAndFillsWithTheBrush) {
  Canvas canvas(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldPen = SelectObject(canvas.Dc(), pen);
  HGDIOBJ oldBrush = SelectObject(canvas.Dc(), brush);
  EXPECT_TRUE(Rectangle(canvas.Dc(), 2, 2, 8, 6));
  CheckPixels(canvas, {{2, 2, kBlack}, {7, 2, kBlack}, {7, 5, kBlack}, {2, 5, kBlack},
                       {3, 3, kRed}, {6, 4, kRed}, {8, 2, kWhite}, {2, 6, kWhite}});
  EXPECT_EQ(canvas.CountNot(kWhite), 6 * 4);
  // Without an outline the fill ends one pixel earlier.
  SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
  EXPECT_TRUE(Rectangle(canvas.Dc(), 10, 10, 14, 13));
  EXPECT_EQ(canvas.CountNot(kWhite, 10, 10, 20, 20), 3 * 2);
  EXPECT_EQ(canvas.At(12, 11), kRed);
  EXPECT_EQ(canvas.At(13, 11), kWhite);
  SelectObject(canvas.Dc(), oldPen);
  SelectObject(canvas.Dc(), oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(Ellipse, StaysInsideItsHalfOpenBox) {
  Canvas canvas(30, 30);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(canvas.Dc(), pen);
  SelectObject(canvas.Dc(), brush);
  // As the drawing layer calls it: Ellipse(l, t, r - 1, b - 1) for the area 5,5..25,19.
  EXPECT_TRUE(Ellipse(canvas.Dc(), 5, 5, 25, 19));
  const RECT ink = canvas.Ink(kWhite);
  EXPECT_TRUE(gdi_test::SameRect(ink, RECT{5, 5, 25, 19}))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  CheckPixels(canvas, {{5, 5, kWhite}, {24, 18, kWhite}, {5, 12, kBlack}, {24, 12, kBlack},
                       {15, 5, kBlack}, {15, 18, kBlack}, {15, 12, kRed}});
  // Symmetric: the ellipse's pixels mirror left to right and top to bottom.
  for (int y = 5; y < 19; ++y)
    for (int x = 5; x < 25; ++x) ASSERT_EQ(canvas.At(x, y), canvas.At(29 - x, 23 - y)) << x << "," << y;
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(DrawFocusRect, InvertsEveryOtherFramePixelAndUndoesItself) {
  Canvas canvas(20, 20);
  RECT r{2, 2, 10, 8};
  EXPECT_TRUE(DrawFocusRect(canvas.Dc(), &r));
  EXPECT_EQ(canvas.At(2, 2), kBlack);
  EXPECT_EQ(canvas.At(3, 2), kWhite);
  EXPECT_EQ(canvas.At(4, 2), kBlack);
  EXPECT_EQ(canvas.At(9, 7), kBlack);
  EXPECT_EQ(canvas.CountNot(kWhite, 3, 3, 9, 7), 0);  // inside untouched
  EXPECT_EQ(canvas.CountNot(kWhite, 10, 0, 20, 20), 0);
  EXPECT_EQ(canvas.CountNot(kWhite), 12);  // half of the 24 frame pixels
  EXPECT_TRUE(DrawFocusRect(canvas.Dc(), &r));
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST(Clipping, ASelectedRegionLimitsDrawing) {
  Canvas canvas(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  HRGN second = CreateRectRgn(15, 0, 20, 2);
  CombineRgn(clip, clip, second, RGN_OR);
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(canvas.Dc(), clip)), COMPLEXREGION);
  // The context keeps a copy: the region can go at once.
  EXPECT_TRUE(DeleteObject(clip));
  DeleteObject(second);
  RECT all{0, 0, 20, 20};
  FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.CountNot(kWhite), 25 + 10);
  EXPECT_EQ(canvas.CountNot(kBlack, 5, 5, 10, 10), 0);
  EXPECT_EQ(canvas.CountNot(kBlack, 15, 0, 20, 2), 0);
}

TEST(GdiObjects, SelectionAnswersThePreviousObjectAndProtectsIt) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);  // deleted
  // Deleting the context releases its selections.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteDC(dc));
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, kBlack);
  EXPECT_EQ(GetStockObject(12345), nullptr);
}

TEST(GdiObjects, GetObjectDescribesPensAndBrushes) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof lp));
  EXPECT_EQ(CreatePen(7, 1, 0), nullptr);  // only solid and null pens
  HBRUSH brush = CreateSolidBrush(0xFF123456);  // top byte is no part of the colour
  LOGBRUSH lb{};
  GetObjectA(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, COLORREF(0x123456));
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetObjectA(rgn, sizeof lb, &lb), 0);
  DeleteObject(rgn);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace
