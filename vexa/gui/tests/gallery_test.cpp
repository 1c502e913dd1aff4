// gallery_test.cpp — one window holding every gadget of the toolkit built so far, laid out by its
// groups, opened on the headless display and written to PNG so it can be looked at.
#include <gtest/gtest.h>

#include <string>

#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"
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

}  // namespace

TEST(GuiGallery, EveryGadgetIsLaidOutAndPainted) {
  Headless_SetFixedMetrics(TRUE);
  {
    IDC_LayoutWindow window;
    window.SetTitle("Galerie");
    IDC_GroupGuiInterface columns(&window, false);
    IDC_GroupGuiInterface left(&columns, true);
    IDC_GroupGuiInterface right(&columns, true);
    IDC_TitleLabel title(&left, "Werkzeugkasten");
    IDC_Label label(&left, "Eine Beschriftung\nmit zwei Zeilen");
    IDC_TextButton button(&left, "Knopf");
    IDC_CheckBox check(&left, "Auswahl");
    IDC_CheckBoxEnableGroup enable(&left, "Gruppe");
    IDC_ListBox list(&right);
    for (const char* text : {"Seite eins", "Seite zwei", "Seite drei"}) {
      IDC_ItemRecord record;
      record.text = text;
      ASSERT_TRUE(list.SetItem(IDC_ItemPosition{}, record)) << text;
    }

    ASSERT_TRUE(window.Open());
    HWND top = window.GetHwnd();
    ASSERT_NE(top, nullptr);
    UpdateWindow(top);

    const std::string png = std::string(VEXA_GUI_TEST_OUTPUT) + "/gui_gallery.png";
    EXPECT_TRUE(Headless_WritePng(top, png.c_str()));

    struct Shown {
      const char* name;
      IDC_Win32GuiInterface* gadget;
    };
    const Shown shown[] = {{"title", &title},   {"label", &label},   {"button", &button},
                           {"check", &check}, {"list", &list}};
    for (const Shown& s : shown) {
      IDC_Rect r;
      ASSERT_TRUE(s.gadget->GetRect(r)) << s.name;
      EXPECT_GT(r.right, r.left) << s.name;
      EXPECT_GT(r.bottom, r.top) << s.name;
      EXPECT_NE(s.gadget->GetHwnd(), nullptr) << s.name;
      // Gadget rectangles are in the client coordinates of the window that hosts them.
      POINT origin{r.left, r.top};
      MapWindowPoints(GetParent(s.gadget->GetHwnd()), top, &origin, 1);
      const IDC_Rect inTop{origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top};
      EXPECT_TRUE(PaintedSomething(top, inTop)) << s.name;
    }
    // Neighbours in a column never overlap.
    IDC_Rect a;
    IDC_Rect b;
    ASSERT_TRUE(button.GetRect(a));
    ASSERT_TRUE(check.GetRect(b));
    EXPECT_LT(a.bottom, b.top);
    window.Close();
  }
  Headless_SetFixedMetrics(FALSE);
}
