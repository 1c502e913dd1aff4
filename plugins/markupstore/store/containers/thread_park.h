// thread_park.h — objects kept for the calling thread between uses.
//
// A site's pages are read and written one after another on one thread, and each would otherwise
// take and give back the room of the same buffers. A park keeps up to N of them for the thread's
// next use; what is still kept when the thread ends is freed.
#ifndef PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H
#define PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H

#include <cstddef>
#include <memory>
#include <type_traits>

namespace parser_sym_ns {

// Up to N items kept for the calling thread. An item is a plain value (a pointer, with whatever its
// user needs to know of the object) and Release frees the object of an item the park does not
// keep. So the park's own thread-local has no destructor, and a take or a put finds it with one
// thread-storage look-up (a thread-local with a destructor costs a second one, for the guard of its
// registration, at every use); the items still kept when the thread ends are released by a closer,
// registered by the thread's first put. One park per instantiation: the closer is a thread-local
// of the instantiation's Arm.
template <typename Item, std::size_t N, void (*Release)(Item)>
class T_ThreadKeep {
  static_assert(std::is_trivially_destructible_v<Item>, "the park's thread-local must have no destructor");

 public:
  // The item put last; false when none is kept.
  bool Take(Item& item) {
    if (count_ == 0) return false;
    item = items_[--count_];
    return true;
  }
  // Keeps the item when there is place, else releases it.
  void Put(Item item) {
    if (count_ >= N || closed_) {
      Release(item);
      return;
    }
    items_[count_++] = item;
    // Last, so that the park's address is not looked up again after the call.
    if (!armed_) Arm();
  }

 private:
  [[gnu::noinline]] void Arm() {
    struct T_Closer {
      T_ThreadKeep* park;
      ~T_Closer() {
        while (park->count_ > 0) Release(park->items_[--park->count_]);
        // A put from a later thread-exit destructor releases its item instead of keeping it.
        park->closed_ = true;
      }
    };
    thread_local T_Closer closer{this};
    armed_ = true;
  }

  Item items_[N] = {};
  std::size_t count_ = 0;
  bool armed_ = false;
  bool closed_ = false;
};

template <typename T>
void DeleteParked(T* object) {
  delete object;
}

// Up to N whole objects kept for the calling thread, taken and put as their owners hold them.
template <typename T, std::size_t N>
class T_ThreadPark {
 public:
  std::unique_ptr<T> Take() {
    T* object = nullptr;
    return keep_.Take(object) ? std::unique_ptr<T>(object) : nullptr;
  }
  // Keeps the object when there is place (else it is freed).
  void Put(std::unique_ptr<T> object) { keep_.Put(object.release()); }

 private:
  T_ThreadKeep<T*, N, &DeleteParked<T>> keep_;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H
