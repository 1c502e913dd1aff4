// moruna_cursor.h — exports for the stores that keep a dir's members as a table: an open that hands
// back a second handle with the first, for reading the members through a cursor of their own (one
// call instead of three per open), a read of several members' texts in one call, and the append of
// a text member at the table's end (with or without its length).
#ifndef MORUNACORE_INCLUDE_MORUNA_CURSOR_H
#define MORUNACORE_INCLUDE_MORUNA_CURSOR_H

#include "moruna.h"

#ifdef __cplusplus
extern "C" {
#endif

/// A handle inside the dir at (t, p, s), the one Moruna_AllocIterator_tps gives for the address,
/// and through cursor (when not null) a second handle at the same place, as Moruna_Clone_t makes
/// it; quiet non-zero suspends the first handle's changes once (as one Moruna_DisableNotify_t,
/// before the copy: the copy's changes are not suspended). Null and a null cursor with the
/// lookup's last error when nothing is at the address; with last error 0 when the node is no dir
/// (as Moruna_IsDir_tps answers) or the copy cannot be made.
MORUNA_API MorunaIterator* Moruna_AllocDirCursor_tpsit(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       int32_t quiet, MorunaIterator** cursor);

/// Reads the texts of up to count members of a dir at once, from the member the handle t stands
/// on onwards, each as Moruna_ReadText_tpssii(member, null, null, ...) reads it: into buffer (size
/// bytes), each with its terminating zero right behind the one before, its length into lengths[i].
/// Stops at the dir's end, before a member that is no string or type member and before a text that
/// does not fit the rest of the buffer. t then stands on the last member read (where it stood when
/// none was read). Answers the number of texts read: 0 also for a handle on no member, a handle
/// that is no dir's own iterator or no buffer. Last error 0.
MORUNA_API int32_t Moruna_ReadTexts_tisii(MorunaIterator* t, int32_t count, char* buffer, int32_t size,
                                          int32_t* lengths);

/// Appends a text member at the end of the dir that t stands inside, as
/// Moruna_MakeString_tpss(t, null, ".", text) makes it (typed 0), or as
/// Moruna_MakeTypeString_tpsys(t, null, ".", null, text) (typed non-zero): the same member, the same
/// result and last error, the same watchers told. For a handle inside an anonymous dir, where
/// those makes append without regard to the name.
MORUNA_API int32_t Moruna_AppendText_tsi(MorunaIterator* t, const char* text, int32_t typed);

/// Moruna_AppendText_tsi for a text the caller has measured: the length bytes at text, which hold
/// no zero byte and need no terminator behind them, make the member Moruna_AppendText_tsi makes of
/// the same bytes terminated, with the same result, last error and watchers told. A null text with
/// length 0 is the null text, as Moruna_AppendText_tsi(t, null, typed) appends it; a null text
/// with another length, or a length below 0, appends nothing (0, bad argument).
MORUNA_API int32_t Moruna_AppendTextN_tsii(MorunaIterator* t, const char* text, int32_t length, int32_t typed);

/// Appends count int-vector members at the end of the dir that t stands inside, member i a copy of
/// the sizes[i] ints at data[i] (zeros for a null data[i] or a null data), as count calls of
/// Moruna_MakeIntVec_tpssi(t, null, ".", data[i], sizes[i]) in a row make them: the same members,
/// the same watchers told. For a store's blocks, made a group at a time. Stops before the first
/// member that cannot be made (a size below 0, no room), with that make's last error; the members
/// made before it stay; a null sizes makes none (bad argument). Answers the number of members made,
/// counted from the first (last error 0 when all count were made; 0 at once for count below 1).
MORUNA_API int32_t Moruna_AppendIntVecs_tiii(MorunaIterator* t, int32_t count, const int32_t* const* data,
                                             const int32_t* sizes);

#ifdef __cplusplus
}
#endif

#endif  // MORUNACORE_INCLUDE_MORUNA_CURSOR_H
