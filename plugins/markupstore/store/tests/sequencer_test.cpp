// sequencer_test.cpp — the plain sequencer: positions, languages, counts, reads and writes.
//
// Every test reads a real page into a private tree through a page handle and walks it with
// sequencers, so the cursor's rules are checked against what the page database really stores.
// Failures are checked by the value thrown, as the exports will turn it into a last error.
#include "sequencer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "moruna.h"
#include "multilevel_error.h"
#include "page_handle.h"
#include "part_model.h"
#include "store_error.h"
#include "store_members.h"
#include "support/sequencer_fixture.h"
#include "text_line.h"

namespace parser_sym_ns {
namespace {

using multilevel_sym_ns::multilevel_sym_error_type;

// Both sentinels must stay different from the int value of every error the tests expect, or a
// plain return could pass for that error.
constexpr int kNothingThrown = -1000;
constexpr int kOtherThrown = -1001;

// The value of an E thrown by f, kNothingThrown when f returns, kOtherThrown for anything else.
template <class E, class F>
int Thrown(F&& f) {
  // A handler for an enum or int matches only that exact type, with no conversion between them.
  // Thrown<int> around a call that throws HTML_ERR_NOT_FOUND therefore gives kOtherThrown (-1001),
  // which is why the tests can use Thrown<int> with kNothingThrown to say that nothing at all was
  // thrown.
  try {
    f();
  } catch (E e) {
    return static_cast<int>(e);
  } catch (...) {
    return kOtherThrown;
  }
  return kNothingThrown;
}

constexpr int kRangeError = multilevel_sym_ns::MULTILEVEL_ERROR_POSITION;
constexpr int kNotFoundError = multilevel_sym_ns::MULTILEVEL_ERROR_NO_LEVEL;

// Signed, so that it compares directly with Position() and NumOf(); kParts itself is the first
// position past the end and kParts - 1 the last valid one.
const int32_t kParts = static_cast<int32_t>(kSampleParts.size());

class SequencerTest : public SequencerFixture {};

// ---------------------------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, NewSequencerHasNoPosition) {
  T_HtmlSequencer* z = SampleSequencer();
  EXPECT_EQ(z->Position(), -1);
  // Next does not start a walk: without a position it answers no and leaves -1, so a loop has to
  // open with Begin or one of its variants.
  EXPECT_FALSE(z->Next());
  EXPECT_EQ(z->Position(), -1);
  // The known text shows that the failing read leaves the caller's buffer alone.
  char buffer[64] = "untouched";
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->ReadString(buffer, sizeof buffer); }), kRangeError);
  EXPECT_STREQ(buffer, "untouched");
}

TEST_F(SequencerTest, BeginAndNextVisitEveryPartOnce) {
  T_HtmlSequencer* z = SampleSequencer();
  std::vector<std::string> texts;
  for (bool more = z->Begin(); more; more = z->Next()) {
    // Checked before the push, so the number of texts gathered so far is the expected position: 0
    // on the first pass, 1 on the second.
    EXPECT_EQ(z->Position(), static_cast<int32_t>(texts.size()));
    texts.push_back(Text(z));
  }
  ASSERT_EQ(texts.size(), kSampleParts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], kSampleParts[i].text) << "part " << i;
  // The Next that ended the loop also cleared the position, so it does not stay on the last part.
  // Counting the parts below still works without one.
  EXPECT_EQ(z->Position(), -1);
  EXPECT_FALSE(z->Next());
  EXPECT_EQ(z->Position(), -1);
  EXPECT_EQ(z->NumOf(), kParts);
}

TEST_F(SequencerTest, BeginAtTakesOnlyPositionsInsideThePage) {
  T_HtmlSequencer* z = SampleSequencer();
  struct Row {
    int32_t position;
    bool valid;
  };
  const Row rows[] = {{-1, false}, {kParts, false}, {kParts + 7, false}, {0, true}, {3, true}, {kParts - 1, true}};
  for (const Row& row : rows) {
    // Each row starts from a valid position. Without this, a refused BeginAt that merely left the
    // position alone could not be told from one that clears it to -1.
    ASSERT_TRUE(z->BeginAt(2));
    EXPECT_EQ(z->BeginAt(row.position), row.valid) << row.position;
    EXPECT_EQ(z->Position(), row.valid ? row.position : -1) << row.position;
  }
  ASSERT_TRUE(z->BeginAt(3));
  EXPECT_EQ(Text(z), kSampleParts[3].text);
}

TEST_F(SequencerTest, NextFromTheLastPartEndsThePosition) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(kParts - 1));
  EXPECT_FALSE(z->Next());
  EXPECT_EQ(z->Position(), -1);
}

TEST_F(SequencerTest, BeginIDFindsThePartWithThatID) {
  T_HtmlSequencer* z = SampleSequencer();
  // The IDs of a freshly read page count from 1 while positions count from 0, so ID 3 stands at
  // position 2. The text is taken as a number: "7" finds the same part as its padded form, and
  // reading the ID back gives all eight digits.
  EXPECT_TRUE(z->BeginID("00000003"));
  EXPECT_EQ(z->Position(), 2);
  EXPECT_TRUE(z->BeginID("7"));
  EXPECT_EQ(z->Position(), 6);
  EXPECT_EQ(ID(z), "00000007");
}

TEST_F(SequencerTest, BeginIDBelowOneAnswersNoAndKeepsThePosition) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(4));
  // Text that holds no number, such as "abc", is answered like a number below one: no, without an
  // exception.
  for (const char* text : {"0", "-4", "", "abc", "  -1"}) {
    // Starts as true so that the false checked below can only have come from BeginID.
    bool found = true;
    EXPECT_EQ(Thrown<int>([&] { found = z->BeginID(text); }), kNothingThrown) << text;
    EXPECT_FALSE(found) << text;
    EXPECT_EQ(z->Position(), 4) << text;
  }
}

TEST_F(SequencerTest, BeginIDOfAnUnknownIDFailsAndKeepsThePosition) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(1));
  // An ID of one or more that no part has is an error, not a plain no. The position survives it,
  // whereas a refused BeginAt clears the position.
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->BeginID("00000099"); }), kNotFoundError);
  EXPECT_EQ(z->Position(), 1);
}

TEST_F(SequencerTest, EmptyPageLeavesPositionZeroThatAddressesNothing) {
  // The paragraph holds only punctuation and spaces, which make no text part, so the page loads
  // properly and has a count of zero.
  T_HtmlSequencer* z = NewSequencer(ReadPage("<html><body>\n<p> - ; </p>\n</body></html>\n"));
  EXPECT_EQ(z->NumOf(), 0);
  EXPECT_FALSE(z->Begin());
  // Begin answers no here yet leaves 0, not -1, so callers must go by its result and not take a
  // position of 0 as proof that a part exists.
  EXPECT_EQ(z->Position(), 0);
  char buffer[16];
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->ReadString(buffer, sizeof buffer); }), kRangeError);
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->ReadCondition(); }), kRangeError);
  // A language other than the original is needed for the next checks: only there does a text write
  // get as far as looking up the part and failing with the range error.
  ASSERT_EQ(Thrown<int>([&] { z->SetLanguage("english"); }), kNothingThrown);
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->WriteString("x"); }), kRangeError);
  EXPECT_EQ(Thrown<multilevel_sym_error_type>([&] { z->SetCondition(2); }), kRangeError);
  // A text write into the original language stores nothing, so it cannot miss the part.
  z->SetLanguage(nullptr);
  EXPECT_EQ(Thrown<int>([&] { z->WriteString("x"); }), kNothingThrown);
  // Next turns the position into none.
  EXPECT_FALSE(z->Next());
  EXPECT_EQ(z->Position(), -1);
  EXPECT_FALSE(z->Begin());
  // The order matters for the position checked next: Begin on an empty page leaves 0, as seen
  // above, and it is the refused BeginAt that brings back -1.
  EXPECT_FALSE(z->BeginAt(0));
  EXPECT_EQ(z->Position(), -1);
}

// ---------------------------------------------------------------------------------------------
// Operations at a missing position
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, ReadsWithoutPositionFailWithTheRangeError) {
  T_HtmlSequencer* z = SampleSequencer();
  char buffer[64];
  // WriteID belongs in this list because without a position it throws as the reads do, while the
  // text, line and condition writes silently do nothing.
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"ReadString", [&] { z->ReadString(buffer, sizeof buffer); }},
      {"ReadID", [&] { z->ReadID(buffer); }},
      {"WriteID", [&] { z->WriteID("12"); }},
      {"IsStringExists", [&] { z->IsStringExists(); }},
      {"ReadType", [&] { z->ReadType(); }},
      {"AllocLine", [&] { z->AllocLine(); }},
      {"ReadCondition", [&] { z->ReadCondition(); }},
  };
  for (const auto& [name, read] : reads) {
    EXPECT_EQ(Thrown<multilevel_sym_error_type>(read), kRangeError) << name;
  }
}

TEST_F(SequencerTest, WritesWithoutPositionDoNothing) {
  T_HtmlSequencer* z = SampleSequencer();
  // With the original language selected, text writes would be dropped anyway, and the test would
  // say nothing about the missing position.
  z->SetLanguage("english");
  Owned<T_HtmlLine> line = HtmlLine_Alloc();
  HtmlLine_AppendText(*line, "Other");
  EXPECT_EQ(Thrown<int>([&] { z->WriteString("Other"); }), kNothingThrown);
  EXPECT_EQ(Thrown<int>([&] { z->Write(*line); }), kNothingThrown);
  EXPECT_EQ(Thrown<int>([&] { z->SetCondition(3); }), kNothingThrown);
  // A stored text or condition would have taken a part out of the count for condition 0, so the
  // full count shows that no part was hit. The walk below then confirms it part by part.
  EXPECT_EQ(z->Count(0), kParts);
  for (bool more = z->Begin(); more; more = z->Next()) {
    EXPECT_EQ(Text(z), kSampleParts[static_cast<size_t>(z->Position())].text);
    EXPECT_EQ(z->ReadCondition(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Languages
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, UnknownLanguageFailsAndKeepsThePreviousOne) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(2));
  // This text exists only in english, so reading it back after the failed calls proves which
  // language is still selected; the original would answer "First bold text".
  z->WriteString("Erster Text");
  // Names are matched by case: "English" is unknown although "english" exists.
  for (const char* name : {"french", "English", ""}) {
    EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->SetLanguage(name); }), HTML_ERR_NOT_FOUND) << name;
  }
  EXPECT_EQ(Text(z), "Erster Text");
  EXPECT_EQ(z->Position(), 2);
}

TEST_F(SequencerTest, NullAndTheOriginalNameReadTheSameAndRefuseTextWrites) {
  T_HtmlSequencer* z = SampleSequencer();
  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would leave the loop's list without a single type to deduce.
  for (const char* name : {static_cast<const char*>(nullptr), "german"}) {
    z->SetLanguage(name);
    for (bool more = z->Begin(); more; more = z->Next()) {
      const size_t i = static_cast<size_t>(z->Position());
      // Both kinds of text write are dropped without an exception. The condition checked below
      // stays 0 too, although a text write in another language moves a part away from 0.
      z->WriteString("Replaced");
      Owned<T_HtmlLine> line = HtmlLine_Alloc();
      z->Write(*line);
      EXPECT_EQ(Text(z), kSampleParts[i].text) << (name ? name : "null") << " " << i;
      EXPECT_EQ(z->ReadCondition(), 0);
    }
  }
}

TEST_F(SequencerTest, SetLanguageKeepsPositionAndCount) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(5));
  z->SetLanguage("english");
  EXPECT_EQ(z->Position(), 5);
  EXPECT_EQ(z->NumOf(), kParts);
  // No english text has been written for this part, so it reads as the original's wording.
  EXPECT_EQ(Text(z), "Choice");
}

TEST_F(SequencerTest, RemovedLanguageFailsWithTheStoresError) {
  T_HtmlHandle* handle = ReadPage(kSamplePage);
  T_HtmlSequencer* z = NewSequencer(handle);
  z->SetLanguage("english");
  // The position is taken before the language goes, so that the failures below come from the
  // missing language and not from a missing position.
  ASSERT_TRUE(z->Begin());
  Owned<T_HtmlDescription> description(T_HtmlDescription::Make());
  description->SetLanguage("english");
  handle->RemoveLanguage(*description);
  char buffer[64];
  // Any exception passes: Thrown<int> reports the store's own error type as kOtherThrown, which
  // also differs from kNothingThrown.
  EXPECT_NE(Thrown<int>([&] { z->ReadString(buffer, sizeof buffer); }), kNothingThrown);
  EXPECT_NE(Thrown<int>([&] { z->ReadCondition(); }), kNothingThrown);
}

// ---------------------------------------------------------------------------------------------
// Counts
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, CountByConditionInADestinationLanguage) {
  T_HtmlSequencer* z = NewSequencer(
      ReadPage("<html><body>\n<p>One</p>\n<p>Two</p>\n<p>Three</p>\n<p>Four</p>\n</body></html>\n"));
  ASSERT_EQ(z->NumOf(), 4);
  z->SetLanguage("english");
  const int32_t conditions[] = {1, 1, 2, 0};
  for (int32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(z->BeginAt(i));
    z->SetCondition(conditions[i]);
  }
  struct Row {
    int32_t condition;
    int32_t destination;
  };
  // With conditions 1, 1, 2, 0 on the four parts, 0 matches the last part, 1 the first two, 2 the
  // third and 7 none. The value -1 answers 2 here, so it must not be read as a count of all parts
  // with a nonzero condition, which would be 3.
  const Row rows[] = {{-1, 2}, {0, 1}, {1, 2}, {2, 1}, {7, 0}};
  for (const Row& row : rows) EXPECT_EQ(z->Count(row.condition), row.destination) << row.condition;
  // The original language counts every part, whatever the condition.
  for (const char* name : {static_cast<const char*>(nullptr), "german"}) {
    z->SetLanguage(name);
    for (const Row& row : rows) EXPECT_EQ(z->Count(row.condition), 4) << row.condition;
  }
}

TEST_F(SequencerTest, CountIsIndependentOfThePosition) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  EXPECT_EQ(z->Count(0), kParts);
  ASSERT_TRUE(z->BeginAt(3));
  z->WriteString("Zeile");
  // Writing a text moved the part's condition away from 0, so this count drops by one without any
  // call to SetCondition.
  EXPECT_EQ(z->Count(0), kParts - 1);
  EXPECT_EQ(z->Count(-1), 1);
  EXPECT_EQ(z->Position(), 3);
}

// ---------------------------------------------------------------------------------------------
// Texts, lines, IDs
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, ReadStringNeedsRoomForTheTerminator) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(0));  // "Welcome", 7 characters
  struct Row {
    int32_t size;
    bool fits;
  };
  // The size counts the terminator: "Welcome" needs 7 + 1 = 8 bytes, so 7 is refused and 8 fits
  // exactly. A text that does not fit is never cut short. Zero and negative sizes are refused in
  // the same way.
  const Row rows[] = {{-1, false}, {0, false}, {1, false}, {7, false}, {8, true}, {9, true}};
  for (const Row& row : rows) {
    char buffer[16];
    // The filling leaves no terminator in the buffer, so the refused rows may look only at single
    // characters; comparing the buffer as a string would read past its end.
    std::memset(buffer, 'x', sizeof buffer);
    const int thrown = Thrown<Html_Error_Enum>([&] { z->ReadString(buffer, row.size); });
    if (row.fits) {
      EXPECT_EQ(thrown, kNothingThrown) << row.size;
      EXPECT_STREQ(buffer, "Welcome");
    } else {
      EXPECT_EQ(thrown, HTML_ERR_UNKNOWN) << row.size;
      EXPECT_EQ(buffer[0], 'x') << "the buffer is left as it was, size " << row.size;
    }
  }
}

TEST_F(SequencerTest, AllocLineCarriesInlineMarkupAsPieces) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(2));  // "First <b>bold</b> text"
  T_HtmlLine* line = Keep(z->AllocLine());
  ASSERT_EQ(HtmlLine_NumOf(*line), 5);
  // The pieces are "First ", the opening of the b element, "bold", its closing and " text". So 5
  // marks a text piece, 2 an opening and 3 a closing one, and "bold" is piece 2.
  const int32_t states[] = {5, 2, 5, 3, 5};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(HtmlLine_GetState(*line, i), states[i]) << i;
  // The opening and closing pieces name the same element.
  EXPECT_EQ(HtmlLine_GetIntID(*line, 1), HtmlLine_GetIntID(*line, 3));
  char text[32];
  HtmlLine_ReadString(*line, 2, text, sizeof text);
  EXPECT_STREQ(text, "bold");

  // Written back into another language with a new wording, the markup stays in place.
  z->SetLanguage("english");
  Owned<T_HtmlLine> english = HtmlLine_Alloc();
  HtmlLine_AppendText(*english, "Some ");
  // The IDs taken from the original line tie these pieces to the element already on the page, so
  // the line read earlier must still be alive here.
  HtmlLine_Append(*english, 2, HtmlLine_GetIntID(*line, 1));
  HtmlLine_AppendText(*english, "strong");
  HtmlLine_Append(*english, 3, HtmlLine_GetIntID(*line, 3));
  HtmlLine_AppendText(*english, " words");
  z->Write(*english);
  // Reading as a string joins the text pieces only: "Some ", "strong" and " words", with nothing
  // for the two markup pieces.
  EXPECT_EQ(Text(z), "Some strong words");
  T_HtmlLine* back = Keep(z->AllocLine());
  ASSERT_EQ(HtmlLine_NumOf(*back), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(HtmlLine_GetState(*back, i), states[i]) << i;
  // The original language is untouched.
  z->SetLanguage(nullptr);
  EXPECT_EQ(Text(z), "First bold text");
}

TEST_F(SequencerTest, ReadIDAndTypeComeFromTheOriginalLanguage) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  for (bool more = z->Begin(); more; more = z->Next()) {
    const size_t i = static_cast<size_t>(z->Position());
    char expected[PART_ID_TEXT_SIZE];
    // The expected ID is the position plus one in the padded form: position 0 gives "00000001".
    PartModel_FormatID(static_cast<int32_t>(i) + 1, expected);
    EXPECT_EQ(ID(z), expected);
    EXPECT_EQ(z->ReadType(), kSampleParts[i].type) << "part " << i;
  }
}

TEST_F(SequencerTest, SequencersOnOneHandleSeeEachOthersWrites) {
  T_HtmlHandle* handle = ReadPage(kSamplePage);
  T_HtmlSequencer* writer = NewSequencer(handle);
  // Both sequencers share one handle but keep their own language and position, which is why each
  // has to be set up separately before the write.
  T_HtmlSequencer* reader = NewSequencer(handle);
  writer->SetLanguage("english");
  reader->SetLanguage("english");
  ASSERT_TRUE(writer->BeginAt(6));
  ASSERT_TRUE(reader->BeginAt(6));
  writer->WriteString("Final words");
  EXPECT_EQ(Text(reader), "Final words");
  EXPECT_TRUE(reader->IsStringExists());
  writer->SetCondition(2);
  EXPECT_EQ(reader->ReadCondition(), 2);
  // The unpadded number is stored as an ID like any other and reads back with eight digits.
  writer->WriteID("40");
  EXPECT_EQ(ID(reader), "00000040");
}

// ---------------------------------------------------------------------------------------------
// Conditions, times, clones
// ---------------------------------------------------------------------------------------------

TEST_F(SequencerTest, SetConditionRejectsValuesOutsideTheField) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(1));
  z->SetCondition(2);
  // The field takes 0 to 127, seven bits. The range has to be checked on the full int32_t: cut to
  // seven bits, 128 and INT32_MIN would become 0, and 255 and INT32_MAX would become 127, all of
  // them valid looking conditions.
  for (int32_t value : {-1, 128, 255, -128, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->SetCondition(value); }), HTML_ERR_UNKNOWN) << value;
    EXPECT_EQ(z->ReadCondition(), 2) << value;
  }
  // Also without a position: the value is refused before anything else.
  ASSERT_TRUE(z->BeginAt(kParts - 1));
  ASSERT_FALSE(z->Next());
  // A valid value is ignored without a position, so this exception shows that the range check
  // comes before the position check.
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->SetCondition(128); }), HTML_ERR_UNKNOWN);
  // The neighbouring bits of the record are not touched by a value at the top of the field.
  ASSERT_TRUE(z->BeginAt(1));
  z->SetCondition(127);
  EXPECT_EQ(z->ReadCondition(), 127);
  EXPECT_EQ(z->ReadType(), TEXT_TYPE_HEADING);
}

TEST_F(SequencerTest, SetConditionInTheOriginalLanguageChangesItsCondition) {
  T_HtmlSequencer* z = SampleSequencer();
  ASSERT_TRUE(z->BeginAt(0));
  // Unlike text writes, a condition is stored in the original language as well.
  z->SetCondition(3);
  EXPECT_EQ(z->ReadCondition(), 3);
  EXPECT_TRUE(z->IsStringExists());
  z->SetLanguage("german");
  EXPECT_EQ(z->ReadCondition(), 3);
  z->SetLanguage("english");
  // Conditions are kept per language, so the 3 set in the original does not show in english.
  EXPECT_EQ(z->ReadCondition(), 0);
}

TEST_F(SequencerTest, GetTimeNeedsBothMaskBits) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  // 0x102 is 0x100 and 0x002 together, the two bits that must both be set to get a time.
  const double time = z->GetTime(0x102);
  EXPECT_GT(time, 0.0);
  // Each mask lacks at least one of the two bits and gets -1.0, the answer for no time. 0x0FD, for
  // instance, sets seven of the low eight bits but leaves out 0x002, and has no 0x100 either.
  for (int32_t mask : {0x100, 0x002, 0, 0x001, 0x0FD}) EXPECT_EQ(z->GetTime(mask), -1.0) << mask;
  // Further bits beside the two needed ones change nothing.
  EXPECT_EQ(z->GetTime(0x7FF), time);
  // The position plays no part.
  ASSERT_TRUE(z->BeginAt(4));
  EXPECT_EQ(z->GetTime(0x102), time);
}

TEST_F(SequencerTest, SetTimeIsNotProvided) {
  T_HtmlSequencer* z = SampleSequencer();
  // The error is the same with and without a position, and for different arguments.
  EXPECT_EQ(Thrown<Moruna_Error_Enum>([&] { z->SetTime(1, 12.0); }), MORUNA_ERR_NOT_SUPPORTED);
  ASSERT_TRUE(z->Begin());
  EXPECT_EQ(Thrown<Moruna_Error_Enum>([&] { z->SetTime(0, -1.0); }), MORUNA_ERR_NOT_SUPPORTED);
}

TEST_F(SequencerTest, CloneStartsWithoutPositionInTheOriginalLanguage) {
  T_HtmlSequencer* z = SampleSequencer();
  z->SetLanguage("english");
  ASSERT_TRUE(z->BeginAt(5));
  z->WriteString("Option");
  Owned<T_HtmlSequencer> clone = z->Clone();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Position(), -1);
  ASSERT_TRUE(clone->BeginAt(5));
  // The clone reads the original "Choice", not the english "Option", so whoever clones a sequencer
  // must select the language and the position again. Moving the clone leaves the source where it
  // was.
  EXPECT_EQ(Text(clone.get()), "Choice");
  EXPECT_EQ(z->Position(), 5);
  EXPECT_EQ(Text(z), "Option");
}

TEST_F(SequencerTest, PageThatCannotBeLoadedFailsWithNotFound) {
  // A node that was never read has no page database.
  T_HtmlSequencer* z = NewSequencer(NewNode("empty"));
  // Making the sequencer succeeded; the missing page shows only once an operation needs it, and
  // then on each such call.
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->NumOf(); }), HTML_ERR_NOT_FOUND);
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->Begin(); }), HTML_ERR_NOT_FOUND);
  // Even the original language fails when given by name, since the name has to be looked up in the
  // page; only null skips that.
  EXPECT_EQ(Thrown<Html_Error_Enum>([&] { z->SetLanguage("german"); }), HTML_ERR_NOT_FOUND);
  EXPECT_EQ(z->Position(), -1);
  // Selecting the original language needs no page.
  EXPECT_EQ(Thrown<int>([&] { z->SetLanguage(nullptr); }), kNothingThrown);
}

// ---------------------------------------------------------------------------------------------
// The interface's defaults
// ---------------------------------------------------------------------------------------------

// A sequencer class that provides nothing of its own.
class BareSequencer final : public T_HtmlSequencer {};

TEST(T_HtmlSequencer, DefaultsFailAsNotImplementedOrNotSupported) {
  // This compiles only while the interface has no pure virtual method. A new operation therefore
  // needs a throwing default, and a place in one of the two lists below.
  BareSequencer z;
  char buffer[16];
  Owned<T_HtmlLine> line = HtmlLine_Alloc();
  const std::vector<std::function<void()>> notImplemented = {
      [&] { z.Clone(); },          [&] { z.NumOf(); },
      [&] { z.Count(0); },         [&] { z.Begin(); },
      [&] { z.BeginAt(0); },       [&] { z.BeginID("1"); },
      [&] { z.Next(); },           [&] { z.WriteString("a"); },
      [&] { z.ReadString(buffer, 16); }, [&] { z.ReadID(buffer); },
      [&] { z.WriteID("1"); },     [&] { z.GetFreeID(buffer); },
      [&] { z.SetLanguage(nullptr); }, [&] { z.IsStringExists(); },
      [&] { z.ReadType(); },       [&] { z.Position(); },
      [&] { z.Write(*line); },     [&] { z.AllocLine(); },
  };
  // The index in a failure message counts the list from left to right, row by row: operation 0 is
  // Clone, 1 is NumOf and 6 is Next.
  for (size_t i = 0; i < notImplemented.size(); ++i) {
    EXPECT_EQ(Thrown<Html_Error_Enum>(notImplemented[i]), HTML_ERR_NOT_IMPLEMENTED) << "operation " << i;
  }
  // Conditions and times fail with the other error type. Because Thrown matches types exactly, an
  // operation put in the wrong list would give kOtherThrown and fail the test.
  const std::vector<std::function<void()>> notSupported = {
      [&] { z.ReadCondition(); },
      [&] { z.SetCondition(1); },
      [&] { z.GetTime(0x102); },
      [&] { z.SetTime(1, 1.0); },
  };
  for (size_t i = 0; i < notSupported.size(); ++i) {
    EXPECT_EQ(Thrown<Moruna_Error_Enum>(notSupported[i]), MORUNA_ERR_NOT_SUPPORTED) << "operation " << i;
  }
}

}  // namespace
}  // namespace parser_sym_ns
