// text_search_test.cpp — tests of the text search: successive matches in a part, the scopes and
// "begin", option words, empty patterns with and without a state filter, and block patterns with
// their exact and normalised tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/workflow_fixture.h"
#include "sym_test_support.h"
#include "workflows/text_search.h"

namespace {

using sym_test::BuildBlock;

std::string Page(std::initializer_list<const char*> paragraphs) {
  std::string page = "<html><body>";
  for (const char* p : paragraphs) page += std::string("<p>") + p + "</p>";
  return page + "</body></html>\n";
}

class TextSearchTest : public WorkflowTest {
 protected:
  // Files (0) e.html without parts, (1) x.html, (2) y.html, (3) z.html:
  //   x: "Ananas und Apfel"  "Apfel gruen"  "Birne"
  //   y: "Apfel gelb"  "Kirsche"
  //   z: "APFEL"  "Pflaume"
  void MakeSite() {
    WriteFile("find/e.html", "<html><body></body></html>\n");
    WriteFile("find/x.html", Page({"Ananas und Apfel", "Apfel gruen", "Birne"}));
    WriteFile("find/y.html", Page({"Apfel gelb", "Kirsche"}));
    WriteFile("find/z.html", Page({"APFEL", "Pflaume"}));
    ASSERT_EQ(ScanFolder("find"), 4);
    AddLanguages({"english"});
  }

  /// A search standing on file:part, over the original texts, states read in English.
  void Place(T_TextSearch& search, int32_t file, int32_t part) {
    T_TextCursor where;
    where.Attach(app_.get());
    ASSERT_TRUE(where.SelectFile(file));
    ASSERT_TRUE(where.SelectPart(part));
    search.AttachAt(app_.get(), where);
    search.SetTextLanguage("Deutsch");
    search.SetStateLanguage("english");
  }

  /// Runs the search to its end: "file:part@position" of every step that found something.
  static std::string Run(T_TextSearch& search) {
    std::string hits;
    if (!search.Begin()) return "<no start>";
    for (int guard = 0; guard < 1000 && search.Step(); ++guard) {
      if (!search.Found() && !search.FoundSimilar()) continue;
      if (!hits.empty()) hits += " ";
      hits += std::to_string(search.FileIndex()) + ":" + std::to_string(search.PartIndex()) + "@" +
              std::to_string(search.MatchPosition()) + (search.Found() ? "" : "~");
    }
    return hits;
  }
};

TEST_F(TextSearchTest, ScopesAndOptionsAsATable) {
  MakeSite();
  struct Case {
    const char* pattern;
    const char* options;
    int32_t file;
    int32_t part;
    const char* hits;
  };
  const Case cases[] = {
      {"an", "", 1, 0, "1:0@0 1:0@2"},                         // successive matches, then the rest of the file
      {"an", "case", 1, 0, "1:0@2"},                           // "An" differs
      {"apfel", "textpart", 1, 1, "1:1@0"},                    // only the current part
      {"apfel", "", 1, 1, "1:1@0"},                            // the rest of the file
      {"apfel", "all", 1, 1, "1:1@0 2:0@0 3:0@0"},             // the rest of the project
      {"apfel", "begin all", 3, 1, "1:0@11 1:1@0 2:0@0 3:0@0"},  // from the project's first part
      {"apfel", "all begin textpart", 1, 1, "1:1@0"},          // "textpart" beats "all" and "begin"
      {"Apfel", "case all", 1, 0, "1:0@11 1:1@0 2:0@0"},
      {"zz", "all", 1, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " [" + c.options + "]");
    T_TextSearch search;
    Place(search, c.file, c.part);
    search.SetPattern(c.pattern);
    search.SetOptions(c.options);
    EXPECT_EQ(Run(search), c.hits);
    EXPECT_LE(search.FilesLeft(), 0);
  }
}

TEST_F(TextSearchTest, BeginCountsTheFilesToSearch) {
  MakeSite();
  T_TextSearch search;
  Place(search, 2, 0);
  search.SetPattern("x");
  search.SetOptions("all");
  ASSERT_TRUE(search.Begin());
  EXPECT_EQ(search.FilesToSearch(), 2);  // files 2 and 3
  EXPECT_EQ(search.StartFile(), 2);
  search.SetOptions("begin all");
  ASSERT_TRUE(search.Begin());
  EXPECT_EQ(search.FileIndex(), 1);  // the empty first file is passed over
  EXPECT_EQ(search.FilesToSearch(), 3);

  T_TextSearch unplaced;
  unplaced.AttachOnce(app_.get());
  unplaced.SetPattern("x");
  EXPECT_FALSE(unplaced.Begin());  // no valid part
  EXPECT_EQ(unplaced.FilesLeft(), -1);
  EXPECT_FALSE(unplaced.Step());

  T_TextSearch withoutPattern;
  Place(withoutPattern, 1, 0);
  withoutPattern.SetPatternBlock(parser_sym_ns::T_SymBlockPtr());
  EXPECT_FALSE(withoutPattern.HasTextPattern());
  EXPECT_FALSE(withoutPattern.Begin());
  EXPECT_EQ(withoutPattern.FilesLeft(), -1);
}

TEST_F(TextSearchTest, OptionWordsAndFilters) {
  T_TextSearch search;
  EXPECT_TRUE(search.SetOptions("case,begin;all"));
  EXPECT_TRUE(search.OptionAll());
  EXPECT_TRUE(search.OptionBegin());
  EXPECT_TRUE(search.OptionCase());
  EXPECT_FALSE(search.OptionTextPart());
  search.SetOptions("all textpart");
  EXPECT_FALSE(search.OptionAll());
  EXPECT_TRUE(search.OptionTextPart());
  search.SetOptions(nullptr);
  EXPECT_FALSE(search.OptionTextPart());
  search.SetStateFilter("0x2");
  EXPECT_EQ(search.StateFilter(), 2);
  search.SetStateFilter("");
  EXPECT_EQ(search.StateFilter(), -1);
  search.SetStateFilter("x");
  EXPECT_EQ(search.StateFilter(), 0);
  search.ResetFilters();
  EXPECT_EQ(search.StateFilter(), -1);
  EXPECT_TRUE(search.HasTextPattern());
  search.SetPatternBlock(BuildBlock("T:a"));
  EXPECT_FALSE(search.HasTextPattern());
  search.SetPattern(nullptr);
  EXPECT_TRUE(search.HasTextPattern());
}

TEST_F(TextSearchTest, EmptyPatternsWithAndWithoutAStateFilter) {
  MakeSite();
  Translate(1, 0, "english", "Pineapple", kConditionInWork);
  Translate(1, 2, "english", "", kConditionInWork);  // untouched parts read as their original
  Translate(2, 1, "english", "Cherry", kConditionDone);
  struct Case {
    const char* filter;
    const char* hits;
  };
  const Case cases[] = {
      {"", "1:2@0"},                           // parts whose English text is empty
      {"2", "1:0@0 1:2@0"},                    // parts in work, whatever their text
      {"1", "2:1@0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    T_TextSearch search;
    Place(search, 1, 0);
    search.SetTextLanguage("english");
    search.SetPattern("");
    search.SetOptions("all");
    search.SetStateFilter(c.filter);
    EXPECT_EQ(Run(search), c.hits);
  }
}

TEST_F(TextSearchTest, ExcludedStatesSkipTheTextPattern) {
  MakeSite();
  Translate(2, 0, "english", "Apple", kConditionDone);
  T_TextSearch search;
  Place(search, 1, 0);
  search.SetPattern("apfel");
  search.SetOptions("all");
  search.SetExcludedState(kConditionDone);
  EXPECT_EQ(Run(search), "1:0@11 1:1@0 3:0@0");
}

TEST_F(TextSearchTest, BlockPatternsExactAndNormalised) {
  MakeSite();
  // English texts: x0 "Apple", x1 "apple ", y0 "Apple" (untouched 0), z0 "APPLE" (done).
  Translate(1, 0, "english", "Apple", kConditionInWork);
  Translate(1, 1, "english", "apple ", kConditionInWork);
  Translate(2, 0, "english", "Apple", kConditionUntouched);
  Translate(3, 0, "english", "APPLE", kConditionDone);
  struct Case {
    int32_t exactExcluded;
    int32_t excluded;
    const char* hits;  // '~' marks a match after normalisation only
  };
  const Case cases[] = {
      {-1, -1, "1:0@0 1:1@0~ 2:0@0 3:0@0~"},
      {0, -1, "1:0@0 1:1@0~ 2:0@0~ 3:0@0~"},  // state 0 skips the exact test only
      {0, 0, "1:0@0 1:1@0~ 3:0@0~"},
      {-1, 1, "1:0@0 1:1@0~ 2:0@0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.exactExcluded) + " " + std::to_string(c.excluded));
    T_TextSearch search;
    Place(search, 1, 0);
    search.SetTextLanguage("english");
    search.SetPatternBlock(BuildBlock("T:Apple"));
    search.NormalisePattern();
    search.SetOptions("all");
    search.SetExactExcludedState(c.exactExcluded);
    search.SetExcludedState(c.excluded);
    EXPECT_EQ(Run(search), c.hits);
  }
}

TEST_F(TextSearchTest, AStartOffsetInThePart) {
  MakeSite();
  T_TextSearch search;
  Place(search, 1, 0);
  search.SetPattern("a");
  search.SetOptions("textpart");
  ASSERT_TRUE(search.Begin());
  search.SetStartOffset(3);
  ASSERT_TRUE(search.Step());
  EXPECT_TRUE(search.Found());
  EXPECT_EQ(search.MatchPosition(), 4);  // "Ananas und Apfel": the 'a' of "nas"
}

}  // namespace
