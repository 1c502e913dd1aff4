// tab_test.cpp — the tab control: tabs kept by messages, the display area, clicks and their
// notices, and what it paints.
//
// Layout checks run in the fixed metrics mode (every character 7 x 13 px). The geometry the
// control documents: the tab row is 2 + 3 + max(13, image height) + 3 pixels high; tab i starts
// at x = 2 + the widths of the tabs before it, a tab being 6 + image + 3 (with both image and
// text) + text + 6 wide; the display area lies 4 pixels inside the panel below (or above) the
// row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/module.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

// The control's id, by which the parent recognises its notices: RecordNotices expects it both as
// the wParam of WM_NOTIFY and as idFrom in the header.
constexpr int kTabId = 998;
// The pixel checks compare with the system colours and not with fixed numbers: the face, the light
// edge at the top and left, and the dark edge at the bottom and right.
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);
const COLORREF kLight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kDark = GetSysColor(COLOR_3DDKSHADOW);

// Holds a parent window and the notices it received. Tests make the control with MakeTab, drive it
// by messages or by Click, and compare its state, its rectangles or its pixels. Messages from the
// program must leave `notices` empty; a click on another tab fills it.
class TabTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // With 7 x 13 px characters a text's width is known in advance: "Eins" is 28 pixels, and its
    // tab 6 + 28 + 6 = 40.
    Headless_SetFixedMetrics(TRUE);
    parent = Top(0, 0, 300, 200);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    // Undoes the switch made in SetUp, so that later tests in this process get the usual metrics.
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  HWND MakeTab(DWORD style = 0, int x = 10, int y = 10, int w = 200, int h = 100) {
    // Registers the control's class before a window of it is made. It runs for each control, so a
    // test that makes several calls it repeatedly.
    InitCommonControls();
    return CreateWindowExA(WS_EX_TOOLWINDOW, WC_TABCONTROLA, "",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(uintptr_t(kTabId)), nullptr, nullptr);
  }
  // The index travels as a WPARAM, which is unsigned. An `at` of -1 therefore arrives as a huge
  // number, and the control must still refuse it while it takes 7 or 99 as "append".
  static LRESULT Insert(HWND tab, int at, const char* text, int image = -1, LPARAM param = 0,
                        UINT mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM) {
    TCITEMA item{};
    // The fields are filled in whatever the mask says, so a control that ignored the mask would be
    // found out by the insertion with TCIF_PARAM alone.
    item.mask = mask;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    item.lParam = param;
    return SendMessageA(tab, TCM_INSERTITEMA, WPARAM(at), reinterpret_cast<LPARAM>(&item));
  }
  struct Got {
    std::string text;
    int image;
    LPARAM param;
  };
  static Got Get(HWND tab, int i) {
    // The filler shows up in the comparison if the control answers TRUE without writing a text.
    char buffer[64] = "untouched";
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMA, WPARAM(i), reinterpret_cast<LPARAM>(&item)));
    return Got{buffer, item.iImage, item.lParam};
  }
  static int CurSel(HWND tab) { return int(SendMessageA(tab, TCM_GETCURSEL, 0, 0)); }
  static int Count(HWND tab) { return int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0)); }
  static RECT ItemRect(HWND tab, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // The rectangle is a copy that the control changes in place. FALSE turns a window rectangle into
  // its display area, TRUE a display area into the window rectangle around it.
  static RECT Adjust(HWND tab, BOOL larger, RECT r) {
    SendMessageA(tab, TCM_ADJUSTRECT, WPARAM(larger), reinterpret_cast<LPARAM>(&r));
    return r;
  }

  /// Records the parent's WM_NOTIFY codes with the current tab at the time, and answers
  /// TCN_SELCHANGING with `veto`.
  void RecordNotices(HWND tab, LRESULT veto = 0) {
    On(parent, WM_NOTIFY, [this, tab, veto](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT* r) {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      EXPECT_EQ(nm->hwndFrom, tab);
      EXPECT_EQ(nm->idFrom, UINT_PTR(kTabId));
      EXPECT_EQ(wParam, WPARAM(kTabId));
      // CurSel sends a message back into the control while that is still busy sending the notice.
      // The answer shows whether the notice came before or after the change of tab.
      notices.push_back({nm->code, CurSel(tab)});
      *r = nm->code == TCN_SELCHANGING ? veto : 0;
      return true;
    });
  }
  void Click(HWND tab, int x, int y) {
    POINT p{x, y};
    // Tests give client coordinates, as TCM_GETITEMRECT answers them, but the simulated mouse
    // works in screen coordinates.
    ClientToScreen(tab, &p);
    // The pointer has to be there before the button goes down, since the button calls carry no
    // position.
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }

  struct Notice {
    // TCN_SELCHANGING before the change, TCN_SELCHANGE after it.
    UINT code;
    int currentThen;
  };
  HWND parent = nullptr;
  std::vector<Notice> notices;
};

bool Near(COLORREF a, COLORREF b) {
  for (int shift = 0; shift < 24; shift += 8) {
    // Compares one colour byte at a time and lets it differ by up to 24: 0 and 24 are near, 0 and
    // 25 are not. The casts come before the subtraction because COLORREF is unsigned and a
    // negative difference would wrap around.
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
  }
  return true;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(TabTest, TabsAreInsertedReadChangedAndDeletedByMessage) {
  HWND tab = MakeTab();
  ASSERT_NE(tab, nullptr);
  RecordNotices(tab);
  EXPECT_EQ(CurSel(tab), -1) << "no tab yet";
  EXPECT_EQ(Insert(tab, 0, "Eins", -1, 11), 0);
  EXPECT_EQ(CurSel(tab), 0) << "the first tab becomes the current one";
  // One tab exists, so index 7 is taken as 1, and that is the answer. The next insertion at 1 then
  // goes between the two.
  EXPECT_EQ(Insert(tab, 7, "Drei", 2, 33), 1) << "an index past the end appends";
  EXPECT_EQ(Insert(tab, 1, "Zwei", 1, 22), 1);
  EXPECT_EQ(Insert(tab, -1, "Nie", -1, 0), -1);
  // Without an item structure there is nothing to insert, which answers -1 like a bad index.
  EXPECT_EQ(SendMessageA(tab, TCM_INSERTITEMA, 0, 0), -1);
  ASSERT_EQ(Count(tab), 3);
  const Got expected[] = {{"Eins", -1, 11}, {"Zwei", 1, 22}, {"Drei", 2, 33}};
  for (int i = 0; i < 3; ++i) {
    const Got got = Get(tab, i);
    EXPECT_EQ(got.text, expected[i].text) << i;
    EXPECT_EQ(got.image, expected[i].image) << i;
    EXPECT_EQ(got.param, expected[i].param) << i;
  }
  // Fields the mask leaves out: no text, no image, value 0.
  EXPECT_EQ(Insert(tab, 3, "ignored", 5, 44, TCIF_PARAM), 3);
  const Got bare = Get(tab, 3);
  EXPECT_EQ(bare.text, "");
  EXPECT_EQ(bare.image, -1);
  EXPECT_EQ(bare.param, 44);

  // A short buffer gets what fits and a zero.
  char small[3] = {'x', 'x', 'x'};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = small;
  item.cchTextMax = 3;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // Three bytes hold two characters and the zero.
  EXPECT_EQ(std::string(small), "Ei");

  // TCM_SETITEMA changes what its mask names only, as the toolkit sets text and image.
  item = TCITEMA{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<char*>("Neu");
  item.iImage = 7;
  // The mask does not name TCIF_PARAM, so the 99 must be ignored and the tab keep its 22.
  item.lParam = 99;
  EXPECT_TRUE(SendMessageA(tab, TCM_SETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
  const Got changed = Get(tab, 1);
  EXPECT_EQ(changed.text, "Neu");
  EXPECT_EQ(changed.image, 7);
  EXPECT_EQ(changed.param, 22);
  // Four tabs have the indexes 0 to 3, so 4 is the first bad one for reading, changing and
  // deleting.
  EXPECT_FALSE(SendMessageA(tab, TCM_SETITEMA, 4, reinterpret_cast<LPARAM>(&item)));
  EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 4, reinterpret_cast<LPARAM>(&item)));
  EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, 4, 0));
  EXPECT_TRUE(notices.empty()) << "nothing a program does is notified";
}

TEST_F(TabTest, TheCurrentTabFollowsInsertionsAndDeletions) {
  HWND tab = MakeTab();
  RecordNotices(tab);
  // 99 lies past the end, so the tabs are appended in the order of the list. "A", the first one,
  // becomes the current tab.
  for (const char* text : {"A", "B", "C", "D"}) Insert(tab, 99, text);
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 0) << "answers the previous one";
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 9, 0), -1);
  // -1 is refused like any other bad index and does not deselect the current tab.
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, WPARAM(-1), 0), -1);
  EXPECT_EQ(CurSel(tab), 2) << "a bad index changes nothing";
  struct Step {
    const char* what;
    UINT msg;
    int index;
    int currentAfter;
    int countAfter;
  };
  // The steps build on each other, starting from four tabs with index 2 current. Inserting at 0
  // pushes the current tab to 3; inserting at 5, the end, leaves it there. Deleting 1 pulls it
  // back to 2, and deleting 4 changes nothing. Deleting 2 removes the current tab itself, and no
  // neighbour takes its place: the answer becomes -1.
  const Step steps[] = {
      {"insert before the current one", TCM_INSERTITEMA, 0, 3, 5},
      {"insert after it", TCM_INSERTITEMA, 5, 3, 6},
      {"delete before it", TCM_DELETEITEM, 1, 2, 5},
      {"delete after it", TCM_DELETEITEM, 4, 2, 4},
      {"delete the current one", TCM_DELETEITEM, 2, -1, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.msg == TCM_INSERTITEMA) {
      Insert(tab, s.index, "new");
    } else {
      EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, WPARAM(s.index), 0));
    }
    EXPECT_EQ(CurSel(tab), s.currentAfter);
    EXPECT_EQ(Count(tab), s.countAfter);
  }
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 1, 0), -1) << "none was current";
  EXPECT_TRUE(SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(Count(tab), 0);
  EXPECT_EQ(CurSel(tab), -1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(TabTest, AdjustRectTurnsWindowAndDisplayRectanglesIntoEachOther) {
  struct Row {
    const char* what;
    DWORD style;
    int imageSize;  // 0: no image list
    RECT display;   // of the window rectangle 0,0,200,100
  };
  // The tab row is 2 + 3 + 13 + 3 = 21 pixels high and the display area starts 4 further in, at
  // 25; at the bottom it ends at 100 - 21 - 4 = 75. Images count once they are taller than the 13
  // px text: 12 px images leave 21, 16 px make 24, 48 px make 56.
  const Row rows[] = {
      {"tabs at the top", 0, 0, {4, 2 + 6 + 13 + 4, 196, 96}},
      {"tabs at the bottom", TCS_BOTTOM, 0, {4, 4, 196, 100 - 21 - 4}},
      {"small images are not taller than the text", 0, 12, {4, 25, 196, 96}},
      {"16 px images make the row taller", 0, 16, {4, 2 + 6 + 16 + 4, 196, 96}},
      {"48 px images at the bottom", TCS_BOTTOM, 48, {4, 4, 196, 100 - 56 - 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HWND tab = MakeTab(row.style);
    HIMAGELIST list = nullptr;
    if (row.imageSize != 0) {
      list = ImageList_Create(row.imageSize, row.imageSize, ILC_COLORDDB | ILC_MASK, 1, 1);
      // The answer is the list used before, and a new control has none.
      EXPECT_EQ(SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)), 0);
      EXPECT_EQ(SendMessageA(tab, TCM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(list));
    }
    const RECT display = Adjust(tab, FALSE, RECT{0, 0, 200, 100});
    EXPECT_TRUE(Same(display, row.display))
        << display.left << "," << display.top << "," << display.right << "," << display.bottom;
    EXPECT_TRUE(Same(Adjust(tab, TRUE, display), RECT{0, 0, 200, 100})) << "a round trip";
    // Any coordinates: the same margins wherever the rectangle lies.
    const RECT moved = Adjust(tab, FALSE, RECT{10, 20, 130, 140});
    // In the first row the margins are 4 left, 25 top, 4 right and 4 bottom, so 10,20,130,140
    // becomes 14,45,126,136. The control itself is 200 x 100, so a result taken from its own size
    // would fail.
    EXPECT_TRUE(Same(moved, RECT{10 + row.display.left, 20 + row.display.top,
                                 130 - (200 - row.display.right), 140 - (100 - row.display.bottom)}));
    // The control goes before the list, so it is not left holding the handle of a destroyed one.
    // The list stays the test's own to destroy.
    DestroyWindow(tab);
    if (list != nullptr) ImageList_Destroy(list);
  }
}

TEST_F(TabTest, TabRectanglesFollowTextsAndImages) {
  HWND tab = MakeTab();
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 2, 2);
  // The list gets this one icon as image 0, which makes index 5 further down an image that does
  // not exist.
  ImageList_AddIcon(list, LoadIconA(InstanceFromModule(Plat_ProgramModule()), MAKEINTRESOURCEA(1)));
  SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  Insert(tab, 9, "Eins");      // 6 + 28 + 6
  Insert(tab, 9, "Zw", 0);     // 6 + 16 + 3 + 14 + 6
  Insert(tab, 9, "", 0);       // 6 + 16 + 6: no gap without a text
  Insert(tab, 9, "Drei", 5);   // an image the list lacks: none
  const int row = 2 + 6 + 16;  // the 16 px images set the row's height
  // The widths 40, 45, 28 and 40 add up from the left margin of 2: 42, 87, 115 and 155.
  const RECT expected[] = {{2, 2, 42, row}, {42, 2, 87, row}, {87, 2, 115, row}, {115, 2, 155, row}};
  for (int i = 0; i < 4; ++i) {
    const RECT r = ItemRect(tab, i);
    EXPECT_TRUE(Same(r, expected[i])) << i << ": " << r.left << "," << r.top << "," << r.right
                                      << "," << r.bottom;
  }
  RECT r{};
  EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r)));
  // At the bottom the same tabs hang from the bottom edge.
  SetWindowLongA(tab, GWL_STYLE, GetWindowLongA(tab, GWL_STYLE) | TCS_BOTTOM);
  // The row is mirrored: 24 pixels high, it starts at 100 - 24 = 76, and its 2 pixel margin now
  // lies at the bottom edge. The changed style takes effect on the existing control.
  EXPECT_TRUE(Same(ItemRect(tab, 0), RECT{2, 100 - row, 42, 100 - 2}));
  DestroyWindow(tab);
  ImageList_Destroy(list);
}

TEST_F(TabTest, AClickOnAnotherTabAsksThenTellsTheParent) {
  HWND tab = MakeTab();
  for (const char* text : {"Eins", "Zwei", "Drei"}) Insert(tab, 9, text);
  RecordNotices(tab);
  const RECT second = ItemRect(tab, 1);
  Click(tab, second.left + 3, second.top + 5);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].code, TCN_SELCHANGING);
  EXPECT_EQ(notices[0].currentThen, 0) << "asked before it changes";
  EXPECT_EQ(notices[1].code, TCN_SELCHANGE);
  EXPECT_EQ(notices[1].currentThen, 1) << "told after it changed";
  EXPECT_EQ(CurSel(tab), 1);

  notices.clear();
  Click(tab, second.left + 3, second.top + 5);
  EXPECT_TRUE(notices.empty()) << "the current tab again";
  // The row is 21 pixels high, so y = 60 is below it. The three tabs are 40 wide each and end at 2
  // + 120 = 122, so x = 190 in the next click is in the row but on no tab.
  Click(tab, 100, 60);
  EXPECT_TRUE(notices.empty()) << "the display area";
  Click(tab, 190, 10);
  EXPECT_TRUE(notices.empty()) << "the row beyond the last tab";
  EXPECT_EQ(CurSel(tab), 1);
}

TEST_F(TabTest, TheParentCanKeepTheCurrentTab) {
  HWND tab = MakeTab();
  for (const char* text : {"Eins", "Zwei"}) Insert(tab, 9, text);
  // A nonzero answer to TCN_SELCHANGING forbids the change.
  RecordNotices(tab, TRUE);
  const RECT second = ItemRect(tab, 1);
  Click(tab, second.left + 3, second.top + 5);
  // The question is asked once, and after the refusal no TCN_SELCHANGE follows it.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, TCN_SELCHANGING);
  EXPECT_EQ(CurSel(tab), 0);
}

TEST_F(TabTest, AParentThatDestroysTheControlWhileAskedIsSafe) {
  HWND tab = MakeTab();
  for (const char* text : {"Eins", "Zwei"}) Insert(tab, 9, text);
  On(parent, WM_NOTIFY, [tab](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    // The control is still handling the click when its window goes. It has to notice this when the
    // notice returns, before it touches its state or sends the second notice.
    DestroyWindow(tab);
    *r = 0;
    return true;
  });
  const RECT second = ItemRect(tab, 1);
  Click(tab, second.left + 3, second.top + 5);
  EXPECT_FALSE(IsWindow(tab));
  // This test's own handler does not fill `notices`, so the base fixture's record is counted.
  EXPECT_EQ(Rec().Count(parent, WM_NOTIFY), 1) << "no TCN_SELCHANGE from a destroyed control";
}

TEST_F(TabTest, PagesAreLeftAsTheProgramPutThem) {
  HWND tab = MakeTab();
  for (const char* text : {"Eins", "Zwei"}) Insert(tab, 9, text);
  const RECT display = Adjust(tab, FALSE, RECT{0, 0, 200, 100});
  HWND page1 = Child(tab, 1001, display.left, display.top, 50, 50);
  // WS_CHILD without WS_VISIBLE: the second page starts hidden, as a program would keep the page
  // of a tab that is not current.
  HWND page2 = Child(tab, 1002, display.left, display.top, 50, 50, WS_CHILD);
  Pump();
  // Making the pages has filled the log, so it is emptied before the click.
  Rec().Clear();
  const RECT second = ItemRect(tab, 1);
  Click(tab, second.left + 3, second.top + 5);
  EXPECT_EQ(CurSel(tab), 1);
  EXPECT_TRUE(IsWindowVisible(page1));
  EXPECT_FALSE(IsWindowVisible(page2));
  // Comparing visibility alone would miss a page that was hidden and shown again; the absence of
  // WM_SHOWWINDOW rules that out.
  EXPECT_EQ(Rec().Count(page1, WM_SHOWWINDOW) + Rec().Count(page2, WM_SHOWWINDOW), 0);
}

TEST_F(TabTest, PaintsThePanelAndRaisesTheCurrentTab) {
  HWND tab = MakeTab();
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB | ILC_MASK, 2, 2);
  ImageList_AddIcon(list, LoadIconA(InstanceFromModule(Plat_ProgramModule()), MAKEINTRESOURCEA(1)));
  SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  Insert(tab, 9, "Eins", 0);
  Insert(tab, 9, "Zwei");
  UpdateWindow(parent);
  // With 16 px images the row is 24 pixels high, so the panel's top edge lies at y = 24.
  const int row = 2 + 6 + 16;
  const RECT first = ItemRect(tab, 0), second = ItemRect(tab, 1);
  // The panel's outer edge: light at the top and left, dark at the right and bottom.
  EXPECT_EQ(Headless_GetPixel(tab, 150, row), kLight);
  EXPECT_EQ(Headless_GetPixel(tab, 0, 60), kLight);
  EXPECT_EQ(Headless_GetPixel(tab, 199, 60), kDark);
  EXPECT_EQ(Headless_GetPixel(tab, 100, 99), kDark);
  // The current tab reaches the top edge and covers the panel's edge below it; the other one
  // starts two pixels lower and leaves the edge.
  EXPECT_EQ(Headless_GetPixel(tab, first.left + 10, 0), kLight);
  EXPECT_EQ(Headless_GetPixel(tab, first.left + 10, row), kFace);
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, 0), kFace);
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, 2), kLight);
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, row), kLight);
  // The image sits after the padding, centred in the row; the text follows it.
  const int imageTop = first.top + (first.bottom - first.top - 16) / 2;
  // 6 is the padding before the image. The pixel is 12 across and 2 down in the icon, where the
  // program's icon is red.
  EXPECT_EQ(Headless_GetPixel(tab, first.left + 6 + 12, imageTop + 2), RGB(255, 0, 0));
  // Glyph edges are smoothed: ink is a pixel within a small distance of the colour.
  auto ink = [&](int left, int right, COLORREF c) {
    int n = 0;
    for (int y = first.top; y < first.bottom; ++y)
      for (int x = left; x < right; ++x) n += Near(Headless_GetPixel(tab, x, y), c);
    return n;
  };
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  // The text begins after padding, image and gap, 6 + 16 + 3, and "Eins" is 28 wide.
  EXPECT_GT(ink(first.left + 6 + 16 + 3, first.left + 6 + 16 + 3 + 28, text), 0);
  // This tab has no image, so its text follows the padding directly.
  EXPECT_GT(ink(second.left + 6, second.left + 6 + 28, text), 0);

  // Disabled, the texts are grey.
  EnableWindow(tab, FALSE);
  UpdateWindow(parent);
  // No pixel near the normal text colour may remain, so the grey text must replace the old one and
  // not be drawn over it.
  EXPECT_EQ(ink(second.left + 6, second.left + 6 + 28, text), 0);
  EXPECT_GT(ink(second.left + 6, second.left + 6 + 28, GetSysColor(COLOR_GRAYTEXT)), 0);
  EnableWindow(tab, TRUE);

  // TCM_SETCURSEL moves the raised tab.
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);
  UpdateWindow(parent);
  // The raised tab reaches y = 0. The two tabs have swapped their looks since the first check: the
  // second one is light there, and the first one shows the face colour.
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, 0), kLight);
  EXPECT_EQ(Headless_GetPixel(tab, first.left + 10, 0), kFace);
#ifdef VEXA_WINDOW_TEST_OUTPUT
  // Built in when the macro is defined. It has to be a string literal, since the file name is
  // joined to it at compile time.
  Headless_WritePng(parent, VEXA_WINDOW_TEST_OUTPUT "/tab_control.png");
#endif
  DestroyWindow(tab);
  ImageList_Destroy(list);
}

TEST_F(TabTest, TabsAtTheBottomAreDrawnUpsideDown) {
  HWND tab = MakeTab(TCS_BOTTOM);
  Insert(tab, 9, "Eins");
  Insert(tab, 9, "Zwei");
  UpdateWindow(parent);
  // Without an image list the row is 21 pixels high, so the tabs begin at 100 - 21 = 79 and the
  // panel's dark edge is the line above, 78.
  const int row = 2 + 6 + 13;
  const RECT first = ItemRect(tab, 0), second = ItemRect(tab, 1);
  EXPECT_EQ(first.top, 100 - row);
  EXPECT_EQ(Headless_GetPixel(tab, 150, 100 - row - 1), kDark) << "the panel's bottom edge";
  EXPECT_EQ(Headless_GetPixel(tab, first.left + 10, 99), kDark) << "the current tab's outer edge";
  // The tab that is not current stops two pixels short of the control's edge, so its own dark edge
  // is at 97 and the face colour shows at 99.
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, 99), kFace);
  EXPECT_EQ(Headless_GetPixel(tab, second.left + 10, 97), kDark);
}

}  // namespace
