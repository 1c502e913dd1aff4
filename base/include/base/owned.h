// owned.h — the owning pointer and its relatives: small holders that act once when they go away.
//
// Every holder is move-only: a transfer takes the pointer and leaves the source null, so exactly
// one holder acts on an object. After acting, a holder clears its pointer. Container elements of
// these types dispose of their objects through these destructors (a list or vector erasing an
// Owned releases the object; moving one into a new array does not).
//
// Requirements on the held object types:
//   Owned / RefPtr with ReleaseDisposer  - a (virtual) `void Release()`;
//   RegisteredOwned                      - `Release()` and a first member `owner` (null or an object
//                                          with `Drop(T*)`) through which it is registered;
//   BackLink                             - a first member `owner` that links it back to its holder;
//   RefPtr                               - a first member `refs` (the reference count).
#ifndef BASE_OWNED_H
#define BASE_OWNED_H

#include <cstdint>
#include <utility>

#include "base/allocator.h"
#include "base/pstring.h"

/// Disposes of an object through its virtual Release.
struct ReleaseDisposer {
  template <class T>
  static void Dispose(T* p) {
    p->Release();
  }
};

/// Disposes of a plain pool object with Allocator::Delete on DefaultAllocator.
struct PoolDeleteDisposer {
  template <class T>
  static void Dispose(T* p) {
    DefaultAllocator->Delete(p);
  }
};

/// Single owner of an object; destruction disposes of a non-null object and clears the pointer.
template <class T, class Disposer = ReleaseDisposer>
class Owned {
 public:
  Owned() : p_(nullptr) {}
  explicit Owned(T* p) : p_(p) {}
  Owned(Owned&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Owned& other) const { return p_ == other.p_; }

  /// Gives the object up without disposing of it.
  T* Detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  /// Disposes of the held object (if any) and holds p instead.
  void Reset(T* p = nullptr) {
    T* old = p_;
    p_ = p;
    if (old != nullptr) Disposer::Dispose(old);
  }

 private:
  T* p_;
};

/// Owner of an object registered with another: on destruction the registry (the object's `owner`)
/// is asked to drop the object first, then the object is released.
template <class T>
class RegisteredOwned {
 public:
  RegisteredOwned() : p_(nullptr) {}
  explicit RegisteredOwned(T* p) : p_(p) {}
  RegisteredOwned(RegisteredOwned&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  RegisteredOwned& operator=(RegisteredOwned&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  RegisteredOwned(const RegisteredOwned&) = delete;
  RegisteredOwned& operator=(const RegisteredOwned&) = delete;
  ~RegisteredOwned() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }

  void Reset() {
    T* p = p_;
    p_ = nullptr;
    if (p == nullptr) return;
    if (p->owner != nullptr) p->owner->Drop(p);
    p->Release();
  }

 private:
  T* p_;
};

/// Holder of an object that links back to it: destruction only cuts that back link (the object's
/// `owner` becomes null); the object itself lives on.
template <class T>
class BackLink {
 public:
  BackLink() : p_(nullptr) {}
  explicit BackLink(T* p) : p_(p) {}
  BackLink(BackLink&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  BackLink& operator=(BackLink&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  BackLink(const BackLink&) = delete;
  BackLink& operator=(const BackLink&) = delete;
  ~BackLink() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }

  void Reset() {
    if (p_ != nullptr) p_->owner = nullptr;
    p_ = nullptr;
  }

 private:
  T* p_;
};

/// Shared owner of an object that counts its references in its `refs` member. Adopting a pointer
/// takes a new reference unless told the caller's reference is handed over; destruction drops one
/// and disposes of the object when the count reaches 0.
template <class T, class Disposer = ReleaseDisposer>
class RefPtr {
 public:
  RefPtr() : p_(nullptr) {}
  explicit RefPtr(T* p, bool addRef = true) : p_(p) {
    if (p_ != nullptr && addRef) ++p_->refs;
  }
  RefPtr(const RefPtr& other) : RefPtr(other.p_, true) {}
  RefPtr(RefPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  RefPtr& operator=(const RefPtr& other) {
    RefPtr copy(other);
    std::swap(p_, copy.p_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  ~RefPtr() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }

  void Reset() {
    T* p = p_;
    p_ = nullptr;
    if (p != nullptr && --p->refs == 0) Disposer::Dispose(p);
  }

 private:
  T* p_;
};

/// Owner of a bare string buffer: destruction returns it with PStrBuf_Free.
class OwnedStrBuf {
 public:
  OwnedStrBuf() : alloc_(DefaultAllocator), buf_(nullptr) {}
  OwnedStrBuf(Allocator* alloc, PStrBuf* buf) : alloc_(alloc), buf_(buf) {}
  OwnedStrBuf(OwnedStrBuf&& other) noexcept : alloc_(other.alloc_), buf_(other.buf_) { other.buf_ = nullptr; }
  OwnedStrBuf& operator=(OwnedStrBuf&& other) noexcept {
    if (this != &other) {
      Reset();
      alloc_ = other.alloc_;
      buf_ = other.buf_;
      other.buf_ = nullptr;
    }
    return *this;
  }
  OwnedStrBuf(const OwnedStrBuf&) = delete;
  OwnedStrBuf& operator=(const OwnedStrBuf&) = delete;
  ~OwnedStrBuf() { Reset(); }

  PStrBuf* get() const { return buf_; }
  void Reset() {
    PStrBuf_Free(alloc_, buf_);
    buf_ = nullptr;
  }

 private:
  Allocator* alloc_;
  PStrBuf* buf_;
};

/// Holder of a handle of another library (a path object, an open-library reference): destruction
/// hands a non-null handle to FreeFn exactly once. The libraries that own the handle type
/// instantiate it with their free function.
template <class H, void (*FreeFn)(H*)>
class HandleHolder {
 public:
  HandleHolder() : h_(nullptr) {}
  explicit HandleHolder(H* h) : h_(h) {}
  HandleHolder(HandleHolder&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  HandleHolder& operator=(HandleHolder&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = other.h_;
      other.h_ = nullptr;
    }
    return *this;
  }
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  ~HandleHolder() { Reset(); }

  H* get() const { return h_; }
  H* Detach() {
    H* h = h_;
    h_ = nullptr;
    return h;
  }
  void Reset(H* h = nullptr) {
    H* old = h_;
    h_ = h;
    if (old != nullptr) FreeFn(old);
  }

 private:
  H* h_;
};

/// Saves two doubles of an object and writes them back when the guard goes away, so a temporary
/// change (a zoom, an offset) cannot outlive the scope that made it.
class RestoreDoubles {
 public:
  RestoreDoubles(double& first, double& second) : first_(&first), second_(&second), saved_{first, second} {}
  RestoreDoubles(const RestoreDoubles&) = delete;
  RestoreDoubles& operator=(const RestoreDoubles&) = delete;
  ~RestoreDoubles() {
    if (first_ == nullptr) return;
    *first_ = saved_[0];
    *second_ = saved_[1];
    first_ = second_ = nullptr;
  }

 private:
  double* first_;
  double* second_;
  double saved_[2];
};

#endif  // BASE_OWNED_H
