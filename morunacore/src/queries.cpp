// queries.cpp — the questions asked of one addressed node.
//
// Every query borrows a handle's own iterator where the address is the handle alone, so it must
// never move it: a query that has to climb or enter first takes a copy. Iterators a query looks
// up are held for the scope, so an error thrown half-way destroys them.
#include "queries.h"

#include <cstring>

#include "error.h"
#include "iterator.h"
#include "iterator_handle.h"
#include "lookup.h"
#include "node.h"
#include "node_ref.h"
#include "path.h"

namespace database {

namespace {

// Replaces the held iterator by its Parent, up times; internal error 8 above a root.
void Climb(iterator_holder& it, int32_t up) {
  for (int32_t i = 0; i < up; ++i) {
    iterator_type* parent = it->Parent();
    if (parent == nullptr) Throw(error_type::kNoParent);
    it.reset(parent);
  }
}

bool SameTypeName(type_object a, type_object b) {
  if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) return false;
  return name_type::IsEqual(**a, **b);
}

// The designated node's type as the iterator answers it.
type_object TypeOf(iterator_type* it) { return it->Type(); }

}  // namespace

bool IsExists(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  try {
    if (IsHandleAlone(start, p, s)) return true;
    // A member that is not there is the answer "no", not a failure: no exception on that path.
    int32_t miss = 0;
    iterator_holder it(TryResolve(db, start, p, s, false, &miss));
    if (miss == error_type::kNoNode) return false;
    if (miss != 0) Throw(miss);
    return it.get() != nullptr;
  } catch (const error_type& e) {
    if (e.number == error_type::kNoNode) return false;
    throw;
  }
}

bool IsParentExists(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  try {
    iterator_holder it(LookupParent(db, start, p, s));
    return it.get() != nullptr;
  } catch (const error_type& e) {
    if (e.number == error_type::kNoNode) return false;
    throw;
  }
}

bool IsExistsAt(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t offset,
                int32_t mode) {
  try {
    iterator_holder it(PositionalAddress(db, start, p, s, offset, mode));
    return it.get() != nullptr;
  } catch (const error_type& e) {
    if (e.number == error_type::kNoNode) return false;
    throw;
  }
}

bool IsRoot(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  address_iterator it = AddressIterator(db, start, p, s, false);
  // HasParent alone would call a member of a base's root dir a root (the base stops the climb);
  // a member is never a root, whatever holds its dir.
  return !it->IsValid() && !it->HasParent();
}

bool IsDir(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  return AddressIterator(db, start, p, s, false)->IsDir();
}

bool IsLink(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  return AddressIterator(db, start, p, s, false)->IsLink();
}

bool IsAnonymous(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  return AddressIterator(db, start, p, s, false)->IsAnonymous();
}

bool IsType(database_type& db, iterator_type* start, const path_type* p, const char* s, type_object y) {
  address_iterator it = AddressIterator(db, start, p, s, false);
  return SameTypeName(TypeOf(it.get()), y);
}

int32_t Position(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t mode) {
  address_iterator it = AddressIterator(db, start, p, s, false);
  const int32_t index = it->Index();
  if (mode == 1) return index;
  if (mode == -1) return it->Count() - index - 1;
  return -1;
}

int32_t GetMembers(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  address_iterator dir = LookupDir(db, start, p, s);
  return dir->Count();
}

bool IsEmpty(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  address_iterator dir = LookupDir(db, start, p, s);
  return dir->IsEmpty();
}

bool IsEqualAddresses(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t up1,
                      iterator_type* t2, const path_type* p2, const char* s2, int32_t up2) {
  iterator_holder a(FreshLookup(db, t1, p1, s1, false));
  iterator_holder b(FreshLookup(db, t2, p2, s2, false));
  Climb(a, up1);
  Climb(b, up2);
  a.reset(EnterAll(a.release()));
  b.reset(EnterAll(b.release()));
  return a->IsEqual(b.get());
}

bool IsEqualType(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t up, type_object y,
                 const char* name) {
  address_iterator found = AddressIterator(db, start, p, s, false);
  iterator_holder climbed;
  iterator_type* it = found.get();
  if (up > 0) {
    // Climbing replaces the iterator, so a handle's own one is copied first.
    climbed.reset(it->Clone());
    if (climbed.get() == nullptr) Throw(error_type::kNoNode);
    Climb(climbed, up);
    it = climbed.get();
  }
  type_object type = TypeOf(it);
  if (y != nullptr) return SameTypeName(type, y);
  if (name == nullptr || type == nullptr || *type == nullptr) return false;
  return std::strcmp((*type)->Text(), name) == 0;
}

bool IsInfinite(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, iterator_type* t2,
                const path_type* p2, const char* s2) {
  address_iterator a = AddressIterator(db, t1, p1, s1, false);
  address_iterator b = AddressIterator(db, t2, p2, s2, false);
  node_kind* d1 = a->Dir();
  for (node_kind* n = b->Dir(); n != nullptr; n = n->parent) {
    if (n == d1) return true;
  }
  return false;
}

}  // namespace database
