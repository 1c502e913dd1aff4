// prjicon_plugin.cpp — test plug-in prjiconexp.so: serves the type "object.prjicon" and carries
// the icons 1 and 2 that the icon tests' data types name.
//
// It needs no state: the registry only opens it and asks it for its blocks and icons.
#include "common/plugin_abi.h"
#include "moruna.h"

namespace {

constexpr char kType[] = "object.prjicon";

const LibraryBlock<LIBRARY_SLOT_FIRST_OP> kBase = {
    LIBRARY_KIND_BASE,
    {},
    {
#define Z Library_SlotOf(&Library_ReturnZero)
        Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z,
#undef Z
    }};

bool IsMine(MorunaType* type) { return type != nullptr && Moruna_IsEqual_ys(type, kType) != 0; }

}  // namespace

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return IsMine(type) ? 1 : 0; }

PLUGIN_API void Library_Close_y(MorunaType*) {}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsMine(type) ? LibraryBase_Of(&kBase) : nullptr;
}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsMine(type) ? Library_StandardInfo() : nullptr;
}
