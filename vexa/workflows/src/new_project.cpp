// new_project.cpp — ScanFiles and CreateProjectFromFiles.
#include "workflows/new_project.h"

#include "app/application.h"
#include "app/progress.h"
#include "app/project_client.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/version.h"
#include "appkit.h"
#include "base/file.h"
#include "base/scan.h"
#include "base/str.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "projectkit.h"
#include "trace/trace.h"
#include "workflows/copy_job.h"
#include "workflows/languages.h"
#include "workflows/site_guard.h"

namespace {

// Builds a new project from a site folder and leaves it as the application's current project.
// ScanFiles checks the arguments, has the application plug-in make an empty project, and hands
// that project's node to CreateProjectFromFiles, which fills it in two passes of one scanner and
// enters the original language. ScanFiles then reopens the project to see that it holds files,
// writes the language code and starts the copy to the work folder. Later steps run only while the
// result is still true, and a failed filling or an empty project leads to the project's removal.
constexpr char kTrace[] = "main";
using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

}  // namespace

bool CreateProjectFromFiles(T_View* view, MorunaIterator* project, const char* site, const char* language,
                            const char* description) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  int32_t error = 0;
  bool result = false;
  // Keeps the last path read, because the closing error message names it; it is still empty when
  // the failure comes before the first file.
  char current[256] = "";
  T_Progress progress(app.get(), view, "Erzeuge neues Projekt ...", false);
  // The function table in projectApi comes from this library, so the holder has to outlive the
  // handle and the scanner, which are freed by hand further down.
  LibraryHolder library(project != nullptr ? Moruna_OpenLibrary_tps(project, nullptr, nullptr) : nullptr);
  const LibraryBase* base = library.get() != nullptr ? Moruna_LibraryBase_j(library.get()) : nullptr;
  if (base == nullptr) return false;
  const ProjectApi projectApi{base};

  ProjectHandle* handle = projectApi.Project_AllocHandle_tps(project, nullptr, nullptr);
  if (handle == nullptr) {
    error = projectApi.Project_LastError();
    Trace_Error(kTrace, "Cannot create 'project_handle'\n");
  } else {
    projectApi.Project_SetSourceLanguage_hs(handle, language);
    projectApi.Project_SetScanPath_hs(handle, site);
    projectApi.Project_SetDescription_hs(handle, description);
    ProjectEntry* scanner = projectApi.Project_AllocScanner_h(handle);
    if (scanner == nullptr) {
      error = projectApi.Project_LastError();
      Trace_Error(kTrace, "Cannot create 'project_iterator'\n");
    } else {
      Trace_Info(kTrace, "Scanning... %#s\n", site);
      // First pass: the scanner walks the site and counts what it finds.
      bool counted = false;
      if (projectApi.Project_Begin_e(scanner) == 1) {
        counted = true;
        do {
          if (projectApi.Project_ReadString_esi(scanner, current, int32_t(sizeof current)) == 0) current[0] = '\0';
          progress.SetText("Untersuche\n%#s\n%d Datein gefunden.", current, projectApi.Project_NumOf_e(scanner));
          // A break leaves counted false, which skips the second pass, so nothing has been entered
          // yet.
          if (progress.window()->Wait()) {
            Trace_Warn(kTrace, "User break\n");
            counted = false;
            break;
          }
        } while (projectApi.Project_Next_e(scanner) == 1);
      }
      if (!counted) error = projectApi.Project_LastError();
      progress.Update(0.0);
      progress.Refresh();
      // Second pass: every file is entered and its page read.
      if (counted && projectApi.Project_Begin_e(scanner) == 1) {
        const int32_t total = projectApi.Project_NumOf_e(scanner);
        int32_t done = 0;
        for (;;) {
          if (projectApi.Project_ReadString_esi(scanner, current, int32_t(sizeof current)) == 0) current[0] = '\0';
          // Counted before the file is read, so the display names the file in work: the first of
          // 20 shows "1 von 20".
          ++done;
          progress.UpdateCount(done, total);
          progress.SetText("Lese\n%#s\n%d von %d fertig", current, done, total);
          if (projectApi.Project_Append_ess(scanner, nullptr, nullptr) != 1) {
            result = false;
            break;
          }
          // Asked after the append, so the current file is already entered; the false result makes
          // the caller drop the whole project, not just the rest.
          if (progress.window()->Wait()) {
            Trace_Warn(kTrace, "User break\n");
            result = false;
            break;
          }
          if (projectApi.Project_Next_e(scanner) != 1) {
            result = true;
            break;
          }
        }
        if (!result) error = projectApi.Project_LastError();
      }
      // The scanner was allocated from the handle and goes before it; it is also gone before the
      // language is entered.
      projectApi.Project_Free_e(scanner);
      // A project never exists without its original language: failing to enter it fails the
      // creation like a refused file.
      if (result && !app->AppendLanguage(language)) {
        result = false;
        error = projectApi.Project_LastError();
        // The message below appears only for a nonzero error, so a failure without a code of its
        // own gets 1.
        if (error == 0) error = 1;
        Trace_Error(kTrace, "Cannot enter the original language %#s\n", language);
      }
    }
    projectApi.Project_Free_h(handle);
  }
  if (error != 0) ShowErrorMessage(app.get(), "%s:\n\n%#s", T_Project::ErrorText(error), current);
  return result;
}

bool ScanFiles(T_View* view, const char* site, const char* language, const char* description, const char* code,
               const char* options, const char* workFolder) {
  Owned<T_Application> app = GetApplication();
  if (!app) return false;
  const int32_t languageCode = Str_ToInt(code != nullptr ? code : "");
  // Only decides whether the work folder is checked here; CopyToWorkFolder gets the whole options
  // text and is called either way.
  const bool copy = options != nullptr && Str_Find(options, "use_copydir") != nullptr;
  site = site != nullptr ? site : "";
  workFolder = workFolder != nullptr ? workFolder : "";
  Trace_Info(kTrace, "ScanFiles: Path=%#s Language=%#s Info=%#s\n", site, language != nullptr ? language : "",
             description != nullptr ? description : "");

  if (site[0] == '\0' || !File_Exists(site)) {
    ShowErrorMessage(app.get(), "%#s\nnicht gefunden oder kein Zugriff", site);
    return false;
  }
  if (copy) {
    if (workFolder[0] == '\0') {
      ShowErrorMessage(app.get(), "Bitte zuerst Arbeits-Ordner definieren.");
      return false;
    }
    const int32_t attributes = File_GetAttributes(workFolder);
    // Attributes of -1 pass, so a work folder that does not exist yet is accepted; only an
    // existing entry that is no folder is refused.
    if (attributes != -1 && (attributes & FILE_ATTR_DIRECTORY) == 0) {
      ShowErrorMessage(app.get(),
                       VEXA_TEXT("Arbeits-Ordner\n%#s\nexistiert, ist jedoch kein Ordner.\n\nBitte stellen Sie "
                                 "sicher, daß ein Ordner\ndefinier ist."),
                       workFolder);
      return false;
    }
  }
  // The work folder becomes the preview folder whether or not a copy is made: never the site.
  if (SiteGuard_Refuse(app.get(), site, workFolder)) return false;

  IteratorHolder appNode(app->AllocAppIterator());
  if (appNode.get() == nullptr) return false;
  LibraryHolder appLibrary(Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr));
  const LibraryBase* appBase = appLibrary.get() != nullptr ? Moruna_LibraryBase_j(appLibrary.get()) : nullptr;
  if (appBase == nullptr) return false;
  const ApplicationApi appApi{appBase};

  bool result = false;
  ApplicationHandle* handle = appApi.Application_AllocHandle_tps(appNode.get(), nullptr, nullptr);
  if (handle != nullptr) {
    if (appApi.Application_NewProject_h(handle) != 0) {
      // The node is released at the end of this block, before the project can be removed below.
      IteratorHolder project(appApi.Application_CurrentProject_h(handle));
      if (project.get() != nullptr) {
        appApi.Application_SetProjectVersion_his(handle, 1, Version_Long() + 6);
        result = CreateProjectFromFiles(view, project.get(), site, language, description);
      }
    }
    if (result) {
      // Counts what the project really holds instead of relying on the result of the creation; the
      // reader's scope ends before a removal.
      T_ProjectFiles files;
      files.Open(app.get(), T_ProjectFiles::kRead);
      if (!files.IsOpen()) {
        result = false;
        Trace_Error(kTrace, "Cannot open project\n");
      } else if (files.NumOf() < 1) {
        result = false;
        ShowErrorMessage(app.get(), "In %#s\nkonnten keine Dateien gefunden werden.", site);
      }
    }
    if (!result) appApi.Application_RemProject_h(handle);
    appApi.Application_Free_h(handle);
  }
  if (result) {
    T_LanguageIterator languages;
    languages.Open(app.get(), T_LanguageIterator::kModifier);
    // The first entry is the original language, the only one a new project has been given here.
    if (languages.IsOpen() && languages.First()) languages.WriteLanguageCode(languageCode);
    // Closed by hand because the destructor would run only after the copy, which would then work
    // with the modifier still open.
    languages.Close();
    // The removal lies behind at this point: a failed copy returns false, but the project stays.
    result = CopyToWorkFolder(view, site, workFolder, options);
  } else {
    // The refusals further up return before this and leave the modified mark as it was.
    app->SetModified(false);
  }
  return result;
}
