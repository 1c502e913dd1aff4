// tooltip.h — the tool-tip control ("tooltips_class32"): a small popup naming what lies under
// the pointer.
//
// A program creates one tool-tip window (WS_POPUP, owned by its window) and registers tools with
// it: a window (TTF_IDISHWND: uId is the tool's window) or a rectangle of a window's client area.
// The tip learns where the pointer is from the mouse messages of the tools' windows: relayed to
// it with TTM_RELAYEVENT, or seen directly with TTF_SUBCLASS (the tip subclasses the tool's
// window and passes every message on unchanged). When the pointer rests on a tool for the
// initial delay (500 ms) the tip shows the tool's text below the pointer, without taking the
// activation. A text given as LPSTR_TEXTCALLBACKA is asked from the tool's hwnd with WM_NOTIFY
// TTN_NEEDTEXTA every time the tip is about to show; an empty text shows no tip. Moving to
// another tool while a tip is shown shows the next one after a shorter delay (100 ms). The tip
// hides when the pointer leaves the tool, on any mouse button, and after 5 seconds; after a
// button or that time it shows again only once the pointer has left the tool and come back.
// Texts are Windows-1252, drawn on one line; unless TTS_NOPREFIX an '&' is removed ("&&" shows
// one '&').
#ifndef WIN32_TOOLTIP_H
#define WIN32_TOOLTIP_H

#include "win32/common_notify.h"
#include "win32/types.h"

/// The class name.
#define TOOLTIPS_CLASSA "tooltips_class32"

/// Styles. Without TTS_ALWAYSTIP a tip shows only while the tool's top-level window is active.
inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;

/// TOOLINFOA flags.
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;

/// lpszText of a tool whose text is asked for each time (TTN_NEEDTEXTA).
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(intptr_t(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA

/// A tool. A tool is named by hwnd and uId together. rect (client coordinates of hwnd) is used
/// only without TTF_IDISHWND. hinst is handed back in TTN_NEEDTEXTA; a text given as a resource
/// number is not offered and counts as empty. cbSize must be at least TTTOOLINFOA_V1_SIZE;
/// lParam is read only when cbSize covers it.
struct TOOLINFOA {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
};
using TOOLINFO = TOOLINFOA;
/// The smallest cbSize accepted: the size the program's callers fill in (the fields up to
/// lpszText in their original 32-bit layout); the full structure is always read up to lpszText.
inline constexpr UINT TTTOOLINFOA_V1_SIZE = 40;

/// Messages (numbered from WM_USER, 0x0400).
/// wParam TRUE: tips may show (the start); FALSE: a shown tip hides and none shows. Answers 0.
inline constexpr UINT TTM_ACTIVATE = 0x0400 + 1;
/// lParam const TOOLINFOA*: registers the tool (a tool of the same hwnd and uId is replaced).
/// TRUE; FALSE for a null info, a cbSize below TTTOOLINFOA_V1_SIZE, or TTF_SUBCLASS with a
/// window that does not exist.
inline constexpr UINT TTM_ADDTOOLA = 0x0400 + 4;
/// lParam const TOOLINFOA* (hwnd and uId name the tool): removes it and undoes its subclassing
/// when no other tool uses that window (a subclass installed over the tip's since then stays
/// chained, passing everything on). Answers 0.
inline constexpr UINT TTM_DELTOOLA = 0x0400 + 5;
/// lParam const MSG*: a mouse message of a tool's window (other messages are ignored); the point
/// is taken from its lParam. Answers 0.
inline constexpr UINT TTM_RELAYEVENT = 0x0400 + 7;
/// The number of tools.
inline constexpr UINT TTM_GETTOOLCOUNT = 0x0400 + 13;
inline constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
inline constexpr UINT TTM_DELTOOL = TTM_DELTOOLA;

/// Notifications (WM_NOTIFY to the tool's hwnd, wParam and hdr.idFrom the tool's uId).
inline constexpr UINT TTN_FIRST = static_cast<UINT>(-520);
/// The tip is about to show a LPSTR_TEXTCALLBACKA tool: lParam is an NMTTDISPINFOA whose
/// lpszText points at its own szText (empty); the receiver copies a text into szText or points
/// lpszText at a text that lives until the call returns.
inline constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
inline constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
inline constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;

struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;  ///< the tool's flags
  LPARAM lParam;  ///< the tool's lParam
};
using NMTTDISPINFO = NMTTDISPINFOA;
using TOOLTIPTEXTA = NMTTDISPINFOA;

#endif  // WIN32_TOOLTIP_H
