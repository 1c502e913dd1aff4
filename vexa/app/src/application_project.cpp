// application_project.cpp — loading, stamping and saving the current project.
#include "app/application.h"
#include "app/version.h"
#include "app_state.h"
#include "base/time.h"

namespace {

constexpr char kLastSave[] = "lastsave";
constexpr char kFirstSave[] = "firstsave";
constexpr char kVersionText[] = "version.txt";
constexpr size_t kStampSize = 64;

// A string member written over, or made when there is none.
bool PutString(MorunaIterator* at, const char* name, const char* value) {
  // Writing fails when the member does not exist yet, and only then is it made.
  if (Moruna_WriteString_tpssi(at, nullptr, name, value, -1) != 0) return true;
  return Moruna_MakeString_tpss(at, nullptr, name, value) != 0;
}

}  // namespace

// Plug-in errors 2 to 5 move up by two (3 becomes 5), 6 becomes 2, and 1 or an unlisted number
// becomes 1, the value also set when handle_ is null.
int32_t T_Application::MapPluginError(int32_t error) {
  switch (error) {
    case 0:
      return 0;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    case 5:
      return 7;
    case 6:
      return 2;
    default:
      return 1;
  }
}

bool T_Application::LoadProject(const char* file) {
  modified_ = false;
  if (handle_ == nullptr) {
    App_State().LastProjectError = 1;
    return false;
  }
  const bool loaded = api().Application_LoadProject_hs(handle_, file) != 0;
  App_State().LastProjectError = MapPluginError(PluginLastError());
  if (!loaded) return false;
  int32_t version = 0;
  api().Application_GetProjectVersion_hi(handle_, &version);
  // The load itself has succeeded by now. A version above 1 is still refused, with 8, a number
  // MapPluginError never returns, so callers can tell this case from a plug-in error.
  if (version > 1) {
    App_State().LastProjectError = 8;
    return false;
  }
  return true;
}

void T_Application::StampProject() {
  IteratorHolder project(CurrentProject());
  if (project.get() == nullptr) return;
  uint64_t now = Time_NowFileTime(nullptr);
  // The fields are copied once, so the long and the short date describe the same moment.
  const TimeFields fields = *Time_ToFields(&now);
  char longDate[kStampSize];
  char shortDate[kStampSize];
  Time_Format(longDate, sizeof longDate, "%A %e %B %Y %H:%M:%S", &fields);
  Time_Format(shortDate, sizeof shortDate, "%Y.%m.%d", &fields);

  // The previous stamp goes first, so that the new directory starts without its strings.
  Moruna_Remove_tpsi(project.get(), nullptr, kLastSave, 1);
  IteratorHolder stamp(Moruna_AllocMakeDir_tpsi(project.get(), nullptr, kLastSave, 1));
  if (stamp.get() != nullptr) {
    Moruna_MakeString_tpss(stamp.get(), nullptr, "Date", longDate);
    Moruna_MakeString_tpss(stamp.get(), nullptr, "date", shortDate);
  }
  // The first six characters of the long version text are skipped, so that text must be at least
  // six long.
  PutString(project.get(), kVersionText, Version_Long() + 6);
  // The first save's stamp stays for good.
  if (Moruna_IsExists_tps(project.get(), nullptr, kFirstSave) == 0 && stamp.get() != nullptr) {
    // Copied from the stamp just made, so after a first save both directories hold the same dates.
    Moruna_Copy_tpstpsiii(project.get(), nullptr, kLastSave, project.get(), nullptr, kFirstSave, 0, 0, 1);
  }
}

bool T_Application::SaveProject(const char* file) {
  if (handle_ == nullptr) {
    App_State().LastProjectError = 1;
    return false;
  }
  // Stamping comes before the save so that the file contains the new stamp.
  StampProject();
  const bool saved = api().Application_SaveProject_hs(handle_, file) != 0;
  App_State().LastProjectError = MapPluginError(PluginLastError());
  // A failed save keeps the project marked as modified.
  if (saved) modified_ = false;
  return saved;
}
