// combobox_test.cpp — the combo box on the headless window system.
//
// The combo box is opened inside a real layout window, so that its notices reach it the way they
// do in the program (the top-level window reflects them). The tests drive it as the program does
// (entries, keys, selections, images, rows, the tool tip) and as the user does (a pick in the
// dropped list with the mouse, the arrow keys on the closed box, Escape in the open list), and
// check the model, the native control and the select callback. Sizes are checked in the fixed
// 7 x 13 metrics mode; the system metrics are those of the window system's table (scroll bar 16,
// sizing frame 4).
#include "gui/combobox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/draw.h"
#include "gui/item_list.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "support/combobox_support.h"
#include "support/gui_test_support.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/tooltip.h"
#include "win32/user.h"

namespace {

using gui_testing::Images;
using gui_testing::Pump;
using gui_testing::kChar;
using gui_testing::kExtraHeight;
using gui_testing::kExtraWidth;
using gui_testing::kLine;
using gui_testing::kSimpleExtraHeight;
using gui_testing::NativeTexts;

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
  std::vector<int32_t> Keys() const {
    std::vector<int32_t> keys;
    for (const IDC_Event& e : events) keys.push_back(e.key);
    return keys;
  }
};

bool OnSelect(void* context, const IDC_Event* event) {
  static_cast<Journal*>(context)->events.push_back(*event);
  return true;
}

std::vector<int32_t> ModelKeys(IDC_ComboBox& combo) {
  std::vector<int32_t> keys;
  IDC_ItemList* list = combo.itemList();
  for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
    keys.push_back(IDC_ItemList::Node(pos).key);
  }
  return keys;
}

LRESULT CurSel(IDC_ComboBox& combo) { return SendMessageA(combo.GetHwnd(), CB_GETCURSEL, 0, 0); }

void Key(int vk) {
  Headless_Key(vk, TRUE);
  Headless_Key(vk, FALSE);
  Pump();
}

void ClickAt(POINT screen) {
  Headless_MouseMove(screen.x, screen.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
}

// The dropped list of an open drop-down box: the window just below the box.
HWND DroppedList(IDC_ComboBox& combo) {
  RECT w{};
  GetWindowRect(combo.GetHwnd(), &w);
  HWND list = WindowFromPoint(POINT{(w.left + w.right) / 2, w.bottom + 3});
  char name[32] = {};
  if (list != nullptr) GetClassNameA(list, name, sizeof(name));
  return std::string(name) == "ComboLBox" ? list : nullptr;
}

// The number of entries the open list of the box shows.
int32_t VisibleRows(IDC_ComboBox& combo) {
  SendMessageA(combo.GetHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  HWND list = DroppedList(combo);
  EXPECT_NE(list, nullptr);
  if (list == nullptr) return -1;
  RECT client{};
  GetClientRect(list, &client);
  LRESULT itemHeight = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  SendMessageA(combo.GetHwnd(), CB_SHOWDROPDOWN, FALSE, 0);
  Pump();
  return itemHeight > 0 ? static_cast<int32_t>((client.bottom - client.top) / itemHeight) : -1;
}

class ComboBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override { Headless_SetFixedMetrics(FALSE); }

  static void AddThree(IDC_ComboBox& combo, RecordingObserver* observers = nullptr) {
    ASSERT_TRUE(combo.AddItem("Deutsch", IDC_KeyPair{10, observers != nullptr ? &observers[0] : nullptr}));
    ASSERT_TRUE(combo.AddItem("Englisch", IDC_KeyPair{20, observers != nullptr ? &observers[1] : nullptr}));
    ASSERT_TRUE(combo.AddItem("Franz\xF6sisch", IDC_KeyPair{30, observers != nullptr ? &observers[2] : nullptr}));
  }
};

// ---------------------------------------------------------------------------------------------
// Entries, the model and the native control
// ---------------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, EntriesAddedBeforeTheWindowFillTheControlWhenItIsMade) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  EXPECT_EQ(combo.kind, IDC_COMBO_DROPDOWNLIST);
  EXPECT_EQ(combo.rows, 3);
  EXPECT_EQ(combo.hints().prefWidthChars, 6);
  AddThree(combo, observers);
  // Without a window only the model changes.
  EXPECT_EQ(combo.GetSelection()->key, -1);
  EXPECT_FALSE(combo.GetSelection()->state);
  EXPECT_EQ(combo.KeyAt(2), 30);
  EXPECT_EQ(combo.IndexOfKey(IDC_KeyPair{20, nullptr}), 1);
  EXPECT_EQ(combo.KeyAt(-1), -1);
  EXPECT_EQ(combo.IndexOfKey(IDC_KeyPair{5, nullptr}), -1);

  ASSERT_TRUE(window.Open());
  HWND hwnd = combo.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  char className[32] = {};
  GetClassNameA(hwnd, className, sizeof(className));
  EXPECT_STREQ(className, "COMBOBOX");
  EXPECT_GE(GetDlgCtrlID(hwnd), 1000);
  EXPECT_NE(DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, 0u);
  EXPECT_EQ(NativeTexts(hwnd), (std::vector<std::string>{"Deutsch", "Englisch", "Franz\xF6sisch"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SendMessageA(hwnd, CB_GETITEMDATA, static_cast<WPARAM>(i), 0),
              reinterpret_cast<LRESULT>(&IDC_ItemList::Node(combo.itemList()->AtIndex(i))))
        << i;
  }
  // The first entry became current and selected, and the control shows it.
  EXPECT_EQ(CurSel(combo), 0);
  EXPECT_EQ(combo.GetSelection()->key, 10);
  EXPECT_EQ(combo.GetSelection()->observer, &observers[0]);
  EXPECT_TRUE(combo.GetSelection()->state);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true}));
}

TEST_F(ComboBoxTest, KindAndPainterChooseTheNativeStyle) {
  struct Row {
    int32_t kind;
    bool painter;
    DWORD kindBits;
  };
  const Row rows[] = {
      {IDC_COMBO_SIMPLE, false, CBS_SIMPLE},
      {IDC_COMBO_DROPDOWNLIST, false, CBS_DROPDOWNLIST},
      {IDC_COMBO_DROPDOWN, false, CBS_DROPDOWN},
      {IDC_COMBO_DROPDOWNLIST, true, CBS_DROPDOWNLIST},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind << (row.painter ? " owner-drawn" : ""));
    IDC_LayoutWindow window;
    IDC_ComboBox combo(&window);
    combo.kind = row.kind;
    if (row.painter) combo.painter = &IDC_DefaultPainter;
    ASSERT_TRUE(window.Open());
    DWORD style = DWORD(GetWindowLongA(combo.GetHwnd(), GWL_STYLE));
    EXPECT_EQ(style & 0x3u, row.kindBits);
    // WS_VSCROLL is not checked: the control hands it on to its list window.
    EXPECT_NE(style & CBS_AUTOHSCROLL, 0u);
    EXPECT_NE(style & WS_BORDER, 0u);
    EXPECT_NE(style & WS_CHILD, 0u);
    EXPECT_EQ((style & (CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS)) != 0, row.painter);
    if (row.painter) {
      EXPECT_EQ(style & (CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS), CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS);
    }
    window.Close();
  }
}

TEST_F(ComboBoxTest, ADisabledBoxIsMadeDisabledAndItsFontIsGiven) {
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  IDC_Font font;
  font.step = 4;
  ASSERT_TRUE(font.Create());
  ASSERT_TRUE(combo.SetFont(&font));
  EXPECT_EQ(combo.font, font.font);
  combo.SetEnabled(false);
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  EXPECT_FALSE(IsWindowEnabled(combo.GetHwnd()));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(combo.GetHwnd(), WM_GETFONT, 0, 0)), font.font);
  window.Close();
}

TEST_F(ComboBoxTest, SetSelectionMovesTheCurrentEntryOnlyForAKnownKeyWithStateTrue) {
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
    for (RecordingObserver& o : observers) o.told.clear();
    IDC_LayoutWindow window;
    Journal journal;
    IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
    AddThree(combo, observers);
    ASSERT_TRUE(window.Open());
    observers[0].told.clear();
    EXPECT_TRUE(combo.SetSelection(row.selection));
    EXPECT_EQ(combo.GetSelection()->key, row.expectedKey);
    EXPECT_TRUE(combo.GetSelection()->state);
    EXPECT_EQ(CurSel(combo), row.expectedCurSel);
    int selected = 0;
    for (IDC_ItemList::Position p = combo.itemList()->Begin(); !IDC_ItemList::IsEnd(p); p = p->succ) {
      selected += IDC_ItemList::Node(p).selected ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
    if (row.expectedKey != 10) {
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

TEST_F(ComboBoxTest, ABoxWithEntriesAlwaysKeepsACurrentEntry) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(combo.GetSelection()->key, -1);
  AddThree(combo, observers);
  EXPECT_EQ(combo.GetSelection()->key, 10);
  EXPECT_EQ(CurSel(combo), 0);
  ASSERT_TRUE(combo.SelectKey(IDC_KeyPair{30, nullptr}));
  EXPECT_EQ(CurSel(combo), 2);

  // Inserting in front keeps the current entry and the control follows its new index.
  IDC_ItemRecord record;
  record.text = "Arabisch";
  record.key = 5;
  ASSERT_TRUE(combo.InsertItem(IDC_ItemPosition{0, -1, nullptr}, record));
  EXPECT_EQ(NativeTexts(combo.GetHwnd()), (std::vector<std::string>{"Arabisch", "Deutsch", "Englisch", "Franz\xF6sisch"}));
  EXPECT_EQ(combo.GetSelection()->key, 30);
  EXPECT_EQ(CurSel(combo), 3);

  // Removing an entry that is not current answers false.
  EXPECT_FALSE(combo.RemoveByKey(IDC_KeyPair{20, nullptr}, 1));
  EXPECT_FALSE(combo.RemoveAt(7, 1));
  EXPECT_EQ(combo.GetSelection()->key, 30);
  EXPECT_EQ(CurSel(combo), 2);

  // Removing the current entry makes the first one current and selected.
  EXPECT_TRUE(combo.RemoveByKey(IDC_KeyPair{30, nullptr}, 1));
  EXPECT_EQ(observers[2].told, (std::vector<bool>{true, false}));
  EXPECT_EQ(combo.GetSelection()->key, 5);
  EXPECT_TRUE(combo.GetSelection()->state);
  EXPECT_EQ(CurSel(combo), 0);
  EXPECT_EQ(ModelKeys(combo), (std::vector<int32_t>{5, 10}));
  EXPECT_EQ(NativeTexts(combo.GetHwnd()), (std::vector<std::string>{"Arabisch", "Deutsch"}));

  // Removing every entry leaves none current.
  EXPECT_TRUE(combo.RemoveAt(0, 9));
  EXPECT_EQ(combo.GetSelection()->key, -1);
  EXPECT_FALSE(combo.GetSelection()->state);
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(combo.IsEmpty());
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(ComboBoxTest, SetItemUpdatesTheModelAndAppendsAMissingEntry) {
  Images small(16, 16);
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(combo.SelectKey(IDC_KeyPair{20, nullptr}));
  ASSERT_TRUE(combo.SetItemText(IDC_KeyPair{10, nullptr}, "Hochdeutsch"));
  ASSERT_TRUE(combo.SetItemImage(IDC_KeyPair{10, nullptr}, &small.image));
  HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_TRUE(combo.SetItemFont(IDC_KeyPair{10, nullptr}, &font));
  IDC_ItemNode& node = IDC_ItemList::Node(combo.itemList()->AtIndex(0));
  EXPECT_STREQ(node.text.text(), "Hochdeutsch");
  EXPECT_EQ(node.image, &small.image);
  EXPECT_EQ(node.font, font);
  // The native string of an existing entry stays as it was (an owner-drawn box shows the new
  // values when it repaints).
  EXPECT_EQ(NativeTexts(combo.GetHwnd())[0], "Deutsch");

  IDC_ItemRecord record;
  record.text = "Italienisch";
  record.key = 40;
  ASSERT_TRUE(combo.SetItem(IDC_ItemPosition{-1, 40, nullptr}, record));
  EXPECT_EQ(NativeTexts(combo.GetHwnd()).back(), "Italienisch");
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETITEMDATA, 3, 0),
            reinterpret_cast<LRESULT>(&IDC_ItemList::Node(combo.itemList()->AtIndex(3))));
  EXPECT_EQ(combo.KeyAt(3), 40);
  EXPECT_EQ(combo.GetSelection()->key, 20);
  EXPECT_EQ(CurSel(combo), 1);
}

TEST_F(ComboBoxTest, TheModelSurvivesTheWindowAndRebuildsIt) {
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(combo.SelectKey(IDC_KeyPair{30, nullptr}));
  window.Close();
  EXPECT_EQ(combo.GetHwnd(), nullptr);
  ASSERT_TRUE(combo.AddItem("Spanisch", IDC_KeyPair{40, nullptr}));
  EXPECT_FALSE(combo.RemoveByKey(IDC_KeyPair{10, nullptr}, 1));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(NativeTexts(combo.GetHwnd()), (std::vector<std::string>{"Englisch", "Franz\xF6sisch", "Spanisch"}));
  EXPECT_EQ(CurSel(combo), 1);
  EXPECT_EQ(combo.GetSelection()->key, 30);
}

TEST_F(ComboBoxTest, ClearEmptiesModelAndControlAndTellsTheObservers) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  AddThree(combo, observers);
  ASSERT_TRUE(window.Open());
  combo.Clear();
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(combo.IsEmpty());
  EXPECT_EQ(combo.GetSelection()->key, -1);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(observers[1].told.empty());
}

// ---------------------------------------------------------------------------------------------
// The user's choices and the select callback
// ---------------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, APickInTheDroppedListRaisesTheSelectWithThePickedEntry) {
  RecordingObserver observers[3];
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  AddThree(combo, observers);
  ASSERT_TRUE(window.Open());
  UpdateWindow(window.GetHwnd());
  // Open the list with a click on the box, then click the third entry.
  RECT w{};
  GetWindowRect(combo.GetHwnd(), &w);
  ClickAt(POINT{w.right - 5, (w.top + w.bottom) / 2});
  HWND list = DroppedList(combo);
  ASSERT_NE(list, nullptr);
  RECT item{};
  ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  ClickAt(p);

  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].key, 30);
  EXPECT_EQ(journal.events[0].source, static_cast<IDC_GuiInterface*>(&combo));
  EXPECT_EQ(journal.events[0].detail, 0);
  EXPECT_EQ(combo.GetSelection()->key, 30);
  EXPECT_EQ(CurSel(combo), 2);
  EXPECT_EQ(observers[0].told, (std::vector<bool>{true, false}));
  EXPECT_EQ(observers[2].told, (std::vector<bool>{true}));
}

TEST_F(ComboBoxTest, ArrowKeysOnTheClosedBoxSelectAndReport) {
  struct Step {
    int vk;
    int32_t key;      // the current key afterwards
    size_t reports;   // the callbacks raised so far
  };
  const Step steps[] = {
      {VK_DOWN, 20, 1}, {VK_DOWN, 30, 2}, {VK_DOWN, 30, 2},  // no entry below the last: no change
      {VK_UP, 20, 3},   {VK_HOME, 10, 4}, {VK_END, 30, 5},
  };
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  combo.SetFocus(true);
  ASSERT_TRUE(combo.HasFocus());
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << step.vk << " to " << step.key);
    Key(step.vk);
    EXPECT_EQ(combo.GetSelection()->key, step.key);
    EXPECT_EQ(CurSel(combo), combo.IndexOfKey(IDC_KeyPair{step.key, nullptr}));
    ASSERT_EQ(journal.events.size(), step.reports);
    EXPECT_EQ(journal.events.back().key, step.key);
  }
}

TEST_F(ComboBoxTest, EscapeInTheOpenListChangesNothingAndReportsNothing) {
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  combo.SetFocus(true);
  Key(VK_F4);
  ASSERT_NE(DroppedList(combo), nullptr);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_EQ(DroppedList(combo), nullptr);
  EXPECT_TRUE(journal.events.empty());
  EXPECT_EQ(combo.GetSelection()->key, 10);
  EXPECT_EQ(CurSel(combo), 0);
  // Return takes the entry the keys moved to.
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(journal.Keys(), (std::vector<int32_t>{20}));
  EXPECT_EQ(combo.GetSelection()->key, 20);
}

TEST_F(ComboBoxTest, OnlyTheEndOfSelectionNoticeMovesTheCurrentEntry) {
  struct Row {
    WORD code;
    int32_t keyAfter;
    size_t reports;
  };
  // The control shows entry 2 without telling anyone; then one notice arrives.
  const Row rows[] = {
      {CBN_SELENDOK, 30, 0},
      {CBN_SELCHANGE, 10, 1},  // reported with the entry the model still holds
      {CBN_SELENDCANCEL, 10, 0},
      {CBN_DROPDOWN, 10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code " << row.code);
    IDC_LayoutWindow window;
    Journal journal;
    IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
    AddThree(combo);
    ASSERT_TRUE(window.Open());
    SendMessageA(combo.GetHwnd(), CB_SETCURSEL, 2, 0);
    WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(combo.GetHwnd()), row.code);
    SendMessageA(window.GetHwnd(), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(combo.GetHwnd()));
    EXPECT_EQ(combo.GetSelection()->key, row.keyAfter);
    ASSERT_EQ(journal.events.size(), row.reports);
    if (row.reports != 0) {
      EXPECT_EQ(journal.events[0].key, row.keyAfter);
    }
    // Every command counts as handled; other messages are not the box's.
    EXPECT_TRUE(combo.HandleParentMessage(combo.GetHwnd(), WM_COMMAND, MAKEWPARAM(0, CBN_SETFOCUS), 0));
    EXPECT_FALSE(combo.HandleParentMessage(combo.GetHwnd(), WM_CTLCOLOREDIT, 0, 0));
    window.Close();
  }
}

TEST_F(ComboBoxTest, ANoticeWithoutASelectionKeepsTheCurrentEntry) {
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(combo.SelectKey(IDC_KeyPair{20, nullptr}));
  SendMessageA(combo.GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ASSERT_EQ(CurSel(combo), -1);
  combo.HandleParentMessage(combo.GetHwnd(), WM_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), 0);
  EXPECT_EQ(combo.GetSelection()->key, 20);
  EXPECT_TRUE(combo.GetSelection()->state);
}

TEST_F(ComboBoxTest, ProgrammaticSelectReportsTheCurrentKey) {
  IDC_LayoutWindow window;
  Journal journal;
  IDC_ComboBox combo(&window, IDC_Callback{&OnSelect, &journal});
  EXPECT_TRUE(combo.RaiseSelect());
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(combo.SelectKey(IDC_KeyPair{20, nullptr}));
  EXPECT_TRUE(combo.RaiseSelect());
  EXPECT_EQ(journal.Keys(), (std::vector<int32_t>{-1, 20}));
  IDC_ComboBox plain;
  EXPECT_FALSE(plain.RaiseSelect());
}

// ---------------------------------------------------------------------------------------------
// Sizes and the dropped list's rows
// ---------------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, SizesFollowTheKindAndTheRows) {
  struct Row {
    const char* name;
    int32_t kind;
    int32_t rows;
    int32_t entries;
    IDC_Size min;
    IDC_Size pref;
    IDC_Size max;
  };
  const int32_t W = kExtraWidth;
  const int32_t H = kExtraHeight;
  const int32_t S = kExtraHeight + kSimpleExtraHeight;
  const Row rows[] = {
      // Drop-down kinds are one line high in every mode; the preferred width is 6 characters.
      {"drop-down list", IDC_COMBO_DROPDOWNLIST, 3, 3, {W, kLine + H}, {6 * kChar + W, kLine + H}, {W, kLine + H}},
      {"drop-down", IDC_COMBO_DROPDOWN, 20, 0, {W, kLine + H}, {6 * kChar + W, kLine + H}, {W, kLine + H}},
      // The simple kind: 2 lines at least, rows + 1 preferred, entries + 1 at most.
      {"simple", IDC_COMBO_SIMPLE, 3, 5, {W, 2 * kLine + S}, {6 * kChar + W, 4 * kLine + S}, {W, 6 * kLine + S}},
      {"simple, 20 rows", IDC_COMBO_SIMPLE, 20, 0, {W, 2 * kLine + S}, {6 * kChar + W, 21 * kLine + S}, {W, 1 * kLine + S}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IDC_LayoutWindow window;
    IDC_ComboBox combo(&window);
    combo.kind = row.kind;
    combo.rows = row.rows;
    for (int32_t i = 0; i < row.entries; ++i) ASSERT_TRUE(combo.AddItem("Eintrag mit langem Text", IDC_KeyPair{i, nullptr}));
    ASSERT_TRUE(window.Open());
    IDC_Size size;
    ASSERT_TRUE(combo.GetMinSize(size));
    EXPECT_EQ(size, row.min);
    ASSERT_TRUE(combo.GetPreferredSize(size));
    EXPECT_EQ(size, row.pref);
    ASSERT_TRUE(combo.GetMaxSize(size));
    EXPECT_EQ(size, row.max);
    window.Close();
  }
}

TEST_F(ComboBoxTest, SizeHintsApplyExceptToTheLineCounts) {
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.hints().prefWidthChars = 10;
  combo.hints().minWidthPixels = 30;
  combo.hints().prefHeightLines = 5;  // overridden: a drop-down box is one line high
  combo.extraWidth = 6;
  combo.extraHeight = 2;
  AddThree(combo);
  ASSERT_TRUE(window.Open());
  IDC_Size size;
  ASSERT_TRUE(combo.GetPreferredSize(size));
  EXPECT_EQ(size, (IDC_Size{10 * kChar + 6 + 16 + 8, kLine + 2 + 8}));
  ASSERT_TRUE(combo.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{30 + 6 + 16 + 8, kLine + 2 + 8}));
}

TEST_F(ComboBoxTest, TheDropDownRectangleHoldsRowsEntries) {
  struct Row {
    int32_t kind;
    int32_t rows;
    int32_t added;  // what SetRect adds below the given rectangle
  };
  const Row rows[] = {
      {IDC_COMBO_DROPDOWNLIST, 3, 3 * kLine + 4},
      {IDC_COMBO_DROPDOWNLIST, 20, 20 * kLine + 4},
      {IDC_COMBO_DROPDOWN, 24, 24 * kLine + 4},
      {IDC_COMBO_SIMPLE, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << row.kind << ", " << row.rows << " rows");
    IDC_LayoutWindow window;
    IDC_ComboBox combo(&window);
    combo.kind = row.kind;
    combo.rows = row.rows;
    for (int32_t i = 0; i < 30; ++i) ASSERT_TRUE(combo.AddItem("Sprache", IDC_KeyPair{i, nullptr}));
    ASSERT_TRUE(window.Open());
    EXPECT_EQ(combo.EntryHeight(), kLine);
    const IDC_Rect given{10, 10, 129, 10 + kLine + kExtraHeight - 1};
    ASSERT_TRUE(combo.SetRect(given));
    IDC_Rect applied;
    ASSERT_TRUE(combo.GetRect(applied));
    EXPECT_EQ(applied, (IDC_Rect{10, 10, 129, given.bottom + row.added}));
    if (row.kind != IDC_COMBO_SIMPLE) {
      // The window keeps the field's height; the open list shows exactly rows entries.
      RECT w{};
      GetWindowRect(combo.GetHwnd(), &w);
      EXPECT_EQ(w.bottom - w.top, given.bottom - given.top + 1);
      EXPECT_EQ(VisibleRows(combo), row.rows);
    }
    window.Close();
  }
}

TEST_F(ComboBoxTest, TheWindowLayoutGivesTheBoxItsRows) {
  // Laid out by the window at its preferred height, the box's list still shows its rows.
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.rows = 20;
  for (int32_t i = 0; i < 25; ++i) ASSERT_TRUE(combo.AddItem("Sprache", IDC_KeyPair{i, nullptr}));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(VisibleRows(combo), 20);
  combo.rows = 24;
  window.RequestLayout(false);
  IDC_Rect applied;
  ASSERT_TRUE(combo.GetRect(applied));
  // The layout gives the one-line height; SetRect adds the 24 rows.
  EXPECT_EQ(applied.bottom - applied.top + 1, kLine + kExtraHeight + 24 * kLine + 4);
}

// ---------------------------------------------------------------------------------------------
// Tool tips
// ---------------------------------------------------------------------------------------------

TEST_F(ComboBoxTest, TheToolTipIsRegisteredWhileTheWindowExists) {
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  EXPECT_EQ(combo.GetToolTipText(), nullptr);
  combo.SetToolTip("Die Sprache der Seite");
  EXPECT_STREQ(combo.GetToolTipText(), "Die Sprache der Seite");
  ASSERT_TRUE(window.Open());
  HWND tip = window.windowData()->toolTip;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // Setting a new text keeps the one registration.
  combo.SetToolTip("Zielsprache");
  EXPECT_STREQ(combo.GetToolTipText(), "Zielsprache");
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // The empty text clears the tip and unregisters it.
  combo.SetToolTip("");
  EXPECT_EQ(combo.GetToolTipText(), nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  combo.SetToolTip("Wieder da");
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // Destroying the window unregisters it; the text stays for the next window.
  ASSERT_TRUE(combo.Unrealize());
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  EXPECT_STREQ(combo.GetToolTipText(), "Wieder da");
  combo.SetToolTip(nullptr);
  EXPECT_EQ(combo.GetToolTipText(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn boxes
// ---------------------------------------------------------------------------------------------

class OwnerDrawnComboBoxTest : public ComboBoxTest {
 protected:
  // The colour of a client pixel of the box, as painted into the top-level window.
  static COLORREF BoxPixel(IDC_LayoutWindow& window, IDC_ComboBox& combo, int x, int y) {
    POINT p{x, y};
    ClientToScreen(combo.GetHwnd(), &p);
    RECT top{};
    GetWindowRect(window.GetHwnd(), &top);
    return Headless_GetPixel(window.GetHwnd(), p.x - top.left, p.y - top.top);
  }
};

TEST_F(OwnerDrawnComboBoxTest, EntryHeightsComeFromThePainter) {
  Images icons(16, 16);
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.painter = &IDC_DefaultPainter;
  ASSERT_TRUE(combo.AddItemWithImage("Bild", IDC_KeyPair{1, nullptr}, &icons.image));
  ASSERT_TRUE(combo.AddItem("Text", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(window.Open());
  // The painter measures without padding: the image's 16, the text's 13.
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETITEMHEIGHT, 0, 0), 16);
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETITEMHEIGHT, 1, 0), kLine);
  // The field's request names no entry and is left as the control asked it.
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), kLine);
  // An entry inserted later is measured as it arrives.
  IDC_ItemRecord record;
  record.text = "Vorne";
  record.image = &icons.image;
  record.key = 0;
  ASSERT_TRUE(combo.InsertItem(IDC_ItemPosition{0, -1, nullptr}, record));
  EXPECT_EQ(SendMessageA(combo.GetHwnd(), CB_GETITEMHEIGHT, 0, 0), 16);
  // Sizes add 2 pixels to what the painter's line measures.
  IDC_Size size;
  ASSERT_TRUE(combo.GetPreferredSize(size));
  EXPECT_EQ(size.height, kLine + 2 + kExtraHeight);
  // The content mode counts the images: 16 + 2 per row.
  EXPECT_EQ(combo.EntryHeight(), 16 + 2);
}

TEST_F(OwnerDrawnComboBoxTest, ThreeRowsOfSixteenPixelEntriesAddFiftyTwoPixels) {
  // A 14-pixel image and the painter's 2 extra pixels make the tallest entry 16 pixels high.
  Images icons(14, 14);
  IDC_LayoutWindow window;
  IDC_ComboBox combo(&window);
  combo.painter = &IDC_DefaultPainter;
  ASSERT_TRUE(combo.AddItemWithImage("Bild", IDC_KeyPair{1, nullptr}, &icons.image));
  ASSERT_TRUE(combo.AddItem("Text", IDC_KeyPair{2, nullptr}));
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(combo.EntryHeight(), 16);
  const IDC_Rect given{0, 0, 99, 22};
  ASSERT_TRUE(combo.SetRect(given));
  IDC_Rect applied;
  ASSERT_TRUE(combo.GetRect(applied));
  EXPECT_EQ(applied.bottom - given.bottom, 52);
}

TEST_F(OwnerDrawnComboBoxTest, ADisabledBoxPaintsItsEntryOnTheButtonFace) {
  Images icons(16, 16);
  struct Row {
    bool enabled;
    COLORREF background;
  };
  const Row rows[] = {{true, GetSysColor(COLOR_WINDOW)}, {false, GetSysColor(COLOR_BTNFACE)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.enabled ? "enabled" : "disabled");
    IDC_LayoutWindow window;
    IDC_ComboBox combo(&window);
    combo.painter = &IDC_DefaultPainter;
    ASSERT_TRUE(combo.AddItemWithImage("Bild", IDC_KeyPair{1, nullptr}, &icons.image));
    ASSERT_TRUE(window.Open());
    combo.SetEnabled(row.enabled);
    InvalidateRect(combo.GetHwnd(), nullptr, TRUE);
    UpdateWindow(window.GetHwnd());
    Pump();
    RECT client{};
    GetClientRect(combo.GetHwnd(), &client);
    // Right of the text, inside the field's item: the painter's background.
    const int x = (client.right - 16) - 6;
    const int y = client.bottom / 2;
    EXPECT_EQ(BoxPixel(window, combo, x, y), row.background);
    // The image sits at the item's left (1 pixel in, plus half the 2-pixel padding).
    EXPECT_EQ(BoxPixel(window, combo, 1 + 1 + 3, y) == RGB(255, 0, 0), row.enabled);
    window.Close();
  }
}

}  // namespace
