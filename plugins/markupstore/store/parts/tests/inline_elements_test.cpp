// inline_elements_test.cpp — numbering a text part's inline markup and reading and writing lines.
//
// Text parts are rows of tokens (text_part_fixture.h) in one matrix for the original language
// and, where a translation is needed, a second matrix whose row starts as a copy of the first
// (the same records, as a new language level's matrix does). Both use the same part table, the
// part standing in row 0 of each. Every test clears its matrices and lists at the end and checks
// that the level has no record, name or text left in use.
#include "inline_elements.h"

#include <gtest/gtest.h>

#include <string>

#include "byte_stream.h"
#include "line_conversion.h"
#include "support/text_part_fixture.h"

namespace multilevel_sym_ns {
namespace {

using parser_sym_ns::Tokens;

class InlineElementsTest : public parser_sym_ns::TextPartFixture {
 protected:
  // "token[context]=number" for each element ("tokenendtoken[...]" for an element that holds
  // nothing), "BR=number" for a line break.
  std::string Describe(T_InlineElementList& list) {
    std::string out;
    for (auto p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      const T_InlineElement& e = T_InlineElementList::Value(p);
      if (!out.empty()) out += ' ';
      if (e.lineBreak) {
        out += "BR";
      } else {
        out += Token(e.symbol.index) + (e.endTag.index != 0 ? Token(e.endTag.index) : "") + "[";
        std::string context;
        for (auto c = e.context.Begin(); !T_MarkupContext::IsEnd(c); c = c->succ) {
          if (!context.empty()) context += ',';
          context += Token(T_MarkupContext::Value(c).index);
        }
        out += context + "]";
      }
      out += "=" + std::to_string(e.number);
    }
    return out;
  }

  // The original language's matrix with the part in row 0, and a translation matrix whose row 0
  // holds the translation tokens (empty: a copy of the original's row). A token "@N" is the
  // original row's cell N itself, as a language's row shares the page's tags.
  void MakeLevels(const Tokens& original, const Tokens& translation = {}) {
    original_ = NewMatrix("m-1");
    translation_ = NewMatrix("m-2");
    ASSERT_EQ(AddPart(original_, original), 0);
    if (translation.empty()) {
      ASSERT_TRUE(parser_sym_ns::CopyRange(translation_, parser_sym_ns::T_SymIterator{original_, 0, 0, -1, -1}));
      return;
    }
    const parser_sym_ns::Ints originalCells = RowsOf(original_)[0];
    parser_sym_ns::Ints cells;
    for (const std::string& token : translation) {
      if (token.size() > 1 && token[0] == '@') {
        const int32_t shared = originalCells.at(std::stoul(token.substr(1)));
        level_.Markups().AddRef(shared);
        cells.push_back(shared);
      } else {
        cells.push_back(Record(token));
      }
    }
    Fill(translation_, {cells});
  }

  void ClearLevels() {
    ASSERT_TRUE(parser_sym_ns::ClearAndDelete(original_));
    ASSERT_TRUE(parser_sym_ns::ClearAndDelete(translation_));
  }

  // The line of the part in matrix, numbered from the original language.
  std::string ReadLineOf(parser_sym_ns::T_SymMatrix* matrix) {
    T_InlineElementList reference(&level_);
    BuildReference(parts_, 0, original_, reference);
    parser_sym_ns::T_SymBlockPtr line = ReadLine(parts_, 0, matrix, reference);
    EXPECT_TRUE(line);
    return line ? LineText(*line) : "(none)";
  }

  // Writes the line (notation of MakeLine) as the part's text in matrix.
  void WriteLineOf(parser_sym_ns::T_SymMatrix* matrix, parser_sym_ns::T_SymBlockBase& line) {
    T_InlineElementList reference(&level_);
    BuildReference(parts_, 0, original_, reference);
    WriteLine(parts_, 0, matrix, reference, line);
  }

  parser_sym_ns::T_SymMatrix* original_ = nullptr;
  parser_sym_ns::T_SymMatrix* translation_ = nullptr;
};

using BuildReferenceTest = InlineElementsTest;
using ReadLineTest = InlineElementsTest;
using WriteLineTest = InlineElementsTest;
using ParseToSequenceTest = InlineElementsTest;

TEST_F(BuildReferenceTest, NumbersFromTheOriginalRow) {
  struct Row {
    const char* what;
    Tokens row;
    std::string numbered;
  };
  const Row table[] = {
      // The longer text is the heaviest group and carries no id; the shorter one gets group 1 and
      // rank 1: 65536 + 1.
      {"longer text, shorter text in bold", {"Long text here", "<b>", "short", "</b>"},
       "Long text here[]=0 short[<b>]=65537"},
      // One group of text, the only one with text, is the heaviest; the line break gets 0.
      {"line break between texts of one context", {"A text", "<br>", "B text"}, "A text[]=0 BR=0 B text[]=0"},
      // Without text nothing is dropped: every other element keeps a group and its rank.
      {"no text at all", {"<img/>", "<br>", "<img/>"}, "<img/>[]=65537 BR=0 <img/>[]=131074"},
      // Texts group by the same tags around them: two b elements, however alike, are two groups,
      // so that a translation keeps them apart. Groups renumber by first appearance.
      {"groups by the same tags", {"aaaa", "<b>", "bb", "</b>", "cc", "<i>", "d", "</i>", "<b>", "ee", "</b>"},
       "aaaa[]=0 bb[<b>]=65537 cc[]=0 d[<i>]=131074 ee[<b>]=196611"},
      {"texts of one element group across a stand-alone tag", {"aaaa", "<b>", "bb", "<img/>", "cc", "</b>"},
       "aaaa[]=0 bb[<b>]=65537 <img/>[<b>]=131074 cc[<b>]=196609"},
      {"an element holding nothing is markup of its own", {"aaaa", "<a>", "</a>", "b"}, "aaaa[]=0 <a></a>[]=65537 b[]=0"},
      {"a tie drops the first group", {"ab", "<b>", "cd", "</b>"}, "ab[]=0 cd[<b>]=65537"},
      // The plain words carry no id however short: the markers stand around what is marked up.
      {"short plain words around a long bold run", {"x ", "<b>", "long bold words", "</b>", " y"},
       "x []=0 long bold words[<b>]=65537  y[]=0"},
      {"two links and a separator", {"<a>", "Imprint", "</a>", " - ", "<a>", "Mobile page", "</a>"},
       "Imprint[<a>]=65537  - []=0 Mobile page[<a>]=131074"},
      // Without plain words, the biggest of the marked-up texts is the part's own.
      {"a part that is one link", {"<a>", "Home", "</a>"}, "Home[<a>]=0"},
      {"only empty texts drop nothing", {"", "<b>", "", "</b>"}, "[]=65537 [<b>]=131074"},
      {"image between texts", {"Text here long", "<img/>", "x"}, "Text here long[]=0 <img/>[]=65537 x[]=0"},
      {"empty row", {}, ""},
  };
  int n = 0;
  for (const Row& row : table) {
    parser_sym_ns::T_SymMatrix* m = NewMatrix(("m" + std::to_string(n++)).c_str());
    multilevel_sym_ns::T_PartTable parts;
    ASSERT_TRUE(parts.Create(root_, nullptr, ("a" + std::to_string(n)).c_str()));
    const parser_sym_ns::Ints cells = Records(row.row);
    ASSERT_TRUE(m->AppendRow(cells.data(), static_cast<int32_t>(cells.size())));
    ASSERT_EQ(AppendPart(parts, T_PartRecord{0, 1, 0, 0}), 0);
    {
      T_InlineElementList list(&level_);
      BuildReference(parts, 0, m, list);
      EXPECT_EQ(Describe(list), row.numbered) << row.what;
    }
    ASSERT_TRUE(parser_sym_ns::ClearMatrix(m));
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(BuildReferenceTest, APartThatDoesNotExistAddsNothing) {
  MakeLevels({"A"});
  {
    T_InlineElementList list(&level_);
    BuildReference(parts_, 3, original_, list);
    EXPECT_EQ(list.Count(), 0u);
  }
  ClearLevels();
  EXPECT_TRUE(AllFree());
}

TEST_F(ReadLineTest, NumbersEveryLanguageFromTheOriginal) {
  struct Row {
    const char* what;
    Tokens original;
    Tokens translation;  // empty: the original's row
    std::string line;
  };
  const Row table[] = {
      {"the original itself", {"Long text here", "<b>", "short", "</b>"}, {}, "'Long text here' <65537 'short' 65537>"},
      {"a translation that moves the bold run", {"Long text here", "<b>", "short", "</b>"},
       {"@1", "kurz", "</b>", "Langer Text"}, "<65537 'kurz' 65537> 'Langer Text'"},
      // Another b than the page's is another element, however alike: its text takes no id.
      {"a translation with a bold run of its own", {"Long text here", "<b>", "short", "</b>"},
       {"<b>", "kurz", "</b>", "Langer Text"}, "<65537 '' 65537> 'kurzLanger Text'"},
      // What the translation lacks is put back in front of its own elements.
      {"a translation without the bold text", {"Long text here", "<b>", "short", "</b>"}, {"Langer Text"},
       "<65537 '' 65537> 'Langer Text'"},
      {"a translation without the image", {"Text here long", "<img/>", "x"}, {"Hallo"}, "#65537 'Hallo'"},
      {"line breaks carry no id", {"A text", "<br>", "B text"}, {}, "'A text' BR 'B text'"},
      {"protected piece stays whole", {"a\x81U2192\x8D" "b"}, {}, "'a' P 'b'"},
  };
  for (const Row& row : table) {
    MakeLevels(row.original, row.translation);
    EXPECT_EQ(ReadLineOf(translation_), row.line) << row.what;
    ClearLevels();
    parts_.Delete();
    ASSERT_TRUE(parts_.Create(root_, nullptr, "a-1"));
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(ReadLineTest, TheOriginalMatchesEveryElementAndInsertsNothing) {
  MakeLevels({"Text here long", "<a>", "<img/>", "link", "</a>", "<br>", "more", "<i>", "x", "</i>"});
  {
    T_InlineElementList reference(&level_);
    BuildReference(parts_, 0, original_, reference);
    T_InlineElementList own(&level_);
    T_RowElementReader reader(own);
    reader.ReadRow(parser_sym_ns::T_SymIterator{original_, 0, 0, 1, -1});
    TransferNumbers(own, reference);
    const std::string before = Describe(own);
    AddMissing(own, reference);
    EXPECT_EQ(Describe(own), before);
    EXPECT_EQ(Describe(own), Describe(reference));
  }
  ClearLevels();
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteLineTest, RoundTripsThroughTheRow) {
  struct Row {
    const char* what;
    Tokens original;
    std::string line;
    Tokens row;
  };
  const Row table[] = {
      {"the line read from the original", {"Long text here", "<b>", "short", "</b>"},
       "'Long' <65537 'short' 65537>", {"Long", "<b>", "short", "</b>"}},
      {"the bold run moved to the front", {"Long text here", "<b>", "short", "</b>"},
       "<65537 'kurz' 65537> 'Langer'", {"<b>", "kurz", "</b>", "Langer"}},
      {"line break and image", {"Text here long", "<img/>", "x"}, "'Hallo' BR #65537 'Welt'",
       {"Hallo", "<br>", "<img/>", "Welt"}},
      {"nested tags", {"Long text here", "<b>", "<i>", "x", "</i>", "</b>"}, "'Lang' <65537 'y' 65537>",
       {"Lang", "<b>", "<i>", "y", "</i>", "</b>"}},
  };
  for (const Row& row : table) {
    MakeLevels(row.original);
    parser_sym_ns::T_SymBlockPtr line = MakeLine(row.line);
    WriteLineOf(translation_, *line);
    EXPECT_EQ(RowTokens(translation_, 0), row.row) << row.what;
    EXPECT_EQ(ReadLineOf(translation_), row.line) << row.what;
    // The original's row is untouched.
    EXPECT_EQ(RowTokens(original_, 0), row.original) << row.what;
    ClearLevels();
    parts_.Delete();
    ASSERT_TRUE(parts_.Create(root_, nullptr, "a-1"));
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteLineTest, KeepsTheRecordsOfTheRowsTags) {
  MakeLevels({"Long text here", "<b>", "short", "</b>", "<img/>"});
  const parser_sym_ns::Rows before = RowsOf(original_);
  parser_sym_ns::T_SymBlockPtr line = MakeLine("<65537 'kurz' 65537> 'Langer' #131074");
  WriteLineOf(translation_, *line);
  const parser_sym_ns::Rows after = RowsOf(translation_);
  ASSERT_EQ(after[0].size(), 5u);
  EXPECT_EQ(after[0][0], before[0][1]);  // the same b record, attributes and all
  EXPECT_EQ(after[0][4], before[0][4]);  // the same image
  EXPECT_NE(after[0][2], before[0][3]);  // the end tag is new
  ClearLevels();
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteLineTest, AddMissingPutsBackWhatTheLineLacks) {
  struct Row {
    const char* what;
    Tokens original;
    std::string line;
    Tokens row;
    std::string readBack;
  };
  const Row table[] = {
      {"a numbered text", {"Long text here", "<b>", "short", "</b>"}, "'Nur'", {"<b>", "", "</b>", "Nur"},
       "<65537 '' 65537> 'Nur'"},
      {"an image", {"Text here long", "<img/>", "x"}, "'Hallo'", {"<img/>", "Hallo"}, "#65537 'Hallo'"},
      // The image is a stand-alone marker: the group of the text before it stays open around it.
      {"both, in the original's order", {"Long text here", "<b>", "short", "</b>", "<img/>"}, "'Nur'",
       {"<b>", "", "</b>", "<img/>", "Nur"}, "<65537 '' #131074 65537> 'Nur'"},
      {"an empty line", {"Long text here", "<b>", "short", "</b>"}, "", {"<b>", "", "</b>"}, "<65537 '' 65537>"},
      {"nothing numbered and an empty line", {"Only text"}, "", {""}, "''"},
  };
  for (const Row& row : table) {
    MakeLevels(row.original);
    parser_sym_ns::T_SymBlockPtr line = MakeLine(row.line);
    WriteLineOf(translation_, *line);
    EXPECT_EQ(RowTokens(translation_, 0), row.row) << row.what;
    EXPECT_EQ(ReadLineOf(translation_), row.readBack) << row.what;
    ClearLevels();
    parts_.Delete();
    ASSERT_TRUE(parts_.Create(root_, nullptr, "a-1"));
  }
  EXPECT_TRUE(AllFree());
}

TEST_F(WriteLineTest, ProtectedPiecesStayInOneText) {
  const std::string text = "a\x81U2192\x8D" "b";
  MakeLevels({text});
  {
    T_InlineElementList reference(&level_);
    BuildReference(parts_, 0, original_, reference);
    parser_sym_ns::T_SymBlockPtr line = ReadLine(parts_, 0, original_, reference);
    ASSERT_EQ(LineText(*line), "'a' P 'b'");
    WriteLine(parts_, 0, translation_, reference, *line);
  }
  EXPECT_EQ(RowTokens(translation_, 0), Tokens{text});
  ClearLevels();
  EXPECT_TRUE(AllFree());
}

TEST_F(ParseToSequenceTest, KeepsTextBoldItalicAndLineBreaks) {
  struct Row {
    const char* source;
    std::string sequence;
  };
  const Row table[] = {
      {"a<b>c</b><br>d", "'a' B+ 'c' B- BR 'd'"},
      // An empty page gets one blank text from the page builder; an empty string is no text.
      {"", ""},
      {"   ", ""},
      {"<pre> </pre>", "' '"},
      {"<I>x</i>", "I+ 'x' I-"},
      {"x<br/>y", "'x' 'y'"},
      {"<a href=\"u\">y</a><img src=\"z\">", "'y'"},
      {"a\x81U2192\x8D" "b", "'a' P 'b'"},
  };
  for (const Row& row : table) {
    parser_sym_ns::T_SymBlockPtr block = ParseToSequence(parser_html_ns::OpenStringInput(row.source));
    ASSERT_TRUE(block) << row.source;
    EXPECT_EQ(LineText(*block), row.sequence) << row.source;
  }
  EXPECT_FALSE(ParseToSequence(Owned<parser_html_ns::T_ByteSource>()));
}

}  // namespace
}  // namespace multilevel_sym_ns
