// make_tutorial.cpp — the tutorial tool: makes the tutorial project from the shipped sample site
// with the program's own code, as a user would on page "Einlesen".
//
// Run from the installation folder (the plug-ins it loads lie beside it) with the folder that holds
// "tutorial\Sitorama\de" as its current folder, on the headless window system. It writes the
// start-up defaults, builds page "Einlesen", which shows them (site "tutorial\Sitorama\de",
// original language "Deutsch", code 49), switches the working copy off, reads the site as the page
// does and saves the project under the default project name "tutorial\Sitorama.prj" (kept in
// the project with its full path, as "Sichern als ..." keeps it) with the program's save command. An existing project file (perhaps holding the user's translations) is
// never replaced. Exit status 0 when the project exists afterwards; 1 with a line on standard
// error when the site could not be read, the project not saved, or the program not started.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/default_settings.h"
#include "app/pages.h"
#include "app/project_commands.h"
#include "app/ui_resources.h"
#include "tools/protocol_errors.h"
#include "base/dir.h"
#include "base/file.h"
#include "base/path.h"
#include "base/startup.h"
#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

constexpr char kTool[] = "vexa_tutorial";
constexpr int32_t kPathSize = 2048;

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTool, what.c_str());
  if (!ProtocolErrors_Text().empty()) std::fprintf(stderr, "%s", ProtocolErrors_Text().c_str());
}

// Everything between the program's start and its end; the exit status.
int MakeProject() {
  Owned<T_Application> app = GetApplication();
  if (!app) {
    Fail("the application object could not be made (see the protocol lines above)");
    return 1;
  }
  T_View* mainWindow = app->GetMainWindow();
  WriteDefaultSettings(app.get());
  char project[kPathSize] = {};
  if (!app->ReadSetting("prj", "default.path", project, kPathSize, nullptr, kScopeArchive) || project[0] == '\0') {
    Fail("the default project name is missing");
    return 1;
  }
  if (File_Exists(project)) {
    std::printf("%s: \"%s\" exists and is left as it is\n", kTool, project);
    return 0;
  }

  // Page "Einlesen" with the values it shows, the working copy switched off.
  BuildNewProjectPage(mainWindow, nullptr, nullptr);
  T_View* panel = mainWindow->GetView();
  if (panel == nullptr || panel->GetText(0) == nullptr) {
    Fail("page \"Einlesen\" could not be built");
    return 1;
  }
  const std::string site = panel->GetText(0);
  std::string options = panel->GetText(4) != nullptr ? panel->GetText(4) : "";
  for (std::string::size_type at; (at = options.find("use_copydir ")) != std::string::npos;) options.erase(at, 12);
  panel->SetText(options.c_str(), 4);
  StoreNewProjectSettings(mainWindow);
  if (!ReadNewProject(mainWindow)) {
    Fail("the tutorial site \"" + site + "\" could not be read");
    return 1;
  }
  app->SetModified(true);

  // Saved as "Sichern als ..." with the default name saves it: under the full path the file
  // dialog hands back, which the project then keeps as its own name.
  char fullPath[kPathSize] = {};
  if (!Dir_GetCurrent(fullPath, kPathSize) || !Path_Join(fullPath, project, kPathSize)) {
    Fail(std::string("the full path of \"") + project + "\" is too long");
    return 1;
  }
  app->WriteSetting("prj", "path", fullPath, kScopeBoth);
  if (!SaveProjectCommand(app.get(), false)) {
    Fail(std::string("the project \"") + project + "\" could not be saved");
    return 1;
  }
  std::printf("%s: the tutorial project \"%s\" was made from \"%s\"\n", kTool, fullPath, site.c_str());
  return 0;
}

}  // namespace

int main() {
  // The window system's back end is chosen on first use: nothing of the tool is ever shown.
  setenv("VEXA_DISPLAY", "headless", 1);
  if (!Base_Startup()) {
    std::fprintf(stderr, "%s: out of memory\n", kTool);
    return 1;
  }
  int status = 1;
  if (Moruna_Init() != 1) {
    Fail("the object tree could not be made");
  } else {
    // No protocol file and no debug output: the program's own protocol in the same folder stays
    // the program's; the error lines are kept to explain a failure.
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_Func_i(&ProtocolErrors_Collect);
    Moruna_SetApplicationType(1);
    if (Moruna_AutoConfigure() != 1) {
      Fail("the plug-ins could not be configured");
    } else {
      Moruna_InitPlugins();
      status = MakeProject();
      Application_EndGuard();
      FreeUiResources();
      Moruna_CleanupPlugins();
    }
    Observer_Func_i(nullptr);
    Moruna_Cleanup();
  }
  std::fflush(stdout);
  Base_Shutdown();
  return status;
}
