// new_project_test.cpp — tests of making a new project from a site folder: the folder checks and
// their messages, the language code, the original language, the working copy, a refused page and
// a site without pages removing the new project, a clean second run after a failed one, and work
// folders refused because they lie in the site.
#include "workflows/new_project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/project_client.h"
#include "app/text.h"
#include "support/workflow_fixture.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "workflows/languages.h"

namespace fs = std::filesystem;

namespace {

/// The user breaks off: Escape, given once the progress window is on the screen and runs its
/// messages (the timer is due then).
int g_breaks = 0;
// Killing the timer first makes it fire once; left running, it would press Escape every 10 ms and
// push g_breaks past the 1 the break test expects.
void PressEscape(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  Headless_Key(VK_ESCAPE, TRUE);
  Headless_Key(VK_ESCAPE, FALSE);
  ++g_breaks;
}

class NewProjectTest : public WorkflowTest {
 protected:
  // Two pages and one image. The image is not a page, so Files() lists two names, and the image
  // shows up only in a working copy.
  void MakeSite() {
    WriteFile("site/index.html", "<html><body><p>Willkommen</p></body></html>\n");
    WriteFile("site/sub/preise.html", "<html><body><p>Preise</p></body></html>\n");
    WriteFile("site/img/logo.gif", "GIF89a");
  }
  // The site name goes through SystemPath, but the work folder is passed on as given, so a test
  // can hand over an empty or a relative one.
  bool Scan(const std::string& code, const std::string& options, const std::string& work,
            const std::string& site = "site") {
    return ScanFiles(nullptr, SystemPath(site).c_str(), "Deutsch", "Testprojekt", code.c_str(), options.c_str(),
                     work.c_str());
  }
  bool HasProject() {
    IteratorHolder project(app_->CurrentProject());
    return project.get() != nullptr;
  }
  // Returns -1 when the list does not open or is empty, which keeps that failure apart from the
  // code 0 that unreadable texts give.
  int32_t FirstLanguageCode() {
    T_LanguageIterator languages;
    languages.Open(app_.get(), T_LanguageIterator::kReader);
    if (!languages.IsOpen() || !languages.First()) return -1;
    return languages.ReadLanguageCode();
  }
};

TEST_F(NewProjectTest, TheSiteIsReadWithItsOriginalLanguageAndCode) {
  MakeSite();
  BoxAnswerer boxes;
  ASSERT_TRUE(Scan("0x1F", "include// ", ""));
  EXPECT_TRUE(boxes.seen().empty());
  EXPECT_EQ(Files(), (std::vector<std::string>{"index.html", "sub\\preise.html"}));
  EXPECT_EQ(app_->NumLanguages(), 1);
  EXPECT_STREQ(app_->OriginalLanguageId(), "Deutsch");
  EXPECT_EQ(FirstLanguageCode(), 31);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Text(0, 0, ""), "Willkommen");
}

// The prefix picks the base: 0x1f is 1*16+15 = 31 and 010 is octal 8. Leading blanks are skipped,
// the number ends at the first character that does not fit, and a text without digits gives 0
// instead of failing the scan. Each row after the first scans while the project of the row before
// is still open.
TEST_F(NewProjectTest, LanguageCodeTexts) {
  MakeSite();
  struct Row {
    const char* code;
    int32_t value;
  };
  const Row rows[] = {{"49", 49}, {"0x1f", 31}, {"010", 8}, {"abc", 0}, {"", 0}, {" 7x", 7}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    ASSERT_TRUE(Scan(row.code, "", ""));
    EXPECT_EQ(FirstLanguageCode(), row.value);
  }
}

TEST_F(NewProjectTest, FolderChecksComeFirst) {
  MakeSite();
  WriteFile("afile", "x");
  struct Row {
    const char* site;
    const char* options;
    std::string work;
    std::string message;
  };
  // The third row shows that the option is also recognised inside a longer word: "xuse_copydirx"
  // asks for the work folder just as "use_copydir" does.
  const Row rows[] = {
      {"missing", "use_copydir ", SystemPath("work"), "\"" + SystemPath("missing") + "\"\nnicht gefunden oder kein Zugriff"},
      {"site", "use_copydir ", "", "Bitte zuerst Arbeits-Ordner definieren."},
      {"site", "xuse_copydirx ", "", "Bitte zuerst Arbeits-Ordner definieren."},
      {"site", "use_copydir ", SystemPath("afile"),
       "Arbeits-Ordner\n\"" + SystemPath("afile") +
           VEXA_TEXT("\"\nexistiert, ist jedoch kein Ordner.\n\nBitte stellen Sie sicher, daß ein Ordner\ndefinier ist.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // A new answerer for each row, so seen() counts the boxes of this row alone.
    BoxAnswerer boxes;
    boxes.Answer(IDOK);
    EXPECT_FALSE(Scan("1", row.options, row.work, row.site));
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, row.message);
    EXPECT_FALSE(HasProject());
  }
  // Without the copy the work folder is not asked for.
  EXPECT_TRUE(Scan("1", "", SystemPath("afile")));
}

TEST_F(NewProjectTest, TheWorkingCopyIsMadeInAFolderThatDidNotExist) {
  MakeSite();
  // Neither "work" nor "work/site" exists yet, so the parent folder has to be made too.
  ASSERT_TRUE(Scan("1", "use_copydir ", SystemPath("work/site")));
  EXPECT_TRUE(fs::exists(Host("work/site/img/logo.gif")));
  EXPECT_TRUE(fs::exists(Host("work/site/sub/preise.html")));
  // With a filter.
  ASSERT_TRUE(Scan("1", "use_copydir use_excludepattern exclude/*.GIF/ ", SystemPath("work2")));
  EXPECT_TRUE(fs::exists(Host("work2/index.html")));
  // The pattern is in capitals and the file name is not, so the filter ignores case. It drops
  // files only: the img folder is still made, though it stays empty.
  EXPECT_FALSE(fs::exists(Host("work2/img/logo.gif")));
  EXPECT_TRUE(fs::is_directory(Host("work2/img")));
}

TEST_F(NewProjectTest, WorkFoldersInTheSiteAreRefusedWithOrWithoutTheCopy) {
  MakeSite();
  for (const char* options : {"use_copydir ", ""}) {
    // The site itself, an absolute path below it and a relative one. The message quotes each as it
    // was given, not resolved.
    for (const std::string& work : {SystemPath("site"), SystemPath("site") + "\\work", std::string("site\\work")}) {
      SCOPED_TRACE(work + " / " + options);
      BoxAnswerer boxes;
      boxes.Answer(IDOK);
      EXPECT_FALSE(Scan("1", options, work));
      ASSERT_EQ(boxes.seen().size(), 1u);
      EXPECT_EQ(boxes.seen()[0].text, "Ziel-Ordner\n\"" + work + "\"\ndarf nicht im Ordner der Originaldateien liegen.");
      EXPECT_FALSE(HasProject());
    }
  }
  // The refusal comes before any folder is made.
  EXPECT_FALSE(fs::exists(Host("site/work")));
}

TEST_F(NewProjectTest, ARefusedPageRemovesTheNewProjectAndASecondRunIsClean) {
  MakeSite();
  // In name order this page comes after the two good ones, so a failed run may have to take back
  // pages already read.
  WriteFile("site/zzz.html",
            "<html><head><meta charset=\"x-no-such-encoding\"></head><body><p>Fremd</p></body></html>\n");
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  EXPECT_FALSE(Scan("1", "", ""));
  ASSERT_EQ(boxes.seen().size(), 1u);
  // The plug-in's error text and the refused page.
  EXPECT_EQ(boxes.seen()[0].text,
            std::string(T_Project::ErrorText(7)) + ":\n\n\"" + SystemPath("site") + "\\zzz.html\"");
  EXPECT_FALSE(HasProject());
  EXPECT_FALSE(app_->IsModified());
  // The same site without that page.
  fs::remove(Host("site/zzz.html"));
  ASSERT_TRUE(Scan("1", "", ""));
  // Exactly two files and one language: anything left over from the failed run would raise these
  // counts.
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(app_->NumLanguages(), 1);
}

TEST_F(NewProjectTest, ABreakWhileReadingRemovesTheNewProjectWithoutAMessage) {
  MakeSite();
  g_breaks = 0;
  // A timer without a window gets its id from the system and runs its callback when messages are
  // dispatched.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, &PressEscape);
  ASSERT_NE(timer, 0u);
  // Moving the clock 20 ms on makes the 10 ms timer due before the scan starts, so Escape arrives
  // as soon as the scan handles messages.
  Headless_AdvanceClock(20);
  ClearLines();
  EXPECT_FALSE(Scan("1", "use_copydir ", SystemPath("work")));
  // PressEscape has already ended the timer if it ran; if it did not, this keeps a late Escape out
  // of the second scan below.
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_breaks, 1);
  bool traced = false;
  for (const std::string& line : Lines("main")) traced = traced || line == "[warn]User break\n";
  EXPECT_TRUE(traced);
  EXPECT_FALSE(HasProject());
  EXPECT_FALSE(app_->IsModified());
  // The break leaves no work folder behind, although the copy was asked for.
  EXPECT_FALSE(fs::exists(Host("work")));
  // No message box came up: the next run asks nothing either and succeeds.
  ASSERT_TRUE(Scan("1", "", ""));
}

// The folder exists and is not empty, but a text file does not count as a page, so the scan fails
// and the project is gone again.
TEST_F(NewProjectTest, ASiteWithoutPagesLeavesNoProject) {
  WriteFile("nopages/readme.txt", "text");
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_FALSE(Scan("1", "", "", "nopages"));
  EXPECT_FALSE(HasProject());
  EXPECT_FALSE(app_->IsModified());
}

}  // namespace
