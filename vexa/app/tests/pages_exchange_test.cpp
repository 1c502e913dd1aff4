// pages_exchange_test.cpp — the exchange round trip as the user runs it on the main window: pages
// "Export", "Import" and "Schreiben" driven as the controller drives them, their result boxes read
// back. An unchanged round trip says so and writes the same pages; an import with a damaged marker
// says that not every text came in and names the part. The result box is photographed
// (<build>/exchange_import_result.png).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/pages.h"
#include "app/text.h"
#include "support/pages_fixture.h"
#include "views/exchange_dialogs.h"

namespace fs = std::filesystem;

namespace {

using Tree = std::map<std::string, std::string>;

class ExchangePagesTest : public PagesTest {
 protected:
  /// The export page started with the format, the file and the language.
  ResultSeen ExportOnPage(const std::string& file) {
    EXPECT_TRUE(BuildExportPage(window_));
    T_View* dialog = window_->GetView();
    dialog->SetText("ascii", 0);
    dialog->SetText("dobfilter_off ", 1);
    dialog->SetText(file.c_str(), 2);
    dialog->SetText("Englisch", 3);
    PageScript script;
    ResultSeen seen;
    StartAndConfirm(script, seen);
    EXPECT_TRUE(RunExportPage(window_));
    EXPECT_TRUE(script.boxes().empty());
    return seen;
  }
  /// The import page started with the file and the language, speculation on as the dialog has it;
  /// with a picture (a host path), the main window showing the result box is photographed.
  ResultSeen ImportOnPage(const std::string& file, const std::string& picture = "") {
    EXPECT_TRUE(BuildImportPage(window_));
    T_View* dialog = window_->GetView();
    dialog->SetText("ascii", 0);
    dialog->SetText("spec_on ", 1);
    dialog->SetText(file.c_str(), 2);
    dialog->SetText("Englisch", 3);
    PageScript script;
    ResultSeen seen;
    StartAndConfirm(script, seen, picture);
    EXPECT_TRUE(RunImportPage(window_));
    EXPECT_TRUE(script.boxes().empty());
    return seen;
  }
  /// The write page started in "Englisch" into the folder; the pages written, by path.
  Tree WriteOnPage(const std::string& folder) {
    BuildWritePage(window_, SystemPath(folder).c_str(), "Englisch");
    window_->GetView()->SetText("all_files ", 3);
    PageScript script;
    ResultSeen seen;
    StartAndConfirm(script, seen);
    EXPECT_TRUE(RunWritePage(window_));
    EXPECT_EQ(seen.headline, "Projekt wurde erfolgreich geschrieben.\n\n");
    return ReadFolder(folder);
  }
};

TEST_F(ExchangePagesTest, AnUnchangedRoundTripSaysSoAndWritesTheSamePages) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  Translate(0, 0, "Englisch", "Bicycles", kConditionInWork);
  const Tree before = WriteOnPage("before");
  const std::string file = SystemPath("texte.txt");
  const ResultSeen exported = ExportOnPage(file);
  EXPECT_EQ(exported.headline, "Projekt wurde erfolgreich exportiert.\n\n");
  const std::string bytes = ReadBytes("texte.txt");
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(bytes.find("\r\nUnser Lastenrad {1}Packesel{/1} tr\xC3\xA4gt"), std::string::npos);

  app_->SetModified(false);
  const ResultSeen imported = ImportOnPage(file);
  EXPECT_EQ(imported.headline, "Projekt wurde erfolgreich importiert.");
  EXPECT_NE(imported.detail.find("\n1 Textteile gesetzt\n"), std::string::npos) << imported.detail;
  EXPECT_NE(imported.detail.find(VEXA_TEXT(" Textteile unverändert")), std::string::npos) << imported.detail;
  EXPECT_EQ(imported.detail.find("Problem"), std::string::npos) << imported.detail;
  EXPECT_EQ(State(0, 0, "Englisch"), kConditionImported);
  EXPECT_EQ(State(0, 1, "Englisch"), kConditionUntouched);

  const Tree after = WriteOnPage("after");
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [path, page] : before) EXPECT_TRUE(after.at(path) == page) << path << " differs";
}

TEST_F(ExchangePagesTest, AnImportThatLeavesATextOutSaysSoAndNamesThePart) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  const std::string file = SystemPath("texte.txt");
  ExportOnPage(file);
  std::string bytes = ReadBytes("texte.txt");
  // The translator lost the closing marker of the bold word, and translated another text.
  const std::string line = "Unser Lastenrad {1}Packesel{/1} tr\xC3\xA4gt";
  const size_t at = bytes.find(line);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, line.size(), "Our cargo bike {1}Packesel carries");
  const std::string heading = "\r\nNeu in dieser Saison\r\n";
  const size_t headingAt = bytes.find(heading);
  ASSERT_NE(headingAt, std::string::npos);
  bytes.replace(headingAt, heading.size(), "\r\nNew this season\r\n");
  WriteFile("texte.txt", bytes);

  const std::string picture = std::string(VEXA_EXCHANGE_PICTURES) + "/exchange_import_result.png";
  const ResultSeen imported = ImportOnPage(file, picture);
  ASSERT_TRUE(imported.shown);
  EXPECT_EQ(imported.headline,
            VEXA_TEXT("Projekt wurde importiert, aber nicht alle Texte konnten übernommen werden."));
  EXPECT_NE(imported.detail.find("\n1 Textteile gesetzt\n"), std::string::npos) << imported.detail;
  const std::vector<PartView> parts = Parts();
  std::string id;
  {
    const std::vector<std::string> files = Files();
    for (const PartView& part : parts) {
      if (part.file != "index.html" || part.original.find("Packesel") == std::string::npos) continue;
      for (int32_t f = 0; f < int32_t(files.size()); ++f) {
        if (files[size_t(f)] != part.file) continue;
        T_Texter texter;
        ASSERT_TRUE(OpenFile(texter, f));
        ASSERT_TRUE(texter.BeginAt(part.index));
        char buffer[64] = {};
        ASSERT_TRUE(texter.ReadID(buffer, int32_t(sizeof buffer)));
        id = buffer;
        EXPECT_EQ(State(f, part.index, "Englisch"), kConditionUntouched);
      }
    }
  }
  ASSERT_FALSE(id.empty());
  EXPECT_NE(imported.detail.find("1 Problem(e) aufgetreten:\nZeile "), std::string::npos) << imported.detail;
  EXPECT_NE(imported.detail.find(" (index.html, ID " + id + "): Markierung {/1} fehlt"), std::string::npos)
      << imported.detail;
  EXPECT_TRUE(fs::exists(picture));

  const std::string index = WriteOnPage("en").at("index.html");
  EXPECT_NE(index.find("<p>Unser Lastenrad <b>Packesel</b> tr"), std::string::npos) << index;
  EXPECT_NE(index.find("<h2>New this season</h2>"), std::string::npos) << index;
}

}  // namespace
