// exchange_bench.cpp — the export and the import of exchange files against a plain walk over the
// same texts.
//
// The plug-ins are configured by the automatic setup from the installation folder (where this
// binary runs), the application object works on the headless display in a private folder, as in
// the workflows' tests. One project is made once: a site of 2,000 pages copied from the tutorial
// (20 folders of 100) with the destination language "english", in which every part of every
// page has a text of its own. Each iteration walks the project's parts once, reading every
// part's id and English text as the export does, then exports the texts in the "ascii" variant
// through the export loop, then imports that file again through the import loop (every text is
// stored once more). Each benchmark reports its own time, the walk's time measured in the same
// iteration, their ratio (goal: at most 2) and the texts per second; the import also reports a
// walk that stores every text again as the import does, which shows how much of the import is the
// engine's writing.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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
#include "tracekit.h"
#include "workflows/text_cursor.h"
#include "workflows/texter.h"
#include "support/bench_project.h"
#include "support/exchange_loops.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench_project::ExportOnce;
using bench_project::ImportOnce;
using bench_project::kFolders;
using bench_project::kPagesPerFolder;
using bench_project::RunFolder;
using bench_project::ScanFolder;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// Writes "<original> (en)" as the English text of every part of every page, in work.
bool TranslateProject(T_Application* app) {
  T_TextCursor cursor;
  cursor.SetOpenMode(T_Texter::kModify);
  cursor.Attach(app);
  cursor.SetSkipEmptyFiles(true);
  std::vector<char> buffer(1 << 16);
  for (bool on = cursor.First(); on; on = cursor.Next()) {
    T_Texter& texter = cursor.texter();
    if (!texter.ReadOriginalString(buffer.data(), int32_t(buffer.size()))) return false;
    const std::string text = std::string(buffer.data()) + " (en)";
    texter.SetLanguage("english");
    if (!texter.WriteString(text.c_str()) || !texter.SetCondition(kConditionInWork)) return false;
  }
  return true;
}

/// The plain walk: every part's id and English text, through a text cursor.
int64_t WalkProject(T_Application* app) {
  T_TextCursor cursor;
  cursor.Attach(app);
  cursor.SetSkipEmptyFiles(true);
  std::vector<char> buffer(16000);
  char id[64];
  int64_t parts = 0;
  for (bool on = cursor.First(); on; on = cursor.Next()) {
    T_Texter& texter = cursor.texter();
    texter.SetLanguage("english");
    benchmark::DoNotOptimize(texter.ReadID(id, int32_t(sizeof id)));
    benchmark::DoNotOptimize(texter.ReadString(buffer.data(), int32_t(buffer.size())));
    ++parts;
  }
  return parts;
}

/// The walk that stores: every part's id and English text read, and the text stored again with
/// the state "imported", as the import stores it.
int64_t StoreWalk(T_Application* app) {
  T_TextCursor cursor;
  cursor.SetOpenMode(T_Texter::kModify);
  cursor.Attach(app);
  cursor.SetSkipEmptyFiles(true);
  std::vector<char> buffer(16000);
  char id[64];
  int64_t parts = 0;
  for (bool on = cursor.First(); on; on = cursor.Next()) {
    T_Texter& texter = cursor.texter();
    texter.SetLanguage("english");
    benchmark::DoNotOptimize(texter.ReadID(id, int32_t(sizeof id)));
    if (texter.ReadString(buffer.data(), int32_t(buffer.size()))) {
      texter.WriteString(buffer.data());
      texter.SetCondition(kConditionImported);
    }
    ++parts;
  }
  return parts;
}

bench_project::World& TheWorld() {
  static bench_project::World world("exchange");
  return world;
}

/// Configures the plug-ins, makes the application object and the project once; false with a
/// problem text.
bool Setup() {
  return bench_project::StartWithProject(
      TheWorld(),
      {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so", "markupstorage*exp.so",
       "markuptexter*exp.so"},
      [](bench_project::World& world) {
        T_Application* app = world.app.get();
        const fs::path site = world.folder.root() / "site";
        if (bench_project::CopyTutorialSite(site).empty()) return false;
        return ScanFolder(app, site) == kFolders * kPagesPerFolder && TranslateProject(app);
      });
}

void BM_ExportAgainstAWalk(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError(TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  const std::string path = RunFolder::SystemForm(TheWorld().folder.root() / "export.txt");
  double walk = 0.0;
  double work = 0.0;
  int64_t parts = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    parts += WalkProject(app);
    walk += Seconds(start);
    start = Clock::now();
    if (!ExportOnce(app, path)) {
      state.SkipWithError("the export failed");
      return;
    }
    work += Seconds(start);
  }
  state.counters["texts_per_s"] = work > 0.0 ? double(parts) / work : 0.0;
  state.counters["walk_s"] = walk / double(state.iterations());
  state.counters["export_s"] = work / double(state.iterations());
  state.counters["ratio"] = walk > 0.0 ? work / walk : 0.0;
}
BENCHMARK(BM_ExportAgainstAWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportAgainstAWalk(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError(TheWorld().problem.c_str());
    return;
  }
  T_Application* app = TheWorld().app.get();
  const std::string path = RunFolder::SystemForm(TheWorld().folder.root() / "import.txt");
  if (!ExportOnce(app, path)) {
    state.SkipWithError("the export failed");
    return;
  }
  double walk = 0.0;
  double storeWalk = 0.0;
  double work = 0.0;
  int64_t parts = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    parts += WalkProject(app);
    walk += Seconds(start);
    start = Clock::now();
    StoreWalk(app);
    storeWalk += Seconds(start);
    start = Clock::now();
    if (!ImportOnce(app, path)) {
      state.SkipWithError("the import failed");
      return;
    }
    work += Seconds(start);
  }
  state.counters["texts_per_s"] = work > 0.0 ? double(parts) / work : 0.0;
  state.counters["walk_s"] = walk / double(state.iterations());
  state.counters["store_walk_s"] = storeWalk / double(state.iterations());
  state.counters["import_s"] = work / double(state.iterations());
  state.counters["ratio"] = walk > 0.0 ? work / walk : 0.0;
  // What storing every text costs the walk alone: the part of the import the engine's writes take.
  state.counters["ratio_to_store_walk"] = storeWalk > 0.0 ? work / storeWalk : 0.0;
}
BENCHMARK(BM_ImportAgainstAWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return bench_project::Main(argc, argv, TheWorld()); }
