// store_library.cpp — the object store's state, lifecycle, entry points and base block.
//
// The state is built on the first counted use and torn down on the last, in a fixed order, and a
// failure at any step of the build leaves no state at all: the library then recognises no type,
// so the registry cannot bind it and no node of the type can be made through it. The base block
// and the named exports are expanded from the one list in objectstore.def.
#include "store_library.h"

#include <type_traits>

#include "base/pool.h"
#include "common/plugin_abi.h"
#include "objectstore.h"
#include "store_driver.h"

namespace {

constexpr uint32_t kChunkBytes = 4096;

// The six names of the selector, in the order of their ids 1 to 6.
constexpr const char* kTypeNames[STORE_TYPE_IDS] = {
    "object.store.get",         "object.store.readfromitr", "object.store.newappendseq",
    "object.store.newreadseq", "object.store.newmodifyseq", STORE_TYPE_NAME,
};

// The directory driver and the type object it was made for.
struct DriverRecord {
  MorunaDriver* driver;
  MorunaType* type;
};

int32_t g_uses = 0;
int32_t g_lastError = 0;
SmallAllocator* g_allocator = nullptr;  // the holder, taken from the process heap
MorunaSelector* g_selector = nullptr;
MorunaType* g_types[STORE_TYPE_IDS + 1] = {};
DriverRecord* g_driver = nullptr;

void Teardown() {
  if (g_driver != nullptr) {
    if (g_driver->type != nullptr) Moruna_Free_y(g_driver->type);
    if (g_driver->driver != nullptr) Moruna_Free_d(g_driver->driver);
    DefaultAllocator->Delete(g_driver);
    g_driver = nullptr;
  }
  for (MorunaType*& type : g_types) {
    if (type != nullptr) Moruna_Free_y(type);
    type = nullptr;
  }
  if (g_selector != nullptr) Moruna_Free_l(g_selector);
  g_selector = nullptr;
  if (g_allocator != nullptr) {
    SmallAlloc_Delete(g_allocator->small_alloc());
    g_allocator->~SmallAllocator();
    Heap_Free(g_allocator);
    g_allocator = nullptr;
  }
}

bool SetupSteps() {
  void* holder = Heap_Alloc(sizeof(SmallAllocator), 0);
  if (holder == nullptr) return false;
  g_allocator = ::new (holder) SmallAllocator(SmallAlloc_Create(kChunkBytes));
  if (g_allocator->small_alloc() == nullptr) return false;

  g_selector = Moruna_AllocSelector();
  if (g_selector == nullptr) return false;
  for (int32_t id = 1; id <= STORE_TYPE_IDS; ++id) {
    if (Moruna_Append_lysi(g_selector, nullptr, kTypeNames[id - 1], id) == 0) return false;
    g_types[id] = Moruna_AllocType_li(g_selector, id);
    if (g_types[id] == nullptr) return false;
  }

  g_driver = DefaultAllocator->New<DriverRecord>(DriverRecord{nullptr, nullptr});
  g_driver->type = Moruna_AllocType_li(g_selector, StoreId_Html);
  if (g_driver->type == nullptr) return false;
  g_driver->driver = Moruna_AllocDirDriver_ysi6(g_driver->type, nullptr, STORE_DRIVER_BLOCK_SIZE, &StoreDriver_Create,
                                                &StoreDriver_Destroy, &StoreDriver_Write, &StoreDriver_Read,
                                                &StoreDriver_Load, &StoreDriver_Save);
  return g_driver->driver != nullptr;
}

void Setup() {
  bool ok = false;
  try {
    ok = SetupSteps();
  } catch (...) {
    ok = false;
  }
  if (!ok) Teardown();
}

bool HasState() { return g_driver != nullptr; }

// Whether the type is the library's node type (only then does it answer for it).
bool IsOwnType(MorunaType* type) { return HasState() && type != nullptr && Store_IdOf(type) == StoreId_Html; }

// The one registration entry: the plug-in "object" "store.html" of the library type "store".
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "store.html", "store", nullptr, nullptr},
};

// Every listed operation has the signature the list gives it.
#define STORE_OP(name, ret, params) \
  static_assert(std::is_same_v<decltype(&name), ret(*) params>, "the list and the export of " #name " differ");
#define STORE_ZERO(n)
#include "objectstore.def"
#undef STORE_ZERO
#undef STORE_OP

const LibraryBlock<StoreSlot_Count> kBaseBlock = {LIBRARY_KIND_BASE,
                                                  {},
                                                  {
#define STORE_OP(name, ret, params) Library_SlotOf(&name),
#define STORE_ZERO(n) Library_SlotOf(&Library_ReturnZero),
#include "objectstore.def"
#undef STORE_ZERO
#undef STORE_OP
                                                  }};
static_assert(sizeof kBaseBlock.slots / sizeof(LibraryFn) == 43, "slots 0 to 42: the table ends at 0xe8");
static_assert(StoreSlot_Store_AllocModifySequencer_tps == (0xe0 - 0x40) / 4, "the modify factory sits at 0xe0");
static_assert(StoreSlot_Store_AllocAppendSequencer_tps == (0x90 - 0x40) / 4, "the append factory sits at 0x90");
static_assert(StoreSlot_Store_TagID_zl == (0xdc - 0x40) / 4, "TagID sits at 0xdc");

}  // namespace

// ---------------------------------------------------------------------------------------------
// State as the library sees it

MorunaType* Store_TypeID(int32_t id) { return id >= 1 && id <= STORE_TYPE_IDS ? g_types[id] : nullptr; }

MorunaSelector* Store_Selector() { return g_selector; }

int32_t Store_IdOf(const MorunaType* type) {
  if (g_selector == nullptr || type == nullptr) return -1;
  return Moruna_SelectorID_lys(g_selector, type, nullptr);
}

SmallAllocator* Store_Allocator() { return g_allocator; }

void Store_SetLastError(int32_t code) { g_lastError = code; }

void Store_Throw(int32_t code) { throw code; }

void Store_ThrowFramework() {
  const int32_t code = Moruna_LastError();
  throw code != 0 ? code : int32_t{MORUNA_ERR_UNKNOWN};
}

bool StoreLibrary_AddUse() {
  if (g_uses++ <= 0) Setup();
  return HasState();
}

void StoreLibrary_RemoveUse() {
  // An end without a start has nothing to end; a count below 0 would skip the next setup.
  if (g_uses <= 0) return;
  if (--g_uses == 0) Teardown();
}

// ---------------------------------------------------------------------------------------------
// Exports of the frame

int32_t Store_Init(void) { return StoreLibrary_AddUse() ? 1 : 0; }

void Store_Cleanup(void) { StoreLibrary_RemoveUse(); }

int32_t Store_Info_i(int32_t kind) { return kind == 1 || kind == 2 ? 1 : 0; }

void Store_Debug(void) {}

int32_t Store_LastError(void) { return g_lastError; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  if (!IsOwnType(type)) return 0;
  return StoreLibrary_AddUse() ? 1 : 0;
}

PLUGIN_API void Library_Close_y(MorunaType*) { StoreLibrary_RemoveUse(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOwnType(type) ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsOwnType(type) ? LibraryBase_Of(&kBaseBlock) : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  if (cmd == nullptr) return -1;
  return AutoConfig_Answer(kAutoConfig, 1, cmd);
}
