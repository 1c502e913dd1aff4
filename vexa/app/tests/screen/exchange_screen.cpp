// exchange_screen.cpp — what the on-screen exchange test asks of the program before it acts on the
// screen: a project made ready for the round trip, and where the start button of the job pages is.
//
//   vexa_exchange_screen prepare PROJECT EXCHANGE_FILE OUTPUT_FOLDER
//       Opens the project file PROJECT as the program opens it, adds the destination language
//       "Englisch" as page "Sprachen" adds it, translates the parts of the first page that hold
//       inline markup (their markers kept, every letter in capitals), and keeps for the pages what a
//       user would enter in them: page "Export" the format "Ascii", the file EXCHANGE_FILE and the
//       language "Englisch"; page "Import" the same file and language (speculation on, as the
//       dialog has it); page "Schreiben" the language "Englisch", the folder OUTPUT_FOLDER and
//       "alle Dateien schreiben". The project is saved.
//   vexa_exchange_screen places PROJECT WIDTH HEIGHT
//         start X Y        the start button of pages "Export", "Import" and "Schreiben" (the result
//                          box's button takes its place), in the coordinates of the main window's
//                          picture on the screen (the part inside the desktop's frame, WIDTH x
//                          HEIGHT pixels)
//
// The program on the screen lays its windows out with the same window manager, the same layouts
// and the same fonts as the headless window system this tool runs on, so a window of the same size
// puts every gadget in the same place. The tool must lie in the program's installation folder (the
// plug-ins beside it are its own) and run in a folder of its own, where its configuration and
// settings go. Exit status 0, or 1 with a line on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/application.h"
#include "app/controller.h"
#include "app/default_settings.h"
#include "app/main_window.h"
#include "app/project_client.h"
#include "app/project_commands.h"
#include "app/ui_resources.h"
#include "base/path.h"
#include "base/startup.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/hostpath.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "tracekit.h"
#include "win32/user.h"
#include "workflows/texter.h"

namespace {

constexpr char kTool[] = "vexa_exchange_screen";
constexpr char kLanguage[] = "Englisch";
/// The pages the test starts: "Schreiben", "Export" and "Import".
constexpr int32_t kExportPage = 5;

std::string g_line;
std::string g_errors;
bool g_errorLine = false;

// The protocol's error lines, kept to explain a failure on standard error.
void CollectErrors(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    if (g_errorLine) g_line.append(text, size_t(length));
    return;
  }
  if (level != nullptr || id != nullptr) {
    g_errorLine = level != nullptr && std::string(level) == "error";
    g_line = g_errorLine && id != nullptr ? std::string(id) + ": " : std::string();
    return;
  }
  if (g_errorLine && !g_line.empty()) {
    g_errors += g_line;
    if (g_errors.back() != '\n') g_errors += '\n';
  }
  g_errorLine = false;
  g_line.clear();
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", kTool, what.c_str());
  if (!g_errors.empty()) std::fprintf(stderr, "%s", g_errors.c_str());
  return 1;
}

// The project opened as the program opens the one named on its command line.
bool OpenProject(T_Application* app, const char* file) {
  char native[kPathBufferSize] = {};
  if (Path_ToNative(file, native, sizeof native) == nullptr) return false;
  app->WriteSetting("prj", "path", native, kScopeArchive);
  return OpenProjectCommand(app, false) == 1;
}

// A host path in the form the program's fields and settings hold.
bool SystemForm(const char* host, std::string& out) { return Plat_FromHostPath(host, out); }

// Every text run of each part of index.html that holds a marker, in capitals, as its translation
// "in Arbeit".
int32_t TranslateMarkedParts(T_Application* app, const char* language) {
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen()) return -1;
  bool on = files.Begin();
  while (on) {
    char path[2048] = {};
    if (files.ReadString(path, int32_t(sizeof path)) && std::strcmp(path, "index.html") == 0) break;
    on = files.Next();
  }
  if (!on) return -1;
  T_Texter texter;
  texter.OpenFile(files, T_Texter::kModify);
  if (!texter.IsOpen()) return -1;
  int32_t translated = 0;
  for (bool on = texter.Begin(); on; on = texter.Next()) {
    parser_sym_ns::T_SymBlockPtr block = texter.NewOrgSymBlock();
    bool marked = false;
    for (int32_t i = 0; i < block->Count(); ++i) {
      marked |= block->At(i)->Type() == parser_sym_ns::SYM_TYPE_MARKUP;
    }
    if (!marked) continue;
    for (int32_t i = 0; i < block->Count(); ++i) {
      parser_sym_ns::T_Symbol* symbol = block->At(i);
      if (symbol->Type() != parser_sym_ns::SYM_TYPE_TEXT || symbol->CStr() == nullptr) continue;
      std::string text = symbol->CStr();
      for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      }
      symbol->SetText(0, text.c_str(), parser_sym_ns::SYM_NO_LIMIT);
    }
    texter.SetLanguage(language);
    if (!texter.Write(*block) || !texter.SetCondition(2)) return -1;
    texter.SetLanguage("");
    ++translated;
  }
  return translated;
}

int Prepare(T_Application* app, const char* project, const char* exchangeFile, const char* outputFolder) {
  WriteDefaultSettings(app);
  if (!OpenProject(app, project)) return Fail(std::string("the project \"") + project + "\" could not be opened");
  char buffer[256] = {};
  const char* id = app->Language2ID(kLanguage, buffer, int32_t(sizeof buffer));
  if (id == nullptr || !app->AppendLanguage(id)) return Fail("the language could not be added");
  const std::string language = id;
  if (TranslateMarkedParts(app, language.c_str()) <= 0) return Fail("no part of the first page was translated");
  std::string file;
  std::string output;
  if (!SystemForm(exchangeFile, file) || !SystemForm(outputFolder, output)) return Fail("a path has no system form");
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } settings[] = {
      {"exportprj", "category", "ascii"},  {"exportprj", "param1", "dobfilter_on "},
      {"exportprj", "path", file},         {"exportprj", "language", language},
      {"exportprj", "defined-language", ""},
      {"importprj", "category", "ascii"},  {"importprj", "param1", "spec_on "},
      {"importprj", "path", file},         {"importprj", "language", language},
      {"writeprj", "path", output},        {"writeprj", "language", language},
      {"writeprj", "vars", "all_files "},
  };
  for (const auto& setting : settings) {
    app->WriteSetting(setting.section, setting.key, setting.value.c_str(), kScopeBoth);
  }
  app->SetModified(true);
  if (!SaveProjectCommand(app, false)) return Fail("the project could not be saved");
  return 0;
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

int Places(T_Application* app, const char* project, int width, int height) {
  auto* window = static_cast<T_MainWindow*>(app->GetMainWindow());
  if (window == nullptr) return Fail("no main window");
  // The program's first steps, as RunApplication takes them.
  WriteDefaultSettings(app);
  InitPageTable();
  CurrentPage = 0;
  PageBuilt = kNoPageBuilt;
  window->Open();
  window->OnShow();
  ResetPageCommands(app, window);
  if (!OpenProject(app, project)) return Fail(std::string("the project \"") + project + "\" could not be opened");
  // Page "Export" as the controller turns to it, laid out at the size of the window on the screen.
  CurrentPage = kExportPage;
  UpdateProjectCommands(app, window);
  ComputePageEnables(app);
  SyncPageTabs(app, window);
  ResetPageCommands(app, window);
  PageBuilt = kExportPage;
  ProgramPages().build[kExportPage](window);
  const POINT origin = SizeWindow(window, width, height);
  for (int i = 0; i < 3; ++i) {
    IDC_LoopControl control{nullptr, false};
    window->frame().RunLoop(control);
  }
  HWND button = window->okButton().GetHwnd();
  if (button == nullptr || !IsWindowVisible(button)) return Fail("page \"Export\" shows no start button");
  RECT r{};
  GetWindowRect(button, &r);
  std::printf("start %ld %ld\n", long((r.left + r.right) / 2 - origin.x), long((r.top + r.bottom) / 2 - origin.y));
  window->SetView(Owned<T_View>());
  return 0;
}

int Run(int argc, char** argv) {
  Owned<T_Application> app = GetApplication();
  if (!app) return Fail("the application object could not be made");
  const std::string command = argv[1];
  if (command == "prepare" && argc == 5) return Prepare(app.get(), argv[2], argv[3], argv[4]);
  if (command == "places" && argc == 5) return Places(app.get(), argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  return Fail("usage: prepare PROJECT EXCHANGE_FILE OUTPUT_FOLDER | places PROJECT WIDTH HEIGHT");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: prepare PROJECT EXCHANGE_FILE OUTPUT_FOLDER | places PROJECT WIDTH HEIGHT");
  // Nothing of the tool is ever shown.
  setenv("VEXA_DISPLAY", "headless", 1);
  if (!Base_Startup()) {
    std::fprintf(stderr, "%s: out of memory\n", kTool);
    return 1;
  }
  int status = 1;
  if (Moruna_Init() != 1) {
    Fail("the object tree could not be made");
  } else {
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_Func_i(&CollectErrors);
    Moruna_SetApplicationType(1);
    if (Moruna_AutoConfigure() != 1) {
      Fail("the plug-ins could not be configured");
    } else {
      Moruna_InitPlugins();
      status = Run(argc, argv);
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
