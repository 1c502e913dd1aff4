// app_library.cpp — set-up and teardown of the application plug-in, its use count, its blocks and
// the contract entry points.
//
// The set-up builds, in order, the allocator, the selector with one type object per id and the
// directory driver of "object.application"; a failure at any step tears down what was built, and the
// library then recognises no type. The state lives while the use count is at least 1: loading the
// library counts one use, every accepted open one more, every close one less.
#include "app_library.h"

#include <new>

#include "app_driver.h"
#include "appkit.h"
#include "base/pool.h"
#include "common/plugin_abi.h"

namespace {

constexpr uint32_t kAllocatorChunk = 4096;

// The selector's names, in id order (id = index + 1).
constexpr const char* kTypeNames[] = {APPLICATION_REQUEST_GET, APPLICATION_REQUEST_READFROMITR,
                                      APPLICATION_REQUEST_NEWHANDLE, APPLICATION_TYPE_NAME};
constexpr int32_t kTypeCount = 4;

// The directory driver and the type object it was made for.
struct DriverRecord {
  MorunaType* type = nullptr;
  MorunaDriver* driver = nullptr;
};

struct LibraryState {
  SmallAllocator* alloc = nullptr;  // the holder, taken from the process heap
  MorunaSelector* selector = nullptr;
  MorunaType* types[kTypeCount] = {};
  DriverRecord* driver = nullptr;
};

bool g_attached = false;
int32_t g_uses = 0;
int32_t g_lastError = 0;
LibraryState g_state;
bool g_hasState = false;

void Teardown() {
  g_hasState = false;
  if (g_state.driver != nullptr) {
    if (g_state.driver->type != nullptr) Moruna_Free_y(g_state.driver->type);
    if (g_state.driver->driver != nullptr) Moruna_Free_d(g_state.driver->driver);
    g_state.driver->~DriverRecord();
    Heap_Free(g_state.driver);
    g_state.driver = nullptr;
  }
  for (MorunaType*& type : g_state.types) {
    if (type != nullptr) Moruna_Free_y(type);
    type = nullptr;
  }
  if (g_state.selector != nullptr) Moruna_Free_l(g_state.selector);
  g_state.selector = nullptr;
  if (g_state.alloc != nullptr) {
    SmallAlloc_Delete(g_state.alloc->small_alloc());
    g_state.alloc->~SmallAllocator();
    Heap_Free(g_state.alloc);
    g_state.alloc = nullptr;
  }
}

bool Setup() {
  // 1. The allocator and its holder.
  void* holder = Heap_Alloc(sizeof(SmallAllocator), 0);
  if (holder == nullptr) return false;
  g_state.alloc = ::new (holder) SmallAllocator(nullptr);
  SmallAlloc* sa = SmallAlloc_Create(kAllocatorChunk);
  if (sa == nullptr) return false;
  g_state.alloc->set_small_alloc(sa);

  // 2. The selector, a type object after each name.
  g_state.selector = Moruna_AllocSelector();
  if (g_state.selector == nullptr) return false;
  for (int32_t i = 0; i < kTypeCount; ++i) {
    if (Moruna_Append_lysi(g_state.selector, nullptr, kTypeNames[i], i + 1) == 0) return false;
    g_state.types[i] = Moruna_AllocType_li(g_state.selector, i + 1);
    if (g_state.types[i] == nullptr) return false;
  }

  // 3. The driver record: its own type object of the node type, then the driver.
  void* record = Heap_Alloc(sizeof(DriverRecord), 0);
  if (record == nullptr) return false;
  g_state.driver = ::new (record) DriverRecord();
  g_state.driver->type = Moruna_AllocType_li(g_state.selector, AppType_Node);
  if (g_state.driver->type == nullptr) return false;
  g_state.driver->driver =
      Moruna_AllocDirDriver_ysi6(g_state.driver->type, nullptr, APPKIT_DRIVER_BLOCK_SIZE, &AppDriver_Create,
                                 &AppDriver_Free, &AppDriver_Write, &AppDriver_Read, &AppDriver_Fifth, &AppDriver_Sixth);
  return g_state.driver->driver != nullptr;
}

// Runs the set-up; a failure leaves no state behind.
void StartState() {
  if (!g_attached) return;
  bool ok = false;
  try {
    ok = Setup();
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    Teardown();
    return;
  }
  g_hasState = true;
}

// Counts one use, setting the library up when it had none.
void CountUse() {
  const int32_t before = g_uses++;
  if (before <= 0) StartState();
}

void DropUse() {
  const int32_t before = g_uses--;
  if (before == 1) Teardown();
}

// The base block, built from the slot list.
#define APPKIT_OP(name, ret, params) Library_SlotOf(&name),
#define APPKIT_ZERO_SLOT(k) Library_SlotOf(&Library_ReturnZero),
const LibraryBlock<ApplicationSlot_Count> kBase = {LIBRARY_KIND_BASE,
                                                   {},
                                                   {
#include "appkit_slots.def"
                                                   }};
#undef APPKIT_OP
#undef APPKIT_ZERO_SLOT
static_assert(sizeof kBase.slots / sizeof(LibraryFn) == ApplicationSlot_Count, "every listed operation has its slot");

const AutoConfigEntry kAutoConfig[] = {{2, "object", "application", "application", nullptr, nullptr}};

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

void AppLibrary_SetAttached(bool attached) { g_attached = attached; }

bool AppLibrary_HasState() { return g_hasState; }

SmallAllocator* AppLibrary_Allocator() { return g_state.alloc; }

MorunaType* AppLibrary_Type(AppTypeId id) {
  if (!g_hasState || id < 1 || id > kTypeCount) return nullptr;
  return g_state.types[id - 1];
}

int32_t AppLibrary_TypeId(const MorunaType* type) {
  if (!g_hasState || type == nullptr) return -1;
  const int32_t id = Moruna_SelectorID_lys(g_state.selector, type, nullptr);
  return id >= 1 && id <= kTypeCount ? id : -1;
}

int32_t AppLibrary_LastError() { return g_lastError; }

void AppLibrary_SetLastError(int32_t code) { g_lastError = code; }

// ---------------------------------------------------------------------------------------------
// Exports of the library frame

int32_t Application_Init() {
  CountUse();
  return g_hasState ? 1 : 0;
}

void Application_Cleanup() { DropUse(); }

int32_t Application_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }

void Application_Debug() {}

int32_t Application_LastError() { return g_lastError; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  // The type is recognised through the selector, which only a set-up library has: a library whose
  // uses all ended is set up first, and torn down again when the type is not its own.
  const bool unused = g_uses <= 0;
  if (unused && !g_hasState) StartState();
  if (AppLibrary_TypeId(type) != AppType_Node) {
    if (unused) Teardown();
    return 0;
  }
  ++g_uses;
  return 1;
}

PLUGIN_API void Library_Close_y(MorunaType*) { DropUse(); }

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return AppLibrary_TypeId(type) == AppType_Node ? LibraryBase_Of(&kBase) : nullptr;
}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return AppLibrary_TypeId(type) == AppType_Node ? Library_StandardInfo() : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return AutoConfig_Answer(kAutoConfig, 1, cmd); }
