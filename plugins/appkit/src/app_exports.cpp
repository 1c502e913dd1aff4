// app_exports.cpp — the exported operations of the application plug-in: make, make-from, handles.
//
// Each handle export is a thin shell: unwrap the handle, run the operation inside one try, and turn
// the outcome into the last error (0 on return, the thrown Application_Error_Enum value, or 1 for
// any other exception) and the documented result. The make operations leave the last error alone.
#include "app_library.h"
#include "appkit.h"
#include "application_handle.h"
#include "common/holders.h"

namespace {

// Runs a handle operation; failure gives `failure`.
template <class R, class Op>
R HandleCall(R failure, Op&& op) {
  return App_Frame().Guard<AppErrors>(failure, static_cast<Op&&>(op));
}

// Runs a setting operation: 1 on return, 0 on failure.
template <class Op>
int32_t HandleSet(Op&& op) {
  return HandleCall<int32_t>(0, [&] {
    op();
    return 1;
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Making nodes

int32_t Application_Make_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return App_Frame().MakeNode(t, p, s);
}

int32_t Application_MakeFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                    const MorunaPath* sp, const char* ss) {
  return App_Frame().MakeNodeFrom(t, p, s, st, sp, ss);
}

int32_t Application_MakeFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                       const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                       const char*) {
  return Application_MakeFrom_tpstps(t, p, s, st, sp, ss);
}

// ---------------------------------------------------------------------------------------------
// Handles

ApplicationHandle* Application_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return static_cast<ApplicationHandle*>(App_Frame().RequestPointer(t, p, s, AppType_NewHandle));
}

void Application_Free_h(ApplicationHandle* h) {
  App_Frame().SetLastError(APPLICATION_OK);
  AppHandle_Delete(h);
}

MorunaIterator* Application_CurrentProject_h(ApplicationHandle* h) {
  return HandleCall<MorunaIterator*>(nullptr, [&] { return AppHandle_Unwrap(h)->CurrentProject(); });
}

int32_t Application_NewProject_h(ApplicationHandle* h) {
  return HandleSet([&] { AppHandle_Unwrap(h)->NewProject(); });
}

int32_t Application_LoadProject_hs(ApplicationHandle* h, const char* file) {
  return HandleSet([&] { AppHandle_Unwrap(h)->LoadProject(file); });
}

int32_t Application_SaveProject_hs(ApplicationHandle* h, const char* file) {
  return HandleSet([&] { AppHandle_Unwrap(h)->SaveProject(file); });
}

int32_t Application_RemProject_h(ApplicationHandle* h) {
  return HandleSet([&] { AppHandle_Unwrap(h)->RemProject(); });
}

int32_t Application_Language2ID_hssi(ApplicationHandle* h, const char* name, char* buffer, int32_t size) {
  return HandleSet([&] { AppHandle_Unwrap(h)->Language2ID(name, buffer, size); });
}

int32_t Application_ID2Language_hssi(ApplicationHandle* h, const char* id, char* buffer, int32_t size) {
  return HandleSet([&] { AppHandle_Unwrap(h)->ID2Language(id, buffer, size); });
}

int32_t Application_SetProjectVersion_his(ApplicationHandle* h, int32_t number, const char* text) {
  return HandleSet([&] {
    if (number != 0) AppHandle_Unwrap(h)->SetProjectVersion(number);
    if (text != nullptr) AppHandle_Unwrap(h)->SetProjectVersionTxt(text);
  });
}

int32_t Application_GetProjectVersion_hi(ApplicationHandle* h, int32_t* out) {
  const int32_t ok = HandleSet([&] { *out = AppHandle_Unwrap(h)->GetProjectVersion(); });
  if (ok == 0) *out = 0;
  return ok;
}

int32_t Application_GetProjectVersionTxt_hsi(ApplicationHandle* h, char* buffer, int32_t size) {
  return HandleSet([&] { AppHandle_Unwrap(h)->GetProjectVersionTxt(buffer, size); });
}
