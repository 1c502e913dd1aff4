// painter.cpp — the painting attributes, the element painter and the etched separator.
#include "ogs/painter.h"

#include <utility>

#include "ogs/device.h"
#include "ogs/element.h"
#include "ogs/geometry.h"
#include "win32/gdi.h"

namespace ogs_ns {

// Keeps a painter's lent attributes and turns them into colours, invalidation requests and a
// window rectangle for the concrete Draw methods. Null is an ordinary value here: a missing colour
// takes the caller's fallback, a missing transparency flag means opaque, and a missing area means
// there is nothing to draw or invalidate. Reset only forgets the pointers, so the lender must keep
// the objects alive while a painter uses them.
void PainterBase::Reset() {
  horizontal_ = 0;
  vertical_ = 0;
  font_ = nullptr;
  foreground_ = nullptr;
  background_ = nullptr;
  area_ = nullptr;
  transparent_ = nullptr;
  origin_ = nullptr;
}

bool PainterBase::IsTransparent() const { return transparent_ != nullptr && transparent_->Get(); }

COLORREF PainterBase::ForegroundOr(COLORREF fallback) const {
  return foreground_ != nullptr ? ToColorRef(foreground_->Get()) : fallback;
}

COLORREF PainterBase::BackgroundOr(COLORREF fallback) const {
  return background_ != nullptr ? ToColorRef(background_->Get()) : fallback;
}

void ElementPainter::InvalidateArea() {
  if (area() != nullptr) device_->Invalidate(area(), origin());
}

void ElementPainter::InvalidateBackgroundArea() {
  if (area() != nullptr) device_->InvalidateBackground(area(), origin());
}

void ElementPainter::Invalidate() {
  // Insets or transparency let what lies beneath show through, so the background has to be redrawn
  // as well.
  if (owner_->GetInsets() != nullptr || IsTransparent())
    InvalidateBackgroundArea();
  else
    InvalidateArea();
}

bool ElementPainter::WindowRect(bool withInsets, RECT* out) const {
  const Rect* a = area();
  if (a == nullptr) return false;
  ToWin32Rect(*a, nullptr, out);
  const Rect* insets = withInsets ? owner_->GetInsets() : nullptr;
  // The four insets are margin widths taken off the sides, not the position of a rectangle.
  if (insets != nullptr) {
    out->left += insets->GetLeft();
    out->top += insets->GetTop();
    out->right -= insets->GetRight();
    out->bottom -= insets->GetBottom();
  }
  if (origin() != nullptr) {
    out->left += origin()->GetX();
    out->right += origin()->GetX();
    out->top += origin()->GetY();
    out->bottom += origin()->GetY();
  }
  return true;
}

void DrawSeparator(const PainterBase& painter, HDC dc, RECT* rect, bool horizontal, bool swap) {
  const COLORREF dark = painter.ForegroundOr(RGB(0, 0, 0));
  const COLORREF light = painter.BackgroundOr(RGB(255, 255, 255));
  HPEN first = CreatePen(PS_SOLID, 1, dark);
  HPEN second = CreatePen(PS_SOLID, 1, light);
  if (swap) std::swap(first, second);
  HGDIOBJ previous = SelectObject(dc, first);
  if (horizontal) {
    // The two lines straddle the middle: top 10 and bottom 20 give y 14, so they fall on 14 and
    // 15.
    const LONG y = rect->top + (rect->bottom - rect->top) / 2 - 1;
    rect->top = y;
    MoveToEx(dc, rect->left, y, nullptr);
    LineTo(dc, rect->right, y);
    SelectObject(dc, second);
    MoveToEx(dc, rect->left, y + 1, nullptr);
    LineTo(dc, rect->right, y + 1);
  } else {
    const LONG x = rect->left + (rect->right - rect->left) / 2 - 1;
    rect->left = x;
    MoveToEx(dc, x, rect->top, nullptr);
    LineTo(dc, x, rect->bottom);
    SelectObject(dc, second);
    MoveToEx(dc, x + 1, rect->top, nullptr);
    LineTo(dc, x + 1, rect->bottom);
  }
  // Puts the context's own pen back first, because a pen must not be deleted while it is selected.
  SelectObject(dc, previous);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace ogs_ns
