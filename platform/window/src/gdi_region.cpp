// gdi_region.cpp — set operations on regions over a grid of their coordinates.
//
// Both operands are laid on the grid of every x and y coordinate either of them uses; each cell
// of that grid lies wholly inside or outside each operand, so the operation is decided per cell.
// The cells are then swept into bands of spans and equal neighbouring bands merged, which keeps
// the canonical form. Update regions hold a handful of rectangles, so the quadratic grid is cheap.
#include "gdi_region.h"

#include <algorithm>

#include "win32/gdi.h"

namespace gdi_ns {

Box Intersect(const Box& a, const Box& b) {
  Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
  if (r.Empty()) return Box{};
  return r;
}

Region::Region(const Box& box) { SetBox(box); }

void Region::SetBox(const Box& box) {
  rects_.clear();
  if (!box.Empty()) rects_.push_back(box);
}

namespace {

int IndexOf(const std::vector<int>& coords, int value) {
  return int(std::lower_bound(coords.begin(), coords.end(), value) - coords.begin());
}

void Mark(const std::vector<Box>& rects, const std::vector<int>& xs, const std::vector<int>& ys,
          std::vector<char>& cells) {
  const size_t columns = xs.size() - 1;
  for (const Box& r : rects) {
    const int x0 = IndexOf(xs, r.left), x1 = IndexOf(xs, r.right);
    const int y0 = IndexOf(ys, r.top), y1 = IndexOf(ys, r.bottom);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) cells[size_t(y) * columns + size_t(x)] = 1;
  }
}

bool Apply(RegionOp op, bool a, bool b) {
  switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
  }
  return false;
}

}  // namespace

void Region::Combine(const Region& a, const Region& b, RegionOp op) {
  std::vector<int> xs, ys;
  for (const Region* r : {&a, &b})
    for (const Box& box : r->rects_) {
      xs.push_back(box.left);
      xs.push_back(box.right);
      ys.push_back(box.top);
      ys.push_back(box.bottom);
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Box> out;
  if (xs.size() >= 2 && ys.size() >= 2) {
    const size_t columns = xs.size() - 1, rows = ys.size() - 1;
    std::vector<char> inA(columns * rows, 0), inB(columns * rows, 0);
    Mark(a.rects_, xs, ys, inA);
    Mark(b.rects_, xs, ys, inB);
    std::vector<Box> previous;  // spans of the band above, for merging equal bands
    size_t previousStart = 0;
    for (size_t y = 0; y < rows; ++y) {
      std::vector<Box> band;
      for (size_t x = 0; x < columns; ++x) {
        const size_t cell = y * columns + x;
        if (!Apply(op, inA[cell] != 0, inB[cell] != 0)) continue;
        if (!band.empty() && band.back().right == xs[x])
          band.back().right = xs[x + 1];
        else
          band.push_back(Box{xs[x], ys[y], xs[x + 1], ys[y + 1]});
      }
      bool same = !band.empty() && band.size() == previous.size() &&
                  previous.front().bottom == ys[y];
      for (size_t i = 0; same && i < band.size(); ++i)
        same = band[i].left == previous[i].left && band[i].right == previous[i].right;
      if (same) {
        for (size_t i = 0; i < band.size(); ++i) out[previousStart + i].bottom = ys[y + 1];
        for (Box& p : previous) p.bottom = ys[y + 1];
        continue;
      }
      previousStart = out.size();
      out.insert(out.end(), band.begin(), band.end());
      previous = std::move(band);
    }
  }
  rects_ = std::move(out);
}

void Region::Offset(int dx, int dy) {
  for (Box& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool Region::Contains(int x, int y) const {
  for (const Box& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Meets(const Box& box) const {
  if (box.Empty()) return false;
  for (const Box& r : rects_)
    if (!Intersect(r, box).Empty()) return true;
  return false;
}

Box Region::Bounds() const {
  if (rects_.empty()) return Box{};
  Box b = rects_.front();
  for (const Box& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace gdi_ns
