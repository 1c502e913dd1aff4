// headless.cpp — the headless back end, input injection, and the input state every back end
// shares (key state, cursor position, cursor, beeps).
//
// Without a display the clock stands still until a test moves it, and a loop that would sleep
// calls the test's idle hook instead; when even that brings nothing, the clock jumps to the next
// timer, or the wait fails when no timer runs, so a test never hangs. Injected input takes the
// path screen input takes: hit test, WM_SETCURSOR, activation by click, double-click synthesis,
// then the queued mouse or key message.
#include "win32/headless.h"

#include <cstdlib>

#include "gdi_surface.h"
#include "win32/user.h"
#include "wm_headless.h"
#include "wm_state.h"

using namespace wm_ns;

namespace {

// The double-click time: a second press within it (and within the double-click box) pairs.
constexpr DWORD kDoubleClickMs = 500;

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  int ScreenWidth() const override { return GetSystemMetrics(SM_CXSCREEN); }
  int ScreenHeight() const override { return GetSystemMetrics(SM_CYSCREEN); }
  DWORD Ticks() override { return clock; }
  bool Wait(DWORD timeoutMs) override {
    uint64_t before = Wm().activity;
    DWORD clockBefore = clock;
    if (hook != nullptr) hook(hookData);
    if (Wm().activity != before || clock != clockBefore) return true;
    if (timeoutMs != UINT32_MAX) {
      // Sleeping until the next timer is, without a display, moving the clock there.
      clock += timeoutMs;
      return true;
    }
    return false;
  }
  void Present(HWND) override {}
  void Beep() override { beeps++; }

  DWORD clock = 0;
  int beeps = 0;
  HeadlessIdleHook hook = nullptr;
  void* hookData = nullptr;
};

HeadlessBackend* Headless() {
  Backend* b = Wm_Backend();
  if (b == nullptr || std::string_view(b->Name()) != "headless") return nullptr;
  return static_cast<HeadlessBackend*>(b);
}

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

}  // namespace

namespace wm_ns {

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace wm_ns

BOOL Headless_Active() { return Headless() != nullptr ? TRUE : FALSE; }

void Headless_Reset() {
  HeadlessBackend* b = Headless();
  if (b == nullptr) return;
  Wm_DestroyAll();
  WmState& s = Wm();
  s.classes.clear();
  s.posted.clear();
  s.input.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.timers.clear();
  s.nextThreadTimerId = 0x7F00;
  s.focus = s.active = s.capture = nullptr;
  s.cursor = nullptr;
  s.cursorPos = POINT{0, 0};
  for (bool& k : s.keys) k = false;
  for (bool& k : s.syncKeys) k = false;
  s.lastMessageTime = 0;
  s.lastMessagePos = POINT{0, 0};
  s.lastClickWindow = nullptr;
  s.lastClickButton = -1;
  s.lastClickWasDouble = false;
  s.activateCause = WA_ACTIVE;
  b->clock = 0;
  b->beeps = 0;
  b->hook = nullptr;
  b->hookData = nullptr;
}

void Headless_SetClock(DWORD ms) {
  if (HeadlessBackend* b = Headless()) b->clock = ms;
}

void Headless_AdvanceClock(DWORD ms) {
  if (HeadlessBackend* b = Headless()) b->clock += ms;
}

void Headless_MouseMove(int x, int y) {
  if (Headless() == nullptr) return;
  WmState& s = Wm();
  s.cursorPos = POINT{x, y};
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

void Headless_MouseButton(int button, BOOL down) {
  HeadlessBackend* b = Headless();
  if (b == nullptr || button < HEADLESS_LEFT || button > HEADLESS_MIDDLE) return;
  WmState& s = Wm();
  static constexpr int kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static constexpr UINT kDouble[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  s.keys[kVk[button]] = down != FALSE;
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
    if (down && button == HEADLESS_LEFT && hit != HTNOWHERE) {
      Wm_PostInput(target, WM_NCLBUTTONDOWN, WPARAM(hit), PointParam(s.cursorPos));
    }
    return;
  }
  if (down) {
    DWORD now = b->clock;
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

void Headless_Key(int vk, BOOL down) {
  if (Headless() == nullptr || vk <= 0 || vk > 255) return;
  WmState& s = Wm();
  bool wasDown = s.keys[vk];
  s.keys[vk] = down != FALSE;
  HWND target = s.focus != nullptr ? s.focus : s.active;
  if (Wm_Lookup(target) == nullptr) return;
  bool alt = s.keys[VK_MENU];
  bool sys = vk == VK_F10 || vk == VK_MENU || alt;
  LPARAM lp = 1;
  if (alt) lp |= KF_ALTDOWN_BIT;
  if (!down || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  Wm_PostInput(target, msg, WPARAM(vk), lp);
}

void Headless_Char(unsigned char c) {
  if (Headless() == nullptr) return;
  WmState& s = Wm();
  HWND target = s.focus != nullptr ? s.focus : s.active;
  if (Wm_Lookup(target) == nullptr) return;
  Wm_PostInput(target, WM_CHAR, WPARAM(c), 1);
}

void Headless_SetIdleHook(HeadlessIdleHook hook, void* data) {
  if (HeadlessBackend* b = Headless()) {
    b->hook = hook;
    b->hookData = data;
  }
}

int Headless_BeepCount() {
  HeadlessBackend* b = Headless();
  return b != nullptr ? b->beeps : 0;
}

COLORREF Headless_GetPixel(HWND hwnd, int x, int y) {
  if (Headless() == nullptr) return 0xFFFFFFFF;
  WindowRef w = Wm_Lookup(hwnd);
  WindowRef top = Wm_TopLevel(w);
  if (top == nullptr || top->surface == nullptr) return 0xFFFFFFFF;
  POINT wo = Wm_WindowOrigin(*w);
  POINT to = Wm_WindowOrigin(*top);
  int sx = x + wo.x - to.x;
  int sy = y + wo.y - to.y;
  if (x < 0 || y < 0 || x >= w->rect.right - w->rect.left || y >= w->rect.bottom - w->rect.top) {
    return 0xFFFFFFFF;
  }
  return Gdi_SurfacePixel(top->surface, sx, sy);
}

BOOL Headless_WritePng(HWND hwnd, const char* hostPath) {
  if (Headless() == nullptr || hostPath == nullptr) return FALSE;
  WindowRef top = Wm_TopLevel(Wm_Lookup(hwnd));
  if (top == nullptr || top->surface == nullptr) return FALSE;
  return top->surface->WritePng(hostPath) ? TRUE : FALSE;
}

// The input state every back end shares.

int16_t GetAsyncKeyState(int key) {
  if (key <= 0 || key > 255 || Wm_Backend() == nullptr) return 0;
  return Wm().keys[key] ? int16_t(0x8000) : int16_t(0);
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = Wm().cursorPos;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  WmState& s = Wm();
  HCURSOR old = s.cursor;
  s.cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return Wm().cursor; }

BOOL MessageBeep(UINT) {
  if (Backend* b = Wm_Backend()) b->Beep();
  return TRUE;
}
