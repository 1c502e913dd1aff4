// multilevel_fixture.h — a stored page in a private object tree, for the multilevel store tests.
//
// Each test gets a tree of its own (Moruna_AllocBase) with a "database" dir below its root, as a
// page read leaves it, and helpers that read what the store wrote straight from the tree: member
// existence, int and float members, rows of a matrix and the use counts of markup records.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_MULTILEVEL_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_MULTILEVEL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/owned.h"
#include "byte_stream.h"
#include "moruna.h"
#include "multilevel_store.h"
#include "support/tree_fixture.h"
#include "sym_matrix.h"

namespace multilevel_sym_ns {

using Ints = std::vector<int32_t>;
using Rows = std::vector<Ints>;

class MultiLevelFixture : public TreeFixture {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    TreeFixture::SetUp();
    database = Moruna_AllocMakeDir_tpsi(root, nullptr, "database", 1);
    ASSERT_NE(database, nullptr);
  }
  void TearDown() override {
    if (database != nullptr) Moruna_Free_t(database);
    database = nullptr;
    TreeFixture::TearDown();
  }

  /// A store of the kind built from the page text.
  Owned<T_MultiLevelStore> Build(int32_t kind, const char* page) {
    return T_MultiLevelStore::CreateStore(kind, database, parser_html_ns::OpenStringInput(page));
  }

  /// Whether the member exists below "database".
  bool Has(const char* member) {
    MorunaIterator* t = Moruna_AllocIterator_tps(database, nullptr, member);
    if (t == nullptr) return false;
    Moruna_Free_t(t);
    return true;
  }
  /// The 32-bit int member below "database"; -999 when it cannot be read.
  int32_t Int(const char* member) {
    int32_t value = -999;
    if (Moruna_Read32Bit_tpsi(database, nullptr, member, &value) == 0) return -999;
    return value;
  }

  /// Every row of the matrix as its cells.
  static Rows RowsOf(parser_sym_ns::T_SymMatrix& matrix) {
    Rows rows;
    for (int32_t r = 0; r < matrix.RowCount(); ++r) {
      const int32_t length = matrix.RowLength(r);
      Ints cells(static_cast<size_t>(length > 0 ? length : 0));
      if (length > 0) {
        EXPECT_TRUE(matrix.GetCells(r, 0, cells.data(), length));
      }
      rows.push_back(cells);
    }
    return rows;
  }

  /// The use count of every cell of the matrix, in row-major order.
  static Ints UseCounts(T_MultiLevelStore& store, parser_sym_ns::T_SymMatrix& matrix) {
    Ints counts;
    for (const Ints& row : RowsOf(matrix)) {
      for (int32_t cell : row) counts.push_back(store.HtmlLevel().Markups().UseCount(cell));
    }
    return counts;
  }

  MorunaIterator* database = nullptr;
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_MULTILEVEL_FIXTURE_H
