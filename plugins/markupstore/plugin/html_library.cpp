// html_library.cpp — the markup store's state, life cycle, entry points and base block.
//
// The state is built on the first counted use and torn down on the last. A failure at any step of
// the build leaves no state at all and the use is not counted: the library then recognises no
// type, so the registry cannot bind it and no store node can be made through it. The base block
// and the named exports are expanded from the one list in html_slots.def.
#include "html_library.h"

#include <cassert>
#include <new>
#include <type_traits>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "common/plugin_abi.h"
#include "page_handle.h"
#include "store_driver.h"

namespace {

// The element area the library's small-object allocator aims at per block.
constexpr uint32_t kSmallBlockBytes = 4096;

// The four names of the selector, in the order of their ids 1 to 4.
constexpr const char* kTypeNames[HTML_TYPE_IDS] = {
    parser_sym_ns::STORE_REQUEST_GET_NAME,
    parser_sym_ns::STORE_REQUEST_READFROMITR_NAME,
    parser_sym_ns::STORE_REQUEST_NEWHANDLE_NAME,
    parser_sym_ns::STORE_NODE_TYPE_NAME,
};
static_assert(parser_sym_ns::STORE_REQUEST_GET == HtmlId_Get && parser_sym_ns::STORE_REQUEST_READFROMITR == HtmlId_ReadFromItr &&
                  parser_sym_ns::STORE_REQUEST_NEWHANDLE == HtmlId_NewHandle &&
                  parser_sym_ns::STORE_NODE_TYPE == HtmlId_Store,
              "the driver compares the same ids the selector is built with");

// The registration of the node type: the driver and the type object of id 4 it serves.
struct DriverRecord {
  MorunaDriver* driver;
  MorunaType* type;
};

int32_t g_uses = 0;
int32_t g_lastError = 0;
SmallAllocator* g_smallAllocator = nullptr;  // the one-word holder, from the process heap
MorunaSelector* g_selector = nullptr;
MorunaType* g_types[HTML_TYPE_IDS + 1] = {};  // indexed by id; entry 0 unused
DriverRecord* g_driver = nullptr;

bool InitSteps() {
  void* holder = Heap_Alloc(sizeof(SmallAllocator), 0);
  if (holder == nullptr) return false;
  g_smallAllocator = ::new (holder) SmallAllocator(SmallAlloc_Create(kSmallBlockBytes));
  if (g_smallAllocator->small_alloc() == nullptr) return false;

  g_selector = Moruna_AllocSelector();
  if (g_selector == nullptr) return false;
  for (int32_t id = 1; id <= HTML_TYPE_IDS; ++id) {
    if (Moruna_Append_lysi(g_selector, nullptr, kTypeNames[id - 1], id) == 0) return false;
    g_types[id] = Moruna_AllocType_li(g_selector, id);
    if (g_types[id] == nullptr) return false;
  }

  g_driver = DefaultAllocator->New<DriverRecord>(DriverRecord{nullptr, nullptr});
  g_driver->type = Moruna_AllocType_li(g_selector, HtmlId_Store);
  if (g_driver->type == nullptr) return false;
  g_driver->driver = parser_sym_ns::StoreDriver_Register(g_selector);
  if (g_driver->driver == nullptr) return false;
  // "newhandle" requests make page handles from here on.
  parser_sym_ns::StoreDriver_SetHandleFactory(&parser_sym_ns::NewHtmlHandle);
  return true;
}

// The one type the library is opened, asked and served for.
bool IsStoreType(const MorunaType* type) { return Html_IdOf(type) == HtmlId_Store; }

// Counts one use and builds the state when it is the first; a failed build is not counted.
bool AddUse() {
  if (g_uses <= 0) {
    g_uses = 0;
    if (!Html_LibInit()) return false;
  }
  ++g_uses;
  return true;
}

// Counts one use down; the last one tears the state down. The count never drops below 0: a
// negative count would make the next use build a second state over the first.
void RemoveUse() {
  if (g_uses <= 0) return;
  if (--g_uses == 0) Html_LibExpunge();
}

// The one registration entry: the plug-in "object" "html.store" of the library type "html".
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "html.store", "html", nullptr, nullptr},
};

// Every listed operation has the signature the list gives it.
#define HTML_OP(name, ret, params) \
  static_assert(std::is_same_v<decltype(&name), ret(*) params>, "the list and the export of " #name " differ");
#define HTML_ZERO(n)
#include "html_slots.def"
#undef HTML_ZERO
#undef HTML_OP

const LibraryBlock<HtmlSlot_Count> kBaseBlock = {LIBRARY_KIND_BASE,
                                                 {},
                                                 {
#define HTML_OP(name, ret, params) Library_SlotOf(&name),
#define HTML_ZERO(n) Library_SlotOf(&Library_ReturnZero),
#include "html_slots.def"
#undef HTML_ZERO
#undef HTML_OP
                                                 }};
static_assert(sizeof kBaseBlock.slots / sizeof(LibraryFn) == 65, "slots 0 to 64: the table ends at 0x140");
static_assert(HtmlSlot_Html_Free_d == (0x88 - 0x40) / 4, "Html_Free_d sits at 0x88");
static_assert(HtmlSlot_Html_AllocPlainSequencer_h == (0xb8 - 0x40) / 4, "the sequencer factory sits at 0xb8");
static_assert(HtmlSlot_Html_Clean_d == (0xdc - 0x40) / 4, "Html_Clean_d sits at 0xdc");
static_assert(HtmlSlot_Html_Free_l == (0xfc - 0x40) / 4, "Html_Free_l sits at 0xfc");
static_assert(HtmlSlot_Html_SetTime_zif == (0x140 - 0x40) / 4, "Html_SetTime_zif ends the table at 0x140");

}  // namespace

// ---------------------------------------------------------------------------------------------
// State as the library sees it

MorunaType* Html_TypeOf_i(int32_t id) {
  assert(id >= 1 && id <= HTML_TYPE_IDS && "selector ids run from 1 to 4");
  return g_types[id];
}

MorunaSelector* Html_Selector() { return g_selector; }

int32_t Html_IdOf(const MorunaType* type) {
  if (g_selector == nullptr || type == nullptr) return -1;
  return Moruna_SelectorID_lys(g_selector, type, nullptr);
}

SmallAllocator* Html_SmallAllocator() { return g_smallAllocator; }

int32_t Html_UseCount() { return g_uses; }

void Html_SetLastError(int32_t code) { g_lastError = code; }

void Html_ExportError(parser_html_ns::html_error_type error) {
  switch (error) {
    case parser_html_ns::HTML_ERROR_OPEN:
      Html_SetLastError(HTML_ERR_FILE_NOT_FOUND);
      return;
    case parser_html_ns::HTML_ERROR_ACCESS:
      Html_SetLastError(HTML_ERR_PERMISSION);
      return;
    case parser_html_ns::HTML_ERROR_READ:
      Html_SetLastError(HTML_ERR_READ);
      return;
    case parser_html_ns::HTML_ERROR_ENCODING:
      Html_SetLastError(HTML_ERR_FORMAT);
      return;
    case parser_html_ns::HTML_ERROR_OVERFLOW:
    case parser_html_ns::HTML_ERROR_WRITE:
      Html_SetLastError(HTML_ERR_UNKNOWN);
      return;
  }
  // A value outside the enumeration (thrown as a number) is an unknown failure too.
  Html_SetLastError(HTML_ERR_UNKNOWN);
}

bool Html_LibInit() {
  bool ok = false;
  try {
    ok = InitSteps();
  } catch (...) {
    // The driver record could not be had; the partial state goes below.
    ok = false;
  }
  if (!ok) Html_LibExpunge();
  return ok;
}

void Html_LibExpunge() {
  if (g_driver != nullptr) {
    parser_sym_ns::StoreDriver_SetHandleFactory(nullptr);
    if (g_driver->type != nullptr) Moruna_Free_y(g_driver->type);
    if (g_driver->driver != nullptr) parser_sym_ns::StoreDriver_Unregister();
    DefaultAllocator->Delete(g_driver);
    g_driver = nullptr;
  }
  for (MorunaType*& type : g_types) {
    if (type != nullptr) Moruna_Free_y(type);
    type = nullptr;
  }
  if (g_selector != nullptr) Moruna_Free_l(g_selector);
  g_selector = nullptr;
  if (g_smallAllocator != nullptr) {
    SmallAlloc_Delete(g_smallAllocator->small_alloc());
    g_smallAllocator->~SmallAllocator();
    Heap_Free(g_smallAllocator);
    g_smallAllocator = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Exports of the frame

int32_t Html_Init(void) { return AddUse() ? 1 : 0; }

void Html_Cleanup(void) { RemoveUse(); }

int32_t Html_Info_i(int32_t query) { return query == 1 || query == 2 ? 1 : 0; }

void Html_Debug(void) {}

int32_t Html_LastError(void) { return g_lastError; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  // Without a state there is no selector to ask; build it first and take it down again when the
  // type turns out to be none of ours.
  const bool built = g_uses <= 0;
  if (built && !AddUse()) return 0;
  if (!IsStoreType(type)) {
    if (built) RemoveUse();
    return 0;
  }
  if (!built) ++g_uses;
  return 1;
}

PLUGIN_API void Library_Close_y(MorunaType*) { RemoveUse(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsStoreType(type) ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsStoreType(type) ? LibraryBase_Of(&kBaseBlock) : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  if (cmd == nullptr) return -1;
  return AutoConfig_Answer(kAutoConfig, 1, cmd);
}
