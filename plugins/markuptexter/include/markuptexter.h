// markuptexter.h — the exported C interface of the texter engine (markuptexterexp).
//
// The engine gives a host sequenced access to the text parts of one markup-store page. Hosts open
// it through the plug-in registry as the engine "texter" of an "object.html.store" node (library
// type "object.texter.html") and call through its base block by slot index (TexterSlot below),
// or by name. One list, markuptexter_slots.def, gives the block, the slot numbers and the
// declarations, so they cannot drift apart.
//
// Handles: z a sequencer (plain read, plain modify, statistic or manage), l a line (one text
// part's pieces). Each belongs to the host until Texter_Free_z / Texter_Free_l.
//
// Failure: no export throws. Every export but the frees runs under a guard: on success the last
// error (Texter_LastError) becomes 0, except for the four Texter_Alloc*Sequencer_tps, which leave
// it alone; on failure it becomes the number raised beneath (a framework number: 1 a refused
// language, 7 a language that exists, 8 an operation the kind does not offer; or the markup
// store's own number), 1 for anything else, and the export returns its failure value: null for a
// handle, 0 for a true-or-false or a 1-on-success export (and an emptied buffer where there is
// one), -1 for a count, a type or a condition, 0 for a piece state, -1 for a piece ID, -1.0 for a
// time. The frees set the last error to 0 and cannot fail. Handles are not checked.
#ifndef PLUGINS_MARKUPTEXTER_INCLUDE_MARKUPTEXTER_H
#define PLUGINS_MARKUPTEXTER_INCLUDE_MARKUPTEXTER_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define MARKUPTEXTER_API __attribute__((visibility("default")))
#else
#define MARKUPTEXTER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// z: a texter sequencer, owned by the host until Texter_Free_z.
typedef struct TexterSequencer TexterSequencer;
/// l: a texter line, owned by the host until Texter_Free_l.
typedef struct TexterLine TexterLine;

/// The engine's one library type.
#define TEXTER_TYPE_NAME "object.texter.html"

/// Counts one use (the first builds the selector); 1, or 0 when the set-up failed.
MARKUPTEXTER_API int32_t Texter_Init(void);
/// Counts one use down; at 0 the selector is freed.
MARKUPTEXTER_API void Texter_Cleanup(void);
/// 1 for the queries 1 and 2, 0 for any other.
MARKUPTEXTER_API int32_t Texter_Info_i(int32_t query);

#define SLOT_LIST_FILE "markuptexter_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#define SLOT_LIST_API MARKUPTEXTER_API
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block: TexterSlot_<function name> (enum TexterSlot),
/// TexterSlot_Reserved<k> for the object slots and TexterSlot_Count; TexterFn_<function name> is
/// each slot's function type. Call through the client: TexterApi{base}.Texter_NumOf_z(z).
#define SLOT_LIST_FILE "markuptexter_slots.def"
#define SLOT_LIST_PREFIX Texter
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
static_assert(TexterSlot_Texter_Debug == 16 && TexterSlot_Texter_LastError == 17, "the fixed slots of every block");
static_assert(TexterSlot_Texter_GetTime_zi == 16 + 37, "the table ends at 0x114, its 38th function");
static_assert(TexterSlot_Count == 54, "sixteen object slots and 38 functions");

#endif  // __cplusplus

#endif  // PLUGINS_MARKUPTEXTER_INCLUDE_MARKUPTEXTER_H
