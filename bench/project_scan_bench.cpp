// project_scan_bench.cpp — scanning a site of 2,000 pages into a new project, in pages per second.
//
// The automatic setup configures the project plug-in, the object store, the reader and the
// markup store from the installation folder (where this binary runs), as the program does. The
// site is made once in a temporary folder from the tutorial's pages: 20 folders of 100 pages
// each, every page a copy of one of the tutorial's. One iteration makes a project node, drives
// the scanner through both passes as a host does (the folder pass, then Append and Next for
// every file) and removes the node again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "autosetup.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "projectkit.h"
#include "testsupport/scratch_folder.h"
#include "tracekit.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 20;
constexpr int kPagesPerFolder = 100;
constexpr const char* kNode = "projectscanbench";

const LibraryBase* g_project = nullptr;

/// The library's operations through its base block.
ProjectApi Project() { return {g_project}; }

// Configures the plug-ins once for the whole run; false when the setup fails.
bool Configure() {
  if (g_project != nullptr) return true;
  if (!Base_Startup() || Moruna_Init() == 0) return false;
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so",
                              "markupstorage*exp.so"}) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  MorunaLibrary* library = Moruna_OpenLibrary_ys(nullptr, PROJECT_TYPE_NAME);
  if (library == nullptr) return false;
  g_project = Moruna_LibraryBase_j(library);
  return g_project != nullptr;
}

// The generated site: made on first use, removed when the process ends.
class GeneratedSite {
 public:
  GeneratedSite() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(VEXA_TUTORIAL_SITE)) {
      const std::string suffix = entry.path().extension().string();
      if (entry.is_regular_file() && (suffix == ".html" || suffix == ".php" || suffix == ".jsp")) {
        pages.push_back(entry.path());
      }
    }
    if (pages.empty()) return;
    scratch_.emplace("vexa_project_scan_bench");
    root_ = scratch_->Path();
    for (int folder = 0; folder < kFolders; ++folder) {
      const fs::path dir = root_ / ("bereich" + std::to_string(folder));
      fs::create_directories(dir);
      for (int page = 0; page < kPagesPerFolder; ++page) {
        const fs::path& source = pages[static_cast<size_t>(folder * kPagesPerFolder + page) % pages.size()];
        const fs::path target = dir / ("seite" + std::to_string(page) + source.extension().string());
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
      }
    }
    systemPath_ = root_.string();
    for (char& c : systemPath_) {
      if (c == '/') c = '\\';
    }
  }
  ~GeneratedSite() = default;
  GeneratedSite(const GeneratedSite&) = delete;
  GeneratedSite& operator=(const GeneratedSite&) = delete;

  /// The site folder in the system's own form; empty when it could not be made.
  const std::string& path() const { return systemPath_; }

 private:
  std::optional<vexa_testing::ScratchFolder> scratch_;
  fs::path root_;
  std::string systemPath_;
};

// One whole scan into a new project node; the number of pages entered, or -1 on failure.
int64_t ScanOnce(const std::string& site) {
  if (Project().Project_Make_tps(nullptr, nullptr, kNode) != 1) return -1;
  int64_t entered = -1;
  if (ProjectHandle* h = Project().Project_AllocHandle_tps(nullptr, nullptr, kNode)) {
    Project().Project_SetScanPath_hs(h, site.c_str());
    Project().Project_SetSourceLanguage_hs(h, "german");
    ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
    Project().Project_Free_h(h);
    if (scanner != nullptr) {
      if (Project().Project_Begin_e(scanner) == 1) {
        while (Project().Project_Next_e(scanner) == 1) {
        }
        entered = 0;
        for (bool more = Project().Project_Begin_e(scanner) == 1; more; more = Project().Project_Next_e(scanner) == 1) {
          if (Project().Project_Append_ess(scanner, nullptr, nullptr) != 1) {
            entered = -1;
            break;
          }
          ++entered;
        }
      }
      Project().Project_Free_e(scanner);
    }
  }
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  return entered;
}

void BM_ScanGeneratedSite(benchmark::State& state) {
  if (!Configure()) {
    state.SkipWithError("the plug-ins cannot be configured");
    return;
  }
  static GeneratedSite site;
  if (site.path().empty()) {
    state.SkipWithError("the site cannot be made from the tutorial pages");
    return;
  }
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  int64_t pages = 0;
  for (auto _ : state) {
    const int64_t entered = ScanOnce(site.path());
    if (entered != kFolders * kPagesPerFolder) {
      state.SkipWithError(("the scan entered " + std::to_string(entered) + " pages").c_str());
      return;
    }
    pages += entered;
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanGeneratedSite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The plug-ins are given back before the process ends, as the program does.
  if (g_project != nullptr) {
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    Moruna_Cleanup();
  }
  return 0;
}
