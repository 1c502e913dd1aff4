// ctl_edit_pieces.h — characters Windows-1252 lacks, as an edit field keeps them in its text.
//
// The system keeps a character that has no Windows-1252 byte as a protected piece: byte 0x81, a
// kind letter and up to eleven more letters, digits or '#', byte 0x8D (two bytes the code page
// leaves undefined, so no Windows-1252 text holds them by chance). Kind 'U' names a code point in
// hexadecimal ("\x81U142\x8D" is "ł"); kind 'R' keeps a character reference as a page wrote it
// ("#322", "#x142", or a name). A field may hold such text (the find requester is given what
// the translator selected in the editor), and a field that takes characters without a
// Windows-1252 byte (EM_SETUNICHARS) gets a piece for each one typed. Every field shows a
// piece as its character and moves over, selects and deletes it as one character. Internal to
// the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_EDIT_PIECES_H
#define PLATFORM_WINDOW_SRC_CTL_EDIT_PIECES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace wm_ns {

/// Bytes of the well-formed piece that starts at pos; 0 when none starts there (pos outside the
/// text included).
int EditPiece_LengthAt(std::string_view text, int pos);
/// The start of the piece that pos lies inside (after its first byte, before its end); pos
/// itself when it lies inside none.
int EditPiece_StartAround(std::string_view text, int pos);
/// The end of the piece that pos lies inside; pos itself when it lies inside none.
int EditPiece_EndAround(std::string_view text, int pos);
/// Whether the text holds a well-formed piece.
bool EditPiece_Any(std::string_view text);
/// The text as UTF-16 for drawing and measuring: a Windows-1252 byte as its character (an
/// undefined one as U+FFFD), a piece as the character it stands for; a named reference, or a
/// piece that names no character, as its own text ('&' name ';', or the kind and payload).
std::u16string EditPiece_Wide(std::string_view text);
/// The piece of a code point ("\x81U142\x8D"); empty for a value that is no character (0, a
/// surrogate, beyond U+10FFFF).
std::string EditPiece_Of(uint32_t codePoint);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_EDIT_PIECES_H
