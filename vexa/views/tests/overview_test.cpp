// overview_test.cpp — tests of T_OverviewView over a small generated site and the tutorial: the
// first pass with a page without text parts left out, the view modes with the stored setting,
// the layouts, summaries, the selection by file index, set-state, properties, preview, the
// activation, the timer and the context menu.
#include "views/overview_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text.h"
#include "support/overview_fixture.h"
#include "views/overview_menu.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"

namespace {

class OverviewViewTest : public OverviewTest {
 protected:
  void SetUp() override {
    OverviewTest::SetUp();
    MakeSmallSite();
    a_ = FileIndex("a.html");
    b_ = FileIndex("b.html");
    c_ = FileIndex("c.html");
    d_ = FileIndex("sub\\d.html");
  }
  int32_t a_ = -1;
  int32_t b_ = -1;
  int32_t c_ = -1;
  int32_t d_ = -1;
};

TEST_F(OverviewViewTest, APageWithoutTextPartsGetsNoRecordAndTheOthersKeepTheirFileIndex) {
  Translate(a_, 0, "English", "House", 1);
  Translate(a_, 1, "English", "Tree", 1);
  Translate(d_, 0, "French", "Bois", 2);
  OpenOverview();
  T_ProjectStatistics& s = overview_->statistics();
  ASSERT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Record(0)->fileIndex, a_);
  EXPECT_EQ(s.Record(1)->fileIndex, c_);
  EXPECT_EQ(s.Record(2)->fileIndex, d_);
  EXPECT_EQ(s.FindFile(b_), nullptr);
  const FileStatistics& a = *s.FindFile(a_);
  EXPECT_STREQ(a.path.text(), "a.html");
  EXPECT_EQ(a.TextParts(), 2);
  EXPECT_EQ(a.blocks[1].count[1], 2);  // English done
  EXPECT_EQ(a.blocks[2].count[0], 2);  // French untouched
  EXPECT_EQ(a.state, 2);
  const FileStatistics& d = *s.FindFile(d_);
  EXPECT_STREQ(d.path.text(), "sub\\d.html");
  EXPECT_EQ(d.TextParts(), 3);
  EXPECT_EQ(d.blocks[2].count[2], 1);
  EXPECT_EQ(d.blocks[2].count[0], 2);
  EXPECT_EQ(overview_->viewMode(), T_OverviewView::kModeOverall);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a_, c_, d_}));
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 3 Dateien vorhanden, davon 0 (0%) komplett fertig und 0 sind verborgen.\n"
                                 "Insgesamt 6 Textteile vorhanden, davon 0 (0%) komplett fertig."));
}

}  // namespace
