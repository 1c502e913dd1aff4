// update_scanner_test.cpp — rescanning a scanned copy of the tutorial site after pages were touched,
// added, deleted and renamed: the four result lists, re-entering changed pages under their old ids
// with their flags, entering new pages, and deleting records by id.
//
// Every page that a test changes gets a known time before the first scan, so the comparison never
// depends on when the copy was made. The records are read back straight from the store, not
// through the project's own lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "support/project_site_fixture.h"

namespace fs = std::filesystem;

namespace {

/// Unix seconds given to the pages before the first scan: small enough that a fraction such as
/// 0.05 reaches the file system exactly.
constexpr double kBase = 100000.0;
/// The same instant as the system's file time (seconds since 1601; TZ is UTC in these tests).
constexpr double kBase1601 = kBase + 11644473600.0;

constexpr char kPage[] = "<html><head><title>Neu</title></head><body><p>Eine neue Seite.</p></body></html>\n";

/// One result entry as the host reads it.
struct Row {
  std::string name;
  std::string id;
  double time = 0.0;
};

/// One record of the file tree as the store holds it.
struct Record {
  std::string name;
  int32_t id = 0;
  double time = 0.0;
  bool hasFile = false;
};

std::string IdText(int32_t id) {
  std::string digits = std::to_string(id);
  return std::string(digits.size() < 8 ? 8 - digits.size() : 0, '0') + digits;
}

std::vector<std::string> NamesOf(const std::vector<Row>& rows) {
  std::vector<std::string> names;
  for (const Row& row : rows) names.push_back(row.name);
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class UpdateScannerTest : public ProjectSiteTest {
 protected:
  void TearDown() override {
    if (scanner_ != nullptr) Project().Project_Free_e(scanner_);
    scanner_ = nullptr;
    ProjectSiteTest::TearDown();
  }

  /// Scans the site copy into the new project "prj"; every page listed gets the time kBase first.
  void ScanSite(std::initializer_list<const char*> pages) {
    for (const char* page : pages) SetSiteFileTime(page, kBase);
    ASSERT_TRUE(MakeProject("prj"));
    int32_t failed = -1;
    ASSERT_GT(ScanProject("prj", SitePath(), "german", &failed), 0);
    ASSERT_EQ(failed, 0);
    before_ = Records();
  }

  /// A new update scanner of "prj" (kept for TearDown); null when the handle gives none.
  ProjectEntry* NewUpdateScanner() {
    ProjectHandle* h = NewHandle("prj");
    if (h == nullptr) return nullptr;
    ProjectEntry* e = Project().Project_AllocUpdateScanner_h(h);
    Project().Project_Free_h(h);
    if (scanner_ != nullptr) Project().Project_Free_e(scanner_);
    scanner_ = e;
    return e;
  }

  /// A new update scanner that has walked the whole site.
  ProjectEntry* WalkedScanner() {
    ProjectEntry* e = NewUpdateScanner();
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return nullptr;
    EXPECT_EQ(Project().Project_Begin_e(e), 1);
    while (Project().Project_Next_e(e) == 1) {
    }
    return e;
  }

  /// The entry the scanner stands on.
  static Row Current(ProjectEntry* e) {
    Row row;
    char name[2048] = {};
    char id[16] = {};
    EXPECT_EQ(Project().Project_ReadName_esi(e, name, sizeof name), 1);
    EXPECT_EQ(Project().Project_ReadID_esi(e, id, sizeof id), 1);
    EXPECT_EQ(Project().Project_ReadTime_ef(e, &row.time), 1);
    row.name = name;
    row.id = id;
    return row;
  }

  /// Selects the mode and reads its whole result.
  static std::vector<Row> Rows(ProjectEntry* e, int32_t mode) {
    std::vector<Row> rows;
    EXPECT_EQ(Project().Project_SetMode_ei(e, mode), 1) << "mode " << mode << ", error " << LastError();
    for (bool more = Project().Project_Begin_e(e) == 1; more; more = Project().Project_Next_e(e) == 1) {
      rows.push_back(Current(e));
    }
    EXPECT_EQ(Project().Project_NumOf_e(e), static_cast<int32_t>(rows.size()));
    return rows;
  }

  /// Calls visit(index, record iterator) for every record of the file tree of "prj" in store order.
  template <class Visit>
  void ForEachRecord(Visit visit) {
    MorunaIterator* node = Moruna_AllocIterator_tps(scratch(), nullptr, "prj");
    ASSERT_NE(node, nullptr);
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(node, nullptr, "ft");
    ASSERT_NE(z, nullptr);
    int32_t index = 0;
    for (bool more = Store().Store_Begin_z(z) == 1; more; more = Store().Store_Next_z(z) == 1) {
      MorunaIterator* record = Store().Store_AllocObjectIterator_zs(z, nullptr);
      ASSERT_NE(record, nullptr);
      char name[2048] = {};
      Store().Store_ReadString_zssi(z, "", name, sizeof name);
      visit(index++, name, record);
      Moruna_Free_t(record);
    }
    Store().Store_Free_z(z);
    Moruna_Free_t(node);
  }

  std::vector<Record> Records() {
    std::vector<Record> records;
    ForEachRecord([&](int32_t, const char* name, MorunaIterator* record) {
      Record r;
      r.name = name;
      Moruna_Read32Bit_tpsi(record, nullptr, "id", &r.id);
      Moruna_ReadFloat_tpsf(record, nullptr, "time", &r.time);
      r.hasFile = Moruna_IsExists_tps(record, nullptr, "file") != 0;
      records.push_back(r);
    });
    return records;
  }

  /// The index of the record whose page is file; -1 for none.
  int32_t RecordOfPage(MorunaIterator* file) {
    int32_t found = -1;
    ForEachRecord([&](int32_t index, const char*, MorunaIterator* record) {
      if (found < 0 && Moruna_IsEqual_tpsitpsi(file, nullptr, nullptr, 0, record, nullptr, "file", 0) == 1) {
        found = index;
      }
    });
    return found;
  }

  /// The record whose page the scanner's store iterator gives; -1 for none (or a null iterator).
  int32_t StoreIteratorRecord(ProjectEntry* e) {
    MorunaIterator* file = Project().Project_AllocStoreIterator_e(e);
    if (file == nullptr) return -1;
    const int32_t index = RecordOfPage(file);
    Moruna_Free_t(file);
    return index;
  }

  /// A flag value below the record named name ("attr/<language>/<flag>"); -1 when it is missing.
  int32_t Flag(const std::string& name, const char* path) {
    int32_t value = -1;
    ForEachRecord([&](int32_t, const char* recordName, MorunaIterator* record) {
      if (name == recordName && Moruna_Read1Bit_tpsi(record, nullptr, path, &value) == 0) value = -1;
    });
    return value;
  }

  /// Sets a flag below the first record named name, making its folders.
  void SetFlag(const std::string& name, const char* language, const char* flag, int32_t value) {
    bool done = false;
    ForEachRecord([&](int32_t, const char* recordName, MorunaIterator* record) {
      if (done || name != recordName) return;
      const std::string folder = std::string("attr/") + language;
      if (Moruna_IsExists_tps(record, nullptr, "attr") == 0) {
        ASSERT_EQ(Moruna_MakeDir_tps(record, nullptr, "attr"), 1);
      }
      ASSERT_EQ(Moruna_MakeDir_tps(record, nullptr, folder.c_str()), 1);
      EXPECT_EQ(Moruna_Make1Bit_tpsi(record, nullptr, (folder + "/" + flag).c_str(), value), 1);
      done = true;
    });
    ASSERT_TRUE(done) << name;
  }

  /// The id that the first scan gave the page.
  int32_t IdBefore(const std::string& name) const {
    for (const Record& r : before_) {
      if (r.name == name) return r.id;
    }
    ADD_FAILURE() << name << " was not scanned";
    return 0;
  }

  int32_t IndexBefore(const std::string& name) const {
    for (size_t k = 0; k < before_.size(); ++k) {
      if (before_[k].name == name) return static_cast<int32_t>(k);
    }
    return -1;
  }

  int32_t MaxIdBefore() const {
    int32_t id = 0;
    for (const Record& r : before_) id = std::max(id, r.id);
    return id;
  }

  std::vector<Record> before_;
  ProjectEntry* scanner_ = nullptr;
};

TEST_F(UpdateScannerTest, SortsSiteChangesIntoNewRemovedChangedAndUnchanged) {
  WriteSiteFile("a.html", kPage);
  // Exactly 0.05 s apart; at these times the two values as seconds since 1601 differ by a hair
  // more than 0.05 in floating point, which must not count as a change.
  SetSiteFileTime("team.html", kBase + 0.02);
  ScanSite({"a.html", "index.html", "kontakt.html", "produkte.html", "impressum.html", "anfahrt.html",
            "werkstatt.html"});

  SetSiteFileTime("index.html", kBase + 0.04);
  SetSiteFileTime("team.html", kBase + 0.07);
  SetSiteFileTime("kontakt.html", kBase + 0.06);
  SetSiteFileTime("produkte.html", kBase + 3600);
  fs::remove(site() / "impressum.html");
  fs::rename(site() / "anfahrt.html", site() / "Anfahrt.html");
  fs::rename(site() / "werkstatt.html", site() / "werkstatt2.html");
  WriteSiteFile("A.html", kPage);
  WriteSiteFile("neu.html", kPage);
  SetSiteFileTime("neu.html", kBase + 7200);
  WriteSiteFile("old[1]/alt.html", kPage);

  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  const int32_t found = Project().Project_NumOf_e(e);

  // New: the site's order (a folder's files by name, then its folders), id 0, the time on disk.
  const std::vector<Row> added = Rows(e, 1);
  EXPECT_EQ(NamesOf(added), (std::vector<std::string>{"A.html", "neu.html", "werkstatt2.html", "old[1]\\alt.html"}));
  for (const Row& row : added) EXPECT_EQ(row.id, "00000000") << row.name;
  ASSERT_EQ(added.size(), 4u);
  EXPECT_NEAR(added[1].time, kBase1601 + 7200, 1e-4);

  // Removed: the store's order with the stored ids and times.
  const std::vector<Row> removed = Rows(e, 2);
  ASSERT_EQ(NamesOf(removed), (std::vector<std::string>{"impressum.html", "werkstatt.html"}));
  for (const Row& row : removed) {
    EXPECT_EQ(row.id, IdText(IdBefore(row.name))) << row.name;
    EXPECT_NEAR(row.time, kBase1601, 1e-4) << row.name;
  }

  // Changed: more than 0.05 s apart; the stored id with the time on disk.
  const std::vector<Row> changed = Rows(e, 3);
  ASSERT_EQ(NamesOf(changed), (std::vector<std::string>{"kontakt.html", "produkte.html"}));
  EXPECT_EQ(changed[0].id, IdText(IdBefore("kontakt.html")));
  EXPECT_NEAR(changed[0].time, kBase1601 + 0.06, 1e-4);
  EXPECT_NEAR(changed[1].time, kBase1601 + 3600, 1e-4);

  // Unchanged: 0.04 and exactly 0.05 apart, and a page renamed only in case under its stored name.
  const std::vector<Row> unchanged = Rows(e, 4);
  const std::vector<std::string> same = NamesOf(unchanged);
  for (const char* name : {"index.html", "team.html", "anfahrt.html", "a.html"}) {
    EXPECT_TRUE(Contains(same, name)) << name;
  }
  for (const char* name : {"kontakt.html", "produkte.html", "Anfahrt.html", "A.html", "impressum.html"}) {
    EXPECT_FALSE(Contains(same, name)) << name;
  }
  for (const Row& row : unchanged) {
    EXPECT_EQ(row.id, IdText(IdBefore(row.name))) << row.name;
    const int32_t index = IndexBefore(row.name);
    ASSERT_GE(index, 0) << row.name;
    EXPECT_EQ(row.time, before_[static_cast<size_t>(index)].time) << row.name;
  }

  // Every file and every record falls into exactly one list.
  EXPECT_EQ(added.size() + changed.size() + unchanged.size(), static_cast<size_t>(found));
  EXPECT_EQ(removed.size() + changed.size() + unchanged.size(), before_.size());
}

TEST_F(UpdateScannerTest, FindsTheRecordOfAnUnchangedPage) {
  ScanSite({"index.html"});
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 4), 1);
  EXPECT_EQ(Project().Project_AllocStoreIterator_e(e), nullptr);  // before Begin: no entry
  int32_t visited = 0;
  for (bool more = Project().Project_Begin_e(e) == 1; more; more = Project().Project_Next_e(e) == 1) {
    const Row row = Current(e);
    EXPECT_EQ(StoreIteratorRecord(e), IndexBefore(row.name)) << row.name;
    ++visited;
  }
  EXPECT_EQ(visited, static_cast<int32_t>(before_.size()));
}

TEST_F(UpdateScannerTest, ReentersAChangedPageUnderItsIdWithItsFlags) {
  ScanSite({"kontakt.html"});
  SetFlag("kontakt.html", "nolag", "hide", 1);
  SetFlag("kontakt.html", "00000002", "publish", 0);
  WriteSiteFile("kontakt.html", kPage);
  SetSiteFileTime("kontakt.html", kBase + 60);
  const int32_t oldIndex = IndexBefore("kontakt.html");
  const int32_t id = IdBefore("kontakt.html");

  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(NamesOf(Rows(e, 3)), std::vector<std::string>{"kontakt.html"});
  ASSERT_EQ(Project().Project_Begin_e(e), 1);

  // Before the page is entered again its only record is the old one.
  EXPECT_EQ(StoreIteratorRecord(e), oldIndex);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before_.size() + 1);
  const Record& added = after.back();
  EXPECT_EQ(added.name, "kontakt.html");
  EXPECT_EQ(added.id, id);
  EXPECT_NEAR(added.time, kBase1601 + 60, 1e-4);
  EXPECT_TRUE(added.hasFile);
  // The id now exists twice; the time picks the new record.
  EXPECT_EQ(StoreIteratorRecord(e), static_cast<int32_t>(before_.size()));

  // Remove deletes the first record of the id: the old one.
  ASSERT_EQ(Project().Project_Remove_e(e), 1) << LastError();
  EXPECT_EQ(Project().Project_NumOf_e(e), 0);
  after = Records();
  ASSERT_EQ(after.size(), before_.size());
  int32_t copies = 0;
  for (size_t k = 0; k < after.size(); ++k) {
    if (after[k].name != "kontakt.html") {
      EXPECT_EQ(after[k].id, before_[k < static_cast<size_t>(oldIndex) ? k : k + 1].id) << after[k].name;
      continue;
    }
    ++copies;
    EXPECT_EQ(after[k].id, id);
    EXPECT_NEAR(after[k].time, kBase1601 + 60, 1e-4);
  }
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(Flag("kontakt.html", "attr/nolag/hide"), 1);
  EXPECT_EQ(Flag("kontakt.html", "attr/00000002/publish"), 0);

  // The next rescan finds nothing changed.
  ProjectEntry* again = WalkedScanner();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Rows(again, 3).empty());
  EXPECT_TRUE(Contains(NamesOf(Rows(again, 4)), "kontakt.html"));
}

TEST_F(UpdateScannerTest, ReentersAnUnchangedPageWithoutTouchingItsFlags) {
  ScanSite({"index.html"});
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 4), 1);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  const Row first = Current(e);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  const std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before_.size() + 1);
  EXPECT_EQ(IdText(after.back().id), first.id);
  EXPECT_EQ(after.back().name, first.name);
}

TEST_F(UpdateScannerTest, EntersNewPagesUnderNewIdsAndRemovesEachByItsOwnId) {
  ScanSite({});
  WriteSiteFile("neu.html", kPage);
  WriteSiteFile("old[1]/alt.html", kPage);
  const int32_t next = MaxIdBefore() + 1;

  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 1), 1);
  ASSERT_EQ(Project().Project_NumOf_e(e), 2);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  EXPECT_EQ(Current(e).id, "00000000");
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  EXPECT_EQ(Current(e).id, IdText(next));
  ASSERT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(Current(e).name, "old[1]\\alt.html");
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();
  EXPECT_EQ(Current(e).id, IdText(next + 1));
  // Modes 1 and 2 give the page of the record appended last.
  EXPECT_EQ(StoreIteratorRecord(e), static_cast<int32_t>(before_.size() + 1));

  std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before_.size() + 2);
  EXPECT_EQ(after[before_.size()].name, "neu.html");
  EXPECT_EQ(after[before_.size()].id, next);
  EXPECT_EQ(after.back().name, "old[1]\\alt.html");
  EXPECT_EQ(after.back().id, next + 1);
  EXPECT_TRUE(after.back().hasFile);

  // Removing the first new page deletes its own record, not the one appended last.
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  ASSERT_EQ(Project().Project_Remove_e(e), 1) << LastError();
  after = Records();
  ASSERT_EQ(after.size(), before_.size() + 1);
  for (size_t k = 0; k < before_.size(); ++k) {
    EXPECT_EQ(after[k].name, before_[k].name);
    EXPECT_EQ(after[k].id, before_[k].id);
  }
  EXPECT_EQ(after.back().name, "old[1]\\alt.html");
  EXPECT_EQ(after.back().id, next + 1);

  // The position already stands on the following entry; Next stays there once.
  EXPECT_EQ(Current(e).name, "old[1]\\alt.html");
  EXPECT_EQ(Project().Project_Next_e(e), 1);
  EXPECT_EQ(Current(e).name, "old[1]\\alt.html");
  EXPECT_EQ(Project().Project_Next_e(e), 0);
}

TEST_F(UpdateScannerTest, LeavesANewPageThatWasNotEnteredAlone) {
  ScanSite({});
  WriteSiteFile("neu.html", kPage);
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 1), 1);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  EXPECT_EQ(Project().Project_Remove_e(e), 1);
  EXPECT_EQ(Project().Project_NumOf_e(e), 1);
  EXPECT_EQ(Records().size(), before_.size());
}

TEST_F(UpdateScannerTest, RemovesEveryGoneRecordInOneLoop) {
  ScanSite({});
  for (const char* page : {"impressum.html", "team.html", "werkstatt.html"}) fs::remove(site() / page);
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 2), 1);
  ASSERT_EQ(Project().Project_NumOf_e(e), 3);

  // Append on a page that is gone enters nothing.
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  EXPECT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1);
  EXPECT_EQ(Records().size(), before_.size());

  std::vector<std::string> visited;
  for (bool more = Project().Project_Begin_e(e) == 1; more; more = Project().Project_Next_e(e) == 1) {
    visited.push_back(Current(e).name);
    ASSERT_EQ(Project().Project_Remove_e(e), 1) << LastError();
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"impressum.html", "team.html", "werkstatt.html"}));
  EXPECT_EQ(Project().Project_NumOf_e(e), 0);

  const std::vector<Record> after = Records();
  ASSERT_EQ(after.size(), before_.size() - 3);
  size_t k = 0;
  for (const Record& r : before_) {
    if (Contains(visited, r.name)) continue;
    EXPECT_EQ(after[k].name, r.name);
    EXPECT_EQ(after[k].id, r.id);
    ++k;
  }
}

TEST_F(UpdateScannerTest, RebuildsOnlyOnAModeChangeAndFromTheRecordsFirstLoaded) {
  ScanSite({});
  fs::remove(site() / "impressum.html");
  WriteSiteFile("neu.html", kPage);
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);

  ASSERT_EQ(NamesOf(Rows(e, 2)), std::vector<std::string>{"impressum.html"});
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  ASSERT_EQ(Project().Project_Remove_e(e), 1);

  ASSERT_EQ(NamesOf(Rows(e, 1)), std::vector<std::string>{"neu.html"});
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  ASSERT_EQ(Project().Project_Append_ess(e, nullptr, nullptr), 1) << LastError();

  // The same mode again keeps the list; the position goes to its end.
  ASSERT_EQ(Project().Project_SetMode_ei(e, 1), 1);
  char name[64];
  EXPECT_EQ(Project().Project_ReadName_esi(e, name, sizeof name), 0);
  EXPECT_EQ(Project().Project_NumOf_e(e), 1);

  // 1, 3, 1: rebuilt from the records as first loaded, so the page just entered is still new,
  // and the record removed stays out of the removed list.
  EXPECT_TRUE(Rows(e, 3).empty());
  EXPECT_FALSE(Contains(NamesOf(Rows(e, 4)), "neu.html"));
  EXPECT_EQ(NamesOf(Rows(e, 1)), std::vector<std::string>{"neu.html"});
  EXPECT_TRUE(Rows(e, 2).empty());
  // A mode outside 1 to 4 changes nothing.
  ASSERT_EQ(Project().Project_SetMode_ei(e, 7), 1);
  EXPECT_EQ(NamesOf(Rows(e, 1)), std::vector<std::string>{"neu.html"});
}

TEST_F(UpdateScannerTest, MatchesNamesExactlyFirstAndByCaseOnlyWhenUnambiguous) {
  WriteSiteFile("a.html", kPage);
  WriteSiteFile("x.html", kPage);
  ScanSite({"a.html", "x.html", "index.html"});
  WriteSiteFile("A.html", kPage);                               // a second file beside a.html
  fs::rename(site() / "index.html", site() / "INDEX.html");     // renamed only in case
  fs::rename(site() / "x.html", site() / "X.html");             // two candidates for x.html
  WriteSiteFile("x.HTML", kPage);

  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  const std::vector<std::string> added = NamesOf(Rows(e, 1));
  EXPECT_EQ(added, (std::vector<std::string>{"A.html", "X.html", "x.HTML"}));
  EXPECT_EQ(NamesOf(Rows(e, 2)), std::vector<std::string>{"x.html"});
  const std::vector<std::string> same = NamesOf(Rows(e, 4));
  EXPECT_TRUE(Contains(same, "a.html"));
  EXPECT_TRUE(Contains(same, "index.html"));
  EXPECT_TRUE(Rows(e, 3).empty());
}

TEST_F(UpdateScannerTest, SkipsRecordsWithoutIdOrTime) {
  ScanSite({});
  MorunaIterator* node = Moruna_AllocIterator_tps(scratch(), nullptr, "prj");
  ASSERT_NE(node, nullptr);
  StoreSequencer* z = Store().Store_AllocAppendSequencer_tps(node, nullptr, "ft");
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Store().Store_Begin_z(z), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(z, "", "kaputt.html"), 1);
  Store().Store_Free_z(z);
  Moruna_Free_t(node);

  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(Rows(e, 2).empty());
  EXPECT_EQ(Rows(e, 4).size(), before_.size());
  EXPECT_NE(Protocol().find("kaputt.html"), std::string::npos) << Protocol();
  EXPECT_NE(Protocol().find("without id or time"), std::string::npos) << Protocol();
}

TEST_F(UpdateScannerTest, RefusesModesUntilTheWalkIsComplete) {
  ScanSite({});
  fs::remove(site() / "impressum.html");
  ProjectEntry* e = NewUpdateScanner();
  ASSERT_NE(e, nullptr);
  char id[16];
  EXPECT_EQ(Project().Project_ReadID_esi(e, id, sizeof id), 0);  // mode 0
  EXPECT_EQ(Project().Project_SetMode_ei(e, 2), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);  // the root only; its folders are still queued
  EXPECT_EQ(Project().Project_SetMode_ei(e, 2), 0);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  // Remove has nothing to work on in mode 0.
  EXPECT_EQ(Project().Project_Remove_e(e), 1);
  EXPECT_EQ(Records().size(), before_.size());
  while (Project().Project_Next_e(e) == 1) {
  }
  EXPECT_EQ(NamesOf(Rows(e, 2)), std::vector<std::string>{"impressum.html"});
}

TEST_F(UpdateScannerTest, ChecksTheCallersBuffers) {
  ScanSite({});
  fs::remove(site() / "impressum.html");  // 14 characters
  ProjectEntry* e = WalkedScanner();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(Project().Project_SetMode_ei(e, 2), 1);
  ASSERT_EQ(Project().Project_Begin_e(e), 1);
  struct BufferRow {
    bool id;
    int32_t size;
    int32_t result;
    int32_t error;
  };
  const BufferRow rows[] = {
      {true, 15, 0, PROJECT_ERR_BUFFER}, {true, 16, 1, PROJECT_OK},  {false, 14, 0, PROJECT_ERR_BUFFER},
      {false, 15, 1, PROJECT_OK},        {false, 1, 0, PROJECT_ERR_BUFFER},
  };
  for (const BufferRow& row : rows) {
    char buffer[64] = {};
    const int32_t result = row.id ? Project().Project_ReadID_esi(e, buffer, row.size)
                                  : Project().Project_ReadName_esi(e, buffer, row.size);
    EXPECT_EQ(result, row.result) << (row.id ? "id " : "name ") << row.size;
    EXPECT_EQ(LastError(), row.error) << (row.id ? "id " : "name ") << row.size;
  }
  char buffer[64] = {};
  EXPECT_EQ(Project().Project_ReadString_esi(e, buffer, sizeof buffer), 0);
}

TEST_F(UpdateScannerTest, HandleMakesItOnlyForAScannedProjectWithTheStoredPath) {
  ASSERT_TRUE(MakeProject("prj"));
  ProjectHandle* h = NewHandle("prj");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Project().Project_AllocUpdateScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), PROJECT_OK);
  Project().Project_Free_h(h);

  ASSERT_GT(ScanProject("prj", SitePath()), 0);
  h = NewHandle("prj");
  ASSERT_NE(h, nullptr);
  Project().Project_SetScanPath_hs(h, "\\nowhere\\at\\all");
  scanner_ = Project().Project_AllocUpdateScanner_h(h);
  Project().Project_Free_h(h);
  ASSERT_NE(scanner_, nullptr);
  EXPECT_EQ(Project().Project_Begin_e(scanner_), 1) << LastError();
}

}  // namespace
