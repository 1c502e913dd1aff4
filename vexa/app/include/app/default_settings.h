// default_settings.h — the settings every start writes, and the "?" menu's four link commands.
//
// The defaults name the tutorial project and its site (relative to the current folder) and the
// folders the pages propose. They are written into the settings archive at every start, before any
// page or dialog reads them, so what the user left in these seven settings is replaced each time;
// every other setting keeps its stored value.
//
// The link commands hand an address of the program's maker (build settings, build_settings.h) to
// the program the desktop associates with it; when the desktop cannot open it, the error box says
// so and names the address.
#ifndef VEXA_APP_DEFAULT_SETTINGS_H
#define VEXA_APP_DEFAULT_SETTINGS_H

class T_Application;

/// Writes the seven defaults into the settings archive: "prj"/"default.path", "newprj"/"tmpdir",
/// "newprj"/"path", "writeprj"/"path", "exportprj"/"path", "newprj"/"language", "newprj"/"code".
void WriteDefaultSettings(T_Application* app);

/// Command 26: the maker's mail address, in the mail program.
void MailCommand(T_Application* app);
/// Command 27: the program's homepage.
void HomepageCommand(T_Application* app);
/// Command 29: the page for program updates.
void OnlineUpdateCommand(T_Application* app);
/// Command 30: the page with news about the program.
void OnlineNewsCommand(T_Application* app);

#endif  // VEXA_APP_DEFAULT_SETTINGS_H
