// kind_vector.cpp — the bin and intvec kinds and their range requests.
//
// A change that needs more room builds the grown array beside the old one before it lets the old
// one go, so a request that fails (out of memory included) leaves the node as it was. Arithmetic on
// offsets and counts is done in 64 bits: the words come from callers and may hold any 32-bit value.
#include "kind_vector.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "error.h"
#include "kind_driver.h"
#include "request.h"
#include "tree_file.h"
#include "value_request.h"

namespace database {

namespace {

kind_words& BinWords() { return Framework().kinds.binKind; }
kind_words& IntvecWords() { return Framework().kinds.intvecKind; }

// The largest element count a vector may reach by any request: counts are answered as i32.
constexpr int64_t kMaxElements = INT32_MAX;

// A range after normalisation; empty means the request succeeds without change.
struct vector_range {
  int64_t offset;
  int64_t count;
  bool empty;
};

// Negative offsets count from the end (-1 is the end position), negative counts reach to the end;
// a count of 0 succeeds whatever the offset. withinVector: the range must lie inside the vector
// (check out, remove); otherwise only its start must (insert, overwrite).
vector_range NormaliseRange(int64_t n, int64_t offset, int64_t count, bool withinVector) {
  if (offset < 0) offset = offset + n + 1;
  if (count < 0) count = n - offset + count + 1;
  if (count == 0) return vector_range{offset, 0, true};
  if (count < 0 || offset < 0) Throw(error_type::kRangeOutside);
  if (withinVector ? offset + count > n : offset > n) Throw(error_type::kRangeOutside);
  return vector_range{offset, count, false};
}

template <class V>
vector_range RangeOf(const request_type& request, const V& v, bool withinVector) {
  return NormaliseRange(v.count(), WordInt(request.args->a), WordInt(request.args->c), withinVector);
}

// The new count of a vector growing to total elements: internal error 21 beyond what a count holds.
uint32_t CheckedCount(int64_t total) {
  if (total < 0 || total > kMaxElements) Throw(error_type::kRangeOutside);
  return static_cast<uint32_t>(total);
}

// Room never grows below this many elements once a vector holds any: the heap hands out no block
// smaller than one of eight packed ints anyway.
constexpr uint32_t kMinCapacity = 8;

// Below this many bytes of room, and from kDoublingBytes on, a vector's room doubles; in between
// it grows by half.
constexpr uint64_t kSmallBytes = 128;
constexpr uint64_t kDoublingBytes = 64 * 1024;

// The room for at least n elements of a vector that has room for capacity elements of
// elementBytes each. A page fills very many short vectors a record at a time: doubling them while
// they are short keeps most appends off the heap, at a few bytes each. A medium block grows by
// half again, so the vectors of a page keep little spare room. A large block doubles: the heap can
// seldom extend such a block where it lies and moves it into a fresh one, whose pages the system
// hands out anew, so each step copies and faults in the whole block; doubling halves what a run
// of appends copies, and room not yet written takes no pages.
uint64_t GrownRoom(uint64_t capacity, uint64_t n, uint64_t elementBytes) {
  const uint64_t bytes = capacity * elementBytes;
  uint64_t room = bytes < kSmallBytes || bytes >= kDoublingBytes ? capacity * 2 : capacity + capacity / 2;
  if (room < n) room = n;
  if (room < kMinCapacity) room = kMinCapacity;
  if (room > kMaxElements) room = n;
  return room;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// element_array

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

// ---------------------------------------------------------------------------------------------
// packed_int_array

namespace {

// Elements are W bytes wide (W = width code + 1), little-endian: a three-byte element is the low
// three bytes of its int32 and is read back with the sign of its top byte.
static_assert(std::endian::native == std::endian::little, "elements are the low bytes of an int32");

// The width code (width less one) whose range holds v.
uint32_t CodeFor(int32_t v) {
  if (v >= INT8_MIN && v <= INT8_MAX) return 0;
  if (v >= INT16_MIN && v <= INT16_MAX) return 1;
  if (v >= -0x800000 && v <= 0x7fffff) return 2;
  return 3;
}

// The smallest code, not below c, whose width holds all n values at src: the run's smallest and
// largest values decide it (one pass without branches on the values; runs are short).
[[gnu::always_inline]] inline uint32_t CodeForRun(const int32_t* src, uint32_t n, uint32_t c) {
  if (c >= 3) return c;
  int32_t low = 0;
  int32_t high = 0;
  for (uint32_t i = 0; i < n; ++i) {
    low = std::min(low, src[i]);
    high = std::max(high, src[i]);
  }
  return std::max(c, std::max(CodeFor(low), CodeFor(high)));
}

// Runs of three-byte elements, which a big page's tables are read and written in. Element by
// element they cost several instructions each where four-byte elements are one copy; a byte
// shuffle (SSSE3) moves four at a step. The baseline x86-64 target lacks it, so the step is built
// for it apart and chosen once by what the processor has. A step reads or writes 16 bytes for 12:
// it runs while 16 bytes lie inside the run, the rest goes element by element.
void LoadRun3Plain(const unsigned char* src, int32_t* dst, size_t from, size_t n) {
  for (size_t i = from; i < n; ++i) {
    uint16_t low;
    int8_t high;
    std::memcpy(&low, src + 3 * i, 2);
    std::memcpy(&high, src + 3 * i + 2, 1);
    dst[i] = static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
  }
}

void StoreRun3Plain(unsigned char* dst, const int32_t* src, size_t from, size_t n) {
  for (size_t i = from; i < n; ++i) std::memcpy(dst + 3 * i, &src[i], 3);
}

#if defined(__x86_64__)
[[gnu::target("ssse3")]] void LoadRun3Shuffled(const unsigned char* src, int32_t* dst, size_t n) {
  // Each element's bytes into the top three of its lane, then an arithmetic shift brings the sign.
  const __m128i spread = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
  size_t i = 0;
  for (; i + 6 <= n; i += 4) {
    __m128i bytes;
    std::memcpy(&bytes, src + 3 * i, 16);
    const __m128i values = _mm_srai_epi32(_mm_shuffle_epi8(bytes, spread), 8);
    std::memcpy(dst + i, &values, 16);
  }
  LoadRun3Plain(src, dst, i, n);
}

[[gnu::target("ssse3")]] void StoreRun3Shuffled(unsigned char* dst, const int32_t* src, size_t n) {
  // The low three bytes of each lane, packed; the four bytes behind them are written again by the
  // next step or element.
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t i = 0;
  for (; i + 6 <= n; i += 4) {
    __m128i values;
    std::memcpy(&values, src + i, 16);
    const __m128i bytes = _mm_shuffle_epi8(values, pack);
    std::memcpy(dst + 3 * i, &bytes, 16);
  }
  StoreRun3Plain(dst, src, i, n);
}

bool CpuHasShuffle() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}

bool CpuHasExtend() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse4.1") != 0;
}

bool CpuHasWideSteps() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

// Asked when the library is loaded, so that a move tests a flag in line; an array moved before
// that (by another library's start-up) takes the baseline's steps, with the same values. Tests
// turn both off to run the baseline's steps on this processor too (UseProcessorVectorSteps).
bool g_hasShuffle = CpuHasShuffle();
bool g_hasExtend = CpuHasExtend();
bool g_hasWideSteps = CpuHasWideSteps();

bool HasShuffle() { return g_hasShuffle; }

// Runs of one- and two-byte elements read back, which nearly every read of a page's tables is
// (the sample pages' tables are mostly two bytes wide). The baseline (SSE2) widens eight values
// in five steps besides the loads and stores; SSE4.1 loads and sign-extends four in one step. Built
// for it apart and chosen once by what the processor has, as the three-byte runs are. Every step
// reads bytes of the run only (4 or 8 for four elements); the last few elements go one by one.
template <uint32_t W>
[[gnu::target("sse4.1"), gnu::always_inline]] inline __m128i LoadFourExtended(const unsigned char* src) {
  if constexpr (W == 1) {
    int32_t bytes;
    std::memcpy(&bytes, src, 4);
    return _mm_cvtepi8_epi32(_mm_cvtsi32_si128(bytes));
  } else {
    int64_t bytes;
    std::memcpy(&bytes, src, 8);
    return _mm_cvtepi16_epi32(_mm_cvtsi64_si128(bytes));
  }
}

// The values from i on, four at a step and the last few (at most three) one by one.
template <uint32_t W>
[[gnu::target("sse4.1"), gnu::always_inline]] inline void LoadRunExtendedTail(const unsigned char* src, int32_t* dst,
                                                                             size_t i, size_t n) {
  for (; i + 4 <= n; i += 4) {
    const __m128i a = LoadFourExtended<W>(src + W * i);
    std::memcpy(dst + i, &a, 16);
  }
  const auto one = [&](size_t at) {
    if constexpr (W == 1) {
      int8_t e;
      std::memcpy(&e, src + at, 1);
      dst[at] = e;
    } else {
      int16_t e;
      std::memcpy(&e, src + 2 * at, 2);
      dst[at] = e;
    }
  };
  if (i < n) one(i);
  if (i + 1 < n) one(i + 1);
  if (i + 2 < n) one(i + 2);
}

template <uint32_t W>
[[gnu::target("sse4.1")]] void LoadRunExtended(const unsigned char* src, int32_t* dst, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i a = LoadFourExtended<W>(src + W * i);
    const __m128i b = LoadFourExtended<W>(src + W * (i + 4));
    const __m128i c = LoadFourExtended<W>(src + W * (i + 8));
    const __m128i d = LoadFourExtended<W>(src + W * (i + 12));
    std::memcpy(dst + i, &a, 16);
    std::memcpy(dst + i + 4, &b, 16);
    std::memcpy(dst + i + 8, &c, 16);
    std::memcpy(dst + i + 12, &d, 16);
  }
  LoadRunExtendedTail<W>(src, dst, i, n);
}

// Where the processor has AVX2, sixteen values take two loads that sign-extend eight at once
// (8 or 16 bytes each) and two stores, where SSE4.1 takes four of each: most reads of a page's
// tables are runs of several hundred values. The rest goes as LoadRunExtended's does.
template <uint32_t W>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadEightExtended(const unsigned char* src) {
  if constexpr (W == 1) {
    int64_t bytes;
    std::memcpy(&bytes, src, 8);
    return _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(bytes));
  } else {
    __m128i halves;
    std::memcpy(&halves, src, 16);
    return _mm256_cvtepi16_epi32(halves);
  }
}

template <uint32_t W>
[[gnu::target("avx2")]] void LoadRunWideExtended(const unsigned char* src, int32_t* dst, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = LoadEightExtended<W>(src + W * i);
    const __m256i b = LoadEightExtended<W>(src + W * (i + 8));
    std::memcpy(dst + i, &a, 32);
    std::memcpy(dst + i + 8, &b, 32);
  }
  if (i + 8 <= n) {
    const __m256i a = LoadEightExtended<W>(src + W * i);
    std::memcpy(dst + i, &a, 32);
    i += 8;
  }
  LoadRunExtendedTail<W>(src, dst, i, n);
}
#endif

#if defined(__x86_64__)
// Runs of one- and two-byte elements, which a small page's vectors are made of, stored sixteen,
// eight or four at a step with the baseline's (SSE2) packs: every value fits the width, so the
// saturating packs keep each one exactly. The steps write only bytes of the run; the last few
// elements go one by one. (The compiler makes vector steps of its own for the loads, not for these
// narrowing stores, nor for the or of a run's values.)
[[gnu::always_inline]] inline __m128i LoadInts(const int32_t* src) {
  __m128i v;
  std::memcpy(&v, src, 16);
  return v;
}

[[gnu::always_inline]] inline size_t StoreRun1Vector(unsigned char* dst, const int32_t* src, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i low = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i + 4));
    const __m128i high = _mm_packs_epi32(LoadInts(src + i + 8), LoadInts(src + i + 12));
    const __m128i bytes = _mm_packs_epi16(low, high);
    std::memcpy(dst + i, &bytes, 16);
  }
  for (; i + 8 <= n; i += 8) {
    const __m128i halves = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i + 4));
    const __m128i bytes = _mm_packs_epi16(halves, halves);
    std::memcpy(dst + i, &bytes, 8);
  }
  if (i + 4 <= n) {
    const __m128i halves = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i));
    const __m128i bytes = _mm_packs_epi16(halves, halves);
    std::memcpy(dst + i, &bytes, 4);
    i += 4;
  }
  return i;
}

[[gnu::always_inline]] inline size_t StoreRun2Vector(unsigned char* dst, const int32_t* src, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i low = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i + 4));
    const __m128i high = _mm_packs_epi32(LoadInts(src + i + 8), LoadInts(src + i + 12));
    std::memcpy(dst + 2 * i, &low, 16);
    std::memcpy(dst + 2 * i + 16, &high, 16);
  }
  for (; i + 8 <= n; i += 8) {
    const __m128i halves = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i + 4));
    std::memcpy(dst + 2 * i, &halves, 16);
  }
  if (i + 4 <= n) {
    const __m128i halves = _mm_packs_epi32(LoadInts(src + i), LoadInts(src + i));
    std::memcpy(dst + 2 * i, &halves, 8);
    i += 4;
  }
  return i;
}

// The bitwise or into bits of the values moved up by half, four at a step: the count taken.
[[gnu::always_inline]] inline size_t OrMovedVector(const int32_t* src, size_t n, uint32_t half, uint32_t& bits) {
  size_t i = 0;
  if (n < 4) return 0;
  const __m128i up = _mm_set1_epi32(static_cast<int32_t>(half));
  __m128i acc = _mm_setzero_si128();
  // Sixteen at a step while they last (the loop's own count and test then weigh little on the
  // long runs of a page's tables), then four at a step.
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_or_si128(_mm_add_epi32(LoadInts(src + i), up), _mm_add_epi32(LoadInts(src + i + 4), up));
    const __m128i b =
        _mm_or_si128(_mm_add_epi32(LoadInts(src + i + 8), up), _mm_add_epi32(LoadInts(src + i + 12), up));
    acc = _mm_or_si128(acc, _mm_or_si128(a, b));
  }
  for (; i + 4 <= n; i += 4) acc = _mm_or_si128(acc, _mm_add_epi32(LoadInts(src + i), up));
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 8));
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 4));
  bits |= static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
  return i;
}

// The bitwise or of the n values at src each folded onto its magnitude (v ^ (v >> 31): v itself
// when not negative, else -v - 1), sixteen or four at a step: the count taken.
[[gnu::always_inline]] inline size_t OrFoldedVector(const int32_t* src, size_t n, uint32_t& bits) {
  size_t i = 0;
  if (n < 4) return 0;
  const auto fold = [](__m128i v) { return _mm_xor_si128(v, _mm_srai_epi32(v, 31)); };
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_or_si128(fold(LoadInts(src + i)), fold(LoadInts(src + i + 4)));
    const __m128i b = _mm_or_si128(fold(LoadInts(src + i + 8)), fold(LoadInts(src + i + 12)));
    acc = _mm_or_si128(acc, _mm_or_si128(a, b));
  }
  for (; i + 4 <= n; i += 4) acc = _mm_or_si128(acc, fold(LoadInts(src + i)));
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 8));
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 4));
  bits |= static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
  return i;
}
#endif

}  // namespace

void UseProcessorVectorSteps(bool use) {
#if defined(__x86_64__)
  g_hasShuffle = use && CpuHasShuffle();
  g_hasExtend = use && CpuHasExtend();
  g_hasWideSteps = use && CpuHasWideSteps();
#else
  (void)use;
#endif
}

void UseWideVectorSteps(bool use) {
#if defined(__x86_64__)
  g_hasWideSteps = use && g_hasExtend && CpuHasWideSteps();
#else
  (void)use;
#endif
}

namespace {

[[gnu::noinline]] void LoadRun3(const unsigned char* src, int32_t* dst, size_t n) {
#if defined(__x86_64__)
  if (HasShuffle()) return LoadRun3Shuffled(src, dst, n);
#endif
  LoadRun3Plain(src, dst, 0, n);
}

[[gnu::noinline]] void StoreRun3(unsigned char* dst, const int32_t* src, size_t n) {
#if defined(__x86_64__)
  if (HasShuffle()) return StoreRun3Shuffled(dst, src, n);
#endif
  StoreRun3Plain(dst, src, 0, n);
}

template <uint32_t W>
[[gnu::always_inline]] inline int32_t LoadAs(const unsigned char* p) {
  if constexpr (W == 1) {
    int8_t e;
    std::memcpy(&e, p, 1);
    return e;
  } else if constexpr (W == 2) {
    int16_t e;
    std::memcpy(&e, p, 2);
    return e;
  } else if constexpr (W == 3) {
    // The low two bytes as they are, the top one with its sign.
    uint16_t low;
    int8_t high;
    std::memcpy(&low, p, 2);
    std::memcpy(&high, p + 2, 1);
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
  } else {
    int32_t e;
    std::memcpy(&e, p, 4);
    return e;
  }
}

template <uint32_t W>
[[gnu::always_inline]] inline void StoreRunAs(unsigned char* dst, const int32_t* src, uint32_t n) {
  if constexpr (W == 4) {
    std::memcpy(dst, src, sizeof(int32_t) * n);
  } else if constexpr (W == 3) {
    StoreRun3(dst, src, n);
  } else {
    size_t i = 0;
#if defined(__x86_64__)
    i = W == 1 ? StoreRun1Vector(dst, src, n) : StoreRun2Vector(dst, src, n);
#endif
    for (; i < n; ++i) std::memcpy(dst + W * i, &src[i], W);
  }
}

#if defined(__x86_64__)
// Runs shorter than this take the SSE2 ways: the call and the set-up would weigh more than the
// steps they save.
constexpr uint32_t kWideStoreFrom = 32;

// The 256-bit packs work in two halves of four values of each operand: these put the packed
// values back in the order of the run.
template <uint32_t W>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i PackInOrder(const int32_t* src) {
  __m256i a;
  __m256i b;
  std::memcpy(&a, src, 32);
  std::memcpy(&b, src + 8, 32);
  if constexpr (W == 2) {
    // Per half: four of a, then four of b; the quarter order 0, 2, 1, 3 puts a before b.
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xd8);
  } else {
    __m256i c;
    __m256i d;
    std::memcpy(&c, src + 16, 32);
    std::memcpy(&d, src + 24, 32);
    // Per half: four each of a, b, c and d; the double-word order puts each run of four back.
    const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  }
}

// The eight values at src, each moved up by up (half the range of the width tested).
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i MovedUp(const int32_t* src, __m256i up) {
  __m256i v;
  std::memcpy(&v, src, 32);
  return _mm256_add_epi32(v, up);
}

// The bitwise or of the eight lanes of acc.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t OrOfLanes(__m256i acc) {
  __m128i folded = _mm_or_si128(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 8));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 4));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(folded));
}

// RunFits at one or two bytes where the processor has AVX2: eight values to a register where SSE2
// takes four, then the SSE2 way for the last ones.
template <uint32_t W>
[[gnu::target("avx2"), gnu::always_inline]] inline bool RunFitsWideAs(const int32_t* src, uint32_t n) {
  const uint32_t half = 0x80u << (8 * (W - 1));
  const __m256i up = _mm256_set1_epi32(static_cast<int32_t>(half));
  __m256i acc = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    acc = _mm256_or_si256(acc, _mm256_or_si256(MovedUp(src + i, up), MovedUp(src + i + 8, up)));
  }
  uint32_t bits = OrOfLanes(acc);
  i += OrMovedVector(src + i, n - i, half, bits);
  for (; i < n; ++i) bits |= static_cast<uint32_t>(src[i]) + half;
  return bits < 2 * half;
}

// StoreRunAs at one or two bytes (every value fits) where the processor has AVX2.
template <uint32_t W>
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreRunWideAs(unsigned char* dst, const int32_t* src,
                                                                       uint32_t n) {
  constexpr size_t kStep = W == 2 ? 16 : 32;
  size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    const __m256i packed = PackInOrder<W>(src + i);
    std::memcpy(dst + W * i, &packed, 32);
  }
  StoreRunAs<W>(dst + W * i, src + i, n - static_cast<uint32_t>(i));
}

template <uint32_t W>
[[gnu::target("avx2")]] bool RunFitsWide(const int32_t* src, uint32_t n) {
  return RunFitsWideAs<W>(src, n);
}

template <uint32_t W>
[[gnu::target("avx2")]] void StoreRunWide(unsigned char* dst, const int32_t* src, uint32_t n) {
  StoreRunWideAs<W>(dst, src, n);
}
#endif

// True when all n values at src fit width code c: a value moved up by half the width's range lies
// inside the range exactly when it fits, and so does the bitwise or of all of them. One pass
// without branches and one reduction.
[[gnu::always_inline]] inline bool RunFits(const int32_t* src, uint32_t n, uint32_t c) {
  if (c >= 3) return true;
#if defined(__x86_64__)
  if (c <= 1 && n >= kWideStoreFrom && g_hasWideSteps) {
    return c == 0 ? RunFitsWide<1>(src, n) : RunFitsWide<2>(src, n);
  }
#endif
  const uint32_t half = 0x80u << (8 * c);
  uint32_t bits = 0;
  size_t i = 0;
#if defined(__x86_64__)
  i = OrMovedVector(src, n, half, bits);
#endif
  for (; i < n; ++i) bits |= static_cast<uint32_t>(src[i]) + half;
  return bits < 2 * half;
}

// Stores the n values from src at dst, each W bytes wide, when they all fit that width: true when
// they did; otherwise nothing is stored. For appends, which nearly always fit.
template <uint32_t W>
[[gnu::always_inline]] inline bool StoreFittingRunAs(unsigned char* dst, const int32_t* src, uint32_t n) {
  if constexpr (W == 4) {
    std::memcpy(dst, src, sizeof(int32_t) * n);
  } else {
    // Checked whole first (one pass without branches), then stored in bulk.
    if (!RunFits(src, n, W - 1)) return false;
    StoreRunAs<W>(dst, src, n);
  }
  return true;
}

// The dispatches on the width code test the widths most arrays have first: one and two bytes (a
// small page's vectors), then four, then three.

#if defined(__x86_64__)
// StoreRunIfFitsAs' steps for one- and two-byte elements: sixteen or four values at a step are
// tested as RunFits tests them (moved up by half, or-ed) and packed as StoreRun1Vector /
// StoreRun2Vector pack them, from the same loads; the count taken. Saturated packs of values that
// do not fit leave garbage in the run's bytes, which the caller then does not keep.
template <uint32_t W>
[[gnu::always_inline]] inline size_t StoreCheckedVector(unsigned char* dst, const int32_t* src, size_t n,
                                                       uint32_t& bits) {
  size_t i = 0;
  if (n < 4) return 0;
  const __m128i up = _mm_set1_epi32(static_cast<int32_t>(0x80u << (8 * (W - 1))));
  __m128i acc = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i a = LoadInts(src + i);
    const __m128i b = LoadInts(src + i + 4);
    const __m128i c = LoadInts(src + i + 8);
    const __m128i d = LoadInts(src + i + 12);
    acc = _mm_or_si128(acc, _mm_or_si128(_mm_or_si128(_mm_add_epi32(a, up), _mm_add_epi32(b, up)),
                                         _mm_or_si128(_mm_add_epi32(c, up), _mm_add_epi32(d, up))));
    const __m128i low = _mm_packs_epi32(a, b);
    const __m128i high = _mm_packs_epi32(c, d);
    if constexpr (W == 1) {
      const __m128i bytes = _mm_packs_epi16(low, high);
      std::memcpy(dst + i, &bytes, 16);
    } else {
      std::memcpy(dst + 2 * i, &low, 16);
      std::memcpy(dst + 2 * i + 16, &high, 16);
    }
  }
  for (; i + 4 <= n; i += 4) {
    const __m128i a = LoadInts(src + i);
    acc = _mm_or_si128(acc, _mm_add_epi32(a, up));
    const __m128i halves = _mm_packs_epi32(a, a);
    if constexpr (W == 1) {
      const __m128i bytes = _mm_packs_epi16(halves, halves);
      std::memcpy(dst + i, &bytes, 4);
    } else {
      std::memcpy(dst + 2 * i, &halves, 8);
    }
  }
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 8));
  acc = _mm_or_si128(acc, _mm_srli_si128(acc, 4));
  bits |= static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
  return i;
}
#endif

// StoreFittingRunAs for a run stored where nothing is read (the room behind an array's
// elements): the values are stored while they are tested, in one pass over them, and true tells
// that they all fit. False leaves garbage in the run's bytes.
template <uint32_t W>
[[gnu::always_inline]] inline bool StoreRunIfFitsAs(unsigned char* dst, const int32_t* src, uint32_t n) {
  if constexpr (W >= 3) {
    return StoreFittingRunAs<W>(dst, src, n);
  } else {
    const uint32_t half = 0x80u << (8 * (W - 1));
    uint32_t bits = 0;
    size_t i = 0;
#if defined(__x86_64__)
    i = StoreCheckedVector<W>(dst, src, n, bits);
#endif
    for (; i < n; ++i) {
      bits |= static_cast<uint32_t>(src[i]) + half;
      std::memcpy(dst + W * i, &src[i], W);
    }
    return bits < 2 * half;
  }
}

#if defined(__x86_64__)
// StoreRunIfFitsAs at one or two bytes where the processor has AVX2: the values are tested and
// packed sixteen (two bytes) or thirty-two (one byte) at a step, eight to a register where SSE2
// takes four; the last ones go the SSE2 way.
template <uint32_t W>
[[gnu::target("avx2")]] bool StoreRunIfFitsWide(unsigned char* dst, const int32_t* src, uint32_t n) {
  constexpr size_t kStep = W == 2 ? 16 : 32;
  const uint32_t half = 0x80u << (8 * (W - 1));
  const __m256i up = _mm256_set1_epi32(static_cast<int32_t>(half));
  __m256i acc = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + kStep <= n; i += kStep) {
    __m256i moved = _mm256_or_si256(MovedUp(src + i, up), MovedUp(src + i + 8, up));
    if constexpr (W == 1) {
      moved = _mm256_or_si256(moved, _mm256_or_si256(MovedUp(src + i + 16, up), MovedUp(src + i + 24, up)));
    }
    acc = _mm256_or_si256(acc, moved);
    const __m256i packed = PackInOrder<W>(src + i);
    std::memcpy(dst + W * i, &packed, 32);
  }
  if (OrOfLanes(acc) >= 2 * half) return false;
  return StoreRunIfFitsAs<W>(dst + W * i, src + i, n - static_cast<uint32_t>(i));
}
#endif

// StoreRunIfFitsAs at width code c.
[[gnu::always_inline]] inline bool StoreRunIfFits(unsigned char* dst, uint32_t c, const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (c <= 1 && n >= kWideStoreFrom && g_hasWideSteps) {
    return c == 0 ? StoreRunIfFitsWide<1>(dst, src, n) : StoreRunIfFitsWide<2>(dst, src, n);
  }
#endif
  if (c == 0) return StoreRunIfFitsAs<1>(dst, src, n);
  if (c == 1) return StoreRunIfFitsAs<2>(dst, src, n);
  if (c == 3) return StoreRunIfFitsAs<4>(dst, src, n);
  return StoreRunIfFitsAs<3>(dst, src, n);
}

#if defined(__x86_64__)
// StoreFittingRunAs at one or two bytes where the processor has AVX2: eight values at a step where
// SSE2 takes four, for the test and for the packs, whose 256-bit forms work in two halves that a
// permutation puts back in order. The last values (fewer than a step) go the SSE2 way. The test
// still ends before anything is stored.
template <uint32_t W>
[[gnu::target("avx2")]] bool StoreFittingRunWide(unsigned char* dst, const int32_t* src, uint32_t n) {
  if (!RunFitsWideAs<W>(src, n)) return false;
  StoreRunWideAs<W>(dst, src, n);
  return true;
}
#endif

// StoreFittingRunAs at width code c.
[[gnu::always_inline]] inline bool StoreFittingRun(unsigned char* dst, uint32_t c, const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (c <= 1 && n >= kWideStoreFrom && g_hasWideSteps) {
    return c == 0 ? StoreFittingRunWide<1>(dst, src, n) : StoreFittingRunWide<2>(dst, src, n);
  }
#endif
  if (c == 0) return StoreFittingRunAs<1>(dst, src, n);
  if (c == 1) return StoreFittingRunAs<2>(dst, src, n);
  if (c == 3) return StoreFittingRunAs<4>(dst, src, n);
  return StoreFittingRunAs<3>(dst, src, n);
}

// The narrowest width code that holds all n values at src, in one pass whatever the width: a value
// fits W bytes exactly when its magnitude fold (see OrFoldedVector) lies below 2^(8W-1), and all
// of them do exactly when the or of their folds does.
[[gnu::always_inline]] inline uint32_t CodeOfRun(const int32_t* src, uint32_t n) {
  uint32_t bits = 0;
  size_t i = 0;
#if defined(__x86_64__)
  i = OrFoldedVector(src, n, bits);
#endif
  for (; i < n; ++i) bits |= static_cast<uint32_t>(src[i] ^ (src[i] >> 31));
  if (bits < 0x80u) return 0;
  if (bits < 0x8000u) return 1;
  return bits < 0x800000u ? 2 : 3;
}

// The code for storing n values from src into elements of width code old.
[[gnu::always_inline]] inline uint32_t CodeToStore(const int32_t* src, uint32_t n, uint32_t old) {
  // Nearly always the width stays (one pass); otherwise one more pass finds the width needed.
  if (RunFits(src, n, old)) return old;
  return std::max(old, CodeOfRun(src, n));
}

template <uint32_t W>
[[gnu::always_inline]] inline void LoadRunAs(const unsigned char* src, int32_t* dst, uint32_t n) {
  if constexpr (W == 4) {
    std::memcpy(dst, src, sizeof(int32_t) * n);
  } else if constexpr (W == 3) {
    LoadRun3(src, dst, n);
  } else {
#if defined(__x86_64__)
    if (g_hasWideSteps) return LoadRunWideExtended<W>(src, dst, n);
    if (g_hasExtend) return LoadRunExtended<W>(src, dst, n);
#endif
    // The compiler turns this loop into vector steps of its own.
    for (size_t i = 0; i < n; ++i) dst[i] = LoadAs<W>(src + W * i);
  }
}

// n values from src stored at dst at width code c (every value fits that width).
[[gnu::always_inline]] inline void StoreRun(unsigned char* dst, uint32_t c, const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (c <= 1 && n >= kWideStoreFrom && g_hasWideSteps) {
    return c == 0 ? StoreRunWide<1>(dst, src, n) : StoreRunWide<2>(dst, src, n);
  }
#endif
  if (c == 0) return StoreRunAs<1>(dst, src, n);
  if (c == 1) return StoreRunAs<2>(dst, src, n);
  if (c == 3) return StoreRunAs<4>(dst, src, n);
  return StoreRunAs<3>(dst, src, n);
}

// v stored at p at width code c (v fits that width), in line: one element is no run.
[[gnu::always_inline]] inline void StoreOne(unsigned char* p, uint32_t c, int32_t v) {
  if (c == 0) {
    std::memcpy(p, &v, 1);
  } else if (c == 1) {
    std::memcpy(p, &v, 2);
  } else if (c == 3) {
    std::memcpy(p, &v, 4);
  } else {
    std::memcpy(p, &v, 3);
  }
}

// n elements of width code c at src, as int32 into dst.
[[gnu::always_inline]] inline void LoadRun(const unsigned char* src, uint32_t c, int32_t* dst, uint32_t n) {
  if (c == 0) return LoadRunAs<1>(src, dst, n);
  if (c == 1) return LoadRunAs<2>(src, dst, n);
  if (c == 3) return LoadRunAs<4>(src, dst, n);
  return LoadRunAs<3>(src, dst, n);
}

// A large array filled at its end has the pages of the stretch its writes reach made present in
// one go, before the writes touch them one fault at a time. Called before bytes [from, to) of an
// array with capacityBytes of room are written; nothing happens until a write leaves the stretch
// the end was in. Arrays with fewer elements of room than kPrepareElements are never large enough
// (at any width), so a short append pays one comparison.
constexpr size_t kPrepareStretchShift = 14;
constexpr size_t kPrepareFromBytes = 32 * 1024;
constexpr uint32_t kPrepareElements = kPrepareFromBytes / sizeof(int32_t);
[[gnu::noinline]] void PrepareAhead(unsigned char* data, size_t capacityBytes, size_t from, size_t to) {
  if ((from >> kPrepareStretchShift) == (to >> kPrepareStretchShift)) return;
  if (capacityBytes < kPrepareFromBytes) return;
  const size_t first = ((from >> kPrepareStretchShift) + 1) << kPrepareStretchShift;
  const size_t end = std::min(capacityBytes, ((to >> kPrepareStretchShift) + 1) << kPrepareStretchShift);
  if (first < end) Heap_PrepareForWrite(data + first, end - first);
}

// Element i of the elements of width code c at data.
[[gnu::always_inline]] inline int32_t LoadAt(const unsigned char* data, uint32_t c, size_t i) {
  if (c == 0) return LoadAs<1>(data + i);
  if (c == 1) return LoadAs<2>(data + 2 * i);
  if (c == 3) return LoadAs<4>(data + 4 * i);
  return LoadAs<3>(data + 3 * i);
}

// The bytes of n elements of width code c.
[[gnu::always_inline]] inline size_t BytesOf(size_t n, uint32_t c) { return n * (c + 1); }

// Blocks of up to this many bytes come from a small-object allocator of their own, the rest from
// the process heap. A page's tables are mostly vectors of a few narrow elements: the heap's
// bookkeeping costs several times the work of a pop from a free chain, and its header and rounding
// take more room than such a block itself. Where a block comes from follows from its room alone
// (room and width), so the arrays keep no mark of it.
constexpr size_t kSmallBlockBytes = small_blocks::kLargest;

[[gnu::always_inline]] inline bool IsSmallBlock(size_t bytes) { return bytes <= kSmallBlockBytes; }

// Made on first use and kept for the life of the process: arrays exist outside any database too.
SmallAlloc* g_smallBlocks = nullptr;

[[gnu::noinline]] SmallAlloc* MakeSmallBlocks() {
  g_smallBlocks = SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES);
  return g_smallBlocks;
}

// Small blocks given back wait on the chains of small_blocks (kind_vector.h) for the next array
// of their size; the rest go back to the allocator.
constexpr uint32_t kChainedBlocks = small_blocks::kChained;
using block_chain = small_blocks::chain;

[[gnu::always_inline]] inline block_chain& ChainOf(size_t bytes) { return small_blocks::ChainOf(bytes); }

// A block for bytes of room, or null when there is no memory. A small block counts against the
// heap's refusal countdown as a heap block does, so a refused small block can be provoked as well.
void* TakeBlock(size_t bytes) {
  if (!IsSmallBlock(bytes)) return Heap_AllocBare(bytes, 0);
  if (const int32_t left = Heap_GetFailCountdown(); left > 0) {
    Heap_SetFailCountdown(left - 1);
    if (left == 1) return nullptr;
  }
  if (bytes != 0) {
    block_chain& chain = ChainOf(bytes);
    if (void* const block = chain.first; block != nullptr) {
      std::memcpy(&chain.first, block, sizeof chain.first);
      --chain.count;
      return block;
    }
  }
  SmallAlloc* sa = g_smallBlocks != nullptr ? g_smallBlocks : MakeSmallBlocks();
  return sa != nullptr ? SmallAlloc_Alloc(sa, bytes, 0) : nullptr;
}

// Gives back a block (or null) taken for bytes of room.
void GiveBlock(void* block, size_t bytes) {
  if (block == nullptr) return;
  if (!IsSmallBlock(bytes)) {
    Heap_FreeBare(block);
    return;
  }
  if (bytes != 0) {
    block_chain& chain = ChainOf(bytes);
    if (chain.count < kChainedBlocks) {
      std::memcpy(block, &chain.first, sizeof chain.first);
      chain.first = block;
      ++chain.count;
      return;
    }
  }
  SmallAlloc_Free(g_smallBlocks, block);
}

}  // namespace

small_blocks::chain small_blocks::g_chains[small_blocks::kLargest / small_blocks::kStep];

int32_t packed_int_array::operator[](uint32_t i) const { return LoadAt(data_, widthCode(), i); }

void packed_int_array::Clear() {
  GiveBlock(data_, BytesOf(capacity(), widthCode()));
  data_ = nullptr;
  countWord_ = 0;
  capacityWord_ = 0;
}

void packed_int_array::Grow(uint32_t n, uint32_t s, bool exact) {
  const uint32_t old = widthCode();
  const uint32_t capacity = this->capacity();
  if (!exact && n <= capacity && s == old) return;
  uint64_t room = capacity;
  if (exact) {
    room = n;
  } else if (n > capacity) {
    room = GrownRoom(capacity, n, uint64_t{s} + 1);
  }
  // A block that grows keeps only its elements; a large one moves with their pages made present
  // at once, and so are the pages its widened elements spread to and the rest of the stretch the
  // end lands in, which the appends to come take for granted.
  const size_t bytes = BytesOf(room, s);
  const size_t kept = BytesOf(count(), old);
  const bool grows = bytes > BytesOf(capacity, old);
  const size_t oldBytes = BytesOf(capacity, old);
  void* grown;
  if (!IsSmallBlock(oldBytes) && !IsSmallBlock(bytes)) {
    grown = grows ? Heap_GrowBare(data_, kept, bytes) : Heap_ReallocBare(data_, bytes);
    if (grown == nullptr) Allocator::Fail();
  } else {
    // To or from a small block: a fresh block takes the elements, then the old one goes.
    grown = TakeBlock(bytes);
    if (grown == nullptr) Allocator::Fail();
    if (kept != 0) std::memcpy(grown, data_, kept);
    GiveBlock(data_, oldBytes);
  }
  data_ = static_cast<unsigned char*>(grown);
  if (grows && bytes >= kPrepareFromBytes) {
    const size_t end = std::min(bytes, ((BytesOf(count(), s) >> kPrepareStretchShift) + 1) << kPrepareStretchShift);
    if (end > kept) Heap_PrepareForWrite(data_ + kept, end - kept);
  }
  if (s != old) WidenInPlace(old, s);
  SetRoom(static_cast<uint32_t>(room), s);
}

namespace {

// The n elements at data from W bytes to V bytes wide (V > W), from the last one down: each one
// moves to a place at or behind its old one, so nothing is overwritten before it was read.
template <uint32_t W, uint32_t V>
void WidenAs(unsigned char* data, uint32_t n) {
  for (size_t i = n; i-- > 0;) {
    const int32_t v = LoadAs<W>(data + W * i);
    std::memcpy(data + V * i, &v, V);
  }
}

}  // namespace

void packed_int_array::WidenInPlace(uint32_t old, uint32_t s) {
  // One loop per pair of widths, without a choice of width per element: a big page's vectors
  // widen when they hold many elements.
  const uint32_t n = count();
  switch (old * 4 + s) {
    case 0 * 4 + 1: return WidenAs<1, 2>(data_, n);
    case 0 * 4 + 2: return WidenAs<1, 3>(data_, n);
    case 0 * 4 + 3: return WidenAs<1, 4>(data_, n);
    case 1 * 4 + 2: return WidenAs<2, 3>(data_, n);
    case 1 * 4 + 3: return WidenAs<2, 4>(data_, n);
    default: return WidenAs<3, 4>(data_, n);
  }
}

void packed_int_array::Reserve(uint32_t n) {
  if (n > capacity()) Grow(n, widthCode(), capacity() == 0);
}

void packed_int_array::TryShrink() {
  try {
    Grow(count(), widthCode(), true);
  } catch (const OutOfMemoryError&) {
  }
}

bool packed_int_array::Overlaps(const int32_t* p) const {
  if (data_ == nullptr || p == nullptr) return false;
  const auto at = reinterpret_cast<uintptr_t>(p);
  const auto begin = reinterpret_cast<uintptr_t>(data_);
  return at >= begin && at < begin + BytesOf(capacity(), widthCode());
}

void packed_int_array::Resize(uint32_t n) {
  if (n == 0) {
    Clear();
    return;
  }
  const uint32_t count = this->count();
  if (n > count) {
    if (n > capacity()) Grow(n, widthCode(), false);
    const uint32_t s = widthCode();
    if (capacity() >= kPrepareElements) PrepareAhead(data_, BytesOf(capacity(), s), BytesOf(count, s), BytesOf(n, s));
    std::memset(data_ + BytesOf(count, s), 0, BytesOf(n - count, s));
    SetCount(n);
  } else {
    SetCount(n);
    if (n < capacity() / 2) TryShrink();
  }
}

namespace {

// A fill of more values than this takes the width of its first ones and stores the rest at that
// width while it tests them.
constexpr uint32_t kFillGuessed = 16;

// A block for room elements of width code c.
unsigned char* TakeFillBlock(uint32_t room, uint32_t c) {
  void* block = TakeBlock(BytesOf(room, c));
  if (block == nullptr) Allocator::Fail();
  return static_cast<unsigned char*>(block);
}

}  // namespace

#if defined(__x86_64__)
namespace {

// Runs up to this long take FillShort: the room a growth from nothing gives them is the least
// room there is, whatever their length.
constexpr uint32_t kShortFill = 8;
static_assert(kShortFill <= kMinCapacity, "a short fill's room is the least room");

// v folded onto its magnitude, as OrFoldedVector folds four at a time.
[[gnu::always_inline]] inline uint32_t Folded(int32_t v) { return static_cast<uint32_t>(v ^ (v >> 31)); }

// The narrowest width code for values whose folds or to bits (as CodeOfRun decides it).
[[gnu::always_inline]] inline uint32_t CodeOfFolds(uint32_t bits) {
  if (bits < 0x80u) return 0;
  if (bits < 0x8000u) return 1;
  return bits < 0x800000u ? 2 : 3;
}

}  // namespace

void packed_int_array::FillShort(const int32_t* src, uint32_t n) {
  // Most of a page's vectors hold a handful of values; the loops a longer run is tested and
  // stored with cost more than the values themselves. A run is read as a first and a last group
  // that together cover it (they overlap when it is shorter than two groups): the or of their
  // folds decides the width, and each group is stored where its values belong, the overlap
  // twice with the same bytes. Nothing outside the run is read, nor outside its elements written.
  unsigned char* block;
  uint32_t s;
  if (n < 4) {
    // One to three values: the first, the middle and the last are all of them.
    const int32_t first = src[0];
    const int32_t middle = src[n / 2];
    const int32_t last = src[n - 1];
    s = CodeOfFolds(Folded(first) | Folded(middle) | Folded(last));
    block = TakeFillBlock(kMinCapacity, s);
    StoreOne(block, s, first);
    StoreOne(block + BytesOf(n / 2, s), s, middle);
    StoreOne(block + BytesOf(n - 1, s), s, last);
  } else {
    // Four to eight values: the first four and the last four.
    const __m128i head = LoadInts(src);
    const __m128i tail = LoadInts(src + n - 4);
    const auto fold = [](__m128i v) { return _mm_xor_si128(v, _mm_srai_epi32(v, 31)); };
    __m128i bits = _mm_or_si128(fold(head), fold(tail));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 8));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 4));
    s = CodeOfFolds(static_cast<uint32_t>(_mm_cvtsi128_si32(bits)));
    block = TakeFillBlock(kMinCapacity, s);
    const size_t last = n - 4;
    if (s == 0) {
      // Bytes 0-3 the head, 4-7 the tail (every value fits, so the packs keep them exactly).
      const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(head, tail), _mm_setzero_si128());
      const auto headBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
      const auto tailBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
      std::memcpy(block, &headBytes, 4);
      std::memcpy(block + last, &tailBytes, 4);
    } else if (s == 1) {
      const __m128i packed = _mm_packs_epi32(head, tail);
      const int64_t headWords = _mm_cvtsi128_si64(packed);
      const int64_t tailWords = _mm_cvtsi128_si64(_mm_unpackhi_epi64(packed, packed));
      std::memcpy(block, &headWords, 8);
      std::memcpy(block + 2 * last, &tailWords, 8);
    } else if (s == 3) {
      std::memcpy(block, &head, 16);
      std::memcpy(block + 4 * last, &tail, 16);
    } else {
      StoreRunAs<3>(block, src, n);
    }
  }
  data_ = block;
  SetRoom(kMinCapacity, s);
  SetCount(n);
}
#endif

void packed_int_array::Fill(const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (n <= kShortFill) return FillShort(src, n);
#endif
  // The block is taken once at the room a growth from nothing gives (the same count of elements
  // at any width), and filled.
  const auto room = static_cast<uint32_t>(GrownRoom(0, n, 1));
  uint32_t s;
  unsigned char* block;
  if (n <= kFillGuessed) {
    s = CodeOfRun(src, n);
    block = TakeFillBlock(room, s);
    StoreRun(block, s, src, n);
  } else {
    // A long run nearly always holds values of the width its first ones need, and a longer one
    // (offsets grow along it) of the width its first and last ones need: the rest is stored at
    // that width in the same pass that tests it, where finding the width first would read the
    // whole run twice. A wider value in between sends the run to a block of its own width.
    s = CodeOfRun(src, kFillGuessed);
    if (n > 2 * kFillGuessed) s = std::max(s, CodeOfRun(src + n - kFillGuessed, kFillGuessed));
    block = TakeFillBlock(room, s);
    StoreRun(block, s, src, kFillGuessed);
    if (!StoreRunIfFits(block + BytesOf(kFillGuessed, s), s, src + kFillGuessed, n - kFillGuessed)) {
      const uint32_t wider = std::max(s, CodeOfRun(src + kFillGuessed, n - kFillGuessed));
      GiveBlock(block, BytesOf(room, s));
      s = wider;
      block = TakeFillBlock(room, s);
      StoreRun(block, s, src, n);
    }
  }
  data_ = block;
  SetRoom(room, s);
  SetCount(n);
}

void packed_int_array::Insert(uint32_t index, const int32_t* src, uint32_t n) {
  // The first values of an array without a block decide its width and room at once (a new
  // vector's values come this way): nothing is held that they could overlap or follow. Told
  // apart before the rest of the insert sets up its frame, which the fill would only take down
  // again (most inserts are such fills).
  if (data_ == nullptr && src != nullptr && n - 1u < kPrepareElements - 1u) return Fill(src, n);
  InsertHeld(index, src, n);
}

void packed_int_array::InsertHeld(uint32_t index, const int32_t* src, uint32_t n) {
  if (n == 0) return;
  if (Overlaps(src)) {
    // Values read from this array's own block: copied out before anything moves under them.
    std::vector<int32_t> copy(n);
    std::memcpy(copy.data(), src, sizeof(int32_t) * n);
    Insert(index, copy.data(), n);
    return;
  }
  const uint32_t count = this->count();
  const uint32_t old = widthCode();
  // Most inserts append values that fit the present width to an array with the room for them.
  const uint32_t room = capacity();
  if (src != nullptr && index == count && static_cast<uint64_t>(count) + n <= room) {
    if (room >= kPrepareElements) [[unlikely]] {
      PrepareAhead(data_, BytesOf(room, old), BytesOf(count, old), BytesOf(count + n, old));
    }
    // The room behind the elements is nobody's: the run is stored there while it is tested.
    if (StoreRunIfFits(data_ + BytesOf(count, old), old, src, n)) {
      SetCount(count + n);
      return;
    }
  }
  const uint32_t s = src != nullptr ? CodeToStore(src, n, old) : old;
  // Otherwise room and width come first, then the tail moves and the run is stored.
  if (s != old || count + n > capacity()) Grow(count + n, s, false);
  const size_t at = BytesOf(index, s);
  const size_t bytes = BytesOf(n, s);
  if (capacity() >= kPrepareElements) {
    PrepareAhead(data_, BytesOf(capacity(), s), BytesOf(count, s), BytesOf(count + n, s));
  }
  if (index != count) std::memmove(data_ + at + bytes, data_ + at, BytesOf(count - index, s));
  if (src != nullptr) StoreRun(data_ + at, s, src, n);
  else std::memset(data_ + at, 0, bytes);
  SetCount(count + n);
}

void packed_int_array::Overwrite(uint32_t index, const int32_t* src, const int32_t* fill, uint32_t n) {
  if (n == 0) return;
  // Most overwrites change values inside the room with values that fit the present width.
  const uint64_t end = static_cast<uint64_t>(index) + n;
  const uint32_t old = widthCode();
  if (src != nullptr && end <= capacity() && !Overlaps(src) &&
      StoreFittingRun(data_ + BytesOf(index, old), old, src, n)) {
    if (end > count()) SetCount(static_cast<uint32_t>(end));
    return;
  }
  if (Overlaps(src)) {
    std::vector<int32_t> copy(n);
    std::memcpy(copy.data(), src, sizeof(int32_t) * n);
    Overwrite(index, copy.data(), fill, n);
    return;
  }
  const uint32_t s = src != nullptr ? CodeToStore(src, n, old) : std::max(old, CodeFor(*fill));
  if (s != old || static_cast<uint32_t>(end) > capacity()) Grow(static_cast<uint32_t>(end), s, false);
  unsigned char* at = data_ + BytesOf(index, s);
  if (src != nullptr) {
    StoreRun(at, s, src, n);
  } else {
    for (uint32_t i = 0; i < n; ++i) StoreOne(at + BytesOf(i, s), s, *fill);
  }
  if (end > count()) SetCount(static_cast<uint32_t>(end));
}

void packed_int_array::Erase(uint32_t index, uint32_t n) {
  if (n == 0) return;
  const uint32_t count = this->count();
  const uint32_t s = widthCode();
  if (index + n != count) {
    std::memmove(data_ + BytesOf(index, s), data_ + BytesOf(index + n, s), BytesOf(count - index - n, s));
  }
  SetCount(count - n);
  if (count - n == 0) Clear();
  else if (count - n < capacity() / 4) TryShrink();
}

void packed_int_array::Swap(packed_int_array& other) {
  std::swap(data_, other.data_);
  std::swap(countWord_, other.countWord_);
  std::swap(capacityWord_, other.capacityWord_);
}

void packed_int_array::CopyOut(uint32_t index, uint32_t n, int32_t* out) const {
  if (n == 0) return;
  const uint32_t s = widthCode();
  LoadRun(data_ + BytesOf(index, s), s, out, n);
}

int64_t packed_int_array::Find(int64_t start, int64_t positions, int64_t step, const int32_t* pattern,
                               uint32_t n) const {
  const int64_t count = this->count();
  // No candidate fits: the pattern is not read at all.
  if (positions <= 0 || start + n > count) return -1;
  const uint32_t s = widthCode();
  // A pattern value wider than the elements matches none of them; otherwise the pattern is packed
  // once and compared byte for byte.
  if (CodeForRun(pattern, n, 0) > s) return -1;
  std::vector<unsigned char> packed(BytesOf(n, s));
  StoreRun(packed.data(), s, pattern, n);
  for (int64_t i = 0; i < positions; ++i) {
    const int64_t at = start + i * step;
    if (at + n > count) break;
    if (std::memcmp(data_ + BytesOf(static_cast<size_t>(at), s), packed.data(), packed.size()) == 0) return at;
  }
  return -1;
}

void packed_int_array::Assign(const packed_int_array& other) {
  if (&other == this) return;
  const uint32_t n = other.count();
  if (n == 0) {
    Clear();
    return;
  }
  const size_t bytes = BytesOf(n, other.widthCode());
  void* block = TakeBlock(bytes);
  if (block == nullptr) Allocator::Fail();
  std::memcpy(block, other.data_, bytes);
  Clear();
  data_ = static_cast<unsigned char*>(block);
  SetRoom(n, other.widthCode());
  SetCount(n);
}

// ---------------------------------------------------------------------------------------------
// vector_kind

template <class T>
vector_kind<T>::vector_kind(const T* data, uint32_t count) {
  if (count == 0) return;
  elements_.Insert(0, data, count);
}

template <class T>
void vector_kind<T>::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = static_cast<intptr_t>(elements_.count());
      return;
    case kRequestValue:
      ReadValue(request);
      return;
    case kRequestCheckout:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotServed);
      CheckoutRange(WordInt(request.args->a), request.PointerB<T>(), WordInt(request.args->c));
      return;
    case kRequestFind: {
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotServed);
      request.args->f = -1;
      const int64_t n = elements_.count();
      const int64_t start = WordInt(request.args->a);
      const int64_t length = WordInt(request.args->c);
      int64_t positions = WordInt(request.args->d);
      const int64_t step = WordInt(request.args->e);
      if (step <= 0) Throw(error_type::kRangeOutside);
      if (positions < 0) {
        positions = (n - start + step - 1) / step;
        if (length > step) --positions;
      }
      if (length <= 0 || start < 0 || positions < 0 || start + (positions - 1) * step > n) {
        Throw(error_type::kRangeOutside);
      }
      const T* pattern = request.PointerB<const T>();
      if (pattern == nullptr) Throw(error_type::kBadArgument);
      request.args->f =
          static_cast<intptr_t>(elements_.Find(start, positions, step, pattern, static_cast<uint32_t>(length)));
      return;
    }
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
      break;
  }
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::Write(request_type& request) {
  switch (request.code()) {
    case kRequestValue:
      WriteValue(request);
      NoteTreeChange();
      return;
    case kRequestSize: {
      int32_t n = WordInt(request.args->a);
      if (n < 0 || n > kMaxResizeElements) Throw(error_type::kRangeOutside);
      elements_.Resize(static_cast<uint32_t>(n));
      NoteTreeChange();
      return;
    }
    case kRequestInsert:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      InsertRange(WordInt(request.args->a), request.PointerB<const T>(), WordInt(request.args->c));
      return;
    case kRequestOverwrite:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      OverwriteRange(WordInt(request.args->a), request.PointerB<const T>(), WordInt(request.args->c));
      return;
    case kRequestRemove: {
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      vector_range r = RangeOf(request, elements_, true);
      if (r.empty) return;
      // Removing everything leaves no storage behind, as a vector that was never filled.
      elements_.Erase(static_cast<uint32_t>(r.offset), static_cast<uint32_t>(r.count));
      NoteTreeChange();
      return;
    }
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::CheckoutRange(int32_t offset, T* buffer, int32_t count) const {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, true);
  if (r.empty) return;
  if (buffer == nullptr) Throw(error_type::kBadArgument);
  elements_.CopyOut(static_cast<uint32_t>(r.offset), static_cast<uint32_t>(r.count), buffer);
}

template <class T>
void vector_kind<T>::InsertRange(int32_t offset, const T* data, int32_t count) {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, false);
  if (r.empty) return;
  CheckedCount(elements_.count() + r.count);
  // Here rather than in Write: the exports that hold the node call this directly. Counted before
  // the insert, so that the insert stays the last call (a failed one leaves a count and no change).
  NoteTreeChange();
  elements_.Insert(static_cast<uint32_t>(r.offset), data, static_cast<uint32_t>(r.count));
}

template <class T>
void vector_kind<T>::OverwriteRange(int32_t offset, const T* data, int32_t count) {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, false);
  if (r.empty) return;
  CheckedCount(r.offset + r.count);
  const T zero{};
  NoteTreeChange();
  elements_.Overwrite(static_cast<uint32_t>(r.offset), data, &zero, static_cast<uint32_t>(r.count));
}

template <class T>
void vector_kind<T>::Save(tree_writer& writer) {
  if constexpr (sizeof(T) == 1) {
    WriteByteVector(elements_, writer.out());
  } else {
    WriteIntVector(elements_, writer.out());
  }
}

template <class T>
void vector_kind<T>::Load(tree_reader& reader) {
  if constexpr (sizeof(T) == 1) {
    ReadByteVector(elements_, reader.in());
  } else {
    // The stored form of ReadIntVector, read a run at a time into the packed elements.
    istreaminterface_type& in = reader.in();
    elements_.Clear();
    uint32_t count;
    in.ReadULong(&count);
    if (!in.IsGood() || count == 0) return;
    if (static_cast<int64_t>(count) * 4 > in.Available()) throw file_istream::int_exception{0};
    elements_.Reserve(count);
    int32_t run[256];
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = std::min<uint32_t>(count - done, 256);
      for (uint32_t i = 0; i < n; ++i) {
        run[i] = 0;
        in.ReadLong(&run[i]);
      }
      elements_.Insert(done, run, n);
      done += n;
    }
  }
}

template <class T>
void vector_kind<T>::ReadValue(request_type&) {
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::WriteValue(request_type&) {
  Throw(error_type::kNotSupported);
}

template class vector_kind<uint8_t>;
template class vector_kind<int32_t>;

// ---------------------------------------------------------------------------------------------
// bin_kind

node_kind* bin_kind::Clone() const { return NewNode<bin_kind>(elements_.data(), elements_.count()); }

void bin_kind::ReadValue(request_type& request) {
  if (!RequestIs(request, TypeObject())) Throw(error_type::kTypeNotServed);
  uint32_t count = elements_.count();
  auto* buffer = request.PointerA<uint8_t>();
  intptr_t size = buffer != nullptr ? request.args->b : 0;
  if (static_cast<int64_t>(count) > static_cast<int64_t>(size)) Throw(error_type::kBufferTooSmall);
  if (count != 0) std::memcpy(buffer, elements_.data(), count);
}

void bin_kind::WriteValue(request_type& request) {
  if (!RequestIs(request, TypeObject())) Throw(error_type::kTypeNotAccepted);
  uint32_t count = CheckedCount(static_cast<int64_t>(request.args->b));
  // Built beside the old bytes, so a failure keeps them.
  bin_kind fresh(request.PointerA<const uint8_t>(), count);
  elements_.Swap(fresh.elements_);
}

node_kind* bin_kind::Create() { return NewNode<bin_kind>(); }

bin_kind* bin_kind::Make(const void* data, uint32_t count) {
  return NewNode<bin_kind>(static_cast<const uint8_t*>(data), count);
}

type_object bin_kind::TypeObject() { return BinWords().type; }

void bin_kind::Register(database_type& db) { RegisterFunctionKind(db, "bin", Create, BinWords()); }

void RegisterBinKind(database_type& db) { bin_kind::Register(db); }

// ---------------------------------------------------------------------------------------------
// intvec_kind

node_kind* intvec_kind::Clone() const { return NewNode<intvec_kind>(elements_); }

node_kind* intvec_kind::Create() { return NewNode<intvec_kind>(); }

intvec_kind* intvec_kind::Make(const int32_t* data, uint32_t count) { return NewNode<intvec_kind>(data, count); }

type_object intvec_kind::TypeObject() { return IntvecWords().type; }

void intvec_kind::Register(database_type& db) { RegisterFunctionKind(db, "intvec", Create, IntvecWords()); }

void RegisterIntVecKind(database_type& db) { intvec_kind::Register(db); }

}  // namespace database
