// remove.cpp — taking one member, or a run of members, out of the tree.
//
// A run is removed without a notification per member: the watchers hear of it once, after the
// last member went, so a dir emptied member by member does not flood its subscribers.
#include "remove.h"

#include "error.h"
#include "iterator.h"
#include "lookup.h"
#include "queries.h"

namespace database {

void Remove(database_type& db, iterator_type* start, const path_type* p, const char* s, bool recursive) {
  address_iterator it = AddressIterator(db, start, p, s, true);
  // The root, or any dir addressed as itself, has no member entry to erase.
  if (!it->IsValid()) Throw(error_type::kBadArgument);
  it->Remove(recursive, true);
}

void RemoveRange(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t offset,
                 int32_t mode, int32_t count, bool recursive) {
  if (count <= 0) return;
  iterator_holder it(PositionalAddress(db, start, p, s, offset, mode, true));
  if (it.get() == nullptr) Throw(error_type::kNoNode);
  for (int32_t pass = 0; pass < count; ++pass) {
    if (!it->IsValid()) Throw(pass == 0 ? error_type::kBadArgument : error_type::kPositionOutside);
    it->Remove(recursive, false);
  }
  it->NotifyChanged();
}

}  // namespace database
