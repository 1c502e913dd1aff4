// project_commands.h — closing, opening and saving the current project from the controller, with
// the rotating backups every save makes.
//
// The project itself is the application object's (LoadProject, SaveProject, CloseProject); these
// commands add the file dialogs, the remembered paths ("prj"/"path" in the settings archive and in
// the project, "prj"/"default.path"), the save-first question, the busy windows, the protocol
// lines (channel "main") and the messages. They share the controller's path buffer, its current
// page and its page-built marker (controller.h).
//
// A save never risks a good copy: the project is first written completely into a temporary file
// beside the target and synced; only then are the backups rotated (B.bak the newest, B.01.bak to
// B.10.bak the oldest, at most eleven), and the finished file takes the project's name in one
// rename. A save that fails leaves the project file and every backup as they were and no
// temporary file behind, so saves that keep failing never rotate the last good copies away.
#ifndef VEXA_APP_PROJECT_COMMANDS_H
#define VEXA_APP_PROJECT_COMMANDS_H

#include <cstdint>
#include <string>

class T_Application;

/// The question before a command replaces a modified project: true when the command may go on (the
/// project was unmodified, the user answered no, or yes and the save succeeded). Yes saves as a
/// plain save does, so only a project without a file of its own asks for a name too.
bool SaveFirstQuestion(T_Application* app);
/// Removes the page view from the main window, marks the page as to be built afresh and closes the
/// project.
void CloseProjectCommand(T_Application* app);
/// Asks first when the project is modified, closes it, and opens the file the user chooses (or, not
/// interactive, the remembered one): 1 loaded, 0 cancelled, -1 failed (message shown, remembered
/// path restored, nothing half-loaded kept).
int32_t OpenProjectCommand(T_Application* app, bool interactive);
/// Saves the current project under its own name or (with dialog) the name the user chooses; true
/// only when it was saved. A project without a file of its own always asks for the name, the
/// dialog starting in the user's home folder (drive c:), so nothing is saved into the current
/// folder unasked. When the chosen name becomes another one (an extension added, a backup's name
/// turned into the project's) and that file exists, the user is asked before it is replaced; the
/// dialog itself asks about the file chosen. A cancelled dialog or question saves nothing.
bool SaveProjectCommand(T_Application* app, bool withDialog);
/// Rotates the backup generations of the file name (B = name without its extension): B.10.bak is
/// deleted, B.09.bak ... B.01.bak move one generation up, B.bak becomes B.01.bak and the file itself
/// B.bak. Failed steps are skipped silently.
void MakeBackup(const char* name);

/// The name a chosen save name becomes: its extension dropped (looked for in the file part only),
/// then a two-digit generation suffix ".NN", "anonyoumus" for an empty file part (in the folder
/// the name gives), and ".prj" appended.
std::string NormaliseProjectName(const char* chosen);

#endif  // VEXA_APP_PROJECT_COMMANDS_H
