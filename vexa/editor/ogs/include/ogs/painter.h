// painter.h — painters: the short-lived objects that draw one element or report its area.
//
// An element makes a painter for one paint or invalidation step (MakePainter) and hands it its
// attributes, lent: the painter never releases them, and the element must outlive it. Painters
// draw with GDI through the canvas's window device (a context from GetDC, given back with
// ReleaseDC), in window coordinates: the area (canvas coordinates, inclusive edges) moved by the
// origin. Reporting the area goes to the device's invalidation: plainly (the element repaints
// itself over what is there) or as background (the area is erased and repainted).
#ifndef VEXA_EDITOR_OGS_PAINTER_H
#define VEXA_EDITOR_OGS_PAINTER_H

#include <cstdint>

#include "ogs/attributes.h"
#include "ogs/object.h"
#include "win32/types.h"

namespace ogs_ns {

class Element;
class FontDescription;
class Point;
class Rect;
class Win32Device;

/// A painter. The attribute setters lend objects to the painter (null removes one).
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void Release() = 0;
  virtual Owned<Painter> Clone() const = 0;
  /// Every painting attribute back to its initial value.
  virtual void Reset() = 0;
  /// Draws the element; nothing without an area or a device context.
  virtual void Draw() = 0;
  /// Reports the area for a repaint without erasing; nothing without an area.
  virtual void InvalidateArea() = 0;
  /// Reports the area for its background to be redrawn; nothing without an area.
  virtual void InvalidateBackgroundArea() = 0;
  /// One of the two, as the kind of element needs.
  virtual void Invalidate() = 0;
  /// The canvas-to-window offset.
  virtual void SetOrigin(Point* origin) = 0;
  virtual void SetHorizontalAlignment(int32_t alignment) = 0;
  virtual void SetVerticalAlignment(int32_t alignment) = 0;
  virtual void SetFont(FontDescription* font) = 0;
  virtual void SetForeground(Colour* colour) = 0;
  virtual void SetBackground(Colour* colour) = 0;
  virtual void SetArea(Rect* area) = 0;
  virtual void SetTransparent(Flag* transparent) = 0;

 protected:
  Painter() = default;
  Painter(const Painter&) = default;
  Painter& operator=(const Painter&) = default;
};

/// The painting attributes (all lent).
class PainterBase : public virtual Painter {
 public:
  void Reset() override;
  void SetOrigin(Point* origin) override { origin_ = origin; }
  void SetHorizontalAlignment(int32_t alignment) override { horizontal_ = alignment; }
  void SetVerticalAlignment(int32_t alignment) override { vertical_ = alignment; }
  void SetFont(FontDescription* font) override { font_ = font; }
  void SetForeground(Colour* colour) override { foreground_ = colour; }
  void SetBackground(Colour* colour) override { background_ = colour; }
  void SetArea(Rect* area) override { area_ = area; }
  void SetTransparent(Flag* transparent) override { transparent_ = transparent; }

  int32_t horizontalAlignment() const { return horizontal_; }
  int32_t verticalAlignment() const { return vertical_; }
  FontDescription* font() const { return font_; }
  Colour* foreground() const { return foreground_; }
  Colour* background() const { return background_; }
  Rect* area() const { return area_; }
  Point* origin() const { return origin_; }
  /// The transparent flag is present and true.
  bool IsTransparent() const;
  /// The foreground or background as a Win32 colour, or the given default when absent.
  COLORREF ForegroundOr(COLORREF fallback) const;
  COLORREF BackgroundOr(COLORREF fallback) const;

 protected:
  PainterBase() = default;
  PainterBase(const PainterBase&) = default;

 private:
  int32_t horizontal_ = 0;
  int32_t vertical_ = 0;
  FontDescription* font_ = nullptr;
  Colour* foreground_ = nullptr;
  Colour* background_ = nullptr;
  Rect* area_ = nullptr;
  Flag* transparent_ = nullptr;
  Point* origin_ = nullptr;
};

/// A painter bound to an element (its owner) and the device it is drawn on, both lent.
class ElementPainter : public PainterBase {
 public:
  void InvalidateArea() override;
  void InvalidateBackgroundArea() override;
  /// The background form when the owner has insets or the transparent flag is set, else the
  /// plain form.
  void Invalidate() override;

  Win32Device* device() const { return device_; }
  Element* owner() const { return owner_; }

  /// The window rectangle of the area: Win32 edges, cut by the owner's insets when asked, moved
  /// by the origin. False when there is no area.
  bool WindowRect(bool withInsets, RECT* out) const;

 protected:
  ElementPainter(Element* owner, Win32Device* device) : device_(device), owner_(owner) {}
  ElementPainter(const ElementPainter&) = default;

 private:
  Win32Device* device_;
  Element* owner_;
};

/// Draws an etched separator across the middle of a window rectangle with the painter's colours
/// (the foreground as the dark line, black when absent; the background as the light line, white
/// when absent): horizontal, the dark line on row top + (bottom - top) / 2 - 1 and the light one
/// below it; vertical, in columns likewise. `swap` exchanges the two colours. The rectangle's top
/// (or left) becomes the dark line's row (or column).
void DrawSeparator(const PainterBase& painter, HDC dc, RECT* rect, bool horizontal, bool swap);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_PAINTER_H
