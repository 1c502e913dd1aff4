// gdi_raster.h — pixel writing through a device context's clipping, in logical coordinates.
//
// Every primitive but text is drawn by setting pixels here, so the Win32 raster rules (which
// pixels a rectangle, line or ellipse covers) are decided by our own code, not by an
// anti-aliasing renderer. Colours are converted once for the surface: a monochrome surface gets
// black or white, the nearest of its two colours.
#ifndef PLATFORM_WINDOW_SRC_GDI_RASTER_H
#define PLATFORM_WINDOW_SRC_GDI_RASTER_H

#include <vector>

#include "gdi_object.h"

namespace gdi_ns {

class Raster {
 public:
  /// Draws on dc's surface within its clipping (and, when limit is given, within that logical
  /// box as well).
  explicit Raster(const Dc& dc, const Box* limit = nullptr);
  ~Raster();
  Raster(const Raster&) = delete;
  Raster& operator=(const Raster&) = delete;

  /// The surface pixel of a colour (0x00RRGGBB) on this surface.
  uint32_t Convert(uint32_t pixel) const;
  /// Fills the logical box with a surface pixel.
  void Fill(const Box& box, uint32_t pixel);
  void Set(int x, int y, uint32_t pixel);
  /// Inverts one pixel.
  void Invert(int x, int y);
  /// Whether a logical pixel may be drawn.
  bool Visible(int x, int y) const;
  /// The clipping rectangles in surface coordinates.
  const std::vector<Box>& Clip() const { return clip_; }

 private:
  const Dc& dc_;
  Surface& surface_;
  std::vector<Box> clip_;
};

/// Whether a pixel is nearer white than black (luminance at least half).
bool IsLight(uint32_t pixel);

}  // namespace gdi_ns

#endif  // PLATFORM_WINDOW_SRC_GDI_RASTER_H
