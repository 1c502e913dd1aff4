// user_caret.h — the caret, the one text cursor of the process.
//
// Part of the window manager's interface; win32/user.h includes it, so callers include that.
#ifndef WIN32_USER_CARET_H
#define WIN32_USER_CARET_H

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// The caret: one blinking-free text cursor for the process, owned by one window
// ---------------------------------------------------------------------------------------------
// The caret is drawn by inverting its rectangle on the owner's client area, so drawing it twice
// removes it. A window that paints over a shown caret hides it first (HideCaret) and shows it
// again after EndPaint, as the edit control does.

/// Makes a caret of width x height pixels (width 0: SM_CXBORDER; height 0: 13) for hwnd,
/// destroying any caret first. The new caret is hidden (ShowCaret shows it) at 0, 0. bitmap is
/// accepted for the callers' sake and ignored: the caret is a solid block. FALSE for a bad
/// handle.
PLAT_EXPORT BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
/// Removes the caret from the screen and destroys it. FALSE when there is none.
PLAT_EXPORT BOOL DestroyCaret();
/// Hides the caret of hwnd (null: the caret, whoever owns it). Hiding counts: it shows again
/// only after as many ShowCaret calls. FALSE when hwnd does not own the caret or there is none.
PLAT_EXPORT BOOL HideCaret(HWND hwnd);
/// Undoes one HideCaret (a new caret starts hidden once); the caret shows when none is left.
/// FALSE when hwnd (null: any owner) does not own the caret, there is none, or it is not hidden.
PLAT_EXPORT BOOL ShowCaret(HWND hwnd);
/// Moves the caret to x, y (the owner's client coordinates), also while it is shown. FALSE when
/// there is no caret.
PLAT_EXPORT BOOL SetCaretPos(int x, int y);
/// The caret's position (the owner's client coordinates). FALSE when there is no caret or point
/// is null.
PLAT_EXPORT BOOL GetCaretPos(POINT* point);

#endif  // WIN32_USER_CARET_H
