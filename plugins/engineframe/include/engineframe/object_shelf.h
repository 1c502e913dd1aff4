// object_shelf.h — places for a few objects of one type that a host makes and frees once per page.
//
// An engine's description is made, used for one page and freed again, page after page: a few
// places kept in the library take it, where the pool would hand out and take back a block each
// time. One atomic step takes a free place, one gives it back; when every place is taken (a host
// that holds many descriptions at once), the library's default allocator serves, as it always did.
// Constant-initialised and trivially destructible, so that it exists before the library's attach
// runs and stays usable through its detach.
#ifndef PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_OBJECT_SHELF_H
#define PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_OBJECT_SHELF_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <type_traits>

#include "base/allocator.h"

template <class T>
class ObjectShelf {
 public:
  constexpr ObjectShelf() = default;
  ObjectShelf(const ObjectShelf&) = delete;
  ObjectShelf& operator=(const ObjectShelf&) = delete;

  /// A T made of the arguments in a free place, else by the default allocator; throws what the
  /// constructor or the allocator throws (OutOfMemoryError), with nothing taken then.
  template <class... Args>
  T* New(Args&&... args) {
    unsigned char* place = Take();
    if (place == nullptr) return DefaultAllocator->New<T>(static_cast<Args&&>(args)...);
    try {
      return ::new (place) T(static_cast<Args&&>(args)...);
    } catch (...) {
      Give(place);
      throw;
    }
  }

  /// Destroys an object made by New, or by the default allocator's New, through its (virtual)
  /// destructor, and gives its place or block back; null does nothing.
  template <class Base>
  void Delete(Base* object) {
    if (object == nullptr) return;
    void* complete = object;
    if constexpr (std::is_polymorphic_v<Base>) complete = dynamic_cast<void*>(object);
    auto* place = static_cast<unsigned char*>(complete);
    const std::less<const unsigned char*> before;
    if (before(place, places_) || !before(place, places_ + sizeof places_)) {
      DefaultAllocator->Delete(object);
      return;
    }
    object->~Base();
    Give(place);
  }

 private:
  static constexpr unsigned kPlaces = 4;
  static constexpr size_t kPlaceSize = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);

  unsigned char* Take() {
    uint32_t free = free_.load(std::memory_order_relaxed);
    while (free != 0) {
      const auto at = static_cast<unsigned>(__builtin_ctz(free));
      if (free_.compare_exchange_weak(free, free & (free - 1), std::memory_order_acquire, std::memory_order_relaxed)) {
        return places_ + static_cast<size_t>(at) * kPlaceSize;
      }
    }
    return nullptr;
  }

  void Give(unsigned char* place) {
    const auto at = static_cast<unsigned>(static_cast<size_t>(place - places_) / kPlaceSize);
    free_.fetch_or(uint32_t{1} << at, std::memory_order_release);
  }

  std::atomic<uint32_t> free_{(uint32_t{1} << kPlaces) - 1};
  alignas(T) unsigned char places_[kPlaces * kPlaceSize] = {};
};

#endif  // PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_OBJECT_SHELF_H
