// markupwriter.h — the exported C interface of the writer engine (markupwriterexp).
//
// The writer writes the page held by a markup-store node ("object.html.store") as a file in one
// language, taking every text part the page lacks there from a fallback language. Hosts get it
// through the plug-in registry as the engine "writer" of the object class "html.store" (library
// type "object.writer.html") and call it through the base block by slot index (WriterSlot below;
// slot k sits at byte offset 0x40 + 4k of the documented 32-bit table), or by name.
//
// A host: Writer_AllocDescription; Writer_SetLanguage_dsi with the destination language in slot 0
// and the fallback in slot 1; Writer_SetFileName_ds; Writer_WriteObject_dtps with the node's
// address (0: Writer_LastError tells why); Writer_Free_d. One description may write several pages.
//
// Last error (Writer_LastError): 0 no error, 1 any other error, 2 not implemented, 3 buffer too
// small, 4 file not found or cannot be opened, 5 write error, 6 permission denied. No export throws.
#ifndef PLUGINS_MARKUPWRITER_INCLUDE_MARKUPWRITER_H
#define PLUGINS_MARKUPWRITER_INCLUDE_MARKUPWRITER_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define MARKUPWRITER_API __attribute__((visibility("default")))
#else
#define MARKUPWRITER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// d: a writer description, owned by the host until Writer_Free_d.
typedef struct WriterDescription WriterDescription;

/// The library type under which the registry opens the writer.
#define WRITER_TYPE_NAME "object.writer.html"

// ---------------------------------------------------------------------------------------------
// Library frame (not in the base block)
// ---------------------------------------------------------------------------------------------

/// Counts one use; the first builds the selector. 1 when it exists afterwards; 0 (use taken back)
/// when it could not be built. Loading the library counts as one use already.
MARKUPWRITER_API int32_t Writer_Init(void);
/// Counts one use down; at 0 the selector is freed.
MARKUPWRITER_API void Writer_Cleanup(void);
/// 1 for the queries 1 and 2, 0 for every other value.
MARKUPWRITER_API int32_t Writer_Info_i(int32_t query);

// ---------------------------------------------------------------------------------------------
// Base block operations, declared from the one list
//
// Writer_Debug does nothing. Writer_Free_d sets the last error to 0 and destroys the description
// (null does nothing). Writer_AllocDescription: slot 0 "german", slots 1-7 and the file name unset;
// null with the last error 1 when there is no memory, else the last error is kept.
// Writer_Clone_d copies the eight slots (unset stays unset), not the file name. The two setters
// copy the text (null unsets, "" is set) and return 1 with the last error 0; a slot index outside
// 0..7 changes nothing. Writer_WriteObject_dtps writes in the first set slot's language with the
// next set slot as fallback: 0 with the last error 0 when no library serves the node or the markup
// store gives no description or handle; 0 with the last error from the markup store's number, and
// the protocol line "<message>: <file name>" under the ID markupwriter, when the store refuses the
// file name, the language or the fallback, or cannot write the page.
// ---------------------------------------------------------------------------------------------

#define SLOT_LIST_FILE "markupwriter.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#define SLOT_LIST_API MARKUPWRITER_API
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block: WriterSlot_<function name> (enum WriterSlot),
/// WriterSlot_Reserved<k> for the object slots and WriterSlot_Count; WriterFn_<function name> is
/// each slot's function type. Call through the client: WriterApi{base}.Writer_Free_d(d).
#define SLOT_LIST_FILE "markupwriter.def"
#define SLOT_LIST_PREFIX Writer
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
static_assert(WriterSlot_Writer_Debug == 16 && WriterSlot_Writer_LastError == 17, "the fixed slots of every block");
static_assert(WriterSlot_Writer_WriteObject_dtps == (0x98 - 0x40) / 4, "WriteObject sits at 0x98");
static_assert(WriterSlot_Count == 24, "the table ends at 0xa0: 24 function words");

#endif  // __cplusplus

#endif  // PLUGINS_MARKUPWRITER_INCLUDE_MARKUPWRITER_H
