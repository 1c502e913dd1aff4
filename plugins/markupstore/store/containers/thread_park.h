// thread_park.h — objects kept for the calling thread between uses.
//
// A site's pages are read and written one after another on one thread, and each would otherwise
// take and give back the room of the same buffers. A park keeps up to N of them for the thread's
// next use; what is still kept when the thread ends is freed.
#ifndef PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H
#define PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H

#include <cstddef>
#include <memory>

namespace parser_sym_ns {

// Up to N objects kept for the calling thread. Its own thread-local has no destructor, so that a
// take or a put finds it with one thread-storage look-up (a thread-local with a destructor costs
// a second one, for the guard of its registration, at every use); the objects still kept when the
// thread ends are freed by a closer, registered by the thread's first put. One park per
// instantiation: the closer is a thread-local of the instantiation's Close.
template <typename T, std::size_t N>
class T_ThreadPark {
 public:
  std::unique_ptr<T> Take() { return count_ > 0 ? std::unique_ptr<T>(items_[--count_]) : nullptr; }
  // Keeps the object when there is place (else it is freed).
  void Put(std::unique_ptr<T> item) {
    if (count_ >= N || closed_) return;
    items_[count_++] = item.release();
    // Last, so that the park's address is not looked up again after the call.
    if (!armed_) Arm();
  }

 private:
  [[gnu::noinline]] void Arm() {
    struct T_Closer {
      T_ThreadPark* park;
      ~T_Closer() {
        while (park->count_ > 0) delete park->items_[--park->count_];
        // A put from a later thread-exit destructor frees its object instead of keeping it.
        park->closed_ = true;
      }
    };
    thread_local T_Closer closer{this};
    armed_ = true;
  }

  T* items_[N] = {};
  std::size_t count_ = 0;
  bool armed_ = false;
  bool closed_ = false;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_THREAD_PARK_H
