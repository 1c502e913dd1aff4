// kind_vector.h — the vector kinds: bin (a byte vector) and intvec (a vector of 32-bit integers).
//
// Both answer the range requests: size and resize, insert, overwrite, remove, check out and find.
// Offsets and counts count elements. A bin is also read and written whole; an intvec is not. The
// elements live in a growing array with room to spare, so a vector filled one element at a time
// (a page's rows and records are appended that way) costs linear time, not a copy per append. An
// intvec keeps its integers as narrow as they allow (see packed_int_array): the record tables of
// a stored page hold mostly small numbers, and a project holds very many such tables.
#ifndef MORUNACORE_SRC_KIND_VECTOR_H
#define MORUNACORE_SRC_KIND_VECTOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"
#include "node.h"

namespace database {

class database_type;

/// The elements of a vector kind: a bare block of the process heap (the array knows its room, so
/// the block carries no size of its own) with spare room behind the count.
/// Only trivially copyable element types (bytes and ints). An empty vector holds no block (data
/// null). Growth reserves half as much again (a block below 128 bytes or of 64 KiB and more twice
/// as much), so a run of appends moves each element a bounded number of times; a failed allocation
/// (OutOfMemoryError) leaves the elements as they were.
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
  /// Copies the n elements from index on to out (the range lies inside the vector).
  void CopyOut(uint32_t index, uint32_t n, T* out) const;
  /// The first of positions start, start + step, ... (count of them) where the n elements of
  /// pattern follow, or -1; a candidate reaching past the end ends the search.
  int64_t Find(int64_t start, int64_t positions, int64_t step, const T* pattern, uint32_t n) const;

 private:
  // Room for at least n elements (exactly n when exact), keeping the first count_ ones.
  void Reserve(uint32_t n, bool exact);
  // Room for exactly the elements held, when memory allows.
  void TryShrink();

  T* data_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

/// Runs of packed elements move with the processor's vector steps where it has them (SSSE3 for
/// three-byte runs, SSE4.1 to read one- and two-byte runs back, AVX2 to read, test and pack long
/// ones); false makes every move take the baseline's steps, which processors without them take,
/// and true asks the processor again. The values are the same either way; tests run both.
void UseProcessorVectorSteps(bool use);
/// With use false, runs move with the steps of the processors that have SSE4.1 but not AVX2 (where
/// the processor has SSE4.1 and UseProcessorVectorSteps allows steps at all); true asks the
/// processor again. The values are the same either way; tests run both.
void UseWideVectorSteps(bool use);

/// The free chains of the small blocks an intvec's elements live in: a block of up to kLargest
/// bytes given back waits on the chain of its size (in the allocator's steps of kStep bytes) for
/// the next array of that size. A page's removal gives back tens of thousands of them and its read
/// takes as many again, and a pop or a push here is a fraction of the allocator's take and free. A
/// chain holds at most kChained blocks (all chains together at most 136 KiB, kept for the life of
/// the process as the blocks' allocator is); the rest go back to the allocator.
namespace small_blocks {
inline constexpr size_t kLargest = 128;
inline constexpr size_t kStep = 8;
inline constexpr uint32_t kChained = 128;
struct chain {
  void* first = nullptr;
  uint32_t count = 0;
};
extern chain g_chains[kLargest / kStep];
/// The chain of the allocator's element size for a small block of bytes (1 or more): each element
/// of that size has room for the link the chain keeps in its first bytes.
[[gnu::always_inline]] inline chain& ChainOf(size_t bytes) { return g_chains[(bytes - 1) / kStep]; }
}  // namespace small_blocks

/// The elements of an intvec: 32-bit integers kept 1, 2, 3 or 4 bytes wide. An array starts one
/// byte wide and widens, all its elements at once, to the narrowest width that holds the first value
/// that does not fit (-128..127 for one byte, -32768..32767 for two, -8388608..8388607 for three);
/// it narrows again only when it is emptied. Three bytes serve the record numbers and offsets of a
/// big page, which would otherwise take four. Every operation reads and writes int32 values and
/// grows, gives room back and fails as element_array does: a failed allocation (OutOfMemoryError)
/// leaves the elements and their width as they were. A block of little room (most of a page's
/// vectors) comes from a small-object allocator kept for these arrays, a larger one from the heap.
class packed_int_array {
 public:
  packed_int_array() = default;
  packed_int_array(const packed_int_array&) = delete;
  packed_int_array& operator=(const packed_int_array&) = delete;
  // In line for a small block whose chain has room, as nearly every vector of a page holds: a
  // page's removal destroys them one by one, and the push is less than the call. Anything else
  // takes Clear's way.
  ~packed_int_array() {
    if (data_ == nullptr) return;
    const size_t bytes = size_t{capacity()} * width();
    if (bytes - 1 < small_blocks::kLargest) {
      small_blocks::chain& chain = small_blocks::ChainOf(bytes);
      if (chain.count < small_blocks::kChained) {
        std::memcpy(data_, &chain.first, sizeof chain.first);
        chain.first = data_;
        ++chain.count;
        return;
      }
    }
    Clear();
  }

  /// The block of the elements, null when there is none (an empty array holds no block).
  const void* data() const { return data_; }
  uint32_t count() const { return countWord_ & kLow31; }
  uint32_t capacity() const { return capacityWord_ & kLow31; }
  /// Bytes per element: 1, 2, 3 or 4.
  uint32_t width() const { return widthCode() + 1; }
  /// The element at i (i < count).
  int32_t operator[](uint32_t i) const;

  /// No elements and no block; the width is 1 again.
  void Clear();
  /// Exactly n elements: zeros behind the old ones, or the tail cut. An array left with fewer
  /// elements than half its room gives the spare room back.
  void Resize(uint32_t n);
  /// n elements copied from src (zeros for a null src) before index (index <= count).
  void Insert(uint32_t index, const int32_t* src, uint32_t n);
  /// n elements from index on become copies of src (or of *fill when src is null); the array grows
  /// when the range reaches past its end (index <= count).
  void Overwrite(uint32_t index, const int32_t* src, const int32_t* fill, uint32_t n);
  /// Removes n elements from index on (the range lies inside the array).
  void Erase(uint32_t index, uint32_t n);
  /// Exchanges the contents of two arrays.
  void Swap(packed_int_array& other);
  /// Copies the n elements from index on to out (the range lies inside the array).
  void CopyOut(uint32_t index, uint32_t n, int32_t* out) const;
  /// The same search as element_array::Find.
  int64_t Find(int64_t start, int64_t positions, int64_t step, const int32_t* pattern, uint32_t n) const;
  /// Becomes a copy of other (same elements and width, room for exactly its elements); on failure
  /// the array keeps its own elements.
  void Assign(const packed_int_array& other);
  /// Room for at least n elements at the present width, exactly n when there is no room yet (a
  /// loaded vector knows its count); never gives room back.
  void Reserve(uint32_t n);

 private:
  static constexpr uint32_t kLow31 = 0x7fffffffu;
  // The width code is the width less one (0..3), so codes order as widths do. Its two bits ride in
  // the top bits of the count and capacity words, which never exceed INT32_MAX: the array stays as
  // small as a plain one.
  uint32_t widthCode() const { return (countWord_ >> 31) | ((capacityWord_ >> 31) << 1); }
  void SetCount(uint32_t n) { countWord_ = (countWord_ & ~kLow31) | n; }
  void SetRoom(uint32_t capacity, uint32_t code) {
    countWord_ = (countWord_ & kLow31) | ((code & 1u) << 31);
    capacityWord_ = capacity | ((code >> 1) << 31);
  }
  // Room for at least n elements at width code s (not below the present one; exactly n when
  // exact), keeping and widening the elements held.
  void Grow(uint32_t n, uint32_t s, bool exact);
  // Room for exactly the elements held, when memory allows.
  void TryShrink();
  // The elements held, from width code old to the wider s, inside the block (which holds them).
  void WidenInPlace(uint32_t old, uint32_t s);
  // An array without a block takes the n values at src (0 < n < the elements of a large block).
  [[gnu::noinline]] void Fill(const int32_t* src, uint32_t n);
  // Fill's way for a run of a few values, most of a page's vectors (1 <= n <= 8).
  [[gnu::noinline]] void FillShort(const int32_t* src, uint32_t n);
  // Insert's work for all but a fill of an array without a block.
  [[gnu::noinline]] void InsertHeld(uint32_t index, const int32_t* src, uint32_t n);
  // True when the n int32 at p lie inside this array's block.
  bool Overlaps(const int32_t* p) const;

  unsigned char* data_ = nullptr;
  uint32_t countWord_ = 0;
  uint32_t capacityWord_ = 0;
};

/// The element storage of a vector kind of elements T.
template <class T>
struct vector_storage {
  using type = element_array<T>;
};
template <>
struct vector_storage<int32_t> {
  using type = packed_int_array;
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
  /// The record body: the element count, then the bytes, or the int32 values as the tree file's
  /// version codes them (big-endian each in the first; in the second, tree_codec.h). Load checks
  /// the count against the rest of the record before it sizes the vector.
  void Save(tree_writer& writer) override;
  void Load(tree_reader& reader) override;

  using storage_type = typename vector_storage<T>::type;
  const storage_type& elements() const { return elements_; }

  /// The range requests' own work, for a caller that holds the node itself and so has no request
  /// to build (the type is the kind's own): the same normalisation, errors and results as check
  /// out, insert and overwrite.
  void CheckoutRange(int32_t offset, T* buffer, int32_t count) const;
  void InsertRange(int32_t offset, const T* data, int32_t count);
  void OverwriteRange(int32_t offset, const T* data, int32_t count);

 protected:
  /// The whole-value answers; the intvec keeps the refusal (internal error 13).
  virtual void ReadValue(request_type& request);
  virtual void WriteValue(request_type& request);

  storage_type elements_;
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
  /// Its nodes come from node cache 1 (node.h).
  using cached_node = intvec_kind;
  static constexpr int kNodeCache = 1;
  intvec_kind() = default;
  intvec_kind(const int32_t* data, uint32_t count) : vector_kind(data, count) {}
  /// A copy of other's elements.
  explicit intvec_kind(const packed_int_array& other) { elements_.Assign(other); }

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
