// kind_type.cpp — the type kind and its driver with the further name slot.
#include "kind_type.h"

#include <cassert>
#include <cstring>

#include "database.h"
#include "driver.h"
#include "error.h"
#include "kind_driver.h"
#include "request.h"
#include "tree_file.h"
#include "value_request.h"

namespace database {

namespace {

// The type kind's driver: the kind's name and the name of the type it is read and written as.
class type_driver : public function_driver {
 public:
  type_driver(name_type* name, name_type* stringName, create_fn create)
      : function_driver(name, create), string_(stringName) {
    string_->AddRef();
  }
  ~type_driver() override { string_->Release(); }
  const name_type* string_name() const { return string_; }

 private:
  type_slot string_;
};

kind_words& Words() { return Framework().kinds.typeKind; }
// The database whose name table the kind interns into.
database_type*& NamesDb() { return Framework().kinds.typeDb; }

}  // namespace

type_kind::type_kind(name_type* name) : name_(name) {
  assert(name != nullptr && "a type node always holds a name");
  name_->AddRef();
}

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
  counted_name fresh(InternedName(*NamesDb(), text != nullptr ? text : ""));
  name_->Release();
  name_ = fresh.Detach();
  NoteTreeChange();
}

void type_kind::Save(tree_writer& writer) { name_->Save(writer); }

void type_kind::Load(tree_reader& reader) {
  // A fresh name object: a clone may share the old one.
  counted_name fresh(RefAlloc(NameCache()));
  fresh->Load(reader.database()->names(), reader);
  name_->Release();
  name_ = fresh.Detach();
}

node_kind* type_kind::Create() {
  counted_name empty(name_type::FromString(""));
  return NewNode<type_kind>(empty.get());
}

namespace {

// The slot of a text's shared name, by the name table's hash of the text.
uint32_t SharedSlot(uint32_t hash) { return (hash ^ (hash >> 15)) % kind_state::kSharedTypeNames; }

// n lies between sizeof(Word) and twice that: a first and a last word of each side cover it.
template <typename Word>
[[gnu::always_inline]] inline bool SameEnds(const char* a, const char* b, size_t n) {
  Word a0, a1, b0, b1;
  std::memcpy(&a0, a, sizeof(Word));
  std::memcpy(&b0, b, sizeof(Word));
  std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
  std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// True when the n bytes at a and at b are the same. The texts compared are a few characters long
// (tag and attribute names): two loads of each side that together cover the n bytes, read only
// inside them, answer where the library's compare costs a call and its set-up.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return SameEnds<uint64_t>(a, b, n);
  }
  if (n >= 4) return SameEnds<uint32_t>(a, b, n);
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last cover them.
  return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// The slot's name becomes the interned name of text (hash: its name table hash), the name the slot
// held before let go. The slot is left as it was when memory runs out.
[[gnu::noinline]] void ShareNameOf(name_type*& slot, const char* text, uint32_t hash) {
  name_entry* entry = NamesDb()->names().Intern(text, hash);
  name_type* fresh = name_type::FromEntry(entry);
  fresh->AddRef();
  if (slot != nullptr) slot->Release();
  slot = fresh;
}

}  // namespace

type_kind* type_kind::Make(const char* text) {
  assert(NamesDb() != nullptr && "the type kind is registered");
  // A store makes its type nodes from a buffer of its own, over and over with the same few tag
  // and attribute names: the text is hashed once and its name found beside the hash, where
  // interning it anew would look the buffer's address up in vain, hash, search the table and take
  // a name block for each node (given back again when the node goes).
  // The hash's pass over the text measures it, and a slot's entry knows its own length: texts of
  // another length differ without a look at their bytes.
  if (text == nullptr) text = "";
  uint32_t hash = name_table::kHashStart;
  const char* end = text;
  for (; *end != '\0'; ++end) hash = name_table::HashStep(hash, static_cast<unsigned char>(*end));
  const auto length = static_cast<size_t>(end - text);
  name_type*& slot = Framework().kinds.typeNames[SharedSlot(hash)];
  if (slot == nullptr || slot->entry()->length != length || !SameBytes(slot->entry()->text, text, length))
      [[unlikely]] {
    ShareNameOf(slot, text, hash);
  }
  return NewNode<type_kind>(slot);
}

uint32_t type_kind::SharedSlotOf(const char* text) { return SharedSlot(name_table::Hash(text != nullptr ? text : "")); }

void type_kind::ForgetSharedNames() {
  for (name_type*& slot : Framework().kinds.typeNames) {
    if (slot != nullptr) slot->Release();
    slot = nullptr;
  }
}

type_object type_kind::TypeObject() { return Words().type; }

const name_type* type_kind::StringName() {
  return Words().driver != nullptr ? static_cast<type_driver*>(Words().driver)->string_name() : nullptr;
}

void type_kind::Register(database_type& db) {
  NamesDb() = &db;
  counted_name name(InternedName(db, "type"));
  counted_name stringName(InternedName(db, "string"));
  driver_type* driver = DefaultAllocator->New<type_driver>(name.get(), stringName.get(), Create);
  AddKindDriver(db, driver, Words());
}

void RegisterTypeKind(database_type& db) { type_kind::Register(db); }

}  // namespace database
