// window_test.cpp — classes, creation and destruction, window longs and subclassing, relations,
// geometry, placement, focus, activation, enabling, and the fixed metrics table.
#include <gtest/gtest.h>

#include <cstring>

#include "win32/gdi.h"
#include "wm_test_support.h"

using namespace wm_test;

namespace {

// Checks the window manager through its Win32-style calls, comparing return values and the
// messages that reach the windows. The fixtures are empty and differ only in name: all take from
// WmTest a reset headless window system, a fresh recorder and the two registered classes. Windows
// of those classes run RecordingProc, which logs into the single Recorder behind Rec(). Many tests
// therefore build their windows first, clear the log, perform one step and compare what was
// logged. Handlers set through On or anyWindow run after logging and can answer a message in place
// of DefWindowProcA.
class WindowClassTest : public WmTest {};
class CreateWindowTest : public WmTest {};
class WindowLongTest : public WmTest {};
class WindowRelationTest : public WmTest {};
class WindowGeometryTest : public WmTest {};
class FocusTest : public WmTest {};
class SystemTableTest : public WmTest {};

// SetUp has already registered kClass as "RecordingClass", so the second row is a duplicate that
// differs only in case. The last row shows that a request for extra bytes per window is refused
// rather than ignored.
TEST_F(WindowClassTest, RefusesBadAndDuplicateClasses) {
  struct Row {
    const char* name;
    WNDPROC proc;
    int extra;
    bool ok;
  };
  const Row rows[] = {
      {"Fresh", RecordingProc, 0, true},
      {"recordingclass", RecordingProc, 0, false},  // names compare without case
      {"", RecordingProc, 0, false},
      {nullptr, RecordingProc, 0, false},
      {"NoProc", nullptr, 0, false},
      {"Extra", RecordingProc, 4, false},
  };
  for (const Row& r : rows) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = r.proc;
    wc.cbWndExtra = r.extra;
    wc.lpszClassName = r.name;
    // The atom's value is not fixed, so only zero against non-zero is compared with the expected
    // outcome.
    EXPECT_EQ(RegisterClassA(&wc) != 0, r.ok) << (r.name ? r.name : "(null)");
  }
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

// A live window keeps its class registered. The same call succeeds once the window is gone, which
// shows that the window was the only obstacle.
TEST_F(WindowClassTest, ClassInUseCannotBeUnregistered) {
  HWND w = Top(0, 0, 10, 10);
  EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA(kClass, nullptr));
}

TEST_F(WindowClassTest, SetClassLongChangesEveryWindowOfTheClass) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(20, 0, 10, 10);
  // The return value is the previous style. It is 0 because SetUp gives CS_DBLCLKS to kDblClass
  // only, after kClass has been registered.
  EXPECT_EQ(SetClassLongA(a, GCL_STYLE, GetClassLongA(a, GCL_STYLE) | CS_DBLCLKS), 0);
  EXPECT_EQ(GetClassLongA(b, GCL_STYLE), LONG_PTR(CS_DBLCLKS));
  char name[8];
  // Eight bytes hold seven characters and the terminating null, and the returned count leaves out
  // the null.
  EXPECT_EQ(GetClassNameA(b, name, sizeof name), 7);  // cut to fit
  EXPECT_STREQ(name, "Recordi");
}

TEST_F(CreateWindowTest, SendsCreationMessagesInOrder) {
  // With the filter off, the exact lists below also prove that creation sends none of the messages
  // IsNoise would drop, such as WM_WINDOWPOSCHANGING.
  Rec().recordNoise = true;
  HWND top = CreateWindowExA(WS_EX_APPWINDOW, kClass, "Title", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  // WM_GETMINMAXINFO arrives before WM_NCCREATE, so a window procedure must cope with a message
  // before its per-window state exists.
  EXPECT_EQ(Rec().Messages(top), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE,
                                                    WM_SIZE, WM_MOVE}));
  EXPECT_FALSE(IsWindowVisible(top));  // created hidden
  Rec().Clear();
  // A child of size 0 x 0 still gets WM_SIZE and WM_MOVE. Being created with WS_VISIBLE adds
  // WM_SHOWWINDOW at the end.
  HWND child = Child(top, 1001, 0, 0, 0, 0);
  EXPECT_EQ(Rec().Messages(child),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_EQ(GetDlgCtrlID(child), 1001);
}

TEST_F(CreateWindowTest, CreateAnsweringMinusOneDestroysTheWindow) {
  // The handler goes into anyWindow because WM_CREATE is sent inside CreateWindowExA, before the
  // test has a handle to pass to On.
  Rec().anyWindow[WM_CREATE] = [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = -1;
    return true;
  };
  HWND w = Top(0, 0, 10, 10);
  EXPECT_EQ(w, nullptr);
  ASSERT_FALSE(Rec().log.empty());
  EXPECT_EQ(Rec().log.back().msg, UINT(WM_NCDESTROY));
  // CreateWindowExA returned null, so the log is the only place to find the handle of the window
  // that was destroyed.
  EXPECT_FALSE(IsWindow(Rec().log.back().hwnd));
}

TEST_F(CreateWindowTest, ChildNeedsAParent) {
  EXPECT_EQ(Child(nullptr, 1, 0, 0, 1, 1), nullptr);
}

TEST_F(CreateWindowTest, DestroyGoesDownThenUpAndTakesOwnedWindows) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  HWND grand = Child(child, 2, 0, 0, 10, 10);
  HWND owned = Top(200, 0, 50, 50, WS_POPUP | WS_VISIBLE, kClass, top);
  Rec().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  auto seq = Rec().Only({WM_DESTROY, WM_NCDESTROY});
  // The owned window is finished completely before its owner gets WM_DESTROY. Within the tree
  // WM_DESTROY then runs from parent to child, so children still exist when a parent hears it, and
  // WM_NCDESTROY runs back from the deepest child to the top.
  std::vector<std::pair<HWND, UINT>> want = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},   {child, WM_DESTROY},
      {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(seq, want);
  for (HWND h : {top, child, grand, owned}) EXPECT_FALSE(IsWindow(h));
  // A new window never takes over an old handle.
  HWND again = Top(0, 0, 10, 10);
  // Without this rule a stale handle kept by a caller could silently name an unrelated new window.
  EXPECT_NE(again, top);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
}

// The handler destroys the window that is still processing the message. The send must still
// deliver the 7 stored after DestroyWindow returned, while later sends yield 0 and posts fail.
TEST_F(CreateWindowTest, DestroyInsideOwnMessageIsSafe) {
  HWND top = Top(0, 0, 10, 10);
  On(top, WM_USER, [](HWND h, UINT, WPARAM, LPARAM, LRESULT* r) {
    DestroyWindow(h);
    *r = 7;
    return true;
  });
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(top, WM_USER, 0, 0));
}

TEST_F(WindowLongTest, UserDataIsPointerSized) {
  HWND w = Top(0, 0, 10, 10);
  // The value needs more than 32 bits on a 64-bit build, so storing it in a LONG would lose its
  // upper half. The mask keeps it positive.
  LONG_PTR big = LONG_PTR(0x123456789ABCDEF0ull & INTPTR_MAX);
  EXPECT_EQ(SetWindowLongA(w, GWL_USERDATA, big), 0);
  EXPECT_EQ(GetWindowLongA(w, GWL_USERDATA), big);
  // An unknown index and a null window both read as 0, the same answer as a slot that was never
  // set.
  EXPECT_EQ(GetWindowLongA(w, 12345), 0);
  EXPECT_EQ(GetWindowLongA(nullptr, GWL_USERDATA), 0);
}

TEST_F(WindowLongTest, StyleChangesTakeEffectLive) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 5, 10, 10, 40, 30);
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 40);
  Rec().Clear();
  LONG_PTR old = SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) | WS_BORDER);
  EXPECT_EQ(DWORD(old), WS_CHILD | WS_VISIBLE);
  // The two style messages are the whole list: the client area shrinks without a WM_SIZE.
  EXPECT_EQ(Rec().Messages(c), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  GetClientRect(c, &r);
  // The border takes one pixel from each side: 40 - 2 = 38 and 30 - 2 = 28.
  EXPECT_EQ(r.right, 38);
  EXPECT_EQ(r.bottom, 28);
  SetWindowLongA(c, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  GetClientRect(c, &r);
  // The client edge takes two more pixels from each side on top of the border: 38 - 4 = 34.
  EXPECT_EQ(r.right, 34);
  // Clearing WS_VISIBLE hides the window, as the style says.
  SetWindowLongA(c, GWL_STYLE, WS_CHILD);
  EXPECT_FALSE(IsWindowVisible(c));
}

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Shared with SubclassProc, which has no other way to reach the procedure it replaced. The test
// fills it from the value SetWindowLongA returns.
WNDPROC g_previous = nullptr;
// Counts only the messages passed on, since SubclassProc returns before the increment for the one
// it answers itself.
int g_subclassSeen = 0;

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) return 99;  // taken by the subclass
  ++g_subclassSeen;
  return CallWindowProcA(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(WindowLongTest, SubclassingChainsToThePreviousProcedure) {
  HWND w = Top(0, 0, 10, 10);
  On(w, WM_USER + 2, [](HWND, UINT, WPARAM wp, LPARAM, LRESULT* r) {
    *r = LRESULT(wp) * 2;
    return true;
  });
  g_subclassSeen = 0;
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(g_previous, &RecordingProc);
  EXPECT_EQ(GetWindowLongA(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 99);
  EXPECT_EQ(SendMessageA(w, WM_USER + 2, 21, 0), 42);  // passed on, answered by the original
  EXPECT_EQ(g_subclassSeen, 1);
  // RecordingProc logs whatever reaches it, so a count of zero proves that the subclass kept the
  // message to itself.
  EXPECT_EQ(Rec().Count(w, WM_USER + 1), 0);
  // Restoring the original ends the subclass.
  SetWindowLongA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  // No handler is set for this message, so it falls through RecordingProc to DefWindowProcA, which
  // answers 0.
  EXPECT_EQ(SendMessageA(w, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(Rec().Count(w, WM_USER + 1), 1);
  // A null procedure is answered with 0 instead of being called.
  EXPECT_EQ(CallWindowProcA(nullptr, w, WM_USER, 0, 0), 0);
}

TEST_F(WindowRelationTest, ParentOwnerDesktopAndDialogItems) {
  HWND top = Top(0, 0, 200, 200);
  HWND owned = CreateWindowExA(WS_EX_DLGMODALFRAME, kClass, "dlg", WS_CAPTION | WS_SYSMENU, 0, 0,
                               50, 50, top, nullptr, nullptr, nullptr);
  HWND popup = Top(0, 0, 20, 20, WS_POPUP, kClass, top);
  HWND page = Child(top, 998, 0, 0, 100, 100);
  HWND inner = Child(page, 1001, 0, 0, 10, 10);
  struct Row {
    HWND window;
    HWND parent;
  };
  // GetParent reports an owner only for a WS_POPUP window. Both popup and owned belong to top, but
  // owned was created without WS_POPUP, so its parent is null and GW_OWNER is needed to find top.
  for (const Row& r : {Row{page, top}, Row{inner, page}, Row{popup, top}, Row{owned, nullptr},
                       Row{top, nullptr}}) {
    EXPECT_EQ(GetParent(r.window), r.parent);
  }
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_NE(GetDesktopWindow(), nullptr);
  EXPECT_EQ(GetDlgItem(top, 998), page);
  EXPECT_EQ(GetDlgItem(top, 1001), nullptr);  // grandchildren are not searched
  EXPECT_EQ(GetDlgItem(page, 1001), inner);
  EXPECT_TRUE(IsChild(top, inner));
  // Ownership does not make a window a child, even though GetParent(popup) returns top.
  EXPECT_FALSE(IsChild(top, popup));
  RECT d;
  GetWindowRect(GetDesktopWindow(), &d);
  EXPECT_EQ(d.right, GetSystemMetrics(SM_CXSCREEN));
}

// Frames count on both sides and the caption once. For WS_OVERLAPPEDWINDOW the width is 200 - 2 *
// 4 = 192 and the height 100 - 2 * 4 - 19 = 73. For WS_POPUP | WS_BORDER with a client edge the
// width is 200 - 2 * 1 - 2 * 2 = 194.
TEST_F(WindowGeometryTest, ClientAreaFollowsTheFrameStyles) {
  struct Row {
    DWORD style;
    DWORD ex;
    LONG cx;
    LONG cy;
  };
  // 200 x 100 outer; caption 19, sizing frame 4, dialog frame 3, border 1, client edge 2,
  // scroll bars 16.
  const Row rows[] = {
      {WS_POPUP, 0, 200, 100},
      {WS_POPUP | WS_BORDER, 0, 198, 98},
      {WS_OVERLAPPEDWINDOW, 0, 192, 73},
      {WS_CAPTION | WS_SYSMENU, 0, 194, 75},
      {WS_POPUP, WS_EX_DLGMODALFRAME, 194, 94},
      {WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 194, 94},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 184, 84},
  };
  for (const Row& r : rows) {
    HWND w = CreateWindowExA(r.ex, kClass, "", r.style, 0, 0, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
    RECT c;
    ASSERT_TRUE(GetClientRect(w, &c));
    EXPECT_EQ(c.right, r.cx) << std::hex << r.style;
    EXPECT_EQ(c.bottom, r.cy) << std::hex << r.style;
    RECT want{0, 0, r.cx, r.cy};
    // The reverse calculation: growing the expected client area by the same styles must give back
    // 200 x 100. This keeps AdjustWindowRectEx and GetClientRect in agreement, scroll bars
    // included.
    AdjustWindowRectEx(&want, r.style, FALSE, r.ex);
    EXPECT_EQ(want.right - want.left, 200);
    EXPECT_EQ(want.bottom - want.top, 100);
    DestroyWindow(w);
  }
}

TEST_F(WindowGeometryTest, CoordinatesMapThroughNestedWindows) {
  HWND top = Top(100, 50, 300, 200, WS_POPUP | WS_BORDER | WS_VISIBLE);
  HWND child = Child(top, 1, 10, 20, 100, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
  HWND inner = Child(child, 2, 5, 5, 10, 10);
  POINT p{0, 0};
  ClientToScreen(inner, &p);
  // 100 + 1 (border) + 10 + 1 (border) + 5
  EXPECT_EQ(p.x, 117);
  EXPECT_EQ(p.y, 50 + 1 + 20 + 1 + 5);
  ScreenToClient(inner, &p);
  EXPECT_EQ(p.x, 0);
  POINT pts[2] = {{0, 0}, {3, -4}};
  // Both windows are measured from their client origins, so top's own border drops out and the x
  // offset is 10 + 1 + 5 = 16. The low word of the result carries that offset, and the int16_t
  // cast keeps its sign.
  int off = MapWindowPoints(inner, top, pts, 2);
  EXPECT_EQ(pts[1].x, 3 + 10 + 1 + 5);
  EXPECT_EQ(pts[1].y, -4 + 20 + 1 + 5);
  EXPECT_EQ(int16_t(LOWORD(DWORD(off))), 16);
  RECT wr;
  GetWindowRect(child, &wr);
  // GetWindowRect gives the outer edge, so the child's own border is not added: 100 + 1 + 10 =
  // 111, and 111 + 100 = 211.
  EXPECT_EQ(wr.left, 111);
  EXPECT_EQ(wr.right, 211);
  EXPECT_EQ(WindowFromPoint(POINT{117, 77}), inner);
  EXPECT_EQ(WindowFromPoint(POINT{111, 71}), child);  // on the child's border
  // A point outside every test window gives null, not the desktop window.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
}

TEST_F(WindowGeometryTest, MoveWindowReportsMoveAndSize) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 1, 0, 0, 0, 0);
  Rec().Clear();
  MoveWindow(c, 5, 6, 30, 40, TRUE);
  EXPECT_EQ(Rec().Messages(c), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
  // WM_SIZE has to be the last entry for this to read the size. The child has no frame, so the
  // client size equals the 30 x 40 passed in.
  EXPECT_EQ(Rec().log.back().lParam, MAKELPARAM(30, 40));
  Rec().Clear();
  MoveWindow(c, 5, 6, 30, 40, TRUE);  // unchanged: nothing to report
  EXPECT_TRUE(Rec().Messages(c).empty());
}

TEST_F(WindowGeometryTest, TrackSizesBoundAResizableWindow) {
  HWND w = CreateWindowExA(0, kClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                           nullptr, nullptr);
  // Set after creation, so the initial 300 x 300 is not affected. The handler leaves the result
  // alone, and RecordingProc then returns its initial 0.
  On(w, WM_GETMINMAXINFO, [](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT{150, 120};
    return true;
  });
  SetWindowPos(w, nullptr, 0, 0, 50, 50, SWP_NOZORDER | SWP_NOMOVE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 120);
}

TEST_F(WindowGeometryTest, PlacementKeepsTheRestoredRectangle) {
  HWND w = CreateWindowExA(0, kClass, "", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
  ShowWindow(w, SW_SHOW);
  Rec().Clear();
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  ASSERT_FALSE(Rec().Messages(w, true, {WM_SIZE}).empty());
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 220);
  // A new restored rectangle set while maximised is used on restore.
  wp.rcNormalPosition = RECT{40, 50, 140, 150};
  // showCmd still holds SW_SHOWMAXIMIZED from the earlier read, so the window stays maximised and
  // only the stored rectangle changes.
  SetWindowPlacement(w, &wp);
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_MINIMIZE);
  GetWindowPlacement(w, &wp);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
  // The flag remembers that the window was maximised before it was minimised. SW_SHOWNORMAL below
  // goes to the restored rectangle all the same.
  EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);
  ShowWindow(w, SW_SHOWNORMAL);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right, 140);
  EXPECT_FALSE(IsIconic(w));
}

TEST_F(WindowGeometryTest, WindowTextRoundTrips) {
  HWND w = Top(0, 0, 10, 10);
  EXPECT_TRUE(SetWindowTextA(w, "Vexa - \xE4nderung"));
  // One byte is one character here: seven up to the second space, then eight with \xE4 counted as
  // one.
  EXPECT_EQ(GetWindowTextLengthA(w), 15);
  char buf[8];
  EXPECT_EQ(GetWindowTextA(w, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Vexa - ");
  EXPECT_EQ(GetWindowTextA(w, buf, 0), 0);
  SetWindowTextA(w, nullptr);
  EXPECT_EQ(GetWindowTextLengthA(w), 0);
}

TEST_F(FocusTest, FocusChangeSendsKillThenSet) {
  HWND top = Top(0, 0, 100, 100);
  HWND a = Child(top, 1, 0, 0, 10, 10);
  HWND b = Child(top, 2, 20, 0, 10, 10);
  EXPECT_EQ(GetActiveWindow(), top);
  // Creating a visible top-level window activates it, so no explicit SetFocus was needed to get
  // here.
  EXPECT_EQ(GetFocus(), top);  // activation gave the focus to the window
  SetFocus(a);
  Rec().Clear();
  EXPECT_EQ(SetFocus(b), a);
  // Stops the test before the indexing below if the log is short. It also proves that top hears
  // nothing when the focus moves between its children.
  ASSERT_EQ(Rec().log.size(), 2u);
  EXPECT_EQ(Rec().log[0].hwnd, a);
  EXPECT_EQ(Rec().log[0].msg, UINT(WM_KILLFOCUS));
  // Each message names the other window: the loser learns who gains the focus, and the gainer
  // learns who lost it.
  EXPECT_EQ(Rec().log[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Rec().log[1].hwnd, b);
  EXPECT_EQ(Rec().log[1].msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(Rec().log[1].wParam, reinterpret_cast<WPARAM>(a));
  Rec().Clear();
  SetFocus(b);  // no change, no messages
  EXPECT_TRUE(Rec().log.empty());
}

TEST_F(FocusTest, EnableWindowSendsEnableAndDropsTheFocus) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 1, 0, 0, 10, 10);
  SetFocus(c);
  Rec().Clear();
  // The return value tells whether the window was disabled before the call, not whether the call
  // succeeded. That is why the repeated disable further down returns TRUE.
  EXPECT_FALSE(EnableWindow(c, FALSE));  // was enabled
  EXPECT_EQ(Rec().Only({WM_KILLFOCUS, WM_ENABLE}),
            (std::vector<std::pair<HWND, UINT>>{{c, WM_KILLFOCUS}, {c, WM_ENABLE}}));
  EXPECT_EQ(Rec().log.back().wParam, WPARAM(FALSE));
  // The focus is dropped altogether and does not pass to the parent.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_EQ(SetFocus(c), nullptr);  // refused
  EXPECT_EQ(GetFocus(), nullptr);
  Rec().Clear();
  EXPECT_TRUE(EnableWindow(c, FALSE));  // no change: no message
  EXPECT_TRUE(Rec().log.empty());
  EXPECT_TRUE(EnableWindow(c, TRUE));
  EXPECT_EQ(Rec().Messages(c), std::vector<UINT>{WM_ENABLE});
  EXPECT_EQ(Rec().log.back().wParam, WPARAM(TRUE));
}

TEST_F(FocusTest, ActivationMovesBetweenTopLevelWindows) {
  HWND first = Top(0, 0, 100, 100);
  Rec().Clear();
  HWND second = Top(200, 0, 100, 100);
  auto seq = Rec().Only({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS});
  // The old window loses the focus and is deactivated before the new one is activated and given
  // the focus, so two windows never believe they are active at once.
  std::vector<std::pair<HWND, UINT>> want = {
      {first, WM_KILLFOCUS}, {first, WM_ACTIVATE}, {second, WM_ACTIVATE}, {second, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(GetActiveWindow(), second);
  // A disabled window cannot be activated; destroying the active one activates another.
  EnableWindow(first, FALSE);
  EXPECT_EQ(SetActiveWindow(first), nullptr);
  // Has to come before the destruction, because a disabled window could not take over the
  // activation.
  EnableWindow(first, TRUE);
  DestroyWindow(second);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
}

TEST_F(FocusTest, CaptureChangesAreAnnounced) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(20, 0, 10, 10);
  EXPECT_EQ(SetCapture(a), nullptr);
  Rec().Clear();
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(Rec().Messages(a), std::vector<UINT>{WM_CAPTURECHANGED});
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // The log was not cleared after the switch from a to b, so the single entry also shows that b
  // was told nothing when it gained the capture.
  EXPECT_EQ(Rec().Messages(b), std::vector<UINT>{WM_CAPTURECHANGED});
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SystemTableTest, MetricsAndColoursAreTheDocumentedOnes) {
  struct Metric {
    int index;
    int value;
  };
  // The values are fixed, so layouts do not depend on the machine running the tests. An unknown
  // index such as 12345 gives 0.
  for (const Metric& m : {Metric{SM_CXFRAME, 4}, Metric{SM_CYFRAME, 4}, Metric{SM_CXSIZEFRAME, 4},
                          Metric{SM_CXHSCROLL, 16}, Metric{SM_CYVTHUMB, 16},
                          Metric{SM_CXHTHUMB, 16}, Metric{SM_CXMENUCHECK, 13},
                          Metric{SM_CYCAPTION, 19}, Metric{SM_CYMENU, 19},
                          Metric{SM_CXSCREEN, 1024}, Metric{12345, 0}}) {
    EXPECT_EQ(GetSystemMetrics(m.index), m.value) << m.index;
  }
  struct Colour {
    int index;
    COLORREF value;
  };
  // The indices -1 and COLOR_COUNT yield 0, which is also the value of black. A caller cannot tell
  // a bad index from COLOR_WINDOWTEXT by the result.
  for (const Colour& c :
       {Colour{COLOR_BTNFACE, RGB(192, 192, 192)}, Colour{COLOR_WINDOW, RGB(255, 255, 255)},
        Colour{COLOR_WINDOWTEXT, 0}, Colour{COLOR_HIGHLIGHT, RGB(0, 0, 128)},
        Colour{COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, Colour{COLOR_BTNSHADOW, RGB(128, 128, 128)},
        Colour{COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, Colour{COLOR_GRAYTEXT, RGB(128, 128, 128)},
        Colour{-1, 0}, Colour{COLOR_COUNT, 0}}) {
    EXPECT_EQ(GetSysColor(c.index), c.value) << c.index;
  }
}

}  // namespace
