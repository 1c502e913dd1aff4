// failing_project.cpp — test library appfailprjexp.so: a stand-in for the project plug-in whose
// make operation always fails, leaving its last error at 42.
//
// It serves whatever type it is opened for, with a base block laid out like the project plug-in's
// up to its last error; the other slots answer 0. The application plug-in's tests configure it
// as "object.project" to see how a failed project make is reported and cleaned up.
#include "common/plugin_abi.h"
#include "projectkit.h"

namespace {

int32_t FailingMake(MorunaIterator*, const MorunaPath*, const char*) { return 0; }
void NoDebug() {}
int32_t LastError() { return 42; }

#define Z Library_SlotOf(&Library_ReturnZero)
const LibraryBlock<ProjectSlot_Project_LastError + 1> kBase = {
    LIBRARY_KIND_BASE,
    {},
    {Library_SlotOf(&FailingMake), Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Library_SlotOf(&NoDebug),
     Library_SlotOf(&LastError)}};
#undef Z
static_assert(ProjectSlot_Project_Make_tps == 0, "the make operation is slot 0");

}  // namespace

PLUGIN_API int32_t Library_Open_y(MorunaType*) { return 1; }
PLUGIN_API void Library_Close_y(MorunaType*) {}
PLUGIN_API const LibraryBase* Library_Base_y(MorunaType*) { return LibraryBase_Of(&kBase); }
PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType*) { return Library_StandardInfo(); }
