// dlg_script.h — the scripted answers and the record of the file dialogs (headless back end).
//
// A test scripts what the next dialog answers (win32/headless_dialogs.h); the dialogs take the
// answers from here, and leave a record of what they were asked. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_DLG_SCRIPT_H
#define PLATFORM_WINDOW_SRC_DLG_SCRIPT_H

#include <string>
#include <vector>

#include "win32/types.h"

namespace dlg_ns {

/// One scripted answer: a cancel, or a folder with names (none for the folder browser).
struct ScriptedAnswer {
  bool forFolderBrowser = false;
  bool cancel = true;
  std::string folder;
  std::vector<std::string> names;
};

/// Takes the next scripted answer; false when there is none or the back end is not headless.
bool Dlg_TakeAnswer(ScriptedAnswer* out);

/// What a dialog was asked (see HeadlessDialogRecord).
struct DialogRequest {
  int kind = 0;
  HWND owner = nullptr;
  DWORD flags = 0;
  std::string title;
  std::string folder;
  std::string names;
  int filterCount = 0;
  std::string filters;  // "description\0pattern\0" per entry
  int filterIndex = 0;
};
/// Keeps the request as the record of the last dialog.
void Dlg_Record(const DialogRequest& request);

}  // namespace dlg_ns

#endif  // PLATFORM_WINDOW_SRC_DLG_SCRIPT_H
