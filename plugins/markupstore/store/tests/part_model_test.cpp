// part_model_test.cpp — the text part's values: types, IDs, conditions and change times.
//
// The helpers are checked through tables of {input, expected}; the rules that live in the store
// (first writes mark a part, IDs reach every language, the original language is read-only as to
// texts, change times move only with texts) are checked on real pages read into a private tree.
#include "part_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/time.h"
#include "language_level.h"
#include "multilevel_store.h"
#include "page_database.h"
#include "page_handle.h"
#include "sequencer.h"
#include "store_error.h"
#include "support/sequencer_fixture.h"
#include "text_line.h"

namespace parser_sym_ns {
namespace {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

TEST(PartModel, TypeOfKindFollowsTheFixedMapping) {
  struct Row {
    int32_t kind;
    int32_t type;
  };
  // Kinds 6 and 7 share one type, so a type cannot be turned back into its kind. The row 256 + 2
  // guards against a mapping that looks at the low byte alone: 258 would then shrink to 2 and pass
  // as text instead of unknown.
  const Row rows[] = {
      {2, TEXT_TYPE_TEXT},        {3, TEXT_TYPE_TITLE},       {4, TEXT_TYPE_HEADING},
      {5, TEXT_TYPE_HYPERLINK},   {6, TEXT_TYPE_SELECTABLE},  {7, TEXT_TYPE_SELECTABLE},
      {8, TEXT_TYPE_ALTERNATIVE}, {9, TEXT_TYPE_SCRIPT},      {0, TEXT_TYPE_UNKNOWN},
      {1, TEXT_TYPE_UNKNOWN},     {10, TEXT_TYPE_UNKNOWN},    {12, TEXT_TYPE_UNKNOWN},
      {255, TEXT_TYPE_UNKNOWN},   {256 + 2, TEXT_TYPE_UNKNOWN}, {-1, TEXT_TYPE_UNKNOWN},
  };
  for (const Row& row : rows) EXPECT_EQ(PartModel_TypeOfKind(row.kind), row.type) << "kind " << row.kind;
}

TEST(PartModel, GuardTypeKeepsTwoToEight) {
  // The loop runs past both ends of the range: -3 to 1 and 9 to 12 must come back as 1, while the
  // bounds 2 and 8 come back as themselves.
  for (int32_t type = -3; type <= 12; ++type) {
    const int32_t expected = (type >= 2 && type <= 8) ? type : 1;
    EXPECT_EQ(PartModel_GuardType(type), expected) << type;
  }
}

TEST(PartModel, FormatIDPadsToEightDigits) {
  struct Row {
    int32_t id;
    const char* text;
  };
  // Eight digits is the least width, not a limit: 42 gains six zeros, but 123456789 keeps all nine
  // digits.
  const Row rows[] = {
      {1, "00000001"},         {42, "00000042"},         {12345678, "12345678"},
      {123456789, "123456789"}, {INT32_MAX, "2147483647"}, {0, "00000000"},
      {-1, "4294967295"},      // shown as unsigned 32-bit, ten digits at most
  };
  for (const Row& row : rows) {
    char buffer[PART_ID_TEXT_SIZE + 4];
    // Filling the buffer with 'x' leaves no zero byte that could stand in for the terminator the
    // function must write. The four spare bytes let a slightly overlong text land inside the
    // array, so that the length check below reports it.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_STREQ(PartModel_FormatID(row.id, buffer), row.text) << row.id;
    // The added one counts the terminator: the ten digits of 4294967295 need eleven bytes.
    EXPECT_LE(std::strlen(buffer) + 1, PART_ID_TEXT_SIZE);
  }
}

TEST(PartModel, ParseIDReadsLeadingDecimalDigits) {
  struct Row {
    const char* text;
    int32_t id;
  };
  // Reading stops at the first character that is no digit, so "0x10" gives the 0 before the x, and
  // "010" is ten, not an octal eight. Null, empty and non-numeric texts give 0 just as "0" does; 0
  // is no valid ID, so callers can refuse them all with one check. A number too large for 32 bits
  // ends at INT32_MAX instead of wrapping round.
  const Row rows[] = {
      {"42", 42},         {"00000042", 42},  {"42abc", 42},     {" 12", 12},    {"\t 7", 7},
      {"+5", 5},          {"-3", -3},        {"0", 0},          {"", 0},        {"abc", 0},
      {"0x10", 0},        {"010", 10},       {"123456789", 123456789},          {nullptr, 0},
      {"99999999999", INT32_MAX},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PartModel_ParseID(row.text), row.id) << (row.text != nullptr ? row.text : "(null)");
  }
}

TEST(PartModel, ValidIDsAndConditions) {
  EXPECT_FALSE(PartModel_IsValidID(0));
  EXPECT_FALSE(PartModel_IsValidID(-1));
  EXPECT_TRUE(PartModel_IsValidID(1));
  EXPECT_TRUE(PartModel_IsValidID(INT32_MAX));
  struct Row {
    int32_t condition;
    bool valid;
  };
  // The valid range is 0 to 127, tried on both sides of each end.
  const Row rows[] = {{0, true}, {4, true}, {127, true}, {-1, false}, {128, false}, {INT32_MIN, false}};
  for (const Row& row : rows) EXPECT_EQ(PartModel_IsValidCondition(row.condition), row.valid) << row.condition;
  EXPECT_FALSE(PartModel_HasOwnText(0));
  EXPECT_TRUE(PartModel_HasOwnText(1));
  EXPECT_TRUE(PartModel_HasOwnText(127));
}

TEST(PartModel, ConditionAfterWriteMarksOnlyUntouchedParts) {
  struct Row {
    int32_t before;
    bool marks;
    int32_t after;
  };
  // Of these rows only {0, true} changes its value, to 1. With marks false a 0 stays 0, and a
  // condition that is already set survives either way, so a 4 is not reset to 1 by a later write.
  const Row rows[] = {{0, true, 1}, {0, false, 0}, {1, true, 1}, {2, true, 2},
                      {3, false, 3}, {4, true, 4}, {127, true, 127}};
  for (const Row& row : rows) {
    EXPECT_EQ(PartModel_ConditionAfterWrite(row.before, row.marks), row.after) << row.before << " " << row.marks;
  }
}

// ---------------------------------------------------------------------------------------------
// The model on a page
// ---------------------------------------------------------------------------------------------

class TextPartModelTest : public SequencerFixture {
 protected:
  // Throws nothing when f returns; the Html_Error_Enum value otherwise (-1 for anything else).
  template <class F>
  static int HtmlErrorOf(F&& f) {
    try {
      f();
    } catch (Html_Error_Enum e) {
      return e;
    } catch (...) {
      return -1;
    }
    return 0;
  }
  // Returns a copy, so the text outlives the local buffer and EXPECT_EQ compares characters, not
  // pointers. An exception from GetFreeID passes through to the test.
  static std::string FreeID(T_HtmlSequencer* z) {
    char buffer[PART_ID_TEXT_SIZE];
    z->GetFreeID(buffer);
    return buffer;
  }
};

TEST_F(TextPartModelTest, FreshPageHasNoOwnTextsButReadsThePageText) {
  T_HtmlSequencer* z = SampleSequencer();
  for (const char* language : {static_cast<const char*>(nullptr), "german", "english"}) {
    z->SetLanguage(language);
    for (bool more = z->Begin(); more; more = z->Next()) {
      const size_t i = static_cast<size_t>(z->Position());
      EXPECT_EQ(z->ReadCondition(), TEXT_CONDITION_UNTOUCHED) << i;
      EXPECT_FALSE(z->IsStringExists()) << i;
      // An untouched part still gives the page's own text, in english too. The text alone
      // therefore does not show whether a translation was written; the condition does.
      EXPECT_EQ(Text(z), kSampleParts[i].text) << i;
    }
  }
}

TEST_F(TextPartModelTest, TypesOfTheSamplePage) {
  // Title, heading and option texts keep the state their element set across the text-less rows
  // between them: title 3, heading 4, option 7 (selectable), the image's alt text 6.
  T_HtmlSequencer* z = SampleSequencer();
  // A wrong count must end the test here, because the loop uses each position as an index into
  // kSampleParts.
  ASSERT_EQ(z->NumOf(), static_cast<int32_t>(kSampleParts.size()));
  for (bool more = z->Begin(); more; more = z->Next()) {
    const size_t i = static_cast<size_t>(z->Position());
    EXPECT_EQ(z->ReadType(), kSampleParts[i].type) << kSampleParts[i].text;
  }
}

TEST_F(TextPartModelTest, FirstNonEmptyStringWriteMarksThePartDone) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(1));
  // An empty string does not count as a translation: the condition stays 0, and the next non-empty
  // write can still raise it to 1.
  z->WriteString("");
  EXPECT_EQ(z->ReadCondition(), 0);
  EXPECT_FALSE(z->IsStringExists());
  z->WriteString("Main title");
  EXPECT_EQ(z->ReadCondition(), 1);
  EXPECT_TRUE(z->IsStringExists());
  EXPECT_EQ(Text(z), "Main title");
  // A later write never lowers or changes a condition other than 0.
  z->SetCondition(2);
  z->WriteString("Main title, again");
  EXPECT_EQ(z->ReadCondition(), 2);
  z->WriteString("");
  EXPECT_EQ(z->ReadCondition(), 2);
}

TEST_F(TextPartModelTest, LineWriteMarksThePartWhateverTheLineHolds) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(6));
  // Unlike an empty string, a line without any content moves the condition from 0 to 1.
  Owned<T_HtmlLine> empty = HtmlLine_Alloc();
  z->Write(*empty);
  EXPECT_EQ(z->ReadCondition(), 1);
  ASSERT_TRUE(z->BeginAt(5));
  // With the condition already at 4, the line write replaces the text but must not bring the
  // condition back to 1.
  z->SetCondition(4);
  Owned<T_HtmlLine> line = HtmlLine_Alloc();
  HtmlLine_AppendText(*line, "Pick");
  z->Write(*line);
  EXPECT_EQ(z->ReadCondition(), 4);
  EXPECT_EQ(Text(z), "Pick");
}

TEST_F(TextPartModelTest, StringWriteCutsAtLineBreaks) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(3));
  z->WriteString("line1\r\n\r\nline2");
  EXPECT_EQ(Text(z), "line1\r\nline2");  // the empty line is lost
  T_HtmlLine* line = Keep(z->AllocLine());
  // The two line breaks in the input leave three entries: line1, a single break and line2. The
  // states 5, 4, 5 below follow that order.
  ASSERT_EQ(HtmlLine_NumOf(*line), 3);
  EXPECT_EQ(HtmlLine_GetState(*line, 0), 5);
  EXPECT_EQ(HtmlLine_GetState(*line, 1), 4);
  EXPECT_EQ(HtmlLine_GetState(*line, 2), 5);
}

TEST_F(TextPartModelTest, OriginalLanguageIsReadOnlyAsToTexts) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("german");
  ASSERT_TRUE(z->BeginAt(0));
  // Taken before the writes, so the last check can show that an ignored write does not count as a
  // change.
  const double time = z->GetTime(0x102);
  // Writes to the original language are dropped silently: an exception from either one would fail
  // this test, and the page text "Welcome" must remain.
  z->WriteString("Willkommen");
  Owned<T_HtmlLine> line = HtmlLine_Alloc();
  HtmlLine_AppendText(*line, "Hallo");
  z->Write(*line);
  EXPECT_EQ(Text(z), "Welcome");
  EXPECT_EQ(z->ReadCondition(), 0);
  EXPECT_EQ(z->GetTime(0x102), time);
}

TEST_F(TextPartModelTest, FreeIDIsOneAboveTheLargest) {
  T_HtmlSequencer* z = NewSequencer(
      ReadPage("<html><body>\n<p>A</p>\n<p>B</p>\n<p>C</p>\n<p>D</p>\n<p>E</p>\n</body></html>\n"));
  // The five paragraphs were numbered 1 to 5 on reading, so the next free ID is 6.
  EXPECT_EQ(FreeID(z), "00000006");
  ASSERT_TRUE(z->BeginAt(0));
  z->WriteID("9");
  EXPECT_EQ(ID(z), "00000009");
  EXPECT_EQ(FreeID(z), "00000010");
  // Not the smallest free value: IDs 9, 2, 3, 4, 5 still give 10, whatever language is selected.
  z->SetLanguage("english");
  EXPECT_EQ(FreeID(z), "00000010");
}

TEST_F(TextPartModelTest, FreeIDOfAPageWithoutPartsFails) {
  T_HtmlSequencer* z = NewSequencer(ReadPage("<html><body>\n<hr>\n</body></html>\n"));
  // The known content shows that the call fails before it touches the caller's buffer.
  char buffer[PART_ID_TEXT_SIZE] = "keep";
  EXPECT_EQ(HtmlErrorOf([&] { z->GetFreeID(buffer); }), HTML_ERR_UNKNOWN);
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(TextPartModelTest, WriteIDRejectsValuesBelowOne) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(2));
  // Each of these texts parses to a value below 1: "abc" and "" give 0, "-3" gives -3. The part at
  // position 2 must keep the ID 3 it got on reading.
  for (const char* text : {"0", "-3", "abc", "", "00000000"}) {
    EXPECT_EQ(HtmlErrorOf([&] { z->WriteID(text); }), HTML_ERR_UNKNOWN) << text;
    EXPECT_EQ(ID(z), "00000003") << text;
  }
  struct Row {
    const char* text;
    const char* stored;
  };
  // What is stored is the parsed number, not the text: "77x" becomes 77 and reads back as
  // "00000077".
  const Row rows[] = {{" 12", "00000012"}, {"123456789", "123456789"}, {"77x", "00000077"}};
  for (const Row& row : rows) {
    EXPECT_EQ(HtmlErrorOf([&] { z->WriteID(row.text); }), 0) << row.text;
    EXPECT_EQ(ID(z), row.stored) << row.text;
  }
}

TEST_F(TextPartModelTest, WriteIDReachesEveryLanguage) {
  T_HtmlHandle* handle = ReadPage(kSamplePage, 0, {"german", "english", "french"});
  T_HtmlSequencer* z = NewSequencer(handle);
  // The ID is written while the third language is selected, so finding it at indexes 1 and 2 shows
  // that the write does not stop at the current language.
  z->SetLanguage("french");
  ASSERT_TRUE(z->BeginAt(4));
  z->WriteID("500");
  multilevel_sym_ns::T_MultiLevelStore* store = handle->Database().Store();
  ASSERT_NE(store, nullptr);
  for (int32_t index = 1; index <= 3; ++index) {
    store->PrepareLanguage(index);
    multilevel_sym_ns::T_LanguageLevel* level = store->FindLevel(index);
    // Ends the test before ReadRecord would be called through a null pointer.
    ASSERT_NE(level, nullptr) << index;
    EXPECT_EQ(level->ReadRecord(4).id, 500) << "language " << index;
    // The neighbouring record keeps its ID, position plus one, so the write changed just the one
    // part.
    EXPECT_EQ(level->ReadRecord(3).id, 4) << "language " << index;
  }
}

TEST_F(TextPartModelTest, DuplicateIDsAreFoundAtTheEarlierPart) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(5));
  // Position 1 already has ID 2. The write is accepted all the same: IDs are not kept unique, and
  // a search has to settle which part it finds.
  z->WriteID("2");
  EXPECT_TRUE(z->BeginID("2"));
  EXPECT_EQ(z->Position(), 1);
  // The part at position 5 no longer has its own ID 6.
  EXPECT_THROW(z->BeginID("00000006"), multilevel_sym_ns::multilevel_sym_error_type);
  // A search that fails throws and leaves the position where the last successful one put it.
  EXPECT_EQ(z->Position(), 1);
  ASSERT_TRUE(z->BeginAt(5));
  z->WriteID("6");
  ASSERT_TRUE(z->BeginAt(0));
  // Positions 0 and 5 now share ID 6. Position 5 got it first, yet the search finds position 0:
  // the order on the page decides, not the order of writing.
  z->WriteID("6");
  EXPECT_TRUE(z->BeginID("6"));
  EXPECT_EQ(z->Position(), 0);
}

TEST_F(TextPartModelTest, ConditionsReadBackUnchangedInEveryLanguage) {
  T_HtmlSequencer* z = SampleSequencer();
  for (const char* language : {"german", "english"}) {
    z->SetLanguage(language);
    // The closing 0 shows that a part can be put back to untouched after any of the other values.
    for (int32_t condition : {0, 1, 2, 3, 4, 127, 0}) {
      ASSERT_TRUE(z->BeginAt(2));
      z->SetCondition(condition);
      EXPECT_EQ(z->ReadCondition(), condition) << language;
      // No text is written in this test, so IsStringExists follows the condition alone. In german,
      // where text writes are ignored, conditions can still be set.
      EXPECT_EQ(z->IsStringExists(), condition != 0) << language;
      // Setting a condition changes nothing else of the part.
      EXPECT_EQ(z->ReadType(), TEXT_TYPE_TEXT);
      EXPECT_EQ(ID(z), "00000003");
    }
  }
}

TEST_F(TextPartModelTest, ChangeTimeMovesOnlyWithTextWrites) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  const double made = z->GetTime(0x102);
  ASSERT_GT(made, 0.0);
  ASSERT_TRUE(z->BeginAt(1));
  z->SetCondition(3);
  z->WriteID("30");
  // Exact equality is right for these doubles: the stored time must be the very same value, not a
  // new one close to it.
  EXPECT_EQ(z->GetTime(0x102), made);

  // Seconds since 1601 with a sub-second part: wait until the clock has visibly moved on.
  double now = Time_NowSeconds();
  while (now <= made + 0.01) now = Time_NowSeconds();
  z->WriteString("Changed");
  const double written = z->GetTime(0x102);
  // The clock reading before the write and the one after it enclose the new time. As the wait put
  // now more than 0.01 seconds past made, the time must really have moved.
  EXPECT_GE(written, now);
  EXPECT_LE(written, Time_NowSeconds());

  // A line write moves it too; the other language keeps its own time.
  now = Time_NowSeconds();
  while (now <= written + 0.01) now = Time_NowSeconds();
  Owned<T_HtmlLine> line = HtmlLine_Alloc();
  HtmlLine_AppendText(*line, "Again");
  z->Write(*line);
  EXPECT_GE(z->GetTime(0x102), now);
  z->SetLanguage(nullptr);
  // Had the english writes touched this language as well, its time would be at least that of the
  // first write.
  EXPECT_LT(z->GetTime(0x102), written);
}

TEST_F(TextPartModelTest, ChangeTimeIsThatOfTheLanguageNotOfThePart) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(0));
  z->WriteString("Hello");
  const double time = z->GetTime(0x102);
  ASSERT_TRUE(z->BeginAt(6));
  // The write went to part 0, yet part 6 reports the same time while still showing the page's
  // text. The time therefore cannot tell which part changed.
  EXPECT_EQ(z->GetTime(0x102), time);
  EXPECT_EQ(Text(z), "Last words");
}

}  // namespace
}  // namespace parser_sym_ns
