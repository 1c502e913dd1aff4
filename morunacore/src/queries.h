// queries.h — the questions asked of one addressed node, and the positional address.
//
// Existence, kind tests, position, member count, equality of two addresses or of a node's type,
// and the ancestry test that guards copies and moves. Each takes the database first and a node
// address (start iterator or null, path or null, member name or null), as the exports pass them.
// None of them changes the tree, and none moves or destroys a handle's own iterator. Errors travel
// as thrown database::error_type; the export frame turns them into public numbers.
#ifndef MORUNACORE_SRC_QUERIES_H
#define MORUNACORE_SRC_QUERIES_H

#include <cstdint>

#include "name.h"

namespace database {

class database_type;
class iterator_type;
class path_type;

/// True when the address names a node; a missing node (internal error 4) answers false, every
/// other error of the resolution passes through.
bool IsExists(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// True when the node that holds, or would hold, the addressed node exists (resolution up to the
/// last element); a missing node answers false, other errors pass through.
bool IsParentExists(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// True when the positional address gives a node; a missing node answers false; a member on the
/// way that cannot be entered raises internal error 5.
bool IsExistsAt(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t offset,
                int32_t mode);

/// True when the address designates a root dir itself: the global root or a base's root dir. A
/// position on a member is never a root. Internal error 4 for a missing node.
bool IsRoot(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// The designated node's kind tests (links are not followed); internal error 4 when missing.
bool IsDir(database_type& db, iterator_type* start, const path_type* p, const char* s);
bool IsLink(database_type& db, iterator_type* start, const path_type* p, const char* s);
bool IsAnonymous(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// True when the designated node's type name equals the name of type y; a null y answers false.
bool IsType(database_type& db, iterator_type* start, const path_type* p, const char* s, type_object y);

/// The place of the designated member: mode 1 counted from the first member, mode -1 from the
/// last (0 is the last); a dir addressed as itself gives -1 in mode 1 and its member count in
/// mode -1; any other mode gives -1. Internal error 4 when missing.
int32_t Position(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t mode);
/// Number of members of the dir at the address (links followed); internal error 4 when missing,
/// 5 when the node is neither a dir nor a link to one.
int32_t GetMembers(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// True when the dir at the address has no member; errors as GetMembers.
bool IsEmpty(database_type& db, iterator_type* start, const path_type* p, const char* s);

/// True when both addresses, each climbed up1 or up2 levels (internal error 8 above a root) and
/// then entered through dirs and links (internal error 5 when that fails), stand on the same dir
/// at the same position. The handles' own iterators are never moved.
bool IsEqualAddresses(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t up1,
                      iterator_type* t2, const path_type* p2, const char* s2, int32_t up2);
/// True when the type of the node up levels above the address equals y (name equality), or, with
/// y null, when its type name is the text name byte for byte (a null name answers false).
bool IsEqualType(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t up, type_object y,
                 const char* name);
/// True when the dir of the first address is the dir of the second address or one of its
/// ancestors (the copy and move target test). Internal error 4 when either is missing.
bool IsInfinite(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, iterator_type* t2,
                const path_type* p2, const char* s2);

}  // namespace database

#endif  // MORUNACORE_SRC_QUERIES_H
