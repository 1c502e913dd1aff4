// project_exports.cpp — the exports that work on nodes: Make, MakeFrom and AllocHandle.
//
// Make, MakeFrom and AllocHandle leave the last error alone: the framework's own last error says
// why a node operation failed.
#include "projectkit.h"

#include "project_library.h"

int32_t Project_Make_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Project_Frame().MakeNode(t, p, s);
}

int32_t Project_MakeFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                const MorunaPath* sp, const char* ss) {
  return Project_Frame().MakeNodeFrom(t, p, s, st, sp, ss);
}

int32_t Project_MakeFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                   const MorunaPath* sp, const char* ss, MorunaIterator*, const MorunaPath*,
                                   const char*) {
  return Project_MakeFrom_tpstps(t, p, s, st, sp, ss);
}

ProjectHandle* Project_AllocHandle_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return static_cast<ProjectHandle*>(Project_Frame().RequestPointer(t, p, s, ProjectType_NewHandle));
}
