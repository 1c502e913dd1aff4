// kind_multiname.cpp — the multiname kind and its iterator.
#include "kind_multiname.h"

#include "change_count.h"
#include "database_object.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "watch.h"

namespace database {

namespace {

// Lets several members of one dir share a name. Insert appends without looking for an equal name,
// and Find searches onward from the current member, so repeated calls step through the duplicates.
// Register records the database whose name table InternName uses, and both Insert and Rename
// intern a name before storing it.
kind_words& Words() { return Kinds().multinameKind; }
// The database whose name table member names are interned into.
database_type*& NamesDb() { return Kinds().multinameDb; }

// Works on the caller's own name object, and does nothing while no database has been recorded.
void InternName(name_type* name) {
  if (NamesDb() != nullptr) name->Intern(NamesDb()->names());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// multiname_kind

node_kind* multiname_kind::Clone() const { return NewNode<multiname_kind>(); }

iterator_type* multiname_kind::AllocIterator(iterator_type*) {
  return NewCachedIterator<multiname_itr>(this);
}

node_kind* multiname_kind::Create() { return NewNode<multiname_kind>(); }

type_object multiname_kind::TypeObject() { return Words().type; }

void multiname_kind::Register(database_type& db) {
  NamesDb() = &db;
  RegisterFunctionKind(db, "multiname", Create, Words());
}

void RegisterMultiNameKind(database_type& db) { multiname_kind::Register(db); }

// ---------------------------------------------------------------------------------------------
// multiname_itr

iterator_type* multiname_itr::Clone() const { return NewCachedIterator<multiname_itr>(*this); }

bool multiname_itr::Find(name_type* name) {
  // With members a, b, a, finding "a" from the end gives the first, then the third, then fails at
  // the end; a further call starts over from the first.
  member_list::Position p = AtEnd() ? dir_->members().Begin() : pos_->succ;
  while (!member_list::IsEnd(p) && !name_type::IsEqual(member_list::Value(p).name, *name)) p = p->succ;
  pos_ = p;
  return !AtEnd();
}

void multiname_itr::Insert(name_type* name, node_kind* node, bool notify) {
  InternName(name);
  pos_ = dir_->AppendMember(*name);
  // The entry owns the node only once it exists, so a failed allocation leaves it the caller's.
  Member().node = node;
  // A member may be added with no node, so the parent link is set only when there is one.
  if (node != nullptr) node->parent = dir_;
  // Comes last, so watchers see a member whose node and parent are already set.
  if (notify && suppress_ == 0) {
    watch_list* list;
    watch_list::RaiseNew(DirRaiseSlot(list), this, dir_);
  }
}

bool multiname_itr::CanRename(name_type*) { return true; }

void multiname_itr::Rename(name_type* name) {
  // Without a current member there is nothing to rename, and no change is noted.
  if (AtEnd()) return;
  InternName(name);
  Member().name = *name;
  NoteTreeChange();
}

}  // namespace database
