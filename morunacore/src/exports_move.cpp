// exports_move.cpp — the exported moves, repositions and copies of nodes.
//
// Thin shells over move_copy.h: unwrap the handles, turn the integer options into flags (any
// non-zero value is true) and run the operation in the export frame, which answers 1 or 0 with
// the last error.
#include "moruna.h"

#include "export_frame.h"
#include "iterator_handle.h"
#include "move_copy.h"
#include "path.h"

using namespace database;

// The answer says only whether the move ran: 1 is returned once Move comes back without throwing,
// and an error thrown by Move or by unwrapping a handle ends in the frame's 0.
extern "C" MORUNA_API int32_t Moruna_Move_tpsiitpsiiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                       int32_t offset, int32_t mode, MorunaIterator* t2,
                                                       const MorunaPath* p2, const char* s2, int32_t index,
                                                       int32_t indexMode, int32_t count, int32_t replace) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // Offset, mode, index, indexMode and count go on unchanged and unchecked, so their ranges are
    // for Move to judge. All five are int32_t, so two of them swapped here would still compile.
    Move(db, IteratorOf(t1), UnwrapPath(p1), s1, offset, mode, IteratorOf(t2), UnwrapPath(p2), s2, index, indexMode,
         count, replace != 0);
    return 1;
  });
}

// The short form for a single node: it makes the call of the long form with offset, mode, index
// and indexMode 0 and count 1. A replace of 5, for example, reaches Move as 0, 0 for the source,
// 0, 0, 1 for the target, then true.
extern "C" MORUNA_API int32_t Moruna_Move_tpstpsi(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                  MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                                  int32_t replace) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Move(db, IteratorOf(t1), UnwrapPath(p1), s1, 0, 0, IteratorOf(t2), UnwrapPath(p2), s2, 0, 0, 1, replace != 0);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MovePosition_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                        int32_t position, int32_t mode) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // Takes one address only; position and mode are numbers, not flags, so a mode of 2 arrives as
    // 2.
    MovePosition(db, IteratorOf(t), UnwrapPath(p), s, position, mode);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Copy_tpsiitpsiiiiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                         int32_t offset, int32_t mode, MorunaIterator* t2,
                                                         const MorunaPath* p2, const char* s2, int32_t index,
                                                         int32_t indexMode, int32_t count, int32_t option1,
                                                         int32_t overwrite, int32_t recursive) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // The three flags sit side by side as bools, so their order must stay option1, overwrite,
    // recursive; a swap would compile without a word.
    Copy(db, IteratorOf(t1), UnwrapPath(p1), s1, offset, mode, IteratorOf(t2), UnwrapPath(p2), s2, index, indexMode,
         count, option1 != 0, overwrite != 0, recursive != 0);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Copy_tpstpsiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                                    MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                                    int32_t option1, int32_t overwrite, int32_t recursive) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // The fixed numbers are those of the short move, 0, 0 and 0, 0, 1, while all three flags stay
    // the caller's choice.
    Copy(db, IteratorOf(t1), UnwrapPath(p1), s1, 0, 0, IteratorOf(t2), UnwrapPath(p2), s2, 0, 0, 1, option1 != 0,
         overwrite != 0, recursive != 0);
    return 1;
  });
}
