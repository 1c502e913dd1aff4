// language_level_test.cpp — a language's level: its copy of the page, its records and its time.
//
// The level is checked against the tree: m-N against "logic-mtx" cell by cell, the use counts of
// the shared markup records as levels come and go, the records of a-N, and the float mtm-N. Time
// checks are relative to readings of the clock taken around the call (TZ is set by the fixture).
#include "language_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/time.h"
#include "support/multilevel_fixture.h"

namespace multilevel_sym_ns {
namespace {

// Several tests lean on this page's shape: its first part must be the title, it must yield at
// least five parts, and its first two logic rows must not be empty. Changing the markup means
// rechecking those expectations.
constexpr const char* kPage =
    "<html><head><title>Hello</title></head><body><h1>Head</h1><p>One <b>two</b> three</p>"
    "<img src=\"a.png\" alt=\"Picture\"><p>Last</p></body></html>";

using T_LanguageLevelTest = MultiLevelFixture;

// Copies plain records out by index, staying within 0 to NumParts() - 1 because ReadRecord throws
// outside that range. The copies let two levels be compared as values.
std::vector<T_PartRecord> RecordsOf(T_LanguageLevel& level) {
  std::vector<T_PartRecord> records;
  for (int32_t i = 0; i < level.NumParts(); ++i) records.push_back(level.ReadRecord(i).Record());
  return records;
}

// Order counts: entry i is compared with entry i on row, id, flags and symbol. The size check
// comes first so that b[i] stays in range; two empty lists are equal.
bool SameRecords(const std::vector<T_PartRecord>& a, const std::vector<T_PartRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].row != b[i].row || a[i].id != b[i].id || a[i].flags != b[i].flags || a[i].symbol != b[i].symbol) {
      return false;
    }
  }
  return true;
}

// Index 12 has two digits, so a name built from a single digit would show up. The three calls
// share one buffer, which is why each result is compared before the next call.
TEST_F(T_LanguageLevelTest, MemberNamesFollowTheIndex) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(12);
  T_LanguageLevel* level = store->FindLevel(12);
  ASSERT_NE(level, nullptr);
  char name[LEVEL_MEMBER_NAME_SIZE];
  EXPECT_STREQ(level->MemberName(0, name), "m-12");
  EXPECT_STREQ(level->MemberName(1, name), "a-12");
  EXPECT_STREQ(level->MemberName(2, name), "mtm-12");
  EXPECT_TRUE(Has("m-12"));
  EXPECT_TRUE(Has("a-12"));
  EXPECT_TRUE(Has("mtm-12"));
  EXPECT_EQ(level->Kind(), 0);
  EXPECT_EQ(level->Index(), 12);
}

TEST_F(T_LanguageLevelTest, NewLevelCopiesEveryLogicRow) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  // The counts have to be read before MakeLanguage, since the test measures what the new level
  // adds to them.
  const Ints before = UseCounts(*store, store->LogicMatrix());
  store->MakeLanguage(1);
  T_LanguageLevel* level = store->FindLevel(1);
  EXPECT_EQ(level->Matrix().RowCount(), store->LogicMatrix().RowCount());
  EXPECT_EQ(RowsOf(level->Matrix()), RowsOf(store->LogicMatrix()));
  // Each copied cell holds a reference of its own.
  const Ints after = UseCounts(*store, store->LogicMatrix());
  ASSERT_EQ(after.size(), before.size());
  // Plus one per cell holds as long as no two logic cells name the same record. Where records
  // repeat, as in the next test, the increase has to be counted per record.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] + 1) << i;
}

TEST_F(T_LanguageLevelTest, NewLevelPassesOverEmptyRowsAndCopiesUnreadableCellsAsEmpty) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  parser_sym_ns::T_SymMatrix& logic = store->LogicMatrix();
  const Rows logicRows = RowsOf(logic);
  // A row of many cells, an empty row, and a row whose middle cell names no record.
  Ints longRow;
  // Joining all page rows repeats every cell of the page, so the copy has to count records that
  // several cells name.
  for (const Ints& row : logicRows) longRow.insert(longRow.end(), row.begin(), row.end());
  // Lies 50 past the record count, so no record answers to this number.
  const int32_t missing = store->HtmlLevel().Markups().RecordCount() + 50;
  // The unreadable cell stands between two readable ones, which shows that copying goes on after
  // it and that the later cell keeps its column.
  const Ints broken = {logicRows[0][0], missing, logicRows[1][0]};
  ASSERT_TRUE(logic.AppendRow(longRow.data(), static_cast<int32_t>(longRow.size())));
  ASSERT_TRUE(logic.AppendRow(nullptr, 0));
  ASSERT_TRUE(logic.AppendRow(broken.data(), static_cast<int32_t>(broken.size())));
  // Taken after the three appends, so that whatever they do to the counts is not mistaken for the
  // work of the copy.
  const Ints before = UseCounts(*store, logic);

  store->MakeLanguage(1);
  // Three rows were appended but two are expected: the empty one leaves no row behind, so rows
  // after it move up by one in the level.
  Rows expected = logicRows;
  expected.push_back(longRow);
  expected.push_back(Ints{logicRows[0][0], 0, logicRows[1][0]});
  EXPECT_EQ(RowsOf(store->FindLevel(1)->Matrix()), expected);
  // One new reference per copied cell: a record gains as many uses as cells of the copy name
  // it; the missing one stays missing.
  std::map<int32_t, int32_t> copies;
  // A record that the page names once, in its first cell, is found here three times: in its own
  // row, in the long row and in the broken row. Its use count must therefore rise by 3.
  for (const Ints& row : expected) {
    for (int32_t cell : row) ++copies[cell];
  }
  // Flattened row by row so that cells[i] is the cell whose count is in before[i] and after[i];
  // the empty row adds nothing to either.
  Ints cells;
  for (const Ints& row : RowsOf(logic)) cells.insert(cells.end(), row.begin(), row.end());
  const Ints after = UseCounts(*store, logic);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (cells[i] == missing) {
      EXPECT_EQ(after[i], -1) << i;
    } else {
      EXPECT_EQ(after[i], before[i] + copies[cells[i]]) << i;
    }
  }
}

TEST_F(T_LanguageLevelTest, RecordsNameRowsOfTheLevelInPageOrder) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  T_LanguageLevel* level = store->FindLevel(1);
  const std::vector<T_PartRecord> records = RecordsOf(*level);
  // The title, the heading, the paragraph, the alt text and the last paragraph.
  ASSERT_GE(records.size(), 5u);
  // Starting at -1 lets a first record in row 0 pass. The check in the loop allows equal rows,
  // because one row may hold several parts.
  int32_t lastRow = -1;
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    // Ids count from 1 while positions count from 0, so the record at position 1 has id 2.
    EXPECT_EQ(records[i].id, static_cast<int32_t>(i) + 1);
    EXPECT_GE(records[i].row, lastRow);
    EXPECT_LT(records[i].row, level->Matrix().RowCount());
    EXPECT_EQ(PartConditionOf(records[i].flags), 0);
    lastRow = records[i].row;
  }
  EXPECT_EQ(PartKindOf(records[0].flags), 3);  // the title
}

TEST_F(T_LanguageLevelTest, EveryLanguageGetsTheSameRecords) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  EXPECT_TRUE(SameRecords(RecordsOf(*store->FindLevel(1)), RecordsOf(*store->FindLevel(2))));
  EXPECT_EQ(RowsOf(store->FindLevel(1)->Matrix()), RowsOf(store->FindLevel(2)->Matrix()));
}

TEST_F(T_LanguageLevelTest, ReadRecordOutsideThePageThrows3) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  T_LanguageLevel* level = store->FindLevel(1);
  // One below the first index, the first index past the end, and one far past it: both edges of
  // the valid range are covered.
  for (int32_t i : {-1, level->NumParts(), level->NumParts() + 100}) {
    SCOPED_TRACE(i);
    try {
      level->ReadRecord(i);
      ADD_FAILURE() << "no error";
    } catch (multilevel_sym_error_type e) {
      EXPECT_EQ(e, MULTILEVEL_ERROR_POSITION);
    }
  }
}

TEST_F(T_LanguageLevelTest, WriteRecordStoresTheWordsAndKeepsTheOtherLanguage) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  T_LanguageLevel* level = store->FindLevel(2);
  T_PartRef record = level->ReadRecord(1);
  ASSERT_NE(record.index, 0);
  // The changes are made on the handle and handed to WriteRecord afterwards. Condition 2 and id 77
  // both differ from the fresh values, 0 and 2, so a lost write cannot go unnoticed.
  record.SetCondition(2);
  record.id = 77;
  EXPECT_TRUE(level->WriteRecord(record));
  // Read through a fresh handle, after the level was dropped and opened again.
  store->ReleaseLanguage(2);
  store->PrepareLanguage(2);
  const T_PartRef again = store->FindLevel(2)->ReadRecord(1);
  EXPECT_EQ(again.Condition(), 2);
  EXPECT_EQ(again.id, 77);
  EXPECT_EQ(store->FindLevel(1)->ReadRecord(1).Condition(), 0);
  EXPECT_EQ(store->FindLevel(1)->ReadRecord(1).id, 2);
}

TEST_F(T_LanguageLevelTest, CreationSetsTheTimeToNow) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  const double before = Time_NowSeconds();
  store->MakeLanguage(1);
  const double after = Time_NowSeconds();
  double stored = 0.0;
  // Reads the member straight from the database, so the stored value is checked independently of
  // GetTime.
  ASSERT_NE(Moruna_ReadFloat_tpsf(database, nullptr, "mtm-1", &stored), 0);
  EXPECT_GE(stored, before);
  EXPECT_LE(stored, after);
  EXPECT_EQ(store->FindLevel(1)->GetTime(), stored);
  // Far from 0: seconds since 1601, not since 1970.
  EXPECT_GT(stored, 11644473600.0);
}

TEST_F(T_LanguageLevelTest, SetTimeStoresGivenValuesAndNowForNegatives) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  T_LanguageLevel* level = store->FindLevel(1);
  // Zero is an ordinary time and is stored as given. The row with -0.5 shows that the sign
  // decides, not the exact value -1.
  struct Row {
    double given;
    double expected;  // -1: now
  } rows[] = {{0.0, 0.0}, {12345.5, 12345.5}, {-1.0, -1.0}, {-0.5, -1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.given);
    const double before = Time_NowSeconds();
    level->SetTime(r.given);
    const double after = Time_NowSeconds();
    // No row expects -7, so a read that leaves the variable untouched fails the checks below.
    double stored = -7.0;
    ASSERT_NE(Moruna_ReadFloat_tpsf(database, nullptr, "mtm-1", &stored), 0);
    if (r.expected < 0) {
      EXPECT_GE(stored, before);
      EXPECT_LE(stored, after);
    } else {
      EXPECT_EQ(stored, r.expected);
    }
    EXPECT_EQ(level->GetTime(), stored);
  }
}

TEST_F(T_LanguageLevelTest, MissingTimeIsRepairedAsOneSecondAgo) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  T_LanguageLevel* level = store->FindLevel(1);
  ASSERT_NE(Moruna_Remove_tpsi(database, nullptr, "mtm-1", 0), 0);
  const double before = Time_NowSeconds();
  const double t = level->GetTime();
  const double after = Time_NowSeconds();
  // With readings of 100.0 before and 100.2 after, the repaired time must lie between 99.0 and
  // 99.2.
  EXPECT_GE(t, before - 1.0);
  EXPECT_LE(t, after - 1.0);
  EXPECT_TRUE(Has("mtm-1"));
  // The same value a second time shows that the repair was stored; working it out anew would give
  // a later time.
  EXPECT_EQ(level->GetTime(), t);
  // SetTime makes the member too.
  ASSERT_NE(Moruna_Remove_tpsi(database, nullptr, "mtm-1", 0), 0);
  level->SetTime(5.0);
  EXPECT_EQ(level->GetTime(), 5.0);
}

TEST_F(T_LanguageLevelTest, RemoveMembersGivesTheReferencesBack) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  const Ints before = UseCounts(*store, store->LogicMatrix());
  store->MakeLanguage(1);
  store->RemoveLanguage(1);
  EXPECT_EQ(UseCounts(*store, store->LogicMatrix()), before);
  EXPECT_FALSE(Has("m-1"));
  EXPECT_FALSE(Has("a-1"));
  EXPECT_FALSE(Has("mtm-1"));
}

TEST_F(T_LanguageLevelTest, RemovedLevelCannotBeOpened) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  // Made directly rather than through the store, so the test holds the level object itself and can
  // call Open on it after its members are gone.
  Owned<T_LanguageLevel> level = T_LanguageLevel::CreateLevel(store.get(), 3);
  level->RemoveMembers();
  EXPECT_FALSE(level->Open());
  try {
    T_LanguageLevel::OpenLevel(store.get(), 3);
    ADD_FAILURE() << "no error";
  } catch (multilevel_sym_error_type e) {
    EXPECT_EQ(e, MULTILEVEL_ERROR_FAILED);
  }
  // A removed level can be made again.
  Owned<T_LanguageLevel> again = T_LanguageLevel::CreateLevel(store.get(), 3);
  EXPECT_EQ(again->Matrix().RowCount(), store->LogicMatrix().RowCount());
}

TEST_F(T_LanguageLevelTest, OpenRefusesATableOfAnotherWidth) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  { Owned<T_LanguageLevel> made = T_LanguageLevel::CreateLevel(store.get(), 1); }
  MorunaIterator* table = Moruna_AllocIterator_tps(database, nullptr, "a-1");
  ASSERT_NE(table, nullptr);
  MorunaIterator* records = Moruna_AllocIterator_tps(table, nullptr, "dtmtx");
  ASSERT_NE(records, nullptr);
  int32_t width = 0;
  ASSERT_NE(Moruna_Read32Bit_tpsi(records, nullptr, "ipr", &width), 0);
  EXPECT_EQ(width, 5);
  // Changes the stored width from 5 to 4 behind the level's back. Both iterators are freed, the
  // inner one first, before the level is opened again.
  ASSERT_NE(Moruna_Write32Bit_tpsi(records, nullptr, "ipr", 4), 0);
  Moruna_Free_t(records);
  Moruna_Free_t(table);
  EXPECT_THROW(T_LanguageLevel::OpenLevel(store.get(), 1), multilevel_sym_error_type);
  EXPECT_THROW(store->PrepareLanguage(1), multilevel_sym_error_type);
  EXPECT_EQ(store->NumLoaded(), 0);
}

TEST_F(T_LanguageLevelTest, FailedCreateLeavesNoHalfLevel) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  const Ints before = UseCounts(*store, store->LogicMatrix());
  // An a-1 that is in the way makes the creation fail after m-1 was made.
  ASSERT_NE(Moruna_MakeDir_tps(database, nullptr, "a-1"), 0);
  try {
    T_LanguageLevel::CreateLevel(store.get(), 1);
    ADD_FAILURE() << "no error";
  } catch (multilevel_sym_error_type e) {
    EXPECT_EQ(e, MULTILEVEL_ERROR_FAILED);
  }
  EXPECT_FALSE(Has("m-1"));
  EXPECT_FALSE(Has("mtm-1"));
  // Equal counts show that the references taken for the cells of m-1 were given back when creation
  // failed.
  EXPECT_EQ(UseCounts(*store, store->LogicMatrix()), before);
  // An m-1 in the way is left alone.
  ASSERT_NE(Moruna_Remove_tpsi(database, nullptr, "a-1", 1), 0);
  ASSERT_NE(Moruna_MakeDir_tps(database, nullptr, "m-1"), 0);
  EXPECT_THROW(T_LanguageLevel::CreateLevel(store.get(), 1), multilevel_sym_error_type);
  // The failed call did not make this m-1, so its cleanup must not remove it; undoing covers what
  // the call itself created.
  EXPECT_TRUE(Has("m-1"));
  EXPECT_FALSE(Has("a-1"));
}


TEST_F(T_LanguageLevelTest, AllocationFailuresNeverLeaveAWrongLevel) {
  // Fail the 1st, 2nd, ... allocation of making a level: either the making fails and no level is
  // loaded, or the level is complete.
  bool completed = false;
  int32_t failures = 0;
  for (int32_t n = 1; n < 5000 && !completed; ++n) {
    SCOPED_TRACE(n);
    // Every round builds a new page and store, so a failed round leaves nothing behind that could
    // help or hinder the next.
    MorunaIterator* own = Moruna_AllocMakeDir_tpsi(root, nullptr, "page", 1);
    ASSERT_NE(own, nullptr);
    {
      Owned<T_MultiLevelStore> store =
          T_MultiLevelStore::CreateStore(0, own, parser_html_ns::OpenStringInput(kPage));
      bool failed = false;
      // Armed after the store is built, so the countdown covers the making of the level and not
      // the building of the page.
      Heap_SetFailCountdown(n);
      try {
        store->MakeLanguage(1);
      } catch (multilevel_sym_error_type) {
        failed = true;
      } catch (OutOfMemoryError) {
        failed = true;
      }
      // A remainder means the making asked for fewer than n allocations. If it needs 40, rounds 1
      // to 40 use the countdown up and round 41 leaves 1, which ends the loop. It must be read
      // before the reset below.
      completed = Heap_GetFailCountdown() > 0;
      // Zero switches the failures off, so that the checks and the cleanup can allocate.
      Heap_SetFailCountdown(0);
      if (failed) {
        ++failures;
        EXPECT_EQ(store->NumLoaded(), 0);
      } else {
        ASSERT_EQ(store->NumLoaded(), 1);
        EXPECT_EQ(RowsOf(store->FindLevel(1)->Matrix()), RowsOf(store->LogicMatrix()));
      }
    }
    // The store was built on this iterator, so it is freed after the store's scope has ended; then
    // the page is removed to let the next round make it again.
    Moruna_Free_t(own);
    ASSERT_NE(Moruna_Remove_tpsi(root, nullptr, "page", 1), 0);
  }
  // Fails if the loop ran out at 5000 rounds without one in which no allocation failed.
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 0);  // the countdown did reach the making of the level
}

}  // namespace
}  // namespace multilevel_sym_ns
