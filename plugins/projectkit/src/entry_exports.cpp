// entry_exports.cpp — the exported entry operations (Project_*_e) over T_ProjectObject.
//
// Every export has one shape: clear the last error, call the operation, and turn a thrown
// Project_Error_Enum into that code and any other failure (no memory included) into 1; a failed
// export answers 0 or null and writes none of its out-arguments. The last error is cleared before
// the call, not after, so that a code the operation stores itself and reports with a false result
// survives. No exception leaves this file.
//
// Hosts test their handles before they call; a null entry or a null out-pointer is still answered
// as a failure (code 1) rather than followed.
#include "project_hidden_ops.h"

#include "entry_object.h"
#include "project_library.h"
#include "projectkit.h"

namespace {

/// Runs op on the entry behind e with the export's error handling; R{} on failure.
template <class R, class Op>
R EntryCall(ProjectEntry* e, Op&& op) {
  if (e == nullptr) {
    Project_Frame().SetLastError(PROJECT_ERR_UNKNOWN);
    return R{};
  }
  return Project_Frame().Guard<ProjectErrors>(
      R{}, [&] { return op(EntryObject_Of(e)); }, GuardSuccess::ClearBefore);
}

/// As EntryCall for an operation that hands its result through a caller's pointer: a null
/// pointer fails with 1 before the operation runs.
template <class Op>
int32_t EntryCallOut(ProjectEntry* e, const void* out, Op&& op) {
  if (out == nullptr) {
    Project_Frame().SetLastError(PROJECT_ERR_UNKNOWN);
    return 0;
  }
  return EntryCall<int32_t>(e, static_cast<Op&&>(op));
}

int32_t AsInt(bool value) { return value ? 1 : 0; }

}  // namespace

void Project_Free_e(ProjectEntry* e) {
  Project_Frame().SetLastError(PROJECT_OK);
  EntryObject_Delete(EntryObject_Of(e));
}

int32_t Project_NumOf_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) { return o->NumOf(); });
}

int32_t Project_Begin_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) { return AsInt(o->Begin()); });
}

int32_t Project_Next_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) { return AsInt(o->Next()); });
}

int32_t Project_EnterLevel_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) { return AsInt(o->EnterLevel()); });
}

int32_t Project_LeaveLevel_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) {
    o->LeaveLevel();
    return 1;
  });
}

MorunaIterator* Project_AllocStoreIterator_e(ProjectEntry* e) {
  return EntryCall<MorunaIterator*>(e, [](T_ProjectObject* o) { return o->AllocStoreIterator(); });
}

int32_t Project_ReadName_esi(ProjectEntry* e, char* buffer, int32_t size) {
  return EntryCallOut(e, buffer, [&](T_ProjectObject* o) { return AsInt(o->ReadName(buffer, size)); });
}

int32_t Project_ReadString_esi(ProjectEntry* e, char* buffer, int32_t size) {
  return EntryCallOut(e, buffer, [&](T_ProjectObject* o) { return AsInt(o->ReadString(buffer, size)); });
}

int32_t Project_Append_ess(ProjectEntry* e, const char* name, const char* value) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->Append(name, value);
    return 1;
  });
}

int32_t Project_Begin_ei(ProjectEntry* e, int32_t index) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) { return AsInt(o->BeginIndex(index)); });
}

int32_t Project_Remove_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) {
    o->Remove();
    return 1;
  });
}

int32_t Project_RemoveAppended_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) {
    o->RemoveAppended();
    return 1;
  });
}

int32_t Project_ReadID_esi(ProjectEntry* e, char* buffer, int32_t size) {
  return EntryCallOut(e, buffer, [&](T_ProjectObject* o) {
    if (o->ReadID(buffer, size)) return 1;
    // A record without a readable id reads as the empty text.
    if (size > 0) buffer[0] = '\0';
    return 0;
  });
}

int32_t Project_WriteName_es(ProjectEntry* e, const char* name) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->WriteName(name);
    return 1;
  });
}

int32_t Project_WriteString_es(ProjectEntry* e, const char* value) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->WriteString(value);
    return 1;
  });
}

int32_t Project_Begin_es(ProjectEntry* e, const char* id) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) { return AsInt(o->BeginName(id)); });
}

int32_t Project_ReadTime_ef(ProjectEntry* e, double* out) {
  return EntryCallOut(e, out, [&](T_ProjectObject* o) {
    const double time = o->ReadTime();
    *out = time;
    return 1;
  });
}

int32_t Project_WriteID_es(ProjectEntry* e, const char* id) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->WriteID(id);
    return 1;
  });
}

int32_t Project_SetMode_ei(ProjectEntry* e, int32_t mode) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->SetMode(mode);
    return 1;
  });
}

int32_t Project_Replace_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) {
    o->Replace();
    return 1;
  });
}

int32_t Project_WriteInt_esi(ProjectEntry* e, const char* member, int32_t value) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->WriteInt(member, value);
    return 1;
  });
}

int32_t Project_ReadInt_esi(ProjectEntry* e, const char* member, int32_t* out) {
  return EntryCallOut(e, out, [&](T_ProjectObject* o) {
    const int32_t value = o->ReadInt(member);
    *out = value;
    return 1;
  });
}

int32_t Project_SetLanguage_es(ProjectEntry* e, const char* language) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->SetLanguage(language);
    return 1;
  });
}

int32_t Project_SetPublishState_ei(ProjectEntry* e, int32_t flag) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->SetPublishState(flag != 0);
    return 1;
  });
}

int32_t Project_GetPublishState_ei(ProjectEntry* e, int32_t* out) {
  return EntryCallOut(e, out, [&](T_ProjectObject* o) {
    const bool state = o->GetPublishState();
    *out = AsInt(state);
    return 1;
  });
}

int32_t Project_SetHideState_ei(ProjectEntry* e, int32_t flag) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->SetHideState(flag != 0);
    return 1;
  });
}

int32_t Project_GetHideState_ei(ProjectEntry* e, int32_t* out) {
  return EntryCallOut(e, out, [&](T_ProjectObject* o) {
    const bool state = o->GetHideState();
    *out = AsInt(state);
    return 1;
  });
}

int32_t Project_SetHideFilter_ei(ProjectEntry* e, int32_t flag) {
  return EntryCall<int32_t>(e, [&](T_ProjectObject* o) {
    o->SetHideFilter(flag != 0);
    return 1;
  });
}

int32_t Project_IconIndex_e(ProjectEntry* e) {
  return EntryCall<int32_t>(e, [](T_ProjectObject* o) { return o->IconIndex(); });
}

const PlatResourceEntry* Project_HIcon_e(ProjectEntry* e) {
  return EntryCall<PlatIcon>(e, [](T_ProjectObject* o) { return o->HIcon(); });
}
