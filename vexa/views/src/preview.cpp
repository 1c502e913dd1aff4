// preview.cpp — T_Preview: the preview folder from the settings, the guard against the site
// folder, the page written and synced, and the browser.
#include "views/preview.h"

#include <string>

#include "app/application.h"
#include "app/requester_functions.h"
#include "base/errnum.h"
#include "base/path.h"
#include "base/safefile.h"
#include "trace/trace.h"
#include "win32/shellapi.h"
#include "workflows/site_guard.h"

namespace {

constexpr char kTrace[] = "main";

/// The preview folder's setting: the project's or the archive's "preview.dir", else "tmpdir".
void ReadPreviewFolder(T_Application* app, char* text, int32_t size) {
  if (!app->ReadSetting("prj", "preview.dir", text, size, nullptr, kScopeBoth)) {
    app->ReadSetting("newprj", "tmpdir", text, size, T_Preview::kDefaultFolder, kScopeBoth);
  }
}

}  // namespace

bool T_Preview::Show() {
  Owned<T_Application> app = GetApplication();
  if (!app || !IsSelected()) return false;
  char text[kPathBuffer] = {};
  ReadPreviewFolder(app.get(), text, int32_t(sizeof text));
  char folder[kPathBuffer] = {};
  if (Path_ToNative(text, folder, sizeof folder) == nullptr || folder[0] == '\0') {
    Trace_Error(kTrace, "Preview: no usable preview folder %#s\n", text);
    ShowErrorMessage(app.get(), "Dir %#s\nkann nicht erzeugt werden.", text);
    return false;
  }
  // A page written into the site would replace its original; refused before anything is made.
  const std::string site = SiteGuard_ProjectSite(app.get());
  if (SiteGuard_Refuse(app.get(), site.c_str(), folder)) return false;

  SetWriteUnpublished(true);
  char output[kPathBuffer] = {};
  if (!SetOutputPath(folder) || !GetOutputPath(folder, output, int32_t(sizeof output))) {
    // The record's path would leave the preview folder (or does not fit): nothing is written.
    ShowErrorMessage(app.get(), "%s:\n\n%#s", T_Writer::ErrorText(4), RelativePath());
    return false;
  }
  MakeOutputDir(folder, true);
  if (!WriteCurrent()) {
    ShowErrorMessage(app.get(), "%s:\n\n%#s", T_Writer::ErrorText(writer().LastError()), output);
    return false;
  }
  // The page writer leaves the page unsynced, as for a whole site; the one sync comes here.
  if (SafeWrite_SyncFolder(folder) != 0) {
    Trace_Error(kTrace, "Cannot sync %#s: %s\n", folder, Errno_LastText());
    ShowErrorMessage(app.get(), "%s:\n\n%#s", Errno_LastText(), folder);
    return false;
  }
  ShellExecuteA(nullptr, nullptr, output, nullptr, nullptr, 5);
  return true;
}
