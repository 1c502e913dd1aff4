// charclass.cpp — builds the Latin-1 class and fold tables at compile time; the compares over them.
//
// The tables are computed by constexpr functions from the ranges that define them, so the source
// states the rules once instead of 768 hand-typed numbers. The compares fold through the upper-case
// table rather than a C locale, so that a name sorts and compares the same in every deliverable and
// on every machine.
#include "platform/charclass.h"

#include <array>

namespace {

constexpr uint8_t ClassOf(unsigned c) {
  if (c <= 0x08) return CC_CONTROL;
  if (c <= 0x0D) return CC_SPACE | CC_CONTROL;
  if (c <= 0x1F) return CC_CONTROL;
  if (c == 0x20) return CC_SPACE | CC_BLANK;
  if (c <= 0x2F) return CC_PUNCT;
  if (c <= 0x39) return CC_DIGIT;
  if (c <= 0x40) return CC_PUNCT;
  if (c <= 0x46) return CC_UPPER | CC_HEX;
  if (c <= 0x5A) return CC_UPPER;
  if (c <= 0x60) return CC_PUNCT;
  if (c <= 0x66) return CC_LOWER | CC_HEX;
  if (c <= 0x7A) return CC_LOWER;
  if (c <= 0x7E) return CC_PUNCT;
  if (c <= 0x9F) return CC_CONTROL;
  if (c == 0xA0) return CC_SPACE;
  if (c <= 0xBF) return CC_PUNCT;
  if (c == 0xD7 || c == 0xF7) return CC_PUNCT;
  if (c <= 0xDE) return CC_UPPER;
  return CC_LOWER;
}

constexpr uint8_t UpperOf(unsigned c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  return static_cast<uint8_t>(c);
}

constexpr uint8_t LowerOf(unsigned c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 0x20);
  return static_cast<uint8_t>(c);
}

template <uint8_t (*F)(unsigned)>
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = F(c);
  return t;
}

}  // namespace

// Constant-initialised: usable from any static initialiser of any deliverable.
constinit const std::array<uint8_t, 256> Latin1_Class = MakeTable<ClassOf>();
constinit const std::array<uint8_t, 256> Latin1_FoldUpper = MakeTable<UpperOf>();
constinit const std::array<uint8_t, 256> Latin1_FoldLower = MakeTable<LowerOf>();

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
