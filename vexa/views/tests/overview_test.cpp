// overview_test.cpp — tests of T_OverviewView over a small generated site and the tutorial: the
// first pass with a page without text parts left out, the view modes with the stored setting,
// the layouts, summaries, the selection by file index, set-state, properties, preview, the
// activation, the timer and the context menu.
#include "views/overview_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "workflows/texter.h"

#include "app/text.h"
#include "support/overview_fixture.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "views/overview_menu.h"
#include "win32/dialogs.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/imagelist.h"
#include "win32/listview.h"

namespace {

namespace fs = std::filesystem;

// Checks the overview over a small generated site whose page b has no text parts. Project state,
// such as translations, flags and stored settings, is mostly prepared before OpenOverview, because
// opening makes the first count. The tests then compare the statistics records, the cells and the
// summary. Mode 1 is the overall view, 2 the word statistics, and 3 plus k shows language k, so 4
// is English and 5 French. A second fixture further down starts without the site.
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
  /// a done in English; c in work in English; d speculative, imported and done in English and
  /// in work in French.
  void TranslateSome() {
    // The last argument is the condition that also indexes the counts: 1 done, 2 in work, 3
    // speculative, 4 imported, and 0 is untouched. Parts not named here stay untouched, so in
    // French a and c have only such parts and d has two.
    Translate(a_, 0, "English", "House", 1);
    Translate(a_, 1, "English", "Tree", 1);
    Translate(c_, 0, "English", "Field", 2);
    Translate(d_, 0, "English", "Wood", 3);
    Translate(d_, 1, "English", "Lake", 4);
    Translate(d_, 2, "English", "Mountain", 1);
    Translate(d_, 0, "French", "Bois", 2);
  }
  // The publish state belongs to a language and the hide state to the file, so the language is set
  // first for the one and cleared for the other. With a null language the publish argument is
  // ignored. The hide state is written on each call, so passing false shows a hidden file again.
  void SetFlags(int32_t file, const char* language, bool publish, bool hide) {
    T_ProjectFiles files;
    files.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(files.IsOpen());
    ASSERT_TRUE(files.BeginAt(file));
    if (language != nullptr) {
      ASSERT_TRUE(files.SetLanguage(language));
      ASSERT_TRUE(files.SetPublishState(publish));
    }
    ASSERT_TRUE(files.SetLanguage(nullptr));
    ASSERT_TRUE(files.SetHideState(hide));
  }
  // Reads through a project reader of its own and not from the overview's record, so a test can
  // tell a stored change from one that is only displayed.
  bool HiddenInProject(int32_t file) {
    T_ProjectFiles files;
    files.Open(app_.get(), T_ProjectFiles::kRead);
    EXPECT_TRUE(files.BeginAt(file));
    files.SetLanguage(nullptr);
    return files.GetHideState();
  }
  bool PublishedInProject(int32_t file, const char* language) {
    T_ProjectFiles files;
    files.Open(app_.get(), T_ProjectFiles::kRead);
    EXPECT_TRUE(files.BeginAt(file));
    files.SetLanguage(language);
    return files.GetPublishState();
  }
  // Reads the archive scope only. "(none)" marks a missing setting, which an empty string could
  // not be told from.
  std::string Setting(const char* section, const char* key) {
    char buffer[1024] = {};
    if (!app_->ReadSetting(section, key, buffer, int32_t(sizeof buffer), nullptr, kScopeArchive)) return "(none)";
    return buffer;
  }
  /// Selects the file's row as the user does.
  void Select(int32_t file) {
    // Rows and file indexes differ once a file is left out or the list is sorted, so the row is
    // looked up on each call. The last check makes sure the click reached the overview's own
    // selection.
    const int row = RowOf(file);
    ASSERT_GE(row, 0);
    ClickRow(row, HEADLESS_LEFT);
    ASSERT_EQ(overview_->selectedIndex(), file);
  }
  // Gives -1 for no image, so the result can be compared with CellImage, which is negative for a
  // cell without one.
  int ImageIndex(const IDC_ImageRef* image) const { return image != nullptr ? image->index : -1; }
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
  // Records are packed while file indexes are not: record 1 belongs to c, because b is skipped.
  // Find a record with FindFile and never use a file index as its position.
  EXPECT_EQ(s.Record(1)->fileIndex, c_);
  EXPECT_EQ(s.Record(2)->fileIndex, d_);
  EXPECT_EQ(s.FindFile(b_), nullptr);
  const FileStatistics& a = *s.FindFile(a_);
  EXPECT_STREQ(a.path.text(), "a.html");
  EXPECT_EQ(a.TextParts(), 2);
  // Blocks are indexed by language, with 0 for the original, and the counts inside by condition.
  // Both parts of a are done in English, so count[1] of block 1 is 2.
  EXPECT_EQ(a.blocks[1].count[1], 2);  // English done
  EXPECT_EQ(a.blocks[2].count[0], 2);  // French untouched
  // State 2 is an incomplete file, as French is still missing; a file finished in each destination
  // language has state 1.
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

TEST_F(OverviewViewTest, FilesCompleteInEveryLanguageCountAsComplete) {
  TranslateSome();
  // With French done as well, a is the only complete file. One file of three and two parts of six
  // both give 33, the fraction being cut off.
  for (int32_t part = 0; part < 2; ++part) Translate(a_, part, "French", "X", 1);
  OpenOverview();
  const T_ProjectStatistics& s = overview_->statistics();
  EXPECT_EQ(s.FindFile(a_)->state, 1);
  EXPECT_EQ(s.FindFile(c_)->state, 2);
  EXPECT_EQ(s.FindFile(d_)->state, 2);
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 3 Dateien vorhanden, davon 1 (33%) komplett fertig und 0 sind verborgen.\n"
                                 "Insgesamt 6 Textteile vorhanden, davon 2 (33%) komplett fertig."));
}

TEST_F(OverviewViewTest, APageThatLacksALanguageKeepsZeroCountsFromThere) {
  TranslateSome();
  // c loses English, the first destination language: French is not counted either.
  T_Texter manager;
  ASSERT_TRUE(OpenFile(manager, c_, T_Texter::kManage));
  ASSERT_TRUE(manager.RemoveLanguage("English"));
  // The file is closed before the overview opens and counts the same page.
  manager.Close();
  OpenOverview();
  const FileStatistics& c = *overview_->statistics().FindFile(c_);
  EXPECT_EQ(c.TextParts(), 1);
  // The count of a page ends at the first language it lacks, so French is zero too, even in
  // count[0], where its untouched part would otherwise stand. For such a page the five counts of a
  // language do not add up to TextParts(), which still reports 1.
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t condition = 0; condition < 5; ++condition) EXPECT_EQ(c.blocks[k].count[condition], 0);
  }
  EXPECT_EQ(c.state, 2);
  EXPECT_EQ(Cell(RowOf(c_), 5), "wurde noch nicht bearbeitet");
  // The other files are counted as before.
  EXPECT_EQ(overview_->statistics().FindFile(d_)->blocks[2].count[2], 1);
  overview_->SetViewMode(4);
  EXPECT_EQ(Cell(RowOf(c_), 2), VEXA_TEXT("lückenhaft"));
  // The column of untouched parts reads 0 for the same reason, although the status calls the file
  // incomplete.
  EXPECT_EQ(Cell(RowOf(c_), 7), "0");
}

TEST_F(OverviewViewTest, TheRowsAfterAPageWithoutTextPartsActOnTheirOwnFiles) {
  TranslateSome();
  app_->WriteSetting("prj", "preview.dir", SystemPath("view").c_str(), kScopeBoth);
  // The variable is set for the preview only and removed after it, because the environment is
  // shared by the whole test process.
  setenv("BROWSER", "vexa-test-browser", 1);
  OpenOverview();
  // Selection.
  Select(c_);
  EXPECT_STREQ(overview_->selectedPath(), "c.html");
  Select(d_);
  EXPECT_STREQ(overview_->selectedPath(), "sub\\d.html");
  // Preview: the page of the selected row, in the original language.
  const int launches = Headless_ShellLaunchCount();
  // Command 13 is the preview. It writes the page below the preview folder and then starts the
  // browser; launches are numbered from 0, so the old count is the number of the new one.
  EXPECT_TRUE(overview_->OnCommand(13));
  ASSERT_EQ(Headless_ShellLaunchCount(), launches + 1);
  EXPECT_EQ(std::string(Headless_ShellLaunchArg(launches, 1)), "file://" + Host("view/sub/d.html").string());
  std::ifstream in(Host("view/sub/d.html"), std::ios::binary);
  std::ostringstream page;
  page << in.rdbuf();
  // Part 0 of d has the English text "Wood", so finding "Wald" and not "Wood" shows that the page
  // was written in the original language.
  EXPECT_NE(page.str().find("<p>Wald</p>"), std::string::npos) << page.str();
  EXPECT_EQ(page.str().find("Wood"), std::string::npos);
  unsetenv("BROWSER");
  // Set-state in English on c only.
  overview_->SetViewMode(4);
  Select(c_);
  // The command acts in the language of the mode and on the selected file. The speculative part of
  // d, in the row after c, must keep its 3.
  EXPECT_TRUE(overview_->OnContextCommand(T_OverviewView::kCommandDone));
  EXPECT_EQ(State(c_, 0, "English"), 1);
  EXPECT_EQ(State(d_, 0, "English"), 3);
  EXPECT_EQ(overview_->statistics().FindFile(c_)->blocks[1].count[1], 1);
  // The second pass counts each record's own file.
  overview_->SetViewMode(2);
  ASSERT_EQ(overview_->viewMode(), 2);
  // The three files have different sums, 8, 4 and 11 characters, so a count booked on a
  // neighbour's record would show.
  EXPECT_EQ(overview_->statistics().FindFile(a_)->characters, 8u);
  EXPECT_EQ(overview_->statistics().FindFile(c_)->characters, 4u);
  EXPECT_EQ(overview_->statistics().FindFile(d_)->characters, 11u);
  EXPECT_EQ(overview_->statistics().FindFile(d_)->words, 3u);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a_, c_, d_}));
}

TEST_F(OverviewViewTest, TheStoredViewModeIsClampedOrTakenAsItIs) {
  struct Case {
    const char* stored;  // null: no setting
    int32_t mode;
    int32_t chooserKey;  // a mode without an entry leaves the first entry shown
    int rows;
  };
  // The text is read as a number with a hexadecimal prefix allowed, so "0x5" is 5 and "abc" is 0.
  // 22 comes down to 5, the last language, while 30, -7 and 0 are kept and show no rows. Mode 3,
  // the block of the original language, lists the files but has no entry of its own. After 22 and
  // 3 alike the chooser stays on entry 1.
  const Case cases[] = {
      {nullptr, 1, 1, 3}, {"1", 1, 1, 3},   {"2", 2, 2, 3},    {"4", 4, 4, 3},   {"0x5", 5, 5, 3},
      {"22", 5, 1, 3},    {"3", 3, 1, 3},   {"30", 30, 1, 0},  {"abc", 0, 1, 0},  {"-7", -7, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored != nullptr ? c.stored : "none");
    // The case without a setting must come first: closing stores the mode, so the later rounds
    // would find one.
    if (c.stored != nullptr) app_->WriteSetting("overview", "viewmode", c.stored, kScopeBoth);
    OpenOverview();
    EXPECT_EQ(overview_->viewMode(), c.mode);
    const IDC_Selection* chosen = overview_->chooser().GetSelection();
    EXPECT_EQ(chosen != nullptr && chosen->state ? chosen->key : -1, c.chooserKey);
    EXPECT_EQ(RowCount(), c.rows);
    if (c.rows == 0) {
      EXPECT_EQ(Summary(), "");
    }
    CloseOverview();
    // Closing writes back the mode in use as a decimal number: "0x5" becomes "5" and "22" becomes
    // "5" as well.
    EXPECT_EQ(Setting("overview", "viewmode"), std::to_string(c.mode));
  }
}

TEST_F(OverviewViewTest, TheChooserOffersTheModesWithTheLanguageFlags) {
  OpenOverview();
  const std::vector<EntrySeen> entries = Entries(overview_->chooser());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].text, VEXA_TEXT("Gesamtübersicht"));
  EXPECT_EQ(entries[0].key, 1);
  EXPECT_EQ(entries[0].image, nullptr);
  EXPECT_EQ(entries[1].text, "Statisktik der Originaldaten");
  EXPECT_EQ(entries[1].key, 2);
  EXPECT_EQ(entries[2].text, "Daten der Sprache  English");
  EXPECT_EQ(entries[2].key, 4);
  EXPECT_EQ(entries[3].text, "Daten der Sprache  French");
  EXPECT_EQ(entries[3].key, 5);
  // A language entry's key is its language index plus 3, so key 5 belongs to languages()[2].
  EXPECT_EQ(entries[3].image, app_->FlagIcon(overview_->languages()[2].code));
  // Choosing an entry as the user does switches the mode.
  ASSERT_TRUE(ChooseEntry(overview_->chooser(), 5));
  EXPECT_EQ(overview_->viewMode(), 5);
  EXPECT_EQ(overview_->fileView().layout(), T_FileView::kLanguage);
  EXPECT_EQ(overview_->fileView().language(), 2);
}

TEST_F(OverviewViewTest, TheOverallLayoutShowsStatusPropertyPartsAndEachLanguage) {
  TranslateSome();
  SetFlags(c_, nullptr, true, true);
  OpenOverview();
  const T_ProjectStatistics& s = overview_->statistics();
  // Five fixed columns, for name, folder, status, property and parts, are followed by one for each
  // destination language, which makes seven with English and French.
  EXPECT_EQ(overview_->fileView().GetColumnCount(), 7);
  const int a = RowOf(a_);
  const int c = RowOf(c_);
  const int d = RowOf(d_);
  EXPECT_EQ(Cell(a, 0), "a.html");
  EXPECT_EQ(Cell(a, 1), "");
  EXPECT_EQ(Cell(d, 0), "d.html");
  EXPECT_EQ(Cell(d, 1), "sub");
  EXPECT_EQ(Cell(a, 2), VEXA_TEXT("lückenhaft"));
  EXPECT_EQ(CellImage(a, 2), ImageIndex(s.incomplete));
  EXPECT_EQ(Cell(a, 3), "bearbeitbar ");
  EXPECT_EQ(CellImage(a, 3), ImageIndex(s.editable));
  EXPECT_EQ(Cell(c, 3), "verbergen ");
  EXPECT_EQ(CellImage(c, 3), ImageIndex(s.hidden));
  EXPECT_EQ(Cell(d, 4), "3 Textteile");
  EXPECT_EQ(Cell(a, 5), "fertig");
  EXPECT_EQ(CellImage(a, 5), ImageIndex(s.complete));
  // A language in which no part has been touched gets a sentence in place of a list of counts.
  EXPECT_EQ(Cell(a, 6), "wurde noch nicht bearbeitet");
  EXPECT_EQ(CellImage(a, 6), ImageIndex(s.incomplete));
  EXPECT_EQ(Cell(c, 5), "1 in Arbeit");
  EXPECT_EQ(CellImage(c, 5), ImageIndex(s.inWork));
  // A mixed cell names the conditions that occur, and a single image has to stand for all of them:
  // speculative wins here over imported and done.
  EXPECT_EQ(Cell(d, 5), "1 spekulativ, 1 importiert, 1 fertig");
  EXPECT_EQ(CellImage(d, 5), ImageIndex(s.speculative));
  EXPECT_EQ(Cell(d, 6), "1 in Arbeit");
  // The hidden file c still counts among the three files and its part among the six; it is only
  // reported in addition.
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 3 Dateien vorhanden, davon 0 (0%) komplett fertig und 1 sind verborgen.\n"
                                 "Insgesamt 6 Textteile vorhanden, davon 0 (0%) komplett fertig."));
}

TEST_F(OverviewViewTest, TheWordStatisticsLeaveHiddenFilesOut) {
  SetFlags(c_, nullptr, true, true);
  // The mode is stored before the overview opens, so the word count has to run as part of opening
  // and not through a later switch.
  app_->WriteSetting("overview", "viewmode", "2", kScopeBoth);
  OpenOverview();
  ASSERT_EQ(overview_->viewMode(), 2);
  EXPECT_TRUE(overview_->wordStatisticsDone());
  EXPECT_EQ(overview_->fileView().GetColumnCount(), 7);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a_, d_}));  // the next row keeps its file's key
  const int a = RowOf(a_);
  EXPECT_NE(Cell(a, 2), "");  // the file's time
  EXPECT_EQ(Cell(a, 3), "2");
  EXPECT_EQ(Cell(a, 4), "8");
  EXPECT_EQ(Cell(a, 5), "2");
  EXPECT_EQ(Cell(a, 6), "0");
  // Only a and d enter the sums: 2 and 3 parts, 8 and 11 characters, 2 and 3 words. 19 characters
  // fill less than one line of 55 and are rounded up to 1.
  EXPECT_EQ(Summary(), VEXA_TEXT("Aus 2 zu bearbeitenden Originaldateien ergeben sich:\n5 Textteile, 19 Zeichen oder 5 "
                                 "Wörter (1 Zeilen bei 55 Zeichen)\nund 0 Knöpfe."));
}

TEST_F(OverviewViewTest, TheLanguageLayoutShowsTheBlockOfItsLanguage) {
  TranslateSome();
  // Takes a out of publishing for English only; the last argument leaves the file visible.
  SetFlags(a_, "English", false, false);
  OpenOverview();
  overview_->SetViewMode(4);
  const T_ProjectStatistics& s = overview_->statistics();
  // Name, folder, status, property, change time and parts come first, then one column for each of
  // the five conditions, which makes eleven.
  EXPECT_EQ(overview_->fileView().GetColumnCount(), 11);
  const int a = RowOf(a_);
  const int c = RowOf(c_);
  const int d = RowOf(d_);
  EXPECT_EQ(Cell(a, 2), VEXA_TEXT("vollständig"));
  EXPECT_EQ(CellImage(a, 2), ImageIndex(s.complete));
  EXPECT_EQ(Cell(c, 2), VEXA_TEXT("lückenhaft"));
  EXPECT_EQ(CellImage(c, 2), ImageIndex(s.inWork));
  EXPECT_EQ(Cell(a, 3), "privat ");
  // The test does not set d's publish state, so the expected word is taken from the project and
  // not written down here. The summary below does the same with CountPublishedFiles.
  EXPECT_EQ(Cell(d, 3), PublishedInProject(d_, "English") ? "publizieren " : "privat ");
  EXPECT_EQ(CellImage(a, 3), ImageIndex(s.editable));
  EXPECT_NE(Cell(a, 4), "");  // the English texts' change time
  EXPECT_EQ(Cell(a, 5), "2 Textteile");
  // These are the five condition columns; their numbers add up to the 3 text parts of d.
  EXPECT_EQ((std::vector<std::string>{Cell(d, 6), Cell(d, 7), Cell(d, 8), Cell(d, 9), Cell(d, 10)}),
            (std::vector<std::string>{"1", "0", "0", "1", "1"}));
  // English has 3 of 6 parts done, 2 in a and 1 in d. One part of six is shown as 16%, cut off and
  // not rounded, so the percentages of a summary need not reach 100.
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 3 Dateien vorhanden, davon 1 (33%) komplett fertig und ") +
                           std::to_string(s.CountPublishedFiles(1)) +
                           VEXA_TEXT(" sind publizierbar.\nInsgesamt 6 Textteile vorhanden, davon 3 (50%) komplett "
                                     "fertig, 1 (16%) spekulativ,\n1 (16%) importiert, 1 (16%) in Arbeit und 0 (0%) "
                                     "unberührt"));
  // French: a untouched, so its status shows the incomplete image.
  overview_->SetViewMode(5);
  EXPECT_EQ(CellImage(RowOf(a_), 2), ImageIndex(s.incomplete));
  EXPECT_EQ(Cell(RowOf(c_), 6), "0");
  // Column 7 holds the untouched parts, and the only part of c is one of them in French.
  EXPECT_EQ(Cell(RowOf(c_), 7), "1");
}

TEST_F(OverviewViewTest, SortingGoesByTheColumnAndBreaksTiesByName) {
  TranslateSome();
  OpenOverview();
  // The English column: fewer parts in work first, then speculative, imported, done.
  // Narrow columns, so that every header lies inside the window.
  for (int32_t column = 0; column < overview_->fileView().GetColumnCount(); ++column) {
    overview_->fileView().SetColumnWidthAt(column, 60);
  }
  // The first click on a heading sorts upwards and a second one on the same heading turns the
  // order round. a and d both have nothing in work, so the speculative part of d puts it after a.
  ClickHeader(5);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a_, d_, c_}));
  ClickHeader(5);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{c_, d_, a_}));
  // Every file is incomplete: the status ties and the names decide.
  ClickHeader(2);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{a_, c_, d_}));
  T_FileView& list = overview_->fileView();
  // The arguments are file indexes and not row numbers, so the result does not depend on how the
  // list is sorted at the moment.
  EXPECT_LT(list.CompareRows(a_, c_, 2), 0);
  EXPECT_GT(list.CompareRows(d_, c_, 2), 0);
  EXPECT_EQ(list.CompareRows(a_, a_, 2), 0);
  EXPECT_LT(list.CompareRows(a_, d_, 4), 0);  // 2 parts before 3
  EXPECT_EQ(list.CompareRows(a_, b_, 4), 0);  // no record: no order
  // Word statistics: characters, and a column beyond the last ties and goes by name.
  overview_->SetViewMode(2);
  EXPECT_GT(list.CompareRows(d_, c_, 4), 0);
  EXPECT_LT(list.CompareRows(c_, a_, 4), 0);
  // This layout has seven columns, so column 9 offers nothing to compare and the names decide.
  EXPECT_LT(list.CompareRows(a_, c_, 9), 0);
  // The mode switch has brought in another set of columns, so they are narrowed again before a
  // heading is clicked.
  for (int32_t column = 0; column < list.GetColumnCount(); ++column) list.SetColumnWidthAt(column, 60);
  ClickHeader(4);
  EXPECT_EQ(RowKeys(), (std::vector<int32_t>{c_, a_, d_}));
  // The language layout: the done count column.
  overview_->SetViewMode(4);
  // Column 6 counts the finished parts: c has 0, d has 1 and a has 2.
  EXPECT_LT(list.CompareRows(c_, d_, 6), 0);
  EXPECT_GT(list.CompareRows(a_, d_, 6), 0);
  EXPECT_LT(list.CompareRows(c_, a_, 2), 0);  // incomplete before complete
}

TEST_F(OverviewViewTest, ColumnWidthsAreKeptPerLayoutAndLanguage) {
  // Stored widths are decimal numbers, each followed by a colon. These two texts are written
  // before the overview opens, one valid for language 2 and one that does not parse.
  app_->WriteSetting("fileviewtab", "column.l.2", "77:66:", kScopeBoth);
  app_->WriteSetting("fileviewtab", "column.wordstat", "junk:12:", kScopeBoth);
  OpenOverview();
  T_FileView& list = overview_->fileView();
  EXPECT_STREQ(list.ColumnKey(), "column");
  list.SetColumnWidthAt(0, 150);
  overview_->SetViewMode(4);
  // Leaving a layout stores its widths under its own key. That has to happen before the new
  // columns are made, or the 150 would be lost.
  EXPECT_EQ(Setting("fileviewtab", "column").substr(0, 4), "150:");
  // The key names the layout: plain "column" for the overall one, ".l." with the language index
  // for a language, so mode 4 gives 1, and ".wordstat" for the word statistics.
  EXPECT_STREQ(list.ColumnKey(), "column.l.1");
  list.SetColumnWidthAt(0, 90);
  overview_->SetViewMode(5);
  EXPECT_EQ(Setting("fileviewtab", "column.l.1").substr(0, 3), "90:");
  EXPECT_EQ(list.GetColumnWidthAt(0), 77);
  EXPECT_EQ(list.GetColumnWidthAt(1), 66);
  // A width text that does not parse leaves the widths as they are: the new layout's columns
  // keep the width a column is made with.
  overview_->SetViewMode(2);
  EXPECT_STREQ(list.ColumnKey(), "column.wordstat");
  // The 12 that follows "junk" must not be used either: one unreadable number voids the whole
  // text.
  EXPECT_EQ(list.GetColumnWidthAt(2), 120);
  // Back in the overall layout, its own widths come back.
  overview_->SetViewMode(1);
  EXPECT_EQ(list.GetColumnWidthAt(0), 150);
  // Hiding stores the widths of the layout shown.
  list.SetColumnWidthAt(1, 55);
  CloseOverview();
  EXPECT_EQ(Setting("fileviewtab", "column").substr(0, 7), "150:55:");
}

// The user widens a column by dragging its heading's divider; the overview opens again with it.
TEST_F(OverviewViewTest, ADraggedColumnWidthIsKeptWhenTheOverviewOpensAgain) {
  TranslateSome();
  OpenOverview();
  // The second width is kept for comparison, because moving the divider of column 1 must shift
  // column 2 without resizing it.
  const int before = ShownColumnWidth(1);
  const int other = ShownColumnWidth(2);
  DragHeaderDivider(1, 40);
  EXPECT_EQ(ShownColumnWidth(1), before + 40);
  EXPECT_EQ(ShownColumnWidth(2), other);
  // A negative distance narrows the column; the divider of column 2 is found where the first drag
  // has left it.
  DragHeaderDivider(2, -10);
  EXPECT_EQ(ShownColumnWidth(2), other - 10);
  CloseOverview();
  // Closing has to store the dragged widths and opening has to apply them, so the comparison below
  // covers both halves.
  OpenOverview();
  EXPECT_EQ(ShownColumnWidth(1), before + 40);
  EXPECT_EQ(ShownColumnWidth(2), other - 10);
}

// Without widths of the user's, every heading and every cell is shown whole.
TEST_F(OverviewViewTest, TheFirstWidthsShowEveryHeadingAndCellWhole) {
  TranslateSome();
  OpenOverview();
  HWND list = overview_->fileView().GetHwnd();
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  HDC dc = GetDC(list);
  // Text extents depend on the font selected into the device context, so the list's own font is
  // put in before measuring. The old object goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  auto width = [dc](const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPointA(dc, text.c_str(), int(text.size()), &size);
    return int(size.cx);
  };
  // Stays 0 when the list has no small image list; cells are then measured by their text alone.
  int image = 0;
  int imageHeight = 0;
  HIMAGELIST small = reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  if (small != nullptr) ImageList_GetIconSize(small, &image, &imageHeight);
  bool longCell = false;
  for (int column = 0; column < overview_->fileView().GetColumnCount(); ++column) {
    char heading[128] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT;
    item.pszText = heading;
    item.cchTextMax = int(sizeof heading);
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMA, WPARAM(column), reinterpret_cast<LPARAM>(&item)));
    SCOPED_TRACE(heading);
    // The heading's text stands 6 pixels in from either edge, a cell's 2.
    EXPECT_GE(ShownColumnWidth(column), width(heading) + 12);
    for (int row = 0; row < RowCount(); ++row) {
      const std::string cell = Cell(row, column);
      longCell = longCell || cell == "wurde noch nicht bearbeitet";
      // Column 0 reserves room for the image in each row, other columns only where the cell has
      // one. With an image 16 pixels wide and a text of 50, the cell needs 70, the last 4 being 2
      // pixels at either edge.
      const int room = (column == 0 || CellImage(row, column) >= 0 ? image : 0) + width(cell) + 4;
      EXPECT_GE(ShownColumnWidth(column), room) << cell;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // Makes sure the longest kind of cell was really among those measured; without it the loop could
  // pass on short texts alone.
  EXPECT_TRUE(longCell);
}

TEST_F(OverviewViewTest, SetStateChangesTheFileAndItsRecordWithoutANewCount) {
  TranslateSome();
  OpenOverview();
  // Cleared after the preparations, so that a set flag further down can only come from the command
  // under test.
  app_->SetModified(false);
  // Not in the overall mode.
  Select(c_);
  overview_->OnContextCommand(T_OverviewView::kCommandDone);
  EXPECT_EQ(State(c_, 0, "English"), 2);
  EXPECT_FALSE(app_->IsModified());

  overview_->SetViewMode(4);
  Select(c_);
  overview_->OnContextCommand(T_OverviewView::kCommandDone);
  EXPECT_EQ(State(c_, 0, "English"), 1);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Cell(RowOf(c_), 2), VEXA_TEXT("vollständig"));
  // a was complete in English already and c has just become so: two files of three give 66%.
  EXPECT_NE(Summary().find("davon 2 (66%) komplett fertig und"), std::string::npos) << Summary();
  Select(d_);
  overview_->OnContextCommand(T_OverviewView::kCommandInWork);
  // All parts of the file take the new condition whatever they had before, here 3, 4 and 1. The
  // French text in the next line must not change with them.
  for (int32_t part = 0; part < 3; ++part) EXPECT_EQ(State(d_, part, "English"), 2);
  EXPECT_EQ(State(d_, 0, "French"), 2);
  const FileStatistics& d = *overview_->statistics().FindFile(d_);
  // The record is adjusted in place, so the three parts must move to count[2] together; a
  // remainder in another condition would spoil the sums.
  EXPECT_EQ(d.blocks[1].count[2], 3);
  EXPECT_EQ(d.blocks[1].count[1], 0);
  EXPECT_EQ(d.blocks[1].count[3], 0);
  Select(a_);
  overview_->OnContextCommand(T_OverviewView::kCommandUntouched);
  EXPECT_EQ(State(a_, 1, "English"), 0);
  // The parts only move between conditions, so the total of the file stays at 2.
  EXPECT_EQ(overview_->statistics().FindFile(a_)->TextParts(), 2);
}

TEST_F(OverviewViewTest, PropertiesChangeTheFileAndItsRecordOnlyOnOk) {
  OpenOverview();
  overview_->SetViewMode(4);
  app_->SetModified(false);
  // Queues one answer for the properties dialog, whose option switches are text 2 of its page. The
  // step runs inside OnContextCommand, while the dialog waits for its end.
  auto answer = [&](UserScript& script, const char* options, bool ok) {
    script.Then([this, options, ok] {
      T_View* dialog = overview_->OpenDialog();
      ASSERT_NE(dialog, nullptr);
      T_View* page = dialog->GetView();
      ASSERT_NE(page, nullptr);
      page->SetText(options, 2);
      if (ok) {
        dialog->EndWaitOk();
      } else {
        dialog->EndWaitCancel();
      }
    });
  };
  ASSERT_TRUE(PublishedInProject(d_, "English"));
  {
    UserScript script;
    answer(script, "view_publish view_hide hide ", false);
    Select(d_);
    overview_->OnContextCommand(T_OverviewView::kCommandProperties);
    // No pending step means the dialog did open and took the answer; otherwise unchanged flags
    // would prove nothing.
    EXPECT_EQ(script.pendingSteps(), 0u);
  }
  EXPECT_FALSE(HiddenInProject(d_));
  EXPECT_FALSE(app_->IsModified());
  {
    UserScript script;
    // The bare word switches a flag on and its absence switches it off. "hide" is given and
    // "publish" is not, so d ends up hidden and no longer published.
    answer(script, "view_publish view_hide hide ", true);
    Select(d_);
    overview_->OnContextCommand(T_OverviewView::kCommandProperties);
    EXPECT_EQ(script.pendingSteps(), 0u);
  }
  EXPECT_TRUE(HiddenInProject(d_));
  EXPECT_FALSE(PublishedInProject(d_, "English"));
  EXPECT_TRUE(app_->IsModified());
  const FileStatistics& d = *overview_->statistics().FindFile(d_);
  EXPECT_TRUE(d.HasFlag(0, LanguageCounts::kHide));
  EXPECT_FALSE(d.HasFlag(1, LanguageCounts::kPublish));
  // The property column shows two things at once: its text follows the publish state of the
  // language and its image the hide state of the file.
  EXPECT_EQ(Cell(RowOf(d_), 3), "privat ");
  EXPECT_EQ(CellImage(RowOf(d_), 3), ImageIndex(overview_->statistics().hidden));
  // The other files keep theirs.
  EXPECT_FALSE(HiddenInProject(c_));
  // Overall mode: no language, the hide switch only.
  overview_->SetViewMode(1);
  {
    UserScript script;
    // "hide" is left out, which makes the file visible again. The publish state of English stays
    // as the dialog before had left it.
    answer(script, "view_hide ", true);
    Select(d_);
    overview_->OnContextCommand(T_OverviewView::kCommandProperties);
  }
  EXPECT_FALSE(HiddenInProject(d_));
  EXPECT_FALSE(PublishedInProject(d_, "English"));
}

TEST_F(OverviewViewTest, ActivatingAnEditableFileEndsTheOwnersWaitWithItsPath) {
  SetFlags(c_, nullptr, true, true);
  OpenOverview();
  EXPECT_EQ(overview_->GetText(0), nullptr);
  // A hidden file is not editable, so the double click must neither end the wait of the owner nor
  // leave a path in text 0.
  DoubleClickRow(RowOf(c_));
  EXPECT_FALSE(mainWindow()->answered());
  EXPECT_EQ(overview_->GetText(0), nullptr);
  DoubleClickRow(RowOf(d_));
  EXPECT_TRUE(mainWindow()->answered());
  // The answer is already there when Wait is called. The path is then fetched from text 0, the
  // only text shown to carry anything.
  EXPECT_FALSE(mainWindow()->Wait());
  ASSERT_NE(overview_->GetText(0), nullptr);
  EXPECT_STREQ(overview_->GetText(0), "sub\\d.html");
  EXPECT_EQ(overview_->GetText(1), nullptr);
}

TEST_F(OverviewViewTest, TheTimerFollowsTheSelectionAndStopsWithTheView) {
  OpenOverview();
  EXPECT_TRUE(overview_->timerRunning());
  Tick(300);
  // Read after a tick, because the timer carries the selection over to the command state: 0
  // without a selected file and 1 with one.
  EXPECT_EQ(mainWindow()->CommandState(13), 0);
  Select(a_);
  Tick(300);
  EXPECT_EQ(mainWindow()->CommandState(13), 1);
  CloseOverview();
  // The view is gone; its timer must not fire into it.
  Tick(300);
  OpenOverview();
  ASSERT_TRUE(overview_->timerRunning());
  // Released while its gadget is still in the shown window.
  view_.Reset();
  // This pointer led into the view just released, so it is cleared before the next ticks, which
  // must not reach the old object.
  overview_ = nullptr;
  Tick(300);
  Tick(300);
}

TEST_F(OverviewViewTest, TheContextMenuOffersSetStateOnlyForADestinationLanguage) {
  SetFlags(c_, nullptr, true, true);
  OpenOverview();
  struct Case {
    int32_t mode;
    bool properties;
    bool states;
  };
  // Mode 2 describes the original texts and offers neither properties nor states. Mode 1 has no
  // language but still allows the hide switch, so only its states are off.
  for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{4, true, true}, Case{5, true, true}}) {
    SCOPED_TRACE(c.mode);
    overview_->SetViewMode(c.mode);
    ASSERT_EQ(overview_->viewMode(), c.mode);
    Select(a_);
    T_OverviewContextMenu menu(overview_);
    EXPECT_TRUE(menu.fileGroup().edit().IsEnabled());
    EXPECT_EQ(menu.fileGroup().properties().IsEnabled(), c.properties);
    EXPECT_TRUE(menu.previewGroup().preview().IsEnabled());
    EXPECT_EQ(menu.stateSubMenu().IsEnabled(), c.states);
  }
  // A hidden file cannot be edited; without a selection nothing can.
  overview_->SetViewMode(1);
  Select(c_);
  EXPECT_FALSE(T_OverviewContextMenu(overview_).fileGroup().edit().IsEnabled());
  overview_->fileView().SelectAll(false);
  // The list was cleared by code, so the overview is told of the change directly before a new menu
  // is built.
  overview_->OnSelectionChanged();
  EXPECT_FALSE(T_OverviewContextMenu(overview_).fileGroup().edit().IsEnabled());
}

TEST_F(OverviewViewTest, ARightClickOpensTheMenuOverTheRowAndRunsTheChoice) {
  TranslateSome();
  OpenOverview();
  overview_->SetViewMode(4);
  // The entries are numbered in their order from the first id of a popup on: edit, properties,
  // preview, then the three states.
  Headless_ScriptMenuChoice(3005);
  // The menu runs inside the click, so its choice had to be scripted before. No pending choice
  // afterwards shows that it opened, and the selection shows that the right click picks the row
  // first.
  ClickRow(RowOf(c_), HEADLESS_RIGHT);
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  EXPECT_EQ(overview_->selectedIndex(), c_);
  EXPECT_EQ(State(c_, 0, "English"), 1);
}

TEST_F(OverviewViewTest, SummariesGroupThousandsAndTakeAWholeOfZeroAsOne) {
  OpenOverview();
  T_ProjectStatistics& s = overview_->statistics();
  // The record is put straight into the statistics and has no file in the project, which allows
  // numbers no small site would reach. The summaries are called directly, as no mode switch takes
  // place.
  FileStatistics& big = s.AddRecord();
  big.fileIndex = 100;
  big.blocks[0].count[1] = 1234567;
  big.blocks[1].count[1] = 1234567;
  big.state = 2;
  big.characters = 55;
  big.words = 2000;
  overview_->ShowOverallSummary();
  // 1.234.573 is the large record plus the 6 parts of the site. Below, 1.234.567 of them come to
  // just under 100% and are shown as 99.
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 4 Dateien vorhanden, davon 0 (0%) komplett fertig und 0 sind verborgen.\n"
                                 "Insgesamt 1.234.573 Textteile vorhanden, davon 0 (0%) komplett fertig."));
  overview_->ShowLanguageSummary(1);
  EXPECT_NE(Summary().find("davon 1.234.567 (99%) komplett fertig,"), std::string::npos) << Summary();
  // Lines of 55 characters, rounded up.
  for (FileStatistics* r : {s.Record(0), s.Record(1), s.Record(2)}) r->blocks[0].flags = LanguageCounts::kHide;
  // With the three real files hidden, only the large record is summed: its 55 characters fill
  // exactly one line, and the 56th starts a second.
  overview_->ShowOriginalSummary();
  EXPECT_NE(Summary().find("55 Zeichen oder 2.000 W"), std::string::npos) << Summary();
  EXPECT_NE(Summary().find("(1 Zeilen bei 55 Zeichen)"), std::string::npos) << Summary();
  big.characters = 56;
  overview_->ShowOriginalSummary();
  EXPECT_NE(Summary().find("(2 Zeilen bei 55 Zeichen)"), std::string::npos) << Summary();
}

// Adds no site of its own: a test either writes and scans its pages or runs without a project.
class OverviewEmptyTest : public OverviewTest {};

// CountBlockWords is static and works on a symbol block and a record alone, so no fixture is
// needed here. Separators count as characters but not as words, so "a, b" has 4 characters and 2
// words.
TEST(OverviewWordsTest, TextsAreCountedInBytesWithTheNoBreakSpaceAmongTheSeparators) {
  struct Case {
    const char* text;
    uint32_t characters;
    uint32_t words;
  };
  // A hex escape takes in each hex digit that follows it, so the last literal is split: directly
  // before "ber", the escape would swallow the b and the e.
  const Case cases[] = {
      {"a, b", 4, 2},         {",,,", 3, 0},        {"zwei\xA0Worte", 10, 2}, {"", 0, 0},
      {"x/y\\z!a?b;c:d.e\tf", 17, 9}, {"  Haus  ", 8, 1}, {"\xE4" "rger \xFC" "ber", 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
    block->Append(parser_sym_ns::NewTextSymbol(c.text, parser_sym_ns::SYM_NO_LIMIT));
    // A new record for each case, because the function adds to the numbers it finds.
    FileStatistics record;
    T_OverviewView::CountBlockWords(record, *block);
    EXPECT_EQ(record.characters, c.characters);
    EXPECT_EQ(record.words, c.words);
    EXPECT_EQ(record.buttons, 0u);
  }
  // Markup inside a text is a button; a line break counts nothing; the sums go on.
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  block->Append(parser_sym_ns::NewTextSymbol("Ein ", parser_sym_ns::SYM_NO_LIMIT));
  block->Append(parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_OPEN, 7));
  block->Append(parser_sym_ns::NewTextSymbol("Link", parser_sym_ns::SYM_NO_LIMIT));
  block->Append(parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_CLOSE, 7));
  block->Append(parser_sym_ns::NewEmptySymbol());
  FileStatistics record;
  // Starting from 5 shows the adding: "Ein " and "Link" bring the words to 7 and the characters to
  // 8. The opening and the closing tag count separately, which makes 2 buttons.
  record.words = 5;
  T_OverviewView::CountBlockWords(record, *block);
  EXPECT_EQ(record.characters, 8u);
  EXPECT_EQ(record.words, 7u);
  EXPECT_EQ(record.buttons, 2u);
}

TEST_F(OverviewEmptyTest, AProjectWithoutTextPartsHasNoRecordAndSummariesOfZero) {
  WriteFile("site/leer.html", "<html><body></body></html>\n");
  // The scan does take the page into the project; it is only the statistics that leave it out.
  ASSERT_EQ(ScanFolder("site"), 1);
  AddLanguages({"English"});
  OpenOverview();
  EXPECT_EQ(overview_->statistics().Count(), 0);
  EXPECT_EQ(RowCount(), 0);
  // Shares of an empty whole are shown as 0%, so the summaries must not divide by the zero count.
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 0 Dateien vorhanden, davon 0 (0%) komplett fertig und 0 sind verborgen.\n"
                                 "Insgesamt 0 Textteile vorhanden, davon 0 (0%) komplett fertig."));
  overview_->SetViewMode(4);
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 0 Dateien vorhanden, davon 0 (0%) komplett fertig und 0 sind publizierbar.\n"
                                 "Insgesamt 0 Textteile vorhanden, davon 0 (0%) komplett fertig, 0 (0%) spekulativ,\n"
                                 "0 (0%) importiert, 0 (0%) in Arbeit und 0 (0%) unberührt"));
  // Nothing to preview or to set without a selection.
  EXPECT_TRUE(overview_->OnCommand(13));
  EXPECT_FALSE(overview_->OnCommand(12));
}

TEST_F(OverviewEmptyTest, WithoutAProjectTheOverviewIsEmptyAndItsCommandsDoNothing) {
  app_->WriteSetting("overview", "viewmode", "4", kScopeArchive);
  OpenOverview();
  EXPECT_EQ(overview_->statistics().Count(), 0);
  EXPECT_EQ(Entries(overview_->chooser()).size(), 1u);
  // The stored mode 4 asks for a destination language and there is none, so it comes down to 3,
  // the block of the original language.
  EXPECT_EQ(overview_->viewMode(), 3);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(overview_->PreviewSelection());
  EXPECT_FALSE(overview_->ShowProperties(nullptr, 0));
  EXPECT_FALSE(overview_->SetFileAttributes(nullptr, 0, true, true));
  // The range covers the numbers of the menu commands and its surroundings. Each is answered as
  // handled, and the last check of the test shows that none of them changed the application's
  // state.
  for (int32_t number = 0; number <= 7; ++number) EXPECT_TRUE(overview_->OnContextCommand(number));
  EXPECT_FALSE(overview_->ComputeWordStatistics());
  overview_->SetViewMode(2);
  EXPECT_EQ(overview_->viewMode(), 3);  // refused: nothing to count
  EXPECT_FALSE(app_->IsModified());
}

TEST_F(OverviewEmptyTest, AProjectWithOnlyTheOriginalLanguageIsCompleteEverywhere) {
  WriteFile("site/a.html", "<html><body><p>Haus</p></body></html>\n");
  WriteFile("site/b.html", "<html><body><p>Baum</p><p>Wald</p></body></html>\n");
  ASSERT_EQ(ScanFolder("site"), 2);
  OpenOverview();
  EXPECT_EQ(Entries(overview_->chooser()).size(), 2u);
  // Without a destination language nothing can be missing, so both files count as complete.
  EXPECT_EQ(overview_->statistics().CountFilesInState(1), 2);
  // Only the five fixed columns remain, as there is no language to add one for.
  EXPECT_EQ(overview_->fileView().GetColumnCount(), 5);
  EXPECT_EQ(Summary(), VEXA_TEXT("Insgesamt 2 Dateien vorhanden, davon 2 (100%) komplett fertig und 0 sind verborgen.\n"
                                 "Insgesamt 3 Textteile vorhanden, davon 3 (100%) komplett fertig."));
  // A language mode falls back to the original language's block.
  overview_->SetViewMode(4);
  EXPECT_EQ(overview_->viewMode(), 3);
}

TEST_F(OverviewEmptyTest, WordsCharactersAndButtonsOfTheOriginalTexts) {
  WriteFile("site/w1.html", "<html><body><p>a, b</p></body></html>\n");
  // The page reader collapses the run of blanks.
  WriteFile("site/w2.html", "<html><body><p>a  b</p></body></html>\n");
  WriteFile("site/w3.html", "<html><body><p>zwei&nbsp;Worte</p></body></html>\n");
  WriteFile("site/w4.html", "<html><body><p>Ein <b>fettes</b> Wort</p></body></html>\n");
  WriteFile("site/w5.html", "<html><body><p>x/y\\z!a?b;c:d.e\tf</p></body></html>\n");
  ASSERT_EQ(ScanFolder("site"), 5);
  OpenOverview();
  overview_->SetViewMode(2);
  ASSERT_TRUE(overview_->wordStatisticsDone());
  struct Case {
    const char* file;
    uint32_t characters;
    uint32_t words;
    uint32_t buttons;
  };
  const std::vector<std::string> files = Files();
  // In w3 the no-break space is one character and also parts the words: 4, 1 and 5 make 10. In w4
  // the text reads "Ein fettes Wort" with 15 characters, and the two bold tags are its 2 buttons.
  for (const Case& c : {Case{"w1.html", 4, 2, 0}, Case{"w2.html", 3, 2, 0}, Case{"w3.html", 10, 2, 0},
                        Case{"w4.html", 15, 3, 2}, Case{"w5.html", 17, 9, 0}}) {
    SCOPED_TRACE(c.file);
    const FileStatistics* r = overview_->statistics().FindFile(FileIndex(c.file));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->characters, c.characters);
    EXPECT_EQ(r->words, c.words);
    EXPECT_EQ(r->buttons, c.buttons);
  }
  // The pass runs once: a second switch counts nothing again.
  overview_->SetViewMode(1);
  overview_->SetViewMode(2);
  // The counting adds to the record, so a second pass would make 4 of these 2.
  EXPECT_EQ(overview_->statistics().FindFile(FileIndex("w4.html"))->buttons, 2u);
}

// The original statistics as the translator reads them in the list and the summary, for pages
// whose characters Windows-1252 lacks (they live in the texts as protected pieces).
TEST_F(OverviewEmptyTest, WordsAndCharactersOfEveryScriptAreCountedAsAReaderCountsThem) {
  struct Case {
    const char* file;
    const char* text;  // the paragraph, UTF-8 (the page says so)
    uint32_t characters;
    uint32_t words;
  };
  // Characters are what the text holds and not its UTF-8 bytes; punctuation and blanks count, and
  // Thai vowel signs count one by one. The mixed line has 6 Japanese characters, 5 letters, a
  // blank and 5 letters, which is 17. Its words are 5 Japanese ones, as the length mark joins the
  // letter before it, and the 2 Latin names.
  const Case cases[] = {
      {"pl.html", "Łódź jest piękna", 16, 3},
      {"ja.html", "日本語のページです。", 10, 8},  // one word an ideograph or kana letter, with its length mark
      {"zh.html", "你好，世界！", 6, 4},
      {"el.html", "Καλημέρα κόσμε", 14, 2},
      {"ru.html", "Привет, мир!", 12, 2},
      {"mix.html", "東京タワーとTokyo Tower", 17, 7},
      {"sym.html", "a → b 👍", 7, 2},     // an arrow and an emoji are no words
      {"fa.html", "می‌خواهم", 8, 1},     // the zero width non-joiner stays inside the word
      {"th.html", "สวัสดีครับ ขอบคุณ", 17, 2},  // words without spaces: runs between spaces
      {"ko.html", "안녕하세요 세계", 8, 2},
      {"de.html", "a, b", 4, 2},
  };
  // The totals are summed from the table, so a new case also enters the expected summary.
  uint32_t characters = 0;
  uint32_t words = 0;
  for (const Case& c : cases) {
    WriteFile(std::string("site/") + c.file, std::string("<html><head><meta charset=\"utf-8\"></head><body><p>") +
                                                 c.text + "</p></body></html>\n");
    characters += c.characters;
    words += c.words;
  }
  // A character reference in a Windows-1252 page: the arrow it names.
  WriteFile("site/ref.html", "<html><body><p>x &rarr; y</p></body></html>\n");
  // The reference counts as the one character it names: x, blank, arrow, blank and y make 5, and
  // only the two letters are words.
  characters += 5;
  words += 2;
  const int32_t files = int32_t(std::size(cases)) + 1;
  ASSERT_EQ(ScanFolder("site"), files);
  AddLanguages({"English"});
  OpenOverview();
  ASSERT_TRUE(ChooseEntry(overview_->chooser(), 2));
  ASSERT_EQ(overview_->fileView().layout(), T_FileView::kWordStatistics);
  auto check = [this](const char* file, uint32_t characters, uint32_t words) {
    SCOPED_TRACE(file);
    // The list need not follow the order of the table, so the row is found through the file index.
    const int row = RowOf(FileIndex(file));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 3), "1");  // text parts
    EXPECT_EQ(Cell(row, 4), std::to_string(characters));
    EXPECT_EQ(Cell(row, 5), std::to_string(words));
  };
  for (const Case& c : cases) check(c.file, c.characters, c.words);
  check("ref.html", 5, 2);
  // Adding 54 before the division rounds up to whole lines: the 124 characters of these pages give
  // 178 / 55, which is 3. The numbers are written without grouping points, which fits only while
  // they stay below 1000.
  const std::string lines = std::to_string((characters + 54) / 55);
  EXPECT_EQ(Summary(), "Aus " + std::to_string(files) + " zu bearbeitenden Originaldateien ergeben sich:\n" +
                           std::to_string(files) + " Textteile, " + std::to_string(characters) + " Zeichen oder " +
                           std::to_string(words) + VEXA_TEXT(" Wörter (") + lines +
                           VEXA_TEXT(" Zeilen bei 55 Zeichen)\nund 0 Knöpfe."));
}

TEST_F(OverviewEmptyTest, EachLayoutOfTheTutorialIsDrawn) {
  MakeTutorialProject();
  AddLanguages({"English", "French"});
  const std::vector<PartView> parts = Parts();
  // The remainder runs through all five conditions in turn, so the pictures show them side by
  // side. At most the first 40 parts are translated and the rest stays untouched.
  for (size_t i = 0; i < parts.size() && i < 40; ++i) {
    Translate(FileIndex(parts[i].file), parts[i].index, "English", "Text " + std::to_string(i), int32_t(i % 5));
  }
  OpenOverview();
  EXPECT_GT(RowCount(), 0);
  WriteFramePicture("overview_overall");
  ASSERT_TRUE(ChooseEntry(overview_->chooser(), 2));
  EXPECT_EQ(overview_->fileView().layout(), T_FileView::kWordStatistics);
  WriteFramePicture("overview_wordstat");
  ASSERT_TRUE(ChooseEntry(overview_->chooser(), 4));
  EXPECT_EQ(overview_->fileView().layout(), T_FileView::kLanguage);
  WriteFramePicture("overview_language");
  for (const char* name : {"overview_overall", "overview_wordstat", "overview_language"}) {
    // Only the existence of the picture is checked and not what it shows.
    EXPECT_TRUE(fs::exists(std::string(VEXA_VIEWS_TEST_OUTPUT) + "/" + name + ".png")) << name;
  }
}

}  // namespace
