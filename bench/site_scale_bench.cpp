// site_scale_bench.cpp — the program's workflows over generated sites of 1,000, 10,000 and 50,000
// pages, step by step, with the growth of each step from the smallest size to the largest.
//
// The plug-ins are configured by the automatic setup from the installation folder (where this
// binary runs); the application object works on the headless display in a private folder. Each
// size's site is generated once (see support/site_generator.h) and kept for the run; a step that
// needs the size's project makes it (a new project from the site, with one page in twenty
// translated into "english") or loads it from its saved file. The steps run in the order a user
// takes them: new project, save, load, the overview's first and second pass, the next text part in
// the text entry view at the end of the project, the find of a word that occurs once in the last
// page, speculation, the write of the whole site, the update after 1 % of the pages changed, the
// export and the import of the texts.
//
// Every step reports its time per operation, wall-clock ("ms/op") and processor time of the whole
// process ("cpu_ms/op"), the processor time per page ("cpu_us/page"), its peak memory per page byte
// (from the process's peak resident size, reset before the step, less the process's size before
// the first site was made: "mem/B"; less its size when the step began: "step_mem/B") and, for
// every size after the smallest one run, "growth" (its processor time per operation over the
// smallest size's; linear growth is the ratio of the page counts, "page_ratio"), "growth/linear"
// (1 is linear) and the same for the wall-clock time ("wall_growth/linear"). Save also reports the
// project file's size per page byte and the save rate, load the load rate and the memory that the
// open project keeps, export and import the exchange file's size per page byte.
//
// With VEXA_BENCH_SITE naming a folder, "site_scale/named_site" also makes and saves that site's
// project and reports the project file's size per page byte.
//
// The default run (and CI's) covers 1,000 pages; 10,000 and 50,000 pages run only when a benchmark
// filter names them (--benchmark_filter=/10000/, or ='/(1000|10000|50000)/' for the growth from the
// smallest size). A filter picks sizes by the benchmark's argument:
// site_scale/<step>/<pages>.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "app/project_client.h"
#include "gui/layout.h"
#include "support/bench_project.h"
#include "support/exchange_loops.h"
#include "support/site_generator.h"
#include "views/overview_view.h"
#include "views/text_entry_view.h"
#include "win32/user.h"
#include "workflows/new_project.h"
#include "workflows/project_update.h"
#include "workflows/speculation.h"
#include "workflows/texter.h"
#include "workflows/write_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench_project::ExportOnce;
using bench_project::ImportOnce;
using bench_project::RunFolder;
using bench_project::TranslateFile;

// Speculation and the overview still grow much faster than linearly (docs/performance.md): until
// they do not, 10,000 pages would outlast CI's time, so they run, like 50,000, when a filter names
// them.
constexpr int64_t kDefaultSizes[] = {1000};
constexpr int64_t kNamedSizes[] = {10000, 50000};
/// One page in this many gets its texts translated when the project is made.
constexpr int32_t kTranslatedEvery = 20;

bench_project::World& TheWorld() {
  static bench_project::World world("site-scale");
  return world;
}

/// One size's site and project files.
struct SizeState {
  site_generator::GeneratedSite site;
  fs::path root;
  fs::path siteFolder;
  fs::path projectFile;
  bool saved = false;
  bool exported = false;
};

/// A step's figures at the smallest size run: pages, wall-clock and processor seconds per operation.
struct Smallest {
  int64_t pages = 0;
  double wall = 0.0;
  double cpu = 0.0;
};

/// What the run keeps between steps.
struct Run {
  std::map<int64_t, SizeState> sizes;
  /// The size whose project is the application's current project (0 none).
  int64_t current = 0;
  int32_t updateRound = 0;
  /// The resident size in KB before the first site was made.
  int64_t baseKb = -1;
  /// Per step, the smallest size run.
  std::map<std::string, Smallest> smallest;
};

Run& TheRun() {
  static Run run;
  return run;
}

// The process's memory figures from /proc/self/status, in KB (-1 when unknown).
int64_t StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(key);
  while (std::getline(status, line)) {
    if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':') {
      return std::stoll(line.substr(length + 1));
    }
  }
  return -1;
}

// Lets the peak resident size start again from the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool Setup() {
  if (!bench_project::Start(TheWorld(), {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so",
                                         "markupreader*exp.so", "markupstorage*exp.so", "markuptexter*exp.so",
                                         "markupwriter*exp.so"})) {
    return false;
  }
  if (TheRun().baseKb < 0) TheRun().baseKb = StatusKb("VmRSS");
  return true;
}

SizeState& EnsureSite(int64_t pages) {
  SizeState& size = TheRun().sizes[pages];
  if (size.root.empty()) {
    size.root = TheWorld().folder.root() / ("size" + std::to_string(pages));
    size.siteFolder = size.root / "site";
    size.projectFile = size.root / "project" / "site.prj";
    fs::create_directories(size.projectFile.parent_path());
    site_generator::SiteShape shape;
    shape.pages = int32_t(pages);
    size.site = site_generator::GenerateSite(size.siteFolder, shape);
  }
  return size;
}

/// A new project from the size's site, as the new-project page makes it, with "english".
bool NewProject(const SizeState& size) {
  T_Application* app = TheWorld().app.get();
  return ScanFiles(nullptr, RunFolder::SystemForm(size.siteFolder).c_str(), "Deutsch", "Messung", "49", "", "") &&
         app->AppendLanguage("english");
}

/// Makes the size's project current: loaded from its file once saved, else made anew and partly
/// translated.
bool EnsureProject(int64_t pages) {
  SizeState& size = EnsureSite(pages);
  Run& run = TheRun();
  if (run.current == pages) return true;
  T_Application* app = TheWorld().app.get();
  app->CloseProject();
  run.current = 0;
  if (size.saved) {
    if (!app->LoadProject(RunFolder::SystemForm(size.projectFile).c_str())) return false;
  } else {
    if (!NewProject(size)) return false;
    for (int32_t n = 0; n < int32_t(pages); n += kTranslatedEvery) {
      if (!TranslateFile(app, n)) return false;
    }
  }
  run.current = pages;
  return true;
}

bool EnsureSaved(int64_t pages) {
  SizeState& size = EnsureSite(pages);
  if (size.saved) return true;
  if (!EnsureProject(pages) || !TheWorld().app->SaveProject(RunFolder::SystemForm(size.projectFile).c_str())) {
    return false;
  }
  size.saved = true;
  return true;
}

/// The figures of one step's run: the wall-clock and processor time of its timed operations
/// (the processor time of the whole process, helper threads included: on a loaded machine the
/// wall-clock time mostly measures the other processes) and the memory around them.
class StepMeter {
 public:
  StepMeter() {
    ResetPeak();
    startKb_ = StatusKb("VmRSS");
  }
  void Start() {
    wallMark_ = Clock::now();
    cpuMark_ = std::clock();
  }
  void Stop() {
    cpu_ += double(std::clock() - cpuMark_) / CLOCKS_PER_SEC;
    wall_ += std::chrono::duration<double>(Clock::now() - wallMark_).count();
    ++operations_;
  }
  /// Units of work per processor second, for `units` per operation.
  double Rate(double units) const { return cpu_ > 0.0 ? units * double(operations_) / cpu_ : 0.0; }
  /// Sets the counters of the step.
  void Report(benchmark::State& state, const char* step, int64_t pages, int64_t siteBytes) const {
    const int64_t peakKb = StatusKb("VmHWM");
    const double wall = operations_ > 0 ? wall_ / double(operations_) : 0.0;
    const double cpu = operations_ > 0 ? cpu_ / double(operations_) : 0.0;
    state.counters["pages"] = double(pages);
    state.counters["ms/op"] = wall * 1e3;
    state.counters["cpu_ms/op"] = cpu * 1e3;
    state.counters["cpu_us/page"] = cpu * 1e6 / double(pages);
    if (peakKb >= 0 && siteBytes > 0) {
      state.counters["mem/B"] = double(peakKb - TheRun().baseKb) * 1024.0 / double(siteBytes);
      state.counters["step_mem/B"] = double(peakKb - startKb_) * 1024.0 / double(siteBytes);
    }
    auto [entry, first] = TheRun().smallest.try_emplace(step, Smallest{pages, wall, cpu});
    if (!first && entry->second.pages > pages) entry->second = Smallest{pages, wall, cpu};
    const Smallest& small = entry->second;
    if (small.pages < pages && small.cpu > 0.0 && small.wall > 0.0) {
      const double pageRatio = double(pages) / double(small.pages);
      state.counters["page_ratio"] = pageRatio;
      state.counters["growth"] = cpu / small.cpu;
      state.counters["growth/linear"] = cpu / small.cpu / pageRatio;
      state.counters["wall_growth/linear"] = wall / small.wall / pageRatio;
    }
  }

 private:
  Clock::time_point wallMark_;
  std::clock_t cpuMark_ = 0;
  double wall_ = 0.0;
  double cpu_ = 0.0;
  int64_t operations_ = 0;
  int64_t startKb_ = 0;
};

// The steps. Each takes the state and the page count; a failure ends the step with its reason.

void NewProjectStep(benchmark::State& state, int64_t pages) {
  SizeState& size = EnsureSite(pages);
  T_Application* app = TheWorld().app.get();
  StepMeter meter;
  for (auto _ : state) {
    state.PauseTiming();
    app->CloseProject();
    TheRun().current = 0;
    state.ResumeTiming();
    meter.Start();
    if (!NewProject(size)) return state.SkipWithError("the new project was not made");
    meter.Stop();
  }
  meter.Report(state, "new_project", pages, size.site.bytes);
  state.counters["site_MB"] = double(size.site.bytes) / 1e6;
  // The later steps work on this project with its share of translations.
  for (int32_t n = 0; n < int32_t(pages); n += kTranslatedEvery) {
    if (!TranslateFile(app, n)) return state.SkipWithError("the translations were not stored");
  }
  TheRun().current = pages;
  size.saved = false;
  size.exported = false;
}

/// The bytes of every file in the folder.
int64_t FolderBytes(const fs::path& folder) {
  int64_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += int64_t(entry.file_size());
  }
  return bytes;
}

void SaveStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  SizeState& size = TheRun().sizes[pages];
  const std::string file = RunFolder::SystemForm(size.projectFile);
  StepMeter meter;
  for (auto _ : state) {
    meter.Start();
    if (!TheWorld().app->SaveProject(file.c_str())) return state.SkipWithError("the project was not saved");
    meter.Stop();
  }
  size.saved = true;
  meter.Report(state, "save", pages, size.site.bytes);
  const int64_t projectBytes = FolderBytes(size.projectFile.parent_path());
  state.counters["project/B"] = double(projectBytes) / double(size.site.bytes);
  state.counters["save_MB/s"] = meter.Rate(double(projectBytes)) / 1e6;
}

void LoadStep(benchmark::State& state, int64_t pages) {
  if (!EnsureSaved(pages)) return state.SkipWithError("the project was not saved");
  SizeState& size = TheRun().sizes[pages];
  T_Application* app = TheWorld().app.get();
  const std::string file = RunFolder::SystemForm(size.projectFile);
  StepMeter meter;
  for (auto _ : state) {
    state.PauseTiming();
    app->CloseProject();
    TheRun().current = 0;
    state.ResumeTiming();
    meter.Start();
    if (!app->LoadProject(file.c_str())) return state.SkipWithError("the project was not loaded");
    meter.Stop();
    TheRun().current = pages;
  }
  meter.Report(state, "load", pages, size.site.bytes);
  const int64_t projectBytes = FolderBytes(size.projectFile.parent_path());
  state.counters["load_MB/s"] = meter.Rate(double(projectBytes)) / 1e6;
  // What the open project keeps, beside the peak of loading it.
  state.counters["open_mem/B"] = double(StatusKb("VmRSS") - TheRun().baseKb) * 1024.0 / double(size.site.bytes);
}

void OverviewStep(benchmark::State& state, int64_t pages, bool second) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  T_Application* app = TheWorld().app.get();
  StepMeter meter;
  for (auto _ : state) {
    if (second) state.PauseTiming();
    meter.Start();
    Owned<T_View> view = app->CreateOverviewView();
    auto* overview = static_cast<T_OverviewView*>(view.get());
    overview->LoadAndShow();
    if (overview->statistics().Count() == 0) return state.SkipWithError("the overview did not load");
    if (second) {
      state.ResumeTiming();
      meter.Start();
      if (!overview->ComputeWordStatistics()) return state.SkipWithError("the second pass broke off");
    }
    meter.Stop();
  }
  meter.Report(state, second ? "overview_second" : "overview_first", pages, TheRun().sizes[pages].site.bytes);
}

/// The text entry view shown in a window over the current project, as the text entry page shows it.
class EntryWindow {
 public:
  EntryWindow() {
    T_Application* app = TheWorld().app.get();
    view_ = app->CreateTextEntryView();
    if (!view_) return;
    window_ = std::make_unique<IDC_LayoutWindow>();
    window_->AddChild(view_->GetGadget());
    if (!window_->Open()) return;
    SetWindowPos(window_->GetHwnd(), nullptr, 0, 0, 760, 520, SWP_NOZORDER);
    view_->SetText("english", 1);
    view_->OnShow();
    open_ = true;
  }
  ~EntryWindow() {
    if (window_) {
      window_->Close();
      if (view_) window_->RemoveChild(view_->GetGadget());
    }
    view_ = Owned<T_View>();
  }
  EntryWindow(const EntryWindow&) = delete;
  EntryWindow& operator=(const EntryWindow&) = delete;

  bool open() const { return open_; }
  T_TextEntryView* view() { return static_cast<T_TextEntryView*>(view_.get()); }

 private:
  Owned<T_View> view_;
  std::unique_ptr<IDC_LayoutWindow> window_;
  bool open_ = false;
};

int32_t FileCount(T_Application* app) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  return files.IsOpen() ? files.NumOf() : -1;
}

void NextPartStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  const int32_t files = FileCount(TheWorld().app.get());
  EntryWindow entry;
  if (!entry.open() || files < 2) return state.SkipWithError("the text entry view was not shown");
  T_TextEntryView* view = entry.view();
  // The last two pages of the project: each move crosses parts and, now and then, a file.
  view->GoToFile(files - 2);
  StepMeter meter;
  for (auto _ : state) {
    if (view->cursor().IsAtEnd()) {
      state.PauseTiming();
      view->GoToFile(files - 2);
      state.ResumeTiming();
    }
    meter.Start();
    T_TextEntryView::OnCommand(view, 2);
    meter.Stop();
  }
  meter.Report(state, "next_part", pages, TheRun().sizes[pages].site.bytes);
}

void FindStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  const int32_t files = FileCount(TheWorld().app.get());
  EntryWindow entry;
  if (!entry.open() || files < 1) return state.SkipWithError("the text entry view was not shown");
  T_TextEntryView* view = entry.view();
  const std::string& word = TheRun().sizes[pages].site.uniqueWord;
  StepMeter meter;
  for (auto _ : state) {
    state.PauseTiming();
    view->GoToFirst();
    // As the find dialog leaves the search: the word, over the rest of the project, in the
    // original texts (the source editor).
    view->search().ResetFilters();
    view->search().SetPattern(word.c_str());
    view->search().SetOptions("all");
    view->activeEditor = 1;
    view->searchEditor = 1;
    state.ResumeTiming();
    meter.Start();
    view->FindFromHere();
    meter.Stop();
    if (view->cursor().FileIndex() != files - 1 || !view->search().Found()) {
      return state.SkipWithError("the word was not found in the last page");
    }
  }
  meter.Report(state, "find", pages, TheRun().sizes[pages].site.bytes);
}

void SpeculationStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  StepMeter meter;
  int64_t distributed = 0;
  for (auto _ : state) {
    meter.Start();
    {
      // The speculator's own clean-up belongs to the step.
      T_Speculator speculator;
      speculator.SetMode(T_Speculator::kModeBlanksLower);
      speculator.SetSourceLanguage("Deutsch");
      speculator.SetTargetLanguage("english");
      speculator.SetProject(TheWorld().app.get());
      if (!speculator.Begin()) return state.SkipWithError("the speculation did not begin");
      while (speculator.Step()) {
      }
      distributed += speculator.Distributed();
    }
    meter.Stop();
  }
  meter.Report(state, "speculation", pages, TheRun().sizes[pages].site.bytes);
  state.counters["distributed"] = double(distributed) / double(state.iterations());
}

void WriteStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  SizeState& size = TheRun().sizes[pages];
  const std::string out = RunFolder::SystemForm(size.root / "out");
  StepMeter meter;
  for (auto _ : state) {
    PString report;
    meter.Start();
    if (!WriteFiles(&report, nullptr, out.c_str(), "english", "", "all_files ")) {
      return state.SkipWithError("the site was not written");
    }
    meter.Stop();
  }
  meter.Report(state, "write", pages, size.site.bytes);
}

void UpdateStep(benchmark::State& state, int64_t pages) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  SizeState& size = TheRun().sizes[pages];
  T_Application* app = TheWorld().app.get();
  StepMeter meter;
  int64_t merged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const size_t changed = site_generator::ChangePages(size.siteFolder, &size.site, TheRun().updateRound++).size();
    state.ResumeTiming();
    meter.Start();
    T_ProjectUpdate update(app);
    if (!update.Open() || !update.Scan() || !update.Run()) return state.SkipWithError("the update failed");
    meter.Stop();
    if (size_t(update.MergedCount()) != changed) return state.SkipWithError("the update missed changed pages");
    merged += update.MergedCount();
  }
  // The project no longer matches its saved file.
  size.saved = false;
  meter.Report(state, "update", pages, size.site.bytes);
  state.counters["merged"] = double(merged) / double(state.iterations());
}

void ExchangeStep(benchmark::State& state, int64_t pages, bool import) {
  if (!EnsureProject(pages)) return state.SkipWithError("the project was not made");
  SizeState& size = TheRun().sizes[pages];
  T_Application* app = TheWorld().app.get();
  const std::string path = RunFolder::SystemForm(size.root / "texts.txt");
  if (import && !size.exported && !ExportOnce(app, path)) return state.SkipWithError("the export failed");
  StepMeter meter;
  for (auto _ : state) {
    meter.Start();
    if (!(import ? ImportOnce(app, path) : ExportOnce(app, path))) {
      return state.SkipWithError(import ? "the import failed" : "the export failed");
    }
    meter.Stop();
  }
  size.exported = true;
  meter.Report(state, import ? "import" : "export", pages, size.site.bytes);
  state.counters["file/B"] = double(fs::file_size(size.root / "texts.txt")) / double(size.site.bytes);
}

// A site named by VEXA_BENCH_SITE (a software manual, for instance): its project made as the
// new-project page makes it and saved, then every page translated and saved again; the project
// file's size per byte of the pages it holds, new ("new_project/B") and translated ("project/B").
void NamedSiteStep(benchmark::State& state, const fs::path& site) {
  T_Application* app = TheWorld().app.get();
  const fs::path file = TheWorld().folder.root() / "named" / "site.prj";
  fs::create_directories(file.parent_path());
  int32_t pages = 0;
  int64_t newBytes = 0;
  for (auto _ : state) {
    app->CloseProject();
    TheRun().current = 0;
    if (!ScanFiles(nullptr, RunFolder::SystemForm(site).c_str(), "Deutsch", "Messung", "49", "", "") ||
        !app->AppendLanguage("english")) {
      return state.SkipWithError("no project was made from the site");
    }
    if (!app->SaveProject(RunFolder::SystemForm(file).c_str())) return state.SkipWithError("the project was not saved");
    newBytes = int64_t(fs::file_size(file));
    T_ProjectFiles files;
    files.Open(app, T_ProjectFiles::kRead);
    pages = files.IsOpen() ? files.NumOf() : 0;
    for (int32_t n = 0; n < pages; ++n) {
      if (!TranslateFile(app, n)) return state.SkipWithError("a page could not be translated");
    }
    if (!app->SaveProject(RunFolder::SystemForm(file).c_str())) return state.SkipWithError("the project was not saved");
  }
  // The pages the project holds, by the paths it keeps (relative to the site, in the system's form).
  int64_t pageBytes = 0;
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  char name[1024];
  for (bool on = files.IsOpen() && files.Begin(); on; on = files.Next()) {
    if (!files.ReadString(name, sizeof name)) return state.SkipWithError("a file name cannot be read");
    std::string relative = name;
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    std::error_code error;
    const auto bytes = fs::file_size(site / relative, error);
    if (!error) pageBytes += int64_t(bytes);
  }
  if (pageBytes == 0) return state.SkipWithError("the project holds no pages");
  state.counters["pages"] = pages;
  state.counters["site_MB"] = double(pageBytes) / 1e6;
  state.counters["new_project/B"] = double(newBytes) / double(pageBytes);
  state.counters["project/B"] = double(fs::file_size(file)) / double(pageBytes);
}

using StepFunction = void (*)(benchmark::State&, int64_t);

struct Step {
  const char* name;
  StepFunction run;
  /// Timed operations per run (the interactive steps repeat, the others run once).
  int64_t iterations;
};

const Step kSteps[] = {
    {"new_project", NewProjectStep, 1},
    {"save", SaveStep, 1},
    {"load", LoadStep, 1},
    {"overview_first", [](benchmark::State& s, int64_t p) { OverviewStep(s, p, false); }, 1},
    {"overview_second", [](benchmark::State& s, int64_t p) { OverviewStep(s, p, true); }, 1},
    {"next_part", NextPartStep, 50},
    {"find", FindStep, 3},
    {"speculation", SpeculationStep, 1},
    {"write", WriteStep, 1},
    {"update", UpdateStep, 1},
    {"export", [](benchmark::State& s, int64_t p) { ExchangeStep(s, p, false); }, 1},
    {"import", [](benchmark::State& s, int64_t p) { ExchangeStep(s, p, true); }, 1},
};

void RegisterSize(int64_t pages) {
  for (const Step& step : kSteps) {
    const StepFunction run = step.run;
    benchmark::RegisterBenchmark((std::string("site_scale/") + step.name).c_str(),
                                 [run](benchmark::State& state) {
                                   if (!Setup()) return state.SkipWithError(TheWorld().problem.c_str());
                                   try {
                                     run(state, state.range(0));
                                   } catch (const std::exception& failure) {
                                     state.SkipWithError(failure.what());
                                   }
                                 })
        ->Arg(pages)
        ->Iterations(step.iterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

/// Whether a benchmark filter among the arguments names a size.
bool SizeAsked(int argc, char** argv, int64_t size) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::string prefix = "--benchmark_filter=";
    const bool filter = argument.compare(0, prefix.size(), prefix) == 0;
    if (filter && argument.find(std::to_string(size)) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Sizes in ascending order: every step's smallest size runs before its larger ones.
  for (int64_t pages : kDefaultSizes) RegisterSize(pages);
  for (int64_t pages : kNamedSizes) {
    if (SizeAsked(argc, argv, pages)) RegisterSize(pages);
  }
  // After every size: it leaves the named site's project current.
  if (const char* site = std::getenv("VEXA_BENCH_SITE"); site != nullptr && *site != '\0') {
    benchmark::RegisterBenchmark("site_scale/named_site",
                                 [folder = fs::path(site)](benchmark::State& state) {
                                   if (!Setup()) return state.SkipWithError(TheWorld().problem.c_str());
                                   NamedSiteStep(state, folder);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return bench_project::Main(argc, argv, TheWorld());
}
