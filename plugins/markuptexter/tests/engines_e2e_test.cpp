// engines_e2e_test.cpp — the three engines and the markup store together, as the project plug-in
// drives them: configured by the automatic setup, opened through the registry only.
//
// The automatic setup scans the installation folder (where this binary runs) for the reader, the
// texter, the writer and the markup store and rebuilds the configuration from their answers. Every
// page of the tutorial site is then read by its suffix into a store node, translated part by part
// into "english" through the texter, counted per condition, and written in "english" with the
// fallback "german" to a scratch file that must hold the translation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autosetup.h"
#include "base/allocator.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "markupreader.h"
#include "markupstore.h"
#include "markuptexter.h"
#include "markupwriter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "testsupport/scratch_folder.h"
#include "platform/clock.h"
#include "tracekit.h"


namespace {

namespace fs = std::filesystem;

constexpr const char* kScratch = "enginese2e";

// The reader's protocol lines that reach the trace library's callback, as "[level|id]text".
struct Protocol {
  static inline std::string lines;
  static inline bool recording = false;
  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      if (recording) lines.append(text, static_cast<size_t>(length));
    } else if (level != nullptr || id != nullptr) {
      recording = id != nullptr && std::strcmp(id, READER_TRACE_ID) == 0;
      if (recording) lines += "[" + std::string(level != nullptr ? level : "") + "|" + id + "]";
    } else {
      recording = false;
    }
  }
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds since 1601-01-01 UTC, the scale of the texter's change times.
// The product's own clock (local file time in seconds since 1601), so the bounds below are exact.
double Now1601() { return static_cast<double>(Plat_NowLocalFileTime()) / static_cast<double>(PLAT_FILETIME_TICKS_PER_SECOND); }

// The text without the blanks around it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The base block of a registry record; the record itself is not counted and needs no free.
const LibraryBase* BaseOf(MorunaLibrary* j) {
  if (j == nullptr) return nullptr;
  const LibraryBase* base = Moruna_LibraryBase_j(j);
  Moruna_Free_j(j);
  return base;
}

// The site's pages with a reader registered for their suffix, sorted by name.
struct SitePage {
  std::string file;
  std::string suffix;
};

}  // namespace

class EnginesE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Change times are compared with the clock in UTC; the zone must not matter.
    setenv("TZ", "UTC", 1);
    tzset();
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    for (const char* pattern : {"markupreader*exp.so", "markuptexter*exp.so", "markupwriter*exp.so",
                                "markupstorage*exp.so"}) {
      ASSERT_EQ(MorunaConf_Engines_s(pattern), 1) << pattern;
    }
  }

  static void TearDownTestSuite() {
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    for (const char* root : {"plugins", "engines", "datatypes", "suffixes"}) {
      Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
    }
    Moruna_Cleanup();
  }

  void SetUp() override {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
    scratch_.emplace("vexa-e2e");
    out_ = scratch_->HostString("written.out");
    Observer_ErrorState_i(1);
    Observer_Func_i(&Protocol::Record);
    Protocol::lines.clear();
  }

  void TearDown() override {
    Observer_Func_i(nullptr);
    Moruna_Free_t(dir_);
    dir_ = nullptr;
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
    scratch_.reset();
  }

  static std::vector<SitePage> SitePages() {
    std::vector<SitePage> pages;
    for (const auto& entry : fs::recursive_directory_iterator(VEXA_TUTORIAL_SITE)) {
      if (!entry.is_regular_file()) continue;
      std::string suffix = entry.path().extension().string();
      if (suffix.empty()) continue;
      suffix.erase(0, 1);
      if (Moruna_OpenLibraryFromSuffix_ss(suffix.c_str(), "read") == nullptr) continue;
      pages.push_back({entry.path().string(), suffix});
    }
    std::sort(pages.begin(), pages.end(), [](const SitePage& a, const SitePage& b) { return a.file < b.file; });
    return pages;
  }

  // Reads a file through the reader bound to its suffix into the node `name`; 1 on success.
  int32_t Read(const std::string& suffix, const std::string& file, const char* name) const {
    const LibraryBase* reader = BaseOf(Moruna_OpenLibraryFromSuffix_ss(suffix.c_str(), "read"));
    EXPECT_NE(reader, nullptr) << suffix;
    if (reader == nullptr) return 0;
    const ReaderApi readerApi{reader};
    ReaderDescription* d = readerApi.Maker();
    EXPECT_NE(d, nullptr);
    if (d == nullptr) return 0;
    EXPECT_EQ(readerApi.Reader_SetFileName_ds(d, file.c_str()), 1);
    const int32_t result = readerApi.Reader_MakeObject_dtps(d, dir_, nullptr, name);
    lastReaderError_ = readerApi.Reader_LastError();
    readerApi.Reader_Free_d(d);
    return result;
  }

  const LibraryBase* Engine(const char* name, const char* method) const {
    return BaseOf(Moruna_OpenEngine_tpsys(dir_, nullptr, name, nullptr, method));
  }

  bool NodeExists(const char* name) const {
    MorunaIterator* t = Moruna_AllocIterator_tps(dir_, nullptr, name);
    if (t == nullptr) return false;
    Moruna_Free_t(t);
    return true;
  }

  MorunaIterator* dir_ = nullptr;
  std::optional<vexa_testing::ScratchFolder> scratch_;
  std::string out_;
  mutable int32_t lastReaderError_ = -1;
};

TEST_F(EnginesE2eTest, SetupRegistersEveryReaderAndBothPageEngines) {
  for (const char* suffix : {"html", "htm", "php", "wml", "jsp", "js", "pl", "wmls", "las", "java", "asp"}) {
    EXPECT_NE(BaseOf(Moruna_OpenLibraryFromSuffix_ss(suffix, "read")), nullptr) << suffix;
  }
  EXPECT_EQ(BaseOf(Moruna_OpenLibraryFromSuffix_ss("css", "read")), nullptr) << "a style sheet has no reader";
  // The engines hang on a page node's type; a plain string node has neither.
  ASSERT_EQ(Read("html", std::string(VEXA_TUTORIAL_SITE) + "/index.html", "page"), 1) << lastReaderError_;
  EXPECT_NE(Engine("page", "texter"), nullptr);
  EXPECT_NE(Engine("page", "writer"), nullptr);
  EXPECT_EQ(Engine("page", "unknown"), nullptr);
  ASSERT_EQ(Moruna_MakeString_tpss(dir_, nullptr, "plain", "text"), 1);
  EXPECT_EQ(Engine("plain", "texter"), nullptr);
}

TEST_F(EnginesE2eTest, EveryTutorialPageIsTranslatedAndWritten) {
  const std::vector<SitePage> pages = SitePages();
  // Ten pages of markup and server pages and the script file; the style sheet and images are no pages.
  ASSERT_GE(pages.size(), 11u);
  std::map<std::string, int> perSuffix;
  int32_t totalParts = 0;
  for (size_t index = 0; index < pages.size(); ++index) {
    const SitePage& page = pages[index];
    ++perSuffix[page.suffix];
    const std::string name = "page" + std::to_string(index);
    SCOPED_TRACE(page.file);
    ASSERT_EQ(Read(page.suffix, page.file, name.c_str()), 1) << lastReaderError_;
    EXPECT_EQ(lastReaderError_, 0);

    const LibraryBase* texter = Engine(name.c_str(), "texter");
    ASSERT_NE(texter, nullptr);

    const TexterApi texterApi{texter};
    TexterSequencer* manage = texterApi.Texter_AllocManageSequencer_tps(dir_, nullptr, name.c_str());
    ASSERT_NE(manage, nullptr);
    ASSERT_EQ(texterApi.Texter_MakeLanguage_zs(manage, "english"), 1) << texterApi.Texter_LastError();
    texterApi.Texter_Free_z(manage);

    // Every part gets a translation; every second one is then marked speculative (3).
    TexterSequencer* z = texterApi.Texter_AllocPlainModifySequencer_tps(dir_, nullptr, name.c_str());
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(texterApi.Texter_SetLanguage_zs(z, "english"), 1);
    const int32_t parts = texterApi.Texter_NumOf_z(z);
    std::vector<std::string> translations;
    std::map<int32_t, int32_t> conditions;
    const double before = Now1601();
    for (int32_t more = texterApi.Texter_Begin_z(z); more != 0; more = texterApi.Texter_Next_z(z)) {
      const int32_t part = static_cast<int32_t>(translations.size());
      EXPECT_EQ(texterApi.Texter_ReadCondition_z(z), 0) << "part " << part << ": not translated yet";
      translations.push_back("Translated " + std::to_string(index) + " part " + std::to_string(part));
      ASSERT_EQ(texterApi.Texter_WriteString_zs(z, translations.back().c_str()), 1) << part;
      if (part % 2 == 1) {
        ASSERT_EQ(texterApi.Texter_SetCondition_zi(z, 3), 1);
      }
      char text[4096];
      ASSERT_EQ(texterApi.Texter_ReadString_zsi(z, text, sizeof text), 1);
      // The store keeps the blanks that stood around the original text.
      EXPECT_EQ(Trimmed(text), translations.back());
      ++conditions[texterApi.Texter_ReadCondition_z(z)];
      const double changed = texterApi.Texter_GetTime_zi(z, 1);
      EXPECT_GE(changed, before - 0.001) << part;
      EXPECT_LE(changed, Now1601() + 0.001) << part;
    }
    texterApi.Texter_Free_z(z);
    EXPECT_EQ(static_cast<int32_t>(translations.size()), parts);
    const int32_t done = parts - parts / 2;
    EXPECT_EQ(conditions[1], done);
    EXPECT_EQ(conditions[3], parts / 2);
    totalParts += parts;
    // A script file holds no markup text parts; every markup page has some.
    if (page.suffix != "js") {
      EXPECT_GT(parts, 0);
    }

    // The statistic sequencer counts the same per condition.
    TexterSequencer* s = texterApi.Texter_AllocPlainStatisticSequencer_tps(dir_, nullptr, name.c_str());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(texterApi.Texter_SetLanguage_zs(s, "english"), 1);
    const int32_t rows[][2] = {{0, 0}, {1, done}, {2, 0}, {3, parts / 2}};
    for (const auto& row : rows) {
      ASSERT_EQ(texterApi.Texter_SetCondition_zi(s, row[0]), 1);
      EXPECT_EQ(texterApi.Texter_NumOf_z(s), row[1]) << "condition " << row[0];
    }
    texterApi.Texter_Free_z(s);

    // Written in "english" with the fallback "german", the page holds every translation.
    const LibraryBase* writer = Engine(name.c_str(), "writer");
    ASSERT_NE(writer, nullptr);
    const WriterApi writerApi{writer};
    WriterDescription* d = writerApi.Writer_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(writerApi.Writer_SetLanguage_dsi(d, "english", 0), 1);
    EXPECT_EQ(writerApi.Writer_SetLanguage_dsi(d, "german", 1), 1);
    EXPECT_EQ(writerApi.Writer_SetFileName_ds(d, out_.c_str()), 1);
    fs::remove(out_);
    ASSERT_EQ(writerApi.Writer_WriteObject_dtps(d, dir_, nullptr, name.c_str()), 1)
        << writerApi.Writer_LastError();
    EXPECT_EQ(writerApi.Writer_LastError(), 0);
    writerApi.Writer_Free_d(d);
    const std::string written = FileText(out_);
    for (const std::string& translation : translations) {
      EXPECT_NE(written.find(translation), std::string::npos) << translation;
    }
    if (parts == 0) {
      EXPECT_EQ(written.rfind(FileText(page.file), 0), 0u) << "a page without parts is written as read";
    }
  }
  EXPECT_GT(totalParts, 50);
  for (const char* suffix : {"html", "php", "jsp", "wml", "js"}) {
    EXPECT_GE(perSuffix[suffix], 1) << suffix;
  }
  EXPECT_EQ(Protocol::lines, "");
}

TEST_F(EnginesE2eTest, ALanguageIsAddedAndRemovedOnce) {
  ASSERT_EQ(Read("html", std::string(VEXA_TUTORIAL_SITE) + "/produkte.html", "page"), 1);
  const LibraryBase* texter = Engine("page", "texter");
  ASSERT_NE(texter, nullptr);
  const TexterApi texterApi{texter};
  // A sequencer sees the languages the page had when it was made: each check takes a fresh one.
  auto selects = [&](const char* language) {
    TexterSequencer* z = texterApi.Texter_AllocPlainReadSequencer_tps(dir_, nullptr, "page");
    EXPECT_NE(z, nullptr);
    if (z == nullptr) return -1;
    const int32_t result = texterApi.Texter_SetLanguage_zs(z, language);
    if (result == 0) {
      EXPECT_EQ(texterApi.Texter_LastError(), 1) << "a refused language";
    }
    texterApi.Texter_Free_z(z);
    return result;
  };
  TexterSequencer* m = texterApi.Texter_AllocManageSequencer_tps(dir_, nullptr, "page");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(selects("french"), 0) << "not there before it is added";
  ASSERT_EQ(texterApi.Texter_MakeLanguage_zs(m, "french"), 1);
  EXPECT_EQ(selects("french"), 1);
  ASSERT_EQ(texterApi.Texter_RemoveLanguage_zs(m, "french"), 1);
  EXPECT_EQ(selects("french"), 0) << "gone after it is removed";
  // The original language stays.
  EXPECT_EQ(selects("german"), 1);
  texterApi.Texter_Free_z(m);

  // A refused language fails the write instead of writing another one.
  const LibraryBase* writer = Engine("page", "writer");
  ASSERT_NE(writer, nullptr);
  const WriterApi writerApi{writer};
  WriterDescription* d = writerApi.Writer_AllocDescription();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(writerApi.Writer_SetLanguage_dsi(d, "french", 0), 1);
  EXPECT_EQ(writerApi.Writer_SetFileName_ds(d, out_.c_str()), 1);
  EXPECT_EQ(writerApi.Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 0);
  EXPECT_NE(writerApi.Writer_LastError(), 0);
  writerApi.Writer_Free_d(d);
}

TEST_F(EnginesE2eTest, AMissingFileGivesTheReadersProtocolLine) {
  const std::string missing = std::string(VEXA_TUTORIAL_SITE) + "/fehlt.html";
  EXPECT_EQ(Read("html", missing, "page"), 0);
  EXPECT_EQ(lastReaderError_, 4);
  EXPECT_EQ(Protocol::lines, "[error|markupreader]File not found: " + missing + "\n");
  EXPECT_FALSE(NodeExists("page"));
  EXPECT_EQ(Engine("page", "texter"), nullptr);
}
