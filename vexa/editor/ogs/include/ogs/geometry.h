// geometry.h — points and rectangles of the drawing layer.
//
// Rectangles include both edges: one covers the pixels from left to right and from top to
// bottom, so its width is right - left + 1 and an all-zero rectangle is the one pixel (0, 0).
// Nothing is normalised or clamped: right may lie left of left, and widths may be 0 or negative.
// All arithmetic is plain signed 32-bit. A point or rectangle that is only read is passed as a
// reference to its interface and read through the getters, so any implementation will do.
#ifndef VEXA_EDITOR_OGS_GEOMETRY_H
#define VEXA_EDITOR_OGS_GEOMETRY_H

#include <cstdint>

#include "ogs/object.h"
#include "win32/types.h"

namespace ogs_ns {

/// A point: x and y.
class Point {
 public:
  virtual ~Point() = default;
  virtual void Release() = 0;
  virtual Owned<Point> Clone() const = 0;
  virtual void SetX(int32_t x) = 0;
  virtual void SetY(int32_t y) = 0;
  virtual void Set(int32_t x, int32_t y) = 0;
  /// x from p, then y from p.
  virtual void Set(const Point& p) = 0;
  virtual void AddX(int32_t dx) = 0;
  virtual void AddY(int32_t dy) = 0;
  virtual void Add(int32_t dx, int32_t dy) = 0;
  /// x += p.x, then y += p.y (so adding a point to itself doubles it).
  virtual void Add(const Point& p) = 0;
  virtual void Subtract(const Point& p) = 0;
  virtual int32_t GetX() const = 0;
  virtual int32_t GetY() const = 0;

 protected:
  Point() = default;
  Point(const Point&) = default;
  Point& operator=(const Point&) = default;
};

/// A rectangle with inclusive edges.
class Rect {
 public:
  virtual ~Rect() = default;
  virtual void Release() = 0;
  virtual Owned<Rect> Clone() const = 0;
  // setters: one edge, or the far edges from a size (right = left + width - 1)
  virtual void SetLeft(int32_t v) = 0;
  virtual void SetTop(int32_t v) = 0;
  virtual void SetRight(int32_t v) = 0;
  virtual void SetBottom(int32_t v) = 0;
  virtual void SetWidth(int32_t w) = 0;
  virtual void SetHeight(int32_t h) = 0;
  /// Moves the top-left corner only: the size changes.
  virtual void SetTopLeft(int32_t x, int32_t y) = 0;
  virtual void SetBottomRight(int32_t x, int32_t y) = 0;
  virtual void SetTopLeft(const Point& p) = 0;
  virtual void SetBottomRight(const Point& p) = 0;
  virtual void SetSize(int32_t w, int32_t h) = 0;
  /// The size from p: width p.x, height p.y.
  virtual void SetSize(const Point& p) = 0;
  // getters; the point getters make a new point (an empty holder when there is no room)
  virtual int32_t GetLeft() const = 0;
  virtual int32_t GetTop() const = 0;
  virtual int32_t GetRight() const = 0;
  virtual int32_t GetBottom() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual Owned<Point> GetTopLeft() const = 0;
  virtual Owned<Point> GetBottomRight() const = 0;
  virtual Owned<Point> GetSize() const = 0;
  // relative changes of edges (AddWidth is AddRight, AddHeight is AddBottom)
  virtual void AddLeft(int32_t d) = 0;
  virtual void AddTop(int32_t d) = 0;
  virtual void AddRight(int32_t d) = 0;
  virtual void AddBottom(int32_t d) = 0;
  virtual void AddWidth(int32_t d) = 0;
  virtual void AddHeight(int32_t d) = 0;
  virtual void AddTopLeft(int32_t dx, int32_t dy) = 0;
  virtual void AddBottomRight(int32_t dx, int32_t dy) = 0;
  virtual void AddTopLeft(const Point& p) = 0;
  virtual void AddBottomRight(const Point& p) = 0;
  // moves that keep the size
  virtual void OffsetX(int32_t d) = 0;
  virtual void OffsetY(int32_t d) = 0;
  virtual void Offset(int32_t dx, int32_t dy) = 0;
  virtual void Offset(const Point& p) = 0;
  virtual void MoveToX(int32_t x) = 0;
  virtual void MoveToY(int32_t y) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void MoveTo(const Point& p) = 0;

 protected:
  Rect() = default;
  Rect(const Rect&) = default;
  Rect& operator=(const Rect&) = default;
};

/// The data layer of the concrete point.
class PointData : public virtual Point {
 public:
  void SetX(int32_t x) override { x_ = x; }
  void SetY(int32_t y) override { y_ = y; }
  void Set(int32_t x, int32_t y) override;
  void Set(const Point& p) override;
  void AddX(int32_t dx) override { x_ += dx; }
  void AddY(int32_t dy) override { y_ += dy; }
  void Add(int32_t dx, int32_t dy) override;
  void Add(const Point& p) override;
  void Subtract(const Point& p) override;
  int32_t GetX() const override { return x_; }
  int32_t GetY() const override { return y_; }

 protected:
  PointData(int32_t x, int32_t y) : x_(x), y_(y) {}
  PointData(const PointData&) = default;

 private:
  int32_t x_;
  int32_t y_;
};

/// The concrete point (a copyable value).
class PointValue final : public PointData {
 public:
  PointValue(int32_t x, int32_t y) : PointData(x, y) {}
  PointValue(const PointValue&) = default;
  void Release() override;
  Owned<Point> Clone() const override;
};

/// The data layer of the concrete rectangle.
class RectData : public virtual Rect {
 public:
  void SetLeft(int32_t v) override { left_ = v; }
  void SetTop(int32_t v) override { top_ = v; }
  void SetRight(int32_t v) override { right_ = v; }
  void SetBottom(int32_t v) override { bottom_ = v; }
  void SetWidth(int32_t w) override { right_ = left_ + w - 1; }
  void SetHeight(int32_t h) override { bottom_ = top_ + h - 1; }
  void SetTopLeft(int32_t x, int32_t y) override;
  void SetBottomRight(int32_t x, int32_t y) override;
  void SetTopLeft(const Point& p) override;
  void SetBottomRight(const Point& p) override;
  void SetSize(int32_t w, int32_t h) override;
  void SetSize(const Point& p) override;
  int32_t GetLeft() const override { return left_; }
  int32_t GetTop() const override { return top_; }
  int32_t GetRight() const override { return right_; }
  int32_t GetBottom() const override { return bottom_; }
  int32_t GetWidth() const override { return right_ - left_ + 1; }
  int32_t GetHeight() const override { return bottom_ - top_ + 1; }
  void AddLeft(int32_t d) override { left_ += d; }
  void AddTop(int32_t d) override { top_ += d; }
  void AddRight(int32_t d) override { right_ += d; }
  void AddBottom(int32_t d) override { bottom_ += d; }
  void AddWidth(int32_t d) override { right_ += d; }
  void AddHeight(int32_t d) override { bottom_ += d; }
  void AddTopLeft(int32_t dx, int32_t dy) override;
  void AddBottomRight(int32_t dx, int32_t dy) override;
  void AddTopLeft(const Point& p) override;
  void AddBottomRight(const Point& p) override;
  void OffsetX(int32_t d) override;
  void OffsetY(int32_t d) override;
  void Offset(int32_t dx, int32_t dy) override;
  void Offset(const Point& p) override;
  void MoveToX(int32_t x) override;
  void MoveToY(int32_t y) override;
  void MoveTo(int32_t x, int32_t y) override;
  void MoveTo(const Point& p) override;

 protected:
  RectData(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : left_(left), top_(top), right_(right), bottom_(bottom) {}
  RectData(const RectData&) = default;

 private:
  int32_t left_;
  int32_t top_;
  int32_t right_;
  int32_t bottom_;
};

/// The concrete rectangle (a copyable value); it adds the getters that make points.
class RectValue final : public RectData {
 public:
  RectValue(int32_t left, int32_t top, int32_t right, int32_t bottom) : RectData(left, top, right, bottom) {}
  RectValue(const RectValue&) = default;
  void Release() override;
  Owned<Rect> Clone() const override;
  Owned<Point> GetTopLeft() const override;
  Owned<Point> GetBottomRight() const override;
  Owned<Point> GetSize() const override;
};

/// Point (0, 0), (v, v) or (x, y); an empty holder when there is no room.
Owned<Point> MakePoint();
Owned<Point> MakePoint(int32_t v);
Owned<Point> MakePoint(int32_t x, int32_t y);
/// Rectangle with all edges 0 (the pixel (0, 0)), all edges v, the pixel (x, y), or the four
/// edges; an empty holder when there is no room.
Owned<Rect> MakeRect();
Owned<Rect> MakeRect(int32_t v);
Owned<Rect> MakeRect(int32_t x, int32_t y);
Owned<Rect> MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

/// Sets target's left, top, right and bottom from source, in this order; answers target.
Rect& AssignRect(Rect& target, const Rect& source);
/// Sets target's x, then y from source; answers target.
Point& AssignPoint(Point& target, const Point& source);

/// The Win32 rectangle of r: right and bottom one further out (Win32 rectangles exclude them),
/// moved by the origin when one is given (canvas to window coordinates).
void ToWin32Rect(const Rect& r, const Point* origin, RECT* out);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_GEOMETRY_H
