// entry_exports.cpp — PLACEHOLDER being replaced by the entry exports.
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

void Project_Free_e(ProjectEntry*) { ProjectLibrary_SetLastError(PROJECT_ERR_NOT_SUPPORTED); }
int32_t Project_NumOf_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_Begin_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_Next_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_EnterLevel_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_LeaveLevel_e(ProjectEntry*) { return NotSupported<int32_t>(); }
MorunaIterator* Project_AllocStoreIterator_e(ProjectEntry*) { return NotSupported<MorunaIterator*>(); }
int32_t Project_ReadName_esi(ProjectEntry*, char*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_ReadString_esi(ProjectEntry*, char*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_Append_ess(ProjectEntry*, const char*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_Begin_ei(ProjectEntry*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_Remove_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_ReadID_esi(ProjectEntry*, char*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_WriteName_es(ProjectEntry*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_WriteString_es(ProjectEntry*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_Begin_es(ProjectEntry*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_ReadTime_ef(ProjectEntry*, double*) { return NotSupported<int32_t>(); }
int32_t Project_WriteID_es(ProjectEntry*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetMode_ei(ProjectEntry*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_Replace_e(ProjectEntry*) { return NotSupported<int32_t>(); }
int32_t Project_WriteInt_esi(ProjectEntry*, const char*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_ReadInt_esi(ProjectEntry*, const char*, int32_t*) { return NotSupported<int32_t>(); }
int32_t Project_SetLanguage_es(ProjectEntry*, const char*) { return NotSupported<int32_t>(); }
int32_t Project_SetPublishState_ei(ProjectEntry*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_GetPublishState_ei(ProjectEntry*, int32_t*) { return NotSupported<int32_t>(); }
int32_t Project_SetHideState_ei(ProjectEntry*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_GetHideState_ei(ProjectEntry*, int32_t*) { return NotSupported<int32_t>(); }
int32_t Project_SetHideFilter_ei(ProjectEntry*, int32_t) { return NotSupported<int32_t>(); }
int32_t Project_IconIndex_e(ProjectEntry*) { return NotSupported<int32_t>(); }
const PlatResourceEntry* Project_HIcon_e(ProjectEntry*) { return NotSupported<const PlatResourceEntry*>(); }
