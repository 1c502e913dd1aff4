// kind_int.cpp — the int kind.
#include "kind_int.h"

#include "change_count.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"

namespace database {

namespace {

// Keeps one 32-bit integer and converts it to or from text and float as requests ask. Read and
// Write pick the conversion by matching the request's type against type objects in the shared
// kinds state, so the kinds involved must be registered first. Write notes a tree change once the
// new value is stored.
kind_words& Words() { return Kinds().intKind; }

// The size of an int value in bytes, as the size request answers it.
constexpr intptr_t kIntSize = 4;

}  // namespace

node_kind* int_kind::Clone() const { return Make(value_); }

void int_kind::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = kIntSize;
      return;
    case kRequestValue:
      if (RequestIs(request, Kinds().stringKind.type)) {
        PString text = IntText(value_);
        AnswerText(request, text.text(), text.Length());
      } else if (RequestIs(request, TypeObject())) {
        request.args->a = value_;
      } else if (RequestIs(request, Kinds().floatKind.type)) {
        // Exact for every int32 value, so reading as float and writing the result back gives the
        // same integer.
        request.SetFloat(static_cast<double>(value_));
      } else {
        Throw(error_type::kTypeNotServed);
      }
      return;
    // Listed without an answer: they break out to the same throw that an unlisted code reaches.
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

void int_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (RequestIs(request, Kinds().stringKind.type)) {
    value_ = TextToInt(RequestText(request));
  } else if (RequestIs(request, TypeObject())) {
    value_ = WordInt(request.args->a);
  } else if (RequestIs(request, Kinds().floatKind.type)) {
    // Drops the fraction, so 7.9 is stored as 7 and -7.9 as -7.
    value_ = FloatToInt(request.Float());
  } else {
    Throw(error_type::kTypeNotAccepted);
  }
  // Both throws above come before this point, so a refused write leaves the change count alone.
  NoteTreeChange();
}

void int_kind::Save(tree_writer& writer) { writer.out().WriteLong(value_); }

void int_kind::Load(tree_reader& reader) { reader.in().ReadLong(&value_); }

node_kind* int_kind::Create() { return NewNode<int_kind>(0); }

int_kind* int_kind::Make(int32_t value) { return NewNode<int_kind>(value); }

// Folds any nonzero argument to 1, so a masked bit such as 8 can be passed without shifting it
// down first.
int_kind* int_kind::MakeFlag(int32_t flag) { return NewNode<int_kind>(flag != 0 ? 1 : 0); }

type_object int_kind::TypeObject() { return Words().type; }

void int_kind::Register(database_type& db) { RegisterFunctionKind(db, "int", Create, Words()); }

void RegisterIntKind(database_type& db) { int_kind::Register(db); }

}  // namespace database
