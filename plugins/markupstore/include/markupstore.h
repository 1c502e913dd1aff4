// markupstore.h — the exported C interface of the markup store plug-in (markupstorageexp).
//
// The library serves the node type "object.html.store": a web page read into the object tree and
// kept there per language. Hosts open it through the plug-in registry by that type name and call
// its operations through the base block by slot index (HtmlSlot below; slot k sits at byte offset
// 0x40 + 4k of the documented 32-bit table), or by name. The one list in html_slots.def gives the
// block, the slot numbers and the declarations of the exports, so they cannot drift apart.
//
// Objects: d a page description (what to read or write), h a page handle (an open view of one
// page node), z a sequencer (a cursor over the page's text parts in one language), l a text line
// (one text part's content as pieces). Each belongs to the caller until its Html_Free_*.
//
// Failure: no export throws. An export on d, h, z or l stores the library's last error
// (Html_LastError): 0 on success, the markup store's own number (HTML_ERR_* of the store, the
// system's public codes 1 unknown, 2 object not found, 3 wrong object, 4 already exists, 5 not
// implemented, 7 too few size), 9 file not found, 11 read error or 14 permission denied for a page
// file that cannot be opened or read (Html_ReadFrom_hd, Html_PlainWrite_hd only), 1 for anything
// else; it then returns its failure value (0, null, false; -1 for the counting exports; -1.0 for
// Html_GetTime_zi). The frees set the last error to 0 and cannot fail. Html_AllocDescription
// leaves the last error alone when it succeeds. The make exports and Html_AllocHandle_tps never
// touch it: their result alone tells. Null objects are caller errors.
#ifndef PLUGINS_MARKUPSTORE_INCLUDE_MARKUPSTORE_H
#define PLUGINS_MARKUPSTORE_INCLUDE_MARKUPSTORE_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define MARKUPSTORE_API __attribute__((visibility("default")))
#else
#define MARKUPSTORE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// d: a page description, owned by the caller until Html_Free_d.
typedef struct HtmlDescription HtmlDescription;
/// h: a page handle, owned by the caller until Html_Free_h.
typedef struct HtmlHandle HtmlHandle;
/// z: a sequencer over a page's text parts, owned by the caller until Html_Free_z.
typedef struct HtmlSequencer HtmlSequencer;
/// l: a text line, owned by the caller until Html_Free_l.
typedef struct HtmlLine HtmlLine;

/// The node type the library serves, and the library type under which the registry opens it.
#define HTML_TYPE_NAME "object.html.store"
/// The three typed requests a store node answers (Moruna_Read_tpsyssi with the request's type).
#define HTML_REQUEST_GET_NAME "object.markupstore.get"
#define HTML_REQUEST_READFROMITR_NAME "object.markupstore.readfromitr"
#define HTML_REQUEST_NEWHANDLE_NAME "object.markupstore.newhandle"

// ---------------------------------------------------------------------------------------------
// Library frame (not in the base block)
// ---------------------------------------------------------------------------------------------

/// Counts one use; the first use (or the first after the count dropped to 0) builds the library's
/// state: selector, type objects and the driver of "object.html.store". 1 when the state exists;
/// 0, with the count undone, when building it failed (nothing of the type is recognised then).
/// Loading the library counts as one use already.
MARKUPSTORE_API int32_t Html_Init(void);
/// Counts one use down; when the count reaches 0 the state is torn down (driver, types, selector,
/// allocator). A count that is 0 already stays 0.
MARKUPSTORE_API void Html_Cleanup(void);
/// 1 for the queries 1 and 2, 0 for every other value.
MARKUPSTORE_API int32_t Html_Info_i(int32_t query);

// ---------------------------------------------------------------------------------------------
// Base block operations, declared from the one list
//
// Make (slots 0-2): Html_MakeHtml_tps makes an empty store node (1 made, 0 not). The make-from
// forms make a store node at (t, p, s), or reuse a store node there, and give it a new, empty
// payload from the node at (t2, p2, s2); 0 when the source does not resolve, the target is a node
// of another type (left untouched) or the payload cannot be made (a node made by the call is
// removed again); the page below an existing node is kept. The third address is not used.
// Description (d): Html_AllocDescription gives file name null, language "german", fallback null,
// kind 0; Html_Clone_d copies the language and the kind only; Html_Set*_ds copy the text (null
// makes the field none, "" stays ""); Html_SetDatabase_di stores any kind; Html_Clean_d makes the
// three texts none and keeps the kind.
// Handle (h), sequencer (z), line (l): see the store's page handle, sequencer and text line.
// ---------------------------------------------------------------------------------------------

#define SLOT_LIST_FILE "../plugin/html_slots.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#define SLOT_LIST_API MARKUPSTORE_API
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block, from html_slots.def: HtmlSlot_<function name> (enum HtmlSlot),
/// HtmlSlot_Reserved<k> for the object slots and HtmlSlot_Count; HtmlFn_<function name> is each
/// slot's function type. Call through the client: HtmlApi{base}.Html_NumOf_z(z).
#define SLOT_LIST_FILE "../plugin/html_slots.def"
#define SLOT_LIST_PREFIX Html
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
static_assert(HtmlSlot_Html_Debug == 16 && HtmlSlot_Html_LastError == 17, "the fixed slots of every block");
static_assert(HtmlSlot_Count == 65, "the table ends at 0x140: 65 function words");

#endif  // __cplusplus

#endif  // PLUGINS_MARKUPSTORE_INCLUDE_MARKUPSTORE_H
