// project_library.cpp — the project plug-in's frame, its file-icon cache, entry points and base
// block.
//
// The frame builds, in order: the allocator, the selector with one type object per name, the
// driver, then the file-icon cache. A failure at any step tears down what was built, so the
// library is either fully set up or has no state at all. The base block is expanded from the one
// slot list, so that the block and the exports cannot drift apart.
#include "project_library.h"

#include <new>

#include "base/pool.h"
#include "icon_cache.h"
#include "project_driver.h"
#include "project_hidden_ops.h"

namespace {

/// The names of the selector, appended in this order with ids 1 to 4.
constexpr const char* kTypeNames[PROJECT_TYPE_COUNT] = {
    PROJECT_REQUEST_GET,
    PROJECT_REQUEST_READFROMITR,
    PROJECT_REQUEST_NEWHANDLE,
    PROJECT_TYPE_NAME,
};

MorunaDriver* RegisterDriver(MorunaType* type, MorunaSelector*) { return ProjectDriver_Create(type); }
void UnregisterDriver(MorunaDriver* driver) { Moruna_Free_d(driver); }

bool SetUpIcons(SmallAllocator* allocator) {
  void* cache = Heap_Alloc(sizeof(T_IconCache), 0);
  if (cache == nullptr) return false;
  Project_State().icons = ::new (cache) T_IconCache(allocator);
  return true;
}

void TearDownIcons() {
  T_IconCache*& icons = Project_State().icons;
  if (icons == nullptr) return;
  icons->~T_IconCache();
  Heap_Free(icons);
  icons = nullptr;
}

/// The library's one registration entry for the automatic setup; it has no path, so the setup
/// records the library's own file.
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "project", "project", nullptr, nullptr},
};

const LibraryBlock<ProjectSlot_Count> kBase = {LIBRARY_KIND_BASE,
                                               {},
                                               {
#define SLOT_LIST_FILE "projectkit_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                               }};

constexpr NodePluginTraits kTraits = {
    kTypeNames,    PROJECT_TYPE_COUNT, ProjectType_Project, ProjectType_ReadFromItr, &RegisterDriver,
    &UnregisterDriver, &SetUpIcons, &TearDownIcons, &kBase, kAutoConfig,
    static_cast<int32_t>(sizeof kAutoConfig / sizeof kAutoConfig[0]),
};
constinit T_ProjectState g_state{NodePluginFrame{kTraits}};

}  // namespace

T_ProjectState& Project_State() { return g_state; }

T_IconCache* ProjectLibrary_IconCache() { return g_state.frame.HasState() ? g_state.icons : nullptr; }

PLUGIN_API int32_t Project_Init(void) { return g_state.frame.Init(); }

PLUGIN_API void Project_Cleanup(void) { g_state.frame.Unuse(); }

PLUGIN_API int32_t Project_Info_i(int32_t kind) { return NodePluginFrame::Info(kind); }

void Project_Debug(void) {}

int32_t Project_LastError(void) { return g_state.frame.LastError(); }

NODE_PLUGIN_ENTRY_POINTS(g_state.frame)
