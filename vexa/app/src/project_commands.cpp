// project_commands.cpp — open, save and close of the current project, and the backup rotation.
#include "app/project_commands.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/controller.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app_state.h"
#include "base/errnum.h"
#include "base/file.h"
#include "base/fmt.h"
#include "base/safefile.h"
#include "trace/trace.h"

namespace {

constexpr char kTrace[] = "main";
constexpr int32_t kGenerations = 10;  // B.01.bak to B.10.bak, beside B.bak
// Where the save dialog of a project without a file of its own starts: drive c: is the user's
// home folder through the drive map. The current folder is the installation folder, which is no
// place for a user's project.
constexpr char kHomeFolder[] = "c:\\";

// Where the file part of a path begins: after its last "\", "/" or ":".
size_t FilePartStart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? 0 : separator + 1;
}

// The name without its extension; a dot in a folder name is no extension.
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < FilePartStart(name)) return name;
  return name.substr(0, dot);
}

std::string BackupName(const std::string& base, int32_t generation) {
  char suffix[16];
  if (generation == 0) {
    std::snprintf(suffix, sizeof suffix, ".bak");
  } else {
    std::snprintf(suffix, sizeof suffix, ".%02d.bak", static_cast<int>(generation));
  }
  return base + suffix;
}

// A name beside target that nothing uses: target, ".~vs" and eight hex digits.
std::string FreeNameBeside(const std::string& target) {
  static std::mt19937 tags{std::random_device{}()};
  for (;;) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".~vs%08x", static_cast<unsigned>(tags()));
    std::string name = target + suffix;
    if (!File_Exists(name.c_str())) return name;
  }
}

// What one rotation did, so that a save which fails after it can put everything back.
struct RotationJournal {
  std::vector<std::pair<std::string, std::string>> moves;  // from, to; in the order done
  std::string oldest;  // the oldest generation's name, when it was set aside
  std::string parked;  // where it was set aside
};

// The rotation; with a journal, the oldest generation is set aside under a free name instead of
// being deleted at once, and every move is recorded.
void Rotate(const std::string& name, RotationJournal* journal) {
  const std::string base = WithoutExtension(name);
  const std::string oldest = BackupName(base, kGenerations);
  if (File_Exists(oldest.c_str())) {
    bool parked = false;
    if (journal != nullptr) {
      std::string aside = FreeNameBeside(oldest);
      if (File_Rename(oldest.c_str(), aside.c_str()) == 0) {
        journal->oldest = oldest;
        journal->parked = std::move(aside);
        parked = true;
      }
    }
    if (!parked) File_Delete(oldest.c_str());
  }
  auto move = [journal](const std::string& from, const std::string& to) {
    if (!File_Exists(from.c_str())) return;
    if (File_Rename(from.c_str(), to.c_str()) == 0 && journal != nullptr) journal->moves.emplace_back(from, to);
  };
  for (int32_t n = kGenerations - 1; n >= 1; --n) move(BackupName(base, n), BackupName(base, n + 1));
  move(BackupName(base, 0), BackupName(base, 1));
  move(name, BackupName(base, 0));
}

void Undo(const RotationJournal& journal) {
  for (auto it = journal.moves.rbegin(); it != journal.moves.rend(); ++it) {
    File_Rename(it->second.c_str(), it->first.c_str());
  }
  if (!journal.parked.empty()) File_Rename(journal.parked.c_str(), journal.oldest.c_str());
}

// How many bytes the room probe after a failed write asks of the disk: the size of the project's
// last saved file (the new one is seldom much larger), at least 1 MB, at most 64 MB.
int64_t ProbeSize(const std::string& name) {
  constexpr int64_t kLeast = int64_t(1) << 20;
  constexpr int64_t kMost = int64_t(64) << 20;
  int64_t size = 0;
  if (!File_GetSize(name.c_str(), &size)) size = 0;
  return std::clamp(size, kLeast, kMost);
}

// The reason of a save the plug-in could not make into the reserved file beside name. The plug-in
// reports no system reason, so a write of about the project's size into the reserved file asks the
// disk again; without a reason of its own the failure stays a failed write.
int32_t ReasonOfFailedSave(const std::string& reserved, const std::string& name) {
  const int32_t reason = ProbeRoomFor(reserved.c_str(), ProbeSize(name));
  return reason != 0 ? reason : 3;
}

// The save itself: a complete, synced temporary file first, then the rotation, then the one rename
// into place; whatever fails, the rotation is undone and the temporary file removed. The temporary
// file is made by the program itself first: a folder that takes no new file says why at once.
bool SaveWithBackups(T_Application* app, const std::string& name) {
  int32_t& lastError = App_State().LastProjectError;
  std::string temp;
  if (const int32_t reason = ReserveFileBeside(name.c_str(), &temp); reason != 0) {
    lastError = reason;
    return false;
  }
  if (!app->SaveProject(temp.c_str())) {
    // Only a failure of the file itself has a system reason; "no project" and the like stay.
    if (lastError == 1 || lastError == 5) lastError = ReasonOfFailedSave(temp, name);
    File_Delete(temp.c_str());
    return false;
  }
  Errno_Clear();
  if (SafeWrite_SyncFile(temp.c_str()) != 0) {
    lastError = ProjectErrorOfSystemCode(Errno_GetWin32(), 3);
    File_Delete(temp.c_str());
    return false;
  }
  RotationJournal journal;
  Rotate(name, &journal);
  Errno_Clear();
  if (SafeWrite_ReplaceWith(temp.c_str(), name.c_str()) != 0) {
    lastError = ProjectErrorOfSystemCode(Errno_GetWin32(), 3);
    Undo(journal);
    return false;
  }
  if (!journal.parked.empty()) File_Delete(journal.parked.c_str());
  return true;
}

void AddProjectFilters(T_View* requester) {
  requester->SetText("*.prj", 2);
  requester->SetText("Project", 3);
  requester->SetText("*.*", 2);
  requester->SetText("all", 3);
}

std::string Quoted(const char* format, const std::string& file) {
  char text[kPathBufferSize + 64];
  Str_NPrintf(text, sizeof text, format, file.c_str());
  return text;
}

}  // namespace

std::string NormaliseProjectName(const char* chosen) {
  std::string name = WithoutExtension(chosen != nullptr ? chosen : "");
  const size_t filePart = FilePartStart(name);
  const size_t n = name.size();
  if (n >= 3 && n - 3 >= filePart && name[n - 3] == '.' && name[n - 2] >= '0' && name[n - 2] <= '9' &&
      name[n - 1] >= '0' && name[n - 1] <= '9') {
    name.erase(n - 3);
  }
  // A choice that is only an extension still names its folder; the project goes there.
  if (FilePartStart(name) == name.size()) name += "anonyoumus";
  return name + ".prj";
}

void MakeBackup(const char* name) { Rotate(name != nullptr ? name : "", nullptr); }

bool SaveFirstQuestion(T_Application* app) {
  if (!app->IsModified()) return true;
  const int32_t answer = AskYesNoCancel2(app, "%s", VEXA_TEXT("Projekt wurde verändert,\n Zuvor speichern ?"));
  // Yes saves as "Sichern" does: into the project's own file, and only a project without one
  // asks for its name.
  if (answer == 1) return SaveProjectCommand(app, false);
  return answer == 0;
}

void CloseProjectCommand(T_Application* app) {
  T_ControllerState& controller = App_State().controller;
  if (T_View* mainWindow = app->GetMainWindow(); mainWindow != nullptr) mainWindow->SetView(Owned<T_View>());
  controller.PageBuilt = kNoPageBuilt;
  app->CloseProject();
}

int32_t OpenProjectCommand(T_Application* app, bool interactive) {
  T_ControllerState& controller = App_State().controller;
  if (!SaveFirstQuestion(app)) return 0;
  Trace_Printf(kTrace, "Close Project\n");
  CloseProjectCommand(app);
  controller.CurrentPage = 0;

  Owned<T_View> requester = app->CreateOpenFileRequester();
  T_View* mainWindow = app->GetMainWindow();
  if (!app->ReadSetting("prj", "path", controller.PathBuffer, kPathBufferSize, nullptr, kScopeArchive)) {
    app->ReadSetting("prj", "default.path", controller.PathBuffer, kPathBufferSize, nullptr, kScopeArchive);
  }
  requester->SetText(controller.PathBuffer, 0);
  requester->SetText(VEXA_TEXT("Projekt öffnen ..."), 1);
  AddProjectFilters(requester.get());
  if (interactive) {
    requester->Open();
    if (!requester->WaitOk()) return 0;
  }
  const char* chosen = interactive ? requester->GetText(0) : controller.PathBuffer;
  const std::string file = chosen != nullptr ? chosen : "";
  requester.Reset();
  app->WriteSetting("prj", "path", file.c_str(), kScopeArchive);
  Trace_Info(kTrace, "Load: FileName=%#s\n", file.c_str());

  bool loaded = false;
  {
    T_BusyStatus busy(app, mainWindow, VEXA_TEXT("Projekt öffnen ..."), Quoted("Lade Datei\n%#s", file).c_str(),
                      false);
    loaded = app->LoadProject(file.c_str());
  }
  if (loaded) {
    app->WriteSetting("prj", "path", file.c_str(), kScopeProject);
    controller.CurrentPage = 1;
    return 1;
  }
  app->WriteSetting("prj", "path", controller.PathBuffer, kScopeArchive);
  const int32_t error = App_State().LastProjectError;
  Trace_Error(kTrace, "Cannot load project Error=%d\n", error);
  switch (error) {
    case 5:
      ShowErrorMessage(app, "Datei oder Objekt nicht gefunden.\n%s", file.c_str());
      break;
    case 6:
      ShowErrorMessage(app, "Datei oder Objekt vom falschen Typ.\n%s", file.c_str());
      break;
    case 8:
      app->GetProjectVersionText(controller.PathBuffer, kPathBufferSize);
      ShowErrorMessage(app,
                       VEXA_TEXT("Datei %s\nwurde von einer anderen Programm-Version erstellt\nund benötigt zur "
                                 "Bearbeitung:\n%s"),
                       file.c_str(), controller.PathBuffer);
      break;
    default:
      ShowErrorWithCode(app, error, "%s", file.c_str());
      break;
  }
  app->CloseProject();
  return -1;
}

bool SaveProjectCommand(T_Application* app, bool withDialog) {
  T_ControllerState& controller = App_State().controller;
  Owned<T_View> requester = app->CreateSaveFileRequester();
  T_View* mainWindow = app->GetMainWindow();
  // A project that has no file of its own gets one only where the user chooses it: a plain save
  // asks for the name as "Sichern als" does.
  const bool ownFile = app->ReadSetting("prj", "path", controller.PathBuffer, kPathBufferSize, nullptr, kScopeProject) &&
                       controller.PathBuffer[0] != '\0';
  if (!ownFile) Str_NPrintf(controller.PathBuffer, kPathBufferSize, "%s", kHomeFolder);
  requester->SetText(controller.PathBuffer, 0);
  const bool asked = withDialog || !ownFile;
  std::string chosen = controller.PathBuffer;
  if (asked) {
    requester->SetText("Projekt sichern ...", 1);
    AddProjectFilters(requester.get());
    requester->Open();
    if (!requester->WaitOk()) return false;
    const char* text = requester->GetText(0);
    chosen = text != nullptr ? text : "";
  }
  requester.Reset();
  const std::string name = NormaliseProjectName(chosen.c_str());
  // The dialog asked before it took an existing file; a name that differs from the choice (an
  // extension added or a backup's name turned into the project's) was never asked about.
  if (asked && name != chosen && !app->ConfirmOverwrite(name.c_str())) return false;
  app->WriteSetting("prj", "path", name.c_str(), kScopeBoth);
  Trace_Info(kTrace, "Save: FileName=%#s\n", name.c_str());

  const bool wasModified = app->IsModified();
  bool saved = false;
  {
    T_BusyStatus busy(app, mainWindow, "Projekt sichern ...", Quoted("Schreibe Datei\n%#s", name).c_str(), false);
    saved = SaveWithBackups(app, name);
  }
  if (saved) {
    app->SetModified(false);
    return true;
  }
  app->SetModified(wasModified);
  const int32_t error = App_State().LastProjectError;
  Trace_Error(kTrace, "Cannot save project Error=%d\n", error);
  ShowErrorWithCode(app, error, "%s", name.c_str());
  return false;
}
