// pages_jobs_test.cpp — pages "Schreiben", "Export" and "Import": what their views are preset
// with, the values stored whether or not the job starts, and the jobs run from the start button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/message_view.h"
#include "app/pages.h"
#include "app/text.h"
#include "support/pages_fixture.h"
#include "views/exchange_dialogs.h"
#include "views/write_options_panel.h"
#include "workflows/exchange_drivers.h"

namespace fs = std::filesystem;

namespace {

// What the result box showed before the user pressed "Ok".
struct ResultSeen {
  bool shown = false;
  std::string headline;
  std::string detail;
};

class JobPagesTest : public PagesTest {
 protected:
  // Presses the start button once the page is up, then "Ok" on the result box when it comes.
  void StartAndConfirm(PageScript& script, ResultSeen& seen) {
    script.Then([this] { Click(window_->okButton()); });
    script.When([this] { return PageAs<T_MessageView>() != nullptr; },
                [this, &seen] {
                  auto* view = PageAs<T_MessageView>();
                  seen.shown = true;
                  seen.headline = WindowText(view->headline());
                  seen.detail = WindowText(view->detail());
                  Click(window_->okButton());
                });
  }
};

// Page "Schreiben".

TEST_F(JobPagesTest, TheWritePageShowsDefaultsUntilValuesAreStored) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  const struct {
    const char* what;
    const char* archivePath;
    const char* projectPath;
    const char* projectLanguage;
    const char* path;
    const char* language;
  } rows[] = {
      {"nothing stored", nullptr, nullptr, nullptr, "c:\\temp\\xo", "Deutsch"},
      {"the archive's folder", "c:\\Temp\\Vexa-Output", nullptr, nullptr, "c:\\Temp\\Vexa-Output", "Deutsch"},
      {"the project's values first", "c:\\Temp\\Vexa-Output", "c:\\web\\en", "Englisch", "c:\\web\\en", "Englisch"},
  };
  // The texts a write options panel has of its own.
  Owned<T_View> fresh = app_->CreateWriteOptionsPanel();
  ASSERT_TRUE(fresh);
  const std::string ownCopy = fresh->GetText(2);
  const std::string ownFlags = fresh->GetText(3);
  for (const auto& row : rows) {
    if (row.archivePath != nullptr) app_->WriteSetting("writeprj", "path", row.archivePath, kScopeArchive);
    if (row.projectPath != nullptr) app_->WriteSetting("writeprj", "path", row.projectPath, kScopeProject);
    if (row.projectLanguage != nullptr) {
      app_->WriteSetting("writeprj", "language", row.projectLanguage, kScopeProject);
    }
    EXPECT_TRUE(BuildWritePage(window_, nullptr, nullptr));
    auto* panel = PageAs<T_WriteOptionsPanel>();
    ASSERT_NE(panel, nullptr) << row.what;
    EXPECT_STREQ(panel->GetText(0), row.path) << row.what;
    EXPECT_STREQ(panel->GetText(1), row.language) << row.what;
    // Copy and run options keep the panel's own defaults while nothing is stored for them.
    EXPECT_EQ(panel->GetText(2), ownCopy) << row.what;
    EXPECT_EQ(panel->GetText(3), ownFlags) << row.what;
  }
  app_->WriteSetting("writeprj", "copydir", "", kScopeArchive);
  app_->WriteSetting("writeprj", "vars", "all_files drymode ", kScopeArchive);
  BuildWritePage(window_, "c:\\anders", "Deutsch");
  T_View* panel = window_->GetView();
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(panel->GetText(0), "c:\\anders");
  EXPECT_STREQ(panel->GetText(1), "Deutsch");
  EXPECT_EQ(std::string(panel->GetText(2)).find("use_copydir"), std::string::npos);
  EXPECT_STREQ(panel->GetText(3), "all_files drymode ");
  EXPECT_TRUE(OkShown());
  EXPECT_FALSE(CancelShown());
  EXPECT_EQ(WindowText(window_->okButton()), "Schreibprozess starten ...");
}

TEST_F(JobPagesTest, LeavingTheWritePageStoresItsFieldsAndWritesNothing) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  BuildWritePage(window_, nullptr, nullptr);
  T_View* panel = window_->GetView();
  ASSERT_NE(panel, nullptr);
  const std::string out = SystemPath("out");
  panel->SetText(out.c_str(), 0);
  panel->SetText("Englisch", 1);
  panel->SetText("drymode ", 3);
  PageScript script;
  script.Then([this] { window_->SelectPage(4); });
  EXPECT_FALSE(RunWritePage(window_));
  for (int32_t scope : {kScopeArchive, kScopeProject}) {
    EXPECT_EQ(Setting("writeprj", "path", scope), out) << scope;
    EXPECT_EQ(Setting("writeprj", "language", scope), "Englisch") << scope;
    EXPECT_EQ(Setting("writeprj", "vars", scope), "drymode ") << scope;
    EXPECT_NE(Setting("writeprj", "copydir", scope), "<none>") << scope;
  }
  EXPECT_FALSE(fs::exists(Host("out")));
  // Built again, the page shows what was stored.
  BuildWritePage(window_, nullptr, nullptr);
  EXPECT_STREQ(window_->GetView()->GetText(0), out.c_str());
  EXPECT_STREQ(window_->GetView()->GetText(3), "drymode ");
}

TEST_F(JobPagesTest, TheStartedWriteWritesTheSiteAndShowsItsResult) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  BuildWritePage(window_, SystemPath("out").c_str(), "Englisch");
  PageScript script;
  ResultSeen seen;
  StartAndConfirm(script, seen);
  EXPECT_TRUE(RunWritePage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.headline, "Projekt wurde erfolgreich geschrieben.\n\n");
  EXPECT_FALSE(seen.detail.empty());
  EXPECT_TRUE(fs::exists(Host("out/index.html")));
  EXPECT_EQ(Setting("writeprj", "path", kScopeProject), SystemPath("out"));
  EXPECT_EQ(Setting("writeprj", "language", kScopeArchive), "Englisch");
}

// Page "Export".

TEST_F(JobPagesTest, AnExportCreatesTheMissingFoldersOfItsFile) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  EXPECT_TRUE(BuildExportPage(window_));
  EXPECT_EQ(WindowText(window_->okButton()), "Schreiben");
  auto* dialog = PageAs<T_ExportDialog>();
  ASSERT_NE(dialog, nullptr);
  const std::string file = SystemPath("a/b/c/texte.txt");
  dialog->SetText("ascii", 0);
  dialog->SetText(file.c_str(), 2);
  dialog->SetText("Englisch", 3);
  ASSERT_STREQ(dialog->GetText(2), file.c_str());
  PageScript script;
  ResultSeen seen;
  StartAndConfirm(script, seen);
  EXPECT_TRUE(RunExportPage(window_));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.headline, "Projekt wurde erfolgreich exportiert.\n\n");
  ASSERT_TRUE(fs::exists(Host("a/b/c/texte.txt")));
  EXPECT_GT(fs::file_size(Host("a/b/c/texte.txt")), 0u);
  EXPECT_EQ(Setting("exportprj", "path", kScopeBoth), file);
}

TEST_F(JobPagesTest, LeavingTheExportPageStoresItsValuesForTheNextBuild) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  BuildExportPage(window_);
  T_View* dialog = window_->GetView();
  ASSERT_NE(dialog, nullptr);
  const std::string file = SystemPath("x/y/texte.txt");
  dialog->SetText("plainascii", 0);
  dialog->SetText("dobfilter_off ", 1);
  dialog->SetText(file.c_str(), 2);
  dialog->SetText("Englisch", 3);
  PageScript script;
  script.Then([this] { window_->SelectPage(6); });
  // The action reports true whether or not the export ran, so the page is built afresh.
  EXPECT_TRUE(RunExportPage(window_));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_FALSE(fs::exists(Host("x")));
  for (int32_t scope : {kScopeArchive, kScopeProject}) {
    EXPECT_EQ(Setting("exportprj", "category", scope), "plainascii") << scope;
    EXPECT_EQ(Setting("exportprj", "param1", scope), "dobfilter_off ") << scope;
    EXPECT_EQ(Setting("exportprj", "path", scope), file) << scope;
    EXPECT_EQ(Setting("exportprj", "language", scope), "Englisch") << scope;
    // The empty second language is kept as it is.
    EXPECT_EQ(Setting("exportprj", "defined-language", scope), "") << scope;
  }
  BuildExportPage(window_);
  dialog = window_->GetView();
  ASSERT_NE(dialog, nullptr);
  window_->Open();
  EXPECT_STREQ(dialog->GetText(0), "plainascii");
  EXPECT_STREQ(dialog->GetText(1), "dobfilter_off ");
  EXPECT_STREQ(dialog->GetText(2), file.c_str());
  EXPECT_STREQ(dialog->GetText(3), "Englisch");
}

// Page "Import".

TEST_F(JobPagesTest, AnImportIntoTheOriginalLanguageIsRefused) {
  MakeTutorialProject();
  app_->SetModified(false);
  EXPECT_TRUE(BuildImportPage(window_));
  EXPECT_EQ(WindowText(window_->okButton()), "Einlesen");
  T_View* dialog = window_->GetView();
  ASSERT_NE(dialog, nullptr);
  dialog->SetText("ascii", 0);
  dialog->SetText(SystemPath("texte.txt").c_str(), 2);
  dialog->SetText("Deutsch", 3);
  ASSERT_STREQ(dialog->GetText(3), "Deutsch");
  PageScript script;
  script.Then([this] { Click(window_->okButton()); });
  EXPECT_TRUE(RunImportPage(window_));
  // One box, the refusal: the import (which would have missed the file) never ran.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0], VEXA_TEXT("Import als Original-Sprache ist nicht möglich."));
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(Setting("importprj", "language", kScopeBoth), "Deutsch");
}

TEST_F(JobPagesTest, AnImportIntoADestinationLanguageRunsAndShowsItsResult) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  Translate(0, 0, "Englisch", "Bicycles", 1);
  PString exported;
  ASSERT_TRUE(ExportFiles(exported, window_, "ascii", "dobfilter_off ", SystemPath("texte.txt").c_str(), "Englisch",
                          nullptr));
  Translate(0, 0, "Englisch", "", 0);
  app_->SetModified(false);
  BuildImportPage(window_);
  T_View* dialog = window_->GetView();
  ASSERT_NE(dialog, nullptr);
  dialog->SetText("ascii", 0);
  dialog->SetText(SystemPath("texte.txt").c_str(), 2);
  dialog->SetText("Englisch", 3);
  PageScript script;
  ResultSeen seen;
  StartAndConfirm(script, seen);
  EXPECT_TRUE(RunImportPage(window_));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.headline, "Projekt wurde erfolgreich importiert.");
  EXPECT_NE(seen.detail.find("Textteile gesetzt"), std::string::npos) << seen.detail;
  EXPECT_EQ(Text(0, 0, "Englisch"), "Bicycles");
  EXPECT_TRUE(app_->IsModified());
}

}  // namespace
