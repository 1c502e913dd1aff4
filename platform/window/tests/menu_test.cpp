// menu_test.cpp — menus: entries and their states, menu bars in the frame, TrackPopupMenu with
// scripted choices, mouse and keyboard driving, owner-drawn entries, and the messages the owner
// sees, in order.
//
// Layout is checked in the fixed-width metrics mode (every character 7 x 13 pixels). A frame
// window of WS_OVERLAPPEDWINDOW at 100,100 has a 4-pixel sizing frame and a 19-pixel caption, so
// its menu bar band lies at window y 23..41 from x 4; a bar entry is its label plus 7 pixels at
// either side. A popup has a 3-pixel frame, 19-pixel rows, 8-pixel separators, a 19-pixel check
// column, a 16-pixel gap before a key name and a 14-pixel arrow column.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/headless_gdi.h"
#include "wm_test_support.h"

using namespace wm_test;

namespace {

constexpr int kFrameX = 100;
constexpr int kFrameY = 100;
constexpr int kBandTop = 23;   // window coordinates of the bar band
constexpr int kBandLeft = 4;

std::function<void()> g_idle;

void IdleTrampoline(void*) {
  if (g_idle) g_idle();
}

class MenuTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
    Headless_ClearMenuScript();
  }
  void TearDown() override {
    Headless_SetIdleHook(nullptr, nullptr);
    g_idle = nullptr;
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  // Runs f whenever a loop has nothing left to do (a menu loop waiting for input).
  void WhenIdle(std::function<void()> f) {
    g_idle = std::move(f);
    Headless_SetIdleHook(IdleTrampoline, nullptr);
  }

  HWND Frame() {
    HWND w = CreateWindowExA(0, kClass, "Vexa", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kFrameX, kFrameY,
                             400, 300, nullptr, nullptr, nullptr, nullptr);
    Pump();
    Rec().Clear();
    return w;
  }

  // "&Datei" (x 4..53), "&Bearbeiten" (53..137, a popup), "&Fenster" (137..200), "?" (200..221).
  struct Bar {
    HMENU bar, file, edit, window;
  };
  Bar MakeBar() {
    Bar b{CreateMenu(), CreatePopupMenu(), CreatePopupMenu(), CreatePopupMenu()};
    AppendMenuA(b.file, MF_STRING, 3000, "&Neu\tStrg+N");
    AppendMenuA(b.file, MF_STRING, 3001, "&Beenden");
    AppendMenuA(b.edit, MF_STRING, 3010, "&Kopieren");
    AppendMenuA(b.edit, MF_STRING, 3011, "&Einf\xFCgen");
    AppendMenuA(b.window, MF_STRING | MF_CHECKED, 3020, "&Seite 1");
    AppendMenuA(b.window, MF_STRING, 3021, "Seite &2");
    AppendMenuA(b.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(b.file), "&Datei");
    AppendMenuA(b.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(b.edit), "&Bearbeiten");
    AppendMenuA(b.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(b.window), "&Fenster");
    AppendMenuA(b.bar, MF_STRING, 3030, "?");
    return b;
  }

  // "Eins" 3000, separator, "Zwei" 3001 (greyed), "&Drei\tStrg+D" 3002: 125 x 71 pixels.
  HMENU MakePopup() {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 3000, "&Eins");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING | MF_GRAYED | MF_DISABLED, 3001, "&Zwei");
    AppendMenuA(m, MF_STRING, 3002, "&Drei\tStrg+D");
    return m;
  }

  // The owner's menu messages, readable: menus are named through names.
  std::vector<std::string> Trace(HWND owner, const std::vector<std::pair<HMENU, std::string>>& names) {
    auto name = [&](LPARAM h) -> std::string {
      if (h == 0) return "null";
      for (const auto& n : names) {
        if (reinterpret_cast<LPARAM>(n.first) == h) return n.second;
      }
      return "?";
    };
    std::vector<std::string> out;
    for (const Entry& e : Rec().log) {
      if (e.hwnd != owner) continue;
      switch (e.msg) {
        case WM_ENTERMENULOOP: out.push_back("enter " + std::to_string(e.wParam)); break;
        case WM_INITMENU: out.push_back("init " + name(LPARAM(e.wParam))); break;
        case WM_INITMENUPOPUP:
          out.push_back("popup " + name(LPARAM(e.wParam)) + " " + std::to_string(LOWORD(e.lParam)));
          break;
        case WM_MENUSELECT: {
          std::string s = "select " + std::to_string(LOWORD(e.wParam));
          WORD flags = HIWORD(e.wParam);
          if (flags == 0xFFFF) {
            s += " closed";
          } else {
            if ((flags & MF_POPUP) != 0) s += " popup";
            if ((flags & MF_GRAYED) != 0) s += " grayed";
            if ((flags & MF_MOUSESELECT) != 0) s += " mouse";
          }
          out.push_back(s + " " + name(e.lParam));
          break;
        }
        case WM_EXITMENULOOP: out.push_back("exit " + std::to_string(e.wParam)); break;
        case WM_COMMAND:
          out.push_back("command " + std::to_string(LOWORD(e.wParam)) + " " +
                        std::to_string(HIWORD(e.wParam)) + " " + std::to_string(e.lParam));
          break;
        default: break;
      }
    }
    return out;
  }

  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }
  void Click(int x, int y, int button = HEADLESS_LEFT) {
    Headless_MouseMove(x, y);
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
  }
  // The topmost top-level window: an open popup level.
  HWND TopmostPopup() { return GetWindow(GetDesktopWindow(), GW_CHILD); }
};

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Entries and their states
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, AppendMenuAcceptsAndRefusesEntries) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  HMENU subsub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(subsub), "deeper"));
  HMENU dead = CreatePopupMenu();
  DestroyMenu(dead);
  int data = 0;
  struct Row {
    const char* what;
    HMENU menu;
    UINT flags;
    UINT_PTR id;
    LPCSTR item;
    BOOL expected;
  };
  const Row rows[] = {
      {"string", menu, MF_STRING, 3000, "&Neu", TRUE},
      {"string without text", menu, MF_STRING, 3001, nullptr, FALSE},
      {"separator without text", menu, MF_SEPARATOR, 3002, nullptr, TRUE},
      {"owner-drawn data is never read", menu, MF_OWNERDRAW, 3003, reinterpret_cast<LPCSTR>(&data), TRUE},
      {"greyed and checked", menu, MF_GRAYED | MF_DISABLED | MF_CHECKED, 3004, "x", TRUE},
      {"submenu", menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Sub", TRUE},
      {"menu into itself", menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "loop", FALSE},
      {"a menu into its own submenu", subsub, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "loop", FALSE},
      {"destroyed submenu", menu, MF_POPUP, reinterpret_cast<UINT_PTR>(dead), "gone", FALSE},
      {"into a destroyed menu", dead, MF_STRING, 1, "x", FALSE},
      {"into no menu", nullptr, MF_STRING, 1, "x", FALSE},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(AppendMenuA(r.menu, r.flags, r.id, r.item), r.expected) << r.what;
  }
  // Five entries went in; a sixth position does not exist.
  EXPECT_EQ(EnableMenuItem(menu, 4, MF_BYPOSITION | MF_ENABLED), 0u);
  EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYPOSITION | MF_ENABLED), 0xFFFFFFFFu);
}

TEST_F(MenuTest, EnableAndCheckByPositionCountSeparatorsAndAnswerThePreviousState) {
  HMENU m = MakePopup();  // Eins, separator, Zwei (greyed), Drei
  struct Step {
    bool check;     // CheckMenuItem, else EnableMenuItem
    UINT position;
    UINT flags;
    DWORD previous;
  };
  const Step steps[] = {
      {false, 2, MF_ENABLED, MF_GRAYED | MF_DISABLED},  // the entry after the separator
      {false, 2, MF_ENABLED, 0},                        // already enabled: no change
      {false, 3, MF_GRAYED | MF_DISABLED, 0},
      {false, 3, MF_GRAYED, MF_GRAYED | MF_DISABLED},
      {false, 1, MF_GRAYED, 0},                         // a separator has a position too
      {true, 0, MF_CHECKED, MF_UNCHECKED},
      {true, 0, MF_CHECKED, MF_CHECKED},
      {true, 0, MF_UNCHECKED, MF_CHECKED},
      {true, 4, MF_CHECKED, 0xFFFFFFFF},                // beyond the last entry
      {false, 99, MF_ENABLED, 0xFFFFFFFF},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    DWORD got = s.check ? CheckMenuItem(m, s.position, MF_BYPOSITION | s.flags)
                        : EnableMenuItem(m, s.position, MF_BYPOSITION | s.flags);
    EXPECT_EQ(got, s.previous) << "step " << i;
  }
  // By command id the entry is found in a submenu too.
  HMENU outer = CreatePopupMenu();
  AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "&Sub");
  EXPECT_EQ(CheckMenuItem(outer, 3002, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 3, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(outer, 4711, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MenuTest, DestroyMenuTakesItsSubmenusAlong) {
  Bar b = MakeBar();
  EXPECT_TRUE(DestroyMenu(b.bar));
  EXPECT_FALSE(DestroyMenu(b.bar));
  for (HMENU sub : {b.file, b.edit, b.window}) {
    EXPECT_EQ(EnableMenuItem(sub, 0, MF_BYPOSITION), 0xFFFFFFFFu);
    EXPECT_FALSE(AppendMenuA(sub, MF_STRING, 1, "x"));
  }
  // A new menu never answers to an old handle.
  HMENU fresh = CreatePopupMenu();
  EXPECT_NE(fresh, b.bar);
  EXPECT_FALSE(DestroyMenu(nullptr));
}

// ---------------------------------------------------------------------------------------------
// The menu bar in the frame
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, SetMenuTakesTheBarOutOfTheClientArea) {
  HWND w = Frame();
  RECT before;
  GetClientRect(w, &before);
  EXPECT_EQ(before.bottom, 300 - 8 - 19);
  Bar b = MakeBar();
  ASSERT_TRUE(SetMenu(w, b.bar));
  EXPECT_EQ(GetMenu(w), b.bar);
  RECT after;
  GetClientRect(w, &after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  // The window heard of its new client size.
  ASSERT_GE(Rec().Count(w, WM_SIZE), 1);
  LPARAM last = 0;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == w && e.msg == WM_SIZE) last = e.lParam;
  }
  EXPECT_EQ(HIWORD(last), after.bottom);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.y, kFrameY + kBandTop + GetSystemMetrics(SM_CYMENU));

  ASSERT_TRUE(SetMenu(w, nullptr));
  EXPECT_EQ(GetMenu(w), nullptr);
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom);

  HWND child = Child(w, 5, 0, 0, 50, 50);
  EXPECT_FALSE(SetMenu(child, b.bar));
  EXPECT_EQ(GetMenu(child), nullptr);
  HMENU dead = CreateMenu();
  DestroyMenu(dead);
  EXPECT_FALSE(SetMenu(w, dead));
  EXPECT_FALSE(DrawMenuBar(w));  // no bar
  EXPECT_FALSE(SetMenu(nullptr, b.bar));
}

TEST_F(MenuTest, WindowWithMenuBarAndPaintedContentIsWrittenAsPng) {
  HWND w = Frame();
  Bar b = MakeBar();
  On(w, WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r{10, 10, 110, 60};
    HBRUSH brush = CreateSolidBrush(RGB(0x20, 0xA0, 0x40));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    RECT text{10, 70, 300, 90};
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "Seite 1 von 3", -1, &text, DT_SINGLELINE);
    EndPaint(h, &ps);
    return true;
  });
  SetMenu(w, b.bar);
  EnableMenuItem(b.bar, 3, MF_BYPOSITION | MF_GRAYED);
  DrawMenuBar(w);
  UpdateWindow(w);
  // The mnemonic of "&Datei": the label is centred in 4..53 (text at x 11), and vertically in the
  // band (text top 26), so the underline lies on row 26 + 11 = 37 under x 11..17.
  EXPECT_EQ(Headless_GetPixel(w, 11, 37), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(Headless_GetPixel(w, 17, 37), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(Headless_GetPixel(w, 18, 37), GetSysColor(COLOR_MENU));
  // "&Bearbeiten" is 84 wide from x 53: its B starts at 60.
  EXPECT_EQ(Headless_GetPixel(w, 60, 37), GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(Headless_GetPixel(w, 59, 37), GetSysColor(COLOR_MENU));
  // The greyed "?" (no mnemonic) and the empty rest of the band.
  EXPECT_EQ(Headless_GetPixel(w, 300, 30), GetSysColor(COLOR_MENU));
  // The client area starts below the band; the painted content is there.
  EXPECT_EQ(Headless_GetPixel(w, 4 + 10, kBandTop + 19 + 10), RGB(0x20, 0xA0, 0x40));
  EXPECT_EQ(Headless_GetPixel(w, 4 + 9, kBandTop + 19 + 10), GetSysColor(COLOR_BTNFACE));

  // A frame redrawn later (here: a new title) keeps the bar.
  SetWindowTextA(w, "Vexa - Projekt");
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(Headless_GetPixel(w, 11, 37), GetSysColor(COLOR_MENUTEXT));

  std::string path = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/menu_window.png";
  ASSERT_TRUE(Headless_WritePng(w, path.c_str()));
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 100);
}

TEST_F(MenuTest, BarDrivenByKeyboardPostsTheCommandAfterTheLoop) {
  HWND w = Frame();
  Bar b = MakeBar();
  SetMenu(w, b.bar);
  Pump();
  Rec().Clear();
  // Alt alone highlights "&Datei"; Right moves to "&Bearbeiten"; Down opens it with its first
  // entry selected; Down selects the second; Return chooses it.
  Key(VK_MENU);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  Pump();
  std::vector<std::pair<HMENU, std::string>> names{{b.bar, "bar"}, {b.edit, "edit"}};
  EXPECT_EQ(Trace(w, names), (Strings{"enter 0", "init bar", "select 0 popup bar",
                                      "select 1 popup bar", "popup edit 1", "select 3010 edit",
                                      "select 3011 edit", "select 0 closed null", "exit 0",
                                      "command 3011 0 0"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuTest, BarKeysTable) {
  struct Row {
    const char* what;
    std::vector<std::pair<int, bool>> keys;  // virtual key, down; key 0: let the loop run
    std::vector<int> commands;               // WM_COMMAND ids the window gets
    int loops;                               // menu loops entered
    int beeps;
  };
  const Row rows[] = {
      {"F10 then Return opens Datei, Return chooses Neu",
       {{VK_F10, true}, {VK_F10, false}, {VK_RETURN, true}, {VK_RETURN, true}}, {3000}, 1, 0},
      {"Alt+B opens Bearbeiten by its mnemonic, K chooses Kopieren",
       {{VK_MENU, true}, {'B', true}, {'B', false}, {VK_MENU, false}, {'K', true}}, {3010}, 1, 0},
      {"Alt+X has no entry: a beep, no loop", {{VK_MENU, true}, {'X', true}, {'X', false},
                                               {VK_MENU, false}}, {}, 0, 1},
      {"Escape from a popup goes back to the bar, which goes on",
       {{VK_MENU, true}, {VK_MENU, false}, {VK_DOWN, true}, {VK_ESCAPE, true}, {VK_RIGHT, true},
        {VK_RETURN, true}, {VK_RETURN, true}}, {3010}, 1, 0},
      {"a second Escape leaves the bar",
       {{VK_MENU, true}, {VK_MENU, false}, {VK_DOWN, true}, {VK_ESCAPE, true}, {VK_ESCAPE, true},
        {VK_RETURN, true}}, {}, 1, 0},
      {"Alt again closes the bar and does not reopen it",
       {{VK_MENU, true}, {VK_MENU, false}, {VK_MENU, true}, {VK_MENU, false}}, {}, 1, 0},
      {"Left wraps to the last entry, which is a command",
       {{VK_F10, true}, {VK_LEFT, true}, {VK_RETURN, true}}, {3030}, 1, 0},
      {"Right from Datei's popup opens Bearbeiten's with its first entry",
       {{VK_F10, true}, {VK_DOWN, true}, {VK_RIGHT, true}, {VK_RETURN, true}}, {3010}, 1, 0},
      {"a mnemonic inside a popup: Fenster, then 2",
       {{VK_MENU, true}, {'F', true}, {VK_MENU, false}, {'2', true}}, {3021}, 1, 0},
      {"Shift+F10 is the context menu, not the bar",
       {{VK_SHIFT, true}, {VK_F10, true}, {0, true}, {VK_F10, false}, {VK_SHIFT, false}}, {}, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Headless_Reset();  // releases every key the previous row left down
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = Frame();
    Bar b = MakeBar();
    SetMenu(w, b.bar);
    Pump();
    Rec().Clear();
    for (const auto& [vk, down] : r.keys) {
      if (vk == 0) {
        Pump();  // GetAsyncKeyState answers the keyboard now, so Shift must still be down
      } else {
        Headless_Key(vk, down ? TRUE : FALSE);
      }
    }
    Pump();
    std::vector<int> commands;
    for (const Entry& e : Rec().log) {
      if (e.hwnd == w && e.msg == WM_COMMAND) commands.push_back(LOWORD(e.wParam));
    }
    EXPECT_EQ(commands, r.commands);
    EXPECT_EQ(Rec().Count(w, WM_ENTERMENULOOP), r.loops);
    EXPECT_EQ(Rec().Count(w, WM_EXITMENULOOP), r.loops);
    EXPECT_EQ(Headless_BeepCount(), r.beeps);
    DestroyMenu(b.bar);
  }
}

TEST_F(MenuTest, BarDrivenByMouseOpensBelowTheEntryAndHighlightsIt) {
  HWND w = Frame();
  Bar b = MakeBar();
  SetMenu(w, b.bar);
  UpdateWindow(w);
  Pump();
  Rec().Clear();
  RECT popupRect{};
  COLORREF highlight = 0;
  COLORREF checkPixel = 0;
  COLORREF uncheckedPixel = 0;
  int step = 0;
  WhenIdle([&] {
    if (step++ != 0) return;
    HWND popup = TopmostPopup();
    GetWindowRect(popup, &popupRect);
    highlight = Headless_GetPixel(w, 137 + 2, kBandTop + 2);
    // "&Seite 1" is checked: a tick in the check column (row 3..22, middle 12); the tick's
    // first column starts 4 - 2 - 1 = 1 pixel above the middle. "Seite &2" (22..41) is not.
    checkPixel = Headless_GetPixel(popup, 3 + 6, 12 - 4 + 3);
    uncheckedPixel = Headless_GetPixel(popup, 3 + 6, (22 + 41) / 2 - 4 + 3);
    // The second entry, "Seite &2", is clicked.
    Click(popupRect.left + 20, popupRect.top + 3 + 19 + 9);
  });
  // A press on "&Fenster" (window x 137..200) opens its popup; the release there keeps it open.
  Click(kFrameX + 150, kFrameY + kBandTop + 5);
  Pump();
  EXPECT_EQ(popupRect.left, kFrameX + 137);
  EXPECT_EQ(popupRect.top, kFrameY + kBandTop + 19);
  EXPECT_EQ(highlight, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(checkPixel, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(uncheckedPixel, GetSysColor(COLOR_MENU));
  std::vector<std::pair<HMENU, std::string>> names{{b.bar, "bar"}, {b.window, "window"}};
  EXPECT_EQ(Trace(w, names), (Strings{"enter 0", "init bar", "select 2 popup mouse bar",
                                      "popup window 2", "select 3021 mouse window",
                                      "select 0 closed null", "exit 0", "command 3021 0 0"}));
  // After the loop the bar is drawn without highlight again.
  EXPECT_EQ(Headless_GetPixel(w, 137 + 2, kBandTop + 2), GetSysColor(COLOR_MENU));
}

TEST_F(MenuTest, OwnerDrawnBarEntriesAreMeasuredAndDrawnInTheBand) {
  HWND w = Frame();
  HMENU bar = CreateMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "&Neu");
  AppendMenuA(bar, MF_STRING, 3000, "&Ende");  // 4 letters: x 4..46
  AppendMenuA(bar, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub), nullptr);
  std::vector<DRAWITEMSTRUCT> drawn;
  On(w, WM_MEASUREITEM, [](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    mis->itemWidth = 30;
    mis->itemHeight = 10;
    return true;
  });
  On(w, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT*) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    drawn.push_back(*dis);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0xFF));
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
    return true;
  });
  SetMenu(w, bar);
  UpdateWindow(w);
  ASSERT_FALSE(drawn.empty());
  const DRAWITEMSTRUCT& d = drawn.back();
  EXPECT_EQ(d.CtlType, ODT_MENU);
  EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(bar));
  EXPECT_EQ(d.rcItem.left, 46);
  EXPECT_EQ(d.rcItem.right, 76);
  EXPECT_EQ(d.rcItem.top, kBandTop);
  EXPECT_EQ(d.rcItem.bottom, kBandTop + 19);  // a bar entry is as high as the band
  EXPECT_EQ(Headless_GetPixel(w, 46, kBandTop), RGB(0, 0, 0xFF));
  EXPECT_EQ(Headless_GetPixel(w, 76, kBandTop), GetSysColor(COLOR_MENU));
  // A click on it opens its popup; the owner is told the entry is selected.
  WhenIdle([&] {
    Headless_SetIdleHook(nullptr, nullptr);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  });
  Click(kFrameX + 50, kFrameY + kBandTop + 5);
  Pump();
  EXPECT_EQ(Trace(w, {{bar, "bar"}, {sub, "sub"}}).at(2), "select 1 popup mouse bar");
  bool selectedOnce = std::any_of(drawn.begin(), drawn.end(), [](const DRAWITEMSTRUCT& e) {
    return (e.itemState & ODS_SELECTED) != 0;
  });
  EXPECT_TRUE(selectedOnce);                               // highlighted while open
  EXPECT_EQ(drawn.back().itemState & ODS_SELECTED, 0u);  // drawn plain again after the loop
}

TEST_F(MenuTest, ClickOutsideTheMenusDismissesTheBar) {
  HWND w = Frame();
  Bar b = MakeBar();
  SetMenu(w, b.bar);
  Pump();
  Rec().Clear();
  WhenIdle([&] {
    Headless_SetIdleHook(nullptr, nullptr);
    Click(kFrameX + 300, kFrameY + 200);  // the client area, far from every popup
  });
  Click(kFrameX + kBandLeft + 10, kFrameY + kBandTop + 5);
  Pump();
  EXPECT_EQ(Rec().Count(w, WM_COMMAND), 0);
  EXPECT_EQ(Rec().Count(w, WM_EXITMENULOOP), 1);
  EXPECT_EQ(TopmostPopup(), w);  // the popup window is gone
}

// ---------------------------------------------------------------------------------------------
// TrackPopupMenu
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, ScriptedChoiceWithReturnCmdAnswersTheIdAndPostsNothing) {
  HWND w = Frame();
  HMENU m = MakePopup();
  Headless_ScriptMenuChoice(3002);
  BOOL got = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, 150, 150, 0, w, nullptr);
  EXPECT_EQ(got, 3002);
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  Pump();
  EXPECT_EQ(Trace(w, {{m, "pop"}}), (Strings{"enter 1", "init pop", "popup pop 0",
                                             "select 3002 mouse pop", "select 0 closed null",
                                             "exit 1"}));
  EXPECT_EQ(TopmostPopup(), w);
}

TEST_F(MenuTest, ScriptedChoicesTable) {
  struct Row {
    const char* what;
    UINT flags;
    UINT script;
    BOOL result;
    int command;  // posted WM_COMMAND id, 0 for none
  };
  const Row rows[] = {
      {"a command without TPM_RETURNCMD is posted", 0, 3000, TRUE, 3000},
      {"TPM_NONOTIFY posts nothing", TPM_NONOTIFY, 3000, TRUE, 0},
      {"a greyed entry cannot be chosen", TPM_RETURNCMD, 3001, 0, 0},
      {"an id no entry has dismisses", TPM_RETURNCMD, 4711, 0, 0},
      {"0 dismisses", TPM_RETURNCMD, 0, 0, 0},
      {"an entry of a submenu", TPM_RETURNCMD, 3100, 3100, 0},
      {"an entry under a greyed submenu cannot be chosen", TPM_RETURNCMD, 3200, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HWND w = Frame();
    HMENU m = MakePopup();
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 3100, "Unten");
    AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
    HMENU greySub = CreatePopupMenu();
    AppendMenuA(greySub, MF_STRING, 3200, "Weg");
    AppendMenuA(m, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(greySub), "&Weg");
    Headless_ScriptMenuChoice(r.script);
    EXPECT_EQ(TrackPopupMenu(m, r.flags, 10, 10, 0, w, nullptr), r.result);
    Pump();
    int command = 0;
    for (const Entry& e : Rec().log) {
      if (e.hwnd == w && e.msg == WM_COMMAND) command = LOWORD(e.wParam);
    }
    EXPECT_EQ(command, r.command);
    DestroyWindow(w);
    DestroyMenu(m);
    Rec().Clear();
  }
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
}

TEST_F(MenuTest, AlignmentFlagsPlaceThePopupAndKeepItOnScreen) {
  HWND w = Frame();
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  // MakePopup is 125 x 71: 19 + 28 ("Drei") + 16 + 42 ("Strg+D") + 14 + 6 wide, 3 rows of 19,
  // a separator of 8 and the frame high.
  struct Row {
    UINT flags;
    int x, y;
    RECT expected;
  };
  const Row rows[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, 50, 60, {50, 60, 175, 131}},
      {TPM_RIGHTALIGN, 300, 60, {175, 60, 300, 131}},
      {TPM_CENTERALIGN, 300, 60, {238, 60, 363, 131}},
      {TPM_BOTTOMALIGN, 50, 300, {50, 229, 175, 300}},
      {TPM_VCENTERALIGN, 50, 300, {50, 265, 175, 336}},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 100, 50, {0, 0, 125, 71}},  // pushed back on screen
      {TPM_LEFTALIGN, sw - 10, sh - 10, {sw - 125, sh - 71, sw, sh}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "flags " << r.flags << " at " << r.x << "," << r.y);
    HMENU m = MakePopup();
    RECT got{};
    WhenIdle([&] {
      GetWindowRect(TopmostPopup(), &got);
      Key(VK_ESCAPE);
    });
    EXPECT_EQ(TrackPopupMenu(m, r.flags | TPM_RETURNCMD, r.x, r.y, 0, w, nullptr), 0);
    EXPECT_EQ(got.left, r.expected.left);
    EXPECT_EQ(got.top, r.expected.top);
    EXPECT_EQ(got.right, r.expected.right);
    EXPECT_EQ(got.bottom, r.expected.bottom);
    DestroyMenu(m);
  }
}

TEST_F(MenuTest, KeyboardInAPopupSkipsSeparatorsAndChoosesWithReturnOrMnemonic) {
  struct Row {
    const char* what;
    std::vector<int> keys;
    BOOL result;
    std::vector<int> selected;  // WM_MENUSELECT ids before the closing one
  };
  const Row rows[] = {
      {"Down Down Down Return", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 3002, {3000, 3001, 3002}},
      {"Up wraps to the last entry", {VK_UP, VK_RETURN}, 3002, {3002}},
      {"Return on the greyed entry does nothing", {VK_DOWN, VK_DOWN, VK_RETURN}, 0, {3000, 3001}},
      {"a mnemonic chooses", {'D'}, 3002, {3002}},
      {"the mnemonic of a greyed entry only selects it", {'Z'}, 0, {3001}},
      {"Escape dismisses", {VK_DOWN, VK_ESCAPE, VK_RETURN}, 0, {3000}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HWND w = Frame();
    HMENU m = MakePopup();
    for (int vk : r.keys) Key(vk);
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 20, 20, 0, w, nullptr), r.result);
    std::vector<int> selected;
    for (const Entry& e : Rec().log) {
      if (e.hwnd == w && e.msg == WM_MENUSELECT && HIWORD(e.wParam) != 0xFFFF) {
        selected.push_back(LOWORD(e.wParam));
      }
    }
    EXPECT_EQ(selected, r.selected);
    Pump();  // keys left over after an early end go to the window
    DestroyWindow(w);
    DestroyMenu(m);
    Rec().Clear();
  }
}

TEST_F(MenuTest, MouseInAPopupOpensSubmenusAndChoosesOnRelease) {
  HWND w = Frame();
  HMENU m = MakePopup();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "&Unten");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");  // row 4: y 3+19+8+19+19
  RECT subRect{};
  int step = 0;
  WhenIdle([&] {
    switch (step++) {
      case 0:
        Headless_MouseMove(40 + 20, 40 + 3 + 19 + 8 + 19 + 19 + 9);  // over "&Mehr"
        break;
      case 1:
        GetWindowRect(TopmostPopup(), &subRect);
        Click(subRect.left + 20, subRect.top + 3 + 9);
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 40, 40, 0, w, nullptr), 3100);
  // The submenu opened at the right of the menu (125 wide: x 40..165), level with its entry.
  EXPECT_EQ(subRect.left, 40 + 125 - 3);
  EXPECT_EQ(subRect.top, 40 + 3 + 19 + 8 + 19 + 19 - 3);
  EXPECT_EQ(Trace(w, {{m, "pop"}, {sub, "sub"}}),
            (Strings{"enter 1", "init pop", "popup pop 0", "select 4 popup mouse pop",
                     "popup sub 4", "select 3100 mouse sub", "select 0 closed null", "exit 1"}));
}

TEST_F(MenuTest, RightButtonChoosesOnlyWithTpmRightButton) {
  for (UINT flags : {UINT(TPM_RETURNCMD), UINT(TPM_RETURNCMD | TPM_RIGHTBUTTON)}) {
    HWND w = Frame();
    HMENU m = MakePopup();
    int step = 0;
    WhenIdle([&] {
      if (step++ == 0) Click(60, 60 + 3 + 9, HEADLESS_RIGHT);  // over "&Eins"
    });
    BOOL expected = (flags & TPM_RIGHTBUTTON) != 0 ? 3000 : 0;
    EXPECT_EQ(TrackPopupMenu(m, flags, 50, 60, 0, w, nullptr), expected) << flags;
    DestroyWindow(w);
    DestroyMenu(m);
  }
}

TEST_F(MenuTest, OwnerDrawnEntriesAreMeasuredAndDrawnByTheOwner) {
  HWND w = Frame();
  HMENU m = CreatePopupMenu();
  static int itemA = 0;
  static int itemB = 0;
  AppendMenuA(m, MF_OWNERDRAW, 3000, reinterpret_cast<LPCSTR>(&itemA));
  AppendMenuA(m, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, 3001, reinterpret_cast<LPCSTR>(&itemB));
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<COLORREF> painted;
  On(w, WM_MEASUREITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    measured.push_back(*mis);
    mis->itemWidth = 150;
    mis->itemHeight = mis->itemID == 3000 ? 24 : 30;
    *r = TRUE;
    return true;
  });
  On(w, WM_DRAWITEM, [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
    drawn.push_back(*dis);
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0, 0));
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
    painted.push_back(Headless_GetDCPixel(dis->hDC, dis->rcItem.left, dis->rcItem.top));
    *r = TRUE;
    return true;
  });
  Headless_ScriptMenuChoice(3000);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 3000);
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].CtlType, ODT_MENU);
  EXPECT_EQ(measured[0].itemID, 3000u);
  EXPECT_EQ(measured[0].itemData, reinterpret_cast<ULONG_PTR>(&itemA));
  EXPECT_EQ(measured[1].itemData, reinterpret_cast<ULONG_PTR>(&itemB));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].CtlType, ODT_MENU);
  EXPECT_EQ(drawn[0].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].hwndItem, reinterpret_cast<HWND>(m));
  EXPECT_EQ(drawn[0].itemState, 0u);
  EXPECT_EQ(drawn[1].itemState, ODS_GRAYED | ODS_CHECKED);
  // Entries lie inside the 3-pixel frame, one below the other, at their measured size.
  EXPECT_EQ(drawn[0].rcItem.left, 3);
  EXPECT_EQ(drawn[0].rcItem.top, 3);
  EXPECT_EQ(drawn[0].rcItem.right - drawn[0].rcItem.left, 150);
  EXPECT_EQ(drawn[0].rcItem.bottom, 3 + 24);
  EXPECT_EQ(drawn[1].rcItem.top, 3 + 24);
  EXPECT_EQ(drawn[1].rcItem.bottom, 3 + 24 + 30);
  EXPECT_EQ(painted, (std::vector<COLORREF>{RGB(0xFF, 0, 0), RGB(0xFF, 0, 0)}));
}

TEST_F(MenuTest, PopupPixelsShowSelectionAndGreyedText) {
  HWND w = Frame();
  HMENU m = MakePopup();
  COLORREF selectedRow = 0, plainRow = 0, greyUnderline = 0, textUnderline = 0;
  WhenIdle([&] {
    HWND popup = TopmostPopup();
    // Row 0 "&Eins" is selected (Down below): highlight at its right end.
    selectedRow = Headless_GetPixel(popup, 120, 3 + 2);
    plainRow = Headless_GetPixel(popup, 120, 3 + 19 + 8 + 2);
    // Labels start at x 3 + 19 = 22 and lie centred in 19-pixel rows (text top +3): the
    // mnemonic underline is 11 below the text top. "&Zwei" is greyed; "&Drei" is not.
    greyUnderline = Headless_GetPixel(popup, 22, 3 + 19 + 8 + 3 + 11);
    textUnderline = Headless_GetPixel(popup, 22, 3 + 19 + 8 + 19 + 3 + 11);
    Key(VK_ESCAPE);
  });
  Key(VK_DOWN);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 30, 30, 0, w, nullptr), 0);
  EXPECT_EQ(selectedRow, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(plainRow, GetSysColor(COLOR_MENU));
  EXPECT_EQ(greyUnderline, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(textUnderline, GetSysColor(COLOR_MENUTEXT));
}

TEST_F(MenuTest, AHiddenHelperWindowOwnsThePopupAndGetsItsMessages) {
  // The toolkit tracks its popups with a hidden helper window owned by the gadget's window,
  // while the keyboard focus stays where it was.
  HWND w = Frame();
  HWND helper = CreateWindowExA(WS_EX_TRANSPARENT, kClass, nullptr, 0, 0, 0, 0, 0, w, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(helper, nullptr);
  HMENU m = MakePopup();
  Rec().Clear();
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, 60, 60, 0, helper, nullptr), 3002);
  EXPECT_EQ(Trace(helper, {{m, "pop"}}),
            (Strings{"enter 1", "init pop", "popup pop 0", "select 3002 pop",
                     "select 0 closed null", "exit 1"}));
  EXPECT_TRUE(Trace(w, {{m, "pop"}}).empty());
  EXPECT_EQ(GetFocus(), w);
}

TEST_F(MenuTest, OtherMessagesAreDispatchedWhileAMenuIsOpen) {
  HWND w = Frame();
  HMENU m = MakePopup();
  SetTimer(w, 5, 100, nullptr);
  PostMessageA(w, WM_USER + 1, 0, 0);
  // Nothing chooses: timers alone keep the queue alive, so the headless loop gives up after a
  // while instead of hanging, having served the posted message and the timer meanwhile.
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 0);
  EXPECT_EQ(Rec().Count(w, WM_USER + 1), 1);
  EXPECT_GE(Rec().Count(w, WM_TIMER), 1);
  EXPECT_EQ(Rec().Count(w, WM_EXITMENULOOP), 1);
  KillTimer(w, 5);
}

// ---------------------------------------------------------------------------------------------
// Robustness
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, TrackPopupMenuRefusesBadArgumentsAndASecondLoop) {
  HWND w = Frame();
  HMENU m = MakePopup();
  HMENU empty = CreatePopupMenu();
  EXPECT_EQ(TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, w, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, w, nullptr), 0);
  BOOL nested = -1;
  On(w, WM_INITMENUPOPUP, [&](HWND h, UINT, WPARAM, LPARAM, LRESULT*) {
    nested = TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, h, nullptr);
    return true;
  });
  Headless_ScriptMenuChoice(3000);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, w, nullptr), 3000);
  EXPECT_EQ(nested, 0);
}

TEST_F(MenuTest, OwnerDestroyedDuringTheLoopEndsItSafely) {
  HWND w = Frame();
  HMENU m = MakePopup();
  On(w, WM_MENUSELECT, [](HWND h, UINT, WPARAM wp, LPARAM, LRESULT*) {
    if (HIWORD(wp) != 0xFFFF) DestroyWindow(h);
    return true;
  });
  Key(VK_DOWN);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr);  // no popup left behind
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuTest, MenuDestroyedDuringTheLoopDismissesIt) {
  HWND w = Frame();
  HMENU m = MakePopup();
  WhenIdle([&] { DestroyMenu(m); });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 0);
  EXPECT_EQ(TopmostPopup(), w);
  EXPECT_EQ(Rec().Count(w, WM_EXITMENULOOP), 1);
}

TEST_F(MenuTest, QuitDuringTheLoopEndsItAndStaysQueued) {
  HWND w = Frame();
  HMENU m = MakePopup();
  WhenIdle([&] { PostQuitMessage(7); });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 0);
  Headless_SetIdleHook(nullptr, nullptr);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Editing menus: removing and inserting entries, and the menu bar's end with its window
// ---------------------------------------------------------------------------------------------

// Whether the entry at a position of m carries id: a scripted choice of id succeeds, and fails
// once that position is greyed.
bool IdAtPosition(HMENU m, HWND owner, UINT position, UINT id) {
  DWORD old = EnableMenuItem(m, position, MF_BYPOSITION | MF_GRAYED);
  if (old == 0xFFFFFFFF) return false;
  Headless_ScriptMenuChoice(id);
  BOOL whileGreyed = TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
  EnableMenuItem(m, position, MF_BYPOSITION | old);
  Headless_ScriptMenuChoice(id);
  BOOL enabled = TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
  return whileGreyed == 0 && enabled == BOOL(id);
}

TEST_F(MenuTest, DeleteMenuRemovesByPositionOrCommandAndDestroysTheSubmenu) {
  HWND w = Frame();
  HMENU m = MakePopup();  // 3000, separator, 3001, 3002
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "Tief");
  AppendMenuA(sub, MF_STRING, 3101, "Tiefer");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
  ASSERT_EQ(GetMenuItemCount(m), 5);
  ASSERT_EQ(GetMenuItemCount(sub), 2);

  EXPECT_TRUE(DeleteMenu(m, 1, MF_BYPOSITION));  // the separator counts as a position
  EXPECT_EQ(GetMenuItemCount(m), 4);
  // "Zwei" 3001 is the greyed one: its state marks its position.
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
  EXPECT_TRUE(DeleteMenu(m, 3002, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(CheckMenuItem(m, 3002, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
  // By command, the entry is found in a submenu and taken out of that one.
  EXPECT_TRUE(DeleteMenu(m, 3100, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(m), 3);
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  // The submenu entry is the last position; deleting it destroys the submenu.
  EXPECT_TRUE(DeleteMenu(m, 2, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 2);
  EXPECT_EQ(GetMenuItemCount(sub), -1);
  EXPECT_TRUE(IdAtPosition(m, w, 0, 3000));
  // "Zwei" 3001 is the greyed one: its state marks its position.
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
}

struct RemovalRow {
  const char* what;
  UINT item;
  UINT flags;
};

TEST_F(MenuTest, DeleteAndRemoveMenuRefuseEntriesThatAreNotThere) {
  HMENU m = MakePopup();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
  const RemovalRow rows[] = {
      {"position past the end", 5, MF_BYPOSITION},
      {"position far past the end", 0xFFFFFFFF, MF_BYPOSITION},
      {"unknown command", 4242, MF_BYCOMMAND},
      {"a separator has no command", 0, MF_BYCOMMAND},
  };
  for (const RemovalRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(DeleteMenu(m, row.item, row.flags));
    EXPECT_FALSE(RemoveMenu(m, row.item, row.flags));
    EXPECT_EQ(GetMenuItemCount(m), 5);
  }
  EXPECT_FALSE(DeleteMenu(nullptr, 0, MF_BYPOSITION));
  EXPECT_FALSE(RemoveMenu(reinterpret_cast<HMENU>(uintptr_t(0x12345)), 0, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(nullptr), -1);
  EXPECT_EQ(GetMenuItemCount(sub), 0);
}

TEST_F(MenuTest, RemoveMenuLeavesTheSubmenuToTheCaller) {
  HWND w = Frame();
  HMENU m = MakePopup();
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "Tief");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
  ASSERT_TRUE(RemoveMenu(m, 4, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  // The removed submenu is the caller's: the old menu's end no longer takes it along, and it
  // can be used on its own or in another menu.
  ASSERT_TRUE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  HMENU other = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(other, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Anderswo"));
  Headless_ScriptMenuChoice(3100);
  EXPECT_EQ(TrackPopupMenu(other, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 3100);
  // Removing a plain entry by command leaves nothing behind either.
  ASSERT_TRUE(RemoveMenu(other, 3100, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(sub), 0);
}

MENUITEMINFOA ItemInfo(UINT mask, UINT type, UINT state, UINT id, const char* text) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof(MENUITEMINFOA);
  info.fMask = mask;
  info.fType = type;
  info.fState = state;
  info.wID = id;
  info.dwTypeData = const_cast<char*>(text);
  return info;
}

TEST_F(MenuTest, InsertMenuItemPlacesEntriesByPositionOrBeforeACommand) {
  HWND w = Frame();
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 3000, "A");
  AppendMenuA(m, MF_STRING, 3001, "B");
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "Tief");
  AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Mehr");
  const UINT kText = MIIM_ID | MIIM_STRING | MIIM_FTYPE;

  MENUITEMINFOA first = ItemInfo(kText, MFT_STRING, 0, 3010, "Vorne");
  ASSERT_TRUE(InsertMenuItemA(m, 0, TRUE, &first));
  MENUITEMINFOA past = ItemInfo(kText, MFT_STRING, 0, 3011, "Hinten");
  ASSERT_TRUE(InsertMenuItemA(m, 99, TRUE, &past));  // past the end: appended
  MENUITEMINFOA before = ItemInfo(kText | MIIM_STATE, MFT_STRING, MFS_CHECKED, 3012, "Vor B");
  ASSERT_TRUE(InsertMenuItemA(m, 3001, FALSE, &before));
  // Before a command of a submenu: into that submenu.
  MENUITEMINFOA deep = ItemInfo(kText | MIIM_STATE, MFT_STRING, MFS_GRAYED, 3110, "Vor Tief");
  ASSERT_TRUE(InsertMenuItemA(m, 3100, FALSE, &deep));
  MENUITEMINFOA separator = ItemInfo(MIIM_FTYPE, MFT_SEPARATOR, 0, 0, nullptr);
  ASSERT_TRUE(InsertMenuItemA(m, 1, TRUE, &separator));

  // Vorne 3010, separator, A 3000, Vor B 3012, B 3001, Mehr, Hinten 3011.
  ASSERT_EQ(GetMenuItemCount(m), 7);
  ASSERT_EQ(GetMenuItemCount(sub), 2);
  const std::pair<UINT, UINT> expected[] = {{0, 3010}, {2, 3000}, {3, 3012}, {4, 3001}, {6, 3011}};
  for (const auto& [position, id] : expected) {
    SCOPED_TRACE(position);
    EXPECT_TRUE(IdAtPosition(m, w, position, id));
  }
  EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION), 0u);  // the separator is at 1
  EXPECT_EQ(CheckMenuItem(m, 3012, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(sub, 0, MF_BYPOSITION), MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(CheckMenuItem(sub, 3100, MF_BYCOMMAND), 0u);  // still there, now at 1
  EXPECT_EQ(EnableMenuItem(sub, 1, MF_BYPOSITION | MF_GRAYED), 0u);
  EXPECT_EQ(EnableMenuItem(sub, 3100, MF_BYCOMMAND), MF_GRAYED);
}

TEST_F(MenuTest, InsertMenuItemMakesSubmenuAndOwnerDrawnEntries) {
  HWND w = Frame();
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 3000, "A");
  HMENU sub = CreatePopupMenu();
  AppendMenuA(sub, MF_STRING, 3100, "Tief");
  MENUITEMINFOA popup = ItemInfo(MIIM_SUBMENU | MIIM_STRING, 0, 0, 0, "&Mehr");
  popup.hSubMenu = sub;
  ASSERT_TRUE(InsertMenuItemA(m, 0, TRUE, &popup));
  Headless_ScriptMenuChoice(3100);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 3100);
  // The submenu now belongs to the menu: it goes with it.
  MENUITEMINFOA drawn = ItemInfo(MIIM_FTYPE | MIIM_ID | MIIM_DATA, MFT_OWNERDRAW, 0, 3001, nullptr);
  drawn.dwItemData = 0xABCD;
  ASSERT_TRUE(InsertMenuItemA(m, 2, TRUE, &drawn));
  ULONG_PTR measuredData = 0;
  UINT measuredId = 0;
  Rec().anyWindow[WM_MEASUREITEM] = [&](HWND, UINT, WPARAM, LPARAM lp, LRESULT* r) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    measuredData = mi->itemData;
    measuredId = mi->itemID;
    mi->itemWidth = 40;
    mi->itemHeight = 20;
    *r = TRUE;
    return true;
  };
  Headless_ScriptMenuChoice(3001);
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 3001);
  EXPECT_EQ(measuredId, 3001u);
  EXPECT_EQ(measuredData, ULONG_PTR(0xABCD));
  ASSERT_TRUE(DestroyMenu(m));
  EXPECT_EQ(GetMenuItemCount(sub), -1);
}

TEST_F(MenuTest, InsertMenuItemRefusesBadDescriptions) {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 3000, "A");
  HMENU outer = CreatePopupMenu();
  AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "&Innen");
  struct Row {
    const char* what;
    MENUITEMINFOA info;
    UINT item;
    BOOL byPosition;
  };
  MENUITEMINFOA good = ItemInfo(MIIM_ID | MIIM_STRING, 0, 0, 3001, "B");
  MENUITEMINFOA smallSize = good;
  smallSize.cbSize = sizeof(MENUITEMINFOA) - 8;
  MENUITEMINFOA bitmapMask = good;
  bitmapMask.fMask |= 0x0080;  // item bitmaps: not offered
  MENUITEMINFOA oddType = ItemInfo(MIIM_FTYPE | MIIM_ID, 0x0200, 0, 3001, nullptr);
  MENUITEMINFOA self = ItemInfo(MIIM_SUBMENU | MIIM_STRING, 0, 0, 0, "Ich");
  self.hSubMenu = m;
  MENUITEMINFOA ancestor = self;
  ancestor.hSubMenu = outer;
  MENUITEMINFOA deadSub = self;
  deadSub.hSubMenu = reinterpret_cast<HMENU>(uintptr_t(0x77));
  const Row rows[] = {
      {"cbSize", smallSize, 0, TRUE},
      {"unknown mask", bitmapMask, 0, TRUE},
      {"unknown type", oddType, 0, TRUE},
      {"no such command", good, 4242, FALSE},
      {"itself as submenu", self, 0, TRUE},
      {"its holder as submenu", ancestor, 0, TRUE},
      {"a bad submenu", deadSub, 0, TRUE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(InsertMenuItemA(m, row.item, row.byPosition, &row.info));
    EXPECT_EQ(GetMenuItemCount(m), 1);
  }
  EXPECT_FALSE(InsertMenuItemA(m, 0, TRUE, nullptr));
  EXPECT_FALSE(InsertMenuItemA(nullptr, 0, TRUE, &good));
  EXPECT_TRUE(InsertMenuItemA(m, 0, TRUE, &good));
  EXPECT_EQ(GetMenuItemCount(m), 2);
}

TEST_F(MenuTest, EntriesRemovedFromAnOpenPopupAreGoneAtOnce) {
  HWND w = Frame();
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_STRING, 3000, "&Eins");
  AppendMenuA(m, MF_STRING, 3001, "&Zwei");
  AppendMenuA(m, MF_STRING, 3002, "&Drei");
  int step = 0;
  LONG heightOpen = 0;
  LONG heightAfter = 0;
  WhenIdle([&] {
    HWND popup = TopmostPopup();
    RECT r{};
    switch (step++) {
      case 0:
        GetWindowRect(popup, &r);
        heightOpen = r.bottom - r.top;
        Key(VK_DOWN);  // "Eins" selected
        break;
      case 1:
        ASSERT_TRUE(DeleteMenu(m, 3000, MF_BYCOMMAND));
        GetWindowRect(popup, &r);
        heightAfter = r.bottom - r.top;
        Key(VK_DOWN);  // the selection went with the entry: the first one again, now "Zwei"
        break;
      case 2:
        Key(VK_RETURN);
        break;
      default:
        Key(VK_ESCAPE);
        break;
    }
  });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 3001);
  EXPECT_EQ(heightOpen - heightAfter, 19);  // one row less
}

TEST_F(MenuTest, DestroyWindowDestroysItsMenuBar) {
  HWND w = Frame();
  Bar b = MakeBar();
  ASSERT_TRUE(SetMenu(w, b.bar));
  HMENU loose = MakePopup();  // a popup of the window's, never its bar
  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_EQ(GetMenuItemCount(b.bar), -1);
  EXPECT_EQ(GetMenuItemCount(b.file), -1);
  EXPECT_EQ(GetMenuItemCount(b.window), -1);
  EXPECT_EQ(GetMenuItemCount(loose), 4);

  // A window that gives its bar back while it is destroyed keeps it alive for the caller.
  HWND keeper = Frame();
  Bar kept = MakeBar();
  ASSERT_TRUE(SetMenu(keeper, kept.bar));
  Rec().handlers[{keeper, WM_DESTROY}] = [](HWND hwnd, UINT, WPARAM, LPARAM, LRESULT* r) {
    SetMenu(hwnd, nullptr);
    *r = 0;
    return true;
  };
  ASSERT_TRUE(DestroyWindow(keeper));
  EXPECT_EQ(GetMenuItemCount(kept.bar), 4);
  EXPECT_TRUE(DestroyMenu(kept.bar));
}
