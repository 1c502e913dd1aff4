// commctrl.h — the common controls: notification header, common notification codes, and the
// headers of each control family.
#ifndef WIN32_COMMCTRL_H
#define WIN32_COMMCTRL_H

#include "platform/module.h"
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

/// Makes the common control classes available. The classes register on first use anyway; the
/// toolkit calls this once before its first common control, as the system requires.
PLAT_EXPORT void InitCommonControls();

#include "win32/imagelist.h"
#include "win32/listview.h"
#include "win32/tabctrl.h"
#include "win32/tooltip.h"
#include "win32/treeview.h"

#endif  // WIN32_COMMCTRL_H
