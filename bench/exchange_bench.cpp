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
#include "workflows/exchange_drivers.h"
#include "workflows/text_cursor.h"
#include "workflows/texter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 20;
constexpr int kPagesPerFolder = 100;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

/// A private folder for the run: the current folder while the run lasts, removed at the end.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "vexa-exchange-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    previous_ = fs::current_path();
  }
  ~RunFolder() {
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const fs::path& root() const { return root_; }
  /// The system's own form of a host path.
  static std::string SystemForm(const fs::path& host) {
    std::string text = host.string();
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  }

 private:
  fs::path root_;
  fs::path previous_;
};

/// Scans the folder into a new current project of the application with the original language
/// "Deutsch"; the number of files entered (-1 on failure).
int32_t ScanFolder(T_Application* app, const fs::path& folder) {
  IteratorHolder appNode(app->AllocAppIterator());
  MorunaLibrary* appLibrary = Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr);
  const LibraryBase* appBase = appLibrary != nullptr ? Moruna_LibraryBase_j(appLibrary) : nullptr;
  if (appBase == nullptr) return -1;
#define APP(fn) Library_SlotAs<ApplicationFn_##fn>(appBase, ApplicationSlot_##fn)
#define PRJ(fn) Library_SlotAs<ProjectFn_##fn>(base, ProjectSlot_##fn)
  ApplicationHandle* handle = APP(Application_AllocHandle_tps)(appNode.get(), nullptr, nullptr);
  if (handle == nullptr) return -1;
  int32_t entered = -1;
  if (APP(Application_NewProject_h)(handle) != 0) {
    APP(Application_SetProjectVersion_his)(handle, 1, Version_Long() + 6);
    IteratorHolder project(APP(Application_CurrentProject_h)(handle));
    MorunaLibrary* projectLibrary = Moruna_OpenLibrary_tps(project.get(), nullptr, nullptr);
    const LibraryBase* base = projectLibrary != nullptr ? Moruna_LibraryBase_j(projectLibrary) : nullptr;
    ProjectHandle* h = base != nullptr ? PRJ(Project_AllocHandle_tps)(project.get(), nullptr, nullptr) : nullptr;
    if (h != nullptr) {
      PRJ(Project_SetScanPath_hs)(h, RunFolder::SystemForm(folder).c_str());
      PRJ(Project_SetSourceLanguage_hs)(h, "Deutsch");
      ProjectEntry* scanner = PRJ(Project_AllocScanner_h)(h);
      PRJ(Project_Free_h)(h);
      if (scanner != nullptr) {
        entered = 0;
        if (PRJ(Project_Begin_e)(scanner) == 1) {
          while (PRJ(Project_Next_e)(scanner) == 1) {
          }
          for (bool more = PRJ(Project_Begin_e)(scanner) == 1; more; more = PRJ(Project_Next_e)(scanner) == 1) {
            if (PRJ(Project_Append_ess)(scanner, nullptr, nullptr) == 1) ++entered;
          }
        }
        PRJ(Project_Free_e)(scanner);
      }
    }
  }
  APP(Application_Free_h)(handle);
#undef APP
#undef PRJ
  if (entered > 0 && (!app->AppendLanguage("Deutsch") || !app->AppendLanguage("english"))) return -1;
  return entered;
}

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

struct World {
  bool ready = false;
  bool project = false;
  RunFolder folder;
  Owned<T_Application> app;
  std::string problem;
};

World& TheWorld() {
  static World world;
  return world;
}

void ReleaseWorld() {
  World& world = TheWorld();
  world.app = Owned<T_Application>();
  Application_EndGuard();
  FreeUiResources();
}

/// Configures the plug-ins, makes the application object and the project once; false with a
/// problem text.
bool Setup() {
  World& world = TheWorld();
  if (world.ready) return true;
  if (!world.problem.empty()) return false;
  world.problem = "the set-up failed";
  if (world.folder.root().empty() || !Base_Startup() || Moruna_Init() == 0) return false;
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so",
                              "markupstorage*exp.so", "markuptexter*exp.so"}) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  fs::current_path(world.folder.root());
  world.app = GetApplication();
  if (!world.app) return false;
  T_Application* app = world.app.get();
  const fs::path site = world.folder.root() / "site";
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(VEXA_TUTORIAL_SITE)) {
    const std::string suffix = entry.path().extension().string();
    if (entry.is_regular_file() && (suffix == ".html" || suffix == ".php" || suffix == ".jsp")) {
      pages.push_back(entry.path());
    }
  }
  if (pages.empty()) return false;
  std::sort(pages.begin(), pages.end());
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = site / ("bereich" + std::to_string(folder));
    fs::create_directories(dir);
    for (int page = 0; page < kPagesPerFolder; ++page) {
      const fs::path& source = pages[size_t(folder * kPagesPerFolder + page) % pages.size()];
      fs::copy_file(source, dir / ("seite" + std::to_string(page) + source.extension().string()),
                    fs::copy_options::overwrite_existing);
    }
  }
  world.problem = "the project cannot be made";
  if (ScanFolder(app, site) != kFolders * kPagesPerFolder || !TranslateProject(app)) return false;
  world.problem.clear();
  world.ready = true;
  return true;
}

/// The export loop into the file: module, stream and list as the export driver sets them up.
bool ExportOnce(T_Application* app, const std::string& path) {
  Owned<ExportModule> module = app->MakeExportModule(0);
  Owned<T_TextStream> stream = app->OpenWriteStream(path.c_str());
  if (!module || !stream) return false;
  T_TextStream* output = stream.get();
  module->SetStream(stream);
  module->SetLanguage("english");
  module->SetOptions("dobfilter_off ");
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  return ExportAllFiles(app, nullptr, module.get(), &files) == 1 && output->Commit();
}

/// The import loop from the file, as the import driver runs it.
bool ImportOnce(T_Application* app, const std::string& path) {
  Owned<ImportModule> module = app->MakeImportModule(0);
  Owned<T_TextStream> stream = app->OpenReadStream(path.c_str());
  if (!module || !stream) return false;
  module->SetStream(stream);
  module->SetOption(true);
  module->SetLanguage("english");
  return module->Recognise() && RunImportModule(app, nullptr, path.c_str(), 0, module.get());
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

int main(int argc, char** argv) {
  setenv("VEXA_DISPLAY", "headless", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (TheWorld().ready) {
    ReleaseWorld();
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    Moruna_Cleanup();
  }
  return 0;
}
