// combobox_test.cpp — the "COMBOBOX" control: the field's height and the dropped list's rows,
// its messages, the notices of the user's choices (CBN_SELENDOK before CBN_SELCHANGE) and of
// cancelled ones, the keys of the closed and the open box, owner-drawn items and field, the edit
// field of CBS_DROPDOWN and the always-shown list of CBS_SIMPLE.
//
// Fixed metrics: an item of the default font is 13 pixels high. The boxes sit in a frameless
// top-level window at 100,100 (screen), at 10,10 in it, 150 pixels wide, with a border and a
// client edge (3 pixels a side): the field's window is 13 + 2 + 6 = 21 pixels high and its client
// area starts at screen 113,113.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

// Passed as the HMENU of each box, which for a child window is its control id; it comes back as
// LOWORD(wParam) of WM_COMMAND and as CtlID in the owner-draw structures.
constexpr int kId = 77;
constexpr int kRow = 13;
constexpr int kField = 21;
// The vertical scroll bar is asked for here as a program would, and the geometry test checks that
// the style does not stay on the box's own window.
constexpr DWORD kFrame = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;

// The tests rely on these positions, 0 to 4, and on the differing first letters: typing 'g' can
// only mean item 2.
const std::vector<std::string> kFive = {"alpha", "beta", "gamma", "delta", "epsilon"};

class ComboBoxTest : public WmTest {
 protected:
  // The fixed metrics are switched on before any window exists, so that no box is measured with
  // another font height. The parent covers 100..400 by 100..600 on the screen.
  void SetUp() override {
    WmTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
    parent = Top(100, 100, 300, 500);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  // For the drop-down kinds the height is that of field and dropped list together. A handler set
  // with On() before this call also sees the messages sent while the box is created and filled,
  // which the measuring tests depend on.
  HWND Combo(DWORD style, int height, const std::vector<std::string>& items = kFive) {
    HWND cb = CreateWindowExA(WS_EX_CLIENTEDGE, "COMBOBOX", "", kFrame | style, 10, 10, 150,
                              height, parent, reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr,
                              nullptr);
    EXPECT_NE(cb, nullptr);
    // No test passes CBS_SORT, so the items keep the order of the vector and their indices can be
    // written as constants.
    for (const std::string& s : items) {
      SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    // Pumping comes first so that whatever creation left in the queue is recorded and then thrown
    // away; a test's notices start from an empty log.
    Pump();
    Rec().Clear();
    return cb;
  }

  /// The top-level window of class "ComboLBox" (the dropped list), or null.
  static HWND Popup() {
    // Walks the top-level windows and stops at the first match. A closed list is still found,
    // because visibility is not looked at, so tests check IsWindowVisible themselves; with two
    // drop-down boxes alive the answer could belong to either.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr;
         w = GetWindow(w, GW_HWNDNEXT)) {
      char name[32] = {};
      GetClassNameA(w, name, sizeof(name));
      if (std::string(name) == "ComboLBox") return w;
    }
    return nullptr;
  }
  // Looks at direct children only and compares the class name exactly. It finds the edit field of
  // a box, or the list of a CBS_SIMPLE box, which is a child and not a top-level window.
  static HWND ChildOfClass(HWND parent, const char* cls) {
    for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      char name[32] = {};
      GetClassNameA(w, name, sizeof(name));
      if (std::string(name) == cls) return w;
    }
    return nullptr;
  }

  // Returns the notification codes this control sent, oldest first. The log is read and not
  // emptied, so codes add up over several steps until Rec().Clear() is called.
  std::vector<WORD> Notices(HWND ctl) const {
    std::vector<WORD> out;
    for (const wm_test::Entry& e : wm_test::Recorder::Get().log) {
      if (e.msg == WM_COMMAND && reinterpret_cast<HWND>(e.lParam) == ctl) {
        EXPECT_EQ(LOWORD(e.wParam), kId);
        out.push_back(HIWORD(e.wParam));
      }
    }
    return out;
  }

  void ClickScreen(int x, int y) {
    // A second passes before each click, more than the usual double-click time of 500 ms, so two
    // clicks in a row at one place count as separate presses.
    Headless_AdvanceClock(1000);
    Headless_MouseMove(x, y);
    // Each step is dispatched before the next one is injected: the press must find the pointer
    // already moved, and the release must find any capture the press has set.
    Pump();
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  /// Screen point of item i of the dropped list (its client area starts 1 pixel in).
  POINT ItemPoint(int i) {
    RECT w{};
    GetWindowRect(Popup(), &w);
    // Aims at the middle of a row: for item 3 that is 1 + 39 + 6 = 46 pixels below the window's
    // top. This holds for rows of kRow pixels in a list that is not scrolled.
    return POINT{w.left + 20, w.top + 1 + i * kRow + 6};
  }
  // The list has to be open already, since the point is worked out from its present place on the
  // screen.
  void ClickItem(int i) {
    POINT p = ItemPoint(i);
    ClickScreen(p.x, p.y);
  }
  // A full press and release. To combine it with a modifier, hold that key around the call with
  // Headless_Key, as the Alt+Down step does.
  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Pump();
    Headless_Key(vk, FALSE);
    Pump();
  }
  std::string WindowText(HWND w) {
    char buf[64] = {};
    GetWindowTextA(w, buf, sizeof(buf));
    return buf;
  }

  HWND parent = nullptr;
};

// --- geometry --------------------------------------------------------------------------------

TEST_F(ComboBoxTest, DropDownKindsKeepTheFieldHeightAndTheListTheRest) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  RECT r{};
  GetWindowRect(cb, &r);
  EXPECT_EQ(r.bottom - r.top, kField);
  EXPECT_EQ(r.right - r.left, 150);
  // The frame's own bar is the list's: the box's window has none.
  EXPECT_EQ(GetWindowLongA(cb, GWL_STYLE) & LONG_PTR(WS_VSCROLL), 0);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = Popup();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT l{};
  GetWindowRect(list, &l);
  // The parent is at 100 and the box at 10 in it, so the list starts at 110, ends at 110 + 150 =
  // 260, and its top touches the field's lower edge at 131.
  EXPECT_EQ(l.left, 110);
  EXPECT_EQ(l.top, 110 + kField);
  EXPECT_EQ(l.right, 260);
  // 200 - 21 = 179 pixels, of which the border takes 2 and whole rows keep 13 x 13.
  EXPECT_EQ(l.bottom - l.top, 13 * kRow + 2);
  SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(list));

  // A new size is a new dropped height; the field stays.
  MoveWindow(cb, 10, 10, 150, kField + 3 * kRow + 4, TRUE);
  GetWindowRect(cb, &r);
  EXPECT_EQ(r.bottom - r.top, kField);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  // The handle fetched before the resize is used again: closing hides the list window and opening
  // shows the same one.
  GetWindowRect(list, &l);
  EXPECT_EQ(l.bottom - l.top, 3 * kRow + 2);

  // Here the given height is the window's real height, with the list inside it, so nothing is cut
  // down to the field.
  HWND simple = Combo(CBS_SIMPLE, 120);
  GetWindowRect(simple, &r);
  EXPECT_EQ(r.bottom - r.top, 120);
  HWND inner = ChildOfClass(simple, "ComboLBox");
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(IsWindowVisible(inner));
}

struct RowsCase {
  int rows;
};

// The toolkit asks for field + rows x tallest item + 4 pixels: the dropped list then shows
// exactly that many whole rows.
TEST_F(ComboBoxTest, DroppedListShowsTheRowsTheHeightWasGivenFor) {
  // Set before the boxes are made, because items are measured as they are added. An itemID of -1
  // asks about the field; leaving that one at its default keeps kField true while the list rows
  // become 16 pixels high.
  On(parent, WM_MEASUREITEM, [](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    if (mis->itemID != UINT(-1)) mis->itemHeight = 16;
    return true;
  });
  std::vector<std::string> many;
  // Forty items exceed the largest case of 24 rows, so there is an item after the last visible one
  // to measure.
  for (int i = 0; i < 40; ++i) many.push_back("entry " + std::to_string(i));
  for (RowsCase c : {RowsCase{3}, RowsCase{20}, RowsCase{24}}) {
    SCOPED_TRACE("rows " + std::to_string(c.rows));
    HWND cb = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 0, many);
    // For 3 rows this is 21 + 48 + 4 = 73: the list gets 52, its border takes 2, and the 50 left
    // hold three rows of 16 but not a fourth.
    MoveWindow(cb, 10, 10, 150, kField + c.rows * 16 + 4, TRUE);
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = Popup();
    ASSERT_NE(list, nullptr);
    RECT client{};
    GetClientRect(list, &client);
    RECT last{};
    RECT next{};
    ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, WPARAM(c.rows - 1), reinterpret_cast<LPARAM>(&last)), 1);
    ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, WPARAM(c.rows), reinterpret_cast<LPARAM>(&next)), 1);
    // Together the two checks pin the count: the last expected row ends inside the client area and
    // the following one ends beyond it.
    EXPECT_LE(last.bottom, client.bottom);
    EXPECT_GT(next.bottom, client.bottom);
    // The box must go before the next round, or Popup() might return the list of the previous one.
    DestroyWindow(cb);
    EXPECT_EQ(Popup(), nullptr);  // the list goes with its box
  }
}

// --- messages --------------------------------------------------------------------------------

TEST_F(ComboBoxTest, ItemMessagesWorkAsTheListsAndAreNeverReported) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200, {});
  EXPECT_EQ(SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 0);
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("a")), 0);
  // An index of -1 appends, giving position 2 after "a" and "b"; index 9 lies past the end and is
  // refused without adding anything, as the count of 3 confirms.
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("c")), 2);
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
  char buf[16] = {};
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf)), 1);
  EXPECT_STREQ(buf, "b");
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 2, 0), 1);
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
  EXPECT_NE(SendMessageA(cb, CB_SETITEMDATA, 2, 99), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 2, 0), 99);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(WindowText(cb), "c");
  // An index past the end is an error that leaves the old selection in place.
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  // The text of a drop-down list is its selection; setting one selects the item of that text.
  EXPECT_EQ(SetWindowTextA(cb, "A"), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("zz")), CB_ERR);
  // Deleting the selected item leaves none selected.
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), kRow);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), kRow);
  // Index -1 addresses the field instead of an item. The window follows at once: 20 for the item,
  // 2 of padding and 6 of frame make 28.
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, WPARAM(-1), 20), CB_OKAY);
  RECT r{};
  GetWindowRect(cb, &r);
  EXPECT_EQ(r.bottom - r.top, 20 + 2 + 6);
  EXPECT_EQ(SendMessageA(cb, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
  // Anything posted must also have arrived before the absence of notices means something.
  Pump();
  EXPECT_TRUE(Notices(cb).empty());
}

// --- the user's choices ----------------------------------------------------------------------

TEST_F(ComboBoxTest, ClickOpensAndAChoiceSendsSelEndOkBeforeSelChange) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  // Starts at -2, which is neither an index nor CB_ERR (-1), so a notice that never came cannot
  // pass for an answer.
  int selAtEndOk = -2;
  On(parent, WM_COMMAND, [&](HWND, UINT, WPARAM wp, LPARAM, LRESULT*) {
    // Asks the box from inside the notice, which shows that the new selection is already in place
    // when CBN_SELENDOK is sent.
    if (HIWORD(wp) == CBN_SELENDOK) selAtEndOk = int(SendMessageA(cb, CB_GETCURSEL, 0, 0));
    return true;
  });
  ClickScreen(120, 120);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SETFOCUS, CBN_DROPDOWN}));
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HWND list = Popup();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(GetFocus(), cb);  // the list never takes the focus
  // The highlight follows the pointer.
  POINT p = ItemPoint(4);
  Headless_MouseMove(p.x, p.y);
  Pump();
  // No button is down: moving over an item of the open list is enough to change what CB_GETCURSEL
  // reports, though the choice is not yet made.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 4);
  Rec().Clear();
  ClickItem(3);
  // The list is closed between the two selection notices, so a handler of CBN_SELCHANGE runs with
  // the box already closed.
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(selAtEndOk, 3);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), nullptr);
  // Choosing the item that was already selected changes nothing: no CBN_SELCHANGE.
  ClickScreen(120, 120);
  Rec().Clear();
  ClickItem(3);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, ClickOutsideCancelsAndRestoresTheSelection) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  ClickScreen(120, 120);
  POINT p = ItemPoint(4);
  // Hovering moves the current selection from 1 to 4; without this step the restored value at the
  // end would prove nothing.
  Headless_MouseMove(p.x, p.y);
  Pump();
  Rec().Clear();
  ClickScreen(380, 580);  // in the parent, far from the list
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(IsWindowVisible(Popup()));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, KeysOpenMoveChooseAndCancel) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SetFocus(cb);
  Pump();
  Rec().Clear();
  Key(VK_F4);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_DROPDOWN}));
  // With nothing selected the first Down goes to item 0 and the second to item 1.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Notices(cb).size(), 1u);  // moving in the open list reports nothing yet
  Rec().Clear();
  Key(VK_RETURN);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);

  // Alt+Down opens too; Escape cancels.
  Rec().Clear();
  // Alt stays down across the whole press of Down and is released afterwards; the same key without
  // it would move the selection.
  Headless_Key(VK_MENU, TRUE);
  Key(VK_DOWN);
  Headless_Key(VK_MENU, FALSE);
  Pump();
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  Key(VK_END);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 4);
  Key(VK_ESCAPE);
  // Escape brings back item 1, which Return had chosen above, and not the state before that.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// One step on a single box: each row starts from the selection the row before it left. When
// changes is false, the key must leave the selection alone and send no notice.
struct ClosedKeyRow {
  int vk;  // 0: the character 'g'
  int sel;
  bool changes;
};

TEST_F(ComboBoxTest, KeysInTheClosedBoxChooseAtOnce) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SetFocus(cb);
  Pump();
  // The first Down starts with nothing selected. Down at item 4 and Up at item 0 stop at the ends
  // without wrapping round, and 'g' jumps from item 0 to "gamma", item 2.
  const ClosedKeyRow rows[] = {
      {VK_DOWN, 0, true}, {VK_DOWN, 1, true}, {VK_END, 4, true}, {VK_DOWN, 4, false},
      {VK_HOME, 0, true}, {VK_UP, 0, false},  {0, 2, true},
  };
  for (const ClosedKeyRow& r : rows) {
    SCOPED_TRACE("key " + std::to_string(r.vk));
    Rec().Clear();
    if (r.vk == 0) {
      Headless_Char('g');
      Pump();
    } else {
      Key(r.vk);
    }
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), r.sel);
    if (r.changes) {
      // The same pair as for a choice in the open list, without CBN_CLOSEUP since no list was
      // open.
      EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDOK, CBN_SELCHANGE}));
    } else {
      EXPECT_TRUE(Notices(cb).empty());
    }
    EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  }
}

TEST_F(ComboBoxTest, ExtendedInterfaceOpensWithDownAndIgnoresF4) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  EXPECT_EQ(SendMessageA(cb, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
  EXPECT_EQ(SendMessageA(cb, CB_GETEXTENDEDUI, 0, 0), TRUE);
  SetFocus(cb);
  Pump();
  Key(VK_F4);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // Down only opened the list here; in the plain interface it would have selected item 0.
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboBoxTest, ProgramOpeningAndClosingSendsOnlyDropDownAndCloseUp) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SendMessageA(cb, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0), TRUE);
  // Neither CBN_SELENDOK nor CBN_SELENDCANCEL appears, since closing by message is neither a
  // choice nor a cancellation by the user.
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_DROPDOWN, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboBoxTest, FocusLeavingClosesTheListAsCancelled) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  HWND other = Child(parent, 9, 200, 200, 20, 20);
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  Rec().Clear();
  SetFocus(other);
  // The list is given up first and the loss of focus is reported last. No Pump() is needed because
  // the notices are sent during SetFocus itself.
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

// --- owner drawing ---------------------------------------------------------------------------

TEST_F(ComboBoxTest, OwnerDrawnBoxMeasuresTheFieldFirstThenEachItem) {
  std::vector<MEASUREITEMSTRUCT> asked;
  On(parent, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    // The structure is copied because the pointer is valid only while the message is handled.
    asked.push_back(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
    return true;
  });
  HWND cb = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, 200, {"a", "b"});
  // One question for the field at creation and one for each of the two items as it is added.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].itemID, UINT(-1));
  EXPECT_EQ(asked[1].itemID, 0u);
  EXPECT_EQ(asked[2].itemID, 1u);
  for (const MEASUREITEMSTRUCT& m : asked) {
    EXPECT_EQ(m.CtlType, ODT_COMBOBOX);
    EXPECT_EQ(m.CtlID, UINT(kId));
    EXPECT_EQ(m.itemHeight, UINT(kRow));  // the default for the font, filled in
  }
  char buf[8] = {};
  SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "b");
}

TEST_F(ComboBoxTest, OwnerDrawnFieldAndListItemsAreDrawnInTheBoxsName) {
  std::vector<DRAWITEMSTRUCT> drawn;
  On(parent, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    return true;
  });
  HWND cb = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 200);
  SendMessageA(cb, CB_SETITEMDATA, 2, 1234);
  SendMessageA(cb, CB_SETCURSEL, 2, 0);
  SetFocus(cb);
  // Drops the drawings made so far; UpdateWindow then paints what is still pending at once, giving
  // exactly one drawing of the field.
  drawn.clear();
  UpdateWindow(cb);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(drawn[0].CtlID, UINT(kId));
  EXPECT_EQ(drawn[0].itemID, 2u);
  EXPECT_EQ(drawn[0].itemData, 1234u);
  EXPECT_EQ(drawn[0].hwndItem, cb);
  EXPECT_EQ(drawn[0].itemState, ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS);
  // Disabled, the field says so.
  EnableWindow(cb, FALSE);
  drawn.clear();
  UpdateWindow(cb);
  ASSERT_EQ(drawn.size(), 1u);
  // The comparison is exact: a disabled field loses both the selected and the focus state.
  EXPECT_EQ(drawn[0].itemState, ODS_COMBOBOXEDIT | ODS_DISABLED);
  EnableWindow(cb, TRUE);
  // The dropped list draws its items for the same owner, with the box as the item window.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  drawn.clear();
  UpdateWindow(Popup());
  // All five items fit into the 13 rows that a height of 200 gives, so each is drawn once, in
  // order.
  ASSERT_EQ(drawn.size(), 5u);
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].hwndItem, cb);
    EXPECT_EQ(drawn[i].itemID, UINT(i));
    EXPECT_EQ(drawn[i].itemState & ODS_COMBOBOXEDIT, 0u);
    EXPECT_EQ((drawn[i].itemState & ODS_SELECTED) != 0, i == 2);
  }
}

TEST_F(ComboBoxTest, FocusedDropDownListShowsItsSelectionHighlighted) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  // Paints the box while it has no focus, so the first pixel shows the plain background to compare
  // with.
  UpdateWindow(parent);
  // Window coordinates of the top-level window: the box's client area starts at 13,13.
  const int x = 13 + 100;
  const int y = 13 + 7;
  EXPECT_EQ(Headless_GetPixel(parent, x, y), GetSysColor(COLOR_WINDOW));
  SetFocus(cb);
  UpdateWindow(parent);
  EXPECT_EQ(Headless_GetPixel(parent, x, y), GetSysColor(COLOR_HIGHLIGHT));
  // The button at the right is the button face.
  EXPECT_EQ(Headless_GetPixel(parent, 13 + 144 - 4, 13 + 2), GetSysColor(COLOR_BTNFACE));
}

// --- the edit field and the simple kind ------------------------------------------------------

TEST_F(ComboBoxTest, DropDownKindShowsTheSelectionInItsEditField) {
  HWND cb = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL, 200);
  HWND edit = ChildOfClass(cb, "EDIT");
  ASSERT_NE(edit, nullptr);
  SendMessageA(cb, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(WindowText(edit), "gamma");
  EXPECT_EQ(WindowText(cb), "gamma");
  EXPECT_TRUE(Notices(cb).empty());  // our own text is no edit by the user
  SetFocus(cb);
  // The box hands the focus on to its edit field, and the owner still hears of it once, as a
  // CBN_SETFOCUS of the box.
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SETFOCUS}));
  Rec().Clear();
  Key(VK_DOWN);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_SELENDOK, CBN_SELCHANGE}));
  EXPECT_EQ(WindowText(edit), "delta");
  Rec().Clear();
  Key(VK_F4);
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_DROPDOWN}));
  // From "delta" back to item 2 in the open list; the edit field is checked after Return has made
  // the choice.
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(WindowText(edit), "gamma");
}

TEST_F(ComboBoxTest, TypingInTheEditFieldIsReportedAsAnEdit) {
  HWND cb = Combo(CBS_DROPDOWN, 200);
  SetFocus(cb);
  Pump();
  Rec().Clear();
  Headless_Char('x');
  Pump();
  // The character goes to the focused edit field, and the box passes the edit's notices on under
  // its own handle, the update before the change.
  EXPECT_EQ(Notices(cb), std::vector<WORD>({CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(WindowText(cb), "x");
}

TEST_F(ComboBoxTest, SimpleKindListAlwaysShowsAndAClickChooses) {
  HWND cb = Combo(CBS_SIMPLE, 120);
  HWND list = ChildOfClass(cb, "ComboLBox");
  HWND edit = ChildOfClass(cb, "EDIT");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(edit, nullptr);
  RECT l{};
  GetWindowRect(list, &l);
  // The list lies below the field (client area from 113,113; the field's item plus padding).
  EXPECT_EQ(l.top, 113 + kRow + 2);
  Rec().Clear();
  // 1 + 13 + 6 = 20 pixels below the list's top is the middle of the second row, item 1.
  ClickScreen(l.left + 20, l.top + 1 + kRow + 6);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(WindowText(edit), "beta");
  // Only the two selection notices are compared; the click may bring others, such as those of the
  // focus.
  std::vector<WORD> got;
  for (WORD c : Notices(cb)) {
    if (c == CBN_SELENDOK || c == CBN_SELCHANGE) got.push_back(c);
  }
  EXPECT_EQ(got, std::vector<WORD>({CBN_SELENDOK, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0), FALSE);  // nothing drops
}

TEST_F(ComboBoxTest, OwnerMayDestroyTheBoxOnSelEndOk) {
  HWND cb = Combo(CBS_DROPDOWNLIST, 200);
  On(parent, WM_COMMAND, [&](HWND, UINT, WPARAM wp, LPARAM lp, LRESULT*) {
    // The box is destroyed while it is still sending the notice, with its list open. What follows
    // the send must cope with that: afterwards the box and its list are gone and no window holds
    // the mouse capture.
    if (HIWORD(wp) == CBN_SELENDOK) DestroyWindow(reinterpret_cast<HWND>(lp));
    return true;
  });
  ClickScreen(120, 120);
  ClickItem(2);
  EXPECT_FALSE(IsWindow(cb));
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
