// reader_library.cpp — the reader's frame, exports, ten base blocks and registration table.
//
// The reader has one type per row of the table of page kinds (page_kinds.def): its type name, its
// registration rows and its base block are expanded from there. The ten base blocks are expanded
// from the one slot list in markupreader.def and differ only in the description maker, which
// fixes the kind of source of the descriptions it makes. Every operation after the last-error
// slot but Reader_Free_d runs under the frame's failure guard.
#include "reader_library.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "base/allocator.h"
#include "common/plugin_abi.h"
#include "engineframe/object_shelf.h"
#include "markupreader.h"
#include "reader_description.h"

using parser_reader_ns::T_ReaderDescription;
using parser_reader_ns::T_ReaderDescriptionInterface;

namespace {

// The number of reader types: one per row of the table of page kinds (selector id = database
// kind + 1; ids 1 to 10, kinds 0 to 9).
constexpr int32_t READER_TYPE_COUNT = 0
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) +1
#include "page_kinds.def"
    ;

// The reader's types, in selector order (id = database kind + 1).
constexpr const char* kTypeNames[READER_TYPE_COUNT] = {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) "object.reader." name,
#include "page_kinds.def"
};

constinit T_ReaderState g_state{PluginAttachment{}, EngineFrame{kTypeNames, READER_TYPE_COUNT}};

// A job makes a description for each page it reads and frees it after the page.
constinit ObjectShelf<T_ReaderDescription> g_descriptions;

// One handle type crosses the boundary: the opaque description is the C++ object.
ReaderDescription* Wrap(T_ReaderDescriptionInterface* d) { return reinterpret_cast<ReaderDescription*>(d); }
T_ReaderDescriptionInterface* Unwrap(ReaderDescription* d) { return reinterpret_cast<T_ReaderDescriptionInterface*>(d); }

// The description maker of one kind of source; a success leaves the last error alone.
template <int32_t Database>
ReaderDescription* AllocDescription() {
  return g_state.frame.Guard<Reader_Error_Enum>(static_cast<ReaderDescription*>(nullptr), [] {
    return Wrap(g_descriptions.New(Database));
  });
}

// What the registration table says of one reader type: its row of the table of page kinds.
struct T_ReaderGroup {
  const char* type;         // "object.reader.<name>"
  const char* plugin;       // "reader.<name>"
  const char* group;        // "<name>"
  const char* description;
  const char* icon;
  std::array<const char*, 4> suffixes;  // the first ones; null after the last
};

#define PAGE_KIND_SUFFIX_LIST(...) __VA_ARGS__
constexpr T_ReaderGroup kGroups[READER_TYPE_COUNT] = {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) \
  {"object.reader." name, "reader." name, name, description, icon, {PAGE_KIND_SUFFIX_LIST suffixes}},
#include "page_kinds.def"
};
#undef PAGE_KIND_SUFFIX_LIST

constexpr size_t SuffixCount(const T_ReaderGroup& group) {
  size_t n = 0;
  while (n < group.suffixes.size() && group.suffixes[n] != nullptr) ++n;
  return n;
}

// A plug-in entry per type, then a data-type group per type: its head (description and read
// method), one entry per suffix, and its icon (number and type).
constexpr size_t AutoConfigSize() {
  size_t n = std::size(kGroups);
  for (const T_ReaderGroup& group : kGroups) n += 2 + SuffixCount(group) + 2;
  return n;
}

constexpr std::array<AutoConfigEntry, AutoConfigSize()> MakeAutoConfig() {
  std::array<AutoConfigEntry, AutoConfigSize()> entries{};
  size_t at = 0;
  for (const T_ReaderGroup& g : kGroups) entries[at++] = {2, "object", g.plugin, "reader", nullptr, nullptr};
  for (const T_ReaderGroup& g : kGroups) {
    entries[at++] = {5, g.description, nullptr, g.group, nullptr, nullptr};
    entries[at++] = {5, nullptr, "object", g.group, "method/read", g.type};
    for (size_t k = 0; k < SuffixCount(g); ++k) entries[at++] = {5, nullptr, nullptr, g.group, "suffix", g.suffixes[k]};
    entries[at++] = {5, nullptr, "win.id", g.group, "resource/icon", g.icon};
    entries[at++] = {5, nullptr, "object", g.group, "resource/icon", g.type};
  }
  return entries;
}

constexpr std::array<AutoConfigEntry, AutoConfigSize()> kAutoConfig = MakeAutoConfig();
constexpr int32_t kAutoConfigCount = static_cast<int32_t>(kAutoConfig.size());

using ReaderBlock = LibraryBlock<ReaderSlot_Count>;

// The blocks differ only in the maker, which names the block's kind of source.
template <int32_t kBlockKind>
ReaderBlock MakeBlock() {
  constexpr ReaderMakerFn Maker = &AllocDescription<kBlockKind>;
  return ReaderBlock{LIBRARY_KIND_BASE,
                     {},
                     {
#define SLOT_LIST_FILE "markupreader.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                     }};
}

// One block per reader type, in selector order (index = id - 1).
const ReaderBlock kBaseBlocks[READER_TYPE_COUNT] = {
#define PAGE_KIND(number, id, name, description, icon, tokenizer, tags, suffixes) MakeBlock<number>(),
#include "page_kinds.def"
};

}  // namespace

T_ReaderState& Reader_State() { return g_state; }

// ---------------------------------------------------------------------------------------------
// Exports of the frame

int32_t Reader_Init(void) { return g_state.frame.Init(); }

void Reader_Cleanup(void) { g_state.frame.Cleanup(); }

int32_t Reader_Info_i(int32_t query) { return query == 1 || query == 2 ? 1 : 0; }

void Reader_Debug(void) {}

int32_t Reader_LastError(void) { return g_state.frame.LastError(); }

PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return g_state.frame.Open(type); }

PLUGIN_API void Library_Close_y(MorunaType*) { g_state.frame.Close(); }

PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) {
  return g_state.frame.IdOf(type) > 0 ? Library_StandardInfo() : nullptr;
}

PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) {
  const int32_t id = g_state.frame.IdOf(type);
  return id > 0 ? LibraryBase_Of(&kBaseBlocks[id - 1]) : nullptr;
}

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return Engine_AutoConfig(kAutoConfig.data(), kAutoConfigCount, cmd); }

// ---------------------------------------------------------------------------------------------
// Operations of the base blocks

void Reader_Free_d(ReaderDescription* d) {
  g_state.frame.SetLastError(0);
  g_descriptions.Delete(Unwrap(d));
}

ReaderDescription* Reader_Clone_d(ReaderDescription* d) {
  return g_state.frame.Guard<Reader_Error_Enum>(static_cast<ReaderDescription*>(nullptr), [d] {
    ReaderDescription* copy = Wrap(Unwrap(d)->Clone());
    g_state.frame.SetLastError(0);
    return copy;
  });
}

int32_t Reader_SetFileName_ds(ReaderDescription* d, const char* text) {
  return g_state.frame.Guard<Reader_Error_Enum>(int32_t{0}, [d, text] {
    Unwrap(d)->SetFileName(text);
    g_state.frame.SetLastError(0);
    return int32_t{1};
  });
}

int32_t Reader_SetLanguage_ds(ReaderDescription* d, const char* text) {
  return g_state.frame.Guard<Reader_Error_Enum>(int32_t{0}, [d, text] {
    Unwrap(d)->SetLanguage(text);
    g_state.frame.SetLastError(0);
    return int32_t{1};
  });
}

int32_t Reader_MakeObject_dtps(ReaderDescription* d, MorunaIterator* t, const MorunaPath* p, const char* s) {
  return g_state.frame.Guard<Reader_Error_Enum>(int32_t{0}, [d, t, p, s] {
    // Cleared first, so that the number of a failure reported during the read survives.
    g_state.frame.SetLastError(0);
    return Unwrap(d)->MakeObject(t, p, s) ? int32_t{1} : int32_t{0};
  });
}
