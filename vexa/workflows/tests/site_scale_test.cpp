// site_scale_test.cpp — a generated site of 2,000 pages through a whole round: a new project made
// from it as the new-project page makes it, translations stored in many pages, the site written,
// the project saved, closed and loaded again, and the site written once more. Every page the
// loaded project writes equals, byte for byte, what the project wrote before it was saved, and
// every translation (text and state) is there after the load. It is one of the suite's slowest tests
// (a few seconds in Release, about 25 s with the sanitizers) because its size is what it checks: a
// fault that only a project of thousands of pages meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "support/site_generator.h"
#include "support/workflow_fixture.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "workflows/new_project.h"
#include "workflows/write_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kPages = 2000;
/// Every kFileStep-th file gets translations, in every kPartStep-th part.
constexpr int32_t kFileStep = 7;
constexpr int32_t kPartStep = 3;

/// One stored translation.
struct Translation {
  int32_t file = 0;
  int32_t part = 0;
  std::string text;
  int32_t state = 0;
};

class SiteScaleTest : public WorkflowTest {
 protected:
  /// Stores a translation in every kPartStep-th part of every kFileStep-th file; the texts differ
  /// from part to part and some hold characters beyond ASCII.
  std::vector<Translation> TranslateMany() {
    std::vector<Translation> stored;
    for (int32_t file = 0; file < kPages; file += kFileStep) {
      T_Texter texter;
      EXPECT_TRUE(OpenFile(texter, file, T_Texter::kModify)) << file;
      int32_t part = 0;
      for (bool on = texter.Begin(); on; on = texter.Next(), ++part) {
        if (part % kPartStep != 0) continue;
        Translation t{file, part, "Translation f" + std::to_string(file) + " p" + std::to_string(part), 1 + part % 3};
        // Every other one with a Windows-1252 character beyond ASCII.
        if (part % 2 == 0) t.text += " \xE9t\xE9";
        texter.SetLanguage("english");
        parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
        EXPECT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, t.text.c_str(), parser_sym_ns::SYM_NO_LIMIT));
        EXPECT_TRUE(texter.Write(*block));
        EXPECT_TRUE(texter.SetCondition(t.state));
        stored.push_back(std::move(t));
      }
    }
    return stored;
  }

  /// The English text and state of every stored part as the project holds them now, in the
  /// stored ones' order ("<no part>" where a part is missing).
  std::vector<Translation> ReadBack(const std::vector<Translation>& stored) {
    std::vector<Translation> found;
    for (size_t i = 0; i < stored.size();) {
      // One texter per file, for the file's run of stored parts.
      const int32_t file = stored[i].file;
      T_Texter texter;
      const bool open = OpenFile(texter, file);
      for (; i < stored.size() && stored[i].file == file; ++i) {
        Translation now{file, stored[i].part, "<no part>", -1};
        if (open && texter.BeginAt(now.part)) {
          texter.SetLanguage("english");
          parser_sym_ns::T_SymBlockPtr block = texter.NewSymBlock();
          const PString joined = parser_sym_ns::T_SymText::JoinText(*block, "|");
          now.text = joined.text() != nullptr ? joined.text() : "";
          now.state = texter.ReadCondition();
        }
        found.push_back(std::move(now));
      }
    }
    return found;
  }

  /// The number of parts whose state in found differs from expected or whose text differs (exact)
  /// or lacks expected's text (not exact); the first few are named.
  static int32_t Lost(const std::vector<std::string>& files, const std::vector<Translation>& expected,
                      const std::vector<Translation>& found, bool exact) {
    EXPECT_EQ(found.size(), expected.size());
    int32_t lost = 0;
    for (size_t i = 0; i < expected.size() && i < found.size(); ++i) {
      const bool textKept =
          exact ? found[i].text == expected[i].text : found[i].text.find(expected[i].text) != std::string::npos;
      if (!textKept || found[i].state != expected[i].state) {
        // Name only the first few: a broken store or load would otherwise fill the log.
        if (++lost <= 5) {
          ADD_FAILURE() << files[size_t(expected[i].file)] << " part " << expected[i].part << ": '" << found[i].text
                        << "' state " << found[i].state << ", expected '" << expected[i].text << "' state "
                        << expected[i].state;
        }
      }
    }
    return lost;
  }

  /// Writes the whole site in English into the folder `name` and reads it back.
  std::map<std::string, std::string> WriteSite(const std::string& name) {
    PString report;
    EXPECT_TRUE(WriteFiles(&report, nullptr, SystemPath(name).c_str(), "english", "", "all_files "))
        << (report.text() != nullptr ? report.text() : "");
    return ReadFolder(name);
  }
};

TEST_F(SiteScaleTest, SaveAndLoadKeepEveryPageAndEveryTranslationOfTwoThousandPages) {
  site_generator::SiteShape shape;
  shape.pages = kPages;
  // Smaller pages than the benchmark's (1 KB to 20 KB), so that the round stays short under the
  // sanitizers; the mix of kinds, encodings and elements is the same.
  shape.sizeScale = 0.1;
  const site_generator::GeneratedSite site = site_generator::GenerateSite(Host("site"), shape);
  ASSERT_EQ(site.pages.size(), size_t(kPages));

  ASSERT_TRUE(ScanFiles(nullptr, SystemPath("site").c_str(), "Deutsch", "Messung", "49", "", ""));
  ASSERT_TRUE(app_->AppendLanguage("english"));
  // The project lists the pages in name order, by their paths relative to the site.
  std::vector<std::string> files = Files();
  for (std::string& name : files) std::replace(name.begin(), name.end(), '\\', '/');
  std::vector<std::string> generated;
  for (const fs::path& page : site.pages) generated.push_back(page.generic_string());
  ASSERT_EQ(files, generated);
  const std::vector<Translation> stored = TranslateMany();
  ASSERT_GT(stored.size(), size_t(kPages / kFileStep));

  const std::map<std::string, std::string> before = WriteSite("before");
  ASSERT_EQ(before.size(), size_t(kPages));
  // The written pages carry the translations (the texts without the accented ones are plain ASCII
  // in every encoding).
  for (const Translation& t : stored) {
    if (t.part % 2 != 0) {
      const std::string& page = before.at(files[size_t(t.file)]);
      EXPECT_NE(page.find(t.text), std::string::npos) << files[size_t(t.file)] << ": " << t.text;
    }
  }

  // Every translation reads back before the project is saved: the stored text, beside the
  // server code and protected pieces of its part, which a text of the user's never replaces.
  const std::vector<Translation> unsaved = ReadBack(stored);
  EXPECT_EQ(Lost(files, stored, unsaved, false), 0);

  fs::create_directories(Host("project"));
  ASSERT_TRUE(app_->SaveProject(SystemPath("project/site.prj").c_str())) << App_LastProjectError();
  app_->CloseProject();
  ASSERT_TRUE(app_->LoadProject(SystemPath("project/site.prj").c_str())) << App_LastProjectError();
  std::vector<std::string> loadedFiles = Files();
  for (std::string& name : loadedFiles) std::replace(name.begin(), name.end(), '\\', '/');
  EXPECT_EQ(loadedFiles, files);

  // After the load every one reads back exactly as before the save.
  EXPECT_EQ(Lost(files, unsaved, ReadBack(stored), true), 0);

  const std::map<std::string, std::string> after = WriteSite("after");
  ASSERT_EQ(after.size(), before.size());
  int32_t differing = 0;
  for (const auto& [name, bytes] : before) {
    const auto other = after.find(name);
    if (other == after.end() || other->second != bytes) {
      if (++differing <= 5) ADD_FAILURE() << name << " differs after the load";
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
