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
  /// The text between two positions of the block (begin before end): of a text symbol the
  /// characters between the offsets (the begin offset counts only in the first symbol, the end
  /// offset only in the last; both limited to the text), a line break as lineBreakText, a marker
  /// as markerText (null texts are empty), a protected piece whole when the range covers it (from
  /// in front of it to its end). When both positions lie in one symbol only its part between them
  /// is taken. Empty for an empty block, a begin after the end, or a begin index that names no
  /// symbol; an end index past the last symbol stops at the last.
  static PString SequenceToString(const T_SymBlockBase& block, int32_t beginIndex, int32_t beginOffset,
                                  int32_t endIndex, int32_t endOffset, const char* markerText,
                                  const char* lineBreakText);
  /// Appends text to the block as symbols: with no protected piece in the first
  /// min(length, maximum) characters (cut as NewTextSymbol cuts), one text symbol exactly as
  /// NewTextSymbol (text, maximum) makes it (an empty text included); otherwise a text symbol for
  /// each non-empty run between pieces and a protected symbol for each piece, in order. False when
  /// a symbol cannot be made; the block then holds what it held before.
  static bool AppendSplitText(T_SymBlockBase& block, const char* text, uint32_t maximum);
};

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_TEXT_H
