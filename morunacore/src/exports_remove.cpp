// exports_remove.cpp — the exported removals of one member and of a run of members.
//
// Thin shells over remove.h: unwrap the handles, normalise the recursive flag (any non-zero value
// is true) and run the removal in the export frame, which answers 1 or 0 with the last error.
#include "moruna.h"

#include "export_frame.h"
#include "iterator_handle.h"
#include "path.h"
#include "remove.h"

using namespace database;

extern "C" MORUNA_API int32_t Moruna_Remove_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                 int32_t recursive) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Remove(db, IteratorOf(t), UnwrapPath(p), s, recursive != 0);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Remove_tpsiiii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t offset, int32_t mode, int32_t count, int32_t recursive) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    RemoveRange(db, IteratorOf(t), UnwrapPath(p), s, offset, mode, count, recursive != 0);
    return 1;
  });
}
