// tp_scheme_engine.cpp — tpschemeexp.so, an engine library that the scheme tests have make objects.
//
// It serves the type "object.tpscheme". Object slot 0 makes a dir at the node address with the
// string "made" = "plain"; object slot 1 makes one whose "made" is "from:" and the source node's
// string "name", so a test sees which slot ran and with which source. Base slot 18 counts the
// objects made. It has no autoconfig export: the tests enter it into the configuration themselves.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/plugin_abi.h"
#include "moruna.h"

namespace {

constexpr char kType[] = "object.tpscheme";

int32_t g_uses = 0;
int32_t g_made = 0;

// Writes "made" = value into the dir at the address, making the dir when it is not there.
int32_t MakeObject(MorunaIterator* t, const MorunaPath* p, const char* s, const char* value) {
  if (Moruna_MakeDirTree_tps(t, p, s) == 0) return 0;
  MorunaIterator* it = Moruna_AllocIterator_tps(t, p, s);
  if (it == nullptr) return 0;
  int32_t made = Moruna_MakeString_tpss(it, nullptr, "made", value);
  Moruna_Free_t(it);
  if (made != 0) ++g_made;
  return made;
}

extern "C" int32_t TpScheme_Make(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return MakeObject(t, p, s, "plain");
}

extern "C" int32_t TpScheme_MakeFrom(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* t2,
                                     const MorunaPath* p2, const char* s2) {
  MorunaIterator* source = Moruna_AllocIterator_tps(t2, p2, s2);
  if (source == nullptr) return 0;
  char name[64];
  if (Moruna_ReadString_tpssi(source, nullptr, "name", name, sizeof name) == 0) name[0] = '\0';
  Moruna_Free_t(source);
  std::string value = std::string("from:") + name;
  return MakeObject(t, p, s, value.c_str());
}

extern "C" int32_t TpScheme_Made() { return g_made; }

constexpr int32_t kSlots = LIBRARY_SLOT_FIRST_OP + 1;

const LibraryBlock<kSlots> kBase = {
    LIBRARY_KIND_BASE,
    {},
    {Library_SlotOf(&TpScheme_Make), Library_SlotOf(&TpScheme_MakeFrom), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero), Library_SlotOf(&Library_ReturnZero),
     Library_SlotOf(&TpScheme_Made)},
};

bool IsOurs(MorunaType* type) { return type != nullptr && Moruna_IsEqual_ys(type, kType) != 0; }

}  // namespace

__attribute__((used)) const char kTpSchemeVersion[] = "$VER: tpscheme 1.0 (14.12.2026)";

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  if (!IsOurs(type)) return 0;
  ++g_uses;
  return 1;
}

PLUGIN_API void Library_Close_y(MorunaType*) { --g_uses; }

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsOurs(type) ? LibraryBase_Of(&kBase) : nullptr;
}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOurs(type) ? Library_StandardInfo() : nullptr;
}
