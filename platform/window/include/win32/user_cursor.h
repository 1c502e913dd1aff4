// user_cursor.h — the system cursors and the pointer shape of a window.
//
// Part of the window manager's interface; win32/user.h includes it, so callers include that.
#ifndef WIN32_USER_CURSOR_H
#define WIN32_USER_CURSOR_H

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------

/// The system cursors by number; pass them as LoadCursorA's name with a null instance. Macros,
/// as a number cannot become a pointer constant in C++.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

/// With a null instance: the system cursor of the number (IDC_*); the screen shows the display's
/// own shape for it. With a module's instance: that module's cursor resource of the number (a PNG
/// with its hot spot, see the resources below). Either way the handle is shared: every load
/// answers the same one, and it is never destroyed (DestroyIcon leaves it alone). Null for an
/// unknown system number, a name that is no number, a missing resource or one that cannot be
/// read. SetCursor takes it; the headless back end keeps it for GetCursor.
PLAT_EXPORT HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

#endif  // WIN32_USER_CURSOR_H
