// page_support.h — what the page builders and actions share: the main window's answer row set up
// for a page, a view's field preset from a setting, and a field copied out of a view.
#ifndef VEXA_APP_SRC_PAGE_SUPPORT_H
#define VEXA_APP_SRC_PAGE_SUPPORT_H

#include <cstdint>
#include <string>

#include "app/application.h"
#include "app/view.h"
#include "base/pstring.h"

namespace page_support {

/// The buffer size of the settings the write, export and import pages read.
inline constexpr int32_t kSettingSize = 2048;

/// The main window's answer row for the next Open: the start button (with its caption, null for
/// "ok") or none, never the cancel button, and a modal wait.
void ArmWait(T_Application* app, T_View* mainWindow, bool startButton, const char* caption);

/// Reads the setting into a buffer of `size` bytes and sets it as the view's text `index` when it
/// was found or a default is given; a setting that is missing without a default leaves the text as
/// the view has it. A null view reads nothing.
void Preset(T_Application* app, T_View* view, int32_t index, const char* section, const char* key,
            const char* defaultValue, int32_t scope, int32_t size);

/// A copy of the view's text `index`, valid after the view changed or went (null stays null, as
/// does every text of a null view).
PString CopyText(T_View* view, int32_t index);

/// The folder that receives the working copy of a new project's site: the last element of the
/// site folder (the one before a closing separator) below `workRoot`. A site folder that names no
/// element adds its drive; one without a drive (a path in this system's own form coming from the
/// host never has one) leaves the work root itself, so the copy never lands in a folder the user
/// did not name.
std::string NewProjectWorkFolder(const char* site, const char* workRoot);

/// Writes the text as a setting; a null text writes nothing.
inline void Store(T_Application* app, const char* section, const char* key, const PString& text, int32_t scope) {
  app->WriteSetting(section, key, text.text(), scope);
}

}  // namespace page_support

#endif  // VEXA_APP_SRC_PAGE_SUPPORT_H
