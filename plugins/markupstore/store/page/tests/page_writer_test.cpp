// page_writer_test.cpp — stored records written back as markup, through strings and page files.
//
// Each table row stores records the way the page builder does, one per row of the basic matrix,
// renders the matrix and compares the markup byte for byte. The file tests write through the
// output filter into a page file in the page's encoding and check that a failed write is reported
// by Close and leaves the old page.
#include "page_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "entity_encoder.h"
#include "lasso_text_output.h"
#include "page_encoding.h"
#include "platform/fault.h"
#include "support/page_writer_fixture.h"
#include "testsupport/scratch_folder.h"
#include "tag_table.h"

namespace parser_sym_ns {
namespace {

namespace fs = std::filesystem;
using parser_html_ns::T_PageOutput;
using parser_html_ns::T_TagTable;

using T_PageWriterTest = PageWriterFixture;

// The entity-encoding output filter over a string sink that fills target.
Owned<T_PageOutput> StringOutput(PString* target) {
  return parser_html_ns::T_EntityEncoder::Create(parser_html_ns::OpenStringOutput(target));
}
using RenderToStringTest = PageWriterFixture;

struct WriterRow {
  const char* what;
  std::vector<WriterRecord> records;
  const char* expected;
};

// Runs each row on a fresh matrix of the fixture's level: the records, each in a row of its own,
// rendered with RenderToString.
class WriterTable : public PageWriterFixture {
 protected:
  void Run(const std::vector<WriterRow>& rows) {
    for (const WriterRow& row : rows) {
      ClearMatrix(&matrix_);
      AppendRows(row.records);
      EXPECT_EQ(PStringText(RenderToString(&matrix_)), row.expected) << row.what;
    }
  }
};

using T_PageWriterRecords = WriterTable;

TEST_F(T_PageWriterRecords, RowTypesAsMarkup) {
  Run({
      {"a text run is entity-encoded", {{RowText, nullptr, "Tom & Jerry <3> \"x\" \xFC\xDF"}},
       "Tom &amp; Jerry &lt;3&gt; &quot;x&quot; &uuml;&szlig;"},
      {"a line feed stays one, other control characters become references", {{RowText, nullptr, "a\nb\x01"}},
       "a\nb&#1;"},
      {"a protected piece passes unchanged", {{RowText, nullptr, "a\x81U2192\x8D b"}}, "a\x81U2192\x8D b"},
      {"a raw attribute and an encoded one",
       {{RowStartTag, "a", nullptr,
         {{AttrRaw, "href", "list.php?a=1&b=<?= $x ?>"}, {AttrEncoded, "title", "A & B <\"\xE4\">"}}}},
       "<a href=\"list.php?a=1&b=<?= $x ?>\" title=\"A &amp; B &lt;&quot;&auml;&quot;&gt;\">"},
      {"an empty attribute list leaves no blank before '>'", {{RowStartTag, "span", nullptr, {}, true}}, "<span>"},
      {"every attribute type",
       {{RowStartTag, "span", nullptr,
         {{AttrName, "hidden", nullptr},
          {AttrRawText, nullptr, "<%=x%>"},
          {AttrEncodedText, nullptr, "a&b"},
          {AttrRaw, "v", "1&2"},
          {AttrEncoded, "alt", ""}}}},
       "<span hidden<%=x%>a&amp;b v=\"1&2\" alt=\"\">"},
      {"an attribute type outside 1 to 5 is skipped",
       {{RowStartTag, "span", nullptr, {{6, "bad", "x"}, {0, "zero", "y"}, {AttrName, "ok", nullptr}}}},
       "<span ok>"},
      {"an end tag gets no attributes", {{RowEndTag, "span", nullptr, {{AttrName, "x", nullptr}}}}, "</span>"},
      {"block tags get line breaks, inline tags none, the output none at its start",
       {{RowStartTag, "p"}, {RowText, nullptr, "x"}, {RowEndTag, "p"}, {RowStartTag, "b"}, {RowText, nullptr, "y"},
        {RowEndTag, "b"}},
       "<p>x</p>\n<b>y</b>"},
      {"a line break takes the place of a blank next to it",
       {{RowText, nullptr, "a"}, {RowEndTag, "p"}, {RowText, nullptr, " b "}, {RowStartTag, "div"}},
       "a</p>\nb \n<div>"},
      {"form fields stand in the line: no break where none stood",
       {{RowText, nullptr, "Menge:"}, {RowStartTag, "input", nullptr, {{AttrEncoded, "name", "m"}}}, {RowText, nullptr, "St\xFC" "ck"},
        {RowStartTag, "select"}, {RowStartTag, "option"}, {RowText, nullptr, "a"}, {RowEndTag, "select"}, {RowStartTag, "textarea"},
        {RowEndTag, "textarea"}, {RowText, nullptr, "x"}},
       "Menge:<input name=\"m\">St&uuml;ck<select>\n<option>a</select><textarea></textarea>x"},
      {"elements the tag table does not know may begin lines of their own",
       {{RowText, nullptr, "a"}, {RowStartTag, "ol"}, {RowStartTag, "li"}, {RowText, nullptr, "b"}, {RowEndTag, "ol"},
        {RowText, nullptr, "c"}, {RowStartTag, "section"}},
       "a\n<ol>\n<li>b</ol>\nc\n<section>"},
      {"a tab is kept", {{RowText, nullptr, "a\tb"}}, "a\tb"},
      {"scripts are not shown: the line they stand in stays a line of its own",
       {{RowStartTag, "meta"}, {RowStartTag, "script"}, {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "x();"}}},
        {RowEndTag, "script"}, {RowStartTag, "p"}, {RowText, nullptr, "a"}, {RowStartTag, "script"}, {RowEndTag, "script"},
        {RowText, nullptr, "b"}},
       "<meta><script>x();</script>\n<p>a<script></script>b"},
      {"two block tags are one line feed apart", {{RowEndTag, "p"}, {RowStartTag, "div"}}, "</p>\n<div>"},
      {"an empty tag breaks only after itself", {{RowEmptyTag, "br"}, {RowText, nullptr, "x"}, {RowEmptyTag, "img", nullptr, {{AttrEncoded, "src", "a.png"}}}},
       "<br/>\nx<img src=\"a.png\"/>"},
      {"an unknown tag keeps its name as stored and gets no breaks",
       {{RowText, nullptr, "a"}, {RowStartTag, "jsp:useBean", nullptr, {{AttrEncoded, "id", "x"}}}, {RowText, nullptr, "b"}},
       "a<jsp:useBean id=\"x\">b"},
      {"a named question block", {{RowQuestionBlock, "php", nullptr, {{AttrRawText, nullptr, "echo $a < 1;"}}}},
       "<?php echo $a < 1;?>"},
      {"a question block without a name gets no blank", {{RowQuestionBlock, nullptr, nullptr, {{AttrRawText, nullptr, "= $x"}}}},
       "<?= $x?>"},
      {"type 9 is written as 8", {{RowQuestionBlockAlt, "xml", nullptr, {{AttrRawText, nullptr, "version=\"1.0\""}}}},
       "<?xml version=\"1.0\"?>"},
      {"percent blocks keep '=', '@' and '--' next to the opening",
       {{RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "@ page import=\"java.util.*\""}}},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "= name"}}},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "-- note --"}}}},
       "<%@ page import=\"java.util.*\"%><%= name%><%-- note --%>"},
      {"code without a name is written as it is stored, a blank in front included",
       {{RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "If x Then"}}},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, " If x Then"}}},
        {RowQuestionBlock, nullptr, nullptr, {{AttrRawText, nullptr, "$x"}}},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, ""}}},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, " "}}},
        {RowPercentBlock}},
       "<%If x Then%><% If x Then%><?$x?><%%><% %><%%>"},
      {"a named block keeps white space behind its name, and gets a blank where the code begins at once",
       {{RowQuestionBlock, "PHP", nullptr, {{AttrRawText, nullptr, "\n  echo 1;\n"}}},
        {RowQuestionBlock, "php", nullptr, {{AttrRawText, nullptr, "\techo 1;"}}},
        {RowQuestionBlock, "xml", nullptr, {{AttrRawText, nullptr, ""}}}},
       "<?PHP\n  echo 1;\n?><?php\techo 1;?><?xml?>"},
      {"a server block asks for a line break, written only where it is not seen",
       {{RowPercentBlock, "x"}, {RowText, nullptr, "t"}, {RowPercentBlock}, {RowStartTag, "p"}}, "<%x%>t<%%>\n<p>"},
      {"a text that is one blank between two server blocks becomes their line break",
       {{RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "@ page x"}}}, {RowText, nullptr, " "},
        {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, " y"}}}, {RowText, nullptr, " z"}},
       "<%@ page x%>\n<% y%> z"},
      {"a blank behind a question block written as read stays a blank",
       {{RowQuestionBlock | RowCodeEndAsRead, nullptr, nullptr, {{AttrRawText, nullptr, "= $a"}}}, {RowText, nullptr, " "},
        {RowQuestionBlock | RowCodeEndAsRead, nullptr, nullptr, {{AttrRawText, nullptr, "= $b"}}}, {RowStartTag, "p"}},
       "<?= $a?> <?= $b?><p>"},
      {"the line end the page had behind a block comes back there",
       {{RowQuestionBlock | RowCodeEndAsRead | RowCodeLineEnd, "php", nullptr, {{AttrRawText, nullptr, " x"}}},
        {RowPercentBlock | RowCodeLineEnd, nullptr, nullptr, {{AttrRawText, nullptr, " y"}}}, {RowComment, nullptr, "c"},
        {RowPercentBlock | RowCodeLineEnd}, {RowText, nullptr, "t"}},
       "<?php x?>\n<% y%>\n<!--c--><%%>\nt"},
      {"a block cut off by the page's end gets no closing delimiter",
       {{RowText, nullptr, "a"}, {RowQuestionBlock | RowCodeEndAsRead | RowCodeCut, "php", nullptr, {{AttrRawText, nullptr, " x;\n"}}}},
       "a<?php x;\n"},
      {"a percent block cut off by the page's end gets no closing delimiter",
       {{RowStartTag, "p"}, {RowPercentBlock | RowCodeCut, nullptr, nullptr, {{AttrRawText, nullptr, "-- x"}}}},
       "<p><%-- x"},
      {"a bracket block writes its text rather than its list",
       {{RowText, nullptr, "a"}, {RowBracketBlock, nullptr, "var:'x'", {{AttrRawText, nullptr, "ignored"}}}, {RowText, nullptr, "b"}},
       "a[var:'x']b"},
      {"a bracket block without text writes its list", {{RowBracketBlock, nullptr, nullptr, {{AttrRawText, nullptr, "c"}}}},
       "[c]"},
      {"raw content without a list writes nothing and asks for no break",
       {{RowText, nullptr, "a"}, {RowArguments}, {RowText, nullptr, "b"}}, "ab"},
      {"raw content is written raw and nothing is added to it; 11 as 10",
       {{RowText, nullptr, "a"}, {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "if (a<b) x();"}}},
        {RowArgumentsAlt, nullptr, nullptr, {{AttrRawText, nullptr, "y&z"}}}, {RowText, nullptr, "b"}},
       "aif (a<b) x();y&zb"},
      {"a comment between texts keeps its body's blanks and gets no line break the texts would show",
       {{RowText, nullptr, "a"}, {RowComment, nullptr, "#include virtual=\"x\" "}, {RowText, nullptr, "b"}},
       "a<!--#include virtual=\"x\" -->b"},
      {"a comment between lines of their own gets its line breaks",
       {{RowEndTag, "p"}, {RowComment, nullptr, "c"}, {RowComment, nullptr, "d"}, {RowStartTag, "p"}},
       "</p>\n<!--c-->\n<!--d-->\n<p>"},
      {"a conditional comment", {{RowComment, nullptr, "[if IE]><p>old</p><![endif]"}}, "<!--[if IE]><p>old</p><![endif]-->"},
      {"no second line feed after a text that ends with one",
       {{RowText, nullptr, "a\n"}, {RowComment, nullptr, "c"}, {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "s\n"}}},
        {RowEndTag, "p"}, {RowText, nullptr, "b"}},
       "a\n<!--c-->s\n</p>\nb"},
      {"inside pre and textarea nothing asks for a line break",
       {{RowStartTag, "PRE"}, {RowText, nullptr, "a"}, {RowComment, nullptr, "c"}, {RowPercentBlock, nullptr, nullptr, {{AttrRawText, nullptr, "= x"}}},
        {RowStartTag, "p"}, {RowEndTag, "pre"}, {RowComment, nullptr, "d"}, {RowStartTag, "textarea"},
        {RowQuestionBlock, "php", nullptr, {{AttrRawText, nullptr, "echo 1;"}}}, {RowEndTag, "textarea"}, {RowText, nullptr, "b"}},
       "<PRE>a<!--c--><%= x%><p></pre>\n<!--d-->\n<textarea><?php echo 1;?></textarea>b"},
      {"an empty pre opens nothing", {{RowEmptyTag, "pre"}, {RowComment, nullptr, "c"}}, "<pre/>\n<!--c-->"},
      {"a comment last is not followed by a line feed", {{RowStartTag, "br"}, {RowComment, nullptr, "c"}}, "<br>\n<!--c-->"},
      {"two comments before anything shown are one line feed apart", {{RowComment, nullptr, "x"}, {RowComment, nullptr, "y"}},
       "<!--x-->\n<!--y-->"},
      {"bang blocks get one mark, triple-bang blocks three", {{RowBangBlock, nullptr, "DOCTYPE html"}, {RowTripleBangBlock, nullptr, "x"}},
       "<!DOCTYPE html>\n<!!!x>"},
      {"records that are not row types are skipped",
       {{RowText, nullptr, "a"}, {0, nullptr, "zero"}, {14, nullptr, "fourteen"}, {255, "p"}, {RowText, nullptr, "b"}},
       "ab"},
      {"a name or text that cannot be found is empty", {{RowStartTag}, {RowText}}, "<>"},
  });
}

TEST_F(T_PageWriterTest, CellsWithoutRecordsAreSkipped) {
  T_SymAppender appender(&matrix_, AppendEachRow);
  appender.Append(Store({RowText, nullptr, "a"}));
  appender.Append(0);
  appender.Append(9999);
  appender.Append(Store({RowText, nullptr, "b"}));
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), "ab");
}

TEST_F(T_PageWriterTest, WriteRangeWalksCellsInRowMajorOrderWithinTheRange) {
  T_SymAppender appender(&matrix_, AppendNewRow);
  for (const char* t : {"a", "b"}) appender.Append(Store({RowText, nullptr, t}));
  appender.NewRow();
  for (const char* t : {"c", "d", "e"}) appender.Append(Store({RowText, nullptr, t}));
  appender.NewRow();
  appender.Append(Store({RowText, nullptr, "f"}));
  ASSERT_EQ(matrix_.RowCount(), 3);

  struct RangeRow {
    int32_t row, column, endRow;
    const char* expected;
  };
  const RangeRow rows[] = {
      {0, 0, -1, "abcdef"}, {1, 0, 2, "cde"}, {1, 1, -1, "def"}, {2, 0, 3, "f"},
      {3, 0, -1, ""},       {1, 0, 1, ""},    {0, 5, 1, ""},     {1, 3, -1, "f"},
  };
  for (const RangeRow& r : rows) {
    T_SymIterator range;
    range.matrix = &matrix_;
    range.row = r.row;
    range.column = r.column;
    range.endRow = r.endRow;
    EXPECT_EQ(PStringText(RenderToString(range)), r.expected) << r.row << "," << r.column << "," << r.endRow;
  }
}

// A row written on its own reads its cells as they are stored: kept with the row's length (short
// rows), read whole (rows in a block of this one-column matrix, into the writer's own room or, for
// a longer row, into memory taken for it), or read one by one; an empty row, cells without a
// record and rows the matrix does not have write nothing.
TEST_F(T_PageWriterTest, WriteRowWritesWhatTheRangeOfTheRowWrites) {
  T_SymAppender appender(&matrix_, AppendNewRow);
  appender.Append(Store({RowText, nullptr, "a"}));
  appender.NewRow();
  for (const char* t : {"b", "c", "d", "e", "f", "g", "h", "i"}) appender.Append(Store({RowText, nullptr, t}));
  appender.NewRow();
  for (const char* t : {"j", "k"}) appender.Append(Store({RowText, nullptr, t}));
  appender.NewRow();
  appender.Append(0);
  appender.Append(9999);
  appender.Append(Store({RowStartTag, "p"}));
  appender.NewRow();
  appender.Append(Store({RowText, nullptr, "gone"}));
  T_SymPosition(&matrix_, 4, 0).ClearRow();
  appender.NewRow();
  std::string longRow;
  for (int i = 0; i < 70; ++i) {
    const std::string text(1, static_cast<char>('A' + i % 26));
    appender.Append(Store({RowText, nullptr, text.c_str()}));
    longRow += text;
  }
  ASSERT_EQ(matrix_.RowCount(), 6);
  const std::string expected[] = {"a", "bcdefghi", "jk", "<p>", "", longRow, ""};
  for (int32_t row = 0; row <= matrix_.RowCount(); ++row) {
    PString out;
    Owned<T_PageOutput> output = StringOutput(&out);
    T_PageOutput* filter = output.get();
    {
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      writer.WriteRow(&matrix_, row);
      filter->Flush();
    }
    T_SymIterator range;
    range.matrix = &matrix_;
    range.row = row;
    range.endRow = row + 1;
    EXPECT_EQ(PStringText(out), PStringText(RenderToString(range))) << row;
    EXPECT_EQ(PStringText(out), expected[row]) << row;
  }
  PString none;
  T_PageWriter writer(StringOutput(&none), T_TagTable::MakeHtml());
  writer.WriteRow(nullptr, 0);
  writer.Close();
  EXPECT_EQ(PStringText(none), "");
}

// One writer reading long rows one after another into the memory it takes for them: a longer row
// than any before, a shorter one after it, and rows around the writer's own room each come out
// with their own cells.
TEST_F(T_PageWriterTest, LongRowsOneAfterAnotherKeepTheirOwnCells) {
  T_SymAppender appender(&matrix_, AppendNewRow);
  const int lengths[] = {70, 65, 150, 64, 400, 66, 129, 401, 3};
  std::string expected;
  int next = 0;
  for (const int length : lengths) {
    for (int i = 0; i < length; ++i, ++next) {
      const std::string text(1, static_cast<char>((next % 3 == 0 ? 'A' : 'a') + next % 26));
      appender.Append(Store({RowText, nullptr, text.c_str()}));
      expected += text;
    }
    appender.NewRow();
  }
  const int32_t rows = matrix_.RowCount();
  ASSERT_EQ(rows, static_cast<int32_t>(std::size(lengths)));
  for (const bool atOnce : {false, true}) {
    PString out;
    Owned<T_PageOutput> output = StringOutput(&out);
    T_PageOutput* filter = output.get();
    {
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      if (atOnce) {
        writer.WriteRows(&matrix_, 0, rows);
      } else {
        for (int32_t row = 0; row < rows; ++row) writer.WriteRow(&matrix_, row);
      }
      filter->Flush();
    }
    EXPECT_EQ(PStringText(out), expected) << (atOnce ? "WriteRows" : "WriteRow");
  }
}

// Rows written a range at a time come out as the same rows written one by one: runs of one-cell
// rows longer than the writer reads at once, broken by longer rows, empty rows and cells without a
// record, with the matrix's rows held (read a run at a time) and not held (row by row).
TEST_F(T_PageWriterTest, WriteRowsWritesWhatEachRowWrites) {
  T_SymAppender appender(&matrix_, AppendNewRow);
  const auto text = [](int i) { return std::string(1, static_cast<char>('a' + i % 26)); };
  const auto oneCellRows = [&](int from, int n) {
    for (int i = from; i < from + n; ++i) {
      appender.Append(Store({RowText, nullptr, text(i).c_str()}));
      appender.NewRow();
    }
  };
  oneCellRows(0, 300);
  for (const char* t : {"X", "Y", "Z"}) appender.Append(Store({RowText, nullptr, t}));
  appender.NewRow();
  oneCellRows(3, 5);
  appender.Append(0);
  appender.NewRow();
  appender.Append(9999);
  appender.NewRow();
  appender.Append(Store({RowStartTag, "p"}));
  appender.NewRow();
  appender.Append(Store({RowText, nullptr, "gone"}));
  appender.NewRow();
  oneCellRows(7, 70);
  const int32_t rows = matrix_.RowCount();
  ASSERT_EQ(rows, 300 + 1 + 5 + 4 + 70);
  T_SymPosition(&matrix_, 309, 0).ClearRow();

  const auto rowByRow = [&](int32_t first, int32_t end) {
    PString out;
    Owned<T_PageOutput> output = StringOutput(&out);
    T_PageOutput* filter = output.get();
    {
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      for (int32_t row = first; row < end; ++row) writer.WriteRow(&matrix_, row);
      filter->Flush();
    }
    return std::string(PStringText(out));
  };
  const auto atOnce = [&](int32_t first, int32_t end) {
    PString out;
    Owned<T_PageOutput> output = StringOutput(&out);
    T_PageOutput* filter = output.get();
    {
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      writer.WriteRows(&matrix_, first, end);
      filter->Flush();
    }
    return std::string(PStringText(out));
  };
  const std::pair<int32_t, int32_t> ranges[] = {{0, rows}, {1, 256}, {255, 258}, {250, 308}, {300, 301},
                                               {305, rows}, {307, 312}, {rows - 1, rows}, {5, 5}, {9, 3}};
  for (const bool held : {false, true}) {
    T_VectorHolds holds;
    if (held) holds.Add(&matrix_.RowVector());
    for (const auto& [first, end] : ranges) {
      EXPECT_EQ(atOnce(first, end), rowByRow(first, end)) << first << ".." << end << (held ? " held" : "");
    }
    const std::string whole = atOnce(0, rows);
    EXPECT_NE(whole.find("lmnXYZdefgh"), std::string::npos) << whole;
    EXPECT_EQ(whole.find("gone"), std::string::npos) << whole;
  }
  PString none;
  T_PageWriter writer(StringOutput(&none), T_TagTable::MakeHtml());
  writer.WriteRows(nullptr, 0, 3);
  writer.Close();
  EXPECT_EQ(PStringText(none), "");
}

// A Lasso page's output keeps the quotes of text; those of an encoded attribute value are
// references whatever the output, since the value stands between double quotes.
TEST_F(T_PageWriterTest, QuotesOfValuesAreReferencesAlsoInLassoPages) {
  const int32_t tag = Store({RowStartTag, "a", nullptr,
                             {{AttrEncoded, "title", "say \"hi\" & go"}, {AttrRawText, nullptr, "[if: $x]"},
                              {AttrName, "selected", nullptr}, {AttrRawText, nullptr, "[/if]"},
                              {AttrRaw, "href", "x.lasso?q=[q]"}}});
  const int32_t text = Store({RowText, nullptr, "\"[x]\" & <y>"});
  auto render = [&](bool lasso) {
    PString target;
    {
      Owned<T_PageOutput> output = StringOutput(&target);
      if (lasso) output = parser_html_ns::T_LassoTextOutput::Create(std::move(output));
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      writer.EmitRow(T_MarkupRef(&level_, tag)).EmitRow(T_MarkupRef(&level_, text));
    }
    return PStringText(target);
  };
  EXPECT_EQ(render(true),
            "<a title=\"say &quot;hi&quot; &amp; go\"[if: $x] selected[/if] href=\"x.lasso?q=[q]\">\"[x]\" &amp; &lt;y&gt;");
  EXPECT_EQ(render(false), "<a title=\"say &quot;hi&quot; &amp; go\"[if: $x] selected[/if] href=\"x.lasso?q=[q]\">"
                           "&quot;[x]&quot; &amp; &lt;y&gt;");
}

TEST_F(T_PageWriterTest, EmptyMatrixAndMissingMatrixGiveTheEmptyString) {
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), "");
  EXPECT_EQ(PStringText(RenderToString(static_cast<T_SymMatrix*>(nullptr))), "");
}

TEST_F(T_PageWriterTest, TheWmlTableDecidesTheBreaksOfWapPages) {
  const int32_t card = Store({RowStartTag, "card"});
  const int32_t text = Store({RowText, nullptr, "x"});
  auto render = [&](Owned<T_TagTable> table) {
    PString target;
    {
      T_PageWriter writer(StringOutput(&target), std::move(table));
      writer.EmitRow(T_MarkupRef(&level_, text)).EmitRow(T_MarkupRef(&level_, card));
    }
    return PStringText(target);
  };
  EXPECT_EQ(render(T_TagTable::MakeWml()), "x\n<card>");
  EXPECT_EQ(render(T_TagTable::MakeHtml()), "x<card>");
  // Without a tag table no tag is known.
  EXPECT_EQ(render(Owned<T_TagTable>()), "x<card>");
}

// A whole page holds a text's last blank back, so that a line break asked for there replaces it; a
// rendering for a host keeps every blank.
TEST_F(T_PageWriterTest, AWholePageLetsALineBreakReplaceABlank) {
  AppendRows({{RowText, nullptr, "a "}, {RowStartTag, "p"}, {RowText, nullptr, "b "}, {RowStartTag, "b"}, {RowText, nullptr, "c "}});
  auto render = [&](bool wholePage) {
    PString target;
    {
      T_PageWriter writer(StringOutput(&target), T_TagTable::MakeHtml());
      writer.SetWholePage(wholePage);
      T_SymIterator all;
      all.matrix = &matrix_;
      writer.WriteRange(all);
      writer.Close();
    }
    return PStringText(target);
  };
  EXPECT_EQ(render(true), "a\n<p>b <b>c");
  EXPECT_EQ(render(false), "a \n<p>b <b>c ");
}

// In a page of a server kind a text in an encoded attribute value never becomes code.
TEST_F(T_PageWriterTest, ServerPagesWriteOpeningsInValuesAsReferences) {
  const int32_t tag = Store({RowStartTag, "a", nullptr,
                             {{AttrEncoded, "title", "${x} #{y} [z] $ # <%"}, {AttrRaw, "href", "${u}"}}});
  auto render = [&](int32_t record, bool server, bool lasso) {
    PString target;
    {
      T_PageWriter writer(StringOutput(&target), T_TagTable::MakeHtml());
      writer.SetServerPage(server, lasso);
      writer.EmitRow(T_MarkupRef(&level_, record));
    }
    return PStringText(target);
  };
  EXPECT_EQ(render(tag, false, false), "<a title=\"${x} #{y} [z] $ # &lt;%\" href=\"${u}\">");
  EXPECT_EQ(render(tag, true, false), "<a title=\"&#36;{x} &#35;{y} [z] $ # &lt;%\" href=\"${u}\">");
  EXPECT_EQ(render(tag, true, true), "<a title=\"&#36;{x} &#35;{y} &#91;z] $ # &lt;%\" href=\"${u}\">");

  // Openings at the edges of a value and beyond its first sixteen characters, next to quotes and
  // to each other.
  const struct {
    const char* value;
    const char* server;  // the value as written in a server page
    const char* lasso;   // ... and in a Lasso page
  } rows[] = {
      {"{x}", "{x}", "{x}"},
      {"${", "&#36;{", "&#36;{"},
      {"$", "$", "$"},
      {"\"${x}\"", "&quot;&#36;{x}&quot;", "&quot;&#36;{x}&quot;"},
      {"$${x}##{y}", "$&#36;{x}#&#35;{y}", "$&#36;{x}#&#35;{y}"},
      {"\"{[", "&quot;{[", "&quot;{&#91;"},
      {"0123456789abcdef${x}", "0123456789abcdef&#36;{x}", "0123456789abcdef&#36;{x}"},
      {"[a]\"0123456789abcdef", "[a]&quot;0123456789abcdef", "&#91;a]&quot;0123456789abcdef"},
      {"0123456789abcde${x}[y]\"", "0123456789abcde&#36;{x}[y]&quot;", "0123456789abcde&#36;{x}&#91;y]&quot;"},
      {"0123456789abcdef0123456789abcdef#{z} & [w]", "0123456789abcdef0123456789abcdef&#35;{z} &amp; [w]",
       "0123456789abcdef0123456789abcdef&#35;{z} &amp; &#91;w]"},
  };
  for (const auto& row : rows) {
    const int32_t record = Store({RowStartTag, "a", nullptr, {{AttrEncoded, "title", row.value}}});
    EXPECT_EQ(render(record, true, false), std::string("<a title=\"") + row.server + "\">") << row.value;
    EXPECT_EQ(render(record, true, true), std::string("<a title=\"") + row.lasso + "\">") << row.value;
  }
}

TEST_F(T_PageWriterTest, SingleOperationsReturnTheWriterAndSkipWhatIsNotThere) {
  const int32_t attr = Store({RowStartTag, "x", nullptr, {{AttrEncoded, "k", "v&"}, {AttrName, "n", nullptr}}});
  const T_MarkupRef tag(&level_, attr);
  PString target;
  {
    T_PageWriter writer(StringOutput(&target), T_TagTable::MakeHtml());
    T_PageWriter& same = writer.WriteAttributes(T_AttributeListCursor(&level_, tag.attributes, 1, -1));
    EXPECT_EQ(&same, &writer);
    writer.WriteAttributes(T_AttributeListCursor(&level_, tag.attributes, 0, 1));
    writer.WriteAttributes(T_AttributeListCursor(&level_, tag.attributes, 0, 0));
    writer.WriteAttributes(T_AttributeListCursor(&level_, 0, 0, -1));
    writer.WriteAttribute(T_AttributeRef(&level_, 0));
    writer.EmitRow(T_MarkupRef(&level_, 0));
    writer.EmitRow(T_MarkupRef());
  }
  EXPECT_EQ(PStringText(target), " n k=\"v&amp;\"");
}

// A writer reads each name once and keeps it: the same slot of four levels holds four names
// (levels past those the writer keeps in itself, one with more slots than its own room for them),
// and a slot that a damaged record names beyond the vector is written as the empty name, every time.
TEST_F(T_PageWriterTest, OneWriterKeepsTheNamesOfEachLevelApart) {
  const int32_t mine = Store({RowStartTag, "p"});
  const char* const otherNames[] = {"b", "i", "u"};
  T_HtmlLevel others[3];
  int32_t theirs[3] = {};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(others[i].Create(root_, nullptr, ("other" + std::to_string(i)).c_str()));
    int32_t fields[5] = {RowStartTag, others[i].Names().Add(otherNames[i]), 0, 0, 0};
    ASSERT_EQ(fields[1], level_.Names().Find("p"));
    if (i == 2) {
      for (int n = 0; n < 100; ++n) ASSERT_NE(others[i].Names().Add(("n" + std::to_string(n)).c_str()), 0);
    }
    theirs[i] = others[i].Markups().New(0, fields, 5);
  }
  int32_t strayFields[5] = {RowEndTag, level_.Names().SlotCount() + 1000, 0, 0, 0};
  const int32_t stray = level_.Markups().New(0, strayFields, 5);
  PString target;
  {
    T_PageWriter writer(StringOutput(&target), T_TagTable::MakeHtml());
    for (int round = 0; round < 2; ++round) {
      writer.EmitRow(T_MarkupRef(&level_, mine));
      for (int i = 0; i < 3; ++i) writer.EmitRow(T_MarkupRef(&others[i], theirs[i]));
      writer.EmitRow(T_MarkupRef(&level_, stray));
    }
  }
  EXPECT_EQ(PStringText(target), "<p><b><i><u></>\n<p><b><i><u></>");
  for (T_HtmlLevel& other : others) other.Close();
}

// The writer puts markup without asking for its output each time: every way in asks first, for
// records of every kind, rows of one cell and a row of many, attribute lists and single attributes.
TEST_F(T_PageWriterTest, WithoutAnOutputNothingIsWritten) {
  const std::vector<WriterAttribute> attributes = {{AttrEncoded, "k", "v&"}, {AttrRaw, "r", "w"}, {AttrName, "n", nullptr}};
  AppendRows({{RowStartTag, "p", nullptr, attributes},
              {RowEmptyTag, "br", nullptr, attributes},
              {RowText, nullptr, "a < b "},
              {RowEndTag, "p"},
              {RowComment, nullptr, " c "},
              {RowBangBlock, nullptr, "DOCTYPE html"},
              {RowTripleBangBlock, nullptr, "x"},
              {RowQuestionBlock, "php", nullptr, {{AttrRawText, nullptr, "echo 1;"}}},
              {RowPercentBlock, nullptr, nullptr, {{AttrEncodedText, nullptr, "= x"}}},
              {RowBracketBlock, nullptr, "lasso"},
              {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "x();"}}}});
  T_SymAppender appender(&matrix_, AppendNewRow);
  for (int i = 0; i < 70; ++i) appender.Append(Store({RowText, nullptr, "t"}));
  appender.NewRow();
  const int32_t rows = matrix_.RowCount();
  const int32_t tag = Store({RowStartTag, "x", nullptr, attributes});
  const T_MarkupRef record(&level_, tag);
  T_PageWriter writer{Owned<T_PageOutput>(), T_TagTable::MakeHtml()};
  for (const bool held : {false, true}) {
    T_VectorHolds holds;
    if (held) holds.Add(&matrix_.RowVector());
    T_SymIterator all;
    all.matrix = &matrix_;
    writer.WriteRange(all);
    writer.WriteRows(&matrix_, 0, rows);
    for (int32_t row = 0; row < rows; ++row) writer.WriteRow(&matrix_, row);
  }
  writer.EmitRow(record);
  writer.WriteAttributes(T_AttributeListCursor(&level_, record.attributes, 0, -1));
  writer.WriteAttribute(T_AttributeRef(&level_, T_AttributeListCursor(&level_, record.attributes, 0, -1).Current()));
  writer.Close();
}

// A row's records are mostly read straight from the held copy of their table, else through a
// reference: rows written with the level's tables held are the rows written without, for records
// of every row type beyond one held window, in rows of one cell and in a long row, and for cells
// that name no record or none at all.
TEST_F(T_PageWriterTest, RecordsReadFromHeldTablesAreThoseReadFromTheTree) {
  // Records enough to fill more than one held window come first.
  for (int i = 0; i < 1100; ++i) {
    const int32_t fields[5] = {RowText, 0, level_.Texts().Add("f"), 0, 0};
    ASSERT_NE(level_.Markups().New(0, fields, 5), 0);
  }
  AppendRows({{RowStartTag, "p", nullptr, {{AttrEncoded, "class", "c"}}},
              {RowText, nullptr, "a < b "},
              {RowEmptyTag, "br"},
              {RowEndTag, "p"},
              {RowComment, nullptr, " c "},
              {RowBangBlock, nullptr, "DOCTYPE html"},
              {RowTripleBangBlock, nullptr, "x"},
              {RowQuestionBlock, "php", nullptr, {{AttrRawText, nullptr, "echo 1;"}}},
              {RowPercentBlock, nullptr, nullptr, {{AttrEncodedText, nullptr, "= x"}}},
              {RowBracketBlock, nullptr, "lasso"},
              {RowStartTag, "script"},
              {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "x();"}}},
              {RowEndTag, "script"},
              {99, "odd", "odd"}});
  T_SymAppender appender(&matrix_, AppendNewRow);
  for (const int32_t cell : {99999, 0}) {
    appender.Append(cell);
    appender.NewRow();
  }
  for (int i = 0; i < 70; ++i) appender.Append(i == 3 ? 99999 : i == 5 ? 0 : Store({RowText, nullptr, i % 2 == 0 ? "e" : "o"}));
  appender.NewRow();
  appender.Append(Store({RowText, nullptr, "end"}));
  appender.NewRow();
  const int32_t rows = matrix_.RowCount();
  const auto write = [&](bool held, bool rowByRow) {
    T_VectorHolds holds;
    if (held) {
      level_.HoldTables(holds);
      holds.Add(&matrix_.RowVector());
    }
    PString out;
    Owned<T_PageOutput> output = StringOutput(&out);
    T_PageOutput* filter = output.get();
    {
      T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
      if (rowByRow) {
        for (int32_t row = 0; row < rows; ++row) writer.WriteRow(&matrix_, row);
      } else {
        writer.WriteRows(&matrix_, 0, rows);
      }
      filter->Flush();
    }
    return std::string(PStringText(out));
  };
  const std::string rendered = PStringText(RenderToString(&matrix_));
  EXPECT_NE(rendered.find("<p class=\"c\">a &lt; b"), std::string::npos) << rendered;
  EXPECT_NE(rendered.find("eoeoeoeo"), std::string::npos) << rendered;
  for (const bool rowByRow : {false, true}) {
    EXPECT_EQ(write(false, rowByRow), rendered) << rowByRow;
    EXPECT_EQ(write(true, rowByRow), rendered) << rowByRow;
  }
}

// The attributes of a list are mostly read straight from the held copy of their table, else
// through a reference: a page written with the level's tables held is the page written without,
// for attributes of every type (one no type names among them), in lists of one, a few, the most
// read at once and more, with records beyond one held window, and with elements that name no
// record or none at all.
TEST_F(T_PageWriterTest, AttributesReadFromHeldTablesAreThoseReadFromTheTree) {
  // Records enough to fill more than one held window come first.
  for (int i = 0; i < 1100; ++i) {
    const int32_t fields[3] = {AttrName, level_.Names().Add("f"), 0};
    ASSERT_NE(level_.Attributes().New(0, fields, 3), 0);
  }
  const std::vector<WriterAttribute> everyType = {{AttrEncoded, "e", "v<&\"w\""}, {AttrRaw, "r", "x&y"},
                                                  {AttrName, "n", nullptr},        {AttrRawText, nullptr, "raw"},
                                                  {AttrEncodedText, nullptr, " a&b"}, {7, "odd", "7"},
                                                  {AttrEncoded, nullptr, "no name"}, {AttrEncoded, "empty", ""}};
  std::vector<WriterAttribute> many;
  for (int i = 0; i < 17; ++i) many.push_back({AttrEncoded, "m", i % 2 == 0 ? "even" : "odd"});
  std::vector<WriterRecord> records = {{RowStartTag, "a", nullptr, {{AttrEncoded, "href", "#top"}}},
                                       {RowEmptyTag, "img", nullptr, everyType},
                                       {RowStartTag, "p", nullptr, {many.begin(), many.begin() + 16}},
                                       {RowStartTag, "div", nullptr, many},
                                       {RowStartTag, "b", nullptr, {{AttrRaw, "k", "v"}, {AttrName, "checked", nullptr}}}};
  AppendRows(records);
  // The last tag's list gets an element naming no record, one naming none, then a record again.
  int32_t lastCell = 0;
  ASSERT_TRUE(matrix_.GetCells(matrix_.RowCount() - 1, 0, &lastCell, 1));
  const T_MarkupRef last(&level_, lastCell);
  ASSERT_NE(last.attributes, 0);
  T_AttributeListCursor cursor(&level_, last.attributes, 2, -1);
  const int32_t again = T_AttributeListCursor(&level_, last.attributes, 0, -1).Current();
  ASSERT_TRUE(cursor.Put(99999));
  ASSERT_TRUE(cursor.Put(0));
  ASSERT_TRUE(cursor.Put(level_.Attributes().AddRef(again)));
  const std::string fromTree = PStringText(RenderToString(&matrix_));
  EXPECT_NE(fromTree.find("<b k=\"v\" checked k=\"v\">"), std::string::npos) << fromTree;
  EXPECT_NE(fromTree.find(" e=\"v&lt;&amp;&quot;w&quot;\" r=\"x&y\" nraw a&amp;b =\"no name\" empty=\"\""),
            std::string::npos)
      << fromTree;
  T_VectorHolds holds;
  level_.HoldTables(holds);
  ASSERT_TRUE(level_.Attributes().records.IsHeld());
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), fromTree);
}

// A tag's list is written from one reading of its row when the row is inline and short, else
// through the list cursor: the attributes come out the same around the inline width of the lists
// and the room read at once.
TEST_F(T_PageWriterTest, AttributeListsOfAnyLengthAreWrittenWhole) {
  for (const int count : {1, 2, 4, 5, 15, 16, 17, 40}) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) {
      names.push_back("a" + std::to_string(i));
      values.push_back("v" + std::to_string(i));
    }
    std::vector<WriterAttribute> attributes;
    std::string expected;
    for (int i = 0; i < count; ++i) {
      attributes.push_back({AttrEncoded, names[static_cast<size_t>(i)].c_str(), values[static_cast<size_t>(i)].c_str()});
      expected += " " + names[static_cast<size_t>(i)] + "=\"" + values[static_cast<size_t>(i)] + "\"";
    }
    ClearMatrix(&matrix_);
    AppendRows({{RowStartTag, "p", nullptr, attributes}, {RowEmptyTag, "br", nullptr, attributes}});
    EXPECT_EQ(PStringText(RenderToString(&matrix_)), "<p" + expected + "><br" + expected + "/>") << count;
  }
}

// The writer keeps the names it read, and the markup made of them, in room that grows: names
// written after it grew, and the ones read before, come out whole.
TEST_F(T_PageWriterTest, ManyLongNamesComeOutWhole) {
  std::vector<std::string> names;
  for (int i = 0; i < 120; ++i) names.push_back("x" + std::to_string(i) + std::string(static_cast<size_t>(i % 40), 'n'));
  std::vector<WriterRecord> records;
  std::string expected;
  for (const std::string& name : names) {
    records.push_back({RowStartTag, name.c_str()});
    expected += "<" + name + ">";
  }
  // The first names once more, after the room grew.
  for (size_t i = 0; i < 5; ++i) {
    records.push_back({RowEndTag, names[i].c_str()});
    expected += "</" + names[i] + ">";
  }
  AppendRows(records);
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), expected);
}

// The writers of a thread share the short names they meet, up to a number of names and of
// characters; past that, and for longer names, each writer keeps its own. Either way a name comes
// out as stored, as a tag and as an attribute, from the first writer and from the next one, which
// finds the names the first shared; and a shared name breaks lines as one kept by its writer.
// Each case runs in a process of its own under CTest, so that it meets the bound it is about
// (a thread's shared names are never given back).
struct SharedNamesCase {
  const char* what;
  const char* stem;
  int count;
  size_t length;
};

class SharedNamesTest : public PageWriterFixture, public ::testing::WithParamInterface<SharedNamesCase> {};

TEST_P(SharedNamesTest, NamesComeOutAsStored) {
  // Names differing in case only are different names, judged alike.
  std::vector<WriterRecord> records;
  for (const char* name : {"p", "P", "Div", "div", "DIV", "b", "B"}) {
    records.push_back({RowStartTag, name});
    records.push_back({RowText, nullptr, "x"});
  }
  AppendRows(records);
  for (int writer = 0; writer < 2; ++writer) {
    EXPECT_EQ(PStringText(RenderToString(&matrix_)), "<p>x\n<P>x\n<Div>x\n<div>x\n<DIV>x<b>x<B>x") << "writer " << writer;
  }

  const SharedNamesCase& c = GetParam();
  std::vector<std::string> names;
  for (int i = 0; i < c.count; ++i) {
    std::string name = c.stem + std::to_string(i);
    name.resize(std::max(c.length, name.size()), 'n');
    names.push_back(name);
  }
  ClearMatrix(&matrix_);
  records.clear();
  std::string expected;
  for (const std::string& name : names) {
    records.push_back({RowStartTag, name.c_str(), nullptr, {{AttrName, name.c_str(), nullptr}}});
    expected += "<" + name + " " + name + ">";
  }
  for (size_t i = 0; i < 5; ++i) {
    records.push_back({RowEndTag, names[i].c_str()});
    expected += "</" + names[i] + ">";
  }
  AppendRows(records);
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), expected);
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), expected) << "(next writer)";
}

INSTANTIATE_TEST_SUITE_P(Bounds, SharedNamesTest,
                         testing::Values(SharedNamesCase{"MoreShortNamesThanAreShared", "s", 700, 4},
                                         SharedNamesCase{"LongestSharedNamesPastTheSharedRoom", "l", 300, 32},
                                         SharedNamesCase{"NamesOneLongerThanShared", "t", 20, 33}),
                         [](const testing::TestParamInfo<SharedNamesCase>& info) { return std::string(info.param.what); });

// A shared name is found by its words (its first and last characters, as many as fit): names of
// one length that differ in a single character, wherever it stands, are different names, each
// written as stored by the writer that shares it and by the next one, which finds it shared.
TEST_F(T_PageWriterTest, SharedNamesDifferingInOneCharacterStayApart) {
  std::vector<std::string> names;
  for (size_t length = 1; length <= 32; ++length) {
    std::string base;
    for (size_t k = 0; k < length; ++k) base.push_back(static_cast<char>('a' + (k * 7 + length) % 26));
    names.push_back(base);
    for (const size_t at : {size_t{0}, length / 2, length - 1, length / 3, (2 * length) / 3}) {
      std::string other = base;
      other[at] = 'Z';
      if (std::find(names.begin(), names.end(), other) == names.end()) names.push_back(other);
    }
  }
  std::vector<WriterRecord> records;
  std::string expected;
  for (const std::string& name : names) {
    records.push_back({RowStartTag, name.c_str()});
    expected += "<" + name + ">";
  }
  AppendRows(records);
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), expected);
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), expected) << "(next writer)";
}

TEST_F(T_PageWriterTest, RenderingLeavesTheLevelUnchanged) {
  AppendRows({{RowStartTag, "p", nullptr, {{AttrEncoded, "class", "c"}}}, {RowText, nullptr, "t"}, {RowEndTag, "p"}});
  std::vector<int32_t> before;
  for (int32_t r = 1; r <= level_.Markups().RecordCount(); ++r) before.push_back(level_.Markups().UseCount(r));
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), "<p class=\"c\">t</p>");
  EXPECT_EQ(PStringText(RenderToString(&matrix_)), "<p class=\"c\">t</p>");
  for (int32_t r = 1; r <= level_.Markups().RecordCount(); ++r) EXPECT_EQ(level_.Markups().UseCount(r), before[r - 1]);
}

// ---------------------------------------------------------------------------------------------
// Page files
// ---------------------------------------------------------------------------------------------

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class PageWriterFiles : public PageWriterFixture {
 protected:
  void SetUp() override {
    PageWriterFixture::SetUp();
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    PageWriterFixture::TearDown();
  }
  // Writes the whole matrix into the file in the encoding and closes it.
  void WritePage(const std::string& name, const parser_html_ns::T_PageEncoding& encoding) {
    Owned<parser_html_ns::T_ByteSink> sink = parser_html_ns::OpenFileOutput(name.c_str(), encoding);
    ASSERT_TRUE(sink);
    T_PageWriter writer(parser_html_ns::T_EntityEncoder::Create(std::move(sink)), T_TagTable::MakeHtml());
    T_SymIterator all;
    all.matrix = &matrix_;
    writer.WriteRange(all);
    writer.Close();
  }
  vexa_testing::ScratchFolder scratch_{"vexa-writer"};
  const fs::path& dir_ = scratch_.Path();
};

TEST_F(PageWriterFiles, ThePageIsWrittenInItsOwnEncoding) {
  // Text: a euro sign (a Windows-1252 byte with no entity name), an umlaut (an entity name) and a
  // character that Windows-1252 lacks (a protected piece); a raw script keeps its umlaut.
  AppendRows({{RowText, nullptr, "\x80 \xFC \x81U2192\x8D"},
              {RowArguments, nullptr, nullptr, {{AttrRawText, nullptr, "s='\xFC';"}}}});
  const struct {
    parser_html_ns::T_PageEncoding encoding;
    std::string bytes;
  } rows[] = {
      {parser_html_ns::T_PageEncoding::Utf8(), "\xE2\x82\xAC &uuml; \xE2\x86\x92s='\xC3\xBC';"},
      {parser_html_ns::T_PageEncoding::Utf8Bom(), "\xEF\xBB\xBF\xE2\x82\xAC &uuml; \xE2\x86\x92s='\xC3\xBC';"},
      {parser_html_ns::T_PageEncoding(), "\x80 &uuml; &#8594;s='\xFC';"},
      {parser_html_ns::T_PageEncoding::FromLabel("koi8-r"), "&#8364; &uuml; &#8594;s='&#252;';"},
  };
  for (const auto& row : rows) {
    const std::string name = (dir_ / "page.html").string();
    WritePage(name, row.encoding);
    EXPECT_EQ(ReadBytes(name), row.bytes) << row.encoding.StoredName();
  }
}

TEST_F(PageWriterFiles, AFailedWriteIsReportedByCloseAndKeepsTheOldPage) {
  // Enough text that the filter hands several buffers to the sink.
  const std::string text(20000, 'x');
  AppendRows({{RowText, nullptr, text.c_str()}, {RowComment, nullptr, "c"}});
  const std::string name = (dir_ / "page.html").string();
  const struct {
    PlatCall call;
    int32_t nth;
  } faults[] = {{PlatCall::Write, 1}, {PlatCall::Fsync, 1}, {PlatCall::Rename, 1}};
  for (const auto& fault : faults) {
    {
      std::ofstream old(name, std::ios::binary | std::ios::trunc);
      old << "old page";
    }
    Plat_FaultReset();
    Plat_FailNth(fault.call, fault.nth, PlatFault::NoSpace);
    bool reported = false;
    try {
      WritePage(name, parser_html_ns::T_PageEncoding::Utf8());
    } catch (parser_html_ns::html_error_type e) {
      reported = true;
      EXPECT_EQ(e, parser_html_ns::HTML_ERROR_WRITE);
    }
    Plat_FaultReset();
    EXPECT_TRUE(reported) << static_cast<int>(fault.call);
    EXPECT_EQ(ReadBytes(name), "old page") << static_cast<int>(fault.call);
  }
  // Nothing but the page is left in the folder.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
  // Without a fault the new page replaces the old one.
  WritePage(name, parser_html_ns::T_PageEncoding::Utf8());
  EXPECT_EQ(ReadBytes(name), text + "<!--c-->");
}

}  // namespace
}  // namespace parser_sym_ns
