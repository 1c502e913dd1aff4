// packed_runs.h — runs of packed integers (packed_int_array, kind_vector.h) moved between their
// 1-, 2-, 3- or 4-byte elements and int32 values, tested for the width they need, and stored.
//
// These are the vector kinds' SIMD kernels. Everything here is in line or a template, so that the
// array's operations compile each run into their own code as before; the steps built for a wider
// target than the baseline x86-64 one (SSE2) are chosen by the flags of vector_step_state, which
// the processor is asked for once (packed_runs.cpp). Only packed_int_array.cpp includes this.
//
// A width code is the element width less one (0..3), so codes order as widths do.
#ifndef MORUNACORE_SRC_PACKED_RUNS_H
#define MORUNACORE_SRC_PACKED_RUNS_H

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vector_steps.h"

namespace database::packed_runs {

// Elements are W bytes wide (W = width code + 1), little-endian: a three-byte element is the low
// three bytes of its int32 and is read back with the sign of its top byte.
static_assert(std::endian::native == std::endian::little, "elements are the low bytes of an int32");

/// The processor's steps that the runs may take (see vector_step_state).
[[gnu::always_inline]] inline const vector_step_state& Steps() { return VectorSteps(); }

/// Runs of three-byte elements read and stored (SSSE3 where the processor has it; packed_runs.cpp).
void LoadRun3(const unsigned char* src, int32_t* dst, size_t n);
void StoreRun3(unsigned char* dst, const int32_t* src, size_t n);

// The width code (width less one) whose range holds v.
inline uint32_t CodeFor(int32_t v) {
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

#if defined(__x86_64__)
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
  if (c <= 1 && n >= kWideStoreFrom && Steps().wide) {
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
  if (c <= 1 && n >= kWideStoreFrom && Steps().wide) {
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
  if (c <= 1 && n >= kWideStoreFrom && Steps().wide) {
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
    if (Steps().wide) return LoadRunWideExtended<W>(src, dst, n);
    if (Steps().extend) return LoadRunExtended<W>(src, dst, n);
#endif
    // The compiler turns this loop into vector steps of its own.
    for (size_t i = 0; i < n; ++i) dst[i] = LoadAs<W>(src + W * i);
  }
}

// n values from src stored at dst at width code c (every value fits that width).
[[gnu::always_inline]] inline void StoreRun(unsigned char* dst, uint32_t c, const int32_t* src, uint32_t n) {
#if defined(__x86_64__)
  if (c <= 1 && n >= kWideStoreFrom && Steps().wide) {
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

// Element i of the elements of width code c at data.
[[gnu::always_inline]] inline int32_t LoadAt(const unsigned char* data, uint32_t c, size_t i) {
  if (c == 0) return LoadAs<1>(data + i);
  if (c == 1) return LoadAs<2>(data + 2 * i);
  if (c == 3) return LoadAs<4>(data + 4 * i);
  return LoadAs<3>(data + 3 * i);
}

// The bytes of n elements of width code c.
[[gnu::always_inline]] inline size_t BytesOf(size_t n, uint32_t c) { return n * (c + 1); }

}  // namespace database::packed_runs

#endif  // MORUNACORE_SRC_PACKED_RUNS_H
