// application_standins.cpp — the operations of the application object whose objects do not exist
// yet: they answer as if there were none (no exchange formats; no page views, panels or
// dialogs). Each later part of the program replaces its own answers here and
// removes them from this file.
#include "app/application.h"
#include "app/ui_resources.h"

// Panels, dialogs and choosers.
Owned<T_View> T_Application::CreateImportDialog() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateExportDialog() { return Owned<T_View>(); }

// Text entry and overview.
Owned<T_View> T_Application::CreateTextEntryView() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateFindDialog() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateOverviewView() { return Owned<T_View>(); }
