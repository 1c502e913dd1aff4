// store_library.cpp — the object store's frame, entry points and base block.
//
// The state is built on the first counted use and torn down on the last (common's node-plug-in
// frame), and a failure at any step of the build leaves no state at all: the library then serves
// no type, so the registry cannot bind it and no node of the type can be made through it. The base
// block and the named exports are expanded from the one list in objectstore.def.
#include "store_library.h"

#include "common/plugin_abi.h"
#include "objectstore.h"
#include "store_driver.h"

namespace {

// The six names of the selector, in the order of their ids 1 to 6.
constexpr const char* kTypeNames[STORE_TYPE_IDS] = {
    "object.store.get",         "object.store.readfromitr", "object.store.newappendseq",
    "object.store.newreadseq", "object.store.newmodifyseq", STORE_TYPE_NAME,
};

MorunaDriver* RegisterDriver(MorunaType* type, MorunaSelector*) {
  return Moruna_AllocDirDriver_ysi6(type, nullptr, STORE_DRIVER_BLOCK_SIZE, &StoreDriver_Create, &StoreDriver_Destroy,
                                    &StoreDriver_Write, &StoreDriver_Read, &StoreDriver_Load, &StoreDriver_Save);
}
void UnregisterDriver(MorunaDriver* driver) { Moruna_Free_d(driver); }

// The one registration entry: the plug-in "object" "store.html" of the library type "store".
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "store.html", "store", nullptr, nullptr},
};

const LibraryBlock<StoreSlot_Count> kBaseBlock = {LIBRARY_KIND_BASE,
                                                  {},
                                                  {
#define SLOT_LIST_FILE "objectstore.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                                  }};
static_assert(sizeof kBaseBlock.slots / sizeof(LibraryFn) == 43, "slots 0 to 42: the table ends at 0xe8");
static_assert(StoreSlot_Store_AllocModifySequencer_tps == (0xe0 - 0x40) / 4, "the modify factory sits at 0xe0");
static_assert(StoreSlot_Store_AllocAppendSequencer_tps == (0x90 - 0x40) / 4, "the append factory sits at 0x90");
static_assert(StoreSlot_Store_TagID_zl == (0xdc - 0x40) / 4, "TagID sits at 0xdc");

constexpr NodePluginTraits kTraits = {
    kTypeNames, STORE_TYPE_IDS, StoreId_Html, StoreId_ReadFromItr, &RegisterDriver, &UnregisterDriver, nullptr,
    nullptr,    &kBaseBlock,    kAutoConfig,  1,
};
constinit T_StoreState g_state{NodePluginFrame{kTraits}};

}  // namespace

T_StoreState& Store_State() { return g_state; }

void Store_Throw(int32_t code) { throw code; }

void Store_ThrowFramework() {
  const int32_t code = Moruna_LastError();
  throw code != 0 ? code : int32_t{MORUNA_ERR_UNKNOWN};
}

// ---------------------------------------------------------------------------------------------
// Exports of the frame

int32_t Store_Init(void) { return g_state.frame.Init(); }

void Store_Cleanup(void) { g_state.frame.Unuse(); }

int32_t Store_Info_i(int32_t kind) { return NodePluginFrame::Info(kind); }

void Store_Debug(void) {}

int32_t Store_LastError(void) { return g_state.frame.LastError(); }

NODE_PLUGIN_ENTRY_POINTS(g_state.frame)
