// str.cpp — small string and memory helpers of the base library.
//
// The compares fold through the Latin-1 upper-case table rather than a C locale, so that a name
// sorts and compares the same in every deliverable and on every machine.
#include "base/str.h"

#include <cstring>

#include "base/charclass.h"

int32_t Str_CompareNoCase(const char* a, const char* b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  for (;; ++pa, ++pb) {
    const int32_t fa = Latin1_FoldUpper[*pa];
    const int32_t fb = Latin1_FoldUpper[*pb];
    if (fa != fb) return fa - fb;
    if (fa == 0) return 0;
  }
}

int32_t Str_CompareNoCaseN(const char* a, const char* b, int32_t n) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  for (; n > 0; --n, ++pa, ++pb) {
    const int32_t fa = Latin1_FoldUpper[*pa];
    const int32_t fb = Latin1_FoldUpper[*pb];
    if (fa != fb) return fa - fb;
    if (fa == 0) return 0;
  }
  return 0;
}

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
