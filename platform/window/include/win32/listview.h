// listview.h — the list view ("SysListView32") and its header control ("SysHeader32").
//
// A list view shows items in one of four views: report (rows of cells under a header of
// columns), icon, small icon and list (a grid of items). Every item has a text, an image, a
// parameter (the program's row key) and state bits (selected, focused, state image); in report
// view its sub-items add a text and an image per further column. The control keeps all of this
// itself. Changes of an item's state are reported to the parent with WM_NOTIFY (LVN_ITEMCHANGING,
// LVN_ITEMCHANGED) whether the user or the program made them; clicks, header clicks, focus and
// Return are reported with the NM_* codes of common_notify.h and LVN_COLUMNCLICK.
//
// Layout (what tests measure): a report row is the font's height + 2 pixels high, at least as
// high as the small and state images; the header is the font's height + 6 pixels high. Column 0
// holds, from its left edge, the state image (when a state image list is set), the small image
// (when a small image list is set), then the label, indented 2 pixels. Icon view cells are
// kIconCellWidth wide; small-icon and list cells are as wide as the list column width
// (LVM_SETCOLUMNWIDTH with column 0 in those views). Items are always arranged in a grid (the
// control keeps no positions of its own), left to right and wrapping (LVS_ALIGNTOP), or top to
// bottom and wrapping (LVS_ALIGNLEFT, and always in list view).
#ifndef WIN32_LISTVIEW_H
#define WIN32_LISTVIEW_H

#include "platform/module.h"
#include "win32/common_notify.h"
#include "win32/imagelist.h"
#include "win32/types.h"

struct WINDOWPOS;

// ---------------------------------------------------------------------------------------------
// The header control
// ---------------------------------------------------------------------------------------------

inline constexpr char WC_HEADERA[] = "SysHeader32";

/// Header styles: HDS_BUTTONS makes items press like buttons and report clicks.
inline constexpr DWORD HDS_HORZ = 0x0000;
inline constexpr DWORD HDS_BUTTONS = 0x0002;

inline constexpr UINT HDM_FIRST = 0x1200;
/// The number of items.
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
/// wParam the index (past the end: appended), lParam an HDITEMA: the new item's index, or -1.
inline constexpr UINT HDM_INSERTITEMA = HDM_FIRST + 1;
/// wParam the index: TRUE, or FALSE for a bad index.
inline constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
/// wParam the index, lParam an HDITEMA whose mask names the fields to fill: TRUE or FALSE.
inline constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;
/// wParam the index, lParam an HDITEMA whose mask names the fields to set; sends
/// HDN_ITEMCHANGINGA (non-zero answer: nothing changes, FALSE) and HDN_ITEMCHANGEDA.
inline constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
/// lParam an HDLAYOUT: fills the header's place at the top of *prc and takes it off *prc.
inline constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
/// lParam an HDHITTESTINFO (pt in client coordinates): the item index, or -1.
inline constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
/// wParam the index, lParam a RECT: the item's rectangle. FALSE for a bad index.
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;

/// HDITEMA mask bits.
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;
/// HDITEMA fmt: the alignment of the text.
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_JUSTIFYMASK = 0x0003;
inline constexpr int HDF_STRING = 0x4000;

struct HDITEMA {
  UINT mask;
  int cxy;           ///< the width
  LPSTR pszText;     ///< setting: the text (null: empty); getting: the buffer
  HBITMAP hbm;       ///< not used
  int cchTextMax;    ///< getting: the buffer's size
  int fmt;
  LPARAM lParam;
  int iImage;        ///< not used
  int iOrder;        ///< not used
};

struct HDLAYOUT {
  RECT* prc;          ///< in: the parent's area; out: what is left below the header
  WINDOWPOS* pwpos;   ///< out: where the header goes
};

/// HDHITTESTINFO flags.
inline constexpr UINT HHT_NOWHERE = 0x0001;
inline constexpr UINT HHT_ONHEADER = 0x0002;
inline constexpr UINT HHT_ONDIVIDER = 0x0004;
inline constexpr UINT HHT_TORIGHT = 0x0400;
inline constexpr UINT HHT_TOLEFT = 0x0800;

struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};

/// Notifications of the header to its parent (WM_NOTIFY, lParam an NMHEADERA).
inline constexpr UINT HDN_FIRST = static_cast<UINT>(-300);
inline constexpr UINT HDN_ITEMCHANGINGA = HDN_FIRST - 0;
inline constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
/// A click (press and release on the same item) with HDS_BUTTONS; iButton 0.
inline constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
/// Dragging a divider: begins (a non-zero answer stops it), moves, ends. pitem->cxy is the width.
inline constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
inline constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
inline constexpr UINT HDN_TRACKA = HDN_FIRST - 8;

struct NMHEADERA {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEMA* pitem;
};

// ---------------------------------------------------------------------------------------------
// The list view
// ---------------------------------------------------------------------------------------------

inline constexpr char WC_LISTVIEWA[] = "SysListView32";

/// The width of an icon-view cell, in pixels.
inline constexpr int kIconCellWidth = 76;

/// Styles. The view is LVS_TYPEMASK of the style.
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
/// One item at most is selected.
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
/// The selection is shown (in the face colour) also while the control has no focus.
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
/// Without it the control destroys its image lists when it is destroyed.
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
/// Items are always arranged here, with or without it.
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_ALIGNTOP = 0x0000;
inline constexpr DWORD LVS_ALIGNLEFT = 0x0800;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
/// Header items do not press like buttons and no LVN_COLUMNCLICK is sent.
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

/// Extended styles (LVM_SETEXTENDEDLISTVIEWSTYLE).
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

/// A colour argument meaning "no colour": no background is painted.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

inline constexpr UINT LVM_FIRST = 0x1000;
/// Colours: GET answers the colour; SET (lParam the colour, CLR_NONE allowed) answers TRUE.
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
/// wParam LVSIL_*: the image list (null when none); SET (lParam the list) answers the previous.
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
/// lParam an LVITEMA (iItem, iSubItem, mask): fills the fields the mask names. TRUE or FALSE.
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
/// lParam an LVITEMA: sets the fields its mask names (a sub-item: text and image only).
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
/// lParam an LVITEMA (iSubItem 0): the new item's index (iItem past the end appends), or -1.
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
/// wParam the item: TRUE, or FALSE for a bad index.
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
/// wParam the item to start after (-1: from the first), lParam LVNI_* flags: the next item in
/// that direction with every state the flags name, or -1.
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
/// wParam the item to start after (-1: from the first), lParam an LVFINDINFOA: the item, or -1.
inline constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
/// wParam the item, lParam a RECT whose left is an LVIR_* code: the rectangle (client
/// coordinates). FALSE for a bad index or code.
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
/// lParam an LVHITTESTINFO (pt in client coordinates): the item hit, or -1.
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
/// wParam the item, lParam TRUE when a partly visible item is enough: scrolls it into view.
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
inline constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
/// wParam the index (past the end: appended), lParam an LVCOLUMNA: the new index, or -1.
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
/// wParam the column: its width (list view: the column width of every column); 0 for none.
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
/// wParam the column, LOWORD(lParam) the width (0 or more, or in report view LVSCW_AUTOSIZE or
/// LVSCW_AUTOSIZE_USEHEADER): TRUE or FALSE.
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
/// Widths of LVM_SETCOLUMNWIDTH in report view: the width that shows the column's widest cell
/// whole (images included), and that width or the width that shows its heading whole, whichever
/// is larger.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
/// The header control's window.
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
/// Report and list view: the first visible item; 0 in the icon views.
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
/// Report and list view: the items that fit whole; the icon views: the item count.
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
/// wParam the item (-1: every item), lParam an LVITEMA (state, stateMask). TRUE or FALSE.
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
/// wParam the item, lParam the mask: the item's state bits within the mask (0 for a bad index).
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
/// wParam the item, lParam an LVITEMA (iSubItem, pszText, cchTextMax): the length copied.
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
/// wParam the item, lParam an LVITEMA (iSubItem, pszText): TRUE or FALSE.
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
/// wParam a value handed on, lParam a PFNLVCOMPARE: sorts the items. TRUE, or FALSE without a
/// function.
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
/// wParam the bits to change (0: all), lParam their values: answers the previous style.
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
/// lParam an LVHITTESTINFO: as LVM_HITTEST, and iSubItem the column hit (report view).
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;

/// Image lists (LVM_SETIMAGELIST wParam).
inline constexpr WPARAM LVSIL_NORMAL = 0;
inline constexpr WPARAM LVSIL_SMALL = 1;
inline constexpr WPARAM LVSIL_STATE = 2;

/// LVITEMA mask bits.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;

/// Item states. The state image number (0: none; n: image n - 1 of the state list) lives in
/// LVIS_STATEIMAGEMASK.
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;    ///< setting: the text (null: empty); getting: the buffer
  int cchTextMax;   ///< getting: the buffer's size
  int iImage;       ///< the image index; a negative index shows none
  LPARAM lParam;    ///< the item's parameter
  int iIndent;      ///< not used
};

/// LVCOLUMNA mask bits and formats. Column 0 is always drawn left-aligned.
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
/// The width a column gets when LVM_INSERTCOLUMNA names none.
inline constexpr int kDefaultColumnWidth = 120;

struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;     ///< getting: the column's index
  int iImage;       ///< not used
  int iOrder;       ///< not used
};

/// LVM_GETNEXTITEM flags: states wanted (none: any item), and a direction (none: by index).
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVNI_TOLEFT = 0x0400;
inline constexpr UINT LVNI_TORIGHT = 0x0800;

/// LVFINDINFOA flags: by parameter, by whole text or text start (case-insensitive), wrapping
/// round to the first item.
inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;

struct LVFINDINFOA {
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;          ///< not used
  UINT vkDirection;  ///< not used
};

/// LVM_GETITEMRECT codes.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

/// LVHITTESTINFO flags. LVHT_ABOVE shares its bit with LVHT_ONITEMSTATEICON; iItem tells them
/// apart (-1 above the items).
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;

struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};

/// The comparison of LVM_SORTITEMS: the two items' parameters and the value given with the
/// message; negative when the first goes first, 0 when equal, positive otherwise.
using PFNLVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParam);

/// Notifications (WM_NOTIFY to the parent).
inline constexpr UINT LVN_FIRST = static_cast<UINT>(-100);
/// An item's state, text, image or parameter is about to change (uChanged names what): a
/// non-zero answer prevents the change. lParam an NMLISTVIEW.
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
/// An item's state, text, image or parameter changed. lParam an NMLISTVIEW.
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
/// A click on a header item: iItem -1, iSubItem the column. lParam an NMLISTVIEW.
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;   ///< LVIF_* of what changed
  POINT ptAction;
  LPARAM lParam;   ///< the item's parameter
};

/// NM_CLICK, NM_DBLCLK, NM_RCLICK of a list view carry this: the item and column under the
/// pointer (-1 and 0 when none), the point (client coordinates) and the keys held.
inline constexpr UINT LVKF_ALT = 0x0001;
inline constexpr UINT LVKF_CONTROL = 0x0002;
inline constexpr UINT LVKF_SHIFT = 0x0004;

struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};

#endif  // WIN32_LISTVIEW_H
