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
#define PRJ(fn) Library_SlotAs<ProjectFn_##fn>(base, ProjectSlot_##fn)
  PRJ(Project_SetScanPath_hs)(h, systemFolder);
  PRJ(Project_SetSourceLanguage_hs)(h, "Deutsch");
  ProjectEntry* scanner = PRJ(Project_AllocScanner_h)(h);
  PRJ(Project_Free_h)(h);
  if (scanner == nullptr) return -1;
  int32_t entered = 0;
  if (PRJ(Project_Begin_e)(scanner) == 1) {
    while (PRJ(Project_Next_e)(scanner) == 1) {
    }
    for (bool more = PRJ(Project_Begin_e)(scanner) == 1; more; more = PRJ(Project_Next_e)(scanner) == 1) {
      if (PRJ(Project_Append_ess)(scanner, nullptr, nullptr) == 1) ++entered;
    }
  }
  PRJ(Project_Free_e)(scanner);
#undef PRJ
  return entered;
}

}  // namespace

int32_t ScanFolderIntoNewProject(T_Application* app, const char* systemFolder) {
  IteratorHolder appNode(app->AllocAppIterator());
  LibraryHolder appLibrary(Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr));
  const LibraryBase* appBase = appLibrary.get() != nullptr ? Moruna_LibraryBase_j(appLibrary.get()) : nullptr;
  if (appBase == nullptr) return -1;
#define APP(fn) Library_SlotAs<ApplicationFn_##fn>(appBase, ApplicationSlot_##fn)
  ApplicationHandle* handle = APP(Application_AllocHandle_tps)(appNode.get(), nullptr, nullptr);
  if (handle == nullptr) return -1;
  int32_t entered = -1;
  if (APP(Application_NewProject_h)(handle) != 0) {
    APP(Application_SetProjectVersion_his)(handle, 1, Version_Long() + 6);
    IteratorHolder project(APP(Application_CurrentProject_h)(handle));
    LibraryHolder projectLibrary(Moruna_OpenLibrary_tps(project.get(), nullptr, nullptr));
    const LibraryBase* base = projectLibrary.get() != nullptr ? Moruna_LibraryBase_j(projectLibrary.get()) : nullptr;
    ProjectHandle* h = base != nullptr ? Library_SlotAs<ProjectFn_Project_AllocHandle_tps>(
                                             base, ProjectSlot_Project_AllocHandle_tps)(project.get(), nullptr, nullptr)
                                       : nullptr;
    if (h != nullptr) entered = EnterScannedFiles(base, h, systemFolder);
  }
  APP(Application_Free_h)(handle);
#undef APP
  return entered;
}
