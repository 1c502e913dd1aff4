// listbox_test.cpp — the "LISTBOX" control: its messages, what the user's mouse and keys do to
// the selection, the notices the parent gets (and does not get for a program's own changes),
// scrolling, owner-drawn measuring and painting, and pixels.
//
// Every test runs in the fixed metrics mode: an item of the default font is 13 pixels high. The
// list boxes sit in a frameless top-level window at 100,100 (screen), at 10,10 in it, with a
// one-pixel border, so the client area starts at screen 111,111.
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

constexpr int kId = 42;
// Height of an item in the fixed metrics mode; row positions and list heights in the tests are
// worked out from it.
constexpr int kRow = 13;
constexpr int kClientX = 111;  // screen position of the list's client area
constexpr int kClientY = 111;

// Fixture for the list box tests: List builds the control inside parent, Click and Key act as the
// user, and Notices, Selected and Text read the outcome. Handlers for messages sent during
// creation or filling must be installed with On before List is called.
class ListBoxTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Must be on before any list is created, because a list takes its item height from the font
    // metrics.
    Headless_SetFixedMetrics(TRUE);
    parent = Top(100, 100, 300, 300);
    // A fatal failure in SetUp keeps the test body from running with a null parent.
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    // Switched off again, since the mode is a global setting that would carry over into other
    // tests.
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  /// A list box of `rows` visible rows (and 2 pixels of border) holding the given items.
  HWND List(DWORD style, int rows, const std::vector<std::string>& items = {}, int width = 120) {
    // The 2 added pixels are the top and bottom border: 5 rows give 5 * 13 + 2 = 67, and a client
    // area of exactly 65.
    HWND lb = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10,
                              width, rows * kRow + 2, parent,
                              reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr, nullptr);
    EXPECT_NE(lb, nullptr);
    // The items are sent as text pointers. An owner-drawn list without LBS_HASSTRINGS would keep
    // the pointer itself as its data, so such a list is created empty and filled by the test.
    for (const std::string& s : items) {
      SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    // Messages from creating and filling the list are delivered and then forgotten, so the tests
    // start with an empty record.
    Pump();
    Rec().Clear();
    return lb;
  }

  /// The notice codes the parent got from ctl, in order.
  std::vector<WORD> Notices(HWND ctl) const {
    std::vector<WORD> out;
    for (const wm_test::Entry& e : wm_test::Recorder::Get().log) {
      // WM_COMMAND carries the control in lParam, its id in the low word of wParam and the notice
      // code in the high word.
      if (e.msg == WM_COMMAND && reinterpret_cast<HWND>(e.lParam) == ctl) {
        EXPECT_EQ(LOWORD(e.wParam), kId);
        out.push_back(HIWORD(e.wParam));
      }
    }
    return out;
  }

  /// A click at a client point of the list; the clock moves first so that two clicks never
  /// pair into a double click by accident.
  void Click(int x, int y, int button = HEADLESS_LEFT) {
    // One second is longer than the double-click time.
    Headless_AdvanceClock(1000);
    Headless_MouseMove(kClientX + x, kClientY + y);
    Headless_MouseButton(button, TRUE);
    // The press is handled before the release is injected, so the list has taken the capture by
    // the time the button comes up.
    Pump();
    Headless_MouseButton(button, FALSE);
    Pump();
  }
  // Aims at the middle of a 13-pixel row. The row counts from the top of the visible part, so it
  // equals the item index only while the list is not scrolled.
  void ClickRow(int row) { Click(20, row * kRow + 6); }
  // Press and release are pumped separately. Modifier keys are held by injecting them around this
  // call.
  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Pump();
    Headless_Key(vk, FALSE);
    Pump();
  }
  std::vector<int> Selected(HWND lb) {
    std::vector<int> out;
    int n = int(SendMessageA(lb, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      // Greater than 0 rather than nonzero, because LB_ERR is negative and must not count as
      // selected.
      if (SendMessageA(lb, LB_GETSEL, WPARAM(i), 0) > 0) out.push_back(i);
    }
    return out;
  }
  std::string Text(HWND lb, int i) {
    // LB_GETTEXT is given no buffer size, so item texts in these tests must stay below 64
    // characters.
    char buf[64] = {};
    LRESULT n = SendMessageA(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    // An error gives a visible marker, so that a bad index cannot be mistaken for an empty item.
    return n < 0 ? std::string("<err>") : std::string(buf);
  }

  HWND parent = nullptr;
};

// Exactly fills a list of five rows, so nothing scrolls and a row number is also an item index.
const std::vector<std::string> kFive = {"alpha", "beta", "gamma", "delta", "epsilon"};

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back("item " + std::to_string(i));
  return out;
}

// --- the item list ---------------------------------------------------------------------------

struct MessageRow {
  // One step of a script: the message to send, the answer it must give and the contents it must
  // leave.
  UINT msg;
  WPARAM wParam;
  const char* text;  // lParam as a text (null: 0)
  LRESULT expected;
  const char* after;  // the items afterwards, joined by '|'
};

TEST_F(ListBoxTest, ItemMessagesAnswerAsDocumented) {
  HWND lb = List(0, 5);
  const MessageRow rows[] = {
      {LB_ADDSTRING, 0, "b", 0, "b"},
      {LB_ADDSTRING, 0, "d", 1, "b|d"},
      {LB_INSERTSTRING, 0, "a", 0, "a|b|d"},
      {LB_INSERTSTRING, 2, "c", 2, "a|b|c|d"},
      {LB_INSERTSTRING, WPARAM(-1), "e", 4, "a|b|c|d|e"},
      {LB_INSERTSTRING, 6, "x", LB_ERR, "a|b|c|d|e"},  // past the end
      {LB_INSERTSTRING, 5, "f", 5, "a|b|c|d|e|f"},     // just at the end
      {LB_DELETESTRING, 5, nullptr, 5, "a|b|c|d|e"},
      {LB_DELETESTRING, 9, nullptr, LB_ERR, "a|b|c|d|e"},
      {LB_DELETESTRING, WPARAM(-1), nullptr, LB_ERR, "a|b|c|d|e"},
      {LB_GETCOUNT, 0, nullptr, 5, "a|b|c|d|e"},
      {LB_GETTEXTLEN, 2, nullptr, 1, "a|b|c|d|e"},
      {LB_GETTEXTLEN, 5, nullptr, LB_ERR, "a|b|c|d|e"},
      {LB_ADDSTRING, 0, "", 5, "a|b|c|d|e|"},
      {LB_RESETCONTENT, 0, nullptr, 0, ""},
      {LB_GETCOUNT, 0, nullptr, 0, ""},
  };
  // All rows act on one list, each building on the contents left by the row before, so their order
  // matters.
  for (const MessageRow& r : rows) {
    SCOPED_TRACE(std::string("message ") + std::to_string(r.msg) + " wParam " +
                 std::to_string(intptr_t(r.wParam)));
    EXPECT_EQ(SendMessageA(lb, r.msg, r.wParam, reinterpret_cast<LPARAM>(r.text)), r.expected);
    std::string joined;
    int n = int(SendMessageA(lb, LB_GETCOUNT, 0, 0));
    // An empty item adds nothing after its separator, so "a|b|c|d|e|" means six items, the last of
    // them empty.
    for (int i = 0; i < n; ++i) joined += (i > 0 ? "|" : "") + Text(lb, i);
    EXPECT_EQ(joined, r.after);
  }
  EXPECT_TRUE(Notices(lb).empty());
}

TEST_F(ListBoxTest, ItemDataAndTextBuffers) {
  HWND lb = List(0, 5, {"Gr\xFCn", "x"});
  int marker = 0;
  // An item's data is 0 until the program sets it.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 0, 0), 0);
  EXPECT_NE(SendMessageA(lb, LB_SETITEMDATA, 1, reinterpret_cast<LPARAM>(&marker)), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 1, 0), reinterpret_cast<LRESULT>(&marker));
  // There are two items, so index 2 is just past the end, and both reading and writing fail there.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 2, 7), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), LB_ERR);
  // The data moves with its item when another is inserted before it.
  SendMessageA(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
  // The item marked at index 1 is now at index 2.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), reinterpret_cast<LRESULT>(&marker));
  EXPECT_EQ(Text(lb, 1), "Gr\xFCn");
  // The text is four single-byte characters; the length leaves out the terminating null.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 1, 0), LRESULT(std::string("Gr\xFCn").size()));
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 1, 0), LB_ERR);  // no buffer
}

TEST_F(ListBoxTest, OwnerDrawnWithoutStringsKeepsTheDataAsItsItem) {
  HWND lb = List(LBS_OWNERDRAWFIXED, 5);
  // Without strings, lParam is stored as it is and not followed as a pointer; 0x1234 would not be
  // readable text.
  EXPECT_EQ(SendMessageA(lb, LB_ADDSTRING, 0, LPARAM(0x1234)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 0, 0), 0x1234);
  // The length reported is the size of the stored value, not of a text: 8 bytes in a 64-bit build.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 0, 0), LRESULT(sizeof(ULONG_PTR)));
  ULONG_PTR data = 0;
  // The value itself is copied out, so the buffer must have room for a ULONG_PTR.
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&data)),
            LRESULT(sizeof(ULONG_PTR)));
  EXPECT_EQ(data, 0x1234u);
}

// --- single selection ------------------------------------------------------------------------

TEST_F(ListBoxTest, ProgramSelectionIsNeverReported) {
  // LBS_NOTIFY is set, so the empty notice list at the end is due to the changes coming from the
  // program and not to a missing style.
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 3);
  // An index past the end is refused and leaves the selection at 3.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  // -1 removes the selection and answers LB_ERR although nothing failed.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  // A single-selection list refuses the multiple-selection messages.
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 1), LB_ERR);
  // The error answer differs from 0, which in a multiple-selection list means that nothing is
  // selected.
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);
  Pump();
  EXPECT_TRUE(Notices(lb).empty());
}

TEST_F(ListBoxTest, ClickSelectsAndNotifiesOnlyWithNotifyStyle) {
  HWND quiet = List(0, 5, kFive);
  ClickRow(2);
  EXPECT_EQ(SendMessageA(quiet, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), quiet);
  // LBN_SETFOCUS comes with or without LBS_NOTIFY; LBN_SELCHANGE only with it.
  EXPECT_EQ(Notices(quiet), std::vector<WORD>({LBN_SETFOCUS}));
  // The next list takes the same place and id, so the first must be gone for the clicks to reach
  // the second.
  DestroyWindow(quiet);
  Rec().Clear();

  HWND lb = List(LBS_NOTIFY, 5, kFive);
  ClickRow(1);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 1);
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SETFOCUS, LBN_SELCHANGE}));
  Rec().Clear();
  ClickRow(4);
  EXPECT_EQ(Selected(lb), std::vector<int>({4}));
  // The list has the focus already, so the second click reports the selection alone.
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, ClickBelowTheLastItemChangesNothing) {
  HWND lb = List(LBS_NOTIFY, 8, {"one", "two"});
  ClickRow(1);
  Rec().Clear();
  // Row 5 is centred at y = 71: inside the client area of 8 * 13 = 104 pixels, but below the two
  // items, which end at 26.
  ClickRow(5);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Notices(lb).empty());
}

TEST_F(ListBoxTest, DragFollowsThePointerWhileTheButtonIsHeld) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  Headless_MouseMove(kClientX + 20, kClientY + 6);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  // The press captures the mouse, so the list goes on receiving moves until the button is
  // released.
  EXPECT_EQ(GetCapture(), lb);
  Headless_MouseMove(kClientX + 20, kClientY + 2 * kRow + 6);
  Pump();
  Headless_MouseMove(kClientX + 20, kClientY + 3 * kRow + 6);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  // Row 0 is selected by the press, rows 2 and 3 by the moves: three changes. Each is reported as
  // it happens, not once at the release.
  EXPECT_EQ(Notices(lb),
            std::vector<WORD>({LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, DoubleClickReportsSelectionThenDoubleClick) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  Headless_MouseMove(kClientX + 20, kClientY + kRow + 6);
  // The input is injected directly because Click moves the clock by a second, which would keep the
  // two presses from pairing.
  for (int i = 0; i < 2; ++i) {
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  // The second press reports the double click in place of another selection change, as the item is
  // selected already.
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 1);
}

TEST_F(ListBoxTest, ResetDuringAPressGivesTheMouseBack) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  Headless_MouseMove(kClientX + 20, kClientY + kRow + 6);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  ASSERT_EQ(GetCapture(), lb);
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  // The press is dropped along with the items, so the release that follows arrives at an empty
  // list with nothing to finish.
  EXPECT_EQ(GetCapture(), nullptr);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, ControlClickOnTheSelectedItemCancelsTheSelection) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  ClickRow(2);
  Rec().Clear();
  // Control is held around the whole click, since the list must see it down when it handles the
  // press.
  Headless_Key(VK_CONTROL, TRUE);
  ClickRow(2);
  Headless_Key(VK_CONTROL, FALSE);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  // The caret stays on the clicked item although nothing is selected any more.
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 2);
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SELCANCEL}));
}

struct KeyRow {
  int vk;
  int expectedSel;
  // True if the key changes the selection and so must give exactly one notice.
  bool notice;
};

TEST_F(ListBoxTest, KeysMoveTheSelection) {
  HWND lb = List(LBS_NOTIFY, 3, Numbered(10));
  SetFocus(lb);
  Pump();
  Rec().Clear();
  // Three rows show: a page moves by two items (the rows less one).
  const KeyRow rows[] = {
      {VK_DOWN, 0, true},   {VK_DOWN, 1, true},  {VK_NEXT, 3, true}, {VK_END, 9, true},
      {VK_DOWN, 9, false},  {VK_PRIOR, 7, true}, {VK_HOME, 0, true}, {VK_UP, 0, false},
  };
  // The rows run in order on one list. With nothing selected, Down picks item 0; from 1 a page
  // leads to 1 + 2 = 3, and from 9 back to 7. Down at the last item and Up at the first change
  // nothing and give no notice.
  for (const KeyRow& r : rows) {
    SCOPED_TRACE("key " + std::to_string(r.vk));
    Rec().Clear();
    Key(r.vk);
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), r.expectedSel);
    EXPECT_EQ(Notices(lb).size(), r.notice ? 1u : 0u);
    // The caret item is always visible.
    const int top = int(SendMessageA(lb, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, r.expectedSel);
    // The visible items are top to top + 2, so top + 3 must lie beyond the selected one.
    EXPECT_GT(top + 3, r.expectedSel);
  }
  // A control answers 0 to key messages, so the program's loop goes on with its own step.
  EXPECT_EQ(SendMessageA(lb, WM_KEYDOWN, VK_DOWN, 0), 0);
  EXPECT_EQ(SendMessageA(lb, WM_CHAR, 'i', 0), 0);
}

TEST_F(ListBoxTest, TypedCharacterFindsTheNextItemByItsFirstLetter) {
  HWND lb = List(LBS_NOTIFY, 5, {"apple", "Banana", "berry", "cherry", "\xC4pfel"});
  SetFocus(lb);
  Pump();
  Rec().Clear();
  // The search starts behind the current item and ignores case. With nothing selected it finds
  // "Banana" at 1, and the next one "berry" at 2.
  Headless_Char('b');
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  Headless_Char('B');
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  Headless_Char('b');  // round to the first again
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  // The cast keeps the code at 0xE4; where char is signed, the plain value would be negative.
  Headless_Char(static_cast<unsigned char>('\xE4'));  // a-umlaut finds A-umlaut
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4);
  Headless_Char('z');
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4);
  // Five characters were typed, but 'z' matches no item, so it leaves the selection alone and
  // gives no notice.
  EXPECT_EQ(Notices(lb).size(), 4u);
}

TEST_F(ListBoxTest, FocusNoticesComeInOrder) {
  HWND lb = List(0, 5, kFive);
  HWND other = Child(parent, 7, 200, 10, 20, 20);
  SetFocus(lb);
  // No Pump is needed before reading the notices: they are sent while SetFocus runs, not queued.
  SetFocus(other);
  // The list has no LBS_NOTIFY style; the focus notices come without it.
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SETFOCUS, LBN_KILLFOCUS}));
}

// --- multiple, extended and no selection ------------------------------------------------------

TEST_F(ListBoxTest, MultipleSelectionTogglesWithEachClick) {
  HWND lb = List(LBS_NOTIFY | LBS_MULTIPLESEL, 5, kFive);
  ClickRow(1);
  ClickRow(3);
  EXPECT_EQ(Selected(lb), std::vector<int>({1, 3}));
  ClickRow(1);
  EXPECT_EQ(Selected(lb), std::vector<int>({3}));
  // The caret goes to the clicked item even when the click takes its mark away.
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 1);
  EXPECT_EQ(Notices(lb),
            std::vector<WORD>({LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
  // Space toggles the caret item.
  Rec().Clear();
  Key(VK_SPACE);
  // The caret was still on item 1, so Space marks it again.
  EXPECT_EQ(Selected(lb), std::vector<int>({1, 3}));
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SELCHANGE}));
  // Arrows move only the caret.
  Rec().Clear();
  Key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 2);
  EXPECT_EQ(Selected(lb), std::vector<int>({1, 3}));
  EXPECT_TRUE(Notices(lb).empty());
}

TEST_F(ListBoxTest, MultipleSelectionMessages) {
  HWND lb = List(LBS_NOTIFY | LBS_MULTIPLESEL, 5, kFive);
  // wParam is the new state and lParam the item, the reverse of most list messages, where wParam
  // holds the index.
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 4), 0);
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 5), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 2);
  // Filled with -1 so that entries the list does not write can be told apart.
  int got[4] = {-1, -1, -1, -1};
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(got)), 2);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 4);
  EXPECT_EQ(got[2], -1);
  // wParam is the room in the array: two items are selected, but one is copied.
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(got)), 1);
  // The counterpart of the single-selection case: a multiple-selection list refuses to set a
  // current item.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  // An index of -1 addresses all items at once, here to mark them and below to clear them.
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, LPARAM(-1)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, FALSE, LPARAM(-1)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 0);
  // Deleting a selected item takes its mark along; the others keep theirs.
  SendMessageA(lb, LB_SETSEL, TRUE, 1);
  SendMessageA(lb, LB_SETSEL, TRUE, 3);
  SendMessageA(lb, LB_DELETESTRING, 1, 0);
  // Items 1 and 3 were marked. Deleting 1 moves the other marked item from index 3 to 2.
  EXPECT_EQ(Selected(lb), std::vector<int>({2}));
  Pump();
  EXPECT_TRUE(Notices(lb).empty());
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl) {
  HWND lb = List(LBS_NOTIFY | LBS_EXTENDEDSEL, 6, Numbered(6));
  ClickRow(1);
  EXPECT_EQ(Selected(lb), std::vector<int>({1}));
  Headless_Key(VK_SHIFT, TRUE);
  // Shift selects from the anchor, set at 1 by the plain click, through to the clicked item.
  ClickRow(3);
  Headless_Key(VK_SHIFT, FALSE);
  EXPECT_EQ(Selected(lb), std::vector<int>({1, 2, 3}));
  Headless_Key(VK_CONTROL, TRUE);
  // Control toggles single items and keeps the rest: 5 is added and 2 is taken out of 1, 2, 3.
  ClickRow(5);
  ClickRow(2);
  Headless_Key(VK_CONTROL, FALSE);
  EXPECT_EQ(Selected(lb), std::vector<int>({1, 3, 5}));
  // A Control click moves the anchor too, even when it clears the item.
  EXPECT_EQ(SendMessageA(lb, LB_GETANCHORINDEX, 0, 0), 2);
  // A plain click starts over.
  ClickRow(4);
  EXPECT_EQ(Selected(lb), std::vector<int>({4}));
  // Shift+Down extends from the anchor.
  Headless_Key(VK_SHIFT, TRUE);
  // The plain click put the anchor at 4, so one step down covers 4 and 5.
  Key(VK_DOWN);
  Headless_Key(VK_SHIFT, FALSE);
  EXPECT_EQ(Selected(lb), std::vector<int>({4, 5}));
  int changes = 0;
  for (WORD c : Notices(lb)) changes += c == LBN_SELCHANGE ? 1 : 0;
  // Five clicks and one key press, with one notice for each, however many items changed.
  EXPECT_EQ(changes, 6);
}

TEST_F(ListBoxTest, NoSelectionListShowsButNeverSelects) {
  HWND lb = List(LBS_NOTIFY | LBS_NOSEL, 5, kFive);
  ClickRow(2);
  Key(VK_DOWN);
  EXPECT_TRUE(Selected(lb).empty());
  EXPECT_EQ(SendMessageA(lb, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  // The caret still moves: the click puts it on 2 and Down takes it to 3.
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 3);
  // Taking the focus is reported; moving the caret in a list that cannot select is not.
  EXPECT_EQ(Notices(lb), std::vector<WORD>({LBN_SETFOCUS}));
}

// --- scrolling -------------------------------------------------------------------------------

TEST_F(ListBoxTest, ScrollBarFollowsTheItems) {
  // WS_VSCROLL is asked for at creation, but the style bit is then present only while the items
  // overflow the rows.
  HWND lb = List(WS_VSCROLL, 5, {"a", "b"});
  // Everything fits: no bar.
  EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & LONG_PTR(WS_VSCROLL), 0);
  // Adds 18 items to the two already there, which makes 20 in a list of five rows.
  for (const std::string& s : Numbered(18)) {
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  EXPECT_NE(GetWindowLongA(lb, GWL_STYLE) & LONG_PTR(WS_VSCROLL), 0);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  // The range ends at the last index, 20 - 1, and the page is the number of visible rows.
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 0);
  // Emptying the list takes the bar away again.
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(GetWindowLongA(lb, GWL_STYLE) & LONG_PTR(WS_VSCROLL), 0);
}

struct ScrollRow {
  WORD code;
  // Read for the two thumb requests; the others leave it at 0.
  WORD pos;
  int top;
};

TEST_F(ListBoxTest, ScrollRequestsMoveTheTopIndex) {
  HWND lb = List(WS_VSCROLL, 5, Numbered(20));
  const ScrollRow rows[] = {
      {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 6}, {SB_LINEUP, 0, 5},    {SB_THUMBTRACK, 12, 12},
      {SB_BOTTOM, 0, 15},  {SB_LINEDOWN, 0, 15}, {SB_PAGEUP, 0, 10},  {SB_THUMBPOSITION, 99, 15},
      {SB_TOP, 0, 0},      {SB_LINEUP, 0, 0},    {SB_ENDSCROLL, 0, 0},
  };
  // Each row starts where the one before ended. A page here is the full five rows, 1 + 5 = 6,
  // unlike the paging keys, which move by one row less. The top index ends at 20 - 5 = 15, so a
  // thumb position of 99 stops there.
  for (const ScrollRow& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    EXPECT_EQ(SendMessageA(lb, WM_VSCROLL, MAKEWPARAM(r.code, r.pos), 0), 0);
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), r.top);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    // The bar's position must match the top index after every request, including those that change
    // nothing.
    EXPECT_EQ(si.nPos, r.top);
  }
}

TEST_F(ListBoxTest, TopIndexItemRectsAndPoints) {
  HWND lb = List(0, 5, Numbered(20));
  EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 8, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 8);
  // Index 19 is a valid item, so the call succeeds, but the top stops at 20 - 5 = 15.
  EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 19, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 15);  // the last page stays full
  EXPECT_EQ(SendMessageA(lb, LB_SETTOPINDEX, 20, 0), LB_ERR);
  RECT r{};
  // The top item is 15, so 16 sits in the second row. The right edge is the width of 120 less two
  // border pixels.
  ASSERT_EQ(SendMessageA(lb, LB_GETITEMRECT, 16, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, kRow);
  EXPECT_EQ(r.right, 118);
  EXPECT_EQ(r.bottom, 2 * kRow);
  // Item 13 is two rows above the top item, which gives a negative top and not an error.
  ASSERT_EQ(SendMessageA(lb, LB_GETITEMRECT, 13, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.top, -2 * kRow);  // above the visible part
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, 20, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // y = 27 falls in the third visible row, 15 + 2 = 17. The high word is 0 for a point inside the
  // client area.
  EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 2 * kRow + 1)), MAKELONG(17, 0));
  // Outside the client area the high word is 1 and the low word names the nearest visible item:
  // the last one here, the first one below.
  EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 400)), MAKELONG(19, 1));
  EXPECT_EQ(SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, WORD(-3))), MAKELONG(15, 1));
}

TEST_F(ListBoxTest, HeightIsKeptAWholeNumberOfRows) {
  // 72 less the border leaves 70 pixels; five rows take 65, and the rest is cut off.
  HWND lb = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 72,
                            parent, nullptr, nullptr, nullptr);
  RECT c{};
  GetClientRect(lb, &c);
  EXPECT_EQ(c.bottom, 5 * kRow);
  // Resizing rounds as well: 50 - 2 = 48 holds three rows, 39 pixels.
  MoveWindow(lb, 0, 0, 100, 50, TRUE);
  GetClientRect(lb, &c);
  EXPECT_EQ(c.bottom, 3 * kRow);
  HWND free = CreateWindowExA(0, "LISTBOX", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT, 0, 0,
                              100, 72, parent, nullptr, nullptr, nullptr);
  GetClientRect(free, &c);
  // With LBS_NOINTEGRALHEIGHT the 70 pixels stay as they were asked for.
  EXPECT_EQ(c.bottom, 70);
}

TEST_F(ListBoxTest, ItemHeightMessagesAndFonts) {
  HWND lb = List(LBS_NOINTEGRALHEIGHT, 5, kFive);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), kRow);
  // The height is in the low word. In a list with rows of equal height it applies to all items, as
  // the reading from item 3 shows.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 3, 0), 20);
  RECT r{};
  SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Two rows of 20 pixels lie above item 2.
  EXPECT_EQ(r.top, 40);
  // 256 is too large and 0, in the next call, is too small; both are refused.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(256, 0)), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
  // A new font sets the height of a plain list's items again.
  LOGFONTA lf{};
  lf.lfHeight = -20;
  HFONT font = CreateFontIndirectA(&lf);
  SendMessageA(lb, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(SendMessageA(lb, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // The height of 20 set above is gone, replaced by that of the new font.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), kRow);  // fixed metrics: every font 13
  // The list goes before the font, so that no window still uses the font when it is deleted.
  DestroyWindow(lb);
  DeleteObject(font);
}

// --- owner drawing ---------------------------------------------------------------------------

TEST_F(ListBoxTest, VariableOwnerDrawMeasuresEachItemWithTheDefaultFilledIn) {
  std::vector<MEASUREITEMSTRUCT> asked;
  // Installed before List, because the requests are sent while the items are being added.
  On(parent, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* res) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    // Copied before the height is changed, so that the record holds the default the list filled
    // in.
    asked.push_back(*mis);
    if (mis->itemID == 1) mis->itemHeight = 30;  // item 0 keeps the default
    *res = TRUE;
    return true;
  });
  HWND lb = List(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY, 5, {"zero", "one", "two"});
  // One request per item and none for the empty list at creation.
  ASSERT_EQ(asked.size(), 3u);
  for (size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(asked[i].CtlType, ODT_LISTBOX);
    EXPECT_EQ(asked[i].CtlID, UINT(kId));
    EXPECT_EQ(asked[i].itemID, UINT(i));
    EXPECT_EQ(asked[i].itemHeight, UINT(kRow));
  }
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), kRow);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 1, 0), 30);
  RECT r{};
  SendMessageA(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Item 2 starts below the heights of the two before it: 13 + 30 = 43, and ends at 56.
  EXPECT_EQ(r.top, kRow + 30);
  EXPECT_EQ(r.bottom, kRow + 30 + kRow);
  EXPECT_EQ(Text(lb, 1), "one");
  // A click at y = 20 lies in the tall item.
  ClickRow(0);
  // The first click left item 0 selected, so the result of 1 must come from this one.
  Click(20, 20);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, FixedOwnerDrawAsksOnceAtCreation) {
  int asked = 0;
  On(parent, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    EXPECT_EQ(mis->itemHeight, UINT(kRow));
    mis->itemHeight = 18;
    ++asked;
    return true;
  });
  HWND lb = List(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 5, kFive);
  // Five items were added, yet there is a single request: all rows share the height answered at
  // creation.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 18);
}

TEST_F(ListBoxTest, PaintingDrawsOnlyTheVisibleItemsWithTheirStates) {
  std::vector<DRAWITEMSTRUCT> drawn;
  On(parent, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* res) {
    // The structure is copied because the pointer is good only during the message.
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
    *res = TRUE;
    return true;
  });
  // No handler answers WM_MEASUREITEM here, so every row keeps the default 13 pixels.
  HWND lb = List(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL, 5);
  for (int i = 0; i < 1000; ++i) {
    std::string s = "row " + std::to_string(i);
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // The data differs from the index by 5000, so a mix-up of the two would show in the drawing
    // requests.
    SendMessageA(lb, LB_SETITEMDATA, WPARAM(i), LPARAM(5000 + i));
  }
  SendMessageA(lb, LB_SETTOPINDEX, 500, 0);
  // Item 502 lies within the visible range 500 to 504, so selecting it does not scroll the list.
  SendMessageA(lb, LB_SETCURSEL, 502, 0);
  SetFocus(lb);
  // Forgets what was drawn during the set-up; the repaint below must account for all the entries.
  drawn.clear();
  InvalidateRect(lb, nullptr, TRUE);
  UpdateWindow(lb);
  // Five requests for a list of 1000 items: rows out of view are not drawn.
  ASSERT_EQ(drawn.size(), 5u);
  for (size_t k = 0; k < drawn.size(); ++k) {
    const DRAWITEMSTRUCT& d = drawn[k];
    const UINT item = UINT(500 + k);
    EXPECT_EQ(d.CtlType, ODT_LISTBOX);
    EXPECT_EQ(d.CtlID, UINT(kId));
    EXPECT_EQ(d.itemID, item);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.hwndItem, lb);
    EXPECT_EQ(d.itemData, ULONG_PTR(5000 + item));
    EXPECT_EQ(d.rcItem.top, LONG(k) * kRow);
    EXPECT_EQ(d.rcItem.bottom, LONG(k + 1) * kRow);
    // The list has the focus, so the caret item 502 carries both flags and the others carry none.
    EXPECT_EQ(d.itemState, item == 502 ? (ODS_SELECTED | ODS_FOCUS) : 0u);
  }
  // Disabled, the items say so.
  EnableWindow(lb, FALSE);
  drawn.clear();
  InvalidateRect(lb, nullptr, FALSE);
  UpdateWindow(lb);
  ASSERT_FALSE(drawn.empty());
  // Tests the one bit alone, as other state flags may be set beside it.
  EXPECT_NE(drawn[0].itemState & ODS_DISABLED, 0u);
}

TEST_F(ListBoxTest, PlainItemsArePaintedWithTheSelectionColours) {
  HWND lb = List(0, 5, {"aaaa", "bbbb", "cccc"});
  SendMessageA(lb, LB_SETCURSEL, 1, 0);
  UpdateWindow(parent);
  Pump();
  // Window coordinates of the top-level window: the list's client starts at 11,11.
  const int x = 11 + 100;  // right of the text
  // The points are in the middle of the first, second and fifth rows. The fifth holds no item and
  // shows the plain background.
  EXPECT_EQ(Headless_GetPixel(parent, x, 11 + 6), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Headless_GetPixel(parent, x, 11 + kRow + 6), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Headless_GetPixel(parent, x, 11 + 4 * kRow + 6), GetSysColor(COLOR_WINDOW));
  // The first item's text leaves ink where it is drawn (2 pixels in, 7 pixels a character),
  // and nowhere right of it.
  int ink = 0;
  int stray = 0;
  for (int py = 11; py < 11 + kRow; ++py) {
    // Four characters of 7 pixels cover x = 13 to 40.
    for (int px = 13; px < 13 + 4 * 7; ++px) {
      ink += Headless_GetPixel(parent, px, py) != GetSysColor(COLOR_WINDOW) ? 1 : 0;
    }
    // Starts two pixels behind the text, as a margin, and ends at the right edge of the client
    // area, 11 + 118.
    for (int px = 13 + 4 * 7 + 2; px < 11 + 118; ++px) {
      stray += Headless_GetPixel(parent, px, py) != GetSysColor(COLOR_WINDOW) ? 1 : 0;
    }
  }
  // A low bound and not an exact count, so the check does not depend on the shapes of the letters.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(stray, 0);
}

// --- context menu ----------------------------------------------------------------------------

TEST_F(ListBoxTest, RightClickContextMenuReachesTheTopLevelWindow) {
  // The panel sits at 0,0 in the parent, so the list keeps the screen position that Click counts
  // on.
  HWND panel = Child(parent, 5, 0, 0, 280, 280);
  HWND lb = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10,
                            10, 120, 67, panel, reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr,
                            nullptr);
  for (const std::string& s : kFive) {
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  Pump();
  Rec().Clear();
  Click(20, 2 * kRow + 6, HEADLESS_RIGHT);
  auto menus = Rec().Only({WM_CONTEXTMENU});
  // The two entries are the panel and the top-level window: the request climbs through each parent
  // in turn.
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].first, panel);
  EXPECT_EQ(menus[1].first, parent);
  for (const wm_test::Entry& e : Rec().log) {
    if (e.msg != WM_CONTEXTMENU) continue;
    // At both levels wParam names the list that was clicked, not the window that passed the
    // request on.
    EXPECT_EQ(reinterpret_cast<HWND>(e.wParam), lb);
    EXPECT_EQ(GET_X_LPARAM(e.lParam), kClientX + 20);
    EXPECT_EQ(GET_Y_LPARAM(e.lParam), kClientY + 2 * kRow + 6);
  }
  // A right click does not change the selection.
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ParentMayDestroyTheListInANotice) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  On(parent, WM_COMMAND, [&](HWND, UINT, WPARAM wp, LPARAM lp, LRESULT*) {
    // The list is destroyed inside the notice, while it is still handling the mouse, so it must
    // not use its own state once the notice returns.
    if (HIWORD(wp) == LBN_SELCHANGE) DestroyWindow(reinterpret_cast<HWND>(lp));
    return true;
  });
  // The release is injected after the list is gone and must do no harm.
  ClickRow(1);
  EXPECT_FALSE(IsWindow(lb));
  // The capture is given up together with the window.
  EXPECT_EQ(GetCapture(), nullptr);
}

// --- the mouse wheel ---------------------------------------------------------------------------

TEST_F(ListBoxTest, TheWheelScrollsThreeRowsPerNotch) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back("item " + std::to_string(i));
  struct Row {
    const char* name;
    // Signed wheel turns, sent one after another; 120 is one notch, and a negative turn is towards
    // the user.
    std::vector<int> turns;
    int top;
  };
  // Twenty items in five rows: the top index runs from 0 to 15.
  const Row rows[] = {
      {"one notch towards the user", {-120}, 3},
      {"two notches", {-120, -120}, 6},
      {"six notches stop at the last page", {-120, -120, -120, -120, -120, -120}, 15},
      {"away from the user at the top", {120}, 0},
      {"down two, up one", {-120, -120, 120}, 3},
      {"parts of a notch add up", {-60, -60}, 3},
      {"a third of a notch is a row", {-40}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh list for every row, so that neither the top index nor a part of a notch carries
    // over.
    HWND lb = List(WS_VSCROLL | LBS_NOTIFY, 5, items);
    for (int turn : row.turns) {
      // The turn is a signed value in the high word of wParam; going through int16_t keeps its
      // bits, so -120 is sent as 0xFF88. At three rows to 120 units, -40 moves one row, and two
      // turns of -60 add up to three.
      EXPECT_EQ(SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(turn))), 0), 0);
    }
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), row.top);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_POS;
    ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
    EXPECT_EQ(si.nPos, row.top) << "the bar follows";
    // Scrolling selects nothing and tells the parent nothing.
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(Notices(lb).empty());
    // Makes room for the next list, which is created at the same place.
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxTest, TheWheelReachesTheFocusedListAndItsParentDoesNotSeeIt) {
  std::vector<std::string> items;
  for (int i = 0; i < 20; ++i) items.push_back("item " + std::to_string(i));
  HWND lb = List(WS_VSCROLL, 5, items);
  SetFocus(lb);
  Pump();
  Rec().Clear();
  // The wheel goes to the window with the focus; no mouse move puts the pointer over the list. Two
  // notches of three rows give a top index of 6.
  Headless_MouseWheel(-2 * WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 6);
  // The list handles the message itself; passed to default handling, it would climb to the parent.
  EXPECT_EQ(Rec().Count(parent, WM_MOUSEWHEEL), 0);
  // The rows that came into view are painted: the first visible row shows "item 6".
  UpdateWindow(parent);
  char text[32] = {};
  SendMessageA(lb, LB_GETTEXT, 6, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "item 6");
}

}  // namespace

// Shift+F10 on a focused list asks for its context menu like a right click does: the notice climbs
// to the parent with the keyboard point.
TEST_F(ListBoxTest, ShiftF10AsksForTheContextMenu) {
  HWND lb = List(LBS_NOTIFY, 5, kFive);
  SetFocus(lb);
  Pump();
  Rec().Clear();
  Headless_Key(VK_SHIFT, TRUE);
  Headless_Key(VK_F10, TRUE);
  // Pumped while Shift is still down, because F10 counts as a menu request only together with
  // Shift.
  Pump();
  Headless_Key(VK_F10, FALSE);
  Headless_Key(VK_SHIFT, FALSE);
  Pump();
  int menus = 0;
  for (const wm_test::Entry& e : wm_test::Recorder::Get().log) {
    // Counts what the parent receives; a second entry would mean the list had asked twice.
    if (e.hwnd == parent && e.msg == WM_CONTEXTMENU) {
      ++menus;
      EXPECT_EQ(reinterpret_cast<HWND>(e.wParam), lb);
      // Both halves are 0xFFFF, the point -1,-1 that marks a request from the keyboard.
      EXPECT_EQ(e.lParam, MAKELPARAM(0xFFFF, 0xFFFF));
    }
  }
  EXPECT_EQ(menus, 1);
}
