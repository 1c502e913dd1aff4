// extraction_test.cpp — which stretches of a page become text parts, of which kind and where.
//
// Each test parses a small page with the front end of its kind into a basic matrix of a private
// tree, regroups it into logic rows, copies them into a level matrix m-1 and runs the extraction
// rules into a text-part table a-1, as a language level does. A text part is then described by
// what it points at: the row's text cells and inline tags for a whole-row part, the value of the
// named argument of the named cell for an attribute or script string, so that the checks show
// that a record really addresses the right stretch of the page.
#include "extraction.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/str.h"
#include "byte_stream.h"
#include "front_end.h"
#include "html_level.h"
#include "markup_ref.h"
#include "page_builder.h"
#include "page_records.h"
#include "part_table.h"
#include "support/tree_fixture.h"
#include "sym_cursor.h"
#include "sym_matrix.h"

namespace multilevel_sym_ns {
namespace {

using parser_sym_ns::T_AttributeListCursor;
using parser_sym_ns::T_AttributeRef;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymIterator;
using Strings = std::vector<std::string>;

std::string Str(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

class ExtractionTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    ASSERT_TRUE(level_.Create(root, nullptr, "html"));
    for (auto [matrix, name] : {std::pair{&basic_, "basic"}, std::pair{&logic_, "logic"}, std::pair{&m_, "m-1"}}) {
      ASSERT_TRUE(matrix->Create(root, nullptr, name, 1));
      matrix->SetLevel(&level_);
    }
    ASSERT_TRUE(table_.Create(root, nullptr, "a-1"));
  }
  void TearDown() override {
    table_.Close();
    m_.Close();
    logic_.Close();
    basic_.Close();
    level_.Close();
    TreeFixture::TearDown();
  }

  /// Parses the page as kind and regroups it into m-1; whether the regrouping says it went.
  bool Prepare(int32_t kind, const std::string& page) {
    page_ = page;
    parser_sym_ns::Html_ParsePage(kind, &basic_, parser_html_ns::OpenStringInput(page_.c_str()));
    const bool cut = T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(kind));
    T_SymIterator all;
    all.matrix = &logic_;
    parser_sym_ns::CopyRange(&m_, all);
    return cut;
  }

  /// Prepare, then the rules; the rules' answer.
  bool Extract(int32_t kind, const std::string& page) {
    EXPECT_TRUE(Prepare(kind, page));
    return T_HtmlLevelBuilder::BuildRecords(&table_, &m_, kind);
  }

  /// Extract, the way a page's store makes its first language: the parse notes its names, the cut
  /// keeps the rows it stored, and the rules walk the copy from those rows. Rows that do not fit
  /// (one row too many) are passed when fitting is false; without textsNoted the parse's notes of
  /// whether its texts have words are dropped before the cut.
  /// With usedRoom the cut fills rows that still hold an earlier page's, as the spare rows of a
  /// thread do (Html_SpareLogicRows).
  bool ExtractKept(int32_t kind, const std::string& page, bool fitting, bool textsNoted = true,
                   bool usedRoom = false) {
    page_ = page;
    parser_sym_ns::T_ParsedNames names;
    parser_sym_ns::Html_ParsePage(kind, &basic_, parser_html_ns::OpenStringInput(page_.c_str()), names);
    if (!textsNoted) names.NoteTexts({});
    T_LogicRows rows;
    if (usedRoom) {
      rows.cells = {5, 6, 7};
      rows.lengths = {2, 1};
      rows.notes = {0xFFFF, 0xFFFF, 0xFFFF};
      rows.cutRows = 2;
    }
    EXPECT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(kind), names, &rows));
    EXPECT_EQ(rows.lengths.size(), static_cast<size_t>(logic_.RowCount()));
    // The cut vouches for the rows it stored, and only for those.
    EXPECT_EQ(rows.cutRows, rows.lengths.empty() ? -1 : logic_.RowCount());
    EXPECT_TRUE(rows.notes.empty() || rows.notes.size() == rows.cells.size());
    T_SymIterator all;
    all.matrix = &logic_;
    parser_sym_ns::CopyRange(&m_, all);
    if (!fitting) {
      rows.lengths.push_back(1);
      rows.cells.push_back(rows.cells.empty() ? 0 : rows.cells.front());
    }
    return T_HtmlLevelBuilder::BuildRecords(&table_, &m_, kind, &names, &rows);
  }

  /// A row of m-1 in short: text cells as they are, tags as "<name>", "</name>", "<name/>",
  /// every other cell as "{type}".
  std::string RowText(int32_t row) {
    std::string out;
    const int32_t length = m_.RowLength(row);
    for (int32_t c = 0; c < length; ++c) {
      int32_t cell = 0;
      m_.GetCells(row, c, &cell, 1);
      const T_MarkupRef record(&level_, cell);
      const std::string name = Str(level_.Names().GetString(record.name, ""));
      switch (record.RowType()) {
        case parser_sym_ns::RowText:
          out += Str(level_.Texts().GetString(record.text, ""));
          break;
        case parser_sym_ns::RowStartTag:
          out += "<" + name + ">";
          break;
        case parser_sym_ns::RowEndTag:
          out += "</" + name + ">";
          break;
        case parser_sym_ns::RowEmptyTag:
          out += "<" + name + "/>";
          break;
        default:
          out += "{" + std::to_string(record.RowType()) + "}";
          break;
      }
    }
    return out;
  }

  /// The value of argument position of the cell with the id in the row ("?" when there is none).
  std::string ArgumentText(int32_t row, int32_t id, int32_t position) {
    T_SymIterator it;
    it.matrix = &m_;
    it.row = row;
    it.endRow = row + 1;
    const T_MarkupRef cell = it.FindID(id);
    if (cell.index == 0) return "?";
    T_AttributeListCursor cursor(&level_, cell.attributes, position);
    if (!cursor.HasMore()) return "?";
    const T_AttributeRef argument(&level_, cursor.Current());
    return Str(level_.Texts().GetString(argument.value, ""));
  }

  /// Every part as "code:row text" (whole row) or "code@position:value" (one argument). Checks
  /// on the way that ids run 1, 2, 3, ... and that the condition and the unused bits are 0.
  Strings Parts() {
    Strings out;
    for (int32_t part = 0; part < table_.PartCount(); ++part) {
      T_PartRef ref;
      EXPECT_TRUE(ref.LoadPart(&table_, part));
      EXPECT_EQ(ref.id, part + 1);
      EXPECT_EQ(static_cast<uint32_t>(ref.flags) & 0xFFFF0000u, 0u) << "condition and bits 16-31";
      const std::string code = std::to_string(ref.Kind());
      if (ref.symbol == 0) {
        EXPECT_EQ(ref.Argument(), 0);
        out.push_back(code + ":" + RowText(ref.row));
      } else {
        out.push_back(code + "@" + std::to_string(ref.Argument()) + ":" +
                      ArgumentText(ref.row, ref.symbol, ref.Argument()));
      }
    }
    return out;
  }

  /// The raw pieces of the first cell of the given row type in m-1.
  Strings Pieces(int32_t rowType) {
    for (int32_t row = 0; row < m_.RowCount(); ++row) {
      int32_t cell = 0;
      if (m_.RowLength(row) < 1 || !m_.GetCells(row, 0, &cell, 1)) continue;
      const T_MarkupRef record(&level_, cell);
      if (record.RowType() != rowType) continue;
      Strings pieces;
      for (T_AttributeListCursor c(&level_, record.attributes); c.HasMore(); c.Advance()) {
        const T_AttributeRef argument(&level_, c.Current());
        EXPECT_EQ(argument.AttributeType(), parser_sym_ns::AttrRawText);
        pieces.push_back(Str(level_.Texts().GetString(argument.value, "")));
      }
      return pieces;
    }
    return {};
  }

  std::string page_;
  parser_sym_ns::T_HtmlLevel level_;
  parser_sym_ns::T_SymMatrix basic_;
  parser_sym_ns::T_SymMatrix logic_;
  parser_sym_ns::T_SymMatrix m_;
  T_PartTable table_;
};

// ---------------------------------------------------------------------------------------------
// Html_HasText
// ---------------------------------------------------------------------------------------------

// The cache answers as the table and the tag kinds do, for names that share a slot, the same
// name in another case or asked of the other table, names of 15 bytes and longer ones, and the
// empty name; a fresh cache asks them every time.
TEST(TagFactsCache, AnswersAsTheTableAndTheKindsDo) {
  const Owned<parser_html_ns::T_TagTable> html = TagTableForKind(0);
  const Owned<parser_html_ns::T_TagTable> wml = TagTableForKind(2);
  std::vector<std::string> names = {"", "a", "A", "img", "IMG", "Input", "title", "TABLE", "do", "card", "select",
                                    "option", "script", "h1", "H6", "hx", "b", "span", "div", "p", "wml", "go",
                                    "fifteen-bytes-x", "sixteen-bytes-xy", "a-very-long-custom-element-name"};
  // Many more names than slots, so that names meet in a slot and take it over, among them names
  // that begin with a known one ("a", "aq7", "imgx").
  const char* const stems[] = {"a", "b", "img", "td", "p", "h1", "title"};
  for (uint32_t k = 0; k < 5000; ++k) {
    std::string name = stems[k % std::size(stems)];
    for (uint32_t rest = k * 7919u + 1; rest != 0; rest /= 36) name += "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36];
    names.push_back(name);
  }
  const parser_html_ns::T_TagTable* const tables[] = {html.get(), wml.get(), nullptr};
  std::vector<uint8_t> expected;
  for (const parser_html_ns::T_TagTable* table : tables) {
    for (const std::string& name : names) {
      expected.push_back(T_TagFactsCache().Facts(table, name.c_str()));
      EXPECT_NE(expected.back(), 0);
    }
  }
  // All names of one table in a row and then those of the next, and names of the tables mixed.
  T_TagFactsCache cache;
  for (int32_t round = 0; round < 2; ++round) {
    size_t k = 0;
    for (const parser_html_ns::T_TagTable* table : tables) {
      for (const std::string& name : names) EXPECT_EQ(cache.Facts(table, name.c_str()), expected[k++]) << name;
    }
  }
  for (size_t n = 0; n < names.size(); ++n) {
    for (size_t t = 0; t < std::size(tables); ++t) {
      EXPECT_EQ(cache.Facts(tables[t], names[n].c_str()), expected[t * names.size() + n]) << names[n];
    }
  }
  // Each longer name right before its stem: a stem sharing the longer name's slot finds it there.
  for (const parser_html_ns::T_TagTable* table : tables) {
    const uint8_t a = T_TagFactsCache().Facts(table, "a");
    for (const std::string& name : names) {
      if (name.size() < 2 || name[0] != 'a') continue;
      EXPECT_EQ(cache.Facts(table, name.c_str()), T_TagFactsCache().Facts(table, name.c_str())) << name;
      EXPECT_EQ(cache.Facts(table, "a"), a) << name;
    }
  }
  // The answers do differ between names, cases of a kind and tables, so a slot answering for
  // another key would be seen.
  T_TagFactsCache fresh;
  EXPECT_NE(fresh.Facts(html.get(), "a"), fresh.Facts(html.get(), "b"));
  EXPECT_EQ(fresh.Facts(html.get(), "a"), fresh.Facts(html.get(), "A"));
  EXPECT_NE(fresh.Facts(html.get(), "card"), fresh.Facts(wml.get(), "card"));
}

TEST(SpareLogicRows, OnlyASmallPagesRoomComesBackAndItComesBackEmpty) {
  const Owned<parser_html_ns::T_TagTable> table = TagTableForKind(0);
  struct Case {
    size_t cells;
    bool kept;
  };
  for (const Case c : {Case{16, true}, Case{4096, true}, Case{4097, false}, Case{100000, false}}) {
    SCOPED_TRACE(c.cells);
    std::unique_ptr<T_LogicRows> rows = Html_SpareLogicRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->cells.empty() && rows->lengths.empty() && rows->notes.empty());
    EXPECT_EQ(rows->factsTable, nullptr);
    rows->cells.assign(c.cells, 3);
    rows->lengths.assign(c.cells, 1);
    rows->notes.assign(c.cells, 1);
    rows->factsTable = table.get();
    Html_KeepLogicRows(std::move(rows));
    const std::unique_ptr<T_LogicRows> next = Html_SpareLogicRows();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->cells.empty() && next->lengths.empty() && next->notes.empty());
    EXPECT_EQ(next->factsTable, nullptr);
    EXPECT_EQ(next->cells.capacity() >= c.cells, c.kept);
  }
  Html_KeepLogicRows(nullptr);
}

TEST(HtmlHasText, OnlyBytesOutsideTheSeparatorsCount) {
  struct Row {
    const char* text;
    bool expected;
  } rows[] = {
      {"", false},
      {" \t\r\n", false},
      {"  - ; ", false},
      {"!\xA7$%&/()=?\\\xB4`\xA0\"{[]}<>|,;.:-_#'+*~^@", false},
      {"a", true},
      {"7", true},
      {" - x - ", true},
      {"\xE4", true},   // a letter of Windows-1252
      {"\x80", true},   // the euro sign
      {"\xAB", true},   // a guillemet is no separator
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Html_HasText(r.text), r.expected);
    EXPECT_EQ(Html_HasText(std::string_view(r.text)), r.expected);
  }
  EXPECT_FALSE(Html_HasText(static_cast<const char*>(nullptr)));
  // Every one of the 39 separators alone, and every other byte alone.
  const std::string separators = " \t\r\n!\xA7$%&/()=?\\\xB4`\xA0\"{[]}<>|,;.:-_#'+*~^@";
  ASSERT_EQ(separators.size(), 39u);
  int32_t count = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (!Html_HasText(std::string_view(&c, 1))) {
      ++count;
      EXPECT_NE(separators.find(c), std::string::npos) << byte;
    }
  }
  EXPECT_EQ(count, 39);
}

// ---------------------------------------------------------------------------------------------
// Logic rows
// ---------------------------------------------------------------------------------------------

TEST_F(ExtractionTest, LogicRowsKeepTextWithInlineAndUnknownTags) {
  page_ = "<p>Hello <b>big</b> <blah>world</blah><br>more<!-- c --><h2>Head</h2>";
  parser_sym_ns::Html_ParsePage(0, &basic_, parser_html_ns::OpenStringInput(page_.c_str()));
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(0)));
  T_SymIterator all;
  all.matrix = &logic_;
  parser_sym_ns::CopyRange(&m_, all);
  Strings rows;
  for (int32_t r = 0; r < m_.RowCount(); ++r) rows.push_back(RowText(r));
  // (The page builder moves the blank in front of a tag behind it.)
  EXPECT_EQ(rows, (Strings{"<p>", "Hello <b>big</b><blah> world</blah><br>more", "{5}", "<h2>", "Head", "</h2>"}));
  // Each basic cell is now used by the basic matrix, the logic matrix and m-1.
  int32_t cell = 0;
  ASSERT_TRUE(basic_.GetCells(0, 0, &cell, 1));
  EXPECT_EQ(level_.Markups().UseCount(cell), 3);
}

TEST_F(ExtractionTest, LogicRowsRunAcrossBasicRowsAndPassOverEmptyOnes) {
  page_ = "<p>One <b>two</b> three<br>four</p><hr>";
  parser_sym_ns::Html_ParsePage(0, &basic_, parser_html_ns::OpenStringInput(page_.c_str()));
  auto rowsOf = [](parser_sym_ns::T_SymMatrix& matrix) {
    std::vector<std::vector<int32_t>> rows;
    for (int32_t r = 0; r < matrix.RowCount(); ++r) {
      std::vector<int32_t> cells(static_cast<size_t>(std::max(matrix.RowLength(r), 0)));
      if (!cells.empty()) {
        EXPECT_TRUE(matrix.GetCells(r, 0, cells.data(), static_cast<int32_t>(cells.size())));
      }
      rows.push_back(cells);
    }
    return rows;
  };
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(0)));
  const std::vector<std::vector<int32_t>> asParsed = rowsOf(logic_);

  // The same cells regrouped: three basic rows of several cells with an empty row between, then
  // a cell that names no record and a cell that breaks the run on its own.
  std::vector<int32_t> all;
  for (const auto& row : rowsOf(basic_)) all.insert(all.end(), row.begin(), row.end());
  ASSERT_GE(all.size(), 6u);
  parser_sym_ns::T_SymMatrix regrouped;
  parser_sym_ns::T_SymMatrix cut;
  ASSERT_TRUE(regrouped.Create(root, nullptr, "regrouped", 1));
  ASSERT_TRUE(cut.Create(root, nullptr, "cut", 1));
  regrouped.SetLevel(&level_);
  cut.SetLevel(&level_);
  const size_t third = all.size() / 3;
  ASSERT_TRUE(regrouped.AppendRow(all.data(), static_cast<int32_t>(third)));
  ASSERT_TRUE(regrouped.AppendRow(nullptr, 0));
  ASSERT_TRUE(regrouped.AppendRow(all.data() + third, static_cast<int32_t>(all.size() - third)));
  const int32_t missing = level_.Markups().RecordCount() + 100;
  const int32_t tail[] = {missing, all[0]};
  ASSERT_TRUE(regrouped.AppendRow(tail, 2));
  std::vector<int32_t> before;
  for (int32_t cell : all) before.push_back(level_.Markups().UseCount(cell));

  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&cut, &regrouped, TagTableForKind(0)));
  std::vector<std::vector<int32_t>> expected = asParsed;
  expected.push_back({0});
  expected.push_back({all[0]});
  EXPECT_EQ(rowsOf(cut), expected);
  // The cut takes one reference per cell it holds.
  for (size_t i = 0; i < all.size(); ++i) {
    const int32_t extra = all[i] == all[0] ? 2 : 1;
    EXPECT_EQ(level_.Markups().UseCount(all[i]), before[i] + extra) << i;
  }
  EXPECT_TRUE(parser_sym_ns::ClearMatrix(&cut));
  cut.Delete();
  regrouped.Delete();

  // One basic row of more cells than the cut walks at once, its runs crossing those pieces: the
  // page's cells over and over (the page opens and ends with a tag that breaks, so every copy is
  // cut as the page was).
  parser_sym_ns::T_SymMatrix longRow;
  parser_sym_ns::T_SymMatrix longCut;
  ASSERT_TRUE(longRow.Create(root, nullptr, "long-row", 1));
  ASSERT_TRUE(longCut.Create(root, nullptr, "long-cut", 1));
  longRow.SetLevel(&level_);
  longCut.SetLevel(&level_);
  std::vector<int32_t> repeated;
  std::vector<std::vector<int32_t>> expectedLong;
  while (repeated.size() < 700) {
    repeated.insert(repeated.end(), all.begin(), all.end());
    expectedLong.insert(expectedLong.end(), asParsed.begin(), asParsed.end());
  }
  ASSERT_TRUE(longRow.AppendRow(repeated.data(), static_cast<int32_t>(repeated.size())));
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&longCut, &longRow, TagTableForKind(0)));
  EXPECT_EQ(rowsOf(longCut), expectedLong);
  EXPECT_TRUE(parser_sym_ns::ClearMatrix(&longCut));
  longCut.Delete();
  longRow.Delete();
}

TEST_F(ExtractionTest, CellsOfAMatrixWithoutLevelAreCutAsEmptyRowsOfTheirOwn) {
  // No record can be read without the level: every cell becomes an empty cell in a row of its
  // own, in rows of one cell and across the pieces a long row is walked in.
  for (const int32_t length : {1, 3, 256, 257, 700}) {
    SCOPED_TRACE(length);
    parser_sym_ns::T_SymMatrix loose;
    parser_sym_ns::T_SymMatrix cut;
    ASSERT_TRUE(loose.Create(root, nullptr, "loose", 1));
    ASSERT_TRUE(cut.Create(root, nullptr, "cut", 1));
    std::vector<int32_t> cells;
    for (int32_t k = 0; k < length; ++k) cells.push_back(k % 5 + 1);
    const int32_t single = 4;
    ASSERT_TRUE(loose.AppendRow(&single, 1));
    ASSERT_TRUE(loose.AppendRow(cells.data(), length));
    ASSERT_TRUE(loose.AppendRow(&single, 1));
    ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&cut, &loose, TagTableForKind(0)));
    ASSERT_EQ(cut.RowCount(), length + 2);
    for (int32_t r = 0; r < cut.RowCount(); ++r) {
      int32_t cell = -1;
      ASSERT_EQ(cut.RowLength(r), 1) << r;
      ASSERT_TRUE(cut.GetCells(r, 0, &cell, 1)) << r;
      EXPECT_EQ(cell, 0) << r;
    }
    cut.Delete();
    loose.Delete();
  }
}

// ---------------------------------------------------------------------------------------------
// Pages of every kind
// ---------------------------------------------------------------------------------------------

struct PageCase {
  const char* name;
  int32_t kind;
  const char* page;
  Strings parts;
};

class ExtractionPageTest : public ExtractionTest, public testing::WithParamInterface<PageCase> {};

TEST_P(ExtractionPageTest, GivesThePartsInPageOrder) {
  const PageCase& c = GetParam();
  EXPECT_TRUE(Extract(c.kind, c.page));
  EXPECT_EQ(Parts(), c.parts);
}

const PageCase kPages[] = {
    {"StandAloneText", 0, "<p>Hello</p>", {"2:Hello"}},
    {"SeparatorsOnlyGiveNothing", 0, "<p>  - ; </p><p>\xA0\xA7</p>", {}},
    {"TitleHeadingAndOptionTexts", 0,
     "<html><head><title>My Page</title></head><body><h1>Welcome</h1>"
     "<select><option>One<option>Two</select><p>Plain</p></body></html>",
     {"3:My Page", "4:Welcome", "6:One", "6:Two", "2:Plain"}},
    // The state survives rows without text (a comment, blanks) until the element's text.
    {"StateCrossesRowsWithoutText", 0, "<h2>\n<!-- note -->\nChapter</h2><p>After</p>",
     {"4:Chapter", "2:After"}},
    {"EndTagOrBlockTagEndsTheState", 0, "<title></title><p>Body</p><h3></h3><div>Box</div>",
     {"2:Body", "2:Box"}},
    {"InlineMarkupInsideAHeadingIsPlainText", 0, "<h1><b>Bold</b> head</h1><p>x</p>",
     {"2:<b>Bold</b> head", "2:x"}},
    // An inline tag in a row of its own (a server block ends its run) keeps the heading's state.
    {"InlineTagAloneKeepsTheState", 1, "<h1><b><?php $x = 1; ?>Head</h1><p>x</p>", {"4:Head", "2:x"}},
    {"UnknownTagFirst", 0, "<p><custom>Hi there</custom></p>", {"2:<custom>Hi there</custom>"}},
    {"InlineRowWithImageAlt", 0, "<p>See <img src=\"a.png\" alt=\"Logo\"> here</p>",
     {"2:See <img> here", "8@1:Logo"}},
    {"EmptyAltGivesNoPart", 0, "<p><img alt=\"\" src=\"b.png\"><img src=\"c.png\" alt></p>", {}},
    {"SelfClosingImageBeforeText", 0, "<p><img src=\"x\" alt=\"A\"/>Caption</p>",
     {"2:<img/>Caption", "8@1:A"}},
    {"LinkAndTableTitles", 0,
     "<table title=\"Prices\"><tr><td><a href=\"x\" title=\"More\">Link</a></td></tr></table>",
     {"8@0:Prices", "2:<a>Link</a>", "8@1:More"}},
    {"SelectTitle", 0, "<select name=\"s\" TITLE=\"Pick\"><option>One</option></select>",
     {"8@1:Pick", "6:One"}},
    {"TextLikeInputs", 0,
     "<form><input type=\"SUBMIT\" value=\"Send\" title=\"Go\"><input type=\"hidden\" value=\"x\" title=\"y\">"
     "<input value=\"z\" title=\"w\"><input type=\"Text\" value=\"\" title=\"Name\">"
     "<input type=\"reset\" value=\"Clear\"><input type=\"texts\" value=\"More\" title=\"Longer\">"
     "<input type=\"tex\" value=\"Less\" title=\"Shorter\"></form>",
     {"6@1:Send", "8@2:Go", "8@2:Name", "6@1:Clear"}},
    {"WmlCardAndDo", 2,
     "<wml><card id=\"a\" title=\"Start\"><do type=\"accept\" label=\"Next\"><go href=\"#b\"/></do>"
     "<p>Hi</p></card></wml>",
     {"8@1:Start", "8@1:Next", "2:Hi"}},
    {"CardAndDoOutsideWml", 0,
     "<wml><card id=\"a\" title=\"Start\"><do type=\"accept\" label=\"Next\"></do><p>Hi</p></card></wml>",
     {"2:Hi"}},
    {"PhpMarkedSection", 1,
     "<p>Text</p><?php $a = \"x\"; /* +++vexa-on+++ */ $t = \"Hello\"; $u = \"\"; $v=\"--\"; "
     "/* +++vexa-off+++ */ $b = \"no\"; ?>",
     {"2:Text", "9@2:Hello"}},
    {"PhpWithoutMarkers", 1, "<?php echo \"Hello\"; ?>", {}},
    // Plus signs of the code and a near-marker stand before the marker that opens the section.
    {"PlusSignsBeforeTheMarker", 1,
     "<?php $n = $a + 1; $m = \"++echo-begin++\"; /* +++vexa-on+++ */ $t = \"Hi\"; ?>", {"9@2:Hi"}},
    {"AspSectionToTheEnd", 9, "<% x = \"A\" ' +++echo-begin+++\n y = \"Ciao\" %>", {"9@2:Ciao"}},
    {"TwoSectionsEitherEndMarker", 6,
     "<% +++echo-begin+++ a(\"One\") +++vexa-off+++ b(\"skip\") +++vexa-on+++ c(\"Two\") +++echo-end+++ %>",
     {"9@2:One", "9@4:skip", "9@6:Two"}},
    // "+++echo-end+++" is looked for first; only without one does "+++vexa-off+++" end a section.
    {"VexaOffEndsWithoutEchoEnd", 6, "<% +++vexa-on+++ a(\"One\") +++vexa-off+++ b(\"skip\") %>", {"9@2:One"}},
    {"JavascriptFile", 4,
     "var a = \"no\";\n// +++echo-begin+++\nalert(\"Hello world\");\n// +++echo-end+++\nvar b = \"no\";\n",
     {"9@2:Hello world"}},
    {"PerlFileWithoutMarkers", 3, "print \"Hello\";\n", {}},
    // What the code prints stands between the words: both keep their blanks.
    {"LassoBracketIsARowOfItsOwn", 7, "<p>Hello [var] there</p>", {"2:Hello ", "2: there"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ExtractionPageTest, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Marked sections
// ---------------------------------------------------------------------------------------------

TEST_F(ExtractionTest, MarkedSectionIsSplitIntoPieces) {
  // A script file is one content cell holding the whole text.
  EXPECT_TRUE(Extract(4, "a +++vexa-on+++ x=\"Hello\" y=\"\" +++vexa-off+++ b"));
  EXPECT_EQ(Pieces(parser_sym_ns::RowArguments),
            (Strings{"a +++vexa-on+++", " x=\"", "Hello", "\" y=\"\" ", "+++vexa-off+++ b"}));
  EXPECT_EQ(Parts(), (Strings{"9@2:Hello"}));
}

TEST_F(ExtractionTest, ServerBlockSectionIsSplitIntoPieces) {
  EXPECT_TRUE(Extract(1, "<?a +++vexa-on+++ x=\"Hello\" y=\"\" +++vexa-off+++ b?>"));
  // The code keeps the blank behind the block's name.
  EXPECT_EQ(Pieces(parser_sym_ns::RowQuestionBlock),
            (Strings{" +++vexa-on+++", " x=\"", "Hello", "\" y=\"\" ", "+++vexa-off+++ b"}));
  EXPECT_EQ(Parts(), (Strings{"9@2:Hello"}));
}

TEST_F(ExtractionTest, TagsAfterASplitSectionAreReadAsBefore) {
  // The split gives back the cell's old list of raw texts, which names nothing: what the walk knew
  // of the page's names still holds for the tags after it, read from the parse's notes or the tree.
  const std::string page =
      "<?php /* +++vexa-on+++ */ $t = \"Hi\"; ?><h1>Head</h1><p>See <img alt=\"Logo\"> here</p>"
      "<form><input type=\"submit\" value=\"Send\" title=\"Tip\"></form>";
  const Strings expected{"9@2:Hi", "4:Head", "2:See <img> here", "8@0:Logo", "6@1:Send", "8@2:Tip"};
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept);
    TearDown();
    SetUp();
    ASSERT_TRUE(kept ? ExtractKept(1, page, true) : Extract(1, page));
    EXPECT_EQ(Parts(), expected);
  }
}

TEST_F(ExtractionTest, StringPiecesFollowTheQuoteRules) {
  struct Row {
    const char* section;
    Strings pieces;  // after the piece that ends with the begin marker
    Strings parts;
  } rows[] = {
      // A backslash right after the opening quote: the string is the backslash alone.
      {" s=\"\\\"abc\" ", {" s=\"", "\\", "\"abc\" "}, {}},
      // An escaped quote does not open a string.
      {" \\\"no\\\" \"yes\"", {" \\\"no\\\" \"", "yes", "\""}, {"9@2:yes"}},
      // Separators only: a piece, no part.
      {" \"--\"", {" \"", "--", "\""}, {}},
      // A string that is never closed stays in the last piece.
      {" \"open", {" \"open"}, {}},
      // A quote as the very last character of the section opens nothing.
      {" end\"+++echo-end+++ \"no\"", {" end\"", "+++echo-end+++ \"no\""}, {}},
  };
  bool first = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.section);
    if (!first) {
      // A fresh tree for every section.
      TearDown();
      SetUp();
    }
    first = false;
    EXPECT_TRUE(Extract(4, std::string("x +++echo-begin+++") + r.section));
    Strings pieces = Pieces(parser_sym_ns::RowArguments);
    ASSERT_FALSE(pieces.empty());
    EXPECT_NE(pieces[0].find("+++echo-begin+++"), std::string::npos);
    pieces.erase(pieces.begin());
    EXPECT_EQ(pieces, r.pieces);
    EXPECT_EQ(Parts(), r.parts);
  }
}

TEST_F(ExtractionTest, SplitPiecesJoinToTheOriginalText) {
  // Worked through the quote rules: "Hi" is a string; the two pairs of quotes are skipped; the
  // string after them ends at the escaped quote, since the character after an opening quote is
  // never tested (its content is the backslash); the next quote then opens a string ") d(" that
  // ends at the quote before Bye, whose own opening quote finds no end in the section.
  const std::string code = " a(\"x\"); +++vexa-on+++ b(\"Hi\", \"\"\"\", \"\\\"q\") d(\"Bye\") +++echo-end+++ c(\"no\"); ";
  EXPECT_TRUE(Extract(8, code));
  const Strings pieces = Pieces(parser_sym_ns::RowArguments);
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, code);
  EXPECT_EQ(pieces, (Strings{" a(\"x\"); +++vexa-on+++", " b(\"", "Hi", "\", \"\"\"\", \"", "\\", "\"q\"", ") d(",
                             "\"Bye\") ", "+++echo-end+++ c(\"no\"); "}));
  EXPECT_EQ(Parts(), (Strings{"9@2:Hi", "9@6:) d("}));
}

TEST_F(ExtractionTest, QuotesAndMarkersAreFoundWhereverTheyStandInALongText) {
  // The quote rules and the markers at every place a scan that takes several bytes at a time
  // could miss them: at the start, in the middle and at the end of such a step, and behind runs
  // of plus signs that are not markers. Fillers of the lengths below put the escaped quote, the
  // doubled quote and the string's quotes on every such place.
  struct Row {
    std::string text;   // the script file (a content cell)
    Strings pieces;
    Strings parts;
  };
  std::vector<Row> rows;
  const std::string begin = "x +++echo-begin+++";
  for (const size_t before : {0, 1, 14, 15, 16, 17, 30, 31, 32, 33}) {
    for (const size_t between : {0, 13, 15, 16, 29}) {
      const std::string a(before, 'a');
      const std::string b(between, 'b');
      const std::string c(between + 3, 'c');
      // An escaped quote opens nothing, nor do two quotes in a row.
      rows.push_back({begin + " " + a + "\\\"" + b + "\"Hi\"" + c,
                      {begin, " " + a + "\\\"" + b + "\"", "Hi", "\"" + c},
                      {"9@2:Hi"}});
      rows.push_back({begin + " " + a + "\"\"" + b + "\"Hi\\\"" + c + "\"" + b,
                      {begin, " " + a + "\"\"" + b + "\"", "Hi\\\"" + c, "\"" + b},
                      {"9@2:Hi\\\"" + c}});
      // A quote that is the section's last byte opens nothing.
      rows.push_back({begin + " " + a + b + "\"", {begin, " " + a + b + "\""}, {}});
      // Plus signs, a near-marker and a later vexa marker before the echo marker, which is looked
      // for first; the section then ends at the echo end marker although a vexa end stands before.
      const std::string code = "+" + a + "++ ++" + b + "++++vexa-on+++ \"No\" +-+++echo-begin+";
      rows.push_back({code + "++ \"Yes\" " + a + "+++vexa-off+++ \"In\" +++echo-end+++" + b + " \"Out\"",
                      {code + "++", " \"", "Yes", "\" " + a + "+++vexa-off+++ \"", "In", "\" ",
                       "+++echo-end+++" + b + " \"Out\""},
                      {"9@2:Yes", "9@4:In"}});
    }
  }
  bool first = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    EXPECT_TRUE(Extract(4, r.text));
    EXPECT_EQ(Pieces(parser_sym_ns::RowArguments), r.pieces);
    EXPECT_EQ(Parts(), r.parts);
  }
}

// ---------------------------------------------------------------------------------------------
// Limits and failures
// ---------------------------------------------------------------------------------------------

// A list may hold two arguments of one name (the parse keeps one, a changed page need not): only
// the first counts, also when it gives no part, and the names are told apart in any case.
TEST_F(ExtractionTest, FirstArgumentOfANameCounts) {
  struct Case {
    const char* page;
    Strings parts;
  };
  const Case cases[] = {
      {"<p>Go <img ALT=\"First\" title=\"Second\"></p>", {"2:Go <img>", "8@0:First"}},
      {"<p>Go <img alt=\"\" TITLE=\"Second\"></p>", {"2:Go <img>"}},
      {"<p>Go <img src=\"s\" Alt=\"Third\"><input type=\"text\" value=\"V\" title=\"T\"></p>",
       {"2:Go <img>", "8@1:Third", "6@1:V"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ASSERT_TRUE(Prepare(0, c.page));
    // Every title argument of the page is renamed to the name of the alt argument before it.
    int32_t altName = 0;
    for (int32_t row = 0; row < m_.RowCount(); ++row) {
      const int32_t length = m_.RowLength(row);
      for (int32_t column = 0; column < length; ++column) {
        int32_t cell = 0;
        ASSERT_TRUE(m_.GetCells(row, column, &cell, 1));
        const T_MarkupRef record(&level_, cell);
        for (T_AttributeListCursor cursor(&level_, record.attributes); cursor.HasMore(); cursor.Advance()) {
          T_AttributeRef argument(&level_, cursor.Current());
          const std::string name = Str(level_.Names().GetString(argument.name, ""));
          if (Str_CompareNoCase(name.c_str(), "alt") == 0) altName = argument.name;
          if (Str_CompareNoCase(name.c_str(), "title") == 0 && altName != 0) {
            argument.name = altName;
            ASSERT_TRUE(argument.Store());
          }
        }
      }
    }
    EXPECT_TRUE(T_HtmlLevelBuilder::BuildRecords(&table_, &m_, 0));
    EXPECT_EQ(Parts(), c.parts);
    TearDown();
    SetUp();
  }
}

TEST_F(ExtractionTest, ArgumentPositionsAbove255GetNoPart) {
  std::string page = "<p>";
  for (int32_t position : {255, 256}) {
    page += "<img";
    for (int32_t i = 0; i < position; ++i) page += " a" + std::to_string(i) + "=\"v\"";
    page += " alt=\"At" + std::to_string(position) + "\">";
  }
  page += "</p>";
  EXPECT_TRUE(Extract(0, page));
  EXPECT_EQ(Parts(), (Strings{"8@255:At255"}));
}

TEST_F(ExtractionTest, ArgumentNamesPastTheFirstSlotsAreAskedAsTheFirstOnes) {
  // The cut and the walk keep what they learnt of the first name slots apart from the later ones:
  // with 300 names before them (past the walk's first slots) or 1,100 (past the cut's too), the
  // tag and argument names of the rest get slots of the later kind, and are asked for again and
  // again.
  const std::string rest =
      "<p><img alt=\"One\"><img src=\"s\" alt=\"Two\"><a href=\"h\" title=\"Three\">Link</a>"
      "<input type=\"text\" value=\"Four\" title=\"Five\"><img ALT=\"Six\"></p><h1>Head</h1><p>End</p>";
  ASSERT_TRUE(Extract(0, "<div></div>" + rest));
  const Strings near = Parts();
  ASSERT_EQ(near.size(), 9u);
  for (int32_t names : {300, 1100}) {
    SCOPED_TRACE(names);
    TearDown();
    SetUp();
    std::string filler = "<div";
    for (int32_t i = 0; i < names; ++i) filler += " n" + std::to_string(i) + "=\"v\"";
    filler += "></div>";
    ASSERT_TRUE(Extract(0, filler + rest));
    ASSERT_GT(level_.Names().SlotCount(), names);
    EXPECT_EQ(Parts(), near);
  }
}

TEST_F(ExtractionTest, AttributeTagsAndServerCellsOfOneRowAreTakenInTheirOrderHoweverMany) {
  // The tags of a row whose attributes rule 2 reads, and the server cells of a row, are gathered
  // before the rules run: a few in the builder, more on the heap. Rows of up to 40 of them give one
  // part each, in page order, through the walk of the stored rows and of the rows kept in memory.
  for (int32_t count : {1, 7, 8, 9, 16, 17, 40}) {
    SCOPED_TRACE(count);
    std::string page = "<p>Go";
    Strings alts;
    for (int32_t k = 0; k < count; ++k) {
      page += "<img alt=\"A" + std::to_string(k) + "\">";
      alts.push_back("8@0:A" + std::to_string(k));
    }
    page += "</p>";
    for (bool kept : {false, true}) {
      SCOPED_TRACE(kept);
      TearDown();
      SetUp();
      ASSERT_TRUE(kept ? ExtractKept(0, page, true) : Extract(0, page));
      const Strings parts = Parts();
      ASSERT_FALSE(parts.empty());
      EXPECT_EQ(parts.front().substr(0, 4), "2:Go");
      EXPECT_EQ(Strings(parts.begin() + 1, parts.end()), alts);
    }
    // The cut gives every server block a row of its own: a row of many is made here from the
    // blocks of a page, each with a marked section whose string gets a part.
    TearDown();
    SetUp();
    std::string code;
    Strings strings;
    for (int32_t k = 0; k < count; ++k) {
      code += "<?php /* +++vexa-on+++ */ $c = \"S" + std::to_string(k) + "\"; ?>";
      strings.push_back("9@2:S" + std::to_string(k));
    }
    ASSERT_TRUE(Prepare(1, code));
    std::vector<int32_t> cells;
    for (int32_t row = 0; row < m_.RowCount(); ++row) {
      const int32_t length = m_.RowLength(row);
      for (int32_t c = 0; c < length; ++c) {
        int32_t cell = 0;
        ASSERT_TRUE(m_.GetCells(row, c, &cell, 1));
        if (T_MarkupRef(&level_, cell).RowType() == parser_sym_ns::RowQuestionBlock) cells.push_back(cell);
      }
    }
    ASSERT_EQ(cells.size(), static_cast<size_t>(count));
    parser_sym_ns::T_SymMatrix one;
    ASSERT_TRUE(one.Create(root, nullptr, "one", 1));
    one.SetLevel(&level_);
    ASSERT_TRUE(one.AppendRow(cells.data(), count));
    EXPECT_TRUE(T_HtmlLevelBuilder::BuildRecords(&table_, &one, 1));
    Strings found;
    for (int32_t part = 0; part < table_.PartCount(); ++part) {
      T_PartRef ref;
      ASSERT_TRUE(ref.LoadPart(&table_, part));
      EXPECT_EQ(ref.row, 0);
      T_SymIterator it;
      it.matrix = &one;
      it.row = 0;
      it.endRow = 1;
      const T_MarkupRef cell = it.FindID(ref.symbol);
      T_AttributeListCursor cursor(&level_, cell.attributes, ref.Argument());
      ASSERT_TRUE(cursor.HasMore());
      const T_AttributeRef argument(&level_, cursor.Current());
      found.push_back(std::to_string(ref.Kind()) + "@" + std::to_string(ref.Argument()) + ":" +
                      Str(level_.Texts().GetString(argument.value, "")));
    }
    EXPECT_EQ(found, strings);
    one.Close();
  }
}

TEST_F(ExtractionTest, UnreadableCellEndsTheWalkAndKeepsEarlierParts) {
  page_ = "<p>First</p>";
  parser_sym_ns::Html_ParsePage(0, &basic_, parser_html_ns::OpenStringInput(page_.c_str()));
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(0)));
  T_SymIterator all;
  all.matrix = &logic_;
  parser_sym_ns::CopyRange(&m_, all);
  const int32_t missing = level_.Markups().RecordCount() + 100;
  ASSERT_TRUE(m_.AppendRow(&missing, 1));
  EXPECT_FALSE(T_HtmlLevelBuilder::BuildRecords(&table_, &m_, 0));
  EXPECT_EQ(Parts(), (Strings{"2:First"}));
}

TEST_F(ExtractionTest, WalkWithoutMemoryKeepsTheFirstPartsWhole) {
  // Fail the 1st, 2nd, ... allocation of the walk over a page of more parts than the walk stores
  // at once: the parts that stay are the first ones of the full walk, each with its one record in
  // use, and no other record stays in use.
  std::string page;
  for (int32_t k = 0; k < 130; ++k) {
    page += "<p>Text " + std::to_string(k) + "</p><img alt=\"A" + std::to_string(k) + "\">";
  }
  ASSERT_TRUE(Extract(0, page));
  const Strings full = Parts();
  ASSERT_EQ(full.size(), 260u);
  bool completed = false;
  bool shortened = false;  // a failure struck the walk
  for (int32_t n = 1; n < 5000 && !completed; ++n) {
    SCOPED_TRACE(n);
    table_.Delete();
    ASSERT_TRUE(table_.Create(root, nullptr, "a-1"));
    Heap_SetFailCountdown(n);
    try {
      (void)T_HtmlLevelBuilder::BuildRecords(&table_, &m_, 0);
    } catch (OutOfMemoryError) {
    }
    completed = Heap_GetFailCountdown() > 0;
    Heap_SetFailCountdown(0);
    const Strings kept = Parts();
    ASSERT_LE(kept.size(), full.size());
    if (kept.size() < full.size()) shortened = true;
    EXPECT_EQ(kept, Strings(full.begin(), full.begin() + static_cast<ptrdiff_t>(kept.size())));
    int32_t inUse = 0;
    for (int32_t record = 1; record <= table_.Records().RecordCount(); ++record) {
      if (table_.Records().UseCount(record) > 0) ++inUse;
    }
    EXPECT_EQ(inUse, table_.PartCount());
    if (completed) {
      EXPECT_EQ(kept, full);
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_TRUE(shortened);
}

TEST_F(ExtractionTest, SplitWithoutMemoryKeepsTheCellWholeOrSplitsItWhole) {
  // Fail the 1st, 2nd, ... allocation of the walk over a marked section: the cell then holds
  // either its one piece, with the texts and records in use as before the walk, or every piece
  // of the split, with the texts and records in use as after a walk without failure.
  // Enough strings that their records take more than one growth of the table.
  std::string code = "a +++vexa-on+++";
  for (int32_t k = 0; k < 20; ++k) code += " s" + std::to_string(k) + "=\"Word " + std::to_string(k) + "\"";
  code += " +++vexa-off+++ b";
  auto uses = [&]() {
    int32_t texts = 0;
    for (int32_t slot = 1; slot <= level_.Texts().SlotCount(); ++slot) texts += std::max(level_.Texts().UseCount(slot), 0);
    int32_t records = 0;
    for (int32_t record = 1; record <= level_.Attributes().RecordCount(); ++record) {
      records += std::max(level_.Attributes().UseCount(record), 0);
    }
    return std::pair{texts, records};
  };
  ASSERT_TRUE(Extract(4, code));
  const Strings split = Pieces(parser_sym_ns::RowArguments);
  ASSERT_EQ(split.size(), 43u);
  const auto splitUses = uses();
  bool completed = false;
  bool kept = false;  // a failure struck the split itself
  for (int32_t n = 1; n < 5000 && !completed; ++n) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    ASSERT_TRUE(Prepare(4, code));
    const Strings whole = Pieces(parser_sym_ns::RowArguments);
    ASSERT_EQ(whole.size(), 1u);
    const auto wholeUses = uses();
    Heap_SetFailCountdown(n);
    try {
      (void)T_HtmlLevelBuilder::BuildRecords(&table_, &m_, 4);
    } catch (OutOfMemoryError) {
    }
    completed = Heap_GetFailCountdown() > 0;
    Heap_SetFailCountdown(0);
    const Strings now = Pieces(parser_sym_ns::RowArguments);
    if (now == split) {
      EXPECT_EQ(uses(), splitUses);
    } else {
      kept = true;
      EXPECT_EQ(now, whole);
      EXPECT_EQ(uses(), wholeUses);
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_TRUE(kept);
}

TEST_F(ExtractionTest, RefusesAMatrixWithoutLevelOrTable) {
  parser_sym_ns::T_SymMatrix loose;
  ASSERT_TRUE(loose.Create(root, nullptr, "loose", 1));
  EXPECT_FALSE(T_HtmlLevelBuilder::BuildRecords(&table_, &loose, 0));
  EXPECT_FALSE(T_HtmlLevelBuilder::BuildRecords(nullptr, &m_, 0));
  EXPECT_FALSE(T_HtmlLevelBuilder::BuildRecords(&table_, nullptr, 0));
  EXPECT_EQ(table_.PartCount(), 0);
}

TEST_F(ExtractionTest, EveryLevelGetsTheSameRecords) {
  ASSERT_TRUE(Extract(1, "<h1>A</h1><img alt=\"B\"><?php /* +++vexa-on+++ */ $c = \"C\"; ?>"));
  const Strings first = Parts();
  // A second level over the same logic rows: the marked cell is split already and stays so.
  parser_sym_ns::T_SymMatrix m2;
  T_PartTable a2;
  ASSERT_TRUE(m2.Create(root, nullptr, "m-2", 1));
  m2.SetLevel(&level_);
  ASSERT_TRUE(a2.Create(root, nullptr, "a-2"));
  T_SymIterator all;
  all.matrix = &logic_;
  parser_sym_ns::CopyRange(&m2, all);
  EXPECT_TRUE(T_HtmlLevelBuilder::BuildRecords(&a2, &m2, 1));
  ASSERT_EQ(a2.PartCount(), table_.PartCount());
  for (int32_t part = 0; part < a2.PartCount(); ++part) {
    T_PartRef one;
    T_PartRef two;
    ASSERT_TRUE(one.LoadPart(&table_, part));
    ASSERT_TRUE(two.LoadPart(&a2, part));
    EXPECT_EQ(one.Record().row, two.Record().row);
    EXPECT_EQ(one.Record().id, two.Record().id);
    EXPECT_EQ(one.Record().flags, two.Record().flags);
    EXPECT_EQ(one.Record().symbol, two.Record().symbol);
  }
  EXPECT_EQ(first, (Strings{"4:A", "8@0:B", "9@2:C"}));
}

// The walk over rows kept in memory finds what the walk over the stored rows finds, for rows of
// one cell and longer ones, attribute texts and split script strings, and every page of kPages;
// rows that do not fit the matrix are not used. The cut's notes answer whether a text has words
// where the parse noted it, the text itself where it did not.
TEST_F(ExtractionTest, ACutIntoAMatrixThatHoldsRowsKeepsNone) {
  const std::string page = "<p>One <b>two</b></p><h1>Three</h1>";
  parser_sym_ns::T_ParsedNames names;
  parser_sym_ns::Html_ParsePage(0, &basic_, parser_html_ns::OpenStringInput(page.c_str()), names);
  T_LogicRows rows;
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(0), names, &rows));
  const int32_t cut = logic_.RowCount();
  ASSERT_GT(cut, 0);
  EXPECT_EQ(rows.cutRows, cut);
  // The same rows given to a second cut, which appends behind the first one's.
  ASSERT_TRUE(T_HtmlLevelBuilder::BuildLogicMatrix(&logic_, &basic_, TagTableForKind(0), names, &rows));
  EXPECT_EQ(logic_.RowCount(), 2 * cut);
  EXPECT_TRUE(rows.cells.empty());
  EXPECT_TRUE(rows.lengths.empty());
  EXPECT_EQ(rows.cutRows, -1);
}

TEST_F(ExtractionTest, RowsKeptFromTheCutGiveThePartsOfTheStoredRows) {
  struct Case {
    int32_t kind;
    std::string page;
  };
  std::vector<Case> cases = {
      {0, "<html><head><title>Titel</title></head><body><h1>Kopf</h1><p>Ein <b>fetter</b> Satz mit <i>mehr</i> "
          "Text.</p><img src=a.png alt=\"Bild\"><input type=submit value=\"Los\"><table title=\"T\"><tr><td>"
          "Zelle</td></tr></table></body></html>"},
      {1, "<p>Text <a href=x title=\"Hinweis\">Link</a> danach</p><?php $a = \"x\"; /* +++vexa-on+++ */ "
          "$t = \"Hello\"; $u = \"\"; /* +++vexa-off+++ */ ?><p>Ende</p>"},
      {2, "<wml><card title=\"Karte\"><do label=\"Weiter\"/><p>Text <b>fett</b></p></card></wml>"},
      {0, ""},
  };
  const size_t own = cases.size();
  for (const PageCase& page : kPages) cases.push_back(Case{page.kind, page.page});
  for (const bool fitting : {true, false}) {
    for (const bool textsNoted : {true, false}) {
      for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        // Rows with an earlier page's room are tried once per page.
        const bool usedRoom = fitting && textsNoted;
        SCOPED_TRACE(c.page + (fitting ? " (fitting rows)" : " (rows that do not fit)") +
                     (textsNoted ? "" : " (texts not noted)"));
        const bool read = Extract(c.kind, c.page);
        const Strings stored = Parts();
        const int32_t logicRows = logic_.RowCount();
        TearDown();
        SetUp();
        if (usedRoom) {
          EXPECT_EQ(ExtractKept(c.kind, c.page, fitting, textsNoted, true), read);
          EXPECT_EQ(logic_.RowCount(), logicRows);
          EXPECT_EQ(Parts(), stored);
          TearDown();
          SetUp();
        }
        EXPECT_EQ(ExtractKept(c.kind, c.page, fitting, textsNoted), read);
        EXPECT_EQ(Parts(), stored);
        if (k < own && !c.page.empty()) {
          EXPECT_FALSE(stored.empty());
        }
        TearDown();
        SetUp();
      }
    }
  }
}

}  // namespace
}  // namespace multilevel_sym_ns
