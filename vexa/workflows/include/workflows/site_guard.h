// site_guard.h — the program never writes or copies into the original files: every folder that
// receives written pages, copies or a working copy is checked against the project's site folder
// first. The check is by identity (base library, File_IsInFolder), so drive letters, relative
// paths and links do not slip past it.
#ifndef VEXA_WORKFLOWS_SITE_GUARD_H
#define VEXA_WORKFLOWS_SITE_GUARD_H

#include <string>

class T_Application;

/// The current project's site folder (the scan path it stores); empty without a project or path.
std::string SiteGuard_ProjectSite(T_Application* app);
/// True when folder is the site folder or lies inside it; the user is then told so
/// ("Ziel-Ordner\n%#s\ndarf nicht im Ordner der Originaldateien liegen."). An empty site or folder
/// is never refused here.
bool SiteGuard_Refuse(T_Application* app, const char* site, const char* folder);

#endif  // VEXA_WORKFLOWS_SITE_GUARD_H
