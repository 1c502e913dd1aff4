// dir.h — the dir kind, its member entries and the tree iterator.
//
// A dir holds an ordered list of uniquely named members, each owning one node. The tree iterator
// walks a dir's members and is the reference implementation of the iterator interface; the
// anonymous and multiname kinds extend it, and dir-driver objects of plug-ins are dirs too.
#ifndef MORUNACORE_SRC_DIR_H
#define MORUNACORE_SRC_DIR_H

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "base/plist.h"
#include "change_count.h"
#include "error.h"
#include "iterator.h"
#include "memory_state.h"
#include "name.h"
#include "node.h"
#include "watch.h"

namespace database {

class database_type;

class name_table;

/// One member of a dir: it owns its node. A member's watch list is kept by its dir (see
/// dir_type::MemberWatchSlot): few members are watched, and a project holds very many members.
struct member_entry {
  member_entry() : node(nullptr) {}
  member_entry(node_kind* n, const name_type& nm) : node(n), name(nm) {}
  member_entry(member_entry&& other) noexcept;
  member_entry(const member_entry&) = delete;
  member_entry& operator=(const member_entry&) = delete;
  /// The name, then the node with its subtree (the dir destroys the member's watch list first).
  ~member_entry();

  node_kind* node;
  name_type name;
};

/// Member list nodes: cells of the member cache, elements of the framework's small-object
/// allocator. The source has no state, so a dir does not hold a pointer to the one cache all its
/// member nodes come from.
// Every member made and every member destroyed passes here (a page read makes a hundred and more,
// its removal frees them all again): the cache's take and put are a few loads and stores in line,
// where the allocator's calls cost several times that. All nodes of the list have one size, the
// cache's cell size (see InitDatabase).
struct framework_nodes {
  void* Get(size_t) { return MemberCache()->Take(0); }
  void Put(void* node, size_t) { MemberCache()->Keep(node); }
};

/// The member list: member entries from the framework's small-object allocator.
using member_list = PList<member_entry, framework_nodes>;

class dir_type : public node_kind {
 public:
  /// Its nodes come from node cache 2 (node.h).
  using cached_node = dir_type;
  static constexpr int kNodeCache = 2;
  /// A new empty dir: no members, no watch list, no parent.
  // In line: a page's read makes a dir for each of its containers, and the made dir is a few
  // stores, less than the call.
  dir_type() = default;
  /// Destroys every member from first to last, then the watch list.
  ~dir_type() override;

  /// A new empty dir (members are never copied here).
  node_kind* Clone() const override;
  bool IsDir() const override { return true; }
  type_object Type() const override;
  /// A new tree iterator at the end of this dir.
  iterator_type* AllocIterator(iterator_type* at) override;
  /// Read and Write keep the default (internal error 13).
  /// Raise on the dir's own watch list.
  bool Notify(change_record& record) override;
  /// The record body of a tree file: the member count, then one member record per member.
  void Save(tree_writer& writer) override;
  /// Reads that body: members of kinds no driver makes are skipped; a count or a name that does
  /// not fit the file (two members of one name in a plain dir) is internal error 10.
  void Load(tree_reader& reader) override;

  /// The members, for walking; members come and go only through the four operations below, which
  /// keep the count and the position table. Every way to the members (this and each member
  /// operation below) first thaws a packed dir (compact.h): OutOfMemoryError when the members
  /// cannot be rebuilt, the dir then still packed and nothing lost.
  member_list& members() {
    ThawIfPacked();
    return members_;
  }
  /// The slot of the dir's own watch list, made when missing (OutOfMemoryError when there is no
  /// memory for it); like the members' lists it lives in the side tables, since few dirs are
  /// watched.
  watch_list** watch_slot();
  /// The dir's own watch list, or null when nobody subscribed to it.
  watch_list* Watch() const noexcept;
  /// The member whose node is node, or the end.
  member_list::Position PositionOf(node_kind* node);

  /// The number of members.
  uint32_t MemberCount() const {
    ThawIfPacked();
    return count_;
  }
  /// The member at the 0-based position n, or the end for n at or beyond the count. Far positions
  /// are found through the position table, made by the first such look-up and kept while members
  /// are only appended or the last one removed.
  member_list::Position MemberAt(uint32_t n);
  /// The 0-based position of the member at pos, which must be one of this dir's members. Members
  /// near either end are walked to; for the others the position table is made (as MemberAt makes
  /// it) and searched outward from hint, so that a caller passing the index it found last for a
  /// nearby member pays for the distance, not for the dir's size. -1 when pos is no member here.
  int32_t IndexOf(member_list::Position pos, int32_t hint);
  /// The last member, or the end when there is none.
  member_list::Position LastMember();
  /// Links a new member entry holding no node at the end; returns it.
  // In line, so that neither way pays for the other's tests and saved registers: most dirs are
  // neither packed nor have side tables, but a big dir has its name index.
  member_list::Position AppendMember(const name_type& name) {
    if ((compact_ & kCompactPacked) == 0 && tables_ == nullptr) [[likely]] return LinkNewMember(name);
    return AppendMemberWithTables(name);
  }
  /// Links a new member entry with the empty name holding node (parented here) at the end;
  /// returns it. Node stays the caller's when the entry cannot be made.
  // In line: an anonymous dir's append (its stores fill tables this way, a member for each text
  // and each row) is a few loads and stores, less than the call and its saved registers. The
  // entry is made with the empty name in place, without a name object to copy from and destroy.
  member_list::Position AppendUnnamedMember(node_kind* node) {
    if ((compact_ & kCompactPacked) == 0 && tables_ == nullptr) [[likely]] {
      const member_list::Position pos = members_.LinkBefore(members_.End(), members_.NewNode());
      ++count_;
      NoteTreeChange();
      // The entry owns the node only once it exists, so a failed allocation leaves it the caller's.
      member_list::Value(pos).node = node;
      if (node != nullptr) node->parent = this;
      return pos;
    }
    return AppendUnnamedWithTables(node);
  }
  /// Destroys the member at pos (its watch list, telling the subscribers, then the member with
  /// its node); returns the position after it.
  member_list::Position EraseMember(member_list::Position pos);
  /// The slot of the watch list of the member at pos, made when missing (OutOfMemoryError when
  /// there is no memory for it). The slot stays where it is while the member lives.
  watch_list** MemberWatchSlot(member_list::Position pos);
  /// The watch list of the member at pos, or null when nobody subscribed to it.
  watch_list* MemberWatch(member_list::Position pos) const noexcept;
  /// Moves the member at pos before target (a member or the end).
  void MoveMember(member_list::Position pos, member_list::Position target);
  /// True when no two members may share a name (plain dirs and dir-driver objects); kinds with
  /// another naming rule answer false and never index their members' names.
  virtual bool HasUniqueNames() const { return true; }
  /// The member named name, or the end. A dir with unique names that has many members keeps an
  /// index of their names from its first long search on, so that finding and inserting by name
  /// stay independent of the member count (a loaded dir of many members would otherwise cost
  /// time that grows with the square of their number).
  member_list::Position FindMember(const name_type& name);
  /// The index learns that the member at pos came, or is about to go or to change its name.
  void IndexAdded(member_list::Position pos) noexcept;
  void IndexRemoving(member_list::Position pos) noexcept;

  /// Registration of the kind: the driver named "dir" in the database's driver list; records the
  /// driver, its type object and the name table in the kind's words.
  static void Register(database_type& db);
  /// The dir type object (null before registration).
  static type_object TypeObject();
  /// The name table Insert and Rename intern into.
  static name_table* Table();

  /// True while the members are kept packed (compact.h): they exist only as bytes then.
  bool IsPacked() const { return (compact_ & kCompactPacked) != 0; }

 protected:
  /// The body with or without member names; members are inserted through this node's own
  /// iterator, so each dir-like kind keeps its own naming rule.
  void SaveMembers(tree_writer& writer, bool names);
  void LoadMembers(tree_reader& reader, bool names);

 private:
  // LoadMembers' way for a plain dir that was empty: count named members appended directly, the
  // names interned as Insert interns them and checked for doubles on the side, without building
  // the name index that Insert's search would make in a dir of many members (dir_load.cpp).
  void LoadPlainMembers(tree_reader& reader, int32_t count);
  // FindMember's way for everything but its commonest case.
  [[gnu::noinline]] member_list::Position FindMemberFully(const name_type& name);
  // What a search that walked far enough to index does once it found (or missed) its member:
  // a dir with unique names builds its name index. Returns found.
  [[gnu::noinline]] member_list::Position IndexAfterLongWalk(member_list::Position found);
  // Forgets the position table (a member left or moved somewhere other than the end).
  void DropPositions();
  // Makes the position table unless it is there; false without memory for it.
  bool MakePositions() noexcept;
  // Destroys every member from first to last and leaves the list empty; for a dir without side
  // tables, or one that is going whose members' watch lists and name index went first (no
  // watch list to tell, no index or positions to keep). In node_cache.cpp, beside the kinds it
  // tells apart.
  void DestroyMembers() noexcept;

  // The packed form (compact.h): the state bits live in what would be padding, the bytes in the
  // side tables, so a dir that is never packed pays nothing for it.
  friend class compact_access;
  static constexpr uint8_t kCompactPacked = 1;  ///< members packed; members_ empty, count_ 0
  static constexpr uint8_t kCompactQueued = 2;  ///< waiting in the framework's queue
  // The entry linked at the end and counted, in line in each way of appending.
  [[gnu::always_inline]] member_list::Position LinkNewMember(const name_type& name) {
    const member_list::Position pos = members_.LinkBefore(members_.End(), members_.NewNode(nullptr, name));
    ++count_;
    NoteTreeChange();
    return pos;
  }
  // AppendMember's way for a dir that is packed or has side tables.
  member_list::Position AppendMemberWithTables(const name_type& name);
  // AppendUnnamedMember's way for a dir that is packed or has side tables: the registers and the
  // empty name object these ways need are kept out of the common append's frame.
  [[gnu::noinline]] member_list::Position AppendUnnamedWithTables(node_kind* node);
  // AppendUnnamedWithTables' way for a dir that is packed, has a name index or no room in its
  // position table.
  [[gnu::noinline]] member_list::Position AppendUnnamedGenerally(node_kind* node);
  // AppendMemberWithTables' way for a dir with a position table, which takes the member too.
  [[gnu::noinline]] member_list::Position AppendPositionedMember(const name_type& name);
  // Every way to the members passes here: a load and a branch for a dir that is not packed.
  void ThawIfPacked() const {
    if ((compact_ & kCompactPacked) != 0) [[unlikely]]
      const_cast<dir_type*>(this)->Thaw();
  }
  // Rebuilds the members from the packed bytes (compact.cpp).
  void Thaw();
  // The packed bytes, kept in the side tables; SetPacked is false without memory for the tables.
  unsigned char* PackedBytes() const noexcept;
  bool SetPackedBytes(unsigned char* bytes) noexcept;
  // True when the dir or one of its members has a watch list.
  bool HasWatchLists() const noexcept;
  // Forgets the position table and the name index, and the side tables when nothing else is in
  // them (the dir is about to lose its members to the packed form or has just been rebuilt).
  void ShedTables() noexcept;

  member_list members_;
  uint32_t count_ = 0;
  uint8_t compact_ = 0;  ///< kCompactPacked, kCompactQueued
  // The position table and the name index live apart, made for the few dirs that are addressed
  // far in or searched long: a project holds very many small dirs, which need neither.
  struct name_index;
  struct side_tables;
  // The side tables, made when missing (null when there is no memory for them).
  side_tables* Tables() noexcept;
  bool Positioned() const noexcept;
  void BuildIndex() noexcept;
  void DropIndex() noexcept;
  // Destroys the watch list of the member at pos, if it has one (its subscribers are told).
  void DestroyMemberWatch(member_list::Position pos) noexcept;

  side_tables* tables_ = nullptr;  ///< null until a far position or a long search by name
};

/// The dir's iterator: a dir, a position (a member or the end) and a suppression count.
class tree_itr : public iterator_type {
 public:
  /// At the end of dir, count 0.
  // In line: a dir's own iterator is made for nearly every dir a page makes or walks into.
  explicit tree_itr(dir_type* dir) : dir_(dir), pos_(dir->members().End()), suppress_(0), indexHint_(0) {}
  /// Same dir and position, count 0.
  // Inline: every make and named walk copies the iterator it starts from.
  tree_itr(const tree_itr& other)
      : iterator_type(other), dir_(other.dir_), pos_(other.pos_), suppress_(0), indexHint_(other.indexHint_) {}

  iterator_type* Clone() const override;
  bool IsEqual(iterator_type* other) override;
  bool IsEmpty() override;
  int32_t Count() override;
  node_kind* Dir() override;
  bool HasParent() override;
  iterator_type* Parent() override;
  watcher_record* WatchDir(watch_subscriber* subscriber) override;
  bool ResolveStep(resolver_type& resolver) override;
  // In line: a handle made quiet is suppressed through its exact kind, without the call.
  void Suppress(bool enable) override {
    if (!enable) {
      ++suppress_;
    } else if (suppress_ > 0) {
      --suppress_;
    }
  }
  bool IsNotifyEnabled() override;
  bool IsValid() override;
  void Seek(node_kind* node) override;
  bool IsDir() override;
  bool IsLink() override;
  bool IsAnonymous() override;
  bool IsMultiName() override;
  bool IsAmbivalent() override;
  info_record Info() override;
  iterator_type* Enter() override;
  bool Begin() override;
  bool BeginAt(int32_t n) override;
  /// The member's position, -1 at the end. A walk through a big dir that asks each member's
  /// position in turn (an anonymous dir's names) costs the same for each member, however many the
  /// dir holds: the iterator remembers the position it last found or was placed at.
  int32_t Index() override;
  /// n outside 0..count raises internal error 20 and moves nothing.
  void MoveTo(int32_t n, bool notify) override;
  bool Next() override;
  bool Find(name_type* name) override;
  bool Match(const char* pattern) override;
  bool CanRemove(bool recursive) override;
  void Remove(bool recursive, bool notify) override;
  void Insert(name_type* name, node_kind* node, bool notify) override;
  void Read(request_type& request) override;
  void Write(request_type& request, bool notify) override;
  type_object Type() override;
  const name_type* Name() override;
  bool CanRename(name_type* name) override;
  void Rename(name_type* name) override;
  watcher_record* WatchMember(watch_subscriber* subscriber) override;
  node_kind* Replace(node_kind* node) override;
  void NotifyChanged() override;

  /// Insert's work without an iterator or a notification: the named member holding node at the
  /// end of dir (internal error 12 when a member has the name already); returns its position.
  static member_list::Position AppendTo(dir_type* dir, name_type* name, node_kind* node);
  /// AppendTo for a name interned already, in line: a dir without members has none of the name,
  /// so the first member of a new dir is appended without the search.
  [[gnu::always_inline]] static member_list::Position AppendInterned(dir_type* dir, const name_type& name,
                                                                      node_kind* node) {
    if (dir->MemberCount() != 0 && !member_list::IsEnd(dir->FindMember(name))) Throw(error_type::kNameExists);
    const member_list::Position pos = dir->AppendMember(name);
    // The entry owns the node only once it exists, so a failed allocation leaves it the caller's.
    member_list::Value(pos).node = node;
    if (node != nullptr) node->parent = dir;
    return pos;
  }

  dir_type* dir() const { return dir_; }
  member_list::Position position() const { return pos_; }
  void set_position(member_list::Position pos) { pos_ = pos; }
  bool AtEnd() const { return member_list::IsEnd(pos_); }
  /// The member entry it stands on (requires a member).
  member_entry& Member() const { return member_list::Value(pos_); }
  /// The designated node: the member's node, or the dir at the end.
  node_kind* Designated() const;
  uint16_t suppression() const { return suppress_; }
  /// What Write does once the designated node n took its write: raises n's set change unless the
  /// iterator's notifications are suppressed (for callers that wrote to n directly).
  void Written(node_kind* n) {
    if (suppress_ == 0) RaiseSet(n);
  }

 protected:
  /// The member list position holding a member named name, or the end.
  member_list::Position FindName(const name_type& name);
  /// The slot to raise a change of the member it stands on: its watch list's, or none when the
  /// member has no list (the change then climbs to the dir).
  watch_list** MemberRaiseSlot(watch_list*& none) const;
  /// The same for a change of the dir itself.
  watch_list** DirRaiseSlot(watch_list*& none) const;
  /// Raises the set change of the designated node n (the member's, or the dir's at the end).
  void RaiseSet(node_kind* n);

  dir_type* dir_;
  member_list::Position pos_;
  uint16_t suppress_;
  // The position last found by Index or placed at by Begin and BeginAt: only where the search
  // for the position starts, never trusted as the answer (members may have come or gone since).
  // It sits in what would be padding, so the iterator is no bigger for it.
  int32_t indexHint_;
};

/// The size of the iterator cache's cells: room for a tree iterator and for each kind derived
/// from it whose iterators come from the cache (the anonymous and multiname iterators).
inline constexpr size_t kIteratorCellBytes = sizeof(tree_itr) + sizeof(name_type);

/// A new iterator of one of the dirs' own kinds (tree, anonymous, multiname) in a cell of the
/// iterator cache: these are made and dropped for nearly every call into the tree, and the cache
/// keeps them off the allocator. DeleteIterator gives the cell back. OutOfMemoryError when no cell
/// can be had.
// Always in line: the take is a few loads and stores, less than the call it would be.
template <class T, class... Args>
[[gnu::always_inline]] inline T* NewCachedIterator(Args&&... args) {
  static_assert(sizeof(T) <= kIteratorCellBytes, "a cached iterator fits a cell");
  void* cell = IteratorCache()->Take(0);
  if (cell == nullptr) Allocator::Fail();
  try {
    return ::new (cell) T(static_cast<Args&&>(args)...);
  } catch (...) {
    IteratorCache()->Put(cell);
    throw;
  }
}

// The dir's side of the packing, defined with it (compact.cpp).
/// The dir is being destroyed: it leaves the queue and its packed bytes, if any, are freed.
void ForgetCompact(dir_type* dir) noexcept;

/// Saves the members of a packed dir (dir_type::SaveMembers' body): they are rebuilt for the save
/// and packed again after it, whether it succeeded or not. OutOfMemoryError when they cannot be
/// rebuilt (the dir stays packed).
void SavePacked(dir_type* dir, tree_writer& writer, bool names);

/// DeleteIterator's work for an exact tree iterator, the kind nearly every handle holds: inline,
/// since a handle is freed after nearly every call into the tree. False, doing nothing, for any
/// other kind (a kind derived from tree_itr may not live in a cache cell).
inline bool DeleteExactTreeIterator(iterator_type* it) {
  if (&typeid(*it) != &typeid(tree_itr)) return false;
  auto* tree = static_cast<tree_itr*>(it);
  tree->tree_itr::~tree_itr();
  IteratorCache()->Put(tree);
  return true;
}

}  // namespace database

#endif  // MORUNACORE_SRC_DIR_H
