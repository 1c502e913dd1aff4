// holders.h — owning holders for framework handles and pooled objects, and the private pool.
//
// A plug-in keeps iterators, type names and objects of the framework only as long as a scope or a
// record needs them; these one-word holders give each back exactly once when they go away, and
// a private pool holder gives a library or a record its own pool that dies with it.
#ifndef COMMON_HOLDERS_H
#define COMMON_HOLDERS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "base/owned.h"
#include "base/pool.h"
#include "base/pstring.h"
#include "moruna.h"

/// Holds an iterator handle; destruction calls Moruna_Free_t once (null: nothing).
using IteratorHolder = HandleHolder<MorunaIterator, &Moruna_Free_t>;
/// Holds a type object; destruction calls Moruna_Free_y once (null: nothing).
using TypeHolder = HandleHolder<MorunaType, &Moruna_Free_y>;
/// Holds an object with a virtual Release; destruction calls it once.
template <class T>
using ObjectHolder = Owned<T, ReleaseDisposer>;

/// Holds a pooled object made with Allocator::New: destruction runs its destructor and gives its
/// block back to the allocator's pool. Move-only; Detach gives the object up.
template <class T>
class RecordHolder {
 public:
  RecordHolder() : alloc_(nullptr), p_(nullptr) {}
  RecordHolder(Allocator* alloc, T* p) : alloc_(alloc), p_(p) {}
  RecordHolder(RecordHolder&& other) noexcept : alloc_(other.alloc_), p_(other.p_) { other.p_ = nullptr; }
  RecordHolder& operator=(RecordHolder&& other) noexcept {
    if (this != &other) {
      Reset();
      alloc_ = other.alloc_;
      p_ = other.p_;
      other.p_ = nullptr;
    }
    return *this;
  }
  RecordHolder(const RecordHolder&) = delete;
  RecordHolder& operator=(const RecordHolder&) = delete;
  ~RecordHolder() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T* Detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void Reset() {
    T* p = p_;
    p_ = nullptr;
    if (p != nullptr) alloc_->Delete(p);
  }

 private:
  Allocator* alloc_;
  T* p_;
};

/// Puddle size of a private pool made without one.
constexpr uint32_t PRIVATE_POOL_PUDDLE = 4096;

/// Owns one pool and the allocator over it; the pool is deleted with the holder, and with it every
/// block still taken from it. Construction throws OutOfMemoryError when the pool cannot be made.
class PrivatePool {
 public:
  /// A pool under the process heap with 4096-byte puddles and no flags.
  PrivatePool() : PrivatePool(nullptr, PRIVATE_POOL_PUDDLE, 0) {}
  /// A pool under the parent allocator's pool (null parent or pool: the process heap).
  explicit PrivatePool(Allocator* parent)
      : PrivatePool(parent != nullptr ? parent->pool() : nullptr, PRIVATE_POOL_PUDDLE, 0) {}
  /// A pool under the process heap with the given puddle size and flags.
  PrivatePool(uint32_t puddleSize, uint32_t flags) : PrivatePool(nullptr, puddleSize, flags) {}
  PrivatePool(const PrivatePool&) = delete;
  PrivatePool& operator=(const PrivatePool&) = delete;
  ~PrivatePool() { Pool_Delete(alloc_.pool()); }

  /// The allocator of strings and objects made under this pool.
  Allocator* allocator() { return &alloc_; }
  Pool* pool() const { return alloc_.pool(); }

 private:
  PrivatePool(Pool* parent, uint32_t puddleSize, uint32_t flags) : alloc_(Pool_Create(parent, puddleSize, flags)) {
    if (alloc_.pool() == nullptr) Allocator::Fail();
  }

  Allocator alloc_;
};

/// A copied text kept beside its owner when it is shorter than Room, else in a pooled string of the
/// default allocator. For objects made and filled once per item of a job (descriptions of a page):
/// a short text takes no pooled string, nor the pool's work to give it back. Null while it holds no
/// text.
template <uint32_t Room>
class ShortTextHolder {
 public:
  ShortTextHolder() = default;
  ~ShortTextHolder() { Free(); }
  ShortTextHolder(const ShortTextHolder&) = delete;
  ShortTextHolder& operator=(const ShortTextHolder&) = delete;

  const char* text() const { return text_; }
  /// Copies the text (which may be this one's own); null clears it. A longer text for which the
  /// pool has no room throws OutOfMemoryError and leaves the old text.
  void Assign(const char* text) {
    if (text == nullptr) {
      text_ = nullptr;
      Free();
      return;
    }
    const size_t length = std::strlen(text);
    if (length < Room) {
      std::memmove(room_, text, length + 1);
      text_ = room_;
      Free();
      return;
    }
    // The new buffer is made before the old one goes: the text may be the old one's.
    Allocator* alloc = DefaultAllocator;
    PStrBuf* pooled = PStrBuf_Dup(alloc, text);
    Free();
    pooled_ = pooled;
    pooledBy_ = alloc;
    text_ = pooled_->text();
  }

 private:
  void Free() {
    if (pooled_ == nullptr) return;
    PStrBuf_Free(pooledBy_, pooled_);
    pooled_ = nullptr;
  }

  const char* text_ = nullptr;
  PStrBuf* pooled_ = nullptr;
  Allocator* pooledBy_ = nullptr;
  char room_[Room];
};

#endif  // COMMON_HOLDERS_H
