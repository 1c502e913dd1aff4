// protected_text.h — recognising the protected pieces that page text carries.
//
// A character of a page that has no Windows-1252 byte (or a character reference that must be
// written back as the page wrote it) lives in internal text as a protected piece:
//
//     0x81  kind letter  payload  0x8D      (kind and payload: 1 to 12 ASCII letters, digits, '#')
//
// The symbol stream keeps such a piece whole, as a symbol of its own (T_ProtectedSymbol), so that
// no text operation splits it or merges it into a text run. These helpers find pieces in a text.
// They are purely syntactic: any well-formed run counts, whatever its kind letter, so a text is
// never cut through something the page writer would treat as one piece.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_PROTECTED_TEXT_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_PROTECTED_TEXT_H

#include <cstddef>

namespace parser_sym_ns {

/// First and last byte of a protected piece (bytes Windows-1252 leaves undefined).
inline constexpr unsigned char SYM_PIECE_OPEN = 0x81;
inline constexpr unsigned char SYM_PIECE_CLOSE = 0x8D;
/// Most bytes between the two markers (the kind letter included).
inline constexpr size_t SYM_PIECE_MAX_PAYLOAD = 12;
/// Longest protected piece in bytes.
inline constexpr size_t SYM_PIECE_MAX_BYTES = SYM_PIECE_MAX_PAYLOAD + 2;

/// Bytes of the well-formed piece that begins at text (at most available bytes are looked at),
/// or 0 when none begins there. A null text gives 0.
size_t ProtectedPiece_Length(const char* text, size_t available);

/// Where a text of length bytes may be cut so that it keeps at most cut bytes without splitting a
/// piece: cut itself, or the start of the piece that cut falls inside. cut >= length gives length.
size_t ProtectedPiece_SafeCut(const char* text, size_t length, size_t cut);

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_PROTECTED_TEXT_H
