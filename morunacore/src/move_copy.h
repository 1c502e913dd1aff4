// move_copy.h — moving nodes to another place in the tree, reordering members, and copying subtrees.
//
// A move hands the node objects themselves from one member entry to another (nothing is copied);
// a copy duplicates values through each kind's Clone and rebuilds dirs member by member. Both
// refuse, before anything changes, a target that lies inside the subtree being moved or copied:
// the walk would otherwise never end or tear a node out of its own subtree. Errors travel as
// thrown database::error_type; the export frame turns them into public numbers.
#ifndef MORUNACORE_SRC_MOVE_COPY_H
#define MORUNACORE_SRC_MOVE_COPY_H

#include <cstdint>

namespace database {

class database_type;
class iterator_type;
class path_type;

/// Moves count consecutive members, starting at the positional address (t1, p1, s1, offset,
/// mode), to the target address (t2, p2, s2), whose last element (p2's elements followed by
/// those of s2) is the target name. count below 1 does nothing and looks at nothing.
/// - A free target name: the node becomes a new member of that name (no name in an anonymous dir).
/// - The name of the source itself: nothing is handed over (the placing still applies).
/// - An anonymous or multiname dir of that name (replace false): the node goes into it.
/// - Any member of that name with replace: the node takes its place, the old node is destroyed.
/// - A plain dir of that name (replace false): the node goes into it under its own name.
/// - Any other member of that name: internal error 12, nothing changed.
/// index and indexMode (both 0: no placing; indexMode -1 counts from the end) place the moved
/// nodes in the target dir. The source's dir is told of each removal, the member the target
/// iterator ends on once of the change. Errors: 4 for a missing source, target dir or an address
/// without a target name; 5 when the target dir cannot be entered; 18 when the source names no
/// member, when the target dir lies inside a moved node's subtree, or when the replaced node
/// holds the source (all before anything changes); 12 when a further node's name is taken; 20
/// when a run leaves its dir or a place lies outside the dir. Nodes moved before an error stay.
void Move(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t offset, int32_t mode,
          iterator_type* t2, const path_type* p2, const char* s2, int32_t index, int32_t indexMode, int32_t count,
          bool replace);

/// Moves the addressed member into gap k of its own dir (gaps 0 to the member count; gap k lies
/// in front of the member with index k): mode 1 k = pos, mode 0 k = index + pos, mode -1
/// k = count - pos; any other mode does nothing. A handle alone moves through its own iterator,
/// which still stands on the member afterwards. Unless its notifications are suppressed, the
/// member's watchers are told of the new place (also for k = index + 1, which keeps the order).
/// Errors: 4 for a missing node, 18 for an address that names a dir itself, 20 for a gap
/// outside 0 to the count (nothing moves).
void MovePosition(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t pos, int32_t mode);

/// Copies the node at the positional address (t1, p1, s1, offset, mode) to the target address
/// (t2, p2, s2): under the target name (the last element of p2's and s2's elements), into an
/// existing dir of that name, or, for a target without any element, into the target dir under
/// the source's own name (recursive: the members of a source dir straight into the target dir).
/// overwrite replaces existing members of the names written, recursive copies sub-dirs (without
/// it a copied dir keeps only its non-dir members), option1 has no effect. index and indexMode
/// place the copy (both 0: at the end). In an anonymous target dir count consecutive source
/// members are copied; elsewhere count beyond 1 has no effect, below 1 nothing happens. Copying
/// a node onto itself changes nothing and succeeds. One change is raised at the end. Errors: 4
/// missing source or target dir; 5 a dir that cannot be entered; 8 no parent where a target
/// without elements needs one; 12 a name taken without overwrite; 18 a sub-dir whose counterpart
/// has another type, a target inside the source's subtree or a replaced node that holds the
/// source (the top-level cases before anything changes), or a nameless recursive target with
/// overwrite; 13 a node whose kind cannot be copied (a part); 20 a run that leaves its dir.
/// Members copied before an error stay.
void Copy(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t offset, int32_t mode,
          iterator_type* t2, const path_type* p2, const char* s2, int32_t index, int32_t indexMode, int32_t count,
          bool option1, bool overwrite, bool recursive);

}  // namespace database

#endif  // MORUNACORE_SRC_MOVE_COPY_H
