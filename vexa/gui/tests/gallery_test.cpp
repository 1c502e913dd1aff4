// gallery_test.cpp — one window holding every gadget of the toolkit built so far, laid out by its
// groups, opened on the headless display and written to PNG so it can be looked at.
#include <gtest/gtest.h>

#include <string>

#include "gui/bar.h"
#include "gui/button.h"
#include "gui/chooser.h"
#include "gui/combobox.h"
#include "gui/edit.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/listview.h"
#include "gui/menubutton.h"
#include "gui/progress.h"
#include "gui/tab.h"
#include "gui/treeview.h"
#include "support/gallery.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

// True when the gadget's rectangle shows some pixel other than the window's face colour.
bool PaintedSomething(HWND top, const IDC_Rect& r) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      const COLORREF c = Headless_GetPixel(top, x, y);
      if (c != CLR_INVALID && c != face) return true;
    }
  }
  return false;
}

// Checks that each gadget has a window and a rectangle, and that it painted something there.
struct Shown {
  const char* name;
  IDC_Win32GuiInterface* gadget;
};
void ExpectPainted(HWND top, const Shown* shown, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Shown& s = shown[i];
    IDC_Rect r;
    ASSERT_TRUE(s.gadget->GetRect(r)) << s.name;
    EXPECT_GT(r.right, r.left) << s.name;
    EXPECT_GT(r.bottom, r.top) << s.name;
    ASSERT_NE(s.gadget->GetHwnd(), nullptr) << s.name;
    // Gadget rectangles are in the client coordinates of the window that hosts them.
    POINT origin{r.left, r.top};
    MapWindowPoints(GetParent(s.gadget->GetHwnd()), top, &origin, 1);
    const IDC_Rect inTop{origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top};
    EXPECT_TRUE(PaintedSomething(top, inTop)) << s.name;
  }
}

}  // namespace

TEST(GuiGallery, EveryGadgetIsLaidOutAndPainted) {
  Headless_SetFixedMetrics(TRUE);
  {
    Gallery gallery;
    ASSERT_TRUE(gallery.filled);
    IDC_LayoutWindow& window = gallery.window;

    ASSERT_TRUE(window.Open());
    HWND top = window.GetHwnd();
    ASSERT_NE(top, nullptr);
    UpdateWindow(top);

    const std::string png = std::string(VEXA_GUI_TEST_OUTPUT) + "/gui_gallery.png";
    EXPECT_TRUE(Headless_WritePng(top, png.c_str()));

    const Shown shown[] = {{"title", &gallery.title}, {"label", &gallery.label}, {"button", &gallery.button},
                           {"check", &gallery.check}, {"list", &gallery.list}};
    ExpectPainted(top, shown, sizeof shown / sizeof shown[0]);
    // Neighbours in a column never overlap.
    IDC_Rect a;
    IDC_Rect b;
    ASSERT_TRUE(gallery.button.GetRect(a));
    ASSERT_TRUE(gallery.check.GetRect(b));
    EXPECT_LT(a.bottom, b.top);
    window.Close();
  }
  Headless_SetFixedMetrics(FALSE);
}

// The second half of the toolkit: tabs, combo box, edit field, browse group, list view, tree view,
// bar, progress display and menu button in one window.
TEST(GuiGallery, SecondHalfGadgetsAreLaidOutAndPainted) {
  Headless_SetFixedMetrics(TRUE);
  {
    IDC_LayoutWindow window;
    window.SetTitle("Galerie 2");
    IDC_GroupGuiInterface columns(&window, false);
    IDC_GroupGuiInterface left(&columns, true);
    IDC_GroupGuiInterface right(&columns, true);
    IDC_TabGroup tabs(&left);
    ASSERT_TRUE(tabs.AddTab("Eins", IDC_KeyPair{1, nullptr}));
    ASSERT_TRUE(tabs.AddTab("Zwei", IDC_KeyPair{2, nullptr}));
    IDC_Label page(&tabs, "Seite");
    IDC_ComboBox combo(&left);
    ASSERT_TRUE(combo.AddItem("Deutsch", IDC_KeyPair{1, nullptr}));
    ASSERT_TRUE(combo.AddItem("Englisch", IDC_KeyPair{2, nullptr}));
    IDC_Edit edit(&left, "Text im Feld");
    IDC_BrowseGroup browse(&left, "Ordner");
    IDC_Bar bar(&left, "Trenner");
    IDC_Progress progress(&left, "Fortschritt");
    progress.SetValue(0.5f);
    IDC_MenuButton menuButton(&left, "Men\xfc");
    IDC_ListView listView(&right);
    IDC_TreeView tree(&right);

    ASSERT_TRUE(window.Open());
    HWND top = window.GetHwnd();
    ASSERT_NE(top, nullptr);
    // Columns, rows and items go in once the windows exist (a list view without a window refuses
    // them), as the views fill them in the program.
    ASSERT_TRUE(listView.AddColumn("Datei", IDC_KeyPair{}));
    ASSERT_TRUE(listView.AddColumn("Zeit", IDC_KeyPair{}));
    ASSERT_TRUE(listView.AddRow("index.html", IDC_KeyPair{1, nullptr}));
    ASSERT_TRUE(listView.AddRow("kontakt.html", IDC_KeyPair{2, nullptr}));
    IDC_TreeItemHandle root = tree.InsertItem("Sitorama", IDC_KeyPair{1, nullptr});
    ASSERT_NE(root, nullptr);
    ASSERT_NE(tree.AddItem(root, "bilder", IDC_KeyPair{2, nullptr}), nullptr);
    UpdateWindow(top);

    const std::string png = std::string(VEXA_GUI_TEST_OUTPUT) + "/gui_gallery2.png";
    EXPECT_TRUE(Headless_WritePng(top, png.c_str()));
    const Shown shown[] = {{"tabs", &tabs},         {"combo", &combo}, {"edit", &edit},
                           {"bar", &bar},           {"progress", &progress},
                           {"menu button", &menuButton}, {"list view", &listView}, {"tree", &tree}};
    ExpectPainted(top, shown, sizeof shown / sizeof shown[0]);
    window.Close();
  }
  Headless_SetFixedMetrics(FALSE);
}
