// project_handle_exports.cpp — PLACEHOLDER being replaced by the handle exports.
#include "project_hidden_ops.h"

#include "project_library.h"
#include "projectkit.h"

namespace {

template <class R>
R NotSupported() {
  ProjectLibrary_SetLastError(PROJECT_ERR_NOT_SUPPORTED);
  return R{};
}

}  // namespace

void Project_Free_h(ProjectHandle*) { ProjectLibrary_SetLastError(PROJECT_ERR_NOT_SUPPORTED); }
int32_t Project_SetScanPath_hs(ProjectHandle*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetSourceLanguage_hs(ProjectHandle*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetDestinationLanguage_hs(ProjectHandle*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetDescription_hs(ProjectHandle*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetDestinationPath_hs(ProjectHandle*, const char*) { return NotSupported<int32_t>(); }
ProjectEntry* Project_AllocScanner_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocFileTreeReader_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocFileListReader_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocDestinationLanguagesReader_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocDestinationLanguagesModifier_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocDestinationLanguagesAppend_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocUpdateScanner_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
ProjectEntry* Project_AllocFileListModifier_h(ProjectHandle*) { return NotSupported<ProjectEntry*>(); }
