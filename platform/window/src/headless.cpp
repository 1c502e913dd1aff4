// headless.cpp — the headless back end, input injection, and the input state every back end
// shares (key state, cursor position, cursor, beeps).
//
// Without a display the clock stands still until a test moves it, and a loop that would sleep
// calls the test's idle hook instead; when even that brings nothing, the clock jumps to the next
// timer, or the wait fails when no timer runs, so a test never hangs. Injected input goes through
// wm_input.cpp, the path screen input takes: hit test, WM_SETCURSOR, activation by click,
// double-click synthesis, then the queued mouse or key message.
#include "win32/headless.h"

#include "gdi_surface.h"
#include "win32/headless_shell.h"
#include "win32/user.h"
#include "wm_headless.h"
#include "wm_input.h"
#include "wm_state.h"

using namespace wm_ns;

namespace {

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
  // The clipboard, the desktop stand-in, message-box scripts and recorded launches outlive
  // windows; a test that starts from here must not see what the one before it left there.
  Headless_ResetShell();
}

void Headless_SetClock(DWORD ms) {
  if (HeadlessBackend* b = Headless()) b->clock = ms;
}

void Headless_AdvanceClock(DWORD ms) {
  if (HeadlessBackend* b = Headless()) b->clock += ms;
}

void Headless_MouseMove(int x, int y) {
  if (Headless() != nullptr) Wm_InputMouseMove(POINT{x, y});
}

void Headless_MouseButton(int button, BOOL down) {
  static_assert(HEADLESS_LEFT == kInputLeft && HEADLESS_RIGHT == kInputRight &&
                HEADLESS_MIDDLE == kInputMiddle, "the button numbers are the input's");
  if (Headless() != nullptr) Wm_InputMouseButton(button, down != FALSE);
}

void Headless_Key(int vk, BOOL down) {
  if (Headless() != nullptr) Wm_InputKey(vk, down != FALSE);
}

void Headless_MouseWheel(int delta) {
  static_assert(WM_MOUSEWHEEL == kWmMouseWheel && WHEEL_DELTA == kWheelDelta,
                "the input's wheel message is the public one");
  if (Headless() != nullptr) Wm_InputWheel(delta);
}

void Headless_Char(unsigned char c) {
  if (Headless() != nullptr) Wm_InputChar(c);
}

void Headless_UniChar(UINT codePoint) {
  if (Headless() != nullptr) Wm_InputUniChar(codePoint);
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
