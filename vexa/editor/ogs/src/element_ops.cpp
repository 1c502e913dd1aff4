// element_ops.cpp — measuring an entry's element and changing its bounds.
#include "ogs/element_ops.h"

#include "ogs/element.h"
#include "ogs/geometry.h"
#include "ogs/handles.h"
#include "ogs/painter.h"
#include "ogs/sizer.h"

namespace ogs_ns {

namespace {

// The steps every setter shares: the old area goes as background, the bounds change while the
// element is out of the entry, and the new area is repainted.
template <class Change>
void ChangeBounds(ElementEntry* entry, Change&& change) {
  const bool visible = entry->IsVisible();
  // A hidden entry shows nothing, so neither area needs painting (a layout places thousands).
  Owned<Painter> painter = visible ? entry->MakePainter() : Owned<Painter>();
  if (painter) painter->InvalidateBackgroundArea();
  Owned<Element> element = entry->TakeElement();
  Owned<Rect> bounds = element->TakeBounds();
  change(*bounds);
  element->SetBounds(std::move(bounds));
  entry->SetElement(std::move(element));
  // The painter's area is the same bounds object, which now covers the new area.
  if (painter) painter->InvalidateArea();
}

bool SameSize(const Rect& b, const Point& size) { return b.GetWidth() == size.GetX() && b.GetHeight() == size.GetY(); }

}  // namespace

Rect* GetElementBounds(ElementEntry* entry) {
  Element* element = entry->GetElement();
  return element != nullptr ? element->GetBounds() : nullptr;
}

void SetElementSize(ElementEntry* entry, const Point& size) {
  const Rect* b = GetElementBounds(entry);
  if (b == nullptr || SameSize(*b, size)) return;
  ChangeBounds(entry, [&](Rect& r) { r.SetSize(size); });
}

void SetElementPlacement(ElementEntry* entry, const Point& position, const Point& size) {
  const Rect* b = GetElementBounds(entry);
  if (b == nullptr) return;
  if (b->GetLeft() == position.GetX() && b->GetTop() == position.GetY() && SameSize(*b, size)) return;
  ChangeBounds(entry, [&](Rect& r) {
    r.MoveTo(position);
    r.SetSize(size);
  });
}

void SetElementRect(ElementEntry* entry, const Rect& rect) {
  const Rect* b = GetElementBounds(entry);
  if (b == nullptr) return;
  if (b->GetLeft() == rect.GetLeft() && b->GetTop() == rect.GetTop() && b->GetWidth() == rect.GetWidth() &&
      b->GetHeight() == rect.GetHeight())
    return;
  // The edges are read before the bounds change: the rectangle may be the bounds themselves.
  const int32_t left = rect.GetLeft(), top = rect.GetTop(), right = rect.GetRight(), bottom = rect.GetBottom();
  ChangeBounds(entry, [&](Rect& r) {
    r.SetLeft(left);
    r.SetTop(top);
    r.SetRight(right);
    r.SetBottom(bottom);
  });
}

Owned<Point> MeasureEntry(ElementEntry* entry) {
  if (entry->GetElement() == nullptr) throw OGS_ERROR_NO_ELEMENT;
  Owned<Sizer> sizer = entry->GetElement()->MakeSizer();
  if (!sizer) return Owned<Point>();
  return sizer->GetPreferredSize();
}

void FitElement(ElementEntry* entry) {
  Owned<Point> size = MeasureEntry(entry);
  if (size) SetElementSize(entry, *size);
}

}  // namespace ogs_ns
