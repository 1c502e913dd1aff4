// str.cpp — small string and memory helpers of the base library.
//
// The case-insensitive compares live with the fold tables in the platform (platform/charclass.cpp).
#include "base/str.h"

#include <cstring>

const char* Str_FindLastChar(const char* string, int32_t character) {
  const auto wanted = static_cast<unsigned char>(character);
  const char* last = nullptr;
  for (const char* p = string;; ++p) {
    if (static_cast<unsigned char>(*p) == wanted) last = p;
    if (*p == '\0') return last;
  }
}

const char* Str_Find(const char* string, const char* part) {
  const size_t partLength = std::strlen(part);
  if (partLength == 0) return string;
  for (const char* p = string; *p != '\0'; ++p) {
    if (*p == *part && std::strncmp(p, part, partLength) == 0) return p;
  }
  return nullptr;
}

void Mem_Move(const void* source, void* target, size_t count) {
  // memmove already picks the direction from the overlap and copies in the widest units the
  // addresses allow.
  if (count == 0) return;
  std::memmove(target, source, count);
}
