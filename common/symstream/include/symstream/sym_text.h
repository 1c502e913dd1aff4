// sym_text.h — the text functions over symbols and symbol blocks.
//
// They read texts through the symbols' text slots, so they work on any symbol that has a text and
// throw sym_error_type 2 (from its TextLength) on one that has none. Protected pieces take part in
// the texts that are read (ToString, JoinText) but are never concatenated into a text run.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_TEXT_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_TEXT_H

#include <cstdint>

#include "base/pstring.h"
#include "symstream/sym_forward.h"

namespace parser_sym_ns {

class T_SymText {
 public:
  /// The text of the symbol read with the index: TextLength (index) characters filled in by
  /// GetText (index, buffer, length + 1). Throws sym_error_type 2 for a symbol without text.
  static PString SymbolText(const T_Symbol* symbol, int32_t index);
  /// SymbolText (symbol, 0).
  static PString ToString(const T_Symbol* symbol);
  /// A new text symbol holding the text of first followed by the text of second, without a length
  /// limit; null when the small-object allocator has no room. Throws sym_error_type 2 when either
  /// has no text, and also when either is a protected piece, which never becomes part of a run.
  static T_SymbolPtr ConcatSymbols(const T_Symbol* first, const T_Symbol* second);
  /// The texts of the block's text symbols in order, the separator (when not null and not empty)
  /// between two texts; other symbols contribute nothing, except protected pieces, which are joined
  /// in place without a separator on either side (they belong to the text around them). A block
  /// without texts gives the empty string.
  static PString JoinText(const T_SymBlockBase& block, const char* separator);
  /// Appends text to the block as symbols: with no protected piece in the first
  /// min(length, maximum) characters (cut as NewTextSymbol cuts), one text symbol exactly as
  /// NewTextSymbol (text, maximum) makes it (an empty text included); otherwise a text symbol for
  /// each non-empty run between pieces and a protected symbol for each piece, in order. False when
  /// a symbol cannot be made; the block then holds what it held before.
  static bool AppendSplitText(T_SymBlockBase& block, const char* text, uint32_t maximum);
};

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_TEXT_H
