// user_menu.h — menu bars, popup menus and owner-drawn menu entries.
//
// Part of the window manager's interface; win32/user.h includes it, so callers include that.
#ifndef WIN32_USER_MENU_H
#define WIN32_USER_MENU_H

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Menus: menu bars in a top-level window's frame, popup menus, owner-drawn entries
// ---------------------------------------------------------------------------------------------

inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
/// A left-button press in a window's frame (wParam the hit-test code, lParam the screen point as
/// two signed 16-bit words); its default processing opens the menu bar when the code is HTMENU.
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;

/// AppendMenuA, EnableMenuItem and CheckMenuItem flags. An entry is a string unless
/// MF_SEPARATOR or MF_OWNERDRAW; MF_POPUP makes the id the handle of a submenu.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
/// WM_MENUSELECT: the entry was reached with the mouse.
inline constexpr UINT MF_MOUSESELECT = 0x8000;

/// TrackPopupMenu flags: where the menu lies against x (left edge, centre, right edge) and y
/// (top edge, centre, bottom edge); TPM_RIGHTBUTTON lets the right button choose too;
/// TPM_RETURNCMD answers the chosen id instead of posting WM_COMMAND; TPM_NONOTIFY posts nothing.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

/// Owner-draw control types, actions and item states (WM_MEASUREITEM, WM_DRAWITEM).
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

/// lParam of WM_MEASUREITEM: the owner fills itemWidth and itemHeight. For a menu entry CtlType
/// is ODT_MENU, itemID the entry's command id and itemData the value given to AppendMenuA.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

/// lParam of WM_DRAWITEM. For a menu entry hwndItem carries the HMENU holding it (cast), hDC
/// draws on the menu and rcItem is the entry's rectangle on it.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

/// An empty menu bar / popup menu. Null when the window system is not available.
PLAT_EXPORT HMENU CreateMenu();
PLAT_EXPORT HMENU CreatePopupMenu();
/// Destroys the menu and, with it, every submenu it holds. A window whose bar it was keeps its
/// frame band until SetMenu replaces it. FALSE for a bad handle.
PLAT_EXPORT BOOL DestroyMenu(HMENU menu);
/// Appends an entry: a string (item is the label, '&' marks the mnemonic, "\t" starts the key
/// name shown at the right), MF_SEPARATOR, MF_OWNERDRAW (item is kept as the item data, never
/// read) or MF_POPUP (id is the submenu's handle). FALSE, and nothing appended, for a bad menu,
/// a bad or own (directly or further down) submenu, or a string entry without a text.
PLAT_EXPORT BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
/// Enables (MF_ENABLED) or greys (MF_GRAYED and/or MF_DISABLED) the entry at a position
/// (MF_BYPOSITION; separators count) or with a command id (searching submenus too). Answers the
/// previous MF_GRAYED | MF_DISABLED bits; 0xFFFFFFFF when there is no such entry. An open popup
/// shows the change at once; a menu bar after DrawMenuBar.
PLAT_EXPORT DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
/// Sets (MF_CHECKED) or clears the check mark of an entry, addressed as in EnableMenuItem.
/// Answers the previous MF_CHECKED bit; 0xFFFFFFFF when there is no such entry.
PLAT_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
/// Makes menu (null: none) the menu bar of a top-level window: the bar takes SM_CYMENU pixels
/// of the frame, so the client area shrinks or grows and the window gets WM_SIZE. The previous
/// bar is not destroyed. FALSE for a bad window, a child window or a bad menu.
PLAT_EXPORT BOOL SetMenu(HWND hwnd, HMENU menu);
/// The menu bar of the window; null for none, a child window or a bad handle.
PLAT_EXPORT HMENU GetMenu(HWND hwnd);
/// Draws the window's menu bar again (after its entries changed). FALSE for a bad window or
/// one without a bar.
PLAT_EXPORT BOOL DrawMenuBar(HWND hwnd);
/// Shows a popup menu at the screen point x, y (aligned by flags, kept on the screen) as a
/// window of its own and runs a modal loop until an entry is chosen or the menu is dismissed
/// (a click outside it, Escape, Alt). The owner gets WM_ENTERMENULOOP, WM_INITMENU,
/// WM_INITMENUPOPUP, WM_MEASUREITEM/WM_DRAWITEM for owner-drawn entries, WM_MENUSELECT as the
/// selection moves (LOWORD the id, or the position of a submenu entry; lParam the menu), then
/// WM_MENUSELECT(0xFFFF flags, null) and WM_EXITMENULOOP. With TPM_RETURNCMD it answers the
/// chosen id (0 when dismissed) and posts nothing; otherwise it posts WM_COMMAND (LOWORD the id)
/// to the owner unless TPM_NONOTIFY and answers TRUE when an entry was chosen. Messages of other
/// kinds keep being dispatched meanwhile. 0 for a bad menu or owner, or an empty menu.
PLAT_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                const RECT* reservedRect);

/// Takes an entry out of its menu, addressed by position (MF_BYPOSITION; separators count) or
/// by command id (MF_BYCOMMAND, searching submenus too; submenu entries have none). DeleteMenu
/// destroys the entry's submenu with it; RemoveMenu leaves the submenu alive for the caller to
/// use or destroy. An open menu shows the change at once; a menu bar after DrawMenuBar. FALSE,
/// and nothing changed, when there is no such entry.
PLAT_EXPORT BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
PLAT_EXPORT BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
/// The number of entries of a menu (separators and submenu entries included; not those of its
/// submenus); -1 for a bad handle.
PLAT_EXPORT int GetMenuItemCount(HMENU menu);

/// MENUITEMINFOA: which fields hold something (fMask), and the values. Only these masks are
/// known; MFT_ and MFS_ values are the MF_ bits of the same meaning.
inline constexpr UINT MIIM_STATE = 0x0001;    ///< fState: MFS_GRAYED, MFS_DISABLED, MFS_CHECKED
inline constexpr UINT MIIM_ID = 0x0002;       ///< wID: the command id
inline constexpr UINT MIIM_SUBMENU = 0x0004;  ///< hSubMenu: the entry opens this menu
inline constexpr UINT MIIM_DATA = 0x0020;     ///< dwItemData: the owner-draw item data
inline constexpr UINT MIIM_STRING = 0x0040;   ///< dwTypeData: the label (as AppendMenuA's)
inline constexpr UINT MIIM_FTYPE = 0x0100;    ///< fType: MFT_STRING, MFT_OWNERDRAW, MFT_SEPARATOR
inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;
inline constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
inline constexpr UINT MFS_GRAYED = MF_GRAYED | MF_DISABLED;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;

struct MENUITEMINFOA {
  UINT cbSize;  ///< sizeof(MENUITEMINFOA)
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;    ///< not used
  HBITMAP hbmpUnchecked;  ///< not used
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;               ///< not used when inserting
  HBITMAP hbmpItem;       ///< not used
};

/// Inserts an entry described by info before the entry at a position (byPosition TRUE; a
/// position past the end appends) or before the entry with a command id (byPosition FALSE; in
/// the submenu that holds it). A string entry without MIIM_STRING has an empty label; a non-null
/// hSubMenu makes a submenu entry. An open menu shows it at once; a menu bar after DrawMenuBar.
/// FALSE, and nothing inserted, for a bad menu, a null info, a cbSize other than
/// sizeof(MENUITEMINFOA), a mask or type bit not listed above, no entry with that id, or a bad
/// or own (directly or further down) submenu.
PLAT_EXPORT BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);

#endif  // WIN32_USER_MENU_H
