// ctl_messages.h — what the window procedures of several controls answer alike. Internal to the
// library.
#ifndef PLATFORM_WINDOW_SRC_CTL_MESSAGES_H
#define PLATFORM_WINDOW_SRC_CTL_MESSAGES_H

#include "win32/types.h"
#include "win32/user.h"

namespace wm_ns {

/// The font, text and enable messages of a control that keeps its own font and draws its text and
/// its enabled look itself (a button, a static control): WM_SETFONT keeps the font in `font` and
/// repaints when lParam asks; WM_GETFONT answers it; WM_SETTEXT sets the window text and repaints;
/// WM_ENABLE repaints without erasing. True with the answer in *result for those four; false, and
/// *result untouched, for every other message.
inline bool Ctl_TextAndFontMessage(HWND hwnd, HFONT& font, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(WPARAM(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(font);
      return true;
    case WM_SETTEXT:
      DefWindowProcA(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      *result = TRUE;
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      *result = 0;
      return true;
    default:
      return false;
  }
}

/// The brush a control paints its background with: its parent's answer to `question`
/// (WM_CTLCOLORBTN, WM_CTLCOLORSTATIC) for the device context, or the default procedure's system
/// brush when the parent answers none or there is no parent. False when the parent's answer
/// destroyed the control: its paint ends there.
inline bool Ctl_ParentBrush(HWND hwnd, HDC dc, UINT question, HBRUSH* brush) {
  HWND parent = GetParent(hwnd);
  *brush = parent != nullptr ? reinterpret_cast<HBRUSH>(SendMessageA(parent, question, reinterpret_cast<WPARAM>(dc),
                                                                     reinterpret_cast<LPARAM>(hwnd)))
                             : nullptr;
  if (!IsWindow(hwnd)) return false;
  if (*brush == nullptr) {
    *brush = reinterpret_cast<HBRUSH>(
        DefWindowProcA(hwnd, question, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  }
  return true;
}

/// A control's message handlers offered a message in turn, each of the form
/// `LRESULT (Control::*)(UINT, WPARAM, LPARAM, bool* handled)`: the first that sets *handled
/// answers it; when none does, *handled is false and the answer is the last handler's.
template <class Control, class... Handlers>
LRESULT Ctl_FirstHandlerOf(Control& control, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled,
                           Handlers... handlers) {
  LRESULT result = 0;
  static_cast<void>((((result = (control.*handlers)(msg, wParam, lParam, handled)), *handled) || ...));
  return result;
}

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_MESSAGES_H
