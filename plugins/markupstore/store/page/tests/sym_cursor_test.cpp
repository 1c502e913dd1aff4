// sym_cursor_test.cpp — walking, appending to and overwriting the cells of a page's matrices.
//
// Matrices here are real matrices of a level in a private tree; their cells are records made by
// the fixture. Every test follows the records' use counts: a cell written takes exactly one
// reference and a cell cleared gives exactly one back.
#include "sym_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/page_level_fixture.h"
#include "tag_table.h"

namespace parser_sym_ns {
namespace {

using Cells = std::vector<std::pair<int32_t, int32_t>>;

class SymCursorTest : public PageLevelFixture {
 protected:
  // The (row, column) pairs that a walk from the iterator visits: the starting cell when its row
  // is before the end row, then every cell Next reaches.
  static Cells Visit(T_SymIterator it) {
    Cells cells;
    for (; it.InRange(); it.Next()) cells.emplace_back(it.row, it.column);
    return cells;
  }
};

using T_SymIteratorTest = SymCursorTest;
using T_SymAppenderTest = SymCursorTest;
using T_SymPositionTest = SymCursorTest;
using MatrixOperationsTest = SymCursorTest;

// ---------------------------------------------------------------------------------------------
// T_SymIterator
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymIteratorTest, WalksRowMajorAndPassesOverEmptyRows) {
  struct Row {
    const char* what;
    Rows rows;
    T_SymIterator start;  // matrix filled in below
    Cells visited;
  };
  const Row table[] = {
      {"lengths 2, 0, 1", {{1, 2}, {}, {3}}, {nullptr, 0, 0, -1, -1}, {{0, 0}, {0, 1}, {2, 0}}},
      {"row 1 alone", {{1, 2}, {3}, {4, 5}}, {nullptr, 1, 0, 2, -1}, {{1, 0}}},
      {"from the middle of a row", {{1, 2, 3}, {4}}, {nullptr, 0, 1, -1, -1}, {{0, 1}, {0, 2}, {1, 0}}},
      {"trailing empty rows", {{1}, {}, {}}, {nullptr, 0, 0, -1, -1}, {{0, 0}}},
      // The starting cell is read even when its row is empty; Next then moves on.
      {"empty starting row", {{}, {1}}, {nullptr, 0, 0, -1, -1}, {{0, 0}, {1, 0}}},
      {"empty matrix", {}, {nullptr, 0, 0, -1, -1}, {}},
      {"end row 0", {{1}}, {nullptr, 0, 0, 0, -1}, {}},
  };
  int n = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    T_SymMatrix* m = NewMatrix(("m" + std::to_string(n++)).c_str(), 2);
    Fill(m, row.rows);
    T_SymIterator it = row.start;
    it.matrix = m;
    EXPECT_EQ(Visit(it), row.visited);
  }
}

TEST_F(T_SymIteratorTest, NextReportsTheEndAndCachesCounts) {
  T_SymMatrix* m = NewMatrix("m");
  Fill(m, {{1, 2}, {}, {3}});
  T_SymIterator it{m, 0, 0, -1, -1};
  EXPECT_EQ(it.RowCount(), 3);
  EXPECT_EQ(it.endRow, 3);
  EXPECT_EQ(it.RowLength(), 2);
  EXPECT_TRUE(it.Next());
  EXPECT_TRUE(it.Next());
  EXPECT_EQ(it.row, 2);
  EXPECT_EQ(it.rowLength, 1);  // reset on the row change and read again
  EXPECT_FALSE(it.Next());
  EXPECT_FALSE(it.Next());
  // The end row is kept: a row added later is not walked by this iterator.
  ASSERT_TRUE(m->AppendRow(nullptr, 1));
  EXPECT_EQ(it.RowCount(), 3);
}

TEST_F(T_SymIteratorTest, CellAndRecordReadZeroForWhatCannotBeRead) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t t = Text("hi", 5);
  Fill(m, {{t, 0, 999}});
  T_SymIterator it{m, 0, 0, -1, -1};
  EXPECT_EQ(it.Cell(), t);
  T_MarkupRef ref = it.Record();
  EXPECT_EQ(ref.index, t);
  EXPECT_EQ(ref.level, &level_);
  EXPECT_EQ(ref.id, 5);
  it.column = 1;
  EXPECT_EQ(it.Record().index, 0);
  it.column = 2;  // a record that does not exist
  EXPECT_EQ(it.Cell(), 999);
  ref = it.Record();
  EXPECT_EQ(ref.index, 0);
  EXPECT_EQ(ref.level, &level_);
  it.column = 3;  // past the row
  EXPECT_EQ(it.Cell(), 0);
}

TEST_F(T_SymIteratorTest, FindIdSearchesOnlyTheCurrentRow) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t a = Text("a", 1);
  const int32_t b = Tag(RowStartTag, "b", 2);
  const int32_t c = Text("c", 3);
  Fill(m, {{a, b}, {c}});
  T_SymIterator it{m, 0, 1, -1, -1};
  const T_MarkupRef found = it.FindID(1);  // from column 0, whatever the iterator's column
  EXPECT_EQ(found.index, a);
  EXPECT_EQ(found.type, RowText);
  EXPECT_EQ(found.level, &level_);
  EXPECT_EQ(it.FindID(2).index, b);
  const T_MarkupRef none = it.FindID(3);  // in row 1 only
  EXPECT_EQ(none.index, 0);
  EXPECT_EQ(none.level, &level_);
  it.row = 1;
  EXPECT_EQ(it.FindID(3).index, c);
}

TEST_F(T_SymIteratorTest, SeekTypeMovesACopyAndTestsTheStartingCell) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t p = Tag(RowStartTag, "p");
  const int32_t t = Text("x");
  const int32_t c = NewMarkup(RowComment, nullptr, "note");
  Fill(m, {{p, t}, {c}});
  const T_SymIterator it{m, 0, 0, -1, -1};
  T_SymIterator at = it.SeekType(RowStartTag);
  EXPECT_EQ(std::make_pair(at.row, at.column), std::make_pair(0, 0));
  at = it.SeekType(RowComment);
  EXPECT_EQ(std::make_pair(at.row, at.column), std::make_pair(1, 0));
  EXPECT_EQ(std::make_pair(it.row, it.column), std::make_pair(0, 0));
  at = it.SeekType(RowEndTag);
  EXPECT_FALSE(at.InRange());
}

TEST_F(T_SymIteratorTest, SeekIdWalksAcrossRowsFromColumnZero) {
  T_SymMatrix* m = NewMatrix("m");
  Fill(m, {{Text("a", 1), Text("b", 2)}, {}, {Text("c", 3)}, {Text("d", 4)}});
  T_SymIterator it{m, 0, 1, -1, -1};
  EXPECT_TRUE(it.SeekID(1));  // the column is set back to 0 first
  EXPECT_EQ(std::make_pair(it.row, it.column), std::make_pair(0, 0));
  EXPECT_TRUE(it.SeekID(3));
  EXPECT_EQ(std::make_pair(it.row, it.column), std::make_pair(2, 0));
  EXPECT_FALSE(it.SeekID(2));  // behind the iterator now
  T_SymIterator limited{m, 0, 0, 3, -1};
  EXPECT_FALSE(limited.SeekID(4));  // beyond the end row
}

// ---------------------------------------------------------------------------------------------
// T_SymAppender
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymAppenderTest, NewRowModeStartsRowsOnlyWhenValuesFollow) {
  T_SymMatrix* m = NewMatrix("m");
  T_SymAppender out(m, AppendNewRow);
  out.Append(11);
  out.Append(12);
  out.NewRow();
  out.NewRow();
  out.Append(13);
  out.Append(14);
  out.Append(15);
  out.NewRow();
  EXPECT_EQ(RowsOf(m), (Rows{{11, 12}, {13, 14, 15}}));
  EXPECT_EQ(out.failed, 0);
}

TEST_F(T_SymAppenderTest, LastRowModeExtendsTheLastOrTheGivenRow) {
  T_SymMatrix* m = NewMatrix("m");
  Fill(m, {{1}, {2}});
  T_SymAppender last(m, AppendLastRow);
  last.Append(3);
  last.Append(4);
  last.NewRow();  // no effect in this mode
  last.Append(5);
  T_SymAppender given(m, AppendLastRow, 0);
  given.Append(6);
  EXPECT_EQ(RowsOf(m), (Rows{{1, 6}, {2, 3, 4, 5}}));

  T_SymMatrix* empty = NewMatrix("e");
  T_SymAppender first(empty, AppendLastRow);
  first.Append(7);
  first.Append(8);
  EXPECT_EQ(RowsOf(empty), (Rows{{7, 8}}));
}

TEST_F(T_SymAppenderTest, EachRowModeMakesOneRowPerValue) {
  T_SymMatrix* m = NewMatrix("m");
  Fill(m, {{1, 2}});
  T_SymAppender out(m, AppendEachRow);
  out.Append(3);
  out.NewRow();
  out.Append(4);
  EXPECT_EQ(RowsOf(m), (Rows{{1, 2}, {3}, {4}}));
}

TEST_F(T_SymAppenderTest, FailuresAreRecordedAndAppendingGoesOn) {
  T_SymMatrix* m = NewMatrix("m");
  Fill(m, {{1}});
  T_SymAppender bad(m, AppendLastRow, 5);  // a row that does not exist
  bad.Append(2);
  EXPECT_EQ(bad.failed, 1);
  EXPECT_EQ(bad.row, 5);
  EXPECT_EQ(bad.column, -1);
  EXPECT_EQ(RowsOf(m), (Rows{{1}}));

  T_SymAppender unknown(m, 7);
  unknown.Append(3);
  EXPECT_EQ(unknown.failed, 0);
  EXPECT_EQ(RowsOf(m), (Rows{{1}}));

  T_SymMatrix closed;
  T_SymAppender lost(&closed, AppendNewRow);
  lost.Append(4);
  EXPECT_EQ(lost.failed, 1);
  // A failed appender still appends when it can.
  lost.matrix = m;
  lost.Append(5);
  EXPECT_EQ(lost.failed, 1);
  EXPECT_EQ(RowsOf(m), (Rows{{1}, {5}}));
}

TEST_F(T_SymAppenderTest, CopiesAndSharedValuesTakeANewReference) {
  T_SymMatrix* src = NewMatrix("src");
  const int32_t a = Text("a");
  Fill(src, {{a, 0, 999}});
  T_SymMatrix* dst = NewMatrix("dst");
  T_SymAppender out(dst, AppendNewRow);
  T_SymIterator it{src, 0, 0, -1, -1};
  out.AppendCopyOf(it);
  EXPECT_EQ(MarkupUses(a), 2);
  it.column = 1;  // an empty cell
  out.AppendCopyOf(it);
  it.column = 2;  // a record that cannot be read
  out.AppendCopyOf(it);
  out.AppendShared(T_MarkupRef(&level_, a));
  EXPECT_EQ(MarkupUses(a), 3);
  const int32_t b = Text("b");
  out.AppendRef(T_MarkupRef(&level_, b));
  EXPECT_EQ(MarkupUses(b), 1);
  EXPECT_EQ(RowsOf(dst), (Rows{{a, 0, 0, a, b}}));
}

// ---------------------------------------------------------------------------------------------
// T_SymPosition
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymPositionTest, ReplaceHandsTheNewReferenceOverAndGivesTheOldBack) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t a = Text("a");
  const int32_t b = Text("b");
  Fill(m, {{a, b}});
  T_SymPosition at(m, 0, 1);
  const int32_t c = Text("c");
  at.Replace(c);
  EXPECT_EQ(at.failed, 0);
  EXPECT_EQ(at.column, 1);
  EXPECT_EQ(RowsOf(m), (Rows{{a, c}}));
  EXPECT_EQ(MarkupUses(b), 0);
  EXPECT_EQ(MarkupUses(c), 1);

  at.ReplaceShared(T_MarkupRef(&level_, a));
  EXPECT_EQ(RowsOf(m), (Rows{{a, a}}));
  EXPECT_EQ(MarkupUses(a), 2);
  EXPECT_EQ(MarkupUses(c), 0);

  T_SymIterator it{m, 0, 0, -1, -1};
  T_SymPosition first(m, 0, 0);
  first.ReplaceWithCopyOf(it);  // the cell's own record: one taken, one given back
  EXPECT_EQ(MarkupUses(a), 2);
  first.ReplaceRef(T_MarkupRef(&level_, Text("d")));
  EXPECT_EQ(MarkupUses(a), 1);
}

TEST_F(T_SymPositionTest, ReplaceOnAnEmptyCellFailsAndTakesNothing) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t a = Text("a");
  Fill(m, {{0, a}});
  T_SymPosition at(m, 0, 0);
  const int32_t b = Text("b");
  at.ReplaceShared(T_MarkupRef(&level_, b));
  EXPECT_EQ(at.failed, 1);
  EXPECT_EQ(MarkupUses(b), 1);  // the reference taken for the cell went back
  EXPECT_EQ(RowsOf(m), (Rows{{0, a}}));
  // Once failed, nothing more happens, even on a good cell.
  at.column = 1;
  at.Replace(b);
  at.ClearRow();
  EXPECT_EQ(RowsOf(m), (Rows{{0, a}}));
  EXPECT_EQ(MarkupUses(a), 1);

  T_SymPosition outside(m, 3, 0);
  outside.Replace(b);
  EXPECT_EQ(outside.failed, 1);
  EXPECT_EQ(MarkupUses(b), 1);
}

TEST_F(T_SymPositionTest, ClearRowAndRemoveRowGiveEveryReferenceBack) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t a = Text("a");
  const int32_t b = Text("b");
  const int32_t c = Text("c");
  Fill(m, {{a, b, level_.Markups().AddRef(a)}, {c}});
  T_SymPosition row0(m, 0, 2);
  row0.ClearRow();
  EXPECT_EQ(row0.failed, 0);
  EXPECT_EQ(row0.column, 0);
  EXPECT_EQ(RowsOf(m), (Rows{{}, {c}}));
  EXPECT_EQ(MarkupUses(a), 0);
  EXPECT_EQ(MarkupUses(b), 0);
  T_SymPosition row1(m, 1, 0);
  row1.RemoveRow();
  EXPECT_EQ(RowsOf(m), (Rows{{}}));
  EXPECT_TRUE(AllFree());
}

// ---------------------------------------------------------------------------------------------
// Matrix-wide operations
// ---------------------------------------------------------------------------------------------

TEST_F(MatrixOperationsTest, ReleaseCellsGivesBackARangeAndKeepsTheLength) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t a = Text("a");
  const int32_t b = Text("b");
  const int32_t c = Text("c");
  Fill(m, {{a, b, c}});
  EXPECT_TRUE(ReleaseCells(m, 0, 1, -1));
  EXPECT_EQ(MarkupUses(a), 1);
  EXPECT_EQ(MarkupUses(b), 0);
  EXPECT_EQ(MarkupUses(c), 0);
  EXPECT_EQ(m->RowLength(0), 3);
  EXPECT_TRUE(ReleaseCells(m, 0, 0, 1));
  EXPECT_EQ(MarkupUses(a), 0);
  EXPECT_FALSE(ReleaseCells(m, 4, 0, -1));
  EXPECT_FALSE(ReleaseCells(nullptr, 0, 0, -1));
}

TEST_F(MatrixOperationsTest, ClearMatrixAndClearAndDeleteLeaveEveryCountAtZero) {
  T_SymMatrix* m = NewMatrix("m");
  const int32_t list = NewList({NewAttribute(AttrEncoded, "href", "h"), NewAttribute(AttrName, "x", nullptr)});
  Fill(m, {{Tag(RowStartTag, "a"), Text("long enough text to be kept in a row"), Tag(RowEndTag, "a")},
           {NewMarkup(RowStartTag, "img", nullptr, list)},
           {}});
  EXPECT_TRUE(ClearMatrix(m));
  EXPECT_EQ(m->RowCount(), 0);
  EXPECT_TRUE(AllFree());

  T_SymMatrix* gone = NewMatrix("gone");
  Fill(gone, {{Text("x")}, {Text("y"), Text("z")}});
  EXPECT_TRUE(ClearAndDelete(gone));
  EXPECT_FALSE(gone->IsOpen());
  EXPECT_EQ(Moruna_IsExists_tps(root_, nullptr, "gone"), 0);
  EXPECT_TRUE(AllFree());
}

TEST_F(MatrixOperationsTest, CopyRangeCopiesRowsWithOneMoreReferenceEach) {
  T_SymMatrix* src = NewMatrix("src");
  const int32_t a = Text("a");
  const int32_t b = Text("b");
  const int32_t c = Text("c");
  Fill(src, {{a, b}, {}, {c}});
  T_SymMatrix* dst = NewMatrix("dst");
  EXPECT_TRUE(CopyRange(dst, T_SymIterator{src, 0, 0, -1, -1}));
  EXPECT_EQ(RowsOf(dst), (Rows{{a, b}, {c}}));
  EXPECT_EQ(MarkupUses(a), 2);
  EXPECT_EQ(MarkupUses(b), 2);
  EXPECT_EQ(MarkupUses(c), 2);

  // A range: row 0 from column 1 only.
  T_SymMatrix* part = NewMatrix("part");
  EXPECT_TRUE(CopyRange(part, T_SymIterator{src, 0, 1, 1, -1}));
  EXPECT_EQ(RowsOf(part), (Rows{{b}}));

  // An empty starting row is read like any starting cell and yields one cell holding 0.
  T_SymMatrix* fromEmpty = NewMatrix("fromEmpty");
  EXPECT_TRUE(CopyRange(fromEmpty, T_SymIterator{src, 1, 0, -1, -1}));
  EXPECT_EQ(RowsOf(fromEmpty), (Rows{{0}, {c}}));

  for (T_SymMatrix* mx : {src, dst, part, fromEmpty}) EXPECT_TRUE(ClearMatrix(mx));
  EXPECT_TRUE(AllFree());
}

}  // namespace
}  // namespace parser_sym_ns
