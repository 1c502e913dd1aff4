// make.cpp — node creation: the kinds' nodes made here and placed at an address by MakeAt.
#include "make.h"

#include "base/allocator.h"
#include "database_object.h"
#include "dir.h"
#include "error.h"
#include "kind_anonymous.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_link.h"
#include "kind_multiname.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "lookup.h"
#include "node.h"
#include "node_ref.h"
#include "path.h"

namespace database {

namespace {

// Places a node that a kind made; a kind that made nothing had no room.
void Place(database_type& db, iterator_type* start, const path_type* p, const char* s, node_kind* node) {
  if (node == nullptr) Allocator::Fail();
  // MakeAt takes the node over and destroys it on failure, so neither this function nor its
  // callers have to clean up when placing throws.
  MakeAt(db, start, p, s, node);
}

}  // namespace

void MakeDir(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  Place(db, start, p, s, NewNode<dir_type>());
}

void MakeAnonymous(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  Place(db, start, p, s, anonymous_kind::Create());
}

void MakeMultiName(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  Place(db, start, p, s, multiname_kind::Create());
}

void MakeString(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* text) {
  Place(db, start, p, s, string_kind::Make(text));
}

void Make32Bit(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t value) {
  Place(db, start, p, s, int_kind::Make(value));
}

void Make1Bit(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t value) {
  Place(db, start, p, s, int_kind::MakeFlag(value));
}

void MakeFloat(database_type& db, iterator_type* start, const path_type* p, const char* s, double value) {
  Place(db, start, p, s, float_kind::Make(value));
}

void MakeBin(database_type& db, iterator_type* start, const path_type* p, const char* s, const void* data,
             int32_t length) {
  // Tested before the cast to unsigned: a length of -1 would otherwise become 4294967295 bytes.
  if (length < 0) Throw(error_type::kBadArgument);
  Place(db, start, p, s, bin_kind::Make(data, static_cast<uint32_t>(length)));
}

void MakeIntVec(database_type& db, iterator_type* start, const path_type* p, const char* s, const int32_t* data,
                int32_t count) {
  // The count is in values, not bytes, and is tested before the cast for the same reason as the
  // length in MakeBin.
  if (count < 0) Throw(error_type::kBadArgument);
  Place(db, start, p, s, intvec_kind::Make(data, static_cast<uint32_t>(count)));
}

void MakeTypeString(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* text) {
  Place(db, start, p, s, type_kind::Make(text));
}

// Calls MakeAt directly because a null node means something else here: Place treats it as lack of
// room, while here it means that no driver made one. Both levels of y are tested before the double
// dereference.
void Make(database_type& db, iterator_type* start, const path_type* p, const char* s, type_object y) {
  if (y == nullptr || *y == nullptr) Throw(error_type::kNoDriver);
  node_kind* node = db.drivers().CreateNode(**y);
  if (node == nullptr) Throw(error_type::kNoDriver);
  MakeAt(db, start, p, s, node);
}

// The target path is the path of start2, then the elements of p2, then those of s2. The last two
// are appended as given, without being looked up here. Without start2 the absolute flag has no
// effect.
void MakeLink(database_type& db, iterator_type* start, const path_type* p, const char* s, iterator_type* start2,
              const path_type* p2, const char* s2, bool absolute) {
  if (start2 == nullptr && p2 == nullptr && s2 == nullptr) Throw(error_type::kNoLinkTarget);
  path_type target;
  if (start2 != nullptr) {
    if (absolute) {
      PathOf(target, start2, nullptr);
    } else {
      // The climb from the target stops at the link's holding position: the parent as a member of
      // its own dir, as the parent-mode walk of the address gives it.
      iterator_holder holder(LookupParent(db, start, p, s));
      // The holder keeps the parent iterator alive while PathOf uses it as the stopping point. A
      // failing parent lookup throws here, before the link node exists.
      PathOf(target, start2, holder.get());
    }
  }
  if (p2 != nullptr) target.AddPath(*p2);
  if (s2 != nullptr) target.AddString(s2);
  target.InternAll(db.names());
  Place(db, start, p, s, link_kind::Make(target));
}

// Walks the address one step at a time and fills each gap as it is met. For elements a, b, c where
// only a exists, the step to b fails, b is inserted and the walk goes on; c is made the same way.
void MakeDirTree(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  if (s == nullptr && (p == nullptr || p->IsEmpty() || p->IsAbsolute())) return;
  // The walk runs on a copy, so the caller's iterator keeps its place.
  iterator_holder from(start != nullptr ? start->Clone() : db.root()->AllocIterator(nullptr));
  if (from.get() == nullptr) Throw(error_type::kNoNode);
  resolver_type resolver(&db.names(), from.get(), p, s, false);
  bool made = false;
  bool done = resolver.Begin();
  while (!done && resolver.error() == 0) {
    done = resolver.At()->ResolveStep(resolver);
    // With an error still set, continue ends the loop through its condition; without one it goes
    // on to the next step.
    if (!done || resolver.error() != error_type::kNoNode || resolver.index() >= resolver.count()) continue;
    // Only a plain element that is missing is made: references and alternatives that lead nowhere
    // stay errors rather than becoming members named after their text.
    name_type name(*resolver.CurrentElement());
    if (name_type::HasSpecialChars(name.Text()) || name.Text()[0] == '/') continue;
    iterator_type* at = resolver.FetchCurrent();
    node_kind* dir = NewNode<dir_type>();
    try {
      at->Insert(&name, dir, false);
    } catch (...) {
      // A throwing Insert has not taken the dir, so it is still owned here.
      DeleteNode(dir);
      throw;
    }
    made = true;
    // The error must be cleared before going on, or the loop would stop after the first dir made.
    resolver.set_error(0);
    done = resolver.Advance();
  }
  resolver.ThrowIfError();
  // With a null start there is no iterator to notify through, so dirs made from the root raise
  // nothing here.
  if (made && start != nullptr) start->NotifyChanged();
}

}  // namespace database
