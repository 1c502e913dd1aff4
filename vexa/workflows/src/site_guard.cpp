// site_guard.cpp — refusing target folders that are, or lie inside, the site folder.
#include "workflows/site_guard.h"

#include "app/application.h"
#include "app/requester_functions.h"
#include "base/stream.h"
#include "common/holders.h"
#include "moruna.h"
#include "trace/trace.h"

// Keeps target folders out of the site folder, which is the project's "scanpath" value:
// SiteGuard_ProjectSite reads it, giving an empty string on failure, and SiteGuard_Refuse checks a
// folder against it.
std::string SiteGuard_ProjectSite(T_Application* app) {
  if (app == nullptr) return std::string();
  IteratorHolder project(app->CurrentProject());
  if (project.get() == nullptr) return std::string();
  char path[2048] = {};
  if (Moruna_ReadString_tpssi(project.get(), nullptr, "scanpath", path, int32_t(sizeof path)) == 0) return std::string();
  return path;
}

bool SiteGuard_Refuse(T_Application* app, const char* site, const char* folder) {
  // With no site or no folder there is nothing to compare, so the folder is not refused and no
  // message appears.
  if (site == nullptr || site[0] == '\0' || folder == nullptr || folder[0] == '\0') return false;
  if (!File_IsInFolder(site, folder)) return false;
  Trace_Error("main", "Target %#s lies in the site folder %#s\n", folder, site);
  ShowErrorMessage(app, "Ziel-Ordner\n%#s\ndarf nicht im Ordner der Originaldateien liegen.", folder);
  return true;
}
