// combobox_measure_test.cpp — the combo box's measured sizes follow every change they depend on.
//
// A box keeps what its entries measured until the entries, its font, its painter, its hints, its
// kind or its rows change. These tests measure a box, change one of those, and check that the next
// measure shows the change, as a box made afresh would measure it; and that a measure that nothing
// invalidated is not repeated. Sizes are checked in the fixed 7 x 13 metrics mode, fonts with the
// real metrics.
#include "gui/combobox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/draw.h"
#include "gui/item_list.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "support/combobox_support.h"
#include "support/gui_test_support.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Images;
using gui_testing::kChar;
using gui_testing::kExtraHeight;
using gui_testing::kExtraWidth;
using gui_testing::kLine;
using gui_testing::kSimpleExtraHeight;
using gui_testing::NativeTexts;

IDC_Size Preferred(IDC_ComboBox& combo) {
  IDC_Size size;
  EXPECT_TRUE(combo.GetPreferredSize(size));
  return size;
}

IDC_Size Minimum(IDC_ComboBox& combo) {
  IDC_Size size;
  EXPECT_TRUE(combo.GetMinSize(size));
  return size;
}

IDC_Size Maximum(IDC_ComboBox& combo) {
  IDC_Size size;
  EXPECT_TRUE(combo.GetMaxSize(size));
  return size;
}

// The default painter, counting how often it is asked to measure.
struct CountingPainter : IDC_ItemPainter {
  bool Measure(IDC_Size& out) override {
    ++measured;
    return IDC_ItemPainter::Measure(out);
  }
  int32_t measured = 0;
};

class ComboBoxMeasureTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override { Headless_SetFixedMetrics(FALSE); }
};

TEST_F(ComboBoxMeasureTest, TheEntryHeightAndTheDroppedListFollowEveryChangeOfTheEntries) {
  // Each step changes the entries of a box measured just before; the tallest entry (in lines of
  // text) and the native strings must be the new ones.
  struct Step {
    const char* name;
    std::function<void(IDC_ComboBox&)> change;
    int32_t lines;
    std::vector<std::string> shown;
  };
  const Step steps[] = {
      {"an entry of two lines added", [](IDC_ComboBox& c) { ASSERT_TRUE(c.AddItem("zwei\nZeilen", {2, nullptr})); },
       2, {"eins", "zwei\nZeilen"}},
      {"an entry's text set to three lines",
       [](IDC_ComboBox& c) { ASSERT_TRUE(c.SetItemText({1, nullptr}, "drei\nganze\nZeilen")); }, 3,
       // The native string of an entry that stays is not replaced.
       {"eins", "zwei\nZeilen"}},
      {"that entry removed", [](IDC_ComboBox& c) { ASSERT_TRUE(c.RemoveByKey({1, nullptr}, 1)); }, 2,
       {"zwei\nZeilen"}},
      {"an entry of four lines inserted in front",
       [](IDC_ComboBox& c) {
         IDC_ItemRecord record;
         record.text = "a\nb\nc\nd";
         record.key = 4;
         ASSERT_TRUE(c.InsertItem(IDC_ItemPosition{0, -1, nullptr}, record));
       },
       4, {"a\nb\nc\nd", "zwei\nZeilen"}},
      {"a missing entry set, which appends it",
       [](IDC_ComboBox& c) {
         IDC_ItemRecord record;
         record.text = "f\xFC" "nf\n2\n3\n4\n5";
         record.key = 5;
         ASSERT_TRUE(c.SetItem(IDC_ItemPosition{-1, 5, nullptr}, record));
       },
       5, {"a\nb\nc\nd", "zwei\nZeilen", "f\xFC" "nf\n2\n3\n4\n5"}},
      {"all cleared, one line added",
       [](IDC_ComboBox& c) {
         c.Clear();
         ASSERT_TRUE(c.AddItem("sechs", {6, nullptr}));
       },
       1, {"sechs"}},
  };
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.rows = 5;
  ASSERT_TRUE(combo.AddItem("eins", IDC_KeyPair{1, nullptr}));
  ASSERT_TRUE(window.Open());
  ASSERT_EQ(combo.EntryHeight(), kLine);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(combo);
    EXPECT_EQ(combo.EntryHeight(), step.lines * kLine);
    EXPECT_EQ(NativeTexts(combo.GetHwnd()), step.shown);
    // The window's layout gives the box one line and the dropped list rows of the new height.
    ASSERT_TRUE(window.RequestLayout(false));
    IDC_Rect applied;
    ASSERT_TRUE(combo.GetRect(applied));
    EXPECT_EQ(applied.bottom - applied.top + 1, kLine + kExtraHeight + 5 * step.lines * kLine + 4);
  }
}

TEST_F(ComboBoxMeasureTest, SizesFollowTheHintsTheKindTheRowsAndTheNumberOfEntries) {
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(combo.AddItem("Eintrag", IDC_KeyPair{i, nullptr}));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(Preferred(combo), (IDC_Size{6 * kChar + kExtraWidth, kLine + kExtraHeight}));
  combo.hints().prefWidthChars = 20;
  EXPECT_EQ(Preferred(combo), (IDC_Size{20 * kChar + kExtraWidth, kLine + kExtraHeight}));
  combo.hints().minWidthPixels = 200;
  EXPECT_EQ(Preferred(combo).width, 200 + kExtraWidth);

  // The simple kind is rows + 1 lines high by preference and entries + 1 at most.
  const int32_t simple = kExtraHeight + kSimpleExtraHeight;
  combo.kind = IDC_COMBO_SIMPLE;
  combo.rows = 4;
  EXPECT_EQ(Preferred(combo).height, 5 * kLine + simple);
  EXPECT_EQ(Maximum(combo).height, 4 * kLine + simple);
  combo.rows = 9;
  EXPECT_EQ(Preferred(combo).height, 10 * kLine + simple);
  ASSERT_TRUE(combo.AddItem("noch einer", IDC_KeyPair{3, nullptr}));
  EXPECT_EQ(Maximum(combo).height, 5 * kLine + simple);
  ASSERT_TRUE(combo.RemoveAt(0, 2));
  EXPECT_EQ(Maximum(combo).height, 3 * kLine + simple);
  combo.kind = IDC_COMBO_DROPDOWNLIST;
  EXPECT_EQ(Maximum(combo).height, kLine + kExtraHeight);
}

TEST_F(ComboBoxMeasureTest, APainterAndTheEntriesImagesCountOnceTheyAreThere) {
  // A painter measures each entry's image: the widest counts for the least width (the line
  // counts keep the heights of the sizes), the tallest for the entry height.
  Images big(20, 20);
  Images bigger(30, 30);
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  ASSERT_TRUE(combo.AddItemWithImage("Bild", IDC_KeyPair{1, nullptr}, &big.image));
  ASSERT_TRUE(combo.AddItem("Text", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(window.Open());
  // Without a painter the images do not count.
  EXPECT_EQ(Minimum(combo).width, kExtraWidth);
  EXPECT_EQ(combo.EntryHeight(), kLine);
  combo.painter = &IDC_DefaultPainter;
  EXPECT_EQ(Minimum(combo).width, 20 + kExtraWidth);
  EXPECT_EQ(combo.EntryHeight(), 20 + 2);
  ASSERT_TRUE(combo.SetItemImage(IDC_KeyPair{2, nullptr}, &bigger.image));
  EXPECT_EQ(Minimum(combo).width, 30 + kExtraWidth);
  EXPECT_EQ(combo.EntryHeight(), 30 + 2);
  combo.RemoveByKey(IDC_KeyPair{2, nullptr}, 1);
  ASSERT_EQ(combo.itemList()->Count(), 1u);
  EXPECT_EQ(Minimum(combo).width, 20 + kExtraWidth);
  EXPECT_EQ(combo.EntryHeight(), 20 + 2);
  combo.painter = nullptr;
  EXPECT_EQ(Minimum(combo).width, kExtraWidth);
  EXPECT_EQ(combo.EntryHeight(), kLine);
}

TEST_F(ComboBoxMeasureTest, AnotherFontIsMeasuredAnew) {
  Headless_SetFixedMetrics(FALSE);
  IDC_Font normal;
  ASSERT_TRUE(normal.Create());
  IDC_Font large;
  large.step = 16;
  ASSERT_TRUE(large.Create());
  // What a box made afresh with each font measures.
  auto fresh = [](IDC_Font& font) {
    IDC_LayoutWindow window;
    IDC_ComboBox combo(&window);
    combo.SetFont(&font);
    EXPECT_TRUE(combo.AddItem("Schriftgr\xF6\xDF" "e", IDC_KeyPair{1, nullptr}));
    EXPECT_TRUE(window.Open());
    return std::make_pair(combo.EntryHeight(), Preferred(combo));
  };
  const auto normalSizes = fresh(normal);
  const auto largeSizes = fresh(large);
  ASSERT_GT(largeSizes.first, normalSizes.first);
  ASSERT_GT(largeSizes.second.height, normalSizes.second.height);

  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.SetFont(&normal);
  ASSERT_TRUE(combo.AddItem("Schriftgr\xF6\xDF" "e", IDC_KeyPair{1, nullptr}));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(std::make_pair(combo.EntryHeight(), Preferred(combo)), normalSizes);
  combo.SetFont(&large);
  EXPECT_EQ(std::make_pair(combo.EntryHeight(), Preferred(combo)), largeSizes);
  // The handle set directly counts as well.
  combo.font = normal.font;
  EXPECT_EQ(std::make_pair(combo.EntryHeight(), Preferred(combo)), normalSizes);
}

TEST_F(ComboBoxMeasureTest, AMeasureIsKeptUntilSomethingItDependsOnChanges) {
  constexpr int32_t kEntries = 50;
  CountingPainter painter;
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.painter = &painter;
  for (int32_t i = 0; i < kEntries; ++i) ASSERT_TRUE(combo.AddItem("Datei", IDC_KeyPair{i, nullptr}));
  // Opening the window lays the box out, which measures every entry.
  ASSERT_TRUE(window.Open());
  EXPECT_GE(painter.measured, 2 * kEntries);
  // Each check: how many entries the painter measured for a preferred size and the entry height
  // after the change.
  auto measuredBy = [&](const std::function<void()>& change) {
    change();
    const int32_t before = painter.measured;
    Preferred(combo);
    combo.EntryHeight();
    return painter.measured - before;
  };
  EXPECT_EQ(measuredBy([] {}), 0);
  EXPECT_EQ(measuredBy([&] { ASSERT_TRUE(combo.AddItem("neu", IDC_KeyPair{kEntries, nullptr})); }),
            2 * (kEntries + 1));
  EXPECT_EQ(measuredBy([] {}), 0);
  EXPECT_EQ(measuredBy([&] { combo.hints().prefWidthChars = 12; }), 2 * (kEntries + 1));
  EXPECT_EQ(measuredBy([&] { combo.painterGap = 6; }), 2 * (kEntries + 1));
  EXPECT_EQ(measuredBy([&] { combo.rows = 10; }), 2 * (kEntries + 1));
  EXPECT_EQ(measuredBy([] {}), 0);
  // A window made anew measures anew as it is laid out.
  const int32_t beforeOpen = painter.measured;
  window.Close();
  ASSERT_TRUE(window.Open());
  EXPECT_GE(painter.measured - beforeOpen, 2 * (kEntries + 1));
  EXPECT_EQ(measuredBy([] {}), 0);
}

}  // namespace
