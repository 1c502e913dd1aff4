// growth.h — checks in one run that a piece of work grows about linearly with its input.
//
// A test builds an input of size n and one of size 8n with a small generator, times the work on
// each and asserts the ratio: linear work takes about 8 times as long, work that grows with the
// square about 64 times. Absolute times say nothing on a shared machine; a ratio measured within
// one run does. The time is the processor time of the calling thread, so that the time the thread
// waited for a processor while other work ran is not counted. Each size is timed as the best of a
// few runs taken in turns, and the comparison is tried again before it fails, so that other work
// on the machine does not fail a linear algorithm.
//
// While the sizes are timed, memory the work frees stays with the process. By default the C
// library hands a block above a size threshold (which follows the largest block freed so far)
// straight back to the system, and the next run of the same size takes it anew and has every page
// of it zero-filled on first touch, about 10 us per 4 KB on a virtual machine: only the large
// input pays that, and a read of a 1 MB page that needs a few MB of such blocks came out at 10 to
// 15 times the small one under load although it ran 7.9 times the instructions. That cost is
// linear in the bytes and is measured where it belongs, by the benchmarks.
#ifndef TESTSUPPORT_GROWTH_H
#define TESTSUPPORT_GROWTH_H

#include <gtest/gtest.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vexa_testing {

/// Processor seconds of the calling thread so far.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Processor seconds that work(n) takes, once.
template <class Work>
double Seconds(Work&& work, int64_t n) {
  const double start = ThreadSeconds();
  work(n);
  return ThreadSeconds() - start;
}

/// Keeps memory that is freed with the process while it lives (see above); the C library's
/// defaults come back, and the kept memory is given back, when it goes.
class FreedMemoryKept {
 public:
  FreedMemoryKept() {
    // 32 MB is the largest threshold the C library takes for blocks it maps apart.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  }
  ~FreedMemoryKept() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
  }
  FreedMemoryKept(const FreedMemoryKept&) = delete;
  FreedMemoryKept& operator=(const FreedMemoryKept&) = delete;
};

/// Success when work(8n) takes at most `factor` times as long as work(n) in one of five tries.
/// Each try times both sizes five times, alternating, and compares the best times, so that both
/// sizes see the same load of the machine.
template <class Work>
::testing::AssertionResult GrowsLinearly(Work&& work, int64_t n, double factor = 10.0) {
  const FreedMemoryKept kept;
  std::string seen;
  for (int attempt = 0; attempt < 5; ++attempt) {
    double small = 0;
    double large = 0;
    for (int run = 0; run < 5; ++run) {
      const double s = Seconds(work, n);
      const double l = Seconds(work, 8 * n);
      small = run == 0 ? s : std::min(small, s);
      large = run == 0 ? l : std::min(large, l);
    }
    // Below a tenth of a millisecond the clock measures the machine, not the work.
    const double ratio = large / std::max(small, 1e-4);
    if (ratio <= factor) return ::testing::AssertionSuccess();
    seen += " " + std::to_string(small) + "s/" + std::to_string(large) + "s";
  }
  return ::testing::AssertionFailure() << "time for " << 8 * n << " is more than " << factor << " times the time for "
                                       << n << ":" << seen;
}

}  // namespace vexa_testing

#endif  // TESTSUPPORT_GROWTH_H
