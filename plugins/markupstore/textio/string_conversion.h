// string_conversion.h — entity-decoding and entity-encoding single strings.
//
// The store code converts single texts with the parser's and the writer's own machinery: the
// character reader over a string source, and the entity-encoding filter over a string sink. Both
// work on internal text (Windows-1252 with protected pieces).
#ifndef PLUGINS_MARKUPSTORE_PARSER_STRING_CONVERSION_H
#define PLUGINS_MARKUPSTORE_PARSER_STRING_CONVERSION_H

#include "base/pstring.h"

namespace parser_html_ns {

/// s with every character written as the page writer writes text: references for the characters
/// 1 to 31 (a line feed stays), named references for '"', '&', '<', '>' and 160 to 255. A null or
/// empty s gives the empty string. Throws OutOfMemoryError (through the allocators) only.
PString EncodeString(const char* s);

/// s read as the page parser reads text with reference decoding on: references decoded (one that
/// names a character outside Windows-1252 becomes a protected piece), line ends folded to one line
/// feed, tabs read as blanks; the line feed that ends the string source is dropped. A null or empty
/// s gives the empty string. Throws only on exhausted memory.
PString DecodeString(const char* s);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_STRING_CONVERSION_H
