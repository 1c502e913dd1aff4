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
  /// The reserved integers back to -1; the font forgotten.
  virtual void Reset() = 0;
  /// A new point: x the preferred width, y the preferred height, in pixels.
  virtual Owned<Point> GetPreferredSize() = 0;
  /// The element's two integer properties.
  virtual int32_t GetPropertyA() const = 0;
  virtual int32_t GetPropertyB() const = 0;
  /// Two reserved integers (-1 at first); no sizer reads them.
  virtual void SetReservedA(int32_t value) = 0;
  virtual void SetReservedB(int32_t value) = 0;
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
  void SetReservedA(int32_t value) override { reservedA_ = value; }
  void SetReservedB(int32_t value) override { reservedB_ = value; }
  void SetFont(FontDescription* font) override { font_ = font; }

  int32_t reservedA() const { return reservedA_; }
  int32_t reservedB() const { return reservedB_; }
  FontDescription* font() const { return font_; }

 protected:
  SizerBase() = default;
  SizerBase(const SizerBase&) = default;

 private:
  int32_t reservedA_ = -1;
  int32_t reservedB_ = -1;
  FontDescription* font_ = nullptr;
};

/// A sizer bound to an element (its owner) and its device, both lent. Its preferred size is the
/// owner's bounds size, (0, 0) without bounds.
class ElementSizer : public SizerBase {
 public:
  Owned<Point> GetPreferredSize() override;
  int32_t GetPropertyA() const override;
  int32_t GetPropertyB() const override;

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
