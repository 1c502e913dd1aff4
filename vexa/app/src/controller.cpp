// controller.cpp — RunApplication and the page state machine.
#include "app/controller.h"

#include "app/application.h"
#include "app/default_settings.h"
#include "app/project_commands.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "app_state.h"
#include "base/dir.h"
#include "base/file.h"
#include "base/fmt.h"
#include "base/path.h"
#include "gui/gadget.h"
#include "trace/trace.h"

namespace {

// Drives the program from start to end: RunApplication prepares the settings and the page table,
// may open a project, and then stays in Turn until the user quits. Each turn brings commands,
// title and tabs in line with the project, builds the current page if it is not the built one, and
// lets HandlePageAction run it and choose the next page. The steps talk through the controller
// state in App_State(), above all CurrentPage and PageBuilt. Setting PageBuilt to kNoPageBuilt is
// how a step asks for a rebuild. The pages themselves are reached through a table of functions
// that can be exchanged.
constexpr char kTrace[] = "main";

// Looked up afresh at each call, so a table set through SetPageFunctions counts from the next call
// on.
const PageFunctions& Pages() {
  const PageFunctions* pages = App_State().pages;
  return pages != nullptr ? *pages : ProgramPages();
}

// The commands a page view answers itself; every page builder enables its own.
constexpr int32_t kPageCommands[] = {7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
// Close, save, save as.
constexpr int32_t kProjectCommands[] = {3, 4, 5};

bool HasProject(T_Application* app) {
  IteratorHolder project(app->CurrentProject());
  return project.get() != nullptr;
}

// A page without a build function is left as it is; Turn has already marked it as built by then.
void BuildCurrentPage(T_View* mainWindow) {
  T_ControllerState& controller = App_State().controller;
  if (controller.CurrentPage < 0 || controller.CurrentPage >= kPageCount) return;
  if (auto build = Pages().build[controller.CurrentPage]; build != nullptr) build(mainWindow);
}

// The index is not checked here: callers pass only page numbers from the cases of
// HandlePageAction. A missing run function counts as false.
bool RunPage(int32_t page, T_View* mainWindow) {
  auto run = Pages().run[page];
  return run != nullptr && run(mainWindow);
}

// "help/de/index.htm" below the current folder, as an absolute path, so the browser gets a
// complete file address whatever folder it starts in.
void HelpCommand(T_Application* app) {
  char folder[kPathBufferSize];
  if (!Dir_GetCurrent(folder, int32_t(sizeof folder))) return;
  char help[kPathBufferSize];
  // A result as large as the buffer means the folder was cut, and the command ends without opening
  // anything.
  if (Str_NPrintf(help, sizeof help, "%s", folder) >= int32_t(sizeof help)) return;
  if (!Path_Join(help, "help\\de\\index.htm", sizeof help)) return;
  T_UrlLauncher launcher(app);
  launcher.OpenUrl(help);
}

// Whether the path names a file (not a folder) that exists.
bool IsExistingFile(const char* path) {
  if (path[0] == '\0') return false;
  const int32_t attributes = File_GetAttributes(path);
  return attributes != -1 && (attributes & FILE_ATTR_DIRECTORY) == 0;
}

// The turns of the page state machine, until the user quits and no question holds the program.
void Turn(T_Application* app, T_View* mainWindow) {
  T_ControllerState& controller = App_State().controller;
  for (;;) {
    UpdateProjectCommands(app, mainWindow);
    app->ReadSetting("prj", "path", controller.PathBuffer, kPathBufferSize, "[Neu]", kScopeProject);
    mainWindow->SetTitle(controller.PathBuffer);
    // The wanted flags must be fresh before SyncPageTabs compares them with the enabled ones.
    // SyncPageTabs may also move CurrentPage, so the test for a rebuild comes after both.
    ComputePageEnables(app);
    SyncPageTabs(app, mainWindow);
    if (controller.PageBuilt == controller.CurrentPage) {
      mainWindow->Open();
    } else {
      // Commands and panels of the previous page are switched off first, so that the new page's
      // builder starts from a known state and turns on just its own.
      ResetPageCommands(app, mainWindow);
      controller.PageBuilt = controller.CurrentPage;
      BuildCurrentPage(mainWindow);
    }
    HandlePageAction(app, mainWindow);
    if (!mainWindow->IsQuitRequested()) continue;
    // The question is asked only for a modified project; a false answer drops the quit and starts
    // another turn.
    if (app->IsModified() && !SaveFirstQuestion(app)) continue;
    return;
  }
}

}  // namespace

// Stores the pointer without copying, so the table must outlive its use; nullptr goes back to
// ProgramPages().
void SetPageFunctions(const PageFunctions* pages) { App_State().pages = pages; }

void InitPageTable() {
  static const char* const kNames[kPageCount] = {
      "Einlesen", "Texteingabe", "Schreiben", "Sprachen", VEXA_TEXT("Übersicht"), "Export", "Import", "Aktualisierung",
  };
  T_ControllerState& controller = App_State().controller;
  T_UiResources* resources = GetUiResources();
  for (int32_t i = 0; i < kPageCount; ++i) {
    controller.PageTable[i].name = kNames[i];
    controller.PageTable[i].image = resources->Medium(kPageImages[i]);
    // With both flags false, the first ComputePageEnables makes at least page 0 differ, and
    // SyncPageTabs then fills the empty tabs.
    controller.PageTable[i].enabled = false;
    controller.PageTable[i].wanted = false;
  }
}

void ComputePageEnables(T_Application* app) {
  T_ControllerState& controller = App_State().controller;
  const bool project = HasProject(app);
  // Page 0 is offered even without a project; the others need one.
  for (int32_t i = 0; i < kPageCount; ++i) controller.PageTable[i].wanted = project || i == 0;
}

// Rebuilds the tabs as a whole as soon as one page differs. When a project closes while page 4 is
// current, only page 0 is added again, and CurrentPage falls back from 4 to 0.
void SyncPageTabs(T_Application*, T_View* mainWindow) {
  T_ControllerState& controller = App_State().controller;
  bool differs = false;
  for (const PageEntry& entry : controller.PageTable) differs = differs || entry.enabled != entry.wanted;
  if (differs) {
    mainWindow->ClearTabs(-1);
    for (int32_t i = 0; i < kPageCount; ++i) {
      controller.PageTable[i].enabled = controller.PageTable[i].wanted;
      if (!controller.PageTable[i].enabled) continue;
      // The image goes first, because the main window's SetText uses the image set last for the
      // tab it adds.
      mainWindow->SetTabImage(controller.PageTable[i].image, i);
      mainWindow->SetText(controller.PageTable[i].name, i);
    }
  }
  if (controller.CurrentPage < 0 || controller.CurrentPage >= kPageCount ||
      !controller.PageTable[controller.CurrentPage].enabled) {
    controller.CurrentPage = 0;
  }
  // Runs even when the tabs stay the same, since the page may have changed by itself.
  mainWindow->SetCurrentPage(controller.CurrentPage);
}

void ResetPageCommands(T_Application*, T_View* mainWindow) {
  for (int32_t id : kPageCommands) mainWindow->EnableCommand(id, false);
  for (int32_t panel = 1; panel <= 3; ++panel) mainWindow->ShowPanel(panel, false);
}

void UpdateProjectCommands(T_Application* app, T_View* mainWindow) {
  const bool project = HasProject(app);
  for (int32_t id : kProjectCommands) mainWindow->EnableCommand(id, project);
}

// Runs the current page and settles which page comes next. "finished" means that the page chose no
// successor, so the page selected in the window is taken.
void HandlePageAction(T_Application* app, T_View* mainWindow) {
  T_ControllerState& controller = App_State().controller;
  bool finished = false;
  switch (controller.CurrentPage) {
    case 0: {
      const bool started = RunPage(0, mainWindow);
      const bool goOn = started && SaveFirstQuestion(app);
      // The page's entries are stored whatever the answers were, and before readNewProject starts.
      if (Pages().storeNewProjectSettings != nullptr) Pages().storeNewProjectSettings(mainWindow);
      if (goOn) {
        // Cleared before reading, so the page is built anew even if the reading fails and page 0
        // stays current.
        controller.PageBuilt = kNoPageBuilt;
        if (Pages().readNewProject != nullptr && Pages().readNewProject(mainWindow)) {
          app->SetModified(true);
          controller.CurrentPage = 3;
        } else {
          finished = true;
        }
      } else {
        finished = true;
      }
      break;
    }
    case 1:
    case 3:
      RunPage(controller.CurrentPage, mainWindow);
      finished = true;
      break;
    case 2:
    case 5:
    case 6:
    case 7:
      // A true result asks for a rebuild on the next turn, even if the same page stays selected.
      if (RunPage(controller.CurrentPage, mainWindow)) controller.PageBuilt = kNoPageBuilt;
      finished = true;
      break;
    case 4:
      if (RunPage(4, mainWindow)) {
        controller.CurrentPage = 1;
      } else {
        finished = true;
      }
      break;
    default:
      break;
  }
  // The menu command is handled first on every path. If it was one of ours, the window's selection
  // is ignored; otherwise "Close" would set page 0 and lose it again at once.
  if (!HandleMenuCommand(app, mainWindow) && finished) controller.CurrentPage = mainWindow->GetCurrentPage();
  mainWindow->OnHide();
}

// Returns true for every id with a case, even when the user declines the save question; only an
// unlisted id gives false.
bool HandleMenuCommand(T_Application* app, T_View* mainWindow) {
  T_ControllerState& controller = App_State().controller;
  // The main window stores its placement here and passes the call to the page view, so both happen
  // before a command saves or closes the project.
  mainWindow->OnHide();
  mainWindow->Refresh();
  const int32_t command = mainWindow->GetCommand();
  switch (command) {
    case 1:
    case 3:
      if (!SaveFirstQuestion(app)) break;
      Trace_Printf(kTrace, command == 1 ? "New Project\n" : "Close Project\n");
      CloseProjectCommand(app);
      controller.CurrentPage = 0;
      break;
    case 2:
      // After a successful open, OnShow applies the window placement that is now stored.
      if (OpenProjectCommand(app, true) == 1) mainWindow->OnShow();
      break;
    case 4:
      SaveProjectCommand(app, false);
      break;
    case 5:
      SaveProjectCommand(app, true);
      break;
    case 11:
      AboutCommand(app);
      break;
    case 26:
      MailCommand(app);
      break;
    case 27:
      HomepageCommand(app);
      break;
    case 28:
      HelpCommand(app);
      break;
    case 29:
      OnlineUpdateCommand(app);
      break;
    case 30:
      OnlineNewsCommand(app);
      break;
    default:
      return false;
  }
  return true;
}

void AboutCommand(T_Application* app) {
  Owned<T_View> window = app->CreateBusyWindow();
  window->ShowOkButton(true);
  window->SetOption(true);
  window->SetTitle(VEXA_TEXT("Über ..."));
  window->SetView(app->CreateInfoPanel());
  window->Open();
  window->WaitOk();
}

void RunApplication(const char* projectFile) {
  Owned<T_Application> app = GetApplication();
  if (!app) return;
  T_View* mainWindow = app->GetMainWindow();
  if (mainWindow == nullptr) return;
  T_ControllerState& controller = App_State().controller;
  // The whole run sits in the one handler: a settings failure in the first steps ends the program
  // as cleanly as one in a page.
  try {
    WriteDefaultSettings(app.get());
    InitPageTable();
    if (projectFile != nullptr) {
      char native[kPathBufferSize];
      Path_ToNative(projectFile, native, sizeof native);
      // The given file goes through the same setting as the remembered project, so the reading
      // below serves both cases.
      app->WriteSetting("prj", "path", native, kScopeArchive);
    }
    controller.CurrentPage = 0;
    controller.PageBuilt = kNoPageBuilt;
    mainWindow->Open();
    mainWindow->OnShow();
    ResetPageCommands(app.get(), mainWindow);
    // Holding Shift starts without a project, even when a file was given. A path that is no longer
    // an existing file is passed over without a message.
    if (!IDC_IsShiftDown() &&
        app->ReadSetting("prj", "path", controller.PathBuffer, kPathBufferSize, nullptr, kScopeArchive) &&
        IsExistingFile(controller.PathBuffer)) {
      OpenProjectCommand(app.get(), false);
    }
    Turn(app.get(), mainWindow);
  } catch (main_ns::error_type error) {
    Trace_Error(kTrace, "Fatal error=%d\n", static_cast<int>(error));
    ShowErrorWithCode(app.get(), error, "*** FATAL ***");
  } catch (...) {
    Trace_Error(kTrace, "Fatal\n");
    ShowErrorMessage(app.get(), "*** FATAL ***");
  }
  // Reached after a normal end and after a caught error: the page view goes while the window and
  // the application still exist.
  mainWindow->SetView(Owned<T_View>());
  app.Reset();
}
