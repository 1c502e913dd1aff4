// common_notify.h — what every common control's notifications share: the WM_NOTIFY header and the
// codes any control may send. Each control family's header includes this one alone, so that a
// family never needs the umbrella (commctrl.h) that includes the families.
#ifndef WIN32_COMMON_NOTIFY_H
#define WIN32_COMMON_NOTIFY_H

#include "win32/types.h"

/// The header of every WM_NOTIFY message (lParam points at it, wParam is the sender's id).
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

/// Notification codes every common control may send.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
inline constexpr UINT NM_RDBLCLK = static_cast<UINT>(-6);
inline constexpr UINT NM_SETFOCUS = static_cast<UINT>(-7);
inline constexpr UINT NM_KILLFOCUS = static_cast<UINT>(-8);

#endif  // WIN32_COMMON_NOTIFY_H
