// html_error.h — the one failure the page parser and its byte streams throw.
//
// Thrown by value and caught by the markup store's exports, which turn it into their last error
// (open 3 -> 9, access 10 -> 14, read 11 -> the store's read error, encoding 12 -> the store's
// format error, anything else -> 1).
#ifndef PLUGINS_MARKUPSTORE_PARSER_HTML_ERROR_H
#define PLUGINS_MARKUPSTORE_PARSER_HTML_ERROR_H

#include <cstdint>

namespace parser_html_ns {

enum html_error_type : int32_t {
  HTML_ERROR_OPEN = 3,       ///< a page file cannot be opened (missing, or not a regular file)
  HTML_ERROR_OVERFLOW = 5,   ///< a name or value does not fit its buffer; the pushback stack is full
  HTML_ERROR_WRITE = 9,      ///< a page file cannot be written or flushed
  HTML_ERROR_ACCESS = 10,    ///< access to a page file is denied
  HTML_ERROR_READ = 11,      ///< reading a page file failed before its end
  HTML_ERROR_ENCODING = 12,  ///< a page's encoding is unknown, or its bytes are not valid in it
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_HTML_ERROR_H
