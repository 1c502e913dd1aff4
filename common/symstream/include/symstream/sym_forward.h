// sym_forward.h — forward declarations and owning-pointer names of the symbol-stream classes.
//
// Symbols, blocks and cursors refer to each other only through owning pointers and borrowed
// pointers, so each header can stand on these declarations instead of on the other headers.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_FORWARD_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_FORWARD_H

#include <cstdint>

#include "base/owned.h"

namespace parser_sym_ns {

class T_Symbol;
class T_SymBlockBase;
class T_SymCursorBase;

/// Owning pointer to a symbol: destroying or overwriting a non-null holder releases the symbol;
/// a transfer leaves the source null.
using T_SymbolPtr = Owned<T_Symbol, ReleaseDisposer>;
/// Owning pointer to a symbol block.
using T_SymBlockPtr = Owned<T_SymBlockBase, ReleaseDisposer>;
/// Owning pointer to a symbol cursor.
using T_SymCursorPtr = Owned<T_SymCursorBase, ReleaseDisposer>;

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_FORWARD_H
