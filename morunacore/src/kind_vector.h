// kind_vector.h — the vector kinds: bin (a byte vector) and intvec (a vector of 32-bit integers).
//
// Both answer the range requests: size and resize, insert, overwrite, remove, check out and find.
// Offsets and counts count elements. A bin is also read and written whole; an intvec is not. The
// elements live in a growing array with room to spare, so a vector filled one element at a time
// (a page's rows and records are appended that way) costs linear time, not a copy per append.
#ifndef MORUNACORE_SRC_KIND_VECTOR_H
#define MORUNACORE_SRC_KIND_VECTOR_H

#include <cstdint>

#include "base/allocator.h"
#include "node.h"

namespace database {

/// The elements of a vector kind: a block of the process heap with spare room behind the count.
/// Only trivially copyable element types (bytes and ints). An empty vector holds no block (data
/// null). Growth reserves half as much again, so a run of appends moves each element a bounded
/// number of times; a failed allocation (OutOfMemoryError) leaves the elements as they were.
template <class T>
class element_array {
 public:
  element_array() = default;
  element_array(const element_array&) = delete;
  element_array& operator=(const element_array&) = delete;
  ~element_array() { Clear(); }

  T* data() const { return data_; }
  uint32_t count() const { return count_; }
  uint32_t capacity() const { return capacity_; }
  T& operator[](uint32_t i) const { return data_[i]; }

  /// No elements and no block.
  void Clear();
  /// Exactly n elements: zeros behind the old ones, or the tail cut. A vector left with fewer
  /// elements than half its room gives the spare room back.
  void Resize(uint32_t n);
  /// n elements copied from src (zeros for a null src) before index (index <= count).
  void Insert(uint32_t index, const T* src, uint32_t n);
  /// n elements from index on become copies of src (or of *fill when src is null); the vector
  /// grows when the range reaches past its end (index <= count).
  void Overwrite(uint32_t index, const T* src, const T* fill, uint32_t n);
  /// Removes n elements from index on (the range lies inside the vector).
  void Erase(uint32_t index, uint32_t n);
  /// Exchanges the contents of two arrays.
  void Swap(element_array& other);

 private:
  // Room for at least n elements (exactly n when exact), keeping the first count_ ones.
  void Reserve(uint32_t n, bool exact);
  // Room for exactly the elements held, when memory allows.
  void TryShrink();

  T* data_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

/// The largest element count a resize accepts (4 × 1024 × 1024).
inline constexpr int32_t kMaxResizeElements = 4 * 1024 * 1024;

/// What the two vector kinds share; T is uint8_t (bin) or int32_t (intvec).
template <class T>
class vector_kind : public node_kind {
 public:
  /// Empty, no storage.
  vector_kind() = default;
  /// count elements copied from data, or count zeros when data is null.
  vector_kind(const T* data, uint32_t count);

  /// Size: the element count. Check out (5) and find (6) with the kind's own type, else internal
  /// error 2. Any other code internal error 13 (a bin also serves the whole value, code 0).
  void Read(request_type& request) override;
  /// Resize (1; type not compared), insert (2), overwrite (3) and remove (4) with the kind's own
  /// type, else internal error 3. Ranges outside the vector, resizes below 0 or above
  /// kMaxResizeElements and bad find arguments raise internal error 21, the vector unchanged. Any
  /// other code internal error 13 (a bin also accepts the whole value, code 0).
  void Write(request_type& request) override;
  /// The record body: the big-endian element count, then each byte or big-endian int32. Load
  /// checks the count against the rest of the record before it sizes the vector.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  const element_array<T>& elements() const { return elements_; }

 protected:
  /// The whole-value answers; the intvec keeps the refusal (internal error 13).
  virtual void ReadValue(request_type& request);
  virtual void WriteValue(request_type& request);

  element_array<T> elements_;
};

class bin_kind : public vector_kind<uint8_t> {
 public:
  bin_kind() = default;
  bin_kind(const uint8_t* data, uint32_t count) : vector_kind(data, count) {}

  /// A new bin with a copy of the bytes.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }

  static node_kind* Create();
  /// count bytes copied from data (zeros when data is null).
  static bin_kind* Make(const void* data, uint32_t count);
  static type_object TypeObject();
  static void Register(database_type& db);

 protected:
  /// The bytes into the buffer of word A whose size is word B: internal error 15 when they do not
  /// fit (the buffer untouched); bytes behind them stay untouched.
  void ReadValue(request_type& request) override;
  /// The bytes become word B bytes copied from word A (zeros when A is null); a negative count
  /// raises internal error 21.
  void WriteValue(request_type& request) override;
};

class intvec_kind : public vector_kind<int32_t> {
 public:
  intvec_kind() = default;
  intvec_kind(const int32_t* data, uint32_t count) : vector_kind(data, count) {}

  /// A new intvec with a copy of the integers.
  node_kind* Clone() const override;
  type_object Type() const override { return TypeObject(); }

  static node_kind* Create();
  static intvec_kind* Make(const int32_t* data, uint32_t count);
  static type_object TypeObject();
  static void Register(database_type& db);
};

extern template class element_array<uint8_t>;
extern template class element_array<int32_t>;
extern template class vector_kind<uint8_t>;
extern template class vector_kind<int32_t>;

}  // namespace database

#endif  // MORUNACORE_SRC_KIND_VECTOR_H
