// project_statistics_test.cpp — tests of T_ProjectStatistics and T_FileIconSet: the sums over
// records (also of an empty list and of a file without text parts), the lookup by file index, a
// whole block set to one condition, and the file-type icons by index.
#include "views/project_statistics.h"

#include <gtest/gtest.h>

#include "gui/label.h"
#include "win32/user.h"

namespace {

/// A record with parts text parts and the counts of one destination language.
FileStatistics& Add(T_ProjectStatistics& s, int32_t fileIndex, int32_t parts, std::initializer_list<int32_t> counts,
                    int32_t state, uint8_t flags0 = 0, uint8_t flags1 = 0) {
  FileStatistics& r = s.AddRecord();
  r.fileIndex = fileIndex;
  r.blocks[0].count[1] = parts;
  int32_t c = 0;
  for (int32_t n : counts) r.blocks[1].count[c++] = n;
  r.state = state;
  r.blocks[0].flags = flags0;
  r.blocks[1].flags = flags1;
  return r;
}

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
  Add(s, 0, 4, {0, 4, 0, 0, 0}, 1, LanguageCounts::kPublish, LanguageCounts::kPublish);
  Add(s, 2, 3, {1, 1, 1, 0, 0}, 2, LanguageCounts::kHide, 0);
  Add(s, 5, 2, {0, 0, 0, 1, 1}, 2, 0, LanguageCounts::kPublish);
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.CountFilesInState(1), 1);
  EXPECT_EQ(s.CountFilesInState(2), 2);
  EXPECT_EQ(s.CountFilesAllInCondition(1, 1), 1);
  EXPECT_EQ(s.SumTextParts(), 9);
  EXPECT_EQ(s.SumTextPartsInState(2), 5);
  EXPECT_EQ(s.SumCondition(1, 1), 5);
  EXPECT_EQ(s.SumCondition(1, 4), 1);
  EXPECT_EQ(s.CountHiddenFiles(), 1);
  EXPECT_EQ(s.CountPublishedFiles(1), 2);
  EXPECT_EQ(s.CountPublishedFiles(0), 1);
  // Blocks and conditions out of range count nothing.
  EXPECT_EQ(s.SumCondition(24, 1), 0);
  EXPECT_EQ(s.SumCondition(1, 5), 0);
  EXPECT_EQ(s.CountFilesAllInCondition(-1, 1), 0);
  EXPECT_EQ(s.CountPublishedFiles(24), 0);
}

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
  EXPECT_EQ(s.FindFile(3), s.Record(1));
  EXPECT_EQ(s.FindFile(4), s.Record(2));
  EXPECT_EQ(s.FindFile(0), nullptr);
  EXPECT_EQ(s.FindFile(2), nullptr);
  EXPECT_EQ(s.FindFile(-1), nullptr);
  // A record appended out of order is still found.
  Add(s, 2, 1, {}, 1);
  EXPECT_EQ(s.FindFile(2), s.Record(3));
  EXPECT_EQ(s.FindFile(4), s.Record(2));
}

TEST(ProjectStatisticsTest, SetAllToConditionMovesEveryPartOfTheBlock) {
  T_ProjectStatistics s;
  FileStatistics& r = Add(s, 0, 5, {2, 1, 1, 1, 0}, 2);
  r.SetAllToCondition(1, 1);
  EXPECT_EQ(r.blocks[1].count[0], 0);
  EXPECT_EQ(r.blocks[1].count[1], 5);
  EXPECT_EQ(r.blocks[1].count[2], 0);
  EXPECT_EQ(r.blocks[1].count[3], 0);
  EXPECT_TRUE(r.CompleteIn(1));
  r.SetAllToCondition(1, 0);
  EXPECT_EQ(r.blocks[1].count[0], 5);
  EXPECT_FALSE(r.CompleteIn(1));
  // Out of range: nothing changes.
  r.SetAllToCondition(24, 1);
  r.SetAllToCondition(1, 7);
  EXPECT_EQ(r.blocks[1].count[0], 5);
  EXPECT_EQ(r.TextParts(), 5);
}

TEST(ProjectStatisticsTest, TheIconSetGrowsForALargeIndexAndReplacesAnIcon) {
  T_ProjectStatistics s;
  T_FileIconSet& icons = s.icons();
  EXPECT_EQ(icons.SlotCount(), 64);
  EXPECT_EQ(icons.IconAt(3), nullptr);
  HICON icon = IDC_ImageList::GetIcon(*icons.Small(T_ProjectStatistics::kImageComplete), 0);
  ASSERT_NE(icon, nullptr);
  icons.AddIcon(nullptr, 3);
  icons.AddIcon(icon, -1);
  EXPECT_EQ(icons.IconAt(3), nullptr);
  EXPECT_EQ(icons.SlotCount(), 64);
  icons.AddIcon(icon, 100);
  EXPECT_EQ(icons.SlotCount(), 101);
  const IDC_ImageRef* first = icons.IconAt(100);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->list, &icons.smallList);
  const int32_t firstIndex = first->index;
  icons.AddIcon(icon, 100);
  const IDC_ImageRef* second = icons.IconAt(100);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->index, firstIndex);
  EXPECT_EQ(first->index, firstIndex);  // the replaced reference stays valid
  EXPECT_EQ(icons.SlotCount(), 101);

  // A record's image: its file type's icon, else the incomplete image.
  FileStatistics& r = s.AddRecord();
  r.iconIndex = 100;
  EXPECT_EQ(s.ImageOf(r), second);
  r.iconIndex = 7;
  EXPECT_EQ(s.ImageOf(r), s.incomplete);
  r.iconIndex = 500;
  EXPECT_EQ(s.ImageOf(r), s.incomplete);
  DestroyIcon(icon);
}

}  // namespace
