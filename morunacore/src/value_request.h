// value_request.h — what the kinds share when they answer value requests.
//
// The request operations themselves are members of database::request_type (request.h); this header
// holds the small pieces every kind's Read and Write use: comparing the request's type with a kind's
// type object, handing a text to the caller's buffer without ever truncating it, and the
// conversions between the scalar kinds.
#ifndef MORUNACORE_SRC_VALUE_REQUEST_H
#define MORUNACORE_SRC_VALUE_REQUEST_H

#include <cstddef>
#include <cstdint>

#include "base/pstring.h"
#include "name.h"
#include "request.h"

namespace database {

/// True when the request carries a type whose name equals the name in the type object's slot
/// (name equality: entry pointers when both are interned, else texts). False for a request without
/// a type and for a null type object.
inline bool RequestIs(const request_type& request, type_object type);

/// The same test against a plain name (a driver's further name slot).
// Inline, with the common answer first: the built-in requests carry the kind's own type name, and
// one name is equal to itself.
inline bool RequestIsName(const request_type& request, const name_type* name);

/// The same test for a request type that a caller holds without a request (null: no type).
inline bool TypeIsName(const name_type* wanted, const name_type* name) {
  if (wanted == nullptr || name == nullptr) return false;
  return wanted == name || name_type::IsEqual(*wanted, *name);
}

inline bool RequestIsName(const request_type& request, const name_type* name) {
  return TypeIsName(request.type(), name);
}

inline bool RequestIs(const request_type& request, type_object type) {
  if (type == nullptr) return false;
  return RequestIsName(request, *type);
}

/// Copies length bytes of text and a terminator into buffer, whose size is size. Internal error
/// 15, the buffer untouched, when the size is below length + 1 (a null buffer holds nothing). A
/// null text counts as the empty text.
void AnswerTextTo(char* buffer, intptr_t size, const char* text, size_t length);
/// AnswerTextTo into the buffer of word A, whose size is word B.
void AnswerText(request_type& request, const char* text, size_t length);
/// AnswerText for a NUL-terminated text (null: the empty text).
void AnswerText(request_type& request, const char* text);

/// The text of word A of a write (null stays null: the callers treat it as the empty text).
inline const char* RequestText(const request_type& request) { return request.PointerA<const char>(); }

/// A double truncated toward zero to an i32. NaN and values whose truncation lies outside the i32
/// range give the integer-indefinite value -2147483648; the range is tested before converting.
int32_t FloatToInt(double value);
/// Text to i32 by the Str_ToInt rules (base from the text); null gives 0.
int32_t TextToInt(const char* text);
/// Text to double by the Str_ToDouble rules; null gives 0.0.
double TextToFloat(const char* text);
/// The value formatted with "%d".
PString IntText(int32_t value);
/// The value formatted with "%f".
PString FloatText(double value);

/// Reads word A as an i32 (a value word of the int type and of the range requests).
inline int32_t WordInt(intptr_t word) { return static_cast<int32_t>(word); }

}  // namespace database

#endif  // MORUNACORE_SRC_VALUE_REQUEST_H
