// gdi_raster.cpp — clipped pixel writing for the drawing primitives.
//
// The clipping rectangles are worked out once per call; a DIB section's memory is brought in
// before and written back after, so the caller's view of its bitmap stays current.
#include "gdi_raster.h"

#include <cstdlib>

namespace gdi_ns {

// The weights add up to 1000, so the test stays in integers: grey 0x808080 gives 128000 and counts
// as light, 0x7F7F7F gives 127000 and does not.
bool IsLight(uint32_t p) {
  const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
  return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

namespace {
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return d;
}
}  // namespace

// Keeps references to dc and its surface, so both must outlive the raster. DIB memory is pulled in
// first, before any pixel is changed.
Raster::Raster(const Dc& dc, const Box* limit) : dc_(dc), surface_(*dc.surface) {
  dc_.BeginUse();
  clip_ = dc.SurfaceClip();
  if (limit != nullptr) {
    const Box moved{limit->left + dc.origin.x, limit->top + dc.origin.y,
                    limit->right + dc.origin.x, limit->bottom + dc.origin.y};
    std::vector<Box> kept;
    for (const Box& c : clip_) {
      Box b = Intersect(c, moved);
      if (!b.Empty()) kept.push_back(b);
    }
    clip_ = std::move(kept);
  }
}

// The write-back happens here, so a DIB section's owner sees the drawing only once the raster has
// gone out of scope.
Raster::~Raster() { dc_.EndDraw(); }

uint32_t Raster::Convert(uint32_t pixel) const {
  pixel &= 0xFFFFFF;
  if (!surface_.Mono()) return pixel;
  // A mono DIB surface holds white for palette index 1 and black for index 0, whatever colours the
  // palette has. On equal distance index 0 wins.
  if (dc_.bitmap != nullptr && dc_.bitmap->dib) {
    const uint32_t* palette = dc_.bitmap->palette;
    return Distance(pixel, palette[1]) < Distance(pixel, palette[0]) ? 0xFFFFFF : 0x000000;
  }
  return IsLight(pixel) ? 0xFFFFFF : 0x000000;
}

// Writes pixel as given, so callers pass it through Convert first. A clip rectangle that misses
// the box yields an empty intersection and no loop turns.
void Raster::Fill(const Box& box, uint32_t pixel) {
  const Box moved{box.left + dc_.origin.x, box.top + dc_.origin.y, box.right + dc_.origin.x,
                  box.bottom + dc_.origin.y};
  for (const Box& c : clip_) {
    const Box b = Intersect(c, moved);
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) surface_.At(x, y) = pixel;
  }
}

bool Raster::Visible(int x, int y) const {
  const int sx = x + dc_.origin.x, sy = y + dc_.origin.y;
  for (const Box& c : clip_)
    if (sx >= c.left && sx < c.right && sy >= c.top && sy < c.bottom) return true;
  return false;
}

void Raster::Set(int x, int y, uint32_t pixel) {
  if (Visible(x, y)) surface_.At(x + dc_.origin.x, y + dc_.origin.y) = pixel;
}

// The mask leaves the unused top byte alone, and on a mono surface it swaps black and white.
void Raster::Invert(int x, int y) {
  if (Visible(x, y)) surface_.At(x + dc_.origin.x, y + dc_.origin.y) ^= 0xFFFFFF;
}

}  // namespace gdi_ns
