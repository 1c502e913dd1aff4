// protected_text.h — what a protected piece shows in the editor.
//
// A protected piece stands for a character that Windows-1252 lacks: kind 'U' names its code point
// in hexadecimal ("U2192"), kind 'R' carries a character reference as the page wrote it, numeric
// ("#8594", "#x2192") or named ("rarr"). The editor shows the character itself, so that the
// translator reads the text as the page shows it; a reference whose name the table of HTML names
// does not know (or that names no character) shows as the reference text, '&' body ';'.
#ifndef VEXA_EDITOR_TEXT_EDITOR_PROTECTED_TEXT_H
#define VEXA_EDITOR_TEXT_EDITOR_PROTECTED_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// What a piece shows: UTF-16 text, and the code point it stands for (-1 when it shows its
/// reference text instead).
struct T_PieceDisplay {
  std::u16string text;
  int32_t codePoint = -1;
};

/// The display of the piece's bytes (0x81, kind, payload, 0x8D). Bytes that are not a piece show
/// as they are (ASCII) with code point -1.
T_PieceDisplay PieceDisplay(std::string_view piece);
/// The code point of an HTML character name (without '&' and ';', case as written), -1 unknown.
int32_t EntityCodePoint(std::string_view name);
/// The bytes of a 'U' piece for a code point ("\x81U2192\x8D"); empty for a code point that is
/// no character (0, a surrogate, above 0x10FFFF).
std::string CodePointPiece(uint32_t codePoint);

#endif  // VEXA_EDITOR_TEXT_EDITOR_PROTECTED_TEXT_H
