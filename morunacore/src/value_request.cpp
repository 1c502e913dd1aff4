// value_request.cpp — what the kinds share when they answer requests: answering texts and the
// conversions between numbers and texts.
#include "value_request.h"

#include <cstring>

#include "base/scan.h"
#include "error.h"

namespace database {

// ---------------------------------------------------------------------------------------------
// Shared answers

void AnswerTextTo(char* buffer, intptr_t size, const char* text, size_t length) {
  if (buffer == nullptr) size = 0;
  // Never truncated: a buffer that cannot hold the whole text and its terminator stays untouched.
  if (size < 0 || static_cast<size_t>(size) < length + 1) Throw(error_type::kBufferTooSmall);
  if (length != 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void AnswerText(request_type& request, const char* text, size_t length) {
  AnswerTextTo(request.PointerA<char>(), request.args->b, text, length);
}

void AnswerText(request_type& request, const char* text) {
  AnswerText(request, text, text != nullptr ? std::strlen(text) : 0);
}

int32_t FloatToInt(double value) {
  // Tested before converting: a double outside the i32 range (or NaN) has no defined conversion.
  // The answer is then the integer-indefinite value the processor's conversion would give.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
}

int32_t TextToInt(const char* text) { return text != nullptr ? Str_ToInt(text) : 0; }

double TextToFloat(const char* text) { return text != nullptr ? Str_ToDouble(text, nullptr) : 0.0; }

PString IntText(int32_t value) {
  PString text;
  text.Format("%d", value);
  return text;
}

PString FloatText(double value) {
  PString text;
  text.Format("%f", value);
  return text;
}

}  // namespace database
