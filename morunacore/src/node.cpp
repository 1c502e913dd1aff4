// node.cpp — the default behaviour of the node interface.
#include "node.h"

#include "error.h"
#include "node_cache.h"
#include "watch.h"

namespace database {

iterator_type* node_kind::AllocIterator(iterator_type*) { return nullptr; }

void node_kind::Read(request_type&) { Throw(error_type::kNotSupported); }

void node_kind::Write(request_type&) { Throw(error_type::kNotSupported); }

void node_kind::Save(tree_writer&) {}

void node_kind::Load(tree_reader&) {}

bool node_kind::Notify(change_record& record) {
  if (parent == nullptr) return false;
  return parent->Notify(record);
}

void DeleteNode(node_kind* node) {
  if (node == nullptr) return;
  // A node without a parent is in no tree: one a make could not place, or one a change took out
  // already (and counted). Such a node goes without a count, so that a make refused for a taken
  // name leaves the count as it was. A node still in a tree is counted before it goes (the free
  // stays the last call); the operations that destroy such nodes (a member erased, members
  // packed, a root let go) count again once the destroy callbacks have run.
  if (node->parent != nullptr) NoteTreeChange();
  FreeNodeElement(node, FrameworkAllocator().small_alloc());
}

}  // namespace database
