// remove.h — taking one member, or a run of members, out of the tree.
//
// Removal erases a member with its whole subtree; a dir that still has members goes only with the
// recursive flag. Errors travel as thrown database::error_type: 4 for a missing node, 5 when a
// member on the way to a positional address cannot be entered, 7 for a non-empty dir without the
// recursive flag, 18 when the address names a dir itself instead of a member, and 20 when a run
// reaches the end of its dir.
#ifndef MORUNACORE_SRC_REMOVE_H
#define MORUNACORE_SRC_REMOVE_H

#include <cstdint>

namespace database {

class database_type;
class iterator_type;
class path_type;

/// Removes the addressed member. A handle alone removes through its own iterator, which then
/// stands on the member that followed (or at the end), so a caller can remove while walking a
/// dir. The dir's watchers are told unless the handle's notifications are suppressed.
void Remove(database_type& db, iterator_type* start, const path_type* p, const char* s, bool recursive);

/// Removes count consecutive members from the positional address (queries.h) on. count 0 or
/// less does nothing, without looking at the address. The first pass that stands on no member
/// raises 18, a later one 20; the members removed before stay removed and no change is raised.
/// After a complete run one change is raised: a set change on the member that followed the run,
/// or a new change on the dir when the run ended at its end.
void RemoveRange(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t offset,
                 int32_t mode, int32_t count, bool recursive);

}  // namespace database

#endif  // MORUNACORE_SRC_REMOVE_H
