// pages_jobs.cpp — the pages whose start button runs a job over the whole project: "Schreiben"
// (write the site in a language), "Export" and "Import" (texts through an exchange file), and
// the result box that reports a finished job.
#include <cstring>
#include <string>

#include "app/application.h"
#include "app/pages.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/dir.h"
#include "base/path.h"
#include "page_support.h"
#include "workflows/exchange_drivers.h"
#include "workflows/write_files.h"

using page_support::ArmWait;
using page_support::CopyText;
using page_support::kSettingSize;
using page_support::Preset;
using page_support::Store;

namespace {

// The position of a key is the text index of its field in the panel. RunWritePage stores by this
// index and BuildWritePage presets with the same numbers, so a changed order would save one field
// under the key of another.
constexpr const char* kWriteKeys[4] = {"path", "language", "copydir", "vars"};
// Build and run both loop over this table, so here too the order is that of the dialog's texts;
// index 4 is the optional second language.
constexpr const char* kExportKeys[5] = {"category", "param1", "path", "language", "defined-language"};
constexpr const char* kImportKeys[4] = {"category", "param1", "path", "language"};

// Makes the folder that will hold the file, with every missing parent; a path without a folder
// part needs none.
void MakeFolderOf(const char* file) {
  if (file == nullptr) return;
  std::string folder(file);
  // The length kept is the distance from the start of the string to the pointer returned, so that
  // pointer has to lie in this same buffer and is evaluated before the resize changes it.
  folder.resize(size_t(Path_PathPart(folder.c_str()) - folder.c_str()));
  if (!folder.empty()) makedir_recrusive(folder.c_str());
}

}  // namespace

// The message view takes the place of the page's view and the call blocks until the wait ends,
// whatever the answer was. Callers copy the fields they still need out of their page beforehand.
void ShowJobResult(T_View* mainWindow, const char* headline, const char* detail) {
  Owned<T_Application> app = GetApplication();
  if (!app) return;
  Owned<T_View> view = app->CreateMessageView();
  // The plain pointer is taken before the move, because the owning one is empty afterwards.
  T_View* message = view.get();
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, true, nullptr);
  if (message != nullptr) {
    message->SetText(headline, 0);
    // T_MessageView shows indexes 1 and 2 in the same detail label, but only index 1 centres it
    // and sets its width. A null detail adds no label at all.
    message->SetText(detail, 2);
  }
  mainWindow->Open();
  mainWindow->Wait();
}

// A path or language passed in wins over the stored setting, which in turn wins over the default
// given here.
bool BuildWritePage(T_View* mainWindow, const char* path, const char* language) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  Owned<T_View> view = app->CreateWriteOptionsPanel();
  T_View* panel = view.get();
  if (panel != nullptr) {
    if (path != nullptr) {
      panel->SetText(path, 0);
    } else {
      Preset(app.get(), panel, 0, "writeprj", "path", "c:\\temp\\xo", kScopeBoth, kSettingSize);
    }
    if (language != nullptr) {
      panel->SetText(language, 1);
    } else {
      Preset(app.get(), panel, 1, "writeprj", "language", app->OriginalLanguageName(), kScopeBoth, kSettingSize);
    }
    // Without a default, a missing setting leaves the panel's own text in place.
    Preset(app.get(), panel, 2, "writeprj", "copydir", nullptr, kScopeBoth, kSettingSize);
    Preset(app.get(), panel, 3, "writeprj", "vars", nullptr, kScopeBoth, kSettingSize);
  }
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, true, "Schreibprozess starten ...");
  mainWindow->Open();
  return true;
}

bool RunWritePage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  // Wait returns true for a cancelled answer, so the job starts on false only. Choosing another
  // page or closing the window also ends the wait as cancelled.
  const bool start = !mainWindow->Wait();
  T_View* panel = mainWindow->GetView();
  PString fields[4];
  // The copies are made before the job runs, since ShowJobResult replaces the view that holds
  // these texts.
  for (int32_t i = 0; i < 4; ++i) fields[i] = CopyText(panel, i);
  bool written = false;
  if (start) {
    PString result;
    written = WriteFiles(&result, mainWindow, fields[0].text(), fields[1].text(), fields[2].text(), fields[3].text());
    if (written) ShowJobResult(mainWindow, "Projekt wurde erfolgreich geschrieben.\n\n", result.text());
  }
  // The fields are stored even if the job failed or was never started, so the page comes back as
  // the user left it.
  for (int32_t i = 0; i < 4; ++i) Store(app.get(), "writeprj", kWriteKeys[i], fields[i], kScopeBoth);
  return written;
}

bool BuildExportPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  Owned<T_View> view = app->CreateExportDialog();
  for (int32_t i = 0; i < 5; ++i) {
    // Preset ignores a null view, so a dialog that could not be created needs no check here.
    Preset(app.get(), view.get(), i, "exportprj", kExportKeys[i], nullptr, kScopeBoth, kSettingSize);
  }
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, true, "Schreiben");
  mainWindow->Open();
  return true;
}

// The result is true whether the export ran, failed or was cancelled, unlike RunWritePage, which
// reports whether the project was written.
bool RunExportPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  const bool start = !mainWindow->Wait();
  T_View* dialog = mainWindow->GetView();
  PString fields[5];
  for (int32_t i = 0; i < 5; ++i) fields[i] = CopyText(dialog, i);
  // Stored ahead of the export, so the entries are kept whatever its outcome.
  for (int32_t i = 0; i < 5; ++i) Store(app.get(), "exportprj", kExportKeys[i], fields[i], kScopeBoth);
  // The settings keep an empty second language; the export takes it as none.
  const char* second = fields[4].text();
  if (second != nullptr && second[0] == '\0') second = nullptr;
  if (start) {
    // Done only after the start button, so merely leaving the page creates no folders.
    MakeFolderOf(fields[2].text());
    PString result;
    if (ExportFiles(result, mainWindow, fields[0].text(), fields[1].text(), fields[2].text(), fields[3].text(),
                    second)) {
      ShowJobResult(mainWindow, "Projekt wurde erfolgreich exportiert.\n\n", result.text());
    }
  }
  return true;
}

bool BuildImportPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  Owned<T_View> view = app->CreateImportDialog();
  for (int32_t i = 0; i < 4; ++i) {
    Preset(app.get(), view.get(), i, "importprj", kImportKeys[i], nullptr, kScopeBoth, kSettingSize);
  }
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, true, "Einlesen");
  mainWindow->Open();
  return true;
}

bool RunImportPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  const bool start = !mainWindow->Wait();
  T_View* dialog = mainWindow->GetView();
  PString fields[4];
  for (int32_t i = 0; i < 4; ++i) fields[i] = CopyText(dialog, i);
  // Stored before the language check, so a refused language is also what the page shows next time.
  for (int32_t i = 0; i < 4; ++i) Store(app.get(), "importprj", kImportKeys[i], fields[i], kScopeBoth);
  if (start) {
    const char* original = app->OriginalLanguageId();
    const char* language = fields[3].text();
    // The import is refused only when both ids are present and match exactly; if either is null it
    // goes ahead.
    if (original != nullptr && language != nullptr && std::strcmp(original, language) == 0) {
      ShowErrorMessage(app.get(), "%s", VEXA_TEXT("Import als Original-Sprache ist nicht möglich."));
    } else {
      PString result;
      int32_t problems = 0;
      if (ImportFiles(result, mainWindow, fields[0].text(), fields[1].text(), fields[2].text(), language,
                      &problems)) {
        // Texts that were not set are no success: the headline says so, the detail names them.
        ShowJobResult(mainWindow,
                      problems == 0 ? "Projekt wurde erfolgreich importiert."
                                    : VEXA_TEXT("Projekt wurde importiert, aber nicht alle Texte konnten übernommen "
                                                "werden."),
                      result.text());
      }
    }
  }
  return true;
}
