// pages_project.cpp — the pages whose views do their own work while the main window waits:
// "Sprachen" (the project's languages), "Übersicht" (the overview, from which a file is picked
// for text entry) and "Aktualisierung" (the project brought up to date with its site).
#include "app/application.h"
#include "app/pages.h"
#include "page_support.h"

using page_support::ArmWait;
using page_support::CopyText;

bool BuildLanguagesPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  mainWindow->SetView(app->CreateLanguagesView());
  ArmWait(app.get(), mainWindow, false, nullptr);
  mainWindow->Open();
  return true;
}

bool RunLanguagesPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  mainWindow->Wait();
  return false;
}

bool BuildOverviewPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  mainWindow->SetView(app->CreateOverviewView());
  ArmWait(app.get(), mainWindow, false, nullptr);
  mainWindow->Open();
  return true;
}

bool RunOverviewPage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  // The overview ends the wait with the positive answer when the user picked a file to edit.
  const bool picked = mainWindow->WaitOk();
  if (picked) {
    const PString file = CopyText(mainWindow->GetView(), 0);
    if (file.text() != nullptr) {
      app->WriteSetting("edittext", "filename", file.text(), kScopeProject);
      app->WriteSetting("edittext", "textpart", "0", kScopeProject);
    }
  }
  return picked;
}

bool BuildUpdatePage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return true;
  mainWindow->SetView(app->CreateUpdatePanel(0));
  ArmWait(app.get(), mainWindow, true, "Analyse Starten");
  mainWindow->Open();
  return true;
}

bool RunUpdatePage(T_View* mainWindow) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  if (mainWindow->Wait()) return false;
  // The update panel analyses the site when it is shown and runs the update from its own button,
  // which ends the wait with the positive answer.
  mainWindow->SetView(app->CreateUpdatePanel(1));
  ArmWait(app.get(), mainWindow, false, nullptr);
  mainWindow->Open();
  if (!mainWindow->Wait()) {
    const PString result = CopyText(mainWindow->GetView(), 0);
    ShowJobResult(mainWindow, "Aktualisierung beendet.\n\n", result.text());
  }
  return true;
}
