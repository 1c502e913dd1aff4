// page_encoding_internal.h — what the files of page encodings share: the library's conversions
// kept open, the length of a UTF-8 sequence, the byte-order mark of an encoding.
#ifndef PLUGINS_MARKUPSTORE_TEXTIO_PAGE_ENCODING_INTERNAL_H
#define PLUGINS_MARKUPSTORE_TEXTIO_PAGE_ENCODING_INTERNAL_H

#include <cstddef>
#include <string>
#include <string_view>

#include "page_encoding.h"
#include "platform/codec.h"

namespace parser_html_ns::encoding_internal {

// Opens the C library's conversion of the named encoding, which the caller closes; null when the
// library lacks it. Each name's first conversion stays open for the process's life.
PlatCodec* OpenConverter(const std::string& name);

// The number of bytes a sequence with this lead byte takes; 0 for a byte that cannot lead one.
inline size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The byte-order mark a page in the encoding begins with; empty for none.
inline std::string_view BomOf(const T_PageEncoding& encoding) {
  if (!encoding.HasBom()) return {};
  if (encoding.Name() == "utf-8") return "\xEF\xBB\xBF";
  if (encoding.Name() == "utf-16le") return "\xFF\xFE";
  if (encoding.Name() == "utf-16be") return "\xFE\xFF";
  return {};
}

}  // namespace parser_html_ns::encoding_internal

#endif  // PLUGINS_MARKUPSTORE_TEXTIO_PAGE_ENCODING_INTERNAL_H
