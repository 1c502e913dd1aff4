// overview_bench.cpp — opening the overview over a generated project of 2,000 pages.
//
// The plug-ins are configured by the automatic setup from the installation folder (where this
// binary runs), the application object works on the headless display in a private folder. The
// project is the tutorial's pages copied into 20 folders of 100 with the destination language
// "english", in which the first page of every tutorial page kind is translated. Each iteration
// makes a new overview through the application object and loads it as showing it does: the first
// pass over every file through the texter engine and the overall list of the records; the goal is
// under one second for the 2,000 pages, so opening the overview never needs its progress window.
// The second pass (the words and characters of the original texts) is measured on its own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "support/bench_project.h"
#include "views/overview_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

bench_project::World& TheWorld() {
  static bench_project::World world("overview");
  return world;
}

/// The plug-ins, the application object and the project, once; false with a problem text.
bool Setup() {
  return bench_project::StartWithProject(
      TheWorld(),
      {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so", "markupstorage*exp.so",
       "markuptexter*exp.so", "markupwriter*exp.so"},
      [](bench_project::World& world) {
        const fs::path site = world.folder.root() / "site";
        const std::vector<fs::path> pages = bench_project::CopyTutorialSite(site);
        if (pages.empty() || bench_project::ScanFolder(world.app.get(), site) != bench_project::kPages) return false;
        for (size_t n = 0; n < pages.size(); ++n) {
          if (!bench_project::TranslateFile(world.app.get(), int32_t(n))) return false;
        }
        return true;
      });
}

void BM_OverviewFirstPass(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError(TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  int64_t files = 0;
  int64_t records = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Owned<T_View> view = app->CreateOverviewView();
    auto* overview = static_cast<T_OverviewView*>(view.get());
    overview->LoadAndShow();
    seconds += Seconds(start);
    files += bench_project::kPages;
    records += overview->statistics().Count();
    if (overview->viewMode() != T_OverviewView::kModeOverall || overview->statistics().Count() == 0) {
      state.SkipWithError("the overview did not load");
      return;
    }
  }
  state.counters["files"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
  state.counters["open_s"] = seconds / double(state.iterations());
  state.counters["records"] = double(records) / double(state.iterations());
}
BENCHMARK(BM_OverviewFirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OverviewSecondPass(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError(TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  int64_t files = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    Owned<T_View> view = app->CreateOverviewView();
    auto* overview = static_cast<T_OverviewView*>(view.get());
    overview->LoadAndShow();
    const Clock::time_point start = Clock::now();
    if (!overview->ComputeWordStatistics()) {
      state.SkipWithError("the second pass broke off");
      return;
    }
    seconds += Seconds(start);
    files += overview->statistics().Count();
  }
  state.counters["files"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
  state.counters["pass_s"] = seconds / double(state.iterations());
}
BENCHMARK(BM_OverviewSecondPass)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return bench_project::Main(argc, argv, TheWorld()); }
