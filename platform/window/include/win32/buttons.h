// buttons.h — the button and static controls: styles, messages, notifications.
//
// "BUTTON" and "STATIC" are system classes: a program creates them with CreateWindowExA and
// never registers them. A button is a push button, a default push button, a check box, a radio
// button (each plain or automatic), a group box or an owner-drawn button, chosen by the type in
// the low four style bits. It tells its parent of a click with WM_COMMAND (MAKEWPARAM(id,
// BN_CLICKED), its handle); a state the program sets with a message is never reported back. A
// static control shows its window text left, centred or right, or is drawn by its parent
// (SS_OWNERDRAW, WM_DRAWITEM with ODT_STATIC). Both ask their parent for colours before they paint
// (WM_CTLCOLORBTN for push and owner-drawn buttons, WM_CTLCOLORSTATIC for the others and for
// static controls; the default procedure answers the button-face colours). Both draw with the
// font of WM_SETFONT, or the device context's default font when none was set. Styles are read
// whenever the control paints or is clicked, so a style changed with SetWindowLongA takes effect
// with the next paint.
#ifndef WIN32_BUTTONS_H
#define WIN32_BUTTONS_H

#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// BUTTON
// ---------------------------------------------------------------------------------------------

/// Button types (style & BS_TYPEMASK). A plain check box or radio button only shows the state the
/// program sets with BM_SETCHECK; the automatic kinds change it themselves on a click (an
/// automatic radio button also unchecks the automatic radio buttons of its group: the siblings
/// from the nearest one with WS_GROUP, in the order they were created, up to the next WS_GROUP).
/// Any type that carries all the bits of BS_OWNERDRAW (0x0B, and 0x0F, which an owner-drawn
/// radio button or group box gives) is owner-drawn.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_RADIOBUTTON = 0x0004;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
/// The text left of the box (check boxes and radio buttons).
inline constexpr DWORD BS_LEFTTEXT = 0x0020;
/// Horizontal placement of the text (none: push buttons centre, the others left).
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
inline constexpr DWORD BS_CENTER = 0x0300;
/// Vertical placement of the text (none: centred; a group box's title is always at the top).
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
/// The text breaks at line ends and wraps at spaces to the width; without it, one line.
inline constexpr DWORD BS_MULTILINE = 0x2000;

/// Button messages.
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;

/// BM_GETCHECK results and BM_SETCHECK wParam; BM_GETSTATE also carries BST_PUSHED (shown
/// pressed) and BST_FOCUS (has the keyboard focus).
inline constexpr WPARAM BST_UNCHECKED = 0x0000;
inline constexpr WPARAM BST_CHECKED = 0x0001;
inline constexpr WPARAM BST_PUSHED = 0x0004;
inline constexpr WPARAM BST_FOCUS = 0x0008;

/// Notification codes (HIWORD of WM_COMMAND's wParam). BN_DOUBLECLICKED comes from radio and
/// owner-drawn buttons for the second press of a double click; the other kinds take that press
/// as a press.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;

// ---------------------------------------------------------------------------------------------
// STATIC
// ---------------------------------------------------------------------------------------------

/// Static types (style & SS_TYPEMASK). The text types wrap the window text at spaces to the
/// width and break it at line ends ('&' marks the next character as a mnemonic, "&&" shows one
/// '&'); other types than these four show only their background.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_OWNERDRAW = 0x000D;
inline constexpr DWORD SS_TYPEMASK = 0x001F;

#endif  // WIN32_BUTTONS_H
