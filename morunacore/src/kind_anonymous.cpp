// kind_anonymous.cpp — the anonymous kind and its iterator.
#include "kind_anonymous.h"

#include <cstring>

#include "base/charclass.h"
#include "base/fmt.h"
#include "base/scan.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "tree_record.h"
#include "watch.h"

namespace database {

namespace {

// Builds a dir whose members are found by place, not by stored name. An anonymous_itr prints its
// index as decimal text in Name, and Find parses such text back to a position, so the two must
// keep agreeing. Register fills the kind's shared words, which TypeObject then reads, so
// registration comes first.
kind_words& Words() { return Kinds().anonymousKind; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// anonymous_kind

node_kind* anonymous_kind::Clone() const { return NewNode<anonymous_kind>(); }

iterator_type* anonymous_kind::AllocIterator(iterator_type*) {
  return NewCachedIterator<anonymous_itr>(this);
}

// The false passed here leaves member names out of the records; Load must pass the same value or
// it would read the records out of step.
void anonymous_kind::Save(tree_writer& writer) { SaveMembers(writer, false); }

void anonymous_kind::Load(tree_reader& reader) { LoadMembers(reader, false); }

node_kind* anonymous_kind::Create() { return NewNode<anonymous_kind>(); }

type_object anonymous_kind::TypeObject() { return Words().type; }

void anonymous_kind::Register(database_type& db) {
  RegisterFunctionKind(db, "anonymous", Create, Words());
}

void RegisterAnonymousKind(database_type& db) { anonymous_kind::Register(db); }

// ---------------------------------------------------------------------------------------------
// anonymous_itr

anonymous_itr::anonymous_itr(anonymous_kind* node) : tree_itr(node) { holder_.AddRef(); }

anonymous_itr::anonymous_itr(const anonymous_itr& other) : tree_itr(other) { holder_.AddRef(); }

iterator_type* anonymous_itr::Clone() const { return NewCachedIterator<anonymous_itr>(*this); }

bool anonymous_itr::Find(name_type* name) {
  // Parking at the end first lets the early false returns below leave the iterator on no member.
  pos_ = dir_->members().End();
  const int32_t n = Count();
  if (n == 0) return false;
  const char* text = name->Text();
  if (std::strcmp(text, "#<") == 0) return Begin();
  if (std::strcmp(text, ".") == 0 || std::strcmp(text, ">#") == 0) {
    pos_ = dir_->LastMember();
    return !AtEnd();
  }
  // With five members, "-1" gives 5 - 1 - 1 = 3, the one before the last, and "-9" gives -5,
  // clamped to 0. A parsed number below zero pushes the index to n or more and is refused.
  if (text[0] == '-') {
    // Counted back from the last member; BeginAt takes every index of 0 or less as the first.
    int64_t index = static_cast<int64_t>(n) - Str_ToInt(text + 1) - 1;
    if (index >= n) return false;
    return BeginAt(index < 0 ? 0 : static_cast<int32_t>(index));
  }
  if (Chr_IsDigit(static_cast<unsigned char>(text[0]))) {
    int32_t index = Str_ToInt(text);
    // BeginAt would take a negative index as the first member, so it is rejected here.
    if (index < 0 || index >= n) return false;
    return BeginAt(index);
  }
  return false;
}

bool anonymous_itr::Match(const char*) {
  pos_ = dir_->members().End();
  return false;
}

void anonymous_itr::Insert(name_type*, node_kind* node, bool notify) {
  pos_ = AppendTo(dir_, node);
  // Raised after the append, so watchers find the member in place and this iterator standing on
  // it.
  if (notify && suppress_ == 0) {
    watch_list* list;
    watch_list::RaiseNew(DirRaiseSlot(list), this, dir_);
  }
}

const name_type* anonymous_itr::Name() {
  // The longest 32-bit decimal, "-2147483648", needs 12 bytes with its terminator.
  char text[16];
  Str_NPrintf(text, sizeof text, "%d", Index());
  holder_ = name_type(text);
  return &holder_;
}

bool anonymous_itr::CanRename(name_type*) { return false; }

void anonymous_itr::Rename(name_type*) { Throw(error_type::kNameExists); }

}  // namespace database
