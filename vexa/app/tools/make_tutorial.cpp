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
#include <string>

#include "app/application.h"
#include "app/default_settings.h"
#include "app/pages.h"
#include "app/project_commands.h"
#include "tools/headless_tool.h"
#include "base/dir.h"
#include "base/file.h"
#include "base/path.h"

namespace {

constexpr char kTool[] = "vexa_tutorial";
constexpr int32_t kPathSize = 2048;

void Fail(const std::string& what) { HeadlessTool_Fail(kTool, what); }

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

int main() { return HeadlessTool_Run(kTool, MakeProject); }
