// part_accessor_test.cpp — the text-part accessor over pages built in a private tree.
//
// Pages are parsed from strings into a store with the original language (1) and a second
// language (2); the accessor of each level is then read and written, and what the level's rows
// hold is checked by rendering them back as page text.
#include "part_accessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multilevel_store.h"
#include "page_writer.h"
#include "part_model.h"
#include "support/multilevel_fixture.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "testsupport/growth.h"

namespace multilevel_sym_ns {
namespace {

using parser_sym_ns::T_SymBlockPtr;

// A null text and an empty text both come back as an empty string, so comparisons made through Str
// cannot tell the two apart.
std::string Str(const PString& s) { return s.text() != nullptr ? std::string(s.text()) : std::string(); }

// A symbol line as text: "text" for texts, <k:id> for markers, | for breaks, ? for others.
std::string Describe(const parser_sym_ns::T_SymBlockBase& line) {
  std::string out;
  for (int32_t k = 0; k < line.Count(); ++k) {
    const parser_sym_ns::T_Symbol* symbol = line.At(k);
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_TEXT:
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        // Protected text prints like ordinary text, so a test that compares Describe output does
        // not notice a change between the two kinds.
        out += "\"" + Str(parser_sym_ns::T_SymText::ToString(symbol)) + "\"";
        break;
      case parser_sym_ns::SYM_TYPE_MARKUP: {
        // The id starts at 0, so a marker for which GetID stores nothing prints with id 0.
        int32_t id = 0;
        symbol->GetID(0, &id);
        out += "<" + std::to_string(symbol->Kind()) + ":" + std::to_string(id) + ">";
        break;
      }
      case parser_sym_ns::SYM_TYPE_BREAK:
        out += "|";
        break;
      default:
        out += "?";
        break;
    }
  }
  return out;
}

// Fixture for one page with two language levels. Page must run first, because the other helpers
// dereference store. Accessor goes through the code under test, while Row and RecordsInUse look at
// the level's matrix and the html level's tables directly, so a write made through an accessor is
// checked by another route.
class T_LevelAccessorTest : public MultiLevelFixture {
 protected:
  /// The number of markup and attribute records in use in the page's html level.
  int32_t RecordsInUse() {
    int32_t inUse = 0;
    for (parser_sym_ns::T_SymRecordCache* table :
         {&store->HtmlLevel().Markups(), &store->HtmlLevel().Attributes()}) {
      // Record numbers run from 1 up to and including RecordCount. A record counts once however
      // many uses it has, so sharing a cell between levels does not move the total but copying one
      // does.
      for (int32_t k = 1; k <= table->RecordCount(); ++k) inUse += table->UseCount(k) > 0 ? 1 : 0;
    }
    return inUse;
  }
  /// Builds the page with levels 1 and 2.
  void Page(int32_t kind, const char* page) {
    store = Build(kind, page);
    ASSERT_TRUE(store);
    // Language 1 goes in first and so heads the load order. A test that needs another order has to
    // release both levels and prepare them again.
    store->MakeLanguage(1);
    store->MakeLanguage(2);
  }
  // Makes a new accessor on each call, in mode 1. The level has to be loaded already, otherwise
  // GetAccessor throws instead of loading it.
  T_AccessorPtr Accessor(int32_t index) { return GetAccessor(*store, index, 1); }
  /// The row of part i in level index, rendered as page text.
  std::string Row(int32_t index, int32_t i) {
    T_LanguageLevel* level = store->FindLevel(index);
    const T_PartRef record = level->ReadRecord(i);
    parser_sym_ns::T_SymIterator it;
    it.matrix = &level->Matrix();
    it.row = record.row;
    // The end row is exclusive: a part in row 4 gives the range 4 to 5, which renders that single
    // row and none of its neighbours.
    it.endRow = record.row + 1;
    return Str(parser_sym_ns::RenderToString(it));
  }

  // Null until Page has run.
  Owned<T_MultiLevelStore> store;
};

// One example for each kind of text: a title, an inline tag, an attribute holding an entity, a
// line break, doubled blanks, and a tag HTML does not know. The img contributes its alt but not
// its src, which makes six parts. Adding or moving text here shifts the positions in the enum
// below and the type list in the first page test.
constexpr const char* kPage =
    "<html><head><title>Hello</title></head><body><p>One <b>two</b> three</p>"
    "<img src=\"a.png\" alt=\"Fish &amp; Chips\"><p>Hello<br>World</p><p>a  b</p><p>a<foo>b</foo>c</p>"
    "</body></html>";
// Positions of the parts of kPage.
enum : int32_t { kTitle = 0, kBold = 1, kAlt = 2, kBreak = 3, kBlanks = 4, kUnknownTag = 5, kParts = 6 };

// ---- script escapes -------------------------------------------------------------------------

struct EscapeRow {
  const char* input;
  const char* expected;
};

// Runs one conversion over a table of inputs. The rows use EXPECT, so a wrong row does not hide
// those after it, and the printed input tells which row failed.
void CheckEscapes(PString (*convert)(const char*), const std::vector<EscapeRow>& rows) {
  for (const EscapeRow& row : rows) {
    EXPECT_EQ(Str(convert(row.input)), row.expected) << "input: " << row.input;
  }
}

// The C++ literals double each backslash: the row for a, backslash, n, b holds four characters and
// no newline. Reading goes left to right in pairs, so three backslashes and a quote become one
// backslash and a quote. A backslash before another character, or at the very end, stays.
TEST(ScriptEscapesTest, ReadingDropsOnlyTheEscapesOfQuoteAndBackslash) {
  CheckEscapes(Script_Unescape, {
                                    {"", ""},
                                    {"plain", "plain"},
                                    {"say \\\"hi\\\"", "say \"hi\""},
                                    {"a\\\\b", "a\\b"},
                                    {"a\\nb", "a\\nb"},
                                    {"\\t\\x41", "\\t\\x41"},
                                    {"odd \\q", "odd \\q"},
                                    {"end\\", "end\\"},
                                    {"\\\\\\\"", "\\\""},
                                });
  EXPECT_EQ(Str(Script_Unescape(nullptr)), "");
}

// A backslash stays single when it starts one of the escapes a, b, e, f, n, r, t or x, and is
// doubled otherwise. Case matters: a backslash before a capital N is doubled. One at the end must
// be doubled too, or it would escape the closing quote of the script string.
TEST(ScriptEscapesTest, WritingEscapesQuotesAndLoneBackslashes) {
  CheckEscapes(Script_Escape, {
                                  {"", ""},
                                  {"say \"hi\"", "say \\\"hi\\\""},
                                  {"a\\nb", "a\\nb"},
                                  {"\\a\\b\\e\\f\\n\\r\\t\\x41", "\\a\\b\\e\\f\\n\\r\\t\\x41"},
                                  {"odd \\q", "odd \\\\q"},
                                  {"x\\y", "x\\\\y"},
                                  {"end\\", "end\\\\"},
                                  {"\\N", "\\\\N"},
                              });
  EXPECT_EQ(Str(Script_Escape(nullptr)), "");
}

TEST(ScriptEscapesTest, AStringReadAndWrittenBackKeepsItsEscapes) {
  // The doubled backslashes here stand before y and q, which start no kept escape. Reading turns
  // the pair into one backslash, and writing finds it alone and doubles it again.
  for (const char* stored : {"He said \\\"hi\\\"", "x\\\\y", "a\\nb", "tab\\there", "\\x41\\\"", "q\\\\q"}) {
    const PString read = Script_Unescape(stored);
    EXPECT_EQ(Str(Script_Escape(read.text())), stored);
  }
}

// ---- parts of a markup page -----------------------------------------------------------------

TEST_F(T_LevelAccessorTest, PartsHaveIdsAndTypesInPageOrder) {
  Page(0, kPage);
  T_AccessorPtr accessor = Accessor(1);
  // The count is asserted, because the loop below uses fixed positions and a position past the end
  // throws.
  ASSERT_EQ(accessor->NumOf(), kParts);
  // Types in page order: the title is 3, the paragraphs are 2 and the alt text is 6. These are
  // reported types, not stored kind codes; type 6 comes from kind code 8, as
  // TypesFollowTheKindCode shows.
  const int32_t types[kParts] = {3, 2, 6, 2, 2, 2};
  for (int32_t i = 0; i < kParts; ++i) {
    // Ids start at 1 while positions start at 0.
    EXPECT_EQ(accessor->GetID(i), i + 1) << i;
    EXPECT_EQ(accessor->ReadType(i), types[i]) << i;
    EXPECT_EQ(accessor->ReadCondition(i), 0) << i;
  }
}

// For a paragraph ReadString returns markup, with tags in place. For an attribute it returns the
// decoded value, so the alt text shows a bare ampersand in both forms. A break is a newline and a
// br tag in page form, but a carriage return and line feed in plain text.
TEST_F(T_LevelAccessorTest, ReadsTextsInPageFormAndAsPlainText) {
  Page(0, kPage);
  T_AccessorPtr accessor = Accessor(2);
  struct Row {
    int32_t part;
    const char* page;
    const char* plain;
  };
  const Row rows[] = {
      {kTitle, "Hello", "Hello"},
      {kBold, "One <b>two</b> three", "One two three"},
      {kAlt, "Fish & Chips", "Fish & Chips"},
      {kBreak, "Hello\n<br>World", "Hello\r\nWorld"},
      // An unknown tag is not inline: a blank for each of its tags.
      {kUnknownTag, "a<foo>b</foo>c", "a b c"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Str(accessor->ReadString(row.part)), row.page) << row.part;
    EXPECT_EQ(Str(accessor->ReadPlainText(row.part)), row.plain) << row.part;
  }
  EXPECT_EQ(Str(accessor->ReadPlainText(kBlanks)), "a b");
  // Runs of blanks that the row holds collapse in the plain text only.
  T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
  // The line is built from a symbol rather than parsed from page text, so the blanks reach
  // WriteLine exactly as typed.
  line->Append(parser_sym_ns::NewTextSymbol("x   y  z ", parser_sym_ns::SYM_NO_LIMIT));
  accessor->WriteLine(kBlanks, *line);
  EXPECT_EQ(Describe(*accessor->AllocLine(kBlanks)), "\"x   y  z \"");
  // The runs of three and two blanks each shrink to one, and the blank at the end is kept, not
  // trimmed.
  EXPECT_EQ(Str(accessor->ReadPlainText(kBlanks)), "x y z ");
}

// Kind 1 opens the bold run and kind 2 closes it, and both carry the same id. Language 2 must show
// the ids of language 1, so that a line read from one level can be written into the other and its
// markers still find their tags.
TEST_F(T_LevelAccessorTest, LinesCarryTheOriginalLanguagesIdsInEveryLevel) {
  Page(0, kPage);
  const std::string original = Describe(*Accessor(1)->AllocLine(kBold));
  EXPECT_EQ(original, "\"One \"<1:65537>\"two\"<2:65537>\" three\"");
  EXPECT_EQ(Describe(*Accessor(2)->AllocLine(kBold)), original);
  EXPECT_EQ(Describe(*Accessor(2)->AllocLine(kBreak)), "\"Hello\"|\"World\"");
  EXPECT_EQ(Describe(*Accessor(2)->AllocLine(kAlt)), "\"Fish & Chips\"");
}

// Reading language 2's line has to bring in language 1 by itself, since the ids are taken from
// there. The final read of language 1 relies on this: the test never prepares that level, and an
// accessor on an unloaded level throws.
TEST_F(T_LevelAccessorTest, IdsComeFromTheOriginalLevelWhicheverIsLoadedFirst) {
  Page(0, kPage);
  const std::string original = Describe(*Accessor(1)->AllocLine(kBold));
  // In language 2 the bold text becomes the longest text, which numbered from language 2's own row
  // would lose its marker; then reload with language 2 first.
  T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
  line->Append(parser_sym_ns::NewTagSymbol(1, 65537));
  line->Append(parser_sym_ns::NewTextSymbol("a much longer bold text", parser_sym_ns::SYM_NO_LIMIT));
  line->Append(parser_sym_ns::NewTagSymbol(2, 65537));
  line->Append(parser_sym_ns::NewTextSymbol(" x", parser_sym_ns::SYM_NO_LIMIT));
  Accessor(2)->WriteLine(kBold, *line);
  // Both levels must go before language 2 is prepared; with language 1 still loaded, language 2
  // would not be first in the load order.
  store->ReleaseLanguage(1);
  store->ReleaseLanguage(2);
  store->PrepareLanguage(2);
  EXPECT_EQ(Describe(*Accessor(2)->AllocLine(kBold)), "<1:65537>\"a much longer bold text\"<2:65537>\" x\"");
  EXPECT_TRUE(store->IsLoaded(1));
  EXPECT_EQ(Describe(*Accessor(1)->AllocLine(kBold)), original);
}

TEST_F(T_LevelAccessorTest, WriteLineChangesOnlyItsLevelAndSetsTheTime) {
  Page(0, kPage);
  T_AccessorPtr second = Accessor(2);
  // A fixed early time makes the later comparison certain. Without it, the time set by the write
  // could equal the one from making the level a moment before.
  second->SetTime(1000.0);
  T_SymBlockPtr line = second->AllocLine(kBold);
  // Swaps the first text and leaves the two markers with their ids in place, which is why the row
  // still renders with its bold tags.
  line->Take(0);
  line->Insert(0, parser_sym_ns::NewTextSymbol("Eins ", parser_sym_ns::SYM_NO_LIMIT));
  second->WriteLine(kBold, *line);
  EXPECT_EQ(Row(2, kBold), "Eins <b>two</b> three");
  EXPECT_EQ(Row(1, kBold), "One <b>two</b> three");
  EXPECT_GT(second->GetTime(), 1000.0);
}

// A paragraph of texts each followed by a tag that is never closed stands every text inside all
// the tags before it. Opening its line and writing that line into the second language must still
// take time in proportion to the paragraph, for tags HTML does not know and for paired ones.
TEST_F(T_LevelAccessorTest, LinesOfTagsNeverClosedOpenAndWriteInTimeLinearInTheTags) {
  constexpr int64_t kTags = 150;
  // Numbers the directories tags1 to tags4 across both tags, so each of the four pages gets a
  // fresh one and none has to be removed in between.
  int32_t stores = 0;
  for (const char* tag : {"brr", "span"}) {
    SCOPED_TRACE(tag);
    // Each size in a store of its own, with its second language.
    struct Sized {
      MorunaIterator* dir = nullptr;
      Owned<T_MultiLevelStore> store;
    };
    Sized sized[2];
    for (int k = 0; k < 2; ++k) {
      std::string page = "<p>";
      // Writes 150 tags for the first store and 8 * 150 = 1200 for the second, none of them
      // closed.
      for (int64_t i = 0; i < (k == 0 ? kTags : 8 * kTags); ++i) page += std::string("x<") + tag + ">";
      page += "</p>";
      sized[k].dir = Moruna_AllocMakeDir_tpsi(root, nullptr, ("tags" + std::to_string(++stores)).c_str(), 1);
      ASSERT_NE(sized[k].dir, nullptr);
      sized[k].store = T_MultiLevelStore::CreateStore(0, sized[k].dir, parser_html_ns::OpenStringInput(page.c_str()));
      ASSERT_TRUE(sized[k].store);
      sized[k].store->MakeLanguage(1);
      sized[k].store->MakeLanguage(2);
    }
    // The paragraph is the page's one text part; its line shows every text.
    T_AccessorPtr smallOriginal = GetAccessor(*sized[0].store, 1, 1);
    ASSERT_EQ(smallOriginal->NumOf(), 1);
    const std::string line = Describe(*smallOriginal->AllocLine(0));
    size_t texts = 0;
    for (size_t at = line.find("\"x\""); at != std::string::npos; at = line.find("\"x\"", at + 1)) ++texts;
    // Shows that the line really holds 150 texts, so the growth check below does not measure a
    // shortened line.
    EXPECT_EQ(texts, static_cast<size_t>(kTags));
    // Dropped here because its scope would otherwise keep it alive past the reset of the stores at
    // the end of the loop body.
    smallOriginal.Reset();

    const auto openAndWrite = [&](int64_t n) {
      // A size other than kTags selects the 1200-tag store, so the work matches n just for kTags
      // and eight times kTags. The pages are built beforehand to keep parsing and level making out
      // of the measured call.
      Sized& one = sized[n == kTags ? 0 : 1];
      T_SymBlockPtr read = GetAccessor(*one.store, 1, 1)->AllocLine(0);
      GetAccessor(*one.store, 2, 1)->WriteLine(0, *read);
    };
    EXPECT_TRUE(vexa_testing::GrowsLinearly(openAndWrite, kTags));
    for (Sized& one : sized) {
      // The store is released before the directory handle it was created on.
      one.store.Reset();
      Moruna_Free_t(one.dir);
    }
  }
}

// The entity stays an entity in page form but is a plain ampersand in the line and the plain text.
// The newly parsed bold tag gets id 65537 again, matching the original line, although its text
// differs.
TEST_F(T_LevelAccessorTest, WriteStringParsesAFragmentIntoTheRow) {
  Page(0, kPage);
  T_AccessorPtr second = Accessor(2);
  second->WriteString(kBold, "Eins <b>zwei</b> drei &amp; vier");
  EXPECT_EQ(Str(second->ReadString(kBold)), "Eins <b>zwei</b> drei &amp; vier");
  EXPECT_EQ(Str(second->ReadPlainText(kBold)), "Eins zwei drei & vier");
  EXPECT_EQ(Describe(*second->AllocLine(kBold)), "\"Eins \"<1:65537>\"zwei\"<2:65537>\" drei & vier\"");
  EXPECT_EQ(Row(1, kBold), "One <b>two</b> three");
}

TEST_F(T_LevelAccessorTest, WritePlainTextTurnsLineEndsIntoBreaks) {
  Page(0, kPage);
  T_AccessorPtr second = Accessor(2);
  // Two line ends in a row make one break, not two.
  second->WritePlainText(kBreak, "line1\r\n\r\nline2");
  EXPECT_EQ(Describe(*second->AllocLine(kBreak)), "\"line1\"|\"line2\"");
  EXPECT_EQ(Str(second->ReadPlainText(kBreak)), "line1\r\nline2");
  second->WritePlainText(kBlanks, "\nend\n");
  // The leading line end leaves nothing behind, while the one at the end makes a break followed by
  // an empty text.
  EXPECT_EQ(Describe(*second->AllocLine(kBlanks)), "\"end\"|\"\"");
}

TEST_F(T_LevelAccessorTest, CellTextIsWrittenIntoACopyOfTheCell) {
  Page(0, kPage);
  T_AccessorPtr second = Accessor(2);
  const std::string before = Row(1, kAlt);
  second->SetTime(1000.0);
  // Taken before the first write, while both levels still share the img cell. The copy then adds
  // one markup record plus src and alt, 1 + 2 = 3, and the shared cell stays in use by language 1.
  const int32_t inUse = RecordsInUse();
  second->WriteString(kAlt, "Salt & \"Pepper\"");
  // The cell (one record) and its two arguments are copied for this level.
  EXPECT_EQ(RecordsInUse(), inUse + 3);
  EXPECT_EQ(Str(second->ReadString(kAlt)), "Salt & \"Pepper\"");
  // The accessor takes raw text, and the escaping for an attribute value appears when the row is
  // rendered.
  EXPECT_EQ(Row(2, kAlt), "<img src=\"a.png\" alt=\"Salt &amp; &quot;Pepper&quot;\">");
  EXPECT_GT(second->GetTime(), 1000.0);
  // The original level keeps its cell and its text.
  EXPECT_EQ(Row(1, kAlt), before);
  EXPECT_EQ(Str(Accessor(1)->ReadString(kAlt)), "Fish & Chips");
  // A line written into a cell part joins its texts; markers and breaks are dropped.
  T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
  line->Append(parser_sym_ns::NewTextSymbol("Bild", parser_sym_ns::SYM_NO_LIMIT));
  line->Append(parser_sym_ns::NewEmptySymbol());
  line->Append(parser_sym_ns::NewTagSymbol(0, 7));
  line->Append(parser_sym_ns::NewTextSymbol(" eins", parser_sym_ns::SYM_NO_LIMIT));
  second->WriteLine(kAlt, *line);
  EXPECT_EQ(Str(second->ReadPlainText(kAlt)), "Bild eins");
  // The level's own earlier copy goes when it is replaced.
  EXPECT_EQ(RecordsInUse(), inUse + 3);
  second->WritePlainText(kAlt, "a  b");
  // The two blanks are stored as given; they collapse in the plain text alone.
  EXPECT_EQ(Str(second->ReadString(kAlt)), "a  b");
  EXPECT_EQ(Str(second->ReadPlainText(kAlt)), "a b");
}

// The script source holds backslash-quote pairs, a doubled backslash before q, and a backslash
// with n. Reading drops the escapes of the quotes and of the backslash but leaves the backslash
// and n as two characters. Writing puts the dropped escapes back, so the new string is stored in
// the same form.
TEST_F(T_LevelAccessorTest, ScriptStringsAreUnescapedAndEscapedAgain) {
  Page(4, "// +++vexa-on+++\nvar s = \"He said \\\"hi\\\" \\\\q \\n\";\n// +++vexa-off+++\n");
  T_AccessorPtr second = Accessor(2);
  ASSERT_EQ(second->NumOf(), 1);
  EXPECT_EQ(second->ReadType(0), 8);
  EXPECT_EQ(Str(second->ReadString(0)), "He said \"hi\" \\q \\n");
  second->WriteString(0, "Say \"bye\" \\q \\n");
  EXPECT_NE(Row(2, 0).find("var s = \"Say \\\"bye\\\" \\\\q \\n\";"), std::string::npos) << Row(2, 0);
  EXPECT_EQ(Str(second->ReadString(0)), "Say \"bye\" \\q \\n");
  EXPECT_NE(Row(1, 0).find("He said"), std::string::npos);
}

// ---- ids, conditions, types and times -------------------------------------------------------

TEST_F(T_LevelAccessorTest, IdsCanBeSetFoundAndExtended) {
  Page(0, "<p>a</p><p>b</p><p>c</p>");
  T_AccessorPtr accessor = Accessor(1);
  ASSERT_EQ(accessor->NumOf(), 3);
  // The free id is one above the highest in use, not the lowest gap: ids 1, 2, 3 give 4, and after
  // the changes below ids 1, 7, 3 give 8 although 2 is unused.
  EXPECT_EQ(accessor->GetFreeID(), 4);
  accessor->SetID(1, 7);
  accessor->SetID(2, 3);
  EXPECT_EQ(accessor->GetID(1), 7);
  EXPECT_EQ(accessor->GetFreeID(), 8);
  // FindID returns a position, not an id: id 7 now sits at position 1.
  EXPECT_EQ(accessor->FindID(7), 1);
  EXPECT_EQ(accessor->FindID(1), 0);
  try {
    // Id 2 was replaced by 7 above. An unknown id is reported by throwing, not by returning -1.
    accessor->FindID(2);
    ADD_FAILURE() << "an unknown id was found";
  } catch (multilevel_sym_error_type error) {
    EXPECT_EQ(error, MULTILEVEL_ERROR_NO_LEVEL);
  }
  // Ids are per level: language 2 keeps its own.
  EXPECT_EQ(Accessor(2)->GetID(1), 2);
}

TEST_F(T_LevelAccessorTest, APageWithoutTextPartsHasNoFreeId) {
  Page(0, "<html><body><hr></body></html>");
  T_AccessorPtr accessor = Accessor(1);
  EXPECT_EQ(accessor->NumOf(), 0);
  // With no parts the answer is -1, not 1, so a caller must check for it before using the value as
  // an id.
  EXPECT_EQ(accessor->GetFreeID(), -1);
  EXPECT_EQ(accessor->CountDone(), 0);
  EXPECT_EQ(accessor->FindCondition(true), -1);
  EXPECT_EQ(accessor->FindCondition(false), -1);
}

TEST_F(T_LevelAccessorTest, ConditionsKeepTheOtherBitsAndTheTime) {
  Page(0, kPage);
  T_AccessorPtr second = Accessor(2);
  second->SetTime(1000.0);
  EXPECT_EQ(second->FindCondition(true), -1);
  EXPECT_EQ(second->FindCondition(false), 0);
  second->SetCondition(kAlt, 1);
  second->SetCondition(kTitle, 3);
  EXPECT_EQ(second->ReadCondition(kAlt), 1);
  EXPECT_EQ(second->ReadType(kAlt), 6);
  EXPECT_EQ(second->ReadCondition(kTitle), 3);
  // The conditions are now 3 for the title, 0 for the bold paragraph and 1 for the alt text.
  // Searching for true skips the 3 and stops at the 1; searching for false skips the 3 as well and
  // stops at the 0. CountDone likewise counts the 1 but not the 3.
  EXPECT_EQ(second->FindCondition(true), kAlt);
  EXPECT_EQ(second->FindCondition(false), kBold);
  EXPECT_EQ(second->CountDone(), 1);
  second->SetID(kBold, 40);
  // Changing conditions and ids leaves the level's time alone; the text write at the end of the
  // test moves it.
  EXPECT_DOUBLE_EQ(second->GetTime(), 1000.0);
  EXPECT_EQ(Accessor(1)->ReadCondition(kAlt), 0);
  const T_PartRef record = store->FindLevel(2)->ReadRecord(kAlt);
  // The argument position shares the flags value with the condition. Language 1 was not touched,
  // so its record shows what the argument must still be.
  EXPECT_EQ(record.Argument(), PartArgumentOf(store->FindLevel(1)->ReadRecord(kAlt).flags));
  second->WritePlainText(kTitle, "Hallo");
  EXPECT_GT(second->GetTime(), 1000.0);
}

TEST_F(T_LevelAccessorTest, TypesFollowTheKindCode) {
  Page(0, "<p>a</p>");
  T_AccessorPtr accessor = Accessor(1);
  T_LanguageLevel* level = store->FindLevel(1);
  // Indexed by kind code. Codes 6 and 7 share type 7, code 8 gives 6 and code 9 gives 8; 0, 1 and
  // the codes from 10 on fall back to 1.
  const int32_t expected[] = {1, 1, 2, 3, 4, 5, 7, 7, 6, 8, 1, 1, 1};
  for (int32_t kind = 0; kind <= 12; ++kind) {
    T_PartRef record = level->ReadRecord(0);
    // The arguments are kind, argument position and condition. The condition is set to 2 to show
    // that no kind code spills into its bits.
    record.flags = MakePartFlags(kind, 0, 2);
    ASSERT_TRUE(level->WriteRecord(record));
    EXPECT_EQ(accessor->ReadType(0), expected[kind]) << kind;
    EXPECT_EQ(accessor->ReadCondition(0), 2) << kind;
  }
}

// ---- failures -------------------------------------------------------------------------------

void ExpectError(multilevel_sym_error_type expected, const std::function<void()>& op, const char* what) {
  // Catches just the multilevel error type, so an exception of another type leaves the helper and
  // fails the test by itself.
  try {
    op();
    ADD_FAILURE() << what << ": no failure";
  } catch (multilevel_sym_error_type error) {
    EXPECT_EQ(error, expected) << what;
  }
}

TEST_F(T_LevelAccessorTest, PositionsOutsideThePageFailWithThree) {
  Page(0, kPage);
  T_AccessorPtr accessor = Accessor(2);
  T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
  // The last valid position is 5, so kParts, which is 6, is the first one past the end. The other
  // two are below the range and far beyond it.
  for (const int32_t i : {int32_t{-1}, int32_t{kParts}, int32_t{1000}}) {
    SCOPED_TRACE(i);
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->AllocLine(i); }, "AllocLine");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->WriteLine(i, *line); }, "WriteLine");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->GetID(i); }, "GetID");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->SetID(i, 5); }, "SetID");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->ReadCondition(i); }, "ReadCondition");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->SetCondition(i, 1); }, "SetCondition");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->ReadString(i); }, "ReadString");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->WriteString(i, "x"); }, "WriteString");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->ReadPlainText(i); }, "ReadPlainText");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->WritePlainText(i, "x"); }, "WritePlainText");
    ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->ReadType(i); }, "ReadType");
  }
}

TEST_F(T_LevelAccessorTest, ARecordWhoseRowLiesOutsideTheMatrixFailsWithThree) {
  Page(0, kPage);
  T_LanguageLevel* level = store->FindLevel(2);
  T_PartRef record = level->ReadRecord(kBold);
  // Rows count from 0, so the row count itself is the first row outside the matrix. WriteRecord
  // accepts the value; the error comes when an accessor method needs the row.
  record.row = level->Matrix().RowCount();
  ASSERT_TRUE(level->WriteRecord(record));
  T_AccessorPtr accessor = Accessor(2);
  ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->AllocLine(kBold); }, "AllocLine");
  ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->ReadString(kBold); }, "ReadString");
  ExpectError(MULTILEVEL_ERROR_POSITION, [&] { accessor->WritePlainText(kBold, "x"); }, "WritePlainText");
  // Fields that need no row are still there.
  EXPECT_EQ(accessor->GetID(kBold), kBold + 1);
}

TEST_F(T_LevelAccessorTest, ACellPartWithoutItsCellFailsWithOne) {
  Page(0, kPage);
  T_LanguageLevel* level = store->FindLevel(2);
  T_PartRef record = level->ReadRecord(kAlt);
  // No cell has this number, but the row is still valid. The error is therefore 1 and not the
  // position error 3.
  record.symbol = 99999;
  ASSERT_TRUE(level->WriteRecord(record));
  T_AccessorPtr accessor = Accessor(2);
  const std::string row = Row(2, kAlt);
  ExpectError(MULTILEVEL_ERROR_FAILED, [&] { accessor->ReadString(kAlt); }, "ReadString");
  ExpectError(MULTILEVEL_ERROR_FAILED, [&] { accessor->WriteString(kAlt, "x"); }, "WriteString");
  // A failed write must leave the row as it was rendered before the attempt.
  EXPECT_EQ(Row(2, kAlt), row);
  // An argument position the cell's list does not have.
  record.symbol = store->FindLevel(1)->ReadRecord(kAlt).symbol;
  // Kind 8 with argument position 9 and condition 0. The img has two arguments, so the cell is
  // found this time and the lookup of its argument fails.
  record.flags = MakePartFlags(8, 9, 0);
  ASSERT_TRUE(level->WriteRecord(record));
  const int32_t inUse = RecordsInUse();
  ExpectError(MULTILEVEL_ERROR_FAILED, [&] { accessor->ReadPlainText(kAlt); }, "ReadPlainText");
  ExpectError(MULTILEVEL_ERROR_FAILED, [&] { accessor->WritePlainText(kAlt, "x"); }, "WritePlainText");
  EXPECT_EQ(Row(2, kAlt), row);
  // The copy of the cell made for the write is given back with its arguments.
  EXPECT_EQ(RecordsInUse(), inUse);
}

// Mode 2 fails even though level 1 is loaded. Index 3 was never made, and level 2 is released but
// still stored; both give the same error, because GetAccessor does not load a level.
TEST_F(T_LevelAccessorTest, GetAccessorNeedsALoadedLevelAndModeOne) {
  Page(0, kPage);
  ExpectError(MULTILEVEL_ERROR_FAILED, [&] { GetAccessor(*store, 1, 2); }, "mode 2");
  ExpectError(MULTILEVEL_ERROR_NO_LEVEL, [&] { GetAccessor(*store, 3, 1); }, "index 3");
  store->ReleaseLanguage(2);
  ExpectError(MULTILEVEL_ERROR_NO_LEVEL, [&] { GetAccessor(*store, 2, 1); }, "released level");
}

}  // namespace
}  // namespace multilevel_sym_ns
