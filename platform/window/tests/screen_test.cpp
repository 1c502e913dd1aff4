// screen_test.cpp — the screen back end over SDL's offscreen display: display windows follow the
// window manager's top-level windows, painted pixels reach them, and SDL's events arrive as the
// window manager's input and messages.
//
// Geometry: a WS_OVERLAPPEDWINDOW window has a 4-pixel sizing frame and a 19-pixel caption,
// which the display draws in its own way, so its display window shows the window from 4,23 on
// and is 8 x 27 pixels smaller than the window. A window without a caption is shown whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/screen.h"
#include "wm_test_support.h"

using namespace wm_test;

namespace {

// Each test drives one window system from two sides and checks that they agree. Windows are made
// and changed through the Win32-style calls, Run() drives the message loop, and the result is read
// back from SDL's own window or from Screen_GetPixel. Input goes the other way: the Push helpers
// queue SDL events, the next Run() turns them into messages, and the shared Recorder's log shows
// what the window received. Tests run the loop once after making a window and before pushing,
// because the helpers address events by Screen_WindowId. The ScreenStart tests need another SDL
// driver, so they run in child processes.
constexpr int kEdge = 4;
constexpr int kCaption = 19;
constexpr UINT kMouseWheel = 0x020A;

// File-level because a timer callback gets no user data; Run() clears it before it starts its
// timer and polls it as the loop condition.
bool g_timerFired = false;
void TimerFired(HWND, UINT, UINT_PTR, DWORD) { g_timerFired = true; }

// Keeps the tests apart although they share one process, one window class and one Recorder: SetUp
// starts from an empty Recorder, and TearDown destroys the windows listed in windows_ and lets the
// display catch up.
class ScreenTest : public ::testing::Test {
 protected:
  // The assertions here are fatal, and googletest skips the test body after a fatal failure in
  // SetUp, so no test runs without the screen back end or the class.
  void SetUp() override {
    ASSERT_TRUE(Screen_Active());
    Recorder::Get() = Recorder();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    // A class background may be a system colour index plus one in place of a brush handle; the one
    // is added so that index 0 differs from no brush. The pixel checks below rely on this
    // COLOR_BTNFACE background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClass;
    // The class outlives each test (nothing resets the screen back end): made once.
    if (!registered_) registered_ = RegisterClassA(&wc) != 0;
    ASSERT_TRUE(registered_);
  }
  // Handles are checked with IsWindow first, because several tests destroy their windows
  // themselves or have them closed by an event.
  void TearDown() override {
    for (HWND w : windows_) {
      if (IsWindow(w)) DestroyWindow(w);
    }
    // The loop must run after the destruction, so that the display windows are gone before the
    // next test, and before the Recorder is reset, so that messages from this last run don't end
    // up in the next test's log.
    Run();
    Recorder::Get() = Recorder();
  }
  Recorder& Rec() { return Recorder::Get(); }

  // The expected values in many tests derive from these defaults: at 100,120 with 300 x 200
  // pixels, the display window lies at 104,143 and measures 292 x 173.
  HWND Frame(const char* title = "Vexa", int x = 100, int y = 120, int w = 300, int h = 200) {
    HWND hwnd = CreateWindowExA(0, kClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h,
                                nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(hwnd);
    return hwnd;
  }
  // WS_BORDER without WS_CAPTION: there is a border to paint, but no caption for the display to
  // take over.
  HWND Popup(int x, int y, int w, int h) {
    HWND hwnd = CreateWindowExA(0, kClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y, w, h,
                                nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(hwnd);
    return hwnd;
  }

  // Runs the message loop until a short timer fires: everything queued is handled, the loop has
  // slept at least once (the display windows are in line and presented), and SDL's events that
  // were pushed have arrived.
  void Run(UINT ms = 5) {
    // Must be cleared before the timer is set, or the flag left by the previous Run() would end
    // this one at once.
    g_timerFired = false;
    // With a null window the passed id is ignored and the returned one names the timer, so that is
    // the one to kill. The timer repeats, which matters when SDL events are still queued after it
    // has fired: the next tick wakes GetMessageA and the loop condition is looked at again.
    UINT_PTR timer = SetTimer(nullptr, 0, ms, TimerFired);
    ASSERT_NE(timer, 0u);
    MSG msg;
    // Until the timer has fired and the back end has taken every pushed event: on a loaded
    // machine the timer can be due before the back end's next look at the display's queue.
    for (int i = 0; i < 10000 && !(g_timerFired && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE); ++i) {
      // Zero means WM_QUIT and a negative value an error; both end the loop early, and the check
      // of g_timerFired at the end then reports it.
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // A timer left running would set g_timerFired during a later Run() and cut that one short.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_timerFired);
  }

  // Gives nullptr when the window has no shown display window, since its id is then 0, which SDL
  // gives to no window.
  static SDL_Window* DisplayWindow(HWND hwnd) { return SDL_GetWindowFromID(Screen_WindowId(hwnd)); }

  // SDL copies the event into its queue, so callers may change and push the same variable again.
  // SDL_PushEvent returns 0 for a filtered event and a negative value on error, hence the
  // comparison with exactly 1.
  static void Push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
  // The meaning of data1 and data2 depends on the event: x and y for MOVED, width and height for
  // SIZE_CHANGED. The other events pushed here leave them 0.
  static void PushWindowEvent(HWND hwnd, Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = Screen_WindowId(hwnd);
    ev.window.event = what;
    ev.window.data1 = data1;
    ev.window.data2 = data2;
    Push(ev);
  }
  // The scancode is the physical key and the keycode what the layout puts on it. They are passed
  // separately so that a test can play a layout where the two differ.
  static void PushKey(HWND hwnd, SDL_Scancode scancode, SDL_Keycode keycode, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = Screen_WindowId(hwnd);
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = scancode;
    ev.key.keysym.sym = keycode;
    Push(ev);
  }
  static void PushText(HWND hwnd, const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = Screen_WindowId(hwnd);
    // The event was zeroed and the copy stops one byte short of the array, so the text stays
    // terminated. Longer text would be cut, possibly inside a UTF-8 sequence; the rows below need
    // four bytes at most.
    std::strncpy(ev.text.text, utf8, sizeof(ev.text.text) - 1);
    Push(ev);
  }
  static void PushMotion(HWND hwnd, int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = Screen_WindowId(hwnd);
    ev.motion.x = x;
    ev.motion.y = y;
    Push(ev);
  }
  static void PushButton(HWND hwnd, Uint8 button, bool down, int x, int y) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = Screen_WindowId(hwnd);
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
    Push(ev);
  }

  // Windows for TearDown to destroy. Handles of windows that are already gone may stay in the
  // list.
  std::vector<HWND> windows_;
  // Static because googletest builds a new fixture object for each test: an ordinary member would
  // start as false every time, and registering the same class name again would fail.
  static inline bool registered_ = false;
};

TEST_F(ScreenTest, ShownWindowGetsADisplayWindowWithItsTitleAndPlace) {
  // The title is in Windows-1252: F6, DF and 80 must come out as C3 B6, C3 9F and E2 82 AC. The
  // literal is split before the e because a hex escape takes in every hex digit that follows it.
  HWND w = Frame("Gr\xF6\xDF" "e \x80");
  Run();
  SDL_Window* sw = DisplayWindow(w);
  ASSERT_NE(sw, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(sw), "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");  // UTF-8
  Uint32 flags = SDL_GetWindowFlags(sw);
  EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);  // WS_THICKFRAME
  int x = 0, y = 0, cx = 0, cy = 0;
  SDL_GetWindowPosition(sw, &x, &y);
  SDL_GetWindowSize(sw, &cx, &cy);
  EXPECT_EQ(x, 100 + kEdge);
  EXPECT_EQ(y, 120 + kEdge + kCaption);
  EXPECT_EQ(cx, 300 - 2 * kEdge);
  EXPECT_EQ(cy, 200 - 2 * kEdge - kCaption);
  // A new title reaches the display with the next sleep of the loop.
  SetWindowTextA(w, "Neu");
  Run();
  EXPECT_STREQ(SDL_GetWindowTitle(sw), "Neu");
}

TEST_F(ScreenTest, WindowsWithoutCaptionAreBorderlessAndShownWhole) {
  HWND p = Popup(50, 60, 120, 90);
  Run();
  SDL_Window* sw = DisplayWindow(p);
  ASSERT_NE(sw, nullptr);
  Uint32 flags = SDL_GetWindowFlags(sw);
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_NE(flags & SDL_WINDOW_SKIP_TASKBAR, 0u);
  int x = 0, y = 0, cx = 0, cy = 0;
  SDL_GetWindowPosition(sw, &x, &y);
  SDL_GetWindowSize(sw, &cx, &cy);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(cx, 120);
  EXPECT_EQ(cy, 90);
  // Its own one-pixel border is part of what the display shows.
  EXPECT_EQ(Screen_GetPixel(p, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(Screen_GetPixel(p, 60, 45), GetSysColor(COLOR_BTNFACE));
  // Children and hidden windows have no display window.
  HWND child = CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, p, nullptr,
                               nullptr, nullptr);
  HWND hidden = CreateWindowExA(0, kClass, "", WS_POPUP, 5, 5, 20, 20, nullptr, nullptr, nullptr,
                                nullptr);
  // The child is not listed, since it is destroyed together with its parent p.
  windows_.push_back(hidden);
  Run();
  EXPECT_EQ(Screen_WindowId(child), 0u);
  EXPECT_EQ(Screen_WindowId(hidden), 0u);
}

TEST_F(ScreenTest, PaintedPixelsArePresented) {
  HWND w = Frame();
  // Installed before the first Run(), so that the window's first paint already draws the red
  // square.
  Rec().handlers[{w, WM_PAINT}] = [](HWND hwnd, UINT, WPARAM, LPARAM, LRESULT* r) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive, so the square covers 10 to 29 in both directions. The checks
    // below therefore expect red at 29 and background at 30 and at 9.
    RECT box{10, 10, 30, 30};
    FillRect(dc, &box, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    *r = 0;
    return true;
  };
  Run();
  EXPECT_GT(Screen_PresentCount(w), 0);
  const int cx = kEdge;  // client origin in window coordinates
  const int cy = kEdge + kCaption;
  EXPECT_EQ(Screen_GetPixel(w, cx + 10, cy + 10), RGB(255, 0, 0));
  EXPECT_EQ(Screen_GetPixel(w, cx + 29, cy + 29), RGB(255, 0, 0));
  EXPECT_EQ(Screen_GetPixel(w, cx + 30, cy + 30), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Screen_GetPixel(w, cx + 9, cy + 15), GetSysColor(COLOR_BTNFACE));
  // The frame and caption are the display's: not among the presented pixels.
  EXPECT_EQ(Screen_GetPixel(w, 10, 10), CLR_INVALID);
  // Column 300 is one past the window's last column, 299; the 10,10 tested before it lies in the
  // caption.
  EXPECT_EQ(Screen_GetPixel(w, 300, 100), CLR_INVALID);

  // Painting again presents again.
  int before = Screen_PresentCount(w);
  // Without the handler nothing draws the square any more, so the erased background must replace
  // the red at 15,15. That shows new pixels were presented and not just the counter raised.
  Rec().handlers.erase({w, WM_PAINT});
  InvalidateRect(w, nullptr, TRUE);
  Run(30);
  EXPECT_GT(Screen_PresentCount(w), before);
  EXPECT_EQ(Screen_GetPixel(w, cx + 15, cy + 15), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ScreenTest, DisplayWindowFollowsHideShowMoveAndDestroy) {
  HWND w = Frame();
  Run();
  Uint32 id = Screen_WindowId(w);
  ASSERT_NE(id, 0u);
  // The SDL window is fetched while shown and its pointer kept: hiding makes Screen_WindowId
  // return 0, but the SDL window itself lives on and comes back under the same id.
  SDL_Window* sw = SDL_GetWindowFromID(id);
  ShowWindow(w, SW_HIDE);
  Run();
  EXPECT_EQ(Screen_WindowId(w), 0u);
  EXPECT_NE(SDL_GetWindowFlags(sw) & SDL_WINDOW_HIDDEN, 0u);
  ShowWindow(w, SW_SHOW);
  Run();
  EXPECT_EQ(Screen_WindowId(w), id);
  EXPECT_NE(SDL_GetWindowFlags(sw) & SDL_WINDOW_SHOWN, 0u);

  ASSERT_TRUE(SetWindowPos(w, nullptr, 200, 50, 400, 300, SWP_NOZORDER));
  Run();
  int x = 0, y = 0, cx = 0, cy = 0;
  SDL_GetWindowPosition(sw, &x, &y);
  SDL_GetWindowSize(sw, &cx, &cy);
  EXPECT_EQ(x, 200 + kEdge);
  EXPECT_EQ(y, 50 + kEdge + kCaption);
  EXPECT_EQ(cx, 400 - 2 * kEdge);
  EXPECT_EQ(cy, 300 - 2 * kEdge - kCaption);

  ASSERT_TRUE(DestroyWindow(w));
  Run();
  // Looked up by the saved id, because sw points to a destroyed SDL window by now.
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(ScreenTest, TheDisplayMovesSizesAndMinimisesTheWindow) {
  HWND w = Frame();
  Run();
  Rec().Clear();
  // The display reports the place of the part it shows, so the window's own corner is found by
  // taking the frame off again: 300,250 becomes 296,227.
  PushWindowEvent(w, SDL_WINDOWEVENT_MOVED, 300, 250);
  Run();
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300 - kEdge);
  EXPECT_EQ(r.top, 250 - kEdge - kCaption);
  // Exactly one, so the move is not sent round a second time when the display window is brought in
  // line.
  EXPECT_EQ(Rec().Count(w, WM_MOVE), 1);

  PushWindowEvent(w, SDL_WINDOWEVENT_SIZE_CHANGED, 400, 250);
  Run();
  RECT c{};
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 400);
  EXPECT_EQ(c.bottom, 250);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300 - kEdge);  // sizing keeps the place
  // The event gave the client size, so the frame is added back: 400 becomes 408.
  EXPECT_EQ(r.right - r.left, 400 + 2 * kEdge);

  Rec().Clear();
  PushWindowEvent(w, SDL_WINDOWEVENT_MINIMIZED);
  Run();
  EXPECT_TRUE(IsIconic(w));
  bool minimisedSize = false;
  // Count() takes a window and a message but no wParam, so the log is searched for the WM_SIZE
  // that says minimised.
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == WM_SIZE && e.wParam == SIZE_MINIMIZED) minimisedSize = true;
  }
  EXPECT_TRUE(minimisedSize);
  PushWindowEvent(w, SDL_WINDOWEVENT_RESTORED);
  Run();
  EXPECT_FALSE(IsIconic(w));
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 400);
}

TEST_F(ScreenTest, CloseButtonSendsWmCloseUnlessTheWindowIsDisabled) {
  HWND w = Frame();
  Rec().handlers[{w, WM_CLOSE}] = [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;  // refused: the window stays
    return true;
  };
  Run();
  PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
  Run();
  EXPECT_EQ(Rec().Count(w, WM_CLOSE), 1);
  EXPECT_TRUE(IsWindow(w));
  EnableWindow(w, FALSE);
  PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
  Run();
  // The log was not cleared in between, so a count still at 1 means that the second close request
  // sent nothing.
  EXPECT_EQ(Rec().Count(w, WM_CLOSE), 1);
  EnableWindow(w, TRUE);
  // Unhandled, the default procedure destroys the window, and its display window goes too.
  Rec().handlers.erase({w, WM_CLOSE});
  // Taken before the close, as the handle can't be used to find the display window once the window
  // is destroyed.
  Uint32 id = Screen_WindowId(w);
  PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
  Run();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

TEST_F(ScreenTest, DisplayFocusActivatesTheWindowOrItsModalWindow) {
  HWND a = Frame("A", 10, 10, 200, 150);
  HWND b = Frame("B", 300, 10, 200, 150);
  Run();
  // Makes a the active window first, so that the focus event causes a real change: one WM_ACTIVATE
  // for the window that gains activation and one for the window that loses it.
  SetActiveWindow(a);
  Rec().Clear();
  PushWindowEvent(b, SDL_WINDOWEVENT_FOCUS_GAINED);
  Run();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(Rec().Count(b, WM_ACTIVATE), 1);
  EXPECT_EQ(Rec().Count(a, WM_ACTIVATE), 1);
  // A window disabled by a modal window it owns hands the activation to that one.
  HWND modal = CreateWindowExA(0, kClass, "Modal", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 50,
                               150, 100, a, nullptr, nullptr, nullptr);
  windows_.push_back(modal);
  EnableWindow(a, FALSE);
  // Activation is moved away from both a and its modal window, so finding the modal window active
  // afterwards can only be the work of the focus event.
  SetActiveWindow(b);
  Run();
  PushWindowEvent(a, SDL_WINDOWEVENT_FOCUS_GAINED);
  Run();
  EXPECT_EQ(GetActiveWindow(), modal);
  EnableWindow(a, TRUE);
}

// One typing action and the messages expected from it. A null text means SDL sends no text event,
// as for Return; an empty keys list means text that arrives without a key press.
struct TypingRow {
  const char* what;
  std::vector<std::pair<SDL_Scancode, SDL_Keycode>> keys;  // pressed in order, released in reverse
  const char* text;                                        // SDL's text event after the last press
  std::vector<WPARAM> characters;                          // WM_CHAR the window gets
  std::vector<WPARAM> codePoints = {};                     // WM_UNICHAR the window gets
};

TEST_F(ScreenTest, KeysAndTextBecomeKeyMessagesAndOneCharacterEach) {
  HWND w = Frame();
  Run();
  SetActiveWindow(w);
  SetFocus(w);
  // Text that exists in Windows-1252 is expected as WM_CHAR with its code page byte: the euro
  // sign, E2 82 AC in UTF-8, becomes 0x80. Other characters come as WM_UNICHAR with the code
  // point, such as 0x142. The Omega row differs: typed with a plain G key, it is expected to give
  // that key's own g.
  const TypingRow rows[] = {
      {"letter", {{SDL_SCANCODE_A, SDLK_a}}, "a", {'a'}},
      {"shifted letter", {{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT}, {SDL_SCANCODE_A, SDLK_a}}, "A", {'A'}},
      {"digit", {{SDL_SCANCODE_7, SDLK_7}}, "7", {'7'}},
      {"space", {{SDL_SCANCODE_SPACE, SDLK_SPACE}}, " ", {' '}},
      {"umlaut key", {{SDL_SCANCODE_SEMICOLON, 0xF6}}, "\xC3\xB6", {0xF6}},
      {"euro sign with AltGr", {{SDL_SCANCODE_RALT, SDLK_RALT}, {SDL_SCANCODE_E, SDLK_e}}, "\xE2\x82\xAC", {0x80}},
      {"punctuation", {{SDL_SCANCODE_PERIOD, SDLK_PERIOD}}, ".", {'.'}},
      {"character outside Windows-1252", {{SDL_SCANCODE_G, SDLK_g}}, "\xCE\xA9", {'g'}},
      {"Return makes 13 without text", {{SDL_SCANCODE_RETURN, SDLK_RETURN}}, nullptr, {13}},
      {"Control+C makes 3", {{SDL_SCANCODE_LCTRL, SDLK_LCTRL}, {SDL_SCANCODE_C, SDLK_c}}, nullptr, {3}},
      {"text without a key", {}, "\xC3\xA4\xC3\x9F", {0xE4, 0xDF}},
      {"l with stroke with AltGr", {{SDL_SCANCODE_RALT, SDLK_RALT}, {SDL_SCANCODE_L, SDLK_l}}, "\xC5\x82", {}, {0x142}},
      {"arrow and a letter without a key", {}, "\xE2\x86\x92x", {'x'}, {0x2192}},
      {"character beyond the basic plane", {}, "\xF0\x9F\x98\x80", {}, {0x1F600}},
  };
  for (const TypingRow& row : rows) {
    SCOPED_TRACE(row.what);
    Rec().Clear();
    // Events are queued in the order of real typing: modifiers go down first, the text follows the
    // last press, and the releases run backwards so that a modifier is still held when its letter
    // comes up.
    for (const auto& k : row.keys) PushKey(w, k.first, k.second, true);
    if (row.text != nullptr) PushText(w, row.text);
    for (auto it = row.keys.rbegin(); it != row.keys.rend(); ++it) PushKey(w, it->first, it->second, false);
    Run();
    std::vector<WPARAM> got;
    std::vector<WPARAM> codePoints;
    int downs = 0;
    for (const Entry& e : Rec().log) {
      if (e.hwnd != w) continue;
      if (e.msg == WM_CHAR) got.push_back(e.wParam);
      if (e.msg == WM_UNICHAR) codePoints.push_back(e.wParam);
      // A key pressed while Alt is held arrives as WM_SYSKEYDOWN, so both kinds count as a press.
      if (e.msg == WM_KEYDOWN || e.msg == WM_SYSKEYDOWN) downs++;
    }
    EXPECT_EQ(got, row.characters);
    EXPECT_EQ(codePoints, row.codePoints);
    EXPECT_EQ(downs, int(row.keys.size()));
    // A Shift left down would also change the characters of the following rows.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);  // every key is up again
  }
  // The key message carries the virtual key of the layout's letter.
  Rec().Clear();
  // Plays a German keyboard, where the key in the US layout's Y position types z. The message must
  // carry Z, so the virtual key has to follow the keycode and not the scancode.
  PushKey(w, SDL_SCANCODE_Y, SDLK_z, true);
  PushKey(w, SDL_SCANCODE_Y, SDLK_z, false);
  Run();
  ASSERT_EQ(Rec().Count(w, WM_KEYDOWN), 1);
  for (const Entry& e : Rec().log) {
    if (e.msg == WM_KEYDOWN) {
      EXPECT_EQ(e.wParam, WPARAM('Z'));
    }
  }
}

TEST_F(ScreenTest, MouseAndWheelArriveInClientCoordinates) {
  HWND w = Frame();
  Run();
  SetActiveWindow(w);
  SetFocus(w);
  Rec().Clear();
  // Display window coordinates are client coordinates here (no menu bar, no client edge).
  PushMotion(w, 40, 30);
  PushButton(w, SDL_BUTTON_LEFT, true, 40, 30);
  PushButton(w, SDL_BUTTON_LEFT, false, 40, 30);
  PushButton(w, SDL_BUTTON_RIGHT, true, 41, 31);  // reported elsewhere: a move comes first
  PushButton(w, SDL_BUTTON_RIGHT, false, 41, 31);
  Run();
  std::vector<std::pair<UINT, LPARAM>> got;
  for (const Entry& e : Rec().log) {
    // The range covers moves and the left and right button messages, which have consecutive
    // numbers; WM_CONTEXTMENU lies outside it and is asked for separately.
    if (e.hwnd == w && ((e.msg >= WM_MOUSEMOVE && e.msg <= WM_RBUTTONUP) || e.msg == WM_CONTEXTMENU)) {
      got.push_back({e.msg, e.lParam});
    }
  }
  // WM_CONTEXTMENU and the wheel message carry screen coordinates, unlike the other mouse
  // messages: client point 41,31 is 145,174 on the screen.
  const LPARAM screen = MAKELPARAM(100 + kEdge + 41, 120 + kEdge + kCaption + 31);
  const std::vector<std::pair<UINT, LPARAM>> expected = {
      {WM_MOUSEMOVE, MAKELPARAM(40, 30)},   {WM_LBUTTONDOWN, MAKELPARAM(40, 30)},
      {WM_LBUTTONUP, MAKELPARAM(40, 30)},   {WM_MOUSEMOVE, MAKELPARAM(41, 31)},
      {WM_RBUTTONDOWN, MAKELPARAM(41, 31)}, {WM_RBUTTONUP, MAKELPARAM(41, 31)},
      {WM_CONTEXTMENU, screen},
  };
  // The order counts too. The first press comes where the pointer already is and adds no move; the
  // right press at 41,31 is preceded by one.
  EXPECT_EQ(got, expected);
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 100 + kEdge + 41);

  Rec().Clear();
  // The pushed wheel events carry no position, so the messages are expected at the last pointer
  // place. One notch is 120: the turns 1 and -2 give 120 and -240, and the flipped direction turns
  // the last 1 into -120.
  SDL_Event ev{};
  ev.type = SDL_MOUSEWHEEL;
  ev.wheel.windowID = Screen_WindowId(w);
  ev.wheel.y = 1;
  Push(ev);
  ev.wheel.y = -2;
  Push(ev);
  ev.wheel.y = 1;
  ev.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(ev);
  Run();
  std::vector<int> turns;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == kMouseWheel) {
      // HIWORD is unsigned, so a turn of -240 would read as 65296 without the cast.
      turns.push_back(int16_t(HIWORD(e.wParam)));
      EXPECT_EQ(e.lParam, screen);
    }
  }
  EXPECT_EQ(turns, (std::vector<int>{120, -240, -120}));
}

TEST(ScreenStart, RefusedWithAClearMessageWhenSdlCannotStart) {
  // In this style the child starts the test program afresh and runs just this test, so its window
  // system has not been used yet and the bad driver name set below still counts, whatever tests
  // ran before in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-display", 1);
        bool active = Screen_Active() != FALSE;
        bool window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr) != nullptr;
        std::exit(!active && !window ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "vexa: the sdl display cannot start \\(.+\\); set VEXA_DISPLAY=headless");
}

TEST(ScreenStart, ShowsAWindowOnARealDisplay) {
  // main() copies DISPLAY into this variable. Missing or empty means there is no display to open,
  // and the test is skipped.
  const char* display = std::getenv("VEXA_TEST_REAL_DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no display here";
  // The child passes through main() again, which selects the offscreen driver; the statement
  // removes that setting before its first use of the window system.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("SDL_VIDEODRIVER");
        setenv("DISPLAY", display, 1);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
        wc.lpszClassName = "RealDisplayTest";
        bool ok = Screen_Active() && RegisterClassA(&wc) != 0;
        HWND w = ok ? CreateWindowExA(0, "RealDisplayTest", "Vexa", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      100, 100, 320, 200, nullptr, nullptr, nullptr, nullptr)
                    : nullptr;
        DWORD end = GetTickCount() + 500;
        MSG msg;
        while (w != nullptr && int32_t(GetTickCount() - end) < 0) {
          // Setting the timer on every pass makes sure GetMessageA returns in time for the 500 ms
          // limit to be checked; the same window and id replace the earlier timer. The limit is
          // compared as a signed difference, which stays right when the tick counter wraps.
          SetTimer(w, 1, 20, nullptr);
          if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
          DispatchMessageA(&msg);
        }
        const bool shown = w != nullptr && Screen_WindowId(w) != 0 && Screen_PresentCount(w) > 0;
        if (w != nullptr) DestroyWindow(w);
        std::exit(shown ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

// A long job keeps its window alive by peeking only; the user's click on its Cancel must still
// arrive, so peeking an empty queue takes in the display's input.
TEST_F(ScreenTest, PeekingLoopSeesDisplayInput) {
  HWND w = Frame();
  Run();
  SetActiveWindow(w);
  Rec().Clear();
  // There is no Run() between these pushes and the loop below: its GetMessageA would take the
  // events in, and the test would say nothing about peeking.
  PushMotion(w, 12, 14);
  PushButton(w, SDL_BUTTON_LEFT, true, 12, 14);
  bool clicked = false;
  // Bounds the wait to two seconds. PeekMessageA does not block, so without a limit a lost click
  // would keep the loop spinning forever.
  const Uint32 start = SDL_GetTicks();
  MSG msg;
  while (!clicked && SDL_GetTicks() - start < 2000) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_LBUTTONDOWN && msg.hwnd == w) clicked = true;
      DispatchMessageA(&msg);
    }
  }
  EXPECT_TRUE(clicked);
  // Pairs the press with its release, so that the button is not still held when the next test
  // starts.
  PushButton(w, SDL_BUTTON_LEFT, false, 12, 14);
  Run();
}
