// sym_cursor.h — read, append and overwrite positions in a page's symbol matrices.
//
// The cells of a page's matrices are indices of markup records in the page level's "bgmtx"; each
// cell holds one reference to its record. The small value types here are how the rest of the
// store walks and edits those matrices: `T_SymIterator` reads cells in row-major order,
// `T_SymAppender` adds cells, `T_SymPosition` overwrites or clears them. Every operation says
// whether it hands a reference over or takes a new one. The matrix-wide operations give back the
// references of whole rows and matrices and copy a range of one matrix into another.
//
// Nothing here throws. The iterator reports through its boolean results and index 0 for cells
// and records that cannot be read; the appender and the position set their `failed` byte on any
// failed read or write of the matrix and never clear it.
#ifndef PLUGINS_MARKUPSTORE_STORE_SYM_CURSOR_H
#define PLUGINS_MARKUPSTORE_STORE_SYM_CURSOR_H

#include <cstdint>

#include "markup_ref.h"
#include "sym_matrix.h"

namespace parser_sym_ns {

/// A read position in a matrix, passed and copied by value. The whole matrix is walked from
/// {matrix, 0, 0, -1, -1}; row r alone from {matrix, r, 0, r + 1, -1}.
struct T_SymIterator {
  T_SymMatrix* matrix = nullptr;
  int32_t row = 0;
  int32_t column = 0;
  int32_t endRow = -1;     ///< rows to walk; -1: the matrix's row count, read on first use
  int32_t rowLength = -1;  ///< length of the current row; -1: read on first use
  /// The cells of the row whose length was read last when they are inline (`keptCells` of them;
  /// -1: none kept), so that a walk reads each row once rather than once per cell. Like the
  /// length, they hold while the iterator stands on that row.
  static constexpr int32_t kKeptCells = 6;
  T_SymMatrix* keptMatrix = nullptr;
  int32_t keptRow = -1;
  int32_t keptCells = -1;
  int32_t kept[kKeptCells] = {};

  /// Advances to the next cell in row-major order, passing over empty rows and rows whose length
  /// cannot be read. True while the iterator stands on a row before the end row.
  bool Next();
  /// The length of the current row (read once per row); -1 when it cannot be read.
  int32_t RowLength();
  /// The end row: the matrix's row count unless preset (0 without a matrix).
  int32_t RowCount();
  /// Whether the iterator stands on a row before the end row.
  bool InRange() { return row < RowCount(); }

  /// The record index in the cell under the iterator; 0 for an empty cell and for a cell that does
  /// not exist or cannot be read.
  int32_t Cell() const;
  /// The record of the cell under the iterator, read from the matrix's level; index 0 (with the
  /// level set) when the cell is empty or the record cannot be read.
  T_MarkupRef Record() const;

  /// In the iterator's current row only, from column 0: the first cell whose record's id equals
  /// id. Without a match the result has the level and index 0.
  T_MarkupRef FindID(int32_t id) const;
  /// A copy of the iterator moved from its current cell (tested first) to the first cell whose
  /// record has the row type, or to the end; this iterator does not move.
  T_SymIterator SeekType(int32_t rowType) const;
  /// Sets the column to 0 and walks forward (across rows, up to the end row) to the first cell
  /// whose record's id equals id. True when found, the iterator then standing on it.
  bool SeekID(int32_t id);
};

/// How an appender places its values.
enum T_AppendMode : int32_t {
  AppendNewRow = 0,   ///< the first value (and the first after NewRow) starts a new last row
  AppendLastRow = 1,  ///< values extend the given row, or the last row when the row is -1
  AppendEachRow = 2,  ///< every value is a new row of one cell
};

/// An append cursor. A failed appender goes on appending; `failed` only records that a read or
/// write of the matrix failed.
struct T_SymAppender {
  T_SymAppender() = default;
  T_SymAppender(T_SymMatrix* m, int32_t appendMode, int32_t r = -1, int32_t c = -1)
      : matrix(m), mode(appendMode), row(r), column(c) {}

  /// Adds a cell holding index; the caller's reference is handed over (also when the append
  /// fails, which sets failed). Any mode but 0 to 2 does nothing.
  void Append(int32_t index);
  /// Adds a new reference to the cell under the iterator: 0 for an empty cell or a record that
  /// cannot be read.
  void AppendCopyOf(const T_SymIterator& iterator);
  /// In mode AppendNewRow the next value starts a new row; nothing in the other modes.
  void NewRow();
  /// Append with the reference's index (handed over).
  void AppendRef(const T_MarkupRef& ref) { Append(ref.index); }
  /// Takes a new reference to the reference's record, then appends it.
  void AppendShared(const T_MarkupRef& ref);

  T_SymMatrix* matrix = nullptr;
  int32_t mode = AppendNewRow;
  int32_t row = -1;
  int32_t column = -1;
  uint8_t failed = 0;
};

/// An overwrite position. Once failed it does nothing more.
struct T_SymPosition {
  T_SymPosition() = default;
  T_SymPosition(T_SymMatrix* m, int32_t r, int32_t c) : matrix(m), row(r), column(c) {}

  /// Overwrites the cell with index (reference handed over) and gives back the reference of the
  /// index that stood there. A cell that cannot be read or holds 0 sets failed and writes nothing;
  /// the caller's reference is then not taken. The column does not move.
  void Replace(int32_t index);
  /// Replace with the reference's index (handed over).
  void ReplaceRef(const T_MarkupRef& ref) { Replace(ref.index); }
  /// Replace with a new reference to the reference's record (given back when nothing is written).
  void ReplaceShared(const T_MarkupRef& ref);
  /// Replace with a new reference to the cell under the iterator (0 for an unreadable record,
  /// as in T_SymAppender::AppendCopyOf).
  void ReplaceWithCopyOf(const T_SymIterator& iterator);
  /// Gives back the references of all cells of the row and empties it; column := 0.
  void ClearRow();
  /// Gives back the references of all cells of the row and removes it; column := 0.
  void RemoveRow();

  T_SymMatrix* matrix = nullptr;
  int32_t row = 0;
  int32_t column = 0;
  uint8_t failed = 0;

 private:
  // Replace, telling whether the cell was overwritten.
  bool ReplaceCell(int32_t index);
};

/// Gives back the references of the cells of row from column from up to, not including, the
/// smaller of to and the row's length (to compared unsigned: -1 is the end of the row). The row
/// keeps its length. False when the row or a cell cannot be read (the cells before it are given
/// back) or a non-empty cell's matrix has no level.
bool ReleaseCells(T_SymMatrix* matrix, int32_t row, int32_t from, int32_t to);
/// Gives back the references of every cell, then removes all rows. False when a row could not be
/// released or removed.
bool ClearMatrix(T_SymMatrix* matrix);
/// ClearMatrix, then deletes the matrix's node from the object tree.
bool ClearAndDelete(T_SymMatrix* matrix);
/// Appends the cells from the iterator to its end row to destination (mode AppendNewRow), one
/// destination row per source row that has cells, each cell a new reference. Always true.
bool CopyRange(T_SymMatrix* destination, T_SymIterator iterator);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_SYM_CURSOR_H
