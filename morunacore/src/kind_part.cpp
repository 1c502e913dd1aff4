// kind_part.cpp — the part kind.
#include "kind_part.h"

#include "database_object.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"

namespace database {

namespace {

// Returned by reference, so what registration stores here is what TypeObject later reads.
kind_words& Words() { return Kinds().partKind; }

}  // namespace

iterator_type* part_kind::AllocIterator(iterator_type* at) {
  return store_.root != nullptr ? store_.root->AllocIterator(at) : nullptr;
}

void part_kind::Read(request_type& request) {
  if (store_.root == nullptr) Throw(error_type::kNotSupported);
  store_.root->Read(request);
}

void part_kind::Write(request_type& request) {
  if (store_.root == nullptr) Throw(error_type::kNotSupported);
  store_.root->Write(request);
}

void part_kind::Save(tree_writer& writer) {
  if (store_.root != nullptr) store_.root->Save(writer);
}

void part_kind::Load(tree_reader& reader) {
  if (store_.root != nullptr) store_.root->Load(reader);
}

void part_kind::SetRoot(node_kind* root) {
  store_.SetRoot(root);
  // The link upward lets a parent walk starting in the mounted tree reach this part and go on to
  // the dir holding it. A null root has nothing to link.
  if (root != nullptr) root->parent = this;
}

part_kind* part_kind::Make(database_type& db, node_kind* root) {
  part_kind* part;
  try {
    part = NewNode<part_kind>(&db.drivers(), &db);
  } catch (...) {
    // Make owns root from the moment it is called, so a failed allocation must destroy it here;
    // once SetRoot has run, the part's store owns it.
    DeleteNode(root);
    throw;
  }
  part->SetRoot(root);
  return part;
}

type_object part_kind::TypeObject() { return Words().type; }

// Create answers null, so the registered driver supplies a name and type object but no nodes.
void part_kind::Register(database_type& db) { RegisterFunctionKind(db, "part", Create, Words()); }

void RegisterPartKind(database_type& db) { part_kind::Register(db); }

}  // namespace database
