// project_handle_test.cpp — project handles as a host drives them over a real site: the scan
// settings, when the scanner and the update scanner may be made, what they leave in the project
// node, and several handles on one node.
#include <cstdint>
#include <string>

#include "support/project_site_fixture.h"

namespace {

class ProjectHandleTest : public ProjectSiteTest {
 protected:
  void TearDown() override {
    for (ProjectHandle*& h : handles_) {
      if (h != nullptr) Project().Project_Free_h(h);
      h = nullptr;
    }
    ProjectSiteTest::TearDown();
  }

  /// A project node "p" and a handle on it, freed by the fixture.
  ProjectHandle* NewProjectHandle() {
    if (Moruna_IsExists_tps(scratch(), nullptr, "p") == 0) {
      EXPECT_TRUE(MakeProject("p"));
    }
    return Keep(NewHandle("p"));
  }
  /// Another handle on "p", freed by the fixture.
  ProjectHandle* Keep(ProjectHandle* h) {
    EXPECT_NE(h, nullptr);
    for (ProjectHandle*& kept : handles_) {
      if (kept == nullptr) {
        kept = h;
        return h;
      }
    }
    ADD_FAILURE() << "too many handles kept";
    return h;
  }
  /// Frees a handle that Keep holds before the test ends.
  void Release(ProjectHandle* h) {
    for (ProjectHandle*& kept : handles_) {
      if (kept == h) kept = nullptr;
    }
    Project().Project_Free_h(h);
  }

  bool Has(const char* member) const {
    return Moruna_IsExists_tps(scratch(), nullptr, (std::string("p/") + member).c_str()) != 0;
  }
  /// A string member of "p", or "<missing>".
  std::string Member(const char* member) const {
    char text[1024] = "";
    if (Moruna_ReadString_tpssi(scratch(), nullptr, (std::string("p/") + member).c_str(), text, sizeof text) == 0) {
      return "<missing>";
    }
    return text;
  }

  /// Walks the update scanner's folder pass; true when the walk could begin.
  static bool WalkFolders(ProjectEntry* scanner) {
    if (Project().Project_Begin_e(scanner) != 1) return false;
    while (Project().Project_Next_e(scanner) == 1) {
    }
    return true;
  }
  /// The number of results of the update scanner in a mode.
  static int32_t Results(ProjectEntry* updater, int32_t mode) {
    EXPECT_EQ(Project().Project_SetMode_ei(updater, mode), 1) << mode;
    return Project().Project_NumOf_e(updater);
  }

  /// Leaves a last error that is not 0: a scanner asked for without any setting.
  void SpoilLastError() {
    ASSERT_TRUE(MakeProject("spoil"));
    ProjectHandle* h = NewHandle("spoil");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
    Project().Project_Free_h(h);  // sets 0, so the refusal comes last
    EXPECT_EQ(Project().Project_AllocScanner_h(nullptr), nullptr);
    ASSERT_NE(LastError(), 0);
    ASSERT_EQ(Moruna_Remove_tpsi(scratch(), nullptr, "spoil", 1), 1);
  }

 private:
  static constexpr int kMaxHandles = 4;
  ProjectHandle* handles_[kMaxHandles] = {};
};

TEST_F(ProjectHandleTest, SettersKeepTheTextAndClearTheLastError) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  using Setter = int32_t (*)(ProjectHandle*, const char*);
  struct Row {
    const char* name;
    Setter set;
  };
  const Row rows[] = {
      {"SetScanPath", [](ProjectHandle* h, const char* t) { return Project().Project_SetScanPath_hs(h, t); }},
      {"SetSourceLanguage",
       [](ProjectHandle* h, const char* t) { return Project().Project_SetSourceLanguage_hs(h, t); }},
      {"SetDestinationLanguage",
       [](ProjectHandle* h, const char* t) { return Project().Project_SetDestinationLanguage_hs(h, t); }},
      {"SetDescription", [](ProjectHandle* h, const char* t) { return Project().Project_SetDescription_hs(h, t); }},
      {"SetDestinationPath",
       [](ProjectHandle* h, const char* t) { return Project().Project_SetDestinationPath_hs(h, t); }},
  };
  for (const Row& row : rows) {
    for (const char* text : {"c:\\site", "", static_cast<const char*>(nullptr)}) {
      SpoilLastError();
      EXPECT_EQ(row.set(h, text), 1) << row.name << " " << (text != nullptr ? text : "(null)");
      EXPECT_EQ(LastError(), 0) << row.name;
    }
  }
  // Settings stay with the handle: the node gets nothing until a scanner is made.
  for (const char* member : {"scanpath", "language", "lg", "ft", "idcnt"}) EXPECT_FALSE(Has(member)) << member;
}

TEST_F(ProjectHandleTest, ScannerNeedsScanPathAndSourceLanguage) {
  struct Row {
    const char* scanPath;  // null: never set
    const char* language;
    bool unsetScanPath;  // set, then unset with null
    bool unsetLanguage;
  };
  const Row rows[] = {
      {nullptr, nullptr, false, false},
      {"\\site", nullptr, false, false},
      {nullptr, "german", false, false},
      {"\\site", "german", true, false},
      {"\\site", "german", false, true},
  };
  for (const Row& row : rows) {
    ProjectHandle* h = NewProjectHandle();
    ASSERT_NE(h, nullptr);
    if (row.scanPath != nullptr) {
      ASSERT_EQ(Project().Project_SetScanPath_hs(h, row.scanPath), 1);
    }
    if (row.language != nullptr) {
      ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, row.language), 1);
    }
    if (row.unsetScanPath) {
      ASSERT_EQ(Project().Project_SetScanPath_hs(h, nullptr), 1);
    }
    if (row.unsetLanguage) {
      ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, nullptr), 1);
    }
    const std::string what = std::string(row.scanPath ? "path " : "") + (row.language ? "language " : "") +
                             (row.unsetScanPath ? "path unset " : "") + (row.unsetLanguage ? "language unset" : "");
    ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
    EXPECT_EQ(scanner, nullptr) << what;
    EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED) << what;
    if (scanner != nullptr) Project().Project_Free_e(scanner);
    // A refused scanner leaves the project as new.
    for (const char* member : {"scanpath", "language", "lg"}) EXPECT_FALSE(Has(member)) << what << member;
    Release(h);
  }
}

TEST_F(ProjectHandleTest, ScannerWritesTheSettingsAndMakesTheLanguages) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  // An old "language" is written over; "scanpath" is made.
  ASSERT_EQ(Moruna_MakeString_tpss(scratch(), nullptr, "p/language", "old"), 1);
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, "german"), 1);
  // Texts the scan does not use are only kept.
  ASSERT_EQ(Project().Project_SetDestinationLanguage_hs(h, "english"), 1);
  ASSERT_EQ(Project().Project_SetDescription_hs(h, "the tutorial"), 1);
  ASSERT_EQ(Project().Project_SetDestinationPath_hs(h, "\\out"), 1);

  ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Member("scanpath"), SitePath());
  EXPECT_EQ(Member("language"), "german");
  EXPECT_NE(Moruna_IsEqual_tpsiys(scratch(), nullptr, "p/lg", 0, nullptr, STORE_TYPE_NAME), 0);
  EXPECT_FALSE(Has("ft"));
  for (const char* member : {"english", "the tutorial", "\\out"}) {
    EXPECT_EQ(Moruna_IsExists_tps(scratch(), nullptr, member), 0) << member;
  }
  Project().Project_Free_e(scanner);

  // "lg" exists now: the second scanner is refused, by this handle and by a new one.
  EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  ProjectHandle* other = Keep(NewHandle("p"));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(other, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(other, "french"), 1);
  EXPECT_EQ(Project().Project_AllocScanner_h(other), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  EXPECT_EQ(Member("language"), "german");
}

TEST_F(ProjectHandleTest, EmptyScanPathCountsAsSet) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, ""), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, ""), 1);
  ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Member("scanpath"), "");
  EXPECT_EQ(Member("language"), "");
  EXPECT_TRUE(Has("lg"));
  Project().Project_Free_e(scanner);
}

TEST_F(ProjectHandleTest, SettingThatCannotBeStoredFails) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  // A folder under the setting's name can be neither written nor replaced.
  ASSERT_EQ(Moruna_MakeDir_tps(scratch(), nullptr, "p/scanpath"), 1);
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, "german"), 1);
  EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_CREATE);
  EXPECT_EQ(Member("scanpath"), "<missing>");
}

TEST_F(ProjectHandleTest, UpdateScannerOnlyAfterTheScanner) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, "german"), 1);
  SpoilLastError();
  EXPECT_EQ(Project().Project_AllocUpdateScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_FALSE(Has("lg"));
}

TEST_F(ProjectHandleTest, UpdateScannerUsesTheStoredSettings) {
  ASSERT_TRUE(MakeProject("p"));
  const int32_t entered = ScanProject("p", SitePath());
  ASSERT_GT(entered, 0);

  // The handle's own scan path names a folder that does not exist; the stored one is used.
  ProjectHandle* h = Keep(NewHandle("p"));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, SitePath("no such folder").c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, "english"), 1);
  ProjectEntry* updater = Project().Project_AllocUpdateScanner_h(h);
  ASSERT_NE(updater, nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_TRUE(WalkFolders(updater));
  EXPECT_EQ(Results(updater, 1), 0);        // nothing new
  EXPECT_EQ(Results(updater, 2), 0);        // nothing removed
  EXPECT_EQ(Results(updater, 4), entered);  // every file as it was
  Project().Project_Free_e(updater);
  EXPECT_EQ(Member("scanpath"), SitePath());
  EXPECT_EQ(Member("language"), "german");
}

TEST_F(ProjectHandleTest, ListsBeforeTheFirstScan) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  using Factory = ProjectEntry* (*)(ProjectHandle*);
  struct Row {
    const char* name;
    Factory make;
  };
  const Row rows[] = {
      {"FileTreeReader", [](ProjectHandle* h) { return Project().Project_AllocFileTreeReader_h(h); }},
      {"FileListReader", [](ProjectHandle* h) { return Project().Project_AllocFileListReader_h(h); }},
      {"FileListModifier", [](ProjectHandle* h) { return Project().Project_AllocFileListModifier_h(h); }},
      {"DestinationLanguagesReader",
       [](ProjectHandle* h) { return Project().Project_AllocDestinationLanguagesReader_h(h); }},
      {"DestinationLanguagesModifier",
       [](ProjectHandle* h) { return Project().Project_AllocDestinationLanguagesModifier_h(h); }},
      {"DestinationLanguagesAppend",
       [](ProjectHandle* h) { return Project().Project_AllocDestinationLanguagesAppend_h(h); }},
  };
  // No "ft" and no "lg": nothing to walk, and no error either.
  for (const Row& row : rows) {
    SpoilLastError();
    EXPECT_EQ(row.make(h), nullptr) << row.name;
    EXPECT_EQ(LastError(), 0) << row.name;
  }

  // After the scanner is made, "lg" exists but "ft" only comes with the first file entered.
  ASSERT_EQ(Project().Project_SetScanPath_hs(h, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(h, "german"), 1);
  ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
  ASSERT_NE(scanner, nullptr);
  Project().Project_Free_e(scanner);
  for (const Row& row : rows) {
    ProjectEntry* e = row.make(h);
    const bool overLanguages = std::string(row.name).find("Languages") != std::string::npos;
    EXPECT_EQ(e != nullptr, overLanguages) << row.name;
    EXPECT_EQ(LastError(), 0) << row.name;
    if (e == nullptr) continue;
    // The languages are still empty (Begin on the appender would add one).
    if (std::string(row.name) != "DestinationLanguagesAppend") {
      EXPECT_EQ(Project().Project_Begin_e(e), 0) << row.name << " has no first entry";
    }
    Project().Project_Free_e(e);
  }
}

TEST_F(ProjectHandleTest, ListsOfAScannedProject) {
  ASSERT_TRUE(MakeProject("p"));
  const int32_t entered = ScanProject("p", SitePath());
  ASSERT_GT(entered, 0);
  ProjectHandle* h = Keep(NewHandle("p"));
  ASSERT_NE(h, nullptr);

  ProjectEntry* append = Project().Project_AllocDestinationLanguagesAppend_h(h);
  ASSERT_NE(append, nullptr);
  // A language is added as an empty entry (Begin on a new appender), then named (Append).
  EXPECT_EQ(Project().Project_Begin_e(append), 1);
  EXPECT_EQ(Project().Project_Append_ess(append, "044", "english"), 1);
  Project().Project_Free_e(append);

  using Factory = ProjectEntry* (*)(ProjectHandle*);
  struct Row {
    const char* name;
    Factory make;
    int32_t entries;
  };
  const Row rows[] = {
      {"FileTreeReader", [](ProjectHandle* h) { return Project().Project_AllocFileTreeReader_h(h); }, entered},
      {"FileListReader", [](ProjectHandle* h) { return Project().Project_AllocFileListReader_h(h); }, entered},
      {"FileListModifier", [](ProjectHandle* h) { return Project().Project_AllocFileListModifier_h(h); }, entered},
      {"DestinationLanguagesReader",
       [](ProjectHandle* h) { return Project().Project_AllocDestinationLanguagesReader_h(h); }, 1},
      {"DestinationLanguagesModifier",
       [](ProjectHandle* h) { return Project().Project_AllocDestinationLanguagesModifier_h(h); }, 1},
  };
  for (const Row& row : rows) {
    ProjectEntry* e = row.make(h);
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_EQ(LastError(), 0) << row.name;
    // A store list counts the level its cursor stands in.
    EXPECT_EQ(Project().Project_Begin_e(e), 1) << row.name;
    EXPECT_EQ(Project().Project_NumOf_e(e), row.entries) << row.name;
    Project().Project_Free_e(e);
  }
  // The lists belong to the project, not to the handle: one made before the handle goes keeps
  // working after it.
  ProjectEntry* reader = Project().Project_AllocFileListReader_h(h);
  ASSERT_NE(reader, nullptr);
  Release(h);
  EXPECT_EQ(Project().Project_Begin_e(reader), 1);
  EXPECT_EQ(Project().Project_NumOf_e(reader), entered);
  Project().Project_Free_e(reader);
}

TEST_F(ProjectHandleTest, TwoHandlesOnOneNodeBothWork) {
  ProjectHandle* first = NewProjectHandle();
  ASSERT_NE(first, nullptr);
  // The second handle brings the node a new iterator; the first goes on through it.
  ProjectHandle* second = Keep(NewHandle("p"));
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(first, SitePath().c_str()), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(first, "german"), 1);
  ProjectEntry* scanner = Project().Project_AllocScanner_h(first);
  ASSERT_NE(scanner, nullptr);
  Project().Project_Free_e(scanner);
  EXPECT_EQ(Member("scanpath"), SitePath());

  // The second sees what the first did, without any setting of its own.
  EXPECT_EQ(Project().Project_AllocScanner_h(second), nullptr);
  EXPECT_EQ(LastError(), PROJECT_ERR_NOT_SUPPORTED);
  ProjectEntry* updater = Project().Project_AllocUpdateScanner_h(second);
  EXPECT_NE(updater, nullptr);
  EXPECT_EQ(LastError(), 0);
  Project().Project_Free_e(updater);

  // A third handle, freed at once, leaves both working.
  ProjectHandle* third = NewHandle("p");
  ASSERT_NE(third, nullptr);
  Project().Project_Free_h(third);
  for (ProjectHandle* h : {first, second}) {
    ProjectEntry* languages = Project().Project_AllocDestinationLanguagesReader_h(h);
    EXPECT_NE(languages, nullptr);
    EXPECT_EQ(LastError(), 0);
    if (languages != nullptr) Project().Project_Free_e(languages);
  }
}

TEST_F(ProjectHandleTest, HandleOnACopiedProjectWorksOnTheCopy) {
  ProjectHandle* h = NewProjectHandle();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(scratch(), nullptr, "p", scratch(), nullptr, "copy", 0, 0, 1), 1);
  ProjectHandle* copy = Keep(NewHandle("copy"));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Project().Project_SetScanPath_hs(copy, "\\copy"), 1);
  ASSERT_EQ(Project().Project_SetSourceLanguage_hs(copy, "german"), 1);
  ProjectEntry* scanner = Project().Project_AllocScanner_h(copy);
  ASSERT_NE(scanner, nullptr);
  Project().Project_Free_e(scanner);
  EXPECT_TRUE(Moruna_IsExists_tps(scratch(), nullptr, "copy/lg"));
  EXPECT_EQ(Member("scanpath"), "<missing>");  // the original is untouched
  EXPECT_FALSE(Has("lg"));
  EXPECT_EQ(Project().Project_AllocUpdateScanner_h(h), nullptr);
}

}  // namespace
