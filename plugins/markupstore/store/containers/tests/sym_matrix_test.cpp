// sym_matrix_test.cpp — persistent symbol matrices and their block store.
//
// Every row edit runs through one table of {rows before, edit, result, rows after, which rows sit
// in a block, blocks in use}; the checking helper also verifies what must hold after any edit: a
// block row's block has exactly the row's length and a use count of 1, no two rows share a block,
// and no block is in use that no row holds. The block store, the tree layout and the failure
// paths have tests of their own. Nodes live in a private tree made per test.
#include "sym_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "moruna.h"
#include "support/tree_fixture.h"

namespace parser_sym_ns {
namespace {

using Ints = std::vector<int32_t>;
using Rows = std::vector<Ints>;


Rows ReadRows(T_SymMatrix& m) {
  Rows rows;
  for (int32_t r = 0; r < m.RowCount(); ++r) {
    const int32_t length = m.RowLength(r);
    EXPECT_GE(length, 0) << "row " << r;
    Ints cells(static_cast<size_t>(std::max(length, 0)));
    EXPECT_TRUE(m.GetCells(r, 0, cells.data(), length)) << "row " << r;
    rows.push_back(cells);
  }
  return rows;
}

int32_t BlocksInUse(T_SymBlockStore& store) {
  int32_t used = 0;
  for (int32_t b = 1; b <= store.BlockCount(); ++b) used += store.UseCount(b) > 0 ? 1 : 0;
  return used;
}

// Every block of single holds in bulk what it holds in single.
void ExpectSameBlocks(T_SymMatrix& bulk, T_SymMatrix& single) {
  for (int32_t b = 1; b <= single.Blocks().BlockCount(); ++b) {
    Ints a(static_cast<size_t>(std::max(bulk.Blocks().Size(b), 0)));
    Ints c(static_cast<size_t>(std::max(single.Blocks().Size(b), 0)));
    ASSERT_EQ(a.size(), c.size()) << "block " << b;
    ASSERT_TRUE(bulk.Blocks().Read(b, 0, a.data(), static_cast<int32_t>(a.size())));
    ASSERT_TRUE(single.Blocks().Read(b, 0, c.data(), static_cast<int32_t>(c.size())));
    EXPECT_EQ(a, c) << "block " << b;
  }
}

// What must hold after every edit, whatever the edit was.
void CheckConsistent(T_SymMatrix& m, const std::string& label) {
  std::set<int32_t> held;
  for (int32_t r = 0; r < m.RowCount(); ++r) {
    const int32_t block = m.RowBlock(r);
    const int32_t length = m.RowLength(r);
    if (block == 0) {
      EXPECT_LE(length, m.Columns()) << label << ": inline row " << r << " too long";
      continue;
    }
    EXPECT_GT(length, m.Columns()) << label << ": short row " << r << " in a block";
    EXPECT_EQ(m.Blocks().Size(block), length) << label << ": block of row " << r;
    EXPECT_EQ(m.Blocks().UseCount(block), 1) << label << ": block of row " << r;
    EXPECT_TRUE(held.insert(block).second) << label << ": block " << block << " shared";
  }
  for (int32_t b = 1; b <= m.Blocks().BlockCount(); ++b) {
    if (held.count(b) == 0) {
      EXPECT_EQ(m.Blocks().UseCount(b), 0) << label << ": block " << b << " in use by no row";
      EXPECT_EQ(m.Blocks().Size(b), 0) << label << ": free block " << b << " not emptied";
    }
  }
}

class SymMatrixTest : public TreeFixture {
 protected:
  // The matrix "bulk", filled by appends of many rows at once, holds what "single", filled row by
  // row, holds: the same row elements, the same blocks in use with the same cells, and it is sound.
  void ExpectAsSingle(T_SymMatrix& bulk, T_SymMatrix& single, const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(NodeInts("bulk", "mtx"), NodeInts("single", "mtx")) << "the same row elements";
    EXPECT_EQ(NodeInts("bulk/vct", "cnt"), NodeInts("single/vct", "cnt")) << "the same blocks in use";
    ExpectSameBlocks(bulk, single);
    CheckConsistent(bulk, label);
  }
};

struct EditCase {
  const char* label;
  int32_t columns;
  Rows initial;
  std::function<bool(T_SymMatrix&)> edit;
  bool ok;
  Rows expected;
  Ints inBlock;  // per row: 1 when the row lives in a block
};

class SymMatrixEditTest : public SymMatrixTest {
 protected:
  void Check(const EditCase& c) {
    SCOPED_TRACE(c.label);
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, c.label, c.columns));
    for (const Ints& row : c.initial) ASSERT_TRUE(m.AppendRow(row.data(), static_cast<int32_t>(row.size())));
    EXPECT_EQ(c.edit(m), c.ok);
    EXPECT_EQ(ReadRows(m), c.expected);
    Ints inBlock;
    for (int32_t r = 0; r < m.RowCount(); ++r) inBlock.push_back(m.RowBlock(r) > 0 ? 1 : 0);
    EXPECT_EQ(inBlock, c.inBlock);
    int32_t blockRows = 0;
    for (int32_t flag : c.inBlock) blockRows += flag;
    EXPECT_EQ(BlocksInUse(m.Blocks()), blockRows);
    CheckConsistent(m, c.label);
  }
};

TEST_F(SymMatrixEditTest, RowEditsKeepCellsAndBlocksInStep) {
  const Ints k3 = {7, 8, 9};
  const EditCase cases[] = {
      {"append inline", 1, {}, [](T_SymMatrix& m) { const int32_t v = 5; return m.AppendRow(&v, 1); }, true,
       {{5}}, {0}},
      {"append long", 1, {}, [&](T_SymMatrix& m) { return m.AppendRow(k3.data(), 3); }, true, {{7, 8, 9}}, {1}},
      {"append zeros", 2, {}, [](T_SymMatrix& m) { return m.AppendRow(nullptr, 3); }, true, {{0, 0, 0}}, {1}},
      {"append empty", 1, {{1}}, [](T_SymMatrix& m) { return m.AppendRow(nullptr, 0); }, true, {{1}, {}}, {0, 0}},
      {"insert first", 1, {{1}, {2, 3}}, [](T_SymMatrix& m) { const int32_t v[] = {4, 5}; return m.InsertRow(0, v, 2); },
       true, {{4, 5}, {1}, {2, 3}}, {1, 0, 1}},
      {"insert at end", 1, {{1}}, [](T_SymMatrix& m) { const int32_t v = 2; return m.InsertRow(1, &v, 1); }, true,
       {{1}, {2}}, {0, 0}},
      {"insert past end", 1, {{1}}, [](T_SymMatrix& m) { const int32_t v = 2; return m.InsertRow(2, &v, 1); }, false,
       {{1}}, {0}},
      {"grow inline into block", 1, {{7}}, [](T_SymMatrix& m) { return m.Resize(0, 2); }, true, {{7, 0}}, {1}},
      {"grow inline within columns", 4, {{7}}, [](T_SymMatrix& m) { return m.Resize(0, 3); }, true, {{7, 0, 0}}, {0}},
      {"shrink inline then grow shows zeros", 4, {{1, 2, 3}},
       [](T_SymMatrix& m) { return m.Resize(0, 1) && m.Resize(0, 3); }, true, {{1, 0, 0}}, {0}},
      {"shrink block to inline", 1, {{7, 8}}, [](T_SymMatrix& m) { return m.Resize(0, 1); }, true, {{7}}, {0}},
      {"shrink block to inline, 4 columns", 4, {{1, 2, 3, 4, 5, 6}}, [](T_SymMatrix& m) { return m.Resize(0, 3); },
       true, {{1, 2, 3}}, {0}},
      {"shrink block to block", 1, {{1, 2, 3}}, [](T_SymMatrix& m) { return m.Resize(0, 2); }, true, {{1, 2}}, {1}},
      {"shrink block to nothing", 1, {{1, 2, 3}}, [](T_SymMatrix& m) { return m.Resize(0, 0); }, true, {{}}, {0}},
      {"resize unchanged", 1, {{1, 2}}, [](T_SymMatrix& m) { return m.Resize(0, 2); }, true, {{1, 2}}, {1}},
      {"resize negative", 1, {{1, 2}}, [](T_SymMatrix& m) { return m.Resize(0, -1); }, false, {{1, 2}}, {1}},
      {"resize missing row", 1, {{1}}, [](T_SymMatrix& m) { return m.Resize(1, 2); }, false, {{1}}, {0}},
      {"set cells inside inline", 4, {{1, 2, 3}}, [](T_SymMatrix& m) { const int32_t v[] = {8, 9}; return m.SetCells(0, 1, v, 2); },
       true, {{1, 8, 9}}, {0}},
      {"set cells inside block", 1, {{1, 2, 3}}, [](T_SymMatrix& m) { const int32_t v = 8; return m.SetCells(0, 2, &v, 1); },
       true, {{1, 2, 8}}, {1}},
      {"set cells grows block row", 1, {{1, 2}}, [](T_SymMatrix& m) { const int32_t v = 9; return m.SetCells(0, 2, &v, 1); },
       true, {{1, 2, 9}}, {1}},
      {"set cell 3 of a row of 2", 4, {{1, 2}}, [](T_SymMatrix& m) { const int32_t v = 9; return m.SetCells(0, 3, &v, 1); },
       true, {{1, 2, 0, 9}}, {0}},
      {"set cell 3 of a row of 2 into block", 1, {{1, 2}},
       [](T_SymMatrix& m) { const int32_t v = 9; return m.SetCells(0, 3, &v, 1); }, true, {{1, 2, 0, 9}}, {1}},
      {"set null cells", 4, {{1, 2, 3}}, [](T_SymMatrix& m) { return m.SetCells(0, 0, nullptr, 2); }, true, {{0, 0, 3}}, {0}},
      {"set cells negative first", 4, {{1}}, [](T_SymMatrix& m) { const int32_t v = 9; return m.SetCells(0, -1, &v, 1); },
       false, {{1}}, {0}},
      {"set row longer", 1, {{1}}, [&](T_SymMatrix& m) { return m.SetRow(0, k3.data(), 3); }, true, {{7, 8, 9}}, {1}},
      {"set row shorter", 1, {{1, 2, 3}}, [](T_SymMatrix& m) { const int32_t v = 4; return m.SetRow(0, &v, 1); }, true,
       {{4}}, {0}},
      {"remove last row", 1, {{1}, {2, 3}}, [](T_SymMatrix& m) { return m.RemoveRows(1, 1); }, true, {{1}}, {0}},
      {"remove rows in the middle", 1, {{1}, {2, 3}, {4, 5, 6}, {7}},
       [](T_SymMatrix& m) { return m.RemoveRows(1, 2); }, true, {{1}, {7}}, {0, 0}},
      {"remove no rows", 1, {{1, 2}}, [](T_SymMatrix& m) { return m.RemoveRows(0, 0); }, true, {{1, 2}}, {1}},
      {"remove past the end", 1, {{1}, {2, 3}}, [](T_SymMatrix& m) { return m.RemoveRows(1, 2); }, false, {{1}}, {0}},
  };
  for (const EditCase& c : cases) Check(c);
}

TEST_F(SymMatrixTest, GetCellsRefusesRangesOutsideTheRow) {
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t cells[] = {1, 2, 3};
  ASSERT_TRUE(m.AppendRow(cells, 1));
  ASSERT_TRUE(m.AppendRow(cells, 3));
  int32_t out[4] = {};
  EXPECT_FALSE(m.GetCells(0, 0, out, 2));
  EXPECT_FALSE(m.GetCells(1, 2, out, 2));
  EXPECT_FALSE(m.GetCells(1, -1, out, 1));
  EXPECT_FALSE(m.GetCells(2, 0, out, 1));
  EXPECT_TRUE(m.GetCells(1, 1, out, 2));
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
  EXPECT_TRUE(m.GetCells(0, 1, out, 0));
  EXPECT_EQ(m.RowLength(2), -1);
  EXPECT_EQ(m.RowLength(-1), -1);
}

TEST_F(SymMatrixTest, FreedBlockIsReusedByTheNextRow) {
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t cell = 7;
  ASSERT_TRUE(m.AppendRow(&cell, 1));
  EXPECT_EQ(m.RowBlock(0), 0);
  ASSERT_TRUE(m.Resize(0, 2));
  const int32_t block = m.RowBlock(0);
  ASSERT_GT(block, 0);
  EXPECT_EQ(m.Blocks().Size(block), 2);
  ASSERT_TRUE(m.Resize(0, 1));
  EXPECT_EQ(m.RowBlock(0), 0);
  EXPECT_EQ(m.Blocks().UseCount(block), 0);
  const int32_t cells[] = {1, 2, 3};
  ASSERT_TRUE(m.AppendRow(cells, 3));
  EXPECT_EQ(m.RowBlock(1), block);
  EXPECT_EQ(ReadRows(m), (Rows{{7}, {1, 2, 3}}));
}

// A block belongs to one row, so a growing row keeps its block, which always holds exactly the
// row's cells; a row filled one cell at a time stays in one block.
TEST_F(SymMatrixTest, GrowingABlockRowKeepsItsBlock) {
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t cells[] = {1, 2};
  ASSERT_TRUE(m.AppendRow(cells, 2));
  const int32_t block = m.RowBlock(0);
  ASSERT_TRUE(m.Resize(0, 3));
  EXPECT_EQ(m.RowBlock(0), block);
  EXPECT_EQ(m.Blocks().UseCount(block), 1);
  EXPECT_EQ(m.Blocks().Size(block), 3);
  EXPECT_EQ(ReadRows(m), (Rows{{1, 2, 0}}));
  for (int32_t v = 4; v <= 200; ++v) ASSERT_TRUE(m.SetCells(0, v - 1, &v, 1));
  EXPECT_EQ(m.RowBlock(0), block);
  EXPECT_EQ(m.Blocks().BlockCount(), 1);
  EXPECT_EQ(m.Blocks().Size(block), 200);
  EXPECT_EQ(m.RowLength(0), 200);
  int32_t last = 0;
  ASSERT_TRUE(m.GetCells(0, 199, &last, 1));
  EXPECT_EQ(last, 200);
  CheckConsistent(m, "after growing");
}

TEST_F(SymMatrixTest, ContentSurvivesTheHandleAndReopens) {
  {
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, "kept", 1));
    const int32_t cells[] = {4, 5, 6};
    ASSERT_TRUE(m.AppendRow(cells, 1));
    ASSERT_TRUE(m.AppendRow(cells, 3));
  }
  T_SymMatrix again;
  ASSERT_TRUE(again.Open(root, nullptr, "kept", 1));
  EXPECT_EQ(again.Columns(), 1);
  EXPECT_EQ(ReadRows(again), (Rows{{4}, {4, 5, 6}}));
  // The tree layout: one element of columns + 2 ints per row, the long row in block 1 of "vct".
  int32_t size = 0;
  ASSERT_TRUE(Moruna_ReadSize_tpsi(root, nullptr, "kept/mtx", &size));
  EXPECT_EQ(size, 6);
  int32_t mtx[6] = {};
  ASSERT_TRUE(Moruna_CheckoutInt_tpsisi(root, nullptr, "kept/mtx", 0, mtx, 6));
  EXPECT_EQ(Ints(mtx, mtx + 6), (Ints{0, 1, 4, 1, 3, 0}));
  EXPECT_TRUE(Moruna_IsExists_tps(root, nullptr, "kept/vct/cnt"));
  EXPECT_TRUE(Moruna_IsAnonymous_tps(root, nullptr, "kept/vct/mgn"));
}

// Rows appended in one insert are stored as rows appended by their first cell and grown by the
// rest, element and blocks alike, after rows that are there already and with a freed block reused.
TEST_F(SymMatrixTest, AppendRowsStoresWhatAppendingCellByCellStores) {
  const Rows added{{7}, {}, {1, 2}, {3, 4, 5, 6, 7}, {8, 9, 10}, {11}};
  for (const int32_t columns : {0, 1, 2}) {
    SCOPED_TRACE("columns " + std::to_string(columns));
    T_SymMatrix bulk;
    T_SymMatrix single;
    ASSERT_TRUE(bulk.Create(root, nullptr, "bulk", columns));
    ASSERT_TRUE(single.Create(root, nullptr, "single", columns));
    for (T_SymMatrix* m : {&bulk, &single}) {
      // A row there before, and a freed block for the first long row to reuse.
      const int32_t before[] = {20, 21, 22};
      ASSERT_TRUE(m->AppendRow(before, 1));
      ASSERT_TRUE(m->AppendRow(before, 3));
      ASSERT_TRUE(m->RemoveRows(1, 1));
    }
    Ints cells;
    Ints lengths;
    for (const Ints& row : added) {
      cells.insert(cells.end(), row.begin(), row.end());
      lengths.push_back(static_cast<int32_t>(row.size()));
      if (row.empty()) {
        ASSERT_TRUE(single.AppendRow(nullptr, 0));
        continue;
      }
      const int32_t at = single.RowCount();
      ASSERT_TRUE(single.AppendRow(row.data(), 1));
      if (row.size() > 1) {
        ASSERT_TRUE(single.SetCells(at, 1, row.data() + 1, static_cast<int32_t>(row.size()) - 1));
      }
    }
    ASSERT_TRUE(bulk.AppendRows(cells.data(), lengths.data(), static_cast<int32_t>(lengths.size())));
    Rows expected{{20}};
    expected.insert(expected.end(), added.begin(), added.end());
    EXPECT_EQ(ReadRows(bulk), expected);
    ExpectAsSingle(bulk, single, "after the bulk append");
    EXPECT_TRUE(bulk.AppendRows(nullptr, nullptr, 0)) << "no rows: nothing to do";
    EXPECT_EQ(bulk.RowCount(), 1 + static_cast<int32_t>(added.size()));

    // A row that cannot be stored (a negative length) adds none and keeps no block made before it.
    const int32_t blocksInUse = BlocksInUse(bulk.Blocks());
    const int32_t badCells[] = {1, 2, 3, 4, 5, 6};
    const int32_t badLengths[] = {3, 3, -1};
    EXPECT_FALSE(bulk.AppendRows(badCells, badLengths, 3));
    EXPECT_EQ(bulk.RowCount(), 1 + static_cast<int32_t>(added.size()));
    EXPECT_EQ(BlocksInUse(bulk.Blocks()), blocksInUse);
    CheckConsistent(bulk, "after the refused append");
    bulk.Delete();
    single.Delete();
  }
  T_SymMatrix closed;
  const int32_t one = 1;
  EXPECT_FALSE(closed.AppendRows(&one, &one, 1));
}

// The lengths are looked at four at a time before anything is stored: rows that are all of one
// cell are laid out at once, any other length among them (in a group of four or in the few after
// the last group, in the first batch or a later one) takes the way row by row, and a negative one
// anywhere refuses the whole append.
TEST_F(SymMatrixTest, AppendRowsLooksAtEveryLengthWhereverItStands) {
  constexpr int32_t kBatch = T_SymMatrix::kAppendBatch;
  struct Case {
    const char* name;
    int32_t rows;
    int32_t at;      // the row of another length; -1: none
    int32_t length;  // its length
  };
  const Case cases[] = {
      {"one cell each, one group", 4, -1, 0},
      {"one cell each, groups and a rest", 11, -1, 0},
      {"one cell each, over two batches", 2 * kBatch + 3, -1, 0},
      {"an empty row in a group", 8, 2, 0},
      {"an empty row in the rest", 9, 8, 0},
      {"two cells in a group", 8, 5, 2},
      {"three cells in a group", 8, 7, 3},
      {"three cells in the rest", 10, 9, 3},
      {"a long row in the second batch", kBatch + 6, kBatch + 1, 5},
      {"negative at a group's start", 8, 4, -1},
      {"negative at a group's end", 8, 3, -1},
      {"negative in the rest", 7, 6, -1},
      {"the lowest negative in the second batch", kBatch + 2, kBatch, INT32_MIN},
      {"two cells in a second group's first half", 19, 10, 2},
      {"an empty row in a second group's second half", 19, 14, 0},
      {"three cells in the rest after groups", 21, 17, 3},
      {"negative in a second group's second half", 19, 13, -1},
      {"negative in the rest after groups", 13, 12, -1},
      {"four cells in a group", 8, 6, 4},
  };
  for (const int32_t columns : {1, 2, 4}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + ", columns " + std::to_string(columns));
      T_SymMatrix bulk;
      T_SymMatrix single;
      ASSERT_TRUE(bulk.Create(root, nullptr, "bulk", columns));
      ASSERT_TRUE(single.Create(root, nullptr, "single", columns));
      Ints cells;
      Ints lengths;
      for (int32_t row = 0; row < k.rows; ++row) {
        const int32_t length = row == k.at ? k.length : 1;
        lengths.push_back(length);
        Ints cellsOfRow;
        for (int32_t c = 0; c < length; ++c) cellsOfRow.push_back(row * 10 + c + 1);
        cells.insert(cells.end(), cellsOfRow.begin(), cellsOfRow.end());
        if (length < 0) continue;
        const int32_t at = single.RowCount();
        ASSERT_TRUE(single.AppendRow(cellsOfRow.data(), std::min(length, 1)));
        if (length > 1) {
          ASSERT_TRUE(single.SetCells(at, 1, cellsOfRow.data() + 1, length - 1));
        }
      }
      const bool refused = k.at >= 0 && k.length < 0;
      EXPECT_EQ(bulk.AppendRows(cells.data(), lengths.data(), k.rows), !refused);
      if (refused) {
        EXPECT_EQ(bulk.RowCount(), 0);
        EXPECT_EQ(bulk.Blocks().BlockCount(), 0);
      } else {
        ExpectAsSingle(bulk, single, "after the append");
      }
      bulk.Delete();
      single.Delete();
    }
  }
}

TEST_F(SymMatrixTest, OpenCreateAndDeleteFailCleanly) {
  T_SymMatrix m;
  EXPECT_FALSE(m.Open(root, nullptr, "missing", 1));
  EXPECT_FALSE(m.IsOpen());
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  T_SymMatrix twin;
  EXPECT_FALSE(twin.Create(root, nullptr, "m", 1)) << "an existing matrix is not made again";
  EXPECT_FALSE(twin.IsOpen());
  // A directory without the matrix's members is no matrix.
  ASSERT_TRUE(Moruna_MakeDir_tps(root, nullptr, "plain"));
  EXPECT_FALSE(twin.Open(root, nullptr, "plain", 1));
  EXPECT_FALSE(twin.IsOpen());
  m.Delete();
  EXPECT_FALSE(m.IsOpen());
  EXPECT_FALSE(Moruna_IsExists_tps(root, nullptr, "m"));
  EXPECT_TRUE(Moruna_IsExists_tps(root, nullptr, "plain"));
}

TEST_F(SymMatrixTest, ClosedMatrixFailsEveryOperation) {
  T_SymMatrix m;
  int32_t cell = 1;
  EXPECT_EQ(m.RowCount(), 0);
  EXPECT_EQ(m.RowLength(0), -1);
  EXPECT_FALSE(m.AppendRow(&cell, 1));
  EXPECT_FALSE(m.InsertRow(0, &cell, 1));
  EXPECT_FALSE(m.GetCells(0, 0, &cell, 1));
  EXPECT_FALSE(m.SetCells(0, 0, &cell, 1));
  EXPECT_FALSE(m.Resize(0, 1));
  EXPECT_FALSE(m.RemoveRows(0, 1));
  EXPECT_TRUE(m.RemoveRows(0, 0));
  m.Delete();  // nothing to delete
  EXPECT_EQ(m.Blocks().New(&cell, 1), 0);
}

TEST_F(SymMatrixTest, CorruptRowElementIsRefusedNotFollowed) {
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t cell = 3;
  ASSERT_TRUE(m.AppendRow(&cell, 1));
  ASSERT_TRUE(m.AppendRow(&cell, 1));
  // Row 0 claims 1000 inline cells, row 1 a negative length.
  const int32_t bad0[] = {0, 1000, 3};
  const int32_t bad1[] = {0, -5, 3};
  ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, "m/mtx", 0, bad0, 3));
  ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, "m/mtx", 3, bad1, 3));
  int32_t out[4] = {};
  for (int32_t row : {0, 1}) {
    EXPECT_EQ(m.RowLength(row), -1);
    EXPECT_FALSE(m.GetCells(row, 0, out, 1));
    EXPECT_FALSE(m.SetCells(row, 0, out, 1));
    EXPECT_FALSE(m.Resize(row, 2));
  }
  // A block that does not exist is not read either.
  const int32_t bad2[] = {9, 2, 0};
  ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, "m/mtx", 0, bad2, 3));
  EXPECT_EQ(m.RowLength(0), 2);
  EXPECT_FALSE(m.GetCells(0, 0, out, 2));
  // A walk holding the rows reads them from its copy with the same checks.
  ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, "m/mtx", 0, bad0, 3));
  const int32_t good[] = {0, 1, 7};
  ASSERT_TRUE(m.AppendRow(good + 2, 1));
  T_VectorHolds holds;
  holds.Add(&m.RowVector());
  ASSERT_TRUE(m.RowVector().IsHeld());
  for (const int32_t row : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE("held row " + std::to_string(row));
    int32_t kept = 5;
    out[0] = 0;
    const int32_t length = m.ReadInlineRow(row, out, 4, kept);
    EXPECT_EQ(length, row == 2 ? 1 : -1);
    EXPECT_EQ(kept, row == 2 ? 1 : -1);
    if (row == 2) {
      EXPECT_EQ(out[0], 7);
    }
  }
}

// An inline row read while the rows are held copies exactly its cells, whatever its length up to
// the inline cells (each length has its own way), and nothing past them; a row longer than the
// room given or in a block is not copied.
TEST_F(SymMatrixTest, HeldInlineRowsCopyTheirCellsOnly) {
  for (const int32_t columns : {4, 6}) {
    SCOPED_TRACE("columns " + std::to_string(columns));
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, "m", columns));
    for (int32_t length = 0; length <= columns + 1; ++length) {
      Ints cells;
      for (int32_t c = 0; c < length; ++c) cells.push_back(length * 10 + c + 1);
      ASSERT_TRUE(m.AppendRow(cells.data(), length));
    }
    {
      T_VectorHolds holds;
      holds.Add(&m.RowVector());
      ASSERT_TRUE(m.RowVector().IsHeld());
      for (int32_t length = 0; length <= columns + 1; ++length) {
        for (const int32_t max : {length, length - 1}) {
          if (max < 0) continue;
          SCOPED_TRACE("length " + std::to_string(length) + ", room " + std::to_string(max));
          Ints out(8, -7);
          int32_t kept = 5;
          EXPECT_EQ(m.ReadInlineRow(length, out.data(), max, kept), length);
          const bool copied = length <= columns && length <= max;
          EXPECT_EQ(kept, copied ? length : -1);
          for (int32_t c = 0; c < 8; ++c) {
            const int32_t expected = copied && c < length ? length * 10 + c + 1 : -7;
            EXPECT_EQ(out[static_cast<size_t>(c)], expected) << "cell " << c;
          }
        }
      }
    }
    m.Delete();
  }
}

// A row read whole answers its length and, when it fits the room given, exactly its cells, inline
// or in a block, held or not; a damaged element gives -1, a block that cannot be read (or a row
// longer than the room) no cells. Each answer is the one RowLength and GetCells give, and
// ReadShortRow (rows of one or two inline cells in line) answers as ReadWholeRow.
TEST_F(SymMatrixTest, WholeRowsReadAsLengthAndCells) {
  for (const int32_t columns : {1, 2, 4}) {
    SCOPED_TRACE("columns " + std::to_string(columns));
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, "m", columns));
    // Rows up to the inline cells stay inline, longer ones take a block.
    const Ints lengths = {0, 1, 2, 3, 5, 9, 2, 4, 1};
    for (size_t r = 0; r < lengths.size(); ++r) {
      Ints cells;
      for (int32_t c = 0; c < lengths[r]; ++c) cells.push_back(static_cast<int32_t>(r) * 100 + c + 1);
      ASSERT_TRUE(m.AppendRow(cells.data(), lengths[r]));
    }
    // The last three rows are damaged: one names a block that does not exist, one claims more
    // inline cells than the row has, one a negative block.
    const int32_t width = columns + 2;
    const Ints heads = {40, 3, 0, columns + 1, -2, 1};
    const int32_t firstDamaged = m.RowCount();
    for (size_t d = 0; d < heads.size() / 2; ++d) {
      const int32_t one = 1;
      ASSERT_TRUE(m.AppendRow(&one, 1));
      Ints element(static_cast<size_t>(width), 7);
      element[0] = heads[2 * d];
      element[1] = heads[2 * d + 1];
      ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, "m/mtx", (firstDamaged + static_cast<int32_t>(d)) * width,
                                             element.data(), width));
    }
    const int32_t rows = m.RowCount();
    for (const bool held : {false, true}) {
      T_VectorHolds holds;
      if (held) {
        holds.Add(&m.RowVector());
        ASSERT_TRUE(m.RowVector().IsHeld());
      }
      for (int32_t row = -1; row <= rows; ++row) {
        const int32_t length = m.RowLength(row);
        for (const int32_t max : {length, length - 1, 1, 16}) {
          if (max < 0) continue;
          SCOPED_TRACE(std::string(held ? "held" : "not held") + ", row " + std::to_string(row) + ", room " +
                       std::to_string(max));
          Ints expected(static_cast<size_t>(std::max(length, 0)), -7);
          const bool readable = length >= 0 && m.GetCells(row, 0, expected.data(), length);
          const bool copied = readable && length <= max;
          expected.resize(copied ? static_cast<size_t>(length) : 0);
          expected.resize(20, -7);
          Ints whole(20, -7);
          int32_t kept = 5;
          EXPECT_EQ(m.ReadWholeRow(row, whole.data(), max, kept), length);
          EXPECT_EQ(kept, copied ? length : -1);
          EXPECT_EQ(whole, expected);
          Ints shortRow(20, -7);
          kept = 5;
          EXPECT_EQ(m.ReadShortRow(row, shortRow.data(), max, kept), length);
          EXPECT_EQ(kept, copied ? length : -1);
          EXPECT_EQ(shortRow, expected);
        }
      }
    }
    m.Delete();
  }
}

// A run of one-cell inline rows read in one call ends where a row of another shape (empty, longer,
// in a block) stands, at n rows and at the end; across the held windows it reads as row by row,
// and nothing is answered while the rows are not held.
TEST_F(SymMatrixTest, SingleCellRowsReadAsRowByRow) {
  for (const int32_t columns : {1, 4}) {
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, columns == 1 ? "one" : "four", columns));
    // Runs of several lengths between rows of other shapes, one run crossing a held window.
    const Ints shapes = {1, 1, 0, 2, 1, 5, 1, 1, 1, 0};
    int32_t next = 1;
    for (int32_t i = 0; i < 2 * T_SymIntVector::kHeldWindow + 40; ++i) {
      const int32_t length = i < 1100 ? 1 : shapes[static_cast<size_t>(i) % shapes.size()];
      Ints cells(static_cast<size_t>(length));
      for (int32_t& cell : cells) cell = next++;
      ASSERT_TRUE(m.AppendRow(cells.data(), length));
    }
    const int32_t count = m.RowCount();
    int32_t out[1200];
    EXPECT_EQ(m.ReadSingleCellRows(0, 10, out), 0) << "not held";
    m.RowVector().Hold();
    for (int32_t first = 0; first < count; first += first < 1090 ? 97 : 1) {
      for (const int32_t n : {1, 3, 1200}) {
        // Row by row: the run as ReadInlineRow and RowBlock tell it.
        Ints expected;
        for (int32_t row = first; row < count && static_cast<int32_t>(expected.size()) < n; ++row) {
          int32_t cell = 0;
          int32_t kept = -1;
          if (m.RowBlock(row) != 0 || m.ReadInlineRow(row, &cell, 1, kept) != 1 || kept != 1) break;
          expected.push_back(cell);
        }
        // The walk above left a later window as the one answering last; the read again with the
        // first row's window answering last (a writer's run after run), whose rows may go on into
        // the next window.
        for (const bool primed : {false, true}) {
          if (primed) {
            int32_t cell = 0;
            int32_t kept = -1;
            m.ReadInlineRow(first, &cell, 1, kept);
          }
          const int32_t got = m.ReadSingleCellRows(first, n, out);
          EXPECT_EQ(Ints(out, out + std::max(got, 0)), expected)
              << columns << " columns, row " << first << ", n " << n << (primed ? ", primed" : "");
        }
      }
    }
    EXPECT_EQ(m.ReadSingleCellRows(count, 5, out), 0);
    EXPECT_EQ(m.ReadSingleCellRows(-1, 5, out), 0);
    EXPECT_EQ(m.ReadSingleCellRows(0, 0, out), 0);
    m.RowVector().Unhold();
  }
}

// The tree refuses int vectors longer than this, which makes every block for such a row fail.
constexpr int32_t kTooLong = 4194305;

TEST_F(SymMatrixTest, FailedGrowthLeavesTheRowAsStored) {
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t cells[] = {1, 2, 3};
  ASSERT_TRUE(m.AppendRow(cells, 3));
  ASSERT_TRUE(m.AppendRow(cells, 1));
  ASSERT_TRUE(m.AppendRow(cells, 2));
  ASSERT_TRUE(m.Resize(2, 0));  // leaves a free block for New to try first
  const Rows before = {{1, 2, 3}, {1}, {}};
  const int32_t block = m.RowBlock(0);
  const int32_t value = 9;
  EXPECT_FALSE(m.Resize(0, kTooLong));
  EXPECT_FALSE(m.Resize(1, kTooLong));
  EXPECT_FALSE(m.SetCells(0, kTooLong - 1, &value, 1));
  EXPECT_FALSE(m.SetCells(1, kTooLong - 1, &value, 1));
  EXPECT_FALSE(m.SetRow(1, nullptr, kTooLong));
  EXPECT_EQ(ReadRows(m), before);
  EXPECT_EQ(m.RowBlock(0), block);
  CheckConsistent(m, "after failed growth");
  // The free block is tried first and refuses the length: no row and no block is added.
  const int32_t blockCount = m.Blocks().BlockCount();
  EXPECT_FALSE(m.AppendRow(nullptr, kTooLong));
  EXPECT_FALSE(m.InsertRow(0, nullptr, kTooLong));
  EXPECT_EQ(ReadRows(m), before);
  EXPECT_EQ(m.Blocks().BlockCount(), blockCount);
  CheckConsistent(m, "after failed appends");
}

// Rows appended a batch at a time: more than one batch is stored as the one-insert form stores it,
// and a row the tree refuses in a later batch takes back the batches stored before it.
TEST_F(SymMatrixTest, AppendRowsOfManyBatchesIsAllOrNothing) {
  constexpr int32_t kBatch = T_SymMatrix::kAppendBatch;
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t before[] = {5, 6};
  ASSERT_TRUE(m.AppendRow(before, 2));  // a row and its block there before
  // Four free blocks: the long rows below take them first, the last one refuses a row too long.
  for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(m.AppendRow(before, 2));
  ASSERT_TRUE(m.RemoveRows(1, 4));
  const Rows start = ReadRows(m);
  const int32_t blocks = m.Blocks().BlockCount();
  ASSERT_EQ(blocks, 5);
  // Two and a half batches, with a long row in each.
  Rows added;
  Ints cells;
  Ints lengths;
  for (int32_t row = 0; row < kBatch * 5 / 2; ++row) {
    Ints cellsOfRow(row % kBatch == 1 ? 3 : 1, row);
    cellsOfRow[0] = row + 100;
    cells.insert(cells.end(), cellsOfRow.begin(), cellsOfRow.end());
    lengths.push_back(static_cast<int32_t>(cellsOfRow.size()));
    added.push_back(cellsOfRow);
  }
  // The same rows, then one the tree refuses in the third batch.
  Ints failing = cells;
  failing.resize(failing.size() + kTooLong, 1);
  Ints failingLengths = lengths;
  failingLengths.push_back(kTooLong);
  EXPECT_FALSE(m.AppendRows(failing.data(), failingLengths.data(), static_cast<int32_t>(failingLengths.size())));
  EXPECT_EQ(ReadRows(m), start) << "no row added";
  EXPECT_EQ(BlocksInUse(m.Blocks()), 1) << "no block kept";
  EXPECT_EQ(m.Blocks().BlockCount(), blocks);
  CheckConsistent(m, "after the refused append");
  EXPECT_TRUE(m.Verify());
  // Stored whole, in the blocks given back.
  ASSERT_TRUE(m.AppendRows(cells.data(), lengths.data(), static_cast<int32_t>(lengths.size())));
  Rows expected = start;
  expected.insert(expected.end(), added.begin(), added.end());
  EXPECT_EQ(ReadRows(m), expected);
  EXPECT_EQ(m.Blocks().BlockCount(), blocks);
  CheckConsistent(m, "after the append");
  EXPECT_TRUE(m.Verify());
  m.Delete();
}

// Many long rows in one batch get their blocks a group at a time: stored as rows appended one by
// one store them (free blocks first, both forms of a long row), and a row refused after a whole
// group adds no row and keeps no block in use.
TEST_F(SymMatrixTest, AppendRowsOfManyLongRowsStoresWhatAppendRowStores) {
  Rows added;
  Ints cells;
  Ints lengths;
  for (int32_t row = 0; row < 150; ++row) {
    Ints cellsOfRow(static_cast<size_t>(1 + row % 4), row);
    cellsOfRow.back() = row + 1000;
    cells.insert(cells.end(), cellsOfRow.begin(), cellsOfRow.end());
    lengths.push_back(static_cast<int32_t>(cellsOfRow.size()));
    added.push_back(cellsOfRow);
  }
  // Two rows with blocks and three free blocks among theirs, for the first long rows to take.
  auto prepare = [this](T_SymMatrix& m, const char* name) {
    ASSERT_TRUE(m.Create(root, nullptr, name, 1));
    const int32_t before[] = {20, 21, 22};
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(m.AppendRow(before, 2 + i % 2));
    ASSERT_TRUE(m.RemoveRows(1, 3));
  };
  for (const auto form : {T_SymMatrix::LongRows::GrownFromFirstCell, T_SymMatrix::LongRows::AsAppendRow}) {
    const bool grown = form == T_SymMatrix::LongRows::GrownFromFirstCell;
    SCOPED_TRACE(grown ? "grown from the first cell" : "as AppendRow");
    T_SymMatrix bulk;
    T_SymMatrix single;
    prepare(bulk, "bulk");
    prepare(single, "single");
    for (const Ints& row : added) {
      if (grown && row.size() > 1) {
        const int32_t at = single.RowCount();
        ASSERT_TRUE(single.AppendRow(row.data(), 1));
        ASSERT_TRUE(single.SetCells(at, 1, row.data() + 1, static_cast<int32_t>(row.size()) - 1));
      } else {
        ASSERT_TRUE(single.AppendRow(row.data(), static_cast<int32_t>(row.size())));
      }
    }
    Rows expected = ReadRows(bulk);
    expected.insert(expected.end(), added.begin(), added.end());
    ASSERT_TRUE(bulk.AppendRows(cells.data(), lengths.data(), static_cast<int32_t>(lengths.size()), form));
    EXPECT_EQ(ReadRows(bulk), expected);
    ExpectAsSingle(bulk, single, "after the append");
    bulk.Delete();
    single.Delete();
  }

  // A row refused after a whole group of blocks: 70 free blocks, the long rows of the first group
  // take 64 of them, the second row of the next group one the tree cannot grow so far. Every block
  // taken goes back, no row is added.
  T_SymMatrix m;
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  const int32_t pair[] = {5, 6};
  for (int32_t i = 0; i < 72; ++i) ASSERT_TRUE(m.AppendRow(pair, 2));
  ASSERT_TRUE(m.RemoveRows(1, 70));
  const Rows start = ReadRows(m);
  const int32_t blocks = m.Blocks().BlockCount();
  Ints failing(65 * 2, 7);
  Ints failingLengths(65, 2);
  failing.resize(failing.size() + kTooLong, 1);
  failingLengths.push_back(kTooLong);
  EXPECT_FALSE(m.AppendRows(failing.data(), failingLengths.data(), static_cast<int32_t>(failingLengths.size())));
  EXPECT_EQ(ReadRows(m), start);
  EXPECT_EQ(BlocksInUse(m.Blocks()), 2);
  EXPECT_EQ(m.Blocks().BlockCount(), blocks);
  CheckConsistent(m, "after the refused append");
  EXPECT_TRUE(m.Verify());
  m.Delete();
}

// Verify looks at the rows of a one-cell matrix four at a time: a damaged head is refused in
// every place of a group and in the rows after the last whole group, also beside a sound block row
// of the same group (which the group's look passes on to the row-by-row check), and across the
// pieces Verify reads the rows in.
TEST_F(SymMatrixTest, VerifyRefusesADamagedRowWhereverItStandsInItsGroup) {
  const int32_t damages[][3] = {
      {0, 2, 7},            // an inline row longer than its one inline cell
      {0, -1, 7},           // a negative length
      {0, INT32_MIN, 7},    // the length's sign bit alone
      {-1, 1, 7},           // a negative block
      {99, 2, 7},           // a block beyond the store
      {INT32_MIN, 1, 7},    // the block's sign bit alone
  };
  for (const int32_t rows : {11, 131, 515}) {
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, "v", 1));
    for (int32_t row = 0; row < rows; ++row) ASSERT_TRUE(m.AppendRow(&row, 1));
    const std::string mtx = "v/mtx";
    // Rows 0-3 and 4-7 are whole groups, 8-10 the rest; with 131 rows groups of eight and four
    // and the rest meet at the end; with 515 rows the second piece begins at row 512 and holds
    // three rows.
    std::vector<int32_t> places = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    if (rows == 131) places = {124, 125, 126, 127, 128, 129, 130};
    if (rows == 515) places = {504, 508, 509, 510, 511, 512, 513, 514};
    ASSERT_TRUE(m.Verify());
    for (const int32_t place : places) {
      Ints sound(3);
      ASSERT_TRUE(Moruna_CheckoutInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, sound.data(), 3));
      for (const auto& damage : damages) {
        SCOPED_TRACE("rows " + std::to_string(rows) + ", row " + std::to_string(place) + ", head {" +
                     std::to_string(damage[0]) + ", " + std::to_string(damage[1]) + "}");
        ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, damage, 3));
        EXPECT_FALSE(m.Verify());
        ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, sound.data(), 3));
      }
      EXPECT_TRUE(m.Verify());
    }
    // A sound block row in each place of the first group, a damaged row after it in the same group.
    if (rows == 11) {
      for (int32_t blockRow = 0; blockRow < 3; ++blockRow) {
        const int32_t cells[] = {blockRow, 40, 41};
        ASSERT_TRUE(m.SetRow(blockRow, cells, 3));
        ASSERT_TRUE(m.Verify());
        for (int32_t place = blockRow + 1; place < 4; ++place) {
          SCOPED_TRACE("block row " + std::to_string(blockRow) + ", damaged row " + std::to_string(place));
          Ints sound(3);
          ASSERT_TRUE(Moruna_CheckoutInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, sound.data(), 3));
          ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, damages[0], 3));
          EXPECT_FALSE(m.Verify());
          ASSERT_TRUE(Moruna_OverwriteInt_tpsisi(root, nullptr, mtx.c_str(), place * 3, sound.data(), 3));
        }
        ASSERT_TRUE(m.SetRow(blockRow, &blockRow, 1));
      }
      EXPECT_TRUE(m.Verify());
    }
    m.Delete();
  }
}

// Verify keeps the blocks' use counts on the stack for a few blocks and in memory for many: both
// sides of that line accept a sound matrix and refuse a row whose block lost its use.
TEST_F(SymMatrixTest, VerifyAcrossTheBlocksItKeepsOnTheStack) {
  for (const int32_t rows : {63, 64, 65, 130}) {
    SCOPED_TRACE(rows);
    T_SymMatrix m;
    ASSERT_TRUE(m.Create(root, nullptr, "v", 1));
    for (int32_t row = 0; row < rows; ++row) {
      const int32_t cells[] = {row, row + 1};
      ASSERT_TRUE(m.AppendRow(cells, 2));
    }
    ASSERT_EQ(m.Blocks().BlockCount(), rows);
    EXPECT_TRUE(m.Verify());
    m.Blocks().Release(m.RowBlock(rows - 1));
    EXPECT_FALSE(m.Verify());
    m.Delete();
  }
}

TEST_F(SymMatrixTest, LevelBindingIsKeptAcrossCloseButNotTouched) {
  T_SymMatrix m;
  EXPECT_EQ(m.Level(), nullptr);
  auto* level = reinterpret_cast<T_HtmlLevel*>(&m);  // only stored, never followed
  m.SetLevel(level);
  ASSERT_TRUE(m.Create(root, nullptr, "m", 1));
  EXPECT_EQ(m.Level(), level);
}

// --- block store --------------------------------------------------------------------------------

// Records every OnRelease with the block's size at that moment (its content must still be there).
class RecordingBlockStore : public T_SymBlockStore {
 public:
  std::vector<std::pair<int32_t, int32_t>> released;

 protected:
  void OnRelease(int32_t block) override { released.emplace_back(block, Size(block)); }
};

class SymBlockStoreTest : public SymMatrixTest {
 protected:
  void SetUp() override {
    SymMatrixTest::SetUp();
    ASSERT_TRUE(store.Create(root, nullptr, "vct"));
  }
  void TearDown() override {
    store.Close();
    SymMatrixTest::TearDown();
  }
  Ints ReadBlock(int32_t block) {
    const int32_t size = store.Size(block);
    Ints ints(static_cast<size_t>(std::max(size, 0)));
    EXPECT_TRUE(store.Read(block, 0, ints.data(), size));
    return ints;
  }

  RecordingBlockStore store;
};

TEST_F(SymBlockStoreTest, NewReusesTheFirstFreeBlock) {
  const int32_t a[] = {1, 2, 3};
  EXPECT_EQ(store.New(a, 3), 1);
  EXPECT_EQ(store.New(nullptr, 2), 2);
  EXPECT_EQ(store.New(a, 1), 3);
  EXPECT_EQ(ReadBlock(2), (Ints{0, 0}));
  store.Release(2);
  store.Release(1);
  EXPECT_EQ(store.Size(1), 0);
  EXPECT_EQ(store.New(a + 1, 2), 1);
  EXPECT_EQ(ReadBlock(1), (Ints{2, 3}));
  EXPECT_EQ(store.New(nullptr, 4), 2);
  EXPECT_EQ(ReadBlock(2), (Ints{0, 0, 0, 0}));
  EXPECT_EQ(store.New(a, 0), 4);
  EXPECT_EQ(store.Size(4), 0);
  EXPECT_EQ(store.New(a, -1), 0);
}

TEST_F(SymBlockStoreTest, OnlyTheLastReleaseCallsOnRelease) {
  const int32_t a[] = {5, 6};
  ASSERT_EQ(store.New(a, 2), 1);
  EXPECT_EQ(store.AddRef(1), 1);
  EXPECT_EQ(store.UseCount(1), 2);
  store.Release(1);
  EXPECT_TRUE(store.released.empty());
  EXPECT_EQ(ReadBlock(1), (Ints{5, 6}));
  store.Release(1);
  ASSERT_EQ(store.released.size(), 1u);
  EXPECT_EQ(store.released[0], std::make_pair(1, 2)) << "OnRelease sees the block before it is emptied";
  EXPECT_EQ(store.UseCount(1), 0);
  store.Release(1);  // already free
  store.Release(0);
  store.Release(7);
  EXPECT_EQ(store.released.size(), 1u);
  EXPECT_EQ(store.UseCount(1), 0);
  EXPECT_EQ(store.AddRef(0), 0);
  EXPECT_EQ(store.AddRef(9), 9);  // a block that does not exist: nothing changes
  EXPECT_EQ(store.BlockCount(), 1);
}

TEST_F(SymBlockStoreTest, ReleaseAllEmptiesEveryBlockInUse) {
  const int32_t a[] = {1, 2, 3};
  store.New(a, 3);
  store.New(a, 2);
  store.New(a, 1);
  store.AddRef(3);
  store.Release(2);
  store.released.clear();
  store.ReleaseAll();
  EXPECT_EQ(store.released, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {3, 1}}));
  for (int32_t b = 1; b <= 3; ++b) {
    EXPECT_EQ(store.UseCount(b), 0);
    EXPECT_EQ(store.Size(b), 0);
  }
}

TEST_F(SymBlockStoreTest, CopyMovesLongRunsAndOverlaps) {
  Ints source(130);
  for (int32_t i = 0; i < 130; ++i) source[static_cast<size_t>(i)] = 1000 + i;
  ASSERT_EQ(store.New(source.data(), 130), 1);
  ASSERT_EQ(store.New(nullptr, 132), 2);
  EXPECT_TRUE(store.Copy(1, 0, 2, 1, 130));
  Ints expected(132, 0);
  std::copy(source.begin(), source.end(), expected.begin() + 1);
  EXPECT_EQ(ReadBlock(2), expected);

  // Within one block, towards the end and towards the start.
  EXPECT_TRUE(store.Copy(1, 0, 1, 10, 120));
  Ints shifted = source;
  std::copy(source.begin(), source.begin() + 120, shifted.begin() + 10);
  EXPECT_EQ(ReadBlock(1), shifted);
  EXPECT_TRUE(store.Copy(1, 10, 1, 0, 120));
  Ints back = shifted;
  std::copy(shifted.begin() + 10, shifted.begin() + 130, back.begin());
  EXPECT_EQ(ReadBlock(1), back);

  EXPECT_TRUE(store.Copy(1, 5, 1, 5, 1000)) << "the same block and start copies nothing";
  EXPECT_TRUE(store.Copy(1, 0, 2, 0, 0));
  EXPECT_FALSE(store.Copy(0, 0, 2, 0, 1));
  EXPECT_FALSE(store.Copy(1, 0, 0, 0, 1));
  EXPECT_FALSE(store.Copy(1, 100, 2, 0, 64)) << "the source holds 30 ints from 100";
}

TEST_F(SymBlockStoreTest, NewCopyGivesBackTheBlockWhenTheCopyFails) {
  const int32_t a[] = {1, 2, 3, 4};
  ASSERT_EQ(store.New(a, 4), 1);
  EXPECT_EQ(store.NewCopy(1, 1, 2), 2);
  EXPECT_EQ(ReadBlock(2), (Ints{2, 3}));
  EXPECT_EQ(store.NewCopy(1, 2, 5), 0);
  EXPECT_EQ(store.UseCount(3), 0);
  EXPECT_EQ(store.Size(3), 0);
  EXPECT_TRUE(store.released.empty()) << "a block nobody saw is not reported";
  EXPECT_EQ(store.NewCopy(0, 0, 1), 0);
  EXPECT_EQ(store.NewCopy(1, -1, 1), 0);
}

TEST_F(SymBlockStoreTest, ReadsAndWritesStayInsideTheirBlock) {
  const int32_t a[] = {1, 2, 3};
  ASSERT_EQ(store.New(a, 3), 1);
  int32_t out[4] = {};
  EXPECT_FALSE(store.Read(1, 2, out, 2));
  EXPECT_FALSE(store.Read(1, -1, out, 1));
  EXPECT_FALSE(store.Read(2, 0, out, 1));
  EXPECT_FALSE(store.Read(0, 0, out, 1));
  EXPECT_TRUE(store.Write(1, 1, nullptr, 2));
  EXPECT_EQ(ReadBlock(1), (Ints{1, 0, 0}));
  EXPECT_FALSE(store.Write(0, 0, a, 1));
  EXPECT_EQ(store.Size(0), -1);
  EXPECT_EQ(store.Size(2), -1);
}

// A new store's members are in the tree at once; the store answers as the empty store it is
// until an operation first needs them, and a member that went before that leaves every
// operation failing.
TEST_F(SymBlockStoreTest, ANewStoreOpensItsMembersWhenFirstNeeded) {
  MorunaIterator* dir = Moruna_AllocIterator_tps(root, nullptr, "vct");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(NodeInts("vct", "cnt"), Ints{});
  EXPECT_TRUE(Moruna_IsExists_tps(dir, nullptr, "cnt"));
  EXPECT_TRUE(Moruna_IsAnonymous_tps(dir, nullptr, "mgn"));
  Moruna_Free_t(dir);
  EXPECT_EQ(store.BlockCount(), 0);
  EXPECT_EQ(store.UseCount(1), -1);
  EXPECT_EQ(store.Size(1), -1);
  EXPECT_TRUE(store.Verify());

  const int32_t a[] = {7, 8};
  EXPECT_EQ(store.New(a, 2), 1);
  EXPECT_EQ(ReadBlock(1), (Ints{7, 8}));
  EXPECT_EQ(NodeInts("vct", "cnt"), Ints{1});
  T_SymBlockStore other;
  ASSERT_TRUE(other.Open(root, nullptr, "vct"));
  EXPECT_EQ(other.BlockCount(), 1);
  EXPECT_EQ(other.Size(1), 2);

  T_SymBlockStore lost;
  ASSERT_TRUE(lost.Create(root, nullptr, "lost"));
  MorunaIterator* lostDir = Moruna_AllocIterator_tps(root, nullptr, "lost");
  ASSERT_NE(lostDir, nullptr);
  ASSERT_TRUE(Moruna_Remove_tpsi(lostDir, nullptr, "cnt", 1));
  Moruna_Free_t(lostDir);
  EXPECT_TRUE(lost.IsOpen());
  EXPECT_EQ(lost.New(a, 2), 0);
  EXPECT_EQ(lost.UseCount(1), -1);
  EXPECT_EQ(lost.BlockCount(), 0);
  EXPECT_FALSE(lost.Open(root, nullptr, "lost")) << "a store without its counts does not open";
}

}  // namespace
}  // namespace parser_sym_ns
