// growth.h — checks in one run that a piece of work grows about linearly with its input.
//
// A test builds an input of size n and one of size 8n with a small generator, times the work on
// each and asserts the ratio: linear work takes about 8 times as long, work that grows with the
// square about 64 times. Absolute times say nothing on a shared machine; a ratio measured within
// one run does. Each size is timed as the best of a few runs, and the comparison is tried again
// before it fails, so that a burst of other work on the machine does not fail a linear algorithm.
#ifndef TESTSUPPORT_GROWTH_H
#define TESTSUPPORT_GROWTH_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace vexa_testing {

/// Seconds that work(n) takes: the best of `runs` runs.
template <class Work>
double BestSeconds(Work&& work, int64_t n, int runs = 3) {
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work(n);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (run == 0 || took.count() < best) best = took.count();
  }
  return best;
}

/// Success when work(8n) takes at most `factor` times as long as work(n) in one of three tries.
template <class Work>
::testing::AssertionResult GrowsLinearly(Work&& work, int64_t n, double factor = 10.0) {
  std::string seen;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const double small = BestSeconds(work, n);
    const double large = BestSeconds(work, 8 * n);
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
