// gdi_region.h — the set of pixels behind a region handle and a device context's clipping.
//
// A region is kept in one canonical form: horizontal bands from top to bottom, each a list of
// disjoint, non-touching spans from left to right, and no two touching bands with the same spans.
// Equal point sets therefore have equal forms, a single rectangle is recognisable, and the set
// operations can be written once over a grid of the coordinates both operands use.
#ifndef PLATFORM_WINDOW_SRC_GDI_REGION_H
#define PLATFORM_WINDOW_SRC_GDI_REGION_H

#include <vector>

#include "win32/types.h"

namespace gdi_ns {

/// A rectangle, left and top inside, right and bottom outside.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

/// Intersection of two boxes (empty when they do not meet).
Box Intersect(const Box& a, const Box& b);

enum class RegionOp { And, Or, Xor, Diff };

class Region {
 public:
  Region() = default;
  explicit Region(const Box& box);

  void SetBox(const Box& box);
  /// this = a op b; a or b may be this.
  void Combine(const Region& a, const Region& b, RegionOp op);
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Meets(const Box& box) const;
  Box Bounds() const;
  bool Empty() const { return rects_.empty(); }
  /// NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  /// Disjoint rectangles covering the set, in band order.
  const std::vector<Box>& Rects() const { return rects_; }
  bool operator==(const Region& other) const { return rects_ == other.rects_; }

 private:
  // Rectangles of the canonical form: each band's spans in order, bands from top to bottom.
  std::vector<Box> rects_;
};

inline bool operator==(const Box& a, const Box& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace gdi_ns

#endif  // PLATFORM_WINDOW_SRC_GDI_REGION_H
