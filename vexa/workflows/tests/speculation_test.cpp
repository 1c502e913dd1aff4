// speculation_test.cpp — tests of the speculation: twins that differ in case and blanks, the second
// pass, done parts, parts in work, the count, and the map it keys by normalised texts.
#include <gtest/gtest.h>

#include <string>

#include "support/workflow_fixture.h"
#include "sym_test_support.h"
#include "workflows/speculation.h"

namespace {

using sym_test::BuildBlock;

std::string Page(std::initializer_list<const char*> paragraphs) {
  std::string page = "<html><body>";
  for (const char* p : paragraphs) page += std::string("<p>") + p + "</p>";
  return page + "</body></html>\n";
}

class SpeculationTest : public WorkflowTest {
 protected:
  // Files a, b, c (0, 1, 2) with the parts
  //   a: Home  Preise  Kontakt  Allein
  //   b: home  PREISE  Kontakt
  //   c: HOME  preise  kontakt  Kontakt
  void MakeSite() {
    WriteFile("twins/a.html", Page({"Home", "Preise", "Kontakt", "Allein"}));
    WriteFile("twins/b.html", Page({"home ", "PREISE", "Kontakt"}));
    WriteFile("twins/c.html", Page({"HOME", "preise", "kontakt", "Kontakt"}));
    ASSERT_EQ(ScanFolder("twins"), 3);
    AddLanguages({"english"});
  }
};

TEST_F(SpeculationTest, SpreadsTranslationsOverTwinsAsTheRulesSay) {
  MakeSite();
  Translate(1, 0, "english", "Start", kConditionDone);      // b: home
  Translate(0, 1, "english", "Prices", kConditionDone);     // a: Preise
  Translate(1, 1, "english", "Cost", kConditionInWork);     // b: PREISE, another translation
  Translate(2, 1, "english", "  prices ", kConditionInWork);  // c: preise, the same but for blanks and case
  Translate(0, 2, "english", "Contact", kConditionDone);    // a: Kontakt
  Translate(1, 2, "english", "Reach us", kConditionDone);   // b: Kontakt, a second done twin
  Translate(2, 3, "english", "Reach us", kConditionImported);  // c: Kontakt

  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 5);

  // An untouched part met before its translated twin gets it in the second pass.
  EXPECT_EQ(Text(0, 0, "english"), "Start");
  EXPECT_EQ(State(0, 0, "english"), kConditionSpeculative);
  // The reference itself stays done; the later twin gets it at once.
  EXPECT_EQ(State(1, 0, "english"), kConditionDone);
  EXPECT_EQ(Text(2, 0, "english"), "Start");
  EXPECT_EQ(State(2, 0, "english"), kConditionSpeculative);
  // A part in work with another translation is overwritten; one that differs only in blanks and
  // case is left alone.
  EXPECT_EQ(Text(1, 1, "english"), "Prices");
  EXPECT_EQ(State(1, 1, "english"), kConditionSpeculative);
  EXPECT_EQ(Text(2, 1, "english"), "  prices ");
  EXPECT_EQ(State(2, 1, "english"), kConditionInWork);
  // Two done twins keep their own translations; later twins get the earlier one's.
  EXPECT_EQ(Text(0, 2, "english"), "Contact");
  EXPECT_EQ(Text(1, 2, "english"), "Reach us");
  EXPECT_EQ(State(1, 2, "english"), kConditionDone);
  EXPECT_EQ(Text(2, 2, "english"), "Contact");
  EXPECT_EQ(State(2, 2, "english"), kConditionSpeculative);
  EXPECT_EQ(Text(2, 3, "english"), "Contact");
  EXPECT_EQ(State(2, 3, "english"), kConditionSpeculative);
  // A part without a translated twin stays untouched.
  EXPECT_EQ(State(0, 3, "english"), kConditionUntouched);

  // A second run finds nothing more to do.
  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 0);
}

TEST_F(SpeculationTest, ATranslationIsStoredWithItsBlanksNormalised) {
  MakeSite();
  Translate(1, 0, "english", "  Start   page ", kConditionDone);
  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 2);
  EXPECT_EQ(Text(2, 0, "english"), "Start page");
  EXPECT_EQ(Text(1, 0, "english"), "  Start   page ");
}

TEST_F(SpeculationTest, WithoutNormalisationOnlyEqualTextsAreTwins) {
  MakeSite();
  Translate(0, 2, "english", "Contact", kConditionDone);  // a: Kontakt
  T_Speculator speculator;
  speculator.SetMode(T_Speculator::kModeNone);
  speculator.SetSourceLanguage("Deutsch");
  speculator.SetTargetLanguage("english");
  speculator.SetProject(app_.get());
  ASSERT_TRUE(speculator.IsReady());
  ASSERT_TRUE(speculator.Begin());
  double last = speculator.Progress();
  EXPECT_GE(last, 0.0);
  while (speculator.Step()) {
    EXPECT_LE(speculator.Progress(), 1.0);
  }
  // b: Kontakt and c: Kontakt, not c: kontakt.
  EXPECT_EQ(speculator.Distributed(), 2);
  EXPECT_EQ(State(2, 2, "english"), kConditionUntouched);
  EXPECT_EQ(Text(2, 3, "english"), "Contact");
}

TEST_F(SpeculationTest, NothingToSpreadAndNoProject) {
  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 0);  // no project
  MakeTutorialProject();
  AddLanguages({"english"});
  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 0);  // nothing translated
}

TEST_F(SpeculationTest, RepeatedNavigationTextsOfTheTutorial) {
  MakeTutorialProject();
  AddLanguages({"english"});
  // "Zurück zur Startseite" closes five pages of the tutorial; the last one is translated.
  const std::vector<PartView> parts = Parts();
  int32_t twins = 0;
  const PartView* last = nullptr;
  for (const PartView& p : parts) {
    if (p.original == "Zur\xFC" "ck zur Startseite") {
      ++twins;
      last = &p;
    }
  }
  ASSERT_EQ(twins, 5);
  const std::vector<std::string> files = Files();
  int32_t file = -1;
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i] == last->file) file = int32_t(i);
  }
  Translate(file, last->index, "english", "Back to the start page", kConditionDone);
  EXPECT_EQ(SpeculateTexts(app_.get(), nullptr, "english"), 4);
}

TEST(TextMap, EqualKeysMeetInOneNode) {
  T_TextMap map;
  T_TextMap::Node* a = map.FindOrInsert(BuildBlock("T:a"));
  T_TextMap::Node* b = map.FindOrInsert(BuildBlock("T:b"));
  EXPECT_NE(a, b);
  EXPECT_EQ(map.FindOrInsert(BuildBlock("T:a")), a);
  EXPECT_EQ(map.Find(BuildBlock("T:b")), b);
  EXPECT_EQ(map.Find(BuildBlock("T:c")), nullptr);
  EXPECT_EQ(map.Find(BuildBlock("T:a,N")), nullptr);

  T_PartList list;
  EXPECT_EQ(list.First(), nullptr);
  list.Append(T_PartEntry{a, 1, 2});
  list.Append(T_PartEntry{b, 3, 4});
  EXPECT_EQ(list.First()->file, 1);
  list.RemoveFirst();
  EXPECT_EQ(list.First()->node, b);
  list.RemoveFirst();
  EXPECT_EQ(list.First(), nullptr);
}

}  // namespace
