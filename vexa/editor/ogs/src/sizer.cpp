// sizer.cpp — the sizing attributes and the element sizer.
#include "ogs/sizer.h"

#include "ogs/element.h"
#include "ogs/geometry.h"

namespace ogs_ns {

void SizerBase::Reset() {
  reservedA_ = -1;
  reservedB_ = -1;
  font_ = nullptr;
}

Owned<Point> ElementSizer::GetPreferredSize() {
  const Rect* bounds = owner_->GetBounds();
  if (bounds == nullptr) return MakePoint(0, 0);
  return MakePoint(bounds->GetWidth(), bounds->GetHeight());
}

int32_t ElementSizer::GetPropertyA() const { return owner_->GetPropertyA(); }
int32_t ElementSizer::GetPropertyB() const { return owner_->GetPropertyB(); }

}  // namespace ogs_ns
