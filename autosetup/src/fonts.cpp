// fonts.cpp — the registration of the fonts that font plug-ins find (MorunaConf_Fonts_v).
//
// Every member of engines/font names a font plug-in (plugins/font.<name>). Each one is loaded,
// given the folders listed under path/fonts/list, and asked for its fonts; a font counts as usable
// when it can be opened and has a glyph for '0', and a usable one is recorded under
// fonts/group/<plug-in>/<font> with a link fonts/list/<plug-in>.<font> to it. The plug-in is
// unloaded again when its fonts are recorded.
#include "autosetup.h"

#include <cstring>

#include "base/allocator.h"
#include "base/fmt.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "common/shared_library.h"
#include "entry_builders.h"
#include "font_engine.h"
#include "library_frame.h"
#include "morunatandem.h"

namespace {

constexpr int32_t kPluginNameSize = 64;
constexpr int32_t kPathSize = 256;
// The caller's buffers for what a plug-in reports.
constexpr int32_t kFontTextSize = 512;
// "group/<plug-in>/<font>" and "list/<plug-in>.<font>".
constexpr size_t kNodeNameSize = 2 * kPluginNameSize + kFontTextSize;

// A loaded font plug-in with its entry points, unloaded when it goes away.
class FontEngine {
 public:
  /// Loads the file and resolves every entry point; false when either fails.
  bool Load(const char* path) {
    library_.Reset(T_SharedLibrary::Make(DefaultAllocator));
    if (!library_->Open(SharedLibraryOpenRequest{0, path})) return false;
    for (int32_t i = 0; i < FONT_ENTRY_COUNT; ++i) {
      entries_[i] = library_->GetSymbol(kFontEntryNames[i]);
      if (entries_[i] == nullptr) return false;
    }
    return true;
  }

  template <class F>
  F Entry(FontEntry slot) const {
    return reinterpret_cast<F>(entries_[slot]);
  }

  /// One of the current font's texts, terminated within the buffer whatever the plug-in wrote.
  void Text(FontEntry slot, void* list, char* buffer) const {
    buffer[0] = '\0';
    Entry<FontTextFn>(slot)(list, buffer, kFontTextSize);
    buffer[kFontTextSize - 1] = '\0';
  }

 private:
  ObjectHolder<T_SharedLibrary> library_;
  void* entries_[FONT_ENTRY_COUNT] = {};
};

// The font name as a node name: cut at its first ',', else at its first ':', '/' or '\', in that
// order of preference.
void FontKey(const char* name, char* key) {
  std::strcpy(key, name);
  for (char separator : {',', ':', '/', '\\'}) {
    if (char* cut = std::strchr(key, separator)) {
      *cut = '\0';
      return;
    }
  }
}

// Checks the scan list's current font and records it when it is usable.
void RegisterFont(const FontEngine& engine, void* list, const char* plugin) {
  char engineName[kFontTextSize];
  char fontPath[kFontTextSize];
  engine.Text(FONT_Font_EngineName_csi, list, engineName);
  engine.Text(FONT_Font_FontPath_csi, list, fontPath);
  void* handle = engine.Entry<FontCreateHandleFn>(FONT_Font_CreateHandle_ssi)(engineName, fontPath, 0);
  void* glyph = handle != nullptr ? engine.Entry<FontCreateGlyphFn>(FONT_Font_CreateGlyph_hg)(handle, '0') : nullptr;
  const bool usable = handle != nullptr && glyph != nullptr;
  if (glyph != nullptr) engine.Entry<FontDeleteFn>(FONT_Font_Delete_b)(glyph);
  if (handle != nullptr) engine.Entry<FontDeleteFn>(FONT_Font_Delete_h)(handle);
  if (!usable) {
    Trace_Warn(AUTOCONF_TRACE_ID, "Wrong Font %#s %#s, skiped\n", engineName, fontPath);
    return;
  }

  char fontName[kFontTextSize];
  char key[kFontTextSize];
  engine.Text(FONT_Font_FontName_csi, list, fontName);
  FontKey(fontName, key);
  // A name that is empty before its cut names no node of its own.
  if (key[0] == '\0') return;

  IteratorHolder fonts(Moruna_AllocFontsIterator_ps(nullptr, nullptr));
  if (fonts.get() == nullptr) return;
  char group[kNodeNameSize];
  Str_NPrintf(group, sizeof(group), "group/%s/%s", plugin, key);
  Moruna_MakeDirTree_tps(fonts.get(), nullptr, group);
  IteratorHolder dir(Moruna_AllocIterator_tps(fonts.get(), nullptr, group));
  if (dir.get() == nullptr) return;
  Moruna_MakeString_tpss(dir.get(), nullptr, "category", plugin);
  Moruna_MakeString_tpss(dir.get(), nullptr, "type", engineName);
  Moruna_MakeString_tpss(dir.get(), nullptr, "open", fontPath);
  Moruna_MakeString_tpss(dir.get(), nullptr, "name", fontName);

  // The link's target is stored from the root, so it holds wherever the fonts part is loaded.
  PathHolder target(Moruna_AllocPath_ps(nullptr, "/fonts/group"));
  if (target.get() == nullptr || Moruna_AddPath_pps(target.get(), nullptr, plugin) == 0) return;
  char link[kNodeNameSize];
  Str_NPrintf(link, sizeof(link), "%s.%s", plugin, key);
  Moruna_MakeDirTree_tps(fonts.get(), nullptr, "list");
  IteratorHolder links(Moruna_AllocIterator_tps(fonts.get(), nullptr, "list"));
  if (links.get() != nullptr) Moruna_MakeLink_tpstpsi(links.get(), nullptr, link, nullptr, target.get(), key, 1);
}

// Hands the folders of path/fonts/list to the plug-in, with a protocol line naming them.
void AddSearchPaths(const FontEngine& engine, void* list, const char* path) {
  IteratorHolder folders(Moruna_AllocPathIterator_ps(nullptr, "fonts/list"));
  if (folders.get() == nullptr) {
    Trace_Warn(AUTOCONF_TRACE_ID, "Cannot found moruna path-iterator \"fonts/list\"\n");
  } else if (Moruna_Begin_t(folders.get()) != 0) {
    Trace_Printf(AUTOCONF_TRACE_ID, "FontEngine for %#s: ", path);
    do {
      char folder[kPathSize];
      Moruna_ReadString_tpssi(folders.get(), nullptr, nullptr, folder, sizeof(folder));
      engine.Entry<FontAddSearchPathFn>(FONT_Font_AddSearchPath_cs)(list, folder);
      Trace_Printf(AUTOCONF_TRACE_ID, "%#s ", folder);
    } while (Moruna_Next_t(folders.get()) != 0);
  }
  Trace_Printf(AUTOCONF_TRACE_ID, "\n");
}

// Loads one font plug-in, lets it scan the font folders and records its usable fonts.
void ScanFontPlugin(const char* plugin, const char* path) {
  FontEngine engine;
  if (!engine.Load(path)) {
    Trace_Error(AUTOCONF_TRACE_ID, "Cannot Load Font-Library %#s\n", path);
    return;
  }
  void* list = engine.Entry<FontCreateScanListFn>(FONT_Font_CreateScanList)();
  if (list == nullptr) return;
  AddSearchPaths(engine, list, path);
  auto step = engine.Entry<FontStepFn>(FONT_Font_Begin_c);
  for (int32_t on = step(list); on != 0; on = engine.Entry<FontStepFn>(FONT_Font_Next_c)(list)) {
    RegisterFont(engine, list, plugin);
  }
  engine.Entry<FontDeleteFn>(FONT_Font_Delete_c)(list);
}

int32_t RegisterFonts() {
  IteratorHolder engines(Moruna_AllocEnginesIterator_ps(nullptr, "font"));
  if (engines.get() == nullptr) return 0;
  for (int32_t on = Moruna_Begin_t(engines.get()); on != 0; on = Moruna_Next_t(engines.get())) {
    char name[kPluginNameSize];
    Moruna_ReadString_tpssi(engines.get(), nullptr, nullptr, name, sizeof(name));
    // An empty name would address the plugins root itself.
    IteratorHolder plugin(name[0] != '\0' ? Moruna_AllocPluginsIterator_ps(nullptr, name) : nullptr);
    if (plugin.get() == nullptr) {
      Trace_Error(AUTOCONF_TRACE_ID, "Cannot found Font-Plugin %#s\n", name);
      continue;
    }
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) {
      Trace_Error(AUTOCONF_TRACE_ID, "Wrong Font-Name %#s: format -> 'font.xxx'\n", name);
      continue;
    }
    char path[kPathSize];
    Moruna_ReadString_tpssi(plugin.get(), nullptr, "path", path, sizeof(path));
    ScanFontPlugin(dot + 1, path);
  }
  return 1;
}

}  // namespace

int32_t MorunaConf_Fonts_v(void) {
  if (!AutoSetup_IsReady()) return 0;
  try {
    return RegisterFonts();
  } catch (...) {
    return 0;
  }
}
