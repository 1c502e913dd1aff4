// node_cache.cpp — destroying a node, an iterator or a dir's members by their exact kinds: the
// kinds with a cache of their own give their element back to it, every other goes to the
// framework allocator.
//
// Here rather than beside the interfaces (node.cpp, iterator.cpp): telling the kinds apart needs
// their full declarations, which themselves build on those interfaces.
#include "node_cache.h"

#include <typeinfo>

#include "base/smallalloc.h"

#include "change_count.h"
#include "kind_anonymous.h"
#include "kind_multiname.h"
#include "memory_state.h"

namespace database {

void DeleteNode(node_kind* node) {
  if (node == nullptr) return;
  if (node->parent != nullptr) NoteTreeChange();
  FreeNodeElement(node, FrameworkAllocator().small_alloc());
}

void DestroyIterator(iterator_type* iterator) {
  if (DeleteExactTreeIterator(iterator)) return;
  const std::type_info& kind = typeid(*iterator);
  // The kinds are compared by their type_info objects' addresses, as IsExactly does.
  if (&kind == &typeid(anonymous_itr) || &kind == &typeid(multiname_itr)) {
    void* cell = dynamic_cast<void*>(iterator);
    iterator->~iterator_type();
    IteratorCache()->Put(cell);
    return;
  }
  FrameworkAllocator().Delete(iterator);
}

void dir_type::DestroyMembers() noexcept {
  // What clearing the member list does, with the member's and its node's destruction in line: a
  // removed subtree passes here once for each of its nodes. The list is reset only afterwards,
  // as the list's own clearing does.
  SmallAlloc* const sa = FrameworkAllocator().small_alloc();
  cell_cache* const members = MemberCache();
  cell_cache* const dirs = NodeCache(dir_type::kNodeCache);
  member_list::Position p = members_.Begin();
  if (member_list::IsEnd(p)) return;
  // Dirs among the members that had members of their own, each of which counts as its own
  // destruction would have counted it.
  uint64_t emptied = 0;
  member_list::Position next;
  // A member that is a plain dir (or a plain anonymous one) without side tables and not packed
  // holds nothing but its members: they are walked on in this same loop, linked in before the
  // member that follows the dir, and the dir's element goes back to its cache without its
  // destructor, which would only destroy them in a loop of its own (a page is a tree of many
  // small dirs). The spliced members' list cells are given back as they are passed, as the dir's
  // own destruction would have done.
  // The cells passed stay chained through their successor links (a list node's first word, the
  // link the member cache chains its cells by) in the order they are passed, so that they go
  // back to the cache all at once after the walk.
  auto takeDir = [&](dir_type* dir) {
    if (dir->compact_ != 0 || dir->tables_ != nullptr) return false;
    const member_list::Position first = dir->members_.Begin();
    if (!member_list::IsEnd(first)) {
      dir->members_.End()->pred->succ = next;
      next = first;
      p->succ = first;
      ++emptied;
    }
    dirs->Keep(dir);
    return true;
  };
  const member_list::Position firstCell = p;
  member_list::Position lastCell = p;
  int32_t cells = 0;
  while (!member_list::IsEnd(p)) {
    next = p->succ;
    member_entry& member = member_list::Value(p);
    // Only a private text is the name's to free: an interned name's entry lives as long as the
    // table, and the cell is not read again before it is made anew.
    if (member.name.private_text() != nullptr) [[unlikely]] member.name.Clear();
    if (node_kind* node = member.node; node != nullptr) {
      member.node = nullptr;
      FreeNodeElementOr(node, sa, takeDir);
    }
    // The entry holds nothing more, so its cell goes as it is.
    lastCell = p;
    ++cells;
    p = next;
  }
  members->KeepChain(firstCell, lastCell, cells);
  List_Init(members_.header());
  count_ = 0;
  // The members are destroyed here without DeleteNode: one count for all of them, after the last
  // (a dir without members, as a make that could not place it leaves one, is no change), and one
  // for each dir among them that had members.
  NoteTreeChanges(emptied + 1);
}

}  // namespace database
