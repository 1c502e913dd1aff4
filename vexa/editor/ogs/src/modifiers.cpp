// modifiers.cpp — the modifier set.
#include "ogs/modifiers.h"

namespace ogs_ns {

// Makes, copies and releases the modifier set through the shared object helpers, with failed
// allocation giving an empty holder.
void ModifiersValue::Release() { ReleaseObject(this); }
Owned<Modifiers> ModifiersValue::Clone() const { return CloneValue<Modifiers>(this); }

Owned<Modifiers> MakeModifiers() { return Owned<Modifiers>(NewObject<ModifiersValue>()); }

}  // namespace ogs_ns
