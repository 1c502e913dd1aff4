// page_kind_test.cpp — the table of page kinds as the store reads it: numbers, names and classes.
//
// The numbers are stored with every page and handed across the library boundary, so each row must
// keep the number, name and behaviour its kind has always had.
#include "page_kind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "front_end.h"

namespace parser_sym_ns {
namespace {

using Tok = T_PageTokenizer;

struct KindRow {
  int32_t constant;  // the DATABASE_ constant of the kind
  int32_t number;    // the number stored in projects
  const char* name;
  Tok tokenizer;
  bool wml, markup, script, server, lasso;
};

const KindRow kRows[] = {
    {DATABASE_HTML, 0, "html", Tok::Plain, false, true, false, false, false},
    {DATABASE_PHP, 1, "php", Tok::Php, false, true, false, true, false},
    {DATABASE_WAP, 2, "wap", Tok::Plain, true, true, false, false, false},
    {DATABASE_PERL, 3, "perl", Tok::Script, false, false, true, false, false},
    {DATABASE_JAVASCRIPT, 4, "javascript", Tok::Script, false, false, true, false, false},
    {DATABASE_WMLSCRIPT, 5, "wmlscript", Tok::Script, false, false, true, false, false},
    {DATABASE_JSP, 6, "jsp", Tok::Asp, false, true, false, true, false},
    {DATABASE_LASSO, 7, "lasso", Tok::Lasso, false, true, false, true, true},
    {DATABASE_JAVA, 8, "java", Tok::Script, false, false, true, false, false},
    {DATABASE_ASP, 9, "asp", Tok::Asp, false, true, false, true, false},
};

TEST(PageKindTable, EveryRowKeepsItsNumberNameAndClasses) {
  ASSERT_EQ(PAGE_KIND_COUNT, static_cast<int32_t>(std::size(kRows)));
  for (const KindRow& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.constant, row.number);
    ASSERT_TRUE(IsPageKind(row.number));
    const T_PageKind& kind = PageKindOf(row.number);
    EXPECT_EQ(kind.number, row.number);
    EXPECT_EQ(std::string(kind.name), row.name);
    EXPECT_EQ(kind.tokenizer, row.tokenizer);
    EXPECT_EQ(kind.tags == T_PageTags::Wml, row.wml);
    EXPECT_EQ(IsWmlPageKind(row.number), row.wml);
    EXPECT_EQ(IsMarkupPageKind(row.number), row.markup);
    EXPECT_EQ(IsScriptPageKind(row.number), row.script);
    EXPECT_EQ(IsServerPageKind(row.number), row.server);
    EXPECT_EQ(IsLassoPageKind(row.number), row.lasso);
  }
}

TEST(PageKindTable, NumbersOutsideTheTableAreNoKindAndReadAsHtml) {
  for (const int32_t number : {-1, 10, 11, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(IsPageKind(number));
    EXPECT_EQ(PageKindOf(number).number, DATABASE_HTML);
    EXPECT_FALSE(IsWmlPageKind(number));
    EXPECT_FALSE(IsMarkupPageKind(number));
    EXPECT_FALSE(IsScriptPageKind(number));
    EXPECT_FALSE(IsServerPageKind(number));
    EXPECT_FALSE(IsLassoPageKind(number));
  }
}

// The tag table of a kind is the WML table exactly for the WML kinds: "card" is a WML tag only.
TEST(PageKindTable, TagTableOfEachKind) {
  for (const KindRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const Owned<parser_html_ns::T_TagTable> table = multilevel_sym_ns::TagTableForKind(row.number);
    ASSERT_TRUE(table);
    EXPECT_EQ(static_cast<bool>(table->Find("card")), row.wml);
    EXPECT_EQ(static_cast<bool>(table->Find("html")), !row.wml);
  }
}

}  // namespace
}  // namespace parser_sym_ns
