// markupstore_bench.cpp — a page's whole way through the markup store plug-in, in MB/s.
//
// Each sample page is read into a new store node (parse, build, cut into text parts, the
// original language's level made), then written again in that language to a file, through the
// plug-in's base block as the engines call it. Bytes processed are the page files' sizes.
//
// In the same run, the page parser alone goes over the same page files (opened and decoded as the
// store opens them), and the whole way is stated as a multiple of it in processor time and in wall
// time. Written pages are not synced (a write job syncs once at its end: `bench_engines` measures
// that wait).
//
// Reading must take time in proportion to a page's size: the second benchmark reads generated
// pages of 10 KB, 100 KB, 1 MB and 4 MB and states the time per byte of the largest as a multiple
// of that of the smallest, measured in the same run.
//
// Opening a text part must take time in proportion to the part's size, also when the tags in it
// are never closed: the third benchmark opens the one text part of paragraphs of 1,000, 2,000 and
// 4,000 unclosed tags (each one after a text) as a line, as the text entry does, and writes that
// line into a second language, and states the time per tag of each size as a multiple of that of
// the size half as big. These times are the processor time of the benchmark's thread, so that a
// size is not charged for the time other work on the machine held the processor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include "base/startup.h"
#include "byte_stream.h"
#include "html_error.h"
#include "common/plugin_abi.h"
#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/page_generator.h"
#include "support/page_suffixes.h"
#include "support/parse_page.h"
#include "support/path_measure.h"
#include "testsupport/scratch_folder.h"
#include "tracekit.h"

namespace {

namespace fs = std::filesystem;

const LibraryBase* g_base = nullptr;

/// The library's operations through its base block.
HtmlApi Html() { return {g_base}; }

struct Page {
  std::string file;
  int32_t kind;
  int64_t bytes;
};

std::vector<Page> SamplePages() {
  std::vector<Page> pages;
  for (const auto& entry : fs::directory_iterator(MARKUPSTORE_PAGES)) {
    if (!entry.is_regular_file()) continue;
    pages.push_back({entry.path().string(), markupstore_testing::ReadKindOfPageFile(entry.path()),
                     static_cast<int64_t>(entry.file_size())});
  }
  return pages;
}

// Binds the plug-in through the registry once for the whole run; false when it cannot be had.
bool BindPlugin() {
  if (g_base != nullptr) return true;
  if (!Base_Startup() || Moruna_Init() == 0) return false;
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  const std::string at = std::string("plugins/") + HTML_TYPE_NAME;
  Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str());
  Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object");
  Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, "html");
  Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), "markupstorageexp.so");
  MorunaLibrary* library = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
  if (library == nullptr) return false;
  g_base = Moruna_LibraryBase_j(library);
  return g_base != nullptr;
}

// Reads one page into a fresh node and writes it back; false when a step fails.
bool RoundTrip(const Page& page, const std::string& out) {
  Moruna_Remove_tpsi(nullptr, nullptr, "bench", 1);
  if (Html().Html_MakeHtml_tps(nullptr, nullptr, "bench") == 0) return false;
  HtmlHandle* h = Html().Html_AllocHandle_tps(nullptr, nullptr, "bench");
  HtmlDescription* d = Html().Html_AllocDescription();
  bool ok = h != nullptr && d != nullptr && Html().Html_SetFileName_ds(d, page.file.c_str()) != 0 &&
            Html().Html_SetLanguage_ds(d, "german") != 0 && Html().Html_SetDatabase_di(d, page.kind) != 0 &&
            Html().Html_ReadFrom_hd(h, d) != 0 && Html().Html_MakeLanguage_hd(h, d) != 0 &&
            Html().Html_SetFileName_ds(d, out.c_str()) != 0 && Html().Html_PlainWrite_hd(h, d) != 0;
  if (d != nullptr) Html().Html_Free_d(d);
  if (h != nullptr) Html().Html_Free_h(h);
  return ok;
}

void BM_ReadStoreWriteSamplePages(benchmark::State& state) {
  if (!BindPlugin()) {
    state.SkipWithError("the markup store plug-in cannot be bound");
    return;
  }
  const std::vector<Page> pages = SamplePages();
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  const std::string out = scratch.HostString("page.out");
  int64_t bytes = 0;
  double pathSeconds = 0;
  double parseSeconds = 0;
  bench_path::TurnTimes turns;
  bench_path::CountingSink sink;
  // One untimed pass of both first: the first pages a process reads pay for what it keeps from then
  // on (tables, kept rooms, memory taken from the system), which is not what a page costs.
  for (const Page& page : pages) {
    if (!RoundTrip(page, out)) {
      state.SkipWithError(("failed on " + page.file).c_str());
      return;
    }
    try {
      parser_html_ns::ParsePage(page.kind, parser_html_ns::OpenFileInput(page.file.c_str()), &sink);
    } catch (parser_html_ns::html_error_type) {
    }
  }
  for (auto _ : state) {
    const bench_path::CpuMark start = bench_path::MarkCpu();
    const auto started = std::chrono::steady_clock::now();
    for (const Page& page : pages) {
      if (!RoundTrip(page, out)) {
        state.SkipWithError(("failed on " + page.file).c_str());
        return;
      }
      bytes += page.bytes;
    }
    const auto written = std::chrono::steady_clock::now();
    const bench_path::CpuMark wrote = bench_path::MarkCpu();
    for (const Page& page : pages) {
      try {
        parser_html_ns::ParsePage(page.kind, parser_html_ns::OpenFileInput(page.file.c_str()), &sink);
      } catch (parser_html_ns::html_error_type) {
      }
    }
    const auto parsed = std::chrono::steady_clock::now();
    turns.AddParse(wrote, bench_path::MarkCpu());
    turns.AddPath(start, wrote);
    pathSeconds += std::chrono::duration<double>(written - started).count();
    parseSeconds += std::chrono::duration<double>(parsed - written).count();
  }
  benchmark::DoNotOptimize(sink.events);
  state.SetBytesProcessed(bytes);
  const double megabytes = static_cast<double>(bytes) / 1e6;
  const double pathCpu = turns.pathCpu;
  state.counters["path_MB/s"] = megabytes / pathSeconds;
  state.counters["parser_MB/s"] = megabytes / parseSeconds;
  state.counters["path_vs_parser"] = pathSeconds / parseSeconds;
  state.counters["path_vs_parser_cpu"] = pathCpu / turns.parseCpu;
  state.counters["path_user_ms_per_MB"] = turns.path.user * 1e3 / megabytes;
  state.counters["path_system_ms_per_MB"] = turns.path.system * 1e3 / megabytes;
  state.counters["parser_user_ms_per_MB"] = turns.parse.user * 1e3 / megabytes;
  state.counters["parser_system_ms_per_MB"] = turns.parse.system * 1e3 / megabytes;
  state.counters["path_wall_vs_cpu"] = pathSeconds / pathCpu;
}
// An iteration is one pass over 42 pages, a few tens of milliseconds: the ratio is worth reading
// over many of them, also in a pass that asks for the least time.
BENCHMARK(BM_ReadStoreWriteSamplePages)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Reads one page file into a fresh node as the reader engine does; false when a step fails.
bool ReadPage(const std::string& file, int32_t kind) {
  Moruna_Remove_tpsi(nullptr, nullptr, "bench", 1);
  if (Html().Html_MakeHtml_tps(nullptr, nullptr, "bench") == 0) return false;
  HtmlHandle* h = Html().Html_AllocHandle_tps(nullptr, nullptr, "bench");
  HtmlDescription* d = Html().Html_AllocDescription();
  bool ok = h != nullptr && d != nullptr && Html().Html_SetFileName_ds(d, file.c_str()) != 0 &&
            Html().Html_SetLanguage_ds(d, "german") != 0 && Html().Html_SetDatabase_di(d, kind) != 0 &&
            Html().Html_ReadFrom_hd(h, d) != 0 && Html().Html_MakeLanguage_hd(h, d) != 0;
  if (d != nullptr) Html().Html_Free_d(d);
  if (h != nullptr) Html().Html_Free_h(h);
  return ok;
}

// One generated page size: its file, and what reading it cost.
struct GeneratedSize {
  const char* label;
  size_t bytes;
  std::string file;
  int64_t pageBytes = 0;
  double seconds = 0;
  int64_t readBytes = 0;
  int64_t faults = 0;
  double firstSeconds = 0;  // the first pass alone: the page's memory taken fresh from the system
  int64_t firstBytes = 0;
  int64_t firstFaults = 0;
};

// Writes the generated page of each size into the scratch folder.
void WriteGeneratedPages(std::vector<GeneratedSize>& sizes, const vexa_testing::ScratchFolder& scratch) {
  for (GeneratedSize& size : sizes) {
    const std::string page = markupstore_testing::GeneratePage(size.bytes);
    size.file = scratch.HostString(std::string("page") + size.label + ".html");
    std::ofstream(size.file, std::ios::binary) << page;
    size.pageBytes = static_cast<int64_t>(page.size());
  }
}

// Memory the process takes fresh from the system is zero-filled page by page on first touch: a
// read that needs more of it per byte than a small one pays that on top.
int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_minflt);
}

// Every size reads about as many bytes, so that the small pages are not measured on a few
// microseconds alone.
constexpr int64_t kBytesPerSize = 4 * 1024 * 1024;

// Reads the size's page about kBytesPerSize bytes' worth and adds what it cost; false when a read
// fails (the benchmark is then stopped with the error).
bool ReadGeneratedSize(GeneratedSize& size, benchmark::State& state) {
  const int64_t reads = std::max<int64_t>(1, kBytesPerSize / size.pageBytes);
  const int64_t faultsBefore = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  for (int64_t r = 0; r < reads; ++r) {
    if (!ReadPage(size.file, 0)) {
      state.SkipWithError(("failed on " + size.file).c_str());
      return false;
    }
  }
  size.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size.faults += MinorFaults() - faultsBefore;
  size.readBytes += reads * size.pageBytes;
  return true;
}

void BM_ReadGeneratedPages(benchmark::State& state) {
  if (!BindPlugin()) {
    state.SkipWithError("the markup store plug-in cannot be bound");
    return;
  }
  std::vector<GeneratedSize> sizes = {{"10KB", 10 * 1024, {}},
                                      {"100KB", 100 * 1024, {}},
                                      {"1MB", 1024 * 1024, {}},
                                      {"4MB", 4 * 1024 * 1024, {}}};
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  WriteGeneratedPages(sizes, scratch);
  int64_t bytes = 0;
  bool first = true;
  for (auto _ : state) {
    for (GeneratedSize& size : sizes) {
      const int64_t before = size.readBytes;
      if (!ReadGeneratedSize(size, state)) return;
      bytes += size.readBytes - before;
      if (first) {
        // The first pass is the warm-up: its figures are kept apart from the others'.
        size.firstSeconds = size.seconds;
        size.firstBytes = size.readBytes;
        size.firstFaults = size.faults;
        size.seconds = 0;
        size.readBytes = 0;
        size.faults = 0;
      }
    }
    first = false;
  }
  Moruna_Remove_tpsi(nullptr, nullptr, "bench", 1);
  state.SetBytesProcessed(bytes);
  for (const GeneratedSize& size : sizes) {
    state.counters[std::string("MB/s_") + size.label] = static_cast<double>(size.readBytes) / size.seconds / 1e6;
    state.counters[std::string("faults/MB_") + size.label] =
        static_cast<double>(size.faults) / (static_cast<double>(size.readBytes) / 1e6);
    state.counters[std::string("first_pass_faults/MB_") + size.label] =
        static_cast<double>(size.firstFaults) / (static_cast<double>(size.firstBytes) / 1e6);
  }
  const auto perByte = [](const GeneratedSize& size) { return size.seconds / static_cast<double>(size.readBytes); };
  const auto firstPerByte = [](const GeneratedSize& size) {
    return size.firstSeconds / static_cast<double>(size.firstBytes);
  };
  // The goal: at most 1.5, over the passes after the first.
  state.counters["per_byte_4MB_vs_10KB"] = perByte(sizes.back()) / perByte(sizes.front());
  // In the first pass the big page's one read takes all its memory fresh from the system, where
  // the small page's many reads reuse what their first read took: a cost of the process's first
  // big page rather than of the page's size, and one that swings with the machine's load.
  state.counters["first_pass_per_byte_4MB_vs_10KB"] = firstPerByte(sizes.back()) / firstPerByte(sizes.front());
}
// A pass reads the big page once, so one pass would rest its figure on a single timing; the
// first pass warms up, three more are measured.
BENCHMARK(BM_ReadGeneratedPages)->Unit(benchmark::kMillisecond)->Iterations(4);

// One size of the above alone (argument: the page's size in KB), so that a profile of one size
// is not mixed with the others.
void BM_ReadGeneratedPage(benchmark::State& state) {
  if (!BindPlugin()) {
    state.SkipWithError("the markup store plug-in cannot be bound");
    return;
  }
  const std::string label = std::to_string(state.range(0)) + "KB";
  std::vector<GeneratedSize> sizes = {{label.c_str(), static_cast<size_t>(state.range(0)) * 1024, {}}};
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  WriteGeneratedPages(sizes, scratch);
  GeneratedSize& size = sizes.front();
  for (auto _ : state) {
    if (!ReadGeneratedSize(size, state)) return;
  }
  Moruna_Remove_tpsi(nullptr, nullptr, "bench", 1);
  state.SetBytesProcessed(size.readBytes);
  state.counters["faults/MB"] = static_cast<double>(size.faults) / (static_cast<double>(size.readBytes) / 1e6);
}
BENCHMARK(BM_ReadGeneratedPage)->Unit(benchmark::kMillisecond)->Arg(10)->Arg(100)->Arg(1024)->Arg(4096);

// The page of one paragraph holding count texts, each followed by a tag that is never closed.
std::string UnclosedTagsPage(const char* tag, int64_t count) {
  std::string page = "<html><body><p>";
  for (int64_t i = 0; i < count; ++i) page += std::string("x<") + tag + ">";
  return page + "</p></body></html>";
}

// One size of the unclosed-tags page: its node, open with a second language, and what opening and
// writing its text part cost.
struct UnclosedSize {
  int64_t tags = 0;
  std::string file;
  std::string node;
  HtmlHandle* handle = nullptr;
  HtmlSequencer* original = nullptr;
  HtmlSequencer* translation = nullptr;
  double openSeconds = 0;
  double writeSeconds = 0;
  int64_t openedTags = 0;
  // Per iteration: processor seconds per tag of opening and of writing.
  std::vector<double> openPerTag;
  std::vector<double> writePerTag;
};

// The median of the values (0 for none).
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Reads the size's page into a node of its own with a second language and makes a sequencer for
// each language; false when a step fails.
bool ReadUnclosedSize(UnclosedSize& size) {
  Moruna_Remove_tpsi(nullptr, nullptr, size.node.c_str(), 1);
  if (Html().Html_MakeHtml_tps(nullptr, nullptr, size.node.c_str()) == 0) return false;
  size.handle = Html().Html_AllocHandle_tps(nullptr, nullptr, size.node.c_str());
  HtmlDescription* d = Html().Html_AllocDescription();
  bool ok = size.handle != nullptr && d != nullptr && Html().Html_SetFileName_ds(d, size.file.c_str()) != 0 &&
            Html().Html_SetLanguage_ds(d, "german") != 0 && Html().Html_SetDatabase_di(d, 0) != 0 &&
            Html().Html_ReadFrom_hd(size.handle, d) != 0 && Html().Html_MakeLanguage_hd(size.handle, d) != 0 &&
            Html().Html_SetLanguage_ds(d, "english") != 0 && Html().Html_MakeLanguage_hd(size.handle, d) != 0;
  if (d != nullptr) Html().Html_Free_d(d);
  if (ok) {
    size.original = Html().Html_AllocPlainSequencer_h(size.handle);
    size.translation = Html().Html_AllocPlainSequencer_h(size.handle);
    ok = size.original != nullptr && size.translation != nullptr &&
         Html().Html_SetLanguage_zs(size.original, "german") != 0 &&
         Html().Html_SetLanguage_zs(size.translation, "english") != 0;
  }
  return ok;
}

void FreeUnclosedSize(UnclosedSize& size) {
  if (size.translation != nullptr) Html().Html_Free_z(size.translation);
  if (size.original != nullptr) Html().Html_Free_z(size.original);
  if (size.handle != nullptr) Html().Html_Free_h(size.handle);
  size.translation = nullptr;
  size.original = nullptr;
  size.handle = nullptr;
  Moruna_Remove_tpsi(nullptr, nullptr, size.node.c_str(), 1);
}

// Opens every text part of the size's page as a line and writes it into the second language,
// adding the processor time of each step when timed; false when a step fails.
bool OpenUnclosedParts(UnclosedSize& size, bool timed) {
  bool ok = true;
  for (int32_t more = Html().Html_Begin_z(size.original); ok && more != 0; more = Html().Html_Next_z(size.original)) {
    const double start = bench_path::ThreadCpuSeconds();
    HtmlLine* line = Html().Html_AllocLine_z(size.original);
    const double opened = bench_path::ThreadCpuSeconds();
    ok = line != nullptr && Html().Html_Begin_zi(size.translation, Html().Html_Position_z(size.original)) != 0 &&
         Html().Html_Write_zl(size.translation, line) != 0;
    const double written = bench_path::ThreadCpuSeconds();
    if (line != nullptr) Html().Html_Free_l(line);
    if (timed) {
      size.openSeconds += opened - start;
      size.writeSeconds += written - opened;
    }
  }
  if (timed) size.openedTags += size.tags;
  return ok;
}

// Argument 0: tags unknown to HTML ("brr", a mistyped "br"); 1: known paired tags ("span").
void BM_OpenUnclosedTags(benchmark::State& state) {
  if (!BindPlugin()) {
    state.SkipWithError("the markup store plug-in cannot be bound");
    return;
  }
  const char* tag = state.range(0) == 0 ? "brr" : "span";
  std::vector<UnclosedSize> sizes(3);
  sizes[0].tags = 1000;
  sizes[1].tags = 2000;
  sizes[2].tags = 4000;
  const vexa_testing::ScratchFolder scratch("vexa-bench");
  bool ok = true;
  for (UnclosedSize& size : sizes) {
    size.file = scratch.HostString("unclosed" + std::to_string(size.tags) + ".html");
    size.node = "bench" + std::to_string(size.tags);
    std::ofstream(size.file, std::ios::binary) << UnclosedTagsPage(tag, size.tags);
    // The first opening is not timed: it also loads both languages' rows from the node.
    ok = ok && ReadUnclosedSize(size) && OpenUnclosedParts(size, false);
  }
  // Memory freed stays with the process while the sizes are timed. By default the C library gives
  // the top of its heap back to the system once more than 128 KB of it is free, and takes it anew,
  // zero-filled page by page, at the next opening: from some size on (here, 4,000 tags) every
  // opening pays that, the smaller ones never, which is a cost of the C library's threshold rather
  // than of the size (the page faults per tag are stated beside).
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  const int64_t faultsBefore = MinorFaults();
  // The sizes take turns, each as many tags' worth, so that all see the same load of the machine.
  for (auto _ : state) {
    for (UnclosedSize& size : sizes) {
      const double open = size.openSeconds;
      const double write = size.writeSeconds;
      const int64_t opened = size.openedTags;
      for (int64_t round = 0; ok && round < 4000 / size.tags; ++round) ok = OpenUnclosedParts(size, true);
      const auto tags = static_cast<double>(std::max<int64_t>(1, size.openedTags - opened));
      size.openPerTag.push_back((size.openSeconds - open) / tags);
      size.writePerTag.push_back((size.writeSeconds - write) / tags);
    }
    if (!ok) break;
  }
  const int64_t faults = MinorFaults() - faultsBefore;
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  for (UnclosedSize& size : sizes) FreeUnclosedSize(size);
  if (!ok) {
    state.SkipWithError("opening or writing a line failed");
    return;
  }
  int64_t tags = 0;
  for (const UnclosedSize& size : sizes) tags += size.openedTags;
  state.counters["faults_per_tag"] = static_cast<double>(faults) / static_cast<double>(std::max<int64_t>(1, tags));
  // Per tag, the median over the iterations: a turn in which the machine's other work slowed the
  // processor down (shared caches, a lower clock) does not move it.
  for (const UnclosedSize& size : sizes) {
    const std::string label = std::to_string(size.tags);
    state.counters["open_us_per_tag_" + label] = Median(size.openPerTag) * 1e6;
    state.counters["write_us_per_tag_" + label] = Median(size.writePerTag) * 1e6;
  }
  // The goal: each at most 1.3 (1.0 is linear; work that grows with the square gives 2).
  for (size_t k = 1; k < sizes.size(); ++k) {
    const std::string label = std::to_string(sizes[k].tags) + "_vs_" + std::to_string(sizes[k - 1].tags);
    state.counters["open_per_tag_" + label] = Median(sizes[k].openPerTag) / Median(sizes[k - 1].openPerTag);
    state.counters["write_per_tag_" + label] = Median(sizes[k].writePerTag) / Median(sizes[k - 1].writePerTag);
  }
}
// An iteration opens each size about 4,000 tags' worth, some tens of milliseconds.
BENCHMARK(BM_OpenUnclosedTags)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
