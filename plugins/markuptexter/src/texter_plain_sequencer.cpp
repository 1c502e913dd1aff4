// texter_plain_sequencer.cpp — the plain sequencer: one markup-store call per operation.
//
// Operations that a host calls before any opening one (which hosts do not do) open the sequencer
// themselves, so they answer as the store does for a page without a position instead of calling
// the store with no sequencer at all.
#include "texter_plain_sequencer.h"

#include <cstring>

#include "base/allocator.h"
#include "markupstore.h"
#include "texter_error.h"
#include "texter_line.h"

namespace {
// The change time the store keeps per language is asked for with both of these bits.
constexpr int32_t kChangeTimeMask = 0x102;
}  // namespace

T_TexterPlainSequencer* T_TexterPlainSequencer::Make(bool readOnly, MorunaIterator* t, const MorunaPath* p,
                                                     const char* s) {
  T_TexterPlainSequencer* z = DefaultAllocator->New<T_TexterPlainSequencer>();
  z->readOnly_ = readOnly;
  z->node_ = Moruna_AllocIterator_tps(t, p, s);
  z->ownedLibrary_ = Moruna_OpenLibrary_tps(t, p, s);
  z->library_ = z->ownedLibrary_;
  if (z->library_ != nullptr) z->base_ = Moruna_LibraryBase_j(z->library_);
  if (z->ownedLibrary_ == nullptr || z->node_ == nullptr || z->base_ == nullptr) {
    DefaultAllocator->Delete(z);
    return nullptr;
  }
  return z;
}

T_TexterPlainSequencer* T_TexterPlainSequencer::T_TexterPlainSequencer_Read(MorunaIterator* t, const MorunaPath* p,
                                                                            const char* s) {
  return Make(true, t, p, s);
}

T_TexterPlainSequencer* T_TexterPlainSequencer::T_TexterPlainSequencer_Modify(MorunaIterator* t, const MorunaPath* p,
                                                                              const char* s) {
  return Make(false, t, p, s);
}

T_TexterPlainSequencer::~T_TexterPlainSequencer() {
  Close();
  if (ownedLibrary_ != nullptr) Moruna_Free_j(ownedLibrary_);
  ownedLibrary_ = nullptr;
  library_ = nullptr;
  if (node_ != nullptr) Moruna_Free_t(node_);
  node_ = nullptr;
}

void T_TexterPlainSequencer::Open() {
  description_ = HtmlApi{base_}.Html_AllocDescription();
  storeHandle_ = HtmlApi{base_}.Html_AllocHandle_tps(node_, nullptr, nullptr);
  if (storeHandle_ != nullptr) storeSequencer_ = HtmlApi{base_}.Html_AllocPlainSequencer_h(storeHandle_);
  if (description_ != nullptr && storeHandle_ != nullptr && storeSequencer_ != nullptr) return;
  Close();
  // The store sets its last error only where a call fails inside it: a node that gives no handle
  // leaves whatever it last reported, possibly 0.
  Texter_RaiseStore(HtmlApi{base_}.Html_LastError());
}

void T_TexterPlainSequencer::Close() {
  if (storeSequencer_ != nullptr) HtmlApi{base_}.Html_Free_z(storeSequencer_);
  storeSequencer_ = nullptr;
  if (description_ != nullptr) HtmlApi{base_}.Html_Free_d(description_);
  description_ = nullptr;
  if (storeHandle_ != nullptr) HtmlApi{base_}.Html_Free_h(storeHandle_);
  storeHandle_ = nullptr;
}

HtmlSequencer* T_TexterPlainSequencer::Opened() {
  if (storeSequencer_ == nullptr) Open();
  return storeSequencer_;
}

void T_TexterPlainSequencer::Check(int32_t result) const {
  if (result == 0) Texter_RaiseStore(HtmlApi{base_}.Html_LastError());
}

T_TexterSequencer* T_TexterPlainSequencer::Clone() {
  T_TexterPlainSequencer* z = DefaultAllocator->New<T_TexterPlainSequencer>();
  z->readOnly_ = readOnly_;
  z->node_ = Moruna_Clone_t(node_);
  z->ownedLibrary_ = ownedLibrary_ != nullptr ? Moruna_Clone_j(ownedLibrary_) : nullptr;
  z->library_ = z->ownedLibrary_;
  z->base_ = base_;
  // A clone without its own iterator could not open; the host gets none rather than a broken one.
  if (z->node_ == nullptr) {
    DefaultAllocator->Delete(z);
    return nullptr;
  }
  return z;
}

void T_TexterPlainSequencer::SetLanguage(const char* language) {
  if (language == nullptr && language_[0] == '\0') return;
  HtmlSequencer* z = Opened();
  if (language != nullptr && std::strcmp(language, language_) == 0) return;
  if (HtmlApi{base_}.Html_SetLanguage_zs(z, language) == 0) Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
  if (language == nullptr) {
    language_[0] = '\0';
    return;
  }
  // A longer name is kept cut: it never equals the field again and reaches the store every time.
  const size_t n = std::strlen(language);
  const size_t kept = n < kLanguageSize - 1 ? n : kLanguageSize - 1;
  std::memcpy(language_, language, kept);
  language_[kept] = '\0';
}

bool T_TexterPlainSequencer::Begin() { return HtmlApi{base_}.Html_Begin_z(Opened()) != 0; }

bool T_TexterPlainSequencer::BeginAt(int32_t index) { return HtmlApi{base_}.Html_Begin_zi(Opened(), index) != 0; }

bool T_TexterPlainSequencer::Next() { return HtmlApi{base_}.Html_Next_z(Opened()) != 0; }

int32_t T_TexterPlainSequencer::NumOf() { return HtmlApi{base_}.Html_NumOf_z(Opened()); }

bool T_TexterPlainSequencer::BeginID(const char* id) { return HtmlApi{base_}.Html_Begin_zs(Opened(), id) != 0; }

void T_TexterPlainSequencer::ReadString(char* buffer, int32_t size) {
  Check(HtmlApi{base_}.Html_ReadString_zsi(Opened(), buffer, size));
}

void T_TexterPlainSequencer::ReadID(char* buffer) { Check(HtmlApi{base_}.Html_ReadID_zs(Opened(), buffer)); }

void T_TexterPlainSequencer::WriteID(const char* id) { Check(HtmlApi{base_}.Html_WriteID_zs(Opened(), id)); }

void T_TexterPlainSequencer::GetFreeID(char* buffer) {
  Check(HtmlApi{base_}.Html_GetFreeID_zs(Opened(), buffer));
}

void T_TexterPlainSequencer::WriteString(const char* text) {
  Check(HtmlApi{base_}.Html_WriteString_zs(Opened(), text));
}

int32_t T_TexterPlainSequencer::ReadType() {
  // Types run from 1 to 8; anything else, the store's failure value 0 included, reads as "unknown".
  const int32_t type = HtmlApi{base_}.Html_ReadType_z(Opened());
  return type >= 1 && type <= 8 ? type : 1;
}

bool T_TexterPlainSequencer::IsReadStringExists() {
  return HtmlApi{base_}.Html_IsStringExists_z(Opened()) != 0;
}

void T_TexterPlainSequencer::Write(T_TexterLineInterface* line) {
  Check(HtmlApi{base_}.Html_Write_zl(Opened(), line->StoreLine()));
}

T_TexterLineInterface* T_TexterPlainSequencer::AllocReadLine() {
  return T_TexterLine::T_TexterLine_Read(node_, Opened());
}

T_TexterLineInterface* T_TexterPlainSequencer::AllocEmptyLine() { return T_TexterLine::T_TexterLine_Empty(node_); }

int32_t T_TexterPlainSequencer::ReadCondition() { return HtmlApi{base_}.Html_ReadCondition_z(Opened()); }

void T_TexterPlainSequencer::SetCondition(int32_t condition) {
  Check(HtmlApi{base_}.Html_SetCondition_zi(Opened(), condition));
}

double T_TexterPlainSequencer::GetTime(int32_t which) {
  HtmlSequencer* z = Opened();
  if (which != 1) return -1.0;
  return HtmlApi{base_}.Html_GetTime_zi(z, kChangeTimeMask);
}
