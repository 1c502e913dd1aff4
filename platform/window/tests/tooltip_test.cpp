// tooltip_test.cpp — tool tips: tools registered the way the toolkit registers them, shown after
// the pointer rests, their texts asked every time, hidden on leaving, on a click and after a
// while.
//
// A top-level window at the screen's origin holds two child windows, the tools; the tip is
// created as the toolkit creates it (WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, owned by the top
// window) and the tools are registered with TTF_IDISHWND | TTF_SUBCLASS and a text callback
// answered by the top window. Layout checks run in the fixed metrics mode (7 x 13 px per
// character): a tip is text width + 10 wide and 13 + 6 high, 20 pixels below the pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

// Drives a real tip control with a simulated mouse and clock. A test registers tools through Info
// and Add, moves the pointer with Move, lets time pass with Wait, and reads the outcome from
// Shown, TipRect and the asked list. The top window's WM_NOTIFY handler plays the program: it
// finds the text by the tool's window handle, so a change to texts counts from the next request
// on. Tests must register a tool before moving onto it.
class ToolTipTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    // Switched back in TearDown, so that the setting does not outlive this fixture's tests.
    Headless_SetFixedMetrics(TRUE);
    top = Top(0, 0, 400, 300);
    // With the top window at the origin, one covers x 10 to 89 and two covers x 100 to 179, both y
    // 10 to 39. So 20,20 lies on one, 110,20 on two, and 300,200 on the top window alone.
    one = Child(top, 1001, 10, 10, 80, 30);
    two = Child(top, 1002, 100, 10, 80, 30);
    ASSERT_NE(two, nullptr);
    texts[one] = "Speichern (Strg+S)";
    texts[two] = "Zwei";
    // Installed before the tip exists. The handler reads tip through this at call time, so it sees
    // the handle assigned further down.
    On(top, WM_NOTIFY, [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT* r) {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
      EXPECT_EQ(info->hdr.code, TTN_NEEDTEXTA);
      EXPECT_EQ(info->hdr.hwndFrom, tip);
      EXPECT_EQ(wParam, info->hdr.idFrom);
      asked.push_back(reinterpret_cast<HWND>(info->hdr.idFrom));
      // A reference, not a copy: the pointer handed out below must still be valid after the
      // handler has returned.
      const std::string& text = texts[reinterpret_cast<HWND>(info->hdr.idFrom)];
      if (answerInBuffer) {
        std::strncpy(info->szText, text.c_str(), sizeof info->szText - 1);
      } else {
        info->lpszText = const_cast<char*>(text.c_str());
      }
      *r = 0;
      return true;
    });
    InitCommonControls();
    tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(IsWindowVisible(tip));
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  TOOLINFOA Info(HWND tool, UINT flags = TTF_IDISHWND | TTF_SUBCLASS,
                 LPSTR text = LPSTR_TEXTCALLBACKA) {
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = flags;
    // The window that receives the text requests, whichever window the tool itself is.
    ti.hwnd = top;
    // Under TTF_IDISHWND the id is the tool's window handle. It comes back as idFrom in the
    // request, which is why the handler can cast it to an HWND.
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = text;
    return ti;
  }
  BOOL Add(TOOLINFOA ti) { return BOOL(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))); }
  BOOL Add(HWND tool) { return Add(Info(tool)); }
  // The tip finds the tool by hwnd and uId, so these must match what Add sent.
  void Del(HWND tool) {
    TOOLINFOA ti = Info(tool);
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  int ToolCount() { return int(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0)); }
  void Move(int x, int y) {
    Headless_MouseMove(x, y);
    Pump();
  }
  // The clock moves only here, so delays can be tested to the millisecond; pumping afterwards
  // delivers the timers that have fallen due.
  void Wait(DWORD ms) {
    Headless_AdvanceClock(ms);
    Pump();
  }
  bool Shown() { return IsWindowVisible(tip) != FALSE; }
  RECT TipRect() {
    RECT r{};
    GetWindowRect(tip, &r);
    return r;
  }

  HWND top = nullptr;
  HWND one = nullptr;
  HWND two = nullptr;
  HWND tip = nullptr;
  std::map<HWND, std::string> texts;
  // One entry for each text request in order, so its size tells how often the tip asked.
  std::vector<HWND> asked;
  // Chooses between the two ways to answer a request: copying into szText, or pointing lpszText at
  // the program's own string.
  bool answerInBuffer = false;
};

TEST_F(ToolTipTest, ShowsAfterThePointerRestsAndAsksForTheTextEachTime) {
  ASSERT_TRUE(Add(one));
  EXPECT_EQ(ToolCount(), 1);
  const HWND activeBefore = GetActiveWindow();
  Move(20, 20);
  // One millisecond short of the 500 ms delay; the later Wait(1) completes it exactly.
  Wait(499);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(asked.empty()) << "nothing is asked before the tip shows";
  Wait(1);
  ASSERT_TRUE(Shown());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], one);
  const RECT r = TipRect();
  // The first text has 18 characters, so the tip is 7 * 18 + 10 = 136 pixels wide.
  const int width = 7 * int(texts[one].size()) + 10;
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 20 + 20) << "below the pointer";
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, 13 + 6);
  EXPECT_EQ(GetActiveWindow(), activeBefore) << "the tip takes no activation";
  // Its look: a frame in the info text colour around the info background and the text.
  UpdateWindow(tip);
  EXPECT_EQ(Headless_GetPixel(tip, 0, 0), GetSysColor(COLOR_INFOTEXT));
  EXPECT_EQ(Headless_GetPixel(tip, 1, 1), GetSysColor(COLOR_INFOBK));
  // Glyph edges are smoothed: count the pixels that are clearly dark.
  int ink = 0;
  // The text area starts at 5,3, half of the 10 extra pixels in width and half of the 6 in height.
  for (int y = 3; y < 3 + 13; ++y)
    for (int x = 5; x < width - 5; ++x) {
      const COLORREF c = Headless_GetPixel(tip, x, y);
      ink += GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
    }
  // A low bound that proves text was drawn without fixing the shape of the glyphs.
  EXPECT_GT(ink, 20);

  // Leaving the tool to a window nobody watches: the tip notices within its watch interval.
  Move(300, 200);
  Wait(100);
  EXPECT_FALSE(Shown());
  // Back again: asked again, so a changed text shows.
  texts[one] = "Neu";
  Move(21, 21);
  Wait(500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(TipRect().right - TipRect().left, 7 * 3 + 10);
}

TEST_F(ToolTipTest, MovingWithinTheToolRestartsTheDelay) {
  Add(one);
  Move(20, 20);
  Wait(400);
  Move(25, 20);
  // 800 ms have passed since the pointer entered, but only 400 since it last moved. The next 100
  // ms complete the 500.
  Wait(400);
  EXPECT_FALSE(Shown());
  Wait(100);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, ATextInTheRequestsOwnBufferIsShown) {
  answerInBuffer = true;
  Add(one);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipRect().right - TipRect().left, 7 * int(texts[one].size()) + 10);
}

TEST_F(ToolTipTest, AClickHidesTheTipUntilThePointerLeavesTheTool) {
  Add(one);
  Add(two);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  EXPECT_FALSE(Shown());
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  // Moving inside the clicked tool must not start a new delay, even though 1000 ms is twice what a
  // tip normally needs.
  Move(22, 22);
  Wait(1000);
  EXPECT_FALSE(Shown()) << "quiet while on the clicked tool";
  EXPECT_EQ(asked.size(), 1u);
  // Entering another tool ends the quiet period, and the usual 500 ms apply.
  Move(110, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(asked.back(), two);
}

TEST_F(ToolTipTest, FromOneShownTipTheNextToolFollowsSooner) {
  Add(one);
  Add(two);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  Move(110, 20);
  EXPECT_FALSE(Shown()) << "the first tip goes at once";
  // The follow-up tip needs 100 ms here instead of the 500 of a first one.
  Wait(100);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(asked.back(), two);
  EXPECT_EQ(TipRect().left, 110);
}

TEST_F(ToolTipTest, ATipEndsAfterFiveSeconds) {
  Add(one);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  // 4800 ms is still inside the five seconds and 4800 + 300 = 5100 is past them, so the end must
  // fall in those last 300 ms.
  Wait(4800);
  EXPECT_TRUE(Shown());
  Wait(300);
  EXPECT_FALSE(Shown());
  Wait(2000);
  EXPECT_FALSE(Shown()) << "not again while the pointer stays";
}

TEST_F(ToolTipTest, AnEmptyTextShowsNoTip) {
  texts[one] = "";
  Add(one);
  Move(20, 20);
  Wait(500);
  EXPECT_FALSE(Shown());
  // The request is made once, and its empty answer ends the matter for this stay on the tool.
  EXPECT_EQ(asked.size(), 1u);
  Wait(1000);
  EXPECT_EQ(asked.size(), 1u) << "not asked again while the pointer stays";
}

TEST_F(ToolTipTest, RelayedEventsWorkWithoutSubclassing) {
  const LONG_PTR proc = GetWindowLongA(one, GWL_WNDPROC);
  ASSERT_TRUE(Add(Info(one, TTF_IDISHWND)));
  EXPECT_EQ(GetWindowLongA(one, GWL_WNDPROC), proc) << "not subclassed";
  // Without relaying, the tool's own mouse messages do not reach the tip.
  Move(20, 20);
  Wait(500);
  EXPECT_FALSE(Shown());
  // The message carries client coordinates: 10,10 inside one is 20,20 on the screen, because one
  // sits at 10,10.
  MSG m{one, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), GetTickCount(), POINT{20, 20}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  Wait(500);
  ASSERT_TRUE(Shown());
  // The toolkit relays the top window's own mouse messages: the pointer is on no tool.
  MSG away{top, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200), GetTickCount(), POINT{300, 200}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
  // The relayed message hides the tip by itself, with no time passing and no messages pumped.
  EXPECT_FALSE(Shown());
  EXPECT_EQ(SendMessageA(tip, TTM_RELAYEVENT, 0, 0), 0);
}

TEST_F(ToolTipTest, ARectangleToolCoversPartOfItsWindow) {
  // Without TTF_IDISHWND the id is a plain number and the tool is the given rectangle in the top
  // window's client area.
  TOOLINFOA ti = Info(nullptr, 0, const_cast<char*>("Fest"));
  ti.uId = 7;
  ti.rect = RECT{0, 0, 50, 50};
  ASSERT_TRUE(Add(ti));
  MSG outside{top, WM_MOUSEMOVE, 0, MAKELPARAM(60, 60), 0, POINT{60, 60}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&outside));
  // The simulated pointer and the relayed message must agree on the place. 5,45 is inside the 50 x
  // 50 rectangle and clear of both child windows.
  Headless_MouseMove(5, 45);  // over the top window itself, inside the rectangle
  MSG inside{top, WM_MOUSEMOVE, 0, MAKELPARAM(5, 45), 0, POINT{5, 45}};
  SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&inside));
  Wait(500);
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(asked.empty()) << "a fixed text is not asked for";
  EXPECT_EQ(TipRect().right - TipRect().left, 4 * 7 + 10);
}

TEST_F(ToolTipTest, SubclassingPassesEveryMessageOnAndIsUndone) {
  const LONG_PTR proc = GetWindowLongA(one, GWL_WNDPROC);
  ASSERT_TRUE(Add(one));
  EXPECT_NE(GetWindowLongA(one, GWL_WNDPROC), proc);
  Rec().Clear();
  Move(20, 20);
  EXPECT_EQ(Rec().Count(one, WM_MOUSEMOVE), 1) << "the tool still gets its messages";
  EXPECT_EQ(SendMessageA(one, WM_USER + 5, 0, 0), 0);
  EXPECT_EQ(Rec().Count(one, WM_USER + 5), 1);
  // Registering the same tool again replaces it.
  ASSERT_TRUE(Add(one));
  EXPECT_EQ(ToolCount(), 1);
  // The tool was added twice, yet one removal must bring back the first procedure, so the second
  // Add may not subclass again. The pointer is already resting on the tool, so a pending delay has
  // to be dropped too.
  Del(one);
  EXPECT_EQ(ToolCount(), 0);
  EXPECT_EQ(GetWindowLongA(one, GWL_WNDPROC), proc);
  Wait(500);
  EXPECT_FALSE(Shown()) << "a removed tool shows nothing";
  Del(one);  // an unknown tool: nothing happens
  EXPECT_EQ(ToolCount(), 0);
}

TEST_F(ToolTipTest, ALaterSubclassStaysChainedWhenTheToolGoes) {
  // Static because a lambda without captures is needed for a WNDPROC, and because the window may
  // go on calling it after this function has ended.
  static WNDPROC previous = nullptr;
  static int seen = 0;
  seen = 0;
  ASSERT_TRUE(Add(one));
  WNDPROC ours = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER + 9) ++seen;
    return CallWindowProcA(previous, h, m, w, l);
  };
  // SetWindowLongA returns the procedure it replaces, here the tip's, and ours passes everything
  // on to it.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongA(one, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ours)));
  // The tip's procedure is no longer the outermost one. Putting the old procedure back now would
  // cut ours out of the chain, so the window must keep ours.
  Del(one);
  EXPECT_EQ(GetWindowLongA(one, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(ours));
  Rec().Clear();
  SendMessageA(one, WM_USER + 9, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Rec().Count(one, WM_USER + 9), 1) << "passed on to the original procedure";
  Move(20, 20);
  Wait(500);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, RefusedRegistrations) {
  TOOLINFOA ti = Info(one);
  // One byte below the smallest size that is accepted.
  ti.cbSize = TTTOOLINFOA_V1_SIZE - 1;
  EXPECT_FALSE(Add(ti));
  ti.cbSize = TTTOOLINFOA_V1_SIZE;  // the size the program's callers fill in
  EXPECT_TRUE(Add(ti));
  HWND gone = Child(top, 1003, 200, 10, 20, 20);
  DestroyWindow(gone);
  EXPECT_FALSE(Add(Info(gone)));
  EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOLA, 0, 0));
  EXPECT_EQ(ToolCount(), 1);
}

TEST_F(ToolTipTest, DeactivatedTipsStayHidden) {
  Add(one);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(Shown());
  Move(21, 20);
  Wait(1000);
  EXPECT_FALSE(Shown());
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  // After activation a new move starts the delay again.
  Move(22, 20);
  Wait(500);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, PrefixesAreRemovedUnlessAskedNotTo) {
  SetWindowLongA(tip, GWL_STYLE, GetWindowLongA(tip, GWL_STYLE) & ~LONG_PTR(TTS_NOPREFIX));
  texts[one] = "&Datei && mehr";
  Add(one);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  // The single & goes and the double one becomes one, which leaves 12 characters: 7 * 12 + 10 = 94
  // pixels. Unstripped, the 14 characters would give 108.
  EXPECT_EQ(TipRect().right - TipRect().left, 7 * int(std::strlen("Datei & mehr")) + 10);
}

TEST_F(ToolTipTest, NearTheScreensEdgesTheTipStaysOnIt) {
  HWND low = Child(top, 1004, 0, 0, 10, 10);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(top, nullptr, screenWidth - 400, screenHeight - 40, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(low, nullptr, 0, 0, 400, 30, SWP_NOMOVE | SWP_NOZORDER);
  texts[low] = "unten rechts";
  Add(low);
  // 20 pixels below the pointer the tip would start at screenHeight - 10 and, being 19 high, run
  // off the bottom. Its 94 pixels would also pass the right edge, so both corrections are needed
  // at once.
  const int x = screenWidth - 5, y = screenHeight - 30;
  Move(x, y);
  Wait(500);
  ASSERT_TRUE(Shown());
  const RECT r = TipRect();
  EXPECT_EQ(r.bottom, y) << "above the pointer";
  EXPECT_EQ(r.right, screenWidth) << "moved left to stay on the screen";
  // PtInRect leaves out the bottom edge, so a tip ending at y does not cover the pointer.
  EXPECT_FALSE(PtInRect(&r, POINT{x, y}));
}

TEST_F(ToolTipTest, DestroyingAToolOrTheTipLeavesNothingBehind) {
  const LONG_PTR proc = GetWindowLongA(two, GWL_WNDPROC);
  Add(one);
  Add(two);
  Move(20, 20);
  Wait(500);
  ASSERT_TRUE(Shown());
  DestroyWindow(one);
  // Checked without pumping: the tip must go while the tool is being destroyed.
  EXPECT_FALSE(Shown()) << "its tool went";
  Wait(1000);
  DestroyWindow(tip);
  EXPECT_EQ(GetWindowLongA(two, GWL_WNDPROC), proc) << "the tip's subclass is undone";
  Move(110, 20);
  Wait(1000);
  // The only request is the one for the first tip, so the pointer on two asked for nothing once
  // the tip was destroyed.
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
