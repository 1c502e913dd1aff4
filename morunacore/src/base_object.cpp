// base_object.cpp — base objects: private trees that belong to no dir of the global tree.
//
// The base answers IsPart, so the parent walk of an iterator in its root dir climbs into the base
// and, finding no parent above it, stops there: the root dir of a base is a root like the global
// one, and nothing inside can climb out into the global tree.
#include "base_object.h"

#include "database_object.h"
#include "dir.h"
#include "error.h"
#include "iterator.h"
#include "memory_state.h"

namespace database {

base_type::base_type(database_type& db) : part_kind(&db.drivers(), &db) { SetRoot(NewNode<dir_type>()); }

base_type* AllocBase(database_type& db) { return ObjectPool().New<base_type>(db); }

void FreeBase(base_type* base) {
  if (base != nullptr) ObjectPool().Delete(base);
}

iterator_type* AllocBaseIterator(base_type* base) {
  iterator_type* it = base->AllocIterator(nullptr);
  if (it == nullptr) Throw(error_type::kNoNode);
  return it;
}

}  // namespace database
