// screen.h — the test interface of the screen back end (SDL2).
//
// The screen back end shows every visible top-level window as a window of the display and turns
// the display's events into the window manager's input. These calls let a test check that
// mapping without looking at the display library's own state more than it must: the key
// translation as a pure function, which display window shows a window, and the pixels a display
// window was last given. Kept out of user.h: the program never calls them. Every call but
// Screen_VirtualKey answers a failure value unless VEXA_DISPLAY chose the screen.
#ifndef WIN32_SCREEN_H
#define WIN32_SCREEN_H

#include <cstdint>

#include "platform/module.h"
#include "win32/types.h"

/// The virtual key of a key of the display: letters follow the keyboard layout (the key code,
/// when it is a letter a..z), every other key its position (the scan code), as the keys of a
/// US keyboard are numbered: digits '0'..'9', F1..F12, arrows, Home, End, Page Up/Down, Insert,
/// Delete, Return (also the keypad's Enter), Escape, Backspace, Tab, Space, Shift, Control, Alt
/// (either side), the punctuation keys (0xBA..0xDE, 0xE2), the keypad (0x60..0x6F), Caps Lock,
/// Num Lock, Scroll Lock, Pause, Print, the Windows keys and the menu key. 0 for a key without
/// one. Pure: needs no display.
PLAT_EXPORT int Screen_VirtualKey(int scancode, int keycode);
/// Whether the screen back end is the one in use (starting it when VEXA_DISPLAY says so).
PLAT_EXPORT BOOL Screen_Active();
/// The id of the display window that shows a top-level window (the display library's window
/// id); 0 for a window not shown on the display (hidden, never shown, a child, a bad handle).
PLAT_EXPORT uint32_t Screen_WindowId(HWND hwnd);
/// The colour of a pixel of a top-level window (window coordinates: 0,0 is its outer top-left
/// corner) as last presented on the display; CLR_INVALID (0xFFFFFFFF) for a point the display
/// window does not show (outside it, or in a frame the display draws itself), a window without
/// a display window, or one never presented.
PLAT_EXPORT COLORREF Screen_GetPixel(HWND hwnd, int x, int y);
/// How many times a top-level window's pixels went to its display window.
PLAT_EXPORT int Screen_PresentCount(HWND hwnd);
/// The pixels of a rectangle of a top-level window (window coordinates, as Screen_GetPixel) as the
/// display server holds them, read back from the server itself (X11 only), row by row into
/// width * height entries; a point its display window does not show gives CLR_INVALID. FALSE when
/// the screen is not in use, the display is not X11, or the window is not shown on the display.
PLAT_EXPORT BOOL Screen_ReadDisplay(HWND hwnd, int x, int y, int width, int height, COLORREF* pixels);

#endif  // WIN32_SCREEN_H
