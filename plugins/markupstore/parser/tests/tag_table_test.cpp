// tag_table_test.cpp — lookups in the HTML and WML tag tables: names, case, headings, cut names.
//
// Each row names a tag and the flags both tables must give for it; one helper checks a lookup.
#include "tag_table.h"

#include <gtest/gtest.h>

#include <string>

namespace parser_html_ns {
namespace {

// What a lookup should give: unknown, or the four flags.
struct Expect {
  bool known;
  bool block = false;
  bool inline_ = false;
  bool paired = false;
  bool span = false;
};

constexpr Expect kUnknown{false};
constexpr Expect kBlockPaired{true, true, false, true, false};
constexpr Expect kBlockOnly{true, true, false, false, false};
constexpr Expect kBlockInline{true, true, true, false, false};
constexpr Expect kInlinePaired{true, false, true, true, false};
constexpr Expect kInlineOnly{true, false, true, false, false};
constexpr Expect kSpan{true, false, true, true, true};

struct Row {
  const char* name;
  Expect html;
  Expect wml;
};

void CheckLookup(const T_TagTable& table, const char* tableName, const std::string& name, const Expect& want) {
  SCOPED_TRACE(std::string(tableName) + " table, name '" + name + "'");
  Owned<T_TagInfo> info = table.Find(name.c_str());
  ASSERT_EQ(info.get() != nullptr, want.known);
  if (!want.known) return;
  EXPECT_EQ(info->IsBlock(), want.block);
  EXPECT_EQ(info->IsInline(), want.inline_);
  EXPECT_EQ(info->IsPaired(), want.paired);
  EXPECT_EQ(info->IsSpan(), want.span);
}

class TagTableTest : public testing::Test {
 protected:
  Owned<T_TagTable> html_ = T_TagTable::MakeHtml();
  Owned<T_TagTable> wml_ = T_TagTable::MakeWml();

  void Check(const Row& row) {
    CheckLookup(*html_, "HTML", row.name, row.html);
    CheckLookup(*wml_, "WML", row.name, row.wml);
  }
};

TEST_F(TagTableTest, LooksUpEveryFlagGroupInBothTables) {
  const Row rows[] = {
      {"html", kBlockPaired, kUnknown},
      {"wml", kUnknown, kBlockPaired},
      {"body", kBlockPaired, kBlockPaired},
      {"textarea", kBlockPaired, kBlockPaired},
      {"blockquote", kBlockPaired, kBlockPaired},
      {"p", kBlockOnly, kBlockOnly},
      {"option", kBlockOnly, kBlockOnly},
      {"li", kBlockOnly, kBlockOnly},
      {"ul", kBlockOnly, kBlockOnly},
      {"th", kBlockOnly, kBlockOnly},
      {"input", kBlockOnly, kBlockOnly},
      {"br", kBlockInline, kBlockInline},
      {"hr", kBlockInline, kBlockInline},
      {"a", kInlinePaired, kInlinePaired},
      {"pre", kInlinePaired, kInlinePaired},
      {"csobj", kInlinePaired, kInlinePaired},
      {"img", kInlineOnly, kInlineOnly},
      {"wbr", kInlineOnly, kInlineOnly},
      {"param", kInlineOnly, kInlineOnly},
      {"span", kSpan, kSpan},
      // The WML-only rows.
      {"card", kUnknown, kBlockPaired},
      {"anchor", kUnknown, kBlockPaired},
      {"do", kUnknown, kBlockPaired},
      {"template", kUnknown, kBlockPaired},
      {"go", kUnknown, kInlineOnly},
      {"postfield", kUnknown, kInlineOnly},
      {"refresh", kUnknown, kInlinePaired},
      {"onevent", kUnknown, kInlinePaired},
      // Known to neither table.
      {"script", kUnknown, kUnknown},
      {"style", kUnknown, kUnknown},
      {"spans", kUnknown, kUnknown},
      {"sp", kUnknown, kUnknown},
  };
  for (const Row& row : rows) Check(row);
}

// Every row of the shared list is found by its name, in lower and upper case, each with its own
// flags: no row is shadowed by another or lost from the lookup.
TEST_F(TagTableTest, EveryRowIsFoundByItsName) {
#include "tag_rows.def"
  struct ListedRow {
    const char* name;
    Expect flags;
  };
#define VEXA_LISTED_ROW(name, block, inl, paired, span) \
  ListedRow{name, Expect{true, block != 0, inl != 0, paired != 0, span != 0}},
  const ListedRow htmlRows[] = {TAG_FIRST_HTML(VEXA_LISTED_ROW) TAG_SHARED(VEXA_LISTED_ROW)};
  const ListedRow wmlRows[] = {TAG_FIRST_WML(VEXA_LISTED_ROW) TAG_SHARED(VEXA_LISTED_ROW)
                                   TAG_WML_ONLY(VEXA_LISTED_ROW)};
#undef VEXA_LISTED_ROW
  auto upper = [](std::string name) {
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
  };
  for (const ListedRow& row : htmlRows) {
    CheckLookup(*html_, "HTML", row.name, row.flags);
    CheckLookup(*html_, "HTML", upper(row.name), row.flags);
  }
  for (const ListedRow& row : wmlRows) {
    CheckLookup(*wml_, "WML", row.name, row.flags);
    CheckLookup(*wml_, "WML", upper(row.name), row.flags);
  }
}

TEST_F(TagTableTest, IgnoresCase) {
  const Row rows[] = {
      {"BR", kBlockInline, kBlockInline},
      {"Br", kBlockInline, kBlockInline},
      {"TABLE", kBlockPaired, kBlockPaired},
      {"SpAn", kSpan, kSpan},
      {"WML", kUnknown, kBlockPaired},
      {"Card", kUnknown, kBlockPaired},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(TagTableTest, HeadingsAreFoundThroughTheHeadingRow) {
  const Row rows[] = {
      {"h0", kBlockOnly, kBlockOnly},
      {"h1", kBlockOnly, kBlockOnly},
      {"H9", kBlockOnly, kBlockOnly},
      {"h", kUnknown, kUnknown},
      {"h10", kUnknown, kUnknown},
      {"h1x", kUnknown, kUnknown},
      {"hx1", kUnknown, kUnknown},
      {"ha", kUnknown, kUnknown},
      {"x1", kUnknown, kUnknown},
      {"", kUnknown, kUnknown},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(TagTableTest, HeadingRowIsSharedByAllTenHeadings) {
  Owned<T_TagInfo> h1 = html_->Find("h1");
  Owned<T_TagInfo> h7 = html_->Find("H7");
  ASSERT_NE(h1.get(), nullptr);
  EXPECT_EQ(h1.get(), h7.get());
}

TEST_F(TagTableTest, FoldsLatin1CapitalsBeforeComparing) {
  // 0xC4 folds to 0xE4: a name with a capital umlaut finds nothing, but it must not match a row
  // by accident, and a null name is the empty name.
  CheckLookup(*html_, "HTML", "\xC4", kUnknown);
  EXPECT_EQ(html_->Find(nullptr).get(), nullptr);
}

TEST_F(TagTableTest, LongNamesAreCutAt63Characters) {
  const std::string seventy(70, 'b');
  CheckLookup(*html_, "HTML", seventy, kUnknown);
  CheckLookup(*wml_, "WML", seventy, kUnknown);
  // A known name followed by junk beyond the cut is still a different name.
  CheckLookup(*html_, "HTML", "span" + std::string(59, 'x'), kUnknown);
}

TEST_F(TagTableTest, ReleasingFindResultsLeavesTheTableUsable) {
  Owned<T_TagInfo> first = html_->Find("br");
  ASSERT_NE(first.get(), nullptr);
  T_TagInfo* raw = first.get();
  first.Reset();
  {
    Owned<T_TagInfo> again = html_->Find("BR");
    EXPECT_EQ(again.get(), raw);
  }
  raw->Release();  // a second release of the same info frees nothing either
  Owned<T_TagInfo> other = html_->Find("b");
  ASSERT_NE(other.get(), nullptr);
  EXPECT_TRUE(raw->IsBlock());
  EXPECT_TRUE(raw->IsInline());
  EXPECT_TRUE(other->IsPaired());
}

TEST_F(TagTableTest, EveryCallerSharesTheTableOfItsKind) {
  Owned<T_TagTable> second = T_TagTable::MakeHtml();
  EXPECT_EQ(second.get(), html_.get());
  EXPECT_NE(T_TagTable::MakeWml().get(), html_.get());
  Owned<T_TagInfo> a = html_->Find("div");
  Owned<T_TagInfo> b = second->Find("div");
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(a.get(), b.get());
  b.Reset();
  second.Reset();
  // Releasing one holder leaves the table and its infos to the other holders.
  EXPECT_TRUE(a->IsBlock());
  EXPECT_TRUE(html_->Find("span")->IsSpan());
}

}  // namespace
}  // namespace parser_html_ns
