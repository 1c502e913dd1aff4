// filter_page_test.cpp — the file filter in the panels: the group "Optionen" closed by default
// and opened by "view_options", each check box enabling its field, the fields' cleaning and
// kilobytes, and the option string going out and coming back.
#include "workflows/filter_page.h"

#include <gtest/gtest.h>

#include <string>

#include "app/text.h"
#include "gui/layout.h"
#include "support/workflow_fixture.h"
#include "win32/user.h"

namespace {

class FilterPageTest : public WorkflowTest {};

// The text is reached through the Win32 edit interface, and a null text reads as empty so that the
// tests can compare strings directly.
std::string FieldText(IDC_Edit& field) {
  const char* text = static_cast<IDC_Win32EditGuiInterface&>(field).GetText();
  return text != nullptr ? text : "";
}

// IsWindowVisible is true only if the window and all its parents are shown, so a box inside a
// closed group counts as hidden. A gadget that has no window yet counts as hidden too.
template <class Gadget>
bool Visible(Gadget& gadget) {
  return gadget.GetHwnd() != nullptr && IsWindowVisible(gadget.GetHwnd());
}

// The page is attached to the window before Open. Without any option string it must give the same
// text as a default filter, with the 1048576 bytes shown as 1024 kilobytes.
TEST_F(FilterPageTest, ANewGroupShowsTheDefaultsClosed) {
  IDC_LayoutWindow window;
  T_FileFilterPage page(app_.get(), &window);
  ASSERT_TRUE(window.Open());
  EXPECT_FALSE(page.IsChecked());
  EXPECT_FALSE(Visible(page.page().includeBox()));
  EXPECT_STREQ(page.GetOptionString(), "include// exclude// filesizelimit/1048576/ ");
  EXPECT_EQ(FieldText(page.page().sizeField()), "1024");
  window.Close();
}

TEST_F(FilterPageTest, TheOptionStringOpensTheGroupAndSetsTheControls) {
  IDC_LayoutWindow window;
  T_FileFilterPage page(app_.get(), &window);
  ASSERT_TRUE(window.Open());
  const char* options = "use_includepattern view_options include/*.htm;*.html/ exclude/x*/ filesizelimit/1500/ ";
  // Set after Open, so that the checks below can ask real windows whether they are visible and
  // enabled. The string names only use_includepattern, yet the exclude pattern and the size must
  // still reach their fields, which stay disabled.
  page.SetOptionString(options);
  T_FilterOptionsPage& inner = page.page();
  EXPECT_TRUE(page.IsChecked());
  EXPECT_TRUE(Visible(inner.includeBox()));
  EXPECT_TRUE(inner.includeBox().IsChecked());
  EXPECT_FALSE(inner.excludeBox().IsChecked());
  EXPECT_FALSE(inner.sizeBox().IsChecked());
  EXPECT_EQ(FieldText(inner.includeField()), "*.htm;*.html");
  EXPECT_EQ(FieldText(inner.excludeField()), "x*");
  EXPECT_EQ(FieldText(inner.sizeField()), "1");  // 1500 bytes show as whole kilobytes
  // Each box enables its own field.
  EXPECT_TRUE(IsWindowEnabled(inner.includeField().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(inner.excludeField().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(inner.sizeField().GetHwnd()));
  // Back out: the limit as the field holds it, in bytes.
  EXPECT_STREQ(page.GetOptionString(), "use_includepattern view_options include/*.htm;*.html/ exclude/x*/ "
                                       "filesizelimit/1024/ ");
  // Closing the group is kept.
  page.SetChecked(false);
  // Only the word view_options disappears; the include flag, both patterns and the limit stay
  // although their controls are now hidden.
  EXPECT_STREQ(page.GetOptionString(), "use_includepattern include/*.htm;*.html/ exclude/x*/ filesizelimit/1024/ ");
  window.Close();
}

TEST_F(FilterPageTest, TypedFieldsAreCleanedAndConverted) {
  IDC_LayoutWindow window;
  T_FileFilterPage page(app_.get(), &window);
  ASSERT_TRUE(window.Open());
  T_FilterOptionsPage& inner = page.page();
  inner.includeBox().SetChecked(true);
  inner.sizeBox().SetChecked(true);
  // Blanks and both slashes go and the line break turns into ';', which leaves
  // "*.htm,*.html;*.phpx". The exclude box stays unchecked, so its cleaned text "bak" is written
  // as a value but without the word use_excludepattern.
  inner.includeField().SetText("*.htm, *.html\n*.php /x\\");
  inner.excludeField().SetText("\tbak ");
  inner.sizeField().SetText("3");
  EXPECT_STREQ(page.GetOptionString(),
               "use_includepattern use_filesizelimit include/*.htm,*.html;*.phpx/ exclude/bak/ filesizelimit/3072/ ");
  // GetValue answers in bytes, not in the typed kilobytes. A negative number gives 0, and 9999999
  // lies above the largest count of 2097151, so it gives the maximum.
  inner.sizeField().SetText("-4");
  EXPECT_EQ(inner.sizeField().GetValue(), 0u);
  inner.sizeField().SetText("9999999");
  EXPECT_EQ(inner.sizeField().GetValue(), T_FileFilter::kMaxLimit);
  // The number field is right-aligned.
  EXPECT_NE(inner.sizeField().flags & IDC_EDIT_RIGHT, 0u);
  window.Close();
}

// The window is never opened here: the tool tips must be there as soon as the page is constructed.
// Texts with umlauts are compared through VEXA_TEXT, the plain ones directly, and the blank at the
// end of the pattern example is part of the text.
TEST_F(FilterPageTest, TheTextsOfTheControls) {
  IDC_LayoutWindow window;
  T_FileFilterPage page(app_.get(), &window);
  T_FilterOptionsPage& inner = page.page();
  EXPECT_STREQ(inner.includeBox().GetToolTipText(), VEXA_TEXT("Dateiname nur bearbeiten, wenn Muster erfüllt wird"));
  EXPECT_STREQ(inner.excludeBox().GetToolTipText(),
               VEXA_TEXT("Dateiname nur bearbeiten, wenn Muster NICHT erfüllt wird"));
  EXPECT_STREQ(inner.sizeBox().GetToolTipText(), VEXA_TEXT("Ausschluss über Dateilänge"));
  EXPECT_STREQ(inner.includeField().GetToolTipText(), "Muster-Beispiel: *.html;*.htm ");
  EXPECT_STREQ(inner.sizeField().GetToolTipText(), "Obergrenze der zu bearbeitenden Dateien in Kilobytes (1024 Bytes)");
}

}  // namespace
