// page_level_fixture.h — a page level in a private object tree, and helpers that fill it.
//
// The level, cursor and reference tests need a bound `T_HtmlLevel` with records, attribute
// records, lists and strings in it, and matrices that know the level. The fixture makes them in a
// tree of its own (`Moruna_AllocBase`), so tests never touch the framework's database, and reads
// use counts and strings back for the checks.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_LEVEL_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_LEVEL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "html_level.h"
#include "markup_ref.h"
#include "moruna.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "sym_matrix.h"

namespace parser_sym_ns {

using Ints = std::vector<int32_t>;
using Rows = std::vector<Ints>;

/// The text of a pooled string ("" for none).
inline std::string Str(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

class PageLevelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base_ = Moruna_AllocBase();
    ASSERT_NE(base_, nullptr);
    root_ = Moruna_AllocIterator_b(base_);
    ASSERT_NE(root_, nullptr);
    ASSERT_TRUE(level_.Create(root_, nullptr, "html"));
  }

  void TearDown() override {
    matrices_.clear();
    level_.Close();
    if (root_ != nullptr) Moruna_Free_t(root_);
    if (base_ != nullptr) Moruna_Free_b(base_);
    root_ = nullptr;
    base_ = nullptr;
    Moruna_Cleanup();
  }

  /// A new attribute record {type, name, value} (null name or value: none), one use.
  int32_t NewAttribute(int32_t type, const char* name, const char* value) {
    const int32_t fields[3] = {type, name != nullptr ? level_.Names().Add(name) : 0,
                               value != nullptr ? level_.Texts().Add(value) : 0};
    const int32_t index = level_.Attributes().New(0, fields, 3);
    EXPECT_NE(index, 0);
    return index;
  }
  /// A new attribute list holding the attribute record indices (their references handed over).
  int32_t NewList(const Ints& attributes) {
    const int32_t list = level_.AttributeLists().New(attributes.data(), static_cast<int32_t>(attributes.size()));
    EXPECT_NE(list, 0);
    return list;
  }
  /// A new markup record (null name or text: none; the list's reference handed over), one use.
  int32_t NewMarkup(int32_t type, const char* name, const char* text, int32_t list = 0, int32_t id = 0) {
    const int32_t fields[5] = {type, name != nullptr ? level_.Names().Add(name) : 0,
                               text != nullptr ? level_.Texts().Add(text) : 0, list, id};
    const int32_t index = level_.Markups().New(0, fields, 5);
    EXPECT_NE(index, 0);
    return index;
  }
  /// A text record.
  int32_t Text(const char* text, int32_t id = 0) { return NewMarkup(RowText, nullptr, text, 0, id); }
  /// A tag record without attributes.
  int32_t Tag(int32_t type, const char* name, int32_t id = 0) { return NewMarkup(type, name, nullptr, 0, id); }

  int32_t MarkupUses(int32_t record) { return level_.Markups().UseCount(record); }
  int32_t AttributeUses(int32_t record) { return level_.Attributes().UseCount(record); }
  int32_t ListUses(int32_t list) { return level_.AttributeLists().OpenCount(list); }
  int32_t NameUses(int32_t name) { return level_.Names().UseCount(name); }
  int32_t TextUses(int32_t text) { return level_.Texts().UseCount(text); }
  std::string NameOf(int32_t name) { return Str(level_.Names().GetString(name, nullptr)); }
  std::string TextOf(int32_t text) { return Str(level_.Texts().GetString(text, nullptr)); }

  /// True when no record, attribute record, list, name or text of the level is in use.
  bool AllFree() {
    for (int32_t r = 1; r <= level_.Markups().RecordCount(); ++r) {
      if (MarkupUses(r) != 0) return false;
    }
    for (int32_t r = 1; r <= level_.Attributes().RecordCount(); ++r) {
      if (AttributeUses(r) != 0) return false;
    }
    for (int32_t h = 1; h <= level_.AttributeLists().HandleCount(); ++h) {
      if (ListUses(h) != 0) return false;
    }
    for (int32_t s = 1; s <= level_.Names().SlotCount(); ++s) {
      if (NameUses(s) != 0) return false;
    }
    for (int32_t s = 1; s <= level_.Texts().SlotCount(); ++s) {
      if (TextUses(s) != 0) return false;
    }
    return true;
  }

  /// A new matrix named `name` under the tree's root, knowing the level; owned by the fixture.
  T_SymMatrix* NewMatrix(const char* name, int32_t columns = 1) {
    matrices_.push_back(std::make_unique<T_SymMatrix>());
    T_SymMatrix* m = matrices_.back().get();
    EXPECT_TRUE(m->Create(root_, nullptr, name, columns)) << name;
    m->SetLevel(&level_);
    return m;
  }
  /// Appends the rows to the matrix; the cells' references are handed over.
  void Fill(T_SymMatrix* m, const Rows& rows) {
    for (const Ints& row : rows) {
      ASSERT_TRUE(m->AppendRow(row.data(), static_cast<int32_t>(row.size())));
    }
  }
  /// The matrix's cells, row by row.
  Rows RowsOf(T_SymMatrix* m) {
    Rows rows;
    for (int32_t r = 0; r < m->RowCount(); ++r) {
      const int32_t n = m->RowLength(r);
      Ints cells(n > 0 ? static_cast<size_t>(n) : 0);
      if (n > 0) {
        EXPECT_TRUE(m->GetCells(r, 0, cells.data(), n));
      }
      rows.push_back(cells);
    }
    return rows;
  }

  MorunaBase* base_ = nullptr;
  MorunaIterator* root_ = nullptr;
  T_HtmlLevel level_;
  std::vector<std::unique_ptr<T_SymMatrix>> matrices_;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_LEVEL_FIXTURE_H
