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
  try {
    R result = op();
    AppLibrary_SetLastError(APPLICATION_OK);
    return result;
  } catch (Application_Error_Enum code) {
    AppLibrary_SetLastError(code);
  } catch (...) {
    AppLibrary_SetLastError(APPLICATION_ERR_FAILED);
  }
  return failure;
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
  MorunaType* type = AppLibrary_Type(AppType_Node);
  if (type == nullptr) return 0;
  return Moruna_Make_tpsy(t, p, s, type) != 0 ? 1 : 0;
}

int32_t Application_MakeFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                    const MorunaPath* sp, const char* ss) {
  MorunaType* nodeType = AppLibrary_Type(AppType_Node);
  MorunaType* readType = AppLibrary_Type(AppType_ReadFromItr);
  if (nodeType == nullptr || readType == nullptr) return 0;

  IteratorHolder source(Moruna_AllocIterator_tps(st, sp, ss));
  if (source.get() == nullptr) return 0;
  MorunaObjectRequest args{reinterpret_cast<intptr_t>(source.get()), 0};

  bool created = false;
  if (Moruna_IsExists_tps(t, p, s) == 0) created = Moruna_Make_tpsy(t, p, s, nodeType) != 0;
  const bool ours = created || Moruna_IsEqual_tpsiys(t, p, s, 0, nodeType, nullptr) != 0;

  int32_t result = 0;
  if (ours) result = Moruna_Read_tpsyssi(t, p, s, readType, nullptr, &args, sizeof args);
  // Only a node this call made goes again: a node that was there before, of whatever type, is
  // someone else's.
  if (result == 0 && created) Moruna_Remove_tpsi(t, p, s, 1);
  return result != 0 ? 1 : 0;
}

int32_t Application_MakeFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                       const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                       const char*) {
  return Application_MakeFrom_tpstps(t, p, s, st, sp, ss);
}

// ---------------------------------------------------------------------------------------------
// Handles

ApplicationHandle* Application_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaType* type = AppLibrary_Type(AppType_NewHandle);
  if (type == nullptr) return nullptr;
  ApplicationHandle* handle = nullptr;
  if (Moruna_Read_tpsyssi(t, p, s, type, nullptr, &handle, sizeof handle) == 0) return nullptr;
  return handle;
}

void Application_Free_h(ApplicationHandle* h) {
  AppLibrary_SetLastError(APPLICATION_OK);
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
