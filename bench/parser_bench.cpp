// parser_bench.cpp — page parser throughput over the sample pages of the markup store's tests.
//
// Every page of the sample folder (HTML, PHP, JSP, ASP, Lasso and WML pages, UTF-8 and
// Windows-1252) is parsed whole through the parser of its kind into a sink that only counts
// events, as the page builder would receive them. Two measurements: from the page files (opening,
// encoding detection and decoding included) and from the pages' internal text in memory (the
// character reader, tokenizer and block handlers alone). Both report bytes per second, and
// "MB" (10^6 bytes per second of CPU time) with "of_goal", its ratio to the 100 MB/s the
// parser is to reach from memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/startup.h"
#include "byte_stream.h"
#include "html_error.h"
#include "html_sink.h"
#include "page_encoding.h"
#include "support/parse_page.h"

namespace {

namespace fs = std::filesystem;
using namespace parser_html_ns;

struct Page {
  std::string path;
  int32_t kind;
  std::string bytes;  // as stored
  std::string text;   // internal text, as a file source delivers it
};

const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = [] {
    std::vector<Page> all;
    for (const auto& entry : fs::directory_iterator(fs::path(MARKUPSTORE_PAGES))) {
      int32_t kind = KindOfFile(entry.path().filename().string());
      if (kind < 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      Page page{entry.path().string(), kind, bytes.str(), std::string()};
      page.text = DecodePageBytes(page.bytes, DetectPageEncoding(page.bytes));
      all.push_back(std::move(page));
    }
    std::sort(all.begin(), all.end(), [](const Page& a, const Page& b) { return a.path < b.path; });
    return all;
  }();
  return pages;
}

// Counts what the page builder would be handed, so the events cannot be optimised away.
class CountingSink final : public T_HtmlSink {
 public:
  void PutChar(char c) override { chars += static_cast<unsigned char>(c) != 0; }
  void PutChars(const char* run, int32_t n) override { chars += n - std::count(run, run + n, '\0'); }
  void PutText(const char* text) override { texts += text != nullptr; }
  void StartTag(OwnedObject* attributes, const char* name) override {
    tags += name != nullptr;
    if (attributes != nullptr && *attributes) attrs += (*attributes)->Count();
    Drop(attributes);
  }
  void EndTag(const char* name) override { tags += name != nullptr; }
  int64_t chars = 0;
  int64_t texts = 0;
  int64_t tags = 0;
  int64_t attrs = 0;
};

// The parser's goal from memory, in 10^6 bytes per second.
constexpr double kGoalMegabytesPerSecond = 100.0;

// The figures in MB/s and as a share of the goal; rates are divided by the CPU time.
void ReportRate(benchmark::State& state, int64_t bytesPerIteration) {
  const double megabytes = static_cast<double>(bytesPerIteration) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["MB"] = benchmark::Counter(megabytes, benchmark::Counter::kIsRate);
  state.counters["of_goal"] = benchmark::Counter(megabytes / kGoalMegabytesPerSecond, benchmark::Counter::kIsRate);
}

// A page that stops with a parser error still counts: its bytes were read up to that point.
void Parse(int32_t kind, Owned<T_ByteSource> source, CountingSink& sink) {
  try {
    ParsePage(kind, std::move(source), &sink);
  } catch (html_error_type) {
  }
}

void BM_ParseSampleFiles(benchmark::State& state) {
  const auto& pages = Pages();
  int64_t bytes = 0;
  for (const Page& p : pages) bytes += static_cast<int64_t>(p.bytes.size());
  CountingSink sink;
  for (auto _ : state) {
    for (const Page& p : pages) Parse(p.kind, OpenFileInput(p.path.c_str()), sink);
  }
  benchmark::DoNotOptimize(sink.chars + sink.tags + sink.texts + sink.attrs);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["pages"] = static_cast<double>(pages.size());
  ReportRate(state, bytes);
}

void BM_ParseSampleText(benchmark::State& state) {
  const auto& pages = Pages();
  int64_t bytes = 0;
  for (const Page& p : pages) bytes += static_cast<int64_t>(p.text.size());
  CountingSink sink;
  for (auto _ : state) {
    for (const Page& p : pages) Parse(p.kind, OpenStringInput(p.text.c_str()), sink);
  }
  benchmark::DoNotOptimize(sink.chars + sink.tags + sink.texts + sink.attrs);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["pages"] = static_cast<double>(pages.size());
  ReportRate(state, bytes);
}

BENCHMARK(BM_ParseSampleFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSampleText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!Base_Startup()) return 2;
  if (Pages().empty()) {
    std::fprintf(stderr, "no sample pages in %s\n", MARKUPSTORE_PAGES);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Base_Shutdown();
  return 0;
}
