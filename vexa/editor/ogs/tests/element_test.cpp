// element_test.cpp — the element base's attributes, the text part, and copying the kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ogs/shapes.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;

// Checks who owns an element's attributes, text and points, and what cloning copies or shares.
// Attributes go in through setters as owning holders, are lent out by getters as raw pointers, and
// leave through takers, which empty the slot. The text tests show that an element holds either
// narrow or wide text, so setting one form drops the other. The elements are made with a null
// device, so no window is involved.
TEST(ElementBase, SettersTakeOverAndTakersHandOut) {
  Owned<Element> box = MakeBox(nullptr);
  EXPECT_EQ(box->GetFont(), nullptr);
  box->SetFont(MakeFontDescription());
  EXPECT_NE(box->GetFont(), nullptr);
  // An empty holder removes (and releases) what was held.
  box->SetFont(Owned<FontDescription>());
  EXPECT_EQ(box->GetFont(), nullptr);
  box->SetBounds(MakeRect(1, 2, 3, 4));
  Rect* bounds = box->GetBounds();
  // The taker hands out the same object the getter lent, so the earlier raw pointer stays valid
  // while the taken holder lives. The slot is then empty: a second take gives an empty holder and
  // the getter gives null.
  Owned<Rect> taken = box->TakeBounds();
  EXPECT_EQ(taken.get(), bounds);
  EXPECT_FALSE(box->TakeBounds());
  EXPECT_EQ(box->GetBounds(), nullptr);
  // With one argument all four edges are 1, which is why the bottom inset reads 1 further down.
  box->SetInsets(MakeRect(1));
  box->SetTransparent(MakeFlag(true));
  box->SetBackground(MakeColour());
  EXPECT_TRUE(box->TakeTransparent()->Get());
  EXPECT_EQ(box->TakeInsets()->GetBottom(), 1);
  EXPECT_TRUE(box->TakeBackground());
  EXPECT_FALSE(box->TakeForeground());
  // Kinds without text ignore it.
  box->SetText("abc");
  EXPECT_EQ(box->GetText(), nullptr);
  EXPECT_EQ(box->GetTextLength(), 0);
}

TEST(TextElement, ShortLongAndEmptyTexts) {
  Owned<Element> label = MakeTextLabel(nullptr, "a");
  EXPECT_STREQ(label->GetText(), "a");
  EXPECT_EQ(label->GetTextLength(), 1);
  label->SetText("Wort");
  EXPECT_STREQ(label->GetText(), "Wort");
  EXPECT_EQ(label->GetTextLength(), 4);
  label->SetText("");
  EXPECT_EQ(label->GetText(), nullptr);
  EXPECT_EQ(label->GetTextLength(), 0);
  label->SetText("\xE9");  // a byte above 127 is one character
  EXPECT_STREQ(label->GetText(), "\xE9");
  label->SetText(nullptr);
  EXPECT_EQ(label->GetText(), nullptr);
}

TEST(TextElement, WideTextReplacesTheNarrowOneAndTheOtherWayRound) {
  Owned<Element> label = MakeTextLabel(nullptr, "ab");
  // U+1D538 lies outside the basic plane, so UTF-16 needs a surrogate pair for it. The length
  // counts code units, not characters: 2 units, which are the 4 bytes compared below.
  const char16_t pair[] = u"\U0001D538";
  label->SetWideText(pair, 2);
  // Starts at -1 so that the checks prove the getter writes the length, also when it returns null.
  int32_t length = -1;
  const char16_t* wide = label->GetWideText(&length);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(std::memcmp(wide, pair, 4), 0);
  EXPECT_EQ(label->GetText(), nullptr);
  Owned<Element> copy = label->Clone();
  // A different address means the clone has its own buffer, which is why the label can switch to
  // narrow text below while the copy keeps its wide text.
  EXPECT_NE(copy->GetWideText(&length), wide);
  EXPECT_EQ(length, 2);
  label->SetText("xy");
  EXPECT_EQ(label->GetWideText(&length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_NE(copy->GetWideText(&length), nullptr);
  copy->SetWideText(nullptr, 0);
  EXPECT_EQ(copy->GetWideText(&length), nullptr);
}

TEST(Copying, AttributesAreClonedSharedOnesShared) {
  // Cloning a shared colour adds a holder to the same object instead of making a new colour. The
  // count goes from 1 here to 2 with the label's foreground, to 3 with the cloned label, and back
  // to 2 when that copy is released.
  Owned<Colour> shared = MakeSharedColour(MakeColour(ColourRGBA{1, 2, 3, 255}));
  auto* wrapper = static_cast<SharedColour*>(shared.get());
  Owned<Element> label = MakeTextLabel(nullptr, "Text");
  label->SetForeground(shared->Clone());
  label->SetBackground(MakeColour(ColourRGBA{4, 5, 6, 255}));
  label->SetBounds(MakeRect(1, 2, 3, 4));
  label->SetHorizontalAlignment(ALIGN_RIGHT);
  EXPECT_EQ(wrapper->holders(), 2u);
  Owned<Element> copy = label->Clone();
  EXPECT_EQ(wrapper->holders(), 3u);
  EXPECT_EQ(copy->GetForeground(), label->GetForeground());
  EXPECT_NE(copy->GetBackground(), label->GetBackground());
  copy->GetBackground()->Set(ColourRGBA{9, 9, 9, 255});
  EXPECT_EQ(label->GetBackground()->Get(), (ColourRGBA{4, 5, 6, 255}));
  copy->GetBounds()->Offset(10, 10);
  EXPECT_EQ(label->GetBounds()->GetLeft(), 1);
  EXPECT_STREQ(copy->GetText(), "Text");
  EXPECT_NE(copy->GetText(), label->GetText());
  EXPECT_EQ(dynamic_cast<TextLabel*>(copy.get())->horizontalAlignment(), ALIGN_RIGHT);
  copy.Reset();
  EXPECT_EQ(wrapper->holders(), 2u);
}

TEST(Copying, PolylineOwnsItsPoints) {
  std::vector<PointPair> points = {{0, 0}, {5, 5}, {10, 0}};
  Owned<Element> line = MakePolyline(nullptr, points.data(), 3);
  // The caller's array is overwritten and emptied after the element is made. Point 1 must still
  // read 5, so the element cannot be pointing into the vector.
  points[1] = {99, 99};
  points.clear();
  points.shrink_to_fit();
  auto* original = dynamic_cast<PolylineElement*>(line.get());
  EXPECT_EQ(original->count(), 3);
  EXPECT_EQ(original->points()[1].x, 5);
  Owned<Element> copy = line->Clone();
  auto* cloned = dynamic_cast<PolylineElement*>(copy.get());
  EXPECT_NE(cloned->points(), original->points());
  // The original goes first, so the reads below would touch a released block if the clone shared
  // its points.
  line.Reset();
  EXPECT_EQ(cloned->count(), 3);
  EXPECT_EQ(cloned->points()[2].x, 10);
  // No points: an element without a block.
  Owned<Element> none = MakePolyline(nullptr, nullptr, 0);
  EXPECT_EQ(dynamic_cast<PolylineElement*>(none.get())->points(), nullptr);
  // A negative count is treated as 0. The temporary element lives until the end of the full
  // expression, so the cast pointer is still valid when count() is called.
  EXPECT_EQ(dynamic_cast<PolylineElement*>(MakePolyline(nullptr, nullptr, -4).get())->count(), 0);
}

TEST(Copying, EveryKindCopiesItsOwnFields) {
  Owned<Element> separator = MakeSeparator(nullptr, true, true);
  Owned<Element> copy = separator->Clone();
  // Clone returns the base type. The cast gives null if the copy is of another kind, and both
  // flags were set to true so that a copy falling back to false is noticed.
  auto* s = dynamic_cast<SeparatorElement*>(copy.get());
  EXPECT_TRUE(s->horizontal());
  EXPECT_TRUE(s->swap());
  Owned<Element> ellipse = MakeEllipse(nullptr);
  EXPECT_TRUE(ellipse->Clone());
  // A painter's clone draws the same element; a sizer's clone measures it.
  Owned<Element> box = MakeBox(nullptr);
  Owned<Painter> painter = box->MakePainter();
  Owned<Painter> painterCopy = painter->Clone();
  // The owner is the original box, not a copy of it: cloning a painter does not clone the element
  // it draws.
  EXPECT_EQ(dynamic_cast<ElementPainter*>(painterCopy.get())->owner(), box.get());
  Owned<Sizer> sizer = box->MakeSizer();
  Owned<Sizer> sizerCopy = sizer->Clone();
  EXPECT_EQ(dynamic_cast<ElementSizer*>(sizerCopy.get())->owner(), box.get());
}

}  // namespace
