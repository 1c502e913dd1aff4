// new_project.h — making a new project from a site folder: ScanFiles checks the folders, has the
// application plug-in make a new current project stamped with the program's version, reads every
// page of the site into it (CreateProjectFromFiles), writes the original language's code and
// copies the site into the work folder when asked. Any failure after the new project exists
// removes it again, so the program never keeps a half-read project or one without its original
// language.
#ifndef VEXA_WORKFLOWS_NEW_PROJECT_H
#define VEXA_WORKFLOWS_NEW_PROJECT_H

#include "moruna.h"

class T_View;

/// site: the site folder; language: the original language (also the id of the project's first
/// language entry); description; code: the language code as text ("0x" hexadecimal, a leading 0
/// octal, no number 0); options: the file filter's words, with "use_copydir" for a working copy;
/// workFolder: the folder that receives the working copy (and becomes the preview folder). True
/// when the project was made and the copy step succeeded.
bool ScanFiles(T_View* view, const char* site, const char* language, const char* description, const char* code,
               const char* options, const char* workFolder);
/// Scans the site into the project node and reads every page; then enters the original language.
/// True when every file was read and the language was entered.
bool CreateProjectFromFiles(T_View* view, MorunaIterator* project, const char* site, const char* language,
                            const char* description);

#endif  // VEXA_WORKFLOWS_NEW_PROJECT_H
