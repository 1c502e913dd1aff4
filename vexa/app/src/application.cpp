// application.cpp — the application object: its plug-in, its life and its small answers.
#include "app/application.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "app/commands.h"
#include "app/language_codes.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "trace/trace.h"
#include "gui/gadget.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/safefile.h"
#include "base/stream.h"
#include "platform/lasterror.h"
#include "win32/user.h"

namespace {

// Sets up and tears down the application object and answers the small questions the rest of the
// program puts to it. The constructor opens the plug-in library, takes its base and allocates a
// handle; most later answers go through that handle and fall back to a fixed reply when there is
// none. System error codes are turned into the program's own project error numbers, which the file
// helpers return and ErrorText puts into words. Texts go into buffers the caller supplies, and
// commands are looked up in the command table.
constexpr char kTrace[] = "main";
constexpr char kAppNode[] = "app";
constexpr int32_t kWriteFailed = 3;  // LastProjectError "Fehler beim Schreiben"

// The system's reason of the base library's last failure; a failure that recorded none (a full
// handle table, a refused argument) has no reason of its own.
int32_t ReasonOfLastFailure(int32_t otherwise) { return ProjectErrorOfSystemCode(Errno_GetWin32(), otherwise); }

}  // namespace

// Maps a system code to the numbers ErrorText knows, so a sharing violation gives 9, "Zugriff
// verweigert". A code without a case gives the caller's otherwise value, which is how a failed
// write stays 3. A number added here needs its text in ErrorText too.
int32_t ProjectErrorOfSystemCode(uint32_t code, int32_t otherwise) {
  switch (code) {
    case PLAT_ERROR_FILE_NOT_FOUND:
    case PLAT_ERROR_PATH_NOT_FOUND:
      return 5;
    case PLAT_ERROR_ACCESS_DENIED:
    case PLAT_ERROR_SHARING_VIOLATION:
      return 9;
    case PLAT_ERROR_WRITE_PROTECT:
      return 10;
    case PLAT_ERROR_DISK_FULL:
      return 11;
    case PLAT_ERROR_INVALID_NAME:
      return 12;
    default:
      return otherwise;  // an open set of codes, not an enumeration
  }
}

// Creates an empty file in the target's folder and leaves it there, so the name is taken until the
// caller uses or deletes it. Returns 0 with the path in made, or an error number with made empty.
int32_t ReserveFileBeside(const char* target, std::string* made) {
  made->clear();
  const std::string path = target != nullptr ? target : "";
  const size_t separator = path.find_last_of("\\/:");
  // The separator stays part of the folder: "C:\data\a.txt" gives "C:\data\" and "C:a.txt" gives
  // "C:". A bare name gives an empty folder, hence a path relative to the current directory.
  const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
  // A short name of its own, so that the temporary files a save makes beside it still fit where
  // the target's name fits.
  static std::mt19937 tags{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[16];
    // Four fixed characters and eight hex digits make 12, or 13 with the terminator, which fits
    // the 16 bytes.
    std::snprintf(name, sizeof name, ".~vs%08x", static_cast<unsigned>(tags()));
    const std::string candidate = folder + name;
    // Cleared before each attempt, so that a code left by an earlier failure is not taken for the
    // reason of this one.
    Errno_Clear();
    // The exclusive flag makes creation fail when the name exists, so testing and claiming the
    // name are one step.
    const int32_t slot = Fd_Open(candidate.c_str(), FD_WRITE | FD_CREATE | FD_EXCLUSIVE, 0);
    if (slot >= 0) {
      if (Fd_Close(slot) != 0) {
        // The reason is read before the delete, which could record a failure of its own.
        const int32_t reason = ReasonOfLastFailure(kWriteFailed);
        File_Delete(candidate.c_str());
        return reason;
      }
      *made = candidate;
      return 0;
    }
    // Only a name already in use is worth another tag; other failures would repeat and end the
    // search at once.
    if (Errno_GetWin32() != PLAT_ERROR_ALREADY_EXISTS) return ReasonOfLastFailure(kWriteFailed);
  }
  return kWriteFailed;
}

// Finds out whether bytes fit on the medium by really writing them to name, replacing its content.
// The file is left behind for the caller, on success and on failure. A count of 0 or less writes
// nothing but still creates and syncs the file.
int32_t ProbeRoomFor(const char* name, int64_t bytes) {
  Errno_Clear();
  Stream* out = Stream_Open(name, "wb");
  if (out == nullptr) return ReasonOfLastFailure(kWriteFailed);
  // Bytes without a pattern: a file system that compresses would store zeros in next to no room.
  std::vector<uint32_t> block(16384);
  std::minstd_rand fill(0x5eed);
  std::generate(block.begin(), block.end(), [&fill] { return static_cast<uint32_t>(fill()); });
  const auto blockBytes = static_cast<int64_t>(block.size() * sizeof block[0]);
  int32_t reason = 0;
  // Writes blocks of 65536 bytes, the last one shorter: 100000 bytes go out as 65536 and 34464,
  // after which left is negative and the loop ends.
  for (int64_t left = bytes; left > 0 && reason == 0; left -= blockBytes) {
    const auto size = static_cast<uint32_t>(std::min(left, blockBytes));
    Errno_Clear();
    if (Stream_Write(block.data(), 1, size, out) != size) reason = ReasonOfLastFailure(kWriteFailed);
  }
  Errno_Clear();
  // Buffered bytes may reach the disk only at the close, so its result counts as well. An earlier
  // reason is kept, being the first cause.
  if (Stream_Close(out) != 0 && reason == 0) reason = ReasonOfLastFailure(kWriteFailed);
  Errno_Clear();
  if (reason == 0 && SafeWrite_SyncFile(name) != 0) reason = ReasonOfLastFailure(kWriteFailed);
  return reason;
}

// A missing library or handle is traced and does not stop construction. handle_ is set only once
// base_ is known, so later methods test handle_ alone before calling api().
T_Application::T_Application() {
  library_ = Moruna_OpenLibrary_ys(nullptr, APPLICATION_TYPE_NAME);
  ownedLibrary_.Reset(library_);
  if (library_ != nullptr) base_ = Moruna_LibraryBase_j(library_);
  if (base_ == nullptr) {
    Trace_Error(kTrace, "Cannot open application-library\n");
  } else {
    api().Application_Make_tps(nullptr, nullptr, kAppNode);
    handle_ = api().Application_AllocHandle_tps(
        nullptr, nullptr, kAppNode);
    if (handle_ == nullptr) {
      Trace_Error(kTrace, "Cannot create application-instance, Err=%d\n", PluginLastError());
    }
  }
  LoadArchive();
  RegisterTextFormats();
}

// The order matters: the archive is saved while everything still exists, the handle is freed while
// base_ is set for api(), and the library goes last.
T_Application::~T_Application() {
  SaveArchive();
  shuttingDown_ = true;
  if (handle_ != nullptr) api().Application_Free_h(handle_);
  handle_ = nullptr;
  Moruna_Remove_tpsi(nullptr, nullptr, kAppNode, 1);
  archive_.Reset();
  // The main window ignores every release before the flag is set; this one ends it.
  mainWindow_.Reset();
  originalLanguageId_ = nullptr;
  originalLanguageName_ = nullptr;
  base_ = nullptr;
  library_ = nullptr;
  ownedLibrary_.Reset();
}

int32_t T_Application::PluginLastError() const {
  if (base_ == nullptr) return 0;
  return api().Application_LastError();
}

HWND T_Application::GetOwnerWindow() {
  T_View* main = PeekMainWindow();
  HWND hwnd = main != nullptr ? main->GetHwnd() : nullptr;
  return hwnd != nullptr ? hwnd : GetDesktopWindow();
}

MorunaIterator* T_Application::AllocAppIterator() { return Moruna_AllocIterator_tps(nullptr, nullptr, kAppNode); }

MorunaIterator* T_Application::CurrentProject() {
  if (handle_ == nullptr) return nullptr;
  return api().Application_CurrentProject_h(handle_);
}

const char* T_Application::GetMessageTitle() { return "Vexa - Meldung"; }

// Copies at most size - 1 bytes and always terminates: "Vexa" into 4 bytes gives "Vex". Null text
// gives an empty string, a null buffer returns text itself, and a size of 0 or less leaves the
// buffer untouched. memmove allows text and buffer to overlap.
const char* T_Application::CopyString(const char* text, char* buffer, int32_t size) {
  if (buffer == nullptr) return text;
  if (size <= 0) return buffer;
  size_t length = text != nullptr ? std::strlen(text) : 0;
  if (length > size_t(size - 1)) length = size_t(size - 1);
  if (length > 0) std::memmove(buffer, text, length);
  buffer[length] = '\0';
  return buffer;
}

// On failure the answer is the literal "err", not the buffer, so callers must use the returned
// pointer.
const char* T_Application::Language2ID(const char* name, char* buffer, int32_t size) {
  if (handle_ == nullptr) return "err";
  return api().Application_Language2ID_hssi(handle_, name, buffer, size) != 0 ? buffer : "err";
}

const char* T_Application::ID2Language(const char* id, char* buffer, int32_t size) {
  if (handle_ == nullptr) return "err";
  return api().Application_ID2Language_hssi(handle_, id, buffer, size) != 0 ? buffer : "err";
}

bool T_Application::IsModified() { return modified_; }

void T_Application::SetModified(bool modified) { modified_ = modified; }

// Drops the project without asking about unsaved changes; a caller that wants the question checks
// IsModified first.
void T_Application::CloseProject() {
  if (handle_ != nullptr) api().Application_RemProject_h(handle_);
  modified_ = false;
}

// True means the caller may write. A null path or a file that does not exist needs no question.
bool T_Application::ConfirmOverwrite(const char* path) {
  if (path == nullptr || !File_Exists(path)) return true;
  return AskConfirm(this, VEXA_TEXT("%s\nbesteht bereits!\n\nMöchten Sie die die Datei ersetzen?"), path);
}

void T_Application::BeepIfFalse(bool value) {
  if (!value) IDC_Beep();
}

const IDC_ImageRef* T_Application::FlagIcon(int32_t code) {
  return GetUiResources()->Small(LanguageCode_FlagImage(code));
}

const char* T_Application::LanguageNameOfCode(int32_t code) { return LanguageCode_Name(code); }

void T_Application::GetProjectVersionText(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  if (handle_ != nullptr) {
    api().Application_GetProjectVersionTxt_hsi(
        handle_, buffer, size);
  }
  // The buffer was emptied first, so a missing handle and a plug-in that wrote nothing both end in
  // this substitute text.
  if (buffer[0] == '\0') CopyString(VEXA_TEXT("** nicht verfügbar**"), buffer, size);
}

// After the argument check the buffer is emptied, so a refusal leaves an empty string. A shortcut
// text that cannot be built refuses every kind, even those that do not show it.
bool T_Application::GetCommandText(int32_t id, int32_t kind, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = '\0';
  const CommandRecord* row = Command_Find(id);
  if (row == nullptr) return false;
  // The shortcut text is built in one buffer of the object; Ctrl-Right is the longest.
  char shortcut[16];
  if (!Command_ShortcutText(*row, shortcut, int32_t(sizeof shortcut))) return false;
  PString text;
  switch (kind) {
    case kCommandTextShort:
      text = row->shortText;
      break;
    case kCommandTextLong:
      text = row->longText;
      break;
    case kCommandTextKey:
      text = shortcut;
      break;
    case kCommandTextMenu:
      if (row->key != 0) {
        text.Format("%s\t%s   ", row->shortText, shortcut);
      } else {
        text = row->shortText;
      }
      break;
    case kCommandTextToolTip:
      if (row->key != 0) {
        text.Format("%s (%s)", row->longText, shortcut);
      } else {
        text = row->longText;
      }
      break;
    default:
      return false;
  }
  // A text the buffer cannot hold is no answer: nothing half is handed out.
  const char* value = text.text() != nullptr ? text.text() : "";
  // The terminator needs a byte too: a text of 10 characters is refused at size 10 and accepted at
  // size 11.
  if (std::strlen(value) >= size_t(size)) return false;
  std::strcpy(buffer, value);
  return true;
}

const IDC_ImageRef* T_Application::GetCommandImage(int32_t id, int32_t kind) {
  T_UiResources* set = GetUiResources();
  const CommandRecord* row = Command_Find(id);
  // This comes before the kind check, so an unknown command gets the default image even for a kind
  // that would otherwise give null.
  if (row == nullptr) return set->Small(kImageDefaultCommand);
  if (kind != 1 && kind != 2) return nullptr;
  return set->Small(row->image != 0 ? row->image : kImageDefaultCommand);
}

bool T_Application::CommandHasKey(int32_t id) {
  const CommandRecord* row = Command_Find(id);
  return row != nullptr && row->key != 0;
}

bool T_Application::CommandHasShortcut(int32_t id) { return CommandHasKey(id); }

// Texts with umlauts pass through VEXA_TEXT to become Windows-1252; the others are plain ASCII,
// the same bytes in both encodings.
const char* T_Application::ErrorText(int32_t code) {
  switch (code) {
    case 2:
      return "Name oder Wert kann nicht umgewandelt werden";
    case 3:
      return "Fehler beim Schreiben";
    case 4:
      return VEXA_TEXT("Methode wird nicht unterstützt");
    case 5:
      return "Datei oder Objekt nicht gefunden";
    case 6:
      return "Datei oder Objekt vom falschen Typ";
    case 7:
      return "Kein aktuelles Projekt vorhanden";
    case 8:
      return "Datei wurde von einer anderen Programm-Version erstellt";
    case 9:
      return "Zugriff verweigert";
    case 10:
      return VEXA_TEXT("Datenträger ist schreibgeschützt");
    case 11:
      return VEXA_TEXT("Datenträger ist voll");
    case 12:
      return VEXA_TEXT("Dateiname ist zu lang oder ungültig");
    default:
      return "unbekannte Fehlerursache";
  }
}
