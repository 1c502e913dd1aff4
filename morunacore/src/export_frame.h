// export_frame.h — the one frame every exported function of the framework runs its operation in.
//
// No exception leaves the library: an internal error becomes its public number in the last error,
// anything else becomes 1, and the export returns its failure value. On success the last error is
// set to 0 after the operation, so a number a callback stored during a successful call does not
// survive it. Exports that only move or compare iterators run without a frame: they set 0 first.
#ifndef MORUNACORE_SRC_EXPORT_FRAME_H
#define MORUNACORE_SRC_EXPORT_FRAME_H

#include "database_object.h"
#include "error.h"

namespace database {

// The frame's own stores of the last error: inline, since every export ends in one.
inline void FrameError(int32_t publicNumber) { Errors().lastError = publicNumber; }

/// Runs op(database) and returns its result with last error 0; on an internal error stores its
/// public number, on anything else 1, and returns failure. Without a database the call fails with
/// 1 and op does not run.
template <class R, class Op>
R ExportFrame(R failure, Op&& op) {
  try {
    database_type* db = DbOrNull();
    if (db == nullptr) {
      FrameError(1);
      return failure;
    }
    R result = op(*db);
    FrameError(0);
    return result;
  } catch (const error_type& e) {
    SetLastError(e);
  } catch (...) {
    FrameError(1);
  }
  return failure;
}

/// As ExportFrame, for operations that meet an expected miss (asking for a member that is not
/// there) on the normal path: op(database, miss) sets miss to an internal error instead of throwing
/// it, and the frame stores it as the last error and returns failure exactly as for a thrown one.
template <class R, class Op>
R ExportFrameMiss(R failure, Op&& op) {
  int32_t miss = 0;
  R result = ExportFrame<R>(failure, [&](database_type& db) { return op(db, miss); });
  if (miss != 0) {
    SetLastError(error_type(miss));
    return failure;
  }
  return result;
}

/// The frame of a void operation.
template <class Op>
void ExportFrameVoid(Op&& op) {
  try {
    database_type* db = DbOrNull();
    if (db == nullptr) {
      FrameError(1);
      return;
    }
    op(*db);
    FrameError(0);
  } catch (const error_type& e) {
    SetLastError(e);
  } catch (...) {
    FrameError(1);
  }
}

/// The start of an export without a frame: the last error becomes 0 before it acts.
inline void ZeroLastError() { FrameError(0); }

}  // namespace database

#endif  // MORUNACORE_SRC_EXPORT_FRAME_H
