// sizer.cpp — the sizing attributes and the element sizer.
#include "ogs/sizer.h"

#include "ogs/element.h"
#include "ogs/geometry.h"

namespace ogs_ns {

void SizerBase::Reset() { font_ = nullptr; }

Owned<Point> ElementSizer::GetPreferredSize() {
  const Rect* bounds = owner_->GetBounds();
  if (bounds == nullptr) return MakePoint(0, 0);
  return MakePoint(bounds->GetWidth(), bounds->GetHeight());
}

}  // namespace ogs_ns
