// wm_scrollbar.h — a window's own scroll bars inside the window manager: where they lie, how
// the frame paints them, and how the default procedure lets the mouse drive them.
//
// A window with WS_HSCROLL or WS_VSCROLL shows the bar in its frame, right of or below the client
// area. The bars belong to the window system: the frame painting draws them, and a left press on
// one (WM_NCLBUTTONDOWN with HTHSCROLL or HTVSCROLL) reaches DefWindowProcA, which tracks the
// mouse in a loop of its own until the button is released and sends the window WM_HSCROLL or
// WM_VSCROLL requests. The bar never moves its own position: the window's procedure answers a
// request with SetScrollInfo. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_SCROLLBAR_H
#define PLATFORM_WINDOW_SRC_WM_SCROLLBAR_H

#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

/// The values of one of a window's bars.
struct ScrollBar {
  bool set = false;  ///< given values by SetScrollInfo
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  bool disabled = false;  ///< shown although it cannot scroll (SIF_DISABLENOSCROLL)
  bool tracking = false;  ///< the thumb is being dragged
  int trackPos = 0;       ///< the position the dragged thumb shows
};

/// The values of the window's bar (SB_HORZ or SB_VERT); the starting values for a bar that was
/// never given any.
ScrollBar Wm_ScrollBarValues(HWND hwnd, int bar);
/// The highest position the bar takes: the page must fit below the maximum.
int Wm_ScrollMaxPos(const ScrollBar& b);
/// Starts (tracking true, with the position the thumb shows) or ends a drag of the thumb; while
/// it lasts GetScrollInfo answers trackPos as nTrackPos.
void Wm_ScrollSetTracking(HWND hwnd, int bar, bool tracking, int trackPos);
/// Draws the window's bar at once when it is shown and the window can be drawn (values changed
/// outside painting).
void Wm_ScrollRedrawBar(const WindowRef& w, int bar);

/// The rectangle of the window's bar (SB_HORZ or SB_VERT) in window coordinates (0,0 is the
/// outer top-left corner); empty when the window does not show that bar.
RECT Wm_ScrollBarRect(const Window& w, int bar);

/// The frame painting's share: draws the window's shown bars (and the square between two bars)
/// on dc, whose origin is the window's outer top-left corner. Nothing without bars.
void Wm_ScrollPaintFrame(const WindowRef& w, HDC dc);

/// DefWindowProcA's share: a left press on a shown, enabled bar (WM_NCLBUTTONDOWN with
/// HTHSCROLL or HTVSCROLL) runs the tracking loop and answers 0. True when the message was
/// taken, with its result in *result.
bool Wm_ScrollDefault(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam,
                      LRESULT* result);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_SCROLLBAR_H
