// kind_float.cpp — the float kind.
#include "kind_float.h"

#include "change_count.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"

namespace database {

namespace {

// Keeps one double and converts it only when a request asks for another form. Read and Write
// choose the conversion by comparing the request's type with the string, int and float type
// objects in the shared kinds state, which registration fills in. Requests that match no branch
// end in a throw.
kind_words& Words() { return Kinds().floatKind; }

// The size of a float value in bytes, as the size request answers it.
constexpr intptr_t kFloatSize = 8;

}  // namespace

node_kind* float_kind::Clone() const { return Make(value_); }

void float_kind::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = kFloatSize;
      return;
    case kRequestValue:
      if (RequestIs(request, Kinds().stringKind.type)) {
        PString text = FloatText(value_);
        AnswerText(request, text.text(), text.Length());
      } else if (RequestIs(request, Kinds().intKind.type)) {
        // A value of -2.9 is answered as -2, and 3e9, being outside the range, as -2147483648.
        request.args->a = FloatToInt(value_);
      } else if (RequestIs(request, TypeObject())) {
        request.SetFloat(value_);
      } else {
        Throw(error_type::kTypeNotServed);
      }
      return;
    // These codes, like one not listed at all, reach the throw after the switch.
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

void float_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (RequestIs(request, Kinds().stringKind.type)) {
    value_ = TextToFloat(RequestText(request));
  } else if (RequestIs(request, Kinds().intKind.type)) {
    // A double holds every 32-bit integer exactly, so no rounding happens here.
    value_ = static_cast<double>(WordInt(request.args->a));
  } else if (RequestIs(request, TypeObject())) {
    value_ = request.Float();
  } else {
    Throw(error_type::kTypeNotAccepted);
  }
  // Reached only after a successful store; an unaccepted type throws earlier, so it neither
  // changes the value nor counts as a change.
  NoteTreeChange();
}

void float_kind::Save(tree_writer& writer) { writer.out().WriteDouble(value_); }

// Fills the value directly and, unlike Write, notes no tree change.
void float_kind::Load(tree_reader& reader) { reader.in().ReadDouble(&value_); }

node_kind* float_kind::Create() { return NewNode<float_kind>(0.0); }

float_kind* float_kind::Make(double value) { return NewNode<float_kind>(value); }

type_object float_kind::TypeObject() { return Words().type; }

void float_kind::Register(database_type& db) { RegisterFunctionKind(db, "float", Create, Words()); }

void RegisterFloatKind(database_type& db) { float_kind::Register(db); }

}  // namespace database
