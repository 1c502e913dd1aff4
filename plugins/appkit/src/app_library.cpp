// app_library.cpp — the application plug-in's frame, entry points and base block.
//
// The frame builds, in order, the allocator, the selector with one type object per id and the
// directory driver of "object.application"; a failure at any step tears down what was built, and
// the library then serves no type. The state lives while the use count is at least 1: loading the
// library counts one use, every accepted open one more, every close one less.
#include "app_library.h"

#include "app_driver.h"
#include "common/plugin_abi.h"

namespace {

// The selector's names, in id order (id = index + 1).
constexpr const char* kTypeNames[] = {APPLICATION_REQUEST_GET, APPLICATION_REQUEST_READFROMITR,
                                      APPLICATION_REQUEST_NEWHANDLE, APPLICATION_TYPE_NAME};
constexpr int32_t kTypeCount = 4;

MorunaDriver* RegisterDriver(MorunaType* type, MorunaSelector*) {
  return Moruna_AllocDirDriver_ysi6(type, nullptr, APPKIT_DRIVER_BLOCK_SIZE, &AppDriver_Create, &AppDriver_Free,
                                    &AppDriver_Write, &AppDriver_Read, &AppDriver_Load, &AppDriver_Save);
}
void UnregisterDriver(MorunaDriver* driver) { Moruna_Free_d(driver); }

const AutoConfigEntry kAutoConfig[] = {{2, "object", "application", "application", nullptr, nullptr}};

// The base block, built from the slot list.
const LibraryBlock<ApplicationSlot_Count> kBase = {LIBRARY_KIND_BASE,
                                                   {},
                                                   {
#define SLOT_LIST_FILE "appkit_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                                   }};

constexpr NodePluginTraits kTraits = {
    kTypeNames, kTypeCount, AppType_Node, AppType_ReadFromItr, &RegisterDriver, &UnregisterDriver, nullptr,
    nullptr,    &kBase,     kAutoConfig,  1,
};
constinit NodePluginFrame g_frame{kTraits};

}  // namespace

NodePluginFrame& App_Frame() { return g_frame; }

// ---------------------------------------------------------------------------------------------
// Exports of the library frame

int32_t Application_Init() { return g_frame.Init(); }

void Application_Cleanup() { g_frame.Unuse(); }

int32_t Application_Info_i(int32_t kind) { return NodePluginFrame::Info(kind); }

void Application_Debug() {}

int32_t Application_LastError() { return g_frame.LastError(); }

NODE_PLUGIN_ENTRY_POINTS(g_frame)
