// store_library.cpp — opening, cloning and releasing the object-store library reference.
#include "store_library.h"

#include <utility>

// Keeps one open-library record together with its base block, through which the store operations
// are called. Opening and cloning wrap a new record, a move hands it over and leaves the source
// empty, and Reset, also run by the destructor, frees it.
T_StoreLibrary::T_StoreLibrary(MorunaLibrary* record) : record_(record) {
  if (record_ != nullptr) base_ = Moruna_LibraryBase_j(record_);
}

T_StoreLibrary::~T_StoreLibrary() { Reset(); }

T_StoreLibrary::T_StoreLibrary(T_StoreLibrary&& other) noexcept
    : record_(std::exchange(other.record_, nullptr)), base_(std::exchange(other.base_, nullptr)) {}

T_StoreLibrary& T_StoreLibrary::operator=(T_StoreLibrary&& other) noexcept {
  // Without this test a self-move would free the record and end up empty.
  if (this != &other) {
    Reset();
    record_ = std::exchange(other.record_, nullptr);
    base_ = std::exchange(other.base_, nullptr);
  }
  return *this;
}

T_StoreLibrary T_StoreLibrary::OpenByType() { return T_StoreLibrary(Moruna_OpenLibrary_ys(nullptr, STORE_TYPE_NAME)); }

T_StoreLibrary T_StoreLibrary::OpenFor(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return T_StoreLibrary(Moruna_OpenLibrary_tps(t, p, s));
}

T_StoreLibrary T_StoreLibrary::Clone() const {
  return record_ != nullptr ? T_StoreLibrary(Moruna_Clone_j(record_)) : T_StoreLibrary();
}

void T_StoreLibrary::Reset() {
  // Tests the record, not the base block, so a record that came without a block is still freed.
  if (record_ != nullptr) Moruna_Free_j(record_);
  record_ = nullptr;
  base_ = nullptr;
}

StoreSequencer* T_StoreLibrary::AllocSequencer(StoreSequencerKind kind, MorunaIterator* t, const MorunaPath* p,
                                               const char* s) const {
  if (base_ == nullptr) return nullptr;
  switch (kind) {
    case StoreSequencerKind::Append:
      return api().Store_AllocAppendSequencer_tps(t, p, s);
    case StoreSequencerKind::Read:
      return api().Store_AllocReadSequencer_tps(t, p, s);
    case StoreSequencerKind::Modify:
      return api().Store_AllocModifySequencer_tps(t, p, s);
    case StoreSequencerKind::LineRead:
      return api().Store_AllocLineReadSequencer_tps(t, p, s);
  }
  // Reached only by a kind outside the four enumerators.
  return nullptr;
}

void T_StoreLibrary::FreeSequencer(StoreSequencer* z) const {
  // Sequencers must be freed before Reset: once the base block is gone, this call does nothing.
  if (z != nullptr && base_ != nullptr) api().Store_Free_z(z);
}
