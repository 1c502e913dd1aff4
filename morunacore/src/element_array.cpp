// element_array.cpp — the growing byte and int arrays behind the vector kinds (kind_vector.h).
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/pool.h"
#include "kind_vector.h"
#include "vector_room.h"

namespace database {

using vector_room::GrownRoom;

template <class T>
void element_array<T>::Clear() {
  Heap_FreeBare(data_);
  data_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

template <class T>
void element_array<T>::Reserve(uint32_t n, bool exact) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (n <= capacity_ && !exact) return;
  uint64_t room = n;
  if (!exact) room = GrownRoom(capacity_, n, sizeof(T));
  // The process heap resizes large blocks in place or by moving their pages, where a copy into a
  // fresh block would touch every page twice; a refusal leaves the old block as it was.
  void* grown = Heap_ReallocBare(data_, sizeof(T) * static_cast<size_t>(room));
  if (grown == nullptr) Allocator::Fail();
  data_ = static_cast<T*>(grown);
  capacity_ = static_cast<uint32_t>(room);
}

template <class T>
void element_array<T>::Resize(uint32_t n) {
  if (n == 0) {
    Clear();
    return;
  }
  if (n > count_) {
    if (n > capacity_) Reserve(n, false);
    std::memset(data_ + count_, 0, sizeof(T) * (n - count_));
    count_ = n;
  } else {
    count_ = n;
    if (n < capacity_ / 2) TryShrink();
  }
}

template <class T>
void element_array<T>::Insert(uint32_t index, const T* src, uint32_t n) {
  if (n == 0) return;
  if (src != nullptr && data_ != nullptr && src >= data_ && src < data_ + count_) {
    // The source lies inside the vector: take a copy before the elements move under it.
    element_array copy;
    copy.Insert(0, src, n);
    Insert(index, copy.data_, n);
    return;
  }
  if (static_cast<uint64_t>(count_) + n > capacity_) Reserve(count_ + n, false);
  if (index != count_) std::memmove(data_ + index + n, data_ + index, sizeof(T) * (count_ - index));
  if (src != nullptr) std::memcpy(data_ + index, src, sizeof(T) * n);
  else std::memset(data_ + index, 0, sizeof(T) * n);
  count_ += n;
}

template <class T>
void element_array<T>::Overwrite(uint32_t index, const T* src, const T* fill, uint32_t n) {
  if (n == 0) return;
  const uint64_t end = static_cast<uint64_t>(index) + n;
  if (end > capacity_) {
    if (src != nullptr && data_ != nullptr && src >= data_ && src < data_ + count_) {
      element_array copy;
      copy.Insert(0, src, n);
      Overwrite(index, copy.data_, fill, n);
      return;
    }
    Reserve(static_cast<uint32_t>(end), false);
  }
  if (src != nullptr) {
    std::memmove(data_ + index, src, sizeof(T) * n);
  } else {
    for (uint32_t i = 0; i < n; ++i) data_[index + i] = *fill;
  }
  if (end > count_) count_ = static_cast<uint32_t>(end);
}

template <class T>
void element_array<T>::Erase(uint32_t index, uint32_t n) {
  if (n == 0) return;
  if (index + n != count_) std::memmove(data_ + index, data_ + index + n, sizeof(T) * (count_ - index - n));
  count_ -= n;
  if (count_ == 0) Clear();
  else if (count_ < capacity_ / 4) TryShrink();
}

template <class T>
void element_array<T>::TryShrink() {
  // Giving room back is a saving, not part of the request: without memory for the smaller block
  // the vector keeps its room.
  try {
    Reserve(count_, true);
  } catch (const OutOfMemoryError&) {
  }
}

template <class T>
void element_array<T>::Swap(element_array& other) {
  std::swap(data_, other.data_);
  std::swap(count_, other.count_);
  std::swap(capacity_, other.capacity_);
}

template <class T>
void element_array<T>::CopyOut(uint32_t index, uint32_t n, T* out) const {
  if (n != 0) std::memcpy(out, data_ + index, sizeof(T) * n);
}

template <class T>
int64_t element_array<T>::Find(int64_t start, int64_t positions, int64_t step, const T* pattern, uint32_t n) const {
  for (int64_t i = 0; i < positions; ++i) {
    const int64_t at = start + i * step;
    // A candidate whose comparison would reach past the end does not match, nor do later ones.
    if (at + n > count_) break;
    if (std::memcmp(data_ + at, pattern, sizeof(T) * n) == 0) return at;
  }
  return -1;
}

template class element_array<uint8_t>;
template class element_array<int32_t>;

}  // namespace database
