// stored_page.cpp — member names of a language level and the classes of the database kinds.
//
// The level members are named as the base library's printf dialect names them with
// LEVEL_MEMBER_FORMATS, as in every project saved so far, so a name made here always finds a
// stored member. The name is put together by hand: a store's open names its level members, and
// the formatter cost more than the member's open.
#include "stored_page.h"

#include <cassert>
#include <cstring>

namespace multilevel_sym_ns {

char* LevelMemberName(int32_t k, int32_t index, char* buffer) {
  assert(k >= LEVEL_MEMBER_MATRIX && k <= LEVEL_MEMBER_TIME && "a level has three members");
  // Each prefix in four bytes, copied whole (the buffer holds more): a page's names are made
  // for every level made, opened or removed.
  static constexpr char kPrefixes[3][4] = {{'m', '-', 0, 0}, {'a', '-', 0, 0}, {'m', 't', 'm', '-'}};
  static constexpr size_t kPrefixLengths[3] = {2, 2, 4};
  std::memcpy(buffer, kPrefixes[k], sizeof kPrefixes[k]);
  char* out = buffer + kPrefixLengths[k];
  // A page has a few languages: their indices are one digit.
  if (index >= 0 && index <= 9) {
    out[0] = static_cast<char>('0' + index);
    out[1] = 0;
    return buffer;
  }
  // The digits come lowest first; the magnitude is unsigned so that the lowest int32 has one.
  char digits[10];
  int32_t count = 0;
  uint32_t magnitude = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  if (index < 0) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  *out = 0;
  return buffer;
}

bool IsDatabaseKind(int32_t kind) { return parser_sym_ns::IsPageKind(kind); }

bool IsMarkupKind(int32_t kind) { return parser_sym_ns::IsMarkupPageKind(kind); }

bool IsScriptKind(int32_t kind) { return parser_sym_ns::IsScriptPageKind(kind); }

}  // namespace multilevel_sym_ns
