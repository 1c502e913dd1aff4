// attributes.cpp — flag and colour cells and the shared colour.
#include "ogs/attributes.h"

namespace ogs_ns {

void FlagValue::Release() { ReleaseObject(this); }
Owned<Flag> FlagValue::Clone() const { return CloneValue<Flag>(this); }

void ColourValue::Release() { ReleaseObject(this); }
Owned<Colour> ColourValue::Clone() const { return CloneValue<Colour>(this); }

void SharedColour::Release() {
  if (count_-- == 1) ReleaseObject(this);
}

Owned<Colour> SharedColour::Clone() const {
  ++count_;
  return Owned<Colour>(const_cast<SharedColour*>(this));
}

Owned<Flag> MakeFlag(bool value) { return Owned<Flag>(NewObject<FlagValue>(value)); }
Owned<Colour> MakeColour() { return MakeColour(ColourRGBA{}); }
Owned<Colour> MakeColour(const ColourRGBA& value) { return Owned<Colour>(NewObject<ColourValue>(value)); }

Owned<Colour> MakeSharedColour(Owned<Colour> colour) {
  // On failure the given colour goes with the argument's holder.
  void* block = AllocObject(sizeof(SharedColour));
  if (block == nullptr) return Owned<Colour>();
  return Owned<Colour>(::new (block) SharedColour(std::move(colour)));
}

}  // namespace ogs_ns
