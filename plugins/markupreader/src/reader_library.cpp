// reader_library.cpp — the reader's frame, exports, ten base blocks and registration table.
//
// The ten base blocks are expanded from the one list in markupreader.def and differ only in the
// description maker, which fixes the kind of source of the descriptions it makes. Every operation
// after the last-error slot but Reader_Free_d runs under the frame's failure guard.
#include "reader_library.h"

#include "base/allocator.h"
#include "common/plugin_abi.h"
#include "engineframe/object_shelf.h"
#include "markupreader.h"
#include "reader_description.h"

using parser_reader_ns::T_ReaderDescription;
using parser_reader_ns::T_ReaderDescriptionInterface;

namespace {

constexpr const char* kTypeNames[READER_TYPE_COUNT] = {
    "object.reader.html", "object.reader.php",   "object.reader.wap",  "object.reader.perl",
    "object.reader.javascript", "object.reader.wmlscript", "object.reader.jsp", "object.reader.lasso",
    "object.reader.java", "object.reader.asp",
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

// The registration table: one plug-in entry per reader type, then one data-type group per type.
#define READER_PLUGIN(name) {2, "object", name, "reader", nullptr, nullptr}
#define READER_GROUP_HEAD(group, description, type) \
  {5, description, nullptr, group, nullptr, nullptr}, {5, nullptr, "object", group, "method/read", type}
#define READER_SUFFIX(group, suffix) {5, nullptr, nullptr, group, "suffix", suffix}
#define READER_GROUP_ICON(group, id, type) \
  {5, nullptr, "win.id", group, "resource/icon", id}, {5, nullptr, "object", group, "resource/icon", type}

const AutoConfigEntry kAutoConfig[] = {
    READER_PLUGIN("reader.html"), READER_PLUGIN("reader.php"), READER_PLUGIN("reader.wap"),
    READER_PLUGIN("reader.perl"), READER_PLUGIN("reader.javascript"), READER_PLUGIN("reader.wmlscript"),
    READER_PLUGIN("reader.jsp"), READER_PLUGIN("reader.lasso"), READER_PLUGIN("reader.java"),
    READER_PLUGIN("reader.asp"),
    READER_GROUP_HEAD("html", "HyperText Markup Language", "object.reader.html"),
    READER_SUFFIX("html", "html"), READER_SUFFIX("html", "htm"), READER_SUFFIX("html", "shtml"),
    READER_GROUP_ICON("html", "300", "object.reader.html"),
    READER_GROUP_HEAD("php", "Hypertext Preprocessor", "object.reader.php"),
    READER_SUFFIX("php", "php"), READER_SUFFIX("php", "php3"), READER_SUFFIX("php", "php4"),
    READER_SUFFIX("php", "phtml"),
    READER_GROUP_ICON("php", "300", "object.reader.php"),
    READER_GROUP_HEAD("wap", "Wireless Markup Language", "object.reader.wap"),
    READER_SUFFIX("wap", "wml"),
    READER_GROUP_ICON("wap", "300", "object.reader.wap"),
    READER_GROUP_HEAD("perl", "Perl Language", "object.reader.perl"),
    READER_SUFFIX("perl", "pl"),
    READER_GROUP_ICON("perl", "301", "object.reader.perl"),
    READER_GROUP_HEAD("javascript", "JavaScript", "object.reader.javascript"),
    READER_SUFFIX("javascript", "js"),
    READER_GROUP_ICON("javascript", "302", "object.reader.javascript"),
    READER_GROUP_HEAD("wmlscript", "Wireless Markup Script", "object.reader.wmlscript"),
    READER_SUFFIX("wmlscript", "wmls"),
    READER_GROUP_ICON("wmlscript", "302", "object.reader.wmlscript"),
    READER_GROUP_HEAD("jsp", "Java Server Page", "object.reader.jsp"),
    READER_SUFFIX("jsp", "jsp"),
    READER_GROUP_ICON("jsp", "303", "object.reader.jsp"),
    READER_GROUP_HEAD("lasso", "Lasso Web Data Engine", "object.reader.lasso"),
    READER_SUFFIX("lasso", "las"), READER_SUFFIX("lasso", "lasso"),
    READER_GROUP_ICON("lasso", "304", "object.reader.lasso"),
    READER_GROUP_HEAD("java", "Java", "object.reader.java"),
    READER_SUFFIX("java", "java"),
    READER_GROUP_ICON("java", "303", "object.reader.java"),
    READER_GROUP_HEAD("asp", "Active Server Page", "object.reader.asp"),
    READER_SUFFIX("asp", "asp"),
    READER_GROUP_ICON("asp", "300", "object.reader.asp"),
};
constexpr int32_t kAutoConfigCount = static_cast<int32_t>(sizeof kAutoConfig / sizeof kAutoConfig[0]);
static_assert(kAutoConfigCount == 66, "entries 0 to 65");

#undef READER_GROUP_ICON
#undef READER_SUFFIX
#undef READER_GROUP_HEAD
#undef READER_PLUGIN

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
    MakeBlock<0>(), MakeBlock<1>(), MakeBlock<2>(), MakeBlock<3>(), MakeBlock<4>(),
    MakeBlock<5>(), MakeBlock<6>(), MakeBlock<7>(), MakeBlock<8>(), MakeBlock<9>(),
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

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return Engine_AutoConfig(kAutoConfig, kAutoConfigCount, cmd); }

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
