// objectstore.h — the exported C interface of the object-store plug-in (objectstorageexp).
//
// The library serves the node type "object.store.html": a directory node that keeps an ordered list
// of tagged records ("list", each tag with ".t", ".i", ".L.<name>", ".A.<name>", typed members and
// a nested list ".l"). Hosts open it through the plug-in registry by that type name and call its
// operations through the base block by slot index (StoreSlot below; slot k sits at byte offset
// 0x40 + 4k of the documented 32-bit table), or by name. Records are read and written through
// sequencers (z), cursors of four kinds: append, read, modify and line-read.
//
// Every export that works on a sequencer sets the library's last error: 0 on success, 1 for a
// failure that is not the framework's (the level limit 126, no memory), else the framework's public
// code (MorunaError) of the call that failed; a failed export returns 0 or null. A missing member
// is no failure: reads give 0 (TagID -1) with the last error 0. The make operations, the sequencer
// factories and the lifecycle functions leave the last error alone. Passing a null sequencer is a
// caller error.
#ifndef PLUGINS_OBJECTSTORE_INCLUDE_OBJECTSTORE_H
#define PLUGINS_OBJECTSTORE_INCLUDE_OBJECTSTORE_H

#include <stdint.h>

#include "moruna.h"

#if defined(__GNUC__)
#define OBJECTSTORE_API __attribute__((visibility("default")))
#else
#define OBJECTSTORE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// z: a store sequencer, owned by the host until Store_Free_z.
typedef struct StoreSequencer StoreSequencer;

/// The node type the library serves.
#define STORE_TYPE_NAME "object.store.html"

// ---------------------------------------------------------------------------------------------
// Library frame
// ---------------------------------------------------------------------------------------------

/// Counts one use; the first use builds the library's state. 1 when the state exists afterwards,
/// 0 when building it failed (the library then recognises no type).
OBJECTSTORE_API int32_t Store_Init(void);
/// Counts one use down; the last one tears the state down.
OBJECTSTORE_API void Store_Cleanup(void);
/// 1 for the kinds 1 and 2, else 0.
OBJECTSTORE_API int32_t Store_Info_i(int32_t kind);
/// Does nothing.
OBJECTSTORE_API void Store_Debug(void);
/// The last error of the sequencer exports (see above); unchanged by everything else.
OBJECTSTORE_API int32_t Store_LastError(void);

// ---------------------------------------------------------------------------------------------
// Make operations (slots 0 to 2)
// ---------------------------------------------------------------------------------------------

/// Creates an empty "object.store.html" node (no payload, no members) at (t, p, s). 1 on success;
/// 0 when it cannot be made (the name is taken, no parent), with the framework's last error set.
OBJECTSTORE_API int32_t Store_MakeHtml_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
/// Makes a store node at (t, p, s) from the node at (st, sp, ss), or reuses a store node already
/// there, and gives it a new, empty payload; no member is copied, so an existing store keeps its
/// records. 0 when the source does not exist (nothing made), when the target is a node of another
/// type (left untouched) or when the payload cannot be made (a node this call created is removed).
OBJECTSTORE_API int32_t Store_MakeHtmlFrom_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                  MorunaIterator* st, const MorunaPath* sp, const char* ss);
/// As Store_MakeHtmlFrom_tpstps with its first six arguments; the third address is not used.
OBJECTSTORE_API int32_t Store_MakeHtmlFrom_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     MorunaIterator* st, const MorunaPath* sp, const char* ss,
                                                     MorunaIterator* ut, const MorunaPath* up, const char* us);

// ---------------------------------------------------------------------------------------------
// Sequencer factories (they leave the last error alone)
// ---------------------------------------------------------------------------------------------

/// A new sequencer of that kind on the store node at (t, p, s); null when there is no such node,
/// it is not a store node, or no memory. A new sequencer stands nowhere until Begin.
OBJECTSTORE_API StoreSequencer* Store_AllocAppendSequencer_tps(MorunaIterator* t, const MorunaPath* p,
                                                               const char* s);
OBJECTSTORE_API StoreSequencer* Store_AllocReadSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
OBJECTSTORE_API StoreSequencer* Store_AllocModifySequencer_tps(MorunaIterator* t, const MorunaPath* p,
                                                               const char* s);
/// A line-read sequencer: every tag of every level as one flat, depth-first sequence.
OBJECTSTORE_API StoreSequencer* Store_AllocLineReadSequencer_tps(MorunaIterator* t, const MorunaPath* p,
                                                                 const char* s);

// ---------------------------------------------------------------------------------------------
// Sequencer operations
// ---------------------------------------------------------------------------------------------

/// Sets the last error to 0 and frees the sequencer.
OBJECTSTORE_API void Store_Free_z(StoreSequencer* z);
/// A new sequencer of the same kind on the same node, not positioned; null when out of memory.
OBJECTSTORE_API StoreSequencer* Store_Clone_z(StoreSequencer* z);
/// The tags of the current level (append: members of the current list; line-read: all lines, -1
/// when out of memory); 0 on failure.
OBJECTSTORE_API int32_t Store_NumOf_z(StoreSequencer* z);
/// Append: appends a tag to "list" (made when missing), 1. Read/modify: first tag of "list", 1, or
/// 0 when "list" is empty; a store without "list" fails with last error 3.
OBJECTSTORE_API int32_t Store_Begin_z(StoreSequencer* z);
/// Read/modify: the tag with that 0-based index (0 or less: the first); 0 past the end. Line-read:
/// the line with that index. Append: 0, nothing changes.
OBJECTSTORE_API int32_t Store_Begin_zi(StoreSequencer* z, int32_t index);
/// Append: appends a tag to the current list, 1. Read/modify/line-read: the next tag, 0 at the end.
OBJECTSTORE_API int32_t Store_Next_z(StoreSequencer* z);
/// Append/modify: write the tag's name ".t", a string member ".L."+name (the name cut to 60
/// characters) or the integer ".i"; 1. The append sequencer fails on a member that exists, the
/// modify sequencer overwrites it. Read: 1 and nothing changes.
OBJECTSTORE_API int32_t Store_WriteTag_zs(StoreSequencer* z, const char* text);
OBJECTSTORE_API int32_t Store_WriteString_zss(StoreSequencer* z, const char* name, const char* text);
OBJECTSTORE_API int32_t Store_WriteInt_zi(StoreSequencer* z, int32_t value);
/// Read/modify: 1 when the member was read into the caller's buffer or int, 0 when the tag has no
/// such member (last error 0, the buffer emptied). Append: 0.
OBJECTSTORE_API int32_t Store_ReadTag_zsi(StoreSequencer* z, char* buffer, int32_t size);
OBJECTSTORE_API int32_t Store_ReadString_zssi(StoreSequencer* z, const char* name, char* buffer, int32_t size);
OBJECTSTORE_API int32_t Store_ReadInt_zi(StoreSequencer* z, int32_t* out);
/// Append: makes the argument set ".A."+name through the library of type "object.args" and returns
/// an iterator on it; null when that library is not configured (last error 0). Read/modify: an
/// iterator on the tag's ".A."+name, null when missing. The caller frees it with Moruna_Free_t.
OBJECTSTORE_API MorunaIterator* Store_AllocArgsIterator_zs(StoreSequencer* z, const char* name);
/// The number of levels below the top at which the sequencer stands.
OBJECTSTORE_API int32_t Store_LevelDepth_z(StoreSequencer* z);
/// Append: opens the tag's ".l" and appends a first child, 1. Read/modify: descends into ".l", 1,
/// or 0 when the tag has none (depth unchanged) or it is empty (depth raised); below level 126 it
/// fails with last error 1. Line-read: 0.
OBJECTSTORE_API int32_t Store_EnterLevel_z(StoreSequencer* z);
/// Back one level; at the top nothing. 1.
OBJECTSTORE_API int32_t Store_LeaveLevel_z(StoreSequencer* z);
/// Append/modify: creates the member `name` of the type object, or (null) of the type named by
/// typeName, in the current tag; 1. Fails when the type is unknown or the member exists.
OBJECTSTORE_API int32_t Store_MakeObject_zssy(StoreSequencer* z, const char* name, const char* typeName,
                                              const MorunaType* type);
/// A new iterator on the tag's member `name` (null name: on the tag itself, entered); null when
/// missing. The caller frees it with Moruna_Free_t.
OBJECTSTORE_API MorunaIterator* Store_AllocObjectIterator_zs(StoreSequencer* z, const char* name);
/// The selector's id of the tag's ".t" text (read into 64 bytes); -1 when the tag has no ".t" or the
/// selector does not know it. Append: -1.
OBJECTSTORE_API int32_t Store_TagID_zl(StoreSequencer* z, MorunaSelector* l);
/// Modify: removes the tag under the cursor with everything below it; 1, or 0 when the removal
/// fails (last error set). Reposition with Begin before reading on. Others: 1, nothing changes.
OBJECTSTORE_API int32_t Store_Remove_z(StoreSequencer* z);
/// Modify: copies the tag's argument set ".A."+source to ".A."+destination; equal names do
/// nothing. 1. Others: 1, nothing changes.
OBJECTSTORE_API int32_t Store_CloneArgs_zss(StoreSequencer* z, const char* source, const char* destination);

#ifdef __cplusplus
}  // extern "C"

/// Slot indexes of the base block, from objectstore.def: StoreSlot_<function name> (enum
/// StoreSlot), StoreSlot_Reserved<k> for the object slots and StoreSlot_Count; StoreFn_<function
/// name> is each slot's function type. Call through the client: StoreApi{base}.Store_NumOf_z(z).
#define SLOT_LIST_FILE "objectstore.def"
#define SLOT_LIST_PREFIX Store
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
static_assert(StoreSlot_Store_Debug == 16 && StoreSlot_Store_LastError == 17, "the fixed slots of every block");
static_assert(StoreSlot_Store_Free_z == 18 && StoreSlot_Store_CloneArgs_zss == 42, "the table ends at 0xe8");

#endif  // __cplusplus

#endif  // PLUGINS_OBJECTSTORE_INCLUDE_OBJECTSTORE_H
