// writer_library.cpp — the writer's frame, entry points, registration table and base block.
//
// The base block and the named exports come from the one list in markupwriter.def. The writer
// serves one library type; a type object that is not "object.writer.html" gets no block.
#include "writer_library.h"

#include "common/plugin_abi.h"
#include "markupwriter.h"

namespace {

constexpr const char* kTypeNames[] = {WRITER_TYPE_NAME};

constinit T_WriterState g_state{PluginAttachment{}, EngineFrame{kTypeNames, 1}};

// The plug-in "object.writer.html" of the type "writer", and the engine "writer" of the object
// class "html.store", served by the library type "object.writer.html".
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "writer.html", "writer", nullptr, nullptr},
    {3, "html.store", "writer", nullptr, WRITER_TYPE_NAME, nullptr},
};
constexpr int32_t kAutoConfigCount = sizeof kAutoConfig / sizeof kAutoConfig[0];

bool IsOwnType(MorunaType* type) { return g_state.frame.IdOf(type) == 1; }

const LibraryBlock<WriterSlot_Count> kBaseBlock = {LIBRARY_KIND_BASE,
                                                   {},
                                                   {
#define SLOT_LIST_FILE "markupwriter.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                                   }};
static_assert(sizeof kBaseBlock.slots / sizeof(LibraryFn) == 24, "slots 0 to 23: the table ends at 0xa0");

}  // namespace

T_WriterState& Writer_State() { return g_state; }

int32_t Writer_Init(void) { return g_state.frame.Init(); }

void Writer_Cleanup(void) { g_state.frame.Cleanup(); }

int32_t Writer_Info_i(int32_t query) { return query == 1 || query == 2 ? 1 : 0; }

void Writer_Debug(void) {}

int32_t Writer_LastError(void) { return g_state.frame.LastError(); }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return g_state.frame.Open(type); }

PLUGIN_API void Library_Close_y(MorunaType*) { g_state.frame.Close(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOwnType(type) ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsOwnType(type) ? LibraryBase_Of(&kBaseBlock) : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return Engine_AutoConfig(kAutoConfig, kAutoConfigCount, cmd); }
