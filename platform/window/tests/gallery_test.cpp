// gallery_test.cpp — one window holding every control the window system offers, written as a
// PNG under the build folder so that it can be looked at.
//
// The window shows push, default, check, radio, group and owner-drawn buttons, left, centred and
// right statics, single and multi-line edit fields, a list box, the three kinds of combo box, a
// tab control with images, a report list view with images, a tree view and a window with both
// scroll bars, drawn with the real fonts. The picture is for people; the assertions check that
// every control painted something of its own inside its rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/buttons.h"
#include "win32/commctrl.h"
#include "win32/edit.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/listbox.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

constexpr COLORREF kOwnerDrawn = RGB(0x20, 0x90, 0x60);

bool IsReddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; }
bool IsBluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 130; }
bool IsYellowish(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 160 && GetBValue(c) < 80; }

class GalleryTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    top_ = CreateWindowExA(0, wm_test::kClass, "Vexa - Steuerelemente",
                           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 660, 520,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top_, nullptr);
    // The owner-drawn button is the program's to draw: a green face with a dark frame.
    On(top_, WM_DRAWITEM, [](HWND, UINT, WPARAM, LPARAM lParam, LRESULT* result) {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      HBRUSH face = CreateSolidBrush(kOwnerDrawn);
      FillRect(dis->hDC, &dis->rcItem, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      RECT inner = dis->rcItem;
      InflateRect(&inner, -1, -1);
      FillRect(dis->hDC, &inner, face);
      DeleteObject(face);
      *result = TRUE;
      return true;
    });
    images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    ASSERT_NE(images_, nullptr);
    for (LPCSTR icon : {IDI_HAND, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
      ASSERT_GE(ImageList_AddIcon(images_, LoadIconA(nullptr, icon)), 0);
    }
  }
  void TearDown() override {
    DestroyWindow(top_);
    ImageList_Destroy(images_);
    WmTest::TearDown();
  }

  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
            DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top_,
                                reinterpret_cast<HMENU>(uintptr_t(++lastId_)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << cls << " " << text;
    return hwnd;
  }

  struct Shown {
    const char* name;
    HWND hwnd;
  };

  // Every pixel of the control's window (its own coordinates) that the given test accepts.
  template <typename Pred>
  static int Count(HWND hwnd, Pred pred) {
    RECT r;
    GetWindowRect(hwnd, &r);
    int n = 0;
    for (int y = 0; y < r.bottom - r.top; ++y) {
      for (int x = 0; x < r.right - r.left; ++x) n += pred(Headless_GetPixel(hwnd, x, y)) ? 1 : 0;
    }
    return n;
  }

  HWND top_ = nullptr;
  HIMAGELIST images_ = nullptr;
  int lastId_ = 100;
};

TEST_F(GalleryTest, EveryControlPaintsInOneWindow) {
  std::vector<Shown> shown;
  auto add = [&](const char* name, HWND hwnd) { shown.push_back(Shown{name, hwnd}); };

  // Buttons of every kind.
  add("push button", Make("BUTTON", "&\xD6" "ffnen", BS_PUSHBUTTON, 10, 10, 90, 24));
  add("default push button", Make("BUTTON", "Speichern", BS_DEFPUSHBUTTON, 110, 10, 90, 24));
  HWND check = Make("BUTTON", "Sicherung", BS_AUTOCHECKBOX, 210, 12, 100, 20);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  add("check box", check);
  HWND radio = Make("BUTTON", "Deutsch", BS_AUTORADIOBUTTON | WS_GROUP, 320, 12, 90, 20);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  add("radio button", radio);
  add("second radio button", Make("BUTTON", "Englisch", BS_AUTORADIOBUTTON, 410, 12, 90, 20));
  HWND ownerDrawn = Make("BUTTON", "", BS_OWNERDRAW, 510, 10, 120, 24);
  add("owner-drawn button", ownerDrawn);
  add("group box", Make("BUTTON", "Optionen", BS_GROUPBOX, 10, 44, 200, 86));
  add("check box in the group", Make("BUTTON", "Leere Zeilen", BS_CHECKBOX, 22, 64, 170, 20));
  add("right-aligned check box",
      Make("BUTTON", "Links", BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_RIGHT, 22, 94, 170, 20));

  // Statics.
  add("left static", Make("STATIC", "Links b\xFC" "ndig", SS_LEFT, 220, 48, 120, 18));
  add("centred static", Make("STATIC", "Zentriert", SS_CENTER, 220, 72, 120, 18));
  add("right static", Make("STATIC", "Rechts", SS_RIGHT, 220, 96, 120, 18));

  // Edit fields.
  add("single-line edit", Make("EDIT", "Gr\xFC\xDF" "e aus K\xF6ln", ES_AUTOHSCROLL | WS_BORDER, 350,
                               44, 140, 22, WS_EX_CLIENTEDGE));
  add("multi-line edit",
      Make("EDIT", "Erste Zeile\r\nZweite Zeile\r\nDritte Zeile\r\nVierte Zeile\r\nF\xFC" "nfte",
           ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER, 500, 44, 140,
           86));
  add("read-only edit", Make("EDIT", "nur lesen", ES_READONLY | WS_BORDER, 350, 74, 140, 22));
  add("password edit", Make("EDIT", "geheim", ES_PASSWORD | WS_BORDER, 350, 104, 140, 22));

  // A list box with a selection, and the combo boxes.
  HWND list = Make("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 10, 140, 140, 100);
  for (int i = 0; i < 12; ++i) {
    const std::string item = "Seite " + std::to_string(i + 1) + ".html";
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  add("list box", list);
  const char* languages[] = {"Deutsch", "English", "Fran\xE7" "ais", "Espa\xF1ol"};
  HWND dropList = Make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 160, 140, 150, 200);
  HWND dropDown = Make("COMBOBOX", "", CBS_DROPDOWN | WS_VSCROLL, 160, 172, 150, 200);
  HWND simple = Make("COMBOBOX", "", CBS_SIMPLE, 320, 140, 150, 100);
  for (HWND combo : {dropList, dropDown, simple}) {
    for (const char* l : languages) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
  }
  add("drop-down list combo box", dropList);
  add("drop-down combo box", dropDown);
  add("simple combo box", simple);

  // A tab control with images.
  HWND tabs = Make(WC_TABCONTROLA, "", 0, 10, 250, 300, 110);
  SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_));
  const char* pages[] = {"Fehler", "Fragen", "Warnungen"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>(pages[i]);
    item.iImage = i;
    ASSERT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item)), i);
  }
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  add("tab control", tabs);

  // A report list view with images, full-row selection and grid lines.
  HWND view = Make(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 320, 250, 320, 120);
  SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  SendMessageA(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
  const char* columns[] = {"Datei", "Ordner", "Status"};
  const int widths[] = {110, 110, 80};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.pszText = const_cast<char*>(columns[c]);
    col.cx = widths[c];
    SendMessageA(view, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
  }
  for (int i = 0; i < 8; ++i) {
    const std::string name = "produkt" + std::to_string(i) + ".html";
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    it.iItem = i;
    it.pszText = const_cast<char*>(name.c_str());
    it.iImage = i % 4;
    it.lParam = i;
    SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    it.mask = LVIF_TEXT;
    it.iSubItem = 1;
    it.pszText = const_cast<char*>("de\\produkte");
    SendMessageA(view, LVM_SETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    it.iSubItem = 2;
    it.pszText = const_cast<char*>(i % 3 == 0 ? "neu" : "unver\xE4ndert");
    SendMessageA(view, LVM_SETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }
  LVITEMA selected{};
  selected.state = selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));
  add("list view", view);

  // A tree view with buttons and lines, one branch open and one item selected.
  HWND tree = Make("SysTreeView32", "",
                   TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER,
                   10, 370, 200, 110);
  auto insert = [&](HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA is{};
    is.hParent = parent;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<char*>(text);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
  };
  HTREEITEM site = insert(TVI_ROOT, "Sitorama");
  HTREEITEM de = insert(site, "de");
  insert(de, "index.html");
  HTREEITEM shop = insert(de, "laden.html");
  insert(site, "en");
  insert(TVI_ROOT, "Vorlagen");
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(de));
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(shop));
  add("tree view", tree);

  // A window with both scroll bars, scrolled part of the way.
  HWND scrolled = Make(wm_test::kClass, "", WS_HSCROLL | WS_VSCROLL | WS_BORDER, 220, 380, 160, 100);
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 25;
    si.nPos = bar == SB_HORZ ? 30 : 60;
    SetScrollInfo(scrolled, bar, &si, TRUE);
  }
  add("window with scroll bars", scrolled);

  // The list view has the focus, so its selection shows in the highlight colour.
  SetFocus(view);
  UpdateWindow(top_);
  Pump();
  const std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/gallery.png";
  EXPECT_TRUE(Headless_WritePng(top_, png.c_str())) << png;

  // Every control painted itself: its rectangle shows more than the dialog face around it, and
  // nothing is left to paint.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(IsWindow(s.hwnd));
    EXPECT_TRUE(IsWindowVisible(s.hwnd));
    EXPECT_FALSE(GetUpdateRect(s.hwnd, nullptr, FALSE));
    EXPECT_GT(Count(s.hwnd, [face](COLORREF c) { return c != face && c != CLR_INVALID; }), 40);
  }
  // The program's own drawing, the images of tabs and rows, and the selections are there.
  EXPECT_GT(Count(ownerDrawn, [](COLORREF c) { return c == kOwnerDrawn; }), 1000);
  EXPECT_GT(Count(tabs, IsReddish), 20) << "the stop sign of the first tab";
  EXPECT_GT(Count(tabs, IsYellowish), 20) << "the warning sign of the third tab";
  EXPECT_GT(Count(view, IsBluish), 20) << "the question and information signs of the rows";
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(Count(list, [highlight](COLORREF c) { return c == highlight; }), 100);
  EXPECT_GT(Count(view, [highlight](COLORREF c) { return c == highlight; }), 100);
  // The bars show their arrows and thumbs: both sides of the window differ from its face.
  RECT client;
  GetClientRect(scrolled, &client);
  POINT corner{client.right, client.bottom};
  ClientToScreen(scrolled, &corner);
  RECT outer;
  GetWindowRect(scrolled, &outer);
  int barPixels = 0;
  for (int y = 0; y < outer.bottom - outer.top; ++y) {
    for (int x = 0; x < outer.right - outer.left; ++x) {
      const bool onBar = x + outer.left >= corner.x || y + outer.top >= corner.y;
      const COLORREF c = Headless_GetPixel(scrolled, x, y);
      if (onBar && c != face && c != CLR_INVALID) ++barPixels;
    }
  }
  EXPECT_GT(barPixels, 100);
}

}  // namespace
