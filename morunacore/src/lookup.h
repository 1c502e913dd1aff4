// lookup.h — turning a node address (iterator, path, member name) into an iterator, and placing
// new nodes at an address.
//
// Lookups return iterators the caller owns (hold them in an iterator_holder), except where the
// address rule lends a handle's own iterator (address_iterator says which).
#ifndef MORUNACORE_SRC_LOOKUP_H
#define MORUNACORE_SRC_LOOKUP_H

#include <cstdint>

#include "iterator.h"

struct ListNode;

namespace database {

class database_type;
class node_kind;
class path_type;

/// An iterator for an address that is either lent (a handle's own iterator) or owned.
class address_iterator {
 public:
  address_iterator(iterator_type* it, bool owned) : it_(it), owned_(owned) {}
  address_iterator(const address_iterator&) = delete;
  address_iterator& operator=(const address_iterator&) = delete;
  address_iterator(address_iterator&& other) noexcept : it_(other.it_), owned_(other.owned_) { other.it_ = nullptr; }
  ~address_iterator() {
    if (owned_) DeleteIterator(it_);
  }
  iterator_type* get() const { return it_; }
  iterator_type* operator->() const { return it_; }
  bool owned() const { return owned_; }

 private:
  iterator_type* it_;
  bool owned_;
};

/// Form 2 of the address rules: always a new iterator the caller owns, a copy of the handle's
/// own one for a handle alone (an empty name then means the handle's own place, as a null name
/// does). Lookup never answers null, but a copy can fail to be made: internal error 4.
iterator_type* FreshLookup(database_type& db, iterator_type* start, const path_type* p, const char* s, bool forWrite);

/// The positional address (address, offset, mode): a new iterator the caller owns, or null when
/// it gives no node. Mode 1: the addressed node is entered (links followed; internal error 5 when
/// a member on the way is neither dir nor link) and the result stands on member offset of the dir
/// reached (a negative offset gives the first member). Mode -1: the same with member
/// Count - offset - 1 (0 is the last member; an offset at or beyond the count gives the first).
/// Mode 0 with offset 0, and every mode other than 1, -1 and 0: the addressed node itself. Mode 0
/// with another offset: the addressed node's links are followed to their final target, which must
/// be a member; the result stands on the member offset places before it in the same dir (after
/// it for a negative offset; a place before the first member gives the first member).
/// The address is resolved with a fresh lookup (a handle alone gives a copy of its iterator);
/// a failing resolution raises its error (internal error 4 for a missing node). With forWrite a
/// start whose notifications are suppressed gives a suppressed result.
iterator_type* PositionalAddress(database_type& db, iterator_type* start, const path_type* p, const char* s,
                                 int32_t offset, int32_t mode, bool forWrite = false);

/// Plain resolution of the address from start (null: the root); internal error 4 when it leads
/// to no node. The caller owns the result.
iterator_type* Lookup(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// As Lookup; a start whose notifications are suppressed gives a suppressed result.
iterator_type* LookupForWrite(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// Parent-mode resolution: the walk stops before the last element.
iterator_type* LookupParent(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// The positional address (offset and mode after the address): the address is looked up anew
/// (a handle alone gives a clone); mode 1 enters it (links followed; internal error 5 when a member
/// on the way holds no members) and stands on member offset of the dir reached (an offset below 0:
/// the first member); mode -1 the same with member Count - offset - 1 (offset 0: the last member);
/// mode 0 with offset 0 and every other mode give the addressed node itself. Mode 0 with a
/// non-zero offset addresses nothing. Internal error 4 when the address or the position names no
/// node.
iterator_type* LookupAt(database_type& db, iterator_type* start, const path_type* p, const char* s,
                        int32_t offset, int32_t mode);
/// As LookupAt, but a position that names no member (an offset beyond the members, an empty dir)
/// gives null instead of internal error 4; errors of the resolution itself are still thrown.
iterator_type* TryLookupAt(database_type& db, iterator_type* start, const path_type* p, const char* s,
                           int32_t offset, int32_t mode);
/// The iterator that designates the dir at the address (lent when the address is a handle alone
/// standing at the end of a dir); internal error 5 when the address is a plain value.
address_iterator LookupDir(database_type& db, iterator_type* start, const path_type* p, const char* s);
/// The address rule of the value, vector, removal and query operations: a handle alone (start
/// given, p null, s null or empty) lends its own iterator; otherwise Lookup (LookupForWrite when
/// forWrite) gives a new one.
inline address_iterator AddressIterator(database_type& db, iterator_type* start, const path_type* p, const char* s,
                                        bool forWrite);
/// Takes it over and enters it while it stands on a member: a dir gives its end, a link its target,
/// which is entered again when it is a member. Internal error 5 for a member that gives nothing (a
/// plain value), internal error 4 for a chain of more than 32 links.
iterator_type* EnterWhileMember(iterator_type* it);
/// True when the address is a handle alone.
inline bool IsHandleAlone(iterator_type* start, const path_type* p, const char* s) {
  return start != nullptr && p == nullptr && (s == nullptr || *s == '\0');
}
/// The lookup behind AddressIterator for an address that is not a handle alone.
iterator_type* AddressLookup(database_type& db, iterator_type* start, const path_type* p, const char* s,
                             bool forWrite);
// Inline: most value and vector calls address a handle alone, which costs no lookup at all.
inline address_iterator AddressIterator(database_type& db, iterator_type* start, const path_type* p, const char* s,
                                        bool forWrite) {
  if (IsHandleAlone(start, p, s)) return address_iterator(start, false);
  return address_iterator(AddressLookup(db, start, p, s, forWrite), true);
}
/// Places a node made by the caller at the address; takes the node over (destroyed on failure).
/// Returns the new member's list position where the node went to the end of start's own plain
/// dir by a plain name (no path) without anyone being told (start an exact tree iterator at its
/// end, its notifications suppressed or no watch list anywhere); null on every other way.
ListNode* MakeAt(database_type& db, iterator_type* start, const path_type* p, const char* s, node_kind* node);

}  // namespace database

#endif  // MORUNACORE_SRC_LOOKUP_H
