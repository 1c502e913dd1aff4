// text_entry_bench.cpp — moving to the next text part in the text entry view, with and without an
// edit to store first.
//
// The plug-ins are configured by the automatic setup from the installation folder (where this
// binary runs); the application object works on the headless display in a private folder. The
// tutorial site, copied four times into one site, becomes the project with the destination
// language "english"; the view is made by the application object and shown in a window. One
// iteration is one "next part" as the user gives it (the button's view command): the pending
// edit is stored, the cursor moves, the file row, part row and both editors are filled anew and
// the command states are updated. Goal: under one screen frame (16 ms) in a Release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/application.h"
#include "app/ui_resources.h"
#include "autosetup.h"
#include "base/startup.h"
#include "gui/layout.h"
#include "morunatandem.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "tracekit.h"
#include "views/text_entry_view.h"
#include "win32/user.h"
#include "workflows/new_project.h"

namespace {

namespace fs = std::filesystem;

/// A private folder for the run: the current folder while the run lasts, removed at the end.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (fs::temp_directory_path() / "vexa-text-entry-bench-XXXXXX").string();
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

 private:
  fs::path root_;
  fs::path previous_;
};

struct World {
  bool ready = false;
  RunFolder folder;
  Owned<T_Application> app;
  std::unique_ptr<IDC_LayoutWindow> window;
  Owned<T_View> view;
};

World& TheWorld() {
  static World world;
  return world;
}

/// The system's own form of a host path.
std::string SystemForm(const fs::path& host) {
  std::string text = host.string();
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

/// Configures the plug-ins, makes the project and shows the view once.
bool Setup() {
  World& world = TheWorld();
  if (world.ready) return true;
  if (world.folder.root().empty() || !Base_Startup() || Moruna_Init() == 0) return false;
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"appkit*exp.so", "projectkit*exp.so", "objectstorage*exp.so", "markupreader*exp.so",
                              "markupstorage*exp.so", "markuptexter*exp.so", "markupwriter*exp.so"}) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  fs::current_path(world.folder.root());
  world.app = GetApplication();
  if (!world.app) return false;
  const fs::path site = world.folder.root() / "site";
  std::error_code failed;
  fs::create_directories(site, failed);
  if (failed) return false;
  for (int copy = 0; copy < 4; ++copy) {
    fs::copy(VEXA_TUTORIAL_SITE, site / ("teil" + std::to_string(copy)), fs::copy_options::recursive, failed);
    if (failed) return false;
  }
  if (!ScanFiles(nullptr, SystemForm(site).c_str(), "Deutsch", "Messung", "49", "", "")) return false;
  if (!world.app->AppendLanguage("english")) return false;
  world.view = world.app->CreateTextEntryView();
  if (!world.view) return false;
  world.window = std::make_unique<IDC_LayoutWindow>();
  world.window->AddChild(world.view->GetGadget());
  if (!world.window->Open()) return false;
  SetWindowPos(world.window->GetHwnd(), nullptr, 0, 0, 760, 520, SWP_NOZORDER);
  world.view->SetText("english", 1);
  world.view->OnShow();
  world.ready = true;
  return true;
}

void ReleaseWorld() {
  World& world = TheWorld();
  if (world.window) {
    world.window->Close();
    world.window->RemoveChild(world.view->GetGadget());
  }
  world.view = Owned<T_View>();
  world.window.reset();
  world.app = Owned<T_Application>();
  Application_EndGuard();
  FreeUiResources();
}

void BM_NextPart(benchmark::State& state) {
  if (!Setup()) {
    state.SkipWithError("the set-up failed");
    return;
  }
  auto* view = static_cast<T_TextEntryView*>(TheWorld().view.get());
  const bool edit = state.range(0) != 0;
  int64_t stored = 0;
  int64_t counter = 0;
  for (auto _ : state) {
    if (view->cursor().IsAtEnd()) {
      state.PauseTiming();
      T_TextEntryView::OnCommand(view, 3);
      state.ResumeTiming();
    }
    if (edit) {
      parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
      const std::string text = "Text " + std::to_string(++counter);
      parser_sym_ns::T_SymText::AppendSplitText(*block, text.c_str(), parser_sym_ns::SYM_NO_LIMIT);
      view->targetBox().SetContent(std::move(block));
      ++stored;
    }
    T_TextEntryView::OnCommand(view, 2);
  }
  state.counters["parts/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["stored"] = double(stored);
}
BENCHMARK(BM_NextPart)->Arg(0)->Arg(1)->ArgNames({"edit"})->Unit(benchmark::kMillisecond)->MinTime(0.5);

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
