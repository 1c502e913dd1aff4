// object.h — the drawing layer's object rules: small-object memory, the completions, the error.
//
// Every object of the drawing layer is reached through an abstract interface that its classes
// derive from virtually, lives in an element of the process's small-object allocator, travels in
// an Owned holder, and answers Release and Clone. How it answers them is its completion: a
// copyable value is destroyed by Release and copied by Clone; a shared object counts its holders
// and Clone adds one; a single object cannot be copied (Clone gives an empty holder). Makers and
// Clone give an empty holder when the allocator has no room; nothing is thrown for that.
#ifndef VEXA_EDITOR_OGS_OBJECT_H
#define VEXA_EDITOR_OGS_OBJECT_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "base/owned.h"

namespace ogs_ns {

/// The drawing layer's only exception, thrown by value in one place: measuring an element entry
/// that holds no element.
enum ogs_error_type : int32_t {
  OGS_ERROR_NO_ELEMENT = 4,
};

/// An element of `size` bytes of the global small-object allocator, not zero-filled; null when
/// none can be had.
void* AllocObject(size_t size);
/// Gives an element of AllocObject back; null is ignored.
void FreeObject(void* block);

/// A new Final in an element of its exact size, or null when the allocator has no room. A
/// constructor that throws gives the element back before the exception travels on.
template <class Final, class... Args>
Final* NewObject(Args&&... args) {
  void* block = AllocObject(sizeof(Final));
  if (block == nullptr) return nullptr;
  try {
    return ::new (block) Final(std::forward<Args>(args)...);
  } catch (...) {
    FreeObject(block);
    throw;
  }
}

/// Release of a copyable value or a single object: the complete destructor, then the element
/// goes back. `self` is the final object.
template <class Final>
void ReleaseObject(Final* self) {
  self->~Final();
  FreeObject(self);
}

/// Clone of a copyable value: a copy of the final object in a holder of its interface; empty when
/// the allocator has no room.
template <class Interface, class Final>
Owned<Interface> CloneValue(const Final* self) {
  return Owned<Interface>(NewObject<Final>(*self));
}

/// Moves a holder's object into a field holder: a different object replaces (and releases) the
/// field's; the same object stays held once. The given holder is empty afterwards.
template <class T>
void TakeInto(Owned<T>& field, Owned<T> given) {
  if (given.get() == field.get()) {
    given.Detach();
    return;
  }
  field = std::move(given);
}

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_OBJECT_H
