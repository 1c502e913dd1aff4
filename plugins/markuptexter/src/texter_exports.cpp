// texter_exports.cpp — the Texter_* exports of sequencers and lines: thin shells over the objects.
//
// Each export unwraps its handle, calls the one operation inside Texter_Guard and hands back the
// operation's value or the export's failure value. The frees run without a guard: destroying an
// object raises nothing.
#include <cstdint>

#include "base/allocator.h"
#include "markuptexter.h"
#include "texter_library.h"
#include "texter_line.h"
#include "texter_manage_sequencer.h"
#include "texter_plain_sequencer.h"
#include "texter_sequencer.h"

namespace {

// Carries calls from the C interface to the engine's objects and keeps C++ types and exceptions
// from reaching the host. A handle is the address of the object's base class under an opaque type,
// so Wrap and Unwrap must name the same base: a derived pointer is converted to it before the
// cast, and the way back yields exactly that pointer. Makers and clones hand out sequencers,
// sequencers hand out lines, and a line returns to a sequencer through Texter_Write_zl. The calls
// share one last error, so a host has to read it before its next call replaces it.
T_TexterSequencer* Unwrap(TexterSequencer* z) { return reinterpret_cast<T_TexterSequencer*>(z); }
TexterSequencer* Wrap(T_TexterSequencer* z) { return reinterpret_cast<TexterSequencer*>(z); }
T_TexterLineInterface* Unwrap(TexterLine* l) { return reinterpret_cast<T_TexterLineInterface*>(l); }
TexterLine* Wrap(T_TexterLineInterface* l) { return reinterpret_cast<TexterLine*>(l); }

// An export that fills a caller's buffer empties it when it fails.
int32_t Emptied(int32_t result, char* buffer) {
  // Zero is the failure value of every export that passes through here, so text left half written
  // by a failed read ends as an empty string. A null buffer is skipped.
  if (result == 0 && buffer != nullptr) buffer[0] = '\0';
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Makers and frees
// ---------------------------------------------------------------------------------------------

TexterSequencer* Texter_AllocPlainReadSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  // KeepError leaves an older number standing on success: if a call failed with 8 and this one
  // then succeeds, Texter_LastError still gives 8. Judge the four makers by the returned handle,
  // not by the last error.
  return Texter_Guard<TexterSequencer*>(
      nullptr, [&] { return Wrap(T_TexterPlainSequencer::T_TexterPlainSequencer_Read(t, p, s)); },
      TexterSuccess::KeepError);
}

TexterSequencer* Texter_AllocPlainModifySequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Texter_Guard<TexterSequencer*>(
      nullptr, [&] { return Wrap(T_TexterPlainSequencer::T_TexterPlainSequencer_Modify(t, p, s)); },
      TexterSuccess::KeepError);
}

TexterSequencer* Texter_AllocPlainStatisticSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Texter_Guard<TexterSequencer*>(
      nullptr, [&] { return Wrap(T_TexterStatisticSequencer::New(t, p, s)); }, TexterSuccess::KeepError);
}

TexterSequencer* Texter_AllocManageSequencer_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Texter_Guard<TexterSequencer*>(
      nullptr, [&] { return Wrap(T_TexterManageSequencer::New(t, p, s)); }, TexterSuccess::KeepError);
}

void Texter_Free_z(TexterSequencer* z) {
  // No guard runs here to reset the last error, so it is cleared by hand; otherwise the number of
  // an earlier failure would outlive the free.
  Texter_Frame().SetLastError(0);
  DefaultAllocator->Delete(Unwrap(z));
}

void Texter_Free_l(TexterLine* l) {
  Texter_Frame().SetLastError(0);
  DefaultAllocator->Delete(Unwrap(l));
}

// ---------------------------------------------------------------------------------------------
// Sequencers
// ---------------------------------------------------------------------------------------------

TexterSequencer* Texter_Clone_z(TexterSequencer* z) {
  // The clone is an object of its own and needs its own Texter_Free_z; freeing the source does not
  // release it.
  return Texter_Guard<TexterSequencer*>(nullptr, [&] { return Wrap(Unwrap(z)->Clone()); });
}

int32_t Texter_SetLanguage_zs(TexterSequencer* z, const char* language) {
  // The operation returns nothing, so the guard supplies the 1 that reports success. The other
  // exports whose lambda has no return work the same way.
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->SetLanguage(language); });
}

int32_t Texter_Begin_z(TexterSequencer* z) {
  // A 0 can be the sequencer's own answer or the failure value. The last error tells them apart: 0
  // after a plain answer, the raised number after a failure.
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(z)->Begin(); });
}

int32_t Texter_Begin_zi(TexterSequencer* z, int32_t index) {
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(z)->BeginAt(index); });
}

int32_t Texter_Next_z(TexterSequencer* z) {
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(z)->Next(); });
}

int32_t Texter_NumOf_z(TexterSequencer* z) {
  // Failure is -1 here because 0 is a valid count.
  return Texter_Guard<int32_t>(-1, [&] { return Unwrap(z)->NumOf(); });
}

int32_t Texter_Begin_zs(TexterSequencer* z, const char* id) {
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(z)->BeginID(id); });
}

int32_t Texter_ReadString_zsi(TexterSequencer* z, char* buffer, int32_t size) {
  // The guard finishes first, so Emptied sees the final result and clears the buffer whichever
  // exception ended the read.
  return Emptied(Texter_Guard<int32_t>(0, [&] { Unwrap(z)->ReadString(buffer, size); }), buffer);
}

int32_t Texter_ReadID_zs(TexterSequencer* z, char* buffer) {
  return Emptied(Texter_Guard<int32_t>(0, [&] { Unwrap(z)->ReadID(buffer); }), buffer);
}

int32_t Texter_WriteID_zs(TexterSequencer* z, const char* id) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->WriteID(id); });
}

int32_t Texter_GetFreeID_zs(TexterSequencer* z, char* buffer) {
  return Emptied(Texter_Guard<int32_t>(0, [&] { Unwrap(z)->GetFreeID(buffer); }), buffer);
}

int32_t Texter_WriteString_zs(TexterSequencer* z, const char* text) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->WriteString(text); });
}

int32_t Texter_ReadType_z(TexterSequencer* z) {
  // Failure is -1, not 0, so a caller must not treat the result as a plain true-or-false.
  return Texter_Guard<int32_t>(-1, [&] { return Unwrap(z)->ReadType(); });
}

int32_t Texter_IsReadStringExists_z(TexterSequencer* z) {
  // As with Texter_Begin_z, 0 covers both "no" and a failure; only the last error separates them.
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(z)->IsReadStringExists(); });
}

int32_t Texter_SetType_zi(TexterSequencer* z, int32_t type) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->SetType(type); });
}

int32_t Texter_MakeLanguage_zs(TexterSequencer* z, const char* language) {
  // A language that exists already is raised as framework number 7, so the host gets 0 and reads 7
  // from Texter_LastError.
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->MakeLanguage(language); });
}

int32_t Texter_RemoveLanguage_zs(TexterSequencer* z, const char* language) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->RemoveLanguage(language); });
}

int32_t Texter_Write_zl(TexterSequencer* z, TexterLine* l) {
  // Both handles are unwrapped inside the guard. The line remains the host's after the write and
  // still has to go to Texter_Free_l.
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->Write(Unwrap(l)); });
}

TexterLine* Texter_AllocReadLine_z(TexterSequencer* z) {
  // The new line belongs to the host and is freed by Texter_Free_l, separately from the sequencer
  // it came from.
  return Texter_Guard<TexterLine*>(nullptr, [&] { return Wrap(Unwrap(z)->AllocReadLine()); });
}

TexterLine* Texter_AllocEmptyLine_z(TexterSequencer* z) {
  return Texter_Guard<TexterLine*>(nullptr, [&] { return Wrap(Unwrap(z)->AllocEmptyLine()); });
}

int32_t Texter_ReadCondition_z(TexterSequencer* z) {
  return Texter_Guard<int32_t>(-1, [&] { return Unwrap(z)->ReadCondition(); });
}

int32_t Texter_SetCondition_zi(TexterSequencer* z, int32_t condition) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(z)->SetCondition(condition); });
}

double Texter_GetTime_zi(TexterSequencer* z, int32_t which) {
  // The failure value is -1.0, so test for it before using the result as a time.
  return Texter_Guard<double>(-1.0, [&] { return Unwrap(z)->GetTime(which); });
}

// ---------------------------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------------------------

TexterLine* Texter_Clone_l(TexterLine* l) {
  return Texter_Guard<TexterLine*>(nullptr, [&] { return Wrap(Unwrap(l)->Clone()); });
}

int32_t Texter_NumOf_l(TexterLine* l) {
  return Texter_Guard<int32_t>(-1, [&] { return Unwrap(l)->NumOf(); });
}

int32_t Texter_ReadString_lisi(TexterLine* l, int32_t index, char* buffer, int32_t size) {
  // A piece that does not fit the buffer is raised as the store's 7: the host gets 0, an empty
  // buffer and last error 7. The same number after Texter_MakeLanguage_zs means an existing
  // language, so read it together with the export that failed.
  return Emptied(Texter_Guard<int32_t>(0, [&] { Unwrap(l)->ReadString(index, buffer, size); }), buffer);
}

int32_t Texter_GetState_li(TexterLine* l, int32_t index) {
  // The failure value is 0 here but -1 in Texter_GetIntID_li, so the two results cannot share one
  // check.
  return Texter_Guard<int32_t>(0, [&] { return Unwrap(l)->GetState(index); });
}

int32_t Texter_GetIntID_li(TexterLine* l, int32_t index) {
  return Texter_Guard<int32_t>(-1, [&] { return Unwrap(l)->GetIntID(index); });
}

int32_t Texter_AppendText_ls(TexterLine* l, const char* text) {
  // The host sees only 1 or 0; the reason for a 0 is in the last error.
  return Texter_Guard<int32_t>(0, [&] { Unwrap(l)->AppendText(text); });
}

int32_t Texter_Append_lii(TexterLine* l, int32_t state, int32_t id) {
  return Texter_Guard<int32_t>(0, [&] { Unwrap(l)->Append(state, id); });
}
