// change_count.h — the count of the tree's changes (Moruna_ChangeCount).
//
// A part of the library's state (framework_state::changes, database.h): never reset, not even
// with the database.
#ifndef MORUNACORE_SRC_CHANGE_COUNT_H
#define MORUNACORE_SRC_CHANGE_COUNT_H

#include <cstdint>

namespace database {

// Bound to the library's state at constant initialisation (database.cpp).
extern uint64_t& g_changes;

/// Counts one change of the tree. Every path that changes a node's value, members, name or
/// place, or makes, loads or destroys a node, calls it, notifying or not.
inline void NoteTreeChange() { ++g_changes; }
/// n changes at once, for a path that destroyed as many parts of the tree in one go.
inline void NoteTreeChanges(uint64_t n) { g_changes += n; }

}  // namespace database

#endif  // MORUNACORE_SRC_CHANGE_COUNT_H
