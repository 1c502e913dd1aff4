// wm_menu.h — menus inside the window system: menu objects, the open menu loop, layout and
// painting of bars and popups, and the two calls the frame and the default procedure make.
//
// A menu is a list of entries behind a checked handle (slot and generation, like windows), so a
// destroyed menu's handle is refused instead of naming another one. At most one menu loop runs
// at a time: a menu bar opened with the mouse or the keyboard, or a popup of TrackPopupMenu.
// Every open popup level is a window of its own that paints itself from the loop's state; the
// bar is painted as part of its window's frame. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_MENU_H
#define PLATFORM_WINDOW_SRC_WM_MENU_H

#include <string>
#include <vector>

#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

struct MenuItem {
  UINT flags = 0;        // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_OWNERDRAW, MF_SEPARATOR
  UINT id = 0;           // the command id (a popup entry: 0)
  HMENU sub = nullptr;   // MF_POPUP: the submenu
  std::string text;      // a string entry's label, '&' and "\t" included
  ULONG_PTR data = 0;    // MF_OWNERDRAW: the item data
};

// A bar (CreateMenu) and a popup (CreatePopupMenu) hold the same; what a menu is used as
// decides how it shows.
struct Menu {
  HMENU handle = nullptr;
  std::vector<MenuItem> items;
};

/// The bound of every walk down through submenus.
inline constexpr int kMenuMaxNesting = 64;

/// The live menu of a handle, or null.
Menu* Menu_Lookup(HMENU handle);

/// Whether an entry can be chosen or opened (neither greyed nor disabled, not a separator).
bool Menu_Selectable(const MenuItem& item);
/// Whether an entry takes part in selection at all (anything but a separator).
bool Menu_Separator(const MenuItem& item);

// Layout and painting (wm_menu_draw.cpp).

/// The band of the menu bar in window coordinates; empty when the window shows no bar.
RECT Menu_BarBand(const Window& w);
/// The rectangles of the bar's entries in window coordinates (owner-drawn entries are measured
/// with WM_MEASUREITEM to the window). Empty without a bar.
std::vector<RECT> Menu_LayoutBar(const WindowRef& w);
/// Paints the bar on a context whose origin is the window's outer top-left corner; highlighted
/// is the entry shown as selected (-1: none).
void Menu_PaintBar(const WindowRef& w, HDC dc, int highlighted);
/// Paints the bar at once on the window's surface and presents it.
void Menu_RedrawBar(const WindowRef& w);

/// The layout of one popup level: the size of its window and its entries' rectangles (window
/// coordinates of the popup).
struct PopupLayout {
  SIZE size{0, 0};
  std::vector<RECT> items;
};
/// Lays a popup menu out, measuring owner-drawn entries with WM_MEASUREITEM to owner.
PopupLayout Menu_LayoutPopup(const Menu& menu, HWND owner);
/// Paints a popup level on dc (the popup window's client area) with selected highlighted;
/// owner-drawn entries are drawn by owner through WM_DRAWITEM.
void Menu_PaintPopup(const Menu& menu, const PopupLayout& layout, int selected, HWND owner,
                     HDC dc);

// The open menu loop (wm_menu_loop.cpp).

/// The entry of the window's bar shown highlighted by the running menu loop; -1 when none.
int Menu_BarHighlight(HWND hwnd);
/// An entry of menu changed its state: an open popup level showing menu paints again at once.
/// Nothing when no loop runs.
void Menu_RefreshOpen(HMENU menu);
/// Entries came or went in menu: a popup level of the open loop showing it is laid out again
/// without a selection and the levels opened from it close, since the entry they came from may
/// be gone; a bar that changed closes its popups and loses its highlight. Nothing when no loop
/// runs.
void Menu_Restructure(HMENU menu);

// Calls from the rest of the window manager.

/// DrawFrame: paints the window's menu bar into the frame (dc origin: the outer top-left
/// corner). Nothing for a window without a bar.
void Wm_MenuPaintFrame(const WindowRef& w, HDC dc);
/// DefWindowProcA: the menu's share of the default processing (HTMENU hit test, a press on the
/// bar, Alt, F10 and Alt+mnemonic). True when the message was taken, with its result.
bool Wm_MenuDefault(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam,
                    LRESULT* result);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_MENU_H
