// dir.cpp — the dir kind, member entries and the tree iterator.
//
// Members are one linked list in member order; names that are interned compare by entry pointer.
// A dir of many members also keeps an index of their names (by text, which is what equal names
// share), so finding a name does not walk the list. The tree iterator holds no reference on its
// dir: a dir must outlive the iterators on it.
#include "dir.h"

#include <new>
#include <string_view>
#include <unordered_map>

#include "base/pattern.h"
#include "change_count.h"
#include "database_object.h"
#include "driver.h"
#include "error.h"
#include "kind_state.h"
#include "memory_state.h"
#include "path.h"
#include "tree_record.h"

namespace database {

namespace {

// The kind's process-wide words.
driver_type*& DirDriver() { return Kinds().dirDriver; }
name_table*& DirTable() { return Kinds().dirTable; }

node_kind* CreateDir() { return NewNode<dir_type>(); }

// A search by name that walks this many members builds the dir's name index.
constexpr uint32_t kIndexFrom = 16;

// True when node is dir-like and holds at least one member.
bool HasMembers(node_kind* node) {
  if (node == nullptr || !node->IsDir()) return false;
  iterator_holder it(node->AllocIterator(nullptr));
  return it.get() != nullptr && !it->IsEmpty();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// member_entry

member_entry::member_entry(member_entry&& other) noexcept
    : node(other.node), name(static_cast<name_type&&>(other.name)) {
  other.node = nullptr;
}

member_entry::~member_entry() {
  name.Clear();
  node_kind* n = node;
  node = nullptr;
  DeleteNode(n);
}

// ---------------------------------------------------------------------------------------------
// dir_type

// Member positions by the text of their names. The keys point into the members' own names, so an
// entry goes before its member or its member's name does.
struct dir_type::name_index {
  std::unordered_map<std::string_view, member_list::Position> positions;
};

struct dir_type::side_tables {
  // Positions of all members in order while positioned; empty otherwise.
  std::vector<member_list::Position> positions;
  bool positioned = false;
  name_index* index = nullptr;  ///< null until the first long search by name
  // The watch lists of watched members, by member position (a member keeps its list node while
  // it lives, whatever moves or renames it).
  std::unordered_map<const ListNode*, watch_list*> watches;
  watch_list* dirWatch = nullptr;  ///< the dir's own watch list
  unsigned char* packed = nullptr;  ///< the packed members (compact.h), null unless packed
};

dir_type::~dir_type() {
  // Out of the queue before any member goes, and a packed dir's bytes are all it has.
  if (compact_ != 0) ForgetCompact(this);
  if (tables_ == nullptr) {
    // Nearly every dir: nothing indexed, positioned or watched, only the members to destroy.
    DestroyMembers();
    return;
  }
  DropIndex();
  if (tables_ != nullptr && !tables_->watches.empty()) {
    for (member_list::Position p = members_.Begin(); !member_list::IsEnd(p); p = p->succ) DestroyMemberWatch(p);
  }
  // Nothing is watched or indexed any more: the members go as a dir's without side tables do.
  DestroyMembers();
  DropPositions();
  watch_list* watch = tables_ != nullptr ? tables_->dirWatch : nullptr;
  delete tables_;
  tables_ = nullptr;
  watch_list::Destroy(&watch);
}

unsigned char* dir_type::PackedBytes() const noexcept { return tables_ != nullptr ? tables_->packed : nullptr; }

bool dir_type::SetPackedBytes(unsigned char* bytes) noexcept {
  if (bytes != nullptr && Tables() == nullptr) return false;
  if (tables_ != nullptr) tables_->packed = bytes;
  return true;
}

bool dir_type::HasWatchLists() const noexcept {
  return tables_ != nullptr && (tables_->dirWatch != nullptr || !tables_->watches.empty());
}

void dir_type::ShedTables() noexcept {
  if (tables_ == nullptr) return;
  DropIndex();
  DropPositions();
  if (tables_->dirWatch == nullptr && tables_->watches.empty() && tables_->packed == nullptr) {
    delete tables_;
    tables_ = nullptr;
  }
}

dir_type::side_tables* dir_type::Tables() noexcept {
  if (tables_ == nullptr) tables_ = new (std::nothrow) side_tables;
  return tables_;
}

bool dir_type::Positioned() const noexcept { return tables_ != nullptr && tables_->positioned; }

namespace {

// Positions closer to the front than this are walked to (and, when a member's position is asked,
// those as close to the back); the table is made only for dirs that are addressed further in.
constexpr uint32_t kWalkedPositions = 16;

}  // namespace

member_list::Position dir_type::MemberAt(uint32_t n) {
  ThawIfPacked();
  if (n >= count_) return members_.End();
  if (!Positioned() && n < kWalkedPositions) {
    // The list is linked both ways: a position in the back half is walked to from the end.
    if (count_ - n > n) return members_.At(n);
    member_list::Position p = members_.End();
    for (uint32_t back = count_ - n; back > 0; --back) p = p->pred;
    return p;
  }
  // Without memory for the table the list is walked as before.
  if (!MakePositions()) return members_.At(n);
  return tables_->positions[n];
}

bool dir_type::MakePositions() noexcept {
  if (Positioned()) return true;
  side_tables* tables = Tables();
  if (tables == nullptr) return false;
  try {
    tables->positions.reserve(count_);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (member_list::Position p = members_.Begin(); !member_list::IsEnd(p); p = p->succ) tables->positions.push_back(p);
  tables->positioned = true;
  return true;
}

int32_t dir_type::IndexOf(member_list::Position pos, int32_t hint) {
  ThawIfPacked();
  if (!Positioned()) {
    // Near either end the list is walked, as MemberAt walks there: most dirs are small, and a
    // member just appended is the last.
    member_list::Position front = members_.Begin();
    member_list::Position back = members_.End();
    for (uint32_t i = 0; i < kWalkedPositions && i < count_; ++i) {
      if (front == pos) return static_cast<int32_t>(i);
      back = back->pred;
      if (back == pos) return static_cast<int32_t>(count_ - 1 - i);
      front = front->succ;
    }
    // A small dir had every member passed.
    if (count_ <= 2 * kWalkedPositions) return -1;
    if (!MakePositions()) {
      // Without memory for the table the list is walked as before.
      int32_t i = 0;
      for (member_list::Position p = members_.Begin(); !member_list::IsEnd(p); p = p->succ, ++i) {
        if (p == pos) return i;
      }
      return -1;
    }
  }
  // Outward from the hint: a walk that asks member after member finds each one step away.
  const std::vector<member_list::Position>& table = tables_->positions;
  const int64_t size = static_cast<int64_t>(table.size());
  if (size == 0) return -1;
  if (table.back() == pos) return static_cast<int32_t>(size - 1);
  const int64_t start = hint < 0 ? 0 : hint >= size ? size - 1 : hint;
  for (int64_t d = 0; start - d >= 0 || start + d < size; ++d) {
    if (start + d < size && table[static_cast<size_t>(start + d)] == pos) return static_cast<int32_t>(start + d);
    if (d != 0 && start - d >= 0 && table[static_cast<size_t>(start - d)] == pos) {
      return static_cast<int32_t>(start - d);
    }
  }
  return -1;
}

member_list::Position dir_type::LastMember() {
  ThawIfPacked();
  return count_ == 0 ? members_.End() : members_.End()->pred;
}

member_list::Position dir_type::AppendUnnamedWithTables(node_kind* node) {
  // A table read by position while it fills has its position table and no name index: while the
  // position table has room, the member is linked and placed here, without the empty name object
  // and the calls of the general way, which keeps its frame to itself.
  side_tables* const tables = tables_;
  if ((compact_ & kCompactPacked) != 0 || !tables->positioned || tables->index != nullptr ||
      tables->positions.size() == tables->positions.capacity()) {
    return AppendUnnamedGenerally(node);
  }
  const member_list::Position pos = members_.LinkBefore(members_.End(), members_.NewNode());
  ++count_;
  NoteTreeChange();
  // Room was asked for above and nothing since took it: the push never reallocates.
  if (tables->positions.size() == tables->positions.capacity()) __builtin_unreachable();
  tables->positions.push_back(pos);
  member_list::Value(pos).node = node;
  if (node != nullptr) node->parent = this;
  return pos;
}

member_list::Position dir_type::AppendUnnamedGenerally(node_kind* node) {
  const member_list::Position pos = AppendMemberWithTables(name_type());
  member_list::Value(pos).node = node;
  if (node != nullptr) node->parent = this;
  return pos;
}

member_list::Position dir_type::AppendMemberWithTables(const name_type& name) {
  ThawIfPacked();
  // A big dir has its name index but no position table (its members are found by name): its
  // append needs none of the table's registers.
  if (Positioned()) return AppendPositionedMember(name);
  const member_list::Position pos = LinkNewMember(name);
  // Most dirs have no name index: that is told here, without the call.
  if (tables_ != nullptr && tables_->index != nullptr) IndexAdded(pos);
  return pos;
}

member_list::Position dir_type::AppendPositionedMember(const name_type& name) {
  // Room first, so that a member once linked is also in the table.
  if (tables_->positions.size() == tables_->positions.capacity()) {
    tables_->positions.reserve(tables_->positions.size() * 2 + 16);
  }
  const member_list::Position pos = LinkNewMember(name);
  tables_->positions.push_back(pos);
  if (tables_->index != nullptr) IndexAdded(pos);
  return pos;
}

member_list::Position dir_type::EraseMember(member_list::Position pos) {
  ThawIfPacked();
  DestroyMemberWatch(pos);
  IndexRemoving(pos);
  if (Positioned() && !tables_->positions.empty() && tables_->positions.back() == pos) {
    tables_->positions.pop_back();
  } else {
    DropPositions();
  }
  --count_;
  const member_list::Position next = members_.EraseN(pos, 1);
  // Counted once the member and its node are gone, destroy callbacks included: the count ends past
  // whatever they saw.
  NoteTreeChange();
  return next;
}

void dir_type::MoveMember(member_list::Position pos, member_list::Position target) {
  ThawIfPacked();
  if (target == pos) return;
  DropPositions();
  List_Remove(pos);
  List_InsertBefore(target, pos);
  NoteTreeChange();
}

watch_list** dir_type::watch_slot() {
  side_tables* tables = Tables();
  if (tables == nullptr) Allocator::Fail();
  return &tables->dirWatch;
}

watch_list* dir_type::Watch() const noexcept { return tables_ != nullptr ? tables_->dirWatch : nullptr; }

watch_list** dir_type::MemberWatchSlot(member_list::Position pos) {
  ThawIfPacked();
  side_tables* tables = Tables();
  if (tables == nullptr) Allocator::Fail();
  try {
    return &tables->watches.try_emplace(pos, nullptr).first->second;
  } catch (const std::bad_alloc&) {
    Allocator::Fail();
  }
}

watch_list* dir_type::MemberWatch(member_list::Position pos) const noexcept {
  if (tables_ == nullptr || tables_->watches.empty()) return nullptr;
  auto it = tables_->watches.find(pos);
  return it == tables_->watches.end() ? nullptr : it->second;
}

void dir_type::DestroyMemberWatch(member_list::Position pos) noexcept {
  if (tables_ == nullptr || tables_->watches.empty()) return;
  auto it = tables_->watches.find(pos);
  if (it == tables_->watches.end()) return;
  watch_list* list = it->second;
  tables_->watches.erase(it);
  watch_list::Destroy(&list);
}

void dir_type::DropPositions() {
  if (tables_ == nullptr) return;
  tables_->positioned = false;
  std::vector<member_list::Position>().swap(tables_->positions);
}

member_list::Position dir_type::FindMember(const name_type& name) {
  // Nearly every search: an interned name in a small dir that is neither packed nor has side
  // tables, among members whose names are interned too. Such a search walks two or three members;
  // this way keeps it to registers the call may use freely, without the frame the other ways
  // need. Each member costs one compare of entries: a member with a private text (which might
  // read the same as the name) is only noted on the way, and a walk that passed one starts over
  // the full way, which gives the same answer. A member without a name reads "", which an
  // interned name that is not empty never equals (the empty one takes the full way). A walk long
  // enough to index hands its result on to the index's making.
  if ((compact_ & kCompactPacked) == 0 && tables_ == nullptr && name.IsInterned() && name.entry()->length != 0)
      [[likely]] {
    const name_entry* entry = name.entry();
    uint32_t walked = 0;
    uintptr_t privateTexts = 0;
    member_list::Position p = members_.Begin();
    for (; !member_list::IsEnd(p); p = p->succ, ++walked) {
      const name_type& member = member_list::Value(p).name;
      // The or of the text addresses is not zero once any member had one.
      privateTexts |= std::bit_cast<uintptr_t>(member.private_text());
      if (member.entry() == entry) break;
    }
    if (privateTexts != 0) [[unlikely]] return FindMemberFully(name);
    if (walked >= kIndexFrom) [[unlikely]] return IndexAfterLongWalk(p);
    return p;
  }
  return FindMemberFully(name);
}

member_list::Position dir_type::IndexAfterLongWalk(member_list::Position found) {
  if (HasUniqueNames()) BuildIndex();
  return found;
}

member_list::Position dir_type::FindMemberFully(const name_type& name) {
  ThawIfPacked();
  if (tables_ != nullptr && tables_->index != nullptr) {
    name_index* index = tables_->index;
    auto it = index->positions.find(std::string_view(name.Text()));
    return it == index->positions.end() ? members_.End() : it->second;
  }
  uint32_t walked = 0;
  member_list::Position p = members_.Begin();
  if (name.IsInterned()) {
    // The usual search: an interned name among members whose names are nearly all interned too,
    // each compared by its entry alone (IsEqual's first case, without asking the sought name
    // again for every member).
    const name_entry* entry = name.entry();
    for (; !member_list::IsEnd(p); p = p->succ, ++walked) {
      const name_type& member = member_list::Value(p).name;
      if (member.IsInterned() ? member.entry() == entry : name_type::IsEqual(member, name)) break;
    }
  } else {
    while (!member_list::IsEnd(p) && !name_type::IsEqual(member_list::Value(p).name, name)) {
      p = p->succ;
      ++walked;
    }
  }
  if (walked >= kIndexFrom && HasUniqueNames()) BuildIndex();
  return p;
}

void dir_type::BuildIndex() noexcept {
  side_tables* tables = Tables();
  if (tables == nullptr) return;
  auto* index = new (std::nothrow) name_index;
  if (index == nullptr) return;
  try {
    for (member_list::Position p = members_.Begin(); !member_list::IsEnd(p); p = p->succ) {
      index->positions.emplace(std::string_view(member_list::Value(p).name.Text()), p);
    }
  } catch (...) {
    // Without memory for the index the list is searched as before.
    delete index;
    return;
  }
  tables->index = index;
}

void dir_type::DropIndex() noexcept {
  if (tables_ == nullptr) return;
  delete tables_->index;
  tables_->index = nullptr;
}

void dir_type::IndexAdded(member_list::Position pos) noexcept {
  if (tables_ == nullptr || tables_->index == nullptr) return;
  try {
    tables_->index->positions.emplace(std::string_view(member_list::Value(pos).name.Text()), pos);
  } catch (...) {
    DropIndex();
  }
}

void dir_type::IndexRemoving(member_list::Position pos) noexcept {
  if (tables_ == nullptr || tables_->index == nullptr) return;
  name_index* index = tables_->index;
  auto it = index->positions.find(std::string_view(member_list::Value(pos).name.Text()));
  if (it != index->positions.end() && it->second == pos) index->positions.erase(it);
}

node_kind* dir_type::Clone() const { return NewNode<dir_type>(); }

type_object dir_type::Type() const { return TypeObject(); }

iterator_type* dir_type::AllocIterator(iterator_type*) { return NewCachedIterator<tree_itr>(this); }

bool dir_type::Notify(change_record& record) {
  watch_list* list = Watch();
  return watch_list::Raise(&list, this, record);
}

void dir_type::Save(tree_writer& writer) { SaveMembers(writer, true); }

void dir_type::Load(tree_reader& reader) { LoadMembers(reader, true); }

void dir_type::SaveMembers(tree_writer& writer, bool names) {
  // A packed dir is saved from its members rebuilt for the while, then packed again as it was.
  if (IsPacked()) {
    SavePacked(this, writer, names);
    return;
  }
  writer.out().WriteULong(count_);
  tree_itr it(this);
  for (bool more = it.Begin(); more; more = it.Next()) {
    node_kind* node = it.Member().node;
    writer.nameFlag = names ? 1 : 0;
    writer.Begin(&it, node);
    if (node != nullptr) node->Save(writer);
    writer.End();
  }
}

member_list::Position dir_type::PositionOf(node_kind* node) {
  ThawIfPacked();
  member_list::Position p = members_.Begin();
  while (!member_list::IsEnd(p) && member_list::Value(p).node != node) p = p->succ;
  return p;
}

void dir_type::Register(database_type& db) {
  counted_name name(name_type::FromString("dir"));
  driver_type* driver = DefaultAllocator->New<function_driver>(name.get(), CreateDir);
  db.drivers().Add(driver);
  DirDriver() = driver;
  DirTable() = &db.names();
}

type_object dir_type::TypeObject() { return DirDriver() != nullptr ? DirDriver()->TypeObject() : nullptr; }

name_table* dir_type::Table() { return DirTable(); }

void RegisterDirKind(database_type& db) { dir_type::Register(db); }

// ---------------------------------------------------------------------------------------------
// tree_itr

iterator_type* tree_itr::Clone() const { return NewCachedIterator<tree_itr>(*this); }

bool tree_itr::IsEqual(iterator_type* other) {
  auto* o = dynamic_cast<tree_itr*>(other);
  return o != nullptr && o->dir_ == dir_ && o->pos_ == pos_;
}

bool tree_itr::IsEmpty() { return dir_->members().IsEmpty(); }

int32_t tree_itr::Count() { return static_cast<int32_t>(dir_->MemberCount()); }

node_kind* tree_itr::Dir() { return dir_; }

bool tree_itr::HasParent() {
  node_kind* p = dir_->parent;
  if (p == nullptr) return IsValid();
  while (p->IsPart()) {
    p = p->parent;
    if (p == nullptr) return false;
  }
  return true;
}

iterator_type* tree_itr::Parent() {
  if (dir_->parent == nullptr) {
    if (IsValid()) return dir_->AllocIterator(nullptr);
    Throw(error_type::kNoParent);
  }
  node_kind* child = dir_;
  node_kind* p = dir_->parent;
  while (p->IsPart()) {
    child = p;
    p = p->parent;
    if (p == nullptr) Throw(error_type::kNoParent);
  }
  iterator_type* it = p->AllocIterator(nullptr);
  if (it == nullptr) Throw(error_type::kNoParent);
  it->Seek(child);
  return it;
}

watcher_record* tree_itr::WatchDir(watch_subscriber* subscriber) {
  return watch_list::Add(dir_->watch_slot(), subscriber);
}

bool tree_itr::ResolveStep(resolver_type& resolver) { return ResolveGeneric(this, resolver); }

bool tree_itr::IsNotifyEnabled() { return suppress_ == 0; }

bool tree_itr::IsValid() { return !AtEnd(); }

void tree_itr::Seek(node_kind* node) { pos_ = dir_->PositionOf(node); }

node_kind* tree_itr::Designated() const { return AtEnd() ? dir_ : Member().node; }

bool tree_itr::IsDir() {
  node_kind* n = Designated();
  return n != nullptr && n->IsDir();
}

bool tree_itr::IsLink() {
  node_kind* n = Designated();
  return n != nullptr && n->IsLink();
}

bool tree_itr::IsAnonymous() {
  node_kind* n = Designated();
  return n != nullptr && n->IsAnonymous();
}

bool tree_itr::IsMultiName() {
  node_kind* n = Designated();
  return n != nullptr && n->IsMultiName();
}

bool tree_itr::IsAmbivalent() { return false; }

info_record tree_itr::Info() {
  node_kind* n = Member().node;
  return info_record{static_cast<uint8_t>(n->IsDir() ? 1 : 0), static_cast<uint8_t>(n->IsLink() ? 1 : 0),
                     n->Type()};
}

iterator_type* tree_itr::Enter() {
  node_kind* n = Member().node;
  return n != nullptr ? n->AllocIterator(this) : nullptr;
}

bool tree_itr::Begin() {
  pos_ = dir_->members().Begin();
  indexHint_ = 0;
  return !AtEnd();
}

bool tree_itr::BeginAt(int32_t n) {
  // Every index of 0 or less is the first member; one at or past the count leaves the end.
  pos_ = dir_->MemberAt(n < 0 ? 0u : static_cast<uint32_t>(n));
  indexHint_ = n < 0 ? 0 : n;
  return !AtEnd();
}

int32_t tree_itr::Index() {
  if (AtEnd()) return -1;
  const int32_t index = dir_->IndexOf(pos_, indexHint_);
  if (index >= 0) indexHint_ = index;
  return index;
}

void tree_itr::MoveTo(int32_t n, bool notify) {
  if (n < 0 || n > Count()) Throw(error_type::kPositionOutside);
  dir_->MoveMember(pos_, dir_->MemberAt(static_cast<uint32_t>(n)));
  if (notify && suppress_ == 0) {
    watch_list* list;
    watch_list::RaiseNew(MemberRaiseSlot(list), this, Member().node);
  }
}

bool tree_itr::Next() {
  if (AtEnd()) return false;
  pos_ = pos_->succ;
  return !AtEnd();
}

member_list::Position tree_itr::FindName(const name_type& name) { return dir_->FindMember(name); }

watch_list** tree_itr::MemberRaiseSlot(watch_list*& none) const {
  none = dir_->MemberWatch(pos_);
  return &none;
}

watch_list** tree_itr::DirRaiseSlot(watch_list*& none) const {
  none = dir_->Watch();
  return &none;
}

bool tree_itr::Find(name_type* name) {
  pos_ = FindName(*name);
  return !AtEnd();
}

bool tree_itr::Match(const char* pattern) {
  while (!AtEnd()) {
    if (Pattern_Match(pattern, Member().name.Text(), 1)) return true;
    pos_ = pos_->succ;
  }
  return false;
}

bool tree_itr::CanRemove(bool recursive) {
  node_kind* n = Member().node;
  if (!HasMembers(n)) return true;
  if (!recursive) return false;
  iterator_holder it(n->AllocIterator(nullptr));
  for (bool more = it->Begin(); more; more = it->Next()) {
    if (!it->CanRemove(true)) return false;
  }
  return true;
}

void tree_itr::Remove(bool recursive, bool notify) {
  if (!recursive && HasMembers(Member().node)) Throw(error_type::kDirNotEmpty);
  pos_ = dir_->EraseMember(pos_);
  if (notify && suppress_ == 0) {
    watch_list* list;
    watch_list::RaiseRemoved(DirRaiseSlot(list), this, dir_);
  }
}

member_list::Position tree_itr::AppendTo(dir_type* dir, name_type* name, node_kind* node) {
  if (DirTable() != nullptr) name->Intern(*DirTable());
  return AppendInterned(dir, *name, node);
}

void tree_itr::Insert(name_type* name, node_kind* node, bool notify) {
  pos_ = AppendTo(dir_, name, node);
  if (notify && suppress_ == 0) {
    watch_list* list;
    watch_list::RaiseNew(DirRaiseSlot(list), this, dir_);
  }
}

void tree_itr::Read(request_type& request) { Designated()->Read(request); }

void tree_itr::Write(request_type& request, bool notify) {
  node_kind* n = Designated();
  n->Write(request);
  if (notify) Written(n);
}

void tree_itr::RaiseSet(node_kind* n) {
  watch_list* list;
  watch_list** slot = AtEnd() ? DirRaiseSlot(list) : MemberRaiseSlot(list);
  watch_list::RaiseSet(slot, this, n);
}

type_object tree_itr::Type() { return Designated()->Type(); }

const name_type* tree_itr::Name() { return AtEnd() ? nullptr : &Member().name; }

bool tree_itr::CanRename(name_type* name) {
  member_list::Position p = FindName(*name);
  return member_list::IsEnd(p) || p == pos_;
}

void tree_itr::Rename(name_type* name) {
  if (AtEnd()) return;
  if (DirTable() != nullptr) name->Intern(*DirTable());
  member_list::Position p = FindName(*name);
  if (p == pos_) return;
  if (!member_list::IsEnd(p)) Throw(error_type::kNameExists);
  dir_->IndexRemoving(pos_);
  try {
    Member().name = *name;
  } catch (...) {
    dir_->IndexAdded(pos_);
    throw;
  }
  dir_->IndexAdded(pos_);
  NoteTreeChange();
}

watcher_record* tree_itr::WatchMember(watch_subscriber* subscriber) {
  return watch_list::Add(dir_->MemberWatchSlot(pos_), subscriber);
}

node_kind* tree_itr::Replace(node_kind* node) {
  node_kind* old = Member().node;
  Member().node = node;
  if (node != nullptr) node->parent = dir_;
  if (old != nullptr) old->parent = nullptr;
  NoteTreeChange();
  return old;
}

void tree_itr::NotifyChanged() {
  if (suppress_ != 0) return;
  watch_list* list;
  if (AtEnd()) {
    watch_list::RaiseNew(DirRaiseSlot(list), this, dir_);
  } else {
    watch_list::RaiseSet(MemberRaiseSlot(list), this, Member().node);
  }
}

}  // namespace database
