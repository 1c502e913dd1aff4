// resolve.h — the generic path-walk step that the tree iterator's ResolveStep performs.
//
// Path resolution walks a node address one element at a time; each iterator kind performs one
// step of the walk, and the dir's tree iterator (and every kind that does not walk in its own way)
// uses this generic step.
#ifndef MORUNACORE_SRC_RESOLVE_H
#define MORUNACORE_SRC_RESOLVE_H

namespace database {

class iterator_type;
class resolver_type;

/// One generic step of resolver's walk, starting at it; true when the walk is done.
bool ResolveGeneric(iterator_type* it, resolver_type& resolver);

}  // namespace database

#endif  // MORUNACORE_SRC_RESOLVE_H
