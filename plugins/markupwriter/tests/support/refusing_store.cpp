// refusing_store.cpp — a test plug-in with the markup store's block layout that refuses languages.
//
// It serves the library type "object.refusing.store". Its description and handle are stand-ins;
// Html_SetLanguage_ds and Html_SetFallbackLanguage_ds refuse the names that begin with "x-" with
// the store's number 2 ("Object not found"), and Html_PlainWrite_hd only counts its calls, so a
// test sees whether the writer went on to write after a refusal. RefusingStore_Writes reads the
// count.
#include <cstring>

#include "common/plugin_abi.h"
#include "markupstore.h"

namespace {

constexpr const char* kTypeName = "object.refusing.store";

int32_t g_lastError = 0;
int32_t g_writes = 0;
int g_description = 0;
int g_handle = 0;

int32_t Refuse(const char* text) {
  if (text != nullptr && std::strncmp(text, "x-", 2) == 0) {
    g_lastError = 2;
    return 0;
  }
  g_lastError = 0;
  return 1;
}

int32_t LastError() { return g_lastError; }
HtmlDescription* AllocDescription() { return reinterpret_cast<HtmlDescription*>(&g_description); }
void FreeDescription(HtmlDescription*) { g_lastError = 0; }
HtmlHandle* AllocHandle(MorunaIterator*, const MorunaPath*, const char*) {
  return reinterpret_cast<HtmlHandle*>(&g_handle);
}
void FreeHandle(HtmlHandle*) { g_lastError = 0; }
int32_t SetFileName(HtmlDescription*, const char*) {
  g_lastError = 0;
  return 1;
}
int32_t SetLanguage(HtmlDescription*, const char* text) { return Refuse(text); }
int32_t PlainWrite(HtmlHandle*, HtmlDescription*) {
  ++g_writes;
  g_lastError = 0;
  return 1;
}

struct Block {
  LibraryBlock<HtmlSlot_Count> block{};
  Block() {
    block.kind = LIBRARY_KIND_BASE;
    for (LibraryFn& slot : block.slots) slot = Library_SlotOf(&Library_ReturnZero);
    block.slots[HtmlSlot_Html_LastError] = Library_SlotOf(&LastError);
    block.slots[HtmlSlot_Html_AllocDescription] = Library_SlotOf(&AllocDescription);
    block.slots[HtmlSlot_Html_Free_d] = Library_SlotOf(&FreeDescription);
    block.slots[HtmlSlot_Html_AllocHandle_tps] = Library_SlotOf(&AllocHandle);
    block.slots[HtmlSlot_Html_Free_h] = Library_SlotOf(&FreeHandle);
    block.slots[HtmlSlot_Html_SetFileName_ds] = Library_SlotOf(&SetFileName);
    block.slots[HtmlSlot_Html_SetLanguage_ds] = Library_SlotOf(&SetLanguage);
    block.slots[HtmlSlot_Html_SetFallbackLanguage_ds] = Library_SlotOf(&SetLanguage);
    block.slots[HtmlSlot_Html_PlainWrite_hd] = Library_SlotOf(&PlainWrite);
  }
};

const Block& TheBlock() {
  static const Block block;
  return block;
}

bool IsOwnType(MorunaType* type) {
  return type != nullptr && Moruna_IsEqual_ys(type, kTypeName) != 0;
}

}  // namespace

PLUGIN_API int32_t RefusingStore_Writes() { return g_writes; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return IsOwnType(type) ? 1 : 0; }

PLUGIN_API void Library_Close_y(MorunaType*) {}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOwnType(type) ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsOwnType(type) ? LibraryBase_Of(&TheBlock().block) : nullptr;
}
