// exports_iterator.cpp — the exports of iterator handles: make, copy, move, compare and free.
//
// The makers run in the export frame. The exports that only move or compare a handle's own
// iterator have none: they clear the last error first and return what the iterator answers, since
// nothing they call raises an error. A null handle there answers false.
#include <cstdint>

#include "driver.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "kind_vector.h"
#include "lookup.h"
#include "moruna.h"
#include "moruna_cursor.h"
#include "name.h"
#include "path.h"
#include "queries.h"
#include "typed_io.h"
#include "vector_edit.h"

using namespace database;

namespace {

// A handle an export has made, freed again when a later step of the export throws; the export
// empties it once the handle is handed out.
struct HandleGuard {
  MorunaIterator* h;
  ~HandleGuard() { iterator_handle::Free(h); }
};

}  // namespace

// Asking for an iterator on a member that may not be there is how callers find out whether it is;
// the miss is an answer, not an exception.
extern "C" MORUNA_API MorunaIterator* Moruna_AllocIterator_tps(MorunaIterator* t, const MorunaPath* p,
                                                               const char* s) {
  return ExportFrameMiss<MorunaIterator*>(nullptr, [&](database_type& db, int32_t& miss) {
    return iterator_handle::TryAlloc(db, t, UnwrapPath(p), s, true, &miss);
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocIntVec_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                               int32_t quiet, int32_t* size) {
  if (size != nullptr) *size = 0;
  return ExportFrameMiss<MorunaIterator*>(nullptr, [&](database_type& db, int32_t& miss) {
    MorunaIterator* h = iterator_handle::TryAlloc(db, t, UnwrapPath(p), s, true, &miss);
    if (h == nullptr) return h;
    // The handle goes again with whatever the checks below throw.
    HandleGuard owned{h};
    int32_t length = 0;
    handle_member member;
    if (const intvec_kind* v = HandleMember(h, nullptr, nullptr, member) ? ExactKind<intvec_kind>(member.node)
                                                                         : nullptr) {
      // An int vector itself: its size and an empty read are what the two requests would answer.
      length = static_cast<int32_t>(v->elements().count());
    } else {
      iterator_type* it = IteratorOf(h);
      length = ReadSize(db, it, nullptr, nullptr);
      if (length < 0) Throw(error_type::kNotSupported);
      CheckoutInt(db, it, nullptr, nullptr, 0, nullptr, 0);
    }
    if (quiet != 0) IteratorOf(h)->Suppress(false);
    owned.h = nullptr;
    if (size != nullptr) *size = length;
    return h;
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocDirCursor_tpsit(MorunaIterator* t, const MorunaPath* p,
                                                                  const char* s, int32_t quiet,
                                                                  MorunaIterator** cursor) {
  if (cursor != nullptr) *cursor = nullptr;
  return ExportFrameMiss<MorunaIterator*>(nullptr, [&](database_type& db, int32_t& miss) -> MorunaIterator* {
    MorunaIterator* h = iterator_handle::TryAlloc(db, t, UnwrapPath(p), s, true, &miss);
    if (h == nullptr) return h;
    HandleGuard owned{h};
    iterator_type* it = IteratorOf(h);
    // A node that is no dir, or a test or a copy that fails, answers null with last error 0, as
    // the three calls answer once their caller has freed the handle again.
    bool dir = false;
    try {
      dir = IsDir(db, it, nullptr, nullptr);
    } catch (...) {
      dir = false;
    }
    if (!dir) return nullptr;
    if (quiet != 0) it->Suppress(false);
    MorunaIterator* copy = nullptr;
    try {
      copy = iterator_handle::Clone(db, h);
    } catch (...) {
      copy = nullptr;
    }
    if (copy == nullptr) return nullptr;
    owned.h = nullptr;
    if (cursor != nullptr) {
      *cursor = copy;
    } else {
      iterator_handle::Free(copy);
    }
    return h;
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocIterator_tpsi(MorunaIterator* t, const MorunaPath* p,
                                                                const char* s, int32_t enter) {
  return ExportFrameMiss<MorunaIterator*>(nullptr, [&](database_type& db, int32_t& miss) {
    return iterator_handle::TryAlloc(db, t, UnwrapPath(p), s, enter != 0, &miss);
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocIterator_tpsiii(MorunaIterator* t, const MorunaPath* p,
                                                                  const char* s, int32_t offset, int32_t mode,
                                                                  int32_t enter) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type& db) {
    return iterator_handle::AllocAt(db, t, UnwrapPath(p), s, offset, mode, enter != 0);
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_Clone_t(MorunaIterator* t) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type& db) { return iterator_handle::Clone(db, t); });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocParent_ti(MorunaIterator* t, int32_t up) {
  return ExportFrame<MorunaIterator*>(nullptr,
                                      [&](database_type& db) { return iterator_handle::AllocParent(db, t, up); });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocEnter_t(MorunaIterator* t) {
  return ExportFrame<MorunaIterator*>(nullptr,
                                      [&](database_type& db) { return iterator_handle::AllocEnter(db, t); });
}

extern "C" MORUNA_API MorunaType* Moruna_AllocType_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<MorunaType*>(nullptr, [&](database_type& db) {
    address_iterator it = AddressIterator(db, IteratorOf(t), UnwrapPath(p), s, false);
    type_object type = it->Type();
    if (type == nullptr || *type == nullptr) Throw(error_type::kNoNode);
    return NewTypeSlot(*type);
  });
}

extern "C" MORUNA_API void Moruna_Free_t(MorunaIterator* t) {
  ZeroLastError();
  iterator_handle::Free(t);
}

extern "C" MORUNA_API int32_t Moruna_IsEqual_tt(MorunaIterator* t1, MorunaIterator* t2) {
  ZeroLastError();
  iterator_type* a = IteratorOf(t1);
  iterator_type* b = IteratorOf(t2);
  if (a == nullptr || b == nullptr) return 0;
  return a->IsEqual(b) ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Begin_t(MorunaIterator* t) {
  ZeroLastError();
  iterator_type* it = IteratorOf(t);
  return it != nullptr && it->Begin() ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Begin_ti(MorunaIterator* t, int32_t index) {
  ZeroLastError();
  iterator_type* it = IteratorOf(t);
  return it != nullptr && it->BeginAt(index) ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Begin_tii(MorunaIterator* t, int32_t offset, int32_t mode) {
  ZeroLastError();
  return iterator_handle::BeginIndex(t, offset, mode) ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Next_t(MorunaIterator* t) {
  ZeroLastError();
  iterator_type* it = IteratorOf(t);
  return it != nullptr && it->Next() ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Find_ts(MorunaIterator* t, const char* name) {
  ZeroLastError();
  iterator_type* it = IteratorOf(t);
  if (it == nullptr) return 0;
  try {
    name_type sought(name);
    return it->Find(&sought) ? 1 : 0;
  } catch (...) {
    // Copying the name is the one step here that can run out of memory.
    SetPublicError(1);
    return 0;
  }
}

extern "C" MORUNA_API int32_t Moruna_Find_tpi(MorunaIterator* t, const MorunaPath* p, int32_t i) {
  ZeroLastError();
  return iterator_handle::FindElement(t, UnwrapPath(p), i) ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_Match_ts(MorunaIterator* t, const char* pattern) {
  ZeroLastError();
  iterator_type* it = IteratorOf(t);
  if (it == nullptr || pattern == nullptr) return 0;
  return it->Match(pattern) ? 1 : 0;
}
