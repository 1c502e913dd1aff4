// name_codec.h — the node-name codec: any text as a member name of harmless characters, and back.
//
// Member names are used inside paths, where '/' and '\' separate elements, '|' separates
// alternatives, '$' and braces start expansions and ".." climbs. The codec turns an arbitrary
// text into a stored name that holds none of these, and a stored name back into its text. Both
// directions are pure text functions over zero-terminated 8-bit texts; they touch no node and take
// no memory.
#ifndef MORUNACORE_SRC_NAME_CODEC_H
#define MORUNACORE_SRC_NAME_CODEC_H

#include <cstdint>

namespace database {

/// Encodes text into buffer (size bytes, terminator included): space, '+', ',', '-', '.', '@',
/// '_', '~', digits and letters stay; '%' is doubled; every other byte becomes '%' and four
/// lowercase hex digits of its unsigned value. A step starts only while fewer than size - 2 bytes
/// are written, and an escape needs w + 5 < size - 2; otherwise internal error 15. The buffer's
/// contents are unspecified after a failure (the export empties it).
void String2Name(const char* text, char* buffer, int32_t size);

/// Decodes a stored name into buffer: "%%" gives '%', '%' and four digits (0-9, A-Z and a-z for
/// 10 to 35, shifted in four bits at a time) give the low eight bits of their value, every other
/// byte is copied. Internal error 1 when one of the four is no digit or letter (the terminator
/// included), 15 when a step starts with w >= size - 2.
void Name2String(const char* name, char* buffer, int32_t size);

}  // namespace database

#endif  // MORUNACORE_SRC_NAME_CODEC_H
