// page_encoding_internal.h — the character-at-a-time decoding shared by the file source and the
// whole-page conversion. Private to the parser's sources.
#ifndef PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_INTERNAL_H
#define PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_INTERNAL_H

#include <cstddef>
#include <string>

#include "page_encoding.h"

namespace parser_html_ns {

/// Converts the character at p (n > 0 bytes available) into internal text appended to out and
/// returns the bytes it took (1 to 4); 0 only for n == 0.
size_t DecodeOneCharacter(const char* p, size_t n, T_PageEncoding encoding, std::string& out);
/// The most bytes one character of the encoding takes.
size_t MaxCharacterBytes(T_PageEncoding encoding);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_INTERNAL_H
