// str.h — small string and memory helpers of the base library.
//
// Case-insensitive compares fold through the Latin-1 upper-case table (platform/charclass.h, which
// this header includes), so the results are the same on every machine and never depend on a C
// locale.
#ifndef BASE_STR_H
#define BASE_STR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/charclass.h"

/// Str_CompareNoCase and Str_CompareNoCaseN come with the fold tables (platform/charclass.h).

/// Pointer to the last occurrence of the byte `character` in `string`, or null when it does not
/// occur. The character 0 finds the terminator.
const char* Str_FindLastChar(const char* string, int32_t character);
inline char* Str_FindLastChar(char* string, int32_t character) {
  return const_cast<char*>(Str_FindLastChar(static_cast<const char*>(string), character));
}

/// Pointer to the first occurrence of `part` in `string`, or null. An empty part is found at the
/// start of the string.
const char* Str_Find(const char* string, const char* part);
inline char* Str_Find(char* string, const char* part) {
  return const_cast<char*>(Str_Find(static_cast<const char*>(string), part));
}

/// Copies count bytes from source to target; correct also when the areas overlap (the copy runs
/// backwards when the target lies at or above the source). Note the order: source first.
void Mem_Move(const void* source, void* target, size_t count);

/// Copies n bytes from `from` to `to` (the two do not overlap). Up to kInline bytes (16 or 32) go as
/// two overlapping loads and stores of the widest size that fits, without the library's call and the
/// registers saved around it: worth it where most copies are names and short runs of a page.
template <size_t kInline = 16>
[[gnu::always_inline]] inline void Str_CopyShort(char* to, const char* from, size_t n) {
  static_assert(kInline == 16 || kInline == 32, "short copies go up to 16 or 32 bytes");
  if (n > kInline) {
    std::memcpy(to, from, n);
    return;
  }
  if constexpr (kInline == 32) {
    if (n >= 16) {
      unsigned char head[16];
      unsigned char tail[16];
      std::memcpy(head, from, 16);
      std::memcpy(tail, from + n - 16, 16);
      std::memcpy(to, head, 16);
      std::memcpy(to + n - 16, tail, 16);
      return;
    }
  }
  if (n >= 8) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head;
    uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n != 0) {
    // One to three bytes: the first, the middle and the last cover them all.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

#endif  // BASE_STR_H
