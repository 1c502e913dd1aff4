// check_group_test.cpp — the check group's look, its indent bar and its enable rule.
#include "app/check_group.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/ui_resources.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "support/app_fixture.h"
#include "win32/buttons.h"
#include "win32/user.h"

namespace {

class CheckGroupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use app_ without
    // checking it; TearDown still runs.
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    // The test gives up its own reference before the base fixture tears down.
    app_.Reset();
    AppTest::TearDown();
  }
  Owned<T_Application> app_;
};

TEST_F(CheckGroupTest, DisablingACheckedGroupUnchecksItAndHidesItsGadgets) {
  IDC_LayoutWindow window;
  T_CheckGroup group(app_.get(), &window, false, "Dateien kopieren", false);
  // Declared after its parent group, the label is destroyed first, while the group still exists.
  IDC_Label dependent(&group, "Arbeits-Ordner");
  ASSERT_TRUE(window.Open());
  group.SetChecked(true);
  EXPECT_TRUE(group.IsChecked());
  EXPECT_NE(dependent.GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(dependent.GetHwnd()));
  group.SetEnabled(false);
  EXPECT_FALSE(group.IsChecked());
  // A hidden gadget may have no window or keep an invisible one; both pass. The null test comes
  // first so that IsWindowVisible is asked only about an existing window.
  EXPECT_TRUE(dependent.GetHwnd() == nullptr || !IsWindowVisible(dependent.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(group.GetHwnd()));
  group.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(group.GetHwnd()));
  EXPECT_FALSE(group.IsChecked());  // enabling does not check it again
  window.Close();
}

TEST_F(CheckGroupTest, ImagesUnlessPlain) {
  IDC_GroupGuiInterface parent(true);
  T_CheckGroup drawn(app_.get(), &parent, false, "Option", false);
  T_CheckGroup plain(app_.get(), &parent, false, "Option", true);
  T_UiResources* images = GetUiResources();
  EXPECT_EQ(drawn.normalLook.painter, &IDC_DefaultPainter);
  EXPECT_EQ(drawn.normalLook.image, images->Small(kImageUnchecked));
  EXPECT_EQ(drawn.checkedLook.image, images->Small(kImageChecked));
  EXPECT_EQ(T_UiResources::SmallResource(kImageUnchecked), 54);
  EXPECT_EQ(T_UiResources::SmallResource(kImageChecked), 55);
  ASSERT_NE(drawn.checkedLook.backgroundColor, nullptr);
  EXPECT_EQ(drawn.checkedLook.backgroundColor->kind, IDC_COLOR_HIGHLIGHT);
  EXPECT_EQ(drawn.checkedLook.textColor->kind, IDC_COLOR_HIGHLIGHTTEXT);
  // A plain group draws the native check box.
  EXPECT_EQ(plain.normalLook.painter, nullptr);
  EXPECT_EQ(plain.normalLook.image, nullptr);
  // BS_OWNERDRAW is a button type, 0x0B in the low four bits, not a single flag. Masking with 0x0F
  // compares the types alone and leaves the other style bits out.
  EXPECT_NE(plain.StyleWord() & 0x0F, DWORD(BS_OWNERDRAW));
  EXPECT_EQ(drawn.StyleWord() & 0x0F, DWORD(BS_OWNERDRAW) & 0x0F);
}

TEST_F(CheckGroupTest, IndentedStyleHasTheBarFirst) {
  IDC_GroupGuiInterface parent(true);
  T_CheckGroup indented(app_.get(), &parent, true, "Filter", false);
  IDC_GroupGuiInterface& inner = indented.inner();
  EXPECT_FALSE(inner.IsColumn());
  ASSERT_NE(inner.NextChild(nullptr), nullptr);
  // NextChild(nullptr) yields the position of the first child, and ChildAt turns that position
  // into the gadget. The bar must stay first when more gadgets are added to the group.
  EXPECT_EQ(inner.ChildAt(inner.NextChild(nullptr)), &indented.indentBar());
  EXPECT_EQ(indented.indentBar().edgeFlags, IDC_BAR_EDGE_BOTTOM);
  EXPECT_EQ(indented.indentBar().extraWidth, 8);
  EXPECT_EQ(indented.indentBar().extraHeight, 2);
  IDC_Label added(&indented, "rechts vom Balken");
  EXPECT_EQ(inner.ChildAt(inner.NextChild(nullptr)), &indented.indentBar());
  T_CheckGroup flat(app_.get(), &parent, false, "Filter", false);
  // Without the indented style no bar is made, so the inner group starts empty.
  EXPECT_EQ(flat.inner().NextChild(nullptr), nullptr);
}

}  // namespace
