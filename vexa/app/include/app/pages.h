// pages.h — the builders and actions of the eight pages of the main window, and the result box.
//
// A builder puts the page's view into the main window (which owns it from then on), presets the
// view's fields from the settings, sets the main window's answer buttons and modal wait, and ends
// with the main window's Open; it answers true, which the controller does not look at. An action
// waits on the main window until the user answers, reads the view's fields back, stores them as
// settings and runs the page's job when the user started it; what its answer means is the page's
// own (see each declaration). Every function takes the main window first and holds the
// application object only for its own duration.
//
// Settings (section "key"): "newprj" (page "Einlesen"), "edittext" (pages "Texteingabe" and
// "Übersicht", kept in the project), "writeprj", "exportprj", "importprj" (pages "Schreiben",
// "Export", "Import"; read from the project first, written to both the project and the archive),
// and "prj"/"preview.dir", the work folder of a new project.
#ifndef VEXA_APP_PAGES_H
#define VEXA_APP_PAGES_H

class T_View;

// Page 0 "Einlesen": read a site folder into a new project.

/// Shows the new-project panel; path and language, when not null, win over the stored settings.
bool BuildNewProjectPage(T_View* mainWindow, const char* path, const char* language);
/// True when the user started reading a new project (with a project loaded, the first OK press
/// only unlocks the fields and a second one starts the read).
bool RunNewProjectPage(T_View* mainWindow);
/// Stores the panel's six fields in the settings archive.
void StoreNewProjectSettings(T_View* mainWindow);
/// Makes the project from the panel's fields (scan, copy into the work folder when asked); on
/// success also stores the fields and the work folder with the project. True when it was read.
bool ReadNewProject(T_View* mainWindow);

// Page 1 "Texteingabe": the text entry view.

/// Shows the text entry view preset from the project's "edittext" settings.
bool BuildTextEntryPage(T_View* mainWindow);
/// Waits, then stores the view's four fields with the project; always true.
bool RunTextEntryPage(T_View* mainWindow);

// Page 2 "Schreiben": write the site in one language.

/// Shows the write options panel; path and language, when not null, win over the settings.
bool BuildWritePage(T_View* mainWindow, const char* path, const char* language);
/// True only when the user started the write and it succeeded; the fields are stored in any case.
bool RunWritePage(T_View* mainWindow);

// Page 3 "Sprachen": the project's languages; the view does its work while the wait runs.

bool BuildLanguagesPage(T_View* mainWindow);
/// Waits; always false.
bool RunLanguagesPage(T_View* mainWindow);

// Page 4 "Übersicht": the project overview.

bool BuildOverviewPage(T_View* mainWindow);
/// True when the user picked a file for text entry (then stored as the text entry page's file).
bool RunOverviewPage(T_View* mainWindow);

// Page 5 "Export": texts into an exchange file.

bool BuildExportPage(T_View* mainWindow);
/// Stores the dialog's fields; exports when started (making the output file's folders). True.
bool RunExportPage(T_View* mainWindow);

// Page 6 "Import": texts from an exchange file.

bool BuildImportPage(T_View* mainWindow);
/// Stores the dialog's fields; imports when started, never into the original language. True.
bool RunImportPage(T_View* mainWindow);

// Page 7 "Aktualisierung": bring the project up to date with the site.

bool BuildUpdatePage(T_View* mainWindow);
/// False when the user left the page before starting the analysis; true after the update panel
/// was shown (also when its wait was cancelled).
bool RunUpdatePage(T_View* mainWindow);

/// The result box of a finished job: a message view in the main window with the headline and the
/// detail text, only the OK answer, waiting until the user ends the wait.
void ShowJobResult(T_View* mainWindow, const char* headline, const char* detail);

#endif  // VEXA_APP_PAGES_H
