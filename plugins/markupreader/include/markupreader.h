// markupreader.h — the exported C interface of the reader engine (markupreaderexp).
//
// The reader reads one site file into a new markup-store node ("object.html.store") of the object
// tree. It serves ten library types, "object.reader.html" (id 1) to "object.reader.asp" (id 10),
// one per kind of source; the registry binds each file suffix to one of them. Hosts open it through
// the registry and call it through the base block of the type by slot index (ReaderSlot below).
// The ten blocks differ only in the description maker (ReaderSlot_Maker), which gives a new
// description the kind of its type (id - 1).
//
// Failure: no export throws. The last-error number (Reader_LastError) holds the reader's own
// numbers after a failed read: 1 any other error, 2 not implemented, 3 buffer too small, 4 file
// not found or cannot be opened, 5 read error, 6 wrong format, 7 permission denied; a failed read
// also writes one protocol line "<message>: <file name>" at the error level under the trace ID
// "markupreader". An allocation failure inside an operation ends it with the number 1.
#ifndef PLUGINS_MARKUPREADER_INCLUDE_MARKUPREADER_H
#define PLUGINS_MARKUPREADER_INCLUDE_MARKUPREADER_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define MARKUPREADER_API __attribute__((visibility("default")))
#else
#define MARKUPREADER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// d: a reader description (file name, language, kind of source), owned by the caller until
/// Reader_Free_d.
typedef struct ReaderDescription ReaderDescription;

/// The trace ID of the reader's protocol lines.
#define READER_TRACE_ID "markupreader"

/// Counts one use; the first builds the selector of the ten reader types. 1 when it exists; 0, with
/// the use taken back, when building it failed. Loading the library counts one use already.
MARKUPREADER_API int32_t Reader_Init(void);
/// Counts one use down; at 0 the selector is freed.
MARKUPREADER_API void Reader_Cleanup(void);
/// 1 for the queries 1 and 2, else 0.
MARKUPREADER_API int32_t Reader_Info_i(int32_t query);

// Base block operations, declared from the one list:
// - Reader_Debug does nothing; Reader_LastError gives the last-error number.
// - Reader_Free_d sets the last error to 0 and destroys the description (null is ignored).
// - Reader_Clone_d: a new description with the same language and kind and no file name; null on
//   failure. Reader_SetFileName_ds / Reader_SetLanguage_ds copy the text (null: no text); 1, or 0
//   on failure. All three set the last error to 0 on success.
// - Reader_MakeObject_dtps makes a store node at (t, p, s), reads the file into it as a page of the
//   description's kind and makes the description's language in it: 1, last error 0. On 0 the node
//   is removed again, and the last error and the protocol line tell why. A node that already
//   stands at the address is refused untouched (last error 1, protocol line "already exists: <file
//   name>"). When the markup store cannot be opened or made to start, 0 with the last error 0.
#define SLOT_LIST_FILE "markupreader.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#define SLOT_LIST_API MARKUPREADER_API
#include "common/slot_list.inc"

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of a reader base block: ReaderSlot_<function name> (enum ReaderSlot),
/// ReaderSlot_Maker, ReaderSlot_Reserved<k> for the object slots and ReaderSlot_Count;
/// ReaderFn_<function name> is each slot's function type. Call through the client:
/// ReaderApi{base}.Reader_Clone_d(d), ReaderApi{base}.Maker().
#define SLOT_LIST_FILE "markupreader.def"
#define SLOT_LIST_PREFIX Reader
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
/// The object slots, which answer 0 in every block.
inline constexpr ReaderSlot ReaderSlot_FirstObject = ReaderSlot_Reserved0;
inline constexpr ReaderSlot ReaderSlot_LastObject = ReaderSlot_Reserved15;
static_assert(ReaderSlot_Reader_Debug == 16 && ReaderSlot_Reader_LastError == 17, "the fixed slots of every block");
static_assert(ReaderSlot_Maker == (0x90 - 0x40) / 4, "the description maker sits at 0x90");
static_assert(ReaderSlot_Count == 24, "the table ends at 0xa0: 24 function words");

/// The signature of the description maker slot.
using ReaderMakerFn = ReaderDescription* (*)(void);

#endif  // __cplusplus

#endif  // PLUGINS_MARKUPREADER_INCLUDE_MARKUPREADER_H
