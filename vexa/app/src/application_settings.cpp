// application_settings.cpp — the settings: the archive "envarc" and the project's "env".
//
// Settings are strings addressed by a section and a key: one directory per section, one string
// node per key, below the archive (loaded from "vexa-env.dat" at construction, saved at the end)
// or below the current project's "env". Both come from files, so a stored node is never trusted:
// a section (or "env") that is not a directory, or a key that is not a plain string node (links
// included, dangling or not), reads as not found with a warning line, and is removed and made
// again when it is written. The errors of main_ns stay for failures of the framework itself.
//
// The file is the user's: one that is there but cannot be loaded is renamed aside before the save
// at the end could replace it, and a save that fails is said once, in the protocol and, while the
// main window exists, in the error box, with the system's reason where the program can learn it.
#include <cstring>
#include <string>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/dir.h"
#include "base/errnum.h"
#include "base/file.h"
#include "platform/lasterror.h"
#include "trace/trace.h"

namespace {

constexpr char kTrace[] = "main";
constexpr char kArchive[] = "envarc";
constexpr char kArchiveFile[] = "vexa-env.dat";
constexpr char kArchiveTag[] = "env";
constexpr char kProjectSettings[] = "env";
constexpr char kKeptSuffix[] = ".damaged";
constexpr int kKeptNames = 100;  // ".damaged", ".damaged1" ... ".damaged99"

// Whether a member of that name exists, of any kind (a dangling link too).
bool HasMember(MorunaIterator* parent, const char* name) {
  return Moruna_IsExists_tps(parent, nullptr, name) != 0 || Moruna_IsLink_tps(parent, nullptr, name) != 0;
}

// A plain directory node: not a link to one.
bool IsPlainDir(MorunaIterator* parent, const char* name) {
  return Moruna_IsLink_tps(parent, nullptr, name) == 0 && Moruna_IsDir_tps(parent, nullptr, name) != 0;
}

bool IsPlainString(MorunaIterator* parent, const char* name) {
  return Moruna_IsEqual_tpsiys(parent, nullptr, name, 0, nullptr, "string") != 0;
}

// The directory `name` below parent, made when missing. A member of that name that is no
// directory is replaced when `replace` is set and makes the answer null otherwise.
MorunaIterator* OpenDir(MorunaIterator* parent, const char* name, bool replace, const char* where) {
  if (HasMember(parent, name) && !IsPlainDir(parent, name)) {
    Trace_Warn(kTrace, "Setting %s %#s is no directory%s\n", where, name, replace ? ", made again" : "");
    if (!replace) return nullptr;
    Moruna_Remove_tpsi(parent, nullptr, name, 1);
  }
  return Moruna_AllocMakeDir_tpsi(parent, nullptr, name, 0);
}

// The settings file with the current folder, as the protocol and the error box name it.
std::string WhereIs(const char* file) {
  char folder[1024];
  if (!Dir_GetCurrent(folder, int32_t(sizeof folder))) return file;
  std::string where = folder;
  if (!where.empty() && where.back() != '\\') where += '\\';
  return where + file;
}

}  // namespace

void T_Application::LoadArchive() {
  if (Moruna_Load_tpsss(nullptr, nullptr, kArchive, kArchiveFile, kArchiveTag) != 0) {
    archive_.Reset(Moruna_AllocIterator_tps(nullptr, nullptr, kArchive));
  } else if (HasMember(nullptr, kArchive)) {
    // An archive that an earlier application object of this process left in the tree is taken
    // over as it is; anything else in its place leaves no room for one.
    if (IsPlainDir(nullptr, kArchive)) archive_.Reset(Moruna_AllocIterator_tps(nullptr, nullptr, kArchive));
  } else {
    // A missing, damaged or foreign file gives an empty archive.
    KeepUnreadableArchive(Moruna_LastError());
    archive_.Reset(Moruna_AllocMakeDir_tpsi(nullptr, nullptr, kArchive, 1));
  }
  if (archive_.get() == nullptr) Trace_Error(kTrace, "Cannot create settings archive %#s\n", kArchive);
}

void T_Application::KeepUnreadableArchive(int32_t loadError) {
  const int32_t attributes = File_GetAttributes(kArchiveFile);
  // No file is the first start; a folder or a device in its place is no file to keep, and the
  // save at the end fails on it and says so.
  if (attributes == -1 || (attributes & (FILE_ATTR_DIRECTORY | FILE_ATTR_DEVICE)) != 0) return;
  for (int attempt = 0; attempt < kKeptNames; ++attempt) {
    std::string kept = std::string(kArchiveFile) + kKeptSuffix;
    if (attempt != 0) kept += std::to_string(attempt);
    Errno_Clear();
    if (File_Rename(kArchiveFile, kept.c_str()) == 0) {
      Trace_Warn(kTrace,
                 "Settings file %#s cannot be read (MorunaErr=%d); it was kept as %#s, the settings start empty\n",
                 WhereIs(kArchiveFile).c_str(), loadError, WhereIs(kept.c_str()).c_str());
      return;
    }
    // The rename never replaces: a name that is taken is passed over.
    if (Errno_GetWin32() != PLAT_ERROR_ALREADY_EXISTS) break;
  }
  Trace_Error(kTrace, "Settings file %#s cannot be read (MorunaErr=%d) and cannot be kept aside: %s\n",
              WhereIs(kArchiveFile).c_str(), loadError, Errno_LastText());
}

void T_Application::SaveArchive() {
  if (archive_.get() == nullptr) return;
  // The framework replaces the file only when the new one was written whole; a failure keeps
  // the old file, and the settings of this run are lost.
  if (Moruna_Save_tpsss(nullptr, nullptr, kArchive, kArchiveFile, kArchiveTag) != 0) return;
  const int32_t error = Moruna_LastError();
  // An archive without members writes nothing; whatever file there is stays as it was.
  if (error == MORUNA_ERR_WRONG_OBJECT && Moruna_GetMembers_tps(nullptr, nullptr, kArchive) == 0) return;
  ReportArchiveNotSaved(error);
}

void T_Application::ReportArchiveNotSaved(int32_t saveError) {
  // The framework's number says only that the file could not be made or written: the program
  // asks the file, the folder and the disk itself for the reason. A folder in the file's place
  // and a read-only file are refused before anything is written.
  const int32_t attributes = File_GetAttributes(kArchiveFile);
  const bool refused =
      attributes != -1 && ((attributes & FILE_ATTR_DIRECTORY) != 0 || (attributes & FILE_ATTR_WRITABLE) == 0);
  std::string probe;
  int32_t reason = refused ? 9 : ReserveFileBeside(kArchiveFile, &probe);
  if (reason == 0) {
    int64_t size = 0;
    if (!File_GetSize(kArchiveFile, &size)) size = 0;
    reason = ProbeRoomFor(probe.c_str(), size > 0 ? size : 1 << 20);
    File_Delete(probe.c_str());
    if (reason == 0) reason = 3;
  }
  const std::string where = WhereIs(kArchiveFile);
  Trace_Error(kTrace, "Cannot save settings file %#s (MorunaErr=%d): %s; the settings of this run are lost\n",
              where.c_str(), saveError, ErrorText(reason));
  T_View* main = PeekMainWindow();
  if (main == nullptr || main->GetHwnd() == nullptr) return;
  ShowErrorMessage(this, VEXA_TEXT("Die Einstellungen konnten nicht gesichert werden.\n\n%s:\n%s"), ErrorText(reason),
                   where.c_str());
}

void T_Application::WriteInto(MorunaIterator* parent, const char* where, const char* section, const char* key,
                              const char* value) {
  IteratorHolder dir(OpenDir(parent, section, true, where));
  if (dir.get() == nullptr) throw main_ns::kWriteFailed;
  if (IsPlainString(dir.get(), key) && Moruna_WriteString_tpssi(dir.get(), nullptr, key, value, -1) != 0) return;
  if (HasMember(dir.get(), key)) {
    Trace_Warn(kTrace, "Setting %s %#s/%#s is no string, made again\n", where, section, key);
    Moruna_Remove_tpsi(dir.get(), nullptr, key, 1);
  }
  if (Moruna_MakeString_tpss(dir.get(), nullptr, key, value) == 0) throw main_ns::kWriteFailed;
}

bool T_Application::ReadFrom(MorunaIterator* parent, const char* where, const char* section, const char* key,
                             char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = '\0';
  IteratorHolder dir(OpenDir(parent, section, false, where));
  if (dir.get() == nullptr) return false;
  if (!HasMember(dir.get(), key)) return false;
  if (!IsPlainString(dir.get(), key)) {
    Trace_Warn(kTrace, "Setting %s %#s/%#s is no string, default used\n", where, section, key);
    return false;
  }
  if (Moruna_ReadString_tpssi(dir.get(), nullptr, key, buffer, size) != 0) return true;
  const int32_t error = Moruna_LastError();
  buffer[0] = '\0';
  if (error != MORUNA_ERR_TOO_SMALL) throw main_ns::kReadFailed;
  Trace_Warn(kTrace, "Setting %s %#s/%#s is too long, default used\n", where, section, key);
  return false;
}

void T_Application::WriteGlobalSetting(const char* section, const char* key, const char* value) {
  if (archive_.get() == nullptr) throw main_ns::kWriteFailed;
  WriteInto(archive_.get(), "archive", section, key, value);
}

void T_Application::WriteProjectSetting(const char* section, const char* key, const char* value) {
  IteratorHolder project(CurrentProject());
  if (project.get() == nullptr) return;
  IteratorHolder env(OpenDir(project.get(), kProjectSettings, true, "project"));
  if (env.get() == nullptr) throw main_ns::kWriteFailed;
  WriteInto(env.get(), "project", section, key, value);
}

bool T_Application::ReadGlobalSetting(const char* section, const char* key, char* buffer, int32_t size) {
  if (archive_.get() == nullptr) return false;
  return ReadFrom(archive_.get(), "archive", section, key, buffer, size);
}

bool T_Application::ReadProjectSetting(const char* section, const char* key, char* buffer, int32_t size) {
  IteratorHolder project(CurrentProject());
  if (project.get() == nullptr) return false;
  IteratorHolder env(OpenDir(project.get(), kProjectSettings, false, "project"));
  if (env.get() == nullptr) return false;
  return ReadFrom(env.get(), "project", section, key, buffer, size);
}

void T_Application::WriteSetting(const char* section, const char* key, const char* value, int32_t scope) {
  if (value == nullptr) return;
  switch (scope) {
    case kScopeArchive:
      WriteGlobalSetting(section, key, value);
      return;
    case kScopeProject:
      WriteProjectSetting(section, key, value);
      return;
    case kScopeBoth:
      WriteGlobalSetting(section, key, value);
      WriteProjectSetting(section, key, value);
      return;
    default:
      return;
  }
}

bool T_Application::ReadSetting(const char* section, const char* key, char* buffer, int32_t size,
                                const char* defaultValue, int32_t scope) {
  bool found = false;
  switch (scope) {
    case kScopeArchive:
      found = ReadGlobalSetting(section, key, buffer, size);
      break;
    case kScopeProject:
      found = ReadProjectSetting(section, key, buffer, size);
      break;
    case kScopeBoth:
      found = ReadProjectSetting(section, key, buffer, size) || ReadGlobalSetting(section, key, buffer, size);
      break;
    default:
      break;
  }
  if (found) return true;
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (defaultValue != nullptr) {
    if (buffer == nullptr || size <= 0 || std::strlen(defaultValue) >= size_t(size)) throw main_ns::kDoesNotFit;
    std::strcpy(buffer, defaultValue);
  }
  return false;
}
