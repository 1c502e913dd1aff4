// pvector.h — the exact-size vector template: no spare capacity, a new array on every size change.
//
// A PVector is {allocator, data, count}. The array is a sized block of the allocator holding exactly
// count elements, so memory use is exact and the data pointer changes whenever the size does.
// Elements travel into a new array by their move (transfer) constructor; whatever is left in the
// old array, and every erased element, is disposed of by its destructor (an Owned left behind by a
// move is null and releases nothing; an erased one releases its object).
#ifndef BASE_PVECTOR_H
#define BASE_PVECTOR_H

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "base/allocator.h"

/// Exchanges two values.
template <class T>
void Swap(T& a, T& b) {
  T t(std::move(a));
  a = std::move(b);
  b = std::move(t);
}

template <class T>
class PVector {
 public:
  explicit PVector(Allocator* alloc = DefaultAllocator) : alloc_(alloc), data_(nullptr), count_(0) {}
  PVector(PVector&& other) noexcept : alloc_(other.alloc_), data_(other.data_), count_(other.count_) {
    other.data_ = nullptr;
    other.count_ = 0;
  }
  PVector& operator=(PVector&& other) noexcept {
    if (this != &other) {
      Clear();
      alloc_ = other.alloc_;
      data_ = other.data_;
      count_ = other.count_;
      other.data_ = nullptr;
      other.count_ = 0;
    }
    return *this;
  }
  PVector(const PVector&) = delete;
  PVector& operator=(const PVector&) = delete;
  ~PVector() { Clear(); }

  Allocator* allocator() const { return alloc_; }
  T* data() const { return data_; }
  uint32_t count() const { return count_; }
  T& operator[](uint32_t i) const {
    assert(i < count_ && "vector index out of range");
    return data_[i];
  }
  T* begin() const { return data_; }
  T* end() const { return data_ + count_; }

  /// n = 0: nothing. Else a new array of count + n: the elements before index moved, n default
  /// (value-initialised) elements, the rest moved; the old array's leftovers destroyed and freed.
  PVector& InsertDefault(uint32_t index, uint32_t n) {
    if (n == 0) return *this;
    Rebuild(index, n, 0, [](T* p, uint32_t m) {
      for (uint32_t i = 0; i < m; ++i) ::new (p + i) T();
    });
    return *this;
  }
  /// InsertDefault (0, n); returns the data pointer.
  T* PrependDefault(uint32_t n) {
    InsertDefault(0, n);
    return data_;
  }
  /// Inserts value at the index of position (a pointer into the array, or end()); returns the new
  /// element.
  T* Insert(T* position, T value) {
    uint32_t index = static_cast<uint32_t>(position - data_);
    Rebuild(index, 1, 0, [&value](T* p, uint32_t) { ::new (p) T(std::move(value)); });
    return data_ + index;
  }
  /// n = 0: nothing. Else a new array of count - n keeps the elements outside index .. index + n;
  /// the erased ones are destroyed, the old array freed.
  PVector& EraseN(uint32_t index, uint32_t n) {
    if (n == 0) return *this;
    assert(index <= count_ && n <= count_ - index && "erase beyond the vector's end");
    Rebuild(index, 0, n, [](T*, uint32_t) {});
    return *this;
  }
  /// Grows with default elements at the end or cuts the tail; the same count changes nothing.
  /// Returns the data pointer.
  T* Resize(uint32_t n) {
    if (n > count_) InsertDefault(count_, n - count_);
    else if (n < count_) EraseN(n, count_ - n);
    return data_;
  }
  /// Destroys every element and frees the array: data null, count 0.
  PVector& Clear() {
    T* old = data_;
    uint32_t n = count_;
    data_ = nullptr;
    count_ = 0;
    if (old != nullptr) {
      for (uint32_t i = 0; i < n; ++i) old[i].~T();
      alloc_->FreeSized(old);
    }
    return *this;
  }

  // Whole-range operations of the byte and integer vectors that hold node data.

  /// Frees the storage, then holds a copy of the n elements at src (nothing when n is 0).
  PVector& Assign(const T* src, uint32_t n) {
    Clear();
    if (n != 0) InsertRange(0, src, n);
    return *this;
  }
  /// n = 0: nothing; with src a copy of the n elements, without n default (zero) elements.
  PVector& AssignFill(const T* src, uint32_t n) {
    if (n == 0) return *this;
    if (src != nullptr) return Assign(src, n);
    Clear();
    return InsertDefault(0, n);
  }
  /// A new array of count + n: the elements before index, copies of the n elements at src, the rest.
  PVector& InsertRange(uint32_t index, const T* src, uint32_t n) {
    if (n == 0) return *this;
    Rebuild(index, n, 0, [src](T* p, uint32_t m) {
      for (uint32_t i = 0; i < m; ++i) ::new (p + i) T(src[i]);
    });
    return *this;
  }
  /// InsertRange with n copies of *value.
  PVector& InsertN(uint32_t index, const T* value, uint32_t n) {
    if (n == 0) return *this;
    T copy(*value);  // value may point into the array that is about to be replaced
    Rebuild(index, n, 0, [&copy](T* p, uint32_t m) {
      for (uint32_t i = 0; i < m; ++i) ::new (p + i) T(copy);
    });
    return *this;
  }
  PVector& AppendN(const T* value, uint32_t n) { return InsertN(count_, value, n); }
  /// n = 0: nothing; an empty vector becomes a copy; a range inside the vector is replaced in
  /// place; otherwise a new array of index + n keeps the first index elements and the n new ones.
  PVector& OverwriteRange(uint32_t index, const T* src, uint32_t n) {
    return Overwrite(index, n, [src](uint32_t i) -> const T& { return src[i]; });
  }
  /// OverwriteRange with n copies of *value.
  PVector& OverwriteN(uint32_t index, const T* value, uint32_t n) {
    T copy(*value);
    return Overwrite(index, n, [&copy](uint32_t) -> const T& { return copy; });
  }

 private:
  // Builds the array of count + added - removed elements: [0, index) moved, `added` new ones made
  // by make(at, added), then the elements from index + removed on moved. Everything left in the
  // old array (moved-from or erased) is destroyed before the old array is freed.
  template <class Make>
  void Rebuild(uint32_t index, uint32_t added, uint32_t removed, Make make) {
    assert(index <= count_ && "vector index out of range");
    uint32_t newCount = count_ + added - removed;
    T* fresh = static_cast<T*>(alloc_->AllocSized(sizeof(T) * newCount));
    try {
      make(fresh + index, added);
    } catch (...) {
      alloc_->FreeSized(fresh);
      throw;
    }
    T* old = data_;
    for (uint32_t i = 0; i < index; ++i) ::new (fresh + i) T(std::move(old[i]));
    for (uint32_t i = index + removed; i < count_; ++i) ::new (fresh + i + added - removed) T(std::move(old[i]));
    for (uint32_t i = 0; i < count_; ++i) old[i].~T();
    if (old != nullptr) alloc_->FreeSized(old);
    data_ = fresh;
    count_ = newCount;
  }

  template <class Get>
  PVector& Overwrite(uint32_t index, uint32_t n, Get get) {
    if (n == 0) return *this;
    if (count_ == 0) {
      Rebuild(0, n, 0, [&get](T* p, uint32_t m) {
        for (uint32_t i = 0; i < m; ++i) ::new (p + i) T(get(i));
      });
      return *this;
    }
    assert(index <= count_ && "overwrite starts beyond the vector's end");
    if (index + n <= count_) {
      for (uint32_t i = 0; i < n; ++i) data_[index + i] = get(i);
      return *this;
    }
    uint32_t tail = count_ - index;
    Rebuild(index, n, tail, [&get](T* p, uint32_t m) {
      for (uint32_t i = 0; i < m; ++i) ::new (p + i) T(get(i));
    });
    return *this;
  }

  Allocator* alloc_;
  T* data_;
  uint32_t count_;
};

#endif  // BASE_PVECTOR_H
