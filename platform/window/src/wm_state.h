// wm_state.h — the window manager's state: classes, windows, the queue, timers and input state.
//
// One WmState object lives from the library's attach to its detach. Windows are reached through
// handles that carry a slot number and a generation, so the handle of a destroyed window never
// names another one and every call can check a handle before it trusts it. A window's object is
// shared: code that sends a message holds it, so a window destroyed by the receiver stays
// readable (as destroyed) until the sender lets go. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_STATE_H
#define PLATFORM_WINDOW_SRC_WM_STATE_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gdi_region.h"
#include "gdi_surface.h"
#include "win32/user.h"
#include "wm_backend.h"

namespace wm_ns {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  int windows = 0;  // windows of the class that exist
};

struct Window {
  HWND handle = nullptr;
  bool alive = true;
  bool destroying = false;
  std::shared_ptr<WindowClass> cls;
  std::shared_ptr<Window> parent;  // null only for the desktop
  HWND owner = nullptr;
  std::vector<std::shared_ptr<Window>> children;  // z-order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};        // outer rectangle in the parent's client coordinates
  RECT normalRect{};  // the restored rectangle while minimised or maximised
  bool restoreToMaximized = false;
  std::string text;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;  // a top-level window's menu bar (its height is part of the frame)
  // Painting: the pending update region (client coordinates) and whether it is to be erased.
  gdi_ns::Region update;
  bool erasePending = false;
  bool internalPaint = false;
  bool redrawOff = false;  // WM_SETREDRAW FALSE
  bool framePending = false;  // the frame is drawn again with the next paint
  // Top-level windows: the pixels of the whole window.
  GdiSurfaceRef surface;
  // Double-click tracking is per process (see WmState); nothing here.
};

using WindowRef = std::shared_ptr<Window>;

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 1;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
  bool ready = false;  // due and not yet retrieved: at most one WM_TIMER per timer
};

/// A queued message.
struct Queued {
  MSG msg{};
};

struct WmState {
  std::unique_ptr<Backend> backend;
  bool backendChosen = false;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::vector<WindowRef> slots;           // by slot number; null when free
  std::vector<uint32_t> generations;      // per slot, bumped on every reuse
  WindowRef desktop;
  std::deque<Queued> posted;  // PostMessageA, TranslateMessage
  std::deque<Queued> input;   // mouse and keyboard, in arrival order
  uint64_t activity = 0;      // bumped by everything that may end a wait
  WORD activateCause = WA_ACTIVE;
  bool quitPosted = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 0x7F00;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{0, 0};
  bool keys[256] = {};      // the physical state now (GetAsyncKeyState)
  bool syncKeys[256] = {};  // the state as of the key message last retrieved
  DWORD lastMessageTime = 0;
  POINT lastMessagePos{0, 0};
  // Double clicks: the last button press and where and when it happened.
  HWND lastClickWindow = nullptr;
  int lastClickButton = -1;
  DWORD lastClickTime = 0;
  POINT lastClickPos{0, 0};
  bool lastClickWasDouble = false;
};

/// The state; valid between attach and detach.
WmState& Wm();
void Wm_Create();
void Wm_Destroy();

/// The back end, chosen on first use from VEXA_DISPLAY; null when the value is refused (the
/// reason was printed once).
Backend* Wm_Backend();

/// The live window of a handle, or null.
WindowRef Wm_Lookup(HWND hwnd);
/// A new window object with a fresh handle.
WindowRef Wm_NewWindow();
/// Frees the handle of a destroyed window.
void Wm_FreeHandle(const WindowRef& w);

/// True when two names are equal without regard to case (Latin-1 fold), as class names compare.
bool Wm_SameName(std::string_view a, std::string_view b);
/// The registered class of a name (case-insensitive), or null.
std::shared_ptr<WindowClass> Wm_FindClass(LPCSTR name);

// Geometry (wm_geometry.cpp).
/// The frame widths the styles give: left, top, right, bottom insets of the client area.
RECT Wm_FrameInsets(DWORD style, DWORD exStyle, bool menu);
/// The client rectangle within the window's outer rectangle, in window coordinates.
RECT Wm_ClientInWindow(const Window& w);
/// Client width and height.
SIZE Wm_ClientSize(const Window& w);
/// The screen position of the window's client origin / outer origin.
POINT Wm_ClientOrigin(const Window& w);
POINT Wm_WindowOrigin(const Window& w);
/// The top-level ancestor (itself for a top-level window); null for the desktop.
WindowRef Wm_TopLevel(const WindowRef& w);
/// Whether the window and its ancestors are visible and none has redraw turned off.
bool Wm_Drawable(const Window& w);
bool Wm_Visible(const Window& w);
bool Wm_IsTopLevel(const Window& w);

// Messages (wm_message.cpp).
LRESULT Wm_Send(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam);
void Wm_Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Drops queued messages and timers of a window.
void Wm_ForgetWindow(HWND hwnd);
/// Queues an input message for hwnd, stamped with the time and cursor position now.
void Wm_PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Milliseconds until the next timer is due (0: one is due); UINT32_MAX when none runs.
DWORD Wm_NextTimerDelay();

// Painting (wm_paint.cpp).
/// Adds a region (client coordinates) to the update region of w and, per mode, its children.
/// Draws the window's frame (caption, borders, menu bar, scroll bars) at once, as Win32 does for
/// a new title; nothing for a hidden or destroyed window.
void Wm_DrawFrameNow(const WindowRef& w);
void Wm_Invalidate(const WindowRef& w, const gdi_ns::Region* region, bool erase,
                   bool allChildren, bool noChildren);
/// The surface that w draws on and the offset of w's client origin on it; null surface when w
/// has none (not yet shown, no back end).
GdiSurfaceRef Wm_SurfaceOf(const WindowRef& w, POINT* clientOrigin);
/// The part of w's client area it may draw on (client coordinates).
gdi_ns::Region Wm_VisibleClient(const WindowRef& w);
/// Makes or resizes a top-level window's surface to its outer size.
void Wm_SyncSurface(const WindowRef& w);
/// Finds the first window that needs WM_PAINT; null when none.
WindowRef Wm_FindPaintWindow();
/// Sends WM_PAINT to w if its update region is not empty (or an internal paint is pending).
void Wm_PaintNow(const WindowRef& w);
/// Sends WM_ERASEBKGND now for a pending erase.
void Wm_EraseNow(const WindowRef& w);

// Window operations used across files (wm_window.cpp).
void Wm_SetStyle(const WindowRef& w, DWORD style);
bool Wm_IsEnabledChain(const Window& w);
void Wm_DestroyAll();

// Default processing helpers (wm_defproc.cpp).
void Wm_FillMinMax(const Window& w, MINMAXINFO* info);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_STATE_H
