// packed_runs.cpp — the processor's vector steps for runs of packed integers: which ones it has,
// and the three-byte runs, whose shuffle step is built for SSSE3 apart from the rest.
#include "packed_runs.h"

#include "kind_vector.h"

namespace database {

namespace packed_runs {
namespace {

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
#endif

}  // namespace

void LoadRun3(const unsigned char* src, int32_t* dst, size_t n) {
#if defined(__x86_64__)
  if (Steps().shuffle) return LoadRun3Shuffled(src, dst, n);
#endif
  LoadRun3Plain(src, dst, 0, n);
}

void StoreRun3(unsigned char* dst, const int32_t* src, size_t n) {
#if defined(__x86_64__)
  if (Steps().shuffle) return StoreRun3Shuffled(dst, src, n);
#endif
  StoreRun3Plain(dst, src, 0, n);
}

}  // namespace packed_runs

void UseProcessorVectorSteps(bool use) {
#if defined(__x86_64__)
  vector_step_state& steps = VectorSteps();
  steps.shuffle = use && packed_runs::CpuHasShuffle();
  steps.extend = use && packed_runs::CpuHasExtend();
  steps.wide = use && packed_runs::CpuHasWideSteps();
#else
  (void)use;
#endif
}

void UseWideVectorSteps(bool use) {
#if defined(__x86_64__)
  vector_step_state& steps = VectorSteps();
  steps.wide = use && steps.extend && packed_runs::CpuHasWideSteps();
#else
  (void)use;
#endif
}

namespace {

// The processor is asked when the library is loaded (and when a test binary that links the core
// without the library's attach is), so that a move tests a flag in line; an array moved before
// that (by another library's start-up) takes the baseline's steps, with the same values.
[[maybe_unused]] const bool g_stepsAsked = (UseProcessorVectorSteps(true), true);

}  // namespace

}  // namespace database
