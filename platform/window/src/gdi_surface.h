// gdi_surface.h — pixel surfaces that windows and bitmaps draw on, and device contexts over them.
//
// A surface is a block of 32-bit pixels (0x00RRGGBB, the top byte unused), top row first, that
// cairo can draw text on. The window manager keeps one surface per window it paints and asks for
// device contexts over it: GetDC and BeginPaint hand out Gdi_CreateSurfaceDC with the client
// area's origin on the surface and the area the window may paint as the clipping region, and
// ReleaseDC and EndPaint give it back with Gdi_ReleaseSurfaceDC. Surfaces are shared: a device
// context keeps its surface alive, so destroying a window while a context of it is out is safe.
// Scrolling pixels is BitBlt with SRCCOPY within one surface context (overlaps are handled).
#ifndef PLATFORM_WINDOW_SRC_GDI_SURFACE_H
#define PLATFORM_WINDOW_SRC_GDI_SURFACE_H

#include <cstdint>
#include <memory>

#include "win32/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gdi_ns {

class Surface {
 public:
  /// A surface of width x height pixels filled with fill (0x00RRGGBB); mono surfaces hold only
  /// black and white. Null for a size below 1 or above 16384 per side or 2^26 pixels, or when out
  /// of memory.
  static std::shared_ptr<Surface> Create(int width, int height, bool mono, uint32_t fill);
  /// A surface over memory the caller owns and keeps for the surface's life (32-bit DIBs).
  static std::shared_ptr<Surface> Over(uint32_t* pixels, int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Mono() const { return mono_; }
  uint32_t* Pixels() { return pixels_; }
  const uint32_t* Pixels() const { return pixels_; }
  uint32_t& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  uint32_t At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  /// A cairo surface over the same pixels, made on first use; null when cairo cannot make one.
  cairo_surface_t* Cairo();
  /// Makes the surface width x height, keeping the pixels both sizes share and filling the rest
  /// with fill. False (nothing changed) for a bad size or when out of memory, or for a surface
  /// over caller memory.
  bool Resize(int width, int height, uint32_t fill);
  /// Writes the surface as a PNG file (a host path). False when it cannot be written.
  bool WritePng(const char* hostPath);

 private:
  Surface() = default;
  int width_ = 0;
  int height_ = 0;
  bool mono_ = false;
  bool owned_ = true;
  uint32_t* pixels_ = nullptr;
  cairo_surface_t* cairo_ = nullptr;
};

}  // namespace gdi_ns

/// The window manager's handle of a surface.
using GdiSurfaceRef = std::shared_ptr<gdi_ns::Surface>;

/// A white surface for a window; null for a bad size (see Surface::Create) or out of memory.
GdiSurfaceRef Gdi_CreateSurface(int width, int height);
/// A device context drawing on surface, with logical 0,0 at origin on the surface, clipped to
/// clip (logical coordinates; copied; null: the whole surface) and to the surface. It starts
/// with the default GUI font, the black pen, the white brush, black text on white in OPAQUE
/// mode. Null for a null surface or out of memory.
HDC Gdi_CreateSurfaceDC(const GdiSurfaceRef& surface, POINT origin, HRGN clip);
/// Gives back a context of Gdi_CreateSurfaceDC; the objects selected into it stay. FALSE for a
/// handle that is no such context.
BOOL Gdi_ReleaseSurfaceDC(HDC dc);
/// The surface a context draws on (a memory context: its selected bitmap's); null for a bad
/// handle.
GdiSurfaceRef Gdi_SurfaceOfDC(HDC dc);
/// The colour of one surface pixel; CLR_INVALID (0xFFFFFFFF) outside it.
COLORREF Gdi_SurfacePixel(const GdiSurfaceRef& surface, int x, int y);

/// Releases what drawing text keeps for the whole process (fonts, layouts, caches); the library's
/// detach calls it last. GDI objects stay valid; text calls after it start the engine again.
void Gdi_Shutdown();

#endif  // PLATFORM_WINDOW_SRC_GDI_SURFACE_H
