// sym_error.h — the one failure the symbol-stream classes throw.
//
// A symbol, block or cursor asked for an operation its class does not offer throws this value.
// Nothing inside the symbol-stream classes catches it; the exported functions of the library that
// compiles them in turn it into their last error 1, like any failure that is not their own.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_ERROR_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_ERROR_H

#include <cstdint>

namespace parser_sym_ns {

enum sym_error_type : int32_t {
  SYM_ERROR_UNSUPPORTED = 2,  ///< the symbol, block or cursor does not support the operation
};

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_ERROR_H
