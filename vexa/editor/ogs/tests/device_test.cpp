// device_test.cpp — the window device: fonts, invalidation regions and the flush, updates on and
// off, cursors and the beep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ogs/cursor.h"
#include "ogs/element_ops.h"
#include "ogs/font.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::kBlue;
using ogs_test::kGreen;
using ogs_test::kRed;
using ogs_test::kWhite;
using ogs_test::MakeColouredBox;
using ogs_test::Scene;
using ogs_test::Show;

class DeviceTest : public ogs_test::OgsTest {};

LOGFONTA FontOf(Win32Device& device, const FontDescription* description) {
  HFONT font = device.CreateFont(description);
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(font, int(sizeof(lf)), &lf), int(sizeof(lf)));
  device.DeleteFont(font);
  return lf;
}

TEST_F(DeviceTest, CreateFontReadsTheDescriptionIntoTheGuiFont) {
  Scene scene(40, 20);
  LOGFONTA gui{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), int(sizeof(gui)), &gui);
  struct Row {
    const char* name;
    const char* face;
    double size;
    bool bold, italic;
    const char* expectedFace;
    LONG height, weight;
    BYTE italicByte;
  };
  const Row rows[] = {
      {"negative size truncated toward zero", "DejaVu Serif", -11.7, false, false, "DejaVu Serif", -11, gui.lfWeight, 0},
      {"positive size truncated toward zero", "DejaVu Serif", 11.7, false, false, "DejaVu Serif", 11, gui.lfWeight, 0},
      {"bold is weight 900", "DejaVu Sans", -13.0, true, false, "DejaVu Sans", -13, 900, 0},
      {"italic", "DejaVu Sans", -13.0, false, true, "DejaVu Sans", -13, gui.lfWeight, 1},
      {"no face keeps the GUI face", nullptr, -20.0, false, false, gui.lfFaceName, -20, gui.lfWeight, 0},
      {"a long face is cut at 31 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 8.0, false, false,
       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 8, gui.lfWeight, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Owned<FontDescription> d = MakeFontDescription();
    d->SetName(row.face);
    d->SetSize(row.size);
    d->SetBold(row.bold);
    d->SetItalic(row.italic);
    const LOGFONTA lf = FontOf(*scene.canvas, d.get());
    EXPECT_STREQ(lf.lfFaceName, row.expectedFace);
    EXPECT_EQ(lf.lfHeight, row.height);
    EXPECT_EQ(lf.lfWeight, row.weight);
    EXPECT_EQ(lf.lfItalic, row.italicByte);
  }
  const LOGFONTA plain = FontOf(*scene.canvas, nullptr);
  EXPECT_EQ(plain.lfHeight, gui.lfHeight);
  EXPECT_STREQ(plain.lfFaceName, "DejaVu Sans");
}

TEST_F(DeviceTest, PaintRectangleIsTheVisibleOneOutsideAFlush) {
  Scene scene(80, 40);
  scene.host.ScrollTo(5, 7);
  Rect* paint = scene.canvas->GetPaintRect();
  EXPECT_EQ(paint, scene.canvas->GetVisibleRect());
  EXPECT_EQ(paint->GetLeft(), 5);
  EXPECT_EQ(paint->GetTop(), 7);
}

TEST_F(DeviceTest, InvalidationOutsideTheVisibleRectangleIsIgnored) {
  Scene scene(80, 40);
  scene.Settle();
  scene.canvas->Invalidate(MakeRect(100, 0, 120, 10).get(), nullptr);
  scene.canvas->InvalidateBackground(MakeRect(0, 40, 10, 50).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  // Touching the visible rectangle along one edge is enough.
  scene.canvas->Invalidate(MakeRect(79, 39, 120, 60).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 1);
  EXPECT_EQ(scene.host.erases, 0);
  ASSERT_EQ(scene.host.paintRects.size(), 1u);
  // The system clipped the area to the client rectangle; the paint rectangle is what it updates.
  EXPECT_EQ(scene.host.paintRects[0].left, 79);
  EXPECT_EQ(scene.host.paintRects[0].top, 39);
  EXPECT_EQ(scene.host.paintRects[0].right, 79);
  EXPECT_EQ(scene.host.paintRects[0].bottom, 39);
}

TEST_F(DeviceTest, OffsetMovesCanvasRectanglesToTheWindow) {
  Scene scene(80, 40);
  scene.host.ScrollTo(100, 0);
  scene.Settle();
  // Canvas x 110..119 is window x 10..19 after scrolling by 100.
  scene.canvas->Invalidate(MakeRect(110, 5, 119, 9).get(), scene.canvas->GetOrigin());
  scene.canvas->Flush();
  ASSERT_EQ(scene.host.paintRects.size(), 1u);
  EXPECT_EQ(scene.host.paintRects[0].left, 110);
  EXPECT_EQ(scene.host.paintRects[0].right, 119);
}

TEST_F(DeviceTest, ErasedAreasPaintTheBackgroundListRepaintedOnesTheForeground) {
  Scene scene(60, 30);
  // The background list: a green box without bounds, painted over whatever is erased.
  Owned<Element> fill = MakeBox(scene.canvas.get());
  fill->SetForeground(MakeColour(ogs_test::kGreenRGBA));
  EntryHolder background = Show(*scene.canvas, std::move(fill), true);
  EntryHolder red = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 10, 10, 19, 19, ogs_test::kRedRGBA));
  scene.Settle();
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 59, 29).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 1);
  EXPECT_EQ(scene.host.Pixel(2, 2), kGreen);
  EXPECT_EQ(scene.host.Pixel(15, 15), kRed);
  EXPECT_EQ(scene.host.Pixel(59, 29), kGreen);
  // Repainting alone draws the foreground over what is there, without an erase.
  scene.Settle();
  scene.canvas->Invalidate(MakeRect(10, 10, 19, 19).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 0);
  EXPECT_EQ(scene.host.paints, 1);
}

TEST_F(DeviceTest, ElementsOverAnErasedAreaRepaintInTheSameFlush) {
  Scene scene(60, 30);
  Owned<Colour> colour = MakeSharedColour(MakeColour(ogs_test::kRedRGBA));
  Owned<Element> box = MakeColouredBox(scene.canvas.get(), 10, 10, 19, 19, ogs_test::kRedRGBA);
  box->SetForeground(colour->Clone());
  EntryHolder entry = Show(*scene.canvas, std::move(box));
  scene.Settle();
  EXPECT_EQ(scene.host.Pixel(15, 15), kRed);
  // The colour changes; erasing the area asks the box to report itself, which lands in the late
  // region while the device refreshes, and the same flush paints it.
  colour->Set(ogs_test::kBlueRGBA);
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 39, 29).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.Pixel(15, 15), kBlue);
  EXPECT_EQ(scene.host.Pixel(2, 2), kWhite);
  // First the box's area without erase, then the rest of the erased area.
  EXPECT_EQ(scene.host.paints, 2);
  EXPECT_EQ(scene.host.erases, 1);
}

TEST_F(DeviceTest, BackgroundReportsDuringTheRefreshAreIgnored) {
  Scene scene(60, 30);
  // A transparent box reports its area as background, which the refresh pass drops.
  Owned<Element> outline = MakeColouredBox(scene.canvas.get(), 10, 10, 19, 19, ogs_test::kRedRGBA);
  outline->SetTransparent(MakeFlag(true));
  EntryHolder entry = Show(*scene.canvas, std::move(outline));
  scene.Settle();
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 29, 29).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 1);
  EXPECT_EQ(scene.host.erases, 1);
  EXPECT_EQ(scene.host.Pixel(10, 10), kRed);  // the outline
  EXPECT_EQ(scene.host.Pixel(15, 15), kWhite);
}

TEST_F(DeviceTest, InvalidationsWhileAPaintRunsAreDroppedUndrawn) {
  Scene scene(60, 30);
  scene.Settle();
  // Something asks for more drawing while the paint message runs.
  int asked = 0;
  scene.host.onPaint = [&] {
    if (asked++ == 0) scene.canvas->Invalidate(MakeRect(30, 0, 39, 9).get(), nullptr);
  };
  scene.canvas->Invalidate(MakeRect(0, 0, 9, 9).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 1);
  // Nothing was left behind for the next flush.
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 1);
}

TEST_F(DeviceTest, ManyScatteredMovesRepaintExactlyWhatChanged) {
  // Forty boxes on four rows moved in a scrambled order, as a relayout moves glyphs: the old
  // places are erased and the new ones drawn, however the reported areas were gathered.
  Scene scene(200, 120);
  std::vector<EntryHolder> boxes;
  for (int32_t i = 0; i < 40; ++i) {
    const int32_t x = (i % 10) * 20, y = (i / 10) * 30;
    boxes.push_back(Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), x, y, x + 9, y + 9, ogs_test::kRedRGBA)));
  }
  scene.Settle();
  for (int32_t k = 0; k < 40; ++k) {
    const int32_t i = (k * 17) % 40;
    const int32_t x = (i % 10) * 20 + 10, y = (i / 10) * 30 + 12;
    ogs_ns::SetElementPlacement(boxes[size_t(i)].get(), *MakePoint(x, y), *MakePoint(10, 10));
  }
  scene.canvas->Flush();
  for (int32_t i = 0; i < 40; ++i) {
    const int32_t x = (i % 10) * 20, y = (i / 10) * 30;
    EXPECT_EQ(scene.host.Pixel(x + 2, y + 2), kWhite) << i;
    EXPECT_EQ(scene.host.Pixel(x + 15, y + 17), kRed) << i;
  }
}

TEST_F(DeviceTest, DisabledUpdatesLoseNewAreasAndKeepCollectedOnes) {
  Scene scene(60, 30);
  EntryHolder entry = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
  scene.Settle();
  scene.canvas->Invalidate(MakeRect(0, 0, 9, 9).get(), nullptr);
  scene.canvas->SetUpdatesEnabled(false);
  // Lost: an area reported while updates are off.
  scene.canvas->Invalidate(MakeRect(40, 0, 49, 9).get(), nullptr);
  scene.canvas->InvalidateBackground(MakeRect(40, 0, 49, 9).get(), nullptr);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  scene.canvas->SetUpdatesEnabled(true);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 1);
  ASSERT_EQ(scene.host.paintRects.size(), 1u);
  EXPECT_EQ(scene.host.paintRects[0].right, 9);
  EXPECT_EQ(scene.host.erases, 0);
}

TEST_F(DeviceTest, FlushWithoutAWindowDropsTheAreas) {
  Scene scene(60, 30);
  scene.Settle();
  scene.canvas->Invalidate(MakeRect(0, 0, 9, 9).get(), nullptr);
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 9, 9).get(), nullptr);
  scene.host.DropWindow();
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  EXPECT_FALSE(scene.canvas->updating());
}

TEST_F(DeviceTest, StandardCursorsAndOnesThatCannotBeLoaded) {
  Scene scene(60, 30);
  HCURSOR ibeam = LoadCursorA(nullptr, IDC_IBEAM);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_NE(ibeam, nullptr);
  scene.canvas->SetCursor(MakeTextCursor(scene.canvas.get()));
  EXPECT_EQ(GetCursor(), ibeam);
  EXPECT_EQ(static_cast<Win32Cursor*>(scene.canvas->GetCursor())->handle(), ibeam);
  // A number the window system does not know loads nothing, which shows the arrow.
  Owned<Cursor> unknown = MakeCursor(scene.canvas.get(), LoadCursorA(nullptr, MAKEINTRESOURCEA(31999)), false);
  EXPECT_EQ(static_cast<Win32Cursor*>(unknown.get())->handle(), nullptr);
  scene.canvas->SetCursor(std::move(unknown));
  EXPECT_EQ(GetCursor(), arrow);
  // Taking the override shows the default cursor, the arrow.
  scene.canvas->SetCursor(MakeWaitCursor(scene.canvas.get()));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  Owned<Cursor> taken = scene.canvas->TakeCursor();
  EXPECT_EQ(static_cast<Win32Cursor*>(taken.get())->handle(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(scene.host.cursorCalls.back(), nullptr);
  // Without an override, taking gives a new holder of the default cursor.
  Owned<Cursor> fallback = scene.canvas->TakeCursor();
  EXPECT_EQ(fallback.get(), scene.canvas->GetCursor());
  // Every standard shape loads a shared cursor that outlives its object.
  using Maker = Owned<Cursor> (*)(Win32Device*);
  for (Maker make : {MakeWaitCursor, MakeAppStartingCursor, MakeTextCursor, MakeCrossCursor, MakeHelpCursor,
                     MakeSizeNWSECursor, MakeSizeNESWCursor, MakeSizeWECursor, MakeSizeNSCursor, MakeSizeAllCursor,
                     MakeNoCursor}) {
    Owned<Cursor> c = make(scene.canvas.get());
    HCURSOR handle = static_cast<Win32Cursor*>(c.get())->handle();
    EXPECT_NE(handle, nullptr);
    c.Reset();
    scene.canvas->SetCursor(make(scene.canvas.get()));
    EXPECT_EQ(GetCursor(), handle);
  }
  EXPECT_EQ(static_cast<Win32Cursor*>(MakeDefaultCursor(scene.canvas.get()).get())->handle(), nullptr);
}

TEST_F(DeviceTest, SettingTheSameCursorAgainKeepsTheCountBalanced) {
  Scene scene(60, 30);
  Owned<Cursor> cursor = MakeTextCursor(scene.canvas.get());
  auto* object = static_cast<Win32Cursor*>(cursor.get());
  scene.canvas->SetCursor(cursor->Clone());
  EXPECT_EQ(object->holders(), 2);
  scene.canvas->SetCursor(cursor->Clone());
  EXPECT_EQ(object->holders(), 2);
  // A cursor made, cloned twice and released three times is gone at the third release.
  Owned<Cursor> a = cursor->Clone();
  Owned<Cursor> b = cursor->Clone();
  EXPECT_EQ(object->holders(), 4);
  a.Reset();
  b.Reset();
  EXPECT_EQ(object->holders(), 2);
  scene.canvas->SetCursor(Owned<Cursor>());
  EXPECT_EQ(object->holders(), 1);
}

TEST_F(DeviceTest, BeepIsTheStandardBeep) {
  Scene scene(60, 30);
  const int before = Headless_BeepCount();
  scene.canvas->Beep();
  EXPECT_EQ(Headless_BeepCount(), before + 1);
}

TEST_F(DeviceTest, ContentSizeAndMakeVisibleGoToTheHost) {
  Scene scene(60, 30);
  scene.canvas->SetContentSize(*MakePoint(300, 400));
  EXPECT_EQ(scene.host.contentWidth, 300);
  EXPECT_EQ(scene.host.contentHeight, 400);
  scene.canvas->MakeVisible(*MakeRect(1, 2, 3, 4));
  ASSERT_EQ(scene.host.madeVisible.size(), 1u);
  EXPECT_EQ(scene.host.madeVisible[0].bottom, 4);
}

}  // namespace
