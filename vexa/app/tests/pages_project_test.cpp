// pages_project_test.cpp — pages "Sprachen" and "Aktualisierung": their views, the waits, and the
// update page's two steps with the result box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/message_view.h"
#include "app/pages.h"
#include "support/pages_fixture.h"
#include "views/languages_view.h"
#include "views/update_panels.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

TEST_F(PagesTest, TheLanguagesPageWaitsWithoutButtonsAndReportsFalse) {
  MakeTutorialProject();
  window_->SetStatus("Schreiben");
  EXPECT_TRUE(BuildLanguagesPage(window_));
  EXPECT_NE(PageAs<T_LanguagesView>(), nullptr);
  EXPECT_FALSE(OkShown());
  EXPECT_FALSE(CancelShown());
  PageScript script;
  script.Then([this] { window_->SelectPage(4); });
  EXPECT_FALSE(RunLanguagesPage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(window_->GetCurrentPage(), 4);
  // The view stays: the controller keeps the built page.
  EXPECT_NE(PageAs<T_LanguagesView>(), nullptr);
}

class UpdatePageTest : public PagesTest {
 protected:
  // A tutorial project whose site then gains a page, so the analysis finds a change.
  void ProjectWithAChangedSite() {
    MakeTutorialProject();
    std::ofstream(Host("site/neu.html")) << "<html><body><p>Neue Seite</p></body></html>\n";
  }
};

TEST_F(UpdatePageTest, LeavingBeforeTheAnalysisKeepsThePage) {
  ProjectWithAChangedSite();
  const size_t before = Files().size();
  EXPECT_TRUE(BuildUpdatePage(window_));
  EXPECT_NE(PageAs<T_SyncPanel>(), nullptr);
  EXPECT_TRUE(OkShown());
  EXPECT_FALSE(CancelShown());
  EXPECT_EQ(WindowText(window_->okButton()), "Analyse Starten");
  PageScript script;
  script.Then([this] { window_->SelectPage(3); });
  EXPECT_FALSE(RunUpdatePage(window_));
  EXPECT_NE(PageAs<T_SyncPanel>(), nullptr);
  EXPECT_EQ(Files().size(), before);
}

TEST_F(UpdatePageTest, AnUpdateRunEndsInTheResultBoxAndThePageIsBuiltAfresh) {
  ProjectWithAChangedSite();
  const size_t before = Files().size();
  BuildUpdatePage(window_);
  PageScript script;
  bool buttonsHidden = false;
  std::string headline;
  std::string detail;
  script.Then([this] { Click(window_->okButton()); });
  // The update panel analysed the site when it was shown: its start button is enabled.
  script.When(
      [this] {
        auto* panel = PageAs<T_UpdatePanel>();
        return panel != nullptr && IsWindowEnabled(panel->startButton().GetHwnd());
      },
      [&] {
        buttonsHidden = !OkShown() && !CancelShown();
        Click(PageAs<T_UpdatePanel>()->startButton());
      });
  script.When([this] { return PageAs<T_MessageView>() != nullptr; },
              [&] {
                headline = WindowText(PageAs<T_MessageView>()->headline());
                detail = WindowText(PageAs<T_MessageView>()->detail());
                Click(window_->okButton());
              });
  EXPECT_TRUE(RunUpdatePage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_TRUE(buttonsHidden);
  EXPECT_EQ(headline, "Aktualisierung beendet.\n\n");
  EXPECT_FALSE(detail.empty());
  EXPECT_EQ(Files().size(), before + 1);
  // The controller builds the page again after a run: the synchronisation panel is back.
  BuildUpdatePage(window_);
  EXPECT_NE(PageAs<T_SyncPanel>(), nullptr);
  EXPECT_EQ(WindowText(window_->okButton()), "Analyse Starten");
}

TEST_F(UpdatePageTest, LeavingTheUpdatePanelStillCountsAsARun) {
  ProjectWithAChangedSite();
  const size_t before = Files().size();
  BuildUpdatePage(window_);
  PageScript script;
  script.Then([this] { Click(window_->okButton()); });
  script.When([this] { return PageAs<T_UpdatePanel>() != nullptr; }, [this] { window_->SelectPage(3); });
  EXPECT_TRUE(RunUpdatePage(window_));
  EXPECT_EQ(script.pendingSteps(), 0u);
  // No result box: the panel is still the page view, and nothing was updated.
  EXPECT_NE(PageAs<T_UpdatePanel>(), nullptr);
  EXPECT_EQ(Files().size(), before);
}

}  // namespace
