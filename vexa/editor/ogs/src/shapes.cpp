// shapes.cpp — the five element kinds: construction, copying, and the painters and sizers they
// make.
#include "ogs/shapes.h"

#include <cstring>

#include "base/allocator.h"
#include "ogs/geometry.h"

namespace ogs_ns {

namespace {

// Hands the element's attributes to a new painter (lent); the insets it reads from its owner.
Owned<Painter> WithAttributes(ElementPainter* painter, const ElementBase& element) {
  // Null means NewObject had no memory; the caller then gets an empty holder instead of a painter.
  if (painter == nullptr) return Owned<Painter>();
  painter->SetHorizontalAlignment(element.horizontalAlignment());
  painter->SetVerticalAlignment(element.verticalAlignment());
  painter->SetFont(element.GetFont());
  painter->SetForeground(element.GetForeground());
  painter->SetBackground(element.GetBackground());
  // The painter sees the element's own bounds object, not a snapshot, so the element must keep it
  // while the painter is in use.
  painter->SetArea(element.GetBounds());
  painter->SetTransparent(element.GetTransparent());
  return Owned<Painter>(painter);
}

// TextSizer selects this font before it measures, and a null font leaves the context's own one in
// place. Bounds, insets and points are read from the element at measuring time, so they need no
// handing over.
Owned<Sizer> WithFont(ElementSizer* sizer, const ElementBase& element) {
  if (sizer == nullptr) return Owned<Sizer>();
  sizer->SetFont(element.GetFont());
  return Owned<Sizer>(sizer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Element kinds
// ---------------------------------------------------------------------------------------------

void SeparatorElement::Release() { ReleaseObject(this); }
// The helper receives `this` with its concrete type. A single version in a base class would pass
// the base type instead, which is why each kind repeats these short methods.
Owned<Element> SeparatorElement::Clone() const { return CloneValue<Element>(this); }
// The painter keeps a pointer to this element and reads it again in Draw, so the element must
// outlive the painters and sizers it makes.
Owned<Painter> SeparatorElement::MakePainter() { return WithAttributes(NewObject<SeparatorPainter>(this), *this); }
Owned<Sizer> SeparatorElement::MakeSizer() { return WithFont(NewObject<SeparatorSizer>(this), *this); }

void BoxElement::Release() { ReleaseObject(this); }
Owned<Element> BoxElement::Clone() const { return CloneValue<Element>(this); }
Owned<Painter> BoxElement::MakePainter() { return WithAttributes(NewObject<BoxPainter>(this), *this); }
Owned<Sizer> BoxElement::MakeSizer() { return WithFont(NewObject<BoxSizer>(this), *this); }

void TextLabel::Release() { ReleaseObject(this); }
Owned<Element> TextLabel::Clone() const { return CloneValue<Element>(this); }
Owned<Painter> TextLabel::MakePainter() { return WithAttributes(NewObject<TextPainter>(this), *this); }
Owned<Sizer> TextLabel::MakeSizer() { return WithFont(NewObject<TextSizer>(this), *this); }

void EllipseElement::Release() { ReleaseObject(this); }
Owned<Element> EllipseElement::Clone() const { return CloneValue<Element>(this); }
Owned<Painter> EllipseElement::MakePainter() { return WithAttributes(NewObject<EllipsePainter>(this), *this); }
Owned<Sizer> EllipseElement::MakeSizer() { return WithFont(NewObject<EllipseSizer>(this), *this); }

// The points are copied, so the caller's array is needed only during the call.
PolylineElement::PolylineElement(Win32Device* device, const PointPair* points, int32_t count) : device_(device) {
  CopyPoints(points, count);
}

// The copy gets a point block of its own; sharing the pointer would make both destructors free the
// same block. The device pointer is shared.
PolylineElement::PolylineElement(const PolylineElement& other) : Element(other), ElementBase(other), device_(other.device_) {
  CopyPoints(other.points_, other.count_);
}

// Null when the element was made without points; otherwise the block came from AllocSized and must
// go back through FreeSized of the same allocator.
PolylineElement::~PolylineElement() {
  if (points_ != nullptr) DefaultAllocator->FreeSized(points_);
}

// Meant for construction only: it overwrites points_ without freeing an earlier block.
void PolylineElement::CopyPoints(const PointPair* points, int32_t count) {
  // With nothing to copy, both fields stay as they were, so an element without points draws no
  // line and measures as one pixel plus any insets.
  if (points == nullptr || count <= 0) return;
  const size_t bytes = size_t(count) * sizeof(PointPair);
  void* block = DefaultAllocator->AllocSized(bytes);
  std::memcpy(block, points, bytes);
  // Pointer and count are set together, because the painter and sizer loop up to count without
  // looking at the pointer.
  points_ = static_cast<PointPair*>(block);
  count_ = count;
}

void PolylineElement::Release() { ReleaseObject(this); }
Owned<Element> PolylineElement::Clone() const { return CloneValue<Element>(this); }
Owned<Painter> PolylineElement::MakePainter() { return WithAttributes(NewObject<PolylinePainter>(this), *this); }
// The sizer adds one to the largest x and y, so points (0, 0) and (5, 3) without insets measure 6
// by 4.
Owned<Sizer> PolylineElement::MakeSizer() { return WithFont(NewObject<PolylineSizer>(this), *this); }

// Like the makers below, this returns an empty holder when there is no memory, so callers must
// test the result before using it.
Owned<Element> MakeBox(Win32Device* device) { return Owned<Element>(NewObject<BoxElement>(device)); }
Owned<Element> MakeEllipse(Win32Device* device) { return Owned<Element>(NewObject<EllipseElement>(device)); }
Owned<Element> MakePolyline(Win32Device* device, const PointPair* points, int32_t count) {
  return Owned<Element>(NewObject<PolylineElement>(device, points, count));
}
Owned<Element> MakeTextLabel(Win32Device* device, const char* text) {
  return Owned<Element>(NewObject<TextLabel>(device, text));
}
// The two flags end up in DrawSeparator: horizontal picks the direction of the line pair, and swap
// puts the background colour on the first line instead of the foreground.
Owned<Element> MakeSeparator(Win32Device* device, bool horizontal, bool swap) {
  return Owned<Element>(NewObject<SeparatorElement>(device, horizontal, swap));
}

// Measures through a temporary sizer that is released on return. An empty result means no sizer
// could be made, which differs from a measured size of (0, 0). The element must not be null.
Owned<Point> ElementPreferredSize(Element* element) {
  Owned<Sizer> sizer = element->MakeSizer();
  if (!sizer) return Owned<Point>();
  return sizer->GetPreferredSize();
}

// ---------------------------------------------------------------------------------------------
// Painter and sizer kinds: copies keep the same element
// ---------------------------------------------------------------------------------------------

void SeparatorPainter::Release() { ReleaseObject(this); }
Owned<Painter> SeparatorPainter::Clone() const { return CloneValue<Painter>(this); }
void BoxPainter::Release() { ReleaseObject(this); }
Owned<Painter> BoxPainter::Clone() const { return CloneValue<Painter>(this); }
void TextPainter::Release() { ReleaseObject(this); }
Owned<Painter> TextPainter::Clone() const { return CloneValue<Painter>(this); }
void EllipsePainter::Release() { ReleaseObject(this); }
Owned<Painter> EllipsePainter::Clone() const { return CloneValue<Painter>(this); }
void PolylinePainter::Release() { ReleaseObject(this); }
Owned<Painter> PolylinePainter::Clone() const { return CloneValue<Painter>(this); }

void SeparatorSizer::Release() { ReleaseObject(this); }
Owned<Sizer> SeparatorSizer::Clone() const { return CloneValue<Sizer>(this); }
void BoxSizer::Release() { ReleaseObject(this); }
Owned<Sizer> BoxSizer::Clone() const { return CloneValue<Sizer>(this); }
void TextSizer::Release() { ReleaseObject(this); }
Owned<Sizer> TextSizer::Clone() const { return CloneValue<Sizer>(this); }
void EllipseSizer::Release() { ReleaseObject(this); }
Owned<Sizer> EllipseSizer::Clone() const { return CloneValue<Sizer>(this); }
void PolylineSizer::Release() { ReleaseObject(this); }
Owned<Sizer> PolylineSizer::Clone() const { return CloneValue<Sizer>(this); }

}  // namespace ogs_ns
