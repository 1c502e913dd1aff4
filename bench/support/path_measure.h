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

// The split of RUSAGE_SELF (the process) or RUSAGE_THREAD (the calling thread).
inline CpuSplit CpuSplitOf(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

inline CpuSplit ProcessCpuSplit() { return CpuSplitOf(RUSAGE_SELF); }

// The calling thread's processor time alone, in seconds, and its split. The parser runs on the
// calling thread only: what the process spends beside it meanwhile (the helper thread letting go of
// files the path replaced just before) belongs to the path, not to the parser.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline CpuSplit ThreadCpuSplit() { return CpuSplitOf(RUSAGE_THREAD); }

// The process's and the calling thread's processor time at one moment.
struct CpuMark {
  double process = 0;
  double thread = 0;
  CpuSplit processSplit;
  CpuSplit threadSplit;
};

inline CpuMark MarkCpu() { return {ProcessCpuSeconds(), ThreadCpuSeconds(), ProcessCpuSplit(), ThreadCpuSplit()}; }

// Processor time of the path and of the parser alone when the two take turns: the path's stretch
// counts the whole process; of the parser's stretch only the calling thread counts for the parser,
// and the rest of the process (other threads finishing the path's work) for the path.
struct TurnTimes {
  double pathCpu = 0;
  double parseCpu = 0;
  CpuSplit path;
  CpuSplit parse;

  void AddPath(const CpuMark& from, const CpuMark& to) {
    pathCpu += to.process - from.process;
    path.user += to.processSplit.user - from.processSplit.user;
    path.system += to.processSplit.system - from.processSplit.system;
  }
  void AddParse(const CpuMark& from, const CpuMark& to) {
    const double thread = to.thread - from.thread;
    parseCpu += thread;
    pathCpu += (to.process - from.process) - thread;
    const CpuSplit mine{to.threadSplit.user - from.threadSplit.user, to.threadSplit.system - from.threadSplit.system};
    parse.user += mine.user;
    parse.system += mine.system;
    path.user += (to.processSplit.user - from.processSplit.user) - mine.user;
    path.system += (to.processSplit.system - from.processSplit.system) - mine.system;
  }
};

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
