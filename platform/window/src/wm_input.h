// wm_input.h — the window manager's input entry points, shared by every back end.
//
// Mouse and keyboard input enters the window manager here, whether a test injects it on the
// headless back end or the screen back end translates it from display events: hit test,
// WM_SETCURSOR, activation by click, double-click synthesis, then the queued mouse or key
// message. Positions are screen coordinates. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_INPUT_H
#define PLATFORM_WINDOW_SRC_WM_INPUT_H

#include "win32/types.h"

namespace wm_ns {

/// The mouse wheel message. Posted to the focus window (the active window when nothing has the
/// focus) with the turn in HIWORD(wParam) (WHEEL_DELTA per notch, positive away from the user),
/// the mouse keys in LOWORD(wParam) and the screen point in lParam.
inline constexpr UINT kWmMouseWheel = 0x020A;
inline constexpr int kWheelDelta = 120;

/// Mouse buttons as the input calls number them.
inline constexpr int kInputLeft = 0;
inline constexpr int kInputRight = 1;
inline constexpr int kInputMiddle = 2;

/// Moves the pointer to a screen point: WM_NCHITTEST and WM_SETCURSOR go to the window under it
/// (or the capture window) and WM_MOUSEMOVE is queued for it. Nothing without a window there.
void Wm_InputMouseMove(POINT screen);
/// Presses or releases a button at the pointer (see Headless_MouseButton). A button number
/// outside kInputLeft..kInputMiddle is ignored.
void Wm_InputMouseButton(int button, bool down);
/// Presses or releases a virtual key (1..255; others are ignored): WM_KEYDOWN/WM_KEYUP, or the
/// WM_SYS variants for F10 and while Alt is held, for the focus window (else the active one).
/// Returns the message queued, 0 when there was no window to take it.
UINT Wm_InputKey(int vk, bool down);
/// Queues WM_CHAR with a Windows-1252 character for the focus window (else the active one).
void Wm_InputChar(unsigned char c);
/// Queues WM_UNICHAR with a code point for the focus window (else the active one). Nothing for
/// zero, a surrogate or a number beyond U+10FFFF.
void Wm_InputUniChar(uint32_t codePoint);
/// Turns the wheel by delta (kWheelDelta per notch) at the pointer: kWmMouseWheel for the focus
/// window (else the active one). Nothing for a zero turn or without a window.
void Wm_InputWheel(int delta);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_INPUT_H
