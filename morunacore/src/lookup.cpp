// lookup.cpp — node addresses turned into iterators, and new nodes placed at an address.
//
// Every lookup is a walk of the path resolver from the address's iterator (or the root). The
// results are new iterators that the caller owns, except where a handle alone lends its own.
#include "lookup.h"

#include <cstdint>
#include <typeinfo>

#include "database_object.h"
#include "error.h"
#include "kind_anonymous.h"
#include "node.h"
#include "node_ref.h"
#include "path.h"
#include "watch.h"

namespace database {

namespace {

// Links entered in a row before the chain is taken for a cycle.
constexpr int32_t kMaxLinkChain = 32;

// The iterator a walk in parent mode gives for a path of one element: a copy of start, or the
// end of the root when there is no start. Internal error 4 when none can be had.
iterator_type* PlaceOfName(database_type& db, iterator_type* start) {
  iterator_type* place = start != nullptr ? start->Clone() : db.root()->AllocIterator(nullptr);
  if (place == nullptr) Throw(error_type::kNoNode);
  return place;
}

// BeginAt with a 64-bit target: below 0 gives the first member, beyond int32 gives no member.
bool BeginAtWide(iterator_type* it, int64_t target) {
  if (target > INT32_MAX) return false;
  if (target < 0) target = 0;
  return it->BeginAt(static_cast<int32_t>(target));
}

}  // namespace

iterator_type* EnterWhileMember(iterator_type* it) {
  iterator_holder held(it);
  int32_t links = 0;
  while (held->IsValid()) {
    if (held->IsLink() && ++links > kMaxLinkChain) Throw(error_type::kNoNode);
    iterator_type* inner = held->Enter();
    if (inner == nullptr) Throw(error_type::kNotEnterable);
    held.reset(inner);
  }
  return held.release();
}

iterator_type* Lookup(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  return Resolve(db, start, p, s, false);
}

iterator_type* LookupForWrite(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  iterator_type* it = Lookup(db, start, p, s);
  if (start != nullptr && !start->IsNotifyEnabled()) it->Suppress(false);
  return it;
}

iterator_type* LookupParent(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  return Resolve(db, start, p, s, true);
}

iterator_type* FreshLookup(database_type& db, iterator_type* start, const path_type* p, const char* s, bool forWrite) {
  // A handle alone with an empty name means the handle's own place, as with a null name.
  if (IsHandleAlone(start, p, s)) s = nullptr;
  iterator_type* it = forWrite ? LookupForWrite(db, start, p, s) : Lookup(db, start, p, s);
  if (it == nullptr) Throw(error_type::kNoNode);
  return it;
}

iterator_type* PositionalAddress(database_type& db, iterator_type* start, const path_type* p, const char* s,
                                 int32_t offset, int32_t mode, bool forWrite) {
  iterator_holder it(FreshLookup(db, start, p, s, forWrite));
  const bool suppressed = !it->IsNotifyEnabled();
  if (mode == 1 || mode == -1) {
    it.reset(EnterWhileMember(it.release()));
    int64_t target = offset;
    if (mode == -1) target = static_cast<int64_t>(it->Count()) - offset - 1;
    if (!BeginAtWide(it.get(), target)) return nullptr;
  } else if (mode == 0 && offset != 0) {
    // The node is asked about where its links finally lead; that target must be a member, and
    // the place is counted in the dir that holds it.
    iterator_holder target;
    {
      node_ref ref(it.get());
      iterator_type* reached = ref.current();
      if (reached == nullptr) Throw(error_type::kNoNode);
      if (!reached->IsValid()) return nullptr;
      target.reset(reached == it.get() ? it.release() : reached->Clone());
    }
    if (target.get() == nullptr) Throw(error_type::kNoNode);
    if (!BeginAtWide(target.get(), static_cast<int64_t>(target->Index()) - offset)) return nullptr;
    it.reset(target.release());
  }
  // Entering makes new iterators; a write through the result keeps the suppression it had.
  if (forWrite && suppressed && it->IsNotifyEnabled()) it->Suppress(false);
  return it.release();
}

iterator_type* TryLookupAt(database_type& db, iterator_type* start, const path_type* p, const char* s,
                           int32_t offset, int32_t mode) {
  // One rule for positional addresses, shared with the removal and query operations.
  return PositionalAddress(db, start, p, s, offset, mode);
}

iterator_type* LookupAt(database_type& db, iterator_type* start, const path_type* p, const char* s, int32_t offset,
                        int32_t mode) {
  iterator_type* it = TryLookupAt(db, start, p, s, offset, mode);
  if (it == nullptr) Throw(error_type::kNoNode);
  return it;
}

address_iterator LookupDir(database_type& db, iterator_type* start, const path_type* p, const char* s) {
  if (IsHandleAlone(start, p, s) && !start->IsValid()) return address_iterator(start, false);
  return address_iterator(EnterWhileMember(Lookup(db, start, p, s)), true);
}

iterator_type* AddressLookup(database_type& db, iterator_type* start, const path_type* p, const char* s,
                             bool forWrite) {
  return forWrite ? LookupForWrite(db, start, p, s) : Lookup(db, start, p, s);
}

namespace {

// MakeAt's every way but its commonest (see MakeAt).
[[gnu::noinline]] ListNode* MakeAtFully(database_type& db, iterator_type* start, const path_type* p, const char* s,
                                        node_kind* node) {
  // The node is the caller's only until it is placed; every failure below destroys it.
  struct node_guard {
    node_kind* node;
    ~node_guard() {
      if (node != nullptr) DeleteNode(node);
    }
  } guard{node};

  if (p == nullptr) {
    // The exact kind of the start decides the short ways below; an exact plain or anonymous dir's
    // iterator answers AtEnd and its notification switch as tree_itr does, asked without a call.
    const std::type_info* kind = start != nullptr ? &typeid(*start) : nullptr;

    // A plain name at the end of an anonymous dir (how the stores append to their tables): the
    // dir numbers its members itself and ignores the name, so the name is neither hashed nor
    // interned, and an iterator at the end has no member to enter first. ("." is the name the
    // stores give; it is plain, so the scan is spared.)
    if (kind == &typeid(anonymous_itr) && static_cast<anonymous_itr*>(start)->AtEnd() &&
        ((s != nullptr && s[0] == '.' && s[1] == '\0') || IsPlainName(s))) {
      auto* at = static_cast<anonymous_itr*>(start);
      if (at->suppression() == 0 && watch_list::AnyExists()) {
        // Watchers are told of the new member through an iterator standing on it.
        anonymous_itr place(*at);
        name_type unnamed;
        place.Insert(&unnamed, node, true);
      } else {
        anonymous_itr::AppendTo(at->dir(), node);
      }
      guard.node = nullptr;
      return nullptr;
    }

    // A plain member name without a path (the common case) names a member of the address's own
    // dir: the walk would stop before its only element, so the place is a copy of the start (or
    // the end of the root) and no path is split and walked.
    if (name_entry* entry = InternPlainName(db.names(), s)) {
      name_type name(entry);
      // The copy only carries the insertion: a plain or anonymous dir's iterator is copied on the
      // stack instead of the allocator.
      if (kind == &typeid(tree_itr)) {
        // (The copy starts unsuppressed: the start's own switch decides.)
        auto* at = static_cast<tree_itr*>(start);
        const bool notify = at->suppression() == 0;
        if (at->AtEnd() && !(notify && watch_list::AnyExists())) {
          // At the end with nobody to tell: Insert's work without the copy it would move.
          const member_list::Position pos = tree_itr::AppendTo(at->dir(), &name, node);
          guard.node = nullptr;
          return pos;
        } else {
          tree_itr place(*at);
          // At the end the place designates its own dir: there is no member to enter first.
          if (place.AtEnd()) {
            place.Insert(&name, node, notify);
          } else {
            InsertAt(&place, &name, node, notify);
          }
        }
      } else if (kind == &typeid(anonymous_itr)) {
        anonymous_itr place(*static_cast<anonymous_itr*>(start));
        InsertAt(&place, &name, node, start->IsNotifyEnabled());
      } else {
        // A handle whose notifications are suppressed makes its creations silent too.
        const bool notify = start == nullptr || start->IsNotifyEnabled();
        iterator_holder place(PlaceOfName(db, start));
        InsertAt(place.get(), &name, node, notify);
      }
      guard.node = nullptr;
      return nullptr;
    }
  }

  path_type joined;
  const path_type* full = p;
  if (s != nullptr) {
    if (p != nullptr) joined.Assign(*p);
    joined.AddString(s);
    full = &joined;
  }
  // An address without any element names no member to create.
  if (full == nullptr || full->IsEmpty()) Throw(error_type::kNoNode);
  // The root marker alone is no member name either.
  if (full->Count() == 1 && full->IsAbsolute()) Throw(error_type::kNoNode);

  iterator_holder place(LookupParent(db, start, full, nullptr));
  name_type name(*full->Element(full->Count() - 1));
  name.Intern(db.names());
  // A handle whose notifications are suppressed makes its creations silent too.
  const bool notify = start == nullptr || start->IsNotifyEnabled();
  InsertAt(place.get(), &name, node, notify);
  guard.node = nullptr;
  return nullptr;
}

}  // namespace

ListNode* MakeAt(database_type& db, iterator_type* start, const path_type* p, const char* s, node_kind* node) {
  // Nearly every make of a page: a plain name without a path at the end of a plain dir's own
  // iterator, with nobody to tell. The member is appended here, as tree_itr::AppendTo appends it
  // (the name is interned already), in a frame of its own: the other ways' locals and calls stay
  // in MakeAtFully. Everything else, and a name that is not plain, goes there as it came.
  if (p == nullptr && start != nullptr && &typeid(*start) == &typeid(tree_itr)) {
    auto* at = static_cast<tree_itr*>(start);
    if (at->AtEnd() && !(at->suppression() == 0 && watch_list::AnyExists())) {
      try {
        if (name_entry* entry = InternPlainName(db.names(), s)) {
          // A failed append leaves the node to the catch.
          return tree_itr::AppendInterned(at->dir(), name_type(entry), node);
        }
      } catch (...) {
        // The node was the caller's only until placed.
        if (node != nullptr) DeleteNode(node);
        throw;
      }
    }
  }
  return MakeAtFully(db, start, p, s, node);
}

}  // namespace database
