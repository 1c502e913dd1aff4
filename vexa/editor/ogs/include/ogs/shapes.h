// shapes.h — the five ready-made elements with their painters and sizers.
//
// A box (filled, or outlined when transparent), an ellipse, a polyline through points given when
// it is made (a private copy, moved to the area's top-left corner and insets when drawn), a text
// label (one line of text aligned in its area) and an etched separator. Each keeps the device it
// is drawn on (lent) and makes painters and sizers that borrow its attributes for one pass.
#ifndef VEXA_EDITOR_OGS_SHAPES_H
#define VEXA_EDITOR_OGS_SHAPES_H

#include <cstdint>

#include "ogs/element.h"
#include "ogs/painter.h"
#include "ogs/sizer.h"

namespace ogs_ns {

class Win32Device;

/// One point of a polyline: two 32-bit integers.
struct PointPair {
  int32_t x;
  int32_t y;
};

/// An etched separator: two one-pixel lines across the middle of its bounds.
class SeparatorElement final : public ElementBase {
 public:
  SeparatorElement(Win32Device* device, bool horizontal, bool swap)
      : device_(device), horizontal_(horizontal), swap_(swap) {}
  SeparatorElement(const SeparatorElement&) = default;
  void Release() override;
  Owned<Element> Clone() const override;
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

  Win32Device* device() const { return device_; }
  bool horizontal() const { return horizontal_; }
  /// The second flag: the light line comes first.
  bool swap() const { return swap_; }

 private:
  Win32Device* device_;
  bool horizontal_;
  bool swap_;
};

/// A box: its window rectangle (less the insets) filled with the foreground colour, or only
/// outlined in it when transparent.
class BoxElement final : public ElementBase {
 public:
  explicit BoxElement(Win32Device* device) : device_(device) {}
  BoxElement(const BoxElement&) = default;
  void Release() override;
  Owned<Element> Clone() const override;
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

  Win32Device* device() const { return device_; }

 private:
  Win32Device* device_;
};

/// A text label: one line of text in the font, aligned in its bounds.
class TextLabel final : public TextElement, public ElementBase {
 public:
  TextLabel(Win32Device* device, const char* text) : TextElement(text), device_(device) {}
  TextLabel(const TextLabel&) = default;
  void Release() override;
  Owned<Element> Clone() const override;
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

  Win32Device* device() const { return device_; }

 private:
  Win32Device* device_;
};

/// An ellipse inscribed in its window rectangle (less the insets): outlined in the foreground,
/// filled with the background; nothing when transparent.
class EllipseElement final : public ElementBase {
 public:
  explicit EllipseElement(Win32Device* device) : device_(device) {}
  EllipseElement(const EllipseElement&) = default;
  void Release() override;
  Owned<Element> Clone() const override;
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

  Win32Device* device() const { return device_; }

 private:
  Win32Device* device_;
};

/// A polyline through its own copy of the points (a block of the global pool; none for no
/// points), drawn in the foreground over the background unless transparent.
class PolylineElement final : public ElementBase {
 public:
  /// A count of 0 or less makes a polyline without points.
  PolylineElement(Win32Device* device, const PointPair* points, int32_t count);
  PolylineElement(const PolylineElement& other);
  ~PolylineElement() override;
  void Release() override;
  Owned<Element> Clone() const override;
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

  Win32Device* device() const { return device_; }
  int32_t count() const { return count_; }
  const PointPair* points() const { return points_; }

 private:
  void CopyPoints(const PointPair* points, int32_t count);

  Win32Device* device_;
  int32_t count_ = 0;
  PointPair* points_ = nullptr;
};

/// The painters of the five kinds; each keeps the element it draws (lent).
class SeparatorPainter final : public ElementPainter {
 public:
  explicit SeparatorPainter(SeparatorElement* element) : ElementPainter(element, element->device()), element_(element) {}
  SeparatorPainter(const SeparatorPainter&) = default;
  void Release() override;
  Owned<Painter> Clone() const override;
  void Draw() override;
  void Invalidate() override { InvalidateArea(); }

 private:
  SeparatorElement* element_;
};

class BoxPainter final : public ElementPainter {
 public:
  explicit BoxPainter(BoxElement* element) : ElementPainter(element, element->device()), element_(element) {}
  BoxPainter(const BoxPainter&) = default;
  void Release() override;
  Owned<Painter> Clone() const override;
  void Draw() override;

 private:
  BoxElement* element_;
};

class TextPainter final : public ElementPainter {
 public:
  explicit TextPainter(TextLabel* element) : ElementPainter(element, element->device()), element_(element) {}
  TextPainter(const TextPainter&) = default;
  void Release() override;
  Owned<Painter> Clone() const override;
  void Draw() override;

 private:
  TextLabel* element_;
};

class EllipsePainter final : public ElementPainter {
 public:
  explicit EllipsePainter(EllipseElement* element) : ElementPainter(element, element->device()), element_(element) {}
  EllipsePainter(const EllipsePainter&) = default;
  void Release() override;
  Owned<Painter> Clone() const override;
  void Draw() override;
  void Invalidate() override { InvalidateBackgroundArea(); }

 private:
  EllipseElement* element_;
};

class PolylinePainter final : public ElementPainter {
 public:
  explicit PolylinePainter(PolylineElement* element) : ElementPainter(element, element->device()), element_(element) {}
  PolylinePainter(const PolylinePainter&) = default;
  void Release() override;
  Owned<Painter> Clone() const override;
  void Draw() override;

 private:
  PolylineElement* element_;
};

/// The sizers of the five kinds; each keeps the element it measures (lent).
class SeparatorSizer final : public ElementSizer {
 public:
  explicit SeparatorSizer(SeparatorElement* element) : ElementSizer(element, element->device()), element_(element) {}
  SeparatorSizer(const SeparatorSizer&) = default;
  void Release() override;
  Owned<Sizer> Clone() const override;
  /// (bounds width, 2) when horizontal, (2, bounds height) when vertical; (0, 0) without bounds.
  Owned<Point> GetPreferredSize() override;

 private:
  SeparatorElement* element_;
};

class BoxSizer final : public ElementSizer {
 public:
  explicit BoxSizer(BoxElement* element) : ElementSizer(element, element->device()), element_(element) {}
  BoxSizer(const BoxSizer&) = default;
  void Release() override;
  Owned<Sizer> Clone() const override;

 private:
  BoxElement* element_;
};

class TextSizer final : public ElementSizer {
 public:
  explicit TextSizer(TextLabel* element) : ElementSizer(element, element->device()), element_(element) {}
  TextSizer(const TextSizer&) = default;
  void Release() override;
  Owned<Sizer> Clone() const override;
  /// The text's extent in the font; (0, 0) without a device context or without any text.
  Owned<Point> GetPreferredSize() override;

 private:
  TextLabel* element_;
};

class EllipseSizer final : public ElementSizer {
 public:
  explicit EllipseSizer(EllipseElement* element) : ElementSizer(element, element->device()), element_(element) {}
  EllipseSizer(const EllipseSizer&) = default;
  void Release() override;
  Owned<Sizer> Clone() const override;

 private:
  EllipseElement* element_;
};

class PolylineSizer final : public ElementSizer {
 public:
  explicit PolylineSizer(PolylineElement* element) : ElementSizer(element, element->device()), element_(element) {}
  PolylineSizer(const PolylineSizer&) = default;
  void Release() override;
  Owned<Sizer> Clone() const override;
  /// (largest x + 1, largest y + 1) over the points, both from 0, plus the insets.
  Owned<Point> GetPreferredSize() override;

 private:
  PolylineElement* element_;
};

/// The element factories; empty holders without room.
Owned<Element> MakeBox(Win32Device* device);
Owned<Element> MakeEllipse(Win32Device* device);
Owned<Element> MakePolyline(Win32Device* device, const PointPair* points, int32_t count);
Owned<Element> MakeTextLabel(Win32Device* device, const char* text);
Owned<Element> MakeSeparator(Win32Device* device, bool horizontal, bool swap);

/// The element's preferred size (its sizer's); empty when no sizer can be made.
Owned<Point> ElementPreferredSize(Element* element);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_SHAPES_H
