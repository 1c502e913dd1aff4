// texter.cpp — T_Texter: binding the texter engine, positioning, texts, states and languages.
#include "workflows/texter.h"

#include <cstring>

#include "app/project_client.h"
#include "app/text.h"
#include "trace/trace.h"

namespace {

// Binds the texter engine to one page and reads or changes the page's parts through a sequencer.
// Open loads the engine and allocates the sequencer for the wanted mode; without one the calls
// answer false, -1 or an empty result instead of reaching the engine. Calls that depend on a
// language first go through SelectHeld, because the engine keeps its own selection and
// SelectOriginal may have changed it. Close frees the sequencer alone; the engine stays loaded
// until the next Open with a key or the destructor.
constexpr char kTrace[] = "main";
/// The engine writes an id of at most ten digits and a terminator; a little room to spare.
constexpr int32_t kIdBuffer = 64;

// Copies an id whole or not at all, since a cut id could name another part. Ten digits need 11
// bytes: with a size of 10 the buffer becomes empty and the answer is false.
bool CopyId(const char* id, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return false;
  const size_t length = std::strlen(id);
  if (length >= static_cast<size_t>(size)) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, id, length + 1);
  return true;
}

}  // namespace

T_Texter::T_Texter() : language_(DefaultAllocator, "") {}

T_Texter::~T_Texter() {
  // The sequencer goes first, because it is freed through the engine that record_ holds.
  Close();
  record_.Reset();
  engine_ = nullptr;
  base_ = nullptr;
}

// Returns the texter itself on failure as well, so callers ask IsOpen afterwards.
T_Texter& T_Texter::Open(MorunaIterator* key, int32_t mode) {
  Close();
  if (key == nullptr) return *this;
  record_.Reset();
  engine_ = nullptr;
  base_ = nullptr;
  record_.Reset(Moruna_OpenEngine_tpsys(key, nullptr, nullptr, nullptr, "texter"));
  engine_ = record_.get();
  if (engine_ != nullptr) base_ = Moruna_LibraryBase_j(engine_);
  if (engine_ == nullptr || base_ == nullptr) return *this;
  switch (mode) {
    case kRead:
      sequencer_ = api().Texter_AllocPlainReadSequencer_tps(key, nullptr, nullptr);
      break;
    case kModify:
      sequencer_ = api().Texter_AllocPlainModifySequencer_tps(key, nullptr, nullptr);
      break;
    case kStatistic:
      sequencer_ = api().Texter_AllocPlainStatisticSequencer_tps(key, nullptr, nullptr);
      break;
    case kManage:
      sequencer_ = api().Texter_AllocManageSequencer_tps(key, nullptr, nullptr);
      break;
    // An unknown mode makes no sequencer; Close has cleared the old one, so the texter stays
    // closed.
    default:
      break;
  }
  return *this;
}

T_Texter& T_Texter::OpenFile(T_ProjectFiles& files, int32_t mode) {
  IteratorHolder store(files.IsOpen() ? files.AllocStoreIterator() : IteratorHolder());
  if (store.get() == nullptr) {
    // No page: the texter ends up closed, as after an open that made no sequencer.
    Close();
    return *this;
  }
  return Open(store.get(), mode);
}

void T_Texter::Close() {
  if (sequencer_ != nullptr) api().Texter_Free_z(sequencer_);
  // Makes a second Close do nothing, which Open and the destructor rely on.
  sequencer_ = nullptr;
}

// Only stores the id. The engine learns of it with the next call that goes through SelectHeld, so
// it can be set before Open.
void T_Texter::SetLanguage(const char* id) { language_.Assign(id != nullptr ? id : ""); }

const char* T_Texter::Language() const { return language_.text() != nullptr ? language_.text() : ""; }

// 0 is also the answer when no engine is loaded, so it does not prove that a call succeeded.
int32_t T_Texter::LastError() const { return base_ != nullptr ? api().Texter_LastError() : 0; }

bool T_Texter::SelectHeld() {
  if (sequencer_ == nullptr) return false;
  const char* id = Language();
  const int32_t answer = api().Texter_SetLanguage_zs(sequencer_, id);
  // An empty id passes whatever the engine answers; only a named language can be refused.
  if (id[0] == '\0') return true;
  if (answer == 0) {
    Trace_Error(kTrace, "T_Texter: language %#s refused, Error=%d\n", id, LastError());
    // Callers stop here, as the engine could otherwise read or write under a language selected
    // earlier.
    return false;
  }
  return true;
}

bool T_Texter::SelectLanguage() { return SelectHeld(); }

// language_ keeps its value, so the next SelectHeld switches the engine back to it.
void T_Texter::SelectOriginal() {
  if (sequencer_ != nullptr) api().Texter_SetLanguage_zs(sequencer_, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Positioning and the part's data
// ---------------------------------------------------------------------------------------------

bool T_Texter::Begin() { return sequencer_ != nullptr && api().Texter_Begin_z(sequencer_) != 0; }

bool T_Texter::BeginAt(int32_t n) { return sequencer_ != nullptr && api().Texter_Begin_zi(sequencer_, n) != 0; }

bool T_Texter::BeginID(const char* id) {
  return sequencer_ != nullptr && id != nullptr && api().Texter_Begin_zs(sequencer_, id) != 0;
}

bool T_Texter::Next() { return sequencer_ != nullptr && api().Texter_Next_z(sequencer_) != 0; }

// -1 means closed, which differs from a page with 0 parts.
int32_t T_Texter::NumOf() { return sequencer_ != nullptr ? api().Texter_NumOf_z(sequencer_) : -1; }

int32_t T_Texter::ReadType() { return sequencer_ != nullptr ? api().Texter_ReadType_z(sequencer_) : -1; }

const char* T_Texter::TypeName(int32_t type) {
  switch (type) {
    case kTextUnknown:
      return "unbekannt";
    case kTextPlain:
      return "Text";
    case kTextTitle:
      return "Titel";
    case kTextHeading:
      return VEXA_TEXT("Überschrift");
    case kTextHyperlink:
      return "Hyperlink";
    case kTextAlternative:
      return "alternativer Text";
    case kTextSelectable:
      return VEXA_TEXT("auswählbarer Text");
    case kTextScript:
      return "Text aus Skript";
    // A number outside the table gives an empty name, while kTextUnknown has a name of its own.
    default:
      return "";
  }
}

bool T_Texter::ReadID(char* buffer, int32_t size) {
  // The engine is given no size, so it writes into this roomy buffer and CopyId checks the
  // caller's size.
  char id[kIdBuffer] = {};
  if (sequencer_ == nullptr || api().Texter_ReadID_zs(sequencer_, id) == 0) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return false;
  }
  return CopyId(id, buffer, size);
}

bool T_Texter::WriteID(const char* id) {
  return sequencer_ != nullptr && id != nullptr && api().Texter_WriteID_zs(sequencer_, id) != 0;
}

bool T_Texter::GetFreeID(char* buffer, int32_t size) {
  // As in ReadID, the engine never writes into the caller's buffer directly.
  char id[kIdBuffer] = {};
  if (sequencer_ == nullptr || api().Texter_GetFreeID_zs(sequencer_, id) == 0) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return false;
  }
  return CopyId(id, buffer, size);
}

// ---------------------------------------------------------------------------------------------
// Texts, states and times
// ---------------------------------------------------------------------------------------------

bool T_Texter::ReadOriginalString(char* buffer, int32_t size) {
  // The buffer stays untouched here, so its content counts only after true.
  if (sequencer_ == nullptr) return false;
  SelectOriginal();
  return api().Texter_ReadString_zsi(sequencer_, buffer, size) != 0;
}

bool T_Texter::ReadString(char* buffer, int32_t size) {
  if (!SelectHeld()) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return false;
  }
  return api().Texter_ReadString_zsi(sequencer_, buffer, size) != 0;
}

bool T_Texter::WriteString(const char* text) {
  // Selecting first keeps the text from landing in the original after a ReadOriginalString.
  return SelectHeld() && api().Texter_WriteString_zs(sequencer_, text) != 0;
}

bool T_Texter::IsStringExists() { return SelectHeld() && api().Texter_IsReadStringExists_z(sequencer_) != 0; }

// -1 covers both a closed texter and a refused language; T_TextSearch compares this value with its
// filters.
int32_t T_Texter::ReadCondition() { return SelectHeld() ? api().Texter_ReadCondition_z(sequencer_) : -1; }

bool T_Texter::SetCondition(int32_t condition) {
  return SelectHeld() && api().Texter_SetCondition_zi(sequencer_, condition) != 0;
}

// A negative time means unknown, and T_WriteJob::PageTime passes it on as such.
double T_Texter::GetTime(int32_t kind) { return SelectHeld() ? api().Texter_GetTime_zi(sequencer_, kind) : -1.0; }

bool T_Texter::MakeLanguage(const char* id) {
  // Works on the given id and leaves the held language alone; to use the new language, call
  // SetLanguage as well.
  return sequencer_ != nullptr && id != nullptr && api().Texter_MakeLanguage_zs(sequencer_, id) != 0;
}

bool T_Texter::RemoveLanguage(const char* id) {
  return sequencer_ != nullptr && id != nullptr && api().Texter_RemoveLanguage_zs(sequencer_, id) != 0;
}
