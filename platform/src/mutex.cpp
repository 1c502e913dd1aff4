// mutex.cpp — unnamed recursive mutexes over POSIX threads.
//
// A recursive pthread mutex gives the Windows rules that callers rely on: the owner may lock again,
// and an unlock by a thread that does not own it is refused instead of corrupting the lock.
#include "platform/mutex.h"

#include <pthread.h>

#include <new>

#include "platform/lasterror.h"
#include "posix_error.h"

struct PlatMutexObject {
  pthread_mutex_t lock;
};

namespace {

bool Invalid() {
  Plat_SetLastError(PLAT_ERROR_INVALID_HANDLE);
  return false;
}

}  // namespace

PlatMutex Plat_CreateMutex() {
  auto* mutex = new (std::nothrow) PlatMutexObject;
  if (mutex == nullptr) {
    Plat_SetLastError(PLAT_ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  pthread_mutexattr_t attributes;
  int result = pthread_mutexattr_init(&attributes);
  if (result == 0) {
    result = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (result == 0) result = pthread_mutex_init(&mutex->lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
  }
  if (result != 0) {
    delete mutex;
    Plat_SetLastErrorFromErrno(result);
    return nullptr;
  }
  return mutex;
}

bool Plat_LockMutex(PlatMutex mutex) {
  if (mutex == nullptr) return Invalid();
  int result = pthread_mutex_lock(&mutex->lock);
  if (result == 0) return true;
  Plat_SetLastErrorFromErrno(result);
  return false;
}

bool Plat_UnlockMutex(PlatMutex mutex) {
  if (mutex == nullptr) return Invalid();
  int result = pthread_mutex_unlock(&mutex->lock);
  if (result == 0) return true;
  Plat_SetLastErrorFromErrno(result);
  return false;
}

bool Plat_CloseMutex(PlatMutex mutex) {
  if (mutex == nullptr) return Invalid();
  int result = pthread_mutex_destroy(&mutex->lock);
  delete mutex;
  if (result == 0) return true;
  Plat_SetLastErrorFromErrno(result);
  return false;
}
