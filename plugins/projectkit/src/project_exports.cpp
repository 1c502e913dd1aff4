// project_exports.cpp — the plug-in contract entry points and the exports that work on nodes:
// Init, Cleanup, Info, the four Library_* functions, autoconfig, Make, MakeFrom, AllocHandle,
// LastError and Debug.
//
// Make, MakeFrom and AllocHandle leave the last error alone: the framework's own last error says
// why a node operation failed.
#include "projectkit.h"

#include "common/holders.h"
#include "common/plugin_abi.h"
#include "project_block.h"
#include "project_library.h"

namespace {

/// The library's one registration entry for the automatic setup; it has no path, so the setup
/// records the library's own file.
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "project", "project", nullptr, nullptr},
};

// True when type is "object.project". Without state the selector is gone, so the name decides;
// it is the same test, since the selector maps exactly that name to id 4.
bool IsProjectType(MorunaType* type) {
  if (type == nullptr) return false;
  if (ProjectLibrary_IsSetUp()) return ProjectLibrary_IdOf(type) == ProjectType_Project;
  return Moruna_IsEqual_ys(type, PROJECT_TYPE_NAME) != 0;
}

}  // namespace

PLUGIN_API int32_t Project_Init(void) { return ProjectLibrary_Use() ? 1 : 0; }

PLUGIN_API void Project_Cleanup(void) { ProjectLibrary_Unuse(); }

PLUGIN_API int32_t Project_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  if (!IsProjectType(type)) return 0;
  if (ProjectLibrary_Use()) return 1;
  // A refused open is never closed by the host, so the use it counted goes again.
  ProjectLibrary_Unuse();
  return 0;
}

PLUGIN_API void Library_Close_y(MorunaType*) { ProjectLibrary_Unuse(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return ProjectLibrary_IdOf(type) == ProjectType_Project ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return ProjectLibrary_IdOf(type) == ProjectType_Project ? ProjectBlock_Base() : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  if (cmd == nullptr) return -1;
  return AutoConfig_Answer(kAutoConfig, static_cast<int32_t>(sizeof kAutoConfig / sizeof kAutoConfig[0]), cmd);
}

int32_t Project_Make_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaType* type = ProjectLibrary_Type(ProjectType_Project);
  if (type == nullptr) return 0;
  return Moruna_Make_tpsy(t, p, s, type) != 0 ? 1 : 0;
}

int32_t Project_MakeFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                const MorunaPath* sp, const char* ss) {
  MorunaType* projectType = ProjectLibrary_Type(ProjectType_Project);
  MorunaType* readType = ProjectLibrary_Type(ProjectType_ReadFromItr);
  if (projectType == nullptr || readType == nullptr) return 0;
  try {
    IteratorHolder source(Moruna_AllocIterator_tps(st, sp, ss));
    if (source.get() == nullptr) return 0;
    MorunaObjectRequest arguments{reinterpret_cast<intptr_t>(source.get()), 0};

    bool created = false;
    bool usable = false;
    if (Moruna_IsExists_tps(t, p, s) == 0) created = Moruna_Make_tpsy(t, p, s, projectType) != 0;
    usable = created || Moruna_IsEqual_tpsiys(t, p, s, 0, projectType, nullptr) != 0;

    int32_t result = 0;
    if (usable) {
      result = Moruna_Read_tpsyssi(t, p, s, readType, nullptr, &arguments, static_cast<int32_t>(sizeof arguments)) != 0
                   ? 1
                   : 0;
    }
    // Only a node that this call made is taken away again: a node that was there before, of
    // whatever type, belongs to someone else.
    if (result == 0 && created) Moruna_Remove_tpsi(t, p, s, 1);
    return result;
  } catch (...) {
    return 0;
  }
}

int32_t Project_MakeFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                   const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                   const char*) {
  return Project_MakeFrom_tpstps(t, p, s, st, sp, ss);
}

void Project_Debug(void) {}

int32_t Project_LastError(void) { return ProjectLibrary_LastError(); }

ProjectHandle* Project_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaType* type = ProjectLibrary_Type(ProjectType_NewHandle);
  if (type == nullptr) return nullptr;
  void* handle = nullptr;
  if (Moruna_Read_tpsyssi(t, p, s, type, nullptr, &handle, static_cast<int32_t>(sizeof handle)) == 0) return nullptr;
  return static_cast<ProjectHandle*>(handle);
}
