// mutex.h — unnamed process-local mutexes of the kernel part.
//
// The base library serialises the choice of a file-handle slot with one such mutex. As on Windows,
// a mutex is recursive (the owning thread may lock it again and must unlock it as often) and only
// the owning thread can release it.
#ifndef PLATFORM_MUTEX_H
#define PLATFORM_MUTEX_H

/// An unnamed mutex. Opaque; null is the invalid handle.
struct PlatMutexObject;
using PlatMutex = PlatMutexObject*;

/// Creates an unowned mutex; null (PLAT_ERROR_NOT_ENOUGH_MEMORY or the mapped system code) when it
/// cannot be made.
PlatMutex Plat_CreateMutex();
/// Waits until the calling thread owns the mutex. False (PLAT_ERROR_INVALID_HANDLE) for null.
bool Plat_LockMutex(PlatMutex mutex);
/// Releases one level of ownership. False when the calling thread does not own it
/// (PLAT_ERROR_ACCESS_DENIED) or for null (PLAT_ERROR_INVALID_HANDLE).
bool Plat_UnlockMutex(PlatMutex mutex);
/// Destroys the mutex; it must not be owned. Null gives false (PLAT_ERROR_INVALID_HANDLE).
bool Plat_CloseMutex(PlatMutex mutex);

#endif  // PLATFORM_MUTEX_H
