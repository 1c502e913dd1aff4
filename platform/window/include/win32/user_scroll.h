// user_scroll.h — a window's own scroll bars and scrolling its pixels.
//
// A window with WS_HSCROLL or WS_VSCROLL carries its bars in its frame; these calls read and set
// them, and move the window's pixels.
// Part of the window manager's interface; win32/user.h includes it, so callers include that.
#ifndef WIN32_USER_SCROLL_H
#define WIN32_USER_SCROLL_H

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Scroll bars of a window and scrolling its pixels
// ---------------------------------------------------------------------------------------------

/// Which bar: the window's horizontal or vertical bar (SB_CTL, a scroll-bar control, is not
/// offered here), or both (ShowScrollBar only).
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

/// WM_HSCROLL/WM_VSCROLL request codes (LOWORD(wParam)); with SB_THUMBTRACK and SB_THUMBPOSITION
/// HIWORD(wParam) carries the position as an unsigned 16-bit value.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

/// SCROLLINFO fMask bits.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

/// The state of a scroll bar; cbSize must be sizeof(SCROLLINFO).
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

/// Sets the parts of the bar that fMask names (a window's bars start with range 0..100, page 0,
/// position 0). A range with nMax below nMin becomes nMin..nMin; the page is cut to the range's
/// size (nMax - nMin + 1); the position is kept within nMin .. nMax - max(nPage - 1, 0). The
/// bar is then shown when it can scroll (nMax > nMin and nPage <= nMax - nMin) and hidden when it
/// cannot, or with SIF_DISABLENOSCROLL kept and disabled instead (showing or hiding changes the
/// client area, as ShowScrollBar does). Answers the position now; 0 for a bad handle, bar, null
/// info or wrong cbSize. redraw TRUE draws the bar at once; FALSE leaves it as it is on the
/// screen until the window's next paint, which draws it with the frame. A bar that appears or
/// goes away is drawn with the repaint of the frame change either way.
PLAT_EXPORT int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
/// Copies the parts of the bar that info->fMask names (nTrackPos: the position while the thumb
/// is dragged, else the position). FALSE for a bad handle, bar, null info or wrong cbSize, and
/// for a bar the window has neither shown nor been given values for.
PLAT_EXPORT BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
/// Shows or hides the window's bar (SB_HORZ, SB_VERT or SB_BOTH): the WS_HSCROLL/WS_VSCROLL
/// style changes, the client area shrinks or grows by the bar's width, the window gets WM_SIZE
/// (through WM_WINDOWPOSCHANGED) and is painted again with its frame. Nothing happens when the
/// bar is already so. FALSE for a bad handle or bar.
PLAT_EXPORT BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

/// ScrollWindowEx flags.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;

/// Moves the pixels of the window's client area by dx, dy: the pixels of scroll (client
/// coordinates; null: the client area) move, and only pixels inside clip (null: the client area)
/// change. The part of scroll and clip that received no moved pixel (the uncovered area, also
/// where a pixel could not be had because it was hidden) goes into update (a region handle, may
/// be null) and its bounds into *updateRect (may be null). Pending update regions inside the
/// scrolled area move with the pixels. SW_INVALIDATE adds the uncovered area to the update region
/// (SW_ERASE: to be erased); SW_SCROLLCHILDREN moves every child that meets scroll by dx, dy
/// (WM_MOVE through WM_WINDOWPOSCHANGED) with its pixels. Answers NULLREGION, SIMPLEREGION or
/// COMPLEXREGION for the uncovered area (see gdi.h); 0 (ERROR) for a bad window or update
/// region handle.
PLAT_EXPORT int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                               HRGN update, RECT* updateRect, UINT flags);

#endif  // WIN32_USER_SCROLL_H
