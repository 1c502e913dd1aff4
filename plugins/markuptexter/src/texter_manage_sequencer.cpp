// texter_manage_sequencer.cpp — the manage and statistic sequencers over the markup store.
//
// Both makers open at once; when opening raises, the half-made sequencer is destroyed before the
// failure travels on to the export, which returns null with the store's number as last error.
#include "texter_manage_sequencer.h"

#include "base/allocator.h"
#include "markupstore.h"
#include "texter_error.h"

namespace {
// The plain sequencer's file defines the same value under the same name; change both together, or
// the two GetTime answers drift apart.
constexpr int32_t kChangeTimeMask = 0x102;
// Compared with the store's last error after a failed MakeLanguage, the one refusal there that
// gets its own framework number.
constexpr int32_t kStoreExists = 4;
// Unsigned, to match the cast in SetType that folds the lower and upper bound into one comparison.
constexpr uint32_t kLastType = 8;
}  // namespace

// On false, whatever was obtained stays in the fields: a node without a library, for example,
// still holds its iterator. The caller must therefore still run Give, which both makers do by
// deleting the sequencer.
bool T_TexterNodeShare::Take(MorunaIterator* t, const MorunaPath* p, const char* s) {
  node = Moruna_AllocIterator_tps(t, p, s);
  ownedLibrary = Moruna_OpenLibrary_tps(t, p, s);
  library = ownedLibrary;
  if (library != nullptr) base = Moruna_LibraryBase_j(library);
  return node != nullptr && ownedLibrary != nullptr && base != nullptr;
}

// Copes with a partly filled share and with a second call, since each pointer is tested and then
// cleared. The base pointer is not cleared, so nothing may call the store through it afterwards.
void T_TexterNodeShare::Give() {
  if (ownedLibrary != nullptr) Moruna_Free_j(ownedLibrary);
  ownedLibrary = nullptr;
  library = nullptr;
  if (node != nullptr) Moruna_Free_t(node);
  node = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Manage
// ---------------------------------------------------------------------------------------------

T_TexterManageSequencer* T_TexterManageSequencer::New(MorunaIterator* t, const MorunaPath* p, const char* s) {
  T_TexterManageSequencer* z = DefaultAllocator->New<T_TexterManageSequencer>();
  if (!z->share_.Take(t, p, s)) {
    DefaultAllocator->Delete(z);
    return nullptr;
  }
  try {
    z->Open();
  } catch (...) {
    DefaultAllocator->Delete(z);
    throw;
  }
  return z;
}

T_TexterManageSequencer::~T_TexterManageSequencer() {
  // Must come before Give: Close frees the store objects through the base block, which belongs to
  // the library share that Give returns.
  Close();
  share_.Give();
}

void T_TexterManageSequencer::Open() {
  const LibraryBase* base = share_.base;
  description_ = HtmlApi{base}.Html_AllocDescription();
  // Take has already resolved path and selector into the node, so both are null here.
  storeHandle_ = HtmlApi{base}.Html_AllocHandle_tps(share_.node, nullptr, nullptr);
  if (description_ != nullptr && storeHandle_ != nullptr) return;
  Close();
  Texter_RaiseStore(HtmlApi{base}.Html_LastError());
}

// Also runs after a half-finished Open, where either pointer may be null. Clearing them lets the
// destructor call it again without a double free.
void T_TexterManageSequencer::Close() {
  if (description_ != nullptr) HtmlApi{share_.base}.Html_Free_d(description_);
  description_ = nullptr;
  if (storeHandle_ != nullptr) HtmlApi{share_.base}.Html_Free_h(storeHandle_);
  storeHandle_ = nullptr;
}

void T_TexterManageSequencer::MakeLanguage(const char* language) {
  const LibraryBase* base = share_.base;
  // Both language operations reuse the one description, so each sets its language before handing
  // it to the store.
  if (HtmlApi{base}.Html_SetLanguage_ds(description_, language) == 0) Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
  if (HtmlApi{base}.Html_MakeLanguage_hd(storeHandle_, description_) != 0) return;
  // Read directly after the failed call, before another store call can change the last error.
  if (HtmlApi{base}.Html_LastError() == kStoreExists) Texter_RaiseFramework(MORUNA_ERR_EXISTS);
  Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
}

void T_TexterManageSequencer::RemoveLanguage(const char* language) {
  const LibraryBase* base = share_.base;
  if (HtmlApi{base}.Html_SetLanguage_ds(description_, language) == 0) Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
  if (HtmlApi{base}.Html_RemoveLanguage_hd(storeHandle_, description_) == 0) {
    Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
  }
}

// ---------------------------------------------------------------------------------------------
// Statistic
// ---------------------------------------------------------------------------------------------

T_TexterStatisticSequencer* T_TexterStatisticSequencer::New(MorunaIterator* t, const MorunaPath* p,
                                                            const char* s) {
  T_TexterStatisticSequencer* z = DefaultAllocator->New<T_TexterStatisticSequencer>();
  if (!z->share_.Take(t, p, s)) {
    DefaultAllocator->Delete(z);
    return nullptr;
  }
  try {
    z->Open();
  } catch (...) {
    DefaultAllocator->Delete(z);
    throw;
  }
  return z;
}

T_TexterStatisticSequencer::~T_TexterStatisticSequencer() {
  Close();
  share_.Give();
}

void T_TexterStatisticSequencer::Open() {
  const LibraryBase* base = share_.base;
  description_ = HtmlApi{base}.Html_AllocDescription();
  storeHandle_ = HtmlApi{base}.Html_AllocHandle_tps(share_.node, nullptr, nullptr);
  // Needs the handle; without one the pointer stays null and the test below fails the whole
  // opening.
  if (storeHandle_ != nullptr) storeSequencer_ = HtmlApi{base}.Html_AllocPlainSequencer_h(storeHandle_);
  if (description_ != nullptr && storeHandle_ != nullptr && storeSequencer_ != nullptr) return;
  Close();
  Texter_RaiseStore(HtmlApi{base}.Html_LastError());
}

void T_TexterStatisticSequencer::Close() {
  // Released before the handle it was made from.
  if (storeSequencer_ != nullptr) HtmlApi{share_.base}.Html_Free_z(storeSequencer_);
  storeSequencer_ = nullptr;
  if (description_ != nullptr) HtmlApi{share_.base}.Html_Free_d(description_);
  description_ = nullptr;
  if (storeHandle_ != nullptr) HtmlApi{share_.base}.Html_Free_h(storeHandle_);
  storeHandle_ = nullptr;
}

// The name is not kept here; NumOf and GetTime follow the selection because they ask the same
// store sequencer.
void T_TexterStatisticSequencer::SetLanguage(const char* language) {
  if (HtmlApi{share_.base}.Html_SetLanguage_zs(storeSequencer_, language) == 0) {
    Texter_RaiseFramework(MORUNA_ERR_UNKNOWN);
  }
}

int32_t T_TexterStatisticSequencer::NumOf() {
  // Only "all types" (0) and "text" (2) are counted; the store keeps no per-type counts.
  if (typeFilter_ != 0 && typeFilter_ != 2) return 0;
  // The condition goes to the store as it stands, including the initial -1.
  return HtmlApi{share_.base}.Html_Count_zi(storeSequencer_, conditionFilter_);
}

void T_TexterStatisticSequencer::SetType(int32_t type) {
  // A negative type wraps to a huge unsigned value: -1 becomes 4294967295, exceeds 8 and leaves
  // the filter alone. Type 3 is accepted, yet NumOf then gives 0.
  if (static_cast<uint32_t>(type) <= kLastType) typeFilter_ = type;
}

void T_TexterStatisticSequencer::SetCondition(int32_t condition) { conditionFilter_ = condition; }

double T_TexterStatisticSequencer::GetTime(int32_t which) {
  // Answered without asking the store.
  if (which != 1) return -1.0;
  return HtmlApi{share_.base}.Html_GetTime_zi(storeSequencer_, kChangeTimeMask);
}
