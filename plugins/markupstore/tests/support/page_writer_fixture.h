// page_writer_fixture.h — a page level and a basic matrix in a private object tree, for tests.
//
// The page writer and the front ends work on a `T_HtmlLevel` and a symbol matrix that knows it.
// The fixture makes both in a tree of its own (`Moruna_AllocBase`), so tests never touch the
// framework's database, and offers helpers that store records the way the page builder would.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_WRITER_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_WRITER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "html_level.h"
#include "moruna.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "sym_matrix.h"

namespace parser_sym_ns {

/// One attribute to store: its type, and its name and value (null for none).
struct WriterAttribute {
  int32_t type;
  const char* name;
  const char* value;
};

/// One markup record to store: row type, name and text (null for none), and the attribute list
/// (made only when withList is set, so that an empty list can be stored too).
struct WriterRecord {
  int32_t type;
  const char* name = nullptr;
  const char* text = nullptr;
  std::vector<WriterAttribute> attributes = {};
  bool withList = false;
};

class PageWriterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base_ = Moruna_AllocBase();
    ASSERT_NE(base_, nullptr);
    root_ = Moruna_AllocIterator_b(base_);
    ASSERT_NE(root_, nullptr);
    ASSERT_TRUE(level_.Create(root_, nullptr, "html"));
    ASSERT_TRUE(matrix_.Create(root_, nullptr, "basic-mtx", 1));
    matrix_.SetLevel(&level_);
  }

  void TearDown() override {
    if (matrix_.IsOpen()) ClearMatrix(&matrix_);
    matrix_.Close();
    level_.Close();
    if (root_ != nullptr) Moruna_Free_t(root_);
    if (base_ != nullptr) Moruna_Free_b(base_);
    Moruna_Cleanup();
  }

  /// Stores a record the way the page builder does and returns its index (one reference, which
  /// the caller hands to a cell).
  int32_t Store(const WriterRecord& record, int32_t id = 0) {
    int32_t list = 0;
    if (record.withList || !record.attributes.empty()) {
      std::vector<int32_t> cells;
      for (const WriterAttribute& a : record.attributes) {
        int32_t fields[3] = {a.type, a.name != nullptr ? level_.Names().Add(a.name) : 0,
                             a.value != nullptr ? level_.Texts().Add(a.value) : 0};
        cells.push_back(level_.Attributes().New(0, fields, 3));
      }
      list = level_.AttributeLists().New(cells.data(), static_cast<int32_t>(cells.size()));
      EXPECT_NE(list, 0);
    }
    int32_t fields[5] = {record.type, record.name != nullptr ? level_.Names().Add(record.name) : 0,
                         record.text != nullptr ? level_.Texts().Add(record.text) : 0, list, id};
    int32_t index = level_.Markups().New(0, fields, 5);
    EXPECT_NE(index, 0);
    return index;
  }

  /// Stores the records and puts each in a row of its own at the end of the matrix.
  void AppendRows(const std::vector<WriterRecord>& records) {
    T_SymAppender appender(&matrix_, AppendEachRow);
    for (const WriterRecord& r : records) appender.Append(Store(r));
    ASSERT_EQ(appender.failed, 0);
  }

  MorunaBase* base_ = nullptr;
  MorunaIterator* root_ = nullptr;
  T_HtmlLevel level_;
  T_SymMatrix matrix_;
};

/// The text of a pooled string ("" for none).
inline std::string PStringText(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_WRITER_FIXTURE_H
