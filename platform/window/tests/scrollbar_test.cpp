// scrollbar_test.cpp — a window's own scroll bars: their place in the frame, their pixels, the
// hit test, and the requests the mouse makes of the window through them.
//
// The windows here have no border, so window coordinates are client coordinates out to the
// bars: a 200 x 100 window with a vertical bar has its bar at x 184..199, its arrows at y 0..15
// and 84..99 and its track at y 16..83 (68 pixels). Held presses run a loop inside the
// dispatch of the press; the tests drive it through the idle hook, one scripted step per wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::Entry;
using wm_test::WmTest;

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kTrack = RGB(0xDF, 0xDF, 0xDF);  // COLOR_3DLIGHT
constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

SCROLLINFO Info(UINT mask, int min = 0, int max = 0, UINT page = 0, int pos = 0) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = mask;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

// One request the window received: the message, LOWORD and HIWORD of wParam, lParam, and the
// clock and the bar's track position when it came.
struct Request {
  UINT msg;
  WORD code;
  WORD pos;
  LPARAM lParam;
  DWORD tick;
  int trackPos;
  int barPos;
};

// Steps the idle hook runs, one per wait; when they are used up it lets the button go.
struct Script {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int calls = 0;
  static void Hook(void* data) {
    auto* s = static_cast<Script*>(data);
    ++s->calls;
    if (s->next < s->steps.size()) {
      s->steps[s->next++]();
    } else {
      Headless_MouseButton(HEADLESS_LEFT, FALSE);
    }
  }
};

class WindowScrollBarTest : public WmTest {
 protected:
  // A borderless, visible top-level window at 10,20 of 200 x 100 with its bars' values set.
  HWND BarWindow(int min, int max, UINT page, int pos, int bar = SB_VERT) {
    HWND w = Top(10, 20, 200, 100);
    SCROLLINFO si = Info(SIF_ALL, min, max, page, pos);
    SetScrollInfo(w, bar, &si, TRUE);
    Pump();
    return w;
  }
  // Records every WM_HSCROLL / WM_VSCROLL of w; the window does not move the bar itself.
  void RecordRequests(HWND w, std::function<void(HWND, WPARAM)> answer = nullptr) {
    auto record = [this, answer](HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* r) {
      SCROLLINFO si = Info(SIF_POS | SIF_TRACKPOS);
      GetScrollInfo(h, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, &si);
      requests.push_back(Request{msg, LOWORD(wp), HIWORD(wp), lp, GetTickCount(), si.nTrackPos, si.nPos});
      if (answer) answer(h, wp);
      *r = 0;
      return true;
    };
    On(w, WM_VSCROLL, record);
    On(w, WM_HSCROLL, record);
  }
  // Presses the left button at a screen point and runs the queue with the script driving the
  // held press.
  void PressAt(int x, int y, Script& script) {
    Headless_MouseMove(x, y);
    Headless_SetIdleHook(&Script::Hook, &script);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
    Headless_SetIdleHook(nullptr, nullptr);
  }
  std::vector<WORD> Codes() const {
    std::vector<WORD> out;
    for (const Request& r : requests) out.push_back(r.code);
    return out;
  }
  // The thumb of a vertical bar at x 184..199 as {first row, rows}: its top row is the white
  // edge, its bottom row the black one, in the middle column. {0, 0} when there is none.
  static std::pair<int, int> Thumb(HWND w) {
    int top = -1;
    int bottom = -1;
    for (int y = 16; y < 84; ++y) {
      const COLORREF c = Headless_GetPixel(w, 191, y);
      if (c == kWhite && top < 0) top = y;
      if (c == kBlack) bottom = y;
    }
    if (top < 0 || bottom < 0) return {0, 0};
    return {top, bottom - top + 1};
  }

  std::vector<Request> requests;
};

TEST_F(WindowScrollBarTest, FramePaintsArrowsTrackAndThumb) {
  HWND w = BarWindow(0, 199, 100, 0);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 184);
  // Up arrow: a raised button, its glyph's point at the top, four rows deep.
  EXPECT_EQ(Headless_GetPixel(w, 184, 0), kWhite);
  EXPECT_EQ(Headless_GetPixel(w, 199, 15), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 191, 6), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 190, 6), kFace);
  EXPECT_EQ(Headless_GetPixel(w, 188, 9), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 187, 9), kFace);
  // Down arrow: the point at the bottom.
  EXPECT_EQ(Headless_GetPixel(w, 191, 93), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 190, 93), kFace);
  EXPECT_EQ(Headless_GetPixel(w, 188, 90), kBlack);
  // The track below the thumb.
  EXPECT_EQ(Headless_GetPixel(w, 190, 70), kTrack);
  EXPECT_EQ(Thumb(w), std::make_pair(16, 34));
  std::string path = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/scroll_bars.png";
  SCROLLINFO si = Info(SIF_ALL, 0, 999, 150, 300);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  Pump();
  // The square between two bars is plain face.
  EXPECT_EQ(Headless_GetPixel(w, 190, 90), kFace);
  EXPECT_TRUE(Headless_WritePng(w, path.c_str()));
}

struct ThumbRow {
  const char* what;
  int min, max;
  UINT page;
  int pos;
  int top, rows;
};

TEST_F(WindowScrollBarTest, ThumbLengthIsThePageShareAndItsPlaceThePosition) {
  const ThumbRow rows[] = {
      {"half the range at the start", 0, 199, 100, 0, 16, 34},
      {"half the range at the end", 0, 199, 100, 100, 50, 34},
      {"half the range in the middle", 0, 199, 100, 50, 33, 34},
      {"no page: the thumb metric", 0, 99, 0, 50, 42, 16},
      {"a tiny page: the least thumb", 0, 9999, 1, 0, 16, 8},
      {"a negative minimum at its start", -50, 49, 50, -50, 16, 34},
      {"a negative minimum at the end", -50, 49, 50, 0, 50, 34},
  };
  for (const ThumbRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND w = BarWindow(row.min, row.max, row.page, row.pos);
    EXPECT_EQ(Thumb(w), std::make_pair(row.top, row.rows));
    DestroyWindow(w);
  }
}

TEST_F(WindowScrollBarTest, NewPositionIsDrawnAtOnceAndOnlyWithRedraw) {
  HWND w = BarWindow(0, 199, 100, 0);
  SCROLLINFO si = Info(SIF_POS, 0, 0, 0, 100);
  SetScrollInfo(w, SB_VERT, &si, FALSE);
  EXPECT_EQ(Thumb(w), std::make_pair(16, 34)) << "no redraw asked";
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_EQ(Thumb(w), std::make_pair(50, 34)) << "drawn without a pump";
  EXPECT_EQ(Headless_GetPixel(w, 190, 30), kTrack);
}

TEST_F(WindowScrollBarTest, BarThatCannotScrollButIsKeptShowsGreyArrowsAndNoThumb) {
  HWND w = Top(10, 20, 200, 100);
  SCROLLINFO si = Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 10, 50, 0);
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  Pump();
  EXPECT_EQ(Headless_GetPixel(w, 191, 6), kGrey);
  EXPECT_EQ(Thumb(w), std::make_pair(0, 0));
  for (int y = 16; y < 84; ++y) ASSERT_EQ(Headless_GetPixel(w, 191, y), kTrack) << y;
}

TEST_F(WindowScrollBarTest, HorizontalBarLiesBelowTheClientArea) {
  HWND w = BarWindow(0, 199, 92, 0, SB_HORZ);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 200);
  EXPECT_EQ(c.bottom, 84);
  // Left arrow at x 0..15 with its point at the left; the thumb from x 16: a 168-pixel track
  // and a page of 92 in 200 make it 77 pixels.
  EXPECT_EQ(Headless_GetPixel(w, 6, 91), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 6, 90), kFace);
  EXPECT_EQ(Headless_GetPixel(w, 16, 91), kWhite);
  EXPECT_EQ(Headless_GetPixel(w, 16 + 76, 91), kBlack);
  EXPECT_EQ(Headless_GetPixel(w, 16 + 77, 91), kTrack);
}

struct HitRow {
  const char* what;
  DWORD style;
  int x, y;  // window coordinates
  int hit;
};

TEST_F(WindowScrollBarTest, HitTestFindsTheBarsInsideTheBorder) {
  const HitRow rows[] = {
      {"client", WS_POPUP, 50, 50, HTCLIENT},
      {"vertical bar", WS_POPUP, 190, 40, HTVSCROLL},
      {"horizontal bar", WS_POPUP, 40, 90, HTHSCROLL},
      {"square between the bars", WS_POPUP, 190, 90, HTBORDER},
      {"vertical bar inside a border", WS_POPUP | WS_BORDER, 198, 40, HTVSCROLL},
      {"border right of the bar", WS_POPUP | WS_BORDER, 199, 40, HTBORDER},
      {"border below the bar", WS_POPUP | WS_BORDER, 40, 99, HTBORDER},
  };
  for (const HitRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND w = Top(10, 20, 200, 100, row.style | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    const LPARAM at = MAKELPARAM(WORD(10 + row.x), WORD(20 + row.y));
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, at), row.hit);
    DestroyWindow(w);
  }
}

TEST_F(WindowScrollBarTest, ShowingAndHidingByValuesResizesTheClientArea) {
  HWND w = Top(10, 20, 200, 100);
  Rec().Clear();
  SCROLLINFO need = Info(SIF_RANGE | SIF_PAGE, 0, 150, 100);
  SetScrollInfo(w, SB_VERT, &need, TRUE);
  SCROLLINFO fits = Info(SIF_PAGE, 0, 0, 151);
  SetScrollInfo(w, SB_VERT, &fits, TRUE);
  std::vector<int> widths;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == WM_SIZE) widths.push_back(LOWORD(WPARAM(e.lParam)));
  }
  EXPECT_EQ(widths, (std::vector<int>{184, 200}));
}

struct PressRow {
  const char* what;
  int bar;
  int pos;    // the bar's position before the press
  int x, y;   // window coordinates of the press
  UINT msg;
  WORD code;
};

TEST_F(WindowScrollBarTest, PressOnAPartSendsItsRequestThenEndScroll) {
  const PressRow rows[] = {
      {"down arrow", SB_VERT, 0, 191, 90, WM_VSCROLL, SB_LINEDOWN},
      {"up arrow", SB_VERT, 50, 191, 5, WM_VSCROLL, SB_LINEUP},
      {"track below the thumb", SB_VERT, 0, 191, 70, WM_VSCROLL, SB_PAGEDOWN},
      {"track above the thumb", SB_VERT, 100, 191, 30, WM_VSCROLL, SB_PAGEUP},
      {"left arrow", SB_HORZ, 50, 5, 91, WM_HSCROLL, SB_LINELEFT},
      {"right arrow", SB_HORZ, 0, 195, 91, WM_HSCROLL, SB_LINERIGHT},
      {"track right of the thumb", SB_HORZ, 0, 150, 91, WM_HSCROLL, SB_PAGERIGHT},
  };
  for (const PressRow& row : rows) {
    SCOPED_TRACE(row.what);
    HWND w = BarWindow(0, 199, row.bar == SB_VERT ? 100 : 92, row.pos, row.bar);
    requests.clear();
    RecordRequests(w);
    Script script;
    PressAt(10 + row.x, 20 + row.y, script);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].msg, row.msg);
    EXPECT_EQ(requests[0].code, row.code);
    EXPECT_EQ(requests[0].pos, 0);
    EXPECT_EQ(requests[0].lParam, 0) << "a window's own bar has no control handle";
    EXPECT_EQ(requests[1].code, SB_ENDSCROLL);
    EXPECT_EQ(GetCapture(), nullptr);
    // The bar never moves itself: that is the window procedure's business.
    SCROLLINFO si = Info(SIF_POS);
    GetScrollInfo(w, row.bar, &si);
    EXPECT_EQ(si.nPos, row.pos);
    DestroyWindow(w);
  }
}

TEST_F(WindowScrollBarTest, HeldArrowRepeatsByTimerOnlyWhileThePointerIsOnIt) {
  HWND w = BarWindow(0, 199, 100, 0);
  RecordRequests(w);
  Script script;
  // Every wait moves the clock 10 ms; at 520 the pointer leaves the arrow for the client
  // area, at 720 it comes back; at 1000 the button is let go.
  for (DWORD t = 10; t <= 1000; t += 10) {
    script.steps.push_back([t]() {
      if (t == 530) Headless_MouseMove(10 + 50, 20 + 50);
      if (t == 730) Headless_MouseMove(10 + 191, 20 + 90);
      Headless_AdvanceClock(10);
    });
  }
  PressAt(10 + 191, 20 + 90, script);
  std::vector<DWORD> ticks;
  for (const Request& r : requests) {
    if (r.code == SB_LINEDOWN) ticks.push_back(r.tick);
  }
  std::vector<DWORD> expected{0, 400, 450, 500};
  for (DWORD t = 750; t <= 1000; t += 50) expected.push_back(t);
  EXPECT_EQ(ticks, expected);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().code, SB_ENDSCROLL);
  EXPECT_EQ(Rec().Count(w, WM_TIMER), 0) << "the repeat timer is the bar's own";
}

TEST_F(WindowScrollBarTest, HeldTrackStopsWhenTheThumbReachesThePointer) {
  // A 17-pixel thumb for a page of 100 in 400; each page request moves it 17 pixels.
  HWND w = BarWindow(0, 399, 100, 0);
  RecordRequests(w, [](HWND h, WPARAM wp) {
    if (LOWORD(wp) != SB_PAGEDOWN) return;
    SCROLLINFO si = Info(SIF_POS);
    GetScrollInfo(h, SB_VERT, &si);
    si.nPos += 100;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  });
  Script script;
  for (int i = 0; i < 100; ++i) script.steps.push_back([]() { Headless_AdvanceClock(10); });
  PressAt(10 + 191, 20 + 80, script);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_PAGEDOWN, SB_PAGEDOWN, SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(Thumb(w), std::make_pair(67, 17));
}

TEST_F(WindowScrollBarTest, DraggedThumbTracksThenSetsThePosition) {
  HWND w = BarWindow(0, 199, 100, 0);
  RecordRequests(w);
  Script script;
  // Taken 4 pixels below its top; 17 pixels down is half its 34 free pixels, far below is the
  // end (the highest position is 100, where the page fits).
  script.steps.push_back([]() { Headless_MouseMove(10 + 191, 20 + 37); });
  script.steps.push_back([&]() {
    EXPECT_EQ(Thumb(w), std::make_pair(33, 34)) << "the thumb shows the track position";
    Headless_MouseMove(10 + 191, 20 + 300);
  });
  PressAt(10 + 191, 20 + 20, script);
  ASSERT_EQ(requests.size(), 5u);
  const WORD codes[] = {SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL};
  const WORD positions[] = {0, 50, 100, 100, 0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].code, codes[i]);
    EXPECT_EQ(requests[i].pos, positions[i]);
    EXPECT_EQ(requests[i].barPos, 0) << "nothing moved the position";
  }
  EXPECT_EQ(requests[1].trackPos, 50);
  EXPECT_EQ(requests[3].trackPos, 100) << "the track position holds for SB_THUMBPOSITION";
  EXPECT_EQ(requests[4].trackPos, 0) << "after the drag it is the position again";
  EXPECT_EQ(Thumb(w), std::make_pair(16, 34));
}

TEST_F(WindowScrollBarTest, ThumbPositionTravelsIn16BitsAndTrackPosInFull) {
  HWND w = BarWindow(0, 100000, 0, 0);
  RecordRequests(w);
  Script script;
  script.steps.push_back([]() { Headless_MouseMove(10 + 191, 20 + 300); });
  PressAt(10 + 191, 20 + 20, script);
  ASSERT_GE(requests.size(), 3u);
  const Request& last = requests[requests.size() - 2];
  EXPECT_EQ(last.code, SB_THUMBPOSITION);
  EXPECT_EQ(last.pos, WORD(100000 & 0xFFFF));
  EXPECT_EQ(last.trackPos, 100000);
}

TEST_F(WindowScrollBarTest, ChildWindowsBarIsDrawnAndDrivenLikeATopLevelOne) {
  // The toolkit's scrollable sub-window is a child with a client edge.
  HWND top = Top(10, 20, 200, 100);
  HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, wm_test::kClass, "", WS_CHILD | WS_VISIBLE, 20, 10,
                               120, 80, top, reinterpret_cast<HMENU>(999), nullptr, nullptr);
  SCROLLINFO si = Info(SIF_ALL, 0, 300, 50, 0);
  SetScrollInfo(child, SB_VERT, &si, TRUE);
  Pump();
  RECT c;
  GetClientRect(child, &c);
  EXPECT_EQ(c.right, 120 - 2 * 2 - 16);
  // The bar lies inside the 2-pixel edge: x 102..117 of the child, y 2..77.
  EXPECT_EQ(Headless_GetPixel(child, 102, 2), kWhite);
  EXPECT_EQ(Headless_GetPixel(child, 109, 8), kBlack) << "the up arrow's point";
  RecordRequests(child);
  Script script;
  PressAt(10 + 20 + 109, 20 + 10 + 74, script);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(Rec().Count(top, WM_VSCROLL), 0);
}

TEST_F(WindowScrollBarTest, PressOnABarThatCannotScrollDoesNothing) {
  HWND w = Top(10, 20, 200, 100);
  SCROLLINFO si = Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 10, 50, 0);
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  Pump();
  RecordRequests(w);
  Script script;
  PressAt(10 + 191, 20 + 90, script);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(script.calls, 0) << "no loop ran";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowScrollBarTest, WindowDestroyedByItsRequestEndsTheLoop) {
  HWND w = BarWindow(0, 199, 100, 0);
  RecordRequests(w, [](HWND h, WPARAM) { DestroyWindow(h); });
  Script script;
  PressAt(10 + 191, 20 + 90, script);
  EXPECT_FALSE(IsWindow(w));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].code, SB_LINEDOWN);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
