// project_statistics_test.cpp — tests of T_ProjectStatistics and T_FileIconSet: the sums over
// records (also of an empty list and of a file without text parts), the lookup by file index, a
// whole block set to one condition, the file-type icons by index, and the words and characters of
// original texts that hold protected pieces.
#include "views/project_statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/label.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "win32/user.h"

namespace {

/// A record with parts text parts and the counts of one destination language.
FileStatistics& Add(T_ProjectStatistics& s, int32_t fileIndex, int32_t parts, std::initializer_list<int32_t> counts,
                    int32_t state, uint8_t flags0 = 0, uint8_t flags1 = 0) {
  // Parts and counts are stored separately and nothing compares them, so a caller that wants a
  // consistent record passes counts that add up to parts.
  FileStatistics& r = s.AddRecord();
  r.fileIndex = fileIndex;
  // Block 0 holds the number of text parts in count[1], the number that TextParts() and the sums
  // over text parts are tested against.
  r.blocks[0].count[1] = parts;
  int32_t c = 0;
  // The counts fill the conditions from 0 upwards and the length of the list is not checked: it
  // must not exceed the count array. An empty list leaves the counts as AddRecord() made them.
  for (int32_t n : counts) r.blocks[1].count[c++] = n;
  r.state = state;
  r.blocks[0].flags = flags0;
  r.blocks[1].flags = flags1;
  return r;
}

// With no records the lookups give null and the sums give 0, so a caller can query before anything
// has been added.
TEST(ProjectStatisticsTest, AnEmptyListGivesZeroForEveryQuery) {
  T_ProjectStatistics s;
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.Record(0), nullptr);
  EXPECT_EQ(s.FindFile(0), nullptr);
  EXPECT_EQ(s.CountFilesInState(1), 0);
  EXPECT_EQ(s.CountFilesAllInCondition(1, 1), 0);
  EXPECT_EQ(s.SumTextParts(), 0);
  EXPECT_EQ(s.SumTextPartsInState(1), 0);
  EXPECT_EQ(s.SumCondition(1, 0), 0);
  EXPECT_EQ(s.CountHiddenFiles(), 0);
  EXPECT_EQ(s.CountPublishedFiles(1), 0);
}

TEST(ProjectStatisticsTest, TheQueriesSumTheRecords) {
  T_ProjectStatistics s;
  // All 4 parts of this file are in condition 1, which makes it the one file that
  // CountFilesAllInCondition(1, 1) finds below. The next has 1 of 3 parts there, the last 0 of 2.
  Add(s, 0, 4, {0, 4, 0, 0, 0}, 1, LanguageCounts::kPublish, LanguageCounts::kPublish);
  Add(s, 2, 3, {1, 1, 1, 0, 0}, 2, LanguageCounts::kHide, 0);
  Add(s, 5, 2, {0, 0, 0, 1, 1}, 2, 0, LanguageCounts::kPublish);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.CountFilesInState(1), 1);
  EXPECT_EQ(s.CountFilesInState(2), 2);
  EXPECT_EQ(s.CountFilesAllInCondition(1, 1), 1);
  // 4 + 3 + 2 parts over all records. The line below takes only the two records in state 2: 3 + 2
  // = 5.
  EXPECT_EQ(s.SumTextParts(), 9);
  EXPECT_EQ(s.SumTextPartsInState(2), 5);
  // Condition 1 of block 1 adds up to 4 + 1 + 0. Condition 4 is filled in the last record only.
  EXPECT_EQ(s.SumCondition(1, 1), 5);
  EXPECT_EQ(s.SumCondition(1, 4), 1);
  EXPECT_EQ(s.CountHiddenFiles(), 1);
  // The publish flag is kept per block: files 0 and 5 have it in block 1, but only file 0 has it
  // in block 0.
  EXPECT_EQ(s.CountPublishedFiles(1), 2);
  EXPECT_EQ(s.CountPublishedFiles(0), 1);
  // Blocks and conditions out of range count nothing.
  EXPECT_EQ(s.SumCondition(24, 1), 0);
  // Conditions run from 0 to 4, so 5 is the first index beyond them.
  EXPECT_EQ(s.SumCondition(1, 5), 0);
  EXPECT_EQ(s.CountFilesAllInCondition(-1, 1), 0);
  EXPECT_EQ(s.CountPublishedFiles(24), 0);
}

// A file without text parts has 0 of 0 parts in each condition, and that counts as complete. The
// loop also covers blocks that Add() never fills, so the rule must hold for a block left as
// AddRecord() made it.
TEST(ProjectStatisticsTest, ARecordWithoutTextPartsIsAllInEveryCondition) {
  T_ProjectStatistics s;
  Add(s, 0, 0, {0, 0, 0, 0, 0}, 0);
  for (int32_t k = 0; k < FileStatistics::kBlocks; ++k) {
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(s.CountFilesAllInCondition(k, c), 1) << k << " " << c;
  }
}

TEST(ProjectStatisticsTest, RecordsAreFoundByTheirFileIndex) {
  T_ProjectStatistics s;
  Add(s, 1, 1, {}, 1);
  Add(s, 3, 1, {}, 1);
  Add(s, 4, 1, {}, 1);
  // The file index is not the position in the list: file 3 is the second record added, so it is
  // found at position 1.
  EXPECT_EQ(s.FindFile(3), s.Record(1));
  EXPECT_EQ(s.FindFile(4), s.Record(2));
  // The misses lie before the first index, in the gap between 1 and 3, and below zero.
  EXPECT_EQ(s.FindFile(0), nullptr);
  EXPECT_EQ(s.FindFile(2), nullptr);
  EXPECT_EQ(s.FindFile(-1), nullptr);
  // A record appended out of order is still found.
  Add(s, 2, 1, {}, 1);
  // The list now holds the files in the order 1, 3, 4, 2. A search that relied on ascending
  // indices alone would miss file 2, and the line below checks that file 4 is not lost either.
  EXPECT_EQ(s.FindFile(2), s.Record(3));
  EXPECT_EQ(s.FindFile(4), s.Record(2));
}

TEST(ProjectStatisticsTest, SetAllToConditionMovesEveryPartOfTheBlock) {
  T_ProjectStatistics s;
  // The counts add up to the 5 parts (2 + 1 + 1 + 1 + 0), so after the move the chosen condition
  // must hold exactly 5 and the others 0.
  FileStatistics& r = Add(s, 0, 5, {2, 1, 1, 1, 0}, 2);
  r.SetAllToCondition(1, 1);
  EXPECT_EQ(r.blocks[1].count[0], 0);
  EXPECT_EQ(r.blocks[1].count[1], 5);
  EXPECT_EQ(r.blocks[1].count[2], 0);
  EXPECT_EQ(r.blocks[1].count[3], 0);
  // A block is complete when all its parts are in condition 1. Moving the same 5 parts to
  // condition 0 ends that.
  EXPECT_TRUE(r.CompleteIn(1));
  r.SetAllToCondition(1, 0);
  EXPECT_EQ(r.blocks[1].count[0], 5);
  EXPECT_FALSE(r.CompleteIn(1));
  // Out of range: nothing changes.
  r.SetAllToCondition(24, 1);
  r.SetAllToCondition(1, 7);
  EXPECT_EQ(r.blocks[1].count[0], 5);
  // Moving parts between the conditions of block 1 leaves the number of text parts in block 0
  // alone.
  EXPECT_EQ(r.TextParts(), 5);
}

TEST(ProjectStatisticsTest, TheIconSetGrowsForALargeIndexAndReplacesAnIcon) {
  T_ProjectStatistics s;
  T_FileIconSet& icons = s.icons();
  EXPECT_EQ(icons.SlotCount(), 64);
  EXPECT_EQ(icons.IconAt(3), nullptr);
  // Any valid icon will do for the test, so one is taken from the set's own small image list. The
  // test destroys this handle at its end.
  HICON icon = IDC_ImageList::GetIcon(*icons.Small(T_ProjectStatistics::kImageComplete), 0);
  ASSERT_NE(icon, nullptr);
  // A null icon and a negative index are both ignored: slot 3 stays empty and the set does not
  // grow.
  icons.AddIcon(nullptr, 3);
  icons.AddIcon(icon, -1);
  EXPECT_EQ(icons.IconAt(3), nullptr);
  EXPECT_EQ(icons.SlotCount(), 64);
  icons.AddIcon(icon, 100);
  // The set grows just far enough for the index: 100 needs 101 slots.
  EXPECT_EQ(icons.SlotCount(), 101);
  const IDC_ImageRef* first = icons.IconAt(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->list, &icons.smallList);
  const int32_t firstIndex = first->index;
  icons.AddIcon(icon, 100);
  const IDC_ImageRef* second = icons.IconAt(100);
  ASSERT_NE(second, nullptr);
  // Replacing an icon adds a new image instead of overwriting the old one, so a reference fetched
  // earlier still names the image it had.
  EXPECT_NE(second->index, firstIndex);
  EXPECT_EQ(first->index, firstIndex);  // the replaced reference stays valid
  EXPECT_EQ(icons.SlotCount(), 101);

  // A record's image: its file type's icon, else the incomplete image.
  FileStatistics& r = s.AddRecord();
  r.iconIndex = 100;
  EXPECT_EQ(s.ImageOf(r), second);
  // Slot 7 exists but is empty, while 500 lies beyond the 101 slots. Both fall back to the
  // incomplete image.
  r.iconIndex = 7;
  EXPECT_EQ(s.ImageOf(r), s.incomplete);
  r.iconIndex = 500;
  EXPECT_EQ(s.ImageOf(r), s.incomplete);
  DestroyIcon(icon);
}

// Texts as the page reader makes them (protected pieces as symbols of their own) and the same
// bytes in one text symbol (a piece inside a text) count alike.
TEST(ProjectStatisticsTest, APieceCountsAsTheCharacterItStandsFor) {
  // The expected numbers hold for one text in both of its forms, split and whole.
  struct Case {
    const char* name;
    const char* text;
    uint32_t characters;
    uint32_t words;
  };
  // A piece stands between the bytes 81 and 8D: U with a hexadecimal code point, or R with a
  // reference. Some literals are broken in two because a following letter such as "d" or "b" is a
  // hexadecimal digit and would be read as part of the escape. In the first case, 4 letters, a
  // space, 4 letters, a space and 6 letters give 16 characters in 3 words.
  const Case cases[] = {
      {"letters of a word", "\x81U141\x8D\xF3" "d\x81U17A\x8D jest pi\x81U119\x8Dkna", 16, 3},
      {"an arrow between letters", "a\x81U2192\x8D" "b", 3, 2},
      {"an em space", "zwei\x81U2003\x8DWorte", 10, 2},
      {"a zero width space", "a\x81U200B\x8D" "b", 3, 2},
      {"a zero width joiner alone", "\x81U200D\x8D", 1, 0},
      {"a combining accent", "x\x81U301\x8D", 2, 1},
      {"a non-breaking hyphen", "E\x81U2011\x8DMail", 6, 1},
      {"Hebrew gershayim inside a word", "\x81U5E6\x8D\x81U5D4\x8D\x81U5F4\x8D\x81U5DC\x8D", 4, 1},
      {"an ideographic full stop", "\x81U3002\x8D", 1, 0},
      {"an emoji with its skin tone", "\x81U1F44D\x8D\x81U1F3FD\x8D", 2, 0},
      {"two ideographs", "\x81U65E5\x8D\x81U672C\x8D", 2, 2},
      {"an ideograph from plane 2", "\x81U20B9F\x8D", 1, 1},
      {"katakana with the length mark", "\x81U30D8\x8D\x81U30FC\x8D", 2, 1},
      {"a Latin word after an ideograph", "\x81U65E5\x8DTokyo", 6, 2},
      {"a reference to the no-break space", "a\x81R#160\x8D" "b", 3, 2},
      {"a reference to a Windows-1252 letter", "\x81R#252\x8D" "ber", 4, 1},
      {"a named reference", "a\x81Rrarr\x8D" "b", 3, 2},
      {"a reference nobody knows shows as text", "\x81Rquot\x8DHaus\x81Rquot\x8D", 6, 1},
      {"a lone marker byte is a byte", "a\x81" "b", 3, 1},
      {"Windows-1252 text as before", "x/y\\z!a?b;c:d.e\tf", 17, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parser_sym_ns::T_SymBlockPtr split = parser_sym_ns::T_SymBlock::Create();
    ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*split, c.text, parser_sym_ns::SYM_NO_LIMIT));
    parser_sym_ns::T_SymBlockPtr whole = parser_sym_ns::T_SymBlock::Create();
    whole->Append(parser_sym_ns::NewTextSymbol(c.text, parser_sym_ns::SYM_NO_LIMIT));
    for (const parser_sym_ns::T_SymBlockBase* block : {split.get(), whole.get()}) {
      // CountOriginalText() adds to what the record holds, so each form of the text needs a fresh
      // record.
      FileStatistics record;
      record.CountOriginalText(*block);
      EXPECT_EQ(record.characters, c.characters);
      EXPECT_EQ(record.words, c.words);
      EXPECT_EQ(record.buttons, 0u);
    }
  }
}

// The text has 4 letters, a tag, 1 letter, an empty symbol and 1 ideograph: 6 characters in 3
// words. Without a break at the tag, the first five letters would make a single word.
TEST(ProjectStatisticsTest, MarkupAndLineBreaksEndAWordAndTheSumsGoOn) {
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, "\x81U141\x8D\xF3" "d\x81U17A\x8D",
                                                         parser_sym_ns::SYM_NO_LIMIT));
  block->Append(parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_ALONE, 3));
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, "\x81U141\x8D", parser_sym_ns::SYM_NO_LIMIT));
  block->Append(parser_sym_ns::NewEmptySymbol());
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, "\x81U65E5\x8D", parser_sym_ns::SYM_NO_LIMIT));
  FileStatistics record;
  // The record starts with values other than zero to show that counting adds to them and does not
  // overwrite them.
  record.words = 5;
  record.characters = 7;
  record.CountOriginalText(*block);
  EXPECT_EQ(record.characters, 7u + 6u);
  EXPECT_EQ(record.words, 5u + 3u);
  // Only the tag counts as a button; the empty symbol does not.
  EXPECT_EQ(record.buttons, 1u);
}

}  // namespace
