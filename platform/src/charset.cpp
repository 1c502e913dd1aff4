// charset.cpp — Windows-1252 <-> Unicode tables and strict UTF-8 coding.
//
// Windows-1252 equals Latin-1 except in 0x80-0x9F, where it places typographic characters; the
// table below holds that block, the rest is the identity. The reverse direction searches that
// block, except for the dashes, quotes and dots of U+2013-U+203A, which pages written in the block
// use most (a page writer converts every one of them): those have a table of their own.
#include "platform/charset.h"

#include <array>

namespace {

constexpr uint32_t kNo = PLAT_NO_CHAR;

// Characters of the bytes 0x80-0x9F.
constexpr std::array<uint32_t, 32> kHighBlock = {
    0x20AC, kNo,    0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kNo,    0x017D, kNo,     // 88-8F
    kNo,    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kNo,    0x017E, 0x0178,  // 98-9F
};

constexpr uint32_t kPunctuationFirst = 0x2013;
constexpr uint32_t kPunctuationLast = 0x203A;

// The byte of each character of U+2013-U+203A, 0 where the block has none.
constexpr auto kPunctuationBytes = [] {
  std::array<unsigned char, kPunctuationLast - kPunctuationFirst + 1> bytes{};
  for (size_t i = 0; i < kHighBlock.size(); ++i) {
    if (kHighBlock[i] >= kPunctuationFirst && kHighBlock[i] <= kPunctuationLast) {
      bytes[kHighBlock[i] - kPunctuationFirst] = static_cast<unsigned char>(0x80 + i);
    }
  }
  return bytes;
}();

// The block's characters lie between these two; anything outside them that is not Latin-1 has no
// byte (a page of another script written in this encoding passes here with each of its letters).
constexpr uint32_t kHighBlockLowest = [] {
  uint32_t lowest = kNo;
  for (uint32_t c : kHighBlock) lowest = c < lowest ? c : lowest;
  return lowest;
}();
constexpr uint32_t kHighBlockHighest = [] {
  uint32_t highest = 0;
  for (uint32_t c : kHighBlock) highest = c != kNo && c > highest ? c : highest;
  return highest;
}();

}  // namespace

uint32_t Plat_Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighBlock[byte - 0x80];
  return byte;
}

int32_t Plat_UnicodeToCp1252(uint32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<int32_t>(codePoint);
  }
  if (codePoint >= kPunctuationFirst && codePoint <= kPunctuationLast) {
    const unsigned char byte = kPunctuationBytes[codePoint - kPunctuationFirst];
    return byte != 0 ? byte : -1;
  }
  if (codePoint < kHighBlockLowest || codePoint > kHighBlockHighest) return -1;
  for (size_t i = 0; i < kHighBlock.size(); ++i) {
    if (kHighBlock[i] == codePoint) return static_cast<int32_t>(0x80 + i);
  }
  return -1;
}

size_t Plat_DecodeUtf8(const char* p, size_t n, uint32_t* codePoint) {
  if (n == 0) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  unsigned char lead = s[0];
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  size_t length;
  uint32_t value;
  uint32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;  // a continuation byte, an overlong two-byte lead (C0, C1) or beyond U+10FFFF
  }
  if (n < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (s[i] & 0x3Fu);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

size_t Plat_EncodeUtf8(uint32_t codePoint, char out[4]) {
  if (codePoint < 0x80) {
    out[0] = static_cast<char>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
  }
  if (codePoint > 0x10FFFF) return 0;
  out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
  out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
  return 4;
}

bool Plat_Cp1252ToUtf8(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (char c : text) {
    uint32_t codePoint = Plat_Cp1252ToUnicode(static_cast<unsigned char>(c));
    if (codePoint == PLAT_NO_CHAR) return false;
    char bytes[4];
    out.append(bytes, Plat_EncodeUtf8(codePoint, bytes));
  }
  return true;
}

bool Plat_Utf8ToCp1252(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t codePoint = 0;
    size_t length = Plat_DecodeUtf8(text.data() + i, text.size() - i, &codePoint);
    if (length == 0) return false;
    int32_t byte = Plat_UnicodeToCp1252(codePoint);
    if (byte < 0) return false;
    out.push_back(static_cast<char>(byte));
    i += length;
  }
  return true;
}
