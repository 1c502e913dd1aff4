// kind_link.cpp — the link kind.
#include "kind_link.h"

#include <string>

#include "change_count.h"
#include "error.h"
#include "iterator.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"

namespace database {

namespace {

// Holds a path and follows it only when an iterator is asked for. AllocIterator passes target_ and
// a position on the link to ResolveFromContainer and keeps no result, so a rewritten path takes
// effect on the next call. Read, Write, Save and Load handle the path alone and never look up the
// target.
kind_words& Words() { return Kinds().linkKind; }

}  // namespace

node_kind* link_kind::Clone() const { return Make(target_); }

iterator_type* link_kind::AllocIterator(iterator_type* at) {
  if (at != nullptr) return ResolveFromContainer(at, &target_);
  // Nobody stands on the link: make the iterator that would, in the dir holding it.
  if (parent == nullptr) Throw(error_type::kNoNode);
  iterator_holder here(parent->AllocIterator(nullptr));
  if (here.get() == nullptr) Throw(error_type::kNoNode);
  // If the parent does not list this node, the seek leaves no valid position and the link cannot
  // be resolved from it.
  here->Seek(this);
  if (!here->IsValid()) Throw(error_type::kNoNode);
  return ResolveFromContainer(here.get(), &target_);
}

void link_kind::Read(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (RequestIs(request, TypeObject())) {
    path_type* out = request.PointerA<path_type>();
    if (out == nullptr) Throw(error_type::kBadArgument);
    out->Assign(target_);
  } else if (RequestIs(request, Kinds().stringKind.type)) {
    // The local string keeps the characters alive while AnswerText uses them.
    std::string text = target_.ToString();
    AnswerText(request, text.c_str(), text.size());
  } else {
    Throw(error_type::kTypeNotServed);
  }
}

void link_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  // Narrower than Read: the path can be read as text but is accepted only as a path object.
  if (!RequestIs(request, TypeObject())) Throw(error_type::kTypeNotAccepted);
  const path_type* in = request.PointerA<const path_type>();
  // A null pointer empties the path here, whereas Read treats one as a bad argument.
  if (in == nullptr) {
    target_.Clear();
  } else {
    target_.Assign(*in);
  }
  // Every node reached through this link may differ now.
  NoteTreeChange();
}

void link_kind::Save(tree_writer& writer) { target_.WriteTo(writer); }

void link_kind::Load(tree_reader& reader) {
  try {
    target_.ReadFrom(reader);
  } catch (const error_type& e) {
    // A path element that cannot be parsed raises kNoNode, which a caller would take for a missing
    // node; it is turned into a read failure, and other errors pass on unchanged.
    if (e.number == error_type::kNoNode) Throw(error_type::kCannotRead);
    throw;
  }
}

node_kind* link_kind::Create() { return NewNode<link_kind>(); }

link_kind* link_kind::Make(const path_type& target) { return NewNode<link_kind>(target); }

type_object link_kind::TypeObject() { return Words().type; }

void link_kind::Register(database_type& db) { RegisterFunctionKind(db, "link", Create, Words()); }

void RegisterLinkKind(database_type& db) { link_kind::Register(db); }

}  // namespace database
