// input_test.cpp — injected mouse input: double clicks, context menus, cursor requests offered to
// parents, capture, disabled windows, click activation; input queued for a window that is disabled
// before the input is retrieved.
#include <gtest/gtest.h>

#include "wm_test_support.h"

using namespace wm_test;

namespace {

// Shared fixture: Click injects mouse input, Pump delivers what is queued, and Buttons reads back
// what the recorder saw. Tests clear the recorder after creating their windows, so messages from
// creation and activation stay out of the expected lists.
class MouseInputTest : public WmTest {
 protected:
  // The move comes first because a button event carries no point of its own. The clock stands
  // still here, so two calls at one point have a gap of 0 ms and can pair into a double click.
  void Click(int button, int x, int y) {
    Headless_MouseMove(x, y);
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
  }
  // Returns the messages in the order recorded. Mouse moves are left out, so the move that Click
  // makes need not appear in any expected list.
  std::vector<UINT> Buttons(HWND w) {
    return Rec().Messages(w, true,
                          {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                           WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_CONTEXTMENU});
  }
};

// Both limits are checked from each side: a gap of 500 ms still pairs and 501 does not; a shift of
// 2 pixels still pairs and 3 does not. The last row is as quick as the first and differs in the
// class alone.
TEST_F(MouseInputTest, DoubleClickSequenceNeedsTheClassStyle) {
  struct Row {
    const char* cls;
    DWORD gapMs;
    int secondDx;
    std::vector<UINT> want;
  };
  const std::vector<UINT> pair = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  const std::vector<UINT> plain = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
  const Row rows[] = {
      {kDblClass, 100, 0, pair},    {kDblClass, 500, 2, pair},   {kDblClass, 501, 0, plain},
      {kDblClass, 100, 3, plain},   {kClass, 100, 0, plain},
  };
  for (const Row& r : rows) {
    // Every row starts from a reset, so both classes are registered again before the window is
    // made.
    Headless_Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    // The same structure is registered twice; the second class differs only in this style and its
    // name.
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    RegisterClassA(&wc);
    HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, r.cls);
    Pump();
    Rec().Clear();
    Click(HEADLESS_LEFT, 50, 50);
    // Click does not move the clock, so this step is the whole time between the two presses.
    Headless_AdvanceClock(r.gapMs);
    Click(HEADLESS_LEFT, 50 + r.secondDx, 50);
    Pump();
    EXPECT_EQ(Buttons(w), r.want) << r.cls << " " << r.gapMs << " " << r.secondDx;
  }
}

TEST_F(MouseInputTest, ThirdClickStartsANewPairAndClassChangeApplies) {
  HWND w = Top(0, 0, 100, 100);
  // The style is set on the class after the window exists, so the clicks show that it is looked up
  // at click time, not kept from creation.
  SetClassLongA(w, GCL_STYLE, GetClassLongA(w, GCL_STYLE) | CS_DBLCLKS);
  Pump();
  Rec().Clear();
  // All four clicks fall at one point and one time. The second pairs with the first, and the third
  // must not pair with the second, which gives down, double, down, double.
  for (int i = 0; i < 4; ++i) Click(HEADLESS_LEFT, 10, 10);
  Pump();
  EXPECT_EQ(Rec().Messages(w, true, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN,
                               WM_LBUTTONDBLCLK}));
}

TEST_F(MouseInputTest, ContextMenuFollowsRightButtonUpAndReachesTheParent) {
  HWND top = Top(100, 100, 200, 200);
  HWND child = Child(top, 1, 10, 10, 50, 50);
  Pump();
  Rec().Clear();
  Click(HEADLESS_RIGHT, 120, 130);
  Pump();
  auto seq = Rec().Only({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU});
  std::vector<std::pair<HWND, UINT>> want = {{child, WM_RBUTTONDOWN},
                                             {child, WM_RBUTTONUP},
                                             {child, WM_CONTEXTMENU},
                                             {top, WM_CONTEXTMENU}};
  // The child sees the release before the menu request; default handling of the release makes the
  // request and then hands it on to the parent.
  EXPECT_EQ(seq, want);
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_RBUTTONUP) {
      // The child's client area starts at screen 110,110 (100 + 10 each way), so the click at
      // 120,130 is 10,20 here.
      EXPECT_EQ(GET_X_LPARAM(e.lParam), 10);  // client coordinates of the child
      EXPECT_EQ(GET_Y_LPARAM(e.lParam), 20);
    }
    if (e.msg != WM_CONTEXTMENU) continue;
    EXPECT_EQ(e.wParam, reinterpret_cast<WPARAM>(child));  // the window clicked, at both levels
    EXPECT_EQ(GET_X_LPARAM(e.lParam), 120);                // screen coordinates
    EXPECT_EQ(GET_Y_LPARAM(e.lParam), 130);
  }
  // The keyboard asks with the point -1, -1.
  SetFocus(child);
  Rec().Clear();
  Headless_Key(VK_SHIFT, TRUE);
  Headless_Key(VK_F10, TRUE);
  Pump();
  auto menus = Rec().Only({WM_CONTEXTMENU});
  ASSERT_EQ(menus.size(), 2u);
  // Shift arrives as an ordinary key; F10 is the one system key press.
  EXPECT_EQ(Rec().Messages(child, true, {WM_SYSKEYDOWN}).size(), 1u);
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_CONTEXTMENU) {
      EXPECT_EQ(GET_X_LPARAM(e.lParam), -1);
      EXPECT_EQ(GET_Y_LPARAM(e.lParam), -1);
    }
  }
}

TEST_F(MouseInputTest, SetCursorIsOfferedToTheParentFirst) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  SetClassLongA(child, GCL_HCURSOR, LONG_PTR(0x1234));
  Pump();
  // Set before the moves, since the checks below count cursor requests and mouse moves.
  Rec().recordNoise = true;
  bool parentTakes = true;
  On(top, WM_SETCURSOR, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
    EXPECT_EQ(LOWORD(WPARAM(lp)), HTCLIENT);
    EXPECT_EQ(HIWORD(WPARAM(lp)), WM_MOUSEMOVE);
    *r = parentTakes ? TRUE : FALSE;
    return true;
  });
  // Cleared first, so that a null cursor after the move proves the class cursor was not applied.
  SetCursor(nullptr);
  // The cursor is checked without a Pump: the request is sent during the move itself, while
  // WM_MOUSEMOVE waits in the queue.
  Headless_MouseMove(10, 10);
  EXPECT_EQ(GetCursor(), nullptr);  // the parent decided
  // The child receives the request first, but passes it to the parent before falling back on its
  // class cursor.
  EXPECT_EQ(Rec().Only({WM_SETCURSOR}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_SETCURSOR}, {top, WM_SETCURSOR}}));
  parentTakes = false;
  Headless_MouseMove(11, 10);
  EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(0x1234));  // the class cursor
  Pump();
  // Both moves were still waiting when Pump ran, and they arrive as two messages, not merged into
  // one.
  EXPECT_EQ(Rec().Count(child, WM_MOUSEMOVE), 2);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 11);
}

TEST_F(MouseInputTest, CaptureTakesMouseInputEverywhere) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(100, 0, 50, 50);
  Pump();
  SetCapture(a);
  Rec().Clear();
  // The point lies inside b, which would get the click if a did not hold the capture.
  Click(HEADLESS_LEFT, 120, 10);
  Pump();
  EXPECT_EQ(Buttons(a), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(Buttons(b).empty());
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_LBUTTONDOWN) {
      // Coordinates are relative to a, whose origin is 0,0, so x is 120 although a is just 50
      // wide.
      EXPECT_EQ(GET_X_LPARAM(e.lParam), 120);
    }
  }
}

TEST_F(MouseInputTest, DisabledWindowsPassClicksUpOrBeep) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  EnableWindow(child, FALSE);
  Pump();
  Rec().Clear();
  Click(HEADLESS_LEFT, 10, 10);
  Pump();
  EXPECT_TRUE(Buttons(child).empty());
  EXPECT_EQ(Buttons(top), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EnableWindow(top, FALSE);
  Rec().Clear();
  // The counter is a running total, so the checks compare against its value before the click.
  int beeps = Headless_BeepCount();
  Click(HEADLESS_LEFT, 10, 10);
  Pump();
  EXPECT_TRUE(Buttons(top).empty());
  // One beep for the whole click: the press beeps and the release does not.
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  MessageBeep(0xFFFFFFFF);
  EXPECT_EQ(Headless_BeepCount(), beeps + 2);
}

TEST_F(MouseInputTest, ClickActivatesAnInactiveWindow) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(100, 0, 50, 50);
  Pump();
  // The window created last is the active one, which leaves a inactive for the click.
  ASSERT_EQ(GetActiveWindow(), b);
  Rec().Clear();
  Click(HEADLESS_LEFT, 10, 10);
  // No Pump is needed: activation happens while the press is injected.
  EXPECT_EQ(GetActiveWindow(), a);
  bool clickActive = false;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == a && e.msg == WM_ACTIVATE) clickActive = LOWORD(e.wParam) == WA_CLICKACTIVE;
  }
  EXPECT_TRUE(clickActive);
}

// Input given while a window could take it, retrieved after the window (or its top-level window)
// was disabled, as when a modal window appears over a window that has clicks and keys waiting.
class DisabledOnRetrievalTest : public MouseInputTest {
 protected:
  // Wider than the list in Buttons: it takes in keys, moves and the wheel, so that any leftover
  // input shows up.
  static constexpr UINT kInput[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE,
                                    0x020A /* WM_MOUSEWHEEL */, WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_CONTEXTMENU};
  std::vector<UINT> Input(HWND w) {
    return Rec().Messages(w, true, std::vector<UINT>(std::begin(kInput), std::end(kInput)));
  }
};

TEST_F(DisabledOnRetrievalTest, QueuedInputOfAWindowDisabledMeanwhileIsDropped) {
  struct Row {
    const char* what;
    bool disableChild;  // else the top-level window is disabled
    // Lambdas without captures convert to this plain pointer; they inject input and do not pump.
    void (*give)();
    std::vector<UINT> topGets;
    std::vector<UINT> childGets;
    int beeps;
  };
  const Row rows[] = {
      {"left click on the child, top disabled", false,
       [] {
         Headless_MouseMove(10, 10);
         Headless_MouseButton(HEADLESS_LEFT, TRUE);
         Headless_MouseButton(HEADLESS_LEFT, FALSE);
       },
       {}, {}, 1},
      {"right click on the child, child disabled", true,
       [] {
         Headless_MouseMove(10, 10);
         Headless_MouseButton(HEADLESS_RIGHT, TRUE);
         Headless_MouseButton(HEADLESS_RIGHT, FALSE);
       },
       {}, {}, 1},
      {"move and wheel, top disabled", false,
       [] {
         Headless_MouseMove(12, 12);
         Headless_MouseWheel(120);
       },
       {}, {}, 0},
      {"key press and release, top disabled", false,
       [] {
         Headless_Key('A', TRUE);
         Headless_Key('A', FALSE);
       },
       {}, {WM_KEYUP}, 0},
      {"typed character, child disabled", true, [] { Headless_Char('x'); }, {}, {}, 0},
  };
  for (const Row& r : rows) {
    // Called again by hand, because the framework runs it once per test and not once per row.
    SetUp();
    HWND top = Top(0, 0, 100, 100);
    HWND child = Child(top, 1, 0, 0, 50, 50);
    // Keys go to the window with the focus, so the key rows are aimed at the child.
    SetFocus(child);
    Pump();
    Rec().Clear();
    r.give();
    // Disabling comes after the input is queued and before Pump retrieves it; the other way round,
    // the click would be routed by the disabled state from the start.
    EnableWindow(r.disableChild ? child : top, FALSE);
    const int beeps = Headless_BeepCount();
    Pump();
    EXPECT_EQ(Input(top), r.topGets) << r.what;
    EXPECT_EQ(Input(child), r.childGets) << r.what;
    EXPECT_EQ(Headless_BeepCount(), beeps + r.beeps) << r.what;
    // Enabled again, nothing comes late.
    EnableWindow(r.disableChild ? child : top, TRUE);
    Rec().Clear();
    Pump();
    EXPECT_TRUE(Input(top).empty()) << r.what;
    EXPECT_TRUE(Input(child).empty()) << r.what;
  }
}

TEST_F(DisabledOnRetrievalTest, KeysReachingAnActiveDisabledWindowAreDroppedButReleasesArrive) {
  HWND top = Top(0, 0, 100, 100);
  Pump();
  ASSERT_EQ(GetActiveWindow(), top);
  EnableWindow(top, FALSE);
  Rec().Clear();
  // Control goes down while the window is disabled; the release comes after it is enabled.
  Headless_Key(VK_CONTROL, TRUE);
  Headless_Key('S', TRUE);
  Headless_Key('S', FALSE);
  Pump();
  // Control and S both went down, but the one message that arrives is the release of S.
  EXPECT_EQ(Input(top), (std::vector<UINT>{WM_KEYUP}));
  EnableWindow(top, TRUE);
  Rec().Clear();
  // The dropped press still counts for the characters made later: Control is held.
  Headless_Key('A', TRUE);
  Headless_Key('A', FALSE);
  Headless_Key(VK_CONTROL, FALSE);
  Pump();
  // The two releases are those of A and then Control.
  EXPECT_EQ(Input(top), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
  bool controlA = false;
  for (const Entry& e : Rec().log) {
    // With Control held, the letter A makes character code 1 instead of 'a'.
    if (e.hwnd == top && e.msg == WM_CHAR) controlA = e.wParam == 1;
  }
  EXPECT_TRUE(controlA);
}

TEST_F(DisabledOnRetrievalTest, PeekingDoesNotSeeDroppedInputAndOtherWindowsKeepTheirs) {
  HWND a = Top(0, 0, 50, 50);
  HWND b = Top(100, 0, 50, 50);
  Pump();
  Rec().Clear();
  Click(HEADLESS_LEFT, 10, 10);    // a
  Click(HEADLESS_LEFT, 110, 10);   // b
  EnableWindow(a, FALSE);
  MSG m;
  // The press for a is first in the queue, so finding b's shows that a's was passed over.
  // PM_NOREMOVE leaves b's press for the Pump below.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  EXPECT_EQ(m.hwnd, b);
  Pump();
  EXPECT_TRUE(Buttons(a).empty());
  EXPECT_EQ(Buttons(b), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

}  // namespace
