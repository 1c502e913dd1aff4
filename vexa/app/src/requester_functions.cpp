// requester_functions.cpp — questions, messages, dates, the busy status and opening addresses.
#include "app/requester_functions.h"

#include <cstdarg>
#include <cstring>
#include <utility>

#include "app/application.h"
#include "app/text.h"
#include "base/str.h"
#include "base/time.h"
#include "moruna.h"
#include "win32/shellapi.h"

namespace {

// The formatted text as the requesters take it: an empty text is no text.
const char* TextOrNull(const PString& text) { return text.IsEmpty() ? nullptr : text.text(); }

// The common run: text 0, options, a modal Open, then the answer. Returns {WaitOk, Wait}.
struct Answer {
  bool ok;
  bool cancelled;
};
Answer Ask(Owned<T_View> requester, const PString& text, bool cancelOption, bool secondButton) {
  requester->SetText(TextOrNull(text), 0);
  if (cancelOption) requester->ShowCancelButton(true);
  if (secondButton) requester->ShowOkButton(true);
  requester->Open();
  // A braced list is evaluated left to right, so WaitOk is asked before Wait. The requester
  // belongs to this call and must live until both answers are copied into the struct.
  return Answer{requester->WaitOk(), requester->Wait()};
}

// An ok wins over a cancel. What is neither counts as No, giving 1 for Yes, 0 for No and -1 for
// cancel.
int32_t ThreeWay(const Answer& answer) {
  if (answer.ok) return 1;
  return answer.cancelled ? -1 : 0;
}

}  // namespace

void ShowErrorMessage(T_Application* app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  Ask(app->CreateErrorRequester(), text, false, false);
}

bool AskConfirm(T_Application* app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  return Ask(app->CreateOkCancelRequester(), text, false, false).ok;
}

// No cancel button is requested here, yet -1 is still returned when Wait reports a cancel, so
// callers have to handle three results.
int32_t AskYesNoCancel(T_Application* app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  return ThreeWay(Ask(app->CreateYesNoRequester(), text, false, true));
}

// SaveFirstQuestion shows how the results are meant to be used: 1 saves first, 0 goes on without
// saving, -1 stops the command.
int32_t AskYesNoCancel2(T_Application* app, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  return ThreeWay(Ask(app->CreateYesNoRequester(), text, true, true));
}

void ShowErrorWithCode(T_Application* app, int32_t code, const char* format, ...) {
  Owned<T_View> requester = app->CreateErrorRequester();
  va_list args;
  va_start(args, format);
  PString text = PString::FromFormat(format, args);
  va_end(args);
  // Code 0 leaves the caller's text alone. Otherwise the application's text for the code comes
  // first, then a blank line, then the caller's text, typically a file name.
  if (code != 0) {
    PString withCode;
    withCode.Format("%s\n\n%s", app->ErrorText(code), text.text() != nullptr ? text.text() : "");
    text = std::move(withCode);
  }
  Ask(std::move(requester), text, false, false);
}

// Asks for the keys from index 0 upwards until a null marks the end of the list. The first match
// wins, ignoring case; a null or unknown key gives -1.
int32_t FindImportFormat(T_Application* app, const char* key) {
  if (key == nullptr) return -1;
  for (int32_t i = 0;; ++i) {
    const char* candidate = app->ImportFormatKey(i);
    if (candidate == nullptr) return -1;
    if (Str_CompareNoCase(candidate, key) == 0) return i;
  }
}

// The same search over the export keys; an index found here belongs to ExportFormatKey and says
// nothing about the import list.
int32_t FindExportFormat(T_Application* app, const char* key) {
  if (key == nullptr) return -1;
  for (int32_t i = 0;; ++i) {
    const char* candidate = app->ExportFormatKey(i);
    if (candidate == nullptr) return -1;
    if (Str_CompareNoCase(candidate, key) == 0) return i;
  }
}

PString GetCommandMenuText(T_Application* app, int32_t id) {
  char buffer[256];
  app->GetCommandText(id, kCommandTextMenu, buffer, int32_t(sizeof buffer));
  return PString(buffer);
}

PString GetCommandTooltip(T_Application* app, int32_t id) {
  char buffer[256];
  app->GetCommandText(id, kCommandTextToolTip, buffer, int32_t(sizeof buffer));
  return PString(buffer);
}

void FormatDateTime(T_Application*, double seconds, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  // Written as a negation so that NaN ends here too, along with 0 and the -1.0 of a failed
  // ReadTime; the buffer then holds an empty string.
  if (!(seconds > 0)) return;
  const uint64_t fileTime = Time_SecondsToFileTime(seconds);
  const TimeFields* fields = Time_ToFields(&fileTime);
  Time_Format(buffer, size_t(size), "%d.%m.%y %H:%M", fields);
}

PString FormatDateTimeString(T_Application* app, double seconds) {
  char buffer[64];
  FormatDateTime(app, seconds, buffer, int32_t(sizeof buffer));
  return PString(buffer);
}

// ---------------------------------------------------------------------------------------------
// The busy status
// ---------------------------------------------------------------------------------------------

T_BusyStatus::T_BusyStatus(T_Application* app, T_View* ownerView, const char* title, const char* text, bool showNow)
    : app_(app), busy_(app->CreateBusyWindow()) {
  // A caller without a view of its own gets the main window as owner.
  if (ownerView == nullptr) ownerView = app->PeekMainWindow();
  busy_->SetView(app->CreateMessageView());
  busy_->SetOwnerView(ownerView);
  if (title != nullptr) busy_->SetTitle(title);
  if (text != nullptr) {
    if (T_View* content = busy_->GetView(); content != nullptr) content->SetText(text, 1);
  }
  busy_->Open();
  // Open alone leaves the window waiting for its delay, so a short job may end before it appears;
  // the Refresh in Show brings it up at once.
  if (showNow) Show();
}

T_BusyStatus::~T_BusyStatus() = default;

void T_BusyStatus::SetText(const char* text) {
  if (T_View* content = busy_->GetView(); content != nullptr) content->SetText(text, 1);
  // The answer is ignored; the call is made to let the window handle its pending messages while
  // the caller is busy.
  busy_->WaitOk();
}

void T_BusyStatus::SetTextF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  SetText(text.text());
}

void T_BusyStatus::Show() {
  busy_->Open();
  busy_->Refresh();
  busy_->WaitOk();
}

// ---------------------------------------------------------------------------------------------
// Opening addresses
// ---------------------------------------------------------------------------------------------

bool T_UrlLauncher::OpenUrl(const char* address) {
  // The shell starts an argument vector, never a shell: a page is shown in the browser, never run.
  const auto result = reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, nullptr, address, nullptr, nullptr, 5));
  // ShellExecuteA reports success as a value above 32; smaller ones are error codes, such as 2 for
  // a file not found.
  if (result > 32) return true;
  // An opener that gives up says so on the terminal only, where nobody who clicked looks.
  if (app_ != nullptr) {
    // Without an application there is no requester to show, and the caller learns of the failure
    // from the result alone. A null address is replaced because the format needs a string.
    ShowErrorMessage(app_, VEXA_TEXT("Es konnte kein Browser geöffnet werden.\n%s"), address != nullptr ? address : "");
  }
  return false;
}

bool T_UrlLauncher::OpenUrlFromKey(const char* path) {
  char address[256];
  // A key that cannot be read returns false silently; only a failed start in OpenUrl shows a
  // message.
  if (Moruna_ReadString_tpssi(nullptr, nullptr, path, address, int32_t(sizeof address)) == 0) return false;
  return OpenUrl(address);
}
