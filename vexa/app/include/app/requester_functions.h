// requester_functions.h — how command handlers, page actions and workflows talk to the user
// without building a window themselves.
//
// Each function takes the application object first, asks it for the requester it needs, holds it
// for the call and releases it before returning. Formatted texts use the base library's printf
// dialect; a file name is always an argument of a "%s", never part of the format. Every message
// box is task-modal, owned by the application's owner window and captioned "Vexa - Meldung".
#ifndef VEXA_APP_REQUESTER_FUNCTIONS_H
#define VEXA_APP_REQUESTER_FUNCTIONS_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"

class T_Application;

/// Shows the formatted message in the error box (stop icon, OK).
void ShowErrorMessage(T_Application* app, const char* format, ...);
/// Asks the formatted question with OK and Cancel; true when the user pressed OK.
bool AskConfirm(T_Application* app, const char* format, ...);
/// Asks the formatted question with Yes and No: 1 Yes, 0 No, -1 when the box gave neither.
int32_t AskYesNoCancel(T_Application* app, const char* format, ...);
/// Asks the formatted question with Yes, No and Cancel: 1 Yes, 0 No, -1 Cancel.
int32_t AskYesNoCancel2(T_Application* app, const char* format, ...);
/// Shows the formatted message in the error box; with a code other than 0 the application's error
/// text for the code comes first, then an empty line, then the message.
void ShowErrorWithCode(T_Application* app, int32_t code, const char* format, ...);
/// The index of the first import (export) format whose key equals the text without regard to case
/// (the base library's Latin-1 rules); the search stops at the first index without a key. -1 when
/// none does.
int32_t FindImportFormat(T_Application* app, const char* key);
int32_t FindExportFormat(T_Application* app, const char* key);
/// The command's menu text (tool tip) as a new pooled string; empty for an unknown id.
PString GetCommandMenuText(T_Application* app, int32_t id);
PString GetCommandTooltip(T_Application* app, int32_t id);
/// "%d.%m.%y %H:%M" of a time in seconds since 1601 (a local file time, split by arithmetic); the
/// empty text for a time of 0 or less. The application is not used.
void FormatDateTime(T_Application* app, double seconds, char* buffer, int32_t size);
PString FormatDateTimeString(T_Application* app, double seconds);

/// A busy window with a message view that shows what a long load or save is doing: made and
/// opened by the constructor (it appears after the busy window's delay, or at once with show
/// now), closed and released by the destructor.
class T_BusyStatus {
 public:
  /// ownerView null: the main window when it exists. title and text may be null.
  T_BusyStatus(T_Application* app, T_View* ownerView, const char* title, const char* text, bool showNow);
  ~T_BusyStatus();
  T_BusyStatus(const T_BusyStatus&) = delete;
  T_BusyStatus& operator=(const T_BusyStatus&) = delete;

  /// Text 1 of the message view, then a poll of the window (it may appear and take events).
  void SetText(const char* text);
  void SetTextF(const char* format, ...);
  /// Opens, shows at once and polls the window.
  void Show();

  T_View* window() const { return busy_.get(); }

 private:
  T_Application* app_;
  Owned<T_View> busy_;
};

/// Opens addresses and files in the program the desktop associates with them.
class T_UrlLauncher {
 public:
  /// app: the application whose error box says when an address cannot be opened; null: nobody
  /// is told.
  explicit T_UrlLauncher(T_Application* app = nullptr) : app_(app) {}

  /// Hands the address (or path) to the shell's default action. When the shell cannot open it
  /// (no browser or opener could be started, the opener gave up on it, the file is missing), the
  /// error box says that no browser could be opened and names the address; false then.
  bool OpenUrl(const char* address);
  /// Reads the address stored at a path of the object tree (at most 255 bytes) and opens it;
  /// false when the path cannot be read or the address not opened.
  bool OpenUrlFromKey(const char* path);

 private:
  T_Application* app_;
};

#endif  // VEXA_APP_REQUESTER_FUNCTIONS_H
