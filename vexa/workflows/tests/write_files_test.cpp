// write_files_test.cpp — tests of WriteFiles: the dry run and its report, "all_files", unchanged
// and unpublished files, the original language as fallback, the copy of the originals, record
// paths that would leave the output folder, a failed page write keeping its previous file and
// counted as failed, and output folders refused because they lie in the site folder.
#include "workflows/write_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/project_client.h"
#include "platform/fault.h"
#include "projectkit.h"
#include "support/workflow_fixture.h"
#include "win32/dialogs.h"

namespace fs = std::filesystem;

namespace {

// Builds a small site and its project in the fixture's folders, runs WriteFiles over it and checks
// the returned flag, the report text, the files on disk and the message boxes. Expected reports
// come from WriteReport, whose arguments count written, unpublished, unchanged and, last, failed
// pages. Paths handed to the program go through SystemPath, while checks on disk use Host. A test
// that expects an error box queues the answer before the run, and a change made through modifier_
// is closed before it. The note below precedes the counts in a dry run.
constexpr char kDryNote[] = "Der Vorgang wurde simuliert.\nEs wurden keine Daten geschrieben.\n\n";

class WriteFilesTest : public WorkflowTest {
 protected:
  /// a.html, b.html and c.html (one part each) and a picture, with "English" translated.
  void MakeSite() {
    WriteFile("site/a.html", "<html><body><p>Haus</p></body></html>\n");
    // The second paragraph gets no English text, so an English page has to show "Wald" from the
    // original.
    WriteFile("site/b.html", "<html><body><p>Baum</p><p>Wald</p></body></html>\n");
    WriteFile("site/c.html", "<html><body><p>Feld</p></body></html>\n");
    WriteFile("site/img/logo.gif", "GIF89a");
    ASSERT_EQ(ScanFolder("site"), 3);
    AddLanguages({"English"});
    files_ = Files();
    // This order fixes the numbers used from here on: 0 is a.html, 1 is b.html, 2 is c.html.
    ASSERT_EQ(files_, (std::vector<std::string>{"a.html", "b.html", "c.html"}));
    Translate(0, 0, "English", "House", 1);
    Translate(1, 0, "English", "Tree", 1);
    Translate(2, 0, "English", "Field", 1);
  }
  std::string ReadHostFile(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  /// An output file that is newer than every text.
  void WriteNewerOutput(const std::string& name) {
    WriteFile(name, "old output");
    // The hour ahead makes the file count as unchanged whatever the resolution of the file times.
    fs::last_write_time(Host(name), fs::file_time_type::clock::now() + std::chrono::hours(1));
  }
  bool Write(PString& report, const std::string& options, const std::string& copyOptions = "",
             const std::string& out = "out") {
    // WriteFiles takes the copy options before the write options, the reverse of this helper's
    // parameters.
    return WriteFiles(&report, nullptr, SystemPath(out).c_str(), "English", copyOptions.c_str(), options.c_str());
  }
  // Hands out the shared modifier_ placed on file n; the caller closes it before writing. The
  // checks are EXPECT because gtest's ASSERT needs a function returning void.
  T_ProjectFiles& Modifier(int32_t n) {
    modifier_.Open(app_.get(), T_ProjectFiles::kModify);
    EXPECT_TRUE(modifier_.IsOpen());
    EXPECT_TRUE(modifier_.BeginAt(n));
    return modifier_;
  }
  static std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

  std::vector<std::string> files_;
  T_ProjectFiles modifier_;
};

TEST_F(WriteFilesTest, ADryRunReportsAndWritesNothing) {
  MakeSite();
  WriteNewerOutput("out/a.html");
  PString report;
  BoxAnswerer boxes;
  // The word sits between other letters and still switches the dry run on, so it is found anywhere
  // in the options.
  ASSERT_TRUE(Write(report, "xdrymodex", "use_copydir "));
  // b.html and c.html would be written, while a.html is newer than its texts and counts as
  // unchanged.
  EXPECT_EQ(Text(report), kDryNote + WriteReport(2, 0, 1));
  EXPECT_EQ(ReadHostFile("out/a.html"), "old output");
  EXPECT_FALSE(fs::exists(Host("out/b.html")));
  EXPECT_FALSE(fs::exists(Host("out/c.html")));
  EXPECT_FALSE(fs::exists(Host("out/img")));  // no copy in a dry run
  EXPECT_TRUE(boxes.seen().empty());
}

TEST_F(WriteFilesTest, ARealRunWritesTheLanguageWithTheOriginalAsFallbackAndCopies) {
  MakeSite();
  PString report;
  ASSERT_TRUE(Write(report, "", "use_copydir "));
  EXPECT_EQ(Text(report), WriteReport(3, 0, 0));
  const std::string b = ReadHostFile("out/b.html");
  EXPECT_NE(b.find("<p>Tree</p>"), std::string::npos) << b;
  EXPECT_NE(b.find("<p>Wald</p>"), std::string::npos) << b;  // no English text: the original
  EXPECT_EQ(ReadHostFile("out/img/logo.gif"), "GIF89a");
  // Written files are as new as their texts now.
  WriteNewerOutput("out/a.html");
  ASSERT_TRUE(Write(report, ""));
  EXPECT_EQ(Text(report), WriteReport(0, 0, 3));
  // The foreign content survives because the time alone decides, not a comparison of the pages.
  EXPECT_EQ(ReadHostFile("out/a.html"), "old output");
  // "all_files" skips the time test.
  ASSERT_TRUE(Write(report, "all_files"));
  EXPECT_EQ(Text(report), WriteReport(3, 0, 0));
  EXPECT_NE(ReadHostFile("out/a.html").find("<p>House</p>"), std::string::npos);
}

TEST_F(WriteFilesTest, UnpublishedFilesAreCountedEvenWithAllFiles) {
  MakeSite();
  T_ProjectFiles& c = Modifier(2);
  ASSERT_TRUE(c.SetLanguage("English"));
  // The state belongs to the language chosen just before, so SetLanguage has to come first.
  ASSERT_TRUE(c.SetPublishState(false));
  modifier_.Close();
  PString report;
  ASSERT_TRUE(Write(report, "all_files"));
  EXPECT_EQ(Text(report), WriteReport(2, 1, 0));
  EXPECT_FALSE(fs::exists(Host("out/c.html")));
}

TEST_F(WriteFilesTest, ALanguageThePagesLackIsWrittenFromTheOriginal) {
  MakeSite();
  PString report;
  // Write is fixed to English, hence the direct call.
  ASSERT_TRUE(WriteFiles(&report, nullptr, SystemPath("out").c_str(), "Deutsch", "", ""));
  EXPECT_EQ(Text(report), WriteReport(3, 0, 0));
  EXPECT_NE(ReadHostFile("out/a.html").find("<p>Haus</p>"), std::string::npos);
}

TEST_F(WriteFilesTest, AProjectWithoutFilesWritesNoReport) {
  WriteFile("empty/notes.txt", "x");
  ASSERT_EQ(ScanFolder("empty"), 0);
  // The preset text shows that a run without files leaves the caller's report alone.
  PString report("untouched");
  EXPECT_FALSE(Write(report, ""));
  EXPECT_EQ(Text(report), "untouched");
}

TEST_F(WriteFilesTest, ARecordPathThatLeavesTheFolderStopsTheRun) {
  MakeSite();
  T_ProjectFiles& b = Modifier(1);
  ASSERT_EQ(b.api().Project_WriteString_es(b.entry(), "..\\escaped.html"), 1);
  modifier_.Close();
  PString report;
  ClearLines();
  EXPECT_FALSE(Write(report, "all_files"));
  // a.html was written before the run reached the bad record. That record is not counted as
  // failed, unlike a page whose write fails.
  EXPECT_EQ(Text(report), WriteReport(1, 0, 0));
  EXPECT_FALSE(fs::exists(Host("escaped.html")));
  bool traced = false;
  for (const std::string& line : Lines("main")) traced = traced || line == "[error]Cannot build full-path\n";
  EXPECT_TRUE(traced);
}

TEST_F(WriteFilesTest, AFailedPageWriteKeepsThePreviousFileAndStops) {
  MakeSite();
  WriteFile("out/b.html", "previous");
  ASSERT_EQ(chmod(Host("out/b.html").c_str(), 0444), 0);
  PString report;
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  EXPECT_FALSE(Write(report, "all_files"));
  // a.html was written, b.html failed and is counted as such; c.html was not reached.
  EXPECT_EQ(Text(report), WriteReport(1, 0, 0, 1));
  EXPECT_EQ(ReadHostFile("out/b.html"), "previous");
  EXPECT_FALSE(fs::exists(Host("out/c.html")));
  ASSERT_EQ(boxes.seen().size(), 1u);
  // Only the tail from the colon on is compared, leaving the wording before it open. If the colon
  // were absent, substr would throw and fail the test.
  EXPECT_EQ(boxes.seen()[0].text.substr(boxes.seen()[0].text.find(":\n\n")),
            ":\n\n\"" + SystemPath("out") + "\\b.html\"");
}

TEST_F(WriteFilesTest, TheWrittenSiteReachesTheDiskOnceAndAFailedSyncIsAnError) {
  MakeSite();
  PString report;
  // The counter may already hold calls from the setup, so the test compares differences.
  const int32_t before = Plat_CallCount(PlatCall::Fsync);
  ASSERT_TRUE(Write(report, "all_files"));
  // Three pages share a single sync.
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - before, 1);
  // A dry run writes nothing and has nothing to sync.
  ASSERT_TRUE(Write(report, "all_files drymode"));
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - before, 1);

  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  // Armed only after the good runs, so that it hits the first sync of the next one.
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  // The result is kept so that the fault is reset before any check can end the test.
  const bool ok = Write(report, "all_files");
  Plat_FaultReset();
  EXPECT_FALSE(ok);
  // All pages were written before the sync failed, so the report still counts them.
  EXPECT_EQ(Text(report), WriteReport(3, 0, 0));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text.substr(boxes.seen()[0].text.find(":\n\n")), ":\n\n\"" + SystemPath("out") + "\"");
}

TEST_F(WriteFilesTest, OutputFoldersInTheSiteAreRefused) {
  MakeSite();
  fs::create_directory_symlink(Host("site"), Host("site-link"));
  // The site itself, a folder in it, a path without the fixture's root, and a way in through the
  // symbolic link.
  for (const std::string& out : {SystemPath("site"), SystemPath("site") + "\\en", std::string("site\\en"),
                                 SystemPath("site-link") + "\\en"}) {
    SCOPED_TRACE(out);
    // A new answerer in each round keeps the count of seen boxes at one.
    BoxAnswerer boxes;
    boxes.Answer(IDOK);
    PString report("untouched");
    EXPECT_FALSE(WriteFiles(&report, nullptr, out.c_str(), "English", "use_copydir ", "all_files"));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, "Ziel-Ordner\n\"" + out + "\"\ndarf nicht im Ordner der Originaldateien liegen.");
    EXPECT_EQ(Text(report), "untouched");
  }
  EXPECT_FALSE(fs::exists(Host("site/en")));
  EXPECT_EQ(ReadHostFile("site/a.html"), "<html><body><p>Haus</p></body></html>\n");
  // Beside the site is fine.
  PString report;
  // "site-en" begins with the site's own name, so a plain comparison of leading characters would
  // refuse it.
  EXPECT_TRUE(WriteFiles(&report, nullptr, SystemPath("site-en").c_str(), "English", "use_copydir ", ""));
  EXPECT_TRUE(fs::exists(Host("site-en/a.html")));
}

}  // namespace
