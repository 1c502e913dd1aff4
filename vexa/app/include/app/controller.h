// controller.h — the application controller: the program's outer loop over the eight pages of the
// main window, the menu commands that belong to no page, and the state the project commands share.
//
// The main window shows one page at a time. A page builder puts the page's view into the main
// window, the page's action waits on it until the user answers (a menu command, another page, the
// page's own result), and the controller decides what comes next, until the user quits. Everything
// runs on the one GUI thread; protocol lines go to the channel "main".
#ifndef VEXA_APP_CONTROLLER_H
#define VEXA_APP_CONTROLLER_H

#include <cstdint>

class T_Application;
class T_View;
struct IDC_ImageRef;

inline constexpr int32_t kPageCount = 8;
/// The page-built value that means "no page built": the next turn builds the current page afresh.
inline constexpr int32_t kNoPageBuilt = 8;
inline constexpr int32_t kPathBufferSize = 2048;

/// One page of the page table.
struct PageEntry {
  const char* name = nullptr;
  const IDC_ImageRef* image = nullptr;
  bool enabled = false;  ///< the main window has an entry for the page
  bool wanted = false;   ///< it should have one
};

/// What the controller shares with the project commands: the controller's part of the
/// application layer's state, which holds it from the start of the process to its end.
struct T_ControllerState {
  /// The page the controller shows next (0 to 7); the project commands set it too.
  int32_t CurrentPage = 0;
  /// The page whose view the main window holds, kNoPageBuilt for none.
  int32_t PageBuilt = kNoPageBuilt;
  /// The buffer of the setting "prj"/"path", shared with the project commands.
  char PathBuffer[kPathBufferSize] = {};
  /// The eight pages, by index: "Einlesen", "Texteingabe", "Schreiben", "Sprachen", "Übersicht",
  /// "Export", "Import", "Aktualisierung".
  PageEntry PageTable[kPageCount] = {};
};
/// The controller's state, for the tests that set up or read back a turn of the controller.
T_ControllerState& Controller_State();

/// The builders and actions of the pages as the controller calls them, by page index. The builders of
/// pages 0 and 2 are called without preset path and language; the action of page 0 is followed by
/// storeNewProjectSettings and, when reading may go on, readNewProject.
struct PageFunctions {
  bool (*build[kPageCount])(T_View* mainWindow);
  bool (*run[kPageCount])(T_View* mainWindow);
  void (*storeNewProjectSettings)(T_View* mainWindow);
  bool (*readNewProject)(T_View* mainWindow);
};
/// The program's own pages (pages.h).
const PageFunctions& ProgramPages();
/// The pages the controller calls from now on; null gives the program's own back. The page state
/// machine's tests put pages of their own here, whose answers they choose.
void SetPageFunctions(const PageFunctions* pages);

/// The whole run: returns when the user has quit, after a fatal failure, or at once without an
/// application object. projectFile (the stored path form, or null) becomes the last project.
void RunApplication(const char* projectFile);

/// Names and images of the eight entries; both flags cleared.
void InitPageTable();
/// Every page is wanted while there is a current project, only page 0 without one.
void ComputePageEnables(T_Application* app);
/// Brings the main window's page entries in line with the wanted flags (only when some flag
/// differs), falls back to page 0 when the current page has no entry, and selects the current page.
void SyncPageTabs(T_Application* app, T_View* mainWindow);
/// Disables the page-specific commands and hides the three tool panels; builders enable their own.
void ResetPageCommands(T_Application* app, T_View* mainWindow);
/// Close, save and save-as are enabled exactly while there is a current project.
void UpdateProjectCommands(T_Application* app, T_View* mainWindow);
/// Runs the current page's action, then the menu command that ended its wait, and decides the next
/// current page.
void HandlePageAction(T_Application* app, T_View* mainWindow);
/// Carries out the command that ended the main window's wait; false when it is none of the
/// controller's own (nothing is done then).
bool HandleMenuCommand(T_Application* app, T_View* mainWindow);
/// The modal "Über ..." window with the information panel.
void AboutCommand(T_Application* app);

#endif  // VEXA_APP_CONTROLLER_H
