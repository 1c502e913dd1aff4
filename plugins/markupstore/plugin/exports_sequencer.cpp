// exports_sequencer.cpp — the sequencer exports: make, walk, read and write text parts by name.
//
// Each export is a thin shell over one operation of the sequencer (or, for the maker, of the
// handle) inside the library's export frame: success leaves the last error 0 and returns the
// operation's answer; a failure stores its number and returns the export's failure value. The
// exports that fill a caller's buffer leave an empty text there after a failure, so a host that
// ignores the result still reads no stale text.
#include <cstdint>

#include "html_library.h"
#include "markupstore.h"
#include "page_handle.h"
#include "sequencer.h"
#include "store_members.h"

using parser_sym_ns::T_HtmlSequencer;

namespace {

// Leaves an empty text in a caller's buffer after a failed export.
void ClearBuffer(char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
}

}  // namespace

extern "C" {

void Html_Free_z(HtmlSequencer* z) {
  Html_Frame().SetLastError(HTML_ERR_NONE);
  if (z != nullptr) Html_Unwrap(z)->Release();
}

HtmlSequencer* Html_Clone_z(HtmlSequencer* z) {
  return Html_Guard<HtmlSequencer*>(nullptr, [&] { return Html_Wrap(Html_Unwrap(z)->Clone().Detach()); });
}

HtmlSequencer* Html_AllocPlainSequencer_h(HtmlHandle* h) {
  return Html_Guard<HtmlSequencer*>(nullptr, [&] {
    T_HtmlSequencer* sequencer = Html_Unwrap(h)->AllocPlainSequencer();
    if (sequencer == nullptr) throw HTML_ERR_UNKNOWN;
    return Html_Wrap(sequencer);
  });
}

int32_t Html_NumOf_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(-1, [&] { return Html_Unwrap(z)->NumOf(); });
}

int32_t Html_Count_zi(HtmlSequencer* z, int32_t condition) {
  return Html_Guard<int32_t>(-1, [&] { return Html_Unwrap(z)->Count(condition); });
}

int32_t Html_Begin_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->Begin(); });
}

int32_t Html_Begin_zi(HtmlSequencer* z, int32_t position) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->BeginAt(position); });
}

int32_t Html_Begin_zs(HtmlSequencer* z, const char* id) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->BeginID(id); });
}

int32_t Html_Next_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->Next(); });
}

int32_t Html_SetLanguage_zs(HtmlSequencer* z, const char* language) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->SetLanguage(language); });
}

int32_t Html_WriteString_zs(HtmlSequencer* z, const char* text) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->WriteString(text); });
}

int32_t Html_ReadString_zsi(HtmlSequencer* z, char* buffer, int32_t size) {
  const int32_t result = Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->ReadString(buffer, size); });
  // A buffer of size 0 or less has no byte that may be written.
  if (result == 0 && size >= 1) ClearBuffer(buffer);
  return result;
}

int32_t Html_ReadID_zs(HtmlSequencer* z, char* buffer) {
  const int32_t result = Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->ReadID(buffer); });
  if (result == 0) ClearBuffer(buffer);
  return result;
}

int32_t Html_WriteID_zs(HtmlSequencer* z, const char* id) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->WriteID(id); });
}

int32_t Html_GetFreeID_zs(HtmlSequencer* z, char* buffer) {
  const int32_t result = Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->GetFreeID(buffer); });
  if (result == 0) ClearBuffer(buffer);
  return result;
}

int32_t Html_IsStringExists_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->IsStringExists(); });
}

int32_t Html_ReadType_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(0, [&] { return Html_Unwrap(z)->ReadType(); });
}

int32_t Html_Position_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(-1, [&] { return Html_Unwrap(z)->Position(); });
}

int32_t Html_Write_zl(HtmlSequencer* z, const HtmlLine* l) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->Write(*Html_Unwrap(l)); });
}

HtmlLine* Html_AllocLine_z(HtmlSequencer* z) {
  return Html_Guard<HtmlLine*>(nullptr, [&] { return Html_Wrap(Html_Unwrap(z)->AllocLine().Detach()); });
}

int32_t Html_ReadCondition_z(HtmlSequencer* z) {
  return Html_Guard<int32_t>(-1, [&] { return Html_Unwrap(z)->ReadCondition(); });
}

int32_t Html_SetCondition_zi(HtmlSequencer* z, int32_t condition) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->SetCondition(condition); });
}

double Html_GetTime_zi(HtmlSequencer* z, int32_t mask) {
  return Html_Guard<double>(-1.0, [&] { return Html_Unwrap(z)->GetTime(mask); });
}

int32_t Html_SetTime_zif(HtmlSequencer* z, int32_t what, double time) {
  return Html_Guard<int32_t>(0, [&] { Html_Unwrap(z)->SetTime(what, time); });
}

}  // extern "C"
