// pages_read_test.cpp — page "Einlesen": presets, the two-step start with a project loaded, the
// fields stored, a site read into a new project with its work folder; and the result box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/controller.h"
#include "app/message_view.h"
#include "app/pages.h"
#include "common/holders.h"
#include "page_support.h"
#include "support/pages_fixture.h"
#include "views/languages_view.h"
#include "views/new_project_panel.h"
#include "win32/dialogs.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// These tests take the new-project page through its functions one at a time: build it, wait on it,
// store its fields, read the site. The last page test runs the whole application instead. A wait
// does not return until something ends it, so a PageScript with the user's actions has to be
// queued before the waiting call. The helpers here look up the panel, supply a site and fill in
// the fields.
class NewProjectPageTest : public PagesTest {
 protected:
  // Returned as the base view because the tests address the fields by index: 0 site, 1 language, 2
  // description, 3 code, 4 copy options, 5 work folder. It is null while the page shows some other
  // view.
  T_View* Panel() { return PageAs<T_NewProjectPanel>(); }
  bool HasProject() {
    IteratorHolder project(app_->CurrentProject());
    return project.get() != nullptr;
  }
  // A copy of the tutorial site in the test's folder, in the system's form.
  std::string CopySite(const std::string& name) {
    fs::copy(VEXA_TUTORIAL_SITE, Host(name), fs::copy_options::recursive);
    return SystemPath(name);
  }
  // The panel's fields as the user leaves them: the site, no working copy.
  void FillPanel(const std::string& site, const char* copyOptions, const std::string& workRoot) {
    T_View* panel = Panel();
    // ASSERT leaves only this helper, so a calling test carries on with unfilled fields when the
    // panel is missing.
    ASSERT_NE(panel, nullptr);
    panel->SetText(site.c_str(), 0);
    panel->SetText("Deutsch", 1);
    panel->SetText("Fahrradladen", 2);
    panel->SetText("49", 3);
    // The working copy depends on whether this text contains use_copydir, as the two read tests
    // below show.
    panel->SetText(copyOptions, 4);
    panel->SetText(workRoot.c_str(), 5);
  }
};

TEST_F(NewProjectPageTest, WithoutSettingsThePanelShowsTheBuiltInDefaults) {
  EXPECT_TRUE(BuildNewProjectPage(window_, nullptr, nullptr));
  T_View* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(0), "c:\\tmp\\skarov.html");
  EXPECT_STREQ(panel->GetText(1), "Deutsch");
  EXPECT_STREQ(panel->GetText(2), "");
  EXPECT_STREQ(panel->GetText(3), "49");
  // Field 4 holds option text rather than a plain value, so the test looks for the option inside
  // it instead of comparing the whole field.
  EXPECT_NE(std::string(panel->GetText(4)).find("use_copydir "), std::string::npos);
  EXPECT_STREQ(panel->GetText(5), "c:\\tmp\\vexa-view");
  // No project: one press starts the read, and the fields can be edited.
  EXPECT_TRUE(OkShown());
  EXPECT_FALSE(CancelShown());
  EXPECT_EQ(WindowText(window_->okButton()), "Leseprozess starten ...");
  // The cast is needed because description() belongs to the panel class and not to T_View; Panel()
  // has already looked the view up as that class.
  EXPECT_TRUE(IsWindowEnabled(static_cast<T_NewProjectPanel*>(panel)->description().GetHwnd()));
}

TEST_F(NewProjectPageTest, ArchiveValuesArePresetAndArgumentsWin) {
  // The stored values differ from the built-in defaults, for example 44 against 49 and Englisch
  // against Deutsch, so a field that ignored the archive would show up.
  app_->WriteSetting("newprj", "path", "tutorial\\Sitorama\\de", kScopeArchive);
  app_->WriteSetting("newprj", "language", "Englisch", kScopeArchive);
  app_->WriteSetting("newprj", "description", "Beschreibung", kScopeArchive);
  app_->WriteSetting("newprj", "code", "44", kScopeArchive);
  app_->WriteSetting("newprj", "copydir", "", kScopeArchive);
  app_->WriteSetting("newprj", "tmpdir", "c:\\Temp\\Vexa-View", kScopeArchive);
  BuildNewProjectPage(window_, nullptr, nullptr);
  T_View* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(0), "tutorial\\Sitorama\\de");
  EXPECT_STREQ(panel->GetText(1), "Englisch");
  EXPECT_STREQ(panel->GetText(2), "Beschreibung");
  EXPECT_STREQ(panel->GetText(3), "44");
  EXPECT_EQ(std::string(panel->GetText(4)).find("use_copydir"), std::string::npos);
  EXPECT_STREQ(panel->GetText(5), "c:\\Temp\\Vexa-View");

  // The second build passes a path and a language. Those two replace the archive's values, while
  // the description, which has no argument, still comes from the archive. The panel is fetched
  // again because the page was built anew.
  BuildNewProjectPage(window_, "d:\\sites\\shop", "Italiano");
  panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(0), "d:\\sites\\shop");
  EXPECT_STREQ(panel->GetText(1), "Italiano");
  EXPECT_STREQ(panel->GetText(2), "Beschreibung");
}

TEST_F(NewProjectPageTest, AProjectsOwnValuesComeBeforeTheArchives) {
  // The project must exist before a value can be written in its scope.
  MakeTutorialProject();
  app_->WriteSetting("newprj", "description", "im Archiv", kScopeArchive);
  app_->WriteSetting("newprj", "description", "im Projekt", kScopeProject);
  // Only the archive has a code, so the lookup must fall back field by field: the description
  // comes from the project, the code 33 from the archive and not from the default 49.
  app_->WriteSetting("newprj", "code", "33", kScopeArchive);
  BuildNewProjectPage(window_, nullptr, nullptr);
  T_View* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(2), "im Projekt");
  EXPECT_STREQ(panel->GetText(3), "33");
  // A project is loaded: the fields stay locked behind "Neues Projekt beginnen".
  EXPECT_EQ(WindowText(window_->okButton()), "Neues Projekt beginnen");
  EXPECT_FALSE(IsWindowEnabled(static_cast<T_NewProjectPanel*>(panel)->description().GetHwnd()));
}

TEST_F(NewProjectPageTest, WithoutAProjectOnePressStarts) {
  BuildNewProjectPage(window_, nullptr, nullptr);
  PageScript script;
  script.Then([&] { Click(window_->okButton()); });
  EXPECT_TRUE(RunNewProjectPage(window_));
  // No step left over means the press was really delivered, so the true result came from it.
  EXPECT_EQ(script.pendingSteps(), 0u);
}

TEST_F(NewProjectPageTest, WithAProjectTheFirstPressOnlyUnlocks) {
  MakeTutorialProject();
  BuildNewProjectPage(window_, nullptr, nullptr);
  auto* panel = PageAs<T_NewProjectPanel>();
  ASSERT_NE(panel, nullptr);
  PageScript script;
  std::string captionAfterFirst;
  bool unlockedAfterFirst = false;
  script.Then([&] { Click(window_->okButton()); });
  // The second step runs while the page is still waiting, so it sees the state between the two
  // presses. It must record caption and lock before its own click, which ends the run.
  script.Then([&] {
    captionAfterFirst = WindowText(window_->okButton());
    unlockedAfterFirst = IsWindowEnabled(panel->description().GetHwnd());
    Click(window_->okButton());
  });
  EXPECT_TRUE(RunNewProjectPage(window_));
  EXPECT_EQ(captionAfterFirst, "Leseprozess starten ...");
  EXPECT_TRUE(unlockedAfterFirst);
  EXPECT_EQ(script.pendingSteps(), 0u);
}

TEST_F(NewProjectPageTest, AnyOtherEndOfTheWaitIsNoStart) {
  // Without a project: another page chosen.
  BuildNewProjectPage(window_, nullptr, nullptr);
  {
    // The inner block ends this script before the second half creates its own.
    PageScript script;
    script.Then([&] { window_->SelectPage(3); });
    EXPECT_FALSE(RunNewProjectPage(window_));
  }
  // With a project: the first wait ends with a command, so the fields are never unlocked.
  MakeTutorialProject();
  // The first half left page 3 chosen, so the index is put back before the page is built again.
  window_->SetCurrentPage(0);
  BuildNewProjectPage(window_, nullptr, nullptr);
  auto* panel = PageAs<T_NewProjectPanel>();
  ASSERT_NE(panel, nullptr);
  PageScript script;
  script.Then([&] { window_->ExecuteCommand(4); });
  EXPECT_FALSE(RunNewProjectPage(window_));
  EXPECT_FALSE(IsWindowEnabled(panel->description().GetHwnd()));
  EXPECT_EQ(WindowText(window_->okButton()), "Neues Projekt beginnen");
}

TEST_F(NewProjectPageTest, StoringWritesTheSixFieldsIntoTheArchiveOnly) {
  // With a project loaded, the missing path in the project scope at the end shows that storing
  // left the project alone, not that there was no project to write to.
  MakeTutorialProject();
  BuildNewProjectPage(window_, nullptr, nullptr);
  // The page is still locked here. The lock stops the user's input, but SetText fills the fields
  // all the same.
  FillPanel("d:\\sites\\shop", "", "c:\\arbeit");
  StoreNewProjectSettings(window_);
  EXPECT_EQ(Setting("newprj", "path", kScopeArchive), "d:\\sites\\shop");
  EXPECT_EQ(Setting("newprj", "language", kScopeArchive), "Deutsch");
  EXPECT_EQ(Setting("newprj", "description", kScopeArchive), "Fahrradladen");
  EXPECT_EQ(Setting("newprj", "code", kScopeArchive), "49");
  EXPECT_EQ(Setting("newprj", "copydir", kScopeArchive).find("use_copydir"), std::string::npos);
  EXPECT_EQ(Setting("newprj", "tmpdir", kScopeArchive), "c:\\arbeit");
  EXPECT_EQ(Setting("newprj", "path", kScopeProject), "<none>");
}

TEST_F(NewProjectPageTest, ReadingTheSiteMakesTheProjectAndKeepsItsFields) {
  const std::string site = CopySite("Sitorama");
  BuildNewProjectPage(window_, nullptr, nullptr);
  FillPanel(site, "", SystemPath("work"));
  // No steps are queued, since ReadNewProject is called directly without the page's wait. The
  // script serves to record message boxes.
  PageScript script;
  ASSERT_TRUE(ReadNewProject(window_));
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_TRUE(HasProject());
  EXPECT_EQ(app_->NumLanguages(), 1);
  EXPECT_STREQ(app_->OriginalLanguageId(), "Deutsch");
  const std::vector<std::string> files = Files();
  EXPECT_NE(std::find(files.begin(), files.end(), "index.html"), files.end());
  EXPECT_NE(std::find(files.begin(), files.end(), "termine.jsp"), files.end());
  // A successful read leaves the fields in both scopes, unlike StoreNewProjectSettings, which
  // writes the archive alone.
  for (int32_t scope : {kScopeArchive, kScopeProject}) {
    EXPECT_EQ(Setting("newprj", "path", scope), site) << scope;
    EXPECT_EQ(Setting("newprj", "description", scope), "Fahrradladen") << scope;
    EXPECT_EQ(Setting("newprj", "tmpdir", scope), SystemPath("work")) << scope;
    // The preview folder is the work folder plus the last element of the site path. It is stored
    // even though no copy is made.
    EXPECT_EQ(Setting("prj", "preview.dir", scope), SystemPath("work") + "\\Sitorama") << scope;
  }
  // The copy option was off: nothing was copied.
  EXPECT_FALSE(fs::exists(Host("work")));
}

TEST_F(NewProjectPageTest, TheWorkingCopyGoesBelowTheWorkFolder) {
  const std::string site = CopySite("Sitorama");
  BuildNewProjectPage(window_, nullptr, nullptr);
  // The trailing backslash must not count as an empty last element: the folder is still
  // work\Sitorama.
  FillPanel(site + "\\", "use_copydir ", SystemPath("work"));
  PageScript script;
  ASSERT_TRUE(ReadNewProject(window_));
  EXPECT_TRUE(fs::exists(Host("work/Sitorama/index.html")));
  EXPECT_TRUE(fs::exists(Host("work/Sitorama/bilder/logo.png")));
  EXPECT_EQ(Setting("prj", "preview.dir", kScopeProject), SystemPath("work") + "\\Sitorama");
}

TEST_F(NewProjectPageTest, AFailedReadStoresNothing) {
  BuildNewProjectPage(window_, nullptr, nullptr);
  // This folder is never created, so the scan has nothing to read.
  FillPanel(SystemPath("fehlt"), "", SystemPath("work"));
  PageScript script;
  EXPECT_FALSE(ReadNewProject(window_));
  EXPECT_EQ(script.boxes().size(), 1u);  // the scan's own message
  EXPECT_FALSE(HasProject());
  // Fields and preview folder may be written only after the scan has succeeded; a failed read must
  // not change the presets for the next start.
  EXPECT_EQ(Setting("newprj", "path", kScopeArchive), "<none>");
  EXPECT_EQ(Setting("prj", "preview.dir", kScopeArchive), "<none>");
}

TEST_F(NewProjectPageTest, AtTheFirstStartTheDefaultsAreShownAndTheReadLeadsToSprachen) {
  // The installation folder as ./run.sh leaves it: the sample site below the current folder.
  fs::create_directories(Host("tutorial/Sitorama"));
  // The copy creates just the last folder, de, which is why its parents are made beforehand.
  fs::copy(VEXA_TUTORIAL_SITE, Host("tutorial/Sitorama/de"), fs::copy_options::recursive);
  PageScript script;
  std::string site;
  std::string language;
  std::string code;
  std::string workRoot;
  std::string caption;
  // No page has the index -1, so the check for page 3 fails if the step never runs.
  int32_t pageAfterRead = -1;
  // The step also waits for the Ok button, because its caption is read here.
  script.When([this] { return PageAs<T_NewProjectPanel>() != nullptr && OkShown(); },
              [&] {
                T_View* panel = Panel();
                site = panel->GetText(0);
                language = panel->GetText(1);
                code = panel->GetText(3);
                workRoot = panel->GetText(5);
                caption = WindowText(window_->okButton());
                // The working copy is on by default; this click switches it off.
                Click(PageAs<T_NewProjectPanel>()->copyBox());
              });
  script.Then([this] { Click(window_->okButton()); });
  script.When([this] { return PageAs<T_LanguagesView>() != nullptr; },
              [&] {
                pageAfterRead = window_->GetCurrentPage();
                window_->ExecuteCommand(kCmdQuit);
              });
  // Quitting asks whether the new project should be saved first: no.
  script.AnswerBox(IDNO);
  RunApplication(nullptr);
  EXPECT_EQ(script.pendingSteps(), 0u);
  // Started through RunApplication, the page shows the sample site and c:\Temp\Vexa-view, not the
  // built-in values a bare BuildNewProjectPage gives.
  EXPECT_EQ(site, "tutorial\\Sitorama\\de");
  EXPECT_EQ(language, "Deutsch");
  EXPECT_EQ(code, "49");
  EXPECT_EQ(workRoot, "c:\\Temp\\Vexa-view");
  EXPECT_EQ(caption, "Leseprozess starten ...");
  EXPECT_EQ(pageAfterRead, 3);
  // The single box is the question about saving, so the read itself reported nothing.
  EXPECT_EQ(script.boxes().size(), 1u);
  // The project read from the site is there, with its original language only.
  ASSERT_TRUE(HasProject());
  EXPECT_EQ(app_->NumLanguages(), 1);
  EXPECT_EQ(Setting("newprj", "path", kScopeProject), "tutorial\\Sitorama\\de");
  EXPECT_EQ(Setting("prj", "preview.dir", kScopeProject), "c:\\Temp\\Vexa-view\\de");
  // The working copy was switched off: nothing below the work folder.
  EXPECT_FALSE(fs::exists(DriveC() / "Temp"));
}

TEST(NewProjectWorkFolder, TheSitesLastElementBelowTheWorkRoot) {
  const struct {
    const char* site;
    const char* root;
    const char* folder;
  } rows[] = {
      {"tutorial\\Sitorama\\de", "c:\\tmp\\vexa-view", "c:\\tmp\\vexa-view\\de"},
      {"d:\\sites\\shop\\", "c:\\tmp\\vexa-view", "c:\\tmp\\vexa-view\\shop"},
      {"d:/sites/shop/", "c:\\tmp\\vexa-view\\", "c:\\tmp\\vexa-view\\shop"},
      {"\\home\\ann\\site", "\\home\\ann\\work", "\\home\\ann\\work\\site"},
      {"shop", "", "shop"},
      // No element: the drive, which replaces the root as any path with a drive does.
      {"d:\\", "c:\\tmp", "d:\\"},
      // Neither element nor drive: the root itself.
      {"\\", "c:\\tmp\\vexa-view", "c:\\tmp\\vexa-view"},
      {"\\\\", "\\home\\ann\\work", "\\home\\ann\\work"},
      {"", "\\home\\ann\\work", "\\home\\ann\\work"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(page_support::NewProjectWorkFolder(row.site, row.root), row.folder) << row.site;
  }
}

// The result box.

TEST_F(PagesTest, TheResultBoxShowsHeadlineAndDetailUntilOk) {
  // ShowJobResult waits for the button itself, so the step that reads the box and presses Ok is
  // queued first.
  PageScript script;
  std::string headline;
  std::string detail;
  // Both flags start with the opposite of the expected value, so a step that never ran cannot
  // pass.
  bool ok = false;
  bool cancel = true;
  script.Then([&] {
    auto* view = PageAs<T_MessageView>();
    // A plain test instead of ASSERT: leaving the step early would skip the click below, and the
    // box would go on waiting.
    if (view != nullptr) {
      headline = WindowText(view->headline());
      detail = WindowText(view->detail());
    }
    ok = OkShown();
    cancel = CancelShown();
    EXPECT_EQ(WindowText(window_->okButton()), "ok");
    Click(window_->okButton());
  });
  window_->SetStatus("Schreiben");
  ShowJobResult(window_, "Projekt wurde erfolgreich geschrieben.\n\n", "3 Dateien geschrieben");
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(headline, "Projekt wurde erfolgreich geschrieben.\n\n");
  EXPECT_EQ(detail, "3 Dateien geschrieben");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(cancel);
  EXPECT_FALSE(window_->Wait());  // it ended with "Ok"
}

}  // namespace
