// sizer.h — sizers: the short-lived objects that tell how large an element wants to be.
//
// An element makes a sizer on request and the caller asks it for the preferred size and
// releases it. Text is measured with GDI through the canvas's window device; the other kinds
// derive their size from the element's geometry.
#ifndef VEXA_EDITOR_OGS_SIZER_H
#define VEXA_EDITOR_OGS_SIZER_H

#include <cstdint>

#include "ogs/object.h"

namespace ogs_ns {

class Element;
class FontDescription;
class Point;
class Win32Device;

/// A sizer.
class Sizer {
 public:
  virtual ~Sizer() = default;
  virtual void Release() = 0;
  virtual Owned<Sizer> Clone() const = 0;
  /// The font forgotten.
  virtual void Reset() = 0;
  /// A new point: x the preferred width, y the preferred height, in pixels.
  virtual Owned<Point> GetPreferredSize() = 0;
  /// The font text is measured in (lent).
  virtual void SetFont(FontDescription* font) = 0;

 protected:
  Sizer() = default;
  Sizer(const Sizer&) = default;
  Sizer& operator=(const Sizer&) = default;
};

/// The sizing attributes.
class SizerBase : public virtual Sizer {
 public:
  void Reset() override;
  void SetFont(FontDescription* font) override { font_ = font; }

  FontDescription* font() const { return font_; }

 protected:
  SizerBase() = default;
  SizerBase(const SizerBase&) = default;

 private:
  FontDescription* font_ = nullptr;
};

/// A sizer bound to an element (its owner) and its device, both lent. Its preferred size is the
/// owner's bounds size, (0, 0) without bounds.
class ElementSizer : public SizerBase {
 public:
  Owned<Point> GetPreferredSize() override;

  Win32Device* device() const { return device_; }
  Element* owner() const { return owner_; }

 protected:
  ElementSizer(Element* owner, Win32Device* device) : device_(device), owner_(owner) {}
  ElementSizer(const ElementSizer&) = default;

 private:
  Win32Device* device_;
  Element* owner_;
};

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_SIZER_H
