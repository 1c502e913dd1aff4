// multilevel_error.h — the one failure the multilevel store, its levels and accessors throw.
//
// Thrown by value and caught by the markup store's exports, which report every value as their
// last error 1. The store and its levels throw nothing else of their own; what the parser and the
// allocator throw while a page is built passes through unchanged.
#ifndef PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_ERROR_H
#define PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_ERROR_H

#include <cstdint>

namespace multilevel_sym_ns {

enum multilevel_sym_error_type : int32_t {
  /// A member or level could not be created or opened, a cell text could not be read or
  /// written, or an accessor was asked for in a mode other than 1.
  MULTILEVEL_ERROR_FAILED = 1,
  /// No such language level loaded, or no text part with a given id.
  MULTILEVEL_ERROR_NO_LEVEL = 2,
  /// A text-part position outside the page.
  MULTILEVEL_ERROR_POSITION = 3,
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_MULTILEVEL_ERROR_H
