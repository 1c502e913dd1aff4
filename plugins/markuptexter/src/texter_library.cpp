// texter_library.cpp — the texter engine's frame: entry points, blocks and registration table.
//
// The texter serves one library type, "object.texter.html" (selector id 1). Its registration
// makes it a plug-in "object.texter.html" and the engine "texter" of "html.store" nodes.
#include "texter_library.h"

#include "common/plugin_abi.h"
#include "markuptexter.h"

namespace {

constexpr const char* kTypeNames[] = {TEXTER_TYPE_NAME};
constinit T_TexterState g_state{PluginAttachment{}, EngineFrame{kTypeNames, 1}};

// The base block, built from the slot list.
const LibraryBlock<TexterSlot_Count> kBase = {LIBRARY_KIND_BASE,
                                              {},
                                              {
#define SLOT_LIST_FILE "markuptexter_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                              }};
static_assert(sizeof kBase.slots / sizeof(LibraryFn) == TexterSlot_Count, "every listed operation has its slot");

const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "texter.html", "texter", nullptr, nullptr},
    {3, "html.store", "texter", nullptr, TEXTER_TYPE_NAME, nullptr},
};
constexpr int32_t kAutoConfigCount = static_cast<int32_t>(sizeof kAutoConfig / sizeof kAutoConfig[0]);

}  // namespace

T_TexterState& Texter_State() { return g_state; }

int32_t Texter_Init() { return g_state.frame.Init(); }

void Texter_Cleanup() { g_state.frame.Cleanup(); }

int32_t Texter_Info_i(int32_t query) { return query == 1 || query == 2 ? 1 : 0; }

void Texter_Debug() {}

int32_t Texter_LastError() { return g_state.frame.LastError(); }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return g_state.frame.Open(type); }

PLUGIN_API void Library_Close_y(MorunaType* /*type*/) { g_state.frame.Close(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return g_state.frame.IdOf(type) == 1 ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return g_state.frame.IdOf(type) == 1 ? LibraryBase_Of(&kBase) : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return Engine_AutoConfig(kAutoConfig, kAutoConfigCount, cmd); }
