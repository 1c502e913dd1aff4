// painter_test.cpp — the painters on pixels: the etched separator, boxes, ellipses, polylines and
// text labels with their alignments, in the fixed-width metrics mode (every character 7 x 13).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogs/painter.h"
#include "ogs/shapes.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::kBlack;
using ogs_test::kBlue;
using ogs_test::kGreen;
using ogs_test::kRed;
using ogs_test::kWhite;
using ogs_test::MakeColouredBox;
using ogs_test::Scene;
using ogs_test::Show;

// Draws elements into a headless window and reads the pixels back. A typical test builds a Scene,
// gives an element its bounds and colours, moves it into the canvas with Show and calls Settle
// before it looks at the window. Bounds are inclusive but the expected RECTs are exclusive at the
// right and bottom, so bounds 0..99 appear as 0..100. Tests of invalidation call Settle once more
// to start from fresh counters, then Invalidate and Flush, and look at how often the host painted
// or erased.
class PainterTest : public ogs_test::OgsTest {};

// RECT is a plain C structure without an equality operator, so its sides are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives failed checks readable numbers, as a RECT has no stream output of its own.
std::string Str(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// The edges are inclusive. Without coloured neither colour is set, and the painter falls back to
// black and white.
Owned<Element> Separator(Win32Device* device, bool horizontal, bool swap, int32_t l, int32_t t, int32_t r, int32_t b,
                         bool coloured) {
  Owned<Element> e = MakeSeparator(device, horizontal, swap);
  e->SetBounds(MakeRect(l, t, r, b));
  if (coloured) {
    e->SetForeground(MakeColour(ogs_test::kRedRGBA));
    e->SetBackground(MakeColour(ogs_test::kBlueRGBA));
  }
  return e;
}

TEST_F(PainterTest, HorizontalSeparatorDrawsTheDarkRowThenTheLightRow) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "swapped" : "plain");
    // A new scene for each order, so that no pixels of the first run can satisfy the second.
    Scene scene(120, 20);
    EntryHolder entry = Show(*scene.canvas, Separator(scene.canvas.get(), true, swap, 0, 0, 99, 1, true));
    scene.Settle();
    // Swapping exchanges the colours, not the places: the first line is always row 0 and the
    // second row 1.
    const COLORREF first = swap ? kBlue : kRed, second = swap ? kRed : kBlue;
    EXPECT_TRUE(SameRect(scene.host.Find(first, 120, 20), RECT{0, 0, 100, 1})) << Str(scene.host.Find(first, 120, 20));
    EXPECT_TRUE(SameRect(scene.host.Find(second, 120, 20), RECT{0, 1, 100, 2}));
    // Column 100 is the first one outside the bounds 0..99.
    EXPECT_EQ(scene.host.Pixel(100, 0), kWhite);
  }
}

TEST_F(PainterTest, VerticalSeparatorDrawsColumnsInTheMiddle) {
  Scene scene(40, 60);
  // The Win32 rectangle (10, 0, 12, 50): the dark line in column 10, the light one in column 11.
  EntryHolder entry = Show(*scene.canvas, Separator(scene.canvas.get(), false, false, 10, 0, 11, 49, true));
  scene.Settle();
  EXPECT_TRUE(SameRect(scene.host.Find(kRed, 40, 60), RECT{10, 0, 11, 50})) << Str(scene.host.Find(kRed, 40, 60));
  EXPECT_TRUE(SameRect(scene.host.Find(kBlue, 40, 60), RECT{11, 0, 12, 50}));
  // A wider area puts the lines in its middle.
  Scene wide(40, 60);
  EntryHolder middle = Show(*wide.canvas, Separator(wide.canvas.get(), false, false, 0, 0, 19, 9, true));
  wide.Settle();
  // The area is 20 wide, so the dark line is in column 0 + 20 / 2 - 1 = 9, and rows 0..9 end at
  // 10.
  EXPECT_TRUE(SameRect(wide.host.Find(kRed, 40, 60), RECT{9, 0, 10, 10})) << Str(wide.host.Find(kRed, 40, 60));
}

TEST_F(PainterTest, SeparatorWithoutColoursIsBlackThenWhite) {
  Scene scene(60, 20);
  // A green background makes the black and white lines, and the places beside them,
  // distinguishable; on the white window the light line would not show.
  Owned<Element> fill = MakeBox(scene.canvas.get());
  fill->SetForeground(MakeColour(ogs_test::kGreenRGBA));
  EntryHolder background = Show(*scene.canvas, std::move(fill), true);
  EntryHolder entry = Show(*scene.canvas, Separator(scene.canvas.get(), true, false, 0, 4, 49, 7, false));
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 59, 19).get(), nullptr);
  scene.Settle();
  // Rows 4..7: the dark line on row 4 + 4 / 2 - 1 = 5, the light one on row 6. (The separator's
  // own area is not erased: it repaints itself there.)
  EXPECT_EQ(scene.host.Pixel(0, 5), kBlack);
  EXPECT_EQ(scene.host.Pixel(49, 5), kBlack);
  EXPECT_EQ(scene.host.Pixel(0, 6), kWhite);
  // Rows 3 and 8 and column 50 lie just outside the bounds 0..49 by 4..7, so the separator must
  // have left them alone.
  EXPECT_EQ(scene.host.Pixel(0, 3), kGreen);
  EXPECT_EQ(scene.host.Pixel(0, 8), kGreen);
  EXPECT_EQ(scene.host.Pixel(50, 5), kGreen);
}

TEST_F(PainterTest, BoxFillsItsBoundsOrOutlinesThemWhenTransparent) {
  Scene scene(60, 30);
  EntryHolder filled = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 2, 2, 11, 11, ogs_test::kRedRGBA));
  Owned<Element> outline = MakeColouredBox(scene.canvas.get(), 20, 2, 29, 11, ogs_test::kBlueRGBA);
  outline->SetTransparent(MakeFlag(true));
  EntryHolder outlined = Show(*scene.canvas, std::move(outline));
  scene.Settle();
  EXPECT_TRUE(SameRect(scene.host.Find(kRed, 60, 30), RECT{2, 2, 12, 12}));
  // Find gives only the box around the pixels of a colour, which a mere outline would satisfy too.
  // That no pixel in it differs is what proves the area is filled.
  EXPECT_EQ(scene.host.CountNot(kRed, 2, 2, 12, 12), 0);
  EXPECT_TRUE(SameRect(scene.host.Find(kBlue, 60, 30), RECT{20, 2, 30, 12}));
  EXPECT_EQ(scene.host.CountNot(kBlue, 20, 2, 30, 3), 0);   // top edge
  EXPECT_EQ(scene.host.CountNot(kBlue, 20, 11, 30, 12), 0);  // bottom edge
  EXPECT_EQ(scene.host.CountNot(kBlue, 29, 2, 30, 12), 0);   // right edge
  // The interior, columns 21..28 and rows 3..10, stays white, so the outline is one pixel thick.
  EXPECT_EQ(scene.host.CountNot(kWhite, 21, 3, 29, 11), 0);  // inside: nothing
  // A transparent box reports its area as background, an opaque one plainly.
  scene.Settle();
  outlined->MakePainter()->Invalidate();
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 1);
  // Clears the counts of the first invalidation, so the numbers below belong to the opaque box
  // alone: painted once, nothing erased.
  scene.Settle();
  filled->MakePainter()->Invalidate();
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 0);
  EXPECT_EQ(scene.host.paints, 1);
}

TEST_F(PainterTest, BoxWithInsetsFillsTheShrunkenRectangleAndAsksForABackgroundRedraw) {
  Scene scene(40, 30);
  Owned<Element> box = MakeColouredBox(scene.canvas.get(), 10, 10, 19, 19, ogs_test::kRedRGBA);
  // One pixel comes off each side: 10..19 becomes 11..18, the RECT from 11 to 19.
  box->SetInsets(MakeRect(1, 1, 1, 1));
  EntryHolder entry = Show(*scene.canvas, std::move(box));
  scene.Settle();
  EXPECT_TRUE(SameRect(scene.host.Find(kRed, 40, 30), RECT{11, 11, 19, 19}));
  scene.Settle();
  // The box no longer covers its whole bounds, so the strip between bounds and insets has to come
  // from the background. That is why an opaque box causes an erase here.
  entry->MakePainter()->Invalidate();
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 1);
}

TEST_F(PainterTest, EllipseOutlinesInTheForegroundAndFillsWithTheBackground) {
  Scene scene(60, 30);
  Owned<Element> ellipse = MakeEllipse(scene.canvas.get());
  ellipse->SetBounds(MakeRect(0, 0, 30, 20));
  ellipse->SetForeground(MakeColour(ogs_test::kRedRGBA));
  ellipse->SetBackground(MakeColour(ogs_test::kBlueRGBA));
  EntryHolder entry = Show(*scene.canvas, std::move(ellipse));
  scene.Settle();
  EXPECT_EQ(scene.host.Pixel(15, 10), kBlue);
  // The corner of the bounds lies outside the curve and must stay untouched.
  EXPECT_EQ(scene.host.Pixel(0, 0), kWhite);
  const RECT outline = scene.host.Find(kRed, 60, 30);
  // Inscribed in the window rectangle less its last column and row.
  EXPECT_EQ(outline.left, 0);
  EXPECT_EQ(outline.top, 0);
  // Bounds 0..30 allow an exclusive right side of 31 at most. The range down to 29 leaves room for
  // how the curve is rounded to pixels.
  EXPECT_LE(outline.right, 31);
  EXPECT_GE(outline.right, 29);
  // A transparent ellipse draws nothing, and always reports its area as background.
  Scene empty(60, 30);
  Owned<Element> hidden = MakeEllipse(empty.canvas.get());
  hidden->SetBounds(MakeRect(0, 0, 30, 20));
  hidden->SetTransparent(MakeFlag(true));
  EntryHolder hiddenEntry = Show(*empty.canvas, std::move(hidden));
  empty.Settle();
  EXPECT_EQ(empty.host.CountNot(kWhite, 0, 0, 60, 30), 0);
  empty.Settle();
  hiddenEntry->MakePainter()->Invalidate();
  empty.canvas->Flush();
  EXPECT_EQ(empty.host.erases, 1);
}

TEST_F(PainterTest, PolylinesWithFewAndManyPoints) {
  // Short and long lines must come out the same, so all checks are computed from the count.
  for (int32_t count : {3, 16, 17, 40}) {
    SCOPED_TRACE(count);
    Scene scene(200, 30);
    std::vector<PointPair> zigzag;
    // x grows by 4 and y alternates between 0 and 8, so neighbouring points are never on the same
    // row.
    for (int32_t i = 0; i < count; ++i) zigzag.push_back({i * 4, (i % 2) * 8});
    Owned<Element> line = MakePolyline(scene.canvas.get(), zigzag.data(), count);
    line->SetBounds(MakeRect(5, 5, 5 + 4 * count, 20));
    line->SetInsets(MakeRect(1, 2, 0, 0));
    line->SetForeground(MakeColour(ogs_test::kRedRGBA));
    line->SetBackground(MakeColour(ogs_test::kGreenRGBA));
    EntryHolder entry = Show(*scene.canvas, std::move(line));
    scene.Settle();
    // The points start at the area's top-left corner inside the insets: (6, 7).
    EXPECT_EQ(scene.host.Pixel(6, 7), kRed);
    // The point (4, 8) moved by the start (6, 7).
    EXPECT_EQ(scene.host.Pixel(10, 15), kRed);  // the second point
    // The last point but one, since GDI leaves out the final pixel of a polyline. For 3 points
    // this is (6 + 4, 7 + 8) = (10, 15), for 40 points (6 + 152, 7) = (158, 7).
    const int32_t lastX = 6 + 4 * (count - 2), lastY = 7 + ((count - 2) % 2) * 8;
    EXPECT_EQ(scene.host.Pixel(lastX, lastY), kRed);
    // The whole area (without insets) is filled with the background first.
    EXPECT_EQ(scene.host.Pixel(5, 5), kGreen);
    EXPECT_EQ(scene.host.Pixel(5 + 4 * count, 20), kGreen);
  }
}

TEST_F(PainterTest, TransparentPolylineDrawsOnlyItsLine) {
  Scene scene(40, 30);
  const PointPair points[] = {{0, 0}, {10, 0}};
  Owned<Element> line = MakePolyline(scene.canvas.get(), points, 2);
  line->SetBounds(MakeRect(0, 0, 20, 20));
  line->SetTransparent(MakeFlag(true));
  line->SetBackground(MakeColour(ogs_test::kGreenRGBA));
  EntryHolder entry = Show(*scene.canvas, std::move(line));
  scene.Settle();
  // No foreground was set, so the line is black. It runs from x 0 to 10 but covers columns 0..9,
  // because the end point is not drawn.
  EXPECT_TRUE(SameRect(scene.host.Find(kBlack, 40, 30), RECT{0, 0, 10, 1}));
  // A right side of 0 means that Find met no pixel of the colour: the background is ignored when
  // the element is transparent.
  EXPECT_EQ(scene.host.Find(kGreen, 40, 30).right, 0);
}

TEST_F(PainterTest, TextLabelsAreAlignedInTheirArea) {
  struct Row {
    int32_t horizontal, vertical;
    RECT cell;  // the opaque text cell in the area (0, 0)-(69, 29): "abc" is 21 x 13
  };
  // The area is 70 x 30 and the cell 21 x 13. Right: 70 - 21 = 49. Bottom: 30 - 13 = 17. Centre:
  // (70 - 21) / 2 = 24 and middle: (30 - 13) / 2 = 8, both rounded down.
  const Row rows[] = {
      {ALIGN_LEFT, ALIGN_TOP, {0, 0, 21, 13}},
      {ALIGN_RIGHT, ALIGN_TOP, {49, 0, 70, 13}},
      {ALIGN_CENTRE, ALIGN_TOP, {24, 0, 45, 13}},
      {ALIGN_LEFT, ALIGN_BOTTOM, {0, 17, 21, 30}},
      {ALIGN_LEFT, ALIGN_MIDDLE, {0, 8, 21, 21}},
      {ALIGN_CENTRE, ALIGN_MIDDLE, {24, 8, 45, 21}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.horizontal) + "/" + std::to_string(row.vertical));
    Scene scene(80, 40);
    Owned<Element> label = MakeTextLabel(scene.canvas.get(), "abc");
    label->SetBounds(MakeRect(0, 0, 69, 29));
    label->SetHorizontalAlignment(row.horizontal);
    label->SetVerticalAlignment(row.vertical);
    label->SetBackground(MakeColour(ogs_test::kBlueRGBA));
    label->SetForeground(MakeColour(ogs_test::kRedRGBA));
    EntryHolder entry = Show(*scene.canvas, std::move(label));
    scene.Settle();
    // An opaque label fills only the cell behind its text, not its whole bounds, so the blue area
    // shows where the text was placed.
    const RECT blue = scene.host.Find(kBlue, 80, 40);
    EXPECT_TRUE(SameRect(blue, row.cell)) << Str(blue);
    // Pixels in the cell that are not blue are the glyphs; without this a bare blue block would
    // pass.
    EXPECT_GT(scene.host.CountNot(kBlue, row.cell.left, row.cell.top, row.cell.right, row.cell.bottom), 5);
  }
}

TEST_F(PainterTest, TransparentTextDrawsOnlyGlyphsInTheForeground) {
  Scene scene(80, 40);
  Owned<Element> label = MakeTextLabel(scene.canvas.get(), "Wort");
  label->SetBounds(MakeRect(10, 10, 69, 29));
  // Set only to show that a transparent label does not use it.
  label->SetBackground(MakeColour(ogs_test::kBlueRGBA));
  label->SetTransparent(MakeFlag(true));
  EntryHolder entry = Show(*scene.canvas, std::move(label));
  scene.Settle();
  EXPECT_EQ(scene.host.Find(kBlue, 80, 40).right, 0);
  // Glyphs only (anti-aliased: not every pixel is pure black), inside the text's cell.
  const RECT ink = scene.host.Find(kWhite, 80, 40, true);
  // Without an alignment the text starts at the area's top-left corner. Four characters of 7 x 13
  // from (10, 10) end at 38 and 23.
  EXPECT_GT(scene.host.CountNot(kWhite, 10, 10, 38, 23), 10);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + 28);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + 13);
}

TEST_F(PainterTest, WideTextIsPlacedAsALine) {
  Scene scene(80, 40);
  Owned<Element> label = MakeTextLabel(scene.canvas.get(), nullptr);
  const char16_t arrow[] = u"\u2192";
  label->SetWideText(arrow, 1);
  label->SetBounds(MakeRect(0, 0, 69, 29));
  label->SetHorizontalAlignment(ALIGN_CENTRE);
  label->SetVerticalAlignment(ALIGN_MIDDLE);
  label->SetBackground(MakeColour(ogs_test::kBlueRGBA));
  EntryHolder entry = Show(*scene.canvas, std::move(label));
  scene.Settle();
  // One 7 x 13 cell in the middle: x (70 - 7) / 2 = 31, y (30 - 13) / 2 = 8.
  EXPECT_TRUE(SameRect(scene.host.Find(kBlue, 80, 40), RECT{31, 8, 38, 21})) << Str(scene.host.Find(kBlue, 80, 40));
  EXPECT_GT(scene.host.CountNot(kBlue, 31, 8, 38, 21), 3);
}

TEST_F(PainterTest, PainterWithoutAreaOrContextDrawsAndReportsNothing) {
  Scene scene(40, 30);
  Owned<Element> box = MakeBox(scene.canvas.get());
  box->SetForeground(MakeColour(ogs_test::kRedRGBA));
  // Made while the box has no bounds, so the painter has no area and the three calls below must
  // return without effect.
  Owned<Painter> painter = box->MakePainter();
  scene.Settle();
  painter->Draw();
  painter->Invalidate();
  painter->InvalidateBackgroundArea();
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  // Without an area Draw does not even ask for a context. The second Draw has one, asks once and
  // gets nothing from the lost window, so the count becomes 1.
  EXPECT_EQ(scene.host.freshContexts, 0);
  // With an area but no window (and so no context) nothing is drawn either.
  box->SetBounds(MakeRect(0, 0, 9, 9));
  // The painter was made before these bounds existed, so they are lent to it here.
  painter->SetArea(box->GetBounds());
  scene.host.DropWindow();
  painter->Draw();
  EXPECT_EQ(scene.host.freshContexts, 1);
}

TEST_F(PainterTest, PainterBorrowsTheElementsAttributes) {
  Scene scene(40, 30);
  Owned<Element> box = MakeColouredBox(scene.canvas.get(), 0, 0, 4, 4, ogs_test::kRedRGBA);
  // The box is not shown on the canvas, so only direct Draw calls put it in the window.
  Owned<Painter> painter = box->MakePainter();
  // Changes inside the element's own bounds and colour objects show through the painter.
  box->GetBounds()->MoveTo(20, 20);
  box->GetForeground()->Set(ogs_test::kBlueRGBA);
  scene.Settle();
  painter->Draw();
  // The bounds 0..4 were moved to 20..24, so (22, 22) is inside and the old place around (2, 2)
  // stays white.
  EXPECT_EQ(scene.host.Pixel(22, 22), kBlue);
  EXPECT_EQ(scene.host.Pixel(2, 2), kWhite);
  // Reset forgets everything lent to it: nothing to draw any more.
  Owned<Painter> copy = painter->Clone();
  // The clone was made before this, so it keeps its own pointers to the box's attributes while the
  // original loses them.
  painter->Reset();
  // Wipes the blue pixels drawn directly before. The canvas does not know the box and so does not
  // repaint it; without this the old pixels would hide whether the next Draw did anything.
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 39, 29).get(), nullptr);
  scene.canvas->Flush();
  painter->Draw();
  EXPECT_EQ(scene.host.Pixel(22, 22), kWhite);
  // A clone of the painter draws the same element.
  copy->Draw();
  EXPECT_EQ(scene.host.Pixel(22, 22), kBlue);
}

}  // namespace
