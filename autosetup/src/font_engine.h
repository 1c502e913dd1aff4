// font_engine.h — what the font registration calls on a font plug-in.
//
// Font plug-ins are outside this system; the registration relies only on the ten calls typed
// below (scan list c, font handle h, glyph b, all opaque) and resolves the other entry points
// without calling them. The slots of a resolved plug-in are numbered by font_engine.def.
#ifndef AUTOSETUP_SRC_FONT_ENGINE_H
#define AUTOSETUP_SRC_FONT_ENGINE_H

#include <cstdint>

/// Slot numbers of the entry points, in the order they are resolved.
enum FontEntry : int32_t {
#define FONT_ENTRY(name) FONT_##name,
#include "font_engine.def"
#undef FONT_ENTRY
  FONT_ENTRY_COUNT
};
static_assert(FONT_ENTRY_COUNT == 31, "a font plug-in has 31 entry points");

/// Export names by slot.
inline constexpr const char* kFontEntryNames[FONT_ENTRY_COUNT] = {
#define FONT_ENTRY(name) #name,
#include "font_engine.def"
#undef FONT_ENTRY
};

extern "C" {
/// Font_CreateScanList(): a new scan list, null on failure.
typedef void* (*FontCreateScanListFn)(void);
/// Font_Delete_c / Font_Delete_h / Font_Delete_b: frees what the matching create made.
typedef void (*FontDeleteFn)(void* object);
/// Font_AddSearchPath_cs(c, folder): adds a folder to scan.
typedef int32_t (*FontAddSearchPathFn)(void* list, const char* folder);
/// Font_Begin_c / Font_Next_c: non-zero while the scan list stands on a font.
typedef int32_t (*FontStepFn)(void* list);
/// Font_EngineName_csi / Font_FontName_csi / Font_FontPath_csi: the current font's text.
typedef int32_t (*FontTextFn)(void* list, char* buffer, int32_t size);
/// Font_CreateHandle_ssi(engine, path, 0): a font handle, null when the font cannot be opened.
typedef void* (*FontCreateHandleFn)(const char* engine, const char* path, int32_t flags);
/// Font_CreateGlyph_hg(h, character): a glyph, null when the font has none for the character.
typedef void* (*FontCreateGlyphFn)(void* font, int32_t character);
}

#endif  // AUTOSETUP_SRC_FONT_ENGINE_H
