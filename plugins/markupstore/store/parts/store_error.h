// store_error.h — the markup store's own failure, thrown by its objects and stored by its exports.
//
// The store's objects (descriptions, handles, page databases, lines, sequencers) throw these values
// by value; each export catches them once and stores the value unchanged as the library's last
// error (`Html_LastError`). The numbers are the system's public error codes, so a host can read
// them without knowing the markup store. The page parser's file errors travel separately, as
// `parser_html_ns::html_error_type`, and are mapped by the two exports that open page files.
#ifndef PLUGINS_MARKUPSTORE_STORE_STORE_ERROR_H
#define PLUGINS_MARKUPSTORE_STORE_STORE_ERROR_H

#include <cstdint>

enum Html_Error_Enum : int32_t {
  HTML_ERR_NONE = 0,             ///< no error
  HTML_ERR_UNKNOWN = 1,          ///< anything without a number of its own
  HTML_ERR_NOT_FOUND = 2,        ///< object not found (a database that cannot be loaded, a piece index)
  HTML_ERR_WRONG_OBJECT = 3,     ///< wrong object (the page database cannot be created)
  HTML_ERR_EXISTS = 4,           ///< already exists (a page read into a node that holds one)
  HTML_ERR_NOT_IMPLEMENTED = 5,  ///< an operation the object does not provide
  HTML_ERR_TOO_SMALL = 7,        ///< a caller's buffer is too small
  HTML_ERR_FILE_NOT_FOUND = 9,   ///< the page file cannot be opened
  HTML_ERR_READ = 11,            ///< reading the page file failed before its end
  HTML_ERR_FORMAT = 13,          ///< the page's encoding is unknown, its bytes are not valid in it, or a
                                 ///< stored page's counts and lengths do not fit what it holds
  HTML_ERR_PERMISSION = 14,      ///< the page file may not be opened
};

#endif  // PLUGINS_MARKUPSTORE_STORE_STORE_ERROR_H
