// remove_appended_test.cpp — taking back the record an update scanner appended for its current
// entry (Project_RemoveAppended_e): a changed page keeps exactly its old record with its flags, a
// new page loses its record but stays in the result, and the scanner goes on entering files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/project_site_fixture.h"

namespace {

// File times here are plain seconds, and 60 is added to make a page count as changed.
constexpr double kBase = 100000.0;
// The same moment as the records store it: counted from 1601 instead of 1970, which lies
// 11644473600 seconds earlier. A page set to 100000 is therefore expected as 11644573600 in its
// record.
constexpr double kBase1601 = kBase + 11644473600.0;
constexpr char kPage[] = "<html><head><title>Neu</title></head><body><p>Eine neue Seite.</p></body></html>\n";

// A copy of one stored record, so lists taken before and after an operation can be compared once
// the store has changed.
struct Record {
  std::string name;
  int32_t id = 0;
  double time = 0.0;
  int32_t hide = -1;  // attr/nolag/hide, -1 when missing
};

class RemoveAppendedTest : public ProjectSiteTest {
 protected:
  // Frees the scanner here so that it also goes when an assertion ends a test early, and before
  // the base fixture takes down its own state.
  void TearDown() override {
    if (scanner_ != nullptr) Project().Project_Free_e(scanner_);
    scanner_ = nullptr;
    ProjectSiteTest::TearDown();
  }

  // Fixes both page times first, so every later test knows the old record time. The failure count
  // starts at -1, so a 0 proves that the scan wrote it.
  void ScanSite() {
    for (const char* page : {"index.html", "kontakt.html"}) SetSiteFileTime(page, kBase);
    ASSERT_TRUE(MakeProject("prj"));
    int32_t failed = -1;
    ASSERT_GT(ScanProject("prj", SitePath(), "german", &failed), 0);
    ASSERT_EQ(failed, 0);
  }

  // Gives an update scanner that has already walked to its end; callers then pick a part of the
  // result with SetMode, 3 for changed and 1 for new pages. The fixture keeps ownership, and a
  // second call frees the earlier scanner, so pointers from before must not be used again.
  ProjectEntry* WalkedScanner() {
    ProjectHandle* h = NewHandle("prj");
    if (h == nullptr) return nullptr;
    if (scanner_ != nullptr) Project().Project_Free_e(scanner_);
    scanner_ = Project().Project_AllocUpdateScanner_h(h);
    // The scanner goes on working without the handle it was made from.
    Project().Project_Free_h(h);
    if (scanner_ == nullptr) return nullptr;
    EXPECT_EQ(Project().Project_Begin_e(scanner_), 1);
    while (Project().Project_Next_e(scanner_) == 1) {
    }
    return scanner_;
  }

  // Reads the list afresh through its own sequencer on each call, keeping store order and
  // duplicates; the tests rely on both.
  std::vector<Record> Records() {
    std::vector<Record> records;
    MorunaIterator* node = Moruna_AllocIterator_tps(scratch(), nullptr, "prj");
    EXPECT_NE(node, nullptr);
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(node, nullptr, "ft");
    EXPECT_NE(z, nullptr);
    for (bool more = Store().Store_Begin_z(z) == 1; more; more = Store().Store_Next_z(z) == 1) {
      MorunaIterator* it = Store().Store_AllocObjectIterator_zs(z, nullptr);
      char name[2048] = {};
      Store().Store_ReadString_zssi(z, "", name, sizeof name);
      Record r;
      r.name = name;
      Moruna_Read32Bit_tpsi(it, nullptr, "id", &r.id);
      Moruna_ReadFloat_tpsf(it, nullptr, "time", &r.time);
      // A missing flag is set back to -1, which keeps it apart from a stored 0.
      if (Moruna_Read1Bit_tpsi(it, nullptr, "attr/nolag/hide", &r.hide) == 0) r.hide = -1;
      records.push_back(r);
      Moruna_Free_t(it);
    }
    Store().Store_Free_z(z);
    Moruna_Free_t(node);
    return records;
  }

  /// Sets attr/nolag/hide of the first record named name.
  void HideRecord(const std::string& name) {
    MorunaIterator* node = Moruna_AllocIterator_tps(scratch(), nullptr, "prj");
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(node, nullptr, "ft");
    bool done = false;
    for (bool more = Store().Store_Begin_z(z) == 1; more && !done; more = Store().Store_Next_z(z) == 1) {
      char recordName[2048] = {};
      Store().Store_ReadString_zssi(z, "", recordName, sizeof recordName);
      // The loop step still moves the sequencer on after this.
      if (name != recordName) continue;
      MorunaIterator* it = Store().Store_AllocObjectIterator_zs(z, nullptr);
      // Folders are made from the outside in, as each path lies inside the one before.
      EXPECT_EQ(Moruna_MakeDir_tps(it, nullptr, "attr"), 1);
      EXPECT_EQ(Moruna_MakeDir_tps(it, nullptr, "attr/nolag"), 1);
      EXPECT_EQ(Moruna_Make1Bit_tpsi(it, nullptr, "attr/nolag/hide", 1), 1);
      Moruna_Free_t(it);
      done = true;
    }
    Store().Store_Free_z(z);
    Moruna_Free_t(node);
    ASSERT_TRUE(done) << name;
  }

  static int32_t Count(const std::vector<Record>& records, const std::string& name) {
    int32_t n = 0;
    for (const Record& r : records) n += r.name == name ? 1 : 0;
    return n;
  }

  // The result points into the list passed in, so it is good only until that list is reassigned.
  // Null when no name matches.
  static const Record* Find(const std::vector<Record>& records, const std::string& name) {
    for (const Record& r : records) {
      if (r.name == name) return &r;
    }
    return nullptr;
  }

  ProjectEntry* scanner_ = nullptr;
};

TEST_F(RemoveAppendedTest, ChangedPageKeepsExactlyItsOldRecordAndTheNextAppendWorks) {
  ScanSite();
  // Both records carry the flag, so it can be followed whichever page comes first.
  HideRecord("index.html");
  HideRecord("kontakt.html");
  const std::vector<Record> before = Records();
  for (const char* page : {"index.html", "kontakt.html"}) {
    WriteSiteFile(page, kPage);
    SetSiteFileTime(page, kBase + 60);
  }
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 3), 1);
  ASSERT_EQ(Project().Project_NumOf_e(e), 2);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  char name[256] = {};
  ASSERT_EQ(Project().Project_ReadName_esi(e, name, sizeof name), 1);
  // The order of the result is not assumed: the name is read and used from here on.
  const std::string first = name;

  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  // Until one is taken back, the old and the appended record stand side by side under one name.
  ASSERT_EQ(Count(Records(), first), 2);
  ASSERT_EQ(Project().Project_RemoveAppended_e(e), 1) << LastError();

  std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(Count(after, first), 1);
  const Record* kept = Find(after, first);
  const Record* old = Find(before, first);
  EXPECT_EQ(kept->id, old->id);
  // The changed file has 60 seconds more, so this time shows that the appended record went and not
  // the old one.
  EXPECT_NEAR(kept->time, kBase1601, 1e-4);  // the old version
  EXPECT_EQ(kept->hide, 1);
  EXPECT_EQ(old->hide, 1);
  // The entry stays in the result; taking it back twice does nothing more.
  EXPECT_EQ(Project().Project_NumOf_e(e), 2);
  ASSERT_EQ(Project().Project_RemoveAppended_e(e), 1);
  EXPECT_EQ(Records().size(), before.size());

  // The next file is entered as usual, and its old record then goes as after a merge.
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  ASSERT_EQ(Project().Project_ReadName_esi(e, name, sizeof name), 1);
  const std::string second = name;
  ASSERT_NE(second, first);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  // Here the old record goes instead, so one added and one removed leave the size as it was.
  ASSERT_EQ(Project().Project_Remove_e(e), 1) << LastError();
  after = Records();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NEAR(Find(after, second)->time, kBase1601 + 60, 1e-4);
  // The flag was set on the old record only, so the new one must have taken it over.
  EXPECT_EQ(Find(after, second)->hide, 1);
  EXPECT_NEAR(Find(after, first)->time, kBase1601, 1e-4);

  // A later update still finds the page whose record was taken back changed.
  ProjectEntry* again = WalkedScanner();
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(again, 3), 1);
  // Only the first page still differs from its record; the second one's record now has the new
  // file time.
  ASSERT_EQ(Project().Project_NumOf_e(again), 1);
  ASSERT_EQ(Project().Project_Begin_e(again), 1);
  ASSERT_EQ(Project().Project_ReadName_esi(again, name, sizeof name), 1);
  EXPECT_EQ(name, first);
}

TEST_F(RemoveAppendedTest, DoesNothingBeforeAnAppend) {
  ScanSite();
  WriteSiteFile("kontakt.html", kPage);
  SetSiteFileTime("kontakt.html", kBase + 60);
  const size_t before = Records().size();
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 3), 1);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  // With nothing appended the call still succeeds and must leave the old record alone.
  EXPECT_EQ(Project().Project_RemoveAppended_e(e), 1);
  EXPECT_EQ(Records().size(), before);
  // Past the end of the result too.
  EXPECT_EQ(Project().Project_Next_e(e), 0);
  EXPECT_EQ(Project().Project_RemoveAppended_e(e), 1);
  EXPECT_EQ(Records().size(), before);
}

TEST_F(RemoveAppendedTest, NewPageLosesItsRecordButStaysInTheResult) {
  ScanSite();
  WriteSiteFile("neu.html", kPage);
  WriteSiteFile("neu2.html", kPage);
  const size_t before = Records().size();
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 1), 1);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  ASSERT_EQ(Records().size(), before + 1);
  ASSERT_EQ(Project().Project_RemoveAppended_e(e), 1) << LastError();
  EXPECT_EQ(Records().size(), before);
  // Both new pages still count, although the first has no record now.
  EXPECT_EQ(Project().Project_NumOf_e(e), 2);
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  const std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before + 1);
  // The last record belongs to the second page, so the scanner appended correctly after the
  // removal.
  EXPECT_EQ(after.back().name, "neu2.html");
}

TEST_F(RemoveAppendedTest, OtherListsDoNotOfferIt) {
  ScanSite();
  ProjectHandle* h = NewHandle("prj");
  ASSERT_NE(h, nullptr);
  ProjectEntry* files = Project().Project_AllocFileListReader_h(h);
  Project().Project_Free_h(h);
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(files), 1);
  // A plain file list refuses with 0 and an error, unlike a scanner with nothing to take back,
  // which answers 1.
  EXPECT_EQ(Project().Project_RemoveAppended_e(files), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  Project().Project_Free_e(files);
}

}  // namespace
