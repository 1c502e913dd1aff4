// workflows_bench.cpp — the text model's jobs against plain walks over the same texts.
//
// The plug-ins are configured by the automatic setup from the installation folder (where this
// binary runs), the application object works on the headless display in a private folder, as in
// the workflows' tests. Two projects are made once:
//   - a site of 2,000 pages copied from the tutorial (20 folders of 100), with one destination
//     language in which one page's texts are translated: the speculation spreads them over the
//     repeated texts of the other pages;
//   - a page of 1,000 text parts, translated, and a re-read version of it in which every tenth
//     part changed, two parts swapped places and a part was added: the merge carries the
//     translations over.
// Each benchmark reports its own time and, measured in the same iteration, the time of the plain
// walk it is compared with, and their ratio (goal: at most 3).
// The write of the 2,000 pages (WriteFiles, dry and real) is compared with the writer engine
// writing the same pages by itself (goal: the job adds at most 20 %), and the real run's wall
// time with its CPU time (goal: at most 1.3 times, the pages are not synced one by one).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "app/project_client.h"
#include "app/ui_resources.h"
#include "app/version.h"
#include "appkit.h"
#include "autosetup.h"
#include "base/startup.h"
#include "common/holders.h"
#include "morunatandem.h"
#include "projectkit.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "tracekit.h"
#include "workflows/project_update.h"
#include "workflows/speculation.h"
#include "workflows/text_cursor.h"
#include "workflows/texter.h"
#include "workflows/write_files.h"
#include "workflows/write_job.h"
#include "support/bench_project.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using parser_sym_ns::T_SymBlockPtr;

using bench_project::kFolders;
using bench_project::kPagesPerFolder;
using bench_project::RunFolder;
using bench_project::ScanFolder;
constexpr int kParts = 1000;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// The store iterator of file n of the current project.
IteratorHolder StoreOf(T_Application* app, int32_t n) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen() || !files.BeginAt(n)) return IteratorHolder();
  return files.AllocStoreIterator();
}

/// Writes "<original> (en)" as the English text of every part of a page, done.
void TranslatePage(MorunaIterator* store) {
  T_Texter texter;
  texter.Open(store, T_Texter::kModify);
  texter.SetLanguage("english");
  for (bool on = texter.Begin(); on; on = texter.Next()) {
    T_SymBlockPtr block = texter.NewOrgSymBlock();
    block->Append(parser_sym_ns::NewTextSymbol(" (en)", parser_sym_ns::SYM_NO_LIMIT));
    texter.Write(*block);
    texter.SetCondition(kConditionDone);
  }
}

/// The plain walk: every part's original text and its English state, through a text cursor.
int64_t WalkProject(T_Application* app) {
  T_TextCursor cursor;
  cursor.Attach(app);
  cursor.SetSkipEmptyFiles(true);
  int64_t parts = 0;
  for (bool on = cursor.First(); on; on = cursor.Next()) {
    cursor.texter().SetLanguage("Deutsch");
    T_SymBlockPtr block = cursor.texter().NewSymBlock();
    cursor.texter().SetLanguage("english");
    benchmark::DoNotOptimize(cursor.texter().ReadCondition());
    ++parts;
  }
  return parts;
}

/// The plain read of one page: every part's original text, English text and state.
int64_t ReadPage(MorunaIterator* store) {
  T_Texter texter;
  texter.Open(store, T_Texter::kRead);
  int64_t parts = 0;
  for (bool on = texter.Begin(); on; on = texter.Next()) {
    benchmark::DoNotOptimize(texter.NewOrgSymBlock());
    texter.SetLanguage("english");
    benchmark::DoNotOptimize(texter.NewSymBlock());
    benchmark::DoNotOptimize(texter.ReadCondition());
    ++parts;
  }
  return parts;
}

bench_project::World& TheWorld() {
  static bench_project::World world("workflows");
  return world;
}

/// Configures the plug-ins and makes the application object once; false with a problem text.
bool Setup() {
  return bench_project::Start(TheWorld(), {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so",
                                           "markupreader*exp.so", "markupstorage*exp.so", "markuptexter*exp.so",
                                           "markupwriter*exp.so"});
}

/// The 2,000 pages of the tutorial's pages, with the texts of one index page translated.
bool MakeSiteProject() {
  T_Application* app = TheWorld().app.get();
  const fs::path site = TheWorld().folder.root() / "site";
  const std::vector<fs::path> pages = bench_project::CopyTutorialSite(site);
  if (pages.empty()) return false;
  if (ScanFolder(app, site) != kFolders * kPagesPerFolder) return false;
  // The first page of every tutorial page kind is translated: the rest repeats them.
  for (size_t n = 0; n < pages.size(); ++n) {
    IteratorHolder store = StoreOf(app, int32_t(n));
    TranslatePage(store.get());
  }
  return true;
}

void BM_SpeculationAgainstAWalk(benchmark::State& state) {
  if (!Setup() || !MakeSiteProject()) {
    state.SkipWithError(TheWorld().problem.empty() ? "the project cannot be made" : TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  double walk = 0.0;
  double speculation = 0.0;
  int64_t parts = 0;
  int64_t distributed = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    parts += WalkProject(app);
    walk += Seconds(start);
    start = Clock::now();
    T_Speculator speculator;
    speculator.SetMode(T_Speculator::kModeBlanksLower);
    speculator.SetSourceLanguage("Deutsch");
    speculator.SetTargetLanguage("english");
    speculator.SetProject(app);
    if (speculator.Begin()) {
      while (speculator.Step()) {
      }
    }
    speculation += Seconds(start);
    distributed += speculator.Distributed();
  }
  state.counters["parts"] = benchmark::Counter(double(parts), benchmark::Counter::kIsRate);
  state.counters["walk_s"] = walk / double(state.iterations());
  state.counters["speculation_s"] = speculation / double(state.iterations());
  state.counters["ratio"] = walk > 0.0 ? speculation / walk : 0.0;
  state.counters["distributed"] = double(distributed) / double(state.iterations());
}
BENCHMARK(BM_SpeculationAgainstAWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

/// A page of n paragraphs; every tenth one changed when changed is set, parts 10 and 11 swapped
/// and one part added at the top.
std::string PartsPage(bool changed) {
  std::string page = "<html><body>\n";
  if (changed) page += "<p>Ein neuer Absatz ganz oben</p>\n";
  for (int i = 0; i < kParts; ++i) {
    int k = i;
    if (changed && i == 10) k = 11;
    if (changed && i == 11) k = 10;
    page += "<p>Absatz Nummer " + std::to_string(k) + " mit <b>fettem</b> Wort";
    if (changed && k % 10 == 3) page += " und einem Zusatz";
    page += "</p>\n";
  }
  return page + "</body></html>\n";
}

void BM_MergeAgainstAPageRead(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError(TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  const fs::path site = TheWorld().folder.root() / "merge";
  fs::create_directories(site);
  std::ofstream(site / "alt.html", std::ios::binary) << PartsPage(false);
  std::ofstream(site / "neu.html", std::ios::binary) << PartsPage(true);
  if (ScanFolder(app, site) != 2) {
    state.SkipWithError("the pages cannot be entered");
    return;
  }
  IteratorHolder oldStore = StoreOf(app, 0);
  IteratorHolder newStore = StoreOf(app, 1);
  TranslatePage(oldStore.get());
  double read = 0.0;
  double merge = 0.0;
  int64_t parts = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    parts += ReadPage(newStore.get());
    read += Seconds(start);
    start = Clock::now();
    T_ProjectUpdate update(app);
    if (!update.Merge(oldStore.get(), newStore.get())) {
      state.SkipWithError("the merge failed");
      return;
    }
    merge += Seconds(start);
  }
  state.counters["parts"] = benchmark::Counter(double(parts), benchmark::Counter::kIsRate);
  state.counters["read_s"] = read / double(state.iterations());
  state.counters["merge_s"] = merge / double(state.iterations());
  state.counters["ratio"] = read > 0.0 ? merge / read : 0.0;
}
BENCHMARK(BM_MergeAgainstAPageRead)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The process's CPU time (user and system) in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The writer engine by itself: every page of the project written into the folder in English with
/// the original language as fallback, without the job's walk, tests and progress.
int64_t WriteWithTheEngine(T_Application* app, const fs::path& out) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  T_Writer writer;
  writer.SetLanguage("english");
  writer.SetFallbackLanguage("Deutsch");
  int64_t pages = 0;
  for (bool on = files.Begin(); on; on = files.Next()) {
    char relative[2048] = {};
    files.ReadString(relative, int32_t(sizeof relative));
    std::string path = RunFolder::SystemForm(out) + "\\" + relative;
    IteratorHolder store = files.AllocStoreIterator();
    writer.SetFileName(path.c_str());
    writer.Open(store.get());
    if (writer.Begin()) ++pages;
  }
  return pages;
}

void BM_WriteFilesAgainstTheEngine(benchmark::State& state) {
  const bool dryRun = state.range(0) != 0;
  if (!Setup() || !MakeSiteProject()) {
    state.SkipWithError(TheWorld().problem.empty() ? "the project cannot be made" : TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  const fs::path engineOut = TheWorld().folder.root() / "engine-out";
  const fs::path jobOut = TheWorld().folder.root() / "job-out";
  for (int folder = 0; folder < kFolders; ++folder) fs::create_directories(engineOut / ("bereich" + std::to_string(folder)));
  const std::string options = dryRun ? "all_files drymode " : "all_files ";
  double engine = 0.0;
  double job = 0.0;
  double jobCpu = 0.0;
  int64_t pages = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    if (WriteWithTheEngine(app, engineOut) != kFolders * kPagesPerFolder) {
      state.SkipWithError("the engine did not write every page");
      return;
    }
    engine += Seconds(start);
    PString report;
    const double cpu = CpuSeconds();
    start = Clock::now();
    if (!WriteFiles(&report, nullptr, RunFolder::SystemForm(jobOut).c_str(), "english", "", options.c_str())) {
      state.SkipWithError("WriteFiles failed");
      return;
    }
    job += Seconds(start);
    jobCpu += CpuSeconds() - cpu;
    pages += kFolders * kPagesPerFolder;
  }
  state.counters["pages"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
  state.counters["engine_s"] = engine / double(state.iterations());
  state.counters["job_s"] = job / double(state.iterations());
  state.counters["ratio"] = engine > 0.0 ? job / engine : 0.0;
  state.counters["wall_per_cpu"] = jobCpu > 0.0 ? job / jobCpu : 0.0;
}
BENCHMARK(BM_WriteFilesAgainstTheEngine)->Arg(1)->Arg(0)->ArgNames({"dry"})->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return bench_project::Main(argc, argv, TheWorld()); }
