// subwin_test.cpp — the scrollable sub-window in a toolkit window on the headless display.
//
// A small derived class counts OnScrolled and records what reaches its message handler. The
// sub-window is placed with exact rectangles, so the view size is known to the pixel; the tests
// then check the scroll model (needed bits, bars shown only when allowed and needed, their
// ranges, the origin's clamp and the edge flags), the scroll messages, the moved pixels (as
// children that move with them), and that messages of controls inside the sub-window reach
// their gadgets through the top-level window.
#include "gui/subwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/layout.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/buttons.h"
#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

constexpr uint32_t kScrolledBoth = IDC_SUBWIN_SCROLLED | IDC_SUBWIN_HSCROLL | IDC_SUBWIN_VSCROLL;

// Counts the scrolls that moved pixels and records the messages its handler is offered.
class TestSubWin : public IDC_Win32SubWinGuiInterface {
 public:
  explicit TestSubWin(IDC_GuiInterface* parent = nullptr) {
    if (parent != nullptr) parent->AddChild(this);
  }
  void OnScrolled() override {
    ++scrolled;
    originsSeen.push_back(origin);
  }
  bool HandleParentMessage(HWND, UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    if (message == WM_USER + 1) {
      IDC_MessageResult = 77;
      return true;
    }
    return false;
  }
  int scrolled = 0;
  std::vector<IDC_Point> originsSeen;
  std::vector<UINT> messages;
};

// A native button placed inside the sub-window; records what the top-level window reflects.
class InnerButton : public IDC_Win32ControlGuiInterface {
 public:
  explicit InnerButton(HWND host) : host_(host) {}
  HWND GetParentHwnd() override { return host_; }
  HWND CreateNative(HWND parent) override {
    HWND hwnd = CreateWindowExA(0, "BUTTON", "Inner", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60, 20, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(1234)), nullptr, nullptr);
    if (hwnd != nullptr) {
      SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
    }
    return hwnd;
  }
  bool HandleParentMessage(HWND, UINT message, WPARAM wParam, LPARAM) override {
    reflected.push_back(message);
    if (message == WM_COMMAND) codes.push_back(HIWORD(wParam));
    return true;
  }
  bool HandleNotify(HWND, UINT message, WPARAM, LPARAM) override {
    reflected.push_back(message);
    return true;
  }
  std::vector<UINT> reflected;
  std::vector<WORD> codes;

 private:
  HWND host_;
};

class SubWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
    vThumb = GetSystemMetrics(SM_CYVTHUMB);
    hThumb = GetSystemMetrics(SM_CXHTHUMB);
    ASSERT_GT(vThumb, 0);
    ASSERT_GT(hThumb, 0);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }


  // Opens the window and places the sub-window at 0, 0 with the given size and content.
  static void Place(IDC_LayoutWindow& window, TestSubWin& sub, IDC_Size view, IDC_Size content) {
    // The window opens at the sub-window's preferred size, so that all of it can be seen.
    sub.hints().prefWidthPixels = view.width;
    sub.hints().prefHeightPixels = view.height;
    sub.clientContentSize = content;
    ASSERT_TRUE(window.Open());
    ASSERT_NE(sub.GetHwnd(), nullptr);
    ASSERT_TRUE(sub.SetRect(IDC_Rect{0, 0, view.width - 1, view.height - 1}));
    sub.SetVisible(true);
    Pump(window);
  }

  static bool HasStyle(HWND hwnd, DWORD bits) {
    return (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & bits) == bits;
  }

  static SCROLLINFO Info(HWND hwnd, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    EXPECT_NE(GetScrollInfo(hwnd, bar, &info), FALSE);
    return info;
  }

  int32_t vThumb = 0;
  int32_t hThumb = 0;
};

// ---------------------------------------------------------------------------------------------
// Frame, window class and creation
// ---------------------------------------------------------------------------------------------

TEST(IDC_FrameSize, DialogAndSunkenFramesAreFourPixels) {
  struct Row {
    int32_t kind;
    IDC_Size expected;
  };
  const Row rows[] = {{0, {0, 0}}, {1, {4, 4}}, {2, {4, 4}}, {3, {0, 0}}, {-1, {0, 0}}};
  for (const Row& row : rows) EXPECT_EQ(IDC_FrameSize(row.kind), row.expected) << "kind " << row.kind;
}

TEST_F(SubWinTest, WindowIsAHiddenChildOfItsOwnClass) {
  struct Row {
    int32_t frameKind;
    DWORD exStyle;
  };
  const Row rows[] = {{0, 0}, {1, WS_EX_DLGMODALFRAME}, {2, WS_EX_CLIENTEDGE}, {7, 0}};
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    TestSubWin sub;
    sub.frameKind = row.frameKind;
    ASSERT_TRUE(window.Open());
    HWND hwnd = sub.CreateNative(window.GetHwnd());
    ASSERT_NE(hwnd, nullptr);
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    EXPECT_STREQ(name, "IDC_Win32SubWinGuiInterface.class");
    EXPECT_TRUE(HasStyle(hwnd, WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_FALSE(HasStyle(hwnd, WS_VISIBLE));
    EXPECT_EQ(GetDlgCtrlID(hwnd), 999);
    EXPECT_EQ(GetParent(hwnd), window.GetHwnd());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & (WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE),
              row.exStyle)
        << "frame kind " << row.frameKind;
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_USERDATA),
              reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(&sub)));
    EXPECT_EQ(static_cast<UINT>(GetClassLongA(hwnd, GCL_STYLE)) & CS_DBLCLKS, 0u);
    DestroyWindow(hwnd);
    window.Close();
  }
}

TEST_F(SubWinTest, DoubleClickFlagGivesTheClassDoubleClicks) {
  IDC_LayoutWindow window;
  TestSubWin sub;
  sub.flags = IDC_SUBWIN_DBLCLKS;
  ASSERT_TRUE(window.Open());
  HWND hwnd = sub.CreateNative(window.GetHwnd());
  ASSERT_NE(hwnd, nullptr);
  EXPECT_NE(static_cast<UINT>(GetClassLongA(hwnd, GCL_STYLE)) & CS_DBLCLKS, 0u);
  // The class is shared: a later sub-window without the flag gets double clicks too.
  TestSubWin later;
  HWND other = later.CreateNative(window.GetHwnd());
  ASSERT_NE(other, nullptr);
  EXPECT_NE(static_cast<UINT>(GetClassLongA(other, GCL_STYLE)) & CS_DBLCLKS, 0u);
  DestroyWindow(other);
  DestroyWindow(hwnd);
}

TEST_F(SubWinTest, OwnSizesByModeAndHints) {
  TestSubWin sub;
  IDC_Size min;
  IDC_Size preferred;
  IDC_Size max;
  // Plain mode: the base gadget's sizes.
  ASSERT_TRUE(sub.GetMinSize(min));
  ASSERT_TRUE(sub.GetPreferredSize(preferred));
  ASSERT_TRUE(sub.GetMaxSize(max));
  EXPECT_EQ(min, (IDC_Size{0, 0}));
  EXPECT_EQ(preferred, (IDC_Size{16, 16}));
  EXPECT_EQ(max, (IDC_Size{IDC_UNBOUNDED, IDC_UNBOUNDED}));

  // Scrolled mode without hints: nothing but the padding.
  sub.flags = IDC_SUBWIN_SCROLLED;
  sub.extraWidth = 3;
  sub.extraHeight = 5;
  ASSERT_TRUE(sub.GetMinSize(min));
  ASSERT_TRUE(sub.GetPreferredSize(preferred));
  ASSERT_TRUE(sub.GetMaxSize(max));
  EXPECT_EQ(min, (IDC_Size{3, 5}));
  EXPECT_EQ(preferred, (IDC_Size{3, 5}));
  EXPECT_EQ(max, (IDC_Size{3, 5}));

  // With hints, measured with the window's device context (7 x 13 characters).
  IDC_LayoutWindow window;
  TestSubWin editor(&window);
  editor.flags = IDC_SUBWIN_SCROLLED;
  editor.hints().prefWidthChars = 20;
  editor.hints().prefHeightLines = 10;
  editor.hints().flags = IDC_HINT_MAX_WIDTH_UNBOUNDED;
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(editor.GetPreferredSize(preferred));
  ASSERT_TRUE(editor.GetMaxSize(max));
  EXPECT_EQ(preferred, (IDC_Size{140, 130}));
  EXPECT_EQ(max, (IDC_Size{IDC_UNBOUNDED, 0}));
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and the origin
// ---------------------------------------------------------------------------------------------

TEST_F(SubWinTest, ContentAsLargeAsTheViewNeedsNoBar) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {100, 80});
  EXPECT_EQ(sub.viewSize, (IDC_Size{100, 80}));
  EXPECT_EQ(sub.contentSize, (IDC_Size{100, 80}));
  EXPECT_EQ(sub.flags & (IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED), 0u);
  EXPECT_FALSE(HasStyle(sub.GetHwnd(), WS_HSCROLL));
  EXPECT_FALSE(HasStyle(sub.GetHwnd(), WS_VSCROLL));
  EXPECT_EQ(sub.origin, (IDC_Point{0, 0}));
  EXPECT_EQ(sub.GetViewSize(), (IDC_Size{100, 80}));
  EXPECT_EQ(sub.scrolled, 0);
}

TEST_F(SubWinTest, BarsShowOnlyWhenAllowedAndNeeded) {
  struct Row {
    const char* what;
    uint32_t allowed;
    IDC_Size content;
    uint32_t needed;
    bool hShown;
    bool vShown;
  };
  const int32_t v = vThumb;
  const Row rows[] = {
      {"taller only", IDC_SUBWIN_HSCROLL | IDC_SUBWIN_VSCROLL, {100 - v, 120}, IDC_SUBWIN_VNEEDED, false, true},
      // Narrower than the view by less than a bar: the vertical bar makes the horizontal one needed.
      {"second pass", IDC_SUBWIN_HSCROLL | IDC_SUBWIN_VSCROLL, {100 - v + 1, 120},
       IDC_SUBWIN_VNEEDED | IDC_SUBWIN_HNEEDED, true, true},
      {"wider only", IDC_SUBWIN_HSCROLL | IDC_SUBWIN_VSCROLL, {150, 80 - hThumb}, IDC_SUBWIN_HNEEDED, true, false},
      {"both", IDC_SUBWIN_HSCROLL | IDC_SUBWIN_VSCROLL, {150, 120}, IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED, true,
       true},
      // A bar that is needed but not allowed is not shown and does not narrow the view.
      {"vertical only allowed", IDC_SUBWIN_VSCROLL, {150, 120}, IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED, false, true},
      {"none allowed", 0, {150, 120}, IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED, false, false},
  };
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    TestSubWin sub(&window);
    sub.flags = IDC_SUBWIN_SCROLLED | row.allowed;
    Place(window, sub, {100, 80}, row.content);
    HWND hwnd = sub.GetHwnd();
    EXPECT_EQ(sub.flags & (IDC_SUBWIN_HNEEDED | IDC_SUBWIN_VNEEDED), row.needed) << row.what;
    EXPECT_EQ(HasStyle(hwnd, WS_HSCROLL), row.hShown) << row.what;
    EXPECT_EQ(HasStyle(hwnd, WS_VSCROLL), row.vShown) << row.what;
    IDC_Size view{100 - (row.vShown ? vThumb : 0), 80 - (row.hShown ? hThumb : 0)};
    EXPECT_EQ(sub.GetViewSize(), view) << row.what;
    if (row.vShown) {
      SCROLLINFO info = Info(hwnd, SB_VERT);
      EXPECT_EQ(info.nMin, 0) << row.what;
      EXPECT_EQ(info.nMax, row.content.height) << row.what;
      EXPECT_EQ(info.nPage, static_cast<UINT>(view.height)) << row.what;
      EXPECT_EQ(info.nPos, 0) << row.what;
    }
    if (row.hShown) {
      SCROLLINFO info = Info(hwnd, SB_HORZ);
      EXPECT_EQ(info.nMax, row.content.width) << row.what;
      EXPECT_EQ(info.nPage, static_cast<UINT>(view.width)) << row.what;
    }
    window.Close();
  }
}

TEST_F(SubWinTest, NarrowContentSitsByTheEdgeFlags) {
  struct Row {
    uint32_t edges;
    IDC_Point expected;
  };
  // View 107 x 90, content 100 x 80: 7 and 10 pixels to spare.
  const Row rows[] = {
      {0, {-3, -5}},  // centred, truncated toward zero
      {IDC_SUBWIN_LEFT | IDC_SUBWIN_TOP, {0, 0}},
      {IDC_SUBWIN_RIGHT | IDC_SUBWIN_BOTTOM, {-7, -10}},
      {IDC_SUBWIN_LEFT | IDC_SUBWIN_RIGHT | IDC_SUBWIN_BOTTOM, {0, -10}},  // the near edge wins
  };
  for (const Row& row : rows) {
    IDC_LayoutWindow window;
    TestSubWin sub(&window);
    sub.flags = kScrolledBoth | row.edges;
    Place(window, sub, {107, 90}, {100, 80});
    EXPECT_EQ(sub.origin, row.expected) << "edges " << row.edges;
    EXPECT_EQ(sub.scrolledOrigin, row.expected) << "edges " << row.edges;
    window.Close();
  }
}

TEST_F(SubWinTest, ClampOriginKeepsTheOriginInsideTheContent) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {300, 200});
  const IDC_Size view = sub.GetViewSize();
  struct Row {
    IDC_Point in;
    IDC_Point expected;
  };
  const Row rows[] = {
      {{10, 20}, {10, 20}},
      {{-5, -1}, {0, 0}},
      {{1000, 1000}, {300 - view.width, 200 - view.height}},
  };
  for (const Row& row : rows) {
    IDC_Point out{1, 1};
    sub.ClampOrigin(row.in, out);
    EXPECT_EQ(out, row.expected) << row.in.x << "," << row.in.y;
  }
}

TEST_F(SubWinTest, ScrollToClampsMovesPixelsAndUpdatesTheBars) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {300, 200});
  HWND hwnd = sub.GetHwnd();
  const IDC_Size view = sub.GetViewSize();
  // A child moves with the pixels (SW_SCROLLCHILDREN).
  HWND marker = CreateWindowExA(0, "STATIC", "m", WS_CHILD | WS_VISIBLE, 40, 60, 10, 10, hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(marker, nullptr);
  auto markerAt = [&] {
    RECT r;
    GetWindowRect(marker, &r);
    POINT p{r.left, r.top};
    ScreenToClient(hwnd, &p);
    return IDC_Point{p.x, p.y};
  };

  sub.ScrollTo(IDC_Point{15, 25});
  EXPECT_EQ(sub.origin, (IDC_Point{15, 25}));
  EXPECT_EQ(sub.scrolledOrigin, (IDC_Point{15, 25}));
  EXPECT_EQ(sub.scrolled, 1);
  EXPECT_EQ(markerAt(), (IDC_Point{25, 35}));
  EXPECT_EQ(Info(hwnd, SB_HORZ).nPos, 15);
  EXPECT_EQ(Info(hwnd, SB_VERT).nPos, 25);

  sub.ScrollTo(IDC_Point{5000, 5000});
  EXPECT_EQ(sub.origin, (IDC_Point{300 - view.width, 200 - view.height}));
  EXPECT_EQ(markerAt(), (IDC_Point{40 - (300 - view.width), 60 - (200 - view.height)}));
  sub.ScrollTo(IDC_Point{-4, -9});
  EXPECT_EQ(sub.origin, (IDC_Point{0, 0}));
  EXPECT_EQ(markerAt(), (IDC_Point{40, 60}));
  EXPECT_EQ(sub.scrolled, 3);
  // No move, no scroll.
  sub.ScrollTo(IDC_Point{-1, 0});
  EXPECT_EQ(sub.scrolled, 3);
}

TEST_F(SubWinTest, ScrollMessagesMoveOneAxis) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {300, 200});
  HWND hwnd = sub.GetHwnd();
  const IDC_Size view = sub.GetViewSize();
  const int32_t maxY = 200 - view.height;
  struct Row {
    WORD request;
    WORD thumb;
    int32_t expectedY;
    int expectedScrolls;
  };
  const Row rows[] = {
      {SB_LINEDOWN, 0, 1, 1},
      {SB_PAGEDOWN, 0, 1 + view.height, 2},
      {SB_LINEUP, 0, view.height, 3},
      {SB_THUMBTRACK, 30, 30, 4},
      {SB_THUMBPOSITION, 50, 30, 4},  // the tracking already moved it
      {SB_ENDSCROLL, 0, 30, 4},
      {SB_BOTTOM, 0, 30, 4},
      {SB_PAGEUP, 0, 0, 5},
      {SB_LINEUP, 0, 0, 5},  // at the limit: nothing
      {SB_THUMBTRACK, 60000, maxY, 6},
      {SB_LINEDOWN, 0, maxY, 6},  // at the limit: nothing
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SendMessageA(hwnd, WM_VSCROLL, MAKEWPARAM(row.request, row.thumb), 0), 0);
    EXPECT_EQ(sub.origin.y, row.expectedY) << "request " << row.request;
    EXPECT_EQ(sub.origin.x, 0) << "request " << row.request;
    EXPECT_EQ(sub.scrolled, row.expectedScrolls) << "request " << row.request;
    EXPECT_EQ(Info(hwnd, SB_VERT).nPos, row.expectedY) << "request " << row.request;
  }
  SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
  EXPECT_EQ(sub.origin, (IDC_Point{view.width, maxY}));
  EXPECT_EQ(Info(hwnd, SB_HORZ).nPos, view.width);
  // The scroll messages never reach the handler.
  for (UINT message : sub.messages) {
    EXPECT_NE(message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_NE(message, static_cast<UINT>(WM_HSCROLL));
  }
}

TEST_F(SubWinTest, SetContentSizeReclampsTheOrigin) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth | IDC_SUBWIN_LEFT | IDC_SUBWIN_TOP;
  Place(window, sub, {100, 80}, {300, 200});
  sub.ScrollTo(IDC_Point{150, 100});
  ASSERT_EQ(sub.origin, (IDC_Point{150, 100}));
  // The content shrinks below the origin: it moves back into the new content.
  sub.SetContentSize(IDC_Size{120, 90});
  const IDC_Size view = sub.GetViewSize();
  EXPECT_EQ(sub.clientContentSize, (IDC_Size{120, 90}));
  EXPECT_EQ(sub.origin, (IDC_Point{120 - view.width, 90 - view.height}));
  // Smaller than the view: the bars go and the content sits at the top-left.
  sub.SetContentSize(IDC_Size{50, 40});
  EXPECT_EQ(sub.origin, (IDC_Point{0, 0}));
  EXPECT_FALSE(HasStyle(sub.GetHwnd(), WS_HSCROLL));
  EXPECT_FALSE(HasStyle(sub.GetHwnd(), WS_VSCROLL));
  EXPECT_EQ(sub.originsSeen.back(), (IDC_Point{0, 0}));

  // Without a window the size is only stored.
  TestSubWin loose;
  loose.flags = kScrolledBoth;
  loose.SetContentSize(IDC_Size{500, 500});
  EXPECT_EQ(loose.clientContentSize, (IDC_Size{500, 500}));
  EXPECT_EQ(loose.contentSize, (IDC_Size{0, 0}));
}

TEST_F(SubWinTest, MeasureContentTakesTheFrameOffAndFillsByFlags) {
  TestSubWin sub;
  sub.flags = IDC_SUBWIN_SCROLLED;
  sub.frameKind = IDC_FRAME_SUNKEN;
  sub.clientContentSize = IDC_Size{100, 60};
  EXPECT_EQ(sub.MeasureContent(), (IDC_Size{96, 56}));
  EXPECT_EQ(sub.contentSize, (IDC_Size{96, 56}));
  EXPECT_FALSE(sub.measuring);

  // Plain mode: the gadget's own preferred size (16 x 16), widened to the view by the fill
  // flags and limited by its maximum size.
  TestSubWin plain;
  plain.viewSize = IDC_Size{120, 70};
  EXPECT_EQ(plain.MeasureContent(), (IDC_Size{16, 16}));
  plain.flags = IDC_SUBWIN_FILL_WIDTH;
  EXPECT_EQ(plain.MeasureContent(), (IDC_Size{120, 16}));
  plain.flags = IDC_SUBWIN_FILL_WIDTH | IDC_SUBWIN_FILL_HEIGHT;
  plain.frameKind = IDC_FRAME_DIALOG;
  EXPECT_EQ(plain.MeasureContent(), (IDC_Size{120, 70}));
}

TEST_F(SubWinTest, PlacingReportsTheContentRectangleLessPadding) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth | IDC_SUBWIN_LEFT | IDC_SUBWIN_TOP;
  ASSERT_TRUE(window.Open());
  sub.clientContentSize = IDC_Size{300, 200};
  sub.extraWidth = 5;
  sub.extraHeight = 3;
  sub.ScrollTo(IDC_Point{0, 0});
  IDC_Rect content = sub.PlaceScrolled(IDC_Rect{10, 20, 109, 99});
  // Half the padding (rounded down) before the content, the rest after it.
  EXPECT_EQ(content, (IDC_Rect{2, 1, 299 - 3, 199 - 2}));
  RECT r;
  GetWindowRect(sub.GetHwnd(), &r);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 80);
  IDC_Rect stored;
  ASSERT_TRUE(sub.GetRect(stored));
  EXPECT_EQ(stored, (IDC_Rect{10, 20, 109, 99}));
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

TEST_F(SubWinTest, ControlMessagesInsideReachTheirGadgetsThroughTheParent) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {200, 100}, {300, 200});
  InnerButton button(sub.GetHwnd());
  ASSERT_TRUE(button.Realize());
  HWND buttonHwnd = button.GetHwnd();
  ASSERT_EQ(GetParent(buttonHwnd), sub.GetHwnd());

  // A real click: BN_CLICKED goes to the sub-window, which hands it to the top-level window.
  RECT r;
  GetWindowRect(buttonHwnd, &r);
  Headless_MouseMove(r.left + 5, r.top + 5);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump(window);
  EXPECT_EQ(button.codes, (std::vector<WORD>{BN_CLICKED}));

  // WM_NOTIFY and a control's WM_HSCROLL go the same way; the origin stays.
  button.reflected.clear();
  NMHDR header{buttonHwnd, 1234, 5};
  SendMessageA(sub.GetHwnd(), WM_NOTIFY, 1234, reinterpret_cast<LPARAM>(&header));
  SendMessageA(sub.GetHwnd(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), reinterpret_cast<LPARAM>(buttonHwnd));
  EXPECT_EQ(button.reflected, (std::vector<UINT>{WM_NOTIFY, WM_HSCROLL}));
  EXPECT_EQ(sub.origin, (IDC_Point{0, 0}));
  for (UINT message : sub.messages) {
    EXPECT_NE(message, static_cast<UINT>(WM_COMMAND));
    EXPECT_NE(message, static_cast<UINT>(WM_NOTIFY));
  }
}

TEST_F(SubWinTest, OtherMessagesGoToTheHandlerWithTheSharedResult) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {100, 80});
  HWND hwnd = sub.GetHwnd();
  sub.messages.clear();
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 0, 0), 77);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(sub.messages, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));

  // A context-menu request is remembered in client coordinates before the handler sees it.
  POINT screen{30, 20};
  ClientToScreen(hwnd, &screen);
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(IDC_Win32SubWinGuiInterface::LastContextPoint(), (IDC_Point{30, 20}));
  EXPECT_EQ(sub.messages.back(), static_cast<UINT>(WM_CONTEXTMENU));
  // No context menu: nothing to show.
  EXPECT_FALSE(sub.ShowContextMenu());
  EXPECT_FALSE(sub.TrackMenuAt(nullptr));
}

TEST_F(SubWinTest, InvalidatingContentShiftsByTheOrigin) {
  IDC_LayoutWindow window;
  TestSubWin sub(&window);
  sub.flags = kScrolledBoth;
  Place(window, sub, {100, 80}, {300, 200});
  HWND hwnd = sub.GetHwnd();
  sub.ScrollTo(IDC_Point{20, 10});
  Pump(window);
  ValidateRect(hwnd, nullptr);
  sub.InvalidateContentRect(IDC_Rect{30, 15, 39, 24}, false);
  RECT update{0, 0, 0, 0};
  ASSERT_NE(GetUpdateRect(hwnd, &update, FALSE), FALSE);
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 5);
  EXPECT_EQ(update.right, 20);
  EXPECT_EQ(update.bottom, 15);

  // Without a window nothing happens (and nothing breaks).
  TestSubWin loose;
  loose.InvalidateContentRect(IDC_Rect{0, 0, 9, 9}, true);
  loose.InvalidateAll(true);
  EXPECT_FALSE(loose.MoveNative(IDC_Rect{0, 0, 9, 9}));
}

}  // namespace
