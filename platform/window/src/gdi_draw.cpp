// gdi_draw.cpp — rectangles, ellipses, lines and the focus frame under the Win32 raster rules.
//
// Rectangles cover left..right-1 and top..bottom-1; a line leaves out its end pixel, so joined
// segments never set a pixel twice; an ellipse stays inside the same half-open box. Callers
// depend on these pixels exactly (etched separators, 3-D edges, box outlines).
#include "gdi_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gdi_ns;

namespace {

Box Ordered(int left, int top, int right, int bottom) {
  return Box{std::min(left, right), std::min(top, bottom), std::max(left, right),
             std::max(top, bottom)};
}

// Sets the pixel (or the pen's square nib) at x, y.
void Plot(Raster& raster, const Pen& pen, uint32_t pixel, int x, int y) {
  if (pen.width <= 1) {
    raster.Set(x, y, pixel);
    return;
  }
  const int half = pen.width / 2;
  raster.Fill(Box{x - half, y - half, x - half + pen.width, y - half + pen.width}, pixel);
}

// A line from x0, y0 towards x1, y1 without its end pixel.
void Line(Raster& raster, const Pen& pen, int x0, int y0, int x1, int y1) {
  if (pen.style == PS_NULL) return;
  const uint32_t pixel = raster.Convert(ToPixel(pen.color));
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  int x = x0, y = y0;
  while (x != x1 || y != y1) {
    Plot(raster, pen, pixel, x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  Dc* dc = UnwrapDc(handle);
  uint32_t pixel = 0;
  bool hollow = false;
  if (dc == nullptr || rect == nullptr || !BrushColor(brush, &pixel, &hollow)) return FALSE;
  if (hollow) return TRUE;
  Raster raster(*dc);
  // FillRect takes the rectangle as given: one with right < left covers nothing.
  raster.Fill(Box{rect->left, rect->top, rect->right, rect->bottom}, raster.Convert(pixel));
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return FALSE;
  Box box = Ordered(left, top, right, bottom);
  Raster raster(*dc);
  if (dc->pen->style == PS_NULL) {
    // Without an outline Win32 fills one pixel less to the right and bottom.
    box.right--;
    box.bottom--;
    if (!dc->brush->hollow) raster.Fill(box, raster.Convert(ToPixel(dc->brush->color)));
    return TRUE;
  }
  if (box.Empty()) return TRUE;
  if (!dc->brush->hollow)
    raster.Fill(Box{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                raster.Convert(ToPixel(dc->brush->color)));
  const Pen& pen = *dc->pen;
  const int r = box.right - 1, b = box.bottom - 1;
  // Four sides, each leaving out its end pixel, so the corners are set once.
  Line(raster, pen, box.left, box.top, r, box.top);
  Line(raster, pen, r, box.top, r, b);
  Line(raster, pen, r, b, box.left, b);
  Line(raster, pen, box.left, b, box.left, box.top);
  if (box.right - box.left == 1 || box.bottom - box.top == 1) {
    // A one-pixel-wide frame: the loop above closes on itself without drawing it all.
    const uint32_t pixel = raster.Convert(ToPixel(pen.color));
    for (int y = box.top; y <= b; ++y)
      for (int x = box.left; x <= r; ++x) Plot(raster, pen, pixel, x, y);
  }
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return FALSE;
  const Box box = Ordered(left, top, right, bottom);
  if (box.Empty()) return TRUE;
  Raster raster(*dc);
  // A pixel belongs to the ellipse inscribed in the half-open box when its centre does.
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  const double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
  auto inside = [&](int x, int y) {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
    const double u = (x + 0.5 - cx) / a, v = (y + 0.5 - cy) / b;
    return u * u + v * v <= 1.0;
  };
  const bool outline = dc->pen->style != PS_NULL;
  const uint32_t penPixel = raster.Convert(ToPixel(dc->pen->color));
  const uint32_t brushPixel = raster.Convert(ToPixel(dc->brush->color));
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                        !inside(x, y + 1);
      if (edge && outline)
        raster.Set(x, y, penPixel);
      else if (!dc->brush->hollow)
        raster.Set(x, y, brushPixel);
    }
  return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return FALSE;
  if (old != nullptr) *old = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return FALSE;
  {
    Raster raster(*dc);
    Line(raster, *dc->pen, dc->position.x, dc->position.y, x, y);
  }
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || points == nullptr || count < 2) return FALSE;
  Raster raster(*dc);
  for (int i = 1; i < count; ++i)
    Line(raster, *dc->pen, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || rect == nullptr) return FALSE;
  const Box box = Ordered(rect->left, rect->top, rect->right, rect->bottom);
  if (box.Empty()) return TRUE;
  Raster raster(*dc);
  // Every other pixel of the frame, on the checkerboard of logical coordinates, is inverted;
  // each frame pixel is visited once so a second call restores the picture.
  const int r = box.right - 1, b = box.bottom - 1;
  auto dot = [&](int x, int y) {
    if (((x + y) & 1) == 0) raster.Invert(x, y);
  };
  for (int x = box.left; x <= r; ++x) {
    dot(x, box.top);
    if (b != box.top) dot(x, b);
  }
  for (int y = box.top + 1; y < b; ++y) {
    dot(box.left, y);
    if (r != box.left) dot(r, y);
  }
  return TRUE;
}
