// copy_job_test.cpp — tests of the copy of the original files: folders made whatever the filter,
// include and exclude patterns without regard to case, the size limit, the error questions and the
// summary, "sofort kopieren" and a break, links, pipes and unhandled names, a copy that fails in the
// system-call table and keeps the previous file, files left out (the project's pages before the
// site is written), the one sync at the end, and the folders refused because they are, or lie in,
// the site folder.
#include "workflows/copy_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/busy_window.h"
#include "app/progress.h"
#include "app/progress_panel.h"
#include "platform/fault.h"
#include "support/workflow_fixture.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// Copies small source trees inside the fixture's folder and checks the resulting files, the
// message boxes and the counters. Tests of plain results go through Copy or CopyOriginals, while
// those that need the progress window or the counters build a T_CopyJob on a T_Progress and run it
// themselves. Answers are queued in a BoxAnswerer before the copy starts and are used up in order,
// so the index in seen() tells which step showed a box. Host gives the path for the test's own
// file access, SystemPath the one handed to the copy. The fault table and the environment outlive
// a test, so they are reset around it.
class CopyJobTest : public WorkflowTest {
 protected:
  // A file that cannot be opened gives an empty string, not an error. Comparing with a text that
  // is not empty therefore also proves that the file exists.
  std::string ReadHostFile(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void SetUp() override {
    WorkflowTest::SetUp();
    Plat_FaultReset();
  }
  // The fault table is cleared before the base class cleans up, so that a failure still armed by
  // an aborted test cannot hit that cleanup. The drive variable belongs to the whole process and
  // would otherwise reach later tests.
  void TearDown() override {
    Plat_FaultReset();
    unsetenv("VEXA_DRIVE_Q");
    WorkflowTest::TearDown();
  }
  /// src/index.html, src/INDEX.HTM, src/a/pic.gif, src/a/b/ (empty), src/big.htm (3000 bytes).
  void MakeSource() {
    WriteFile("src/index.html", "<p>x</p>\n");
    WriteFile("src/INDEX.HTM", "<p>y</p>\n");
    WriteFile("src/a/pic.gif", "GIF89a");
    fs::create_directories(Host("src/a/b"));
    WriteFile("src/big.htm", std::string(3000, 'b'));
  }
  // Options are words that each end in a space; a value stands between slashes after its name, as
  // in "filesizelimit/2048/ ". The result is that of CopyToWorkFolder, unchanged.
  bool Copy(const std::string& options, const std::string& source = "src", const std::string& target = "out") {
    return CopyToWorkFolder(nullptr, SystemPath(source).c_str(), SystemPath(target).c_str(), options.c_str());
  }
  // symlink_status does not follow a link in the last part of the path, so a link counts as
  // existing even when its target is missing. A link wrongly carried into the target is noticed
  // that way.
  bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(Host(name))); }
  static POINT Middle(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The pointer has to be over the window before the button goes down, since mouse input goes to
  // the window under it. The window must therefore already be on the screen with its final size.
  static void Click(HWND hwnd) {
    const POINT p = Middle(hwnd);
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
  }
  static std::string PanelText(T_Progress& progress) {
    // Texts wait for the panel's timer while it is on the screen.
    Headless_AdvanceClock(100);
    // The clock has to move first, then Wait lets the due timer put the text on the panel; read
    // earlier, the label could still hold an older text. The cast below is unchecked and relies on
    // the view being a T_ProgressPanel.
    progress.window()->Wait();
    const char* text = static_cast<T_ProgressPanel*>(progress.window()->GetView())->label().holder.Text();
    return text != nullptr ? text : "";
  }
};

TEST_F(CopyJobTest, WithoutTheCopyWordNothingHappens) {
  MakeSource();
  // Without use_copydir the call still reports success, even though a pattern is given: having
  // nothing to do is no failure, and the target folder is not made either.
  EXPECT_TRUE(Copy("use_includepattern include/*.gif/ "));
  EXPECT_FALSE(Exists("out"));
}

TEST_F(CopyJobTest, TheSiteCopyTakesTheProjectsOwnSiteFolder) {
  WriteFile("site/a.html", "<html><body><p>A</p></body></html>\n");
  WriteFile("site/img/logo.gif", "GIF89a");
  // One page is found: the HTML file joins the project and the picture does not. This is why the
  // copy below brings logo.gif but leaves a.html out.
  ASSERT_EQ(ScanFolder("site"), 1);
  // The new-project setting names another folder: the project's own scan path wins.
  app_->WriteSetting("newprj", "path", SystemPath("elsewhere").c_str(), 1);
  EXPECT_TRUE(CopyOriginals(nullptr, SystemPath("out").c_str(), "include// "));
  EXPECT_FALSE(Exists("out"));
  EXPECT_TRUE(CopyOriginals(nullptr, SystemPath("out").c_str(), "use_copydir "));
  EXPECT_EQ(ReadHostFile("out/img/logo.gif"), "GIF89a");
  // The project's page is the writer's: its original is not copied.
  EXPECT_FALSE(Exists("out/a.html"));
  // Never into the site itself.
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  // The target is refused with one box and before anything is made, so not even an empty site/out
  // appears.
  EXPECT_FALSE(CopyOriginals(nullptr, (SystemPath("site") + "\\out").c_str(), "use_copydir "));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_FALSE(Exists("site/out"));
}

TEST_F(CopyJobTest, FoldersAreAlwaysMadeAndPatternsIgnoreCase) {
  MakeSource();
  struct Row {
    const char* options;
    std::vector<std::string> copied;
    std::vector<std::string> left;
  };
  // Patterns in one value are separated by semicolons, and exclusion wins over inclusion:
  // index.html fits *.html but also index.*, so it stays behind, while big.htm fits only the first
  // list. The 3000 bytes of big.htm are above 2048 and also above 511, yet it is copied in the
  // last row because so small a limit is ignored.
  const Row rows[] = {
      {"use_copydir ", {"index.html", "INDEX.HTM", "a/pic.gif", "big.htm"}, {}},
      {"use_copydir use_includepattern include/*.htm;*.html/ ", {"index.html", "INDEX.HTM", "big.htm"}, {"a/pic.gif"}},
      {"use_copydir use_includepattern use_excludepattern include/*.htm;*.html/ exclude/index.*/ ",
       {"big.htm"},
       {"index.html", "INDEX.HTM", "a/pic.gif"}},
      {"use_copydir use_excludepattern exclude/*.GIF/ ", {"index.html", "big.htm"},
       {"a/pic.gif"}},
      // Size limits in bytes: 2 kBytes leaves the big page out, 0 and 511 bytes mean none.
      {"use_copydir use_filesizelimit filesizelimit/2048/ ", {"index.html", "a/pic.gif"}, {"big.htm"}},
      {"use_copydir use_filesizelimit filesizelimit/0/ ", {"big.htm"}, {}},
      {"use_copydir use_filesizelimit filesizelimit/511/ ", {"big.htm"}, {}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.options);
    // A new target for each row keeps files of an earlier row from passing as copied, or as
    // wrongly copied, in this one.
    const std::string target = "out" + std::to_string(n++);
    ASSERT_TRUE(Copy(row.options, "src", target));
    // The folder a/b holds no file and its name fits none of the include patterns, so finding it
    // shows that filters apply to files alone.
    EXPECT_TRUE(fs::is_directory(Host(target + "/a/b")));
    for (const std::string& name : row.copied) EXPECT_TRUE(Exists(target + "/" + name)) << name;
    for (const std::string& name : row.left) EXPECT_FALSE(Exists(target + "/" + name)) << name;
  }
  // The copy keeps the source's time (to the 100 ns of a file time).
  const auto apart = fs::last_write_time(Host("out0/big.htm")) - fs::last_write_time(Host("src/big.htm"));
  // A file time counts in steps of 100 ns, so the finer part of the source's time may be lost. A
  // time ending in 250 ns can come back as 200, which is 50 apart and passes; a whole step of 100
  // does not.
  EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::nanoseconds>(apart)).count(), 100);
}

TEST_F(CopyJobTest, FourQuestionsThenCountingAndASummary) {
  for (int i = 0; i < 6; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    WriteFile("src/" + name, "new");
    WriteFile("out/" + name, "old");
    // A read-only file in the target makes its replacement fail with error 5, so six such files
    // give six errors without any injected fault.
    ASSERT_EQ(chmod(Host("out/" + name).c_str(), 0444), 0);
  }
  BoxAnswerer boxes;
  for (int i = 0; i < 4; ++i) boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  EXPECT_TRUE(Copy("use_copydir "));
  // Six errors give five boxes: the first four are asked about one by one, the fifth and sixth are
  // just counted, and the last box is the summary with all six. The copy still returns true,
  // because the answered errors were ignored.
  ASSERT_EQ(boxes.seen().size(), 5u);
  EXPECT_EQ(boxes.seen()[0].text, "Bei der Bearbeitung von\n\n \"" + SystemPath("src") +
                                      "\\f0.txt\" \n\nist folgender Fehler aufgetreten:\n\n+++ Permission denied (5) "
                                      "+++\n\n\nIgnorieren und weitermachen ?");
  EXPECT_TRUE(boxes.seen()[0].yes);
  EXPECT_EQ(boxes.seen()[4].text,
            "Vorgang mit 6 Fehlern beendet.\nU.U. treten im weiteren Verlauf Probleme auf,\ndie aufgrund der jetzigen "
            "Situation resultieren.");
  // The last file failed without a question of its own, and its old content stayed as well.
  EXPECT_EQ(ReadHostFile("out/f5.txt"), "old");
}

TEST_F(CopyJobTest, NoStopsTheCopyWithTheSummary) {
  WriteFile("src/a.txt", "new");
  WriteFile("src/b.txt", "new");
  WriteFile("out/a.txt", "old");
  ASSERT_EQ(chmod(Host("out/a.txt").c_str(), 0444), 0);
  BoxAnswerer boxes;
  boxes.Answer(IDNO);
  boxes.Answer(IDOK);
  // The copy has to take a.txt before b.txt: the refusal at the first one ends the run, so b.txt
  // is missing from the target. With the other order b.txt would already be there.
  EXPECT_FALSE(Copy("use_copydir "));
  ASSERT_EQ(boxes.seen().size(), 2u);
  // rfind with position 0 can match at the very start alone, so a result of 0 means that the text
  // begins with this line. The other prefix checks here work the same way.
  EXPECT_EQ(boxes.seen()[1].text.rfind("Vorgang mit 1 Fehlern beendet.", 0), 0u);
  EXPECT_FALSE(Exists("out/b.txt"));
}

TEST_F(CopyJobTest, AFailureInTheSystemCallTableIsAnErrorAndKeepsThePreviousFile) {
  WriteFile("src/a.txt", "data");
  // The disk is full at the 1st, 2nd, ... write of the copy, until it goes through.
  for (int32_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    // The previous file is written again in each round, so that each one starts from the same
    // state whatever the round before left.
    WriteFile("out/a.txt", "previous");
    BoxAnswerer boxes;
    boxes.Answer(IDYES);
    boxes.Answer(IDOK);
    // Each round arms the fault one write later. If a copy needs k writes, rounds 1 to k fail and
    // round k + 1 meets no fault, which ends the loop.
    Plat_FailNth(PlatCall::Write, nth, PlatFault::NoSpace);
    // True is expected in both cases, as the queued Yes ignores the error. Whether the fault
    // struck is told by the write count and the boxes.
    EXPECT_TRUE(Copy("use_copydir "));
    // The count has to be read before the reset. Reaching nth means that the armed write was
    // really made, so this round must have failed.
    const bool failed = Plat_CallCount(PlatCall::Write) >= nth;
    Plat_FaultReset();
    int32_t files = 0;
    for (const auto& entry : fs::directory_iterator(Host("out"))) files += entry.is_regular_file() ? 1 : 0;
    // One regular file means that a.txt stands alone: a half-written helper file left in the
    // folder would make it two.
    EXPECT_EQ(files, 1);
    if (!failed) {
      EXPECT_EQ(ReadHostFile("out/a.txt"), "data");
      EXPECT_TRUE(boxes.seen().empty());
      break;
    }
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_NE(boxes.seen()[0].text.find("+++ "), std::string::npos);
    EXPECT_NE(boxes.seen()[0].text.find("(112) +++"), std::string::npos) << boxes.seen()[0].text;
    EXPECT_EQ(boxes.seen()[1].text.rfind("Vorgang mit 1 Fehlern beendet.", 0), 0u);
    // The copy that failed left the previous file and nothing beside it.
    EXPECT_EQ(ReadHostFile("out/a.txt"), "previous");
    // Stops the test with a message if the tenth round still fails, instead of looping without
    // end.
    ASSERT_LT(nth, 10) << "the copy keeps writing";
  }
}

TEST_F(CopyJobTest, LinksPipesAndUnhandledNames) {
  WriteFile("src/page.html", "<p>x</p>\n");
  WriteFile("other/linked.txt", "elsewhere");
  fs::create_directory_symlink(Host("other"), Host("src/linked"));
  // Following this link would lead back into src again and again, so the copy must pass over links
  // to folders. The link to a file below is different: its content is copied into an ordinary
  // file.
  fs::create_directory_symlink(Host("src"), Host("src/loop"));  // its own ancestor
  fs::create_symlink(Host("other/linked.txt"), Host("src/file-link.txt"));
  // Opening a pipe for reading blocks until someone writes to it, so a copy that tried would hang
  // here. It is skipped silently and does not count as an error, as the summary with one error
  // shows.
  ASSERT_EQ(mkfifo(Host("src/pipe.html").c_str(), 0600), 0);
  // The byte 0xff cannot occur in valid UTF-8, which makes the name one that the host's file
  // system may hold but the copy cannot handle.
  const std::string bad = std::string("src/x") + char(0xff) + ".html";
  WriteFile(bad, "unhandled");
  BoxAnswerer boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  EXPECT_TRUE(Copy("use_copydir "));
  EXPECT_TRUE(Exists("out/page.html"));
  EXPECT_EQ(ReadHostFile("out/file-link.txt"), "elsewhere");
  EXPECT_FALSE(fs::is_symlink(Host("out/file-link.txt")));
  EXPECT_FALSE(Exists("out/linked"));
  EXPECT_FALSE(Exists("out/loop"));
  EXPECT_FALSE(Exists("out/pipe.html"));
  // The name the system cannot handle is one error, asked for with its name.
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_NE(boxes.seen()[0].text.find("x\xff.html"), std::string::npos);
  EXPECT_NE(boxes.seen()[0].text.find("Invalid argument or name"), std::string::npos) << boxes.seen()[0].text;
  EXPECT_EQ(boxes.seen()[1].text.rfind("Vorgang mit 1 Fehlern beendet.", 0), 0u);
}

TEST_F(CopyJobTest, MissingSourceAndTargetThatCannotBeMade) {
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  // The one BoxAnswerer serves the whole test and its list grows, so the checks below expect one,
  // two and then three boxes. A step that should be silent would shift the later indexes.
  EXPECT_FALSE(Copy("use_copydir ", "missing"));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, "Bei der Bearbeitung von\n\n \"" + SystemPath("missing") +
                                      "\" \n\nist folgender Fehler aufgetreten:\n\n+++ No such file or directory (2) "
                                      "+++\n");
  // A file as the source: nothing to do.
  WriteFile("single.txt", "x");
  EXPECT_TRUE(Copy("use_copydir ", "single.txt"));
  EXPECT_FALSE(Exists("out"));
  // A target below a file cannot be made.
  fs::create_directories(Host("src"));
  WriteFile("src/a.txt", "x");
  WriteFile("blocker", "x");
  // The parent of the target is a regular file, so no folder can be made in it, and the box names
  // the target and not the source.
  EXPECT_FALSE(Copy("use_copydir ", "src", "blocker/out"));
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[1].text.rfind("Verzeichnis nicht erzeugbar\n\n \"" + SystemPath("blocker") + "\\out\" \n\n+++ ", 0),
            0u);
  // An empty source folder has no entry.
  fs::create_directories(Host("empty"));
  // An empty folder at the top is an error with a box, unlike an empty folder inside the source,
  // which is simply made in the target.
  EXPECT_FALSE(Copy("use_copydir ", "empty", "out2"));
  ASSERT_EQ(boxes.seen().size(), 3u);
}

TEST_F(CopyJobTest, SofortKopierenLeavesTheCopyWithoutTotal) {
  MakeSource();
  T_Progress progress(app_.get(), nullptr, "Kopiere Originaldateien ...", false);
  progress.Refresh();
  T_CopyJob job(app_.get(), &progress);
  job.SetRecursive(true);
  // The sizing is a separate pass over the source with its own recursion flag. Both must agree, or
  // the total would leave out files in subfolders that the copy does reach.
  job.sizing().SetRecursive(true);
  job.SetOptions("use_copydir ");
  progress.SetButtonText("sofort kopieren");
  auto* busy = static_cast<T_BusyWindow*>(progress.window());
  ASSERT_NE(busy->okButton().GetHwnd(), nullptr);
  // The click is made before Run, so it is already there when the sizing first looks for it. The
  // button needs a window, which is why Refresh and the handle check come first.
  Click(busy->okButton().GetHwnd());
  ASSERT_TRUE(job.Run(SystemPath("src").c_str(), SystemPath("out").c_str()));
  // The sizing stopped at its first check: the copy knows no total.
  EXPECT_LT(job.sizing().fileCount, 4u);
  EXPECT_EQ(job.fileCount, 0u);
  EXPECT_EQ(job.byteTotal, 0u);
  // All four files are copied even though the totals stay 0, so filesDone does not depend on the
  // sizing. The panel's last text still says 3, as it dates from before the fourth file was
  // counted.
  EXPECT_EQ(job.filesDone, 4u);
  const std::string text = PanelText(progress);
  EXPECT_NE(text.find("\n\n3 Dateien fertig"), std::string::npos) << text;
  EXPECT_EQ(text.find(" von "), std::string::npos) << text;
  EXPECT_FALSE(static_cast<T_ProgressPanel*>(progress.window()->GetView())->barShown());
  EXPECT_TRUE(Exists("out/big.htm"));
}

TEST_F(CopyJobTest, WithTheSizingTheCopyCountsAllFiles) {
  MakeSource();
  T_Progress progress(app_.get(), nullptr, "Kopiere Originaldateien ...", false);
  progress.Refresh();
  T_CopyJob job(app_.get(), &progress);
  job.SetRecursive(true);
  job.sizing().SetRecursive(true);
  job.SetOptions("use_copydir ");
  ASSERT_TRUE(job.Run(SystemPath("src").c_str(), SystemPath("out").c_str()));
  EXPECT_EQ(job.fileCount, 4u);
  // The terms are the two small pages of 9 bytes, the picture of 6 and the big page, 3024 bytes
  // together.
  EXPECT_EQ(job.byteTotal, 9u + 9u + 6u + 3000u);
  const std::string text = PanelText(progress);
  EXPECT_NE(text.find("\n\n3 Dateien von 4 fertig"), std::string::npos) << text;
  auto* panel = static_cast<T_ProgressPanel*>(progress.window()->GetView());
  EXPECT_TRUE(panel->barShown());
  // The bar has reached its end while the text still stands at 3 of 4, so the two are not updated
  // at the same moment.
  EXPECT_FLOAT_EQ(float(panel->bar().fraction()), 1.0f);
}

TEST_F(CopyJobTest, LeftOutFilesAreNeitherCountedNorCopied) {
  MakeSource();
  struct Row {
    std::vector<std::string> leftOut;
    std::vector<std::string> left;
  };
  // Paths relative to the source, either separator, letters exactly: a name alone or another
  // case names no file.
  const Row rows[] = {
      {{}, {}},
      {{"index.html"}, {"index.html"}},
      {{"a/pic.gif"}, {"a/pic.gif"}},
      {{"a\\pic.gif", "big.htm"}, {"a/pic.gif", "big.htm"}},
      {{"INDEX.html", "pic.gif", "a", "missing.html"}, {}},
  };
  const std::vector<std::string> all = {"index.html", "INDEX.HTM", "a/pic.gif", "big.htm"};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(n);
    const std::string target = "out" + std::to_string(n++);
    T_Progress progress(app_.get(), nullptr, "Kopiere Originaldateien ...", false);
    T_CopyJob job(app_.get(), &progress);
    job.SetRecursive(true);
    job.sizing().SetRecursive(true);
    job.SetOptions("use_copydir ");
    job.LeaveOut(row.leftOut);
    ASSERT_TRUE(job.Run(SystemPath("src").c_str(), SystemPath(target).c_str()));
    // The row with two names left out expects 4 - 2 = 2. The sizing, the total and the files done
    // must agree on it, or the progress would never fit the copy.
    const uint32_t copied = uint32_t(all.size() - row.left.size());
    EXPECT_EQ(job.sizing().fileCount, copied);
    EXPECT_EQ(job.fileCount, copied);
    EXPECT_EQ(job.filesDone, copied);
    EXPECT_TRUE(fs::is_directory(Host(target + "/a/b")));
    for (const std::string& name : all) {
      // The last row gives four names that hit nothing: INDEX.html fits neither index.html nor
      // INDEX.HTM, and the folder name a does not take its content along. So this exact comparison
      // differs from the patterns, which ignore case.
      const bool leftOut = std::find(row.left.begin(), row.left.end(), name) != row.left.end();
      EXPECT_EQ(Exists(target + "/" + name), !leftOut) << name;
    }
  }
}

TEST_F(CopyJobTest, TheCopyReachesTheDiskOnceAndAFailedSyncIsAnError) {
  MakeSource();
  // Syncs are counted as a difference from here, so earlier ones do not matter. Four files but one
  // sync shows that it is done per copy and not per file.
  const int32_t before = Plat_CallCount(PlatCall::Fsync);
  ASSERT_TRUE(Copy("use_copydir "));
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - before, 1);
  // Nothing copied, nothing to sync.
  ASSERT_TRUE(Copy("use_copydir use_includepattern include/*.none/ ", "src", "out2"));
  EXPECT_EQ(Plat_CallCount(PlatCall::Fsync) - before, 1);

  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  Plat_FailNth(PlatCall::Fsync, 1, PlatFault::Io);
  // A failed sync gives one plain message naming the target folder and makes the copy return
  // false; there is no question about ignoring it, as there is for a single file.
  EXPECT_FALSE(Copy("use_copydir ", "src", "out3"));
  Plat_FaultReset();
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text.rfind("Bei der Bearbeitung von\n\n \"" + SystemPath("out3") + "\" \n\n", 0), 0u)
      << boxes.seen()[0].text;
  // The files themselves are in place.
  EXPECT_EQ(ReadHostFile("out3/big.htm"), std::string(3000, 'b'));
}

TEST_F(CopyJobTest, ABreakInTheSizingCopiesNothingAndSaysNothing) {
  MakeSource();
  T_Progress progress(app_.get(), nullptr, "Kopiere Originaldateien ...", false);
  progress.Refresh();
  T_CopyJob job(app_.get(), &progress);
  job.SetRecursive(true);
  job.sizing().SetRecursive(true);
  auto* busy = static_cast<T_BusyWindow*>(progress.window());
  ASSERT_NE(busy->cancelButton().GetHwnd(), nullptr);
  BoxAnswerer boxes;
  Click(busy->cancelButton().GetHwnd());
  // The break is already waiting when Run starts. It returns false like an error would, so
  // cancelled() is what tells the two apart, and no summary is shown.
  EXPECT_FALSE(job.Run(SystemPath("src").c_str(), SystemPath("out").c_str()));
  EXPECT_TRUE(job.cancelled());
  EXPECT_TRUE(boxes.seen().empty());
  EXPECT_FALSE(Exists("out/big.htm"));
  EXPECT_TRUE(fs::is_directory(Host("out")));  // the target folder came first
}

TEST_F(CopyJobTest, TargetsInTheSiteFolderAreRefused) {
  MakeSource();
  fs::create_directory_symlink(Host("src"), Host("src-link"));
  // Drive Q now leads to the source folder itself, so q:\copy lies inside it although the path
  // shares no text with the source path.
  setenv("VEXA_DRIVE_Q", Host("src").c_str(), 1);
  struct Row {
    std::string target;
    bool refused;
  };
  // The refused rows reach the source by different spellings: directly, by drive letter, relative
  // to the current folder and through a link. srcx merely begins with the same letters and is a
  // folder of its own, so comparing the paths as plain text would refuse it wrongly.
  const Row rows[] = {
      {SystemPath("src"), true},
      {SystemPath("src") + "\\copy", true},
      {SystemPath("src") + "\\a\\b", true},
      {"q:\\copy", true},
      {"src\\copy", true},
      {".\\src", true},
      {SystemPath("src-link") + "\\copy", true},
      {SystemPath("srcx"), false},
      {SystemPath("beside"), false},
      {"beside2", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.target);
    BoxAnswerer boxes;
    boxes.Answer(IDOK);
    const bool copied = CopyToWorkFolder(nullptr, SystemPath("src").c_str(), row.target.c_str(), "use_copydir ");
    EXPECT_EQ(copied, !row.refused);
    if (row.refused) {
      ASSERT_EQ(boxes.seen().size(), 1u);
      // The message quotes the target as it was given, not the folder it was resolved to.
      EXPECT_EQ(boxes.seen()[0].text,
                "Ziel-Ordner\n\"" + row.target + "\"\ndarf nicht im Ordner der Originaldateien liegen.");
    } else {
      EXPECT_TRUE(boxes.seen().empty());
    }
  }
  // Nothing was copied into the site.
  EXPECT_FALSE(Exists("src/copy"));
  EXPECT_FALSE(Exists("src/src"));
  EXPECT_TRUE(Exists("beside/big.htm"));
  EXPECT_TRUE(Exists("beside2/big.htm"));
}

}  // namespace
