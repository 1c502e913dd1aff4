// shellapi.h — files dropped on a window and opening files and addresses.
//
// Files dragged onto a window that accepts them (DragAcceptFiles) arrive as a posted
// WM_DROPFILES whose wParam is a drop handle: the names in the order the desktop gave them, in
// the system's own form (Windows-1252, '\' separators, no drive letter invented). The receiver
// reads them with DragQueryFileA and frees the handle with DragFinish. A window that does not
// accept files passes a drop on to its nearest ancestor that does; a name that cannot be handled
// (not UTF-8, a character outside Windows-1252, a '\' or ':' in it) is left out of the drop.
//
// ShellExecuteA opens a file or an address in the program the desktop associates with it, by
// starting xdg-open with an argument vector (never through a shell). A web page (a file whose
// suffix is one of the page suffixes the system reads: htm, html, php, asp, jsp, pl, js, ...) is
// handed to the web browser as a file:// address instead, so it is shown and never run.
#ifndef WIN32_SHELLAPI_H
#define WIN32_SHELLAPI_H

#include "platform/module.h"
#include "win32/types.h"

/// A drop: the names of the files of one WM_DROPFILES message.
struct HDROP_Object;
using HDROP = HDROP_Object*;

/// Switches WS_EX_ACCEPTFILES of the window on or off (WM_STYLECHANGING/WM_STYLECHANGED as
/// SetWindowLongA sends them); nothing for a bad handle.
PLAT_EXPORT void DragAcceptFiles(HWND hwnd, BOOL accept);
/// With index 0xFFFFFFFF: the number of files of the drop. With a null buffer: the length of
/// the name at index (without the zero). Otherwise copies at most size - 1 bytes of that name and
/// a zero into buffer (a longer name is cut) and answers the bytes copied. A bad drop handle or
/// index answers 0, and a buffer of at least one byte then holds the empty text.
PLAT_EXPORT UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
/// The point of the drop in the client coordinates of the window it was posted to; TRUE when it
/// lies in the client area, FALSE when in the frame, and for a bad handle or null point.
PLAT_EXPORT BOOL DragQueryPoint(HDROP drop, POINT* point);
/// Frees the drop; its handle names nothing any more. Nothing for a bad handle.
PLAT_EXPORT void DragFinish(HDROP drop);

/// ShellExecuteA failures (the result is a number below 33 then, as an HINSTANCE).
inline constexpr int SE_ERR_FNF = 2;            ///< the file does not exist
inline constexpr int SE_ERR_PNF = 3;            ///< a folder on the way to it does not exist
inline constexpr int SE_ERR_ACCESSDENIED = 5;   ///< the name cannot be handed to the host
inline constexpr int SE_ERR_OOM = 8;            ///< the program could not be started
inline constexpr int SE_ERR_NOASSOC = 31;       ///< no program for it, or a verb other than open

/// Opens file (a Windows-form path, absolute or relative to the current folder, or an address
/// with a scheme such as http:, https:, mailto: or file:) with the desktop's program for it.
/// operation null or "open" (compared without regard to case) opens; any other verb answers
/// SE_ERR_NOASSOC. parameters, directory, hwnd and show are accepted for the callers' sake and
/// not used: the desktop's program takes no arguments of ours. Answers a value above 32 when
/// the program was started and did not fail within its first two seconds (one still running
/// then is not awaited); otherwise one of the SE_ERR_ numbers: SE_ERR_FNF for a null or empty
/// name or a missing file, SE_ERR_PNF for a missing folder on its way, SE_ERR_ACCESSDENIED for a
/// name the host cannot take, SE_ERR_NOASSOC when no opener can be started or it ended with a
/// failure (xdg-open that found no program for the name). The headless back end starts nothing:
/// it records the argument vector for tests (headless_shell.h) and answers success.
PLAT_EXPORT HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                    LPCSTR directory, INT show);

#endif  // WIN32_SHELLAPI_H
