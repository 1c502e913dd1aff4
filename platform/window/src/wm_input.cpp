// wm_input.cpp — mouse and keyboard input as every back end hands it to the window manager.
//
// A display reports where the pointer is and which buttons and keys change; this file turns that
// into Win32's order of events: the hit test, WM_SETCURSOR, activation of an inactive top-level
// window by a click, a double click in place of a second press on a CS_DBLCLKS window, and only
// then the queued mouse or key message. The headless back end's scripted input and the screen
// back end both come through here, so tests see the path the screen takes.
#include "wm_input.h"

#include <cstdlib>

#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

namespace {

// The double-click time: a second press within it (and within the double-click box) pairs.
constexpr DWORD kDoubleClickMs = 500;

WPARAM MouseKeys() {
  const WmState& s = Wm();
  WPARAM mk = 0;
  if (s.keys[VK_LBUTTON]) mk |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON]) mk |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON]) mk |= MK_MBUTTON;
  if (s.keys[VK_SHIFT]) mk |= MK_SHIFT;
  if (s.keys[VK_CONTROL]) mk |= MK_CONTROL;
  return mk;
}

LPARAM PointParam(POINT p) { return MAKELPARAM(WORD(int16_t(p.x)), WORD(int16_t(p.y))); }

// The window that mouse input at the cursor goes to, and the hit-test code there. A disabled
// child passes its input to the nearest enabled ancestor; *blocked is set when the top-level
// window itself is disabled.
WindowRef MouseTarget(int* hit, bool* blocked) {
  WmState& s = Wm();
  *blocked = false;
  if (WindowRef c = Wm_Lookup(s.capture)) {
    *hit = HTCLIENT;
    return c;
  }
  WindowRef w = Wm_Lookup(WindowFromPoint(s.cursorPos));
  if (w == nullptr) return nullptr;
  while (w != nullptr && (w->style & WS_DISABLED) != 0 && !Wm_IsTopLevel(*w)) w = w->parent;
  if (w == nullptr) return nullptr;
  if ((w->style & WS_DISABLED) != 0) {
    *blocked = true;
    *hit = HTERROR;
    return w;
  }
  *hit = int(Wm_Send(w, WM_NCHITTEST, 0, PointParam(s.cursorPos)));
  return w;
}

void PostMouse(const WindowRef& w, UINT msg) {
  POINT p = Wm().cursorPos;
  ScreenToClient(w->handle, &p);
  Wm_PostInput(w->handle, msg, MouseKeys(), PointParam(p));
}

HWND KeyTarget() {
  const WmState& s = Wm();
  HWND target = s.focus != nullptr ? s.focus : s.active;
  return Wm_Lookup(target) != nullptr ? target : nullptr;
}

}  // namespace

void Wm_InputMouseMove(POINT screen) {
  WmState& s = Wm();
  s.cursorPos = screen;
  int hit = HTNOWHERE;
  bool blocked = false;
  WindowRef w = MouseTarget(&hit, &blocked);
  if (w == nullptr) return;
  if (s.capture == nullptr) {
    Wm_Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->handle),
            MAKELPARAM(WORD(int16_t(hit)), WORD(WM_MOUSEMOVE)));
    if (!w->alive) return;
  }
  if (!blocked && hit == HTCLIENT) PostMouse(w, WM_MOUSEMOVE);
}

void Wm_InputMouseButton(int button, bool down) {
  Backend* b = Wm_Backend();
  if (b == nullptr || button < kInputLeft || button > kInputMiddle) return;
  WmState& s = Wm();
  static constexpr int kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  s.keys[kVk[button]] = down;
  int hit = HTNOWHERE;
  bool blocked = false;
  WindowRef w = MouseTarget(&hit, &blocked);
  if (w == nullptr) return;
  UINT msg = down ? kDown[button] : kUp[button];
  if (blocked) {
    Wm_Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w->handle),
            MAKELPARAM(WORD(int16_t(hit)), WORD(msg)));
    return;
  }
  HWND target = w->handle;
  if (down && s.capture == nullptr) {
    WindowRef top = Wm_TopLevel(w);
    if (top != nullptr && s.active != top->handle) {
      LRESULT r = Wm_Send(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                          MAKELPARAM(WORD(int16_t(hit)), WORD(msg)));
      if (r == MA_ACTIVATE && Wm_Lookup(top->handle) != nullptr) {
        s.activateCause = WA_CLICKACTIVE;
        SetActiveWindow(top->handle);
        s.activateCause = WA_ACTIVE;
      }
    }
    w = Wm_Lookup(target);
    if (w == nullptr) return;
    Wm_Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
            MAKELPARAM(WORD(int16_t(hit)), WORD(msg)));
    w = Wm_Lookup(target);
    if (w == nullptr) return;
  }
  if (hit != HTCLIENT) {
    // menus: a left press in the frame is WM_NCLBUTTONDOWN (screen point), which opens a bar.
    if (down && button == kInputLeft && hit != HTNOWHERE) {
      Wm_PostInput(target, WM_NCLBUTTONDOWN, WPARAM(hit), PointParam(s.cursorPos));
    }
    return;
  }
  if (down) {
    DWORD now = b->Ticks();
    int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool pairs = w->cls != nullptr && (w->cls->style & CS_DBLCLKS) != 0 &&
                 s.lastClickWindow == target && s.lastClickButton == button &&
                 !s.lastClickWasDouble && now - s.lastClickTime <= kDoubleClickMs &&
                 std::abs(s.cursorPos.x - s.lastClickPos.x) <= half &&
                 std::abs(s.cursorPos.y - s.lastClickPos.y) <= halfY;
    s.lastClickWindow = target;
    s.lastClickButton = button;
    s.lastClickTime = now;
    s.lastClickPos = s.cursorPos;
    // A third press starts a new pair rather than making a second double click.
    s.lastClickWasDouble = pairs;
    if (pairs) msg = kDouble[button];
  }
  PostMouse(w, msg);
}

UINT Wm_InputKey(int vk, bool down) {
  if (vk <= 0 || vk > 255) return 0;
  WmState& s = Wm();
  bool wasDown = s.keys[vk];
  s.keys[vk] = down;
  HWND target = KeyTarget();
  if (target == nullptr) return 0;
  bool alt = s.keys[VK_MENU];
  bool sys = vk == VK_F10 || vk == VK_MENU || alt;
  LPARAM lp = 1;
  if (alt) lp |= KF_ALTDOWN_BIT;
  if (!down || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  Wm_PostInput(target, msg, WPARAM(vk), lp);
  return msg;
}

void Wm_InputChar(unsigned char c) {
  HWND target = KeyTarget();
  if (target == nullptr) return;
  Wm_PostInput(target, WM_CHAR, WPARAM(c), 1);
}

void Wm_InputUniChar(uint32_t codePoint) {
  if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) return;
  HWND target = KeyTarget();
  if (target == nullptr) return;
  Wm_PostInput(target, WM_UNICHAR, WPARAM(codePoint), 1);
}

void Wm_InputWheel(int delta) {
  if (delta == 0) return;
  HWND target = KeyTarget();
  if (target == nullptr) return;
  WPARAM wp = MAKEWPARAM(WORD(MouseKeys()), WORD(int16_t(delta)));
  Wm_PostInput(target, kWmMouseWheel, wp, PointParam(Wm().cursorPos));
}

}  // namespace wm_ns
