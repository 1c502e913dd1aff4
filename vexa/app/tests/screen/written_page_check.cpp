// written_page_check.cpp — the on-screen translation test's look at a page the program wrote in the
// new language after the test typed every text part of it on the screen.
//
//   vexa_written_page_check UNTRANSLATED TRANSLATED TYPED
//
// UNTRANSLATED is the page as the program wrote it in the original language, TRANSLATED as it wrote
// it in the new one, TYPED a file of the texts the test typed (UTF-8, one a line). The page must
// hold the tags of the untranslated page (names, attributes, order; pseudo-translated values and
// code undone), no text outside a pseudo-translation, and every typed text among what it shows
// (texts, attribute values, script bodies; white space compared as one blank). The kind of page
// comes from the file's suffix. Exit status 0 when all holds; GoogleTest's report otherwise.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/startup.h"
#include "platform/charset.h"
#include "support/page_suffixes.h"
#include "support/pseudo_translation.h"
#include "support/written_site.h"

namespace fs = std::filesystem;

namespace {

fs::path g_untranslated;
fs::path g_translated;
fs::path g_typed;

int32_t Kind() { return markupstore_testing::KindOfPageFile(g_translated.filename()); }

TEST(WrittenPage, HoldsTheTagsOfTheUntranslatedPage) {
  ASSERT_GE(Kind(), 0) << g_translated << " is no kind of page";
  markupstore_testing::ExpectSameTags(markupstore_testing::TagsOf(Kind(), g_untranslated),
                                      markupstore_testing::TagsOf(Kind(), g_translated));
}

TEST(WrittenPage, LeavesNoTextUntranslated) {
  ASSERT_GE(Kind(), 0);
  const std::vector<std::string> left = markupstore_testing::UntranslatedTexts(Kind(), g_translated);
  EXPECT_TRUE(left.empty()) << left.size() << " texts not translated, the first: \"" << left.front() << "\"";
}

TEST(WrittenPage, HoldsEveryTypedText) {
  ASSERT_GE(Kind(), 0);
  const std::string shown = Collapsed(ShownTextOf(Kind(), g_translated));
  std::ifstream typed(g_typed);
  ASSERT_TRUE(typed.good()) << g_typed;
  int texts = 0;
  for (std::string line; std::getline(typed, line);) {
    std::string text;
    ASSERT_TRUE(Plat_Utf8ToCp1252(line, text)) << "not a text of the page's characters: " << line;
    ++texts;
    EXPECT_NE(shown.find(Collapsed(text)), std::string::npos)
        << "typed, but not written: \"" << line << "\"\n  the page shows: " << shown;
  }
  EXPECT_GT(texts, 0) << "nothing was typed";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: vexa_written_page_check UNTRANSLATED TRANSLATED TYPED\n");
    return 2;
  }
  g_untranslated = argv[1];
  g_translated = argv[2];
  g_typed = argv[3];
  if (!Base_Startup()) return 2;
  return RUN_ALL_TESTS();
}
