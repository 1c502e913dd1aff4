// gallery_test.cpp — one canvas holding every element kind, painted into a picture under the
// build folder, in the real DejaVu metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogs/element_ops.h"
#include "ogs/shapes.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::Scene;
using ogs_test::Show;

// Paints elements of several kinds on one 320 x 120 canvas, saves the window as a PNG and probes a
// few places in it. Each element gets its bounds and colours first, is then moved into the canvas
// by Show, and is afterwards reached only through the returned entry, which is held until the test
// ends. Settle has to come before the picture is written and before pixels are read. Text is
// checked by limits, not exact sizes, because its measure depends on the font.
class GalleryTest : public ogs_test::OgsTest {};

TEST_F(GalleryTest, EveryElementKindInOnePicture) {
  // Switches off the fixed-width metrics, so FitElement measures with the real font.
  Headless_SetFixedMetrics(FALSE);
  Scene scene(320, 120);
  Win32Device* device = scene.canvas.get();
  std::vector<EntryHolder> entries;

  // This box gets no bounds of its own. Shown with true as the last argument, it serves as the
  // background behind the others, which the probe at (5, 5) reads at the end.
  Owned<Element> fill = MakeBox(device);
  fill->SetForeground(MakeColour(ColourRGBA{236, 233, 216, 255}));
  entries.push_back(Show(*scene.canvas, std::move(fill), true));

  entries.push_back(Show(*scene.canvas, ogs_test::MakeColouredBox(device, 10, 10, 49, 39, ogs_test::kBlueRGBA)));
  Owned<Element> outline = ogs_test::MakeColouredBox(device, 60, 10, 99, 39, ogs_test::kRedRGBA);
  outline->SetTransparent(MakeFlag(true));
  entries.push_back(Show(*scene.canvas, std::move(outline)));

  Owned<Element> ellipse = MakeEllipse(device);
  ellipse->SetBounds(MakeRect(110, 10, 149, 39));
  ellipse->SetForeground(MakeColour(ogs_test::kRedRGBA));
  ellipse->SetBackground(MakeColour(ColourRGBA{255, 220, 0, 255}));
  entries.push_back(Show(*scene.canvas, std::move(ellipse)));

  std::vector<PointPair> wave;
  // Points 2 apart in x, with y running 0, 0, 12, 12 and repeating. With the insets (4, 8) the
  // wave starts at (164, 18) and reaches at most (202, 30), inside its bounds.
  for (int32_t i = 0; i < 20; ++i) wave.push_back({i * 2, (i % 4 < 2) ? 0 : 12});
  Owned<Element> line = MakePolyline(device, wave.data(), int32_t(wave.size()));
  line->SetBounds(MakeRect(160, 10, 209, 39));
  line->SetInsets(MakeRect(4, 8, 0, 0));
  line->SetForeground(MakeColour(ogs_test::kGreenRGBA));
  line->SetTransparent(MakeFlag(true));
  entries.push_back(Show(*scene.canvas, std::move(line)));

  Owned<Element> separator = MakeSeparator(device, true, false);
  separator->SetBounds(MakeRect(10, 50, 309, 53));
  separator->SetForeground(MakeColour(ColourRGBA{128, 128, 128, 255}));
  entries.push_back(Show(*scene.canvas, std::move(separator)));
  Owned<Element> upright = MakeSeparator(device, false, false);
  upright->SetBounds(MakeRect(220, 8, 223, 41));
  upright->SetForeground(MakeColour(ColourRGBA{128, 128, 128, 255}));
  entries.push_back(Show(*scene.canvas, std::move(upright)));

  // A label fitted to its preferred size in the real font, and a bold one centred in a box.
  Owned<Element> label = MakeTextLabel(device, "\xDC" "bersetzung \x84" "fertig\x93");
  // Both corners are the same point, so only the position (10, 62) matters here; FitElement sets
  // the size once the label is in the canvas.
  label->SetBounds(MakeRect(10, 62, 10, 62));
  label->SetTransparent(MakeFlag(true));
  // Kept in its own holder because its bounds are read again after painting. The element itself
  // has been moved away, so the entry is the way back to it.
  EntryHolder fitted = Show(*scene.canvas, std::move(label));
  FitElement(fitted.get());
  Owned<FontDescription> bold = MakeDefaultFont(device, 1.3);
  bold->SetBold(true);
  Owned<Element> title = MakeTextLabel(device, "Seite");
  title->SetFont(std::move(bold));
  title->SetBounds(MakeRect(230, 60, 309, 89));
  title->SetHorizontalAlignment(ALIGN_CENTRE);
  title->SetVerticalAlignment(ALIGN_MIDDLE);
  title->SetBackground(MakeColour(ColourRGBA{255, 255, 255, 255}));
  entries.push_back(Show(*scene.canvas, std::move(title)));
  // Characters Windows-1252 lacks.
  Owned<Element> arrow = MakeTextLabel(device, nullptr);
  // Seven UTF-16 units: a, the arrow, b, the space and U+0142 take one each, U+1D538 takes two.
  const char16_t text[] = u"a\u2192b \u0142\U0001D538";
  arrow->SetWideText(text, 7);
  arrow->SetBounds(MakeRect(10, 90, 10, 90));
  arrow->SetTransparent(MakeFlag(true));
  EntryHolder wide = Show(*scene.canvas, std::move(arrow));
  FitElement(wide.get());

  // The edges are inclusive, so 0..319 by 0..119 covers the whole 320 x 120 window.
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 319, 119).get(), nullptr);
  scene.Settle();
  const std::string png = std::string(VEXA_OGS_TEST_OUTPUT) + "/ogs_gallery.png";
  EXPECT_TRUE(Headless_WritePng(scene.host.GetWindow(), png.c_str()));

  // The fitted label's glyphs lie inside its measured bounds (a pixel of overhang allowed).
  const Rect* bounds = GetElementBounds(fitted.get());
  EXPECT_GT(bounds->GetWidth(), 60);
  // The last argument asks for pixels that differ from the colour. The search area keeps clear of
  // the neighbours: the separator ends at row 53, the title starts at column 230 and the wide text
  // at row 90.
  const RECT ink = scene.host.FindIn(RGB(236, 233, 216), RECT{0, 56, 220, 88}, true);
  EXPECT_GE(ink.left, bounds->GetLeft());
  // The right side of a RECT lies one past the last pixel while the bounds are inclusive. An exact
  // fit is therefore GetRight() + 1, and + 2 lets one column stick out.
  EXPECT_LE(ink.right, bounds->GetRight() + 2);
  EXPECT_GE(ink.top, bounds->GetTop());
  EXPECT_LE(ink.bottom, bounds->GetBottom() + 1);
  const Rect* wideBounds = GetElementBounds(wide.get());
  EXPECT_GT(wideBounds->GetWidth(), 30);
  // Adding 1 turns the inclusive right and bottom edges into the exclusive ends that the count
  // expects.
  EXPECT_GT(scene.host.CountNot(RGB(236, 233, 216), wideBounds->GetLeft(), wideBounds->GetTop(),
                                wideBounds->GetRight() + 1, wideBounds->GetBottom() + 1),
            20);
  EXPECT_EQ(scene.host.Pixel(30, 20), ogs_test::kBlue);
  EXPECT_EQ(scene.host.Pixel(130, 25), RGB(255, 220, 0));
  EXPECT_EQ(scene.host.Pixel(5, 5), RGB(236, 233, 216));
}

}  // namespace
