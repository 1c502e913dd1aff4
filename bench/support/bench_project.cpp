// bench_project.cpp — the run folder, the set-up and the generated site of the benchmarks over a
// project.
#include "support/bench_project.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include <benchmark/benchmark.h>

#include "app/project_client.h"
#include "app/ui_resources.h"
#include "autosetup.h"
#include "base/startup.h"
#include "morunatandem.h"
#include "support/scan_project.h"
#include "tracekit.h"
#include "workflows/texter.h"

namespace bench_project {

// Gives a benchmark run its temporary folder, its started library and application object, and the
// projects it works on. Start brings these up in a fixed order and StartWithProject adds a project
// on top; both keep their outcome in World, so a set-up that failed is not tried again by the next
// benchmark. CopyTutorialSite, ScanFolder and TranslateFile produce the pages, the project and its
// English texts. Main runs the benchmarks and then End, which does nothing unless Start got
// through; the folder itself goes later, with the World that holds it.
RunFolder::RunFolder(const char* name) {
  std::string pattern = (fs::temp_directory_path() / ("vexa-" + std::string(name) + "-bench-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  root_ = pattern;
  previous_ = fs::current_path();
}

// Steps back to the earlier folder before deleting, so that the process does not stand in a folder
// being removed. Errors are dropped because a destructor must not throw.
RunFolder::~RunFolder() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string RunFolder::SystemForm(const fs::path& host) {
  std::string text = host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

bool Start(World& world, std::initializer_list<const char*> patterns) {
  if (world.started) return true;
  if (!world.problem.empty()) return false;
  // Set before the first step, so every early return, or an exception from current_path, leaves a
  // reason behind; the check above then turns later calls away.
  world.problem = "the set-up failed";
  if (world.folder.root().empty() || !Base_Startup() || Moruna_Init() == 0) return false;
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : patterns) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  // Comes after the patterns and before GetApplication, so the application object is made with the
  // run folder as the current one.
  fs::current_path(world.folder.root());
  world.app = GetApplication();
  if (!world.app) return false;
  world.problem.clear();
  world.started = true;
  world.ready = true;
  return true;
}

bool StartWithProject(World& world, std::initializer_list<const char*> patterns,
                      const std::function<bool(World&)>& makeProject) {
  if (world.ready) return true;
  // Started but not ready means that an earlier makeProject failed; it is not run a second time on
  // a half-made project.
  if (world.started || !Start(world, patterns)) return false;
  // Ready once the project is made too.
  world.ready = false;
  world.problem = "the project cannot be made";
  if (!makeProject(world)) return false;
  world.problem.clear();
  world.ready = true;
  return true;
}

int Main(int argc, char** argv, World& world) {
  // The display is chosen on the window system's first use: headless, before anything else.
  setenv("VEXA_DISPLAY", "headless", 1);
  // Takes the flags it knows out of argv; whatever is left besides the program name ends the run
  // with 1 before a benchmark starts.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  End(world);
  return 0;
}

void End(World& world) {
  if (!world.started) return;
  // The application object is released first, while the framework it was made on is still up.
  world.app = Owned<T_Application>();
  Application_EndGuard();
  FreeUiResources();
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  Moruna_Cleanup();
  world.started = false;
  world.ready = false;
}

int32_t ScanFolder(T_Application* app, const fs::path& folder) {
  const int32_t entered = ScanFolderIntoNewProject(app, RunFolder::SystemForm(folder).c_str());
  // An empty scan returns 0 and leaves the languages out.
  if (entered > 0 && (!app->AppendLanguage("Deutsch") || !app->AppendLanguage("english"))) return -1;
  return entered;
}

bool TranslateFile(T_Application* app, int32_t n) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen() || !files.BeginAt(n)) return false;
  T_Texter texter;
  texter.OpenFile(files, T_Texter::kModify);
  texter.SetLanguage("english");
  std::vector<char> buffer(1 << 18);
  // A page without parts skips the loop and counts as translated.
  for (bool on = texter.Begin(); on; on = texter.Next()) {
    if (!texter.ReadOriginalString(buffer.data(), int32_t(buffer.size()))) return false;
    const std::string text = std::string(buffer.data()) + " (en)";
    if (!texter.WriteString(text.c_str()) || !texter.SetCondition(kConditionDone)) return false;
  }
  return true;
}

std::vector<fs::path> CopyTutorialSite(const fs::path& site) {
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(VEXA_TUTORIAL_SITE)) {
    const std::string suffix = entry.path().extension().string();
    if (entry.is_regular_file() && (suffix == ".html" || suffix == ".php" || suffix == ".jsp")) {
      pages.push_back(entry.path());
    }
  }
  if (pages.empty()) return pages;
  // Directory order is unspecified; sorting makes page m of folder n the same source on each run.
  std::sort(pages.begin(), pages.end());
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = site / ("bereich" + std::to_string(folder));
    fs::create_directories(dir);
    for (int page = 0; page < kPagesPerFolder; ++page) {
      // Counts on across folders: with 7 tutorial pages, folder 1 page 0 takes 100 % 7, the third
      // page.
      const fs::path& source = pages[size_t(folder * kPagesPerFolder + page) % pages.size()];
      fs::copy_file(source, dir / ("seite" + std::to_string(page) + source.extension().string()),
                    fs::copy_options::overwrite_existing);
    }
  }
  return pages;
}

}  // namespace bench_project
