// symbol_cursor.h — the symbol cursor: a column and line in a block as symbol index and offset.
//
// A cursor walks its block once when it is made. Line breaks end lines, text symbols fill them,
// every other symbol (markup, protected pieces) occupies no column, so a cursor never stands
// inside a protected piece. Cursors come from the small-object allocator.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_CURSOR_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_CURSOR_H

#include <cstdint>

#include "symstream/sym_error.h"
#include "symstream/sym_forward.h"

namespace parser_sym_ns {

/// The abstract cursor: every operation not overridden throws sym_error_type 2.
class T_SymCursorBase {
 public:
  virtual ~T_SymCursorBase();
  /// Destroys the cursor and gives its element back to the small-object allocator.
  virtual void Release() = 0;
  /// A copy of the cursor; null when the small-object allocator has no room.
  virtual T_SymCursorPtr Clone() const = 0;
  /// The block the cursor was made for (borrowed).
  virtual T_SymBlockBase* Block() const;
  /// The symbol index, -1 when no text symbol was found.
  virtual int32_t SymbolIndex() const;
  /// The character offset inside that symbol.
  virtual int32_t Offset() const;
  /// True when the wanted line ended before any text symbol was seen.
  virtual bool HasNoText() const;

 protected:
  T_SymCursorBase() = default;
  T_SymCursorBase(const T_SymCursorBase&) = default;
  T_SymCursorBase& operator=(const T_SymCursorBase&) = default;
};

class T_SymCursor final : public T_SymCursorBase {
 public:
  /// A cursor on block with index 0, offset 0 and noText false, not yet located.
  explicit T_SymCursor(T_SymBlockBase* block) : block_(block), index_(0), offset_(0), noText_(false) {}
  T_SymCursor(const T_SymCursor&) = default;

  void Release() override;
  T_SymCursorPtr Clone() const override;
  T_SymBlockBase* Block() const override;
  int32_t SymbolIndex() const override;
  int32_t Offset() const override;
  bool HasNoText() const override;

  /// Walks the block for the column and line (both 0-based). A column at the very end of a text
  /// symbol resolves to that symbol with offset equal to its length. When the line ends first, the
  /// offset is the end of that line's last text (or noText is set when it has none). Past the texts
  /// of the last line, index is left on the last text symbol and the offset unchanged.
  void Locate(int32_t column, int32_t line);

 private:
  T_SymBlockBase* block_;  ///< borrowed
  int32_t index_;
  int32_t offset_;
  bool noText_;
};

/// A new cursor on block located at column and line; null when the small-object allocator has no
/// room. The block must outlive the cursor.
T_SymCursorPtr NewSymbolCursor(T_SymBlockBase* block, int32_t column, int32_t line);

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_CURSOR_H
