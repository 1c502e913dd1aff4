// make.h — node creation at a node address: one operation for each built-in kind, one for any
// registered type, links, and the chain of missing dirs.
//
// Each operation makes the node first and then places it with MakeAt, so a creation that fails
// leaves the tree unchanged: in a dir a taken name fails with internal error 12, a missing parent
// with 4, a parent that holds no members with 5. Creation never replaces an existing member.
#ifndef MORUNACORE_SRC_MAKE_H
#define MORUNACORE_SRC_MAKE_H

#include <cstdint>

#include "name.h"

namespace database {

class database_type;
class iterator_type;
class path_type;

/// A new empty dir, anonymous node or multiname node at (start, p, s).
void MakeDir(database_type& db, iterator_type* start, const path_type* p, const char* s);
void MakeAnonymous(database_type& db, iterator_type* start, const path_type* p, const char* s);
void MakeMultiName(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// A string node holding a copy of text (null: the empty text).
void MakeString(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* text);
/// An int node holding value.
void Make32Bit(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t value);
/// An int node holding 1 when value is non-zero, else 0.
void Make1Bit(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t value);
/// A float node holding value.
void MakeFloat(database_type& db, iterator_type* start, const path_type* p, const char* s, double value);
/// A bin node holding a copy of length bytes (zeros when data is null); a negative length is
/// internal error 18.
void MakeBin(database_type& db, iterator_type* start, const path_type* p, const char* s, const void* data,
             int32_t length);
/// An intvec node holding a copy of count values (zeros when data is null); a negative count is
/// internal error 18.
void MakeIntVec(database_type& db, iterator_type* start, const path_type* p, const char* s, const int32_t* data,
                int32_t count);
/// A type node whose value is the type named text (null: the empty name).
void MakeTypeString(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* text);
/// A node from the driver of type y (unknown-type handlers asked when no driver has it); internal
/// error 17 when nothing makes one (also for a null y).
void Make(database_type& db, iterator_type* start, const path_type* p, const char* s, type_object y);
/// A link at (start, p, s) to the node of start2 (absolute from the root, or relative to the
/// link's parent), followed by p2 and s2; internal error 16 without start2, p2 and s2.
void MakeLink(database_type& db, iterator_type* start, const path_type* p, const char* s, iterator_type* start2,
              const path_type* p2, const char* s2, bool absolute);
/// Every missing dir along (start, p, s), made without notifications of their own; start then
/// raises one NotifyChanged when something was made. Without s, a null, empty or absolute p makes
/// nothing. Dirs made before an error stay.
void MakeDirTree(database_type& db, iterator_type* start, const path_type* p, const char* s);

}  // namespace database

#endif  // MORUNACORE_SRC_MAKE_H
