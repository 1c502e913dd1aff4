// tab_test.cpp — the tab control and the tab group on the headless window system.
//
// A tab group is opened inside a real layout window, so that the control's notices and the
// pages' notices travel the way they do in the program: the tab window's subclassed procedure,
// the top-level window's reflection, the gadgets' handlers. The tests drive the group as the
// program does (tabs, keys, selections, images, sizes) and as the user does (clicks on tabs and
// on a page's button), and check the model, the native control's state and the callbacks. Sizes
// are checked in the fixed 7 x 13 metrics mode, where the control's tab row is 2 (the raised
// current tab) + 3 + 13 + 3 pixels high without images and its display area lies 4 pixels inside
// the panel on every side.
#include "gui/tab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/item_list.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace {

using gui_testing::Images;
using gui_testing::Pump;

constexpr int32_t U = IDC_UNBOUNDED;
// The fixed-metrics geometry of a tab control without images: the tab row is 21 pixels high
// and the display area lies 4 pixels inside the panel.
constexpr int32_t kRow = 2 + 3 + 13 + 3;
constexpr int32_t kInset = 4;
constexpr int32_t kExtraWidth = 2 * kInset;
constexpr int32_t kExtraHeight = kRow + 2 * kInset;

constexpr char kPageClass[] = "tab.test.page";

void RegisterPageClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.lpszClassName = kPageClass;
  // Already registered by an earlier test: fine.
  RegisterClassA(&wc);
}

// A page: a gadget with a native child window of a chosen control id and fixed sizes, which
// records every message reflected to it.
class Page : public IDC_Win32GuiInterface {
 public:
  Page(IDC_GuiInterface* parent, IDC_Size pref, int id = 1500) : pref_(pref), id_(id) {
    if (parent != nullptr) parent->AddChild(this);
  }

  HWND CreateNative(HWND parent) override {
    HWND hwnd = CreateWindowExA(0, kPageClass, "", WS_CHILD, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(id_)), nullptr, nullptr);
    if (hwnd != nullptr) SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
    return hwnd;
  }
  bool GetMinSize(IDC_Size& out) override { return Answer(min, out); }
  bool GetPreferredSize(IDC_Size& out) override { return Answer(pref_, out); }
  bool GetMaxSize(IDC_Size& out) override { return Answer(max, out); }
  bool HandleParentMessage(HWND, UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    return true;
  }
  bool HandleNotify(HWND, UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    return true;
  }
  IDC_Rect Rect() {
    IDC_Rect r;
    GetRect(r);
    return r;
  }

  IDC_Size min{0, 0};
  IDC_Size max{U, U};
  bool failSizes = false;
  std::vector<UINT> messages;

 private:
  bool Answer(const IDC_Size& s, IDC_Size& out) {
    if (failSizes) return false;
    out = s;
    return true;
  }
  IDC_Size pref_;
  int id_;
};

// Records every state an observer is told.
class RecordingObserver : public IDC_StateObserver {
 public:
  bool StateChanging(bool* state) override {
    told.push_back(*state);
    return true;
  }
  std::vector<bool> told;
};

struct Journal {
  std::vector<IDC_Event> events;
};

bool OnPageChange(void* context, const IDC_Event* event) {
  static_cast<Journal*>(context)->events.push_back(*event);
  return true;
}

// The text of a native tab.
std::string NativeTabText(HWND tab, int index) {
  char buffer[64] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = buffer;
  item.cchTextMax = sizeof(buffer);
  if (!SendMessageA(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return "<none>";
  return buffer;
}

TCITEMA NativeTab(HWND tab, int index) {
  TCITEMA item{};
  item.mask = TCIF_IMAGE | TCIF_PARAM;
  EXPECT_TRUE(SendMessageA(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  return item;
}

std::vector<std::string> NativeTexts(HWND tab) {
  std::vector<std::string> texts;
  LRESULT count = SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) texts.push_back(NativeTabText(tab, i));
  return texts;
}

std::vector<int32_t> ModelKeys(IDC_TabGroup& tabs) {
  std::vector<int32_t> keys;
  IDC_ItemList* list = tabs.itemList();
  for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
    keys.push_back(IDC_ItemList::Node(pos).key);
  }
  return keys;
}

LRESULT CurSel(IDC_TabGroup& tabs) { return SendMessageA(tabs.GetHwnd(), TCM_GETCURSEL, 0, 0); }

// Clicks a tab with the left button, as the user does.
void ClickTab(IDC_TabGroup& tabs, int index) {
  RECT r{};
  ASSERT_TRUE(SendMessageA(tabs.GetHwnd(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs.GetHwnd(), &p);
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
}

// Gives the window a new client size through its frame, as a user's drag would.
void ResizeClient(IDC_Win32WindowGuiInterface& win, int32_t width, int32_t height) {
  RECT wr{}, cr{};
  GetWindowRect(win.GetHwnd(), &wr);
  GetClientRect(win.GetHwnd(), &cr);
  const int32_t frameW = (wr.right - wr.left) - (cr.right - cr.left);
  const int32_t frameH = (wr.bottom - wr.top) - (cr.bottom - cr.top);
  SetWindowPos(win.GetHwnd(), nullptr, 0, 0, width + frameW, height + frameH, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
}

// The native rectangle of a child window in its parent's client coordinates, inclusive.
IDC_Rect NativeRect(HWND hwnd) {
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  POINT pts[2] = {{wr.left, wr.top}, {wr.right, wr.bottom}};
  MapWindowPoints(nullptr, GetParent(hwnd), pts, 2);
  return IDC_Rect{pts[0].x, pts[0].y, pts[1].x - 1, pts[1].y - 1};
}

class TabGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
    RegisterPageClass();
  }
  void TearDown() override { Headless_SetFixedMetrics(FALSE); }

  static void AddThree(IDC_TabGroup& tabs, RecordingObserver* observers = nullptr) {
    ASSERT_TRUE(tabs.AddTab("Eins", IDC_KeyPair{10, observers != nullptr ? &observers[0] : nullptr}));
    ASSERT_TRUE(tabs.AddTab("Zwei", IDC_KeyPair{20, observers != nullptr ? &observers[1] : nullptr}));
    ASSERT_TRUE(tabs.AddTab("Drei", IDC_KeyPair{30, observers != nullptr ? &observers[2] : nullptr}));
  }
};

// ---------------------------------------------------------------------------------------------
// The model and the native control
// ---------------------------------------------------------------------------------------------

TEST_F(TabGroupTest, TabsAddedBeforeTheWindowAreInsertedWhenItIsMade) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {120, 40});
  AddThree(tabs, observers);
  // Without a window only the model changes: nothing is current yet.
  EXPECT_EQ(tabs.GetSelection()->key, -1);
  EXPECT_FALSE(tabs.GetSelection()->state);
  EXPECT_EQ(tabs.KeyAt(1), 20);
  EXPECT_EQ(tabs.IndexOfKey(IDC_KeyPair{30, nullptr}), 2);
  EXPECT_EQ(tabs.KeyAt(3), -1);
  EXPECT_EQ(tabs.IndexOfKey(IDC_KeyPair{99, nullptr}), -1);

  ASSERT_TRUE(window.Open());
  HWND hwnd = tabs.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  char className[32] = {};
  GetClassNameA(hwnd, className, sizeof(className));
  EXPECT_STREQ(className, "SysTabControl32");
  EXPECT_EQ(GetDlgCtrlID(hwnd), 998);
  EXPECT_EQ(GetParent(hwnd), window.GetHwnd());
  EXPECT_NE(DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, 0u);
  EXPECT_NE(DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & WS_CLIPSIBLINGS, 0u);
  EXPECT_EQ(DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & TCS_BOTTOM, 0u);
  EXPECT_EQ(reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA)),
            static_cast<IDC_Win32GuiInterface*>(&tabs));
  EXPECT_NE(tabs.previousProc(), nullptr);

  EXPECT_EQ(NativeTexts(hwnd), (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
  // Each native tab carries its model item and no image.
  IDC_ItemList* list = tabs.itemList();
  for (int i = 0; i < 3; ++i) {
    TCITEMA item = NativeTab(hwnd, i);
    EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(&IDC_ItemList::Node(list->AtIndex(i)))) << i;
    EXPECT_EQ(item.iImage, -1) << i;
  }
  // The first tab became current and selected, and the control shows it.
  EXPECT_EQ(CurSel(tabs), 0);
  const IDC_Selection* selection = tabs.GetSelection();
  EXPECT_EQ(selection->key, 10);
  EXPECT_EQ(selection->observer, &observers[0]);
  EXPECT_TRUE(selection->state);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true}));
  EXPECT_TRUE(observers[1].told.empty());
  // The page's window is a child of the tab control's window.
  ASSERT_NE(page.GetHwnd(), nullptr);
  EXPECT_EQ(GetParent(page.GetHwnd()), hwnd);
  EXPECT_EQ(tabs.GetWindow(), static_cast<IDC_GuiInterface*>(&tabs));
}

TEST_F(TabGroupTest, BottomFlagAndFontReachTheControl) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  tabs.flags = IDC_TAB_BOTTOM;
  IDC_Font font;
  font.step = 4;
  ASSERT_TRUE(font.Create());
  ASSERT_TRUE(tabs.SetTextAttribute(&font));
  EXPECT_EQ(tabs.font, font.font);
  ASSERT_TRUE(window.Open());
  EXPECT_NE(DWORD(GetWindowLongA(tabs.GetHwnd(), GWL_STYLE)) & TCS_BOTTOM, 0u);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(tabs.GetHwnd(), WM_GETFONT, 0, 0)), font.font);
  window.Close();
  ASSERT_TRUE(tabs.SetTextAttribute(nullptr));
  EXPECT_EQ(tabs.font, nullptr);
}

TEST_F(TabGroupTest, FirstTabAddedToALiveGroupBecomesCurrentWithoutACallback) {
  RecordingObserver first;
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(CurSel(tabs), -1);
  ASSERT_TRUE(tabs.AddTab("Erste", IDC_KeyPair{7, &first}));
  EXPECT_EQ(CurSel(tabs), 0);
  EXPECT_EQ(tabs.GetSelection()->key, 7);
  EXPECT_TRUE(tabs.GetSelection()->state);
  EXPECT_EQ(first.told, (std::vector<bool>{true}));
  // Further tabs leave the current one alone.
  ASSERT_TRUE(tabs.AddTab("Zweite", IDC_KeyPair{8, nullptr}));
  ASSERT_TRUE(tabs.InsertItem(IDC_ItemPosition{0, -1, nullptr}, [] {
    IDC_ItemRecord record;
    record.text = "Vorne";
    record.key = 6;
    return record;
  }()));
  EXPECT_EQ(NativeTexts(tabs.GetHwnd()), (std::vector<std::string>{"Vorne", "Erste", "Zweite"}));
  EXPECT_EQ(ModelKeys(tabs), (std::vector<int32_t>{6, 7, 8}));
  EXPECT_EQ(tabs.GetSelection()->key, 7);
  EXPECT_EQ(CurSel(tabs), 1);
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(TabGroupTest, SetSelectionMovesTheCurrentTabOnlyForAKnownKeyWithStateTrue) {
  struct Row {
    const char* name;
    IDC_Selection selection;
    int32_t expectedKey;
    LRESULT expectedCurSel;
  };
  RecordingObserver observers[3];
  const Row rows[] = {
      {"all", IDC_Selection{-1, nullptr, nullptr, 0, true}, 10, 0},
      {"state false", IDC_Selection{30, nullptr, nullptr, 0, false}, 10, 0},
      {"unknown key", IDC_Selection{99, nullptr, nullptr, 0, true}, 10, 0},
      {"known key", IDC_Selection{30, nullptr, nullptr, 0, true}, 30, 2},
      {"key with observer", IDC_Selection{20, &observers[1], nullptr, 0, true}, 20, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IDC_LayoutWindow window;
    IDC_TabGroup tabs(&window);
    Journal journal;
    tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
    for (RecordingObserver& o : observers) o.told.clear();
    AddThree(tabs, observers);
    ASSERT_TRUE(window.Open());
    observers[0].told.clear();
    EXPECT_TRUE(tabs.SetSelection(row.selection));
    EXPECT_EQ(tabs.GetSelection()->key, row.expectedKey);
    EXPECT_TRUE(tabs.GetSelection()->state);
    EXPECT_EQ(CurSel(tabs), row.expectedCurSel);
    // Exactly one tab is selected in the model, the current one.
    int selected = 0;
    for (IDC_ItemList::Position p = tabs.itemList()->Begin(); !IDC_ItemList::IsEnd(p); p = p->succ) {
      selected += IDC_ItemList::Node(p).selected ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
    if (row.expectedKey != 10) {
      // The old tab hears that it is no longer selected, the new one that it is.
      EXPECT_EQ(observers[0].told, (std::vector<bool>{false}));
      EXPECT_EQ(observers[row.expectedCurSel].told, (std::vector<bool>{true}));
    } else {
      EXPECT_TRUE(observers[0].told.empty());
    }
    // The program's own choice raises nothing.
    EXPECT_TRUE(journal.events.empty());
    window.Close();
  }
}

TEST_F(TabGroupTest, SelectKeyWorksWithoutAWindowAndTheControlFollowsLater) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  AddThree(tabs);
  EXPECT_TRUE(tabs.SelectKey(IDC_KeyPair{20, nullptr}));
  EXPECT_EQ(tabs.GetSelection()->key, 20);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(CurSel(tabs), 1);
  EXPECT_EQ(tabs.GetSelection()->key, 20);
}

TEST_F(TabGroupTest, AClickOnATabMovesTheCurrentTabAndRaisesThePageChange) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {200, 60});
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  AddThree(tabs, observers);
  ASSERT_TRUE(window.Open());
  UpdateWindow(window.GetHwnd());

  ClickTab(tabs, 2);
  EXPECT_EQ(CurSel(tabs), 2);
  EXPECT_EQ(tabs.GetSelection()->key, 30);
  EXPECT_TRUE(tabs.GetSelection()->state);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true, false}));
  EXPECT_EQ(observers[2].told, (std::vector<bool>{true}));
  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].key, 30);
  EXPECT_EQ(journal.events[0].source, static_cast<IDC_GuiInterface*>(&tabs));
  EXPECT_EQ(journal.events[0].detail, 0);

  // A click on the tab that is already current changes nothing and reports nothing.
  ClickTab(tabs, 2);
  EXPECT_EQ(journal.events.size(), 1u);

  ClickTab(tabs, 1);
  ASSERT_EQ(journal.events.size(), 2u);
  EXPECT_EQ(journal.events[1].key, 20);
  EXPECT_EQ(tabs.GetSelection()->key, 20);
  // The group shows no page by itself: the page stays as it was.
  EXPECT_TRUE(IsWindowVisible(page.GetHwnd()));
}

TEST_F(TabGroupTest, ProgrammaticPageChangeReportsTheCurrentKey) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  // Without tabs the key is -1; the callback's answer is the answer.
  EXPECT_TRUE(tabs.RaisePageChange());
  AddThree(tabs);
  ASSERT_TRUE(window.Open());
  tabs.SelectKey(IDC_KeyPair{30, nullptr});
  EXPECT_TRUE(tabs.RaisePageChange());
  ASSERT_EQ(journal.events.size(), 2u);
  EXPECT_EQ(journal.events[0].key, -1);
  EXPECT_EQ(journal.events[1].key, 30);
  // The default callback answers false.
  tabs.pageChange = IDC_Callback{};
  EXPECT_FALSE(tabs.RaisePageChange());
}

TEST_F(TabGroupTest, RemovingTabsKeepsACurrentTabUntilNoneIsLeft) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  AddThree(tabs, observers);
  ASSERT_TRUE(tabs.AddTab("Vier", IDC_KeyPair{40, nullptr}));
  ASSERT_TRUE(window.Open());
  tabs.SelectKey(IDC_KeyPair{20, nullptr});

  // A position naming no tab removes nothing.
  EXPECT_FALSE(tabs.RemoveAt(9, 1));
  EXPECT_FALSE(tabs.RemoveByKey(IDC_KeyPair{99, nullptr}, 1));
  // Removing a tab that is not current answers false and leaves the current tab.
  EXPECT_FALSE(tabs.RemoveByKey(IDC_KeyPair{40, nullptr}, 1));
  EXPECT_EQ(NativeTexts(tabs.GetHwnd()), (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
  EXPECT_EQ(tabs.GetSelection()->key, 20);
  EXPECT_EQ(CurSel(tabs), 1);

  // Removing the current tab (with the one behind it) makes the first one current again.
  observers[0].told.clear();
  EXPECT_TRUE(tabs.RemoveAt(1, 2));
  EXPECT_EQ(NativeTexts(tabs.GetHwnd()), (std::vector<std::string>{"Eins"}));
  EXPECT_EQ(ModelKeys(tabs), (std::vector<int32_t>{10}));
  EXPECT_EQ(observers[1].told.back(), false);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true}));
  EXPECT_EQ(tabs.GetSelection()->key, 10);
  EXPECT_EQ(CurSel(tabs), 0);

  // Removing every tab leaves none current.
  EXPECT_TRUE(tabs.RemoveAt(0, 5));
  EXPECT_EQ(SendMessageA(tabs.GetHwnd(), TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(tabs.GetSelection()->key, -1);
  EXPECT_FALSE(tabs.GetSelection()->state);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(TabGroupTest, ClearEmptiesModelAndControlAndTellsTheObservers) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  AddThree(tabs, observers);
  ASSERT_TRUE(window.Open());
  tabs.Clear();
  EXPECT_EQ(SendMessageA(tabs.GetHwnd(), TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(tabs.itemList()->Count(), 0u);
  EXPECT_EQ(tabs.GetSelection()->key, -1);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(observers[1].told.empty());
  // A new tab after the clear becomes current as the first one did.
  ASSERT_TRUE(tabs.AddTab("Neu", IDC_KeyPair{50, nullptr}));
  EXPECT_EQ(tabs.GetSelection()->key, 50);
  EXPECT_EQ(CurSel(tabs), 0);
}

TEST_F(TabGroupTest, SetItemChangesTextAndImageOrAppendsAMissingTab) {
  Images small(16, 16);
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  AddThree(tabs);
  ASSERT_TRUE(window.Open());
  tabs.SelectKey(IDC_KeyPair{30, nullptr});

  ASSERT_TRUE(tabs.SetItemText(IDC_KeyPair{20, nullptr}, "Zweite Seite"));
  EXPECT_EQ(NativeTabText(tabs.GetHwnd(), 1), "Zweite Seite");
  ASSERT_TRUE(tabs.SetItemImage(IDC_KeyPair{10, nullptr}, &small.image));
  EXPECT_EQ(NativeTab(tabs.GetHwnd(), 0).iImage, 0);
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(tabs.GetHwnd(), TCM_GETIMAGELIST, 0, 0)), small.images.handle);
  // The text stays when only the image changes.
  EXPECT_EQ(NativeTabText(tabs.GetHwnd(), 0), "Eins");
  // The tab keeps its value (the model item) through the change.
  EXPECT_EQ(NativeTab(tabs.GetHwnd(), 0).lParam,
            reinterpret_cast<LPARAM>(&IDC_ItemList::Node(tabs.itemList()->AtIndex(0))));

  // A key no tab has appends a tab with the record's values.
  IDC_ItemRecord record;
  record.text = "Neu";
  record.key = 60;
  ASSERT_TRUE(tabs.SetItem(IDC_ItemPosition{-1, 60, nullptr}, record));
  EXPECT_EQ(NativeTexts(tabs.GetHwnd()), (std::vector<std::string>{"Eins", "Zweite Seite", "Drei", "Neu"}));
  EXPECT_EQ(tabs.KeyAt(3), 60);
  // None of this moved the current tab.
  EXPECT_EQ(tabs.GetSelection()->key, 30);
  EXPECT_EQ(CurSel(tabs), 2);
}

TEST_F(TabGroupTest, TabsWithImagesHandTheirImageListToTheControl) {
  Images small(16, 16);
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  ASSERT_TRUE(tabs.AddTabWithImage("Bild", IDC_KeyPair{1, nullptr}, &small.image));
  ASSERT_TRUE(tabs.AddTab("Text", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(tabs.GetHwnd(), TCM_GETIMAGELIST, 0, 0)), small.images.handle);
  EXPECT_EQ(NativeTab(tabs.GetHwnd(), 0).iImage, 0);
  EXPECT_EQ(NativeTab(tabs.GetHwnd(), 1).iImage, -1);
  // Added to the live control, a tab with an image gets its list there as well.
  IDC_LayoutWindow other;
  IDC_TabGroup later(&other);
  ASSERT_TRUE(other.Open());
  EXPECT_EQ(SendMessageA(later.GetHwnd(), TCM_GETIMAGELIST, 0, 0), 0);
  ASSERT_TRUE(later.AddTabWithImage("Bild", IDC_KeyPair{1, nullptr}, &small.image));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(later.GetHwnd(), TCM_GETIMAGELIST, 0, 0)), small.images.handle);
  EXPECT_EQ(NativeTab(later.GetHwnd(), 0).iImage, 0);
}

TEST_F(TabGroupTest, TheModelSurvivesTheWindowAndRebuildsIt) {
  Images small(16, 16);
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {100, 30});
  AddThree(tabs);
  ASSERT_TRUE(tabs.AddTabWithImage("Bild", IDC_KeyPair{40, nullptr}, &small.image));
  ASSERT_TRUE(window.Open());
  tabs.SelectKey(IDC_KeyPair{40, nullptr});
  window.Close();
  EXPECT_EQ(tabs.GetHwnd(), nullptr);
  EXPECT_EQ(page.GetHwnd(), nullptr);
  // Changes without a window go to the model only.
  ASSERT_TRUE(tabs.SetItemText(IDC_KeyPair{10, nullptr}, "Erste"));
  EXPECT_FALSE(tabs.RemoveByKey(IDC_KeyPair{20, nullptr}, 1));
  EXPECT_EQ(tabs.GetSelection()->key, 40);

  ASSERT_TRUE(window.Open());
  EXPECT_EQ(NativeTexts(tabs.GetHwnd()), (std::vector<std::string>{"Erste", "Drei", "Bild"}));
  EXPECT_EQ(NativeTab(tabs.GetHwnd(), 2).iImage, 0);
  EXPECT_EQ(CurSel(tabs), 2);
  EXPECT_EQ(GetParent(page.GetHwnd()), tabs.GetHwnd());
}

// ---------------------------------------------------------------------------------------------
// Sizes and the display area
// ---------------------------------------------------------------------------------------------

TEST_F(TabGroupTest, TheControlAnswersTheDocumentedGeometry) {
  // The tests below rely on the control's fixed-metrics geometry; this checks it once.
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  ASSERT_TRUE(window.Open());
  RECT r{0, 0, 100, 50};
  SendMessageA(tabs.GetHwnd(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, -kInset);
  EXPECT_EQ(r.top, -(kRow + kInset));
  EXPECT_EQ(r.right, 100 + kInset);
  EXPECT_EQ(r.bottom, 50 + kInset);
}

TEST_F(TabGroupTest, AdjustSizeAddsTheControlAndThePadding) {
  struct Row {
    IDC_Size display;
    int32_t paddingWidth;
    int32_t paddingHeight;
  };
  const Row rows[] = {{{100, 50}, 0, 0}, {{100, 50}, 6, 4}, {{0, 0}, 3, 5}, {{250, 10}, 1, 0}};
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  for (const Row& row : rows) {
    tabs.paddingWidth = row.paddingWidth;
    tabs.paddingHeight = row.paddingHeight;
    // Before the window exists the control cannot answer: only the padding is added.
    EXPECT_EQ(tabs.AdjustSize(row.display),
              (IDC_Size{row.display.width + row.paddingWidth, row.display.height + row.paddingHeight}));
  }
  ASSERT_TRUE(window.Open());
  for (const Row& row : rows) {
    tabs.paddingWidth = row.paddingWidth;
    tabs.paddingHeight = row.paddingHeight;
    EXPECT_EQ(tabs.AdjustSize(row.display),
              (IDC_Size{row.display.width + kExtraWidth + row.paddingWidth,
                        row.display.height + kExtraHeight + row.paddingHeight}));
  }
}

TEST_F(TabGroupTest, ATallerImageListMakesTheTabRowTaller) {
  Images tall(20, 24);
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  ASSERT_TRUE(tabs.AddTabWithImage("Bild", IDC_KeyPair{1, nullptr}, &tall.image));
  ASSERT_TRUE(window.Open());
  // The row holds the 24-pixel image instead of the 13-pixel line.
  EXPECT_EQ(tabs.AdjustSize(IDC_Size{100, 50}), (IDC_Size{100 + kExtraWidth, 50 + kExtraHeight + (24 - 13)}));
}

TEST_F(TabGroupTest, GroupSizesAreThePagesSizesTurnedIntoControlSizes) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {120, 40});
  page.min = {50, 20};
  page.max = {300, 200};
  ASSERT_TRUE(window.Open());

  IDC_Size size;
  ASSERT_TRUE(tabs.GetPreferredSize(size));
  EXPECT_EQ(size, (IDC_Size{120 + kExtraWidth, 40 + kExtraHeight}));
  ASSERT_TRUE(tabs.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{50 + kExtraWidth, 20 + kExtraHeight}));
  ASSERT_TRUE(tabs.GetMaxSize(size));
  EXPECT_EQ(size, (IDC_Size{300 + kExtraWidth, 200 + kExtraHeight}));

  struct Row {
    uint32_t flags;
    IDC_Size min;
    IDC_Size max;
  };
  const Row rows[] = {
      {IDC_SIZE_MIN_WIDTH_ZERO, {0, 20 + kExtraHeight}, {300 + kExtraWidth, 200 + kExtraHeight}},
      {IDC_SIZE_MIN_HEIGHT_ZERO, {50 + kExtraWidth, 0}, {300 + kExtraWidth, 200 + kExtraHeight}},
      {IDC_SIZE_MAX_WIDTH_UNBOUNDED, {50 + kExtraWidth, 20 + kExtraHeight}, {U, 200 + kExtraHeight}},
      {IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED, {50 + kExtraWidth, 20 + kExtraHeight}, {U, U}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.flags);
    tabs.set_sizeFlags(row.flags);
    tabs.layout().measured = false;
    ASSERT_TRUE(tabs.GetMinSize(size));
    EXPECT_EQ(size, row.min);
    ASSERT_TRUE(tabs.GetMaxSize(size));
    EXPECT_EQ(size, row.max);
    // The preferred size knows no flags.
    ASSERT_TRUE(tabs.GetPreferredSize(size));
    EXPECT_EQ(size, (IDC_Size{120 + kExtraWidth, 40 + kExtraHeight}));
  }

  // A page that cannot answer makes the group's size fail.
  tabs.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  page.failSizes = true;
  tabs.layout().measured = false;
  EXPECT_FALSE(tabs.GetMaxSize(size));
  EXPECT_FALSE(tabs.GetPreferredSize(size));
  EXPECT_FALSE(tabs.GetMinSize(size));
  page.failSizes = false;
}

TEST_F(TabGroupTest, WindowOpensAtThePreferredSizeAndPlacesThePageInTheDisplayArea) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {120, 40});
  ASSERT_TRUE(tabs.AddTab("Seite", IDC_KeyPair{1, nullptr}));
  ASSERT_TRUE(window.Open());
  IDC_Rect group;
  ASSERT_TRUE(tabs.GetRect(group));
  EXPECT_EQ(group, (IDC_Rect{0, 0, 120 + kExtraWidth - 1, 40 + kExtraHeight - 1}));
  // The page fills the display area, in the tab control's own coordinates.
  EXPECT_EQ(page.Rect(), (IDC_Rect{kInset, kRow + kInset, kInset + 119, kRow + kInset + 39}));
  EXPECT_EQ(NativeRect(page.GetHwnd()), page.Rect());
  EXPECT_EQ(tabs.displayRect(), page.Rect());
  EXPECT_EQ(NativeRect(tabs.GetHwnd()), group);
  EXPECT_TRUE(IsWindowVisible(tabs.GetHwnd()));
  EXPECT_TRUE(IsWindowVisible(page.GetHwnd()));
}

TEST_F(TabGroupTest, SetRectShrinksTheDisplayAreaByThePaddingHalves) {
  struct Row {
    int32_t paddingWidth;
    int32_t paddingHeight;
    IDC_Rect page;
  };
  // Control {5, 7, 304, 206}: 300 x 200, display area {4, 25, 295, 195} before the padding.
  const Row rows[] = {
      {0, 0, {4, 25, 295, 195}},
      {4, 2, {6, 26, 293, 194}},
      {5, 3, {6, 26, 292, 193}},  // halves rounded towards zero: 2 before, 3 after
      {1, 1, {4, 25, 294, 194}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.paddingWidth << " x " << row.paddingHeight);
    IDC_LayoutWindow window;
    IDC_TabGroup tabs(&window);
    Page page(&tabs, {40, 20});
    tabs.paddingWidth = row.paddingWidth;
    tabs.paddingHeight = row.paddingHeight;
    ASSERT_TRUE(window.Open());
    const IDC_Rect control{5, 7, 304, 206};
    ASSERT_TRUE(tabs.SetRect(control));
    IDC_Rect stored;
    ASSERT_TRUE(tabs.GetRect(stored));
    EXPECT_EQ(stored, control);
    EXPECT_EQ(NativeRect(tabs.GetHwnd()), control);
    EXPECT_EQ(page.Rect(), row.page);
    EXPECT_EQ(NativeRect(page.GetHwnd()), row.page);
    window.Close();
  }
}

TEST_F(TabGroupTest, AFailingPageLayoutKeepsTheOldRectangle) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page page(&tabs, {40, 20});
  ASSERT_TRUE(window.Open());
  IDC_Rect before;
  ASSERT_TRUE(tabs.GetRect(before));
  page.failSizes = true;
  tabs.layout().measured = false;
  EXPECT_FALSE(tabs.SetRect(IDC_Rect{0, 0, 199, 99}));
  IDC_Rect after;
  ASSERT_TRUE(tabs.GetRect(after));
  EXPECT_EQ(after, before);
  page.failSizes = false;
}

TEST_F(TabGroupTest, PagesFollowTheWindowWhenItIsResized) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window, false);
  Page left(&tabs, {60, 40});
  Page right(&tabs, {60, 40});
  ASSERT_TRUE(tabs.AddTab("Seite", IDC_KeyPair{1, nullptr}));
  EXPECT_FALSE(tabs.IsColumn());
  ASSERT_TRUE(window.Open());
  ResizeClient(window, 328, 129);
  // The display area is 320 x 100; the row shares it 160 / 160.
  EXPECT_EQ(left.Rect(), (IDC_Rect{4, 25, 163, 124}));
  EXPECT_EQ(right.Rect(), (IDC_Rect{164, 25, 323, 124}));
}

// ---------------------------------------------------------------------------------------------
// Pages, visibility and the tab window procedure
// ---------------------------------------------------------------------------------------------

TEST_F(TabGroupTest, VisibilityAndEnablingReachTheControlAndEveryPage) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page a(&tabs, {40, 20});
  Page b(&tabs, {40, 20});
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(tabs.SetVisible(false));
  EXPECT_FALSE(tabs.shown());
  EXPECT_FALSE(IsWindowVisible(tabs.GetHwnd()));
  EXPECT_FALSE(a.IsVisible());
  EXPECT_FALSE(b.IsVisible());
  ASSERT_TRUE(tabs.SetVisible(true));
  EXPECT_TRUE(IsWindowVisible(tabs.GetHwnd()));
  EXPECT_TRUE(IsWindowVisible(a.GetHwnd()));
  EXPECT_TRUE(IsWindowVisible(b.GetHwnd()));
  ASSERT_TRUE(tabs.SetEnabled(false));
  EXPECT_FALSE(IsWindowEnabled(tabs.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(a.GetHwnd()));
  ASSERT_TRUE(tabs.SetEnabled(true));
  EXPECT_TRUE(IsWindowEnabled(tabs.GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(b.GetHwnd()));
}

TEST_F(TabGroupTest, TheApplicationShowsOnePageAtATimeOnThePageChange) {
  // The way the program uses the group: the callback shows the page of the current tab.
  struct Pages {
    IDC_TabGroup* tabs;
    Page* pages[2];
  };
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page first(&tabs, {80, 30});
  Page second(&tabs, {80, 30});
  Pages state{&tabs, {&first, &second}};
  tabs.pageChange = IDC_Callback{[](void* context, const IDC_Event* event) {
                                   auto* s = static_cast<Pages*>(context);
                                   for (int i = 0; i < 2; ++i) s->tabs->ShowChild(s->pages[i], event->key == i);
                                   return true;
                                 },
                                 &state};
  ASSERT_TRUE(tabs.AddTab("Eins", IDC_KeyPair{0, nullptr}));
  ASSERT_TRUE(tabs.AddTab("Zwei", IDC_KeyPair{1, nullptr}));
  tabs.ShowChild(&second, false);
  ASSERT_TRUE(window.Open());
  EXPECT_NE(first.GetHwnd(), nullptr);
  EXPECT_EQ(second.GetHwnd(), nullptr);
  ClickTab(tabs, 1);
  EXPECT_EQ(first.GetHwnd(), nullptr);
  ASSERT_NE(second.GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(second.GetHwnd()));
  EXPECT_EQ(GetParent(second.GetHwnd()), tabs.GetHwnd());
  EXPECT_EQ(second.Rect(), tabs.displayRect());
}

bool OnClick(void* context, const IDC_Event* event) {
  static_cast<Journal*>(context)->events.push_back(*event);
  return true;
}

TEST_F(TabGroupTest, AButtonOnAPageReachesItsGadgetThroughTheTabWindow) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  IDC_GroupGuiInterface page(&tabs, true);
  Journal clicks;
  IDC_TextButton button(&page, "Los", IDC_Callback{&OnClick, &clicks}, IDC_KeyPair{77, nullptr});
  ASSERT_TRUE(tabs.AddTab("Seite", IDC_KeyPair{1, nullptr}));
  ASSERT_TRUE(window.Open());
  UpdateWindow(window.GetHwnd());
  ASSERT_EQ(GetParent(button.GetHwnd()), tabs.GetHwnd());
  IDC_Rect r;
  ASSERT_TRUE(button.GetRect(r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs.GetHwnd(), &p);
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  ASSERT_EQ(clicks.events.size(), 1u);
  EXPECT_EQ(clicks.events[0].key, 77);
  EXPECT_EQ(clicks.events[0].source, static_cast<IDC_GuiInterface*>(&button));
}

TEST_F(TabGroupTest, TheTabWindowPassesOnOnlyTheNoticesOfToolkitControls) {
  struct Row {
    const char* name;
    UINT message;
    int id;
    bool reachesPage;
  };
  const Row rows[] = {
      {"command from a toolkit control", WM_COMMAND, 1500, true},
      {"command from id 999", WM_COMMAND, 999, true},
      {"command from a foreign control", WM_COMMAND, 500, false},
      {"command from id 998", WM_COMMAND, 998, false},
      {"notify from a toolkit control", WM_NOTIFY, 1500, true},
      {"notify from a foreign control", WM_NOTIFY, 500, false},
      {"horizontal scroll", WM_HSCROLL, 1500, true},
      {"vertical scroll from a foreign control", WM_VSCROLL, 500, false},
      {"vertical scroll", WM_VSCROLL, 1200, true},
      {"context menu, whatever the id", WM_CONTEXTMENU, 500, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IDC_LayoutWindow window;
    IDC_TabGroup tabs(&window);
    Page page(&tabs, {80, 30}, row.id);
    ASSERT_TRUE(window.Open());
    HWND control = page.GetHwnd();
    ASSERT_NE(control, nullptr);
    NMHDR header{control, static_cast<UINT_PTR>(row.id), 0};
    LRESULT result = 1;
    switch (row.message) {
      case WM_NOTIFY:
        result = SendMessageA(tabs.GetHwnd(), WM_NOTIFY, static_cast<WPARAM>(row.id), reinterpret_cast<LPARAM>(&header));
        break;
      case WM_CONTEXTMENU:
        result = SendMessageA(tabs.GetHwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(10, 10));
        break;
      default:
        result = SendMessageA(tabs.GetHwnd(), row.message, MAKEWPARAM(row.id, 0), reinterpret_cast<LPARAM>(control));
        break;
    }
    if (row.reachesPage) {
      EXPECT_EQ(page.messages, (std::vector<UINT>{row.message}));
      EXPECT_EQ(result, 0);
    } else {
      EXPECT_TRUE(page.messages.empty());
    }
    window.Close();
  }
}

TEST_F(TabGroupTest, TheControlsOwnNoticeGoesStraightToTheTopLevelWindow) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  AddThree(tabs);
  ASSERT_TRUE(window.Open());
  NMHDR header{tabs.GetHwnd(), 998, TCN_SELCHANGE};
  // Sent to the tab window itself (as a nested control would), id 998 is not passed on.
  SendMessageA(tabs.GetHwnd(), WM_NOTIFY, 998, reinterpret_cast<LPARAM>(&header));
  EXPECT_TRUE(journal.events.empty());
  // Its parent, the top-level window, reflects it to the group.
  SendMessageA(tabs.GetHwnd(), TCM_SETCURSEL, 2, 0);
  SendMessageA(window.GetHwnd(), WM_NOTIFY, 998, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].key, 30);
  EXPECT_EQ(tabs.GetSelection()->key, 30);
}

TEST_F(TabGroupTest, ASelectionNoticeWithoutASelectedTabKeepsTheCurrentTab) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Journal journal;
  tabs.pageChange = IDC_Callback{&OnPageChange, &journal};
  AddThree(tabs);
  ASSERT_TRUE(window.Open());
  tabs.SelectKey(IDC_KeyPair{20, nullptr});
  // The control reports no current tab (-1): the model keeps its own.
  SendMessageA(tabs.GetHwnd(), TCM_DELETEITEM, 1, 0);
  ASSERT_EQ(CurSel(tabs), -1);
  NMHDR header{tabs.GetHwnd(), 998, TCN_SELCHANGE};
  EXPECT_TRUE(tabs.HandleNotify(tabs.GetHwnd(), WM_NOTIFY, 998, reinterpret_cast<LPARAM>(&header)));
  EXPECT_EQ(tabs.GetSelection()->key, 20);
  // The callback still hears of the notice, with the key the model keeps.
  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].key, 20);
  // Any other notice is handled without a callback; other messages are not the group's.
  header.code = TCN_SELCHANGING;
  EXPECT_TRUE(tabs.HandleNotify(tabs.GetHwnd(), WM_NOTIFY, 998, reinterpret_cast<LPARAM>(&header)));
  EXPECT_EQ(journal.events.size(), 1u);
  EXPECT_FALSE(tabs.HandleNotify(tabs.GetHwnd(), WM_COMMAND, 0, 0));
}

TEST_F(TabGroupTest, PagesAddedToALiveGroupAreRealizedInsideTheTabWindow) {
  IDC_LayoutWindow window;
  IDC_TabGroup tabs(&window);
  Page first(&tabs, {80, 30});
  ASSERT_TRUE(window.Open());
  Page late(&tabs, {80, 30});
  ASSERT_NE(late.GetHwnd(), nullptr);
  EXPECT_EQ(GetParent(late.GetHwnd()), tabs.GetHwnd());
  EXPECT_TRUE(IsWindowVisible(late.GetHwnd()));
  ASSERT_TRUE(tabs.RemoveChild(&late));
  EXPECT_EQ(late.GetHwnd(), nullptr);
  EXPECT_EQ(late.parent(), nullptr);
}

TEST_F(TabGroupTest, AGroupDestroyedWithItsWindowOpenLeavesNothingBehind) {
  RecordingObserver observer;
  IDC_LayoutWindow window;
  HWND tabWindow = nullptr;
  {
    IDC_TabGroup tabs(&window);
    ASSERT_TRUE(tabs.AddTab("Eins", IDC_KeyPair{1, &observer}));
    Page page(&tabs, {80, 30});
    ASSERT_TRUE(window.Open());
    tabWindow = tabs.GetHwnd();
    ASSERT_TRUE(IsWindow(tabWindow));
    // The page goes first (declared last), then the group clears its tabs and its window.
    tabs.RemoveChild(&page);
    tabs.Clear();
    EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  }
  EXPECT_FALSE(IsWindow(tabWindow));
  IDC_Size size;
  EXPECT_TRUE(window.GetPreferredSize(size));
}

}  // namespace
