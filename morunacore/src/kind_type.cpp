// kind_type.cpp — the type kind and its driver with the further name slot.
#include "kind_type.h"

#include <cassert>
#include <cstring>
#include <string>

#include "change_count.h"
#include "database_object.h"
#include "driver.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "memory_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"

namespace database {

namespace {

// The type kind's driver: the kind's name and the name of the type it is read and written as.
class type_driver : public function_driver {
 public:
  type_driver(name_type* name, name_type* stringName, create_fn create)
      : function_driver(name, create), string_(stringName) {
    // The driver holds its own reference, since Register's counted name lets go of its one on
    // return; the destructor gives this one back.
    string_->AddRef();
  }
  ~type_driver() override { string_->Release(); }
  const name_type* string_name() const { return string_; }

 private:
  type_slot string_;
};

kind_words& Words() { return Kinds().typeKind; }
// The database whose name table the kind interns into.
database_type*& NamesDb() { return Kinds().typeDb; }

}  // namespace

// Both nodes point at one name object, so a later change must swap the pointer and never alter the
// name in place.
node_kind* type_kind::Clone() const { return NewNode<type_kind>(name_); }

size_t type_kind::Length() const { return name_->Length(); }

void type_kind::ReadText(char* buffer, intptr_t size) const { AnswerTextTo(buffer, size, name_->Text(), Length()); }

void type_kind::ReadText(char* buffer, intptr_t size, size_t length) const {
  AnswerTextTo(buffer, size, name_->Text(), length);
}

void type_kind::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = static_cast<intptr_t>(Length());
      return;
    case kRequestValue:
      // The type is matched by name against the driver's second slot, not by type object as the
      // string kind does it.
      if (!RequestIsName(request, StringName())) Throw(error_type::kTypeNotServed);
      ReadText(request.PointerA<char>(), request.args->b);
      return;
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

void type_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (!RequestIsName(request, StringName())) Throw(error_type::kTypeNotAccepted);
  const char* text = RequestText(request);
  // The new name is obtained before the old one is released: if interning throws, the node keeps
  // its name, and text may even come from the old one.
  counted_name fresh(InternedName(*NamesDb(), text != nullptr ? text : ""));
  name_->Release();
  name_ = fresh.Detach();
  NoteTreeChange();
}

void type_kind::Save(tree_writer& writer) { name_->Save(writer.out()); }

void type_kind::Load(tree_reader& reader) {
  // A fresh name object: a clone may share the old one.
  counted_name fresh(RefAlloc(NameCache()));
  // If reading throws, fresh releases the new object and the node still holds its former name.
  fresh->Load(reader.database()->names(), reader.in());
  name_->Release();
  name_ = fresh.Detach();
}

node_kind* type_kind::Create() {
  counted_name empty(name_type::FromString(""));
  // The node's constructor adds a reference and empty drops its own on return, leaving the node as
  // sole holder.
  return NewNode<type_kind>(empty.get());
}

void type_kind::ShareNameOf(name_type*& slot, const char* text, uint32_t hash) {
  // hash must be the name table's hash of this same text, as the in-line makers compute it.
  name_entry* entry = NamesDb()->names().Intern(text, hash);
  name_type* fresh = name_type::FromEntry(entry);
  // This reference belongs to the slot. Nodes made from the name it replaces hold their own, so
  // they outlive the swap. Two texts meeting in one slot merely displace each other, because
  // IsSharedName compares the bytes before sharing.
  fresh->AddRef();
  if (slot != nullptr) slot->Release();
  slot = fresh;
}

void type_kind::ShareNameOfBytes(name_type*& slot, const char* text, size_t n, uint32_t hash) {
  // The table interns terminated texts only; this way is taken once for each new name a slot meets.
  const std::string terminated(text, n);
  ShareNameOf(slot, terminated.c_str(), hash);
}

type_kind* type_kind::Make(const char* text) { return MakeInLine(text); }

// Must pick the slot MakeInLine picks, null counting as empty. For example, hash 32769 folds to
// 32769 ^ 1 = 32768, which modulo 2048 is slot 0.
uint32_t type_kind::SharedSlotOf(const char* text) { return SharedSlot(name_table::Hash(text != nullptr ? text : "")); }

void type_kind::ForgetSharedNames() {
  for (name_type*& slot : Kinds().typeNames) {
    if (slot != nullptr) slot->Release();
    // An emptied slot makes the next Make intern again, so no slot goes on pointing at an entry of
    // a table that is gone.
    slot = nullptr;
  }
}

type_object type_kind::TypeObject() { return Words().type; }

const name_type* type_kind::StringName() {
  // The cast holds because Register stores a type_driver in these words; before registration the
  // answer is null.
  return Words().driver != nullptr ? static_cast<type_driver*>(Words().driver)->string_name() : nullptr;
}

void type_kind::Register(database_type& db) {
  // Write and ShareNameOf intern through this pointer, so it must name the current database before
  // a node is made from text.
  NamesDb() = &db;
  counted_name name(InternedName(db, "type"));
  counted_name stringName(InternedName(db, "string"));
  driver_type* driver = DefaultAllocator->New<type_driver>(name.get(), stringName.get(), Create);
  // The driver is built by hand and not through RegisterFunctionKind, since it carries the extra
  // name.
  AddKindDriver(db, driver, Words());
}

void RegisterTypeKind(database_type& db) { type_kind::Register(db); }

}  // namespace database
