// scanner_test.cpp — the scanner over copies of the tutorial site: the two passes a host drives,
// the file records it writes, the paths it refuses and the entries it leaves out.
//
// The records are read back through the object store's own sequencers on "ft", so what is checked
// is what a saved project would hold.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/project_site_fixture.h"

namespace fs = std::filesystem;

namespace {

/// One file record of a project's file tree as the store holds it.
struct Record {
  std::string name;
  double time = -1.0;
  int32_t id = -1;
  bool hasPage = false;
};

/// The pages of the tutorial site in the order the scanner finds them: the site folder's files in
/// name order (case ignored), then the folders level by level ("bilder" holds no page).
const std::vector<std::string> kTutorialPages = {
    "anfahrt.html", "angebote.php", "impressum.html", "index.html",   "kontakt.html",  "mobil.wml",
    "produkte.html", "rechner.html", "team.html",     "termine.jsp", "werkstatt.html", "js\\hinweise.js",
};

/// Seconds since 1601 of a time given in seconds since 1970 (the tests run with TZ=UTC).
double Since1601(double unixSeconds) { return unixSeconds + 11644473600.0; }

class ScannerTest : public ProjectSiteTest {
 protected:
  /// A scanner for a new project `name` over scanPath (null when it cannot be made).
  ProjectEntry* NewScanner(const char* name, const std::string& scanPath) {
    if (!MakeProject(name)) return nullptr;
    ProjectHandle* h = NewHandle(name);
    if (h == nullptr) return nullptr;
    Project().Project_SetScanPath_hs(h, scanPath.c_str());
    Project().Project_SetSourceLanguage_hs(h, "german");
    ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
    Project().Project_Free_h(h);
    return scanner;
  }

  /// Runs the folder pass to its end; the number of folders that Next scanned.
  int32_t WalkFolders(ProjectEntry* scanner) {
    int32_t folders = 0;
    while (Project().Project_Next_e(scanner) == 1) ++folders;
    return folders;
  }

  /// The scanner's ReadString / ReadName as text ("<false>" when the operation answers false).
  static std::string ReadString(ProjectEntry* e) {
    char buffer[2048];
    return Project().Project_ReadString_esi(e, buffer, sizeof buffer) == 1 ? std::string(buffer) : "<false>";
  }
  static std::string ReadName(ProjectEntry* e) {
    char buffer[2048];
    return Project().Project_ReadName_esi(e, buffer, sizeof buffer) == 1 ? std::string(buffer) : "<false>";
  }

  /// Every record of the project's file tree, in the store's order.
  std::vector<Record> Records(const char* project) {
    std::vector<Record> records;
    const std::string tree = std::string(project) + "/ft";
    StoreSequencer* z = Store().Store_AllocReadSequencer_tps(scratch(), nullptr, tree.c_str());
    if (z == nullptr) return records;
    for (bool more = Store().Store_Begin_z(z) == 1; more; more = Store().Store_Next_z(z) == 1) {
      Record record;
      char name[2048];
      if (Store().Store_ReadString_zssi(z, "", name, sizeof name) == 1) record.name = name;
      if (MorunaIterator* time = Store().Store_AllocObjectIterator_zs(z, "time")) {
        Moruna_ReadFloat_tpsf(time, nullptr, nullptr, &record.time);
        Moruna_Free_t(time);
      }
      if (MorunaIterator* id = Store().Store_AllocObjectIterator_zs(z, "id")) {
        Moruna_Read32Bit_tpsi(id, nullptr, nullptr, &record.id);
        Moruna_Free_t(id);
      }
      if (MorunaIterator* page = Store().Store_AllocObjectIterator_zs(z, "file")) {
        record.hasPage = true;
        Moruna_Free_t(page);
      }
      records.push_back(record);
    }
    Store().Store_Free_z(z);
    return records;
  }

  /// The names of the records, in order.
  std::vector<std::string> RecordNames(const char* project) {
    std::vector<std::string> names;
    for (const Record& record : Records(project)) names.push_back(record.name);
    return names;
  }

  /// The project's id counter "idcnt" (-1 when missing).
  int32_t IdCounter(const char* project) {
    int32_t value = -1;
    const std::string member = std::string(project) + "/idcnt";
    Moruna_Read32Bit_tpsi(scratch(), nullptr, member.c_str(), &value);
    return value;
  }

  /// An empty folder below the temporary folder, outside the site copy; its system-form path.
  std::string EmptyFolder(const std::string& name) {
    const fs::path folder = site().parent_path() / name;
    fs::create_directories(folder);
    std::string text = folder.string();
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  }

  /// Adds a configured data type whose only suffix has no reader.
  static void AddTypeWithoutReader(const char* group, const char* suffix) {
    const std::string path = std::string("datatypes/") + group;
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, path.c_str()), 1);
    MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, (path + "/suffix").c_str(), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Moruna_MakeTypeString_tpsys(list, nullptr, ".", nullptr, suffix), 1);
    Moruna_Free_t(list);
  }
  static void RemoveType(const char* group) {
    Moruna_Remove_tpsi(nullptr, nullptr, (std::string("datatypes/") + group).c_str(), 1);
  }
};

// ---------------------------------------------------------------------------------------------
// The two passes
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, FolderPassReportsEachFolderAndTheFilesFoundSoFar) {
  ProjectEntry* scanner = NewScanner("p", SitePath());
  ASSERT_NE(scanner, nullptr);

  struct Step {
    const char* folderText;  // ReadString in the folder pass
    const char* folderName;  // ReadName in the folder pass
    int32_t found;           // NumOf after the step
  };
  // The root first (its folder text is empty), then one folder per Next, in name order.
  const Step steps[] = {{"", "", 11}, {"\\bilder", "bilder", 11}, {"\\js", "js", 12}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const int32_t moved = i == 0 ? Project().Project_Begin_e(scanner) : Project().Project_Next_e(scanner);
    ASSERT_EQ(moved, 1) << LastError();
    EXPECT_EQ(ReadString(scanner), steps[i].folderText);
    EXPECT_EQ(ReadName(scanner), steps[i].folderName);
    EXPECT_EQ(Project().Project_NumOf_e(scanner), steps[i].found);
  }
  EXPECT_EQ(Project().Project_Next_e(scanner), 0);
  EXPECT_EQ(LastError(), 0);

  // The second pass: the total, and every file with its name and full path.
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_NumOf_e(scanner), 12);
  size_t index = 0;
  for (bool more = true; more; more = Project().Project_Next_e(scanner) == 1, ++index) {
    ASSERT_LT(index, kTutorialPages.size());
    const std::string& relative = kTutorialPages[index];
    EXPECT_EQ(ReadName(scanner), relative.substr(relative.rfind('\\') + 1));
    EXPECT_EQ(ReadString(scanner), SitePath() + "\\" + relative);
    double time = 0.0;
    EXPECT_EQ(Project().Project_ReadTime_ef(scanner, &time), 1);
    EXPECT_GT(time, Since1601(0.0));
    EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << relative << " error " << LastError();
  }
  EXPECT_EQ(index, kTutorialPages.size());
  // After the end the second pass can start again from the first file.
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(ReadName(scanner), "anfahrt.html");
  Project().Project_Free_e(scanner);
}

TEST_F(ScannerTest, RecordsHoldNameTimeIdAndPageInWalkOrder) {
  SetSiteFileTime("index.html", 1000000000.5);
  SetSiteFileTime("js/hinweise.js", 1234567890.0);
  ASSERT_TRUE(MakeProject("p"));
  int32_t failed = -1;
  ASSERT_EQ(ScanProject("p", SitePath(), "german", &failed), 12);
  EXPECT_EQ(failed, 0);

  const std::vector<Record> records = Records("p");
  ASSERT_EQ(records.size(), kTutorialPages.size());
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(kTutorialPages[i]);
    EXPECT_EQ(records[i].name, kTutorialPages[i]);
    EXPECT_EQ(records[i].id, static_cast<int32_t>(i + 1));
    EXPECT_TRUE(records[i].hasPage);
    EXPECT_GT(records[i].time, Since1601(0.0));
  }
  EXPECT_NEAR(records[3].time, Since1601(1000000000.5), 1e-6);
  EXPECT_NEAR(records[11].time, Since1601(1234567890.0), 1e-6);
  EXPECT_EQ(IdCounter("p"), 13);

  // The project keeps what the scan was made from.
  char text[2048];
  ASSERT_EQ(Moruna_ReadString_tpssi(scratch(), nullptr, "p/scanpath", text, sizeof text), 1);
  EXPECT_EQ(std::string(text), SitePath());
  ASSERT_EQ(Moruna_ReadString_tpssi(scratch(), nullptr, "p/language", text, sizeof text), 1);
  EXPECT_STREQ(text, "german");
}

TEST_F(ScannerTest, FilesComeInNameOrderIgnoringCaseAndFoldersLevelByLevel) {
  const std::string root = EmptyFolder("order");
  const fs::path host = site().parent_path() / "order";
  for (const char* file : {"B.htm", "a.htm", "c/d.htm", "c/e/f.htm", "D/g.htm", "b2.html"}) {
    fs::create_directories((host / file).parent_path());
    std::ofstream(host / file) << "<html><body><p>Text</p></body></html>";
  }
  ProjectEntry* scanner = NewScanner("p", root);
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  std::vector<std::string> folders;
  while (Project().Project_Next_e(scanner) == 1) folders.push_back(ReadString(scanner));
  EXPECT_EQ(folders, (std::vector<std::string>{"\\c", "\\D", "\\c\\e"}));
  for (bool more = Project().Project_Begin_e(scanner) == 1; more; more = Project().Project_Next_e(scanner) == 1) {
    EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();
  }
  Project().Project_Free_e(scanner);
  EXPECT_EQ(RecordNames("p"),
            (std::vector<std::string>{"a.htm", "B.htm", "b2.html", "c\\d.htm", "D\\g.htm", "c\\e\\f.htm"}));
}

TEST_F(ScannerTest, ScanPathWithTrailingSeparatorGivesTheSameNames) {
  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", SitePath() + "\\"), 12);
  EXPECT_EQ(RecordNames("p"), kTutorialPages);
}

// ---------------------------------------------------------------------------------------------
// What the scan path may be
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, ScanPathNamingOneFileGivesOneRecordWithTheBareName) {
  ProjectEntry* scanner = NewScanner("p", SitePath("index.html"));
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_NumOf_e(scanner), 1);
  EXPECT_EQ(Project().Project_Next_e(scanner), 0);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(ReadName(scanner), "index.html");
  // The full path of a scan path that is a file is the scan path itself.
  EXPECT_EQ(ReadString(scanner), SitePath("index.html"));
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();
  Project().Project_Free_e(scanner);

  const std::vector<Record> records = Records("p");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "index.html");
  EXPECT_EQ(records[0].id, 1);
  EXPECT_TRUE(records[0].hasPage);
}

TEST_F(ScannerTest, RefusedScanPathsGiveTheirErrorAndNameThePath) {
  struct Row {
    const char* relative;  // below the site copy
    int32_t error;
  };
  const Row rows[] = {
      {"nothing-here", 4},     // missing
      {"nothing/below", 4},    // missing folder on the way
      {"stil.css", 7},         // a file no pattern matches
      {"bilder/logo.png", 7},  // the same below a folder
      {"pipe.html", 7},        // a pipe whose name matches: reading it would block
  };
  ASSERT_EQ(mkfifo((site() / "pipe.html").c_str(), 0644), 0);
  int32_t n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.relative);
    const std::string project = "p" + std::to_string(n++);
    ProjectEntry* scanner = NewScanner(project.c_str(), SitePath(row.relative));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(Project().Project_Begin_e(scanner), 0);
    EXPECT_EQ(LastError(), row.error);
    EXPECT_EQ(ReadString(scanner), SitePath(row.relative));
    // The scanner is finished: nothing moves any more.
    EXPECT_EQ(Project().Project_Begin_e(scanner), 0);
    EXPECT_EQ(Project().Project_Next_e(scanner), 0);
    EXPECT_EQ(Project().Project_NumOf_e(scanner), 0);
    Project().Project_Free_e(scanner);
    EXPECT_TRUE(RecordNames(project.c_str()).empty());
  }
}

TEST_F(ScannerTest, EmptyFolderScansButHasNoSecondPass) {
  ProjectEntry* scanner = NewScanner("p", EmptyFolder("empty"));
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_Next_e(scanner), 0);
  EXPECT_EQ(Project().Project_NumOf_e(scanner), 0);
  EXPECT_EQ(Project().Project_Begin_e(scanner), 0);
  EXPECT_EQ(LastError(), 0);
  // Finished now: a further Begin stays false, and Append enters nothing.
  EXPECT_EQ(Project().Project_Begin_e(scanner), 0);
  Project().Project_Free_e(scanner);
  EXPECT_TRUE(RecordNames("p").empty());
}

TEST_F(ScannerTest, NextBeforeBeginFinishesTheScanner) {
  ProjectEntry* scanner = NewScanner("p", SitePath());
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(Project().Project_Next_e(scanner), 0);
  EXPECT_EQ(Project().Project_Begin_e(scanner), 0);
  EXPECT_EQ(Project().Project_Next_e(scanner), 0);
  EXPECT_EQ(Project().Project_NumOf_e(scanner), 0);
  // Nothing to read in a finished scanner.
  char buffer[64];
  EXPECT_EQ(Project().Project_ReadName_esi(scanner, buffer, sizeof buffer), 0);
  EXPECT_EQ(ReadString(scanner), "");
  Project().Project_Free_e(scanner);
}

TEST_F(ScannerTest, SmallBuffersGiveErrorThree) {
  ProjectEntry* scanner = NewScanner("p", SitePath());
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  ASSERT_EQ(Project().Project_Next_e(scanner), 1);  // folder text "\bilder"
  char buffer[16];
  EXPECT_EQ(Project().Project_ReadString_esi(scanner, buffer, 7), 0);  // "\bilder" needs 8 bytes
  EXPECT_EQ(LastError(), 3);
  EXPECT_EQ(Project().Project_ReadString_esi(scanner, buffer, 8), 1);
  EXPECT_STREQ(buffer, "\\bilder");
  EXPECT_EQ(Project().Project_ReadName_esi(scanner, buffer, 6), 0);  // "bilder" needs 7 bytes
  EXPECT_EQ(LastError(), 3);
  EXPECT_EQ(Project().Project_ReadName_esi(scanner, buffer, 7), 1);
  EXPECT_STREQ(buffer, "bilder");
  Project().Project_Free_e(scanner);
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, FoldersWithPatternCharactersAreWalkedLiterally) {
  WriteSiteFile("old[1]/alt.html", "<html><body><p>Alt</p></body></html>");
  WriteSiteFile("a;b/c*d/x.htm", "<html><body><p>X</p></body></html>");
  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", SitePath()), 14);
  const std::vector<std::string> names = RecordNames("p");
  ASSERT_EQ(names.size(), 14u);
  // "a;b" comes first among the folders, "old[1]" after "js"; "c*d" is a level deeper.
  EXPECT_EQ(names[11], "js\\hinweise.js");
  EXPECT_EQ(names[12], "old[1]\\alt.html");
  EXPECT_EQ(names[13], "a;b\\c*d\\x.htm");

  // A scan path that is itself such a folder.
  ASSERT_TRUE(MakeProject("q"));
  ASSERT_EQ(ScanProject("q", SitePath("old[1]")), 1);
  EXPECT_EQ(RecordNames("q"), std::vector<std::string>{"alt.html"});
}

TEST_F(ScannerTest, SuffixMatchIgnoresCaseButWantsTheWholeSuffix) {
  const std::string root = EmptyFolder("suffixes");
  const fs::path host = site().parent_path() / "suffixes";
  for (const char* file : {"INDEX.HTML", "index.html.bak", "Seite.Htm", "htm", "notes.txt", "x.html~"}) {
    std::ofstream(host / file) << "<html><body><p>Text</p></body></html>";
  }
  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", root), 2);
  EXPECT_EQ(RecordNames("p"), (std::vector<std::string>{"INDEX.HTML", "Seite.Htm"}));
}

// ---------------------------------------------------------------------------------------------
// Entering files: all or nothing
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, FileWhoseSuffixHasNoReaderIsKeptOutOfTheProject) {
  AddTypeWithoutReader("zztestnoreader", "xyz");
  WriteSiteFile("aaa.xyz", "not a page");
  ProjectEntry* scanner = NewScanner("p", SitePath());
  RemoveType("zztestnoreader");
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  WalkFolders(scanner);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_NumOf_e(scanner), 13);
  EXPECT_EQ(ReadName(scanner), "aaa.xyz");
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 0);
  EXPECT_EQ(LastError(), 1);
  // The failed file cost no record and no page, only its id; the next files enter as usual.
  while (Project().Project_Next_e(scanner) == 1) {
    EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << ReadName(scanner) << " " << LastError();
  }
  Project().Project_Free_e(scanner);

  EXPECT_NE(Protocol().find("[error]Cannot open modul from suffix \"xyz\"\n"), std::string::npos) << Protocol();
  const std::vector<Record> records = Records("p");
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[0].name, "anfahrt.html");
  EXPECT_EQ(records[0].id, 2);
  for (const Record& record : records) EXPECT_TRUE(record.hasPage) << record.name;
  EXPECT_EQ(IdCounter("p"), 14);
}

TEST_F(ScannerTest, PageThatVanishedBeforeEnteringGivesTheReadersErrorAndNoRecord) {
  ProjectEntry* scanner = NewScanner("p", SitePath());
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  WalkFolders(scanner);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();  // anfahrt.html
  ASSERT_EQ(Project().Project_Next_e(scanner), 1);
  fs::remove(site() / "angebote.php");
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 0);
  // The reader cannot open the file (its 4), which the project reports as 5.
  EXPECT_EQ(LastError(), 5);
  // The scanner goes on with the next file.
  ASSERT_EQ(Project().Project_Next_e(scanner), 1);
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();  // impressum.html
  Project().Project_Free_e(scanner);

  const std::string expected = "[error]reader::MakeObject_dtps fail: \"" + SitePath("angebote.php") + "\"\n";
  EXPECT_NE(Protocol().find(expected), std::string::npos) << Protocol();
  const std::vector<Record> records = Records("p");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "anfahrt.html");
  EXPECT_EQ(records[0].id, 1);
  EXPECT_EQ(records[1].name, "impressum.html");
  EXPECT_EQ(records[1].id, 3);
  EXPECT_TRUE(records[1].hasPage);
}

TEST_F(ScannerTest, StoreIteratorsStandOnTheRecordAppendedLast) {
  ProjectEntry* scanner = NewScanner("p", SitePath("index.html"));
  ASSERT_NE(scanner, nullptr);
  // Before the first Begin there is no record to stand on.
  EXPECT_EQ(Project().Project_AllocStoreIterator_e(scanner), nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  ASSERT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();
  MorunaIterator* page = Project().Project_AllocStoreIterator_e(scanner);
  ASSERT_NE(page, nullptr);
  EXPECT_NE(Moruna_IsEqual_tpsiys(page, nullptr, nullptr, 0, nullptr, "object.html.store"), 0);
  Moruna_Free_t(page);
  Project().Project_Free_e(scanner);
}

// ---------------------------------------------------------------------------------------------
// Entries that never enter
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, PipesAndLinkedFoldersAreLeftOutAndPipesReported) {
  ASSERT_EQ(mkfifo((site() / "pipe.html").c_str(), 0644), 0);
  fs::create_directory_symlink(site() / "js", site() / "linked");
  fs::create_symlink(site() / "index.html", site() / "zlink.html");
  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", SitePath()), 13);
  std::vector<std::string> expected = kTutorialPages;
  // A link to a file enters like the file; the linked folder is not walked a second time.
  expected.insert(expected.begin() + 11, "zlink.html");
  EXPECT_EQ(RecordNames("p"), expected);
  EXPECT_NE(Protocol().find("[error]Cannot scan device \"" + SitePath("pipe.html") + "\"\n"), std::string::npos)
      << Protocol();
}

TEST_F(ScannerTest, NamesTheSystemCannotHandleAreReportedAndSkipped) {
  WriteSiteFile("bad\xff.html", "<html><body><p>X</p></body></html>");
  WriteSiteFile("back\\slash.html", "<html><body><p>X</p></body></html>");
  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", SitePath()), 12);
  EXPECT_EQ(RecordNames("p"), kTutorialPages);
  for (const char* name : {"bad\xff.html", "back\\slash.html"}) {
    EXPECT_NE(Protocol().find(std::string("Cannot handle file-name \"") + name), std::string::npos) << Protocol();
  }
}

TEST_F(ScannerTest, SubfolderThatCannotBeListedIsSkipped) {
  // Root may read any folder, but no folder whose path is longer than a listing accepts: build
  // one whose path fits the scanner's buffers (2048) but not the listing (2043).
  fs::path deep = site() / "tief";
  std::string system = SitePath("tief");
  const std::string part(200, 'x');
  while (system.size() + 1 + part.size() < 2030) {
    deep /= part;
    system += "\\" + part;
  }
  const std::string last(2045 - system.size() - 1, 'y');
  deep /= last;
  system += "\\" + last;
  ASSERT_EQ(system.size(), 2045u);
  fs::create_directories(deep);
  std::ofstream(deep / "a.htm") << "<html><body><p>Tief</p></body></html>";
  std::ofstream(deep.parent_path() / "b.htm") << "<html><body><p>Flach</p></body></html>";

  ASSERT_TRUE(MakeProject("p"));
  ASSERT_EQ(ScanProject("p", SitePath()), 13);
  const std::vector<std::string> names = RecordNames("p");
  ASSERT_EQ(names.size(), 13u);
  // The folder above the long one was scanned; the long one left out without a message.
  EXPECT_EQ(names.back().substr(names.back().size() - 6), "\\b.htm");
  EXPECT_EQ(Protocol().find("[error]"), std::string::npos) << Protocol();
}

// ---------------------------------------------------------------------------------------------
// The handle's factory and the protocol
// ---------------------------------------------------------------------------------------------

TEST_F(ScannerTest, FactoryWantsScanPathAndLanguageAndANewProject) {
  ASSERT_TRUE(MakeProject("p"));
  ProjectHandle* h = NewHandle("p");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), 2);
  Project().Project_SetScanPath_hs(h, SitePath().c_str());
  EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), 2);
  Project().Project_SetSourceLanguage_hs(h, "german");
  ProjectEntry* scanner = Project().Project_AllocScanner_h(h);
  ASSERT_NE(scanner, nullptr);
  // The project has its language store now: a second scanner is refused.
  EXPECT_EQ(Project().Project_AllocScanner_h(h), nullptr);
  EXPECT_EQ(LastError(), 2);
  // The scanner keeps its own view of the node: a new handle does not take it away.
  Project().Project_Free_h(h);
  ProjectHandle* second = NewHandle("p");
  ASSERT_NE(second, nullptr);
  Project().Project_Free_h(second);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  WalkFolders(scanner);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  EXPECT_EQ(Project().Project_Append_ess(scanner, nullptr, nullptr), 1) << LastError();
  Project().Project_Free_e(scanner);
  EXPECT_EQ(RecordNames("p"), std::vector<std::string>{"anfahrt.html"});
}

TEST_F(ScannerTest, FirstBeginWritesTheScanLineWithThePatterns) {
  ProjectEntry* scanner = NewScanner("p", SitePath());
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  Project().Project_Free_e(scanner);
  const std::string line = "[init]Scan \"" + SitePath() + "\" with \"";
  ASSERT_EQ(Protocol().rfind(line, 0), 0u) << Protocol();
  const std::string rest = Protocol().substr(line.size());
  const std::string patterns = rest.substr(0, rest.find('"'));
  // Every configured reader suffix, each as "*.<suffix>;".
  for (const char* suffix : {"*.html;", "*.htm;", "*.shtml;", "*.php;", "*.wml;", "*.js;", "*.jsp;", "*.asp;"}) {
    EXPECT_NE(patterns.find(suffix), std::string::npos) << suffix << " in " << patterns;
  }
  EXPECT_EQ(patterns.back(), ';');
  EXPECT_EQ(Protocol().find("[error]"), std::string::npos) << Protocol();
}

TEST_F(ScannerTest, PatternListStopsAtTheFirstTypeThatNoLongerFits) {
  // Types of 30 suffixes of five letters (240 characters each) fill the room of 1023 characters
  // behind the readers' types until one no longer fits; that one and every later type is left
  // out, although each of them alone would fit.
  std::vector<std::string> groups;
  for (int g = 0; g < 5; ++g) {
    const std::string group = "zzfill" + std::to_string(g);
    groups.push_back(group);
    const std::string path = "datatypes/" + group;
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, path.c_str()), 1);
    MorunaIterator* list = Moruna_AllocMakeAnonymous_tpsi(nullptr, nullptr, (path + "/suffix").c_str(), 0);
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 30; ++i) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "q%c%03d", 'a' + g, i);
      Moruna_MakeTypeString_tpsys(list, nullptr, ".", nullptr, suffix);
    }
    Moruna_Free_t(list);
  }
  WriteSiteFile("early.qa000", "x");
  WriteSiteFile("late.qe000", "x");
  ProjectEntry* scanner = NewScanner("p", SitePath());
  for (const std::string& group : groups) RemoveType(group.c_str());
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(Project().Project_Begin_e(scanner), 1);
  WalkFolders(scanner);
  Project().Project_Free_e(scanner);
  const std::string line = Protocol().substr(0, Protocol().find('\n'));
  const size_t with = line.find(" with \"");
  ASSERT_NE(with, std::string::npos);
  const std::string patterns = line.substr(with + 7, line.size() - with - 8);
  EXPECT_LE(patterns.size(), 1023u);
  EXPECT_NE(patterns.find("*.qa000;"), std::string::npos) << patterns;
  EXPECT_EQ(patterns.find("*.qe000;"), std::string::npos) << patterns;
}

}  // namespace
