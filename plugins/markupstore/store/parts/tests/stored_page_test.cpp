// stored_page_test.cpp — the stored layout of a page: member names, kinds and the whole subtree.
//
// The names are a stored format, so they are checked as literal texts; the subtree of a page with
// languages is checked member by member, and once more after a save to a tree file and a load.
#include "stored_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/fmt.h"
#include "support/multilevel_fixture.h"

namespace multilevel_sym_ns {
namespace {

// The rows cover the three member kinds, k 0 for "m-", 1 for "a-" and 2 for "mtm-", with one and
// two digits, zero and the largest index.
TEST(LevelMemberName, FormatsTheIndex) {
  struct Row {
    int32_t k, index;
    const char* expected;
  } rows[] = {
      {0, 1, "m-1"},        {1, 1, "a-1"},       {2, 1, "mtm-1"},
      {0, 12, "m-12"},      {1, 12, "a-12"},     {2, 12, "mtm-12"},
      {2, 2147483647, "mtm-2147483647"},         {0, 0, "m-0"},
  };
  for (const Row& r : rows) {
    char buffer[LEVEL_MEMBER_NAME_SIZE];
    EXPECT_STREQ(LevelMemberName(r.k, r.index, buffer), r.expected);
  }
}

TEST(LevelMemberName, EqualsTheFormattedName) {
  // Stored members were named by the base library's formatter: every index, negative ones too,
  // must give the same text.
  const int32_t indices[] = {0, 1, 9, 10, 99, 100, 12345, 999999999, 1000000000, INT32_MAX,
                             -1, -9, -10, -12345, -2147483647, INT32_MIN};
  // The three kind constants double as positions in LEVEL_MEMBER_FORMATS, so they must stay
  // consecutive and in the order of that table.
  for (int32_t k = LEVEL_MEMBER_MATRIX; k <= LEVEL_MEMBER_TIME; ++k) {
    for (const int32_t index : indices) {
      // The trace gives only the index; which k failed shows in the prefix of the expected name.
      SCOPED_TRACE(index);
      char expected[LEVEL_MEMBER_NAME_SIZE];
      // Both texts must fit LEVEL_MEMBER_NAME_SIZE. The longest is k 2 with INT32_MIN,
      // "mtm--2147483648": 15 characters and the terminator.
      Str_NPrintf(expected, LEVEL_MEMBER_NAME_SIZE, LEVEL_MEMBER_FORMATS[k], index);
      char buffer[LEVEL_MEMBER_NAME_SIZE];
      EXPECT_STREQ(LevelMemberName(k, index, buffer), expected);
    }
  }
}

// Valid kinds run from 0 to 9, and each is either markup or script, never both: 3, 4, 5 and 8 are
// script. The neighbours -1 and 10 belong to no class.
TEST(DatabaseKinds, ClassesOfEveryKind) {
  struct Row {
    int32_t kind;
    bool valid, markup, script;
  } rows[] = {
      {-1, false, false, false}, {0, true, true, false},  {1, true, true, false},  {2, true, true, false},
      {3, true, false, true},    {4, true, false, true},  {5, true, false, true},  {6, true, true, false},
      {7, true, true, false},    {8, true, false, true},  {9, true, true, false},  {10, false, false, false},
      {INT32_MIN, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(IsDatabaseKind(r.kind), r.valid);
    EXPECT_EQ(IsMarkupKind(r.kind), r.markup);
    EXPECT_EQ(IsScriptKind(r.kind), r.script);
  }
}

using StoredPageTest = MultiLevelFixture;

constexpr const char* kPage = "<html><head><title>Hello</title></head><body><p>One <b>two</b></p></body></html>";

// The names of the members directly below the iterator's node, in tree order.
std::vector<std::string> MemberNames(MorunaIterator* dir) {
  std::vector<std::string> names;
  // The walk moves a clone, so the caller's iterator stays on its node; the clone is freed below.
  MorunaIterator* t = Moruna_Clone_t(dir);
  if (t == nullptr) return names;
  for (int32_t ok = Moruna_Begin_t(t); ok != 0; ok = Moruna_Next_t(t)) {
    char name[64] = {};
    // A member whose name cannot be read is left out, so it shows up as missing in the caller's
    // comparison.
    if (Moruna_ReadName_tpssi(t, nullptr, nullptr, name, sizeof name) != 0) names.push_back(name);
  }
  Moruna_Free_t(t);
  return names;
}

TEST_F(StoredPageTest, OneLanguageHasExactlyItsMembers) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  std::vector<std::string> names = MemberNames(database);
  // Sorting makes the check independent of tree order; the expected list is in the same byte
  // order. Comparing whole vectors also catches a surplus member.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"a-1", "basic-mtx", "html", "logic-mtx", "m-1", "mtm-1", "type"};
  EXPECT_EQ(names, expected);
}

TEST_F(StoredPageTest, SavedAndLoadedPageGivesTheSameAnswers) {
  Rows rows1;
  std::vector<int32_t> ids;
  double time1 = 0.0;
  {
    Owned<T_MultiLevelStore> store = Build(1, kPage);
    store->MakeLanguage(1);
    store->MakeLanguage(2);
    T_LanguageLevel* level = store->FindLevel(2);
    // 4711.25 has an exact binary form, so the time can be compared with plain equality after the
    // load.
    level->SetTime(4711.25);
    // Rows, IDs and time are copied out because the store that gives access to the level ends with
    // this block, before the save.
    rows1 = RowsOf(level->Matrix());
    for (int32_t i = 0; i < level->NumParts(); ++i) ids.push_back(level->ReadRecord(i).id);
    time1 = level->GetTime();
  }
  const std::string file = testing::TempDir() + "stored_page_test.tree";
  ASSERT_EQ(Moruna_Save_tpsss(root, nullptr, "database", file.c_str(), "page"), 1);
  // Loading under another name keeps the tree read from the file apart from the original still in
  // memory.
  ASSERT_EQ(Moruna_Load_tpsss(root, nullptr, "loaded", file.c_str(), "page"), 1);
  std::remove(file.c_str());
  MorunaIterator* loaded = Moruna_AllocIterator_tps(root, nullptr, "loaded");
  ASSERT_NE(loaded, nullptr);
  {
    Owned<T_MultiLevelStore> store = T_MultiLevelStore::OpenStore(loaded);
    EXPECT_EQ(store->Kind(), 1);
    store->PrepareLanguage(2);
    T_LanguageLevel* level = store->FindLevel(2);
    EXPECT_EQ(RowsOf(level->Matrix()), rows1);
    // A different count stops the test here, since the loop below indexes ids by part number.
    ASSERT_EQ(level->NumParts(), static_cast<int32_t>(ids.size()));
    for (int32_t i = 0; i < level->NumParts(); ++i) EXPECT_EQ(level->ReadRecord(i).id, ids[static_cast<size_t>(i)]);
    EXPECT_EQ(level->GetTime(), time1);
    store->RemoveLanguage(1);
    store->MakeLanguage(1);
    // The expected rows were taken from language 2. Neither language was translated, so language
    // 1, removed and made again from the loaded page, must have the same rows.
    EXPECT_EQ(RowsOf(store->FindLevel(1)->Matrix()), rows1);
  }
  // The store works on this iterator, so it is freed only after the block has released the store.
  Moruna_Free_t(loaded);
}

}  // namespace
}  // namespace multilevel_sym_ns
