// project_update_test.cpp — tests of the project update and the merge of re-read pages: the scan
// and the change test, a run over removed, new and changed files, the merge's rules, and the
// failure paths that keep a changed file's old record.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "support/refusing_texter_scope.h"
#include "support/workflow_fixture.h"
#include "workflows/languages.h"
#include "workflows/project_update.h"
#include "workflows/texter.h"

namespace fs = std::filesystem;

namespace {

std::string Page(std::initializer_list<const char*> paragraphs) {
  std::string page = "<html><body>";
  for (const char* p : paragraphs) page += std::string("<p>") + p + "</p>";
  return page + "</body></html>\n";
}

class ProjectUpdateTest : public WorkflowTest {
 protected:
  /// Moves a file's last-write time a minute on, so the update sees it changed.
  void Touch(const std::string& name) {
    struct stat info {};
    ASSERT_EQ(stat(Host(name).c_str(), &info), 0) << name;
    struct timespec times[2];
    times[0].tv_sec = info.st_mtim.tv_sec + 60;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, Host(name).c_str(), times, 0), 0) << name;
  }

  /// Rewrites a file and moves its time on.
  void Rewrite(const std::string& name, const std::string& bytes) {
    WriteFile(name, bytes);
    Touch(name);
  }

  /// The index of a file in project order, -1 when the project has none of that name.
  int32_t FileIndexOf(const std::string& name) {
    const std::vector<std::string> files = Files();
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i] == name) return int32_t(i);
    }
    return -1;
  }

  /// Every file record's id, in project order.
  std::vector<std::string> FileIds() {
    std::vector<std::string> ids;
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    for (bool on = list.IsOpen() && list.Begin(); on; on = list.Next()) {
      char id[64] = {};
      list.ReadID(id, sizeof id);
      ids.push_back(id);
    }
    return ids;
  }

  /// The ids of the parts of a file in page order.
  std::vector<std::string> PartIds(int32_t file) {
    std::vector<std::string> ids;
    T_Texter texter;
    if (!OpenFile(texter, file)) return ids;
    for (bool on = texter.Begin(); on; on = texter.Next()) {
      char id[64] = {};
      texter.ReadID(id, sizeof id);
      ids.push_back(id);
    }
    return ids;
  }

  /// Runs a whole update as the panel does: open, scan, run.
  bool Update(T_ProjectUpdate& update) {
    if (!update.Open() || !update.Scan()) return false;
    return update.Run();
  }

  /// Whether a fresh scan finds any change.
  bool FreshScanFindsChanges() {
    T_ProjectUpdate update(app_.get());
    EXPECT_TRUE(update.Open());
    EXPECT_TRUE(update.Scan());
    return update.HasChanges();
  }

  int32_t CountLines(const std::string& text) {
    int32_t n = 0;
    for (const std::string& line : Lines("main")) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(ProjectUpdateTest, AnUnchangedSiteHasNoChanges) {
  MakeTutorialProject();
  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(update.Open());
  ASSERT_TRUE(update.Scan());
  EXPECT_EQ(update.ChangeState(), -1);
  EXPECT_EQ(update.NewFound(), 0);
  EXPECT_FALSE(update.HasChanges());
  EXPECT_EQ(update.ChangeState(), 0);
  EXPECT_FALSE(update.HasChanges());  // answered from the state
  EXPECT_FALSE(update.BeginMode(3));
  ASSERT_TRUE(update.BeginMode(4));
  EXPECT_EQ(update.ChangeState(), 0);  // unchanged files change nothing
  EXPECT_GT(update.ReadTime(), 0.0);
  EXPECT_FALSE(std::string(update.Name().text()).empty());
}

TEST_F(ProjectUpdateTest, OpenNeedsAProject) {
  T_ProjectUpdate update(app_.get());
  EXPECT_FALSE(update.Open());
  BoxAnswerer boxes;
  EXPECT_FALSE(update.Scan());  // no scanner: the failure is shown
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_FALSE(update.HasChanges());
}

TEST_F(ProjectUpdateTest, RemovesAppendsAndMergesFiles) {
  MakeTutorialProject();
  AddLanguages({"english", "french"});
  const int32_t kontakt = FileIndexOf("kontakt.html");
  const int32_t produkte = FileIndexOf("produkte.html");
  ASSERT_GE(kontakt, 0);
  Translate(kontakt, 1, "english", "Write to us", kConditionDone);
  Translate(kontakt, 2, "english", "We usually answer within two working days.", kConditionInWork);
  Translate(kontakt, 2, "french", "Nous repondons", kConditionImported);
  Translate(produkte, 32, "english", "Back to the start page", kConditionDone);
  const std::vector<std::string> kontaktIds = PartIds(kontakt);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.BeginAt(kontakt));
    ASSERT_TRUE(list.SetLanguage("english"));
    ASSERT_TRUE(list.SetPublishState(false));
  }

  // The site changes: one page goes, one comes, one gets a new first heading.
  fs::remove(Host("site/impressum.html"));
  WriteFile("site/neu.html", Page({"Eine neue Seite", "Zur\xC3\xBC" "ck zur Startseite"}));
  std::string page;
  {
    std::ifstream in(Host("site/kontakt.html"), std::ios::binary);
    page.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t heading = page.find("Schreiben Sie uns");
  ASSERT_NE(heading, std::string::npos);
  page.insert(heading, "Neu: ");
  Rewrite("site/kontakt.html", page);

  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(update.Open());
  ASSERT_TRUE(update.Scan());
  ASSERT_TRUE(update.HasChanges());
  EXPECT_EQ(update.NewFound(), 1);      // the change test stops at the first mode with files
  EXPECT_EQ(update.ChangedFound(), 0);  // not walked yet
  ASSERT_TRUE(update.BeginMode(2));
  EXPECT_EQ(update.RemovedFound(), 1);
  EXPECT_EQ(std::string(update.Name().text()), "impressum.html");
  ASSERT_TRUE(update.BeginMode(3));
  EXPECT_EQ(update.ChangedFound(), 1);
  EXPECT_EQ(std::string(update.Name().text()), "kontakt.html");
  EXPECT_EQ(std::string(update.Folder().text()), "");
  ClearLines();
  ASSERT_TRUE(update.Run());
  EXPECT_EQ(update.RemovedCount(), 1);
  EXPECT_EQ(update.AppendedCount(), 1);
  EXPECT_EQ(update.MergedCount(), 1);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(CountLines("Remove \"impressum.html\" ..."), 1);
  EXPECT_EQ(CountLines("Append \"neu.html\" ..."), 1);
  EXPECT_EQ(CountLines("Merge \"kontakt.html\" ..."), 1);

  // The files and one record per id.
  EXPECT_EQ(FileIndexOf("impressum.html"), -1);
  const int32_t neu = FileIndexOf("neu.html");
  ASSERT_GE(neu, 0);
  const std::vector<std::string> ids = FileIds();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  // The new page has every language of the project, the original one included.
  for (const char* language : {"Deutsch", "english", "french"}) {
    T_Texter texter;
    ASSERT_TRUE(OpenFile(texter, neu));
    texter.SetLanguage(language);
    EXPECT_TRUE(texter.SelectLanguage()) << language;
  }
  // The changed page kept the translations of its unchanged parts, with their ids and states,
  // and its flags.
  const int32_t merged = FileIndexOf("kontakt.html");
  EXPECT_EQ(PartIds(merged), kontaktIds);
  EXPECT_EQ(Text(merged, 1, ""), "Neu: Schreiben Sie uns");
  EXPECT_EQ(Text(merged, 2, "english"), "We usually answer within two working days.");
  EXPECT_EQ(State(merged, 2, "english"), kConditionInWork);
  EXPECT_EQ(Text(merged, 2, "french"), "Nous repondons");
  EXPECT_EQ(State(merged, 2, "french"), kConditionImported);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    ASSERT_TRUE(list.BeginAt(merged));
    ASSERT_TRUE(list.SetLanguage("english"));
    EXPECT_FALSE(list.GetPublishState());
  }
  // The speculation ran over the destination languages: the start-page link of the new page and
  // of the other pages got the translation.
  EXPECT_EQ(Text(neu, 1, "english"), "Back to the start page");
  EXPECT_GE(update.SpeculationTotal(), 4);

  // Everything is up to date now.
  EXPECT_FALSE(FreshScanFindsChanges());
}

TEST_F(ProjectUpdateTest, TheMergeCarriesWorkOverByItsRules) {
  WriteFile("upd/page.html", Page({"Eins", "Zwei", "Drei", "Vier <b>fett</b> Ende", "F\xC3\xBC" "nf"}));
  ASSERT_EQ(ScanFolder("upd"), 1);
  AddLanguages({"english", "french"});
  Translate(0, 0, "english", "One", kConditionDone);
  Translate(0, 0, "french", "Un", kConditionDone);
  Translate(0, 1, "english", "Two", kConditionInWork);
  Translate(0, 2, "english", "Three", kConditionDone);
  Translate(0, 3, "english", "Four  bold end", kConditionDone);
  Translate(0, 4, "english", "Five", kConditionImported);
  const std::vector<std::string> old = PartIds(0);
  ASSERT_EQ(old.size(), 5u);

  // A new part first, "Drei" moved down, "Vier" in other case, blanks and markup, "Fünf" twice.
  Rewrite("upd/page.html", Page({"Eins", "Neu eins", "Neu zwei", "vier FETT   ende", "Drei", "F\xC3\xBC" "nf",
                                 "f\xC3\xBC" "nf"}));
  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(Update(update));
  EXPECT_EQ(update.MergedCount(), 1);
  EXPECT_EQ(update.Identical0().size(), 1u);  // Eins
  EXPECT_EQ(update.Identical1().size(), 2u);  // Drei, the first Fünf
  EXPECT_EQ(update.TIdentical().size(), 2u);  // vier FETT ende, the second fünf

  const std::vector<std::string> ids = PartIds(0);
  ASSERT_EQ(ids.size(), 7u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());  // no id twice
  // Unchanged in place: id, translations and states.
  EXPECT_EQ(ids[0], old[0]);
  EXPECT_EQ(Text(0, 0, "english"), "One");
  EXPECT_EQ(State(0, 0, "english"), kConditionDone);
  EXPECT_EQ(Text(0, 0, "french"), "Un");
  // New parts: untouched, with ids of their own.
  EXPECT_EQ(State(0, 1, "english"), kConditionUntouched);
  EXPECT_EQ(State(0, 2, "english"), kConditionUntouched);
  // Moved: the old id comes back with the translation.
  EXPECT_EQ(ids[4], old[2]);
  EXPECT_EQ(Text(0, 4, "english"), "Three");
  EXPECT_EQ(State(0, 4, "english"), kConditionDone);
  // Other case, blanks and markup: the translation normalised and speculative, a new id.
  EXPECT_EQ(Text(0, 3, "english"), "Four bold end");
  EXPECT_EQ(State(0, 3, "english"), kConditionSpeculative);
  EXPECT_EQ(ids[3].empty(), false);
  // The same text twice: the first takes the old part over, the second is speculative.
  EXPECT_EQ(ids[5], old[4]);
  EXPECT_EQ(Text(0, 5, "english"), "Five");
  EXPECT_EQ(State(0, 5, "english"), kConditionImported);
  EXPECT_EQ(Text(0, 6, "english"), "Five");
  EXPECT_EQ(State(0, 6, "english"), kConditionSpeculative);
  // "Zwei" is gone with its translation.
  for (int32_t part = 0; part < 7; ++part) EXPECT_NE(Text(0, part, "english"), "Two");
}

TEST_F(ProjectUpdateTest, ANewPageWithoutPartsReplacesItsOldRecord) {
  WriteFile("upd/a.html", Page({"Eins", "Zwei"}));
  WriteFile("upd/b.html", Page({"Drei"}));
  ASSERT_EQ(ScanFolder("upd"), 2);
  AddLanguages({"english"});
  Translate(0, 0, "english", "One", kConditionDone);
  const std::vector<std::string> before = FileIds();
  Rewrite("upd/a.html", "<html><body></body></html>\n");
  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(Update(update));
  EXPECT_EQ(update.MergedCount(), 1);
  const std::vector<std::string> after = FileIds();
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), std::set<std::string>(before.begin(), before.end()));
  EXPECT_EQ(after.size(), before.size());
  T_Texter texter;
  ASSERT_TRUE(OpenFile(texter, FileIndexOf("a.html")));
  EXPECT_EQ(texter.NumOf(), 0);
  EXPECT_FALSE(FreshScanFindsChanges());
}

TEST_F(ProjectUpdateTest, FailingLanguageDataKeepTheOldRecord) {
  WriteFile("upd/a.html", Page({"Eins", "Zwei"}));
  WriteFile("upd/b.html", Page({"Drei"}));
  ASSERT_EQ(ScanFolder("upd"), 2);
  AddLanguages({"english"});
  Translate(0, 1, "english", "Two", kConditionDone);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.BeginAt(0));
    ASSERT_TRUE(list.SetHideState(true));
  }
  // A language whose id is too long to be read back (project files come from outside): no new
  // page can be given it.
  const std::string longId(200, 'x');
  {
    T_Project project;
    ASSERT_TRUE(project.OpenFrom(app_.get()).IsOpen());
    const LibraryBase* base = project.base();
    ProjectEntry* appender = ProjectApi{base}.Project_AllocDestinationLanguagesAppend_h(project.handle());
    ASSERT_NE(appender, nullptr);
    ASSERT_EQ(ProjectApi{base}.Project_Next_e(appender), 1);
    ASSERT_EQ(ProjectApi{base}.Project_Append_ess(appender, longId.c_str(), "Lang"), 1);
    ProjectApi{base}.Project_Free_e(appender);
  }
  ASSERT_EQ(app_->NumLanguages(), 3);
  const std::vector<std::string> before = FileIds();
  Rewrite("upd/a.html", Page({"Eins neu", "Zwei"}));
  T_ProjectUpdate update(app_.get());
  ClearLines();
  EXPECT_FALSE(Update(update));
  EXPECT_EQ(update.MergedCount(), 0);
  EXPECT_EQ(FileIds(), before);  // one record per id: the new one was taken back
  EXPECT_EQ(Text(0, 0, ""), "Eins");
  EXPECT_EQ(Text(0, 1, "english"), "Two");
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    ASSERT_TRUE(list.BeginAt(0));
    EXPECT_TRUE(list.GetHideState());
  }
  EXPECT_EQ(CountLines("new version of \"a.html\" dropped"), 1);
  EXPECT_TRUE(FreshScanFindsChanges());
}

TEST_F(ProjectUpdateTest, AMergeWhoseWritesFailKeepsTheOldRecord) {
  WriteFile("upd/a.html", Page({"Eins", "Zwei"}));
  WriteFile("upd/b.html", Page({"Drei"}));
  ASSERT_EQ(ScanFolder("upd"), 2);
  AddLanguages({"english"});
  Translate(0, 0, "english", "One", kConditionDone);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.BeginAt(0));
    ASSERT_TRUE(list.SetHideState(true));
  }
  const std::vector<std::string> before = FileIds();
  Rewrite("upd/a.html", Page({"Eins", "Zwei neu"}));
  Rewrite("upd/b.html", Page({"Drei", "Vier"}));

  RefusingTexter texter;
  texter.Refuse(true);
  {
    T_ProjectUpdate update(app_.get());
    ClearLines();
    // A failed merge does not stop the run: the next file is merged as far as it goes.
    EXPECT_TRUE(Update(update));
    EXPECT_EQ(update.MergedCount(), 0);
  }
  texter.Refuse(false);
  const std::vector<std::string> after = FileIds();
  EXPECT_EQ(after, before);  // the old records, one per id
  EXPECT_EQ(Text(0, 1, ""), "Zwei");
  EXPECT_EQ(Text(0, 0, "english"), "One");
  EXPECT_EQ(State(0, 0, "english"), kConditionDone);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    ASSERT_TRUE(list.BeginAt(0));
    EXPECT_TRUE(list.GetHideState());
  }
  EXPECT_EQ(CountLines("Merge failed, new version of \"a.html\" dropped"), 1);

  // The next update finds both files changed again and merges them.
  T_ProjectUpdate again(app_.get());
  ASSERT_TRUE(again.Open());
  ASSERT_TRUE(again.Scan());
  ASSERT_TRUE(again.BeginMode(3));
  EXPECT_EQ(again.ChangedFound(), 2);
  ASSERT_TRUE(again.Run());
  EXPECT_EQ(again.MergedCount(), 2);
  const int32_t a = FileIndexOf("a.html");
  EXPECT_EQ(Text(a, 1, ""), "Zwei neu");
  EXPECT_EQ(Text(a, 0, "english"), "One");
}

TEST_F(ProjectUpdateTest, AFileGoneBeforeTheRunStopsIt) {
  WriteFile("upd/a.html", Page({"Eins"}));
  ASSERT_EQ(ScanFolder("upd"), 1);
  AddLanguages({"english"});
  WriteFile("upd/b.html", Page({"Zwei"}));
  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(update.Open());
  ASSERT_TRUE(update.Scan());
  ASSERT_TRUE(update.HasChanges());
  fs::remove(Host("upd/b.html"));
  ClearLines();
  EXPECT_FALSE(update.Run());
  EXPECT_EQ(update.AppendedCount(), 0);
  EXPECT_EQ(CountLines("Cannot Append"), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"a.html"});
}

}  // namespace
