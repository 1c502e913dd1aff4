// append_refusing_store.cpp — a test plug-in that serves the markup store's node type by handing
// every call to the real markup store, except that it refuses to append pieces to lines while told
// to.
//
// The real store never refuses an append unless memory runs out, so the texter's answer to such a
// refusal cannot be seen through it. A test configures this library as the plug-in of
// "object.html.store"; the registry then opens it for every store node, and the texter engine
// reaches the store through its base block as through the real one. It loads the real store,
// markupstorageexp.so, from the installation folder itself, opens it with the type object the
// registry opened this library with and closes it with that type when the registry closes this
// library; the last close gives the file back. So the real store counts its uses, registers its
// node driver and removes it again just as it does when the registry holds it. While
// AppendRefusingStore_Refuse is on, Html_AppendText_ls and Html_Append_lii answer 0 without
// touching the line, and Html_LastError reads the number the test chose until the next call
// reaches the real store.
#include <cstdint>

#include "common/plugin_abi.h"
#include "markupstore.h"
#include "moruna.h"
#include "platform/module.h"

namespace {

constexpr const char* kRealStoreFile = "markupstorageexp.so";

/// The real store while this library is open: its module, entry points, block and how many opens
/// of this library it carries (the last close unloads it).
struct RealStore {
  PlatModule module = nullptr;
  LibraryOpenFn open = nullptr;
  LibraryCloseFn close = nullptr;
  LibraryBaseFn base = nullptr;
  LibraryInfoGetFn info = nullptr;
  const LibraryBase* block = nullptr;
  int32_t opens = 0;
};

RealStore g_real;

/// Set by AppendRefusingStore_Refuse.
bool g_refuse = false;
int32_t g_refusalError = 0;
/// Whether the last call was a refused append: Html_LastError then reads g_refusalError.
bool g_refused = false;

bool IsOwnType(MorunaType* type) { return type != nullptr && Moruna_IsEqual_ys(type, HTML_TYPE_NAME) != 0; }

template <class F>
F EntryOf(const char* name) {
  return reinterpret_cast<F>(Plat_GetProcAddress(g_real.module, name));
}

void Unload() {
  if (g_real.module != nullptr) Plat_FreeLibrary(g_real.module);
  g_real = RealStore{};
}

bool Load() {
  if (g_real.module != nullptr) return true;
  g_real.module = Plat_LoadLibrary(kRealStoreFile);
  if (g_real.module == nullptr) return false;
  g_real.open = EntryOf<LibraryOpenFn>(LIBRARY_OPEN_NAME);
  g_real.close = EntryOf<LibraryCloseFn>(LIBRARY_CLOSE_NAME);
  g_real.base = EntryOf<LibraryBaseFn>(LIBRARY_BASE_NAME);
  g_real.info = EntryOf<LibraryInfoGetFn>(LIBRARY_INFO_NAME);
  if (g_real.open == nullptr || g_real.close == nullptr || g_real.base == nullptr || g_real.info == nullptr) {
    Unload();
    return false;
  }
  return true;
}

/// Slot k: calls slot k of the real store with the same arguments.
template <int32_t K, class F>
struct Forward;
template <int32_t K, class R, class... A>
struct Forward<K, R (*)(A...)> {
  static R Call(A... a) {
    g_refused = false;
    return Library_SlotAs<R (*)(A...)>(g_real.block, K)(a...);
  }
};

int32_t Refused() {
  g_refused = true;
  return 0;
}

int32_t LastError() {
  if (g_refused) return g_refusalError;
  return HtmlApi{g_real.block}.Html_LastError();
}

int32_t AppendText(HtmlLine* l, const char* text) {
  if (g_refuse) return Refused();
  return Forward<HtmlSlot_Html_AppendText_ls, HtmlFn_Html_AppendText_ls>::Call(l, text);
}

int32_t Append(HtmlLine* l, int32_t state, int32_t id) {
  if (g_refuse) return Refused();
  return Forward<HtmlSlot_Html_Append_lii, HtmlFn_Html_Append_lii>::Call(l, state, id);
}

struct Block {
  LibraryBlock<HtmlSlot_Count> block{};
  Block() {
    block.kind = LIBRARY_KIND_BASE;
#define SLOT(name, ret, params) \
  block.slots[HtmlSlot_##name] = Library_SlotOf(&Forward<HtmlSlot_##name, HtmlFn_##name>::Call);
#define HIDDEN_SLOT(name, ret, params) SLOT(name, ret, params)
#define RESERVED(k) block.slots[k] = Library_SlotOf(&Library_ReturnZero);
#include "../plugin/html_slots.def"
#undef RESERVED
#undef HIDDEN_SLOT
#undef SLOT
    block.slots[HtmlSlot_Html_LastError] = Library_SlotOf(&LastError);
    block.slots[HtmlSlot_Html_AppendText_ls] = Library_SlotOf(&AppendText);
    block.slots[HtmlSlot_Html_Append_lii] = Library_SlotOf(&Append);
  }
};

const Block& TheBlock() {
  static const Block block;
  return block;
}

}  // namespace

/// While on is not 0, every append to a line is refused and leaves `error` as the store's last
/// error; off hands appends to the real store again.
PLUGIN_API void AppendRefusingStore_Refuse(int32_t on, int32_t error) {
  g_refuse = on != 0;
  g_refusalError = error;
  g_refused = false;
}

PLUGIN_API int32_t Library_Open_y(MorunaType* type) {
  if (!IsOwnType(type) || !Load()) return 0;
  if (g_real.open(type) == 0) {
    if (g_real.opens == 0) Unload();
    return 0;
  }
  g_real.block = g_real.base(type);
  ++g_real.opens;
  return 1;
}

PLUGIN_API void Library_Close_y(MorunaType* type) {
  if (g_real.opens == 0) return;
  g_real.close(type);
  if (--g_real.opens == 0) Unload();
}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOwnType(type) && g_real.opens > 0 ? g_real.info(type) : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  if (!IsOwnType(type) || g_real.opens == 0 || g_real.base(type) == nullptr) return nullptr;
  return LibraryBase_Of(&TheBlock().block);
}
