// line_conversion_test.cpp — rows into inline elements, elements into lines and rows, and back.
//
// Rows are built from tokens in a private page level (text_part_fixture.h); elements are checked
// through a short description of each (its record's token, its context, its flags), lines through
// their notation. Every test that writes records ends by clearing its matrices and checking that
// every record, name and text of the level is free again, so a reference taken or given back once
// too often shows up.
#include "line_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_part_fixture.h"

namespace multilevel_sym_ns {
namespace {

using parser_sym_ns::Tokens;

class LineConversionTest : public parser_sym_ns::TextPartFixture {
 protected:
  // "token[context tokens]" for each element ("tokenendtoken[...]" for an element that holds
  // nothing, "...!token" for an end tag ending that open tag), "BR" for a line break ("BR[...]"
  // when it has its place); "=N" appended for a number other than -1.
  std::string Describe(T_InlineElementList& list) {
    std::string out;
    for (auto p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      const T_InlineElement& e = T_InlineElementList::Value(p);
      if (!out.empty()) out += ' ';
      out += e.lineBreak ? "BR" : Token(e.symbol.index);
      if (e.endTag.index != 0) out += Token(e.endTag.index);
      if (!e.lineBreak || e.placed) out += "[" + ContextText(e.context) + "]";
      if (e.closes.index != 0) out += "!" + Token(e.closes.index);
      if (e.number != -1) out += "=" + std::to_string(e.number);
    }
    return out;
  }
  std::string ContextText(const T_MarkupContext& context) {
    std::string out;
    for (auto c = context.Begin(); !T_MarkupContext::IsEnd(c); c = c->succ) {
      if (!out.empty()) out += ',';
      out += Token(T_MarkupContext::Value(c).index);
    }
    return out;
  }

  // The elements of a row made of the tokens.
  std::string ReadRowOf(const Tokens& tokens) {
    parser_sym_ns::T_SymMatrix* m = NewMatrix(("m" + std::to_string(matrixCount_++)).c_str());
    Fill(m, {Records(tokens)});
    std::string result;
    {
      T_InlineElementList list(&level_);
      T_RowElementReader reader(list);
      reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
      result = Describe(list);
    }
    EXPECT_TRUE(parser_sym_ns::ClearMatrix(m));
    return result;
  }

  // The tokens of a row made of the tokens, walked into elements and written into a new row (the
  // walk's open tags left open at its end when keepOpen is set); whether the writer wrote anything.
  Tokens Rewritten(const Tokens& tokens, bool keepOpen, bool* wroteAny = nullptr) {
    parser_sym_ns::T_SymMatrix* source = NewMatrix(("s" + std::to_string(matrixCount_)).c_str());
    parser_sym_ns::T_SymMatrix* target = NewMatrix(("t" + std::to_string(matrixCount_++)).c_str());
    Fill(source, {Records(tokens)});
    Fill(target, {{}});
    {
      T_InlineElementList list(&level_);
      T_RowElementReader reader(list);
      reader.ReadRow(parser_sym_ns::T_SymIterator{source, 0, 0, 1, -1});
      T_RowElementWriter writer(nullptr);
      if (keepOpen) writer.SetEndContext(&reader.OpenTags());
      writer.WriteElements(list.Begin(), list.End(),
                           parser_sym_ns::T_SymAppender(target, parser_sym_ns::AppendLastRow, 0, -1));
      if (wroteAny != nullptr) *wroteAny = writer.WroteAny();
    }
    const Tokens written = RowTokens(target, 0);
    EXPECT_TRUE(parser_sym_ns::ClearMatrix(source));
    EXPECT_TRUE(parser_sym_ns::ClearMatrix(target));
    return written;
  }

  int matrixCount_ = 0;
};

using T_RowElementReaderTest = LineConversionTest;
using NewLineFromElementsTest = LineConversionTest;
using T_RowElementWriterTest = LineConversionTest;
using T_LineElementReaderTest = LineConversionTest;
using RecordsEqualTest = LineConversionTest;

TEST_F(T_RowElementReaderTest, GivesEachTextAndStandAloneTagItsOpenTags) {
  struct Row {
    const char* what;
    Tokens row;
    std::string elements;
  };
  const Row table[] = {
      {"text around a bold run", {"A", "<b>", "B", "</b>", "C"}, "A[] B[<b>] C[]"},
      // As in a browser, b nests in b: one end tag closes the inner one.
      {"b inside b", {"<b>", "<b>", "X", "</b>", "Y"}, "X[<b>,<b>] Y[<b>]"},
      {"span nests", {"<span>", "<span>", "X"}, "X[<span>,<span>]"},
      // End tags of nothing the row opened stand where they are.
      {"end tag never opened", {"</b>", "X"}, "</b>[] X[]"},
      {"end tag of an unpaired tag", {"<b>", "X", "</p>", "Y"}, "X[<b>] </p>[<b>] Y[<b>]"},
      // An end tag of an element holding others ends it alone; the others stay open.
      {"tags closed in the wrong order", {"<b>", "<i>", "X", "</b>", "Y", "</i>"}, "X[<b>,<i>] </b>[<b>,<i>]!<b> Y[<i>]"},
      // The tags inside the ended one are still found by their own end tags, also one of the name of
      // a tag further out.
      {"three closed in the wrong order", {"<b>", "<i>", "<u>", "X", "</b>", "Y", "</u>", "Z", "</i>", "W"},
       "X[<b>,<i>,<u>] </b>[<b>,<i>,<u>]!<b> Y[<i>,<u>] Z[<i>] W[]"},
      {"a name inside and outside the ended tag", {"<i>", "<b>", "<i>", "X", "</b>", "Y", "</i>", "Z", "</i>", "W"},
       "X[<i>,<b>,<i>] </b>[<i>,<b>,<i>]!<b> Y[<i>,<i>] Z[<i>] W[]"},
      {"unknown tag stays open until its end tag", {"<foo>", "X", "</foo>", "Y"}, "X[<foo>] Y[]"},
      {"a tag closed in itself stands alone", {"<foo/>", "X"}, "<foo/>[] X[]"},
      // Elements that hold nothing are one piece of markup each, in the tags open around them.
      {"an element holding nothing", {"A", "<a>", "</a>", "B"}, "A[] <a></a>[] B[]"},
      {"nothing inside something", {"<i>", "<b>", "</b>", "</i>"}, "<b></b>[<i>]"},
      {"br in any case is a line break, never a context", {"<b>", "X", "<BR>", "<br/>", "Y"},
       "X[<b>] BR[<b>] BR[<b>] Y[<b>]"},
      {"a break after a closed tag", {"<em>", "X", "</em>", "<br>", "Y"}, "X[<em>] BR[] Y[]"},
      {"stand-alone image in its context", {"<a>", "<img/>", "</a>", "<img>"}, "<img/>[<a>] <img>[]"},
      {"comments add nothing", {"<!--c-->", "X"}, "X[]"},
      {"empty row", {}, ""},
  };
  for (const Row& row : table) {
    EXPECT_EQ(ReadRowOf(row.row), row.elements) << row.what;
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(T_RowElementReaderTest, KeptTagsTakeAReferenceOfTheirOwn) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  const parser_sym_ns::Ints cells = Records({"<b>", "X", "</b>", "<img/>"});
  Fill(m, {cells});
  {
    T_InlineElementList kept(&level_);
    T_RowElementReader reader(kept);
    reader.ReadKeptTags(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
    EXPECT_EQ(Describe(kept), "<b>[] <img/>[]");
    EXPECT_EQ(MarkupUses(cells[0]), 2);
    EXPECT_EQ(MarkupUses(cells[3]), 2);
    EXPECT_EQ(MarkupUses(cells[1]), 1);
    // The records outlive the row they came from.
    ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
    EXPECT_EQ(MarkupUses(cells[0]), 1);
    EXPECT_EQ(Token(cells[0]), "<b>");
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(NewLineFromElementsTest, EnclosesEveryNumberedText) {
  struct Row {
    const char* what;
    Tokens row;
    std::vector<int32_t> numbers;
    std::string line;
  };
  const Row table[] = {
      {"two texts of one number", {"A", "B"}, {5, 5}, "<5 'A' 5> <5 'B' 5>"},
      {"one unnumbered text", {"A"}, {0}, "'A'"},
      {"unnumbered texts merge", {"A", "B"}, {0, 0}, "'AB'"},
      {"stand-alone tag keeps the group open", {"A", "<img/>", "B"}, {3, 7, 0}, "<3 'A' #7 3> 'B'"},
      {"line break closes the group", {"A", "<br>", "B"}, {3, 0, 3}, "<3 'A' 3> BR <3 'B' 3>"},
      {"group open at the end is closed", {"A", "B"}, {0, 4}, "'A' <4 'B' 4>"},
      {"empty list", {}, {}, ""},
  };
  for (const Row& row : table) {
    parser_sym_ns::T_SymMatrix* m = NewMatrix(row.what);
    Fill(m, {Records(row.row)});
    {
      T_InlineElementList list(&level_);
      T_RowElementReader reader(list);
      reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
      size_t i = 0;
      for (auto p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
        T_InlineElementList::Value(p).number = row.numbers.at(i++);
      }
      parser_sym_ns::T_SymBlockPtr line = NewLineFromElements(list);
      ASSERT_TRUE(line);
      EXPECT_EQ(LineText(*line), row.line) << row.what;
    }
    ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(NewLineFromElementsTest, KeepsProtectedPiecesWhole) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  Fill(m, {Records({"a\x81U2192\x8D" "b", "c"})});
  {
    T_InlineElementList list(&level_);
    T_RowElementReader reader(list);
    reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
    for (auto p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) T_InlineElementList::Value(p).number = 0;
    parser_sym_ns::T_SymBlockPtr line = NewLineFromElements(list);
    // The piece stays a symbol of its own; the texts on either side merge only up to it.
    EXPECT_EQ(LineText(*line), "'a' P 'bc'");
    EXPECT_EQ(parser_sym_ns::Str(parser_sym_ns::T_SymText::ToString(line->At(1))), "\x81U2192\x8D");
  }
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(T_RowElementWriterTest, OpensAndClosesTheTagsOfTheContexts) {
  struct Row {
    const char* what;
    Tokens row;
    Tokens written;
  };
  const Row table[] = {
      {"text in bold", {"<b>", "X", "</b>"}, {"<b>", "X", "</b>"}},
      {"bold run between texts", {"A", "<b>", "B", "</b>", "C"}, {"A", "<b>", "B", "</b>", "C"}},
      {"unclosed tag is closed at the end", {"<i>", "X"}, {"<i>", "X", "</i>"}},
      {"nested tags close innermost first", {"<b>", "<i>", "X", "</i>", "</b>", "Y"},
       {"<b>", "<i>", "X", "</i>", "</b>", "Y"}},
      {"image keeps its context", {"<a>", "<img/>", "</a>"}, {"<a>", "<img/>", "</a>"}},
      {"line breaks stay where they are", {"<b>", "X", "<br>", "Y", "</b>"}, {"<b>", "X", "<br>", "Y", "</b>"}},
      {"a tag closes before a break", {"A", "<em>", "X", "</em>", "<br>", "Y"}, {"A", "<em>", "X", "</em>", "<br>", "Y"}},
      {"one tag on both sides of a break", {"<em>", "X", "</em>", "<br/>", "<em>", "Y", "</em>"},
       {"<em>", "X", "</em>", "<br/>", "<em>", "Y", "</em>"}},
      {"two neighbours of one tag", {"A", "<b>", "X", "</b>", "<b>", "Y", "</b>", "Z"},
       {"A", "<b>", "X", "</b>", "<b>", "Y", "</b>", "Z"}},
      {"a nested tag of the same name", {"<em>", "A", "<em>", "X", "</em>", "B", "</em>"},
       {"<em>", "A", "<em>", "X", "</em>", "B", "</em>"}},
      {"tags closed in the wrong order", {"<b>", "<i>", "X", "</b>", "Y", "</i>"}, {"<b>", "<i>", "X", "</b>", "Y", "</i>"}},
      {"an element holding nothing", {"A", "<a>", "</a>", "B"}, {"A", "<a>", "</a>", "B"}},
      {"an end tag of nothing the row opened", {"X", "</b>", "Y"}, {"X", "</b>", "Y"}},
      {"a tag closed in itself", {"A", "<foo/>", "X"}, {"A", "<foo/>", "X"}},
      {"comments are not elements", {"<!--c-->"}, {""}},
      {"nothing to write gives one empty text", {}, {""}},
  };
  for (const Row& row : table) {
    bool wroteAny = false;
    EXPECT_EQ(Rewritten(row.row, false, &wroteAny), row.written) << row.what;
    EXPECT_TRUE(wroteAny || row.written == Tokens{""}) << row.what;
  }
  EXPECT_TRUE(AllFree());
}

// The tags a row leaves open go on into the rows after it: written again, it leaves them open.
TEST_F(T_RowElementWriterTest, LeavesOpenWhatTheEndContextHolds) {
  struct Row {
    const char* what;
    Tokens row;
  };
  const Row table[] = {
      {"a text left in bold", {"<b>", "Hello "}},
      {"a form opened at the end", {"Enter it:", "<form>"}},
      {"a tag never closed", {"Hello", "<spacer>", "world"}},
      {"two levels, one closed", {"<b>", "<i>", "x", "</i>", "y"}},
  };
  for (const Row& row : table) EXPECT_EQ(Rewritten(row.row, true), row.row) << row.what;
  EXPECT_TRUE(AllFree());
}

TEST_F(T_RowElementWriterTest, TakesTheRecordsOfKeptTagsByTheirIds) {
  parser_sym_ns::T_SymMatrix* source = NewMatrix("s");
  parser_sym_ns::T_SymMatrix* target = NewMatrix("t");
  const parser_sym_ns::Ints cells = Records({"<b>", "X", "</b>", "<img/>"});
  Fill(source, {cells});
  // A former b with the same id but other attributes: the written row takes that record.
  const int32_t list = NewList({NewAttribute(parser_sym_ns::AttrEncoded, "class", "k")});
  const int32_t former = NewMarkup(parser_sym_ns::RowStartTag, "b", nullptr, list, parser_sym_ns::T_MarkupRef(&level_, cells[0]).id);
  Fill(target, {{former}});
  {
    T_InlineElementList elements(&level_);
    T_RowElementReader reader(elements);
    reader.ReadRow(parser_sym_ns::T_SymIterator{source, 0, 0, 1, -1});
    T_InlineElementList kept(&level_);
    T_RowElementReader keptReader(kept);
    keptReader.ReadKeptTags(parser_sym_ns::T_SymIterator{target, 0, 0, 1, -1});
    parser_sym_ns::T_SymPosition(target, 0, 0).ClearRow();
    T_RowElementWriter writer(&kept);
    writer.WriteElements(elements.Begin(), elements.End(),
                         parser_sym_ns::T_SymAppender(target, parser_sym_ns::AppendLastRow, 0, -1));
  }
  const parser_sym_ns::Rows rows = RowsOf(target);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 4u);
  EXPECT_EQ(rows[0][0], former);
  EXPECT_EQ(rows[0][1], cells[1]);
  EXPECT_EQ(rows[0][3], cells[3]);
  EXPECT_EQ(MarkupUses(former), 1);
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(source));
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(target));
  EXPECT_TRUE(AllFree());
}

TEST_F(T_LineElementReaderTest, ReadingALineBackRestoresItsElements) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  Fill(m, {Records({"A", "<b>", "B", "<img/>", "</b>", "<br>", "C", "<i>", "D", "</i>"})});
  {
    T_InlineElementList reference(&level_);
    T_RowElementReader reader(reference);
    reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
    const int32_t numbers[] = {0, 2, 3, 0, 0, 4};
    int i = 0;
    for (auto p = reference.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      T_InlineElementList::Value(p).number = numbers[i++];
    }
    parser_sym_ns::T_SymBlockPtr line = NewLineFromElements(reference);
    EXPECT_EQ(LineText(*line), "'A' <2 'B' #3 2> BR 'C' <4 'D' 4>");

    T_InlineElementList back(&level_);
    T_LineElementReader lineReader(reference, back);
    lineReader.ReadLine(*line);
    EXPECT_EQ(Describe(back), "A[]=0 B[<b>]=2 <img/>[<b>]=3 BR[]=0 C[]=0 D[<i>]=4");
    // Every numbered reference element was used once, and the line break as the first break;
    // unnumbered texts all match the first plain element, so C stays unmarked.
    const int expectedMarks[] = {1, 1, 1, 1, 0, 1};
    i = 0;
    for (auto p = reference.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      EXPECT_EQ(T_InlineElementList::Value(p).marked, expectedMarks[i++]) << Token(T_InlineElementList::Value(p).symbol.index);
    }
    // The new texts are records of their own, owned by the elements; the line break is the
    // reference's own record (its attributes kept).
    for (auto p = back.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      const T_InlineElement& e = T_InlineElementList::Value(p);
      EXPECT_EQ(e.owned != 0, e.IsText());
    }
  }
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

// Breaks of a line are the reference's breaks in their order; one more is a new "br" without a
// place of its own.
TEST_F(T_LineElementReaderTest, BreaksAreTheReferencesBreaksInOrder) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  const parser_sym_ns::Ints cells = Records({"<em>", "A", "<br>", "B", "</em>", "<br/>", "C"});
  Fill(m, {cells});
  {
    T_InlineElementList reference(&level_);
    T_RowElementReader reader(reference);
    reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
    for (auto p = reference.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) T_InlineElementList::Value(p).number = 0;
    parser_sym_ns::T_SymBlockPtr line = MakeLine("'x' BR 'y' BR 'z' BR 'w'");
    T_InlineElementList back(&level_);
    T_LineElementReader lineReader(reference, back);
    lineReader.ReadLine(*line);
    EXPECT_EQ(Describe(back), "x[<em>]=0 BR[<em>]=0 y[<em>]=0 BR[]=0 z[<em>]=0 BR=0 w[<em>]=0");
    auto p = back.Begin()->succ;
    EXPECT_EQ(T_InlineElementList::Value(p).symbol.index, cells[2]);
    EXPECT_EQ(T_InlineElementList::Value(p->succ->succ).symbol.index, cells[5]);
    EXPECT_EQ(T_InlineElementList::Value(p->succ->succ->succ->succ).owned, 1);
  }
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(T_LineElementReaderTest, MarkersThatMatchNothingAreDropped) {
  parser_sym_ns::T_SymMatrix* m = NewMatrix("m");
  Fill(m, {Records({"<img/>"})});
  {
    T_InlineElementList reference(&level_);
    T_RowElementReader reader(reference);
    reader.ReadRow(parser_sym_ns::T_SymIterator{m, 0, 0, 1, -1});
    T_InlineElementList::Value(reference.Begin()).number = 7;
    parser_sym_ns::T_SymBlockPtr line = MakeLine("#9 #7 #7 B+ 'x' B- 'y' 'z'");
    T_InlineElementList back(&level_);
    T_LineElementReader lineReader(reference, back);
    lineReader.ReadLine(*line);
    // 9 is unknown, the second 7 finds its element marked, and bold markers carry no id; two
    // touching text symbols stay two texts.
    EXPECT_EQ(Describe(back), "<img/>[]=7 x[]=0 y[]=0 z[]=0");
  }
  ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  EXPECT_TRUE(AllFree());
}

TEST_F(RecordsEqualTest, ComparesRecordsByContent) {
  const int32_t a1 = NewAttribute(parser_sym_ns::AttrEncoded, "href", "x");
  const int32_t a2 = NewAttribute(parser_sym_ns::AttrEncoded, "href", "x");
  const int32_t a3 = NewAttribute(parser_sym_ns::AttrEncoded, "href", "y");
  const int32_t a4 = NewAttribute(parser_sym_ns::AttrName, "href", "y");
  const int32_t l1 = NewList({a1});
  const int32_t l2 = NewList({a2});
  const int32_t l3 = NewList({a3});
  const int32_t empty1 = NewList({});
  const int32_t empty2 = NewList({});
  const int32_t longText = 40;  // above the share length of "text": equal texts in two slots
  const std::string t(longText, 'q');
  struct Row {
    const char* what;
    int32_t a;
    int32_t b;
    bool equal;
  };
  const Row table[] = {
      {"same attributes in two lists", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, l1), NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, l2), true},
      {"other attribute value", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, l1), NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, l3), false},
      {"two distinct empty lists", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, empty1), NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, empty2), false},
      {"no lists at all", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr), NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr), true},
      {"list against none", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr, l1), NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr), false},
      {"other name", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr), NewMarkup(parser_sym_ns::RowStartTag, "b", nullptr), false},
      {"start against end tag", NewMarkup(parser_sym_ns::RowStartTag, "a", nullptr), NewMarkup(parser_sym_ns::RowEndTag, "a", nullptr), false},
      {"equal long texts in two slots", NewMarkup(parser_sym_ns::RowText, nullptr, t.c_str()), NewMarkup(parser_sym_ns::RowText, nullptr, t.c_str()), true},
      {"other texts", NewMarkup(parser_sym_ns::RowText, nullptr, "x"), NewMarkup(parser_sym_ns::RowText, nullptr, "y"), false},
      {"equal comments", NewMarkup(parser_sym_ns::RowComment, nullptr, "c"), NewMarkup(parser_sym_ns::RowComment, nullptr, "c"), true},
      {"type 0 never", NewMarkup(0, nullptr, "c"), NewMarkup(0, nullptr, "c"), false},
  };
  for (const Row& row : table) {
    const parser_sym_ns::T_MarkupRef a(&level_, row.a);
    const parser_sym_ns::T_MarkupRef b(&level_, row.b);
    EXPECT_EQ(RecordsEqual(a.Record(), &level_, b.Record()), row.equal) << row.what;
  }
  const parser_sym_ns::T_AttributeRef r3(&level_, a3);
  const parser_sym_ns::T_AttributeRef r4(&level_, a4);
  EXPECT_FALSE(AttributesEqual(r3.Record(), &level_, r4.Record()));
}

}  // namespace
}  // namespace multilevel_sym_ns
