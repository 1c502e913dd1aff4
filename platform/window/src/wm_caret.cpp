// wm_caret.cpp — the caret: one text cursor for the process, drawn by inverting pixels.
//
// Win32 keeps one caret per thread; the GUI runs on one thread, so one caret serves the process.
// It is drawn by inverting its rectangle on the owner's client area, so the same inversion takes
// it away again and nothing has to remember the pixels under it. The state is plain data in the
// library's state (library_state.h), set up before any constructor runs.
#include "win32/user.h"

#include "library_state.h"
#include "win32/gdi.h"
#include "wm_state.h"

namespace {

using Caret = WinCaret;

Caret& TheCaret() { return WinLibrary().caret; }

constexpr int kDefaultHeight = 13;

void Invert() {
  Caret& caret = TheCaret();
  if (!IsWindow(caret.owner)) return;
  HDC dc = GetDC(caret.owner);
  if (dc == nullptr) return;
  BitBlt(dc, caret.pos.x, caret.pos.y, caret.width, caret.height, nullptr, 0, 0, DSTINVERT);
  ReleaseDC(caret.owner, dc);
}

// Takes the caret off the screen if it is on it.
void Undraw() {
  Caret& caret = TheCaret();
  if (!caret.drawn) return;
  caret.drawn = false;
  Invert();
}

// Puts the caret on the screen when it is to be seen. A window that cannot be seen gets no
// pixels, so a later inversion never meets pixels that were not inverted.
void Draw() {
  Caret& caret = TheCaret();
  if (caret.drawn || !caret.exists || caret.hidden != 0) return;
  if (!IsWindowVisible(caret.owner)) return;
  caret.drawn = true;
  Invert();
}

bool Owns(HWND hwnd) {
  Caret& caret = TheCaret();
  if (!caret.exists) return false;
  if (!IsWindow(caret.owner)) {
    // The owner went away: its caret went with it.
    caret = Caret();
    return false;
  }
  return hwnd == nullptr || hwnd == caret.owner;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP /*bitmap*/, int width, int height) {
  Caret& caret = TheCaret();
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  caret = Caret();
  caret.exists = true;
  caret.owner = hwnd;
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : kDefaultHeight;
  caret.hidden = 1;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& caret = TheCaret();
  if (!caret.exists) return FALSE;
  Undraw();
  caret = Caret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret& caret = TheCaret();
  if (!Owns(hwnd)) return FALSE;
  Undraw();
  caret.hidden++;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Caret& caret = TheCaret();
  if (!Owns(hwnd) || caret.hidden == 0) return FALSE;
  caret.hidden--;
  Draw();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& caret = TheCaret();
  if (!Owns(nullptr)) return FALSE;
  if (caret.pos.x == x && caret.pos.y == y) return TRUE;
  bool wasDrawn = caret.drawn;
  Undraw();
  caret.pos = POINT{x, y};
  if (wasDrawn) Draw();
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  Caret& caret = TheCaret();
  if (point == nullptr || !Owns(nullptr)) return FALSE;
  *point = caret.pos;
  return TRUE;
}
