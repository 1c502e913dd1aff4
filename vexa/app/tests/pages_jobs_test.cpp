// pages_jobs_test.cpp — pages "Schreiben", "Export" and "Import": what their views are preset
// with, the values stored whether or not the job starts, and the jobs run from the start button;
// and the editing keys and the mouse in the path fields of these pages and of page "Einlesen".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/controller.h"
#include "app/pages.h"
#include "app/text.h"
#include "common/holders.h"
#include "support/pages_fixture.h"
#include "views/exchange_dialogs.h"
#include "views/write_options_panel.h"
#include "win32/clipboard.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "workflows/exchange_drivers.h"

namespace fs = std::filesystem;

namespace {

class JobPagesTest : public PagesTest {};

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

// The path fields: a translator edits a folder or a file name with the keys and the mouse of every
// text field, while the controller keeps the page's editing commands off (they are the text
// entry's).

class FieldKeysTest : public PagesTest {
 protected:
  // The page built and shown as the controller shows it: its editing commands off, the project's
  // commands following the project.
  T_View* ShowPage(bool (*build)(T_View*)) {
    ResetPageCommands(app_.get(), window_);
    UpdateProjectCommands(app_.get(), window_);
    EXPECT_TRUE(build(window_));
    window_->Open();
    Process();
    return window_->GetView();
  }
  void Process() {
    IDC_LoopControl control{nullptr, false};
    window_->frame().RunLoop(control);
  }
  // Ctrl with a key, each change taken in before the next, as a user types.
  void CtrlKey(int vk) {
    Headless_Key(VK_CONTROL, TRUE);
    Process();
    Headless_Key(vk, TRUE);
    Process();
    Headless_Key(vk, FALSE);
    Process();
    Headless_Key(VK_CONTROL, FALSE);
    Process();
  }
  void Type(const std::string& text) {
    for (char c : text) Headless_Char(static_cast<unsigned char>(c));
    Process();
  }
  void ClickAt(HWND hwnd, int clicks) {
    // Long after any earlier click: the clicks pair only with each other.
    Headless_AdvanceClock(1000);
    RECT r{};
    GetWindowRect(hwnd, &r);
    Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (int i = 0; i < clicks; ++i) {
      Headless_MouseButton(HEADLESS_LEFT, TRUE);
      Headless_MouseButton(HEADLESS_LEFT, FALSE);
    }
    Process();
  }
  static std::string Text(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, int(sizeof text));
    return text;
  }
  // The visible text field below hwnd that shows text; null when there is none.
  static HWND FieldShowing(HWND hwnd, const std::string& text) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[16] = {};
      GetClassNameA(child, name, int(sizeof name));
      if (std::string(name) == "EDIT" && IsWindowVisible(child) && Text(child) == text) return child;
      if (HWND found = FieldShowing(child, text); found != nullptr) return found;
    }
    return nullptr;
  }
  static std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT); data != nullptr) {
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
};

struct FieldPage {
  const char* page;
  bool (*build)(T_View*);
  int32_t text;  // the view's text that the field shows
  bool project;  // made before the page is built
};

// Page "Einlesen" comes first, before a project is there: with one, its fields wait for the first
// press of the start button.
const FieldPage kFieldPages[] = {
    {"Einlesen, the site folder", [](T_View* w) { return BuildNewProjectPage(w, nullptr, nullptr); }, 0, false},
    {"Schreiben, the output folder", [](T_View* w) { return BuildWritePage(w, nullptr, nullptr); }, 0, true},
    {"Export, the file", &BuildExportPage, 2, true},
    {"Import, the file", &BuildImportPage, 2, true},
};

TEST_F(FieldKeysTest, EditingKeysAndATripleClickEditThePathFieldOfEveryPage) {
  // What the user does, one step after the other, and what the field shows after each.
  const struct {
    const char* what;
    std::function<void(HWND)> act;
    const char* shown;
  } steps[] = {
      {"a triple click, then a path typed over the preset",
       [this](HWND field) {
         ClickAt(field, 3);
         Type("c:\\ziel\\mein Xziel");
       },
       "c:\\ziel\\mein Xziel"},
      {"Ctrl+A, Ctrl+C, Ctrl+X",
       [this](HWND) {
         CtrlKey('A');
         CtrlKey('C');
         CtrlKey('X');
       },
       ""},
      {"Ctrl+V twice",
       [this](HWND) {
         CtrlKey('V');
         CtrlKey('V');
       },
       "c:\\ziel\\mein Xzielc:\\ziel\\mein Xziel"},
      {"Ctrl+Z", [this](HWND) { CtrlKey('Z'); }, "c:\\ziel\\mein Xziel"},
      {"Ctrl+Left, Ctrl+Delete, typed",
       [this](HWND) {
         CtrlKey(VK_LEFT);
         CtrlKey(VK_DELETE);
         Type("neues-");
       },
       "c:\\ziel\\mein neues-ziel"},
      {"Ctrl+Right, typed",
       [this](HWND) {
         CtrlKey(VK_RIGHT);
         Type("2");
       },
       "c:\\ziel\\mein neues-ziel2"},
  };
  for (const FieldPage& page : kFieldPages) {
    SCOPED_TRACE(page.page);
    if (page.project) {
      IteratorHolder project(app_->CurrentProject());
      if (project.get() == nullptr) MakeTutorialProject();
    }
    T_View* view = ShowPage(page.build);
    ASSERT_NE(view, nullptr);
    HWND field = FieldShowing(window_->GetHwnd(), view->GetText(page.text));
    ASSERT_NE(field, nullptr) << view->GetText(page.text);
    const int beeps = Headless_BeepCount();
    for (const auto& step : steps) {
      step.act(field);
      EXPECT_EQ(GetFocus(), field) << step.what;
      EXPECT_EQ(Text(field), step.shown) << step.what;
    }
    EXPECT_EQ(ClipboardText(), "c:\\ziel\\mein Xziel");
    EXPECT_EQ(Headless_BeepCount() - beeps, 0);
    EXPECT_FALSE(window_->answered());
    // The page takes what the field shows (the export adds the format's suffix).
    EXPECT_EQ(std::string(view->GetText(page.text)).rfind("c:\\ziel\\mein neues-ziel2", 0), 0u)
        << view->GetText(page.text);
  }
}

TEST_F(FieldKeysTest, KeysNoFieldEditsWithStayCommands) {
  MakeTutorialProject();
  T_View* view = ShowPage([](T_View* w) { return BuildWritePage(w, nullptr, nullptr); });
  ASSERT_NE(view, nullptr);
  HWND field = FieldShowing(window_->GetHwnd(), view->GetText(0));
  ASSERT_NE(field, nullptr);
  const std::string shown = Text(field);
  // In the field, Ctrl+S saves: the wait ends with the command.
  ClickAt(field, 1);
  ASSERT_EQ(GetFocus(), field);
  int beeps = Headless_BeepCount();
  CtrlKey('S');
  EXPECT_TRUE(window_->answered());
  EXPECT_EQ(window_->GetCommand(), 4);
  EXPECT_EQ(Headless_BeepCount() - beeps, 0);
  // Outside a text field (a check box clicked), Ctrl+V is the paste command, which this page has
  // not: one beep, and the field keeps its text.
  window_->Open();
  auto* panel = dynamic_cast<T_WriteOptionsPanel*>(view);
  ASSERT_NE(panel, nullptr);
  ClickAt(panel->dryRunBox().GetHwnd(), 1);
  ASSERT_EQ(GetFocus(), panel->dryRunBox().GetHwnd());
  beeps = Headless_BeepCount();
  CtrlKey('V');
  EXPECT_EQ(Headless_BeepCount() - beeps, 1);
  EXPECT_FALSE(window_->answered());
  EXPECT_EQ(Text(field), shown);
}

}  // namespace
