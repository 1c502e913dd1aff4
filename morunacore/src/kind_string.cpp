// kind_string.cpp — the string kind.
//
// The text is kept in a pooled string over DefaultAllocator; conversions to and from the other
// scalar kinds follow the base library's number rules, so an unreadable text is 0, never an error.
#include "kind_string.h"

#include "error.h"
#include "kind_driver.h"
#include "kind_float.h"
#include "kind_int.h"
#include "request.h"
#include "tree_file.h"
#include "value_request.h"

namespace database {

namespace {

kind_words& Words() { return Framework().kinds.stringKind; }

}  // namespace

node_kind* string_kind::Clone() const { return Make(text_.text()); }

void string_kind::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = static_cast<intptr_t>(text_.Length());
      return;
    case kRequestValue:
      if (RequestIs(request, TypeObject())) {
        ReadText(request.PointerA<char>(), request.args->b);
      } else if (RequestIs(request, int_kind::TypeObject())) {
        request.args->a = TextToInt(text_.text());
      } else if (RequestIs(request, float_kind::TypeObject())) {
        request.SetFloat(TextToFloat(text_.text()));
      } else {
        Throw(error_type::kTypeNotServed);
      }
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

void string_kind::ReadText(char* buffer, intptr_t size) const { AnswerTextTo(buffer, size, text_.text(), text_.Length()); }

void string_kind::ReadText(char* buffer, intptr_t size, uint32_t length) const {
  AnswerTextTo(buffer, size, text_.text(), length);
}

void string_kind::Write(request_type& request) {
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  if (RequestIs(request, TypeObject())) {
    text_.Assign(RequestText(request));
  } else if (RequestIs(request, int_kind::TypeObject())) {
    text_ = IntText(WordInt(request.args->a));
  } else if (RequestIs(request, float_kind::TypeObject())) {
    text_ = FloatText(request.Float());
  } else {
    Throw(error_type::kTypeNotAccepted);
  }
}

void string_kind::Save(tree_writer& writer) { WriteString(text_, writer.out()); }

void string_kind::Load(tree_reader& reader) { ReadString(text_, reader.in()); }

node_kind* string_kind::Create() { return NewNode<string_kind>(); }

string_kind* string_kind::Make(const char* text) { return NewNode<string_kind>(text); }

void string_kind::Register(database_type& db) { RegisterFunctionKind(db, "string", Create, Words()); }

void RegisterStringKind(database_type& db) { string_kind::Register(db); }

}  // namespace database
