// gdi_surface.cpp — pixel surfaces, their cairo view and PNG output, and window contexts.
//
// Pixels live in memory the surface allocates (or, for 32-bit DIB sections, the caller's), laid
// out as cairo's RGB24 format so text can be drawn by cairo straight into them while every other
// primitive writes pixels itself and keeps the Win32 raster rules exact.
#include "gdi_surface.h"

#include <cairo.h>

#include <algorithm>
#include <new>

#include "gdi_object.h"
#include "gdi_text.h"

namespace gdi_ns {

namespace {
constexpr int kMaxSide = 16384;
// The area limit is tighter than two full sides: 16384 x 4096 is exactly 2^26 and passes, 16384 x
// 16384 is refused.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// The product is taken in 64 bits, so it cannot overflow before it is compared.
bool GoodSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
         int64_t(width) * height <= kMaxPixels;
}
}  // namespace

std::shared_ptr<Surface> Surface::Create(int width, int height, bool mono, uint32_t fill) {
  if (!GoodSize(width, height)) return nullptr;
  auto* pixels = new (std::nothrow) uint32_t[size_t(width) * size_t(height)];
  if (pixels == nullptr) return nullptr;
  std::fill(pixels, pixels + size_t(width) * size_t(height), fill & 0xFFFFFF);
  // The constructor is private, which rules out std::make_shared. Until pixels_ is set below, the
  // block belongs to no surface and has to be freed by hand on failure.
  std::shared_ptr<Surface> s(new (std::nothrow) Surface);
  if (s == nullptr) {
    delete[] pixels;
    return nullptr;
  }
  s->width_ = width;
  s->height_ = height;
  s->mono_ = mono;
  s->pixels_ = pixels;
  return s;
}

std::shared_ptr<Surface> Surface::Over(uint32_t* pixels, int width, int height) {
  if (!GoodSize(width, height) || pixels == nullptr) return nullptr;
  std::shared_ptr<Surface> s(new (std::nothrow) Surface);
  if (s == nullptr) return nullptr;
  s->width_ = width;
  s->height_ = height;
  // Keeps the destructor from freeing the caller's memory and makes Resize refuse this surface.
  s->owned_ = false;
  s->pixels_ = pixels;
  return s;
}

Surface::~Surface() {
  // The cairo view points into the pixels, so it goes before they are freed.
  if (cairo_ != nullptr) cairo_surface_destroy(cairo_);
  if (owned_) delete[] pixels_;
}

cairo_surface_t* Surface::Cairo() {
  if (cairo_ == nullptr) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels_), CAIRO_FORMAT_RGB24, width_, height_,
        width_ * 4);
    // Cairo reports failure through an error surface rather than a null pointer, hence the status
    // check. cairo_ stays null then, and the next call tries again.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return nullptr;
    }
    cairo_ = s;
  }
  return cairo_;
}

bool Surface::Resize(int width, int height, uint32_t fill) {
  if (!owned_ || !GoodSize(width, height)) return false;
  auto* pixels = new (std::nothrow) uint32_t[size_t(width) * size_t(height)];
  if (pixels == nullptr) return false;
  // The new block is filled completely while width_, height_ and pixels_ still describe the old
  // one, because At computes its index from them. Growing 2 x 1 to 3 x 1 copies x = 0 and 1 and
  // gives x = 2 the fill colour.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[size_t(y) * size_t(width) + size_t(x)] =
          (x < width_ && y < height_) ? At(x, y) : (fill & 0xFFFFFF);
  // The view is bound to the old block and size, so it is dropped and Cairo() makes a new one on
  // demand. Pointers taken earlier from Pixels() or Cairo() are no longer valid after a resize.
  if (cairo_ != nullptr) {
    cairo_surface_destroy(cairo_);
    cairo_ = nullptr;
  }
  delete[] pixels_;
  pixels_ = pixels;
  width_ = width;
  height_ = height;
  return true;
}

bool Surface::WritePng(const char* hostPath) {
  if (hostPath == nullptr) return false;
  cairo_surface_t* s = Cairo();
  if (s == nullptr) return false;
  // Most drawing writes pixels without cairo knowing, so cairo is told to read them afresh.
  cairo_surface_mark_dirty(s);
  return cairo_surface_write_to_png(s, hostPath) == CAIRO_STATUS_SUCCESS;
}

}  // namespace gdi_ns

using namespace gdi_ns;

GdiSurfaceRef Gdi_CreateSurface(int width, int height) {
  return Surface::Create(width, height, false, 0xFFFFFF);
}

HDC Gdi_CreateSurfaceDC(const GdiSurfaceRef& surface, POINT origin, HRGN clip) {
  if (surface == nullptr) return nullptr;
  std::unique_ptr<Dc> dc(new (std::nothrow) Dc);
  if (dc == nullptr) return nullptr;
  if (clip != nullptr) {
    RegionObject* r = UnwrapRegion(clip);
    // A clip handle that is no live region refuses the context instead of giving one that draws
    // unclipped.
    if (r == nullptr) return nullptr;
    dc->clipped = true;
    dc->clip = r->region;
  }
  dc->surface = surface;
  dc->origin = origin;
  dc->pen = StockPen(BLACK_PEN);
  dc->brush = StockBrush(WHITE_BRUSH);
  dc->font = DefaultGuiFont();
  if (dc->pen == nullptr || dc->brush == nullptr || dc->font == nullptr) return nullptr;
  // Selections are counted only after all three objects are known to exist. The counts are what
  // keeps DeleteObject from removing an object that this context uses.
  dc->pen->selections++;
  dc->brush->selections++;
  dc->font->selections++;
  return Wrap<HDC>(Register(std::move(dc)));
}

BOOL Gdi_ReleaseSurfaceDC(HDC handle) {
  Dc* dc = UnwrapDc(handle);
  // Memory contexts are not given back through this call, so they are refused and stay alive.
  if (dc == nullptr || dc->memory) return FALSE;
  Destroy(dc);
  return TRUE;
}

GdiSurfaceRef Gdi_SurfaceOfDC(HDC handle) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr) return nullptr;
  return dc->surface;
}

COLORREF Gdi_SurfacePixel(const GdiSurfaceRef& surface, int x, int y) {
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
    return CLR_INVALID;
  // Red and blue change places: pixel 0x112233 comes back as 0x332211.
  return ToColorRef(surface->At(x, y));
}

void Gdi_Shutdown() { ReleaseTextEngine(); }
