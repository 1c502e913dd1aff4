// sym_block.h — the symbol block: an owned, ordered sequence of symbols.
//
// A block is the text of one text part in one language. It owns its symbols: destroying it
// releases every symbol it still holds, Take hands one out. Blocks come from the default allocator
// and their list nodes from the small-object allocator. The virtual operations are declared in slot
// order; the program's copy keeps the same order. Indices are 0-based; callers keep them within
// the documented limits, and an index outside them fails without changing the block.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_BLOCK_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_BLOCK_H

#include <cstdint>

#include "base/plist.h"
#include "symstream/sym_forward.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

/// Anything that can answer a position in a block as a column and a line (0-based): the position
/// source of NewCursor.
class T_SymPositionSource {
 public:
  virtual int32_t Column() const = 0;
  virtual int32_t Line() const = 0;

 protected:
  ~T_SymPositionSource() = default;
};

/// The abstract block: an empty sequence that refuses every change.
class T_SymBlockBase {
 public:
  /// slot 1
  virtual ~T_SymBlockBase();
  /// slot 2: destroys the block and gives its memory back to the default allocator.
  virtual void Release() = 0;
  /// slot 3: a new block holding a clone of every symbol in the same order. Null when the clone of
  /// a symbol cannot be made (nothing else is left behind); the block itself comes from the default
  /// allocator, which throws OutOfMemoryError when it fails.
  virtual T_SymBlockPtr Clone() const = 0;
  /// slot 4: number of entries (base: 0).
  virtual int32_t Count() const;
  /// slot 5: takes the symbol (the caller's holder is left null) and adds it at the end. The base,
  /// and a block given a null symbol, release it and change nothing.
  virtual void Append(T_SymbolPtr symbol);
  /// slot 6: takes the symbol and inserts it before entry index (index == Count appends). The
  /// base, and a block given a null symbol or an index outside 0..Count, release it unchanged.
  virtual void Insert(int32_t index, T_SymbolPtr symbol);
  /// slot 7: removes entry index and hands its symbol over; null for an index outside 0..Count-1
  /// (and in the base).
  virtual T_SymbolPtr Take(int32_t index);
  /// slot 8: the symbol at index, still owned by the block; null when index is not below Count.
  virtual T_Symbol* At(int32_t index) const;
  /// slot 9: NewSymbolCursor on this block at the source's column and line; null when the cursor
  /// cannot be made (and in the base).
  virtual T_SymCursorPtr NewCursor(const T_SymPositionSource& position);
  /// slot 10: exchanges the symbols at the two indices; equal indices, an index outside
  /// 0..Count-1, and the base change nothing.
  virtual void Swap(int32_t first, int32_t second);
  /// slot 11: index of the first entry holding exactly this symbol; -1 when none (and in the base).
  virtual int32_t IndexOf(const T_Symbol* symbol) const;

 protected:
  T_SymBlockBase() = default;
  T_SymBlockBase(const T_SymBlockBase&) = delete;
  T_SymBlockBase& operator=(const T_SymBlockBase&) = delete;
};

/// The block of the system: a list of owning pointers to symbols.
class T_SymBlock final : public T_SymBlockBase {
 public:
  /// A new empty block from the default allocator (which throws OutOfMemoryError when it fails).
  static T_SymBlockPtr Create();
  /// Joins every run of adjacent text symbols (SYM_TYPE_TEXT) into one text symbol; other symbols,
  /// protected pieces among them, keep their places and are never merged. When a joined symbol
  /// cannot be made, the run is left as it is at that point and the merge ends.
  static void MergeTextSymbols(T_SymBlockBase& block);

  // Edits by position. A position is (symbol index, offset): in a text symbol the offset counts
  // characters (0 to its length); at any other symbol the position lies in front of it. A
  // protected piece is one whole: an offset inside it stands for the position in front of it, and
  // it is erased whole or not at all. Symbols handed over are consumed (released when they cannot
  // be placed).

  /// Sum of the lengths of all symbols (text characters and protected pieces' bytes).
  static int32_t TextLength(const T_SymBlockBase& block);
  /// Inserts text at the position: a text symbol per line, a line break per line feed (a carriage
  /// return right before a line feed belongs to the line end; any other character before it stays),
  /// and a protected symbol of its own for each protected piece in the text. Each insertion goes
  /// through InsertSymbol, so empty text symbols may remain between the inserted ones (tidy with
  /// MergeTextSymbols). False when a symbol cannot be made (what was inserted so far stays).
  static bool InsertText(T_SymBlockBase& block, int32_t index, int32_t offset, const char* text);
  /// Inserts the symbol at the position, splitting a text symbol there (at offset 0 or at its end
  /// one half is an empty text symbol); answers the index the symbol now stands at. An index
  /// beyond the count appends; a negative index releases the symbol and answers -1.
  static int32_t InsertSymbol(T_SymBlockBase& block, int32_t index, int32_t offset, T_SymbolPtr symbol);
  /// Splits the text symbol at index into the text before offset and the text from offset on;
  /// any other symbol, and an offset outside 0..length, leave the block as it is.
  static void SplitTextSymbol(T_SymBlockBase& block, int32_t index, int32_t offset);
  /// Erases count characters from the position (count -1: to the end of the symbol; counts below
  /// -1 count from the end). A symbol of length 0 (marker, line break, empty text) is removed by
  /// any non-zero count; a protected piece is removed when the count reaches over all of it; a
  /// text symbol left empty is removed. Nothing for count 0, no symbol, or an offset at or past
  /// the end of a symbol that has a length.
  static void EraseChars(T_SymBlockBase& block, int32_t index, int32_t offset, int32_t count);
  /// Erases everything between two positions (in either order): the end part of the last symbol,
  /// every symbol in between, then the rest of the first symbol from its offset.
  static void EraseRange(T_SymBlockBase& block, int32_t beginIndex, int32_t beginOffset, int32_t endIndex,
                         int32_t endOffset);
  /// Index of the first marker of the kind among count symbols from first (count < 0: to the end
  /// less -count - 1 symbols, -1 searching to the end); -1 when none.
  static int32_t FindMarker(const T_SymBlockBase& block, int32_t kind, int32_t first, int32_t count);
  /// InsertSymbol, EraseChars and SplitTextSymbol at a cursor's position, in the cursor's block.
  /// An invalid cursor (no text on its line, or no text at all) changes nothing; inserting then
  /// releases the symbol and answers -1.
  static int32_t InsertSymbolAtCursor(const T_SymCursorBase& cursor, T_SymbolPtr symbol);
  static void EraseCharsAtCursor(const T_SymCursorBase& cursor, int32_t count);
  static void SplitAtCursor(const T_SymCursorBase& cursor);

  T_SymBlock();
  ~T_SymBlock() override;

  void Release() override;
  T_SymBlockPtr Clone() const override;
  int32_t Count() const override;
  void Append(T_SymbolPtr symbol) override;
  void Insert(int32_t index, T_SymbolPtr symbol) override;
  T_SymbolPtr Take(int32_t index) override;
  T_Symbol* At(int32_t index) const override;
  T_SymCursorPtr NewCursor(const T_SymPositionSource& position) override;
  void Swap(int32_t first, int32_t second) override;
  int32_t IndexOf(const T_Symbol* symbol) const override;

 private:
  using SymbolList = PList<T_SymbolPtr, SmallAllocatorNodes>;
  /// The node of entry index, or End(); walks from the nearest of the start and the entry found
  /// last, since callers mostly walk a block in order.
  SymbolList::Position PositionAt(int32_t index) const;
  /// Forgets the entry found last (its index may have changed).
  void Forget() const { cachedIndex_ = -1; }

  // The list's walks are not const in the base library; reading the block does not change it.
  mutable SymbolList symbols_;
  int32_t count_ = 0;
  mutable int32_t cachedIndex_ = -1;
  mutable SymbolList::Position cachedPosition_ = nullptr;
};

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_BLOCK_H
