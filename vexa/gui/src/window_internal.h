// window_internal.h — lookups shared by the window procedure and the message loop.
//
// Reflection and key routing trust a window's user data only inside the toolkit's own top-level
// windows: other windows (popup menus, helper windows, tool tips) keep other things there.
#ifndef VEXA_GUI_SRC_WINDOW_INTERNAL_H
#define VEXA_GUI_SRC_WINDOW_INTERNAL_H

#include "gui/gadget.h"
#include "win32/types.h"

/// Whether the window is a top-level window of the class "win0.class" or a descendant of one.
bool IDC_IsInToolkitWindow(HWND hwnd);
/// The gadget kept in the user data of a window inside a toolkit window, when that gadget has a
/// window; null otherwise.
IDC_Win32GuiInterface* IDC_GadgetOfWindow(HWND hwnd);

#endif  // VEXA_GUI_SRC_WINDOW_INTERNAL_H
