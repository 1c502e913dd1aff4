// bench_project.h — what the benchmarks over a generated project share: a private run folder, the
// plug-ins configured from the installation folder, the application object on the headless
// display, and a site of 2,000 pages copied from the tutorial (20 folders of 100) scanned into a
// new project with the original language "Deutsch" and the destination language "english".
#ifndef BENCH_SUPPORT_BENCH_PROJECT_H
#define BENCH_SUPPORT_BENCH_PROJECT_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/application.h"
#include "base/owned.h"

namespace bench_project {

namespace fs = std::filesystem;

inline constexpr int kFolders = 20;
inline constexpr int kPagesPerFolder = 100;
inline constexpr int kPages = kFolders * kPagesPerFolder;

/// A private folder for the run (prefix "vexa-<name>-bench-"): the current folder while the run
/// lasts, removed at the end.
class RunFolder {
 public:
  explicit RunFolder(const char* name);
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const fs::path& root() const { return root_; }
  /// The system's own form of a host path.
  static std::string SystemForm(const fs::path& host);

 private:
  fs::path root_;
  fs::path previous_;
};

/// The run's folder, the application object and, when the set-up failed, why.
struct World {
  explicit World(const char* name) : folder(name) {}
  /// Start succeeded (End undoes it).
  bool started = false;
  /// Set by Start; a benchmark may keep it false until its own project is made.
  bool ready = false;
  RunFolder folder;
  Owned<T_Application> app;
  std::string problem;
};

/// Starts the base library and the framework, configures the plug-ins of the patterns and makes
/// the application object in the run folder, once (a second call answers as the first did);
/// false with a problem text.
bool Start(World& world, std::initializer_list<const char*> patterns);
/// Start, then the benchmark's own project made by makeProject in the run folder, once: ready
/// only when both succeeded, and a later call answers as the first did; false with a problem text
/// ("the project cannot be made" when makeProject answers false).
bool StartWithProject(World& world, std::initializer_list<const char*> patterns,
                      const std::function<bool(World&)>& makeProject);
/// Releases the application object and the plug-ins (after the last benchmark).
void End(World& world);
/// The benchmarks' main: the headless display chosen, the benchmarks of the program run, then
/// End (world); 1 for an argument the benchmark library does not know.
int Main(int argc, char** argv, World& world);

/// Scans the folder into a new current project of the application with the original language
/// "Deutsch" and the destination language "english"; the number of files entered (-1 on
/// failure).
int32_t ScanFolder(T_Application* app, const fs::path& folder);

/// Writes "<original> (en)" as the English text of every part of the page of file n of the
/// application's current project, and marks each part done; false when a part cannot be read or
/// stored.
bool TranslateFile(T_Application* app, int32_t n);

/// Copies the tutorial's pages (.html, .php, .jsp, in name order) into site as kFolders folders
/// "bereich<n>" of kPagesPerFolder pages "seite<m>", repeating them; the tutorial's pages in the
/// order used (empty when there are none).
std::vector<fs::path> CopyTutorialSite(const fs::path& site);

}  // namespace bench_project

#endif  // BENCH_SUPPORT_BENCH_PROJECT_H
