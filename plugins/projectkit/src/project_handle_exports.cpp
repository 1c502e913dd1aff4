// project_handle_exports.cpp — the exported operations on a project handle (h).
//
// Each export is a thin shell over one virtual operation of the handle: it calls the operation in
// one try, and on return stores 0 as the last error; a thrown Project_Error_Enum value becomes the
// last error as it is, any other exception (out of memory among them) becomes 1, and the export
// answers 0 or null. A null handle is refused with 1 before anything is called: hosts are told to
// pass a valid one, but a null one must not bring the host down.
#include "projectkit.h"

#include "entry_object.h"
#include "project_handle.h"
#include "project_library.h"

namespace {

template <class R, class Op>
R CallHandle(ProjectHandle* h, Op op) {
  T_ProjectHandle* handle = ProjectHandle_Of(h);
  if (handle == nullptr) {
    Project_Frame().SetLastError(PROJECT_ERR_UNKNOWN);
    return R{};
  }
  return Project_Frame().Guard<ProjectErrors>(R{}, [&] { return op(*handle); });
}

// A setting: 1 once the text is kept.
template <void (T_ProjectHandle::*Setter)(const char*)>
int32_t SetText(ProjectHandle* h, const char* text) {
  return CallHandle<int32_t>(h, [text](T_ProjectHandle& handle) {
    (handle.*Setter)(text);
    return int32_t{1};
  });
}

// A factory: the entry object it makes, or null.
template <T_ProjectObject* (T_ProjectHandle::*Factory)()>
ProjectEntry* MakeEntry(ProjectHandle* h) {
  return CallHandle<ProjectEntry*>(h, [](T_ProjectHandle& handle) { return EntryObject_Handle((handle.*Factory)()); });
}

}  // namespace

void Project_Free_h(ProjectHandle* h) {
  Project_Frame().SetLastError(PROJECT_OK);
  ProjectHandle_Delete(ProjectHandle_Of(h));
}

int32_t Project_SetScanPath_hs(ProjectHandle* h, const char* text) {
  return SetText<&T_ProjectHandle::SetScanPath>(h, text);
}

int32_t Project_SetSourceLanguage_hs(ProjectHandle* h, const char* text) {
  return SetText<&T_ProjectHandle::SetSourceLanguage>(h, text);
}

int32_t Project_SetDestinationLanguage_hs(ProjectHandle* h, const char* text) {
  return SetText<&T_ProjectHandle::SetDestinationLanguage>(h, text);
}

int32_t Project_SetDescription_hs(ProjectHandle* h, const char* text) {
  return SetText<&T_ProjectHandle::SetDescription>(h, text);
}

int32_t Project_SetDestinationPath_hs(ProjectHandle* h, const char* text) {
  return SetText<&T_ProjectHandle::SetDestinationPath>(h, text);
}

ProjectEntry* Project_AllocScanner_h(ProjectHandle* h) { return MakeEntry<&T_ProjectHandle::AllocScanner>(h); }

ProjectEntry* Project_AllocFileTreeReader_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocFileTreeReader>(h);
}

ProjectEntry* Project_AllocFileListReader_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocFileListReader>(h);
}

ProjectEntry* Project_AllocDestinationLanguagesReader_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocDestinationLanguagesReader>(h);
}

ProjectEntry* Project_AllocDestinationLanguagesModifier_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocDestinationLanguagesModifier>(h);
}

ProjectEntry* Project_AllocDestinationLanguagesAppend_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocDestinationLanguagesAppend>(h);
}

ProjectEntry* Project_AllocUpdateScanner_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocUpdateScanner>(h);
}

ProjectEntry* Project_AllocFileListModifier_h(ProjectHandle* h) {
  return MakeEntry<&T_ProjectHandle::AllocFileListModifier>(h);
}
