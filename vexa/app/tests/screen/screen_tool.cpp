// screen_tool.cpp — the on-screen tests' helpers: their start and end, the project, the main window
// at the size of its picture.
#include "screen/screen_tool.h"


#include "app/controller.h"
#include "app/default_settings.h"
#include "app/project_commands.h"
#include "app/ui_resources.h"
#include "tools/headless_tool.h"
#include "base/path.h"
#include "win32/user.h"

namespace screen_tool {

namespace {

std::string g_tool;

// The application object lives only as long as the command: it is gone before the program's end.
int RunCommand(int argc, char** argv, Command command) {
  Owned<T_Application> app = GetApplication();
  if (!app) return Fail("the application object could not be made");
  return command(app.get(), argc, argv);
}

// The main window sized so that what the screen shows of it (inside the desktop's frame, which
// draws the caption and the border) is width x height; the point where that part begins.
POINT SizeWindow(T_MainWindow* window, int width, int height) {
  HWND hwnd = window->GetHwnd();
  const DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD exStyle = DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style & ~(WS_VSCROLL | WS_HSCROLL), FALSE, exStyle & ~WS_EX_CLIENTEDGE);
  SetWindowPos(hwnd, nullptr, 0, 0, width + frame.right - frame.left, height + frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOMOVE);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  return POINT{outer.left - frame.left, outer.top - frame.top};
}

void Process(T_MainWindow* window) {
  IDC_LoopControl control{nullptr, false};
  window->frame().RunLoop(control);
}

}  // namespace

int Main(const char* tool, const char* usage, int argc, char** argv, Command command) {
  g_tool = tool;
  if (argc < 2) return Fail(usage);
  return HeadlessTool_Run(tool, [&] { return RunCommand(argc, argv, command); });
}

int Fail(const std::string& what) { return HeadlessTool_Fail(g_tool.c_str(), what); }

bool OpenProject(T_Application* app, const char* file) {
  char native[kPathBufferSize] = {};
  if (Path_ToNative(file, native, sizeof native) == nullptr) return false;
  app->WriteSetting("prj", "path", native, kScopeArchive);
  return OpenProjectCommand(app, false) == 1;
}

bool AddLanguage(T_Application* app, const char* name, std::string* id) {
  char buffer[256] = {};
  const char* made = app->Language2ID(name, buffer, int32_t(sizeof buffer));
  if (made == nullptr || !app->AppendLanguage(made)) return false;
  *id = made;
  app->SetModified(false);
  return true;
}

T_MainWindow* StartProgram(T_Application* app, const char* project) {
  auto* window = static_cast<T_MainWindow*>(app->GetMainWindow());
  if (window == nullptr) {
    Fail("no main window");
    return nullptr;
  }
  WriteDefaultSettings(app);
  InitPageTable();
  Controller_State().CurrentPage = 0;
  Controller_State().PageBuilt = kNoPageBuilt;
  window->Open();
  window->OnShow();
  ResetPageCommands(app, window);
  if (!OpenProject(app, project)) {
    Fail(std::string("the project \"") + project + "\" could not be opened");
    return nullptr;
  }
  return window;
}

POINT ShowPage(T_Application* app, T_MainWindow* window, int32_t page, int width, int height) {
  Controller_State().CurrentPage = page;
  UpdateProjectCommands(app, window);
  ComputePageEnables(app);
  SyncPageTabs(app, window);
  ResetPageCommands(app, window);
  Controller_State().PageBuilt = page;
  ProgramPages().build[page](window);
  const POINT origin = SizeWindow(window, width, height);
  for (int i = 0; i < 3; ++i) Process(window);
  return origin;
}

bool Middle(IDC_Win32GuiInterface& gadget, POINT origin, POINT* at) {
  HWND hwnd = gadget.GetHwnd();
  if (hwnd == nullptr || !IsWindowVisible(hwnd)) return false;
  RECT r{};
  GetWindowRect(hwnd, &r);
  *at = POINT{(r.left + r.right) / 2 - origin.x, (r.top + r.bottom) / 2 - origin.y};
  return true;
}

}  // namespace screen_tool
