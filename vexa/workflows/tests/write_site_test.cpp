// write_site_test.cpp — the site written as page "Schreiben" writes it: the write page's options
// panel made by the application, its boxes set as the user sets them, and WriteFiles run with the
// panel's four texts; the written files read back with their bytes and times. Writing twice
// writes nothing the second time and says so, a changed part or a page re-read by the project
// update writes exactly that page, the copy of the originals never stands in for a page, a copy
// that fails keeps the previous file, and a page that cannot be written is counted as failed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "base/time.h"
#include "platform/fault.h"
#include "support/workflow_fixture.h"
#include "views/write_options_panel.h"
#include "win32/dialogs.h"
#include "workflows/project_update.h"
#include "workflows/write_files.h"

namespace fs = std::filesystem;

namespace {

/// What the user chose on the page; the defaults are the page's own.
struct Choice {
  bool copy = false;
  bool onlyChanged = true;
  bool dryRun = false;
};

/// One file of a written site as read back.
struct SiteFile {
  std::string bytes;
  fs::file_time_type time;
  bool operator==(const SiteFile&) const = default;
};

using Site = std::map<std::string, SiteFile>;

class WriteSiteTest : public WorkflowTest {
 protected:
  void SetUp() override {
    // Text times and file times are both local wall-clock times: a zone with summer time.
    if (const char* tz = std::getenv("TZ"); tz != nullptr) previousZone_ = tz;
    setenv("TZ", "Europe/Berlin", 1);
    WorkflowTest::SetUp();
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    WorkflowTest::TearDown();
    if (previousZone_.has_value()) {
      setenv("TZ", previousZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

  /// a.html, b.html (two parts) and c.html, a picture and a style sheet; "English" with the
  /// first part of each page translated.
  void MakeSite() {
    WriteFile("site/a.html", "<html><body><p>Haus</p></body></html>\n");
    WriteFile("site/b.html", "<html><body><p>Baum</p><p>Wald</p></body></html>\n");
    WriteFile("site/c.html", "<html><body><p>Feld</p></body></html>\n");
    WriteFile("site/img/logo.gif", "GIF89a");
    WriteFile("site/style.css", "p { margin: 0 }\n");
    ASSERT_EQ(ScanFolder("site"), 3);
    AddLanguages({"English"});
    ASSERT_EQ(Files(), (std::vector<std::string>{"a.html", "b.html", "c.html"}));
    Translate(0, 0, "English", "House", 1);
    Translate(1, 0, "English", "Tree", 1);
    Translate(2, 0, "English", "Field", 1);
  }

  /// Runs the write into "out" in "English" as the page does: the options panel from the
  /// application, its boxes as the user left them, WriteFiles with its folder, copy options and
  /// write flags.
  bool WritePage(PString& result, const Choice& choice) {
    Owned<T_View> view = app_->CreateWriteOptionsPanel();
    EXPECT_TRUE(view);
    if (!view) return false;
    auto* panel = static_cast<T_WriteOptionsPanel*>(view.get());
    panel->SetText(SystemPath("out").c_str(), 0);
    panel->copyBox().SetChecked(choice.copy);
    panel->onlyChangedBox().SetChecked(choice.onlyChanged);
    panel->dryRunBox().SetChecked(choice.dryRun);
    const std::string folder = panel->GetText(0);
    const std::string copyOptions = panel->GetText(2);
    const std::string flags = panel->GetText(3);
    // Every page time lies behind the clock before the site is written (file times of a write
    // made in the same instant could fall on either side of them).
    WaitForTheClock();
    return WriteFiles(&result, nullptr, folder.c_str(), "English", copyOptions.c_str(), flags.c_str());
  }

  /// Every file below the folder of the test's folder, by its path relative to that folder.
  Site ReadSite(const std::string& folder) const {
    Site site;
    for (const auto& entry : fs::recursive_directory_iterator(Host(folder))) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      site[fs::relative(entry.path(), Host(folder)).generic_string()] = SiteFile{bytes.str(), entry.last_write_time()};
    }
    return site;
  }

  /// Puts the folder back as it was read: the same files with the same bytes and times.
  void RestoreSite(const std::string& folder, const Site& site) const {
    fs::remove_all(Host(folder));
    for (const auto& [name, file] : site) {
      WriteFile(folder + "/" + name, file.bytes);
      fs::last_write_time(Host(folder + "/" + name), file.time);
    }
  }

  /// The files of after that are missing in before or differ from it in bytes or time.
  static std::vector<std::string> Changed(const Site& before, const Site& after) {
    std::vector<std::string> changed;
    for (const auto& [name, file] : after) {
      const auto old = before.find(name);
      if (old == before.end() || !(old->second == file)) changed.push_back(name);
    }
    return changed;
  }

  /// Waits until the clock has passed the time of everything done so far by 50 ms.
  static void WaitForTheClock() {
    const double until = Time_NowSeconds() + 0.05;
    while (Time_NowSeconds() <= until) {
    }
  }

  static std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : ""; }
  static bool Holds(const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; }

  std::optional<std::string> previousZone_;
};

TEST_F(WriteSiteTest, WritingTwiceWritesNothingTheSecondTimeAndSaysSo) {
  MakeSite();
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "with the originals" : "pages only");
    fs::remove_all(Host("out"));
    PString result;
    ASSERT_TRUE(WritePage(result, Choice{copy}));
    EXPECT_EQ(Text(result), WriteReport(3, 0, 0));
    const Site first = ReadSite("out");
    EXPECT_TRUE(Holds(first.at("a.html").bytes, "<p>House</p>"));
    EXPECT_EQ(first.count("img/logo.gif"), copy ? 1u : 0u);
    ASSERT_TRUE(WritePage(result, Choice{copy}));
    EXPECT_EQ(Text(result), WriteReport(0, 0, 3));
    // Not a byte and not a time changed; the copied files keep their originals' times.
    EXPECT_EQ(Changed(first, ReadSite("out")), std::vector<std::string>{});
    EXPECT_EQ(ReadSite("out").size(), first.size());
  }
}

TEST_F(WriteSiteTest, OneChangedPartOfTheTutorialWritesExactlyItsPage) {
  MakeTutorialProject();
  AddLanguages({"English"});
  const std::vector<std::string> files = Files();
  ASSERT_GT(files.size(), 2u);
  const int pages = int(files.size());
  const int32_t changed = 1;
  std::string page = files[changed];
  for (char& c : page) {
    if (c == '\\') c = '/';
  }
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "with the originals" : "pages only");
    fs::remove_all(Host("out"));
    PString result;
    ASSERT_TRUE(WritePage(result, Choice{copy}));
    EXPECT_EQ(Text(result), WriteReport(pages, 0, 0));
    const Site first = ReadSite("out");
    // The pages alone, or with the site's other files.
    EXPECT_EQ(first.size() > files.size(), copy);

    const std::string text = copy ? "Changed with the originals" : "Changed on purpose";
    Translate(changed, 0, "English", text, 1);
    ASSERT_TRUE(WritePage(result, Choice{copy}));
    EXPECT_EQ(Text(result), WriteReport(1, 0, pages - 1));
    const Site second = ReadSite("out");
    EXPECT_EQ(Changed(first, second), std::vector<std::string>{page});
    EXPECT_TRUE(Holds(second.at(page).bytes, text));

    // The same with every file asked for: all are written.
    ASSERT_TRUE(WritePage(result, Choice{copy, false}));
    EXPECT_EQ(Text(result), WriteReport(pages, 0, 0));
  }
}

TEST_F(WriteSiteTest, APageReadAnewByTheUpdateIsWrittenAgain) {
  MakeSite();
  PString result;
  ASSERT_TRUE(WritePage(result, Choice{}));
  const Site first = ReadSite("out");
  EXPECT_TRUE(Holds(first.at("b.html").bytes, "<p>Wald</p>"));

  // The original of b.html changes its untranslated part; the update reads it again.
  WriteFile("site/b.html", "<html><body><p>Baum</p><p>Forst</p></body></html>\n");
  fs::last_write_time(Host("site/b.html"), fs::last_write_time(Host("site/b.html")) + std::chrono::hours(1));
  T_ProjectUpdate update(app_.get());
  ASSERT_TRUE(update.Open());
  ASSERT_TRUE(update.Scan());
  ASSERT_TRUE(update.Run());
  ASSERT_EQ(update.MergedCount(), 1);

  ASSERT_TRUE(WritePage(result, Choice{}));
  EXPECT_EQ(Text(result), WriteReport(1, 0, 2));
  const Site second = ReadSite("out");
  EXPECT_EQ(Changed(first, second), std::vector<std::string>{"b.html"});
  EXPECT_TRUE(Holds(second.at("b.html").bytes, "<p>Tree</p>")) << second.at("b.html").bytes;
  EXPECT_TRUE(Holds(second.at("b.html").bytes, "<p>Forst</p>")) << second.at("b.html").bytes;
}

TEST_F(WriteSiteTest, CopiedOriginalsNeverStandInForATranslatedPage) {
  MakeSite();
  // The original of the translated page is touched an hour after its translation.
  const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
  fs::last_write_time(Host("site/a.html"), later);
  PString result;
  ASSERT_TRUE(WritePage(result, Choice{true}));
  EXPECT_EQ(Text(result), WriteReport(3, 0, 0));
  const Site site = ReadSite("out");
  EXPECT_TRUE(Holds(site.at("a.html").bytes, "<p>House</p>")) << site.at("a.html").bytes;
  EXPECT_FALSE(Holds(site.at("a.html").bytes, "Haus")) << site.at("a.html").bytes;
  EXPECT_NE(site.at("a.html").time, later);
  // The files that are no pages of the project are copied with their times.
  EXPECT_EQ(site.at("img/logo.gif").bytes, "GIF89a");
  const auto apart = site.at("img/logo.gif").time - fs::last_write_time(Host("site/img/logo.gif"));
  EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::nanoseconds>(apart)).count(), 100);
  EXPECT_EQ(site.at("style.css").bytes, "p { margin: 0 }\n");
  EXPECT_EQ(site.size(), 5u);
  // An unpublished page is the writer's too: no original takes its place.
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.BeginAt(2));
    ASSERT_TRUE(list.SetLanguage("English"));
    ASSERT_TRUE(list.SetPublishState(false));
  }
  fs::remove_all(Host("out"));
  ASSERT_TRUE(WritePage(result, Choice{true}));
  EXPECT_EQ(Text(result), WriteReport(2, 1, 0));
  EXPECT_FALSE(fs::exists(Host("out/c.html")));
  EXPECT_TRUE(fs::exists(Host("out/style.css")));
}

TEST_F(WriteSiteTest, ACopyThatFailsLeavesThePreviousFilesAsTheyWere) {
  MakeSite();
  PString result;
  ASSERT_TRUE(WritePage(result, Choice{true}));
  const Site first = ReadSite("out");
  // The picture and the style sheet change in the site, and a page gets a new translation.
  WriteFile("site/img/logo.gif", "GIF89a, drawn anew");
  WriteFile("site/style.css", "p { margin: 1em }\n");
  Translate(0, 0, "English", "Home", 1);
  const Site originals = ReadSite("site");
  // The disk is full at the 1st, 2nd, ... write of the copy, until the copy goes through. The
  // user stops at the error; every file is then either as before or the whole new copy, and
  // nothing else lies in the folder. The pages are the writer's: not one of them changes.
  for (int32_t nth = 1;; ++nth) {
    SCOPED_TRACE(nth);
    RestoreSite("out", first);
    BoxAnswerer boxes;
    boxes.Answer(IDNO);
    boxes.Answer(IDOK);
    Plat_FailNth(PlatCall::Write, nth, PlatFault::NoSpace);
    PString report("untouched");
    const bool written = WritePage(report, Choice{true});
    const bool failed = Plat_CallCount(PlatCall::Write) >= nth;
    Plat_FaultReset();
    const Site now = ReadSite("out");
    EXPECT_EQ(now.size(), first.size());
    for (const char* copied : {"img/logo.gif", "style.css"}) {
      const SiteFile& file = now.at(copied);
      if (file == first.at(copied)) continue;
      EXPECT_EQ(file.bytes, originals.at(copied).bytes) << copied;
      const auto apart = file.time - originals.at(copied).time;
      EXPECT_LT(std::chrono::abs(std::chrono::duration_cast<std::chrono::nanoseconds>(apart)).count(), 100) << copied;
    }
    if (!failed) {
      // Nothing was left to fail: the copy and the write went through.
      EXPECT_TRUE(written);
      EXPECT_EQ(Text(report), WriteReport(1, 0, 2));
      EXPECT_EQ(Changed(first, now), (std::vector<std::string>{"a.html", "img/logo.gif", "style.css"}));
      EXPECT_TRUE(boxes.seen().empty());
      break;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Text(report), "untouched");
    for (const char* page : {"a.html", "b.html", "c.html"}) EXPECT_EQ(now.at(page), first.at(page)) << page;
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_NE(boxes.seen()[0].text.find("(112) +++"), std::string::npos) << boxes.seen()[0].text;
    EXPECT_EQ(boxes.seen()[1].text.rfind("Vorgang mit 1 Fehlern beendet.", 0), 0u);
    ASSERT_LT(nth, 20) << "the copy keeps writing";
  }
}

TEST_F(WriteSiteTest, APageThatCannotBeWrittenIsCountedAsFailed) {
  MakeSite();
  PString result;
  ASSERT_TRUE(WritePage(result, Choice{}));
  const Site first = ReadSite("out");
  Translate(1, 0, "English", "Oak", 1);
  Translate(2, 0, "English", "Meadow", 1);
  // b.html cannot be replaced.
  ASSERT_EQ(chmod(Host("out/b.html").c_str(), 0444), 0);
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  EXPECT_FALSE(WritePage(result, Choice{}));
  EXPECT_EQ(Text(result), WriteReport(0, 0, 1, 1));
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text.substr(boxes.seen()[0].text.find(":\n\n")),
            ":\n\n\"" + SystemPath("out") + "\\b.html\"");
  // The run stopped at the page: it and the one after it keep their previous files.
  EXPECT_EQ(Changed(first, ReadSite("out")), std::vector<std::string>{});
  // Written again once it can be, both go out.
  ASSERT_EQ(chmod(Host("out/b.html").c_str(), 0644), 0);
  ASSERT_TRUE(WritePage(result, Choice{}));
  EXPECT_EQ(Text(result), WriteReport(2, 0, 1));
}

}  // namespace
