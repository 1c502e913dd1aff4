// shape_drawing.cpp — how the five kinds are drawn and measured with GDI.
//
// Every Draw takes a context from the device, draws, selects back what it replaced, deletes what
// it made and gives the context back. Text is measured through one context and drawn through
// another: both start with the default GUI font, so a label without a font of its own measures
// as it is drawn.
#include "ogs/shapes.h"

#include <algorithm>

#include "base/allocator.h"
#include "ogs/device.h"
#include "ogs/geometry.h"
#include "win32/gdi.h"

namespace ogs_ns {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Points up to this many are drawn from a buffer on the stack.
constexpr int32_t kFixedPoints = 16;

// A context of the device for the length of a scope.
class DeviceContext {
 public:
  explicit DeviceContext(Win32Device* device) : device_(device), dc_(device->GetDC()) {}
  ~DeviceContext() {
    if (dc_ != nullptr) device_->ReleaseDC(dc_);
  }
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;
  HDC get() const { return dc_; }

 private:
  Win32Device* device_;
  HDC dc_;
};

// A font of the device selected into a context for the length of a scope (nothing without a
// description: the context's own font stays).
class SelectedFont {
 public:
  SelectedFont(Win32Device* device, HDC dc, const FontDescription* font) : device_(device), dc_(dc) {
    if (font == nullptr) return;
    font_ = device_->CreateFont(font);
    if (font_ != nullptr) previous_ = SelectObject(dc_, font_);
  }
  ~SelectedFont() {
    if (font_ == nullptr) return;
    SelectObject(dc_, previous_);
    device_->DeleteFont(font_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  Win32Device* device_;
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

void SeparatorPainter::Draw() {
  RECT r;
  if (!WindowRect(false, &r)) return;
  DeviceContext dc(device());
  if (dc.get() == nullptr) return;
  DrawSeparator(*this, dc.get(), &r, element_->horizontal(), element_->swap());
}

void BoxPainter::Draw() {
  RECT r;
  if (!WindowRect(true, &r)) return;
  DeviceContext dc(device());
  if (dc.get() == nullptr) return;
  const COLORREF colour = ForegroundOr(kBlack);
  if (IsTransparent()) {
    const POINT outline[5] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}};
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc.get(), pen);
    Polyline(dc.get(), outline, 5);
    SelectObject(dc.get(), previous);
    DeleteObject(pen);
    return;
  }
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc.get(), &r, brush);
  DeleteObject(brush);
}

void TextPainter::Draw() {
  RECT r;
  if (!WindowRect(false, &r)) return;
  DeviceContext dc(device());
  if (dc.get() == nullptr) return;
  UINT format = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
  if (horizontalAlignment() == ALIGN_RIGHT) format |= DT_RIGHT;
  if (horizontalAlignment() == ALIGN_CENTRE) format |= DT_CENTER;
  if (verticalAlignment() == ALIGN_BOTTOM) format |= DT_BOTTOM;
  if (verticalAlignment() == ALIGN_MIDDLE) format |= DT_VCENTER;
  SetTextColor(dc.get(), ForegroundOr(kBlack));
  SetBkColor(dc.get(), BackgroundOr(kWhite));
  SetBkMode(dc.get(), IsTransparent() ? TRANSPARENT : OPAQUE);
  SelectedFont font(device(), dc.get(), this->font());
  int32_t wideLength = 0;
  const char16_t* wide = element_->GetWideText(&wideLength);
  if (wide != nullptr) {
    // A character Windows-1252 lacks: placed in the area as DrawTextA places a line.
    SIZE extent{0, 0};
    if (!GetTextExtentPoint32W(dc.get(), wide, wideLength, &extent)) return;
    LONG x = r.left, y = r.top;
    if (format & DT_RIGHT) x = r.right - extent.cx;
    if (format & DT_CENTER) x = (r.left + r.right - extent.cx) / 2;
    if (format & DT_BOTTOM) y = r.bottom - extent.cy;
    if (format & DT_VCENTER) y = (r.top + r.bottom - extent.cy) / 2;
    TextOutW(dc.get(), x, y, wide, wideLength);
    return;
  }
  const char* text = element_->GetText();
  if (text != nullptr) DrawTextA(dc.get(), text, -1, &r, format);
}

void EllipsePainter::Draw() {
  if (IsTransparent()) return;
  RECT r;
  if (!WindowRect(true, &r)) return;
  DeviceContext dc(device());
  if (dc.get() == nullptr) return;
  HBRUSH brush = CreateSolidBrush(BackgroundOr(kBlack));
  HPEN pen = CreatePen(PS_SOLID, 1, ForegroundOr(kBlack));
  HGDIOBJ previousBrush = SelectObject(dc.get(), brush);
  HGDIOBJ previousPen = SelectObject(dc.get(), pen);
  Ellipse(dc.get(), r.left, r.top, r.right - 1, r.bottom - 1);
  SelectObject(dc.get(), previousPen);
  SelectObject(dc.get(), previousBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void PolylinePainter::Draw() {
  RECT r;
  if (!WindowRect(false, &r)) return;
  DeviceContext dc(device());
  if (dc.get() == nullptr) return;
  if (!IsTransparent()) {
    HBRUSH brush = CreateSolidBrush(BackgroundOr(kWhite));
    FillRect(dc.get(), &r, brush);
    DeleteObject(brush);
  }
  const int32_t count = element_->count();
  if (count <= 0) return;
  // The points are relative to the area's top-left corner inside the insets.
  LONG dx = area()->GetLeft(), dy = area()->GetTop();
  if (origin() != nullptr) {
    dx += origin()->GetX();
    dy += origin()->GetY();
  }
  if (const Rect* insets = owner()->GetInsets()) {
    dx += insets->GetLeft();
    dy += insets->GetTop();
  }
  POINT fixed[kFixedPoints];
  POINT* points = fixed;
  if (count > kFixedPoints) points = static_cast<POINT*>(DefaultAllocator->AllocSized(size_t(count) * sizeof(POINT)));
  const PointPair* source = element_->points();
  for (int32_t i = 0; i < count; ++i) points[i] = POINT{source[i].x + dx, source[i].y + dy};
  HPEN pen = CreatePen(PS_SOLID, 1, ForegroundOr(kBlack));
  HGDIOBJ previous = SelectObject(dc.get(), pen);
  Polyline(dc.get(), points, count);
  SelectObject(dc.get(), previous);
  DeleteObject(pen);
  if (points != fixed) DefaultAllocator->FreeSized(points);
}

Owned<Point> SeparatorSizer::GetPreferredSize() {
  const Rect* bounds = element_->GetBounds();
  if (bounds == nullptr) return MakePoint(0, 0);
  // Two one-pixel lines, whatever the length.
  return element_->horizontal() ? MakePoint(bounds->GetWidth(), 2) : MakePoint(2, bounds->GetHeight());
}

Owned<Point> TextSizer::GetPreferredSize() {
  int32_t wideLength = 0;
  const char16_t* wide = element_->GetWideText(&wideLength);
  const char* text = element_->GetText();
  // Without any text there is nothing to measure.
  if (wide == nullptr && text == nullptr) return MakePoint(0, 0);
  DeviceContext dc(device());
  if (dc.get() == nullptr) return MakePoint(0, 0);
  SelectedFont selected(device(), dc.get(), font());
  SIZE extent{0, 0};
  if (wide != nullptr)
    GetTextExtentPoint32W(dc.get(), wide, wideLength, &extent);
  else
    GetTextExtentPointA(dc.get(), text, element_->GetTextLength(), &extent);
  return MakePoint(extent.cx, extent.cy);
}

Owned<Point> PolylineSizer::GetPreferredSize() {
  int32_t w = 0, h = 0;
  const PointPair* points = element_->points();
  for (int32_t i = 0; i < element_->count(); ++i) {
    w = std::max(w, points[i].x);
    h = std::max(h, points[i].y);
  }
  if (const Rect* insets = element_->GetInsets()) {
    w += insets->GetLeft() + insets->GetRight();
    h += insets->GetTop() + insets->GetBottom();
  }
  return MakePoint(w + 1, h + 1);
}

}  // namespace ogs_ns
