// window_test.cpp — the top-level window: opening and closing, layout requests and the layout
// lock, placement, centring, reflection, key routing and the message loop.
//
// The window under test is the Win32 window itself, with size hints of the test's choosing, so
// that these tests do not depend on the layout containers. Input comes from the headless display.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/input.h"
#include "gui/timer.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// A window with fixed size hints that counts its layouts and resizes.
class TestWindow : public IDC_Win32WindowGuiInterface {
 public:
  // The three hint methods read the public fields on every call, so a test can change a hint
  // between two layouts and the next layout request works with the new value.
  bool GetMinSize(IDC_Size& out) override {
    out = minimum;
    return true;
  }
  bool GetPreferredSize(IDC_Size& out) override {
    out = preferred;
    return true;
  }
  bool GetMaxSize(IDC_Size& out) override {
    out = maximum;
    return true;
  }
  // Tests compare this counter with a value taken just before the step they examine, because
  // opening the window already runs layouts of its own.
  void PrepareLayout() override { ++layouts; }
  bool OnResize(const IDC_Size& client) override {
    resizes.push_back(client);
    return false;
  }
  // GetClientRect reports left and top as zero, so right and bottom are the width and height.
  // Without a native window the call fails and the size stays 0 x 0.
  IDC_Size ClientSize() {
    RECT r{};
    GetClientRect(GetHwnd(), &r);
    return IDC_Size{r.right, r.bottom};
  }
  // Read from the native window at each call, so a frame that a later layout changed is seen as
  // well.
  DWORD Style() { return DWORD(GetWindowLongA(GetHwnd(), GWL_STYLE)); }

  IDC_Size minimum{50, 40};
  IDC_Size preferred{200, 100};
  IDC_Size maximum{16000, 16000};
  int layouts = 0;
  std::vector<IDC_Size> resizes;
};

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A control inside the window whose reflected WM_COMMAND asks for layouts.
class CommandControl : public IDC_Win32ControlGuiInterface {
 public:
  // With a host set, the control's native window is created inside it instead of directly under
  // the top-level window. The measure-item test needs this to place a control one level deeper.
  HWND GetParentHwnd() override {
    return host != nullptr ? host : IDC_Win32ControlGuiInterface::GetParentHwnd();
  }
  HWND host = nullptr;
  HWND CreateNative(HWND parent) override {
    // The window class is registered in the fixture's SetUp, so a control can be realized only
    // inside a test of that fixture.
    HWND hwnd = CreateWindowExA(0, "window.test", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent,
                                reinterpret_cast<HMENU>(uintptr_t(IDC_NextControlId())), nullptr,
                                nullptr);
    // The pointer is converted to the common base before it goes into the user data as a plain
    // number. Whoever reads it back has to cast to that same base, since the address of a base
    // part can differ from that of the whole object.
    SetWindowLongA(hwnd, GWL_USERDATA,
                   reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
    return hwnd;
  }
  bool HandleParentMessage(HWND, UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    if (message == WM_COMMAND) {
      IDC_WindowGuiInterface* window = GetNativeWindow();
      pendingSeen = false;
      // Three requests in a row from within the handler, to be merged into one layout. The pending
      // flag and the layout count are sampled before returning, because the layout runs once the
      // handler is done.
      for (int i = 0; i < 3; ++i) RequestLayout(false);
      pendingSeen = window->layoutPending();
      layoutsDuringHandler = static_cast<TestWindow*>(window)->layouts;
    }
    return message == WM_COMMAND || message == WM_MEASUREITEM;
  }
  const char* GetToolTipText() override { return "tip text"; }
  std::vector<UINT> messages;
  bool pendingSeen = false;
  // No layout count can be -1, so a handler that never ran is not mistaken for one that saw zero
  // layouts.
  int layoutsDuringHandler = -1;
};

class WindowTest : public testing::Test {
 protected:
  // The window member is constructed before SetUp runs, so nothing in its constructor may count on
  // the reset display. The class is registered after the reset and before a test creates its first
  // plain child window.
  void SetUp() override {
    Headless_Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "window.test";
    RegisterClassA(&wc);
  }
  // The idle hook belongs to the display and not to a window. TearDown also runs after a failed
  // ASSERT, so a test that stops early does not leave its hook behind.
  void TearDown() override { Headless_SetIdleHook(nullptr, nullptr); }

  void Pump() { gui_testing::Pump(window); }

  TestWindow window;
};

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Open and close
// ---------------------------------------------------------------------------------------------

bool CountingOpen(void* context, const IDC_Event* event) {
  // A false answer makes Open fail, so the test's ASSERT on Open also checks the event: key -1 and
  // a source that is set.
  auto* count = static_cast<int*>(context);
  ++*count;
  return event->key == -1 && event->source != nullptr;
}

TEST_F(WindowTest, OpenRealizesLaysOutAtThePreferredSizeAndShows) {
  int opens = 0;
  window.openCallback = IDC_Callback{&CountingOpen, &opens};
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(window.opened());
  ASSERT_NE(window.GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
  EXPECT_EQ(window.ClientSize(), (IDC_Size{200, 100}));
  EXPECT_EQ(window.layoutLock(), 0);
  EXPECT_FALSE(window.layoutPending());
  char name[32] = {};
  GetClassNameA(window.GetHwnd(), name, int(sizeof(name)));
  EXPECT_STREQ(name, "win0.class");
  EXPECT_EQ(window.GetWindow(), &window);
  EXPECT_EQ(window.GetNativeWindow(), &window);
  EXPECT_NE(window.GetWindowServices(), nullptr);
}

TEST_F(WindowTest, OpenFailsAndUnrealizesWhenTheOpenCallbackRefuses) {
  window.openCallback = IDC_Callback{&IDC_CallbackFalse, nullptr};
  EXPECT_FALSE(window.Open());
  EXPECT_EQ(window.GetHwnd(), nullptr);
  EXPECT_FALSE(window.opened());
  EXPECT_EQ(window.layoutLock(), 0);
}

TEST_F(WindowTest, CloseUnrealizesAndTheWindowCanBeOpenedAgain) {
  ASSERT_TRUE(window.Open());
  HWND first = window.GetHwnd();
  EXPECT_TRUE(window.Close());
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(window.GetHwnd(), nullptr);
  EXPECT_FALSE(window.opened());
  EXPECT_TRUE(window.Close());  // closing a closed window is harmless
  ASSERT_TRUE(window.Open());
  EXPECT_TRUE(IsWindowVisible(window.GetHwnd()));
}

TEST_F(WindowTest, WindowClosedThroughItsFrameLaysOutAgainWhenReopened) {
  ASSERT_TRUE(window.Open());
  // WM_CLOSE only asks, whereas Close destroys the native window. Once the request is accepted the
  // lock stands at 1 and layout requests are turned down, although the window still exists.
  SendMessageA(window.GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window.GetHwnd()));  // the close callback decides; nothing destroyed
  EXPECT_EQ(window.layoutLock(), 1);        // an accepted close stops layouts
  int before = window.layouts;
  EXPECT_FALSE(window.RequestLayout(false));
  EXPECT_EQ(window.layouts, before);
  window.Close();
  // A new preferred size shows that reopening runs a real layout: had the lock survived, the
  // client area could not come out at 300 x 150.
  window.preferred = {300, 150};
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.layoutLock(), 0);
  EXPECT_GT(window.layouts, before);
  EXPECT_EQ(window.ClientSize(), (IDC_Size{300, 150}));
}

TEST_F(WindowTest, RefusedCloseDoesNotLockTheLayout) {
  // The counterpart of the accepted close: the refused window stays in use, so its lock has to
  // remain at 0 for later layouts to run.
  window.closeCallback = IDC_Callback{&IDC_CallbackFalse, nullptr};
  ASSERT_TRUE(window.Open());
  SendMessageA(window.GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window.layoutLock(), 0);
}

// ---------------------------------------------------------------------------------------------
// Layout requests and the layout lock
// ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, RequestLayoutKeepsTheClientSizeWithinTheHints) {
  ASSERT_TRUE(window.Open());
  // Without resizing the current size stays while it lies within minimum and maximum.
  window.preferred = {120, 90};
  EXPECT_TRUE(window.RequestLayout(false));
  EXPECT_EQ(window.ClientSize(), (IDC_Size{200, 100}));
  // Below the minimum a coordinate takes the preferred value, above the maximum the maximum.
  window.minimum = {250, 40};
  window.preferred = {260, 90};
  window.maximum = {400, 95};
  EXPECT_TRUE(window.RequestLayout(false));
  // Each axis is judged by itself. Width 200 lies below the minimum 250 and takes the preferred
  // 260; height 100 lies above the maximum 95 and is cut to 95. The preferred height of 90 plays
  // no part, as 100 was not too small.
  EXPECT_EQ(window.ClientSize(), (IDC_Size{260, 95}));
  // With resizing: the preferred size, raised to the minimum.
  window.minimum = {150, 10};
  window.preferred = {140, 70};
  window.maximum = {16000, 16000};
  EXPECT_TRUE(window.RequestLayout(true));
  // The current 200 x 100 is within the limits but is dropped because resizing was asked for.
  // Preferred width 140 is raised to the minimum 150, and height 70 already exceeds the minimum
  // 10.
  EXPECT_EQ(window.ClientSize(), (IDC_Size{150, 70}));
  IDC_Rect placed;
  // The qualified name calls the base class version directly, bypassing any override. Its corners
  // are inclusive, so a width of 150 starting at 0 ends at 149 and a height of 70 ends at 69.
  window.IDC_Win32GuiInterface::GetRect(placed);  // the client rectangle the layout was given
  EXPECT_EQ(placed, (IDC_Rect{0, 0, 149, 69}));
}

TEST_F(WindowTest, LayoutRequestsWhileLockedRunOnceAtTheRelease) {
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  int before = window.layouts;
  // The lock is a counter. Two locks need two releases, and the two requests made in between, one
  // with and one without resizing, leave just one pending layout for the outermost release.
  services->LockLayout(true);
  services->LockLayout(true);
  EXPECT_FALSE(window.RequestLayout(false));
  EXPECT_FALSE(window.RequestLayout(true));
  EXPECT_TRUE(window.layoutPending());
  services->LockLayout(false);
  EXPECT_EQ(window.layouts, before);
  services->LockLayout(false);
  EXPECT_EQ(window.layouts, before + 1);
  EXPECT_FALSE(window.layoutPending());
  // The counter stops at zero. If it went to -1, the next lock would only bring it back to 0 and
  // layouts would run in a section that believes it is locked.
  services->LockLayout(false);  // unbalanced: nothing
  EXPECT_EQ(window.layoutLock(), 0);
}

TEST_F(WindowTest, ReflectedCommandCoalescesLayoutRequests) {
  ASSERT_TRUE(window.Open());
  CommandControl control;
  control.set_parent(&window);
  ASSERT_TRUE(control.Realize());
  // Taken after the control is realized, so that layouts caused by setting it up do not count
  // towards the single one expected below.
  int before = window.layouts;
  HWND hwnd = control.GetHwnd();
  // WM_COMMAND is sent to the top-level window with the control's handle in lParam, and the window
  // passes it on to that control. The layout lock must be held around this call, as no layout runs
  // inside the handler and exactly one follows it.
  SendMessageA(window.GetHwnd(), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), 0),
               reinterpret_cast<LPARAM>(hwnd));
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_TRUE(control.pendingSeen);
  EXPECT_EQ(control.layoutsDuringHandler, before);
  EXPECT_EQ(window.layouts, before + 1);
  EXPECT_EQ(window.layoutLock(), 0);
  // The control is a local object and dies before the fixture's window, so it is detached while
  // both are alive.
  control.set_parent(nullptr);
}

TEST_F(WindowTest, MeasureItemFindsTheControlAmongAllDescendants) {
  ASSERT_TRUE(window.Open());
  // A control inside an intermediate child window, not a direct child of the top-level window.
  HWND panel = CreateWindowExA(0, "window.test", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                               window.GetHwnd(), reinterpret_cast<HMENU>(uintptr_t(999)), nullptr,
                               nullptr);
  CommandControl control;
  control.host = panel;
  ASSERT_TRUE(control.Realize());
  HWND hwnd = control.GetHwnd();
  ASSERT_EQ(GetParent(hwnd), panel);
  // WM_MEASUREITEM carries a control id but no window handle, so the window has to search by id.
  // Looking at direct children alone would find the panel with id 999 and miss the control inside
  // it.
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = UINT(GetDlgCtrlID(hwnd));
  // The control reports the message as handled, yet the result of the message is 0: the handler's
  // bool is not passed on as the result.
  EXPECT_EQ(SendMessageA(window.GetHwnd(), WM_MEASUREITEM, measure.CtlID,
                         reinterpret_cast<LPARAM>(&measure)),
            0);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_EQ(control.messages[0], WM_MEASUREITEM);
  // Destroying the panel destroys the control's native window with it, as it is a child of the
  // panel.
  DestroyWindow(panel);
}

// ---------------------------------------------------------------------------------------------
// WM_SIZE, frames and tracking sizes
// ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, SizeMessagesReachOnResizeOnlyForANewNonEmptySize) {
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.GetHwnd();
  // Opening has already recorded resizes. After clearing, the list holds only what the messages
  // below cause.
  window.resizes.clear();
  // One zero coordinate is enough for a size to count as empty: 0 x 50 is ignored just as 0 x 0
  // would be.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0, 50));
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));  // the size it has
  EXPECT_TRUE(window.resizes.empty());
  SendMessageA(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(210, 120));
  ASSERT_EQ(window.resizes.size(), 1u);
  EXPECT_EQ(window.resizes[0], (IDC_Size{210, 120}));
  SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(window.windowData()->minimised);
  // These messages are sent by hand and do not move the real window. Coming back from minimised at
  // 210 x 120 clears the flag but causes no second resize, because that is the size reported last
  // and the minimise did not replace it.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(210, 120));
  EXPECT_FALSE(window.windowData()->minimised);
  EXPECT_EQ(window.resizes.size(), 1u);
}

TEST_F(WindowTest, DialogWithEqualMinimumAndMaximumHasNoSizingFrame) {
  window.SetKind(1);
  window.minimum = window.preferred = window.maximum = {120, 80};
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.Style() & WS_THICKFRAME, 0u);
  // WS_CAPTION consists of two style bits, so the masked value is compared with the whole
  // constant. A test for non-zero would pass with a mere border.
  EXPECT_EQ(window.Style() & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(window.Style() & WS_SYSMENU, 0u);
  EXPECT_EQ(window.Style() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_NE(GetWindowLongA(window.GetHwnd(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  // A dialog that may grow gets its sizing frame back.
  window.maximum = {400, 300};
  // The frame is chosen anew during a layout, not just at creation. With a minimum of 120 x 80 and
  // a maximum of 400 x 300 there is again a range to drag through.
  window.RequestLayout(false);
  EXPECT_NE(window.Style() & WS_THICKFRAME, 0u);
}

TEST_F(WindowTest, MainWindowHasTheOverlappedFrame) {
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.Style() & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_NE(GetWindowLongA(window.GetHwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(WindowTest, TrackingSizesAddTheFrameToTheClientLimits) {
  ASSERT_TRUE(window.Open());
  window.SetMinSize({100, 60});
  window.SetMaxSize({500, 400});
  MINMAXINFO info{};
  // Starting values that differ from all expected results, so each of the four fields must have
  // been overwritten by the window.
  info.ptMinTrackSize = {1, 1};
  info.ptMaxTrackSize = {5000, 5000};
  SendMessageA(window.GetHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Track sizes measure the whole window while the limits describe the client area. The frame adds
  // a border on both sides and, in height, the caption: the minimum width is 100 plus two borders,
  // the minimum height 60 plus two borders and the caption.
  int frameWidth = 2 * GetSystemMetrics(SM_CXSIZEFRAME);
  int frameHeight = 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(info.ptMinTrackSize.x, 100 + frameWidth);
  EXPECT_EQ(info.ptMinTrackSize.y, 60 + frameHeight);
  EXPECT_EQ(info.ptMaxTrackSize.x, 500 + frameWidth);
  EXPECT_EQ(info.ptMaxTrackSize.y, 400 + frameHeight);
}

// ---------------------------------------------------------------------------------------------
// Placement and centring
// ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, PlacementTextRoundTripsAMaximisedWindow) {
  ASSERT_TRUE(window.Open());
  // The text reads left:top:width:height,state, with state 2 for maximised. The rectangle is the
  // one the window returns to, so right is 100 + 640 = 740 and bottom is 50 + 480 = 530, and the
  // same text comes back although the window now fills more.
  window.SetPlacementText("100:50:640:480,2");
  EXPECT_EQ(window.GetShowState(), 2);
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement requires the length to be filled in before the call.
  placement.length = sizeof(placement);
  ASSERT_TRUE(GetWindowPlacement(window.GetHwnd(), &placement));
  EXPECT_EQ(placement.rcNormalPosition.left, 100);
  EXPECT_EQ(placement.rcNormalPosition.top, 50);
  EXPECT_EQ(placement.rcNormalPosition.right, 740);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 530);
  EXPECT_STREQ(window.GetPlacementText().text(), "100:50:640:480,2");
}

TEST_F(WindowTest, PlacementTextOfANormalWindow) {
  ASSERT_TRUE(window.Open());
  window.SetPlacementText("30:40:320:200,0");
  EXPECT_EQ(window.GetShowState(), 0);
  EXPECT_EQ(window.GetPosition(), (IDC_Point{30, 40}));
  // Position and size refer to the outer frame, not to the client area: the window rectangle below
  // is also 320 wide.
  EXPECT_EQ(window.GetSize(), (IDC_Size{320, 200}));
  RECT r = WindowRect(window.GetHwnd());
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_STREQ(window.GetPlacementText().text(), "30:40:320:200,0");
}

TEST_F(WindowTest, PlacementTextWithOnlyAPositionGivesSizeZero) {
  ASSERT_TRUE(window.Open());
  // Starting from maximised shows that a text without a state part sets state 0 and does not keep
  // the old one.
  window.SetShowState(2);
  window.SetPlacementText("30:40");
  EXPECT_EQ(window.GetShowState(), 0);
  EXPECT_EQ(window.GetPosition(), (IDC_Point{30, 40}));
  // The size asked for is 0 x 0; the window system keeps a window at its smallest track size.
  IDC_Size size = window.GetSize();
  EXPECT_LT(size.width, 200);
  EXPECT_LT(size.height, 100);
  window.SetPlacementText(nullptr);  // nothing happens
  EXPECT_EQ(window.GetPosition(), (IDC_Point{30, 40}));
}

TEST_F(WindowTest, CenterOnDesktopCentresTheWindow) {
  ASSERT_TRUE(window.Open());
  RECT desktop = WindowRect(GetDesktopWindow());
  RECT before = WindowRect(window.GetHwnd());
  // Mode 0 succeeds without moving the window, so a true result does not mean that it was centred.
  EXPECT_TRUE(window.CenterOnDesktop(0));
  RECT unchanged = WindowRect(window.GetHwnd());
  EXPECT_EQ(unchanged.left, before.left);
  EXPECT_TRUE(window.CenterOnDesktop(1));
  RECT r = WindowRect(window.GetHwnd());
  int width = before.right - before.left;
  int height = before.bottom - before.top;
  EXPECT_EQ(r.right - r.left, width);
  // Half of both edges' sum minus the width: on a desktop from 0 to 1000, a window 300 wide starts
  // at 350. The size must stay as it was.
  EXPECT_EQ(r.left, (desktop.left + desktop.right - width) / 2);
  EXPECT_EQ(r.top, (desktop.top + desktop.bottom - height) / 2);
}

TEST_F(WindowTest, CenterOnDesktopCutsAWindowLargerThanTheDesktop) {
  ASSERT_TRUE(window.Open());
  RECT desktop = WindowRect(GetDesktopWindow());
  window.maximum = {16000, 16000};
  SetWindowPos(window.GetHwnd(), nullptr, 0, 0, desktop.right + 200, 300, SWP_NOZORDER);
  // Makes sure the window system really allowed the excess width; otherwise the cut would go
  // untested.
  ASSERT_GT(WindowRect(window.GetHwnd()).right, desktop.right);
  EXPECT_TRUE(window.CenterOnDesktop(1));
  RECT r = WindowRect(window.GetHwnd());
  // Plain centring would put the left edge 100 pixels outside, half of the 200 in excess. The
  // window is cut to both desktop edges instead.
  EXPECT_EQ(r.left, desktop.left);
  EXPECT_EQ(r.right, desktop.right);
}

TEST_F(WindowTest, OwnedWindowIsCentredOnItsOwner) {
  ASSERT_TRUE(window.Open());
  SetWindowPos(window.GetHwnd(), nullptr, 100, 100, 400, 300, SWP_NOZORDER);
  TestWindow dialog;
  dialog.preferred = {100, 50};
  // Setting an owner is enough to make the window kind 1; SetKind is not called here.
  dialog.SetOwner(&window);
  dialog.SetCenterOnOpen(true);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.windowData()->kind, 1);
  RECT owner = WindowRect(window.GetHwnd());
  RECT r = WindowRect(dialog.GetHwnd());
  // The sums of opposite edges are compared, that is, twice the centre: the owner gives 100 + 500
  // = 600 across. A tolerance of 1 is needed because an odd difference in width cannot be split
  // evenly.
  EXPECT_NEAR(r.left + r.right, owner.left + owner.right, 1);
  EXPECT_NEAR(r.top + r.bottom, owner.top + owner.bottom, 1);
  // The dialog closes before its owner, since destroying an owner window also destroys the windows
  // it owns.
  dialog.Close();
}

// ---------------------------------------------------------------------------------------------
// Services
// ---------------------------------------------------------------------------------------------

TEST_F(WindowTest, ModalStateNests) {
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  services->SetModal(true);
  services->SetModal(true);
  // Modal state is counted: the first call disables the window and only the matching last release
  // enables it again, leaving it the active window.
  EXPECT_FALSE(IsWindowEnabled(window.GetHwnd()));
  services->SetModal(false);
  EXPECT_FALSE(IsWindowEnabled(window.GetHwnd()));
  services->SetModal(false);
  EXPECT_TRUE(IsWindowEnabled(window.GetHwnd()));
  EXPECT_EQ(GetActiveWindow(), window.GetHwnd());
}

TEST_F(WindowTest, CaptureNests) {
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  // Capture is counted in the same way, so an inner user that releases the mouse does not take it
  // from an outer one.
  services->CaptureMouse(true);
  services->CaptureMouse(true);
  EXPECT_EQ(GetCapture(), window.GetHwnd());
  services->CaptureMouse(false);
  EXPECT_EQ(GetCapture(), window.GetHwnd());
  services->CaptureMouse(false);
  EXPECT_EQ(GetCapture(), nullptr);
}

class TestStatus : public IDC_StatusGuiInterface {
 public:
  void SetStatusMode(bool on) override { modes.push_back(on); }
  // A null text is recorded as "-", because a std::string cannot be built from a null pointer, and
  // so it stays distinct from an empty text.
  void ShowStatusText(const char* text) override { texts.push_back(text != nullptr ? text : "-"); }
  std::vector<bool> modes;
  std::vector<std::string> texts;
};

TEST_F(WindowTest, StatusModeReachesTheStatusGadgetAtTheOuterLevelOnly) {
  // The services are used without opening the window, so status handling must not depend on a
  // native window.
  IDC_WindowServices* services = window.GetWindowServices();
  services->ShowStatusText("nobody listens");  // no status gadget: nothing
  TestStatus status;
  window.statusGadget = &status;
  services->SetStatusMode(true);
  services->SetStatusMode(true);
  services->SetStatusMode(false);
  services->SetStatusMode(false);
  services->ShowStatusText("help");
  EXPECT_EQ(status.modes, (std::vector<bool>{true, false}));
  EXPECT_EQ(status.texts, (std::vector<std::string>{"help"}));
  // The status object is local and dies before the window, so the pointer to it is cleared first.
  window.statusGadget = nullptr;
}

TEST_F(WindowTest, ToolTipsAskTheGadgetForTheirText) {
  ASSERT_TRUE(window.Open());
  CommandControl control;
  control.set_parent(&window);
  ASSERT_TRUE(control.Realize());
  IDC_WindowServices* services = window.GetWindowServices();
  services->AddToolTip(&control);
  HWND tip = window.windowData()->toolTip;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = tip;
  // The tool is identified by its control's window handle, which is how the window gets from the
  // notification to the gadget whose text is wanted.
  info.hdr.idFrom = reinterpret_cast<UINT_PTR>(control.GetHwnd());
  info.hdr.code = TTN_NEEDTEXTA;
  // The text may be copied into the buffer or the pointer redirected to another string. The check
  // reads through lpszText, so it accepts both.
  info.lpszText = info.szText;
  SendMessageA(window.GetHwnd(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(info.lpszText, "tip text");
  services->RemoveToolTip(&control);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  control.set_parent(nullptr);
}

TEST_F(WindowTest, BusyCursorAnswersThePreviousKind) {
  EXPECT_EQ(window.SetBusyCursor(1), 0);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(window.SetBusyCursor(2), 1);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_APPSTARTING));
  // Clearing the cursor first proves that the next call sets it again and does not merely leave it
  // in place.
  SetCursor(nullptr);
  EXPECT_EQ(window.SetBusyCursor(7), 2);  // the cursor loaded last again
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_APPSTARTING));
  // The answer is 2 and not 7: an unknown kind shows the last cursor again but is not remembered
  // as the current kind.
  EXPECT_EQ(window.SetBusyCursor(0), 2);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(WindowTest, TitleIsKeptAcrossRealizing) {
  // Set while there is no native window yet, so the text has to be stored and applied when the
  // window is created.
  window.SetTitle("First");
  ASSERT_TRUE(window.Open());
  char text[32] = {};
  GetWindowTextA(window.GetHwnd(), text, int(sizeof(text)));
  EXPECT_STREQ(text, "First");
  window.SetTitle(nullptr);
  GetWindowTextA(window.GetHwnd(), text, int(sizeof(text)));
  EXPECT_STREQ(text, "");
}

// The width of a text in the program's font.
int TextWidth(const char* text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPointA(dc, text, int(std::strlen(text)), &size);
  // The previous font is selected back before the context is deleted, so that the stock font is no
  // longer in use by it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return int(size.cx);
}

TEST_F(WindowTest, AFramedWindowOpensWideEnoughForItsTitle) {
  const char* title = "Ersetze identische Texte ...";
  const int text = TextWidth(title);
  // The title must be clearly wider than the 60 pixel contents below, or the rows that expect
  // growth would prove nothing.
  ASSERT_GT(text, 100);
  // The first two rows must grow for the title, even where the maximum is only 60. Content 900
  // wide already has room, and kind 2 has no frame to show a title in, so those two keep their
  // preferred width.
  const struct {
    const char* name;
    int32_t kind;
    IDC_Size minimum, preferred, maximum;
    bool grows;
  } rows[] = {
      {"narrow content", 1, {50, 40}, {60, 40}, {16000, 16000}, true},
      {"fixed size", 1, {60, 40}, {60, 40}, {60, 40}, true},
      {"wide content", 1, {50, 40}, {900, 40}, {16000, 16000}, false},
      {"no frame", 2, {50, 40}, {60, 40}, {16000, 16000}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestWindow w;
    w.SetKind(row.kind);
    w.SetTitle(title);
    w.minimum = row.minimum;
    w.preferred = row.preferred;
    w.maximum = row.maximum;
    ASSERT_TRUE(w.Open());
    const int width = w.ClientSize().width;
    if (row.grows) {
      // The title with room for the frame's buttons beside it.
      EXPECT_GE(width, text + 96);
      // A fixed window stays fixed, only wider: no sizing frame appears.
      EXPECT_EQ((w.Style() & WS_THICKFRAME) != 0, row.minimum.width != row.maximum.width);
    } else {
      EXPECT_EQ(width, row.preferred.width);
    }
    w.Close();
  }
}

// ---------------------------------------------------------------------------------------------
// Timers and the message loop
// ---------------------------------------------------------------------------------------------

bool CountTimer(void* context, const IDC_Event* event) {
  auto* count = static_cast<int*>(context);
  // Counts only events with detail 0. The character test below uses the same function and
  // therefore posts characters with code 0.
  if (event->detail == 0) ++*count;
  return true;
}

TEST_F(WindowTest, WindowTimerTicksAtTheRoundedUpInterval) {
  int ticks = 0;
  window.timerCallback = IDC_Callback{&CountTimer, &ticks};
  ASSERT_TRUE(window.Open());
  window.StartTimer(10500);  // 10.5 ms: every 11 ms
  // Cutting 10.5 ms down to 10 would already give a tick here. Rounding up to 11 makes it due one
  // millisecond later.
  Headless_AdvanceClock(10);
  Pump();
  EXPECT_EQ(ticks, 0);
  Headless_AdvanceClock(1);
  Pump();
  EXPECT_EQ(ticks, 1);
  window.StopTimer();
  Headless_AdvanceClock(50);
  Pump();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(window.windowData()->timerInterval, 0u);
}

TEST_F(WindowTest, GetTicksIsTheTickCountInMicroseconds) {
  Headless_SetClock(1234);
  // The clock is set in milliseconds and the answer is in microseconds: 1234 * 1000.
  EXPECT_EQ(window.GetTicks(), 1234000);
}

TEST_F(WindowTest, DisablingTheWindowSuspendsTheTickAndIdleQueues) {
  // The timer list is attached before opening. Disabling the window then suspends queues 0 and 1
  // once each, leaves queue 2 running, and enabling takes both counts back to 0.
  window.windowData()->timers = IDC_CreateTimer();
  ASSERT_TRUE(window.Open());
  IDC_Timer<>* timers = window.GetTimerList();
  ASSERT_NE(timers, nullptr);
  EnableWindow(window.GetHwnd(), FALSE);
  EXPECT_EQ(timers->SuspendCount(0), 1);
  EXPECT_EQ(timers->SuspendCount(1), 1);
  EXPECT_EQ(timers->SuspendCount(2), 0);
  EnableWindow(window.GetHwnd(), TRUE);
  EXPECT_EQ(timers->SuspendCount(0), 0);
  EXPECT_EQ(timers->SuspendCount(1), 0);
}

TEST_F(WindowTest, NonWaitingLoopReturnsWhenTheQueueIsEmpty) {
  ASSERT_TRUE(window.Open());
  int chars = 0;
  window.charCallback = IDC_Callback{&CountTimer, &chars};  // counts events with detail 0
  PostMessageA(window.GetHwnd(), WM_CHAR, 0, 0);
  PostMessageA(window.GetHwnd(), WM_CHAR, 0, 0);
  Pump();
  EXPECT_EQ(chars, 2);
  MSG left{};
  EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
}

TEST_F(WindowTest, LoopReturnsAtTheFirstCheckAfterTheFlagFell) {
  ASSERT_TRUE(window.Open());
  bool keepRunning = false;
  PostMessageA(window.GetHwnd(), WM_CHAR, 'x', 0);
  // The loop gets a pointer to the flag, so code running inside the loop can end it. Here the flag
  // is false from the start, and even a waiting loop must return before it takes the posted
  // character.
  IDC_LoopControl control{&keepRunning, true};
  window.RunLoop(control);
  MSG left{};
  EXPECT_TRUE(PeekMessageA(&left, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));  // not processed
}

struct StopAfterTicks {
  bool keepRunning = true;
  int ticks = 0;
};

bool StopOnThirdTick(void* context, const IDC_Event*) {
  auto* state = static_cast<StopAfterTicks*>(context);
  if (++state->ticks == 3) state->keepRunning = false;
  return true;
}

// The display's clock moves only when told to. This hook advances it by 5 ms whenever the loop is
// idle, which makes the 5 ms timer due; without it the waiting loop would never see a tick.
void AdvanceClockHook(void*) { Headless_AdvanceClock(5); }

TEST_F(WindowTest, WaitingLoopRunsUntilTheKeepRunningFlagFalls) {
  StopAfterTicks state;
  window.timerCallback = IDC_Callback{&StopOnThirdTick, &state};
  ASSERT_TRUE(window.Open());
  window.StartTimer(5000);
  Headless_SetIdleHook(&AdvanceClockHook, nullptr);
  IDC_LoopControl control{&state.keepRunning, true};
  window.RunLoop(control);
  EXPECT_EQ(state.ticks, 3);
  EXPECT_FALSE(state.keepRunning);
}

// ---------------------------------------------------------------------------------------------
// Key routing
// ---------------------------------------------------------------------------------------------

struct Offer {
  uint32_t modifiers;
  uint32_t previous;
  int32_t key;
  int32_t character;
  bool withWindow;
  bool pre;
};

// The key callbacks receive only the event, with no context pointer, so what they collect lives in
// globals that SetUp clears before each test.
std::vector<Offer> offers;

bool RecordOffer(IDC_KeyEvent* event) {
  IDC_KeyState* state = event->GetState();
  offers.push_back(Offer{state->GetModifiers(), state->GetPrevModifiers(), state->GetKey(),
                         state->GetChar(), state->GetWindow() != nullptr, state->IsPreDispatch()});
  // False leaves the key unhandled, so it goes on through the remaining passes and the recorder
  // sees them all. CountModifier returns true and so ends the routing at its first call.
  return false;
}

int modifierCalls = 0;
bool CountModifier(IDC_KeyEvent*) {
  ++modifierCalls;
  return true;
}

class WindowKeyRouting : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    offers.clear();
    modifierCalls = 0;
    ASSERT_TRUE(window.Open());
    ASSERT_EQ(GetActiveWindow(), window.GetHwnd());
    services = window.GetWindowServices();
    recorder = services->MakeCallbackHandler();
    ASSERT_NE(recorder, nullptr);
    // The test holds its own reference, so the handler stays valid after it leaves the chain in
    // TearDown and is released there last.
    recorder->AddRef();
    recorder->SetCallback(&RecordOffer, nullptr);
    services->AddToKeyChain(recorder);
  }
  void TearDown() override {
    services->RemoveFromKeyChain(recorder);
    recorder->Release();
    WindowTest::TearDown();
  }

  // Pumps until the queue is empty, so the offers are complete when this returns.
  void Key(int vk, bool down) {
    Headless_Key(vk, down ? TRUE : FALSE);
    Pump();
  }

  IDC_WindowServices* services = nullptr;
  IDC_CallbackHandler* recorder = nullptr;
};

TEST_F(WindowKeyRouting, ShiftAloneRoutesOneModifierChangeInEveryPhaseAndPass) {
  Key(VK_SHIFT, true);
  ASSERT_EQ(offers.size(), 4u);  // pre: window, none; post: window, none
  for (const Offer& offer : offers) {
    EXPECT_EQ(offer.key, 0);
    EXPECT_EQ(offer.character, 0);
    EXPECT_EQ(offer.modifiers, IDC_MOD_SHIFT);
    // The previous modifiers are brought up to date only after all four passes; doing it between
    // passes would show Shift as already held in the later ones.
    EXPECT_EQ(offer.previous, 0u);  // the same state in every pass
  }
  EXPECT_TRUE(offers[0].pre && offers[0].withWindow);
  EXPECT_TRUE(offers[1].pre && !offers[1].withWindow);
  EXPECT_TRUE(!offers[2].pre && offers[2].withWindow);
  EXPECT_TRUE(!offers[3].pre && !offers[3].withWindow);
}

TEST_F(WindowKeyRouting, ShiftF5RoutesAModifierChangeThenKeyCode5) {
  Key(VK_SHIFT, true);
  // Drops the four offers of the Shift press, so that only those of F5 are examined.
  offers.clear();
  Key(VK_F5, true);
  ASSERT_FALSE(offers.empty());
  for (const Offer& offer : offers) {
    EXPECT_EQ(offer.key, 5);
    EXPECT_EQ(offer.modifiers & IDC_MOD_SHIFT, IDC_MOD_SHIFT);
  }
}

TEST_F(WindowKeyRouting, ModifierBindingWithoutAWindowFiresOncePerChange) {
  IDC_CallbackHandler* handler = services->MakeCallbackHandler();
  handler->AddRef();
  IDC_KeyBinding* binding = services->MakeModifierBinding(IDC_MOD_SHIFT);
  binding->AddRef();
  handler->SetBinding(&binding);
  handler->SetCallback(&CountModifier, nullptr);
  handler->SetPriority(1.0);
  services->AddToKeyChain(handler);
  Key(VK_SHIFT, true);
  // Four passes are made, but the binding names no window and so does not match the first one. In
  // the second it matches, and the true answer stops the rest.
  EXPECT_EQ(modifierCalls, 1);  // the pre-dispatch pass without a window
  Key(VK_SHIFT, false);
  // Letting go of Shift is a modifier change too, while F2 below changes no modifier and leaves
  // the count alone.
  EXPECT_EQ(modifierCalls, 2);
  Key(VK_F2, true);
  EXPECT_EQ(modifierCalls, 2);
  services->RemoveFromKeyChain(handler);
  handler->Release();
}

TEST_F(WindowKeyRouting, BackspaceComesAsKeyCodeNotAsCharacter) {
  Key(VK_BACK, true);
  bool sawCode = false;
  for (const Offer& offer : offers) {
    // Windows also turns Backspace into a character message with code 8. It must not be routed as
    // well, or one key press would act twice.
    EXPECT_NE(offer.character, 8);
    if (offer.key == IDC_KEY_BACK) sawCode = true;
  }
  EXPECT_TRUE(sawCode);
  EXPECT_EQ(IDC_KEY_BACK, 25);
}

TEST_F(WindowKeyRouting, CharactersAreRoutedAsCharacters) {
  Headless_Char('a');
  Pump();
  ASSERT_FALSE(offers.empty());
  EXPECT_EQ(offers[0].character, 'a');
  EXPECT_EQ(offers[0].key, 0);
}

TEST_F(WindowKeyRouting, WindowChainIsOfferedKeysOnlyWhileTheWindowIsActive) {
  IDC_CallbackHandler* handler = services->MakeCallbackHandler();
  handler->AddRef();
  // With no binding set, the handler is called for whatever key is offered, so the count shows
  // whether the window chain was visited at all.
  handler->SetCallback(&CountModifier, nullptr);
  services->AddToWindowChain(handler);
  Key(VK_F3, true);
  EXPECT_GT(modifierCalls, 0);
  int before = modifierCalls;
  SendMessageA(window.GetHwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(window.windowData()->active);
  Key(VK_F3, false);
  EXPECT_EQ(modifierCalls, before);
  services->RemoveFromWindowChain(handler);
  handler->Release();
}

struct KeyRow {
  int vk;
  int32_t code;
};

TEST(WindowKeyCodes, VirtualKeysMapToTheToolkitCodes) {
  const KeyRow rows[] = {
      {VK_F1, 1},     {VK_F5, 5},       {VK_F12, 12},    {VK_LEFT, 13},   {VK_RIGHT, 14},
      {VK_UP, 15},    {VK_DOWN, 16},    {VK_HOME, 17},   {VK_END, 18},    {VK_NEXT, 19},
      {VK_PRIOR, 20}, {VK_INSERT, 21},  {VK_DELETE, 22}, {VK_RETURN, 23}, {VK_ESCAPE, 24},
      {VK_BACK, 25},  {VK_TAB, 26},     {VK_SHIFT, 0},   {'A', 0},        {VK_SPACE, 0},
  };
  for (const KeyRow& row : rows) {
    EXPECT_EQ(IDC_KeyCodeOf(row.vk), row.code) << "virtual key " << row.vk;
  }
}

}  // namespace
