// screen_translator.cpp — what the on-screen translation test asks of the program before it acts on
// the screen: where the pages put what it clicks, and which keys translate a page's first parts.
//
//   vexa_screen_translator places PROJECT WIDTH HEIGHT
//       The points the test clicks, in the coordinates of the main window's picture on the screen
//       (the part of the window inside the desktop's frame, WIDTH x HEIGHT pixels), one per line:
//         add X Y          page "Sprachen": the button that adds a language
//         target X Y       page "Texteingabe": the translation editor, below its text
//         language X Y N   page "Schreiben": the language chooser, and the Down presses that take
//                          it from the language it shows to "Englisch"
//         answer X Y       page "Schreiben": the start button (the result box's button takes its
//                          place)
//   vexa_screen_translator plan PROJECT PARTS
//         file PATH        the file the text entry page shows first (its path in the project)
//         keys KEYSYM ...  one line per part, for the first PARTS parts of that file ("all": every
//                          part of it): the keys that select each run of text in the translation
//                          editor and type its pseudo-translation over it, then Ctrl+Right, which
//                          stores the part and shows the next one (xdotool's key names)
//         text TEXT        after each keys line, the texts typed for that part (UTF-8), one line each
//
// The program on the screen lays its windows out with the same window manager, the same layouts
// and the same fonts as the headless window system this tool runs on, so a window of the same
// size puts every gadget in the same place. The tool builds the pages as the controller builds
// them, on the project file PROJECT with the destination language "Englisch" added in memory, as
// the test adds it on the screen; nothing is saved. It must lie in the program's installation
// folder (the plug-ins beside it are its own) and run in a folder of its own, where its
// configuration and settings go. Exit status 0, or 1 with a line on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The keysyms' names only: the tool itself never speaks to a display.
#define XK_MISCELLANY
#define XK_LATIN1
#define XK_LATIN2
#define XK_LATIN9
#define XK_PUBLISHING
#define XK_TECHNICAL
#define XK_CURRENCY
#include <X11/keysymdef.h>

#include "app/application.h"
#include "app/controller.h"
#include "app/default_settings.h"
#include "app/main_window.h"
#include "app/pages.h"
#include "app/project_client.h"
#include "app/project_commands.h"
#include "app/ui_resources.h"
#include "base/path.h"
#include "base/startup.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/charset.h"
#include "support/pseudo_translation.h"
#include "support/typed_translation.h"
#include "symstream/sym_block.h"
#include "tracekit.h"
#include "views/languages_view.h"
#include "views/text_entry_view.h"
#include "views/write_options_panel.h"
#include "win32/listbox.h"
#include "win32/user.h"
#include "workflows/texter.h"

namespace {

constexpr char kTool[] = "vexa_screen_translator";
constexpr char kLanguage[] = "Englisch";

// The protocol's error lines, kept to explain a failure on standard error.
std::string g_line;
std::string g_errors;
bool g_errorLine = false;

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

// ---------------------------------------------------------------------------------------------
// The project
// ---------------------------------------------------------------------------------------------

// The project opened as the program opens the one named on its command line.
bool OpenProject(T_Application* app, const char* file) {
  char native[kPathBufferSize] = {};
  if (Path_ToNative(file, native, sizeof native) == nullptr) return false;
  app->WriteSetting("prj", "path", native, kScopeArchive);
  return OpenProjectCommand(app, false) == 1;
}

// The destination language, added as page "Sprachen" adds it; the project stays unmodified.
bool AddLanguage(T_Application* app, std::string* id) {
  char buffer[256] = {};
  const char* made = app->Language2ID(kLanguage, buffer, int32_t(sizeof buffer));
  if (made == nullptr || !app->AppendLanguage(made)) return false;
  *id = made;
  app->SetModified(false);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------------------------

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

// A page as the controller turns to it, laid out at the size of the window on the screen.
POINT ShowPage(T_Application* app, T_MainWindow* window, int32_t page, int width, int height) {
  CurrentPage = page;
  UpdateProjectCommands(app, window);
  ComputePageEnables(app);
  SyncPageTabs(app, window);
  ResetPageCommands(app, window);
  PageBuilt = page;
  ProgramPages().build[page](window);
  const POINT origin = SizeWindow(window, width, height);
  for (int i = 0; i < 3; ++i) Process(window);
  return origin;
}

// The middle of a gadget's window, in the coordinates of the picture on the screen; false when it
// has no window or is not shown.
bool Middle(IDC_Win32GuiInterface& gadget, POINT origin, POINT* at) {
  HWND hwnd = gadget.GetHwnd();
  if (hwnd == nullptr || !IsWindowVisible(hwnd)) return false;
  RECT r{};
  GetWindowRect(hwnd, &r);
  *at = POINT{(r.left + r.right) / 2 - origin.x, (r.top + r.bottom) / 2 - origin.y};
  return true;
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

  POINT origin = ShowPage(app, window, 3, width, height);
  auto* languages = dynamic_cast<T_LanguagesView*>(window->GetView());
  POINT add{};
  if (languages == nullptr || !Middle(languages->addButton(), origin, &add)) {
    return Fail("page \"Sprachen\" shows no button to add a language");
  }
  std::string id;
  if (!AddLanguage(app, &id)) return Fail("the language could not be added");

  origin = ShowPage(app, window, 1, width, height);
  auto* entry = dynamic_cast<T_TextEntryView*>(window->GetView());
  HWND editor = entry != nullptr ? entry->targetBox().editor().GetHwnd() : nullptr;
  if (editor == nullptr || !IsWindowVisible(editor)) return Fail("page \"Texteingabe\" shows no translation editor");
  // Below the text, where a click gives the editor the keyboard and meets no marker.
  RECT client{};
  GetClientRect(editor, &client);
  POINT target{client.left + 3, client.bottom - 3};
  ClientToScreen(editor, &target);
  target.x -= origin.x;
  target.y -= origin.y;

  origin = ShowPage(app, window, 2, width, height);
  auto* panel = dynamic_cast<T_WriteOptionsPanel*>(window->GetView());
  POINT chooser{};
  POINT answer{};
  if (panel == nullptr || !Middle(panel->languages(), origin, &chooser)) {
    return Fail("page \"Schreiben\" shows no language chooser");
  }
  if (!Middle(window->okButton(), origin, &answer)) return Fail("page \"Schreiben\" shows no start button");
  HWND combo = panel->languages().GetHwnd();
  const auto shown = int32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  panel->languages().SelectId(id.c_str());
  const auto wanted = int32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (wanted <= shown) return Fail("the new language is not listed after the one page \"Schreiben\" shows");

  std::printf("add %ld %ld\n", long(add.x), long(add.y));
  std::printf("target %ld %ld\n", long(target.x), long(target.y));
  std::printf("language %ld %ld %d\n", long(chooser.x), long(chooser.y), int(wanted - shown));
  std::printf("answer %ld %ld\n", long(answer.x), long(answer.y));
  window->SetView(Owned<T_View>());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The plan
// ---------------------------------------------------------------------------------------------

// The key that types a Windows-1252 character, as xdotool names it: its keysym (a Latin-1
// character's is its number, the others' come from their X names), with Shift for a capital letter,
// which lies on its small letter's key. The four characters whose only keysym is a Unicode one have
// none: the display's text input gives no text for such a key.
bool KeyOf(unsigned char c, std::string* key) {
  static const struct {
    unsigned char c;
    unsigned keysym;
    bool capital;
  } kSpecial[] = {
      {0x80, XK_EuroSign, false},           {0x82, XK_singlelowquotemark, false},
      {0x83, XK_function, false},           {0x84, XK_doublelowquotemark, false},
      {0x85, XK_ellipsis, false},           {0x86, XK_dagger, false},
      {0x87, XK_doubledagger, false},       {0x89, XK_permille, false},
      {0x8A, XK_Scaron, true},              {0x8C, XK_OE, true},
      {0x8E, XK_Zcaron, true},              {0x91, XK_leftsinglequotemark, false},
      {0x92, XK_rightsinglequotemark, false}, {0x93, XK_leftdoublequotemark, false},
      {0x94, XK_rightdoublequotemark, false}, {0x95, XK_enfilledcircbullet, false},
      {0x96, XK_endash, false},             {0x97, XK_emdash, false},
      {0x99, XK_trademark, false},          {0x9A, XK_scaron, false},
      {0x9C, XK_oe, false},                 {0x9E, XK_zcaron, false},
      {0x9F, XK_Ydiaeresis, true},
  };
  char name[32] = {};
  if (c == '\t') {
    *key = "Tab";
    return true;
  }
  if ((c >= 0x20 && c < 0x7F) || c >= 0xA0) {
    // Latin-1 keysyms are the characters' own numbers.
    const bool capital = c >= 0xC0 && c <= 0xDE && c != 0xD7;
    std::snprintf(name, sizeof name, "%s0x%04x", capital ? "shift+" : "", unsigned(c));
    *key = name;
    return true;
  }
  for (const auto& row : kSpecial) {
    if (row.c != c) continue;
    std::snprintf(name, sizeof name, "%s0x%04x", row.capital ? "shift+" : "", row.keysym);
    *key = name;
    return true;
  }
  return false;
}

std::string Utf8Of(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char bytes[4];
    const uint32_t cp = Plat_Cp1252ToUnicode(c);
    if (cp == PLAT_NO_CHAR) continue;
    out.append(bytes, Plat_EncodeUtf8(cp, bytes));
  }
  return out;
}

int Plan(T_Application* app, const char* project, int parts) {
  auto* window = static_cast<T_MainWindow*>(app->GetMainWindow());
  if (window == nullptr) return Fail("no main window");
  WriteDefaultSettings(app);
  if (!OpenProject(app, project)) return Fail(std::string("the project \"") + project + "\" could not be opened");
  std::string id;
  if (!AddLanguage(app, &id)) return Fail("the language could not be added");

  // The first file, as the text entry page shows it when nothing is stored for it.
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen() || !files.BeginAt(0)) return Fail("the project has no files");
  char path[2048] = {};
  files.ReadString(path, int32_t(sizeof path));
  T_Texter texter;
  texter.OpenFile(files, T_Texter::kRead);
  if (!texter.IsOpen()) return Fail(std::string("the texts of \"") + path + "\" cannot be read");
  if (parts < 0) parts = texter.NumOf();
  if (parts <= 0 || texter.NumOf() < parts) return Fail(std::string("\"") + path + "\" has fewer parts than asked for");
  std::printf("file %s\n", Utf8Of(path).c_str());

  for (int32_t part = 0; part < parts; ++part) {
    if (!texter.BeginAt(part)) return Fail("part " + std::to_string(part) + " cannot be read");
    texter.SetLanguage(app->OriginalLanguageId());
    parser_sym_ns::T_SymBlockPtr source = texter.NewSymBlock();
    texter.SetLanguage(id.c_str());
    parser_sym_ns::T_SymBlockPtr target = texter.NewSymBlock();
    if (!source || !target) return Fail("part " + std::to_string(part) + " shows no text");
    // An untouched part shows its original in the translation editor, which is typed over.
    if (Shape(target.get(), AsRead) != Shape(source.get(), AsRead)) {
      return Fail("part " + std::to_string(part) + " does not show its original in the translation editor");
    }
    std::string keys = "keys Home";
    std::vector<std::string> typed;
    int32_t caret = 0;
    for (const TextRun& run : TextRuns(*target)) {
      for (int32_t i = caret; i < run.start; ++i) keys += " Right";
      for (int32_t i = 0; i < run.length; ++i) keys += " shift+Right";
      const std::string translation = markupstore_testing::Pseudo(run.text);
      for (char c : translation) {
        std::string key;
        if (!KeyOf(static_cast<unsigned char>(c), &key)) {
          return Fail("part " + std::to_string(part) + " holds a character no key types");
        }
        keys += " " + key;
      }
      typed.push_back(translation);
      caret = run.start + run.length;
    }
    std::printf("%s ctrl+Right\n", keys.c_str());
    for (const std::string& text : typed) std::printf("text %s\n", Utf8Of(text).c_str());
  }
  return 0;
}

int Run(int argc, char** argv) {
  Owned<T_Application> app = GetApplication();
  if (!app) return Fail("the application object could not be made");
  const std::string command = argv[1];
  if (command == "places" && argc == 5) return Places(app.get(), argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "plan" && argc == 4) {
    return Plan(app.get(), argv[2], std::strcmp(argv[3], "all") == 0 ? -1 : std::atoi(argv[3]));
  }
  return Fail("usage: places PROJECT WIDTH HEIGHT | plan PROJECT PARTS|all");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: places PROJECT WIDTH HEIGHT | plan PROJECT PARTS|all");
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
