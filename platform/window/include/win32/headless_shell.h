// headless_shell.h — the test interface of the shell services on the headless back end.
//
// Tests drop files on windows as the desktop would, answer message boxes from a script, see
// which argument vectors ShellExecuteA would have started, and put a stand-in for the desktop's
// clipboard behind the clipboard to check what crosses to it. Like headless.h, every call is
// refused (nothing happens, failure values) unless the headless back end is in use, and none of
// it is for the program.
#ifndef WIN32_HEADLESS_SHELL_H
#define WIN32_HEADLESS_SHELL_H

#include "platform/module.h"
#include "win32/types.h"

/// Empties the clipboard (freeing its blocks) and closes it, removes the desktop stand-in, drops
/// the message-box script and the recorded launches. Headless_Reset calls it too, so every test
/// that starts from Headless_Reset finds the shell services as new.
PLAT_EXPORT void Headless_ResetShell();

// dropped files
/// Drops files at the point x, y (client coordinates of hwnd) as the desktop does: the names are
/// host paths (UTF-8, '/') or file:// addresses (percent-escapes decoded; "file:///p" and
/// "file://localhost/p"), in this order. The drop goes to the deepest visible child of hwnd under
/// the point, or the nearest of its ancestors (up to hwnd's top-level window) that accepts files,
/// as a posted WM_DROPFILES. A name that cannot be handled is left out and beeps once per drop.
/// FALSE, and nothing posted, when the back end is not headless, hwnd is bad, no window there
/// accepts files, the window is disabled, or no name is left.
PLAT_EXPORT BOOL Headless_DropFiles(HWND hwnd, int x, int y, const char* const* names, int count);

// message boxes
/// Scripts the answer of the next message box (first in, first out): once the box is open and
/// painted and its loop has nothing else to do, it ends with answer when it has a button of
/// that id (IDOK, IDCANCEL, IDYES, IDNO), and with 0 (as a box that failed) for any other
/// answer. Without a script a box follows injected input (the idle hook may inject it), and ends
/// with 0 when the headless queue can never receive another message, or after 1000 waits in a
/// row without input (timers alone would keep it open for ever).
PLAT_EXPORT void Headless_ScriptMessageBox(int answer);
/// The scripted answers not yet used.
PLAT_EXPORT int Headless_PendingMessageBoxAnswers();

// opening files and addresses
/// The number of argument vectors ShellExecuteA has recorded since the last reset.
PLAT_EXPORT int Headless_ShellLaunchCount();
/// Argument arg (0: the program) of recorded launch launch, as the host would get it (UTF-8);
/// null when there is no such launch or argument.
PLAT_EXPORT const char* Headless_ShellLaunchArg(int launch, int arg);

// the desktop's clipboard
/// Puts an in-memory stand-in for the desktop's clipboard behind the clipboard (on) as a screen
/// back end connects the real one, or removes it (off). The stand-in starts without text.
PLAT_EXPORT void Headless_SimulateDesktopClipboard(BOOL on);
/// Another program copies UTF-8 text to the desktop's clipboard (null: something that is not
/// text). Nothing without the stand-in.
PLAT_EXPORT void Headless_SetDesktopClipboard(const char* utf8);
/// Copies the desktop's clipboard text (UTF-8) with a zero into buffer (cut to size - 1 bytes)
/// and answers its full length; -1 when it holds no text, without the stand-in, or for a null
/// buffer or size < 1.
PLAT_EXPORT int Headless_GetDesktopClipboard(char* buffer, int size);

#endif  // WIN32_HEADLESS_SHELL_H
