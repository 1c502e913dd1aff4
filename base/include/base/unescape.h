// unescape.h — bounded copying of text with optional escape sequences.
//
// Values taken from command lines and text lines are copied through here, so that every copy is
// bounded by its target and an escape character can stand for bytes that cannot be typed.
#ifndef BASE_UNESCAPE_H
#define BASE_UNESCAPE_H

#include <cstddef>
#include <cstdint>

/// Str_Unescape flags bit 0: the escape character introduces an escape sequence.
inline constexpr uint32_t UNESCAPE_ESCAPES = 0x0001;

/// Copies source into target: at most targetSize - 1 bytes and a terminator (nothing at all when
/// targetSize is 0); returns the number of bytes stored before the terminator. Without
/// UNESCAPE_ESCAPES it is a plain bounded copy. With it, `escape` followed by '"' gives '"', by
/// A, B, E, F, N, R, T (either case) BEL, backspace, ESC, form feed, line feed, carriage return,
/// tab; by '0' the octal number of the digits from that '0' on, by 'X' (either case) the
/// hexadecimal number of the digits behind it (the low byte of each number is stored; a number
/// of 0 stores a zero byte, counted in the result; 'X' without hexadecimal digits stores
/// nothing); by a second escape character the escape character. The escape character followed by
/// '%' or by any other character stores nothing (both are dropped); a lone escape character at the
/// end of the source is dropped.
int32_t Str_Unescape(const char* source, char* target, size_t targetSize, uint32_t flags, char escape);

#endif  // BASE_UNESCAPE_H
