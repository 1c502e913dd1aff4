// pages_read.cpp — page "Einlesen" (a site folder read into a new project) and page
// "Texteingabe" (the text entry view).
#include <string>

#include "app/application.h"
#include "app/pages.h"
#include "common/holders.h"
#include "page_support.h"
#include "workflows/new_project.h"

using page_support::ArmWait;
using page_support::CopyText;
using page_support::Preset;
using page_support::Store;

namespace {

// The new-project panel's fields, in the order they are stored.
constexpr int32_t kNewProjectFields = 6;
constexpr const char* kNewProjectKeys[kNewProjectFields] = {"path", "language", "description",
                                                           "code", "copydir",  "tmpdir"};
constexpr int32_t kNewProjectBuffer = 16000;

// The text entry view's fields, kept with the project.
constexpr int32_t kTextEntryFields = 4;
constexpr const char* kTextEntryKeys[kTextEntryFields] = {"src-language", "dst-language", "filename", "textpart"};
constexpr int32_t kTextEntryBuffer = 1024;

const char* const kStartReading = "Leseprozess starten ...";
const char* const kBeginNewProject = "Neues Projekt beginnen";

bool HasProject(T_Application* app) {
  IteratorHolder project(app->CurrentProject());
  return project.get() != nullptr;
}

struct NewProjectFields {
  PString text[kNewProjectFields];
};

NewProjectFields ReadPanel(T_View* mainWindow) {
  NewProjectFields fields;
  T_View* panel = mainWindow->GetView();
  // The panel keeps some of its answers only until the next question: copy each at once.
  for (int32_t i = 0; i < kNewProjectFields; ++i) fields.text[i] = CopyText(panel, i);
  return fields;
}

void StoreFields(T_Application* app, const NewProjectFields& fields, int32_t scope) {
  for (int32_t i = 0; i < kNewProjectFields; ++i) Store(app, "newprj", kNewProjectKeys[i], fields.text[i], scope);
}

}  // namespace

bool BuildNewProjectPage(T_View* mainWindow, const char* path, const char* language) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  const bool loaded = HasProject(app.get());
  Owned<T_View> view = app->CreateNewProjectPanel();
  T_View* panel = view.get();
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, true, loaded ? kBeginNewProject : kStartReading);
  if (panel != nullptr) {
    if (path != nullptr) {
      panel->SetText(path, 0);
    } else {
      Preset(app.get(), panel, 0, "newprj", "path", "c:\\tmp\\skarov.html", kScopeBoth, kNewProjectBuffer);
    }
    if (language != nullptr) {
      panel->SetText(language, 1);
    } else {
      Preset(app.get(), panel, 1, "newprj", "language", "Deutsch", kScopeBoth, kNewProjectBuffer);
    }
    // A missing description is the empty text, not the panel's own.
    Preset(app.get(), panel, 2, "newprj", "description", "", kScopeBoth, kNewProjectBuffer);
    Preset(app.get(), panel, 3, "newprj", "code", "49", kScopeBoth, kNewProjectBuffer);
    Preset(app.get(), panel, 4, "newprj", "copydir", "use_copydir ", kScopeBoth, kNewProjectBuffer);
    Preset(app.get(), panel, 5, "newprj", "tmpdir", "c:\\tmp\\vexa-view", kScopeBoth, kNewProjectBuffer);
    // The panel's OK switch is its input lock: a loaded project keeps the fields locked until the
    // user asks for a new project.
    panel->ShowOkButton(!loaded);
  }
  mainWindow->Open();
  return true;
}

bool RunNewProjectPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  if (HasProject(app.get())) {
    if (!mainWindow->WaitOk()) return false;
    if (T_View* panel = mainWindow->GetView(); panel != nullptr) panel->ShowOkButton(true);
    mainWindow->SetStatus(kStartReading);
    mainWindow->Open();
  }
  return mainWindow->WaitOk();
}

void StoreNewProjectSettings(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return;
  StoreFields(app.get(), ReadPanel(mainWindow), kScopeArchive);
}

bool ReadNewProject(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  const NewProjectFields fields = ReadPanel(mainWindow);
  const std::string workFolder = page_support::NewProjectWorkFolder(fields.text[0].text(), fields.text[5].text());
  const bool read = ScanFiles(mainWindow, fields.text[0].text(), fields.text[1].text(), fields.text[2].text(),
                              fields.text[3].text(), fields.text[4].text(), workFolder.c_str());
  if (read) {
    StoreFields(app.get(), fields, kScopeBoth);
    // The work folder is also where single pages are previewed.
    app->WriteSetting("prj", "preview.dir", workFolder.c_str(), kScopeBoth);
  }
  return read;
}

bool BuildTextEntryPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  Owned<T_View> view = app->CreateTextEntryView();
  for (int32_t i = 0; i < kTextEntryFields; ++i) {
    Preset(app.get(), view.get(), i, "edittext", kTextEntryKeys[i], nullptr, kScopeProject, kTextEntryBuffer);
  }
  mainWindow->SetView(std::move(view));
  ArmWait(app.get(), mainWindow, false, nullptr);
  mainWindow->Open();
  return true;
}

bool RunTextEntryPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  mainWindow->Wait();
  T_View* view = mainWindow->GetView();
  PString fields[kTextEntryFields];
  for (int32_t i = 0; i < kTextEntryFields; ++i) fields[i] = CopyText(view, i);
  for (int32_t i = 0; i < kTextEntryFields; ++i) Store(app.get(), "edittext", kTextEntryKeys[i], fields[i], kScopeProject);
  return true;
}
