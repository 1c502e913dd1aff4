// iterator_handle.cpp — iterator handles: cells that own iterators, and the ways to make them.
//
// Handles are made and freed for nearly every access to the tree, so a handle is one word taken
// from the handle-cell cache rather than the pool. Every maker builds its iterator first, owned by
// a holder, and only then takes a cell, so that a failure on any path leaves nothing behind.
#include "iterator_handle.h"

#include <cstdint>

#include "base/allocator.h"
#include "database_object.h"
#include "error.h"
#include "kind_anonymous.h"
#include "lookup.h"
#include "memory_state.h"
#include "node.h"
#include "path.h"

namespace database {

namespace {

// A link chain longer than this is taken for a loop: the walk fails as if the target were missing.
constexpr int32_t kMaxLinkSteps = 32;

// A handle on an iterator the caller built; a missing cell is a memory failure (reported as 1).
MorunaIterator* Adopt(iterator_holder& it) {
  MorunaIterator* h = iterator_handle::FromObject(it.release());
  if (h == nullptr) Allocator::Fail();
  return h;
}

// A copy of t's iterator; for a null handle, an iterator at the end of the root, which designates it.
iterator_type* CloneOrRoot(database_type& db, MorunaIterator* t) {
  iterator_type* source = IteratorOf(t);
  iterator_type* it = source != nullptr ? source->Clone() : db.root()->AllocIterator(nullptr);
  if (it == nullptr) Allocator::Fail();
  return it;
}

}  // namespace

MorunaIterator* iterator_handle::NoCellFor(iterator_type* owned) {
  DeleteIterator(owned);
  return nullptr;
}

void iterator_handle::Free(MorunaIterator* t) {
  // The commonest free, a plain dir's iterator whose cell and handle both go back to caches with
  // room, calls nothing: the iterator unlinks itself in line. So it keeps to registers the call
  // may use freely, without the frame the other ways need.
  if (t != nullptr && DbOrNull() != nullptr) [[likely]] {
    iterator_handle* h = From(t);
    iterator_type* it = h->it;
    cell_cache* cells = CellCache();
    cell_cache* iterators = IteratorCache();
    if (it != nullptr && &typeid(*it) == &typeid(tree_itr) && cells->HasRoom() && iterators->HasRoom()) {
      auto* tree = static_cast<tree_itr*>(it);
      tree->tree_itr::~tree_itr();
      iterators->PutWithRoom(tree);
      h->it = nullptr;
      cells->PutWithRoom(h);
      return;
    }
  }
  FreeFully(t);
}

void iterator_handle::FreeFully(MorunaIterator* t) {
  // After the last clean-up the iterators and cells went with the framework allocator.
  if (t == nullptr || DbOrNull() == nullptr) return;
  iterator_handle* h = From(t);
  iterator_type* it = h->it;
  if (it != nullptr && !DeleteExactTreeIterator(it)) {
    // The next commonest kind, an anonymous dir's, goes back to its cell here too, as
    // DestroyIterator would put it, without the call and its second test of the tree kind.
    if (&typeid(*it) == &typeid(anonymous_itr)) {
      auto* anonymous = static_cast<anonymous_itr*>(it);
      anonymous->anonymous_itr::~anonymous_itr();
      IteratorCache()->Put(anonymous);
    } else {
      DestroyIterator(it);
    }
  }
  h->it = nullptr;
  CellCache()->Put(h);
}

iterator_type* EnterAll(iterator_type* it) {
  iterator_holder cur(it);
  int32_t links = 0;
  while (cur->IsValid()) {
    const bool fromDir = cur->IsDir();
    if (!fromDir && !cur->IsLink()) break;
    if (!fromDir && ++links > kMaxLinkSteps) Throw(error_type::kNoNode);
    iterator_type* inner = cur->Enter();
    if (inner == nullptr) Throw(error_type::kNotEnterable);
    cur.reset(inner);
    // Inside a dir the iterator stands at its end and designates it: done. A link's target may be
    // a dir or a link again and is entered in turn.
    if (fromDir) break;
  }
  return cur.release();
}

namespace {

// FindPlainMember's work, in line in the named walk: the walk is made for nearly every call into
// the tree.
[[gnu::always_inline]] inline bool FindPlainMemberHere(database_type& db, iterator_type* start, const char* s,
                                                       member_list::Position* pos) {
  if (start == nullptr || s == nullptr || !IsExactly(typeid(*start), typeid(tree_itr))) return false;
  auto* from = static_cast<tree_itr*>(start);
  // ".." is a plain name that the walk reads as the parent.
  if (!from->AtEnd() || (s[0] == '.' && s[1] == '.' && s[2] == '\0')) return false;
  name_entry* entry = InternPlainName(db.names(), s);
  if (entry == nullptr) return false;
  *pos = from->dir()->FindMember(name_type(entry));
  return true;
}

}  // namespace

bool FindPlainMember(database_type& db, iterator_type* start, const char* s, member_list::Position* pos) {
  return FindPlainMemberHere(db, start, s, pos);
}

namespace {

// WalkPlainName's work with its result handed over bare, for the makers of handles, which give it
// a cell at once: the iterator made (the caller's), or null with *miss set when no member has the
// name. *walked tells whether the short way applies at all.
[[gnu::always_inline]] inline iterator_type* WalkPlainNameHere(database_type& db, iterator_type* start,
                                                               const char* s, bool enter, int32_t* miss,
                                                               bool* walked) {
  member_list::Position pos;
  *walked = FindPlainMemberHere(db, start, s, &pos);
  if (!*walked) return nullptr;
  if (member_list::IsEnd(pos)) {
    *miss = error_type::kNoNode;
    return nullptr;
  }
  auto* from = static_cast<tree_itr*>(start);
  node_kind* node = member_list::Value(pos).node;
  if (enter && node != nullptr &&
      (IsExactly(typeid(*node), typeid(dir_type)) || IsExactly(typeid(*node), typeid(anonymous_kind)))) {
    iterator_type* inside = node->AllocIterator(nullptr);
    if (inside == nullptr) Throw(error_type::kNotEnterable);
    return inside;
  }
  // What a copy of the start placed on the member would be.
  auto* at = NewCachedIterator<tree_itr>(*from);
  at->set_position(pos);
  // Only a dir or a link is entered; a plain value (or a member without a node) stays as it is.
  if (enter && node != nullptr) {
    if (node->IsDir()) {
      // A dir of another kind (a driver's object, a part): one step in, as EnterAll takes it from
      // the copy standing on the member, whose questions would only ask the same node again.
      iterator_holder on(at);
      iterator_type* inside = node->AllocIterator(at);
      if (inside == nullptr) Throw(error_type::kNotEnterable);
      return inside;
    }
    // A link's target may be a dir or a link again: EnterAll takes the copy over.
    if (node->IsLink()) return EnterAll(at);
  }
  return at;
}

// The walk of a path of plain member names (then s, when it is one more), each element but the last
// a plain dir that is entered, as the resolver walks it: from the end of the root for an absolute
// path or a null start, else from start, a plain dir's own iterator standing at the dir's end. The
// iterator made for the last element (entered when enter is set), as WalkPlainName makes it; null,
// with nothing left behind, for any address this way does not walk to its end: an element that is
// not a plain name, a member that is missing or not a plain dir where the walk goes on, a start
// that is no plain dir's end. The caller then resolves the address in full, which also gives the
// miss its exact error.
// The engines address their configuration this way on every page ("/engines/<type>").
iterator_type* WalkPlainPath(database_type& db, iterator_type* start, const path_type& path, const char* s,
                             bool enter) {
  const uint32_t count = path.Count();
  uint32_t i = 0;
  if (path.IsAbsolute()) {
    // Climbing from a start to its top is the resolver's to do.
    if (start != nullptr) return nullptr;
    i = 1;
  }
  const bool named = s != nullptr && *s != '\0';
  if (i == count && !named) return nullptr;
  iterator_holder cur(start == nullptr ? db.root()->AllocIterator(nullptr) : nullptr);
  if (start == nullptr && cur.get() == nullptr) return nullptr;
  for (; i < count; ++i) {
    iterator_type* from = cur.get() != nullptr ? cur.get() : start;
    const char* text = path.Element(i)->Text();
    if (i + 1 == count && !named) {
      int32_t miss = 0;
      bool walked = false;
      iterator_type* made = WalkPlainNameHere(db, from, text, enter, &miss, &walked);
      return walked && miss == 0 ? made : nullptr;
    }
    member_list::Position pos;
    if (!FindPlainMemberHere(db, from, text, &pos) || member_list::IsEnd(pos)) return nullptr;
    node_kind* node = member_list::Value(pos).node;
    if (node == nullptr || !IsExactly(typeid(*node), typeid(dir_type))) return nullptr;
    iterator_type* inside = node->AllocIterator(nullptr);
    if (inside == nullptr) return nullptr;
    cur.reset(inside);
  }
  int32_t miss = 0;
  bool walked = false;
  iterator_type* made = WalkPlainNameHere(db, cur.get() != nullptr ? cur.get() : start, s, enter, &miss, &walked);
  return walked && miss == 0 ? made : nullptr;
}

// WalkPlainNameHere without a start: the name is a member of the root, and the walk starts from
// the root's end, an iterator on the stack here instead of one the resolver would make and delete
// again. Apart from the handles' walk, so that its frame stays as small as it was.
[[gnu::noinline]] iterator_type* WalkPlainNameFromRoot(database_type& db, const char* s, bool enter, int32_t* miss,
                                                       bool* walked) {
  node_kind* root = db.root();
  if (root == nullptr || !IsExactly(typeid(*root), typeid(dir_type))) {
    *walked = false;
    return nullptr;
  }
  tree_itr rootEnd(static_cast<dir_type*>(root));
  return WalkPlainNameHere(db, &rootEnd, s, enter, miss, walked);
}

// A handle on an iterator made here: nothing can throw between its making and its cell.
MorunaIterator* AdoptMade(iterator_type* made) {
  MorunaIterator* h = iterator_handle::FromObject(made);
  if (h == nullptr) Allocator::Fail();
  return h;
}

}  // namespace

bool WalkPlainName(database_type& db, iterator_type* start, const char* s, bool enter, int32_t* miss,
                   iterator_holder& out) {
  bool walked = false;
  iterator_type* made = WalkPlainNameHere(db, start, s, enter, miss, &walked);
  if (made != nullptr) out.reset(made);
  return walked;
}

MorunaIterator* iterator_handle::Alloc(database_type& db, MorunaIterator* t, const path_type* p, const char* s,
                                       bool enter) {
  if (p == nullptr && s != nullptr && *s != '\0') {
    int32_t miss = 0;
    bool walked = false;
    iterator_type* made = WalkPlainNameHere(db, IteratorOf(t), s, enter, &miss, &walked);
    if (walked) {
      if (miss != 0) Throw(miss);
      return AdoptMade(made);
    }
  }
  iterator_holder it(p == nullptr && (s == nullptr || *s == '\0') ? CloneOrRoot(db, t)
                                                                   : Lookup(db, IteratorOf(t), p, s));
  if (it.get() == nullptr) Throw(error_type::kNoNode);
  if (enter) it.reset(EnterAll(it.release()));
  return Adopt(it);
}

MorunaIterator* iterator_handle::TryAlloc(database_type& db, MorunaIterator* t, const path_type* p, const char* s,
                                          bool enter, int32_t* miss) {
  if (p == nullptr && (s == nullptr || *s == '\0')) return Alloc(db, t, p, s, enter);
  *miss = 0;
  if (p == nullptr) {
    bool walked = false;
    iterator_type* from = IteratorOf(t);
    iterator_type* made = from != nullptr ? WalkPlainNameHere(db, from, s, enter, miss, &walked)
                                          : WalkPlainNameFromRoot(db, s, enter, miss, &walked);
    if (walked) return *miss != 0 ? nullptr : AdoptMade(made);
  } else if (iterator_type* made = WalkPlainPath(db, IteratorOf(t), *p, s, enter)) {
    return AdoptMade(made);
  }
  iterator_holder it(TryResolve(db, IteratorOf(t), p, s, false, miss));
  if (*miss != 0) return nullptr;
  if (it.get() == nullptr) Throw(error_type::kNoNode);
  if (enter) it.reset(EnterAll(it.release()));
  return Adopt(it);
}

MorunaIterator* iterator_handle::AllocAt(database_type& db, MorunaIterator* t, const path_type* p, const char* s,
                                         int32_t offset, int32_t mode, bool enter) {
  iterator_holder it(LookupAt(db, IteratorOf(t), p, s, offset, mode));
  if (it.get() == nullptr) Throw(error_type::kNoNode);
  if (enter) it.reset(EnterAll(it.release()));
  return Adopt(it);
}

MorunaIterator* iterator_handle::Clone(database_type& db, MorunaIterator* t) {
  iterator_holder it(CloneOrRoot(db, t));
  return Adopt(it);
}

MorunaIterator* iterator_handle::AllocParent(database_type& db, MorunaIterator* t, int32_t up) {
  if (up == 0) return Clone(db, t);
  int32_t steps = up < 0 ? 1 : up;
  iterator_type* source = IteratorOf(t);
  iterator_holder root;
  if (source == nullptr) {
    root.reset(CloneOrRoot(db, t));
    source = root.get();
  }
  // Each step starts from the previous result; t's own iterator never moves.
  iterator_holder cur;
  for (int32_t i = 0; i < steps; ++i) {
    iterator_type* parent = (cur.get() != nullptr ? cur.get() : source)->Parent();
    if (parent == nullptr) Throw(error_type::kNoParent);
    cur.reset(parent);
  }
  return Adopt(cur);
}

MorunaIterator* iterator_handle::AllocEnter(database_type& db, MorunaIterator* t) {
  iterator_type* source = IteratorOf(t);
  iterator_holder root;
  if (source == nullptr) {
    root.reset(CloneOrRoot(db, t));
    source = root.get();
  }
  // Enter needs a member: at the end there is nothing to step into.
  if (!source->IsValid()) Throw(error_type::kNotEnterable);
  iterator_holder it(source->Enter());
  if (it.get() == nullptr) Throw(error_type::kNotEnterable);
  return Adopt(it);
}

bool iterator_handle::BeginIndex(MorunaIterator* t, int32_t offset, int32_t mode) {
  iterator_type* it = IteratorOf(t);
  if (it == nullptr) return false;
  int64_t index = offset;
  if (mode == -1) {
    index = static_cast<int64_t>(it->Count()) - offset - 1;
  } else if (mode == 0) {
    index = static_cast<int64_t>(offset) + it->Index();
  }
  // BeginAt reads every negative index as the first member; past INT32_MAX nothing is left.
  if (index < -1) index = -1;
  if (index > INT32_MAX) index = INT32_MAX;
  return it->BeginAt(static_cast<int32_t>(index));
}

bool iterator_handle::FindElement(MorunaIterator* t, const path_type* p, int32_t i) {
  iterator_type* it = IteratorOf(t);
  if (it == nullptr || p == nullptr || i < 0 || static_cast<uint32_t>(i) >= p->Count()) {
    SetPublicError(1);
    return false;
  }
  return it->Find(p->Element(static_cast<uint32_t>(i)));
}

}  // namespace database
