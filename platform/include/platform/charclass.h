// charclass.h — the Latin-1 character class and case-folding tables, and the compares built on them.
//
// Every deliverable classifies and folds bytes through these tables instead of <cctype>, so that
// results never depend on a C locale or on the signedness of char. Index with unsigned bytes. They
// sit in the platform so that the window system, which stands below the base library, folds names
// and mnemonics exactly as the base library does.
#ifndef PLATFORM_CHARCLASS_H
#define PLATFORM_CHARCLASS_H

#include <array>
#include <cstdint>

enum : uint8_t {
  CC_UPPER = 0x01,
  CC_LOWER = 0x02,
  CC_DIGIT = 0x04,
  CC_SPACE = 0x08,
  CC_PUNCT = 0x10,
  CC_CONTROL = 0x20,
  CC_HEX = 0x40,
  CC_BLANK = 0x80,
};

/// Class bits of every Latin-1 byte.
extern const std::array<uint8_t, 256> Latin1_Class;
/// Upper-case folding used by the case-insensitive compares ('a'-'z', 0xE0-0xFE but 0xF7).
extern const std::array<uint8_t, 256> Latin1_FoldUpper;
/// Lower-case folding used by wildcard patterns and scan formats ('A'-'Z', 0xC0-0xDE but 0xD7).
extern const std::array<uint8_t, 256> Latin1_FoldLower;

inline bool Chr_Is(unsigned char c, uint8_t bits) { return (Latin1_Class[c] & bits) != 0; }
inline bool Chr_IsDigit(unsigned char c) { return Chr_Is(c, CC_DIGIT); }
inline bool Chr_IsSpace(unsigned char c) { return Chr_Is(c, CC_SPACE); }
inline bool Chr_IsUpper(unsigned char c) { return Chr_Is(c, CC_UPPER); }
inline bool Chr_IsLower(unsigned char c) { return Chr_Is(c, CC_LOWER); }
inline bool Chr_IsAlpha(unsigned char c) { return Chr_Is(c, CC_UPPER | CC_LOWER); }
inline bool Chr_IsXDigit(unsigned char c) { return Chr_Is(c, CC_DIGIT | CC_HEX); }
/// Printable: upper, lower, digit, punctuation or blank (0x20-0x7E and 0xA1-0xFF).
inline bool Chr_IsPrint(unsigned char c) {
  return Chr_Is(c, CC_UPPER | CC_LOWER | CC_DIGIT | CC_PUNCT | CC_BLANK);
}
inline unsigned char Chr_ToUpper(unsigned char c) { return Latin1_FoldUpper[c]; }
inline unsigned char Chr_ToLower(unsigned char c) { return Latin1_FoldLower[c]; }

/// Compares two strings byte by byte after folding both to upper case (Latin1_FoldUpper). Returns
/// the difference of the first pair of folded bytes that differ, taken as unsigned values, or 0 when
/// the strings are equal up to case. 0xDF (sharp s) has no upper-case form, so 'straße' and
/// 'STRASSE' differ.
int32_t Str_CompareNoCase(const char* a, const char* b);

/// Str_CompareNoCase over at most n bytes; 0 when n is below 1.
int32_t Str_CompareNoCaseN(const char* a, const char* b, int32_t n);

#endif  // PLATFORM_CHARCLASS_H
