// markers_screen.cpp — what the on-screen test of the editor's markers asks of the program before it
// acts on the screen: a project made ready, the part of a page with two links that the text entry
// page shows, and where that page puts the letters the test clicks.
//
//   vexa_markers_screen prepare PROJECT OUTPUT_FOLDER
//       Opens the project file PROJECT as the program opens it, adds the destination language
//       "Englisch" as page "Sprachen" adds it and keeps what a user would choose: on page
//       "Texteingabe" the language "Englisch"; on page "Schreiben" the language "Englisch", the
//       folder OUTPUT_FOLDER, "alle Dateien schreiben". The project is saved.
//   vexa_markers_screen part PROJECT FILE LINK
//       Keeps for page "Texteingabe" the file FILE (its path in the project) and the first part of
//       FILE whose original holds a link with the text LINK between its two markers, as the page
//       keeps the place a translator left. The project is saved.
//   vexa_markers_screen places PROJECT WIDTH HEIGHT LINK
//       Page "Texteingabe" as the program shows it on PROJECT; the translation editor must show
//       every marker at the symbol it stands for (the part read in the order of the screen is the
//       part in the order of its symbols). Then, one per line:
//         link X Y         the first letter of LINK in the translation editor, in the left part of
//                          its cell (a click there puts the caret in front of it)
//         below X Y        the translation editor below its text, where a click meets no marker
//         start X Y        page "Schreiben": the start button (the result box's button takes its
//                          place)
//       in the coordinates of the main window's picture on the screen (the part inside the
//       desktop's frame, WIDTH x HEIGHT pixels).
//
// The program on the screen lays its windows out with the same window manager, the same layouts
// and the same fonts as the headless window system this tool runs on, so a window of the same size
// puts every gadget, and every letter of an editor, in the same place. The tool must lie in the
// program's installation folder (the plug-ins beside it are its own) and run in a folder of its
// own, where its configuration and settings go. Exit status 0, or 1 with a line on standard error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/default_settings.h"
#include "app/main_window.h"
#include "app/project_client.h"
#include "app/project_commands.h"
#include "editor/text_editor.h"
#include "platform/hostpath.h"
#include "screen/screen_tool.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "views/text_entry_view.h"
#include "win32/user.h"
#include "workflows/texter.h"

namespace {

constexpr char kTool[] = "vexa_markers_screen";
constexpr char kLanguage[] = "Englisch";
constexpr char kUsage[] =
    "usage: prepare PROJECT OUTPUT_FOLDER | part PROJECT FILE LINK | places PROJECT WIDTH HEIGHT LINK";
constexpr int32_t kTextEntryPage = 1;
constexpr int32_t kWritePage = 2;

using screen_tool::Fail;

// A part as the translator reads it: an opening marker is '<', a closing one '>', a standalone
// one '*', anything else but text '?', every letter itself.
char MarkerSign(const parser_sym_ns::T_Symbol& symbol) {
  return symbol.Kind() == 1 ? '<' : symbol.Kind() == 2 ? '>' : '*';
}

// The part in the order of its symbols.
std::string InSymbolOrder(const parser_sym_ns::T_SymBlockBase& block) {
  std::string text;
  for (int32_t i = 0; i < block.Count(); ++i) {
    const parser_sym_ns::T_Symbol* symbol = block.At(i);
    if (symbol->Type() == parser_sym_ns::SYM_TYPE_MARKUP) {
      text += MarkerSign(*symbol);
    } else if (symbol->Type() == parser_sym_ns::SYM_TYPE_TEXT && symbol->CStr() != nullptr) {
      text += symbol->CStr();
    } else {
      text += '?';
    }
  }
  return text;
}

// The editor's cells in the order the screen shows them (by display line, then from left to
// right), and that order read as InSymbolOrder reads a part.
std::vector<const T_CharCell*> OnScreen(IDC_TextEditor& editor, std::string* text) {
  T_MarkupEditor& state = editor.editor();
  std::vector<const T_CharCell*> cells;
  text->clear();
  if (state.content() == nullptr) return cells;
  for (const T_CharCell& cell : state.cells()) cells.push_back(&cell);
  std::stable_sort(cells.begin(), cells.end(), [](const T_CharCell* a, const T_CharCell* b) {
    return a->line != b->line ? a->line < b->line : a->x < b->x;
  });
  for (const T_CharCell* cell : cells) {
    const parser_sym_ns::T_Symbol* symbol = state.content()->At(cell->symbolIndex);
    if (symbol != nullptr && symbol->Type() == parser_sym_ns::SYM_TYPE_MARKUP) {
      *text += MarkerSign(*symbol);
    } else if (symbol != nullptr && symbol->Type() == parser_sym_ns::SYM_TYPE_TEXT) {
      *text += char(cell->character);
    } else {
      *text += '?';
    }
  }
  return cells;
}

// A point of the editor's client area in the coordinates of the picture on the screen.
POINT OnPicture(HWND editor, POINT client, POINT origin) {
  ClientToScreen(editor, &client);
  return POINT{client.x - origin.x, client.y - origin.y};
}

int Prepare(T_Application* app, const char* project, const char* outputFolder) {
  WriteDefaultSettings(app);
  if (!screen_tool::OpenProject(app, project)) {
    return Fail(std::string("the project \"") + project + "\" could not be opened");
  }
  std::string language;
  if (!screen_tool::AddLanguage(app, kLanguage, &language)) return Fail("the language could not be added");
  std::string output;
  if (!Plat_FromHostPath(outputFolder, output)) return Fail("the output folder has no system form");
  app->WriteSetting("writeprj", "path", output.c_str(), kScopeBoth);
  app->WriteSetting("writeprj", "language", language.c_str(), kScopeBoth);
  app->WriteSetting("writeprj", "vars", "all_files ", kScopeBoth);
  app->WriteSetting("edittext", "dst-language", language.c_str(), kScopeProject);
  app->SetModified(true);
  if (!SaveProjectCommand(app, false)) return Fail("the project could not be saved");
  return 0;
}

int Part(T_Application* app, const char* project, const char* file, const char* link) {
  WriteDefaultSettings(app);
  if (!screen_tool::OpenProject(app, project)) {
    return Fail(std::string("the project \"") + project + "\" could not be opened");
  }
  T_ProjectFiles files;
  files.Open(app, T_ProjectFiles::kRead);
  if (!files.IsOpen()) return Fail("the project has no files");
  bool on = files.Begin();
  while (on) {
    char path[2048] = {};
    if (files.ReadString(path, int32_t(sizeof path)) && std::strcmp(path, file) == 0) break;
    on = files.Next();
  }
  if (!on) return Fail(std::string("the project has no file \"") + file + "\"");
  T_Texter texter;
  texter.OpenFile(files, T_Texter::kRead);
  if (!texter.IsOpen()) return Fail(std::string("the texts of \"") + file + "\" cannot be read");
  const std::string wanted = std::string("<") + link + ">";
  int32_t found = -1;
  for (int32_t part = 0; part < texter.NumOf() && found < 0; ++part) {
    if (!texter.BeginAt(part)) return Fail("part " + std::to_string(part) + " cannot be read");
    parser_sym_ns::T_SymBlockPtr original = texter.NewOrgSymBlock();
    if (original && InSymbolOrder(*original).find(wanted) != std::string::npos) found = part;
  }
  if (found < 0) return Fail(std::string("no part of \"") + file + "\" links \"" + link + "\"");
  const std::string part = std::to_string(found);
  app->WriteSetting("edittext", "filename", file, kScopeProject);
  app->WriteSetting("edittext", "textpart", part.c_str(), kScopeProject);
  app->SetModified(true);
  if (!SaveProjectCommand(app, false)) return Fail("the project could not be saved");
  return 0;
}

int Places(T_Application* app, const char* project, int width, int height, const char* link) {
  T_MainWindow* window = screen_tool::StartProgram(app, project);
  if (window == nullptr) return 1;
  POINT origin = screen_tool::ShowPage(app, window, kTextEntryPage, width, height);
  auto* entry = dynamic_cast<T_TextEntryView*>(window->GetView());
  if (entry == nullptr) return Fail("page \"Texteingabe\" shows no text entry view");
  IDC_TextEditor& editor = entry->targetBox().editor();
  HWND hwnd = editor.GetHwnd();
  if (hwnd == nullptr || !IsWindowVisible(hwnd)) return Fail("page \"Texteingabe\" shows no translation editor");
  parser_sym_ns::T_SymBlockBase* content = editor.editor().content();
  if (content == nullptr) return Fail("the translation editor shows no part");

  std::string shown;
  const std::vector<const T_CharCell*> cells = OnScreen(editor, &shown);
  const std::string order = InSymbolOrder(*content);
  if (shown != order) {
    return Fail("the translation editor shows \"" + shown + "\" for the part \"" + order + "\"");
  }
  const size_t at = shown.find(std::string("<") + link + ">");
  if (at == std::string::npos) return Fail("the translation editor shows \"" + shown + "\" without the link");
  const T_CharCell& letter = *cells[at + 1];
  if (letter.height <= 0 || letter.width <= 0) return Fail("the translation editor's letters are not laid out");
  const POINT linkAt =
      OnPicture(hwnd, POINT{letter.x + std::max(1, letter.width / 4), letter.y + letter.height / 2}, origin);
  RECT client{};
  GetClientRect(hwnd, &client);
  const POINT below = OnPicture(hwnd, POINT{client.left + 3, client.bottom - 3}, origin);

  origin = screen_tool::ShowPage(app, window, kWritePage, width, height);
  POINT start{};
  if (!screen_tool::Middle(window->okButton(), origin, &start)) return Fail("page \"Schreiben\" shows no start button");

  std::printf("link %ld %ld\n", long(linkAt.x), long(linkAt.y));
  std::printf("below %ld %ld\n", long(below.x), long(below.y));
  std::printf("start %ld %ld\n", long(start.x), long(start.y));
  window->SetView(Owned<T_View>());
  return 0;
}

int Run(T_Application* app, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "prepare" && argc == 4) return Prepare(app, argv[2], argv[3]);
  if (command == "part" && argc == 5) return Part(app, argv[2], argv[3], argv[4]);
  if (command == "places" && argc == 6) {
    return Places(app, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  }
  return Fail(kUsage);
}

}  // namespace

int main(int argc, char** argv) { return screen_tool::Main(kTool, kUsage, argc, argv, &Run); }
