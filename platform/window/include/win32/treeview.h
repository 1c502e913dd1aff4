// treeview.h — the tree view control ("SysTreeView32"): styles, messages, notifications.
//
// "SysTreeView32" is a system class: a program creates it with CreateWindowExA and never
// registers it. It shows a hierarchy of items, each with a Windows-1252 text, a pointer-sized
// parameter and optional image numbers into an image list; parents can be expanded and
// collapsed. An item is named by an HTREEITEM that stays the same for the item's whole life and
// is never given to another item afterwards. The control tells its parent of what happens with
// WM_NOTIFY (wParam the control's id, lParam an NMHDR, for most codes the head of an
// NMTREEVIEWA). Selection changes are reported however they come about, with the action saying
// whether the mouse (TVC_BYMOUSE), the keyboard (TVC_BYKEYBOARD) or a program (TVC_UNKNOWN) made
// them; a program that does not want to hear its own changes counts them itself. Expanding with
// TVM_EXPAND is reported only until the item has been expanded once (TVIS_EXPANDEDONCE); what
// the user expands or collapses is always reported. Deleting the selected item (or one of its
// parents) leaves the control without a selection and reports no selection change. The control
// keeps its scroll bars itself (SetScrollInfo) and lays out its rows when it paints or when a
// message needs the layout, not at every insertion. Included by commctrl.h.
#ifndef WIN32_TREEVIEW_H
#define WIN32_TREEVIEW_H

#include "win32/common_notify.h"
#include "win32/types.h"

/// An item of a tree view. Opaque; never null for an existing item.
struct HTREEITEM_Object;
using HTREEITEM = HTREEITEM_Object*;

/// The reserved item names of TVM_INSERTITEMA (and TVM_DELETEITEM, TVM_GETNEXTITEM with
/// TVGN_CHILD for TVI_ROOT). Macros, as a number cannot become a pointer constant in C++.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(-intptr_t(0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(-intptr_t(0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(-intptr_t(0x0FFFE)))

/// Styles. TVS_HASBUTTONS draws a plus/minus box before every item that has children (top-level
/// items only with TVS_LINESATROOT); TVS_HASLINES draws dotted lines joining the items to their
/// parents and siblings; TVS_LINESATROOT gives the top-level items a column of lines and buttons
/// too; TVS_SHOWSELALWAYS keeps the selection shown (grey) while the control has no focus.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

/// TVITEMA.mask: which fields hold something.
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

/// Item states. TVIS_SELECTED marks the selected item and TVIS_EXPANDEDONCE an item that was
/// expanded at least once; both are the control's own (TVM_SETITEMA leaves them). TVIS_EXPANDED
/// may be given at insertion and changed with TVM_SETITEMA (without notifications).
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

/// An item's description for inserting, reading and changing it. pszText: the text (TVIF_TEXT;
/// null inserts an empty text); when reading, a buffer of cchTextMax bytes that receives at most
/// cchTextMax - 1 bytes and a zero. iImage / iSelectedImage: image numbers shown when the item is
/// not selected / selected (0 when not given). cChildren (reading, TVIF_CHILDREN): 1 when the
/// item has children, else 0.
struct TVITEMA {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

/// TVM_INSERTITEMA's lParam: the parent (TVI_ROOT or null: the top level), where among its
/// children (TVI_FIRST, TVI_LAST, or a child of the parent to insert after) and the item.
struct TVINSERTSTRUCTA {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMA item;
};

/// TVM_HITTEST's lParam: pt in client coordinates in, flags (TVHT_*) and the item (null when
/// none) out.
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

/// Hit-test results. On an item's row: its indentation, its button column (TVHT_ONITEMBUTTON
/// only for an item that has children and a button; else TVHT_ONITEMINDENT), its image, its
/// label or the space right of it. TVHT_NOWHERE: inside the client area below the last row.
/// Outside the client area: TVHT_ABOVE/TVHT_BELOW combined with TVHT_TOLEFT/TVHT_TORIGHT.
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
inline constexpr UINT TVHT_TORIGHT = 0x0400;
inline constexpr UINT TVHT_TOLEFT = 0x0800;

/// TVM_GETNEXTITEM relations (wParam; lParam the item it starts from). TVGN_ROOT: the first
/// top-level item. TVGN_NEXT / TVGN_PREVIOUS: the sibling after / before. TVGN_PARENT: the
/// parent (null for a top-level item). TVGN_CHILD: the first child (of the top level for null or
/// TVI_ROOT). TVGN_FIRSTVISIBLE: the item in the top row. TVGN_NEXTVISIBLE /
/// TVGN_PREVIOUSVISIBLE: the row after / before the item's row (null when the item has no row
/// because a parent is collapsed). TVGN_CARET: the selected item. TVGN_LASTVISIBLE: the last row.
/// TVM_SELECTITEM takes TVGN_CARET (select) and TVGN_FIRSTVISIBLE (scroll the item to the top).
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;

/// TVM_EXPAND actions (wParam), also the action of TVN_ITEMEXPANDINGA/TVN_ITEMEXPANDEDA
/// (TVE_EXPAND or TVE_COLLAPSE).
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;

/// The cause of a selection change (NMTREEVIEWA.action of TVN_SELCHANGINGA/TVN_SELCHANGEDA).
inline constexpr UINT TVC_UNKNOWN = 0x0000;
inline constexpr UINT TVC_BYMOUSE = 0x0001;
inline constexpr UINT TVC_BYKEYBOARD = 0x0002;

/// TVM_SETIMAGELIST / TVM_GETIMAGELIST: wParam, the list of the items' images.
inline constexpr WPARAM TVSIL_NORMAL = 0;

/// Messages.
inline constexpr UINT TV_FIRST = 0x1100;
/// lParam TVINSERTSTRUCTA*: inserts the item and answers its handle; null for a null lParam, a
/// parent that is no item of the control, or an hInsertAfter that is neither TVI_FIRST, TVI_LAST
/// nor a child of the parent.
inline constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
/// lParam the item: removes it with all its children, sending TVN_DELETEITEMA for each (children
/// before their parent); TVI_ROOT or null removes every item. TRUE; FALSE for an unknown item.
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
/// wParam TVE_*, lParam the item. Expanding an expanded item answers TRUE and does nothing;
/// collapsing a collapsed one answers FALSE; an item without children answers FALSE. Collapsing
/// a parent of the selected item selects that parent (TVC_UNKNOWN).
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;
/// wParam TRUE: the label's rectangle, FALSE: the whole row's; lParam a RECT* whose first bytes
/// hold the item's handle on entry. FALSE for an unknown item or one without a row (a parent is
/// collapsed); a row scrolled out of view answers its rectangle outside the client area.
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
/// The number of items.
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
/// The image list (wParam TVSIL_NORMAL); null when none.
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
/// wParam TVSIL_NORMAL, lParam the HIMAGELIST (null: none): the items show its images before
/// their labels. Answers the previous list; the control never destroys a list.
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
/// wParam TVGN_*, lParam the item: the related item, null when there is none.
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
/// wParam TVGN_CARET: selects the item (null: none), expanding its parents and scrolling it into
/// view, with TVN_SELCHANGINGA (answering TRUE refuses: FALSE is answered) and TVN_SELCHANGEDA,
/// action TVC_UNKNOWN; selecting the selected item sends nothing and does not scroll.
/// TVGN_FIRSTVISIBLE: scrolls the
/// item to the top row (as far as the rows allow). FALSE for an unknown item or relation.
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
/// lParam TVITEMA*, hItem the item: fills the fields of mask (TVIF_STATE: every state bit,
/// whatever stateMask holds). FALSE for an unknown item.
inline constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
/// lParam TVITEMA*, hItem the item: changes the fields of mask (TVIF_STATE: only TVIS_EXPANDED).
/// FALSE for an unknown item.
inline constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
/// lParam TVHITTESTINFO*: fills it and answers the item hit (null when none).
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
/// lParam the item: expands its parents and scrolls it into view. Answers nonzero only when the
/// rows were scrolled and no parent had to be expanded, as Win32 does.
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;

/// Notifications (NMHDR.code). Every TVN_* code sends an NMTREEVIEWA.
inline constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
/// The selection is about to change; answer TRUE to refuse. itemOld/itemNew: hItem, state and
/// lParam of the selected item and of the one about to be (hItem null for none).
inline constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
/// The selection changed; itemOld/itemNew as above.
inline constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
/// An item is about to be expanded or collapsed (action TVE_EXPAND or TVE_COLLAPSE, itemNew the
/// item); answer TRUE to refuse.
inline constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
/// An item was expanded or collapsed (as above).
inline constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
/// An item is being removed: itemOld holds its hItem and lParam (the handle no longer answers
/// messages).
inline constexpr UINT TVN_DELETEITEMA = TVN_FIRST - 9;
/// The names without the suffix: this system's texts are all Windows-1252.
inline constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
inline constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;
inline constexpr UINT TVN_DELETEITEM = TVN_DELETEITEMA;
// The control also sends the common codes: NM_CLICK when the left button is released over it
// (before the click selects an item; answering nonzero keeps the selection), NM_DBLCLK on a
// double click (answering nonzero keeps the item from being expanded or collapsed), NM_RCLICK
// when the right button is released over it (answering nonzero keeps it from sending
// WM_CONTEXTMENU, which its default processing hands to the parent), NM_SETFOCUS and
// NM_KILLFOCUS.

/// What TVN_* notifications carry.
struct NMTREEVIEWA {
  NMHDR hdr;
  UINT action;
  TVITEMA itemOld;
  TVITEMA itemNew;
  POINT ptDrag;
};

#endif  // WIN32_TREEVIEW_H
