// sym_cursor.cpp — walking, appending to and overwriting the cells of a page's matrices.
//
// The cursors are plain values: they cache a row count and a row length at most, and read the
// matrix for everything else, so several cursors may stand in one matrix at once. Each cell is a
// reference to a record; the code below takes and gives back exactly one reference per cell
// written or cleared, which is what lets a page's use counts reach 0 when its matrices go.
#include "sym_cursor.h"

#include <cstdint>
#include <vector>

#include "base/pstring.h"

namespace parser_sym_ns {

namespace {

// The level whose records a matrix's cells index; null without a matrix or a level.
T_HtmlLevel* LevelOf(const T_SymMatrix* matrix) { return matrix != nullptr ? matrix->Level() : nullptr; }

// A new reference to the record in the cell under the iterator; 0 for an empty cell and for a
// record that cannot be read, so that no reference is ever taken to a record that is not there.
int32_t TakeCopyOf(const T_SymIterator& iterator) {
  const int32_t index = iterator.Cell();
  if (index == 0) return 0;
  T_HtmlLevel* level = LevelOf(iterator.matrix);
  if (level == nullptr) return 0;
  int32_t fields[T_MarkupRecord::FIELDS];
  if (!level->Markups().GetFields(index, 0, fields, T_MarkupRecord::FIELDS)) return 0;
  return level->Markups().AddRef(index);
}

// Gives back a reference taken for a cell that was then not written.
void GiveBack(T_HtmlLevel* level, int32_t index) {
  if (level != nullptr && index != 0) level->Markups().Release(index);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_SymIterator
// ---------------------------------------------------------------------------------------------

int32_t T_SymIterator::RowCount() {
  if (endRow == -1) endRow = matrix != nullptr ? matrix->RowCount() : 0;
  return endRow;
}

int32_t T_SymIterator::RowLength() {
  if (rowLength == -1 && matrix != nullptr) {
    rowLength = matrix->ReadInlineRow(row, kept, kKeptCells, keptCells);
    keptMatrix = matrix;
    keptRow = row;
  }
  return rowLength;
}

bool T_SymIterator::Next() {
  ++column;
  // A row whose length cannot be read reads as -1 and is passed over like an empty one.
  while (row < RowCount() && column >= RowLength()) {
    column = 0;
    ++row;
    rowLength = -1;
  }
  return row < RowCount();
}

int32_t T_SymIterator::Cell() const {
  if (matrix == nullptr || row < 0 || column < 0) return 0;
  if (keptMatrix == matrix && keptRow == row && column < keptCells) return kept[column];
  int32_t index = 0;
  if (!matrix->GetCells(row, column, &index, 1)) return 0;
  return index;
}

T_MarkupRef T_SymIterator::Record() const { return T_MarkupRef(LevelOf(matrix), Cell()); }

T_MarkupRef T_SymIterator::FindID(int32_t wanted) const {
  T_HtmlLevel* level = LevelOf(matrix);
  const int32_t length = matrix != nullptr && row >= 0 ? matrix->RowLength(row) : -1;
  for (int32_t c = 0; c < length; ++c) {
    int32_t index = 0;
    if (!matrix->GetCells(row, c, &index, 1) || index == 0) continue;
    const T_MarkupRef ref(level, index);
    if (ref.index != 0 && ref.id == wanted) return ref;
  }
  return T_MarkupRef(level, 0);
}

T_SymIterator T_SymIterator::SeekType(int32_t rowType) const {
  T_SymIterator at = *this;
  for (; at.InRange(); at.Next()) {
    const T_MarkupRef ref = at.Record();
    if (ref.index != 0 && ref.RowType() == rowType) break;
  }
  return at;
}

bool T_SymIterator::SeekID(int32_t wanted) {
  column = 0;
  for (; InRange(); Next()) {
    const T_MarkupRef ref = Record();
    if (ref.index != 0 && ref.id == wanted) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// T_SymAppender
// ---------------------------------------------------------------------------------------------

void T_SymAppender::Append(int32_t index) {
  if (matrix == nullptr) {
    failed = 1;
    return;
  }
  // Row and column change only when the value was written, so a failure leaves them as they were.
  if (mode == AppendNewRow) {
    if (row < 0) {
      if (matrix->AppendRow(&index, 1)) {
        row = 0;  // only marks that a row was started
        column = -1;
      } else {
        failed = 1;
      }
      return;
    }
    int32_t r = row;
    int32_t c = column;
    if (c < 0) {
      r = matrix->RowCount() - 1;
      c = 1;
    }
    if (matrix->SetCells(r, c, &index, 1)) {
      row = r;
      column = c + 1;
    } else {
      failed = 1;
    }
    return;
  }
  if (mode == AppendLastRow) {
    int32_t r = row;
    int32_t c = column;
    if (r < 0) {
      r = matrix->RowCount() - 1;
      c = -1;
      if (r < 0) {
        if (matrix->AppendRow(&index, 1)) {
          row = 0;
          column = -1;
        } else {
          failed = 1;
        }
        return;
      }
    }
    if (c < 0) {
      c = matrix->RowLength(r);
      if (c < 0) {
        failed = 1;
        return;
      }
    }
    if (matrix->SetCells(r, c, &index, 1)) {
      row = r;
      column = c + 1;
    } else {
      failed = 1;
    }
    return;
  }
  if (mode == AppendEachRow) {
    if (matrix->AppendRow(&index, 1)) {
      row = 0;
      column = -1;
    } else {
      failed = 1;
    }
  }
}

void T_SymAppender::AppendCopyOf(const T_SymIterator& iterator) { Append(TakeCopyOf(iterator)); }

void T_SymAppender::NewRow() {
  if (mode == AppendNewRow) row = -1;
}

void T_SymAppender::AppendShared(const T_MarkupRef& ref) {
  int32_t index = ref.index;
  if (index != 0 && ref.level != nullptr) index = ref.level->Markups().AddRef(index);
  Append(index);
}

// ---------------------------------------------------------------------------------------------
// T_SymPosition
// ---------------------------------------------------------------------------------------------

bool T_SymPosition::ReplaceCell(int32_t index) {
  if (failed) return false;
  if (matrix == nullptr) {
    failed = 1;
    return false;
  }
  int32_t old = 0;
  if (!matrix->GetCells(row, column, &old, 1) || old == 0) {
    failed = 1;
    return false;
  }
  if (!matrix->SetCells(row, column, &index, 1)) {
    failed = 1;
    return false;
  }
  GiveBack(matrix->Level(), old);
  return true;
}

void T_SymPosition::Replace(int32_t index) { ReplaceCell(index); }

void T_SymPosition::ReplaceShared(const T_MarkupRef& ref) {
  if (failed) return;
  int32_t index = ref.index;
  if (index != 0 && ref.level != nullptr) index = ref.level->Markups().AddRef(index);
  if (!ReplaceCell(index)) GiveBack(ref.level, index);
}

void T_SymPosition::ReplaceWithCopyOf(const T_SymIterator& iterator) {
  if (failed) return;
  const int32_t index = TakeCopyOf(iterator);
  if (!ReplaceCell(index)) GiveBack(LevelOf(iterator.matrix), index);
}

void T_SymPosition::ClearRow() {
  if (failed) return;
  if (matrix == nullptr) {
    failed = 1;
    return;
  }
  if (!ReleaseCells(matrix, row, 0, -1)) failed = 1;
  // The row is emptied even after a partial release: cells already given back must never be
  // given back a second time.
  if (!matrix->Resize(row, 0)) failed = 1;
  column = 0;
}

void T_SymPosition::RemoveRow() {
  if (failed) return;
  if (matrix == nullptr) {
    failed = 1;
    return;
  }
  if (!ReleaseCells(matrix, row, 0, -1)) failed = 1;
  if (!matrix->RemoveRows(row, 1)) failed = 1;
  column = 0;
}

// ---------------------------------------------------------------------------------------------
// Matrix-wide operations
// ---------------------------------------------------------------------------------------------

bool ReleaseCells(T_SymMatrix* matrix, int32_t row, int32_t from, int32_t to) {
  if (matrix == nullptr) return false;
  const int32_t length = matrix->RowLength(row);
  if (length < 0) return false;
  const uint32_t end = static_cast<uint32_t>(to) < static_cast<uint32_t>(length) ? static_cast<uint32_t>(to)
                                                                                  : static_cast<uint32_t>(length);
  for (int32_t c = from; c < static_cast<int32_t>(end); ++c) {
    int32_t index = 0;
    if (!matrix->GetCells(row, c, &index, 1)) return false;
    if (index == 0) continue;
    T_HtmlLevel* level = matrix->Level();
    if (level == nullptr) return false;
    level->Markups().Release(index);
  }
  return true;
}

bool ClearMatrix(T_SymMatrix* matrix) {
  if (matrix == nullptr) return false;
  bool released = true;
  const int32_t rows = matrix->RowCount();
  for (int32_t r = 0; r < rows; ++r) {
    if (!ReleaseCells(matrix, r, 0, -1)) released = false;
  }
  const bool removed = matrix->RemoveRows(0, matrix->RowCount());
  return released && removed;
}

bool ClearAndDelete(T_SymMatrix* matrix) {
  if (matrix == nullptr) return false;
  const bool cleared = ClearMatrix(matrix);
  matrix->Delete();
  return cleared;
}

bool CopyRange(T_SymMatrix* destination, T_SymIterator iterator) {
  T_SymAppender out(destination, AppendNewRow);
  int32_t previousRow = iterator.row;
  for (; iterator.InRange(); iterator.Next()) {
    if (iterator.row != previousRow) out.NewRow();
    previousRow = iterator.row;
    out.AppendCopyOf(iterator);
  }
  return true;
}

}  // namespace parser_sym_ns
