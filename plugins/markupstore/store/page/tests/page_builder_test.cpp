// page_builder_test.cpp — page events in, markup records and basic-matrix rows out.
//
// The builder is driven two ways: directly with events (a small tag table of our own makes the
// block and inline rules visible one by one) and through the real parser with ParsePage, as the
// front ends do. Either way the basic matrix is read back row by row into a compact notation:
//   <name attrs>  start tag      <name attrs/>  empty tag      </name>  end tag
//   "text"        text run       <!--text-->    comment        <!text>  "<!" block
//   <!!!text>     "<!!" block    <?name|code?>  "<?" block     <%name|code%>  "<%" block
//   raw|body      raw body       [text]         bracket block
// and attributes as ` name` (no value), ` name="v"` (encoded) and ` name=~"v"` (raw). Reading back
// also checks what every page must satisfy: one record per row, ids 1, 2, 3 ... in row order, and
// one reference per record.
#include "page_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "attribute_code.h"
#include "attribute_list.h"
#include "byte_stream.h"
#include "html_level.h"
#include "markup_ref.h"
#include "moruna.h"
#include "entity_encoder.h"
#include "page_encoding.h"
#include "page_records.h"
#include "page_writer.h"
#include "support/parse_page.h"
#include "support/sample_pages.h"
#include "sym_cursor.h"
#include "sym_matrix.h"
#include "tag_table.h"
#include "testsupport/scratch_folder.h"

namespace parser_sym_ns {
namespace {

using parser_html_ns::NewAttributeList;
using parser_html_ns::T_Attributes;
using parser_html_ns::T_HtmlSink;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;
using Records = std::vector<std::string>;

// A tag table whose rows show each trim rule alone: "blk" breaks the flow, "inl" is inline, "nei"
// is neither and "both" is both; every other name is unknown.
class TestTagInfo final : public T_TagInfo {
 public:
  TestTagInfo(bool block, bool inl) : block_(block), inline_(inl) {}
  void Release() override {}
  bool IsBlock() const override { return block_; }
  bool IsInline() const override { return inline_; }
  bool IsPaired() const override { return true; }
  bool IsSpan() const override { return false; }

 private:
  bool block_;
  bool inline_;
};

class TestTagTable final : public T_TagTable {
 public:
  void Release() override { delete this; }
  Owned<T_TagInfo> Find(const char* name) const override {
    if (name == nullptr) return Owned<T_TagInfo>();
    if (std::strcmp(name, "blk") == 0) return Owned<T_TagInfo>(const_cast<TestTagInfo*>(&block_));
    if (std::strcmp(name, "inl") == 0) return Owned<T_TagInfo>(const_cast<TestTagInfo*>(&inline_));
    if (std::strcmp(name, "nei") == 0) return Owned<T_TagInfo>(const_cast<TestTagInfo*>(&neither_));
    if (std::strcmp(name, "both") == 0) return Owned<T_TagInfo>(const_cast<TestTagInfo*>(&both_));
    return Owned<T_TagInfo>();
  }

 private:
  TestTagInfo block_{true, false};
  TestTagInfo inline_{false, true};
  TestTagInfo neither_{false, false};
  TestTagInfo both_{true, true};
};

class PageBuilderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(level.Create(root, nullptr, "html"));
    ASSERT_TRUE(matrix.Create(root, nullptr, "bmtx", 4));
    matrix.SetLevel(&level);
  }
  void TearDown() override {
    builder.Reset();
    matrix.Close();
    level.Close();
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);
    Moruna_Cleanup();
  }

  // A builder on the basic matrix as the front ends make it.
  T_BasicMatrixBuilder* Builder(Owned<T_TagTable> table = Owned<T_TagTable>(new TestTagTable)) {
    builder = T_BasicMatrixBuilder::Make(T_SymAppender(&matrix, AppendNewRow, -1, -1), std::move(table));
    EXPECT_TRUE(builder);
    return builder.get();
  }

  // The page parsed by the real parser of its kind into a new builder, then the records.
  Records Parse(int32_t kind, const std::string& page) {
    Owned<T_TagTable> table = kind == parser_html_ns::PAGE_WAP ? T_TagTable::MakeWml() : T_TagTable::MakeHtml();
    T_BasicMatrixBuilder* b = Builder(std::move(table));
    parser_html_ns::ParsePage(kind, parser_html_ns::OpenStringInput(page.c_str()), b);
    EXPECT_EQ(b->Cursor().failed, 0);
    builder.Reset();
    return Read();
  }

  std::string Name(int32_t index) {
    PString s = level.Names().GetString(index, "?name?");
    return s.text() != nullptr ? s.text() : "";
  }
  std::string Text(int32_t index) {
    PString s = level.Texts().GetString(index, "?text?");
    return s.text() != nullptr ? s.text() : "";
  }

  std::string Attribute(int32_t index) {
    T_AttributeRef a(&level, index);
    EXPECT_NE(a.index, 0) << "attribute record " << index;
    EXPECT_EQ(level.Attributes().UseCount(index), 1);
    switch (a.AttributeType()) {
      case AttrName:
        EXPECT_EQ(a.value, 0);
        return " " + Name(a.name);
      case AttrEncoded:
        return " " + Name(a.name) + "=\"" + Text(a.value) + "\"";
      case AttrRaw:
        return " " + Name(a.name) + "=~\"" + Text(a.value) + "\"";
      case AttrRawText:
        EXPECT_EQ(a.name, 0);
        return "|" + Text(a.value);
      default:
        return " ?type" + std::to_string(a.type);
    }
  }
  std::string AttributeList(int32_t list) {
    if (list == 0) return "";
    EXPECT_EQ(level.AttributeLists().OpenCount(list), 1);
    std::string out;
    const int32_t length = level.AttributeLists().Length(list);
    for (int32_t i = 0; i < length; ++i) {
      int32_t index = 0;
      EXPECT_TRUE(level.AttributeLists().GetValues(list, i, &index, 1));
      out += Attribute(index);
    }
    return out;
  }
  // The code of a server or raw record: its one-attribute list, read without the leading '|'.
  std::string Body(const T_MarkupRef& r) {
    EXPECT_EQ(level.AttributeLists().Length(r.attributes), 1);
    std::string list = AttributeList(r.attributes);
    return list.empty() ? "?nobody?" : list.substr(1);
  }

  std::string Describe(const T_MarkupRef& r) {
    switch (r.RowType()) {
      case RowStartTag:
        EXPECT_EQ(r.text, 0);
        return "<" + Name(r.name) + AttributeList(r.attributes) + ">";
      case RowEmptyTag:
        EXPECT_EQ(r.text, 0);
        return "<" + Name(r.name) + AttributeList(r.attributes) + "/>";
      case RowEndTag:
        EXPECT_EQ(r.text, 0);
        EXPECT_EQ(r.attributes, 0);
        return "</" + Name(r.name) + ">";
      case RowText:
        EXPECT_EQ(r.name, 0);
        EXPECT_EQ(r.attributes, 0);
        return "\"" + Text(r.text) + "\"";
      case RowComment:
        return "<!--" + Text(r.text) + "-->";
      case RowBangBlock:
        return "<!" + Text(r.text) + ">";
      case RowTripleBangBlock:
        return "<!!!" + Text(r.text) + ">";
      case RowQuestionBlock:
        return "<?" + (r.name != 0 ? Name(r.name) : "") + "|" + Body(r) + "?>";
      case RowPercentBlock:
        return "<%" + (r.name != 0 ? Name(r.name) : "") + "|" + Body(r) + "%>";
      case RowArguments:
        EXPECT_EQ(r.name, 0);
        EXPECT_EQ(r.text, 0);
        return "raw|" + Body(r);
      case RowBracketBlock:
        return "[" + Text(r.text) + "]";
      default:
        return "?row" + std::to_string(r.type);
    }
  }

  // Every row of the basic matrix, checking one record per row, ids in order, one use each.
  Records Read() {
    Records out;
    for (int32_t row = 0; row < matrix.RowCount(); ++row) {
      EXPECT_EQ(matrix.RowLength(row), 1) << "row " << row;
      int32_t cell = 0;
      EXPECT_TRUE(matrix.GetCells(row, 0, &cell, 1));
      T_MarkupRef r(&level, cell);
      EXPECT_NE(r.index, 0) << "row " << row;
      EXPECT_EQ(r.id, row + 1) << "row " << row;
      EXPECT_EQ(level.Markups().UseCount(cell), 1) << "row " << row;
      out.push_back(Describe(r));
    }
    return out;
  }

  // Events of a tag with attributes; the holder must come back empty.
  void Start(const char* name, Owned<T_Attributes> list = Owned<T_Attributes>()) {
    T_HtmlSink::OwnedObject holder = std::move(list);
    builder->StartTag(&holder, name);
    EXPECT_FALSE(holder) << "the builder keeps or releases the attribute list";
  }
  void End(const char* name) { builder->EndTag(name); }
  void Chars(const std::string& text) {
    for (char c : text) builder->PutChar(c);
  }
  Records Finish() {
    builder->EndOfInput();
    EXPECT_EQ(builder->Cursor().failed, 0);
    builder.Reset();
    return Read();
  }

  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
  T_HtmlLevel level;
  T_SymMatrix matrix;
  Owned<T_BasicMatrixBuilder> builder;
};

// ---- text: collecting, trimming, blanks ----

TEST_F(PageBuilderTest, EmptyPageGivesOneBlankText) {
  Builder();
  EXPECT_EQ(Finish(), (Records{"\" \""}));
}

TEST_F(PageBuilderTest, PageOfBlanksGivesOneBlankText) {
  Builder();
  Chars("     ");
  EXPECT_EQ(Finish(), (Records{"\" \""}));
}

TEST_F(PageBuilderTest, PlainTextLosesOuterBlanksAndRunsShrink) {
  Builder();
  Chars("   Hello    big   world  ");
  EXPECT_EQ(Finish(), (Records{"\"Hello big world\""}));
}

// A text is stored as it stands unless it holds a run of blanks: a pair of blanks is found at
// every place of texts of every length up to a few words of eight bytes, a text without one is
// stored whole, also with blanks trimmed from its end only.
TEST_F(PageBuilderTest, RunsOfBlanksShrinkWhereverTheyStand) {
  for (size_t length = 3; length <= 26; ++length) {
    for (size_t at = 0; at + 2 <= length; ++at) {
      SCOPED_TRACE("length " + std::to_string(length) + ", pair at " + std::to_string(at));
      std::string text(length, 'a');
      text[at] = ' ';
      text[at + 1] = ' ';
      std::string shrunk = text;
      shrunk.erase(at, 1);
      Builder();
      Start("inl");
      Chars(text);
      End("inl");
      std::string single(length, 'b');
      single[at] = ' ';
      Start("inl");
      Chars(single);
      Start("blk");
      Chars(single + "  ");
      End("blk");
      EXPECT_EQ(Finish(), (Records{"<inl>", "\"" + shrunk + "\"", "</inl>", "<inl>", "\"" + single + "\"", "<blk>",
                                   "\"" + single.substr(at == 0 ? 1 : 0) + "\"", "</blk>"}));
      builder.Reset();
      ASSERT_TRUE(ClearMatrix(&matrix));
    }
  }
}

// A blank next to a no-break space goes, before it or after it, at every place of texts of every
// length up to a few words of eight bytes (the last bytes of a text are looked at in a word of
// their own).
TEST_F(PageBuilderTest, BlanksNextToNoBreakSpacesGoWhereverTheyStand) {
  for (size_t length = 2; length <= 26; ++length) {
    for (size_t at = 0; at + 2 <= length; ++at) {
      SCOPED_TRACE("length " + std::to_string(length) + ", pair at " + std::to_string(at));
      Builder();
      Records expected;
      for (const bool blankFirst : {true, false}) {
        std::string text(length, 'a');
        text[at] = blankFirst ? ' ' : '\xA0';
        text[at + 1] = blankFirst ? '\xA0' : ' ';
        std::string kept = text;
        kept.erase(blankFirst ? at : at + 1, 1);
        Start("inl");
        Chars(text);
        End("inl");
        expected.insert(expected.end(), {"<inl>", "\"" + kept + "\"", "</inl>"});
      }
      EXPECT_EQ(Finish(), expected);
      builder.Reset();
      ASSERT_TRUE(ClearMatrix(&matrix));
    }
  }
}

TEST_F(PageBuilderTest, LongTextCrossesTheChunkWhole) {
  Builder();
  std::string text;
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  Chars(text);
  EXPECT_EQ(Finish(), (Records{"\"" + text + "\""}));
}

// Stretches of every length give the text that the same characters give one by one, also where
// they cross the chunk's edge; a zero in a stretch is dropped as a single zero is.
TEST_F(PageBuilderTest, StretchesOfCharactersGiveTheTextOfSingleCharacters) {
  std::string text;
  for (int i = 0; i < 700; ++i) text.push_back(i % 41 == 40 ? ' ' : static_cast<char>('a' + i % 26));
  for (const size_t stretch : {1, 2, 3, 125, 126, 127, 128, 129, 255, 700}) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    Builder();
    Chars("x");
    for (size_t at = 0; at < text.size(); at += stretch) {
      builder->PutChars(text.data() + at, static_cast<int32_t>(std::min(stretch, text.size() - at)));
    }
    EXPECT_EQ(Finish(), (Records{"\"x" + text + "\""}));
    builder.Reset();
    ASSERT_TRUE(ClearMatrix(&matrix));
  }
  Builder();
  const std::string withZero("ab\0cd", 5);
  builder->PutChars(withZero.data(), static_cast<int32_t>(withZero.size()));
  EXPECT_EQ(Finish(), (Records{"\"abcd\""}));
  // A stretch that fills the chunk to its last place, then single characters.
  builder.Reset();
  ASSERT_TRUE(ClearMatrix(&matrix));
  Builder();
  const std::string fill(T_BasicMatrixBuilder::CHUNK_SIZE - 1, 'f');
  builder->PutChars(fill.data(), static_cast<int32_t>(fill.size()));
  Chars("gh");
  EXPECT_EQ(Finish(), (Records{"\"" + fill + "gh\""}));
}

// A builder that goes in the middle of a long text (a parse broken off before the end of its input)
// leaves nothing of it to the builder of the next page, which takes over its room.
TEST_F(PageBuilderTest, ABuilderGoneInTheMiddleOfALongTextLeavesNoneOfItToTheNext) {
  const std::string gone(300, 'g');
  const std::string next(200, 'n');
  Builder();
  builder->PutChars(gone.data(), static_cast<int32_t>(gone.size()));
  builder.Reset();
  ASSERT_TRUE(ClearMatrix(&matrix));
  Builder();
  builder->PutChars(next.data(), static_cast<int32_t>(next.size()));
  EXPECT_EQ(Finish(), (Records{"\"" + next + "\""}));
}

// A stretch that fits the chunk is looked at for zeros as it is copied, in pieces that depend on
// its length: a zero anywhere in it is dropped as a single zero is, for every length and place,
// also behind characters the chunk holds already and up to the chunk's last places.
TEST_F(PageBuilderTest, ZeroAnywhereInAStretchIsDroppedAsASingleZeroIs) {
  for (const size_t before : {0, 1, 7, 100}) {
    for (size_t length = 1; length <= 40; ++length) {
      // zeroAt == length: a stretch without a zero.
      for (size_t zeroAt = 0; zeroAt <= length; ++zeroAt) {
        SCOPED_TRACE("before " + std::to_string(before) + ", length " + std::to_string(length) + ", zero at " +
                     std::to_string(zeroAt));
        std::string run;
        for (size_t i = 0; i < length; ++i) run.push_back(static_cast<char>('a' + i % 26));
        if (zeroAt < length) run[zeroAt] = '\0';
        Builder();
        Chars(std::string(before, 'p'));
        builder->PutChars(run.data(), static_cast<int32_t>(run.size()));
        // A character behind the stretch: a zero kept at its end would end the text before it.
        Chars("q");
        std::string expected = std::string(before, 'p') + run + "q";
        if (zeroAt < length) expected.erase(zeroAt + before, 1);
        EXPECT_EQ(Finish(), (Records{"\"" + expected + "\""}));
        builder.Reset();
        ASSERT_TRUE(ClearMatrix(&matrix));
      }
    }
  }
}

struct TrimRow {
  const char* what;
  // Events as a list of steps: "<x" start tag, "</x" end tag, anything else characters.
  std::vector<std::string> steps;
  Records expected;
};

TEST_F(PageBuilderTest, TrimRulesAroundBlockInlineAndOtherTags) {
  const TrimRow rows[] = {
      {"text after a block tag loses its leading blanks, before one its trailing ones",
       {"<blk", "  a  b  ", "</blk"},
       {"<blk>", "\"a b\"", "</blk>"}},
      {"next to inline tags the blanks stay",
       {"<inl", "  a  ", "</inl"},
       {"<inl>", "\" a \"", "</inl>"}},
      {"a tag that is both counts as block",
       {"x ", "<both", " y ", "</both"},
       {"\"x\"", "<both>", "\"y\"", "</both>"}},
      {"without a previous tag the leading blank stays",
       {" a ", "<blk"},
       {"\" a\"", "<blk>"}},
      {"an unknown tag clears both flags",
       {"<blk", "<zz", "  a  ", "<zz"},
       {"<blk>", "<zz>", "\" a \"", "<zz>"}},
      {"blanks alone after a block tag leave trim leading set, and a tag that is neither keeps it",
       {"<blk", "  ", "<nei", "  a  ", "<inl"},
       {"<blk>", "<nei>", "\"a \"", "<inl>"}},
      {"blanks alone after a block tag stay inside pre (the test table does not know pre: a block)",
       {"<pre", "   ", "<inl", "x", "</inl", "</pre"},
       {"<pre>", "\"   \"", "<inl>", "\"x\"", "</inl>", "</pre>"}},
      {"the same with an unknown tag in place of the neither tag clears it",
       {"<blk", "  ", "<zz", "  a  ", "<inl"},
       {"<blk>", "<zz>", "\" a \"", "<inl>"}},
      {"a text not ending in a blank leaves trim trailing set for the next text",
       {"<inl", "a", "<blk", "b  ", "<nei"},
       {"<inl>", "\"a\"", "<blk>", "\"b\"", "<nei>"}},
      {"a lone blank between inline tags begins the next text",
       {"<inl", "x", "</inl", " ", "<inl", "y", "</inl"},
       {"<inl>", "\"x\"", "</inl>", "<inl>", "\" y\"", "</inl>"}},
      {"a lone blank before a block tag is dropped",
       {"<inl", "x", "</inl", " ", "<blk", "y"},
       {"<inl>", "\"x\"", "</inl>", "<blk>", "\"y\""}},
      {"a blank at the end of the page is cut",
       {"<inl", "x", "</inl", "   "},
       {"<inl>", "\"x\"", "</inl>"}},
      {"blanks next to a no-break space go",
       {"<inl", "a \xA0 b", "</inl", "c  \xA0\xA0  d", "<inl"},
       {"<inl>", "\"a\xA0" "b\"", "</inl>", "\"c\xA0\xA0" "d\"", "<inl>"}},
  };
  for (const TrimRow& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    Builder();
    for (const std::string& step : row.steps) {
      if (step.rfind("</", 0) == 0) {
        End(step.c_str() + 2);
      } else if (step[0] == '<') {
        Start(step.c_str() + 1);
      } else {
        Chars(step);
      }
    }
    EXPECT_EQ(Finish(), row.expected);
  }
}

TEST_F(PageBuilderTest, PreAndTextareaKeepBlanksAndLineFeeds) {
  Builder();
  Start("pre");
  Chars("  line one\n   line  two  \n");
  Start("inl");
  Chars(" ");
  End("inl");
  End("pre");
  Chars("  after   pre ");
  Start("textarea");
  Chars("\n  a  \n");
  End("textarea");
  // The test table does not know pre, which begins a line of its own: the blanks after it go.
  EXPECT_EQ(Finish(), (Records{"<pre>", "\"  line one\n   line  two  \n\"", "<inl>", "\" \"", "</inl>", "</pre>",
                               "\"after pre \"", "<textarea>", "\"\n  a  \n\"", "</textarea>"}));
}

// ---- tags and attributes ----

TEST_F(PageBuilderTest, AttributesKeepTheirOrderCaseAndKind) {
  Builder();
  Owned<T_Attributes> list = NewAttributeList();
  ASSERT_TRUE(list);
  list->Set("Href", "a&b.html");
  list->SetPlain(true, -1);
  list->Set("onClick", "<%= code %>");
  list->SetPlain(false, -1);
  list->Set("checked", nullptr);
  list->Set("empty", "");
  list->SetPlain(true, -1);
  Start("a", std::move(list));
  Owned<T_Attributes> closed = NewAttributeList();
  closed->Set("src", "x.png");
  closed->SetPlain(true, -1);
  closed->SetClosed(true);
  Start("img", std::move(closed));
  Owned<T_Attributes> none = NewAttributeList();
  Start("br", std::move(none));
  EXPECT_EQ(Finish(), (Records{"<a Href=\"a&b.html\" onClick=~\"<%= code %>\" checked empty=\"\">",
                               "<img src=\"x.png\"/>", "<br>"}));
  // The attribute-less list leaves the record without one.
  int32_t cell = 0;
  ASSERT_TRUE(matrix.GetCells(2, 0, &cell, 1));
  EXPECT_EQ(T_MarkupRef(&level, cell).attributes, 0);
}

TEST_F(PageBuilderTest, CodeEntriesBecomeBareRawValues) {
  Builder();
  Owned<T_Attributes> list = NewAttributeList();
  ASSERT_TRUE(list);
  char mark[parser_html_ns::ATTRIBUTE_CODE_NAME_SIZE];
  parser_html_ns::AttributeCodeName(0, mark);
  list->Set(mark, " <% If x Then %>");
  list->Set("checked", nullptr);
  parser_html_ns::AttributeCodeName(2, mark);
  list->Set(mark, "<% End If %>");
  Start("input", std::move(list));
  EXPECT_EQ(Finish(), (Records{"<input| <% If x Then %> checked|<% End If %>>"}));
}

TEST_F(PageBuilderTest, TagNamesAreStoredAsDeliveredUpTo255Characters) {
  Builder();
  const std::string longName(300, 'q');
  Start("jsp:useBean");
  Start(longName.c_str());
  End("jsp:useBean");
  EXPECT_EQ(Finish(), (Records{"<jsp:useBean>", "<" + longName.substr(0, 255) + ">", "</jsp:useBean>"}));
}

TEST_F(PageBuilderTest, EqualNamesShareOneStringWithOneUseEach) {
  Builder();
  for (int i = 0; i < 3; ++i) {
    Start("inl");
    Chars("x");
    End("inl");
  }
  Records records = Finish();
  ASSERT_EQ(records.size(), 9u);
  const int32_t name = level.Names().Find("inl");
  ASSERT_NE(name, 0);
  EXPECT_EQ(level.Names().UseCount(name), 6);
  const int32_t text = level.Texts().Find("x");
  ASSERT_NE(text, 0);
  EXPECT_EQ(level.Texts().UseCount(text), 3);
}

// The shared names are found through an index that grows with the page: past its first size
// every name keeps one slot and its count, and the names the builder notes are the stored ones.
TEST_F(PageBuilderTest, ManyNamesKeepOneSlotEachAndAreNotedAsStored) {
  Builder();
  constexpr int kNames = 100;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kNames; ++i) {
      const std::string name = "n" + std::to_string(i);
      Start(name.c_str());
      End(name.c_str());
    }
  }
  builder->EndOfInput();
  T_ParsedNames noted;
  builder->NoteNames(noted);
  builder.Reset();
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "n" + std::to_string(i);
    const int32_t slot = level.Names().Find(name.c_str());
    ASSERT_NE(slot, 0) << name;
    EXPECT_EQ(level.Names().UseCount(slot), 6) << name;
    ASSERT_NE(noted.Text(slot), nullptr) << name;
    EXPECT_STREQ(noted.Text(slot), name.c_str());
  }
  EXPECT_EQ(noted.Text(0), nullptr);
  EXPECT_EQ(noted.Text(level.Names().SlotCount() + 1), nullptr);
}

// Names made after others went on the same thread (which take over their room) know nothing of
// them: no text and no text note, also after names beyond the room kept, and after names the
// builder noted its names and texts into.
TEST_F(PageBuilderTest, NamesMadeAfterOthersWentKnowNothingOfThem) {
  const auto expectEmpty = [](const T_ParsedNames& names, int32_t last) {
    for (int32_t slot = 0; slot <= last; ++slot) {
      EXPECT_EQ(names.Text(slot), nullptr) << slot;
      EXPECT_EQ(names.TextHasWords(slot), -1) << slot;
    }
  };
  for (const int32_t last : {3, 6000, 3}) {
    SCOPED_TRACE(last);
    {
      T_ParsedNames names;
      expectEmpty(names, last);
      names.Note(1, "a");
      names.Note(last, "bc");
      names.NoteTexts(std::vector<int8_t>(static_cast<size_t>(last) + 1, 1));
      EXPECT_STREQ(names.Text(last), "bc");
      EXPECT_EQ(names.TextHasWords(last), 1);
    }
    T_ParsedNames after;
    expectEmpty(after, last);
  }
  Builder();
  Start("p");
  Chars("Wort");
  End("p");
  builder->EndOfInput();
  {
    T_ParsedNames noted;
    builder->NoteNames(noted);
    builder.Reset();
    const int32_t name = level.Names().Find("p");
    const int32_t text = level.Texts().Find("Wort");
    ASSERT_NE(name, 0);
    ASSERT_NE(text, 0);
    EXPECT_STREQ(noted.Text(name), "p");
    EXPECT_EQ(noted.TextHasWords(text), 1);
  }
  T_ParsedNames after;
  expectEmpty(after, 8);
}

// The names a page notes are copied into room the page before on the thread used: an empty name
// (its zero alone) and names around the sizes copied in pieces are noted as they are, not with
// bytes left there by the names before.
TEST_F(PageBuilderTest, NamesNotedInRoomUsedBeforeKeepTheirOwnBytes) {
  const std::vector<std::string> before = {"abcdefghijklmnopqrstuvwxyz", "zyxwvutsrqponmlkj", "q"};
  const std::vector<std::string> after = {"",         "a",         "ab",         "abc",
                                          "abcd",     "abcde",     "abcdef",     "abcdefg",
                                          "abcdefgh", "abcdefghi", "abcdefghijklmno", "abcdefghijklmnop",
                                          "b"};
  for (const std::vector<std::string>* names : {&before, &after}) {
    TearDown();
    SetUp();
    Builder();
    for (const std::string& name : *names) {
      Start(name.c_str());
      End(name.c_str());
    }
    builder->EndOfInput();
    T_ParsedNames noted;
    builder->NoteNames(noted);
    builder.Reset();
    for (const std::string& name : *names) {
      const int32_t slot = level.Names().Find(name.c_str());
      ASSERT_NE(slot, 0) << "'" << name << "'";
      ASSERT_NE(noted.Text(slot), nullptr) << "'" << name << "'";
      EXPECT_EQ(std::string(noted.Text(slot)), name);
    }
  }
}

// Names of up to eight bytes are told apart by their bytes as one word: names that agree in their
// first bytes, one byte longer or shorter than another, of exactly eight and of nine bytes, and
// with bytes above 127, each keep a slot of their own, as tag and as attribute name alike.
TEST_F(PageBuilderTest, ShortNamesAlikeInTheirFirstBytesKeepTheirOwnSlots) {
  const std::vector<std::string> names = {"a",        "ab",        "abc",        "abcdefg",  "abcdefgh",
                                          "abcdefgi", "abcdefghi", "abcdefghij", "bacdefgh", "\xE4\xF6",
                                          "\xE4\xF6x", "x\xE4\xF6"};
  Builder();
  Records expected;
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round) {
    for (const std::string& name : names) {
      Owned<T_Attributes> list = NewAttributeList();
      list->Set(name.c_str(), nullptr);
      Start(name.c_str(), std::move(list));
      End(name.c_str());
      expected.push_back("<" + name + " " + name + ">");
      expected.push_back("</" + name + ">");
    }
  }
  EXPECT_EQ(Finish(), expected);
  for (const std::string& name : names) {
    const int32_t slot = level.Names().Find(name.c_str());
    ASSERT_NE(slot, 0) << name;
    EXPECT_EQ(level.Names().UseCount(slot), 3 * kRounds) << name;
  }
}

// Two names of the given length (bytes 1 to 255) that the shared names file under one hash.
std::pair<std::string, std::string> NamesOfOneHash(size_t length) {
  std::unordered_map<uint32_t, std::string> seen;
  seen.reserve(size_t{1} << 18);
  for (uint64_t n = 0;; ++n) {
    std::string name(length, 'x');
    uint64_t rest = n;
    for (size_t i = 0; i < length && rest != 0; ++i, rest /= 255) name[i] = static_cast<char>(1 + rest % 255);
    const auto [at, added] = seen.emplace(T_TextIndex::Hash(name.data(), name.size()), name);
    if (!added && at->second != name) return {at->second, name};
  }
}

// Names filed under one hash are told apart by their bytes, at every length the comparison reads
// in its own way (bytes, half-words, words, a last word that overlaps, longer names).
TEST_F(PageBuilderTest, NamesOfOneHashKeepTheirOwnSlots) {
  for (const size_t length : {3u, 4u, 7u, 8u, 9u, 16u, 17u, 31u, 33u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const auto [first, second] = NamesOfOneHash(length);
    ASSERT_EQ(T_TextIndex::Hash(first.data(), length), T_TextIndex::Hash(second.data(), length));
    Builder();
    Records expected;
    for (const std::string* name : {&first, &second, &first, &second}) {
      Start(name->c_str());
      End(name->c_str());
      expected.insert(expected.end(), {"<" + *name + ">", "</" + *name + ">"});
    }
    EXPECT_EQ(Finish(), expected);
    for (const std::string* name : {&first, &second}) {
      const int32_t slot = level.Names().Find(name->c_str());
      ASSERT_NE(slot, 0);
      EXPECT_EQ(level.Names().UseCount(slot), 4);
    }
    ASSERT_TRUE(ClearMatrix(&matrix));
  }
}

// A failure in the middle of a page gives names back and the builder forgets what it knew of the
// shared names: the names met again afterwards, in another order, find their own slots.
TEST_F(PageBuilderTest, NamesMetAgainAfterAFailureFindTheirOwnSlots) {
  Builder();
  level.Attributes().Close();
  // Four records a round: the rows of the first 256 records are stored (and the attribute
  // records fail) in the middle of the page.
  constexpr int kRounds = 100;
  Records expected;
  for (int round = 0; round < kRounds; ++round) {
    const bool before = round * 4 < 256;
    const char* first = before ? "blk" : "inl";
    const char* second = before ? "inl" : "blk";
    Owned<T_Attributes> list = NewAttributeList();
    list->Set("lang", "de");
    Start(first, std::move(list));
    End(first);
    Start(second);
    End(second);
    expected.insert(expected.end(), {std::string("<") + first + ">", std::string("</") + first + ">",
                                     std::string("<") + second + ">", std::string("</") + second + ">"});
  }
  builder->EndOfInput();
  EXPECT_EQ(builder->Cursor().failed, 0);
  builder.Reset();
  EXPECT_EQ(Read(), expected);
  for (const char* name : {"blk", "inl"}) {
    const int32_t slot = level.Names().Find(name);
    ASSERT_NE(slot, 0) << name;
    EXPECT_EQ(level.Names().UseCount(slot), 2 * kRounds) << name;
  }
}

// The builder notes for every text of a text record whether it has words, by the slot it went to;
// slots of other texts (comments, attribute values) and slots given back are not noted.
TEST_F(PageBuilderTest, TextRecordsAreNotedWithWhetherTheirTextHasWords) {
  Builder();
  Start("inl");
  Chars("Haus");
  End("inl");
  Start("inl");
  Chars("-- , ..");
  End("inl");
  builder->BeginComment();
  builder->PutText("Kommentar");
  builder->EndComment();
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("title", "Titel");
  Start("inl", std::move(list));
  Chars("Haus");
  End("inl");
  builder->EndOfInput();
  T_ParsedNames noted;
  builder->NoteNames(noted);
  builder.Reset();
  struct Case {
    const char* text;
    int32_t words;
  };
  for (const Case& c : {Case{"Haus", 1}, Case{"-- , ..", 0}, Case{"Kommentar", -1}, Case{"Titel", -1}}) {
    const int32_t slot = level.Texts().Find(c.text);
    ASSERT_NE(slot, 0) << c.text;
    EXPECT_EQ(noted.TextHasWords(slot), c.words) << c.text;
  }
  EXPECT_EQ(noted.TextHasWords(0), -1);
  EXPECT_EQ(noted.TextHasWords(level.Texts().SlotCount() + 1), -1);

  // A text whose record cannot be stored goes back, and so does its note.
  Builder();
  Start("inl");
  Chars("verloren");
  End("inl");
  level.Markups().Close();
  builder->EndOfInput();
  EXPECT_EQ(builder->Cursor().failed, 1);
  T_ParsedNames lost;
  builder->NoteNames(lost);
  builder.Reset();
  for (int32_t t = 1; t <= level.Texts().SlotCount(); ++t) EXPECT_EQ(lost.TextHasWords(t), -1) << "text " << t;
}

// Repeated texts are shared by the builder itself once a page's texts have repeated often, on a
// small page and a big one (here, past five thousand texts), as record texts and attribute values
// alike: every shareable text keeps one slot with one use per holder, and a text too long to share
// takes a slot of its own each time. The cases: how many distinct texts come first.
// Texts enough to make a page big: each a record of its own.
constexpr int kTextsOfABigPage = 5000;
void AddDistinctTexts(T_BasicMatrixBuilder& builder, int n) {
  for (int i = 0; i < n; ++i) {
    builder.StartTag(nullptr, "inl");
    for (const char c : "f" + std::to_string(i)) builder.PutChar(c);
    builder.EndTag("inl");
  }
}

class RepeatedTextsTest : public PageBuilderTest, public testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(SmallAndBigPages, RepeatedTextsTest, testing::Values(0, 20, kTextsOfABigPage));

TEST_P(RepeatedTextsTest, ManyTextsKeepOneSlotEachWithOneUsePerHolder) {
  Builder();
  AddDistinctTexts(*builder, GetParam());
  constexpr int kTexts = 100;
  const std::string longText(HTML_LEVEL_TEXT_SHARE_LENGTH + 1, 'w');
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kTexts; ++i) {
      const std::string text = "t" + std::to_string(i);
      Owned<T_Attributes> list = NewAttributeList();
      list->Set("title", text.c_str());
      Start("inl", std::move(list));
      Chars(text);
      End("inl");
    }
    Start("inl");
    Chars(longText);
    End("inl");
  }
  builder->EndOfInput();
  builder.Reset();
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = "t" + std::to_string(i);
    const int32_t slot = level.Texts().Find(text.c_str());
    ASSERT_NE(slot, 0) << text;
    EXPECT_EQ(level.Texts().UseCount(slot), 6) << text;
  }
  int32_t longSlots = 0;
  for (int32_t t = 1; t <= level.Texts().SlotCount(); ++t) {
    if (level.Texts().View(t, "") != longText) continue;
    ++longSlots;
    EXPECT_EQ(level.Texts().UseCount(t), 1) << "text " << t;
  }
  EXPECT_EQ(longSlots, 3);
}

// A text given back when its record cannot be made leaves the count that the records holding it
// need, also for the records that share it afterwards: also where the builder remembers repeated
// texts and counts their uses itself.
TEST_P(RepeatedTextsTest, TextGivenBackOnAFailureKeepsItsCountRight) {
  Builder();
  AddDistinctTexts(*builder, GetParam());
  for (int i = 0; i < 100; ++i) {
    Start("inl");
    Chars("r");
    End("inl");
  }
  for (int i = 0; i < 3; ++i) {
    Start("inl");
    Chars("de");
    End("inl");
  }
  level.Attributes().Close();
  // A bare value (server code between the attributes) holds no name: only its text goes back.
  Owned<T_Attributes> list = NewAttributeList();
  char mark[parser_html_ns::ATTRIBUTE_CODE_NAME_SIZE];
  parser_html_ns::AttributeCodeName(0, mark);
  list->Set(mark, "de");
  Start("inl", std::move(list));
  Chars("de");
  End("inl");
  builder->EndOfInput();
  builder.Reset();
  const int32_t text = level.Texts().Find("de");
  ASSERT_NE(text, 0);
  // Four text records, no attribute record.
  EXPECT_EQ(level.Texts().UseCount(text), 4);
  const int32_t repeated = level.Texts().Find("r");
  ASSERT_NE(repeated, 0);
  EXPECT_EQ(level.Texts().UseCount(repeated), 100);
}

// A name given back when its record cannot be made leaves the count that the records holding it
// need, also for the records that share it afterwards.
TEST_F(PageBuilderTest, NameGivenBackOnAFailureKeepsItsCountRight) {
  Builder();
  Start("lang");
  End("lang");
  level.Attributes().Close();
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("lang", "de");
  Start("inl", std::move(list));
  Start("lang");
  End("lang");
  builder->EndOfInput();
  builder.Reset();
  const int32_t name = level.Names().Find("lang");
  ASSERT_NE(name, 0);
  // Four tag records, no attribute record.
  EXPECT_EQ(level.Names().UseCount(name), 4);
}

// The rows are stored a run at a time: every record has its row in order once the input ends or
// the builder goes, and a run that cannot be stored gives its records back.
TEST_F(PageBuilderTest, RowsAreStoredWhenTheInputEndsOrTheBuilderGoes) {
  Builder();
  Records expected;
  for (int32_t i = 0; i < 300; ++i) {
    Start("blk");
    End("blk");
    expected.push_back("<blk>");
    expected.push_back("</blk>");
  }
  EXPECT_EQ(Finish(), expected) << "600 rows, more than one run";

  Builder();
  Start("blk");
  Chars("x");
  builder.Reset();
  ASSERT_EQ(matrix.RowCount(), 601) << "the builder going stores its last row without the end of input";
  int32_t cell = 0;
  ASSERT_TRUE(matrix.GetCells(600, 0, &cell, 1));
  EXPECT_EQ(Describe(T_MarkupRef(&level, cell)), "<blk>");
  EXPECT_EQ(level.Markups().UseCount(cell), 1);

  Builder();
  Start("inl");
  Chars("lost");
  End("inl");
  matrix.Close();
  builder->EndOfInput();
  EXPECT_EQ(builder->Cursor().failed, 1);
  builder.Reset();
  const int32_t name = level.Names().Find("inl");
  EXPECT_EQ(name, 0) << "the name went back with its records";
  for (int32_t r = 602; r <= level.Markups().RecordCount(); ++r) {
    EXPECT_EQ(level.Markups().UseCount(r), 0) << "record " << r << " has no row and no use";
  }
  for (int32_t t = 1; t <= level.Texts().SlotCount(); ++t) EXPECT_EQ(level.Texts().UseCount(t), 0) << "text " << t;
}

// Only a cursor that starts a new row for each record lets the records wait for a run of rows: a
// cursor that extends the last row gets every record in that row, in order, at once.
TEST_F(PageBuilderTest, ACursorExtendingTheLastRowGetsEveryRecordThereAtOnce) {
  builder = T_BasicMatrixBuilder::Make(T_SymAppender(&matrix, AppendLastRow, -1, -1),
                                       Owned<T_TagTable>(new TestTagTable));
  ASSERT_TRUE(builder);
  Start("blk");
  Chars("a");
  End("blk");
  ASSERT_EQ(matrix.RowCount(), 1) << "stored as they came";
  for (int32_t i = 0; i < 300; ++i) {
    Start("inl");
    End("inl");
  }
  builder->EndOfInput();
  EXPECT_EQ(builder->Cursor().failed, 0);
  builder.Reset();
  ASSERT_EQ(matrix.RowCount(), 1);
  ASSERT_EQ(matrix.RowLength(0), 603);
  std::vector<int32_t> cells(603);
  ASSERT_TRUE(matrix.GetCells(0, 0, cells.data(), 603));
  for (int32_t c = 0; c < 603; ++c) {
    const T_MarkupRef record(&level, cells[static_cast<size_t>(c)]);
    EXPECT_EQ(record.id, c + 1);
    const char* const first[] = {"<blk>", "\"a\"", "</blk>"};
    EXPECT_EQ(Describe(record), c < 3 ? first[c] : c % 2 == 1 ? "<inl>" : "</inl>");
  }
}

// The builder counts the uses of the names and repeated texts it knows itself and stores them
// with the rows of a few runs: whatever reads them once the input has ended, or once the builder
// went without the end of input, reads every use.
TEST_F(PageBuilderTest, UseCountsAreStoredWhenTheInputEndsOrTheBuilderGoes) {
  struct Case {
    int32_t tags;  // each 3 records: start tag with one attribute, text, end tag
    bool endOfInput;
  };
  // 4,000 tags are 12,000 records: many runs, the counts stored in between and at the end.
  for (const Case c : {Case{10, true}, Case{10, false}, Case{4000, true}, Case{4000, false}}) {
    SCOPED_TRACE(std::to_string(c.tags) + (c.endOfInput ? " tags, input ended" : " tags, builder went"));
    ASSERT_TRUE(ClearMatrix(&matrix));
    Builder();
    for (int32_t i = 0; i < c.tags; ++i) {
      Owned<T_Attributes> list = NewAttributeList();
      list->Set("lang", "de");
      Start("blk", std::move(list));
      Chars("x");
      End("blk");
    }
    if (c.endOfInput) {
      builder->EndOfInput();
      EXPECT_EQ(builder->Cursor().failed, 0);
    } else {
      builder.Reset();
    }
    ASSERT_EQ(matrix.RowCount(), 3 * c.tags);
    const auto usesOf = [](T_SymVector& vector, const char* text) {
      const int32_t slot = vector.Find(text);
      return slot != 0 ? vector.UseCount(slot) : -1;
    };
    EXPECT_EQ(usesOf(level.Names(), "blk"), 2 * c.tags);
    EXPECT_EQ(usesOf(level.Names(), "lang"), c.tags);
    EXPECT_EQ(usesOf(level.Texts(), "de"), c.tags);
    EXPECT_EQ(usesOf(level.Texts(), "x"), c.tags);
    builder.Reset();
  }
}

// The records wait to be stored with their rows: a run of them that cannot be stored gives back
// what its records hold and ids run on as if they had never been made.
TEST_F(PageBuilderTest, RecordsThatCannotBeStoredGiveBackWhatTheyHold) {
  Builder();
  Start("blk");
  End("blk");
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("lang", "de");
  Start("inl", std::move(list));
  Chars("lost");
  End("inl");
  EXPECT_EQ(builder->NextId(), 6);
  EXPECT_EQ(level.Markups().RecordCount(), 0) << "no record stored before its row";
  level.Markups().Close();
  builder->EndOfInput();
  EXPECT_EQ(builder->Cursor().failed, 1);
  EXPECT_EQ(builder->NextId(), 1);
  builder.Reset();
  EXPECT_EQ(matrix.RowCount(), 0);
  for (int32_t n = 1; n <= level.Names().SlotCount(); ++n) EXPECT_EQ(level.Names().UseCount(n), 0) << "name " << n;
  for (int32_t t = 1; t <= level.Texts().SlotCount(); ++t) EXPECT_EQ(level.Texts().UseCount(t), 0) << "text " << t;
  ASSERT_GT(level.AttributeLists().HandleCount(), 0);
  for (int32_t h = 1; h <= level.AttributeLists().HandleCount(); ++h) EXPECT_EQ(level.AttributeLists().OpenCount(h), 0);
  ASSERT_GT(level.Attributes().RecordCount(), 0);
  for (int32_t r = 1; r <= level.Attributes().RecordCount(); ++r) EXPECT_EQ(level.Attributes().UseCount(r), 0);
}

// ---- blocks ----

TEST_F(PageBuilderTest, BlocksAreStoredWithTheirBodiesEvenWhenEmpty) {
  Builder();
  builder->BeginComment();
  builder->PutText(" note ");
  builder->EndComment();
  builder->BeginComment();
  builder->PutText(nullptr);
  builder->EndComment();
  builder->BeginBangBlock();
  builder->PutText("DOCTYPE html");
  builder->EndBangBlock();
  builder->BeginBangBlock();
  builder->PutText("!x");
  builder->EndBangBlock();
  builder->BeginQuestionBlock(nullptr, "php");
  builder->PutText(" echo 1; ");
  builder->EndQuestionBlock();
  builder->BeginPercentBlock(nullptr, "Page");
  builder->PutText("");
  builder->EndPercentBlock();
  builder->BeginBracketBlock();
  builder->PutText("var:'x'");
  builder->EndBracketBlock();
  builder->BeginBracketBlock();
  builder->EndBracketBlock();
  EXPECT_EQ(Finish(), (Records{"<!-- note -->", "<!---->", "<!DOCTYPE html>", "<!!!x>", "<?php| echo 1; ?>",
                               "<%Page|%>", "[var:'x']", "[]"}));
}

TEST_F(PageBuilderTest, ServerBlockWithoutNameStoresNoName) {
  Builder();
  builder->BeginPercentBlock(nullptr, "");
  builder->PutText("= x ");
  builder->EndPercentBlock();
  builder->BeginQuestionBlock(nullptr, "");
  builder->PutText("= $x ");
  builder->EndQuestionBlock();
  EXPECT_EQ(Finish(), (Records{"<%|= x %>", "<?|= $x ?>"}));
  for (int32_t row = 0; row < 2; ++row) {
    int32_t cell = 0;
    ASSERT_TRUE(matrix.GetCells(row, 0, &cell, 1));
    EXPECT_EQ(T_MarkupRef(&level, cell).name, 0);
  }
}

TEST_F(PageBuilderTest, RawElementsStyleAndScriptText) {
  Builder();
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("type", "text/javascript");
  list->SetPlain(true, -1);
  T_HtmlSink::OwnedObject holder = std::move(list);
  builder->BeginRawElement(&holder, "script");
  EXPECT_FALSE(holder);
  builder->BeginRawBody();
  builder->PutText("if (a < b) x();");
  builder->EndRawBody();
  builder->EndRawElement("script");
  builder->BeginStyle(nullptr);
  builder->PutText(nullptr);
  builder->EndStyle();
  builder->PutText("print \"hi\";");
  builder->EndScriptText();
  EXPECT_EQ(Finish(), (Records{"<script type=\"text/javascript\">", "raw|if (a < b) x();", "</script>", "<style>",
                               "raw|", "</style>", "raw|print \"hi\";"}));
}

TEST_F(PageBuilderTest, PutTextReplacesTheAccumulatorAndChunkCharactersFollowIt) {
  Builder();
  builder->BeginComment();
  builder->PutChar('z');
  builder->PutText("body");
  builder->EndComment();
  EXPECT_EQ(Finish(), (Records{"<!--bodyz-->"}));

  // Characters beyond the chunk went to the accumulator already: the body replaces them too.
  TearDown();
  SetUp();
  Builder();
  builder->BeginComment();
  const std::string run(200, 'x');
  builder->PutChars(run.data(), static_cast<int32_t>(run.size()));
  builder->PutText("body");
  builder->EndComment();
  const size_t inChunk = run.size() % (T_BasicMatrixBuilder::CHUNK_SIZE - 1);
  EXPECT_EQ(Finish(), (Records{"<!--body" + std::string(inChunk, 'x') + "-->"}));
}

// A lone blank between inline text and a block whose body follows stays in the text flow: it
// begins the text after the block instead of being appended to the block's body; before server
// code it stays where it is.
TEST_F(PageBuilderTest, LoneBlankBeforeABlockMovesPastTheBlock) {
  Builder();
  Start("inl");
  Chars("Hello");
  End("inl");
  Chars(" ");
  builder->BeginComment();
  builder->PutText("c");
  builder->EndComment();
  Chars("world ");
  Start("inl");
  Chars("x");
  End("inl");
  Chars(" ");
  builder->BeginQuestionBlock(nullptr, "php");
  builder->PutText("echo $n;");
  builder->EndQuestionBlock();
  Chars("!");
  Start("inl");
  End("inl");
  Chars(" ");
  builder->BeginRawElement(nullptr, "script");
  builder->PutText("s();");
  builder->EndRawElement("script");
  Chars("end");
  // Server code prints into the text: the blank in front of it stays in front, as a text of its own.
  EXPECT_EQ(Finish(), (Records{"<inl>", "\"Hello\"", "</inl>", "<!--c-->", "\" world \"", "<inl>", "\"x\"", "</inl>",
                               "\" \"", "<?php|echo $n;?>", "\"!\"", "<inl>", "</inl>", "<script>", "raw|s();", "</script>",
                               "\" end\""}));
}

TEST_F(PageBuilderTest, ProtectedPiecesPassUnchanged) {
  const std::string piece = "\x81U2192\x8D";
  const std::string reference = "\x81Rrarr\x8D";
  Builder();
  Start("blk");
  Chars("  a " + piece + "  " + reference + " b  ");
  End("blk");
  Start("pre");
  Chars(" " + piece + "\n");
  End("pre");
  EXPECT_EQ(Finish(), (Records{"<blk>", "\"a " + piece + " " + reference + " b\"", "</blk>", "<pre>",
                               "\" " + piece + "\n\"", "</pre>"}));
}

TEST_F(PageBuilderTest, IdsRunOnAcrossEveryKind) {
  Builder();
  Chars("t");
  builder->BeginComment();
  builder->EndComment();
  Start("inl");
  builder->BeginPercentBlock(nullptr, "");
  builder->EndPercentBlock();
  EXPECT_EQ(builder->NextId(), 5);
  EXPECT_EQ(Finish().size(), 4u);  // Read checks ids 1 to 4 in row order
}

TEST_F(PageBuilderTest, WithoutTagTableEveryTagIsUnknown) {
  Builder(Owned<T_TagTable>());
  Chars(" a ");
  Start("p");
  Chars(" b ");
  End("p");
  EXPECT_EQ(Finish(), (Records{"\" a \"", "<p>", "\" b \"", "</p>"}));
}

TEST_F(PageBuilderTest, WithoutLevelNothingIsStored) {
  T_SymMatrix loose;
  ASSERT_TRUE(loose.Create(root, nullptr, "loose", 4));
  builder = T_BasicMatrixBuilder::Make(T_SymAppender(&loose, AppendNewRow, -1, -1), Owned<T_TagTable>(new TestTagTable));
  ASSERT_TRUE(builder);
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("a", "b");
  Start("inl", std::move(list));
  Chars("x");
  builder->EndOfInput();
  EXPECT_EQ(builder->NextId(), 1);
  builder.Reset();
  EXPECT_EQ(loose.RowCount(), 0);
  EXPECT_EQ(level.Markups().RecordCount(), 0);
}

// When no markup record can be taken, the attribute lists and attribute records already made for
// it are given back, down to their names and values.
TEST_F(PageBuilderTest, RecordThatCannotBeMadeGivesItsAttributesBack) {
  Builder();
  level.Markups().Close();
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("lang", "de");
  list->SetPlain(true, -1);
  list->Set("hidden", nullptr);
  Start("inl", std::move(list));
  builder->BeginQuestionBlock(nullptr, "php");
  builder->PutText("echo 1;");
  builder->EndQuestionBlock();
  Chars("text");
  builder->EndOfInput();
  EXPECT_EQ(builder->NextId(), 1);
  builder.Reset();
  EXPECT_EQ(matrix.RowCount(), 0);
  ASSERT_GT(level.AttributeLists().HandleCount(), 0);
  for (int32_t h = 1; h <= level.AttributeLists().HandleCount(); ++h) EXPECT_EQ(level.AttributeLists().OpenCount(h), 0);
  ASSERT_GT(level.Attributes().RecordCount(), 0);
  for (int32_t r = 1; r <= level.Attributes().RecordCount(); ++r) EXPECT_EQ(level.Attributes().UseCount(r), 0);
  for (int32_t n = 1; n <= level.Names().SlotCount(); ++n) EXPECT_EQ(level.Names().UseCount(n), 0) << "name " << n;
  for (int32_t t = 1; t <= level.Texts().SlotCount(); ++t) EXPECT_EQ(level.Texts().UseCount(t), 0) << "text " << t;
}

// Attribute records that cannot be made end the list; the tag record is still written.
TEST_F(PageBuilderTest, AttributeRecordsThatCannotBeMadeEndTheList) {
  Builder();
  level.Attributes().Close();
  Owned<T_Attributes> list = NewAttributeList();
  list->Set("lang", "de");
  Start("inl", std::move(list));
  builder->BeginRawElement(nullptr, "script");
  builder->PutText("x();");
  builder->EndRawElement("script");
  builder->EndOfInput();
  builder.Reset();
  ASSERT_EQ(matrix.RowCount(), 4);
  const int32_t types[] = {RowStartTag, RowStartTag, RowArguments, RowEndTag};
  for (int32_t row = 0; row < 4; ++row) {
    int32_t cell = 0;
    ASSERT_TRUE(matrix.GetCells(row, 0, &cell, 1));
    const T_MarkupRef r(&level, cell);
    EXPECT_EQ(r.RowType(), types[row]) << "row " << row;
    EXPECT_EQ(r.id, row + 1);
    // The lists of the tag and of the raw body were made, but hold no attribute.
    if (row == 0 || row == 2) {
      ASSERT_NE(r.attributes, 0) << "row " << row;
      EXPECT_EQ(level.AttributeLists().Length(r.attributes), 0) << "row " << row;
    }
  }
}

// Attribute records wait with the records of their tags and are stored in runs: every markup
// record, attribute record and list ends up where storing each at once puts it (a cursor that
// appends each row at once stores them so), across many runs of waiting rows and with tags with
// and without attributes, raw bodies and server blocks between them.
TEST_F(PageBuilderTest, WaitingAttributeRecordsGoWhereRecordsStoredAtOnceGo) {
  T_HtmlLevel atOnce;
  T_SymMatrix atOnceMatrix;
  ASSERT_TRUE(atOnce.Create(root, nullptr, "html2"));
  ASSERT_TRUE(atOnceMatrix.Create(root, nullptr, "bmtx2", 4));
  atOnceMatrix.SetLevel(&atOnce);
  Owned<T_BasicMatrixBuilder> eachRow = T_BasicMatrixBuilder::Make(T_SymAppender(&atOnceMatrix, AppendEachRow, -1, -1),
                                                                   Owned<T_TagTable>(new TestTagTable));
  ASSERT_TRUE(eachRow);
  Builder();
  for (T_BasicMatrixBuilder* b : {builder.get(), eachRow.get()}) {
    for (int i = 0; i < 700; ++i) {
      const std::string n = std::to_string(i % 50);
      switch (i % 5) {
        case 0: {
          T_HtmlSink::OwnedObject list = NewAttributeList();
          list.get()->Set(("a" + n).c_str(), ("v" + n).c_str());
          list.get()->Set("hidden", nullptr);
          b->StartTag(&list, "inl");
          break;
        }
        case 1:
          b->StartTag(nullptr, "blk");
          break;
        case 2:
          b->BeginRawElement(nullptr, "script");
          b->PutText(("x" + n).c_str());
          b->EndRawElement("script");
          break;
        case 3:
          b->BeginPercentBlock(nullptr, "");
          b->PutText(("c" + n).c_str());
          b->EndPercentBlock();
          break;
        default: {
          T_HtmlSink::OwnedObject list = NewAttributeList();
          for (int a = 0; a < 20; ++a) list.get()->Set(("b" + std::to_string(a)).c_str(), n.c_str());
          b->StartTag(&list, "nei");
          b->EndTag("nei");
          break;
        }
      }
    }
    b->EndOfInput();
    EXPECT_EQ(b->Cursor().failed, 0);
  }
  builder.Reset();
  eachRow.Reset();

  ASSERT_EQ(matrix.RowCount(), atOnceMatrix.RowCount());
  ASSERT_GT(matrix.RowCount(), 1000);
  for (int32_t row = 0; row < matrix.RowCount(); ++row) {
    int32_t cells[2] = {0, 0};
    ASSERT_TRUE(matrix.GetCells(row, 0, &cells[0], 1));
    ASSERT_TRUE(atOnceMatrix.GetCells(row, 0, &cells[1], 1));
    ASSERT_EQ(cells[0], cells[1]) << "row " << row;
    int32_t fields[2][T_MarkupRecord::FIELDS];
    ASSERT_TRUE(level.Markups().GetFields(cells[0], 0, fields[0], T_MarkupRecord::FIELDS));
    ASSERT_TRUE(atOnce.Markups().GetFields(cells[1], 0, fields[1], T_MarkupRecord::FIELDS));
    for (int32_t f = 0; f < T_MarkupRecord::FIELDS; ++f) ASSERT_EQ(fields[0][f], fields[1][f]) << "row " << row;
  }
  ASSERT_EQ(level.AttributeLists().HandleCount(), atOnce.AttributeLists().HandleCount());
  for (int32_t list = 1; list <= level.AttributeLists().HandleCount(); ++list) {
    const int32_t length = level.AttributeLists().Length(list);
    ASSERT_EQ(length, atOnce.AttributeLists().Length(list)) << "list " << list;
    std::vector<int32_t> values[2] = {std::vector<int32_t>(static_cast<size_t>(length)),
                                      std::vector<int32_t>(static_cast<size_t>(length))};
    ASSERT_TRUE(level.AttributeLists().GetValues(list, 0, values[0].data(), length));
    ASSERT_TRUE(atOnce.AttributeLists().GetValues(list, 0, values[1].data(), length));
    EXPECT_EQ(values[0], values[1]) << "list " << list;
  }
  ASSERT_EQ(level.Attributes().RecordCount(), atOnce.Attributes().RecordCount());
  for (int32_t record = 1; record <= level.Attributes().RecordCount(); ++record) {
    EXPECT_EQ(level.Attributes().UseCount(record), atOnce.Attributes().UseCount(record)) << "record " << record;
    int32_t fields[2][T_AttributeRecord::FIELDS] = {};
    level.Attributes().GetFields(record, 0, fields[0], T_AttributeRecord::FIELDS);
    atOnce.Attributes().GetFields(record, 0, fields[1], T_AttributeRecord::FIELDS);
    for (int32_t f = 0; f < T_AttributeRecord::FIELDS; ++f) EXPECT_EQ(fields[0][f], fields[1][f]) << "record " << record;
  }
  atOnceMatrix.Close();
  atOnce.Close();
}

TEST_F(PageBuilderTest, MakeTakesTheTagTableOver) {
  Owned<T_TagTable> table(new TestTagTable);
  builder = T_BasicMatrixBuilder::Make(T_SymAppender(&matrix, AppendNewRow, -1, -1), std::move(table));
  EXPECT_FALSE(table);
  EXPECT_TRUE(builder);
}

// A tag name's role is kept across pages for the shared tables and for none, by table: "card"
// begins a line of its own in WML pages only, "p" only where a table knows it. Each page reads
// the name with another table than the page before it, in both orders and again.
TEST_F(PageBuilderTest, NamesKeepTheRoleOfEachTableAcrossPages) {
  enum class Table { Html, Wml, None };
  struct Row {
    Table table;
    const char* name;
    Records expected;
  };
  const Records inLine{"\"a \"", "<card>", "\" b \"", "</card>", "\" c\""};
  // The text at the page's end is not trimmed by the tag before it.
  const Records ownLine{"\"a\"", "<card>", "\"b\"", "</card>", "\" c\""};
  const Records pInLine{"\"a \"", "<p>", "\" b \"", "</p>", "\" c\""};
  const Records pOwnLine{"\"a\"", "<p>", "\"b\"", "</p>", "\" c\""};
  const Row rows[] = {
      {Table::Wml, "card", ownLine},  {Table::Html, "card", inLine},   {Table::Wml, "card", ownLine},
      {Table::None, "card", inLine},  {Table::Wml, "card", ownLine},   {Table::Html, "p", pOwnLine},
      {Table::None, "p", pInLine},    {Table::Html, "p", pOwnLine},    {Table::None, "p", pInLine},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " with table " + std::to_string(static_cast<int>(row.table)));
    TearDown();
    SetUp();
    Builder(row.table == Table::Html  ? T_TagTable::MakeHtml()
            : row.table == Table::Wml ? T_TagTable::MakeWml()
                                      : Owned<T_TagTable>());
    Chars("a ");
    Start(row.name);
    Chars(" b ");
    End(row.name);
    Chars(" c");
    EXPECT_EQ(Finish(), row.expected);
  }
}

// A name shared first as an attribute's name has no facts as a tag yet: its first tag works them
// out, and its later tags find them with the name.
TEST_F(PageBuilderTest, NameMetFirstAsAnAttributeGetsItsRoleAsATag) {
  Builder();
  for (int i = 0; i < 2; ++i) {
    Owned<T_Attributes> list = NewAttributeList();
    list->Set("inl", "x");
    Start("blk", std::move(list));
    Chars(" a ");
    Start("inl");
    Chars(" b ");
    End("inl");
    Chars(" c ");
    End("blk");
  }
  const Records page{"<blk inl=~\"x\">", "\"a \"", "<inl>", "\" b \"", "</inl>", "\" c\"", "</blk>"};
  Records twice = page;
  twice.insert(twice.end(), page.begin(), page.end());
  EXPECT_EQ(Finish(), twice);
}

// A page with more short names than the short names' places hold: a tag name pushed out of its
// place by later names is found again among the shared names, and its next tags find its role with
// the place it takes again ("blk" as a block, its end tag trimming the text before it).
TEST_F(PageBuilderTest, TagNamesPushedOutOfTheirPlacesKeepTheirRoles) {
  Builder();
  constexpr int kOthers = 1000;
  Records expected;
  for (int round = 0; round < 3; ++round) {
    Start("inl");
    Chars(" x ");
    End("inl");
    Start("blk");
    Chars(" a ");
    End("blk");
    for (const char* record : {"<inl>", "\" x \"", "</inl>", "<blk>", "\"a\"", "</blk>"}) expected.push_back(record);
    for (int i = 0; i < kOthers; ++i) {
      const std::string name = "n" + std::to_string(i);
      Start(name.c_str());
      expected.push_back("<" + name + ">");
    }
  }
  EXPECT_EQ(Finish(), expected);
}

// ---- through the real parser ----

// A thread's builders pass the room of their vectors on to the next builder: a page read after
// another, small or beyond the room kept (many names, a tag with many attributes), finds none of
// the names, tag facts or waiting attributes of the page before it.
TEST_F(PageBuilderTest, PagesReadOneAfterAnotherKeepNothingOfTheirOwn) {
  using namespace parser_html_ns;
  std::string manyNames;
  for (int i = 0; i < 300; ++i) manyNames += "<t" + std::to_string(i) + " n" + std::to_string(i) + "=v>x";
  std::string manyAttributes = "<p";
  for (int i = 0; i < 1200; ++i) manyAttributes += " a" + std::to_string(i) + "=" + std::to_string(i);
  manyAttributes += ">x</p>";
  const std::string small = "<pre class=\"c\">a  b</pre><p id=\"i\">x  y</p>";
  const std::string page = "<p title=\"t\">a  b</p><pre>c  d</pre>";
  const Records expected{"<p title=\"t\">", "\"a b\"", "</p>", "<pre>", "\"c  d\"", "</pre>"};
  const std::string* const befores[] = {&small, &page, &manyNames, &page, &manyAttributes, &small, &page};
  for (const std::string* before : befores) {
    SCOPED_TRACE(before->substr(0, 40));
    TearDown();
    SetUp();
    const size_t rows = Parse(PAGE_HTML, *before).size();
    EXPECT_GT(rows, 1u);
    TearDown();
    SetUp();
    EXPECT_EQ(Parse(PAGE_HTML, page), expected);
  }
}

struct PageRow {
  int32_t kind;
  const char* page;
  Records expected;
};

TEST_F(PageBuilderTest, PagesOfEveryKindThroughTheParser) {
  using namespace parser_html_ns;
  const PageRow rows[] = {
      {PAGE_HTML, "", {"\" \""}},
      {PAGE_HTML, " \n\t ", {"\" \""}},
      {PAGE_HTML, "  just\n  text  ", {"\"just text\""}},
      {PAGE_HTML,
       "<!DOCTYPE html>\n<HTML><P CLASS=\"x\">  Hello <B>big</B> <I>world</I>  </p></html>",
       {"<!DOCTYPE html>", "<html>", "<p CLASS=\"x\">", "\"Hello \"", "<b>", "\"big\"", "</b>", "<i>", "\" world\"",
        "</i>", "</p>", "</html>"}},
      {PAGE_HTML, "x<br/>y<BR />z", {"\"x\"", "<br/>", "\"y\"", "<br/>", "\"z\""}},
      {PAGE_HTML, "<p>a &amp; b&nbsp; c</p>", {"<p>", "\"a & b\xA0" "c\"", "</p>"}},
      {PAGE_HTML, "<p>a &rarr; b</p>", {"<p>", "\"a \x81Rrarr\x8D b\"", "</p>"}},
      {PAGE_HTML, "<a href=\"a.html?x=1&amp;y=2\" target=_blank>go</a>",
       {"<a href=\"a.html?x=1&y=2\" target=\"_blank\">", "\"go\"", "</a>"}},
      {PAGE_HTML, "<option selected>One", {"<option selected>", "\"One\""}},
      {PAGE_HTML, "<b>a</b> <!-- c --> b", {"<b>", "\"a\"", "</b>", "<!-- c -->", "\" b\""}},
      {PAGE_HTML, "<!!foo>", {"<!!!foo>"}},
      {PAGE_HTML, "<script type=\"text/javascript\">if (a<b) x(\"</p>\");</script>",
       {"<script type=\"text/javascript\">", "raw|if (a<b) x(\"</p>\");", "</script>"}},
      {PAGE_HTML, "<style>p { color: red }</style>", {"<style>", "raw|p { color: red }", "</style>"}},
      {PAGE_HTML, "<pre>  a\n\n  b  </pre> c", {"<pre>", "\"  a\n\n  b  \"", "</pre>", "\" c\""}},
      {PAGE_HTML, "<textarea>\n x  y\n</textarea>", {"<textarea>", "\"\n x  y\n\"", "</textarea>"}},
      // The code keeps the blank behind "<?php"; the blank behind the code is the page's text, the
      // code's output standing before it.
      {PAGE_PHP, "<p><?php echo $a; ?> <a href=\"<?= $u ?>\">x</a></p>",
       {"<p>", "<?php| echo $a;?>", "<a href=~\"<?= $u ?>\">", "\" x\"", "</a>", "</p>"}},
      {PAGE_PHP, "<p><?= $name ?> ist da</p>", {"<p>", "<?|= $name?>", "\" ist da\"", "</p>"}},
      {PAGE_JSP, "<%@ page x=\"1\" %><jsp:useBean id=\"b\"/><%= b %>",
       {"<%|@ page x=\"1\"%>", "<jsp:useBean id=\"b\"/>", "<%|= b%>"}},
      {PAGE_ASP, "<p><% Response.Write(1) %></p>", {"<p>", "<%| Response.Write(1)%>", "</p>"}},
      {PAGE_ASP, "<p><%Response.Write(1)%></p>", {"<p>", "<%|Response.Write(1)%>", "</p>"}},
      // A lone blank stays in front of what shows itself in the line, and out of `pre`.
      {PAGE_HTML, "<b>a</b> <img src=x><pre>p</pre>\n<pre>q</pre>",
       {"<b>", "\"a\"", "</b>", "\" \"", "<img src=\"x\">", "<pre>", "\"p\"", "</pre>", "\" \"", "<pre>", "\"q\"", "</pre>"}},
      {PAGE_HTML, "<b>a</b> <i>b</i>", {"<b>", "\"a\"", "</b>", "<i>", "\" b\"", "</i>"}},
      // The blanks next to a form field are seen and kept; next to other block tags they go.
      {PAGE_HTML, "<p>Menge: <input name=m> St\xFC" "ck </p>", {"<p>", "\"Menge: \"", "<input name=\"m\">", "\" St\xFC" "ck\"", "</p>"}},
      {PAGE_HTML, "<label>Text</label> <textarea>t</textarea>",
       {"<label>", "\"Text\"", "</label>", "\" \"", "<textarea>", "\"t\"", "</textarea>"}},
      {PAGE_HTML, "<pre>\ta\tb</pre>", {"<pre>", "\"\ta\tb\"", "</pre>"}},
      {PAGE_HTML, "<xmp> <b>&amp;</b> </xmp>", {"<xmp>", "raw| <b>&amp;</b> ", "</xmp>"}},
      {PAGE_JSP, "<jsp:scriptlet>\n  x++; // y\n</jsp:scriptlet>", {"<jsp:scriptlet>", "raw|\n  x++; // y\n", "</jsp:scriptlet>"}},
      {PAGE_WAP, "<wml><card id=\"c1\"><p>Hi</p></card></wml>",
       {"<wml>", "<card id=\"c1\">", "<p>", "\"Hi\"", "</p>", "</card>", "</wml>"}},
      // Server code among the attributes is a bare value written raw, with its blank in front.
      {PAGE_PHP, "<option value=\"1\" <?php echo $sel; ?>>x",
       {"<option value=\"1\"| <?php echo $sel; ?>>", "\"x\""}},
      {PAGE_LASSO, "<option value=\"a\"[if: $x] selected[/if]>",
       {"<option value=\"a\"|[if: $x] selected|[/if]>"}},
      // A script never closed keeps its code and gets no end tag.
      {PAGE_HTML, "<script>x();\n<!-- y", {"<script>", "raw|x();\n<!-- y"}},
  };
  for (const PageRow& row : rows) {
    SCOPED_TRACE(std::string("kind ") + std::to_string(row.kind) + ": " + row.page);
    TearDown();
    SetUp();
    EXPECT_EQ(Parse(row.kind, row.page), row.expected);
  }
}

// ---- pages read and written again, as a site's page goes ----

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void PutFileBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A page file read by the parser of its kind into a new builder, then written back into a file
// in the page's own encoding, set up as a site's page is written.
class PageRoundTrip : public PageBuilderTest {
 protected:
  struct Trip {
    Records texts;  // the text records that hold more than blanks
    std::string bytes;
  };
  Trip ReadAndWrite(int32_t kind, const std::string& page) {
    using namespace parser_html_ns;
    const std::string in = scratch_.HostString("in.page");
    const std::string out = scratch_.HostString("out.page");
    PutFileBytes(in, page);
    TearDown();
    SetUp();
    T_PageEncoding encoding;
    T_BasicMatrixBuilder* b = Builder(kind == PAGE_WAP ? T_TagTable::MakeWml() : T_TagTable::MakeHtml());
    ParsePage(kind, OpenFileInput(in.c_str(), &encoding), b);
    builder.Reset();
    Trip trip;
    for (const std::string& record : Read()) {
      if (record.size() >= 2 && record[0] == '"' && record.find_first_not_of(" \"") != std::string::npos) {
        trip.texts.push_back(record.substr(1, record.size() - 2));
      }
    }
    {
      T_PageWriter writer(T_EntityEncoder::Create(OpenFileOutput(out.c_str(), encoding), !encoding.IsDeclared()),
                          kind == PAGE_WAP ? T_TagTable::MakeWml() : T_TagTable::MakeHtml());
      writer.SetServerPage(kind == PAGE_PHP || kind == PAGE_JSP || kind == PAGE_ASP, false);
      writer.SetWholePage(true);
      T_SymIterator all;
      all.matrix = &matrix;
      writer.WriteRange(all);
      writer.Close();
    }
    trip.bytes = FileBytes(out);
    return trip;
  }
  vexa_testing::ScratchFolder scratch_{"vexa-page-trip"};
};

using namespace std::string_literals;

struct TripRow {
  int32_t kind;
  std::string page;
  Records texts;      // the texts the page offers
  std::string bytes;  // what it comes back as
};

// Server pages come back as their servers read them: code ends where its server ends it, a PHP
// block gets no line feed behind its "?>" that the page did not have, attribute values keep their
// tabs, their second names and their code; a page cut off and a page with NUL bytes come back as
// pages that read as the same again.
const TripRow kTripRows[] = {
    // A PHP line comment ends at "?>".
    {parser_html_ns::PAGE_PHP, "<p>a</p>\n<?php // note ?>\n<p>b</p>\n", {"a", "b"}, "<p>a</p>\n<?php // note?>\n<p>b</p>"},
    {parser_html_ns::PAGE_PHP, "<?php if ($a) { ?><p>one</p><?php } // endif ?>\n<p>two</p>\n<p>three</p>\n",
     {"one", "two", "three"}, "<?php if ($a) {?><p>one</p>\n<?php } // endif?>\n<p>two</p>\n<p>three</p>"},
    {parser_html_ns::PAGE_PHP, "<?php # note ?><p>a</p>", {"a"}, "<?php # note?><p>a</p>"},
    // An ASP block ends at "%>", also in a comment; a JSP comment only at "--%>".
    {parser_html_ns::PAGE_ASP, "<% x = 1 ' done %>\n<p>x</p>\n", {"x"}, "<% x = 1 ' done%>\n<p>x</p>"},
    {parser_html_ns::PAGE_JSP, "<%-- <% old code %> --%>\n<p>x</p>\n", {"x"}, "<%-- <% old code %> --%>\n<p>x</p>"},
    // A string never closed ends at the delimiter too.
    {parser_html_ns::PAGE_PHP, "<?php echo 'a; ?>\n<p>b</p>", {"b"}, "<?php echo 'a;?>\n<p>b</p>"},
    // No line feed where a blank stood behind "?>", none added behind it.
    {parser_html_ns::PAGE_PHP, "<p><?= $first ?> <?= $last ?></p>\n", {}, "<p><?= $first?> <?= $last?></p>"},
    {parser_html_ns::PAGE_PHP, "<?php $a = 1; ?><!DOCTYPE html>\n<p>x</p>", {"x"}, "<?php $a = 1;?><!DOCTYPE html>\n<p>x</p>"},
    // Tabs in values, and names given twice.
    {parser_html_ns::PAGE_HTML, "<input name=\"q\" value=\"a\tb\"><p onclick=\"alert('a\tb')\">x</p>\n", {"x"},
     "<input name=\"q\" value=\"a\tb\">\n<p onclick=\"alert('a\tb')\">x</p>"},
    {parser_html_ns::PAGE_HTML, "<p class=\"a\" class=\"b\" style=\"color:red\" style=\"color:blue\">x</p>", {"x"},
     "<p class=\"a\" class=\"b\" style=\"color:red\" style=\"color:blue\">x</p>"},
    // Server code in a value of an HTML page, as in its text.
    {parser_html_ns::PAGE_HTML, "<a href=\"<?=$u?>/site.html\">x</a>", {"x"}, "<a href=\"<?=$u?>/site.html\">x</a>"},
    {parser_html_ns::PAGE_HTML, "<a title=\"&lt;<%=t%>&amp;\">x</a>", {"x"}, "<a title=\"&lt;<%=t%>&amp;\">x</a>"},
    {parser_html_ns::PAGE_HTML, "<a title=\"<?x\">x</a>", {"x"}, "<a title=\"<?x\">x</a>"},
    // The line end between a block and a comment or "<!" block stays.
    {parser_html_ns::PAGE_ASP, "<p>x</p>\n<% a %>\n<!--#include virtual=\"b.asp\"-->\n", {"x"},
     "<p>x</p>\n<% a%>\n<!--#include virtual=\"b.asp\"-->"},
    {parser_html_ns::PAGE_HTML, "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<p>x</p>", {"x"},
     "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<p>x</p>"},
    {parser_html_ns::PAGE_JSP, "<%@ page x=\"1\" %>\n<!DOCTYPE html>\n<p>x</p>", {"x"},
     "<%@ page x=\"1\"%>\n<!DOCTYPE html>\n<p>x</p>"},
    // Cut off by the page's end: the block stays open, as the page has it.
    {parser_html_ns::PAGE_PHP, "<p>x</p>\n<?php echo 1;\n", {"x"}, "<p>x</p>\n<?php echo 1;\n"},
    {parser_html_ns::PAGE_PHP, "<p>x</p>\n<?php echo \"ab", {"x"}, "<p>x</p>\n<?php echo \"ab"},
    {parser_html_ns::PAGE_ASP, "<p>x</p>\n<% x = 1", {"x"}, "<p>x</p>\n<% x = 1"},
    {parser_html_ns::PAGE_JSP, "<p>x</p>\n<%-- ab", {"x"}, "<p>x</p>\n<%-- ab"},
    {parser_html_ns::PAGE_WAP, "<wml><card><p>x</p>\n<?xml a", {"x"}, "<wml>\n<card>\n<p>x</p>\n<?xml a"},
    // NUL bytes: dropped from text and code, kept as references in values.
    {parser_html_ns::PAGE_HTML, "<meta charset=\"wind\0ows-1252\"><p title=\"a\0b\">x\0y</p>"s, {"xy"},
     "<meta charset=\"wind&#0;ows-1252\">\n<p title=\"a&#0;b\">xy</p>"},
    {parser_html_ns::PAGE_PHP, "<?php echo \"data:\0x\"; ?><a href=\"data:\0q\">q</a>"s, {"q"},
     "<?php echo \"data:x\";?><a href=\"data:&#0;q\">q</a>"},
};

TEST_F(PageRoundTrip, ServerPagesComeBackAsTheirServersReadThem) {
  for (const TripRow& row : kTripRows) {
    SCOPED_TRACE("kind " + std::to_string(row.kind) + ": " + row.page);
    const Trip once = ReadAndWrite(row.kind, row.page);
    EXPECT_EQ(once.texts, row.texts);
    EXPECT_EQ(once.bytes, row.bytes);
    // The written page reads as the same page again.
    const Trip twice = ReadAndWrite(row.kind, once.bytes);
    EXPECT_EQ(twice.texts, row.texts);
    EXPECT_EQ(twice.bytes, once.bytes);
  }
}

// A page cut off anywhere (a failed upload, a file cut short) reads, and its written form reads
// and writes as the same bytes again: nothing grows by a delimiter or a line on every round. Each
// sample page is cut at places spread over it and inside each of its server blocks.
class CutSamplePage : public PageRoundTrip, public testing::WithParamInterface<std::filesystem::path> {};

TEST_P(CutSamplePage, WritesTheSameBytesTheSecondTime) {
  const std::string page = markupstore_testing::ReadBytes(GetParam());
  const int32_t kind = markupstore_testing::KindOf(GetParam());
  std::vector<size_t> cuts;
  for (size_t i = 1; i <= 12; ++i) cuts.push_back(page.size() * i / 13);
  for (const char* opening : {"<?", "<%", "<!", "=\"", "<script", "<textarea"}) {
    // The first few of each kind: the cost of a page grows with each cut.
    size_t at = page.find(opening);
    for (int n = 0; n < 4 && at != std::string::npos; ++n, at = page.find(opening, at + 1)) {
      cuts.push_back(at + std::strlen(opening) + 3);
    }
  }
  size_t read = 0;
  for (size_t cut : cuts) {
    if (cut >= page.size()) continue;
    const std::string part = page.substr(0, cut);
    std::string once;
    try {
      once = ReadAndWrite(kind, part).bytes;
    } catch (parser_html_ns::html_error_type) {
      continue;  // refused (a value left open, a character cut in two): nothing is written
    }
    ++read;
    const std::string twice = ReadAndWrite(kind, once).bytes;
    EXPECT_EQ(twice, once) << "cut at " << cut;
  }
  EXPECT_GT(read, 0u);
}

INSTANTIATE_TEST_SUITE_P(SamplePages, CutSamplePage, testing::ValuesIn(markupstore_testing::SampleFiles()),
                         markupstore_testing::CaseName);

// Printed markup as a browser tells it apart: white space between tags and at the ends does not
// count and a run of it outside tags counts as one blank; within tags every byte counts.
std::string ShownAlike(const std::string& printed) {
  std::string out;
  bool inTag = false;
  bool blank = false;
  for (char c : printed) {
    const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!inTag && white) {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && out.back() != '>' && c != '<') out.push_back(' ');
    blank = false;
    out.push_back(c);
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
  }
  return out;
}

// What PHP itself prints for the original page and for the written one, where PHP is at hand.
TEST_F(PageRoundTrip, PhpPrintsForTheWrittenPageWhatItPrintedForTheOriginal) {
  if (std::system("php -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no php command to run the pages with";
  auto printed = [&](const std::string& page) {
    const std::string file = scratch_.HostString("run.php");
    PutFileBytes(file, page);
    // No ini file, no notices: only the page's own output counts.
    const std::string command = "php -n -d display_errors=0 -d error_reporting=0 -d short_open_tag=1 -f '" + file + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[256];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      EXPECT_EQ(pclose(pipe), 0) << page;
    } else {
      ADD_FAILURE() << "php did not start";
    }
    return ShownAlike(out);
  };
  const std::string pages[] = {
      "<?php $first = 'Ada'; $last = 'Lovelace'; ?>\n<p><?= $first ?> <?= $last ?></p>\n",
      "<?php $a = 2; ?>\n<p>a</p>\n<?php // note ?>\n<p>b</p>\n<?php # more ?> c\n",
      "<?php $a = true; if ($a) { ?><p>one</p><?php } // endif ?>\n<p>two</p>\n<p>three</p>\n",
      "<?php $u = 'x'; ?><a href=\"<?=$u?>/site.html\" class=\"a\" class=\"b\" title=\"a\tb\">x</a>",
      "<p>x</p>\n<?php echo 'a ?> b', \"\\n\"; /* ?> */ echo 1;\n",
      "<p><?php echo 1 ?>\n<?php echo 2 ?> <?php echo 3 ?>\t<?php echo 4 ?></p>\n",
  };
  for (const std::string& page : pages) {
    const std::string written = ReadAndWrite(parser_html_ns::PAGE_PHP, page).bytes;
    EXPECT_EQ(printed(written), printed(page)) << page << "\nwritten as\n" << written;
  }
}

TEST_F(PageBuilderTest, ScriptFileBecomesOneRawRecord) {
  Records records = Parse(parser_html_ns::PAGE_JAVASCRIPT, "var s = \"Hello\";\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].rfind("raw|", 0), 0u) << records[0];
}

}  // namespace
}  // namespace parser_sym_ns
