// iterator_handle.h — iterator handles: the `t` that every library holds to reach the tree.
//
// A handle is a one-word cell from the handle-cell cache that owns one iterator. The public type
// MorunaIterator is never defined: a handle pointer is the cell's address.
#ifndef MORUNACORE_SRC_ITERATOR_HANDLE_H
#define MORUNACORE_SRC_ITERATOR_HANDLE_H

#include <cstdint>
#include <typeinfo>

#include "memory_state.h"
#include "dir.h"
#include "iterator.h"
#include "kind_anonymous.h"
#include "kind_multiname.h"
#include "moruna.h"

namespace database {

class database_type;
class notify_type;
class path_type;

/// The cell behind a MorunaIterator handle.
struct iterator_handle {
  iterator_type* it;

  static iterator_handle* From(MorunaIterator* t) { return reinterpret_cast<iterator_handle*>(t); }
  MorunaIterator* Handle() { return reinterpret_cast<MorunaIterator*>(this); }

  /// A new handle that takes the iterator over; null when no cell can be had, in which case the
  /// iterator is deleted.
  // In line: nearly every handle made (one for each store, table and vector of a page) takes its
  // cell here, a few loads and stores against the call.
  static MorunaIterator* FromObject(iterator_type* owned) {
    void* cell = CellCache()->Take(0);
    if (cell == nullptr) [[unlikely]] return NoCellFor(owned);
    auto* h = static_cast<iterator_handle*>(cell);
    h->it = owned;
    return h->Handle();
  }
  /// FromObject without a cell: deletes the iterator and answers null.
  [[gnu::noinline]] static MorunaIterator* NoCellFor(iterator_type* owned);
  /// Deletes the handle's iterator and returns its cell. A null handle, or a call after the
  /// database is gone (its cells went with the framework allocator), does nothing.
  static void Free(MorunaIterator* t);
  /// Free's way for everything but a plain dir's iterator with room in both caches.
  [[gnu::noinline]] static void FreeFully(MorunaIterator* t);

  /// A new handle on the iterator made for the address (a clone of t's iterator when p and s are
  /// null, the end of the root when t is null too), entered (EnterAll) when enter is set.
  /// Internal error 4 when the address gives no node, 5 when entering fails; OutOfMemoryError
  /// when no cell can be had.
  static MorunaIterator* Alloc(database_type& db, MorunaIterator* t, const path_type* p, const char* s, bool enter);
  /// Alloc that reports a member that is not there through *miss (the walk's error, null result)
  /// instead of throwing.
  static MorunaIterator* TryAlloc(database_type& db, MorunaIterator* t, const path_type* p, const char* s,
                                  bool enter, int32_t* miss);
  /// As Alloc, at the positional address (offset and mode after the address).
  static MorunaIterator* AllocAt(database_type& db, MorunaIterator* t, const path_type* p, const char* s,
                                 int32_t offset, int32_t mode, bool enter);
  /// A new handle on a clone of t's iterator (null t: the end of the root).
  static MorunaIterator* Clone(database_type& db, MorunaIterator* t);
  /// A new handle up Parent steps above t's iterator (0: a clone; negative: one step). Internal
  /// error 8 when a step has no parent.
  static MorunaIterator* AllocParent(database_type& db, MorunaIterator* t, int32_t up);
  /// A new handle on Enter of t's current member, one step only. Internal error 5 when t stands
  /// at the end or the member cannot be entered.
  static MorunaIterator* AllocEnter(database_type& db, MorunaIterator* t);
  /// BeginAt with the index from offset and mode: mode -1 counts back from the last member, mode
  /// 0 from the current one, any other mode takes the offset itself. False past the last member.
  static bool BeginIndex(MorunaIterator* t, int32_t offset, int32_t mode);
  /// Find with element i of p; an i outside p's elements (or a null p) stores last error 1,
  /// answers false and leaves the iterator where it was.
  static bool FindElement(MorunaIterator* t, const path_type* p, int32_t i);
  /// A new handle on a new, empty ambivalent iterator (ambivalent.cpp); OutOfMemoryError when
  /// neither iterator nor cell can be had.
  static MorunaIterator* AllocAmbivalent(database_type& db);
  /// Adds the address (t, p, s), entered once, as a source of a's iterator (ambivalent.cpp). True
  /// also when the address is a plain value and nothing is added; internal error 4 when it gives
  /// no node, 18 for a null a; a refusal of a's current member passes through.
  static bool AddAmbivalent(database_type& db, MorunaIterator* a, MorunaIterator* t, const path_type* p,
                            const char* s);
  /// Inside n's callback (notify.cpp): a new handle for the record being delivered: null when the
  /// record carries no iterator (a queued record) or there is none (outside a callback); over the
  /// members of the record's node when it names one (null when the node gives no iterator); else
  /// on a clone of the changing iterator. OutOfMemoryError when no cell can be had.
  static MorunaIterator* AllocNotify(notify_type* n);
  /// Makes an iterator at the address, enters it as Alloc does and raises its NotifyChanged (set on
  /// a member, new on a dir), then deletes it (notify.cpp). Failures are those of Alloc.
  static void Touch(database_type& db, MorunaIterator* t, const path_type* p, const char* s);
};

/// Entering: while the iterator stands on a dir or link member, it is replaced by what Enter
/// gives (a dir: its end, which designates it, and the walk stops; a link: its target, which may be
/// entered again). Takes it over and returns the result; on failure it is deleted and internal
/// error 5 (Enter gives nothing) or 4 (more than 32 links in a chain) is raised.
iterator_type* EnterAll(iterator_type* it);

/// The member of a plain member name as the resolver's walk finds it, for the commonest named
/// address: start a plain dir's own iterator standing at the dir's end, s one plain member name
/// other than ".." (interned as the walk interns it). False for any other address, which the
/// caller walks in full; true with the member's position in *pos, the end when no member has the
/// name.
bool FindPlainMember(database_type& db, iterator_type* start, const char* s, member_list::Position* pos);

/// The walk of one plain member name from a plain dir's own iterator standing at the dir's end, the
/// commonest named address, without the resolver and without the copy it walks with: the name is
/// interned as the walk interns it and found in the dir as the iterator's Find finds it, and only
/// the result is allocated (a copy of start placed on the member, as the resolver's walk gives it).
/// With enter, a member that is a plain or anonymous dir is entered as EnterAll enters it (their
/// iterators do not depend on the iterator that enters them); a member holding a plain value is
/// not entered. False for any other address, which the caller walks in full; true with the result
/// in out, or with *miss set when no member has the name.
bool WalkPlainName(database_type& db, iterator_type* start, const char* s, bool enter, int32_t* miss,
                   iterator_holder& out);

/// The iterator of a handle, or null for a null handle (the root).
inline iterator_type* IteratorOf(MorunaIterator* t) { return t == nullptr ? nullptr : iterator_handle::From(t)->it; }

/// A member reached without a lookup: the iterator standing on it and the member's node.
struct handle_member {
  tree_itr* at;
  node_kind* node;
};

/// The short way of the busiest exports. Most value and vector calls address a handle alone
/// whose iterator is a dir's own iterator (plain, anonymous or multiname) standing on a member:
/// the node is then the member's node, with no lookup and no request to build. True, with the
/// member in out, exactly in that case; otherwise the caller takes the general way (which gives
/// the same answers in this case, only by more steps). The caller still decides by the node's kind
/// whether the short way applies (a link, for one, is followed by the general way).
// Exact kinds only, not a cast: a kind derived from one of these may answer in its own way, and
// so may a kind derived from the one the caller wants. The anonymous and multiname iterators only
// name and place members in their own way; they read, write and raise changes as tree_itr does.
// The kinds are compared by their type_info objects' addresses: within this library each class
// has one (hidden visibility), and should two ever differ for one class the answer is merely the
// general way.
inline bool IsExactly(const std::type_info& dynamic, const std::type_info& wanted) { return &dynamic == &wanted; }

[[gnu::always_inline]] inline bool HandleMember(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                handle_member& out) {
  if (t == nullptr || p != nullptr || (s != nullptr && *s != '\0')) return false;
  iterator_type* it = iterator_handle::From(t)->it;
  if (it == nullptr) return false;
  const std::type_info& kind = typeid(*it);
  if (!IsExactly(kind, typeid(tree_itr)) && !IsExactly(kind, typeid(anonymous_itr)) &&
      !IsExactly(kind, typeid(multiname_itr))) {
    return false;
  }
  auto* tree = static_cast<tree_itr*>(it);
  if (tree->AtEnd()) return false;
  node_kind* node = tree->Member().node;
  if (node == nullptr) return false;
  out = handle_member{tree, node};
  return true;
}

/// The node as kind K when it is exactly of that kind, else null.
template <class K>
[[gnu::always_inline]] inline K* ExactKind(node_kind* node) {
  return IsExactly(typeid(*node), typeid(K)) ? static_cast<K*>(node) : nullptr;
}

}  // namespace database

#endif  // MORUNACORE_SRC_ITERATOR_HANDLE_H
