// debug.h — the low-level debug printer and the coloured debug stream.
//
// kprintf formats with the base printf dialect and writes every character with its own system
// write, unbuffered, so that output survives a crash right behind it. Where it goes is chosen by the
// mode word: standard error (the initial mode 1), the serial port "COM2:" (mode 0) or a protocol
// file (modes 2 and 3, mode 3 also copying to standard error). Colour sequences (ESC ... 'm') reach
// standard error unchanged but are dropped on the way to the serial port or a file.
//
// The coloured debug stream formats characters, strings, numbers and booleans for kprintf with
// ANSI colours. It refers to a flag word of its user: bits 0-1 choose the number format (1
// decimal, 2 hexadecimal, otherwise both), bit 2 adds a space behind each item, and bits 3-4 and
// 8-11 pick a colour for the next item only.
//
// The debug state is process-wide and unguarded; only the program's one thread writes here.
#ifndef BASE_DEBUG_H
#define BASE_DEBUG_H

#include <cstdarg>
#include <cstdint>

/// Bits of the mode word.
enum : uint32_t {
  DEBUG_MODE_SERIAL = 0,        ///< target: the serial port "COM2:"
  DEBUG_MODE_STDERR = 1,        ///< target: standard error only (the initial mode)
  DEBUG_MODE_FILE = 2,          ///< target: a protocol file
  DEBUG_MODE_FILE_STDERR = 3,   ///< target: a protocol file, copied to standard error
  DEBUG_MODE_TARGET_MASK = 0xF, ///< bits 0-3 select the target; other values mean standard error
  DEBUG_MODE_CLOSE_EACH = 0x100 ///< close a target after every message (the next one reopens it)
};

/// Formats the message and writes it to the debug target, opening the target first when none is
/// open, then Debug_CloseIfFile. A target that cannot be opened is skipped: the serial port falls
/// through to standard error, and when no protocol file can be opened standard error gets the text
/// after the line "Cannot open protocol-file\n". Write failures are ignored. Returns nothing.
void kprintf(const char* format, ...);
/// kprintf with an argument list (which the call leaves untouched; va_end stays the caller's).
void vkprintf(const char* format, va_list args);
/// Writes one character: to the open target unless it belongs to a colour sequence (ESC up to and
/// including the next 'm'), and unchanged to standard error when that is the copy target. One system
/// write per character and target. Without any target open the character is dropped.
void Debug_PutChar(char c);
/// When bit 8 of the mode word is set and a target is open, closes it.
void Debug_CloseIfFile();

/// Sets the mode word (initially 1). An open target is closed and the copy to standard error is
/// dropped, so the next message opens the target of the new mode.
void Debug_SetMode(uint32_t mode);
/// The mode word.
uint32_t Debug_GetMode();

/// The plain debug printer under the name some callers use: the same as kprintf.
inline void Debug_VPrintf(const char* format, va_list args) { vkprintf(format, args); }
inline void Debug_Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vkprintf(format, args);
  va_end(args);
}

/// How much the containers' dump functions print; 2 from the start of the program.
extern int32_t Debug_DumpLevel;

/// Bits of the coloured debug stream's flag word.
enum : uint32_t {
  DBG_DECIMAL = 0x1,        ///< numbers in decimal only
  DBG_HEX = 0x2,            ///< numbers in hexadecimal only (neither or both bits: both forms)
  DBG_SPACE = 0x4,          ///< a space behind every item
  DBG_BRIGHT = 0x8,         ///< one-shot colour bit 3
  DBG_INVERSE = 0x10,       ///< one-shot colour bit 4
  DBG_GROUP_SHIFT = 8,      ///< one-shot colour group 1-4 in bits 8-11
  DBG_GROUP_MASK = 0xF00,
  DBG_COLOUR_BITS = DBG_BRIGHT | DBG_INVERSE | DBG_GROUP_MASK,
};

/// The coloured debug stream: a reference to its user's flag word.
struct DbgStream {
  uint32_t* flags;
};

/// Writes the colour of the stream's one-shot colour bits and clears those bits: a group g of 1-4
/// in bits 8-11 gives "\e[1;31m", "\e[1;34m", "\e[0;33m", "\e[0;35m", or with bit 4 "\e[1;37;41m",
/// "\e[1;37;44m", "\e[1;37;43m", "\e[1;37;45m"; otherwise bits 3-4 give "\e[5;36m" (none),
/// "\e[1;32m" (bit 3), "\e[1;37;47m" (bit 4), "\e[1;37;42m" (both).
DbgStream& Dbg_SetColour(DbgStream& stream);
/// A control character (below 0x20, and 0x7F) as a letter in "\e[1;33;45m": 7 'a', 8 'b', 9 't',
/// 10 'n', 12 'f', 13 'r', any other the character plus 0x40; any other character in the stream's
/// colour through "%lC" (so an unprintable one shows '.'). Then "\e[0m" and the optional space.
DbgStream& Dbg_PutChar(DbgStream& stream, char c);
/// "%lc" of the character's low byte, nothing after it.
DbgStream& Dbg_PutWideChar(DbgStream& stream, uint16_t c);
/// The stream's colour, the text ("%s"), "\e[0m" and the optional space.
DbgStream& Dbg_PutString(DbgStream& stream, const char* s);
/// "\e[5;34m", "%#x" of n, "\e[0m" and the optional space.
DbgStream& Dbg_PutHex(DbgStream& stream, uint32_t n);
/// By flag bits 0-1: "\e[5;35m%d", "\e[5;34m%x", or both joined by "\e[5;37m:"; then "\e[0m" and
/// the optional space.
DbgStream& Dbg_PutInt(DbgStream& stream, int32_t n);
/// As Dbg_PutInt with "%u" for the decimal form.
DbgStream& Dbg_PutUnsigned(DbgStream& stream, uint32_t n);
/// "\e[5;33m", a hex dump of count bytes ("%.*p"), "\e[0m" and the optional space.
DbgStream& Dbg_PutBytes(DbgStream& stream, const void* address, int32_t count);
/// "\e[5;35mtrue \e[0m" or "\e[5;35mfalse\e[0m", then the optional space.
DbgStream& Dbg_PutBool(DbgStream& stream, bool b);

#endif  // BASE_DEBUG_H
