// thread_value.h — one pointer-sized value per thread, kept in a pthread key.
//
// The kernel part is compiled into every library, and a `thread_local` in a library that is loaded
// with dlopen gets a dynamically allocated TLS block. LeakSanitizer (gcc 12) guesses the extent of
// such a block from a header it expects in front of it, and when the block happens to begin 16
// bytes into a page it reads whatever lies there as that header and crashes the leak check of a
// test. A pthread key gives the same per-thread value without any dynamic TLS block. The value
// lives in a plain structure, so it can be used before the key is made and after it is gone (at
// the library's unload): it then falls back to one shared value, which is all a single thread at
// start-up or shut-down needs.
#ifndef PLATFORM_SRC_THREAD_VALUE_H
#define PLATFORM_SRC_THREAD_VALUE_H

#include <pthread.h>

namespace platform_detail {

struct ThreadValue {
  pthread_key_t key;
  bool live;       // the key exists
  void* fallback;  // the value while it does not
};

/// Makes the key; destroy (may be null) runs for a thread's value when the thread ends.
inline void ThreadValue_Open(ThreadValue& v, void (*destroy)(void*)) {
  if (!v.live && pthread_key_create(&v.key, destroy) == 0) {
    v.live = true;
    if (v.fallback != nullptr) pthread_setspecific(v.key, v.fallback);
    v.fallback = nullptr;
  }
}

/// Removes the key; the calling thread's value becomes the shared fallback again (the caller frees
/// whatever it owns). Values of other threads are not visited.
inline void ThreadValue_Close(ThreadValue& v) {
  if (!v.live) return;
  v.fallback = pthread_getspecific(v.key);
  pthread_key_delete(v.key);
  v.live = false;
}

inline void* ThreadValue_Get(const ThreadValue& v) { return v.live ? pthread_getspecific(v.key) : v.fallback; }

inline void ThreadValue_Set(ThreadValue& v, void* value) {
  if (v.live) {
    pthread_setspecific(v.key, value);
  } else {
    v.fallback = value;
  }
}

}  // namespace platform_detail

#endif  // PLATFORM_SRC_THREAD_VALUE_H
