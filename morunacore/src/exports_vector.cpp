// exports_vector.cpp — the exported in-place edits of bin and intvec values.
//
// Thin shells: unwrap the handles, run the edit in the export frame (1 on success, 0 with the last
// error set on failure). The two searches also leave -1 in the caller's result on failure, so a
// caller that forgets to test the result still never reads a stale offset as a hit.
#include "moruna_counted.h"

#include "database_object.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "kind_vector.h"
#include "path.h"
#include "typed_io.h"
#include "vector_edit.h"

using namespace database;

namespace {

// The intvec a handle alone stands on (see HandleMember), or null for the general way.
[[gnu::always_inline]] inline intvec_kind* HandleIntvec(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                        handle_member& member) {
  return HandleMember(t, p, s, member) ? ExactKind<intvec_kind>(member.node) : nullptr;
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_CheckoutBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                        int32_t offset, uint8_t* buffer, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    CheckoutBin(db, IteratorOf(t), UnwrapPath(p), s, offset, buffer, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_InsertBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      int32_t offset, const uint8_t* data, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    InsertBin(db, IteratorOf(t), UnwrapPath(p), s, offset, data, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_OverwriteBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                         int32_t offset, const uint8_t* data, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    OverwriteBin(db, IteratorOf(t), UnwrapPath(p), s, offset, data, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_RemoveBin_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     int32_t offset, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    RemoveBin(db, IteratorOf(t), UnwrapPath(p), s, offset, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_ResizeBin_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t length) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    ResizeBin(db, IteratorOf(t), UnwrapPath(p), s, length);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_FindBin_tpsiiisii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       int32_t start, int32_t count, int32_t step,
                                                       const uint8_t* pattern, int32_t patternLength,
                                                       int32_t* result) {
  int32_t found = -1;
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    found = FindBin(db, IteratorOf(t), UnwrapPath(p), s, start, count, step, pattern, patternLength);
    return 1;
  });
  if (result != nullptr) *result = ok != 0 ? found : -1;
  return ok;
}

namespace {

// Moruna_CheckoutInt_tpsisi's general way, out of line: the short way then needs no frame.
[[gnu::noinline]] int32_t CheckoutIntInFrame(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                             int32_t* buffer, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    handle_member member;
    if (intvec_kind* v = HandleIntvec(t, p, s, member)) {
      v->CheckoutRange(offset, buffer, count);
    } else {
      CheckoutInt(db, IteratorOf(t), UnwrapPath(p), s, offset, buffer, count);
    }
    return 1;
  });
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_CheckoutInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                        int32_t offset, int32_t* buffer, int32_t count) {
  // The stores read their tables this way, a window at a time: a handle alone on an intvec
  // member and a range inside it, which normalises to itself and cannot fail. Anything else (an
  // address, a range from the end or outside, no database) takes the frame.
  if (offset >= 0 && count > 0 && buffer != nullptr && DbOrNull() != nullptr) {
    handle_member member;
    if (const intvec_kind* v = HandleIntvec(t, p, s, member)) {
      const packed_int_array& elements = v->elements();
      if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) <= elements.count()) {
        elements.CopyOut(static_cast<uint32_t>(offset), static_cast<uint32_t>(count), buffer);
        FrameError(0);
        return 1;
      }
    }
  }
  return CheckoutIntInFrame(t, p, s, offset, buffer, count);
}

extern "C" MORUNA_API int32_t Moruna_InsertInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      int32_t offset, const int32_t* data, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    handle_member member;
    if (intvec_kind* v = HandleIntvec(t, p, s, member)) {
      v->InsertRange(offset, data, count);
      member.at->Written(v);
    } else {
      InsertInt(db, IteratorOf(t), UnwrapPath(p), s, offset, data, count);
    }
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_AppendInt_tpssii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     const int32_t* data, int32_t count, int32_t* size) {
  int32_t after = 0;
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    handle_member member;
    if (intvec_kind* v = HandleIntvec(t, p, s, member)) {
      v->InsertRange(static_cast<int32_t>(v->elements().count()), data, count);
      member.at->Written(v);
      after = static_cast<int32_t>(v->elements().count());
    } else {
      // The general way counts before and after: the insert itself tells no length.
      InsertInt(db, IteratorOf(t), UnwrapPath(p), s, ReadSize(db, IteratorOf(t), UnwrapPath(p), s), data, count);
      after = ReadSize(db, IteratorOf(t), UnwrapPath(p), s);
    }
    return 1;
  });
  if (size != nullptr) *size = ok != 0 ? after : 0;
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_OverwriteInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                         int32_t offset, const int32_t* data, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    handle_member member;
    if (intvec_kind* v = HandleIntvec(t, p, s, member)) {
      v->OverwriteRange(offset, data, count);
      member.at->Written(v);
    } else {
      OverwriteInt(db, IteratorOf(t), UnwrapPath(p), s, offset, data, count);
    }
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_RemoveInt_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     int32_t offset, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    RemoveInt(db, IteratorOf(t), UnwrapPath(p), s, offset, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_ResizeInt_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t length) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    ResizeInt(db, IteratorOf(t), UnwrapPath(p), s, length);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_FindInt_tpsiiisii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       int32_t start, int32_t count, int32_t step,
                                                       const int32_t* pattern, int32_t patternLength,
                                                       int32_t* result) {
  int32_t found = -1;
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    found = FindInt(db, IteratorOf(t), UnwrapPath(p), s, start, count, step, pattern, patternLength);
    return 1;
  });
  if (result != nullptr) *result = ok != 0 ? found : -1;
  return ok;
}
