// wm_test_support.h — a recording window class and helpers for the window manager's tests.
//
// Every test window uses one procedure that writes the messages it receives into a log (the
// noisy hit-test and cursor messages only when asked) and lets a test answer chosen messages
// itself; everything else goes to DefWindowProcA. Each test starts from Headless_Reset.
#ifndef PLATFORM_WINDOW_TESTS_WM_TEST_SUPPORT_H
#define PLATFORM_WINDOW_TESTS_WM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win32/headless.h"
#include "win32/user.h"

namespace wm_test {

struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

/// A handler answers a message itself when it returns true (the result in *result).
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

struct Recorder {
  std::vector<Entry> log;
  std::map<std::pair<HWND, UINT>, Handler> handlers;
  std::map<UINT, Handler> anyWindow;
  bool recordNoise = false;  // WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_GETMINMAXINFO...

  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  void Clear() { log.clear(); }
  /// The messages of the log (of one window when hwnd is not null), in order.
  std::vector<UINT> Messages(HWND hwnd = nullptr, bool onlyListed = false,
                             const std::vector<UINT>& listed = {}) const {
    std::vector<UINT> out;
    for (const Entry& e : log) {
      if (hwnd != nullptr && e.hwnd != hwnd) continue;
      if (onlyListed && std::find(listed.begin(), listed.end(), e.msg) == listed.end()) continue;
      out.push_back(e.msg);
    }
    return out;
  }
  /// The log reduced to the listed messages, as (window, message) pairs.
  std::vector<std::pair<HWND, UINT>> Only(const std::vector<UINT>& listed) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Entry& e : log) {
      if (std::find(listed.begin(), listed.end(), e.msg) != listed.end()) out.push_back({e.hwnd, e.msg});
    }
    return out;
  }
  int Count(HWND hwnd, UINT msg) const {
    int n = 0;
    for (const Entry& e : log) n += (e.hwnd == hwnd && e.msg == msg) ? 1 : 0;
    return n;
  }
};

inline bool IsNoise(UINT msg) {
  return msg == WM_NCHITTEST || msg == WM_SETCURSOR || msg == WM_MOUSEACTIVATE ||
         msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED || msg == WM_GETTEXT ||
         msg == WM_GETTEXTLENGTH;
}

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Recorder& r = Recorder::Get();
  if (r.recordNoise || !IsNoise(msg)) r.log.push_back(Entry{hwnd, msg, wParam, lParam});
  auto it = r.handlers.find({hwnd, msg});
  LRESULT result = 0;
  if (it != r.handlers.end() && it->second(hwnd, msg, wParam, lParam, &result)) return result;
  auto any = r.anyWindow.find(msg);
  if (any != r.anyWindow.end() && any->second(hwnd, msg, wParam, lParam, &result)) return result;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline constexpr char kClass[] = "RecordingClass";
inline constexpr char kDblClass[] = "RecordingDblClass";

/// The base fixture: a clean window system and the recording classes registered.
class WmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Recorder::Get() = Recorder();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    Headless_Reset();
    Recorder::Get() = Recorder();
  }
  Recorder& Rec() { return Recorder::Get(); }

  /// A visible top-level window at x, y of the given outer size (a thin frame: WS_POPUP|WS_BORDER
  /// unless style says otherwise).
  HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
           const char* cls = kClass, HWND owner = nullptr) {
    return CreateWindowExA(0, cls, "top", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
  }
  HWND Child(HWND parent, int id, int x, int y, int w, int h,
             DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = kClass) {
    return CreateWindowExA(0, cls, "child", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  /// Retrieves and dispatches every message there is (WM_PAINT and due timers included).
  int Pump() {
    MSG m;
    int n = 0;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      if (++n > 10000) break;  // a window that never validates would loop for ever
    }
    return n;
  }
  void On(HWND hwnd, UINT msg, Handler h) { Rec().handlers[{hwnd, msg}] = std::move(h); }
};

}  // namespace wm_test

#endif  // PLATFORM_WINDOW_TESTS_WM_TEST_SUPPORT_H
