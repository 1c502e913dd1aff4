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
#include "app/default_settings.h"
#include "app/main_window.h"
#include "app/project_client.h"
#include "platform/charset.h"
#include "screen/screen_tool.h"
#include "support/pseudo_translation.h"
#include "support/typed_translation.h"
#include "symstream/sym_block.h"
#include "views/languages_view.h"
#include "views/text_entry_view.h"
#include "views/write_options_panel.h"
#include "win32/listbox.h"
#include "win32/user.h"
#include "workflows/texter.h"

namespace {

constexpr char kTool[] = "vexa_screen_translator";
constexpr char kLanguage[] = "Englisch";
constexpr char kUsage[] = "usage: places PROJECT WIDTH HEIGHT | plan PROJECT PARTS|all";

using screen_tool::Fail;

// ---------------------------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------------------------

int Places(T_Application* app, const char* project, int width, int height) {
  T_MainWindow* window = screen_tool::StartProgram(app, project);
  if (window == nullptr) return 1;

  POINT origin = screen_tool::ShowPage(app, window, 3, width, height);
  auto* languages = dynamic_cast<T_LanguagesView*>(window->GetView());
  POINT add{};
  if (languages == nullptr || !screen_tool::Middle(languages->addButton(), origin, &add)) {
    return Fail("page \"Sprachen\" shows no button to add a language");
  }
  std::string id;
  if (!screen_tool::AddLanguage(app, kLanguage, &id)) return Fail("the language could not be added");

  origin = screen_tool::ShowPage(app, window, 1, width, height);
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

  origin = screen_tool::ShowPage(app, window, 2, width, height);
  auto* panel = dynamic_cast<T_WriteOptionsPanel*>(window->GetView());
  POINT chooser{};
  POINT answer{};
  if (panel == nullptr || !screen_tool::Middle(panel->languages(), origin, &chooser)) {
    return Fail("page \"Schreiben\" shows no language chooser");
  }
  if (!screen_tool::Middle(window->okButton(), origin, &answer)) return Fail("page \"Schreiben\" shows no start button");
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
  if (!screen_tool::OpenProject(app, project)) {
    return Fail(std::string("the project \"") + project + "\" could not be opened");
  }
  std::string id;
  if (!screen_tool::AddLanguage(app, kLanguage, &id)) return Fail("the language could not be added");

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

int Run(T_Application* app, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "places" && argc == 5) return Places(app, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (command == "plan" && argc == 4) return Plan(app, argv[2], std::strcmp(argv[3], "all") == 0 ? -1 : std::atoi(argv[3]));
  return Fail(kUsage);
}

}  // namespace

int main(int argc, char** argv) { return screen_tool::Main(kTool, kUsage, argc, argv, &Run); }
