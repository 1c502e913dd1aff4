// custom_window.h — what the bar, the progress display and the static text share: windows of
// the toolkit's own classes, a new window made the gadget's, and the size of a text holder's
// label.
//
// A class of the toolkit's own is registered on first use. The window system can be reset
// underneath a program (the tests do it between cases), and the class goes with it: creating
// then fails once, the class is registered again and creating is tried once more.
#ifndef VEXA_GUI_SRC_CUSTOM_WINDOW_H
#define VEXA_GUI_SRC_CUSTOM_WINDOW_H

#include <cstdint>

#include "gui/draw.h"
#include "gui/gadget.h"
#include "win32/types.h"
#include "win32/user.h"

/// A window class of the toolkit's own: one constant-initialised record per class.
struct IDC_CustomWindowClass {
  const char* name;
  WNDPROC procedure;
  UINT style;               ///< class style (CS_...)
  bool registered = false;  ///< set once a registration succeeded
};

/// A child window of the class at 0, 0 with no size, no text and the control id; the class is
/// registered first when it never was, and once more when creating fails. Null when creating
/// fails after that too.
HWND IDC_CreateCustomWindow(IDC_CustomWindowClass& windowClass, DWORD exStyle, DWORD style, HWND parent,
                            uintptr_t controlId);

/// Makes a new native window the gadget's: the gadget goes into the window's user data (where the
/// toolkit's window procedures and its parent find it) and the font, when there is one, to the
/// window.
void IDC_AdoptWindow(HWND hwnd, IDC_Win32GuiInterface* gadget, HFONT font);

/// The size of a text holder's label in a measuring mode under the hints: with a painter, the
/// painter's item (window, holder's font, image, gap and text, and the layout flags), else the
/// holder's text in its font. The window's device context measures.
IDC_Size IDC_MeasureLabel(HWND window, const IDC_TextHolder& holder, const IDC_SizeHints& hints, uint8_t mode,
                          uint8_t layoutFlags);

#endif  // VEXA_GUI_SRC_CUSTOM_WINDOW_H
