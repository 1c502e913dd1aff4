// error.cpp — internal and public error numbers, and the last error of the exports.
//
// The two maps are tables so that the public numbers a plug-in sees stay exactly as documented.
#include "error.h"

namespace database {

namespace {

// Public number of each internal number 0..21.
constexpr int32_t kToPublic[22] = {0, 1, 4, 4, 3, 4, 4, 5, 6, 3, 1, 1, 7, 8, 9, 10, 11, 12, 4, 13, 14, 15};
// Internal number of each public number 0..15.
constexpr int32_t kFromPublic[16] = {0, 1, 1, 4, 18, 7, 8, 12, 13, 14, 15, 16, 17, 19, 20, 21};

}  // namespace

int32_t error_type::ToPublic(int32_t internal) {
  if (internal < 0 || internal > 21) return 1;
  return kToPublic[internal];
}

int32_t error_type::FromPublic(int32_t publicNumber) {
  if (publicNumber < 0 || publicNumber > 15) return 1;
  return kFromPublic[publicNumber];
}

void Throw(int32_t internal) { throw error_type(internal); }

void SetLastError(const error_type& error) {
  int32_t p = error_type::ToPublic(error.number);
  Errors().lastError = p == 0 ? 1 : p;
}

void SetPublicError(int32_t publicNumber) { Errors().lastError = publicNumber; }

int32_t LastError() { return Errors().lastError; }

}  // namespace database
