// node.cpp — the default behaviour of the node interface.
#include "node.h"

#include "error.h"

namespace database {

iterator_type* node_kind::AllocIterator(iterator_type*) { return nullptr; }

// Read and Write default separately, so a kind overriding only Read still refuses writes.
void node_kind::Read(request_type&) { Throw(error_type::kNotSupported); }

void node_kind::Write(request_type&) { Throw(error_type::kNotSupported); }

void node_kind::Save(tree_writer&) {}

void node_kind::Load(tree_reader&) {}

bool node_kind::Notify(change_record& record) {
  // The call is virtual: a record climbs until an ancestor's override answers, else the root's
  // false returns through each level.
  if (parent == nullptr) return false;
  return parent->Notify(record);
}

}  // namespace database
