// tag_kinds_test.cpp — tag kinds by name, and attribute lookup in stored tag records.
#include "tag_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html_level.h"
#include "markup_ref.h"
#include "moruna.h"
#include "page_records.h"

namespace parser_sym_ns {
namespace {

struct KindRow {
  std::string name;
  int32_t kind;
};

void ExpectKinds(const KindRow* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(Html_TagKind(rows[i].name.c_str()), rows[i].kind) << "name \"" << rows[i].name << "\"";
  }
}

TEST(Html_TagKind, KnownNamesInAnyCase) {
  const KindRow rows[] = {
      {"h0", 1},      {"h1", 1},      {"H1", 1},     {"h9", 1},         {"title", 2},  {"TITLE", 2},
      {"Title", 2},   {"a", 3},       {"A", 3},      {"img", 4},        {"IMG", 4},    {"input", 5},
      {"option", 6},  {"script", 7},  {"card", 8},   {"table", 9},      {"do", 10},    {"DO", 10},
      {"select", 11}, {"Select", 11},
  };
  ExpectKinds(rows, std::size(rows));
}

TEST(Html_TagKind, OtherNamesAreMinusOne) {
  const KindRow rows[] = {
      {"", -1},      {"h", -1},       {"h10", -1},  {"hr", -1},   {"hx", -1}, {"h:", -1},
      {"titles", -1}, {"titl", -1},   {" a", -1},   {"a ", -1},   {"abbr", -1}, {"span", -1},
      {"jsp:useBean", -1}, {"tables", -1}, {"d", -1}, {"H\xB9", -1}, {"\xC4", -1},
  };
  ExpectKinds(rows, std::size(rows));
}

TEST(Html_TagKind, NullNameIsMinusOne) { EXPECT_EQ(Html_TagKind(nullptr), -1); }

TEST(Html_TagKind, OnlyFirst63CharactersCount) {
  // Long names are cut to 63 characters in a fixed buffer; none of them is a known name.
  std::string longName = "title" + std::string(58, 'x');  // 63 characters
  EXPECT_EQ(Html_TagKind(longName.c_str()), -1);
  std::string longer = "title" + std::string(200, 'x');
  EXPECT_EQ(Html_TagKind(longer.c_str()), -1);
  // A name that matches only after truncation is not a heading: "h1" followed by 62 digits.
  std::string heading = "h1" + std::string(62, '1');
  EXPECT_EQ(Html_TagKind(heading.c_str()), -1);
}

// ---- attribute lookup ----

class FindAttributeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(level.Create(root, nullptr, "html"));
  }
  void TearDown() override {
    level.Close();
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);
    Moruna_Cleanup();
  }

  // A new attribute record: a name alone, or (value set) a name with a value; a null name makes a
  // bare value.
  int32_t Attribute(const char* name, const char* value = nullptr) {
    const int32_t index = level.Attributes().New(0, nullptr, T_AttributeRecord::FIELDS);
    EXPECT_NE(index, 0);
    T_WritableAttributeRef attribute(&level, index);
    if (name == nullptr) {
      EXPECT_TRUE(attribute.SetValue(value, AttrRawText));
    } else if (value == nullptr) {
      EXPECT_TRUE(attribute.SetName(name));
    } else {
      EXPECT_TRUE(attribute.Set(name, value, AttrEncoded));
    }
    return index;
  }
  // A tag record (not stored: the lookup reads only the reference) with a new list of cells.
  T_MarkupRef Tag(const std::vector<int32_t>& cells) {
    T_MarkupRef record;
    record.level = &level;
    record.type = RowStartTag;
    record.attributes = level.AttributeLists().New(cells.data(), static_cast<int32_t>(cells.size()));
    EXPECT_NE(record.attributes, 0);
    return record;
  }

  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
  T_HtmlLevel level;
};

struct LookupRow {
  const char* name;
  int32_t position;
};

TEST_F(FindAttributeTest, FirstNameEqualWithoutRegardToCase) {
  const T_MarkupRef tag = Tag({Attribute("src", "a.png"), Attribute("ALT", "1"), Attribute("Alt", "2"),
                               Attribute("alt"), Attribute("\xC4ra", "x"), Attribute("width", "3")});
  const LookupRow rows[] = {
      {"src", 0}, {"SRC", 0}, {"alt", 1}, {"aLT", 1}, {"\xE4RA", 4}, {"width", 5},
      {"height", -1}, {"al", -1}, {"alts", -1}, {"", -1},
  };
  for (const LookupRow& row : rows) {
    EXPECT_EQ(Html_FindAttribute(tag, row.name), row.position) << "name \"" << row.name << "\"";
  }
  EXPECT_EQ(Html_FindAttribute(tag, nullptr), -1);
}

TEST_F(FindAttributeTest, UnreadableCellsCountButNeverMatch) {
  // An empty cell, a record that does not exist, and a bare value without a name stand before the
  // match; each takes a position.
  const T_MarkupRef tag = Tag({0, 999, Attribute(nullptr, "code"), Attribute("id", "x")});
  EXPECT_EQ(Html_FindAttribute(tag, "id"), 3);
  EXPECT_EQ(Html_FindAttribute(tag, ""), -1);
}

TEST_F(FindAttributeTest, RecordWithoutReadableListGivesMinusOne) {
  T_MarkupRef none;
  none.level = &level;
  EXPECT_EQ(Html_FindAttribute(none, "alt"), -1);
  T_MarkupRef missing = none;
  missing.attributes = 77;  // no such list
  EXPECT_EQ(Html_FindAttribute(missing, "alt"), -1);
  T_MarkupRef empty = Tag({});
  EXPECT_EQ(Html_FindAttribute(empty, "alt"), -1);
  T_MarkupRef noLevel = Tag({Attribute("alt")});
  EXPECT_EQ(Html_FindAttribute(noLevel, "alt"), 0);
  noLevel.level = nullptr;
  EXPECT_EQ(Html_FindAttribute(noLevel, "alt"), -1);
}

}  // namespace
}  // namespace parser_sym_ns
