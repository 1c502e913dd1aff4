// charset.h — Windows-1252 and UTF-8, the two encodings that meet at the system boundary.
//
// Inside the system every text is Windows-1252; file names on disk (and later pages, the screen
// and the clipboard) are UTF-8. These conversions are strict: bytes that are no character of the
// code page (0x81, 0x8D, 0x8F, 0x90, 0x9D), malformed UTF-8 (overlong forms, surrogates, values
// above U+10FFFF, cut sequences) and characters outside the code page make them fail, so nothing
// is ever silently replaced.
#ifndef PLATFORM_CHARSET_H
#define PLATFORM_CHARSET_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Marks a Windows-1252 byte without a character.
inline constexpr uint32_t PLAT_NO_CHAR = 0xFFFFFFFFu;

/// The Unicode character of a Windows-1252 byte; PLAT_NO_CHAR for the five undefined bytes.
uint32_t Plat_Cp1252ToUnicode(unsigned char byte);
/// The Windows-1252 byte of a Unicode character, or -1 when the code page has none.
int32_t Plat_UnicodeToCp1252(uint32_t codePoint);
/// Decodes one UTF-8 character from the n bytes at p into *codePoint. Returns the number of bytes
/// it takes (1 to 4), or 0 when the bytes do not start a well-formed character (n of 0 included).
size_t Plat_DecodeUtf8(const char* p, size_t n, uint32_t* codePoint);
/// Encodes a character (at most U+10FFFF, no surrogate) as UTF-8 into out; returns the byte count,
/// or 0 (nothing written) for a value that is no character.
size_t Plat_EncodeUtf8(uint32_t codePoint, char out[4]);
/// Converts Windows-1252 text to UTF-8 into out (replacing its content). False when the text holds
/// an undefined byte; out is then unspecified.
bool Plat_Cp1252ToUtf8(std::string_view text, std::string& out);
/// Converts UTF-8 text to Windows-1252 into out (replacing its content). False when the text is not
/// well-formed UTF-8 or holds a character outside the code page; out is then unspecified.
bool Plat_Utf8ToCp1252(std::string_view text, std::string& out);

#endif  // PLATFORM_CHARSET_H
