// char_cell.h — the layout record: one character, marker or line break of the edited symbol line
// as it is shown, and the records of decorations and line stripes.
//
// A record owns up to two canvas element entries (the glyph and, for a selected marker, its
// highlight; or the figures of a decoration or stripe) and says what it shows and where. Letting
// go of an entry always takes it off its canvas first. Records move only by transfer, which hands
// the entries over; inside a vector they change places only by swapping, so the layout passes can
// bring a record whose glyph is still wanted to where it is needed.
#ifndef VEXA_EDITOR_TEXT_EDITOR_CHAR_CELL_H
#define VEXA_EDITOR_TEXT_EDITOR_CHAR_CELL_H

#include <cstdint>

#include "base/pvector.h"
#include "ogs/canvas.h"
#include "ogs/handles.h"

/// The code of a line-break cell.
inline constexpr int32_t CELL_CODE_LINE_BREAK = 10;
/// The code of a marker cell: the bitwise complement of the marker id (negative for every id of 0
/// and above, so never a character's code).
inline constexpr int32_t MarkerCellCode(int32_t id) { return ~id; }
/// Codes of protected-piece cells lie above every character code: this plus the code point they
/// show, or CELL_CODE_PIECE_UNKNOWN for a piece that shows its reference text.
inline constexpr int32_t CELL_CODE_PIECE_BASE = 256;
inline constexpr int32_t CELL_CODE_PIECE_UNKNOWN = CELL_CODE_PIECE_BASE + 0x110000;

/// The layout record. A new record holds no entries and has every field 0.
struct T_CharCell {
  ogs_ns::EntryHolder object;  ///< the glyph's (or decoration's, or stripe's) entry; may be empty
  ogs_ns::EntryHolder extra;   ///< a second entry: a selected marker's highlight, a stripe's partner
  int32_t symbolIndex = 0;     ///< the symbol shown (0 in decoration records)
  int32_t offset = 0;          ///< the character offset in a text symbol; 0 otherwise
  int32_t column = 0;          ///< place on the display line, from 0
  int32_t line = 0;            ///< display line, from 0
  int32_t code = 0;            ///< what is shown (character, 10, marker complement, piece, key); 0 empty
  uint16_t highlightKey = 0;   ///< the id (16 bits) of the marker span the cell lies in; 0 outside
  int32_t width = 0;           ///< glyph width in pixels
  int32_t height = 0;          ///< glyph height in pixels; 0: not measured yet
  int32_t x = 0;               ///< left edge on the canvas
  int32_t y = 0;               ///< top of the cell's display line on the canvas
  int32_t character = 0;       ///< the character (0-255), 10 for a line break, 0 for a marker; a
                               ///< protected piece keeps the code point it shows
  bool paintedSelected : 1 = false;  ///< the selection state the cell was last painted with
  bool selected : 1 = false;         ///< the cell lies in the selection
  bool breakAfter : 1 = false;       ///< a display line may end after this cell
  bool blank : 1 = false;            ///< a space or a no-break space

  T_CharCell() = default;
  /// Takes over both entries (the source's become empty) and copies every other field.
  T_CharCell(T_CharCell&& other) noexcept;
  /// For each entry the source holds another object of: takes it over and lets go of the one held
  /// before; then copies every other field.
  T_CharCell& operator=(T_CharCell&& other) noexcept;
  /// Lets go of extra, then object.
  ~T_CharCell();
  T_CharCell(const T_CharCell&) = delete;
  T_CharCell& operator=(const T_CharCell&) = delete;

  /// The next repaint pass recolours the cell once.
  void MarkForRepaint() { paintedSelected = !selected; }
  /// Takes an entry off its canvas and releases it.
  static void Drop(ogs_ns::EntryHolder& entry) { entry.Reset(); }
};

/// The records of one kind, in order.
using T_CellVector = PVector<T_CharCell>;

#endif  // VEXA_EDITOR_TEXT_EDITOR_CHAR_CELL_H
