// application_standins.cpp — the operations of the application object whose objects do not exist
// yet: they answer as if there were none (no exchange formats; no page views, panels or
// dialogs). Each later part of the program replaces its own answers here and
// removes them from this file.
#include "app/application.h"
#include "app/ui_resources.h"

// The exchange formats.
void RegisterTextFormats() {}
Owned<T_TextStream> T_Application::OpenReadStream(const char*) { return Owned<T_TextStream>(); }
Owned<T_TextStream> T_Application::OpenWriteStream(const char*) { return Owned<T_TextStream>(); }
int32_t T_Application::NumImportFormats() { return 0; }
int32_t T_Application::NumExportFormats() { return 0; }
Owned<ImportModule> T_Application::MakeImportModule(int32_t) { return Owned<ImportModule>(); }
Owned<ExportModule> T_Application::MakeExportModule(int32_t) { return Owned<ExportModule>(); }
const char* T_Application::ImportFormatName(int32_t) { return nullptr; }
const char* T_Application::ExportFormatName(int32_t) { return nullptr; }
const char* T_Application::ImportFormatKey(int32_t) { return nullptr; }
const char* T_Application::ExportFormatKey(int32_t) { return nullptr; }
const IDC_ImageRef* T_Application::ImportFormatImage(int32_t) { return GetUiResources()->Small(kImageUnknown); }
const IDC_ImageRef* T_Application::ExportFormatImage(int32_t) { return GetUiResources()->Small(kImageUnknown); }

// Panels, dialogs and choosers.
Owned<T_View> T_Application::CreateImportDialog() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateExportDialog() { return Owned<T_View>(); }

// Text entry and overview.
Owned<T_View> T_Application::CreateTextEntryView() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateFindDialog() { return Owned<T_View>(); }
Owned<T_View> T_Application::CreateOverviewView() { return Owned<T_View>(); }
