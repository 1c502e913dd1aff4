// geometry.cpp — points and rectangles: their arithmetic, makers and conversions.
#include "ogs/geometry.h"

namespace ogs_ns {

// Does the arithmetic of points and rectangles, makes them and converts rectangles to Win32 form.
// A rectangle's right and bottom are the last column and row inside it, which is why sizes are set
// with a minus one and ToWin32Rect adds one. The rectangle methods that take a point forward to
// the ones that take two numbers.
void PointData::Set(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void PointData::Set(const Point& p) {
  x_ = p.GetX();
  y_ = p.GetY();
}

void PointData::Add(int32_t dx, int32_t dy) {
  x_ += dx;
  y_ += dy;
}

void PointData::Add(const Point& p) {
  // x changes before y is read: with p being this point, y reads the unchanged y.
  x_ += p.GetX();
  y_ += p.GetY();
}

// With p being this point, both coordinates become 0, since each is read before it is changed.
void PointData::Subtract(const Point& p) {
  x_ -= p.GetX();
  y_ -= p.GetY();
}

void PointValue::Release() { ReleaseObject(this); }
Owned<Point> PointValue::Clone() const { return CloneValue<Point>(this); }

void RectData::SetTopLeft(int32_t x, int32_t y) {
  left_ = x;
  top_ = y;
}

void RectData::SetBottomRight(int32_t x, int32_t y) {
  right_ = x;
  bottom_ = y;
}

void RectData::SetTopLeft(const Point& p) { SetTopLeft(p.GetX(), p.GetY()); }
void RectData::SetBottomRight(const Point& p) { SetBottomRight(p.GetX(), p.GetY()); }

// The top left corner stays fixed. Left 10 and width 5 give right 14; width 0 gives right 9, which
// ToWin32Rect turns into equal left and right edges, an empty rectangle.
void RectData::SetSize(int32_t w, int32_t h) {
  right_ = left_ + w - 1;
  bottom_ = top_ + h - 1;
}

void RectData::SetSize(const Point& p) { SetSize(p.GetX(), p.GetY()); }

// Moves one corner alone, so the size changes: a dx of 2 makes the rectangle 2 narrower.
void RectData::AddTopLeft(int32_t dx, int32_t dy) {
  left_ += dx;
  top_ += dy;
}

void RectData::AddBottomRight(int32_t dx, int32_t dy) {
  right_ += dx;
  bottom_ += dy;
}

void RectData::AddTopLeft(const Point& p) { AddTopLeft(p.GetX(), p.GetY()); }
void RectData::AddBottomRight(const Point& p) { AddBottomRight(p.GetX(), p.GetY()); }

void RectData::OffsetX(int32_t d) {
  left_ += d;
  right_ += d;
}

void RectData::OffsetY(int32_t d) {
  top_ += d;
  bottom_ += d;
}

// Both corners move by the same amount, so the size is kept.
void RectData::Offset(int32_t dx, int32_t dy) {
  OffsetX(dx);
  OffsetY(dy);
}

void RectData::Offset(const Point& p) { Offset(p.GetX(), p.GetY()); }

void RectData::MoveToX(int32_t x) {
  // The right edge moves first, while left_ still holds the old value. With left 10, right 14 and
  // x 20, right becomes 24 and then left 20; in the other order the distance would be 0 and the
  // width would change.
  right_ += x - left_;
  left_ = x;
}

void RectData::MoveToY(int32_t y) {
  // The bottom goes before the top for the same reason as in MoveToX.
  bottom_ += y - top_;
  top_ = y;
}

void RectData::MoveTo(int32_t x, int32_t y) {
  MoveToX(x);
  MoveToY(y);
}

void RectData::MoveTo(const Point& p) { MoveTo(p.GetX(), p.GetY()); }

void RectValue::Release() { ReleaseObject(this); }
Owned<Rect> RectValue::Clone() const { return CloneValue<Rect>(this); }
// The corners and the size come as new points, so changing one leaves the rectangle as it is.
Owned<Point> RectValue::GetTopLeft() const { return MakePoint(GetLeft(), GetTop()); }
Owned<Point> RectValue::GetBottomRight() const { return MakePoint(GetRight(), GetBottom()); }
Owned<Point> RectValue::GetSize() const { return MakePoint(GetWidth(), GetHeight()); }

Owned<Point> MakePoint() { return MakePoint(0, 0); }
Owned<Point> MakePoint(int32_t v) { return MakePoint(v, v); }
Owned<Point> MakePoint(int32_t x, int32_t y) { return Owned<Point>(NewObject<PointValue>(x, y)); }

// With inclusive edges this covers the single pixel at 0, 0 and is not empty.
Owned<Rect> MakeRect() { return MakeRect(0, 0, 0, 0); }
Owned<Rect> MakeRect(int32_t v) { return MakeRect(v, v, v, v); }
Owned<Rect> MakeRect(int32_t x, int32_t y) { return MakeRect(x, y, x, y); }
Owned<Rect> MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Owned<Rect>(NewObject<RectValue>(left, top, right, bottom));
}

// Works through the interface, so target and source may be of different classes.
Rect& AssignRect(Rect& target, const Rect& source) {
  target.SetLeft(source.GetLeft());
  target.SetTop(source.GetTop());
  target.SetRight(source.GetRight());
  target.SetBottom(source.GetBottom());
  return target;
}

Point& AssignPoint(Point& target, const Point& source) {
  target.SetX(source.GetX());
  target.SetY(source.GetY());
  return target;
}

// Adds the origin to both corners; a null origin means no shift. Left 10 and right 14 with an
// origin x of 100 give 110 and 115, still 5 wide.
void ToWin32Rect(const Rect& r, const Point* origin, RECT* out) {
  out->left = r.GetLeft();
  out->top = r.GetTop();
  out->right = r.GetRight() + 1;
  out->bottom = r.GetBottom() + 1;
  if (origin != nullptr) {
    out->left += origin->GetX();
    out->right += origin->GetX();
    out->top += origin->GetY();
    out->bottom += origin->GetY();
  }
}

}  // namespace ogs_ns
