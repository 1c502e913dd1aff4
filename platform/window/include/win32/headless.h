// headless.h — the test interface of the headless back end.
//
// Tests drive the window system without a display: they inject mouse and keyboard input as the
// screen back end would deliver it, move the tick clock that GetTickCount and the timers read,
// read pixels of a window, write a window as a PNG file and count beeps. The back end is chosen
// by VEXA_DISPLAY; these calls are refused (nothing happens, failure values) unless it is
// "headless". Kept out of user.h: the program never calls them.
#ifndef WIN32_HEADLESS_H
#define WIN32_HEADLESS_H

#include "platform/module.h"
#include "win32/types.h"

/// Whether the headless back end is the one in use (starting it when VEXA_DISPLAY says so).
PLAT_EXPORT BOOL Headless_Active();
/// Destroys every window (with their messages), unregisters every class, empties the queue,
/// stops every timer, releases keys and buttons, clears focus, capture and activation, sets the
/// clock and the beep count to 0 and the cursor to 0,0, and resets the shell services as
/// Headless_ResetShell does (headless_shell.h). Tests start from here.
PLAT_EXPORT void Headless_Reset();

/// Sets the tick clock (milliseconds) / moves it forward. Timers that became due make WM_TIMER
/// the next time the queue is empty.
PLAT_EXPORT void Headless_SetClock(DWORD ms);
PLAT_EXPORT void Headless_AdvanceClock(DWORD ms);

/// Moves the pointer to a screen point: WM_NCHITTEST and WM_SETCURSOR are sent to the window
/// under it (or the capture window) and WM_MOUSEMOVE is queued for it.
PLAT_EXPORT void Headless_MouseMove(int x, int y);
/// Mouse buttons.
inline constexpr int HEADLESS_LEFT = 0;
inline constexpr int HEADLESS_RIGHT = 1;
inline constexpr int HEADLESS_MIDDLE = 2;
/// Presses or releases a button at the pointer: a press activates an inactive top-level window
/// (WM_MOUSEACTIVATE, WM_ACTIVATE with WA_CLICKACTIVE), sends WM_SETCURSOR and queues the button
/// message; a second press within the double-click time and distance on a CS_DBLCLKS window
/// queues the double-click message instead. Input to a disabled window goes to its nearest
/// enabled ancestor; a disabled top-level window gets none (and beeps).
PLAT_EXPORT void Headless_MouseButton(int button, BOOL down);
/// Presses or releases a key (a virtual key): WM_KEYDOWN/WM_KEYUP for the focus window (the
/// active window when nothing has the focus), WM_SYSKEYDOWN/WM_SYSKEYUP for F10 and while Alt is
/// held. A press of a key that is already down carries the repeat bit. The key state is what
/// GetAsyncKeyState answers.
PLAT_EXPORT void Headless_Key(int vk, BOOL down);
/// Turns the mouse wheel by delta (WHEEL_DELTA per notch, positive away from the user) at the
/// pointer: WM_MOUSEWHEEL is queued for the focus window (the active window when nothing has the
/// focus). Nothing for a zero turn or without a window.
PLAT_EXPORT void Headless_MouseWheel(int delta);
/// Queues WM_CHAR with a Windows-1252 character for the focus window, as typed text arrives
/// without a key of its own (characters no key makes through TranslateMessage).
PLAT_EXPORT void Headless_Char(unsigned char c);
/// Queues WM_UNICHAR with a code point for the focus window, as typed text whose character has
/// no Windows-1252 byte arrives. Nothing for zero, a surrogate or a number beyond U+10FFFF.
PLAT_EXPORT void Headless_UniChar(UINT codePoint);

/// Called whenever a message loop would sleep with nothing to do (GetMessageA, WaitMessage): the
/// hook may inject input, move the clock or post messages. When after the hook nothing can
/// arrive (no message, no timer), the wait fails instead of sleeping for ever. Null removes it.
using HeadlessIdleHook = void (*)(void* data);
PLAT_EXPORT void Headless_SetIdleHook(HeadlessIdleHook hook, void* data);

/// The number of MessageBeep calls since the last reset.
PLAT_EXPORT int Headless_BeepCount();

/// The colour of a pixel of a window (window coordinates: 0,0 is its outer top-left corner) as
/// last painted; CLR_INVALID (0xFFFFFFFF) outside it, for a bad handle or a window never painted.
PLAT_EXPORT COLORREF Headless_GetPixel(HWND hwnd, int x, int y);
/// Writes the top-level window of hwnd as a PNG file (a host path). FALSE on failure.
PLAT_EXPORT BOOL Headless_WritePng(HWND hwnd, const char* hostPath);

// menus
/// Scripts the answer of the next TrackPopupMenu (first in, first out): once its menu is open
/// and painted and the loop has nothing else to do, the entry with command id `id` is selected
/// (WM_MENUSELECT) and chosen as by a click; an id that no enabled entry of the menu or its
/// submenus carries, or 0, dismisses the menu. Without a script an open menu follows injected
/// input (the idle hook may inject it), and is dismissed when the headless queue can never
/// receive another message, or when it has waited 1000 times in a row without input (timers
/// alone would keep it open for ever).
PLAT_EXPORT void Headless_ScriptMenuChoice(UINT id);
/// The scripted choices not yet used (a test checks that its script was consumed).
PLAT_EXPORT int Headless_PendingMenuChoices();
/// Drops every scripted choice.
PLAT_EXPORT void Headless_ClearMenuScript();

#endif  // WIN32_HEADLESS_H
