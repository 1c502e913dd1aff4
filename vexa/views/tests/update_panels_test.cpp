// update_panels_test.cpp — the update list and the update panels over an edited copy of the
// tutorial site.
#include "views/update_panels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/text.h"
#include "support/views_fixture.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

// Records how the panel ends its owner's wait.
class OwnerRecorder : public T_View {
 public:
  // The recorder is a member of the fixture and not allocated by itself, so releasing it must free
  // nothing.
  void Release() override {}
  // A count, not a flag, lets a test see that a later button did not end the wait a second time.
  void EndWaitOk() override { ++okEnds; }
  int okEnds = 0;
};

// Each test gets a panel of kind 1 whose owner is the recorder. The panel is created but not
// shown, so a test can prepare its files first and let Show run the analysis.
class UpdatePanelTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    view_ = app_->CreateUpdatePanel(1);
    ASSERT_TRUE(view_);
    panel_ = static_cast<T_UpdatePanel*>(view_.get());
    view_->SetOwner(&owner_);
  }
  void TearDown() override {
    // The view came from app_, so it is released before the base fixture is taken down. panel_
    // points into the same object and must not be used afterwards.
    view_.Reset();
    ViewsTest::TearDown();
  }
  // Sets a file's last-write time to seconds (and nanoseconds) since 1970.
  void SetTime(const std::string& name, time_t seconds, long nanoseconds) {
    struct timespec times[2];
    times[0].tv_sec = seconds;
    times[0].tv_nsec = nanoseconds;
    // utimensat takes the access time first and the last-write time second; both get the same
    // value.
    times[1] = times[0];
    // A failed ASSERT leaves only this helper, not the test that called it, which runs on with the
    // old file time.
    ASSERT_EQ(utimensat(AT_FDCWD, Host(name).c_str(), times, 0), 0) << name;
  }
  // The time moves 60 seconds on and loses its fraction, while the content stays as it was. Only
  // the time can then mark the file as changed.
  void Touch(const std::string& name) {
    struct stat info {};
    ASSERT_EQ(stat(Host(name).c_str(), &info), 0) << name;
    SetTime(name, info.st_mtim.tv_sec + 60, 0);
  }
  // The keys of the list's rows in their shown order.
  std::vector<int32_t> RowKeys() {
    std::vector<int32_t> keys;
    T_UpdateFileView& list = panel_->fileView();
    // The keys are read by row position, so the result follows the current sort order.
    for (int32_t i = 0; i < list.GetRowCount(); ++i) keys.push_back(list.GetRowKey(IDC_ItemPosition{i, -1}).key);
    return keys;
  }
  // The name is compared exactly, and -1 stands for a file without a row.
  int32_t KeyOf(const std::string& name) {
    for (const auto& [key, row] : panel_->fileView().rows()) {
      if (name == row.name.text()) return key;
    }
    return -1;
  }

  OwnerRecorder owner_;
  Owned<T_View> view_;
  T_UpdatePanel* panel_ = nullptr;
};

TEST_F(UpdatePanelTest, AnUnchangedSiteIsUpToDate) {
  MakeTutorialProject();
  UserScript script;
  Show(view_.get());
  EXPECT_STREQ(panel_->summary().holder.Text(), "Alle Dateien sind aktuell !");
  EXPECT_FALSE(IsWindowEnabled(panel_->startButton().GetHwnd()));
  EXPECT_STREQ(panel_->languageLabel().holder.Text(), "Deutsch");
  ASSERT_FALSE(panel_->fileView().rows().empty());
  for (const auto& [key, row] : panel_->fileView().rows()) {
    // A key is the base of its group plus a number in the low 16 bits. Masking those bits off
    // leaves the group, so kUnchangedBase + 5 would give kUnchangedBase.
    EXPECT_EQ(key & ~0xFFFF, T_UpdateFileView::kUnchangedBase) << row.name.text();
    EXPECT_EQ(row.status, 0);
    EXPECT_GT(row.time, 0.0);
  }
  EXPECT_EQ(panel_->fileView().GetColumnCount(), 4);
  EXPECT_STREQ(view_->GetText(0), "");
  EXPECT_EQ(view_->GetText(1), nullptr);
  // The start key still ends the owner's wait, and runs nothing.
  EXPECT_TRUE(panel_->OnButton(1));
  EXPECT_EQ(owner_.okEnds, 1);
  // Button 2 is handled too, but does not end the owner's wait: the count stays at 1.
  EXPECT_TRUE(panel_->OnButton(2));
  EXPECT_EQ(owner_.okEnds, 1);
  EXPECT_STREQ(view_->GetText(0), "");
  EXPECT_TRUE(script.boxes().empty());
  Hide(view_.get());
}

// One file is removed, one added and one touched, so each group holds a single file and each count
// is 1.
TEST_F(UpdatePanelTest, ChangesAreListedSummedUpAndRun) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  fs::remove(Host("site/impressum.html"));
  WriteFile("site/neu.html", "<html><body><p>Eine neue Seite</p></body></html>\n");
  Touch("site/kontakt.html");
  UserScript script;
  Show(view_.get());
  // The summary names removed, new and changed files in that order, while the list below shows the
  // new group first.
  EXPECT_STREQ(panel_->summary().holder.Text(),
               VEXA_TEXT("1 Datei(en) werden aus der Projektverwaltung entfernt.\n"
                         "1 Datei(en) werden neu in die Projektverwaltung aufgenommen.\n"
                         "1 Datei(en) wurden verändert und müssen mit den Projektdaten abgeglichen werden.\n"));
  EXPECT_TRUE(IsWindowEnabled(panel_->startButton().GetHwnd()));
  // Numbering starts at 1 within each group, so the only file of a group has the key base + 1.
  EXPECT_EQ(KeyOf("neu.html"), T_UpdateFileView::kNewBase + 1);
  EXPECT_EQ(KeyOf("impressum.html"), T_UpdateFileView::kRemovedBase + 1);
  EXPECT_EQ(KeyOf("kontakt.html"), T_UpdateFileView::kChangedBase + 1);
  EXPECT_EQ(RowKeys().front(), T_UpdateFileView::kNewBase + 1);  // groups in the order new, removed, changed
  WritePicture("update_panel");

  EXPECT_TRUE(panel_->OnButton(1));
  EXPECT_EQ(owner_.okEnds, 1);
  EXPECT_FALSE(IsWindowEnabled(panel_->startButton().GetHwnd()));
  const std::string result = view_->GetText(0);
  // rfind with position 0 can match only at the start, so 0 means that the result begins with
  // these lines. More text may follow them.
  EXPECT_EQ(result.rfind(VEXA_TEXT(" 1 Dateien wurden aus dem Projekt gelöscht\n"
                                   " 1 Dateien wurden zum Projekt hinzugefügt\n"
                                   " 1 Dateien wurden mit geänderten Daten abgeglichen\n"),
                         0),
            0u)
      << result;
  Hide(view_.get());
}

// A group without files gets no summary line, not one with a count of 0.
TEST_F(UpdatePanelTest, OnlyNewFilesGiveOnlyTheirLine) {
  MakeTutorialProject();
  WriteFile("site/neu.html", "<html><body><p>Eine neue Seite</p></body></html>\n");
  WriteFile("site/noch.html", "<html><body><p>Noch eine</p></body></html>\n");
  UserScript script;
  Show(view_.get());
  EXPECT_STREQ(panel_->summary().holder.Text(), "2 Datei(en) werden neu in die Projektverwaltung aufgenommen.\n");
  // Only the group is compared, because the test does not fix which of the two files gets which
  // number.
  EXPECT_EQ(KeyOf("neu.html") & ~0xFFFF, T_UpdateFileView::kNewBase);
  EXPECT_EQ(KeyOf("noch.html") & ~0xFFFF, T_UpdateFileView::kNewBase);
  // Shown again, the panel analyses afresh and lists every file once.
  const size_t rows = panel_->fileView().rows().size();
  Hide(view_.get());
  Show(view_.get());
  // Rows added to the old ones instead of replacing them would show here as a larger count, in the
  // stored rows or in the shown list.
  EXPECT_EQ(panel_->fileView().rows().size(), rows);
  EXPECT_EQ(size_t(panel_->fileView().GetRowCount()), rows);
  Hide(view_.get());
}

TEST_F(UpdatePanelTest, AFailedAnalysisLeavesThePanelAsItWas) {
  UserScript script;
  Show(view_.get());  // no project: the update cannot open
  EXPECT_STREQ(panel_->summary().holder.Text(), "");
  EXPECT_FALSE(IsWindowEnabled(panel_->startButton().GetHwnd()));
  EXPECT_TRUE(panel_->fileView().rows().empty());
  // Even without an analysis the start button ends the wait, so the owner is not left waiting.
  EXPECT_TRUE(panel_->OnButton(1));
  EXPECT_EQ(owner_.okEnds, 1);
  EXPECT_STREQ(view_->GetText(0), "");
  Hide(view_.get());
}

// By exact time the order would be c, a, b. Since a is only 0.05 s later than c, the two tie and
// their names put a first; b is 10 s later and stays last, although its name sorts before c.
TEST_F(UpdatePanelTest, TimesWithinATenthOfASecondSortByName) {
  WriteFile("upd/c.html", "<html><body><p>Drei</p></body></html>\n");
  WriteFile("upd/a.html", "<html><body><p>Eins</p></body></html>\n");
  WriteFile("upd/b.html", "<html><body><p>Zwei</p></body></html>\n");
  const time_t base = 1700000000;
  SetTime("upd/c.html", base, 0);
  SetTime("upd/a.html", base, 50000000);  // 0.05 s later
  SetTime("upd/b.html", base + 10, 0);
  ASSERT_EQ(ScanFolder("upd"), 3);
  UserScript script;
  Show(view_.get());
  T_UpdateFileView& list = panel_->fileView();
  const int32_t a = KeyOf("a.html");
  const int32_t b = KeyOf("b.html");
  const int32_t c = KeyOf("c.html");
  ASSERT_GT(a, 0);
  EXPECT_LT(list.CompareRows(a, c, 3), 0);  // a tie in time: the names decide
  EXPECT_GT(list.CompareRows(c, a, 3), 0);
  EXPECT_EQ(list.CompareRows(b, a, 3), 1);
  EXPECT_EQ(list.CompareRows(a, b, 3), -1);
  // Column 0 compares by name, column 3 by time.
  EXPECT_LT(list.CompareRows(a, b, 0), 0);
  EXPECT_EQ(list.CompareRows(a, a, 2), 0);
  // An unknown key compares as equal, so the comparison needs no row for it.
  EXPECT_EQ(list.CompareRows(a, 0x7777, 3), 0);  // a key without a row
  ASSERT_TRUE(list.Sort(IDC_ItemPosition{3, -1}, true));
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a, c, b}));
  ASSERT_TRUE(list.Sort(IDC_ItemPosition{0, -1}, false));
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{c, b, a}));
  Hide(view_.get());
}

// Hiding the panel stores the widths and showing it reads them back.
TEST_F(UpdatePanelTest, ColumnWidthsAreKeptInTheSettings) {
  MakeTutorialProject();
  UserScript script;
  char text[1024];
  EXPECT_FALSE(app_->ReadSetting("updateprjfileview", "column", text, int32_t(sizeof text), nullptr, kScopeBoth));
  Show(view_.get());
  const int32_t defaultWidth = panel_->fileView().GetColumnWidthAt(0);
  EXPECT_GT(defaultWidth, 0);  // no stored widths: the toolkit's
  panel_->fileView().SetColumnWidthAt(0, 77);
  Hide(view_.get());
  ASSERT_TRUE(app_->ReadSetting("updateprjfileview", "column", text, int32_t(sizeof text), nullptr, kScopeBoth));
  // Each width is followed by a colon and column 0 comes first, so 77 has to open the text.
  EXPECT_EQ(std::string(text).rfind("77:", 0), 0u) << text;
  // This is written while the panel is hidden, because hiding it would store its own widths over
  // the text. Column 0 then gets 50 and column 3 gets 80.
  app_->WriteSetting("updateprjfileview", "column", "50:60:70:80:", kScopeBoth);
  Show(view_.get());
  EXPECT_EQ(panel_->fileView().GetColumnWidthAt(0), 50);
  EXPECT_EQ(panel_->fileView().GetColumnWidthAt(3), 80);
  // A width text that does not parse changes nothing.
  panel_->fileView().SetColumnWidthsText("breit:");
  EXPECT_EQ(panel_->fileView().GetColumnWidthAt(0), 50);
  Hide(view_.get());
}

// Kind 0 gives the sync panel and kind 1 the update panel; other numbers give an empty pointer,
// which callers have to check.
TEST_F(UpdatePanelTest, FactoryKindsAndTheSyncPanel) {
  Owned<T_View> sync = app_->CreateUpdatePanel(0);
  ASSERT_TRUE(sync);
  ASSERT_NE(sync->GetGadget(), nullptr);
  EXPECT_EQ(sync->GetText(0), nullptr);
  sync->SetText("egal", 0);
  EXPECT_FALSE(app_->CreateUpdatePanel(2));
  EXPECT_FALSE(app_->CreateUpdatePanel(-1));
}

}  // namespace
