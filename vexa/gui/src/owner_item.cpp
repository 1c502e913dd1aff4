// owner_item.cpp — owner-drawn rows of list-like controls, measured and drawn by a painter.
#include "owner_item.h"

#include "win32/gdi.h"

namespace {

// The painter's fields that measuring and drawing share, after InitMeasure or InitDraw.
void SetUp(IDC_ItemPainter& painter, HWND window, const IDC_ItemNode& node, const IDC_OwnerItemLook& look) {
  painter.window = window;
  painter.font = node.font != nullptr ? node.font : look.font;
  painter.SetPadding(look.padding);
  painter.gap = look.gap;
  painter.layoutFlags = look.layoutFlags;
  painter.image = node.image;
  painter.text = node.text.text();
}

}  // namespace

void IDC_MeasureOwnerItem(IDC_ItemPainter& painter, HWND window, const IDC_ItemNode& node, const IDC_OwnerItemLook& look,
                          MEASUREITEMSTRUCT& request) {
  painter.InitMeasure();
  SetUp(painter, window, node, look);
  IDC_Size size;
  painter.Measure(size);
  request.itemWidth = static_cast<UINT>(size.width);
  request.itemHeight = static_cast<UINT>(size.height);
}

void IDC_DrawOwnerItem(IDC_ItemPainter& painter, HWND window, const IDC_ItemNode& node, const IDC_OwnerItemLook& look,
                       const DRAWITEMSTRUCT& request, uint8_t extraState, const IDC_Color* background) {
  painter.InitDraw();
  SetUp(painter, window, node, look);
  painter.dc = request.hDC;
  // The window's own state: it repaints a clicked row before the model hears of the click.
  painter.stateFlags = static_cast<uint8_t>(((request.itemState & ODS_SELECTED) != 0 ? IDC_PAINT_SELECTED : 0) |
                                            extraState);
  if (background != nullptr) painter.backgroundColor = background;
  const RECT& r = request.rcItem;
  painter.Draw(IDC_Rect{r.left, r.top, r.right - 1, r.bottom - 1});
  if ((request.itemState & ODS_FOCUS) != 0) DrawFocusRect(request.hDC, &request.rcItem);
}
