// refusing_texter.cpp — a test plug-in with the texter engine's block layout that hands every call
// to the real texter engine, except that it refuses to store lines, or to append pieces to them,
// while told to.
//
// It serves the library type "object.texter.refusing". A test registers it as the "texter" engine
// of the markup-store nodes and switches the refusals: with RefusingTexter_Refuse a job that reads
// pages as usual finds its writes refused (Texter_Write_zl answers 0); with
// RefusingTexter_RefuseAppends the lines it builds lose pieces (Texter_AppendText_ls, or
// Texter_Append_lii, answers 0 and the line stays as it was), as when the markup store beneath the
// engine refuses them.
#include <cstdint>

#include "common/plugin_abi.h"
#include "markuptexter.h"
#include "morunatandem.h"

namespace {

constexpr const char* kTypeName = "object.texter.refusing";

int32_t g_refuse = 0;
int32_t g_refuseAppends = 0;  // bit 1: text pieces, bit 2: the other pieces

constexpr int32_t kRefuseTextAppends = 1;
constexpr int32_t kRefusePieceAppends = 2;

/// The real engine's block, opened by its own type on first use.
const LibraryBase* Real() {
  static MorunaLibrary* const library = Moruna_OpenLibrary_ys(nullptr, TEXTER_TYPE_NAME);
  return library != nullptr ? Moruna_LibraryBase_j(library) : nullptr;
}

/// Slot k: calls slot k of the real engine with the same arguments.
template <int32_t K, class F>
struct Forward;
template <int32_t K, class R, class... A>
struct Forward<K, R (*)(A...)> {
  static R Call(A... a) { return Library_SlotAs<R (*)(A...)>(Real(), K)(a...); }
};

int32_t Write(TexterSequencer* z, TexterLine* l) {
  if (g_refuse != 0) return 0;
  return TexterApi{Real()}.Texter_Write_zl(z, l);
}

int32_t AppendText(TexterLine* l, const char* text) {
  if ((g_refuseAppends & kRefuseTextAppends) != 0) return 0;
  return TexterApi{Real()}.Texter_AppendText_ls(l, text);
}

int32_t Append(TexterLine* l, int32_t state, int32_t id) {
  if ((g_refuseAppends & kRefusePieceAppends) != 0) return 0;
  return TexterApi{Real()}.Texter_Append_lii(l, state, id);
}

struct Block {
  LibraryBlock<TexterSlot_Count> block{};
  Block() {
    block.kind = LIBRARY_KIND_BASE;
#define SLOT(name, ret, params) \
  block.slots[TexterSlot_##name] = Library_SlotOf(&Forward<TexterSlot_##name, TexterFn_##name>::Call);
#define HIDDEN_SLOT(name, ret, params) SLOT(name, ret, params)
#define RESERVED(k) block.slots[k] = Library_SlotOf(&Library_ReturnZero);
#include "markuptexter_slots.def"
#undef RESERVED
#undef HIDDEN_SLOT
#undef SLOT
    block.slots[TexterSlot_Texter_Write_zl] = Library_SlotOf(&Write);
    block.slots[TexterSlot_Texter_AppendText_ls] = Library_SlotOf(&AppendText);
    block.slots[TexterSlot_Texter_Append_lii] = Library_SlotOf(&Append);
  }
};

const Block& TheBlock() {
  static const Block block;
  return block;
}

bool IsOwnType(MorunaType* type) { return type != nullptr && Moruna_IsEqual_ys(type, kTypeName) != 0; }

}  // namespace

/// While on is not 0, every line the engine is asked to store is refused.
PLUGIN_API void RefusingTexter_Refuse(int32_t on) { g_refuse = on; }

/// Which appends to a line are refused: 1 text pieces, 2 the other pieces (markers, line breaks),
/// 3 both, 0 none.
PLUGIN_API void RefusingTexter_RefuseAppends(int32_t which) { g_refuseAppends = which; }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return IsOwnType(type) ? 1 : 0; }

PLUGIN_API void Library_Close_y(MorunaType*) {}

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return IsOwnType(type) ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  return IsOwnType(type) ? LibraryBase_Of(&TheBlock().block) : nullptr;
}
