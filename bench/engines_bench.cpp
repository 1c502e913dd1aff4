// engines_bench.cpp — the tutorial site read and written through the reader and writer engines, in MB/s;
// the markup store's sample pages the same way.
//
// The automatic setup configures the engines and the markup store from the installation folder
// (where this binary runs), as the program does. One iteration reads every page of the site by
// its suffix into a fresh store node and writes it again through the node's "writer" engine,
// repeating the site until about 10 MB of page files went through. Bytes processed are the page
// files' sizes. Written pages are not synced one by one: the iteration ends with one sync, as a
// write job does. The same pages also go through the page parser alone (from their files, as the
// store reads them) in the same run, a round of the parser after each round of the path, and the
// whole path is stated as a multiple of that. Wall and CPU time differ by the time spent waiting on
// the disk. What the store and the engines cost on their own is stated as processor time per MB
// beyond the parser's, with the file system's share (system time) apart. The same pages' bytes are
// also written as bare file replacements, the way the page writer replaces a page but without store
// or engine, to state how much of the path's time the file system takes for the writes alone. The
// path's processor time is the whole process's, so that work moved to a helper thread is counted,
// also while the parser's round runs; the parser's is its own thread's. A second case writes the
// site into a folder of its own, one file per page, over the files of the run before, as a write
// job rewrites a site.
//
// The memory benchmark reads 1, 2, 4 and 8 copies of a site of about 2 MB (the tutorial site
// repeated) into nodes that stay in the tree, as a project holds its pages, and states the growth
// of the resident set per byte of page files read.
//
// With VEXA_BENCH_SITE naming a folder of pages (the Apache Ant manual, for instance:
// VEXA_BENCH_SITE=/usr/share/doc/ant/manual), the whole path over that site is compared with html2po
// of the translate toolkit over the same folder in the same run (BM_SiteAgainstHtml2po).
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

#include "autosetup.h"
#include "base/safefile.h"
#include "base/startup.h"
#include "base/stream.h"
#include "byte_stream.h"
#include "common/plugin_abi.h"
#include "html_error.h"
#include "html_sink.h"
#include "markupreader.h"
#include "markupwriter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/page_suffixes.h"
#include "support/parse_page.h"
#include "support/path_measure.h"
#include "testsupport/scratch_folder.h"
#include "tracekit.h"

// Every exception thrown in the process is counted on its way to the runtime: reading and writing a
// valid page must throw none (exceptions are for failures). The benchmark exports this symbol, so
// the libraries' throws come here first.
namespace {
int64_t g_throws = 0;

// Seconds the calling thread was ready to run but waited for a processor (0 when the system does
// not tell). On a busy machine this is wall time that no disk caused.
double RunQueueSeconds() {
  std::ifstream schedstat("/proc/thread-self/schedstat");
  double running = 0;
  double waiting = 0;
  if (!(schedstat >> running >> waiting)) return 0;
  return waiting * 1e-9;
}
}  // namespace

namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  static const Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  ++g_throws;
  real(object, type, destroy);
  __builtin_unreachable();
}
}  // namespace __cxxabiv1

namespace {

namespace fs = std::filesystem;
using bench_path::CountingSink;
using bench_path::CpuMark;
using bench_path::CpuSplit;
using bench_path::ProcessCpuSeconds;
using bench_path::ProcessCpuSplit;

constexpr int64_t kBytesPerIteration = 10 * 1024 * 1024;
constexpr const char* kNode = "enginesbench";

struct Page {
  std::string file;
  const LibraryBase* reader;  // the reader bound to the page's suffix
  int64_t bytes;
  int32_t kind;  // the database kind the reader of the suffix reads the page as
};

const LibraryBase* BaseOf(MorunaLibrary* j) {
  if (j == nullptr) return nullptr;
  const LibraryBase* base = Moruna_LibraryBase_j(j);
  Moruna_Free_j(j);
  return base;
}

// Configures the engines once for the whole run; false when the setup fails.
bool Configure() {
  static bool configured = false;
  if (configured) return true;
  if (!Base_Startup() || Moruna_Init() == 0) return false;
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"markupreader*exp.so", "markupwriter*exp.so", "markupstorage*exp.so"}) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  configured = true;
  return true;
}

// The files under folder that have a reader for their suffix (none when the folder cannot be read:
// the benchmark is then skipped as a site without pages).
std::vector<Page> SitePages(const char* folder) {
  std::vector<Page> pages;
  std::error_code error;
  fs::recursive_directory_iterator walk(folder, error);
  if (error) return pages;
  for (const auto& entry : walk) {
    if (!entry.is_regular_file(error) || error) continue;
    std::string suffix = entry.path().extension().string();
    if (suffix.empty()) continue;
    const LibraryBase* reader = BaseOf(Moruna_OpenLibraryFromSuffix_ss(suffix.c_str() + 1, "read"));
    if (reader == nullptr) continue;
    const auto bytes = entry.file_size(error);
    if (error) continue;
    pages.push_back({entry.path().string(), reader, static_cast<int64_t>(bytes),
                     markupstore_testing::ReadKindOfPageFile(entry.path())});
  }
  return pages;
}

// Configures the engines and lists the pages of the site in folder (the tutorial site when not
// given); the pages' bytes in all, or 0 with the benchmark skipped and the reason given.
int64_t ReadySite(benchmark::State& state, std::vector<Page>& pages, const char* folder = VEXA_TUTORIAL_SITE) {
  if (!Configure()) {
    state.SkipWithError("the engines cannot be configured");
    return 0;
  }
  pages = SitePages(folder);
  int64_t siteBytes = 0;
  for (const Page& page : pages) siteBytes += page.bytes;
  if (siteBytes == 0) state.SkipWithError("the site has no pages");
  return siteBytes;
}

// Reads one page into the bench node, writes it in "german" and removes the node again.
bool RoundTrip(const Page& page, const std::string& out) {
  const ReaderApi reader{page.reader};
  ReaderDescription* r = reader.Maker();
  if (r == nullptr) return false;
  bool ok = reader.Reader_SetFileName_ds(r, page.file.c_str()) == 1 &&
            reader.Reader_MakeObject_dtps(r, nullptr, nullptr, kNode) == 1;
  reader.Reader_Free_d(r);
  if (ok) {
    const LibraryBase* base = BaseOf(Moruna_OpenEngine_tpsys(nullptr, nullptr, kNode, nullptr, "writer"));
    const WriterApi writer{base};
    WriterDescription* w = base != nullptr ? writer.Writer_AllocDescription() : nullptr;
    ok = w != nullptr && writer.Writer_SetFileName_ds(w, out.c_str()) == 1 &&
         writer.Writer_WriteObject_dtps(w, nullptr, nullptr, kNode) == 1;
    if (w != nullptr) writer.Writer_Free_d(w);
  }
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  return ok;
}

// The pages' bytes, read once, for the file replacements measured apart from the path.
std::vector<std::string> PageBytes(const std::vector<Page>& pages) {
  std::vector<std::string> contents;
  for (const Page& page : pages) {
    std::ifstream in(page.file, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return contents;
}

// Replaces out with each page's bytes as the page writer replaces a written page (a temporary
// file, written and put in place without a sync of its own, one sync at the end): the least the
// path pays the file system for its writes whatever the store and the engines do. False when a
// replacement fails.
bool ReplaceEveryPage(const std::vector<std::string>& contents, int64_t rounds, const std::string& out,
                      const std::string& folder) {
  const int32_t before = SafeWrite_SetSync(0);
  bool ok = true;
  for (int64_t round = 0; round < rounds && ok; ++round) {
    for (const std::string& bytes : contents) {
      Stream* stream = SafeWrite_BeginFile(out.c_str());
      if (stream == nullptr) {
        ok = false;
        break;
      }
      Stream_Write(bytes.data(), 1, static_cast<uint32_t>(bytes.size()), stream);
      if (SafeWrite_Commit(stream) != 0) {
        ok = false;
        break;
      }
    }
  }
  SafeWrite_SetSync(before);
  return ok && SafeWrite_SyncFolder(folder.c_str()) == 0;
}

// The whole path over the site in folder, with the parser alone and the bare replacements beside it.
void ReadWriteSite(benchmark::State& state, const char* folder) {
  std::vector<Page> pages;
  const int64_t siteBytes = ReadySite(state, pages, folder);
  if (siteBytes == 0) return;
  const std::vector<std::string> contents = PageBytes(pages);
  const int64_t rounds = (kBytesPerIteration + siteBytes - 1) / siteBytes;
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  const std::string out = scratch.HostString("page.out");
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  int64_t bytes = 0;
  double pathSeconds = 0;
  double parseSeconds = 0;
  CountingSink sink;
  int64_t throws = 0;
  int64_t pagesDone = 0;
  double pathQueued = 0;
  bench_path::TurnTimes turns;
  CpuSplit replaceSplit;
  const std::string replaced = scratch.HostString("replaced.out");
  for (auto _ : state) {
    // The path and the parser alone take turns round by round, so that a change in the machine's
    // speed during the iteration (other guests of the host, a busy neighbour) falls on both.
    for (int64_t round = 0; round < rounds; ++round) {
      const double startQueued = RunQueueSeconds();
      const CpuMark start = bench_path::MarkCpu();
      const auto started = std::chrono::steady_clock::now();
      const int64_t throwsBefore = g_throws;
      for (const Page& page : pages) {
        if (!RoundTrip(page, out)) {
          state.SkipWithError(("failed on " + page.file).c_str());
          return;
        }
        bytes += page.bytes;
        ++pagesDone;
      }
      throws += g_throws - throwsBefore;
      // The written pages are not synced one by one: the job syncs once at its end.
      if (round + 1 == rounds && SafeWrite_SyncFolder(scratch.HostString().c_str()) != 0) {
        state.SkipWithError("the written pages cannot be synced");
        return;
      }
      const auto written = std::chrono::steady_clock::now();
      const CpuMark wrote = bench_path::MarkCpu();
      pathQueued += RunQueueSeconds() - startQueued;
      // The parser alone over the same page files.
      const CpuMark parseStart = bench_path::MarkCpu();
      const auto parseStarted = std::chrono::steady_clock::now();
      for (const Page& page : pages) {
        try {
          parser_html_ns::ParsePage(page.kind, parser_html_ns::OpenFileInput(page.file.c_str()), &sink);
        } catch (parser_html_ns::html_error_type) {
        }
      }
      const auto parsed = std::chrono::steady_clock::now();
      turns.AddParse(parseStart, bench_path::MarkCpu());
      turns.AddPath(start, wrote);
      pathSeconds += std::chrono::duration<double>(written - started).count();
      parseSeconds += std::chrono::duration<double>(parsed - parseStarted).count();
    }
    const CpuSplit endSplit = ProcessCpuSplit();
    if (!ReplaceEveryPage(contents, rounds, replaced, scratch.HostString())) {
      state.SkipWithError("the pages cannot be replaced");
      return;
    }
    const CpuSplit replacedSplit = ProcessCpuSplit();
    replaceSplit.user += replacedSplit.user - endSplit.user;
    replaceSplit.system += replacedSplit.system - endSplit.system;
  }
  benchmark::DoNotOptimize(sink.events);
  const double pathCpu = turns.pathCpu;
  const double parseCpu = turns.parseCpu;
  const CpuSplit& pathSplit = turns.path;
  const CpuSplit& parseSplit = turns.parse;
  state.SetBytesProcessed(bytes);
  state.counters["path_MB/s"] = static_cast<double>(bytes) / pathSeconds / 1e6;
  state.counters["parser_MB/s"] = static_cast<double>(bytes) / parseSeconds / 1e6;
  // The goal: at most 4 (wall time, and processor time, which a busy machine disturbs less).
  state.counters["path_vs_parser"] = pathSeconds / parseSeconds;
  state.counters["path_vs_parser_cpu"] = pathCpu / parseCpu;
  // What the store and the engines add to the parser, in processor milliseconds per MB of pages:
  // the path's processor time less the parser's on the same pages, in all and in user time alone
  // (the system time is the file system's work of reading and writing the files).
  const double megabytes = static_cast<double>(bytes) / 1e6;
  state.counters["store_engines_cpu_ms_per_MB"] = (pathCpu - parseCpu) * 1e3 / megabytes;
  state.counters["store_engines_user_ms_per_MB"] = (pathSplit.user - parseSplit.user) * 1e3 / megabytes;
  state.counters["path_user_ms_per_MB"] = pathSplit.user * 1e3 / megabytes;
  state.counters["path_system_ms_per_MB"] = pathSplit.system * 1e3 / megabytes;
  state.counters["parser_user_ms_per_MB"] = parseSplit.user * 1e3 / megabytes;
  state.counters["path_vs_parser_user"] = pathSplit.user / parseSplit.user;
  // The file replacements alone (the same pages' bytes written as the page writer writes them, no
  // store, no engine), as a share of the path's budget: what the path can never get below.
  const double replaceCpu = replaceSplit.user + replaceSplit.system;
  state.counters["replace_only_ms_per_MB"] = replaceCpu * 1e3 / megabytes;
  state.counters["replace_only_system_ms_per_MB"] = replaceSplit.system * 1e3 / megabytes;
  state.counters["replace_only_vs_parser_cpu"] = replaceCpu / parseCpu;
  // The goal: wall time of the whole path within 1.3 times its processor time. The time spent
  // waiting for a processor on a busy machine is stated apart: it is not waiting on the disk.
  state.counters["path_wall_vs_cpu"] = pathSeconds / pathCpu;
  state.counters["path_wall_less_queue_vs_cpu"] = (pathSeconds - pathQueued) / pathCpu;
  // The goal: none.
  state.counters["exceptions_per_page"] = static_cast<double>(throws) / static_cast<double>(pagesDone);
}
void BM_ReadWriteTutorialSite(benchmark::State& state) { ReadWriteSite(state, VEXA_TUTORIAL_SITE); }
BENCHMARK(BM_ReadWriteTutorialSite)->Unit(benchmark::kMillisecond);

// The markup store's sample pages (a few KB each, of every page kind), as the parser benchmark
// reads them: fewer files per MB than the tutorial site, whose pages are under 1 KB.
void BM_ReadWriteSamplePages(benchmark::State& state) { ReadWriteSite(state, MARKUPSTORE_PAGES); }
BENCHMARK(BM_ReadWriteSamplePages)->Unit(benchmark::kMillisecond);

// A write job writes a site into its own output folder, one file per page, over the files of its
// last run, which reached the disk with that run's sync. Here each iteration writes the site
// repeated to about 10 MB, every copy into a folder of its own, over the files the iteration
// before wrote and synced (a first, untimed pass makes them). Replacing files that are already on
// the disk frees their blocks, which on some file systems waits on the device; the wall time
// against the processor time says how much of that the writer still waits for.
void BM_RewriteSiteInItsFolder(benchmark::State& state) {
  std::vector<Page> pages;
  const int64_t siteBytes = ReadySite(state, pages);
  if (siteBytes == 0) return;
  const int64_t copies = (kBytesPerIteration + siteBytes - 1) / siteBytes;
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  std::vector<std::string> outputs;
  for (int64_t copy = 0; copy < copies; ++copy) {
    const std::string folder = "c" + std::to_string(copy);
    fs::create_directory(scratch.Host(folder));
    for (size_t i = 0; i < pages.size(); ++i) {
      outputs.push_back(scratch.HostString(folder + "/p" + std::to_string(i) + "_" +
                                           fs::path(pages[i].file).filename().string()));
    }
  }
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  const auto writeSite = [&]() {
    size_t next = 0;
    for (int64_t copy = 0; copy < copies; ++copy) {
      for (const Page& page : pages) {
        if (!RoundTrip(page, outputs[next++])) return false;
      }
    }
    return SafeWrite_SyncFolder(scratch.HostString().c_str()) == 0;
  };
  if (!writeSite()) {
    state.SkipWithError("the site cannot be written");
    return;
  }
  int64_t bytes = 0;
  double seconds = 0;
  double cpu = 0;
  double queued = 0;
  CpuSplit split;
  for (auto _ : state) {
    const CpuSplit startSplit = ProcessCpuSplit();
    const double startCpu = ProcessCpuSeconds();
    const double startQueued = RunQueueSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (!writeSite()) {
      state.SkipWithError("the site cannot be written");
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessCpuSeconds() - startCpu;
    queued += RunQueueSeconds() - startQueued;
    const CpuSplit endSplit = ProcessCpuSplit();
    split.user += endSplit.user - startSplit.user;
    split.system += endSplit.system - startSplit.system;
    bytes += siteBytes * copies;
  }
  state.SetBytesProcessed(bytes);
  const double megabytes = static_cast<double>(bytes) / 1e6;
  state.counters["files"] = static_cast<double>(outputs.size());
  state.counters["path_MB/s"] = megabytes / seconds;
  state.counters["path_user_ms_per_MB"] = split.user * 1e3 / megabytes;
  state.counters["path_system_ms_per_MB"] = split.system * 1e3 / megabytes;
  // The goal of the path: wall time within 1.3 times its processor time (the time spent waiting
  // for a processor on a busy machine stated apart, as above).
  state.counters["path_wall_vs_cpu"] = seconds / cpu;
  state.counters["path_wall_less_queue_vs_cpu"] = (seconds - queued) / cpu;
}
BENCHMARK(BM_RewriteSiteInItsFolder)->Unit(benchmark::kMillisecond);

// The resident set of the process in bytes (0 when it cannot be read).
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * 4096;
}

void BM_MemoryOfReadCopies(benchmark::State& state) {
  std::vector<Page> pages;
  const int64_t siteBytes = ReadySite(state, pages);
  if (siteBytes == 0) return;
  // One copy is the site repeated to about 2 MB of page files.
  constexpr int64_t kCopyBytes = 2 * 1024 * 1024;
  const int64_t repeats = (kCopyBytes + siteBytes - 1) / siteBytes;
  double perByte = 0;
  for (auto _ : state) {
    Moruna_Remove_tpsi(nullptr, nullptr, "memorybench", 1);
    Moruna_MakeDirTree_tps(nullptr, nullptr, "memorybench");
    std::vector<std::pair<int64_t, int64_t>> points;  // bytes read, resident set
    int64_t read = 0;
    int32_t node = 0;
    const int64_t before = ResidentBytes();
    for (int copies = 1; copies <= 8; ++copies) {
      for (int64_t r = 0; r < repeats; ++r) {
        for (const Page& page : pages) {
          // A few pages per folder: the measurement is about the pages, not about large folders.
          const int32_t n = node++;
          const std::string folder = "memorybench/f" + std::to_string(n / 16);
          if (n % 16 == 0) Moruna_MakeDirTree_tps(nullptr, nullptr, folder.c_str());
          const std::string at = folder + "/p" + std::to_string(n % 16);
          const ReaderApi reader{page.reader};
          ReaderDescription* d = reader.Maker();
          const bool ok = d != nullptr && reader.Reader_SetFileName_ds(d, page.file.c_str()) == 1 &&
                          reader.Reader_MakeObject_dtps(d, nullptr, nullptr, at.c_str()) == 1;
          if (d != nullptr) reader.Reader_Free_d(d);
          if (!ok) {
            state.SkipWithError(("failed on " + page.file).c_str());
            return;
          }
          read += page.bytes;
        }
      }
      if (copies == 1 || copies == 2 || copies == 4 || copies == 8) points.emplace_back(read, ResidentBytes());
    }
    // Growth from one copy to eight, per byte of pages read; the first copy also pays for what
    // the program keeps once (tables, caches), which is not what a project of many pages costs.
    perByte = static_cast<double>(points.back().second - points.front().second) /
              static_cast<double>(points.back().first - points.front().first);
    for (const auto& p : points) {
      state.counters["MiB_at_" + std::to_string(p.first / kCopyBytes) + "_copies"] =
          static_cast<double>(p.second - before) / (1024.0 * 1024.0);
    }
    Moruna_Remove_tpsi(nullptr, nullptr, "memorybench", 1);
  }
  // The goal: at most 3.
  state.counters["resident_per_page_byte"] = perByte;
}
BENCHMARK(BM_MemoryOfReadCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

// A site named by VEXA_BENCH_SITE (for example a software manual of a few hundred pages) through the
// whole path, beside an extraction tool written in Python, html2po of the translate toolkit, over the
// same folder in the same run: the tool only extracts the texts into PO files, the path reads every
// page into the store and writes it again. Each iteration runs both once over the whole site; the
// tool's processor time is its process's (user and system), the path's the benchmark's own.
struct ToolRun {
  bool ran = false;
  double seconds = 0;
  double cpu = 0;
};

ToolRun RunHtml2po(const std::string& site, const std::string& out) {
  ToolRun run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool's progress and its warnings about pages it cannot read are not the benchmark's output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string tool = "html2po";
  std::string progress = "--progress=none";
  std::string in = site;
  std::string target = out;
  char* argv[] = {tool.data(), progress.data(), in.data(), target.data(), nullptr};
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "html2po", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  struct rusage usage = {};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  // The tool ends with 0 also when it skipped pages it could not parse; a tool that is missing or
  // failed as a whole ends otherwise.
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void SiteAgainstHtml2po(benchmark::State& state, const std::string& site) {
  std::vector<Page> pages;
  const int64_t siteBytes = ReadySite(state, pages, site.c_str());
  if (siteBytes == 0) return;
  const vexa_testing::ScratchFolder scratch("vexa-bench-html2po");
  const std::string out = scratch.HostString("page.out");
  double pathSeconds = 0;
  double pathCpu = 0;
  double toolSeconds = 0;
  double toolCpu = 0;
  int64_t round = 0;
  for (auto _ : state) {
    const double startCpu = ProcessCpuSeconds();
    const auto started = std::chrono::steady_clock::now();
    for (const Page& page : pages) {
      if (!RoundTrip(page, out)) return state.SkipWithError(("failed on " + page.file).c_str());
    }
    if (SafeWrite_SyncFolder(scratch.HostString().c_str()) != 0) {
      return state.SkipWithError("the written pages cannot be synced");
    }
    pathSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    pathCpu += ProcessCpuSeconds() - startCpu;
    const ToolRun tool = RunHtml2po(site, scratch.HostString(("po" + std::to_string(round++)).c_str()));
    if (!tool.ran) return state.SkipWithError("html2po (translate-toolkit) is not installed or failed");
    toolSeconds += tool.seconds;
    toolCpu += tool.cpu;
  }
  state.SetBytesProcessed(siteBytes * state.iterations());
  state.counters["pages"] = static_cast<double>(pages.size());
  state.counters["site_MB"] = static_cast<double>(siteBytes) / 1e6;
  state.counters["path_s"] = pathSeconds / static_cast<double>(state.iterations());
  state.counters["html2po_s"] = toolSeconds / static_cast<double>(state.iterations());
  // The goal: at least 30 (wall time; processor time beside it).
  state.counters["html2po_vs_path"] = toolSeconds / pathSeconds;
  state.counters["html2po_vs_path_cpu"] = toolCpu / pathCpu;
}

}  // namespace

int main(int argc, char** argv) {
  // The comparison with html2po runs only over a site named by the environment.
  if (const char* site = std::getenv("VEXA_BENCH_SITE"); site != nullptr && *site != '\0') {
    benchmark::RegisterBenchmark("BM_SiteAgainstHtml2po",
                                 [folder = std::string(site)](benchmark::State& state) {
                                   SiteAgainstHtml2po(state, folder);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
