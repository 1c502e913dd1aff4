// html_library.cpp — the markup store's frame, entry points, base block and error mapping.
//
// The state is built on the first counted use and torn down on the last (common's node-plug-in
// frame). A failure at any step of the build leaves no state at all and the use is not counted:
// the library then serves no type, so the registry cannot bind it and no store node can be made
// through it. The base block and the named exports are expanded from the one list in
// html_slots.def.
#include "html_library.h"

#include "common/plugin_abi.h"
#include "page_handle.h"
#include "store_driver.h"

namespace {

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

// The store's driver answers the selector's ids itself; the type object is the frame's.
MorunaDriver* RegisterDriver(MorunaType*, MorunaSelector* selector) {
  return parser_sym_ns::StoreDriver_Register(selector);
}
void UnregisterDriver(MorunaDriver*) { parser_sym_ns::StoreDriver_Unregister(); }

// "newhandle" requests make page handles while the library is set up.
bool SetUpHandles(SmallAllocator*) {
  parser_sym_ns::StoreDriver_SetHandleFactory(&parser_sym_ns::NewHtmlHandle);
  return true;
}
void TearDownHandles() { parser_sym_ns::StoreDriver_SetHandleFactory(nullptr); }

// The one registration entry: the plug-in "object" "html.store" of the library type "html".
const AutoConfigEntry kAutoConfig[] = {
    {2, "object", "html.store", "html", nullptr, nullptr},
};

const LibraryBlock<HtmlSlot_Count> kBaseBlock = {LIBRARY_KIND_BASE,
                                                 {},
                                                 {
#define SLOT_LIST_FILE "html_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                                 }};
static_assert(sizeof kBaseBlock.slots / sizeof(LibraryFn) == 65, "slots 0 to 64: the table ends at 0x140");
static_assert(HtmlSlot_Html_Free_d == (0x88 - 0x40) / 4, "Html_Free_d sits at 0x88");
static_assert(HtmlSlot_Html_AllocPlainSequencer_h == (0xb8 - 0x40) / 4, "the sequencer factory sits at 0xb8");
static_assert(HtmlSlot_Html_Clean_d == (0xdc - 0x40) / 4, "Html_Clean_d sits at 0xdc");
static_assert(HtmlSlot_Html_Free_l == (0xfc - 0x40) / 4, "Html_Free_l sits at 0xfc");
static_assert(HtmlSlot_Html_SetTime_zif == (0x140 - 0x40) / 4, "Html_SetTime_zif ends the table at 0x140");

constexpr NodePluginTraits kTraits = {
    kTypeNames,       HTML_TYPE_IDS, HtmlId_Store, HtmlId_ReadFromItr, &RegisterDriver, &UnregisterDriver,
    &SetUpHandles,    &TearDownHandles, &kBaseBlock, kAutoConfig, 1,
};
constinit NodePluginFrame g_frame{kTraits};

}  // namespace

NodePluginFrame& Html_Frame() { return g_frame; }

int32_t HtmlPageFileErrors::Current() noexcept {
  try {
    throw;
  } catch (Html_Error_Enum error) {
    return error;
  } catch (parser_html_ns::html_error_type error) {
    switch (error) {
      case parser_html_ns::HTML_ERROR_OPEN:
        return HTML_ERR_FILE_NOT_FOUND;
      case parser_html_ns::HTML_ERROR_ACCESS:
        return HTML_ERR_PERMISSION;
      case parser_html_ns::HTML_ERROR_READ:
        return HTML_ERR_READ;
      case parser_html_ns::HTML_ERROR_ENCODING:
        return HTML_ERR_FORMAT;
      case parser_html_ns::HTML_ERROR_OVERFLOW:
      case parser_html_ns::HTML_ERROR_WRITE:
        return HTML_ERR_UNKNOWN;
    }
    // A value outside the enumeration (thrown as a number) is an unknown failure too.
    return HTML_ERR_UNKNOWN;
  } catch (...) {
    return HTML_ERR_UNKNOWN;
  }
}

// ---------------------------------------------------------------------------------------------
// Exports of the frame

int32_t Html_Init(void) { return g_frame.Init(); }

void Html_Cleanup(void) { g_frame.Unuse(); }

int32_t Html_Info_i(int32_t query) { return NodePluginFrame::Info(query); }

void Html_Debug(void) {}

int32_t Html_LastError(void) { return g_frame.LastError(); }

NODE_PLUGIN_ENTRY_POINTS(g_frame)
