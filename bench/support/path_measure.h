// path_measure.h — what the benchmarks that set a page's whole path against the parser alone
// share: the process's processor time, split into user and system time, and a sink that takes
// every parser event so that nothing of the parse can be left out.
#ifndef BENCH_SUPPORT_PATH_MEASURE_H
#define BENCH_SUPPORT_PATH_MEASURE_H

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "html_sink.h"

namespace bench_path {

// Processor time of the whole process, in seconds: work that the platform layer moves to a helper
// thread (letting go of replaced files) is counted with the path, not hidden from it.
inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system processor time of the whole process, in seconds: the system part of the path
// is the file system's (opening, writing and replacing files), not the store's or the engines'.
struct CpuSplit {
  double user = 0;
  double system = 0;
};

inline CpuSplit ProcessCpuSplit() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Counts the parser's events.
class CountingSink final : public parser_html_ns::T_HtmlSink {
 public:
  void PutChar(char c) override { events += c != 0; }
  void PutChars(const char* run, int32_t n) override { events += n - std::count(run, run + n, '\0'); }
  void PutText(const char* text) override { events += text != nullptr; }
  void StartTag(OwnedObject* attributes, const char* name) override {
    events += name != nullptr;
    Drop(attributes);
  }
  void EndTag(const char* name) override { events += name != nullptr; }
  int64_t events = 0;
};

}  // namespace bench_path

#endif  // BENCH_SUPPORT_PATH_MEASURE_H
