// sizer_test.cpp — preferred sizes of the five kinds, and measuring and moving an entry's element
// with the invalidations that follow.
#include <gtest/gtest.h>

#include <string>

#include "ogs/element_ops.h"
#include "ogs/shapes.h"
#include "ogs/sizer.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::MakeColouredBox;
using ogs_test::Scene;
using ogs_test::Show;

// Checks the sizes that elements report and what changing an entry's element invalidates. The
// expected text sizes rest on the fixture's fixed metrics of 7 x 13 per character, until a test
// switches them off. The invalidation tests share one order: put a box on the scene's canvas,
// settle it so the host's counters start at zero, change the geometry, flush, then read paints,
// erases and pixels from the host.
class SizerTest : public ogs_test::OgsTest {};

// Copies the coordinates out before the owned point is released, so that sizes compare by value.
std::pair<int32_t, int32_t> Preferred(Element* element) {
  Owned<Point> size = ElementPreferredSize(element);
  return {size->GetX(), size->GetY()};
}

using Size = std::pair<int32_t, int32_t>;

TEST_F(SizerTest, PreferredSizesOfTheKinds) {
  Scene scene(40, 30);
  Win32Device* device = scene.canvas.get();
  Owned<Element> box = MakeBox(device);
  EXPECT_EQ(Preferred(box.get()), Size(0, 0));
  box->SetBounds(MakeRect(10, 20, 19, 24));
  // Bounds are inclusive, so each side counts one more than the difference: 19 - 10 + 1 = 10 and
  // 24 - 20 + 1 = 5.
  EXPECT_EQ(Preferred(box.get()), Size(10, 5));
  Owned<Element> ellipse = MakeEllipse(device);
  ellipse->SetBounds(MakeRect(0, 0, 7, 2));
  EXPECT_EQ(Preferred(ellipse.get()), Size(8, 3));

  Owned<Element> horizontal = MakeSeparator(device, true, false);
  EXPECT_EQ(Preferred(horizontal.get()), Size(0, 0));
  horizontal->SetBounds(MakeRect(0, 0, 99, 30));
  // Only the length comes from the bounds (99 - 0 + 1); the thickness stays 2 although the bounds
  // are 31 high.
  EXPECT_EQ(Preferred(horizontal.get()), Size(100, 2));
  Owned<Element> vertical = MakeSeparator(device, false, false);
  vertical->SetBounds(MakeRect(0, 0, 99, 30));
  EXPECT_EQ(Preferred(vertical.get()), Size(2, 31));

  const PointPair corner[] = {{0, 0}, {30, 10}};
  Owned<Element> line = MakePolyline(device, corner, 2);
  // The extent runs from 0 to the largest coordinate, inclusive: 30 + 1 by 10 + 1.
  EXPECT_EQ(Preferred(line.get()), Size(31, 11));
  line->SetInsets(MakeRect(2, 2, 2, 2));
  // Insets count on both sides: 31 + 2 + 2 = 35 and 11 + 2 + 2 = 15.
  EXPECT_EQ(Preferred(line.get()), Size(35, 15));
  // Negative coordinates never lower the extent below its start at 0.
  const PointPair negative[] = {{-5, -9}, {-1, -1}};
  EXPECT_EQ(Preferred(MakePolyline(device, negative, 2).get()), Size(1, 1));
  EXPECT_EQ(Preferred(MakePolyline(device, nullptr, 0).get()), Size(1, 1));
}

TEST_F(SizerTest, TextExtentInBothMetricModes) {
  Scene scene(40, 30);
  Owned<Element> label = MakeTextLabel(scene.canvas.get(), "Wort");
  // Four characters of 7 x 13 in one line: 4 * 7 = 28.
  EXPECT_EQ(Preferred(label.get()), Size(28, 13));
  // Without any text there is nothing to measure.
  Owned<Element> empty = MakeTextLabel(scene.canvas.get(), nullptr);
  EXPECT_EQ(Preferred(empty.get()), Size(0, 0));
  const char16_t lStroke[] = u"\u0142";
  empty->SetWideText(lStroke, 1);
  EXPECT_EQ(Preferred(empty.get()), Size(7, 13));

  // The real font: the label measures what the window system measures, in the label's font.
  Headless_SetFixedMetrics(FALSE);
  // No font is selected into this context, so the expected sizes are in its default font; the
  // label has not been given a font yet either.
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE expected{};
  GetTextExtentPointA(dc, "Wort", 4, &expected);
  SIZE wide{};
  GetTextExtentPoint32W(dc, lStroke, 1, &wide);
  DeleteDC(dc);
  EXPECT_EQ(Preferred(label.get()), Size(expected.cx, expected.cy));
  EXPECT_EQ(Preferred(empty.get()), Size(wide.cx, wide.cy));
  Owned<FontDescription> big = MakeDefaultFont(scene.canvas.get(), 2.0);
  label->SetFont(std::move(big));
  const Size twice = Preferred(label.get());
  // The bound is one and a half times rather than exactly double, which leaves room for rounding
  // in glyph sizes.
  EXPECT_GT(twice.first, expected.cx * 3 / 2);
  EXPECT_GT(twice.second, expected.cy * 3 / 2);
}

TEST_F(SizerTest, ResetForgetsTheFont) {
  Scene scene(40, 30);
  Owned<Element> label = MakeTextLabel(scene.canvas.get(), "ab");
  label->SetFont(MakeDefaultFont(scene.canvas.get()));
  Owned<Sizer> sizer = label->MakeSizer();
  auto* base = dynamic_cast<SizerBase*>(sizer.get());
  // Stops the test here if the cast fails, since base is dereferenced next.
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->font(), label->GetFont());
  sizer->Reset();
  EXPECT_EQ(base->font(), nullptr);
}

TEST_F(SizerTest, MeasuringAnEntryWithoutElementThrowsFour) {
  Scene scene(40, 30);
  EntryHolder entry = scene.canvas->AddEntry();
  // The thrown value itself is checked, which EXPECT_THROW below cannot do; it looks only at the
  // type.
  try {
    MeasureEntry(entry.get());
    FAIL() << "no throw";
  } catch (ogs_error_type e) {
    EXPECT_EQ(e, 4);
  }
  EXPECT_THROW(FitElement(entry.get()), ogs_error_type);
  entry->SetElement(MakeBox(scene.canvas.get()));
  Owned<Point> size = MeasureEntry(entry.get());
  // An element without bounds is enough for measuring: it gives 0 x 0 instead of throwing.
  EXPECT_EQ(size->GetX(), 0);
  EXPECT_EQ(size->GetY(), 0);
}

TEST_F(SizerTest, SettingTheSameGeometryInvalidatesNothing) {
  Scene scene(60, 40);
  EntryHolder entry = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 5, 5, 14, 9, ogs_test::kRedRGBA));
  // Showing the box invalidates it; without settling first, that paint would be counted against
  // the calls below.
  scene.Settle();
  Rect* bounds = GetElementBounds(entry.get());
  // The box spans 5 to 14 and 5 to 9, so 10 x 5 is the size it already has.
  SetElementSize(entry.get(), *MakePoint(10, 5));
  SetElementPlacement(entry.get(), *MakePoint(5, 5), *MakePoint(10, 5));
  SetElementRect(entry.get(), *MakeRect(5, 5, 14, 9));
  // The bounds themselves, given as the rectangle.
  SetElementRect(entry.get(), *bounds);
  // Brings out any pending paint; without it a stray invalidation could go unnoticed.
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  EXPECT_EQ(GetElementBounds(entry.get()), bounds);
}

TEST_F(SizerTest, MovingAVisibleElementErasesTheOldAreaAndPaintsTheNew) {
  Scene scene(60, 40);
  EntryHolder entry = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 5, 5, 14, 9, ogs_test::kRedRGBA));
  scene.Settle();
  Rect* bounds = GetElementBounds(entry.get());
  // The far corner follows from corner and size: 30 + 10 - 1 = 39 and 20 + 5 - 1 = 24.
  SetElementPlacement(entry.get(), *MakePoint(30, 20), *MakePoint(10, 5));
  EXPECT_EQ(GetElementBounds(entry.get()), bounds);  // the same object, moved
  EXPECT_EQ(bounds->GetLeft(), 30);
  EXPECT_EQ(bounds->GetRight(), 39);
  EXPECT_EQ(bounds->GetBottom(), 24);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 1);
  // (7, 7) lies only in the old box and (32, 22) only in the new one.
  EXPECT_EQ(scene.host.Pixel(7, 7), ogs_test::kWhite);
  EXPECT_EQ(scene.host.Pixel(32, 22), ogs_test::kRed);
  // Resizing keeps the top-left corner; fitting takes the preferred size (the bounds' own size
  // for a box, so nothing changes).
  SetElementSize(entry.get(), *MakePoint(4, 4));
  EXPECT_EQ(bounds->GetLeft(), 30);
  EXPECT_EQ(bounds->GetRight(), 33);
  // The resize above has invalidated the box, so the counters must start again before fitting.
  scene.Settle();
  FitElement(entry.get());
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  SetElementRect(entry.get(), *MakeRect(0, 0, 1, 1));
  EXPECT_EQ(bounds->GetRight(), 1);
}

TEST_F(SizerTest, InvisibleEntriesChangeWithoutInvalidation) {
  Scene scene(60, 40);
  // Added directly rather than through Show, which would make the entry visible.
  EntryHolder entry = scene.canvas->AddEntry();
  entry->SetElement(MakeColouredBox(scene.canvas.get(), 5, 5, 14, 9, ogs_test::kRedRGBA));
  scene.Settle();
  SetElementPlacement(entry.get(), *MakePoint(30, 20), *MakePoint(3, 3));
  SetElementSize(entry.get(), *MakePoint(7, 7));
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  // The second call keeps the left edge at 30: 30 + 7 - 1 = 36.
  EXPECT_EQ(GetElementBounds(entry.get())->GetRight(), 36);
  // An entry without element, or an element without bounds, stays as it is.
  EntryHolder empty = scene.canvas->AddEntry();
  SetElementSize(empty.get(), *MakePoint(1, 1));
  EntryHolder unbounded = scene.canvas->AddEntry();
  unbounded->SetElement(MakeBox(scene.canvas.get()));
  SetElementRect(unbounded.get(), *MakeRect(1, 1, 2, 2));
  // Setting a rectangle only changes existing bounds; it does not create them.
  EXPECT_EQ(GetElementBounds(unbounded.get()), nullptr);
}

}  // namespace
