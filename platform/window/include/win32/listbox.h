// listbox.h — the list box and combo box controls: styles, messages, notifications.
//
// "LISTBOX" and "COMBOBOX" are system classes: a program names them in CreateWindowExA and never
// registers them. A list box holds Windows-1252 strings (or, owner-drawn without LBS_HASSTRINGS,
// only item data) with a pointer-sized item data word each, and reports what the user does to its
// parent with WM_COMMAND (MAKEWPARAM(id, code), the control's handle). Changes a program makes
// with a message are never reported. A combo box shows its selection in a field (an EDIT child for
// CBS_SIMPLE and CBS_DROPDOWN) and its items in a list of class "ComboLBox": a child for
// CBS_SIMPLE, a popup window for the drop-down kinds, whose height comes from the height the combo
// box's window was given (the window itself keeps only the field's height). Included by user.h.
#ifndef WIN32_LISTBOX_H
#define WIN32_LISTBOX_H

#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// List box
// ---------------------------------------------------------------------------------------------

/// List box styles. LBS_NOTIFY makes the user's selection changes, double clicks and
/// cancellations reach the parent. LBS_MULTIPLESEL: a click toggles an item; LBS_EXTENDEDSEL:
/// Shift and Control extend a range; LBS_NOSEL: items are shown but never selected. Owner-drawn
/// lists ask their parent with WM_MEASUREITEM (once for LBS_OWNERDRAWFIXED, per item for
/// LBS_OWNERDRAWVARIABLE) and draw each visible item with WM_DRAWITEM. Without
/// LBS_NOINTEGRALHEIGHT a fixed-height list box keeps its client height a multiple of the item
/// height. LBS_COMBOBOX marks the list of a combo box (set by the combo box itself).
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD LBS_HASSTRINGS = 0x0040;
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
inline constexpr DWORD LBS_NOSEL = 0x4000;
inline constexpr DWORD LBS_COMBOBOX = 0x8000;

/// List box messages. Indices are 0-based; -1 means "none" or "all" where a message says so.
/// Item texts travel as zero-terminated strings in lParam.
inline constexpr UINT LB_ADDSTRING = 0x0180;      ///< lParam text: appends; the new index
inline constexpr UINT LB_INSERTSTRING = 0x0181;   ///< wParam index (-1 end), lParam text
inline constexpr UINT LB_DELETESTRING = 0x0182;   ///< wParam index: the items left
inline constexpr UINT LB_RESETCONTENT = 0x0184;   ///< removes every item
inline constexpr UINT LB_SETSEL = 0x0185;         ///< wParam state, lParam index (-1 all); multi only
inline constexpr UINT LB_SETCURSEL = 0x0186;      ///< wParam index (-1 none); single only
inline constexpr UINT LB_GETSEL = 0x0187;         ///< wParam index: > 0 selected, 0 not
inline constexpr UINT LB_GETCURSEL = 0x0188;      ///< the selected item (multi: the caret item)
inline constexpr UINT LB_GETTEXT = 0x0189;        ///< wParam index, lParam buffer: the length
inline constexpr UINT LB_GETTEXTLEN = 0x018A;     ///< wParam index: the length without the zero
inline constexpr UINT LB_GETCOUNT = 0x018B;       ///< the number of items
inline constexpr UINT LB_GETTOPINDEX = 0x018E;    ///< the first visible item
inline constexpr UINT LB_GETSELCOUNT = 0x0190;    ///< multi only: the number of selected items
inline constexpr UINT LB_GETSELITEMS = 0x0191;    ///< wParam room, lParam int[]: indices copied
inline constexpr UINT LB_SETTOPINDEX = 0x0197;    ///< wParam index: scrolls it to the top
inline constexpr UINT LB_GETITEMRECT = 0x0198;    ///< wParam index, lParam RECT* (client coords)
inline constexpr UINT LB_GETITEMDATA = 0x0199;    ///< wParam index: the item data
inline constexpr UINT LB_SETITEMDATA = 0x019A;    ///< wParam index, lParam data
inline constexpr UINT LB_SETANCHORINDEX = 0x019C; ///< wParam index: start of Shift ranges
inline constexpr UINT LB_GETANCHORINDEX = 0x019D;
inline constexpr UINT LB_SETCARETINDEX = 0x019E;  ///< wParam index: the focus item
inline constexpr UINT LB_GETCARETINDEX = 0x019F;  ///< the focus item; -1 in an empty list
inline constexpr UINT LB_SETITEMHEIGHT = 0x01A0;  ///< wParam index (variable only), lParam height
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;  ///< wParam index (variable only)
inline constexpr UINT LB_ITEMFROMPOINT = 0x01A9;  ///< lParam client point: MAKELONG(index, outside)

/// Results. LB_ERR for a bad index or a message the list's kind refuses; LB_ERRSPACE when memory
/// ran out.
inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

/// Notifications (HIWORD of WM_COMMAND's wParam). LBN_SELCHANGE, LBN_DBLCLK and LBN_SELCANCEL
/// need LBS_NOTIFY and are sent for the user's actions only; the focus notices always come.
/// LBN_SELCANCEL: the user took the selection away (Control+click on the selected item of a
/// single-selection list).
inline constexpr WORD LBN_ERRSPACE = WORD(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// ---------------------------------------------------------------------------------------------
// Combo box
// ---------------------------------------------------------------------------------------------

/// Combo box kinds (the low two bits) and styles. The owner-draw styles make the list and the
/// field owner-drawn (WM_MEASUREITEM first with itemID -1 for the field, WM_DRAWITEM with
/// ODS_COMBOBOXEDIT for the field); CBS_HASSTRINGS keeps the texts of owner-drawn items.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;

/// Combo box messages; each works as its list box counterpart where there is one.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
/// wParam index (-1 none): selects it and shows it in the field; no notification.
inline constexpr UINT CB_SETCURSEL = 0x014E;
/// wParam TRUE opens the list (CBN_DROPDOWN), FALSE closes it (CBN_CLOSEUP). Always TRUE.
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
/// wParam -1: the field's height; otherwise the list items' (wParam the index when variable).
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
/// wParam TRUE: the extended keyboard interface (Down opens the list, F4 does nothing).
inline constexpr UINT CB_SETEXTENDEDUI = 0x0155;
inline constexpr UINT CB_GETEXTENDEDUI = 0x0156;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr LRESULT CB_ERRSPACE = -2;

/// Notifications. The user's choice of an item always sends CBN_SELENDOK before CBN_SELCHANGE
/// (which comes only when the selection changed), whether made in the open list with the mouse
/// or Return, or with the keys in the closed box; a list closed without a choice (Escape, a
/// click outside it) sends CBN_SELENDCANCEL and restores the selection it was opened with.
inline constexpr WORD CBN_ERRSPACE = WORD(-1);
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

/// DRAWITEMSTRUCT itemState: the item is drawn in the combo box's field, not in its list.
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

#endif  // WIN32_LISTBOX_H
