// owner_item.h — an owner-drawn row of a list-like control, measured and drawn by the control's
// painter from its item node: what the list box and the combo box share.
//
// The native control asks its parent for each row's size (WM_MEASUREITEM) and picture
// (WM_DRAWITEM); the gadget answers both from the row's item node with its painter, set up the
// same way for both questions so that a row is drawn in the size it was measured in.
#ifndef VEXA_GUI_SRC_OWNER_ITEM_H
#define VEXA_GUI_SRC_OWNER_ITEM_H

#include <cstdint>

#include "gui/draw.h"
#include "gui/item_list.h"
#include "win32/types.h"
#include "win32/user.h"

/// How a control shows its rows: the font of a row without one of its own, the gap between image
/// and text, the padding and the painter's layout flags.
struct IDC_OwnerItemLook {
  HFONT font = nullptr;
  int32_t gap = 4;
  IDC_Size padding;
  uint8_t layoutFlags = 0;
};

/// Measures the node's row with the painter in the control window's device context and answers
/// the request with the size.
void IDC_MeasureOwnerItem(IDC_ItemPainter& painter, HWND window, const IDC_ItemNode& node, const IDC_OwnerItemLook& look,
                          MEASUREITEMSTRUCT& request);

/// Draws the node's row into the request's device context and rectangle: selected as the request
/// says, with the extra state flags (and the background colour, when not null) the control adds,
/// and the focus rectangle when the request has the focus.
void IDC_DrawOwnerItem(IDC_ItemPainter& painter, HWND window, const IDC_ItemNode& node, const IDC_OwnerItemLook& look,
                       const DRAWITEMSTRUCT& request, uint8_t extraState, const IDC_Color* background);

#endif  // VEXA_GUI_SRC_OWNER_ITEM_H
