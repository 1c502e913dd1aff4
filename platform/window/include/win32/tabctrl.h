// tabctrl.h — the tab control ("SysTabControl32"): a row of tabs over a display area.
//
// A tab carries a text, an image (an index into the control's image list, -1 for none) and a
// value of the program's. A click on another tab asks the parent first (WM_NOTIFY
// TCN_SELCHANGING; a non-zero answer keeps the current tab), then selects it and tells the
// parent (TCN_SELCHANGE). Changes a program makes with messages are never notified. The control
// neither shows nor hides the windows of its pages: the program does, usually making them
// children of the tab window and placing them in the display area that TCM_ADJUSTRECT gives.
// The tabs form one row (at the top, or at the bottom with TCS_BOTTOM); tabs beyond the right
// edge are cut off. Texts are Windows-1252 and drawn as they are ('&' is no mnemonic).
#ifndef WIN32_TABCTRL_H
#define WIN32_TABCTRL_H

#include "win32/types.h"

/// The class name.
#define WC_TABCONTROLA "SysTabControl32"

/// Styles.
inline constexpr DWORD TCS_BOTTOM = 0x0002;

/// TCITEMA mask bits: which fields a message reads or fills.
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

/// One tab. TCM_GETITEMA with TCIF_TEXT copies at most cchTextMax - 1 bytes and a zero into
/// pszText. dwState and dwStateMask are not used.
struct TCITEMA {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using TCITEM = TCITEMA;

/// Messages. A bad tab index makes a message answer its failure value and change nothing.
inline constexpr UINT TCM_FIRST = 0x1300;
/// The image list (HIMAGELIST); null when none.
inline constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
/// lParam: the image list the tabs' images index (not owned: the program destroys it after the
/// control). Answers the previous one.
inline constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
/// The number of tabs.
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
/// wParam index, lParam TCITEMA*: fills the fields the mask names. TRUE, or FALSE.
inline constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
/// wParam index, lParam const TCITEMA*: changes the fields the mask names. TRUE, or FALSE.
inline constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
/// wParam index (past the end: appended), lParam const TCITEMA*: inserts a tab there (fields the
/// mask does not name: no text, image -1, value 0). The first tab of an empty control becomes the
/// current one. Answers the new tab's index; -1 for a negative index or a null item.
inline constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
/// wParam index: removes that tab. When it was the current one, no tab is current afterwards.
/// TRUE, or FALSE.
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
/// Removes every tab; no tab is current. TRUE.
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
/// wParam index, lParam RECT*: the tab's rectangle in client coordinates (the current tab is
/// drawn 2 pixels larger on each side but the tab side). TRUE, or FALSE.
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
/// The index of the current tab; -1 when none.
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
/// wParam index: makes that tab current without notifying anyone. Answers the previous current
/// index; -1 (nothing changes) for a bad index.
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
/// wParam larger, lParam RECT*: with larger TRUE turns a display rectangle into the window
/// rectangle that holds it, with FALSE a window rectangle into its display rectangle (both in
/// the same coordinates). The tab row's height follows the font and the image list's height.
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
/// The names the program uses: this system's texts are 8-bit, so they are the A messages.
inline constexpr UINT TCM_GETITEM = TCM_GETITEMA;
inline constexpr UINT TCM_SETITEM = TCM_SETITEMA;
inline constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMA;

/// Notifications (WM_NOTIFY to the parent, lParam an NMHDR whose idFrom is the control's id).
inline constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
/// The user picked another tab; it is the current one now.
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
/// The user is about to pick another tab; answering non-zero keeps the current one.
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

#endif  // WIN32_TABCTRL_H
