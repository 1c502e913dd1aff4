// exports_base.cpp — the exported base objects: make one, open an iterator on it, free it.
//
// A base lives in the object pool, outside the global tree. Freeing it after the database is gone
// does nothing: its nodes went with the framework allocator, and its block goes with the object
// pool when the library is unloaded.
#include "moruna.h"

#include "base/allocator.h"
#include "base_object.h"
#include "database_object.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"

using namespace database;

extern "C" MORUNA_API MorunaBase* Moruna_AllocBase(void) {
  return ExportFrame<MorunaBase*>(nullptr, [](database_type& db) { return WrapBase(AllocBase(db)); });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocIterator_b(MorunaBase* b) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type&) {
    // A missing base is an argument that does not fit the operation.
    if (b == nullptr) Throw(error_type::kBadArgument);
    MorunaIterator* h = iterator_handle::FromObject(AllocBaseIterator(UnwrapBase(b)));
    // No cell for the handle: a memory failure, never a failure that reads as success.
    if (h == nullptr) Allocator::Fail();
    return h;
  });
}

extern "C" MORUNA_API void Moruna_Free_b(MorunaBase* b) {
  ZeroLastError();
  if (b == nullptr || DbOrNull() == nullptr) return;
  FreeBase(UnwrapBase(b));
}
