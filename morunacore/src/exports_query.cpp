// exports_query.cpp — the exported node queries.
//
// Thin shells over queries.h in the export frame. A query that fails answers its export's failure
// value with the last error set: 0 for the yes-or-no questions, -1 for counts and positions, and
// 1 for Moruna_IsEmpty_tps, so a caller that does not look at the last error treats a dir it
// cannot reach as empty. The existence questions answer 0 with last error 0 for a missing node.
#include "moruna.h"

#include "driver.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "path.h"
#include "queries.h"

using namespace database;

namespace {

// Gives the yes-or-no exports exactly 1 or 0. Counts and positions bypass it, because it would
// flatten a count of 5 to 1.
int32_t Answer(bool b) { return b ? 1 : 0; }

}  // namespace

// A 0 has two readings, no such node or a failed query, and only the last error tells them apart,
// so it has to be read before another export changes it.
extern "C" MORUNA_API int32_t Moruna_IsExists_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0,
                              [&](database_type& db) { return Answer(IsExists(db, IteratorOf(t), UnwrapPath(p), s)); });
}

extern "C" MORUNA_API int32_t Moruna_IsParentExists_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(
      0, [&](database_type& db) { return Answer(IsParentExists(db, IteratorOf(t), UnwrapPath(p), s)); });
}

// Unlike the form without numbers, this one calls IsExistsAt, with offset and mode passed on as
// given.
extern "C" MORUNA_API int32_t Moruna_IsExists_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t offset, int32_t mode) {
  return ExportFrame<int32_t>(
      0, [&](database_type& db) { return Answer(IsExistsAt(db, IteratorOf(t), UnwrapPath(p), s, offset, mode)); });
}

extern "C" MORUNA_API int32_t Moruna_IsRoot_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0,
                              [&](database_type& db) { return Answer(IsRoot(db, IteratorOf(t), UnwrapPath(p), s)); });
}

extern "C" MORUNA_API int32_t Moruna_IsDir_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0, [&](database_type& db) { return Answer(IsDir(db, IteratorOf(t), UnwrapPath(p), s)); });
}

extern "C" MORUNA_API int32_t Moruna_IsLink_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0,
                              [&](database_type& db) { return Answer(IsLink(db, IteratorOf(t), UnwrapPath(p), s)); });
}

extern "C" MORUNA_API int32_t Moruna_IsAnonymous_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(
      0, [&](database_type& db) { return Answer(IsAnonymous(db, IteratorOf(t), UnwrapPath(p), s)); });
}

// The type to compare with comes as a handle and is unwrapped inside the frame, so an error thrown
// there also ends as 0.
extern "C" MORUNA_API int32_t Moruna_IsType_tpsy(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                 const MorunaType* y) {
  return ExportFrame<int32_t>(
      0, [&](database_type& db) { return Answer(IsType(db, IteratorOf(t), UnwrapPath(p), s, UnwrapType(y))); });
}

// Because failure answers 1 here, a 0 is the firm answer: the query ran and found the dir not
// empty. A caller that acts on a 1 should look at the last error first.
extern "C" MORUNA_API int32_t Moruna_IsEmpty_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(1,
                              [&](database_type& db) { return Answer(IsEmpty(db, IteratorOf(t), UnwrapPath(p), s)); });
}

// The count is returned as it is. Failure needs -1 because 0 is a real result, the count of a dir
// without members.
extern "C" MORUNA_API int32_t Moruna_GetMembers_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(-1, [&](database_type& db) { return GetMembers(db, IteratorOf(t), UnwrapPath(p), s); });
}

extern "C" MORUNA_API int32_t Moruna_Position_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  // The mode is fixed at 1, so this equals Moruna_Position_tpsi called with mode 1. It is not the
  // 0 that the short move and copy exports fill in for their modes.
  return ExportFrame<int32_t>(-1, [&](database_type& db) { return Position(db, IteratorOf(t), UnwrapPath(p), s, 1); });
}

extern "C" MORUNA_API int32_t Moruna_Position_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   int32_t mode) {
  return ExportFrame<int32_t>(-1,
                              [&](database_type& db) { return Position(db, IteratorOf(t), UnwrapPath(p), s, mode); });
}

// Each address brings its own up number, up1 for the first and up2 for the second. They are passed
// as numbers, not turned into flags, so 1 and 2 stay different requests. A 0 can mean unequal
// addresses or a failure, told apart by the last error.
extern "C" MORUNA_API int32_t Moruna_IsEqual_tpsitpsi(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                      int32_t up1, MorunaIterator* t2, const MorunaPath* p2,
                                                      const char* s2, int32_t up2) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    return Answer(
        IsEqualAddresses(db, IteratorOf(t1), UnwrapPath(p1), s1, up1, IteratorOf(t2), UnwrapPath(p2), s2, up2));
  });
}

// Has one address with one up number; the other side is a type, given by y and typeName together,
// and both are handed to IsEqualType.
extern "C" MORUNA_API int32_t Moruna_IsEqual_tpsiys(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t up,
                                                    const MorunaType* y, const char* typeName) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    return Answer(IsEqualType(db, IteratorOf(t), UnwrapPath(p), s, up, UnwrapType(y), typeName));
  });
}

extern "C" MORUNA_API int32_t Moruna_IsInfinite_tpstps(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                       MorunaIterator* t2, const MorunaPath* p2, const char* s2) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // The two addresses are passed in the caller's order, first t1, p1, s1 and then t2, p2, s2.
    // Both have the same parameter types, so exchanging them would compile while asking a
    // different question.
    return Answer(IsInfinite(db, IteratorOf(t1), UnwrapPath(p1), s1, IteratorOf(t2), UnwrapPath(p2), s2));
  });
}
