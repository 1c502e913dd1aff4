// entry_list_test.cpp — file lists and language lists of a project, driven through the plug-in's
// exported entry operations as a host drives them.
//
// The file tree "ft" and the language list "lg" are built here directly through the object store
// (an append sequencer and the framework), so that what the lists read and write can be checked
// against the store itself, independently of the lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/project_site_fixture.h"

namespace {

/// One file record of a test file tree.
struct RecordRow {
  // Goes into the record's unnamed string, with a backslash between folder and file whatever the
  // host system uses; PathOf reads it back from there.
  const char* path;
  // Seconds since 1601, written for every row. 0.0 is stored like any other time, so it does not
  // stand for a missing "time".
  double time;
  int32_t id;        ///< 0: the record gets no "id"
  bool hiddenNolag;  ///< made with "attr"/"nolag"/"hide" = 1
};

// Each test starts with a project "p" that has neither "ft" nor "lg" and makes what it needs. The
// same project is reached by two ways: project_ goes straight to the object store and handle_ goes
// through the plug-in's exports. A test can therefore write by one way and check by the other.
class EntryListTest : public ProjectSiteTest {
 protected:
  // The base class comes first because scratch() and the project helpers belong to it. A failed
  // ASSERT leaves SetUp early, and GoogleTest still runs TearDown then, so both members start as
  // null.
  void SetUp() override {
    ProjectSiteTest::SetUp();
    ASSERT_TRUE(MakeProject("p"));
    project_ = Moruna_AllocIterator_tps(scratch(), nullptr, "p");
    ASSERT_NE(project_, nullptr);
    handle_ = NewHandle("p");
    ASSERT_NE(handle_, nullptr);
  }

  // Undoes SetUp in reverse, with the lists first and the base class last. The null checks cover a
  // SetUp that stopped halfway and a test that has already freed handle_ and set it to null.
  void TearDown() override {
    for (ProjectEntry* e : entries_) Project().Project_Free_e(e);
    if (handle_ != nullptr) Project().Project_Free_h(handle_);
    if (project_ != nullptr) Moruna_Free_t(project_);
    ProjectSiteTest::TearDown();
  }

  /// Makes "ft" (when missing) and appends the records at its end.
  void AppendRecords(const std::vector<RecordRow>& rows) {
    // Making the tree only when it is missing lets a test call this several times; later rows then
    // go behind the records of earlier calls.
    if (Moruna_IsExists_tps(project_, nullptr, "ft") == 0) {
      ASSERT_EQ(Store().Store_MakeHtml_tps(project_, nullptr, "ft"), 1);
    }
    StoreSequencer* z = Store().Store_AllocAppendSequencer_tps(project_, nullptr, "ft");
    ASSERT_NE(z, nullptr);
    // An empty tree needs Begin for its first record and Next for the others. When the tree
    // already has records, Next is used from the first row on, so nothing that exists is opened
    // again.
    bool first = Store().Store_NumOf_z(z) == 0;
    for (const RecordRow& row : rows) {
      ASSERT_EQ(first ? Store().Store_Begin_z(z) : Store().Store_Next_z(z), 1);
      first = false;
      // The empty name addresses the record's unnamed string, the one the lists return as the
      // path.
      ASSERT_EQ(Store().Store_WriteString_zss(z, "", row.path), 1);
      // The null name gives an iterator on the record itself, under which "time", "id" and "attr"
      // are made as direct members.
      MorunaIterator* tag = Store().Store_AllocObjectIterator_zs(z, nullptr);
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(Moruna_MakeFloat_tpsf(tag, nullptr, "time", row.time), 1);
      // A row with id 0 leaves the member out altogether instead of storing a zero, which gives
      // the tests a record whose id is missing.
      if (row.id != 0) {
        EXPECT_EQ(Moruna_Make32Bit_tpsi(tag, nullptr, "id", row.id), 1);
      }
      if (row.hiddenNolag) {
        // Builds attr/nolag/hide level by level. "nolag" is the key for the original language, and
        // "publish" is left out, so that flag keeps its default.
        MorunaIterator* attr = Moruna_AllocMakeDir_tpsi(tag, nullptr, "attr", 0);
        ASSERT_NE(attr, nullptr);
        MorunaIterator* level = Moruna_AllocMakeDir_tpsi(attr, nullptr, "nolag", 0);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(Moruna_Make1Bit_tpsi(level, nullptr, "hide", 1), 1);
        Moruna_Free_t(level);
        Moruna_Free_t(attr);
      }
      Moruna_Free_t(tag);
    }
    Store().Store_Free_z(z);
  }

  /// Makes "lg" as an empty store node.
  void MakeLanguages() { ASSERT_EQ(Store().Store_MakeHtml_tps(project_, nullptr, "lg"), 1); }

  /// Keeps an entry object to be freed at the end of the test.
  ProjectEntry* Keep(ProjectEntry* e) {
    // Null is passed on but not kept, so a test can compare a factory's null answer directly.
    if (e != nullptr) entries_.push_back(e);
    return e;
  }
  // Every call makes a separate list with its own position, language and hide filter. Tests use
  // this to look at the tree through a second list while the first stays where it is.
  ProjectEntry* TreeReader() { return Keep(Project().Project_AllocFileTreeReader_h(handle_)); }
  ProjectEntry* LineReader() { return Keep(Project().Project_AllocFileListReader_h(handle_)); }
  // Differs from the readers in what it may create: it adds missing members, renames and removes
  // records, where a reader only writes into members that exist.
  ProjectEntry* TreeModifier() { return Keep(Project().Project_AllocFileListModifier_h(handle_)); }
  ProjectEntry* LanguageReader() { return Keep(Project().Project_AllocDestinationLanguagesReader_h(handle_)); }
  ProjectEntry* LanguageModifier() { return Keep(Project().Project_AllocDestinationLanguagesModifier_h(handle_)); }
  // Entries are added by a Next followed by an Append, also for the very first one in an empty
  // list.
  ProjectEntry* LanguageAppender() { return Keep(Project().Project_AllocDestinationLanguagesAppend_h(handle_)); }

  /// The entry's unnamed string, "<failed>" when the read fails.
  static std::string PathOf(ProjectEntry* e) {
    // Returns a marker text instead of asserting, because GoogleTest's ASSERT macros need a
    // function that returns void. A failed read then shows up as a readable mismatch in the
    // caller's comparison.
    char buffer[256] = "";
    if (Project().Project_ReadString_esi(e, buffer, sizeof buffer) != 1) return "<failed>";
    return buffer;
  }
  // Reads the record's name, which is separate from its unnamed string. In a language list the
  // name holds the language id, while PathOf gives the display name.
  static std::string NameOf(ProjectEntry* e) {
    char buffer[256] = "";
    if (Project().Project_ReadName_esi(e, buffer, sizeof buffer) != 1) return "<failed>";
    return buffer;
  }

  /// The paths that a walk from Begin visits.
  static std::vector<std::string> Walk(ProjectEntry* e) {
    std::vector<std::string> paths;
    // Begin and Next give 1 while they stand on an entry, so an empty or fully filtered list
    // yields an empty vector. The list is left at its end, and a caller that wants to read on must
    // call Begin again.
    for (int32_t on = Project().Project_Begin_e(e); on == 1; on = Project().Project_Next_e(e)) {
      paths.push_back(PathOf(e));
    }
    return paths;
  }

  /// The 1-bit value at path below record `index` of "ft", read by the store itself; -1 when it
  /// is missing.
  int32_t StoredBit(int32_t index, const char* path) {
    // Opens its own read sequencer, so neither the position nor the filter of a list under test
    // can influence the answer.
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(project_, nullptr, "ft");
    EXPECT_NE(z, nullptr);
    // -2 differs from 0, 1 and the -1 for a missing flag, so no expectation on a stored bit can
    // pass by accident when the tree cannot be opened.
    if (z == nullptr) return -2;
    int32_t value = -1;
    // An index behind the last record skips the read and also ends in -1.
    if (Store().Store_Begin_zi(z, index) == 1) {
      MorunaIterator* tag = Store().Store_AllocObjectIterator_zs(z, nullptr);
      // The value is set back to -1 after a failed read, so the result does not depend on what the
      // read left in it.
      if (tag != nullptr && Moruna_Read1Bit_tpsi(tag, nullptr, path, &value) == 0) value = -1;
      Moruna_Free_t(tag);
    }
    Store().Store_Free_z(z);
    return value;
  }

  /// The number of records of "ft", counted by the store.
  int32_t StoredCount() {
    // Gives -1 when there is no tree to open, which keeps that case apart from a tree with 0
    // records.
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(project_, nullptr, "ft");
    if (z == nullptr) return -1;
    // The count is taken only after Begin has found a first record; when Begin finds none, the
    // tree counts as empty.
    const int32_t count = Store().Store_Begin_z(z) == 1 ? Store().Store_NumOf_z(z) : 0;
    Store().Store_Free_z(z);
    return count;
  }

  // Iterator on the project "p" for direct store access; owned by the fixture and freed in
  // TearDown.
  MorunaIterator* project_ = nullptr;
  // Owned by the fixture. A test that frees it must set it to null, or TearDown would free it a
  // second time.
  ProjectHandle* handle_ = nullptr;

 private:
  // The lists handed out by Keep, freed in TearDown; a test must not free one of them itself.
  std::vector<ProjectEntry*> entries_;
};

// Seconds since 1601 of 2020-01-01 00:00:00 (local time = UTC here), and a fraction.
constexpr double kTime2020 = 13222310400.0;

// The rows cover a time with a fraction, a file in a subfolder, and a name without suffix whose
// time is 0. Each id is the row's index plus one, which ReadsTheMembersOfTheCurrentRecord relies
// on. kTime2020 is the 11644473600 seconds from 1601 to 1970 plus the 1577836800 from 1970 to
// 2020.
const std::vector<RecordRow> kThreeFiles = {
    {"index.htm", kTime2020 + 0.25, 1, false},
    {"sub\\page.html", kTime2020 + 60.0, 2, false},
    {"readme", 0.0, 3, false},
};

// A failed ASSERT in here ends only this helper, not the test that called it; the test is marked
// as failed and runs on.
void SetHideFilter(ProjectEntry* e, int32_t flag) {
  ASSERT_EQ(Project().Project_SetHideFilter_ei(e, flag), 1);
}

// ---------------------------------------------------------------------------------------------
// The export shape
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, ReplaceAndSetModeAreNotSupportedByAnyList) {
  // Both trees must exist before the lists are made, because the factories answer null without
  // them.
  AppendRecords(kThreeFiles);
  MakeLanguages();
  for (ProjectEntry* e : {TreeReader(), LineReader(), TreeModifier(), LanguageReader(), LanguageModifier(),
                          LanguageAppender()}) {
    ASSERT_NE(e, nullptr);
    // The result is not checked, since the language list is empty and gives 0 here. The refusals
    // below have to come whether or not the list stands on an entry.
    Project().Project_Begin_e(e);
    EXPECT_EQ(Project().Project_Replace_e(e), 0);
    EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
    EXPECT_EQ(Project().Project_SetMode_ei(e, 1), 0);
    EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
    // The next successful export clears the code again.
    EXPECT_EQ(Project().Project_LeaveLevel_e(e), 1);
    EXPECT_EQ(LastError(), PROJECT_OK);
  }
}

TEST_F(EntryListTest, LanguageListsLackTheFlagAndIconOperations) {
  MakeLanguages();
  ProjectEntry* e = LanguageAppender();
  ASSERT_NE(e, nullptr);
  // On an empty language list, Next opens the place for the first entry; Append then fills it.
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  ASSERT_EQ(Project().Project_Append_ess(e, "en", "English"), 1);
  ProjectEntry* reader = LanguageReader();
  ASSERT_EQ(Project().Project_Begin_e(reader), 1);

  // 77 is neither of the flag values 0 and 1, so a getter that wrote to it in spite of failing
  // would be noticed.
  int32_t out = 77;
  const PlatResourceEntry* icon = nullptr;
  struct Row {
    const char* what;
    int32_t result;
  };
  // Braced initialisers run from left to right, so all these calls are finished before the first
  // check. HIcon returns a pointer, which is turned into 0 for null to fit the same column.
  const Row rows[] = {
      {"SetLanguage", Project().Project_SetLanguage_es(reader, "en")},
      {"SetPublishState", Project().Project_SetPublishState_ei(reader, 1)},
      {"GetPublishState", Project().Project_GetPublishState_ei(reader, &out)},
      {"SetHideState", Project().Project_SetHideState_ei(reader, 1)},
      {"GetHideState", Project().Project_GetHideState_ei(reader, &out)},
      {"SetHideFilter", Project().Project_SetHideFilter_ei(reader, 1)},
      {"IconIndex", Project().Project_IconIndex_e(reader)},
      {"HIcon", (icon = Project().Project_HIcon_e(reader)) != nullptr ? 1 : 0},
  };
  // Each row was evaluated in order, so its own last error is gone; check the results, then one
  // call's code.
  for (const Row& row : rows) EXPECT_EQ(row.result, 0) << row.what;
  EXPECT_EQ(out, 77) << "a failing getter leaves the caller's int alone";
  EXPECT_EQ(Project().Project_GetHideState_ei(reader, &out), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  // A refused call gives 0, but 0 also lies in the range of real icon indexes. Only the last error
  // tells the two apart; a file without an icon gives -1 instead.
  EXPECT_EQ(Project().Project_IconIndex_e(reader), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
}

TEST_F(EntryListTest, NullEntryAndNullOutPointersFailWithCodeOne) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  // The list stands on a record that has a path, a time and an id, so in the calls with a null out
  // pointer that pointer is the one reason to fail.
  ASSERT_EQ(Project().Project_Begin_e(e), 1);

  EXPECT_EQ(Project().Project_NumOf_e(nullptr), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  EXPECT_EQ(Project().Project_AllocStoreIterator_e(nullptr), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  EXPECT_EQ(Project().Project_ReadTime_ef(e, nullptr), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  EXPECT_EQ(Project().Project_ReadInt_esi(e, "id", nullptr), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  EXPECT_EQ(Project().Project_GetHideState_ei(e, nullptr), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  // 16 bytes is the size that ReadID accepts, so the failure comes from the null buffer and gives
  // PROJECT_ERR_UNKNOWN rather than PROJECT_ERR_BUFFER.
  EXPECT_EQ(Project().Project_ReadID_esi(e, nullptr, 16), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN);
  // Freeing nothing is harmless and no failure.
  Project().Project_Free_e(nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  // The entry is still usable after the failures.
  EXPECT_EQ(PathOf(e), "index.htm");
}

// ---------------------------------------------------------------------------------------------
// Walking and reading file records
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, FileTreeFactoriesAnswerNullWithoutFileTree) {
  // A missing "ft" is an ordinary answer: null together with PROJECT_OK. A caller has to look at
  // the last error to tell it from a factory that failed.
  EXPECT_EQ(Project().Project_AllocFileTreeReader_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  EXPECT_EQ(Project().Project_AllocFileListReader_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  EXPECT_EQ(Project().Project_AllocFileListModifier_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
}

TEST_F(EntryListTest, EmptyFileListHasNoEntries) {
  // The tree exists but has no records, so unlike in the test above the factories give real lists.
  ASSERT_EQ(Store().Store_MakeHtml_tps(project_, nullptr, "ft"), 1);
  for (ProjectEntry* e : {TreeReader(), LineReader(), TreeModifier()}) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Project().Project_NumOf_e(e), 0);
    EXPECT_EQ(LastError(), PROJECT_OK);
    // Reaching no entry gives 0 with PROJECT_OK. A 0 from Begin or Next therefore means the end
    // unless the last error says otherwise.
    EXPECT_EQ(Project().Project_Begin_e(e), 0);
    EXPECT_EQ(LastError(), PROJECT_OK);
    EXPECT_EQ(Project().Project_Begin_ei(e, 0), 0);
  }
}

TEST_F(EntryListTest, EveryFileTreeListWalksTheRecordsInOrder) {
  AppendRecords(kThreeFiles);
  const std::vector<std::string> expected = {"index.htm", "sub\\page.html", "readme"};
  for (ProjectEntry* e : {TreeReader(), LineReader(), TreeModifier()}) {
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Project().Project_NumOf_e(e), 3);
    EXPECT_EQ(Walk(e), expected);
    // Walk has already run into the end once; another Next must neither wrap around to the first
    // record nor report an error.
    EXPECT_EQ(Project().Project_Next_e(e), 0) << "stays at the end";
    EXPECT_EQ(LastError(), PROJECT_OK);
  }
}

TEST_F(EntryListTest, ReadsTheMembersOfTheCurrentRecord) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  struct Row {
    int32_t index;
    const char* path;
    double time;
    const char* id;
  };
  // ReadID gives the id as text, filled up with zeros to eight digits, so id 2 reads as
  // "00000002", while ReadInt gives the plain number 2 for the same member.
  const Row rows[] = {
      {0, "index.htm", kTime2020 + 0.25, "00000001"},
      {1, "sub\\page.html", kTime2020 + 60.0, "00000002"},
      {2, "readme", 0.0, "00000003"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    ASSERT_EQ(Project().Project_Begin_ei(e, row.index), 1);
    EXPECT_EQ(PathOf(e), row.path);
    // -1.0 occurs in no row, so the 0.0 of "readme" must really have been read and cannot be a
    // leftover start value.
    double time = -1.0;
    EXPECT_EQ(Project().Project_ReadTime_ef(e, &time), 1);
    EXPECT_DOUBLE_EQ(time, row.time);
    char id[16] = "junk";
    EXPECT_EQ(Project().Project_ReadID_esi(e, id, 16), 1);
    EXPECT_STREQ(id, row.id);
    int32_t value = -1;
    EXPECT_EQ(Project().Project_ReadInt_esi(e, "id", &value), 1);
    EXPECT_EQ(value, row.index + 1);
  }
  // The valid indexes are 0 to 2. Index 3 is just behind the last record and counts as the end,
  // not as an error.
  EXPECT_EQ(Project().Project_Begin_ei(e, 3), 0);
  EXPECT_EQ(LastError(), PROJECT_OK);
}

TEST_F(EntryListTest, ReadIdNeedsSixteenBytesAndAnId) {
  // The first id has nine digits, one more than the zero-filled width; the second record has no
  // "id" member at all.
  AppendRecords({{"a.htm", kTime2020, 123456789, false}, {"noid.htm", kTime2020, 0, false}});
  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  char id[32];
  std::memset(id, 'x', sizeof id);
  // "123456789" with its terminator needs only 10 bytes, yet 15 is refused. The limit applies to
  // the size passed in, not to the length of the id at hand.
  EXPECT_EQ(Project().Project_ReadID_esi(e, id, 15), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_BUFFER);
  EXPECT_EQ(id[0], 'x') << "a failed read writes nothing";
  EXPECT_EQ(Project().Project_ReadID_esi(e, id, 16), 1);
  EXPECT_STREQ(id, "123456789") << "nine digits are not cut";

  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(Project().Project_ReadID_esi(e, id, 16), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  // The start value 5 has to survive both failures: a failing ReadInt leaves the caller's variable
  // as it was.
  int32_t value = 5;
  EXPECT_EQ(Project().Project_ReadInt_esi(e, "id", &value), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(Project().Project_ReadInt_esi(e, "nothing", &value), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_EQ(value, 5);
}

// Makes the member `name` of record `index` of "ft" a directory, which holds no value.
void MakeValuelessMember(MorunaIterator* project, int32_t index, const char* name) {
  // A modify sequencer is used because the record exists already and only one of its members is to
  // be replaced.
  StoreSequencer* z = Store().Store_AllocModifySequencer_tps(project, nullptr, "ft");
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Store().Store_Begin_zi(z, index), 1);
  MorunaIterator* tag = Store().Store_AllocObjectIterator_zs(z, nullptr);
  // The result is not checked, because the member may not exist yet: "time" is there in the
  // caller's record, while "id" and "count" are not.
  Moruna_Remove_tpsi(tag, nullptr, name, 1);
  EXPECT_EQ(Moruna_MakeDir_tps(tag, nullptr, name), 1);
  Moruna_Free_t(tag);
  Store().Store_Free_z(z);
}

TEST_F(EntryListTest, MembersThatHoldNoValue) {
  AppendRecords({{"a.htm", kTime2020, 0, false}});
  MakeValuelessMember(project_, 0, "id");
  MakeValuelessMember(project_, 0, "time");
  MakeValuelessMember(project_, 0, "count");
  ProjectEntry* e = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // An id that cannot be read counts as missing.
  char id[16] = "junk";
  EXPECT_EQ(Project().Project_ReadID_esi(e, id, 16), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_STREQ(id, "junk");
  // The search compares the id of each record it passes. It stops at the first one it cannot read
  // and reports PROJECT_ERR_MISSING, instead of going on as if the record did not match.
  EXPECT_EQ(Project().Project_Begin_es(e, "00000001"), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  // Begin is called again so that the write below does not depend on where the failed search left
  // the list.
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  EXPECT_EQ(Project().Project_WriteID_es(e, "3"), 0);
  // The member exists but cannot take a value, which gives PROJECT_ERR_CREATE. A record without
  // any "id" gives PROJECT_ERR_MISSING instead, as WriteIdOnARecordWithoutIdFails shows.
  EXPECT_EQ(LastError(), PROJECT_ERR_CREATE);

  double time = 42.0;
  EXPECT_EQ(Project().Project_ReadTime_ef(e, &time), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_EQ(time, 42.0);
  int32_t value = 5;
  EXPECT_EQ(Project().Project_ReadInt_esi(e, "count", &value), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_EQ(value, 5);
  // A modifier makes a member that is absent, but here "count" exists as a directory. It is not
  // replaced, and the write fails.
  EXPECT_EQ(Project().Project_WriteInt_esi(e, "count", 1), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, BeginNameFindsTheRecordById) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  struct Row {
    const char* id;
    int32_t found;
    const char* path;
  };
  // Ids are compared as text in their zero-filled form, so "2" finds nothing although a record has
  // the id 2. An id that no record has gives 0 with PROJECT_OK, like the end of a walk.
  const Row rows[] = {
      {"00000002", 1, "sub\\page.html"}, {"00000003", 1, "readme"}, {"2", 0, nullptr},
      {"00000009", 0, nullptr},          {"", 0, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(Project().Project_Begin_es(e, row.id), row.found);
    EXPECT_EQ(LastError(), PROJECT_OK);
    if (row.path != nullptr) {
      EXPECT_EQ(PathOf(e), row.path);
    }
  }
  // The walk goes on from the record found.
  ASSERT_EQ(Project().Project_Begin_es(e, "00000002"), 1);
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(PathOf(e), "readme");
}

TEST_F(EntryListTest, BeginNameStopsAtARecordWithoutId) {
  // The record without an id stands between the other two, so a search for id 1 ends before it and
  // a search for id 3 has to pass it.
  AppendRecords({{"a.htm", kTime2020, 1, false}, {"b.htm", kTime2020, 0, false}, {"c.htm", kTime2020, 3, false}});
  ProjectEntry* e = TreeReader();
  EXPECT_EQ(Project().Project_Begin_es(e, "00000001"), 1);
  // Record 3 exists, yet it is not reached. The error code is what separates this 0 from a plain
  // "not found".
  EXPECT_EQ(Project().Project_Begin_es(e, "00000003"), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, LevelsOfFlatRecords) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // A file record has no level below it, so entering gives 0 without an error. Leaving gives 1
  // even so and keeps the position, as the path read afterwards shows.
  EXPECT_EQ(Project().Project_EnterLevel_e(e), 0);
  EXPECT_EQ(LastError(), PROJECT_OK);
  EXPECT_EQ(Project().Project_LeaveLevel_e(e), 1);
  EXPECT_EQ(PathOf(e), "index.htm");
}

TEST_F(EntryListTest, StoreIteratorIsTheRecordsPage) {
  AppendRecords(kThreeFiles);
  StoreSequencer* z = Store().Store_AllocModifySequencer_tps(project_, nullptr, "ft");
  ASSERT_EQ(Store().Store_Begin_zi(z, 1), 1);
  // Only the second record gets a "file" object, the page that AllocStoreIterator opens. The
  // marker stored in it proves that the iterator belongs to this very record.
  ASSERT_EQ(Store().Store_MakeObject_zssy(z, "file", "dir", nullptr), 1);
  MorunaIterator* page = Store().Store_AllocObjectIterator_zs(z, "file");
  ASSERT_EQ(Moruna_MakeString_tpss(page, nullptr, "marker", "second"), 1);
  Moruna_Free_t(page);
  Store().Store_Free_z(z);

  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // A record without a page gives null with PROJECT_OK, so callers must be ready for null even
  // when nothing failed.
  EXPECT_EQ(Project().Project_AllocStoreIterator_e(e), nullptr) << "the first record has no page";
  EXPECT_EQ(LastError(), PROJECT_OK);
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  MorunaIterator* it = Project().Project_AllocStoreIterator_e(e);
  ASSERT_NE(it, nullptr);
  char marker[16] = "";
  EXPECT_NE(Moruna_ReadString_tpssi(it, nullptr, "marker", marker, sizeof marker), 0);
  EXPECT_STREQ(marker, "second");
  // The iterator belongs to the caller, who frees it separately from the list.
  Moruna_Free_t(it);
}

// ---------------------------------------------------------------------------------------------
// Writing file records
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, WriteIdRules) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  struct Row {
    const char* text;
    int32_t result;
    int32_t error;
    const char* id;  ///< the id text afterwards
  };
  // The rows run one after the other on the same record, so the last column carries over: three
  // refused texts keep id 1, then "12" replaces it. "0077x" is read up to the first character that
  // is no digit and gives 77. 4000000000 lies above 2147483647, so the id must be handled as an
  // unsigned 32-bit number.
  const Row rows[] = {
      {"0", 0, PROJECT_ERR_UNKNOWN, "00000001"},   {"abc", 0, PROJECT_ERR_UNKNOWN, "00000001"},
      {nullptr, 0, PROJECT_ERR_UNKNOWN, "00000001"}, {"12", 1, PROJECT_OK, "00000012"},
      {"0077x", 1, PROJECT_OK, "00000077"},        {"4000000000", 1, PROJECT_OK, "4000000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text != nullptr ? row.text : "null");
    EXPECT_EQ(Project().Project_WriteID_es(e, row.text), row.result);
    EXPECT_EQ(LastError(), row.error);
    char id[16] = "";
    EXPECT_EQ(Project().Project_ReadID_esi(e, id, sizeof id), 1);
    EXPECT_STREQ(id, row.id);
  }
}

TEST_F(EntryListTest, WriteIdOnARecordWithoutIdFails) {
  // The id row value 0 leaves "id" out. WriteID changes an existing id but does not add one, not
  // even on a modifier.
  AppendRecords({{"a.htm", kTime2020, 0, false}});
  ProjectEntry* e = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  EXPECT_EQ(Project().Project_WriteID_es(e, "5"), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, WriteIdWritesThroughAReaderToo) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  // Index 2 is "readme", whose id goes from 3 to 12.
  ASSERT_EQ(Project().Project_Begin_ei(e, 2), 1);
  ASSERT_EQ(Project().Project_WriteID_es(e, "12"), 1);
  // A second list is used so that the new id has to come out of the tree and cannot come from
  // something the first list remembers.
  ProjectEntry* other = TreeReader();
  ASSERT_EQ(Project().Project_Begin_es(other, "00000012"), 1);
  EXPECT_EQ(PathOf(other), "readme");
}

TEST_F(EntryListTest, WriteIntMakesTheMemberOnAModifierOnly) {
  AppendRecords(kThreeFiles);
  ProjectEntry* reader = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(reader), 1);
  // A reader makes no member, but writes an existing one through the tree.
  EXPECT_EQ(Project().Project_WriteInt_esi(reader, "count", 7), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  // "id" exists in the record, so the reader may overwrite it; 40 replaces the 1 from the row.
  EXPECT_EQ(Project().Project_WriteInt_esi(reader, "id", 40), 1);
  int32_t value = 0;
  EXPECT_EQ(Project().Project_ReadInt_esi(reader, "id", &value), 1);
  EXPECT_EQ(value, 40);

  ProjectEntry* modifier = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_e(modifier), 1);
  EXPECT_EQ(Project().Project_WriteInt_esi(modifier, "count", 7), 1);
  // The second write meets the member made by the first and overwrites it; the negative value
  // checks that the sign is kept.
  EXPECT_EQ(Project().Project_WriteInt_esi(modifier, "count", -8), 1);
  // The reader has stood on the same record since before "count" was made. It finds the member
  // without a new Begin, so members are looked up in the tree at the time of the read.
  EXPECT_EQ(Project().Project_ReadInt_esi(reader, "count", &value), 1);
  EXPECT_EQ(value, -8);
  EXPECT_EQ(Project().Project_WriteInt_esi(modifier, nullptr, 1), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, ModifierRenamesAndRemovesRecordsAReaderDoesNot) {
  AppendRecords(kThreeFiles);
  ProjectEntry* reader = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(reader), 1);
  // The three changing calls return 1 on a reader although the tree stays as it was. The result
  // alone does not tell a caller that something was written.
  EXPECT_EQ(Project().Project_WriteString_es(reader, "changed.htm"), 1);
  EXPECT_EQ(Project().Project_Append_ess(reader, "tag", "changed.htm"), 1);
  EXPECT_EQ(Project().Project_Remove_e(reader), 1);
  EXPECT_EQ(PathOf(reader), "index.htm");
  EXPECT_EQ(StoredCount(), 3);

  ProjectEntry* modifier = TreeModifier();
  // The rename is done while the record still has index 1; removing record 0 first would move it
  // to index 0.
  ASSERT_EQ(Project().Project_Begin_ei(modifier, 1), 1);
  EXPECT_EQ(Project().Project_WriteString_es(modifier, "sub\\renamed.html"), 1);
  // Name and unnamed string are separate: the walk below shows the new path, and NameOf shows
  // "page".
  EXPECT_EQ(Project().Project_WriteName_es(modifier, "page"), 1);
  ASSERT_EQ(Project().Project_Begin_ei(modifier, 0), 1);
  EXPECT_EQ(Project().Project_Remove_e(modifier), 1);
  EXPECT_EQ(LastError(), PROJECT_OK);

  EXPECT_EQ(StoredCount(), 2);
  ProjectEntry* after = TreeReader();
  EXPECT_EQ(Walk(after), (std::vector<std::string>{"sub\\renamed.html", "readme"}));
  ASSERT_EQ(Project().Project_Begin_e(after), 1);
  EXPECT_EQ(NameOf(after), "page");
}

// ---------------------------------------------------------------------------------------------
// Publish and hide flags
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, FlagsOfARecordWithoutAttrAreTheDefaults) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // The cast gives all four elements the type const char*. With a bare nullptr among string
  // literals the compiler could not deduce one element type for the list.
  for (const char* language : {static_cast<const char*>(nullptr), "", "en", "fr"}) {
    SCOPED_TRACE(language != nullptr ? language : "null");
    ASSERT_EQ(Project().Project_SetLanguage_es(e, language), 1);
    // 5 is no flag value, so both getters must really write the defaults: published and not
    // hidden.
    int32_t publish = 5;
    int32_t hide = 5;
    EXPECT_EQ(Project().Project_GetPublishState_ei(e, &publish), 1);
    EXPECT_EQ(Project().Project_GetHideState_ei(e, &hide), 1);
    EXPECT_EQ(publish, 1);
    EXPECT_EQ(hide, 0);
  }
}

TEST_F(EntryListTest, SettingFlagsWritesThemBelowTheLanguageKey) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeModifier();
  // No language has been selected on this list yet, so the first flag goes to the original
  // language, under "nolag".
  ASSERT_EQ(Project().Project_Begin_ei(e, 1), 1);
  EXPECT_EQ(Project().Project_SetHideState_ei(e, 1), 1);
  EXPECT_EQ(StoredBit(1, "attr/nolag/hide"), 1);
  EXPECT_EQ(StoredBit(1, "attr/nolag/publish"), -1) << "only the flag set is made";

  ASSERT_EQ(Project().Project_SetLanguage_es(e, "en"), 1);
  EXPECT_EQ(Project().Project_SetPublishState_ei(e, 0), 1);
  EXPECT_EQ(Project().Project_SetHideState_ei(e, 42), 1) << "any non-zero value is true";
  EXPECT_EQ(StoredBit(1, "attr/en/publish"), 0);
  EXPECT_EQ(StoredBit(1, "attr/en/hide"), 1);
  EXPECT_EQ(Project().Project_SetHideState_ei(e, 0), 1) << "an existing flag is overwritten";
  EXPECT_EQ(StoredBit(1, "attr/en/hide"), 0);

  // Reading: the selected language, and "" like null for the original language.
  struct Row {
    const char* language;
    int32_t publish;
    int32_t hide;
  };
  // The writes above leave hide = 1 under "nolag", and publish = 0 and hide = 0 under "en". The
  // original language therefore reads as published by default and hidden, "en" as 0 and 0, and
  // "fr", for which nothing is stored, gives the defaults 1 and 0 and does not fall back to
  // "nolag".
  const Row rows[] = {{"en", 0, 0}, {"", 1, 1}, {nullptr, 1, 1}, {"fr", 1, 0}};
  ProjectEntry* reader = TreeReader();
  ASSERT_EQ(Project().Project_Begin_ei(reader, 1), 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language != nullptr ? row.language : "null");
    ASSERT_EQ(Project().Project_SetLanguage_es(reader, row.language), 1);
    int32_t publish = -1;
    int32_t hide = -1;
    EXPECT_EQ(Project().Project_GetPublishState_ei(reader, &publish), 1);
    EXPECT_EQ(Project().Project_GetHideState_ei(reader, &hide), 1);
    EXPECT_EQ(publish, row.publish);
    EXPECT_EQ(hide, row.hide);
  }
  EXPECT_EQ(StoredBit(0, "attr/nolag/hide"), -1) << "the other records are untouched";
}

TEST_F(EntryListTest, AReaderSetsFlagsOnlyWhereAttrExists) {
  // Only the second record has "attr", and it holds just "nolag", so "en" is still missing below
  // it.
  AppendRecords({{"a.htm", kTime2020, 1, false}, {"b.htm", kTime2020, 2, true}});
  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // The reader's sequencer makes no "attr".
  EXPECT_EQ(Project().Project_SetHideState_ei(e, 1), 0);
  // The failure has to leave the record untouched: the check that follows finds no flag and no
  // half-made path to one.
  EXPECT_EQ(LastError(), PROJECT_ERR_CREATE);
  EXPECT_EQ(StoredBit(0, "attr/nolag/hide"), -1);
  // Below an existing "attr" the tree itself makes the rest.
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  ASSERT_EQ(Project().Project_SetLanguage_es(e, "en"), 1);
  EXPECT_EQ(Project().Project_SetPublishState_ei(e, 0), 1);
  EXPECT_EQ(StoredBit(1, "attr/en/publish"), 0);
}

// ---------------------------------------------------------------------------------------------
// The hide filter
// ---------------------------------------------------------------------------------------------

const std::vector<RecordRow> kSecondHidden = {
    {"a.htm", kTime2020, 1, false},
    {"b.htm", kTime2020, 2, true},
    {"c.htm", kTime2020, 3, false},
};


TEST_F(EntryListTest, HideFilterSkipsFilesHiddenInTheOriginalLanguage) {
  AppendRecords(kSecondHidden);
  for (ProjectEntry* e : {TreeReader(), LineReader(), TreeModifier()}) {
    SetHideFilter(e, 1);
    // Counts and indexes refer to the visible entries. With "b.htm" hidden there are two, index 1
    // is "c.htm", and index 2 is already behind the end.
    EXPECT_EQ(Project().Project_NumOf_e(e), 2);
    EXPECT_EQ(Walk(e), (std::vector<std::string>{"a.htm", "c.htm"}));
    ASSERT_EQ(Project().Project_Begin_ei(e, 1), 1);
    EXPECT_EQ(PathOf(e), "c.htm");
    EXPECT_EQ(Project().Project_Begin_ei(e, 2), 0);
    EXPECT_EQ(LastError(), PROJECT_OK);
    // The id lookup ignores the filter.
    ASSERT_EQ(Project().Project_Begin_es(e, "00000002"), 1);
    EXPECT_EQ(PathOf(e), "b.htm");

    // Switching the filter off brings back the plain record indexes, so index 1 is "b.htm" again.
    SetHideFilter(e, 0);
    EXPECT_EQ(Project().Project_NumOf_e(e), 3);
    EXPECT_EQ(Walk(e), (std::vector<std::string>{"a.htm", "b.htm", "c.htm"}));
    ASSERT_EQ(Project().Project_Begin_ei(e, 1), 1);
    EXPECT_EQ(PathOf(e), "b.htm");
  }
}

TEST_F(EntryListTest, HideFilterIgnoresDestinationLanguages) {
  AppendRecords(kThreeFiles);
  ProjectEntry* modifier = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_e(modifier), 1);
  ASSERT_EQ(Project().Project_SetLanguage_es(modifier, "en"), 1);
  // Hides "index.htm" for "en" only, which must not affect the count, because the filter looks at
  // the flag of the original language.
  ASSERT_EQ(Project().Project_SetHideState_ei(modifier, 1), 1);

  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  EXPECT_EQ(Project().Project_NumOf_e(e), 3);

  // Hidden in the original language through the list itself: no longer counted or visited.
  ASSERT_EQ(Project().Project_SetLanguage_es(modifier, nullptr), 1);
  ASSERT_EQ(Project().Project_SetHideState_ei(modifier, 1), 1);
  // A new list is needed here: the first one has already counted and keeps the selection it made
  // then.
  ProjectEntry* fresh = TreeReader();
  SetHideFilter(fresh, 1);
  EXPECT_EQ(Project().Project_NumOf_e(fresh), 2);
  EXPECT_EQ(Walk(fresh), (std::vector<std::string>{"sub\\page.html", "readme"}));
}

TEST_F(EntryListTest, FilterOnAListWhoseFilesAreAllHidden) {
  AppendRecords({{"a.htm", kTime2020, 1, true}, {"b.htm", kTime2020, 2, true}});
  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  // With both records filtered out the list behaves like an empty one: the count is 0, and Begin
  // finds nothing and reports no error.
  EXPECT_EQ(Project().Project_NumOf_e(e), 0);
  EXPECT_EQ(Project().Project_Begin_e(e), 0);
  EXPECT_EQ(Project().Project_Begin_ei(e, 0), 0);
  EXPECT_EQ(LastError(), PROJECT_OK);
}

TEST_F(EntryListTest, MaskIsBuiltOncePerFilterSetting) {
  AppendRecords(kSecondHidden);
  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  // The first count builds the mask and leaves the list on its first entry.
  EXPECT_EQ(Project().Project_NumOf_e(e), 2);
  // The test does not call Begin before this read; it is the count that put the list on "a.htm".
  // Code that counts in the middle of a walk must keep this in mind for the first count after a
  // filter change.
  EXPECT_EQ(PathOf(e), "a.htm");
  // A later count does not move the list.
  ASSERT_EQ(Project().Project_Begin_ei(e, 1), 1);
  EXPECT_EQ(Project().Project_NumOf_e(e), 2);
  EXPECT_EQ(PathOf(e), "c.htm");

  // Hiding the third file changes nothing while the filter keeps its setting...
  ProjectEntry* modifier = TreeModifier();
  ASSERT_EQ(Project().Project_Begin_ei(modifier, 2), 1);
  ASSERT_EQ(Project().Project_SetHideState_ei(modifier, 1), 1);
  // Setting the value the filter already has does not drop the mask, so "c.htm" is still listed
  // although it is hidden by now.
  SetHideFilter(e, 1);
  EXPECT_EQ(Project().Project_NumOf_e(e), 2);
  EXPECT_EQ(Walk(e), (std::vector<std::string>{"a.htm", "c.htm"}));
  // ...and counts once the filter was switched.
  SetHideFilter(e, 0);
  SetHideFilter(e, 1);
  // Going to 0 and back to 1 threw the old mask away even without a count in between. The new one
  // sees the flags of both "b.htm" and "c.htm" and leaves one entry.
  EXPECT_EQ(Project().Project_NumOf_e(e), 1);
  EXPECT_EQ(Walk(e), (std::vector<std::string>{"a.htm"}));
}

TEST_F(EntryListTest, NextAfterTheFilterChangedGoesOnFromThePosition) {
  AppendRecords(kSecondHidden);
  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  // Trace of the position: Begin stands on record 0. With the filter off, Next goes to record 1,
  // the hidden "b.htm". With the filter on again, Next goes to record 2. The position refers to
  // the record itself, so it stays valid when the filter changes.
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // Without a mask Next rebuilds it and goes on behind the current entry.
  SetHideFilter(e, 0);
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(PathOf(e), "b.htm");
  SetHideFilter(e, 1);
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(PathOf(e), "c.htm");
  EXPECT_EQ(Project().Project_Next_e(e), 0);
}

TEST_F(EntryListTest, RecordsAppendedAfterTheMaskAreVisited) {
  AppendRecords(kSecondHidden);
  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  // This count builds the mask over three records; the fourth is appended only afterwards.
  ASSERT_EQ(Project().Project_NumOf_e(e), 2);
  AppendRecords({{"d.htm", kTime2020, 4, false}});
  EXPECT_EQ(Project().Project_NumOf_e(e), 2) << "the counts are those of the mask";
  EXPECT_EQ(Walk(e), (std::vector<std::string>{"a.htm", "c.htm", "d.htm"}));
  // Visible index 2 works although the count is still 2. When records may be added meanwhile, a
  // walk should go by the result of Next and not by the count.
  ASSERT_EQ(Project().Project_Begin_ei(e, 2), 1);
  EXPECT_EQ(PathOf(e), "d.htm");
  EXPECT_EQ(Project().Project_Begin_ei(e, 3), 0);
}

TEST_F(EntryListTest, RecordsAppendedToAnEmptyListAreVisited) {
  ASSERT_EQ(Store().Store_MakeHtml_tps(project_, nullptr, "ft"), 1);
  AppendRecords({{"a.htm", kTime2020, 1, true}});
  ProjectEntry* modifier = TreeModifier();
  // Removing the only record leaves a tree that exists but is empty again, so the mask built below
  // covers no records at all.
  ASSERT_EQ(Project().Project_Begin_e(modifier), 1);
  ASSERT_EQ(Project().Project_Remove_e(modifier), 1);
  ProjectEntry* e = TreeReader();
  SetHideFilter(e, 1);
  ASSERT_EQ(Project().Project_NumOf_e(e), 0);
  AppendRecords({{"b.htm", kTime2020, 2, false}, {"c.htm", kTime2020, 3, false}});
  EXPECT_EQ(Project().Project_NumOf_e(e), 0);
  // Both new records lie behind an empty mask and are still visited, while the count stays at the
  // 0 it was built with.
  EXPECT_EQ(Walk(e), (std::vector<std::string>{"b.htm", "c.htm"}));
}

// ---------------------------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, IconIndexFollowsTheSuffix) {
  // The rows give a known suffix in two spellings, a name without suffix and a suffix that no
  // engine knows.
  AppendRecords({{"a.htm", kTime2020, 1, false},
                 {"b.HTM", kTime2020, 2, false},
                 {"readme", kTime2020, 3, false},
                 {"c.unknownsuffix", kTime2020, 4, false}});
  ProjectEntry* e = TreeReader();
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // The reader engines give web pages an icon.
  const int32_t htm = Project().Project_IconIndex_e(e);
  // Only the range is checked, because the exact index is not fixed by the test; the later checks
  // compare against this first answer.
  EXPECT_GE(htm, 0);
  EXPECT_EQ(LastError(), PROJECT_OK);
  const PlatResourceEntry* icon = Project().Project_HIcon_e(e);
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(Project().Project_IconIndex_e(e), htm) << "asked again on the same position";

  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(Project().Project_IconIndex_e(e), htm) << "suffixes compare without case";
  // The pointers are compared, not just the contents: both files share one icon entry.
  EXPECT_EQ(Project().Project_HIcon_e(e), icon);

  // Having no icon is a normal answer, -1 or null with PROJECT_OK. This differs from the 0 with an
  // error code that a language list gives.
  for (int32_t index : {2, 3}) {
    ASSERT_EQ(Project().Project_Begin_ei(e, index), 1);
    EXPECT_EQ(Project().Project_IconIndex_e(e), -1);
    EXPECT_EQ(LastError(), PROJECT_OK);
    EXPECT_EQ(Project().Project_HIcon_e(e), nullptr);
    EXPECT_EQ(LastError(), PROJECT_OK);
  }
}

// ---------------------------------------------------------------------------------------------
// Language lists
// ---------------------------------------------------------------------------------------------

TEST_F(EntryListTest, LanguageFactoriesAnswerNullWithoutLg) {
  EXPECT_EQ(Project().Project_AllocDestinationLanguagesReader_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  EXPECT_EQ(Project().Project_AllocDestinationLanguagesModifier_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  EXPECT_EQ(Project().Project_AllocDestinationLanguagesAppend_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
}

TEST_F(EntryListTest, LanguageFactoriesFailWhenLgIsNoStore) {
  // Here "lg" exists but is a plain directory. The factories still answer null, but with
  // PROJECT_ERR_MISSING, unlike the PROJECT_OK for a project that has no "lg".
  ASSERT_EQ(Moruna_MakeDir_tps(project_, nullptr, "lg"), 1);
  EXPECT_EQ(Project().Project_AllocDestinationLanguagesReader_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_EQ(Project().Project_AllocDestinationLanguagesAppend_h(handle_), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, AppenderAddsLanguagesAReaderReadsThem) {
  MakeLanguages();
  ProjectEntry* appender = LanguageAppender();
  ASSERT_NE(appender, nullptr);
  struct Row {
    const char* id;
    const char* name;
  };
  // Two languages may share a name.
  const Row rows[] = {{"en", "English"}, {"fr", "French"}, {"en-us", "English"}};
  for (const Row& row : rows) {
    // Each Append needs its own Next, which opens the place for the new entry.
    ASSERT_EQ(Project().Project_Next_e(appender), 1);
    ASSERT_EQ(Project().Project_Append_ess(appender, row.id, row.name), 1);
  }

  ProjectEntry* reader = LanguageReader();
  EXPECT_EQ(Project().Project_NumOf_e(reader), 3);
  int32_t index = 0;
  for (int32_t on = Project().Project_Begin_e(reader); on == 1; on = Project().Project_Next_e(reader), ++index) {
    // Stops the test before rows is read behind its third element, should the list give more
    // entries than were added.
    ASSERT_LT(index, 3);
    EXPECT_EQ(NameOf(reader), rows[index].id);
    EXPECT_EQ(PathOf(reader), rows[index].name);
  }
  EXPECT_EQ(index, 3);
  ASSERT_EQ(Project().Project_Begin_ei(reader, 1), 1);
  EXPECT_EQ(NameOf(reader), "fr");

  // Language entries carry no id.
  char id[16] = "junk";
  EXPECT_EQ(Project().Project_ReadID_esi(reader, id, sizeof id), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
  EXPECT_STREQ(id, "junk");
  // Begin with a text searches by id, not by name. Language entries have no id, so even the name
  // "en" of an existing entry ends in PROJECT_ERR_MISSING.
  EXPECT_EQ(Project().Project_Begin_es(reader, "en"), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_MISSING);
}

TEST_F(EntryListTest, AppendWithNullArgumentsLeavesThemOut) {
  MakeLanguages();
  ProjectEntry* appender = LanguageAppender();
  ASSERT_EQ(Project().Project_Next_e(appender), 1);
  ASSERT_EQ(Project().Project_Append_ess(appender, "de", nullptr), 1);
  ProjectEntry* reader = LanguageReader();
  ASSERT_EQ(Project().Project_Begin_e(reader), 1);
  EXPECT_EQ(NameOf(reader), "de");
  char name[16] = "junk";
  // The string was never written, so the read gives 0, but this is no failure and the last error
  // stays PROJECT_OK. A missing id or number, in contrast, gives PROJECT_ERR_MISSING.
  EXPECT_EQ(Project().Project_ReadString_esi(reader, name, sizeof name), 0);
  EXPECT_EQ(LastError(), PROJECT_OK);
}

TEST_F(EntryListTest, ModifierChangesAndRemovesLanguages) {
  MakeLanguages();
  ProjectEntry* appender = LanguageAppender();
  for (const char* id : {"en", "fr"}) {
    ASSERT_EQ(Project().Project_Next_e(appender), 1);
    ASSERT_EQ(Project().Project_Append_ess(appender, id, id), 1);
  }
  ProjectEntry* modifier = LanguageModifier();
  ASSERT_EQ(Project().Project_Begin_e(modifier), 1);
  EXPECT_EQ(Project().Project_WriteName_es(modifier, "de"), 1);
  EXPECT_EQ(Project().Project_WriteString_es(modifier, "Deutsch"), 1);
  // The entry has no such member yet; a modifier makes it, as it does for file records.
  EXPECT_EQ(Project().Project_WriteInt_esi(modifier, "language-code", 49), 1);
  ASSERT_EQ(Project().Project_Next_e(modifier), 1);
  // On a modifier, Append writes into the current entry instead of adding one: "fr" becomes "it",
  // and the list still has two entries. That is why a single entry is left after the removal
  // below.
  EXPECT_EQ(Project().Project_Append_ess(modifier, "it", "Italiano"), 1);

  ProjectEntry* reader = LanguageReader();
  ASSERT_EQ(Project().Project_Begin_e(reader), 1);
  EXPECT_EQ(NameOf(reader), "de");
  EXPECT_EQ(PathOf(reader), "Deutsch");
  int32_t code = 0;
  EXPECT_EQ(Project().Project_ReadInt_esi(reader, "language-code", &code), 1);
  EXPECT_EQ(code, 49);
  ASSERT_EQ(Project().Project_Next_e(reader), 1);
  EXPECT_EQ(NameOf(reader), "it");
  EXPECT_EQ(PathOf(reader), "Italiano");

  ASSERT_EQ(Project().Project_Begin_e(modifier), 1);
  EXPECT_EQ(Project().Project_Remove_e(modifier), 1);
  ProjectEntry* after = LanguageReader();
  EXPECT_EQ(Project().Project_NumOf_e(after), 1);
  ASSERT_EQ(Project().Project_Begin_e(after), 1);
  EXPECT_EQ(NameOf(after), "it");
}

TEST_F(EntryListTest, WalksAScannedSite) {
  // ScanProject's result is used as the number of files entered; the two lists, the walk and the
  // final index are all measured against it.
  const int32_t entered = ScanProject("p", SitePath());
  ASSERT_GT(entered, 0);
  ProjectEntry* tree = TreeReader();
  ProjectEntry* lines = LineReader();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(Project().Project_NumOf_e(tree), entered);
  EXPECT_EQ(Project().Project_NumOf_e(lines), entered);
  const std::vector<std::string> paths = Walk(tree);
  EXPECT_EQ(Walk(lines), paths);
  // Checked with ASSERT, so the detailed walk starts only when the number of paths is right.
  ASSERT_EQ(paths.size(), static_cast<size_t>(entered));

  int32_t index = 0;
  for (int32_t on = Project().Project_Begin_e(tree); on == 1; on = Project().Project_Next_e(tree), ++index) {
    const std::string path = PathOf(tree);
    SCOPED_TRACE(path);
    // Stored paths separate folders with backslashes; they are turned into slashes so that the
    // host's file system can find the file below the site folder.
    std::string host = path;
    for (char& c : host) {
      if (c == '\\') c = '/';
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(site() / host));
    char id[16] = "";
    ASSERT_EQ(Project().Project_ReadID_esi(tree, id, sizeof id), 1);
    char expected[16];
    // A first scan numbers the files from 1 in record order, so the record at index 0 has the id
    // "00000001".
    std::snprintf(expected, sizeof expected, "%08d", index + 1);
    EXPECT_STREQ(id, expected);
    double time = 0.0;
    EXPECT_EQ(Project().Project_ReadTime_ef(tree, &time), 1);
    // The bound lies 20 * 365 = 7300 days before 2020, which is 6 January 2000 because five leap
    // days are not counted. A zero or a time counted from 1970 would fall far below it.
    EXPECT_GT(time, kTime2020 - 20.0 * 365 * 86400) << "a real file date";
    // Unlike the hand-made records of the other tests, every scanned file has its page stored with
    // it, so null would be wrong here.
    MorunaIterator* page = Project().Project_AllocStoreIterator_e(tree);
    EXPECT_NE(page, nullptr);
    Moruna_Free_t(page);
  }
  EXPECT_EQ(index, entered);
}

TEST_F(EntryListTest, ListsOutliveTheHandleThatMadeThem) {
  AppendRecords(kThreeFiles);
  ProjectEntry* e = TreeReader();
  Project().Project_Free_h(handle_);
  // Set to null so that TearDown does not free the handle again. The walk that follows runs on the
  // list alone.
  handle_ = nullptr;
  EXPECT_EQ(Walk(e), (std::vector<std::string>{"index.htm", "sub\\page.html", "readme"}));
}

}  // namespace
