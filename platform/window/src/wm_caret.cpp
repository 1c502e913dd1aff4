// wm_caret.cpp — the caret: one text cursor for the process, drawn by inverting pixels.
//
// Win32 keeps one caret per thread; the GUI runs on one thread, so one caret serves the process.
// It is drawn by inverting its rectangle on the owner's client area, so the same inversion takes
// it away again and nothing has to remember the pixels under it. The state is plain data, set up
// before any constructor runs.
#include "win32/user.h"

#include "win32/gdi.h"
#include "wm_state.h"

namespace {

struct Caret {
  bool exists = false;
  HWND owner = nullptr;
  int width = 1;
  int height = 13;
  POINT pos{0, 0};
  int hidden = 0;      // outstanding HideCaret calls; shown on screen only at 0
  bool drawn = false;  // the rectangle is inverted on the owner now
};

Caret g_caret;

constexpr int kDefaultHeight = 13;

void Invert() {
  if (!IsWindow(g_caret.owner)) return;
  HDC dc = GetDC(g_caret.owner);
  if (dc == nullptr) return;
  BitBlt(dc, g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height, nullptr, 0, 0,
         DSTINVERT);
  ReleaseDC(g_caret.owner, dc);
}

// Takes the caret off the screen if it is on it.
void Undraw() {
  if (!g_caret.drawn) return;
  g_caret.drawn = false;
  Invert();
}

// Puts the caret on the screen when it is to be seen. A window that cannot be seen gets no
// pixels, so a later inversion never meets pixels that were not inverted.
void Draw() {
  if (g_caret.drawn || !g_caret.exists || g_caret.hidden != 0) return;
  if (!IsWindowVisible(g_caret.owner)) return;
  g_caret.drawn = true;
  Invert();
}

bool Owns(HWND hwnd) {
  if (!g_caret.exists) return false;
  if (!IsWindow(g_caret.owner)) {
    // The owner went away: its caret went with it.
    g_caret = Caret();
    return false;
  }
  return hwnd == nullptr || hwnd == g_caret.owner;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP /*bitmap*/, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  g_caret = Caret();
  g_caret.exists = true;
  g_caret.owner = hwnd;
  g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height > 0 ? height : kDefaultHeight;
  g_caret.hidden = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.exists) return FALSE;
  Undraw();
  g_caret = Caret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  if (!Owns(hwnd)) return FALSE;
  Undraw();
  g_caret.hidden++;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!Owns(hwnd) || g_caret.hidden == 0) return FALSE;
  g_caret.hidden--;
  Draw();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!Owns(nullptr)) return FALSE;
  if (g_caret.pos.x == x && g_caret.pos.y == y) return TRUE;
  bool wasDrawn = g_caret.drawn;
  Undraw();
  g_caret.pos = POINT{x, y};
  if (wasDrawn) Draw();
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  if (point == nullptr || !Owns(nullptr)) return FALSE;
  *point = g_caret.pos;
  return TRUE;
}
