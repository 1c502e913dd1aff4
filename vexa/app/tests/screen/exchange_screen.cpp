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
#include "app/default_settings.h"
#include "app/main_window.h"
#include "app/project_client.h"
#include "app/project_commands.h"
#include "platform/hostpath.h"
#include "screen/screen_tool.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "workflows/texter.h"

namespace {

constexpr char kTool[] = "vexa_exchange_screen";
constexpr char kLanguage[] = "Englisch";
/// The pages the test starts: "Schreiben", "Export" and "Import".
constexpr int32_t kExportPage = 5;
constexpr char kUsage[] = "usage: prepare PROJECT EXCHANGE_FILE OUTPUT_FOLDER | places PROJECT WIDTH HEIGHT";

using screen_tool::Fail;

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
  if (!screen_tool::OpenProject(app, project)) {
    return Fail(std::string("the project \"") + project + "\" could not be opened");
  }
  std::string language;
  if (!screen_tool::AddLanguage(app, kLanguage, &language)) return Fail("the language could not be added");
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

int Places(T_Application* app, const char* project, int width, int height) {
  T_MainWindow* window = screen_tool::StartProgram(app, project);
  if (window == nullptr) return 1;
  const POINT origin = screen_tool::ShowPage(app, window, kExportPage, width, height);
  POINT start{};
  if (!screen_tool::Middle(window->okButton(), origin, &start)) return Fail("page \"Export\" shows no start button");
  std::printf("start %ld %ld\n", long(start.x), long(start.y));
  window->SetView(Owned<T_View>());
  return 0;
}

int Run(T_Application* app, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "prepare" && argc == 5) return Prepare(app, argv[2], argv[3], argv[4]);
  if (command == "places" && argc == 5) return Places(app, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  return Fail(kUsage);
}

}  // namespace

int main(int argc, char** argv) { return screen_tool::Main(kTool, kUsage, argc, argv, &Run); }
