// project_update.cpp — T_ProjectUpdate: binding, the scan, the change test and the run.
#include "workflows/project_update.h"

#include <cstdarg>
#include <cstring>

#include "app/application.h"
#include "app/progress.h"
#include "app/project_client.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/path.h"
#include "trace/trace.h"
#include "workflows/languages.h"
#include "workflows/texter.h"

namespace {

// Applies the differences between a project's library and its files to the project. Open binds the
// library and allocates the handle, Scan builds the scanner from that handle, and BeginMode picks
// one kind of result: 1 new, 2 removed, 3 changed. Run walks the removed, new and changed files in
// that order and then speculates. The stages share scanner_, whose current entry is what Name and
// the per-file methods act on, and progress_, which is set only while Run is active.
constexpr char kTrace[] = "main";
/// The buffer the scan reads a file's name into.
constexpr int32_t kScanNameSize = 256;
/// The buffer a result entry's name is read into.
constexpr int32_t kNameSize = 2048;

/// Keeps the update's progress position and step, and puts them back at the end of a stage.
class StepScope {
 public:
  StepScope(double& position, double& step) : position_(position), step_(step), saved_(position), savedStep_(step) {}
  // Restoring here covers the early returns of MakeLanguageData and MergeFile too, so a stage that
  // stops halfway still hands back the caller's position.
  ~StepScope() {
    position_ = saved_;
    step_ = savedStep_;
  }
  // A copy would write the saved values back a second time, at a moment the stage does not
  // control.
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  double& position_;
  double& step_;
  double saved_;
  double savedStep_;
};

}  // namespace

T_ProjectUpdate::T_ProjectUpdate(T_Application* owner) : owner_(owner), phase_(DefaultAllocator, "") {}

T_ProjectUpdate::~T_ProjectUpdate() {
  // The scanner was allocated from the handle, so it is freed before it.
  if (scanner_ != nullptr) api().Project_Free_e(scanner_);
  scanner_ = nullptr;
  if (handle_ != nullptr) api().Project_Free_h(handle_);
  handle_ = nullptr;
}

// May be called again. Once the library base is known, the old scanner and handle go, so a new
// Scan is needed before BeginMode or Next can succeed.
bool T_ProjectUpdate::Open() {
  IteratorHolder key(owner_ != nullptr ? owner_->CurrentProject() : nullptr);
  if (key.get() == nullptr) return false;
  MorunaLibrary* record = Moruna_OpenLibrary_tps(key.get(), nullptr, nullptr);
  // bound_ and base_ belong to the held record and change only together with it.
  if (record != library_.get()) {
    library_.Reset(record);
    bound_ = record;
    base_ = record != nullptr ? Moruna_LibraryBase_j(record) : nullptr;
  }
  if (base_ == nullptr) return false;
  if (scanner_ != nullptr) api().Project_Free_e(scanner_);
  scanner_ = nullptr;
  if (handle_ != nullptr) api().Project_Free_h(handle_);
  handle_ = api().Project_AllocHandle_tps(key.get(), nullptr, nullptr);
  return handle_ != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scanning and the change test
// ---------------------------------------------------------------------------------------------

bool T_ProjectUpdate::Scan() {
  int32_t error = 0;
  char name[kScanNameSize] = "";
  bool scanned = false;
  if (handle_ != nullptr) {
    if (scanner_ != nullptr) api().Project_Free_e(scanner_);
    scanner_ = api().Project_AllocUpdateScanner_h(handle_);
  }
  if (scanner_ == nullptr) {
    // Without a library base no project error is asked for and the message carries code 0.
    error = base_ != nullptr ? api().Project_LastError() : 0;
  } else {
    T_Progress progress(owner_, nullptr, "Projekt-Daten untersuchen ...", false);
    Trace_Printf(kTrace, "Scanning...\n");
    if (api().Project_Begin_e(scanner_) != 0) {
      for (;;) {
        // Cleared on a failed read, so the window does not show the previous file's name again.
        if (api().Project_ReadString_esi(scanner_, name, sizeof name) == 0) name[0] = '\0';
        progress.SetText("Untersuche\n%#s\n%d Datein gefunden.", name, api().Project_NumOf_e(scanner_));
        if (progress.window()->Wait()) {
          // A break leaves scanned false and error 0: the scan counts as not done although the
          // project reported nothing.
          Trace_Warn(kTrace, "User break\n");
          break;
        }
        if (api().Project_Next_e(scanner_) == 0) {
          // Project_Next_e returns 0 at the end of the files and on failure alike; only a last
          // error of 0 makes the scan complete.
          error = api().Project_LastError();
          scanned = error == 0;
          break;
        }
      }
    } else {
      error = api().Project_LastError();
      if (api().Project_ReadString_esi(scanner_, name, sizeof name) == 0) name[0] = '\0';
    }
  }
  if (!scanned) {
    // name still holds the file read last, which shows how far the scan came.
    Trace_Error(kTrace, "Project-Library err=%d Path=%#s\n", error, name);
    ShowErrorMessage(owner_, "%s\n\n%#s", T_Project::ErrorText(error), name);
  }
  return scanned;
}

// On success the scanner already stands on the first entry, so callers work first and call Next
// afterwards. On failure the stored count keeps its earlier value.
bool T_ProjectUpdate::BeginMode(int32_t mode) {
  if (scanner_ == nullptr) return false;
  if (api().Project_SetMode_ei(scanner_, mode) == 0 || api().Project_Begin_e(scanner_) == 0) return false;
  const int32_t found = api().Project_NumOf_e(scanner_);
  switch (mode) {
    case 1:
      newFound_ = found;
      break;
    case 2:
      removedFound_ = found;
      break;
    case 3:
      changedFound_ = found;
      break;
    default:
      break;
  }
  if (mode >= 1 && mode <= 3) changeState_ = 1;
  return true;
}

bool T_ProjectUpdate::HasChanges() {
  // changeState_ is negative while nobody has looked, then 0 for no changes or 1 for changes, so
  // the lists are searched only once.
  if (changeState_ >= 0) return changeState_ == 1;
  for (int32_t mode : {1, 2, 3}) {
    BeginMode(mode);
    // The first list with an entry settles the answer. If there are new files, modes 2 and 3 are
    // not begun here and their counts are not filled.
    if (changeState_ >= 0) break;
  }
  if (changeState_ < 0) changeState_ = 0;
  return changeState_ == 1;
}

bool T_ProjectUpdate::Next() { return scanner_ != nullptr && api().Project_Next_e(scanner_) != 0; }

PString T_ProjectUpdate::Name() {
  char name[kNameSize];
  if (scanner_ == nullptr || api().Project_ReadName_esi(scanner_, name, sizeof name) == 0) name[0] = '\0';
  return PString(DefaultAllocator, name);
}

// Cuts the local copy of the name where Path_PathPart points and returns a new string made from
// what is left.
PString T_ProjectUpdate::Folder() {
  PString name = Name();
  if (name.text() != nullptr) *const_cast<char*>(Path_PathPart(name.text())) = '\0';
  return PString(DefaultAllocator, name.text() != nullptr ? name.text() : "");
}

// -1.0 stands for no time, whether the scanner is missing or the read failed.
double T_ProjectUpdate::ReadTime() {
  double time = -1.0;
  if (scanner_ == nullptr || api().Project_ReadTime_ef(scanner_, &time) == 0) return -1.0;
  return time;
}

// ---------------------------------------------------------------------------------------------
// Progress
// ---------------------------------------------------------------------------------------------

void T_ProjectUpdate::ShowPhase(const char* text) {
  // With no progress window this does nothing, so the work methods can also run outside Run.
  if (progress_ == nullptr || text == nullptr || text[0] == '\0') return;
  if (T_View* content = progress_->window()->GetView(); content != nullptr) content->SetText(text, 0);
}

void T_ProjectUpdate::Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const PString text = PString::FromFormat(format, args);
  va_end(args);
  ShowPhase(text.text());
}

void T_ProjectUpdate::AdvanceProgress() {
  position_ += step_;
  ShowPhase(phase_.text());
  if (progress_ == nullptr) return;
  progress_->Update(position_);
  progress_->window()->WaitOk();
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

bool T_ProjectUpdate::Run() {
  T_Progress progress(owner_, nullptr, "Aktualisiere Projekt-Daten ...", false);
  progress.Update(0.0);
  // Points at a local object, so it must be null again before Run returns.
  progress_ = &progress;
  position_ = 0.0;
  // The counts come from earlier BeginMode calls. With 2 new, 1 removed and 4 changed files the
  // step is 1/8, and the seven files end at 0.875. The added 1 also keeps the divisor above zero.
  step_ = 1.0 / (double(newFound_) + double(removedFound_) + double(changedFound_) + 1.0);
  bool result = true;
  changeState_ = 0;
  // Set before the first change, so a run that fails or is broken off still leaves the project
  // marked as modified.
  owner_->SetModified(true);

  // Each kind of file in turn: the file's line, its progress step, its work, the break question.
  auto walk = [&](int32_t mode, const char* heading, const char* traceLine, const char* phase, int32_t found,
                  bool refresh, bool (T_ProjectUpdate::*work)()) {
    // An empty list is no failure: result stays true and the next kind gets its turn. After a
    // failure the remaining kinds are skipped.
    if (!result || !BeginMode(mode)) return;
    Trace_Printf(kTrace, "%s", heading);
    for (int32_t i = 0;; ++i) {
      const PString name = Name();
      Trace_Printf(kTrace, traceLine, name.text());
      // i counts finished files, so the first of three shows 0 of 3. The text stays in phase_
      // because MakeLanguageData puts its language line below it.
      phase_.Format(phase, name.text(), i, found);
      AdvanceProgress();
      if (refresh) progress.Refresh();
      if (!(this->*work)()) {
        result = false;
        break;
      }
      // Asked after the work, so a break at this point leaves the current file completely handled.
      if (progress.window()->Wait()) {
        Trace_Warn(kTrace, "User break\n");
        result = false;
        break;
      }
      if (!Next()) break;
    }
  };
  walk(2, "Remove obsoleted files ...\n", "Remove %#s ...\n",
       VEXA_TEXT("Lösche\n%#s\naus der Projekt-Verwaltung.\n%d von %d fertig"), removedFound_, false,
       &T_ProjectUpdate::RemoveFile);
  walk(1, "Append new files ...\n", "Append %#s ...\n", "Lese\n%#s\nneu ein.\n%d von %d fertig", newFound_, true,
       &T_ProjectUpdate::AppendFile);
  walk(3, "Merge new datas to files ...\n", "Merge %#s ...\n",
       "Verbinde\n%#s\nmit bereits vorhandenen Daten.\n%d von %d fertig", changedFound_, true,
       &T_ProjectUpdate::MergeFile);
  // Speculation runs only when the three walks ended without failure or break.
  if (result) result = SpeculateAll();

  position_ = 0.0;
  step_ = 1.0;
  progress_ = nullptr;
  return result;
}

bool T_ProjectUpdate::RemoveFile() {
  if (api().Project_Remove_e(scanner_) == 0) {
    Trace_Error(kTrace, "Cannot Remove\n");
    return false;
  }
  ++removedCount_;
  return true;
}

bool T_ProjectUpdate::AppendFile() {
  // A break is allowed here and returns false like an error, so it takes the same way out.
  if (!MakeLanguageData(true)) {
    // The half-made record of the new file goes again (mode 1 removes the record it appended).
    if (api().Project_Remove_e(scanner_) == 0) {
      Trace_Error(kTrace, "Cannot Remove\n");
    }
    return false;
  }
  ++appendedCount_;
  return true;
}

bool T_ProjectUpdate::MakeLanguageData(bool allowBreak) {
  T_LanguageIterator languages;
  languages.Open(owner_, T_LanguageIterator::kReader);
  if (!languages.IsOpen()) return false;
  if (api().Project_Append_ess(scanner_, nullptr, nullptr) == 0) {
    Trace_Error(kTrace, "Cannot Append\n");
    return false;
  }
  // Taken after the append, so it reaches the new record; MergeFile takes its old store before
  // calling this method.
  IteratorHolder store(api().Project_AllocStoreIterator_e(scanner_));
  // A fresh manage sequencer: it reads the page as the append just made it.
  T_Texter texter;
  texter.Open(store.get(), T_Texter::kManage);
  if (!texter.IsOpen()) {
    Trace_Error(kTrace, "Cannot Open Languages\n");
    return false;
  }
  // With no languages there is nothing to make, and the appended record stands as it is.
  if (!languages.First()) return true;
  StepScope keep(position_, step_);
  const int32_t count = languages.NumOf();
  // A step of 0.125 with 4 languages becomes 0.025, so the loop moves 0.1 and stays inside the
  // file's share. With a count of 0 the divisor is 1.
  step_ /= double(count > 0 ? count : 0) + 1.0;
  do {
    char name[kLanguageBufferSize];
    if (!languages.ReadLanguageName(name, sizeof name, true)) return false;
    position_ += step_;
    Report(VEXA_TEXT("%s\n\nErzeuge Sprachdaten für %#s"), phase_.text() != nullptr ? phase_.text() : "", name);
    if (progress_ != nullptr) {
      progress_->Update(position_);
      progress_->window()->WaitOk();
      // MergeFile passes false, so a break pressed during its language data does not end this
      // loop.
      if (allowBreak && !progress_->window()->WaitOk()) return false;
    }
    char id[kLanguageBufferSize];
    if (!languages.ReadId(id, sizeof id)) return false;
    if (!texter.MakeLanguage(id)) return false;
  } while (languages.Next());
  return true;
}

void T_ProjectUpdate::DropNewRecord(const char* why) {
  // Read before the removal, while the scanner's entry still has the record.
  const PString name = Name();
  Trace_Error(kTrace, "%s, new version of %#s dropped, old data kept\n", why, name.text());
  if (api().Project_RemoveAppended_e(scanner_) == 0) Trace_Error(kTrace, "Cannot Remove %#s\n", name.text());
}

bool T_ProjectUpdate::MergeFile() {
  StepScope keep(position_, step_);
  // A step of 0.12 gives thirds of 0.04. MakeLanguageData puts the position back when it returns,
  // so the first third is added here afterwards.
  step_ /= 3.0;
  // Must come before MakeLanguageData, which appends the new record; from then on the same call
  // yields the new store.
  IteratorHolder oldStore(api().Project_AllocStoreIterator_e(scanner_));
  if (oldStore.get() == nullptr) return false;
  if (!MakeLanguageData(false)) {
    DropNewRecord("Cannot make language data");
    return false;
  }
  IteratorHolder newStore(api().Project_AllocStoreIterator_e(scanner_));
  position_ += step_;
  if (newStore.get() == nullptr || !Merge(oldStore.get(), newStore.get())) {
    // The old record keeps what the new page did not get; the run goes on.
    DropNewRecord("Merge failed");
    return true;
  }
  // Both iterators are released before the old record is removed, so none held here still refers
  // to it.
  oldStore.Reset();
  newStore.Reset();
  if (api().Project_Remove_e(scanner_) == 0) {
    Trace_Error(kTrace, "Cannot Remove\n");
    return false;
  }
  ++mergedCount_;
  return true;
}
