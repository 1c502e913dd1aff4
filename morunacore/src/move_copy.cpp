// move_copy.cpp — moves, repositions and copies of nodes and subtrees.
//
// Every operation works through iterators only: a source iterator S on the first node, a target
// iterator T on the dir that receives (or on the member it receives into). Before the first change
// the target dir is checked against the source's subtree by walking the target's parent links, so
// a dir is never moved or copied into itself. Iterators are held for their scope, so an error
// thrown half-way destroys them; what was moved or copied before it stays.
#include "move_copy.h"

#include "base/allocator.h"
#include "database_object.h"
#include "dir.h"
#include "error.h"
#include "iterator.h"
#include "lookup.h"
#include "name.h"
#include "node.h"
#include "path.h"
#include "queries.h"

namespace database {

namespace {

// ---------------------------------------------------------------------------------------------
// Shared helpers

// The node an iterator designates: the member's node, or the dir itself at the end.
node_kind* DesignatedNode(iterator_type* it) {
  if (!it->IsValid()) return it->Dir();
  if (auto* tree = dynamic_cast<tree_itr*>(it)) return tree->Designated();
  // Any other iterator kind reaches its member's node only through Replace, which gives the node
  // back; putting it straight back leaves the member as it was.
  node_kind* node = it->Replace(nullptr);
  it->Replace(node);
  return node;
}

// True when ancestor is node itself or one of the nodes above it.
bool OnChain(node_kind* node, node_kind* ancestor) {
  for (node_kind* n = node; n != nullptr; n = n->parent) {
    if (n == ancestor) return true;
  }
  return false;
}

// True when dir lies inside the subtree of one of the run members from S on (run of them, or
// fewer when the dir ends first); S designating a dir itself stands for that dir alone.
bool RunHolds(iterator_type* S, int32_t run, node_kind* dir) {
  if (dir == nullptr) return false;
  if (!S->IsValid()) return OnChain(dir, S->Dir());
  iterator_holder walk(S->Clone());
  if (walk.get() == nullptr) Throw(error_type::kNoNode);
  for (int32_t i = 0; i < run && walk->IsValid(); ++i) {
    if (OnChain(dir, DesignatedNode(walk.get()))) return true;
    walk->Next();
  }
  return false;
}

// The node that the member at it holds is about to be destroyed: refused when the source still
// being read (sourceDir and everything below it) lies inside that node's subtree.
void CheckReplaceable(iterator_type* it, node_kind* sourceDir) {
  if (OnChain(sourceDir, DesignatedNode(it))) Throw(error_type::kBadArgument);
}

// The elements of p followed by those of s.
void JoinAddress(path_type& full, const path_type* p, const char* s) {
  if (p != nullptr) full.Assign(*p);
  if (s != nullptr) full.AddString(s);
}

// The target dir: the walk up to the last element, entered while it stands on a member (through
// dirs and links), so that it designates the dir itself.
iterator_type* TargetDir(database_type& db, iterator_type* t2, const path_type& full) {
  return EnterWhileMember(LookupParent(db, t2, &full, nullptr));
}

bool SameTypeName(type_object a, type_object b) {
  if (a == nullptr || b == nullptr || *a == nullptr || *b == nullptr) return false;
  return name_type::IsEqual(**a, **b);
}

// Owns a node until a member takes it.
class node_holder {
 public:
  explicit node_holder(node_kind* node) : node_(node) {}
  node_holder(const node_holder&) = delete;
  node_holder& operator=(const node_holder&) = delete;
  ~node_holder() { DeleteNode(node_); }
  node_kind* get() const { return node_; }
  node_kind* release() {
    node_kind* n = node_;
    node_ = nullptr;
    return n;
  }

 private:
  node_kind* node_;
};

// A copy of the node it designates (a dir gives a new empty dir of its kind). A part mounts a tree
// that is never copied, so a copy that meets one is refused rather than leaving an empty member.
node_kind* CloneOf(iterator_type* it) {
  node_kind* source = DesignatedNode(it);
  if (source == nullptr || source->IsPart()) Throw(error_type::kNotSupported);
  node_kind* copy = source->Clone();
  if (copy == nullptr) Allocator::Fail();
  return copy;
}

// Hands S's node to the member T stands on and erases S's entry; the source dir's watchers hear
// of the removal unless S is suppressed. S then stands on the member that followed.
void HandOver(iterator_type* S, iterator_type* T) {
  node_kind* node = S->Replace(nullptr);
  T->Replace(node);
  S->Remove(false, true);
}

// ---------------------------------------------------------------------------------------------
// Copy

struct copy_context {
  database_type* db;
  path_type targetPath;
  bool option1;
  bool overwrite;
  bool recursive;
  bool fresh;    ///< the dir being filled needs no test for existing names
  bool unnamed;  ///< the dir being filled is anonymous
  int32_t depth;
  iterator_type* source;  ///< the top-level source iterator (for the subtree test of merges)
  int32_t run;            ///< the number of top-level source members
};

void MemberCopy(copy_context& ctx, iterator_type* D, iterator_type* A);

// One non-dir member A into the dir of D.
void SingleCopy(copy_context& ctx, iterator_type* D, iterator_type* A) {
  name_type name(*A->Name());
  if (!ctx.fresh && D->Find(&name)) {
    if (!ctx.overwrite) Throw(error_type::kNameExists);
    CheckReplaceable(D, A->Dir());
    node_holder copy(CloneOf(A));
    DeleteNode(D->Replace(copy.release()));
    return;
  }
  node_holder copy(CloneOf(A));
  name_type none;
  D->Insert(ctx.unnamed ? &none : &name, copy.get(), false);
  copy.release();
}

// One dir member A into the dir of D: merged into an existing dir of its name and type, else
// rebuilt as a new dir.
void DirCopy(copy_context& ctx, iterator_type* D, iterator_type* A) {
  iterator_holder inside(EnterOrClone(A));
  name_type name(*A->Name());
  if (!ctx.fresh && D->Find(&name)) {
    if (!SameTypeName(D->Type(), A->Type())) Throw(error_type::kBadArgument);
    iterator_holder into(EnterOrClone(D));
    // A merge into a dir that is itself being copied would read what it writes.
    if (RunHolds(ctx.source, ctx.run, into->Dir())) Throw(error_type::kBadArgument);
    copy_context child{ctx.db, path_type(ctx.targetPath), ctx.option1, ctx.overwrite, ctx.recursive,
                       ctx.fresh, ctx.unnamed, ctx.depth, ctx.source, ctx.run};
    MemberCopy(child, into.get(), inside.get());
    return;
  }
  node_holder copy(CloneOf(A));
  name_type none;
  D->Insert(ctx.unnamed ? &none : &name, copy.get(), false);
  copy.release();
  iterator_holder into(EnterOrClone(D));
  copy_context child{ctx.db, path_type(), ctx.option1, ctx.overwrite, ctx.recursive,
                     true, false, ctx.depth + 1, ctx.source, ctx.run};
  MemberCopy(child, into.get(), inside.get());
}

// The members of A's dir (or A's node alone when it is no dir) into the dir D designates.
void MemberCopy(copy_context& ctx, iterator_type* D, iterator_type* A) {
  ctx.unnamed = D->IsAnonymous();
  if (!A->IsDir()) {
    SingleCopy(ctx, D, A);
    return;
  }
  for (bool more = A->Begin(); more; more = A->Next()) {
    if (!A->IsDir()) {
      SingleCopy(ctx, D, A);
    } else if (ctx.recursive) {
      DirCopy(ctx, D, A);
    }
  }
}

// The members of S's dir into the freshly made member T stands on (or the dir T designates).
void CopyInto(copy_context& ctx, iterator_type* T, iterator_type* S, bool fresh) {
  iterator_holder into(EnterOrClone(T));
  iterator_holder from(EnterOrClone(S));
  const bool keep = ctx.fresh;
  ctx.fresh = fresh;
  MemberCopy(ctx, into.get(), from.get());
  ctx.fresh = keep;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Move

namespace {

// What happens to the first node of a move.
enum class first_step { kNothing, kInsert, kReplace };

// Where a move puts its nodes and under which names, decided before anything changes.
struct move_target {
  bool anon = false;     ///< the receiving dir is anonymous: the nodes go in without names
  bool multi = false;    ///< the receiving dir takes several members of one name
  bool ownName = false;  ///< the nodes keep their own names inside an existing plain dir
  first_step step = first_step::kInsert;
};

// The first step of a move to the name T was asked to find (found: T stands on it), into a dir
// that is anonymous or takes several members of one name as anon and multi tell. T enters the
// member it found where the nodes go inside it.
move_target DecideFirstStep(iterator_holder& T, iterator_type* S, bool found, bool replace, bool anon, bool multi) {
  move_target target;
  target.anon = anon;
  target.multi = multi;
  if (!found) return target;
  if (S->IsEqual(T.get())) {
    target.step = first_step::kNothing;
  } else if (!replace && (target.anon || target.multi)) {
    T.reset(EnterMember(T.release()));
  } else if (replace) {
    target.step = first_step::kReplace;
  } else if (T->IsDir()) {
    T.reset(EnterMember(T.release()));
    target.anon = false;
    target.multi = false;
    target.ownName = true;
  } else {
    Throw(error_type::kNameExists);
  }
  return target;
}

// The nodes of the run after the first, moved behind it (and placed at index where the move
// places its nodes). nameOf gives the name each node is inserted under.
template <class NameOf>
void MoveFurtherNodes(iterator_type* S, iterator_type* T, int32_t srcIndex, int32_t index, int32_t indexMode,
                      int32_t count, NameOf&& nameOf) {
  const bool placing = index != 0 || indexMode != 0;
  const bool sameDir = S->Dir() == T->Dir();
  bool above = false;
  bool below = false;
  if (placing) {
    if (indexMode == -1) index = T->Count() - index - 1;
    above = srcIndex > index;
    below = srcIndex < index;
    if (sameDir && below) index = index + count - 1;
    T->MoveTo(index, false);
  }

  int32_t src = srcIndex;
  for (int32_t i = 1; i < count; ++i) {
    if (!placing || !sameDir) {
      if (!S->IsValid()) Throw(error_type::kPositionOutside);
      T->Insert(nameOf(S), nullptr, false);
      HandOver(S, T);
      if (placing) {
        ++index;
        T->MoveTo(index, false);
      }
    } else if (above) {
      ++src;
      ++index;
      if (!T->BeginAt(src)) Throw(error_type::kPositionOutside);
      T->MoveTo(index, false);
    } else if (below) {
      // The next member of the run has slid into the place the last one left; putting it in
      // front of the same member keeps the run together and in order.
      if (!T->BeginAt(src)) Throw(error_type::kPositionOutside);
      T->MoveTo(index, false);
    }
  }
}

}  // namespace

void Move(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t offset, int32_t mode,
          iterator_type* t2, const path_type* p2, const char* s2, int32_t index, int32_t indexMode, int32_t count,
          bool replace) {
  if (count < 1) return;
  iterator_holder S(PositionalAddress(db, t1, p1, s1, offset, mode, true));
  if (S.get() == nullptr) Throw(error_type::kNoNode);

  path_type full;
  JoinAddress(full, p2, s2);
  // Without any element (or with the root marker alone) there is no name to move to.
  if (full.IsEmpty() || (full.Count() == 1 && full.IsAbsolute())) Throw(error_type::kNoNode);
  iterator_holder T(TargetDir(db, t2, full));
  const int32_t srcIndex = count > 1 ? S->Index() : 0;
  name_type N(*full.Element(full.Count() - 1));
  N.Intern(db.names());

  bool anon = T->IsAnonymous();
  bool multi = T->IsMultiName();
  const bool found = T->Find(&N);
  if (found) {
    anon = T->IsAnonymous();
    multi = T->IsMultiName();
  }
  if (!S->IsValid()) Throw(error_type::kBadArgument);
  const move_target target = DecideFirstStep(T, S.get(), found, replace, anon, multi);

  if (target.step != first_step::kNothing) {
    // A dir moved into itself or one of its descendants would leave the tree.
    if (RunHolds(S.get(), count, T->Dir())) Throw(error_type::kBadArgument);
    if (target.step == first_step::kReplace) CheckReplaceable(T.get(), S->Dir());
  }

  name_type none;
  name_type own;
  auto insertName = [&](iterator_type* from) -> name_type* {
    if (target.anon) return &none;
    if (target.ownName) {
      // The member's own name, copied before its entry goes.
      own = *from->Name();
      return &own;
    }
    return &N;
  };

  switch (target.step) {
    case first_step::kNothing:
      // S stays where it is, so the further nodes start with the member after it.
      S->Next();
      break;
    case first_step::kInsert:
      T->Insert(insertName(S.get()), nullptr, false);
      HandOver(S.get(), T.get());
      break;
    case first_step::kReplace: {
      node_kind* node = S->Replace(nullptr);
      DeleteNode(T->Replace(node));
      S->Remove(false, true);
      break;
    }
  }

  MoveFurtherNodes(S.get(), T.get(), srcIndex, index, indexMode, count, insertName);

  if (t2 == nullptr || t2->IsNotifyEnabled()) T->NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// Reposition

void MovePosition(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t pos, int32_t mode) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  // A dir addressed as itself has no place among members.
  if (!it->IsValid()) Throw(error_type::kBadArgument);
  const int64_t n = it->Count();
  const int64_t cur = it->Index();
  int64_t k = 0;
  switch (mode) {
    case 1:
      k = pos;
      break;
    case 0:
      k = cur + pos;
      break;
    case -1:
      k = n - pos;
      break;
    default:
      return;  // an int32 mode, not an enumeration: every other value moves nothing
  }
  if (k < 0 || k > n) Throw(error_type::kPositionOutside);
  if (k == cur) return;
  it->MoveTo(static_cast<int32_t>(k), true);
}

// ---------------------------------------------------------------------------------------------
// Copy

namespace {

// The name the copy of S takes, from the last element of the target path; a target path without
// elements names it after S itself. True when the target dir itself counts as found: a recursive
// copy into the dir that S stands in.
bool NameTheCopy(copy_context& ctx, iterator_holder& S, name_type& name) {
  if (!ctx.targetPath.IsEmpty()) {
    name = *ctx.targetPath.Element(ctx.targetPath.Count() - 1);
    return false;
  }
  if (!ctx.recursive) {
    // A dir addressed as itself is copied as the member it is in its parent.
    if (!S->IsValid()) {
      iterator_type* up = S->Parent();
      if (up == nullptr) Throw(error_type::kNoParent);
      S.reset(up);
    }
    const name_type* own = S->Name();
    if (own == nullptr) Throw(error_type::kNoParent);
    name = *own;
    ctx.targetPath.AddName(name);
    return false;
  }
  // The target dir itself counts as found; replacing it would destroy the dir that receives.
  if (ctx.overwrite) Throw(error_type::kBadArgument);
  iterator_holder up(S->Parent());
  if (up.get() == nullptr) Throw(error_type::kNoParent);
  if (const name_type* upName = up->Name()) ctx.targetPath.AddName(*upName);
  return true;
}

// The copy of S's node under name (none in an anonymous dir), where T found it or not; S is not
// where T stands. True when the copy of a source dir then goes into a dir made by this call; a
// merge into an existing dir enters it and marks ctx.fresh where its names need no test.
bool CopyFirstNode(copy_context& ctx, iterator_type* S, iterator_holder& T, name_type& name, bool found, bool multi) {
  name_type none;
  if (!found) {
    if (RunHolds(S, ctx.run, T->Dir())) Throw(error_type::kBadArgument);
    node_holder copy(CloneOf(S));
    T->Insert(ctx.unnamed ? &none : &name, copy.get(), false);
    copy.release();
    return true;
  }
  if (T->IsDir() && !ctx.overwrite) {
    if (T->IsValid()) T.reset(EnterMember(T.release()));
    if (RunHolds(S, ctx.run, T->Dir())) Throw(error_type::kBadArgument);
    ctx.fresh = ctx.unnamed || multi;
    if (!S->IsDir()) MemberCopy(ctx, T.get(), S);
    return false;
  }
  if (!T->IsDir() && !ctx.overwrite) Throw(error_type::kNameExists);
  if (RunHolds(S, ctx.run, T->Dir())) Throw(error_type::kBadArgument);
  if (T->IsDir()) CheckReplaceable(T.get(), S->Dir());
  node_holder copy(CloneOf(S));
  DeleteNode(T->Replace(copy.release()));
  return true;
}

// The members of an anonymous run after the first, up to count in all, each copied behind the
// last (and placed at the following index when the copy is positioned).
void CopyFurtherMembers(copy_context& ctx, iterator_type* S, iterator_type* T, int32_t count, int32_t index,
                        bool positioned) {
  name_type none;
  const int32_t members = S->Count();
  if (count > members) count = members;
  for (int32_t i = 1; i < count; ++i) {
    ++index;
    if (!S->IsValid() || !S->Next()) Throw(error_type::kPositionOutside);
    node_holder copy(CloneOf(S));
    T->Insert(&none, copy.get(), false);
    copy.release();
    if (positioned) T->MoveTo(index, false);
    if (S->IsDir()) CopyInto(ctx, T, S, true);
  }
}

}  // namespace

void Copy(database_type& db, iterator_type* t1, const path_type* p1, const char* s1, int32_t offset, int32_t mode,
          iterator_type* t2, const path_type* p2, const char* s2, int32_t index, int32_t indexMode, int32_t count,
          bool option1, bool overwrite, bool recursive) {
  if (count < 1) return;
  iterator_holder S(PositionalAddress(db, t1, p1, s1, offset, mode, false));
  if (S.get() == nullptr) Throw(error_type::kNoNode);

  path_type full;
  JoinAddress(full, p2, s2);
  if (full.Count() == 1 && full.IsAbsolute()) Throw(error_type::kNoNode);
  iterator_holder T(TargetDir(db, t2, full));

  copy_context ctx{&db, path_type(full), option1, overwrite, recursive, false, false, 0, nullptr, 1};
  name_type name;
  bool found = NameTheCopy(ctx, S, name);
  name.Intern(db.names());

  bool anon = T->IsAnonymous();
  bool multi = T->IsMultiName();
  const bool positioned = index != 0 || indexMode != 0;
  if (!found) {
    found = T->Find(&name);
    if (found) {
      anon = T->IsAnonymous();
      multi = T->IsMultiName();
    }
  }
  if (positioned && found && (anon || multi)) {
    if (T->IsValid()) T.reset(EnterMember(T.release()));
    found = false;
  }
  ctx.unnamed = anon;
  ctx.source = S.get();
  ctx.run = anon ? count : 1;

  if (found && S->IsEqual(T.get())) return;
  // The copy of a source dir goes into a dir made by this call.
  const bool fillFresh = CopyFirstNode(ctx, S.get(), T, name, found, multi);

  // Only a member can be placed; a merge into an existing dir leaves nothing to move.
  if (positioned) {
    if (indexMode == -1) index = T->Count() - index - 1;
    if (T->IsValid()) T->MoveTo(index, false);
  }

  if (S->IsDir()) CopyInto(ctx, T.get(), S.get(), fillFresh || ctx.fresh);
  if (anon) CopyFurtherMembers(ctx, S.get(), T.get(), count, index, positioned);

  if (t2 == nullptr || t2->IsNotifyEnabled()) T->NotifyChanged();
}

}  // namespace database
