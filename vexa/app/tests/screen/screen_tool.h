// screen_tool.h — what the helpers of the on-screen tests share: the program's start and end
// around one command on the headless window system, the protocol's error lines kept to explain a
// failure, the project opened and a destination language added as the program does it, and the
// main window laid out at the size its picture has on the screen.
//
// The program on the screen lays its windows out with the same window manager, the same layouts
// and the same fonts as the headless window system the helpers run on, so a window of the same
// size puts every gadget in the same place.
#ifndef VEXA_APP_TESTS_SCREEN_SCREEN_TOOL_H
#define VEXA_APP_TESTS_SCREEN_SCREEN_TOOL_H

#include <cstdint>
#include <string>

#include "app/application.h"
#include "app/main_window.h"
#include "gui/gadget.h"
#include "win32/types.h"

namespace screen_tool {

/// A helper's command: the application object and the command line (argv[1] the command).
using Command = int (*)(T_Application* app, int argc, char** argv);

/// The helper's whole run: with a command on its command line, the object tree and the plug-ins
/// are set up as the program sets them up, on the headless window system (nothing of the helper
/// is ever shown), without a protocol file or debug output of its own, and the command runs; its
/// exit status. Without one, the usage ("usage: ...") goes to standard error. `tool` begins every
/// line Fail writes.
int Main(const char* tool, const char* usage, int argc, char** argv, Command command);

/// Writes "tool: what" and the protocol's error lines collected so far to standard error; 1.
int Fail(const std::string& what);

/// The project file opened as the program opens the one named on its command line.
bool OpenProject(T_Application* app, const char* file);

/// The destination language `name` added as page "Sprachen" adds it, its id in *id; the project
/// is left unmodified (a helper that keeps the language saves the project itself).
bool AddLanguage(T_Application* app, const char* name, std::string* id);

/// The main window as the program's first steps leave it (RunApplication's: the default settings,
/// the page table, the window open and shown) with the project file opened; null after a line
/// on standard error.
T_MainWindow* StartProgram(T_Application* app, const char* project);

/// The page as the controller turns to it, laid out with the main window sized so that the part
/// the screen shows inside the desktop's frame is width x height; where that part begins.
POINT ShowPage(T_Application* app, T_MainWindow* window, int32_t page, int width, int height);

/// The middle of a gadget's window, in the coordinates of the picture on the screen whose part
/// begins at origin; false when it has no window or is not shown.
bool Middle(IDC_Win32GuiInterface& gadget, POINT origin, POINT* at);

}  // namespace screen_tool

#endif  // VEXA_APP_TESTS_SCREEN_SCREEN_TOOL_H
