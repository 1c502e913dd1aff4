// resolve_state.h — the path walk's part of the library's state (framework_state::resolve,
// database.h).
#ifndef MORUNACORE_SRC_RESOLVE_STATE_H
#define MORUNACORE_SRC_RESOLVE_STATE_H

#include <cstdint>

namespace database {

struct resolve_state {
  /// Nesting of link-target walks while a path is resolved (resolve.cpp): a chain too deep is
  /// taken for a cycle.
  int32_t containerDepth = 0;
};

// Bound to the library's state at constant initialisation (database.cpp).
extern resolve_state& g_resolve;

/// The path walk's part of the library's state.
inline resolve_state& ResolveState() { return g_resolve; }

}  // namespace database

#endif  // MORUNACORE_SRC_RESOLVE_STATE_H
