// scan_project.cpp — a new current project scanned from a folder.
#include "support/scan_project.h"

#include "app/application.h"
#include "app/project_client.h"
#include "app/version.h"
#include "appkit.h"
#include "common/holders.h"
#include "projectkit.h"

namespace {

using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;

// Scans with the scanner twice as the new-project job does: the first pass lets it find every
// file, the second enters them.
int32_t EnterScannedFiles(const LibraryBase* base, ProjectHandle* h, const char* systemFolder) {
  const ProjectApi projectApi{base};
  projectApi.Project_SetScanPath_hs(h, systemFolder);
  projectApi.Project_SetSourceLanguage_hs(h, "Deutsch");
  ProjectEntry* scanner = projectApi.Project_AllocScanner_h(h);
  // The handle is needed only to allocate the scanner. Freeing it before the null check covers the
  // failure path too.
  projectApi.Project_Free_h(h);
  if (scanner == nullptr) return -1;
  int32_t entered = 0;
  if (projectApi.Project_Begin_e(scanner) == 1) {
    while (projectApi.Project_Next_e(scanner) == 1) {
    }
    // The second Begin starts over after the first pass ran to the end. Next is called only after
    // the body, so the first file is entered as well.
    for (bool more = projectApi.Project_Begin_e(scanner) == 1; more;
         more = projectApi.Project_Next_e(scanner) == 1) {
      // A file whose append fails is not counted, but the scan goes on; with three found and one
      // failing the answer is 2.
      if (projectApi.Project_Append_ess(scanner, nullptr, nullptr) == 1) ++entered;
    }
  }
  projectApi.Project_Free_e(scanner);
  return entered;
}

}  // namespace

// Works in two stages, each through the library opened on its node: the application's makes the
// project, then the project's own fills it. The answer stays -1 until EnterScannedFiles runs.
int32_t ScanFolderIntoNewProject(T_Application* app, const char* systemFolder) {
  IteratorHolder appNode(app->AllocAppIterator());
  LibraryHolder appLibrary(Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr));
  const LibraryBase* appBase = appLibrary.get() != nullptr ? Moruna_LibraryBase_j(appLibrary.get()) : nullptr;
  if (appBase == nullptr) return -1;
  const ApplicationApi appApi{appBase};
  ApplicationHandle* handle = appApi.Application_AllocHandle_tps(appNode.get(), nullptr, nullptr);
  if (handle == nullptr) return -1;
  int32_t entered = -1;
  if (appApi.Application_NewProject_h(handle) != 0) {
    appApi.Application_SetProjectVersion_his(handle, 1, Version_Long() + 6);
    IteratorHolder project(appApi.Application_CurrentProject_h(handle));
    LibraryHolder projectLibrary(Moruna_OpenLibrary_tps(project.get(), nullptr, nullptr));
    const LibraryBase* base = projectLibrary.get() != nullptr ? Moruna_LibraryBase_j(projectLibrary.get()) : nullptr;
    ProjectHandle* h = base != nullptr ? ProjectApi{base}.Project_AllocHandle_tps(project.get(), nullptr, nullptr)
                                       : nullptr;
    // EnterScannedFiles frees h on every path, so it must not be freed again here.
    if (h != nullptr) entered = EnterScannedFiles(base, h, systemFolder);
  }
  // The holder of the application's library is still alive here, so the function table behind
  // appApi can be used for this last call.
  appApi.Application_Free_h(handle);
  return entered;
}
