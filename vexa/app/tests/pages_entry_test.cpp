// pages_entry_test.cpp — pages "Übersicht" and "Texteingabe": a file picked in the overview
// becomes the text entry page's file, and the text entry view's place is kept with the project.
#include <gtest/gtest.h>

#include <string>

#include "app/pages.h"
#include "support/pages_fixture.h"
#include "views/overview_view.h"
#include "views/text_entry_view.h"
#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace {

class EntryPagesTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    MakeTutorialProject();
    AddLanguages({"Englisch"});
  }
  // The overview's file list has its rows.
  bool OverviewFilled() {
    auto* overview = PageAs<T_OverviewView>();
    return overview != nullptr && overview->fileView().GetHwnd() != nullptr &&
           SendMessageA(overview->fileView().GetHwnd(), LVM_GETITEMCOUNT, 0, 0) > 1;
  }
  // Double-clicks a row of the overview's file list, as the user opens a file for text entry.
  void DoubleClickRow(int row) {
    HWND list = PageAs<T_OverviewView>()->fileView().GetHwnd();
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_NE(SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)), 0);
    POINT p{r.left + 20, r.top + (r.bottom - r.top) / 2};
    ClientToScreen(list, &p);
    Headless_AdvanceClock(2000);
    Headless_MouseMove(p.x, p.y);
    for (int i = 0; i < 2; ++i) {
      Headless_MouseButton(HEADLESS_LEFT, TRUE);
      Headless_MouseButton(HEADLESS_LEFT, FALSE);
    }
  }
};

TEST_F(EntryPagesTest, TheFilePickedInTheOverviewIsOpenedForTextEntry) {
  app_->WriteSetting("edittext", "textpart", "3", kScopeProject);
  EXPECT_TRUE(BuildOverviewPage(window_));
  ASSERT_NE(PageAs<T_OverviewView>(), nullptr);
  EXPECT_FALSE(OkShown());
  EXPECT_FALSE(CancelShown());
  PageScript script;
  script.When([this] { return OverviewFilled(); }, [this] { DoubleClickRow(1); });
  EXPECT_TRUE(RunOverviewPage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  const char* picked = PageAs<T_OverviewView>()->GetText(0);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(Setting("edittext", "filename", kScopeProject), picked);
  EXPECT_EQ(Setting("edittext", "textpart", kScopeProject), "0");
  // Kept with the project only.
  EXPECT_EQ(Setting("edittext", "filename", kScopeArchive), "<none>");
  const std::string file = picked;

  // The controller turns to page "Texteingabe", whose builder presets the view from them.
  window_->SetCurrentPage(1);
  EXPECT_TRUE(BuildTextEntryPage(window_));
  auto* entry = PageAs<T_TextEntryView>();
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(OkShown());
  EXPECT_FALSE(CancelShown());
  EXPECT_EQ(entry->GetText(2), file);
  EXPECT_STREQ(entry->GetText(3), "0");
}

TEST_F(EntryPagesTest, LeavingTheOverviewWithoutAPickWritesNothing) {
  BuildOverviewPage(window_);
  PageScript script;
  script.When([this] { return OverviewFilled(); }, [this] { window_->SelectPage(3); });
  EXPECT_FALSE(RunOverviewPage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(Setting("edittext", "filename", kScopeProject), "<none>");
  EXPECT_EQ(Setting("edittext", "textpart", kScopeProject), "<none>");
}

TEST_F(EntryPagesTest, ThePlaceInTheTextEntryViewIsKeptWithTheProject) {
  // No settings: the view keeps the place it takes by itself.
  EXPECT_TRUE(BuildTextEntryPage(window_));
  auto* entry = PageAs<T_TextEntryView>();
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->GetText(2), nullptr);
  const std::string first = entry->GetText(2);
  EXPECT_STREQ(entry->GetText(0), "Deutsch");
  EXPECT_STREQ(entry->GetText(1), "Englisch");

  // The user moves to the next file and a later part, then leaves the page.
  PageScript script;
  std::string file;
  std::string part;
  script.Then([&] {
    entry->NextFile();
    entry->GoToPart(2);
    file = entry->GetText(2) != nullptr ? entry->GetText(2) : "";
    part = entry->GetText(3);
    window_->SelectPage(4);
  });
  EXPECT_TRUE(RunTextEntryPage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_NE(file, first);
  EXPECT_EQ(part, "2");
  EXPECT_EQ(Setting("edittext", "src-language", kScopeProject), "Deutsch");
  EXPECT_EQ(Setting("edittext", "dst-language", kScopeProject), "Englisch");
  EXPECT_EQ(Setting("edittext", "filename", kScopeProject), file);
  EXPECT_EQ(Setting("edittext", "textpart", kScopeProject), "2");
  EXPECT_EQ(Setting("edittext", "filename", kScopeArchive), "<none>");

  // Built again, the view comes back to that place.
  BuildTextEntryPage(window_);
  entry = PageAs<T_TextEntryView>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetText(2), file);
  EXPECT_STREQ(entry->GetText(3), "2");
}

}  // namespace
