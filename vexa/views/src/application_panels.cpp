// application_panels.cpp — the application object's factories of the page views, panels and
// dialogs that this library holds.
#include "app/application.h"
#include "views/exchange_dialogs.h"
#include "views/languages_view.h"
#include "views/new_project_panel.h"
#include "views/text_entry_view.h"
#include "views/overview_view.h"
#include "views/update_panels.h"
#include "views/write_options_panel.h"

// Each factory passes this application object to a view class's static Create and hands the
// resulting view to the caller as an Owned<T_View>, so callers deal only with the common view
// interface. CreateUpdatePanel alone makes a choice: kind 0 gives the synchronisation panel, kind
// 1 the update panel, and every other kind an empty Owned, which the caller has to check for
// before using it.
Owned<T_View> T_Application::CreateNewProjectPanel() { return T_NewProjectPanel::Create(this); }

Owned<T_View> T_Application::CreateWriteOptionsPanel() { return T_WriteOptionsPanel::Create(this); }

Owned<T_View> T_Application::CreateLanguagesView() { return T_LanguagesView::Create(this); }

Owned<T_View> T_Application::CreateUpdatePanel(int32_t kind) {
  switch (kind) {
    case 0:
      return T_SyncPanel::Create(this);
    case 1:
      return T_UpdatePanel::Create(this);
    default:
      return Owned<T_View>();
  }
}

Owned<T_View> T_Application::CreateOverviewView() { return T_OverviewView::Create(this); }

Owned<T_View> T_Application::CreateImportDialog() { return T_ImportDialog::Create(this); }

Owned<T_View> T_Application::CreateExportDialog() { return T_ExportDialog::Create(this); }

Owned<T_View> T_Application::CreateTextEntryView() { return T_TextEntryView::Create(this); }
