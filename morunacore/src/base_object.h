// base_object.h — base objects: private trees that belong to no dir of the global tree.
//
// A base object is a node of the "part" kind that holds one empty dir, the base's root dir, and is
// itself no member of any dir, so no path from the global root reaches what is built below it.
// Callers build scratch data in it through iterators made on its root dir and throw it away as a
// whole. Base objects come from the framework's object pool.
#ifndef MORUNACORE_SRC_BASE_OBJECT_H
#define MORUNACORE_SRC_BASE_OBJECT_H

#include "database_object.h"
#include "kind_part.h"
#include "moruna.h"

namespace database {

/// A private base: a part node that no dir holds, around a new empty dir.
class base_type : public part_kind {
 public:
  /// A new empty dir becomes the root; its parent link points back to the base. Throws
  /// OutOfMemoryError when the dir cannot be made.
  explicit base_type(database_type& db);
  /// The part's store goes, and with it the root dir and everything below it. Iterators still
  /// standing inside are not looked for: the caller frees them first.
  ~base_type() override = default;

  /// A base is the top of its own tree (a mounted part is not).
  bool IsRoot() const override { return true; }
};

/// A new base object from the object pool. Throws OutOfMemoryError.
base_type* AllocBase(database_type& db);
/// Destroys a base and returns it to the object pool; null is ignored.
void FreeBase(base_type* base);
/// A new iterator at the end of the base's root dir; the caller owns it.
iterator_type* AllocBaseIterator(base_type* base);

inline MorunaBase* WrapBase(base_type* b) { return reinterpret_cast<MorunaBase*>(b); }
inline base_type* UnwrapBase(MorunaBase* b) { return reinterpret_cast<base_type*>(b); }

}  // namespace database

#endif  // MORUNACORE_SRC_BASE_OBJECT_H
