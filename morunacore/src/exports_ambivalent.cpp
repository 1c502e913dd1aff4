// exports_ambivalent.cpp — the exports that make and fill ambivalent iterator handles.
//
// Both are thin shells over the handle operations in the common export frame. The handle they
// make is an ordinary iterator handle: every other iterator export works on it.
#include <cstdint>

#include "export_frame.h"
#include "iterator_handle.h"
#include "moruna.h"
#include "path.h"

using namespace database;

extern "C" MORUNA_API MorunaIterator* Moruna_AllocAmbivalentIterator(void) {
  return ExportFrame<MorunaIterator*>(nullptr,
                                      [&](database_type& db) { return iterator_handle::AllocAmbivalent(db); });
}

extern "C" MORUNA_API int32_t Moruna_AddAmbivalentIterator_ttps(MorunaIterator* a, MorunaIterator* t,
                                                                const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    return iterator_handle::AddAmbivalent(db, a, t, UnwrapPath(p), s) ? 1 : 0;
  });
}
