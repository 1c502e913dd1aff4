// gdi_object.h — the objects behind GDI handles: pens, brushes, fonts, bitmaps, regions and
// device contexts, and the one wrap/unwrap pair between handles and objects.
//
// A handle is the address of its object. Every live object is listed in one table, so a handle
// that was deleted, never existed or names another kind of object is refused instead of being
// followed. Objects selected into a device context count their selections, and DeleteObject
// keeps an object that is still selected. All of it belongs to the GUI thread.
#ifndef PLATFORM_WINDOW_SRC_GDI_OBJECT_H
#define PLATFORM_WINDOW_SRC_GDI_OBJECT_H

#include <cstdint>
#include <memory>
#include <string>

#include "gdi_region.h"
#include "gdi_surface.h"
#include "win32/gdi.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace gdi_ns {

class ShapeCache;

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc };

class GdiObject {
 public:
  explicit GdiObject(Kind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Kind GetKind() const { return kind_; }
  bool stock = false;    // never deleted
  int selections = 0;    // device contexts it is selected into

 private:
  Kind kind_;
};

class Pen : public GdiObject {
 public:
  Pen(int style, int width, COLORREF color) : GdiObject(Kind::Pen), style(style), width(width),
      color(color & 0xFFFFFF) {}
  int style;
  int width;
  COLORREF color;
};

class Brush : public GdiObject {
 public:
  Brush(bool hollow, COLORREF color) : GdiObject(Kind::Brush), hollow(hollow),
      color(color & 0xFFFFFF) {}
  bool hollow;
  COLORREF color;
};

/// Metrics of a font in pixels.
struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class Font : public GdiObject {
 public:
  explicit Font(const LOGFONTA& lf);
  ~Font() override;
  LOGFONTA lf;
  /// The pango description of the font (face, pixel size, weight, style).
  PangoFontDescription* Description();
  /// Metrics of the proportional (pango) mode, computed once.
  const FontMetrics& PangoMetrics();
  /// Lines of text shaped in this font (proportional mode), kept for measuring and drawing again.
  ShapeCache& Shapes();

 private:
  PangoFontDescription* description_ = nullptr;
  std::unique_ptr<ShapeCache> shapes_;
  bool haveMetrics_ = false;
  FontMetrics metrics_;
};

class Bitmap : public GdiObject {
 public:
  Bitmap() : GdiObject(Kind::Bitmap) {}
  ~Bitmap() override;
  std::shared_ptr<Surface> surface;
  // DIB sections: the caller's memory, its layout and the colour table of a 1-bit section.
  bool dib = false;
  int bitsPerPixel = 32;
  bool bottomUp = false;
  uint8_t* bits = nullptr;       // owned unless shared with the surface
  bool bitsShared = false;       // 32-bit top-down: bits are the surface's own pixels
  uint32_t palette[2] = {0x000000, 0xFFFFFF};  // pixel colours (0x00RRGGBB) of indices 0, 1
  int RowBytes() const;
  /// Brings the caller's memory into the surface (before the surface is read or drawn on).
  void Pull();
  /// Writes the surface back into the caller's memory (after it was drawn on).
  void Push();
  class Dc* selectedIn = nullptr;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(Kind::Region) {}
  Region region;
};

class Dc : public GdiObject {
 public:
  Dc() : GdiObject(Kind::Dc) {}
  ~Dc() override;
  bool memory = false;
  std::shared_ptr<Surface> surface;
  Bitmap* bitmap = nullptr;  // memory contexts: the selected bitmap
  POINT origin{0, 0};        // where logical 0,0 lies on the surface
  bool clipped = false;
  Region clip;               // logical coordinates, when clipped
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{0, 0};
  /// The rectangles that may be drawn on, in surface coordinates.
  std::vector<Box> SurfaceClip() const;
  /// Calls before reading or drawing on the surface and after drawing on it (DIB memory sync).
  void BeginUse() const { if (bitmap != nullptr) bitmap->Pull(); }
  void EndDraw() const { if (bitmap != nullptr) bitmap->Push(); }
};

/// Registers a new object in the handle table and hands it out; null when out of memory.
GdiObject* Register(std::unique_ptr<GdiObject> object);
/// The live object of a handle, or null when the handle is no live object.
GdiObject* Lookup(const void* handle);
/// Deletes a registered object (no checks).
void Destroy(GdiObject* object);

template <class T, Kind K>
T* UnwrapAs(const void* handle) {
  GdiObject* object = Lookup(handle);
  if (object == nullptr || object->GetKind() != K) return nullptr;
  return static_cast<T*>(object);
}
inline Dc* UnwrapDc(HDC dc) { return UnwrapAs<Dc, Kind::Dc>(dc); }
inline Pen* UnwrapPen(const void* h) { return UnwrapAs<Pen, Kind::Pen>(h); }
inline Brush* UnwrapBrush(const void* h) { return UnwrapAs<Brush, Kind::Brush>(h); }
inline Font* UnwrapFont(const void* h) { return UnwrapAs<Font, Kind::Font>(h); }
inline Bitmap* UnwrapBitmap(const void* h) { return UnwrapAs<Bitmap, Kind::Bitmap>(h); }
inline RegionObject* UnwrapRegion(const void* h) {
  return UnwrapAs<RegionObject, Kind::Region>(h);
}
template <class H>
H Wrap(GdiObject* object) { return reinterpret_cast<H>(object); }

/// The stock objects, made on first use.
Pen* StockPen(int index);
Brush* StockBrush(int index);
Font* DefaultGuiFont();

/// A COLORREF as a surface pixel (0x00RRGGBB) and back.
inline uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
/// The colour of a brush handle: a brush object, or (HBRUSH)(COLOR_x + 1). False when the handle
/// is neither; *hollow is set for a hollow brush.
bool BrushColor(HBRUSH brush, uint32_t* pixel, bool* hollow);

}  // namespace gdi_ns

#endif  // PLATFORM_WINDOW_SRC_GDI_OBJECT_H
