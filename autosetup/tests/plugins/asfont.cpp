// asfont.cpp — a test font plug-in: the 31 entry points of a font engine over four made-up fonts.
//
// "Alpha Sans, Bold" and "Beta:Italic" are usable; "NoZero" opens but has no glyph for '0';
// "Gamma" cannot be opened. It registers itself as the plug-in "font.asfont". Two hooks let the
// test see which search folders it was given and whether every object it handed out was freed.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/plugin_abi.h"

namespace {

struct FakeFont {
  const char* engine;
  const char* name;
  const char* path;
  bool opens;
  bool hasZero;
};

const FakeFont kFonts[] = {
    {"asvector", "Alpha Sans, Bold", "\\fonts\\alpha.fnt", true, true},
    {"asvector", "NoZero", "\\fonts\\nozero.fnt", true, false},
    {"asbitmap", "Beta:Italic", "\\fonts\\beta.fnt", true, true},
    {"asbitmap", "Gamma", "\\fonts\\gamma.fnt", false, true},
};
constexpr int32_t kFontCount = static_cast<int32_t>(sizeof(kFonts) / sizeof(kFonts[0]));

struct ScanList {
  int32_t position = kFontCount;
};
struct FontHandle {
  const FakeFont* font;
};
struct Glyph {
  int32_t character;
};

int32_t g_live = 0;
std::string g_searchPaths;

const AutoConfigEntry kTable[] = {{2, "font", "asfont", "asfont", nullptr, nullptr}};

int32_t CopyText(const char* text, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::strncpy(buffer, text, static_cast<size_t>(size) - 1);
  buffer[size - 1] = '\0';
  return 1;
}

const FakeFont* Current(void* c) {
  auto* list = static_cast<ScanList*>(c);
  return list != nullptr && list->position < kFontCount ? &kFonts[list->position] : nullptr;
}

}  // namespace

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return AutoConfig_Answer(kTable, 1, cmd); }

// --- test hooks ---------------------------------------------------------------------------------
/// The folders given to scan lists so far, each followed by ';'.
PLUGIN_API int32_t AsFont_SearchPaths(char* buffer, int32_t size) { return CopyText(g_searchPaths.c_str(), buffer, size); }
/// Scan lists, handles and glyphs not yet deleted.
PLUGIN_API int32_t AsFont_LiveObjects() { return g_live; }
PLUGIN_API void AsFont_Reset() { g_searchPaths.clear(); }

// --- the entry points the registration calls ----------------------------------------------------
PLUGIN_API void* Font_CreateScanList() {
  ++g_live;
  return new ScanList;
}
PLUGIN_API void Font_Delete_c(void* c) {
  --g_live;
  delete static_cast<ScanList*>(c);
}
PLUGIN_API int32_t Font_AddSearchPath_cs(void*, const char* folder) {
  g_searchPaths += folder;
  g_searchPaths += ';';
  return 1;
}
PLUGIN_API int32_t Font_Begin_c(void* c) {
  static_cast<ScanList*>(c)->position = 0;
  return Current(c) != nullptr ? 1 : 0;
}
PLUGIN_API int32_t Font_Next_c(void* c) {
  ++static_cast<ScanList*>(c)->position;
  return Current(c) != nullptr ? 1 : 0;
}
PLUGIN_API int32_t Font_EngineName_csi(void* c, char* buffer, int32_t size) {
  return Current(c) != nullptr ? CopyText(Current(c)->engine, buffer, size) : 0;
}
PLUGIN_API int32_t Font_FontName_csi(void* c, char* buffer, int32_t size) {
  return Current(c) != nullptr ? CopyText(Current(c)->name, buffer, size) : 0;
}
PLUGIN_API int32_t Font_FontPath_csi(void* c, char* buffer, int32_t size) {
  return Current(c) != nullptr ? CopyText(Current(c)->path, buffer, size) : 0;
}
PLUGIN_API void* Font_CreateHandle_ssi(const char* engine, const char* path, int32_t) {
  for (const FakeFont& font : kFonts) {
    if (std::strcmp(font.engine, engine) == 0 && std::strcmp(font.path, path) == 0 && font.opens) {
      ++g_live;
      return new FontHandle{&font};
    }
  }
  return nullptr;
}
PLUGIN_API void Font_Delete_h(void* h) {
  --g_live;
  delete static_cast<FontHandle*>(h);
}
PLUGIN_API void* Font_CreateGlyph_hg(void* h, int32_t character) {
  if (character == '0' && !static_cast<FontHandle*>(h)->font->hasZero) return nullptr;
  ++g_live;
  return new Glyph{character};
}
PLUGIN_API void Font_Delete_b(void* b) {
  --g_live;
  delete static_cast<Glyph*>(b);
}

// --- entry points that are only resolved -----------------------------------------------------------
PLUGIN_API void Font_Debug(int32_t) {}
PLUGIN_API int32_t Font_PointSize_hm(void*, void*) { return 0; }
PLUGIN_API int32_t Font_Width_h(void*) { return 0; }
PLUGIN_API int32_t Font_Height_h(void*) { return 0; }
PLUGIN_API int32_t Font_Baseline_h(void*) { return 0; }
PLUGIN_API int32_t Font_BaselineDistance_h(void*) { return 0; }
PLUGIN_API int32_t Font_Advance_hg(void*, int32_t) { return 0; }
PLUGIN_API int32_t Font_Bearing_hg(void*, int32_t) { return 0; }
PLUGIN_API int32_t Font_Kerning_hgg(void*, int32_t, int32_t) { return 0; }
PLUGIN_API int32_t Font_IsValid_hg(void*, int32_t) { return 0; }
PLUGIN_API int32_t Font_NumOfVectors_b(void*) { return 0; }
PLUGIN_API int32_t Font_VectorType_bi(void*, int32_t) { return 0; }
PLUGIN_API int32_t Font_Vector_bipi(void*, int32_t, void*, int32_t) { return 0; }
PLUGIN_API int32_t Font_Baseline_b(void*) { return 0; }
PLUGIN_API int32_t Font_Advance_b(void*) { return 0; }
PLUGIN_API int32_t Font_Bearing_b(void*) { return 0; }
PLUGIN_API int32_t Font_Width_b(void*) { return 0; }
PLUGIN_API int32_t Font_Height_b(void*) { return 0; }
PLUGIN_API int32_t Font_IsValid_b(void*) { return 0; }
