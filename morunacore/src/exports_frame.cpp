// exports_frame.cpp — the library-frame exports: use-counted start and end, info, last error.
#include "moruna.h"

#include "change_count.h"
#include "database.h"
#include "database_object.h"
#include "error.h"
#include "kinds.h"

using namespace database;

extern "C" MORUNA_API int32_t Moruna_Init(void) {
  // A library whose attach failed has no state to build on.
  if (Framework().attachFailed) return 0;
  if (Framework().useCount++ > 0) return Framework().db != nullptr ? 1 : 0;
  try {
    InitDatabase();
    for (kind_registration reg : kBuiltinKinds) reg(Db());
    // A new database: whatever a caller kept of the one before is no longer the tree.
    NoteTreeChange();
    return 1;
  } catch (...) {
    // Nothing half-built stays behind; exports then fail until a fresh start.
    CleanupDatabase();
    return 0;
  }
}

extern "C" MORUNA_API void Moruna_Cleanup(void) {
  // An unmatched call is a caller error; it must not drive the count below 0.
  if (Framework().useCount <= 0) return;
  if (--Framework().useCount == 0) {
    CleanupDatabase();
    NoteTreeChange();
  }
}

extern "C" MORUNA_API int32_t Moruna_Info_i(int32_t query) {
  if (query == 1) return 1;
  if (query == 2) return 2;
  return 0;
}

extern "C" MORUNA_API int32_t Moruna_LastError(void) { return Errors().lastError; }

extern "C" MORUNA_API void Moruna_Debug(int32_t flag) { Framework().debug = flag; }

extern "C" MORUNA_API uint64_t Moruna_ChangeCount(void) { return Framework().changes; }
