// element_ops.h — measuring an entry's element and changing its bounds so that the screen
// follows.
//
// When the entry is visible, a change invalidates the old area as background before it and the
// new area for repaint after it; a change to what is already there does nothing at all (no
// painter is made). The bounds object stays the same one throughout.
#ifndef VEXA_EDITOR_OGS_ELEMENT_OPS_H
#define VEXA_EDITOR_OGS_ELEMENT_OPS_H

#include "ogs/object.h"

namespace ogs_ns {

class ElementEntry;
class Point;
class Rect;

/// The bounds take the size (x width, y height); the top-left corner stays.
void SetElementSize(ElementEntry* entry, const Point& size);
/// The bounds move to the position (size kept), then take the size.
void SetElementPlacement(ElementEntry* entry, const Point& position, const Point& size);
/// The bounds take the rectangle's four edges.
void SetElementRect(ElementEntry* entry, const Rect& rect);
/// The preferred size of the entry's element (x width, y height). Throws OGS_ERROR_NO_ELEMENT
/// when the entry holds no element.
Owned<Point> MeasureEntry(ElementEntry* entry);
/// SetElementSize with the preferred size; throws as MeasureEntry does.
void FitElement(ElementEntry* entry);
/// The element's bounds, lent (null without element or bounds).
Rect* GetElementBounds(ElementEntry* entry);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_ELEMENT_OPS_H
