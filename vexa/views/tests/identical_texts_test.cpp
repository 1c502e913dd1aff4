// identical_texts_test.cpp — copying the current translation to every part with the same original
// text (never an untranslated text over work, with the parts changed in the result), and finding
// a translation for the current part among those parts, over small generated sites with a hidden
// file in front (so the view and a search over all files number the files apart).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/project_client.h"
#include "app/text.h"
#include "support/search_script.h"
#include "support/text_entry_fixture.h"
#include "views/text_entry_view.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// View commands of the text entry view.
constexpr int32_t kNextPart = 2;
constexpr int32_t kPrevPart = 1;
constexpr int32_t kDistribute = 25;
constexpr int32_t kSpeculate = 26;

std::string Page(std::initializer_list<const char*> paragraphs) {
  std::string page = "<html><body>";
  for (const char* p : paragraphs) page += std::string("<p>") + p + "</p>";
  return page + "</body></html>\n";
}

/// A part's English text and state before a command and what the command leaves.
struct PartRow {
  int32_t file;  ///< in project order, the hidden file counted
  int32_t part;
  const char* text;
  int32_t state;
  const char* expectedText;
  int32_t expectedState;
};

class IdenticalTextsTest : public TextEntryTest {
 protected:
  /// The files of `pages` (name, paragraphs) in the folder; the first one is hidden afterwards.
  void MakeSite(std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> pages) {
    int32_t count = 0;
    for (const auto& page : pages) {
      WriteFile(std::string("i/") + page.first, Page(page.second));
      ++count;
    }
    ASSERT_EQ(ScanFolder("i"), count);
    AddLanguages({"english"});
    T_ProjectFiles files;
    files.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(files.BeginAt(0));
    ASSERT_TRUE(files.SetLanguage(nullptr));
    ASSERT_TRUE(files.SetHideState(true));
  }
  void Prepare(std::initializer_list<PartRow> rows) {
    for (const PartRow& row : rows) Translate(row.file, row.part, "english", row.text, row.state);
  }
  /// A part's English text without the seams between its text symbols (a part with inline markup
  /// keeps its markers around whatever text it is given).
  std::string English(int32_t file, int32_t part) {
    std::string text = Text(file, part, "english");
    std::erase(text, '|');
    return text;
  }
  void Check(std::initializer_list<PartRow> rows) {
    for (const PartRow& row : rows) {
      SCOPED_TRACE("file " + std::to_string(row.file) + " part " + std::to_string(row.part));
      EXPECT_EQ(English(row.file, row.part), row.expectedText);
      EXPECT_EQ(State(row.file, row.part, "english"), row.expectedState);
    }
  }
  /// The view on part `part` of file `file` (project order; the hidden first file is not listed).
  void OpenView(int32_t file, int32_t part) {
    CloseView();
    MakeView();
    entry_->SetText("", 0);
    entry_->SetText("english", 1);
    entry_->SetText(Files()[size_t(file)].c_str(), 2);
    entry_->SetText(std::to_string(part).c_str(), 3);
    ShowView();
    ASSERT_EQ(PlainText(entry_->sourceBox().GetContent()), Text(file, part, ""));
  }
  void CloseView() {
    if (shown_) Hide(view_.get());
    shown_ = false;
    view_.Reset();
    entry_ = nullptr;
  }
};

// Files: (0) 0.html hidden | (1) a.html current "Home", "Kontakt" | (2) b.html "Home", "Home" |
// (3) c.html "home", "home" | (4) e.html "Zur Home Seite", "Zur <b>Home</b> Seite".
TEST_F(IdenticalTextsTest, CopyingGivesWordMatchesTheTextAndStateAndSpeculativeOnesStateThree) {
  MakeSite({{"0.html", {"Home"}},
            {"a.html", {"Home", "Kontakt"}},
            {"b.html", {"Home", "Home"}},
            {"c.html", {"home", "home"}},
            {"e.html", {"Zur Home Seite", "Zur <b>Home</b> Seite"}}});
  const std::initializer_list<PartRow> rows = {
      {0, 0, "", 0, "", 0},                     // hidden: untouched
      {1, 0, "Start", 2, "Start", 2},           // the current part itself
      {1, 1, "", 0, "", 0},                     // another original
      {2, 0, "", 0, "Start", 2},                // word match, untouched before
      {2, 1, "Anfang", 1, "Start", 2},          // word match, whatever its state
      {3, 0, "Heim", 1, "Heim", 1},             // speculative match, done: left alone
      {3, 1, "", 0, "Start", 3},                // speculative match: state 3
      {4, 0, "", 0, "", 0},                     // the word inside a longer text
      {4, 1, "", 0, "", 0},
  };
  Prepare(rows);
  OpenView(1, 0);
  app_->SetModified(false);
  SearchScript script;
  const int beeps = Headless_BeepCount();
  const DWORD before = GetTickCount();
  EXPECT_TRUE(entry_->ReplaceIdenticalTexts());
  EXPECT_GE(GetTickCount() - before, 2000u);
  EXPECT_EQ(Headless_BeepCount(), beeps);
  Check(rows);
  EXPECT_TRUE(app_->IsModified());
  const TextSeen* total = script.Seen("wurde 2 mal direkt ersetzt.");
  ASSERT_NE(total, nullptr);
  EXPECT_NE(total->text.find("wurde 1 mal spekulativ ersetzt."), std::string::npos);
  // The view stays on its part.
  EXPECT_EQ(entry_->cursor().PartIndex(), 0);
  EXPECT_EQ(PlainText(entry_->targetBox().GetContent()), "Start");
}

TEST_F(IdenticalTextsTest, AMarkerMakesASpeculativeMatchWithTheTranslationNormalised) {
  MakeSite({{"0.html", {"Zur Home Seite"}}, {"e.html", {"Zur Home Seite", "Zur <b>Home</b> Seite", "zur home seite"}}});
  const std::initializer_list<PartRow> rows = {
      {0, 0, "", 0, "", 0},
      {1, 0, "To  the home page ", 2, "To  the home page ", 2},
      {1, 1, "", 0, "To the home page", 3},
      {1, 2, "", 2, "To the home page", 3},
  };
  Prepare(rows);
  OpenView(1, 0);
  SearchScript script;
  // Through the view's command, as the button and the menu run it.
  T_TextEntryView::OnCommand(entry_, kDistribute);
  Check(rows);
  EXPECT_NE(script.Seen("wurde 0 mal direkt ersetzt."), nullptr);
}

TEST_F(IdenticalTextsTest, CopyingWithNothingToCopyToBeepsAndARefusedWriteCountsNothing) {
  MakeSite({{"0.html", {"Home"}}, {"a.html", {"Home", "Kontakt"}}, {"b.html", {"Home"}}});
  Prepare({{1, 0, "Start", 2, "", 0}, {2, 0, "", 0, "", 0}});
  OpenView(1, 1);
  int beeps = Headless_BeepCount();
  EXPECT_TRUE(entry_->ReplaceIdenticalTexts());
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);

  RefusingTexter texter;
  OpenView(1, 0);
  app_->SetModified(false);
  texter.Refuse(true);
  SearchScript script;
  ClearLines();
  beeps = Headless_BeepCount();
  EXPECT_TRUE(entry_->ReplaceIdenticalTexts());
  texter.Refuse(false);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(script.Seen("direkt ersetzt."), nullptr);
  Check({{2, 0, "", 0, "", 0}});
  EXPECT_FALSE(app_->IsModified());
  bool traced = false;
  for (const std::string& line : Lines("main")) {
    if (line.find("SpecText: Part 1 - file 1 [english] ***ERROR***") != std::string::npos) traced = true;
  }
  EXPECT_TRUE(traced);
}

TEST_F(IdenticalTextsTest, WithoutADestinationLanguageNothingHappens) {
  WriteFile("o/a.html", Page({"Home"}));
  WriteFile("o/b.html", Page({"Home"}));
  ASSERT_EQ(ScanFolder("o"), 2);
  MakeView();
  ShowView();
  const int beeps = Headless_BeepCount();
  EXPECT_FALSE(entry_->ReplaceIdenticalTexts());
  EXPECT_FALSE(entry_->SpeculativeSearch());
  EXPECT_EQ(Headless_BeepCount(), beeps);
}

// What "Text autom. im Projekt verteilen" leaves when the translator runs it from the button: the
// current part 1:0 and its counterparts by their states. Files: (0) 0.html hidden "Home" |
// (1) a.html current "Home", "Kontakt" | (2) b.html "Home" | (3) c.html "Home" | (4) d.html "home".
// A text of null is the part's text as the language came (untranslated).
TEST_F(IdenticalTextsTest, AnUntranslatedTextNeverReplacesWorkAndTheResultCountsThePartsChanged) {
  struct Row {
    int32_t file;
    const char* text;
    int32_t state;
    const char* expectedText;
    int32_t expectedState;
  };
  struct Case {
    const char* name;
    const char* typed;  // typed over the current part's text before the command; null: nothing
    std::vector<Row> rows;
    // The result's figures (direct, speculative, changed); all -1: a beep and no result.
    int32_t direct;
    int32_t speculative;
    int32_t changed;
  };
  const Case cases[] = {
      {"untranslated, the others done",
       nullptr,
       {{1, nullptr, 0, nullptr, 0}, {2, "Start", 1, "Start", 1}, {3, "Start", 1, "Start", 1}},
       -1, -1, -1},
      {"untranslated, the others worked on in every other state",
       nullptr,
       {{1, nullptr, 0, nullptr, 0}, {2, "Start", 2, "Start", 2}, {3, "Beginn", 4, "Beginn", 4},
        {4, "Anfang", 3, "Anfang", 3}},
       -1, -1, -1},
      {"untranslated reaches untranslated word matches, and no speculation",
       nullptr,
       {{1, nullptr, 0, nullptr, 0}, {2, nullptr, 0, nullptr, 0}, {3, "Start", 1, "Start", 1},
        {4, nullptr, 0, nullptr, 0}},
       1, 0, 0},
      {"a translation reaches every state",
       nullptr,
       {{1, "Start", 2, "Start", 2}, {2, nullptr, 0, "Start", 2}, {3, "Anfang", 1, "Start", 2},
        {4, nullptr, 0, "Start", 3}},
       2, 1, 3},
      {"a part that holds the translation already is not changed",
       nullptr,
       {{1, "Start", 2, "Start", 2}, {2, "Start", 2, "Start", 2}, {3, nullptr, 0, "Start", 2},
        {4, "Heim", 1, "Heim", 1}},
       2, 0, 1},
      {"the translator's typing is stored first and counts as work",
       "Start",
       {{1, nullptr, 0, "Start", 2}, {2, "Alt", 1, "Start", 2}, {3, nullptr, 0, "Start", 2},
        {4, nullptr, 0, "Start", 3}},
       2, 1, 3},
  };
  MakeSite({{"0.html", {"Home"}},
            {"a.html", {"Home", "Kontakt"}},
            {"b.html", {"Home"}},
            {"c.html", {"Home"}},
            {"d.html", {"home"}}});
  std::vector<std::string> fresh;
  for (int32_t file = 0; file <= 4; ++file) fresh.push_back(Text(file, 0, "english"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t file = 0; file <= 4; ++file) Translate(file, 0, "english", fresh[size_t(file)], 0);
    for (const Row& row : c.rows) {
      Translate(row.file, 0, "english", row.text != nullptr ? row.text : fresh[size_t(row.file)], row.state);
    }
    OpenView(1, 0);
    app_->SetModified(false);
    SearchScript script;
    const int beeps = Headless_BeepCount();
    if (c.typed != nullptr) TypeOverTarget(c.typed);
    ClickIntoTarget();
    Tick();
    Click(entry_->distributeButton());
    for (const Row& row : c.rows) {
      SCOPED_TRACE("file " + std::to_string(row.file));
      EXPECT_EQ(Text(row.file, 0, "english"),
                row.expectedText != nullptr ? row.expectedText : fresh[size_t(row.file)]);
      EXPECT_EQ(State(row.file, 0, "english"), row.expectedState);
    }
    EXPECT_EQ(Text(0, 0, "english"), fresh[0]);  // the hidden file
    if (c.direct < 0) {
      EXPECT_EQ(Headless_BeepCount(), beeps + 1);
      EXPECT_EQ(script.Seen("ersetzt."), nullptr);
      EXPECT_EQ(app_->IsModified(), c.typed != nullptr);
      continue;
    }
    EXPECT_EQ(Headless_BeepCount(), beeps);
    const TextSeen* result = script.Seen(VEXA_TEXT("Die Übersetzung\nwurde "));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text, VEXA_TEXT("Die Übersetzung\nwurde ") + std::to_string(c.direct) + " mal direkt ersetzt.\nwurde " +
                                std::to_string(c.speculative) + " mal spekulativ ersetzt.\n" +
                                std::to_string(c.changed) + VEXA_TEXT(" Textteile wurden dabei geändert."));
    EXPECT_TRUE(app_->IsModified());
  }
}

// Files: (0) 0.html hidden "Haus" | (1) a.html current "Haus", "Auto" | (2) b.html "Haus", "haus" |
// (3) c.html "Haus", "HAUS".
class SpeculativeSearchTest : public IdenticalTextsTest {
 protected:
  void MakeHouses() {
    MakeSite({{"0.html", {"Haus"}}, {"a.html", {"Haus", "Auto"}}, {"b.html", {"Haus", "haus"}}, {"c.html", {"Haus", "HAUS"}}});
  }
  /// One call of the command: "result text/state speculation-state beeps".
  std::string Call() {
    const int beeps = Headless_BeepCount();
    T_TextEntryView::OnCommand(entry_, kSpeculate);
    return English(1, 0) + "/" + std::to_string(State(1, 0, "english")) + " " +
           std::to_string(entry_->speculationState) + " " + std::to_string(Headless_BeepCount() - beeps);
  }
};

TEST_F(SpeculativeSearchTest, RepeatedCallsWalkTheSolutionsThenBeepUntilTheViewMoves) {
  MakeHouses();
  Prepare({{2, 0, "House", 1, "", 0}, {2, 1, "home", 1, "", 0}, {3, 0, "house", 2, "", 0}});
  OpenView(1, 0);
  // A done word match is the best: it is taken at once.
  EXPECT_EQ(Call(), "House/1 1 0");
  EXPECT_EQ(PlainText(entry_->targetBox().GetContent()), "House");
  EXPECT_TRUE(entry_->targetBox().editor().HasFocus());
  // The part is done now, so only done solutions count; the search goes on behind b.html's first
  // part: the done speculative match there is taken to the end of the run.
  EXPECT_EQ(Call(), "home/3 1 0");
  // The run ended at the project's last part: nothing lies behind it.
  EXPECT_EQ(Call(), "home/3 -1 1");
  EXPECT_EQ(Call(), "home/3 -1 1");
  // A move starts over at the project's beginning.
  T_TextEntryView::OnCommand(entry_, kNextPart);
  T_TextEntryView::OnCommand(entry_, kPrevPart);
  EXPECT_EQ(entry_->speculationState, 0);
  EXPECT_EQ(Call(), "House/1 1 0");
}

TEST_F(SpeculativeSearchTest, SolutionsByTheStatesOfTheCurrentPartAndItsCounterparts) {
  struct Case {
    const char* name;
    std::initializer_list<PartRow> parts;  // the current part is 1:0
    const char* result;                    // as Call gives it
  };
  const Case cases[] = {
      {"a word match in work beats a done speculative one",
       {{2, 1, "home", 1, "", 0}, {3, 0, "house", 2, "", 0}},
       "house/2 1 0"},
      {"a done speculative match beats one in work",
       {{2, 1, "home", 2, "", 0}, {3, 1, "hut", 1, "", 0}},
       "hut/3 1 0"},
      {"the first speculative match in work stays when no done one follows",
       {{2, 1, "home", 2, "", 0}, {3, 1, "hut", 4, "", 0}},
       "home/3 1 0"},
      {"untouched counterparts are never offered",
       {{2, 0, "House", 0, "", 0}, {2, 1, "home", 0, "", 0}},
       "/0 -1 1"},
      {"a done part takes only done counterparts",
       {{1, 0, "Maison", 1, "", 0}, {2, 0, "house", 2, "", 0}, {2, 1, "home", 4, "", 0}},
       "Maison/1 -1 1"},
      {"a done part takes a done counterpart",
       {{1, 0, "Maison", 1, "", 0}, {2, 0, "house", 2, "", 0}, {3, 0, "House", 1, "", 0}},
       "House/1 1 0"},
      {"the hidden file's translation counts",
       {{0, 0, "Hidden house", 1, "", 0}},
       "Hidden house/1 1 0"},
      {"an imported word match is taken with its state",
       {{3, 0, "Imported", 4, "", 0}},
       "Imported/4 1 0"},
  };
  MakeHouses();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from untouched parts.
    for (const auto& [file, part] : {std::pair{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}) {
      Translate(file, part, "english", "", 0);
    }
    Prepare(c.parts);
    OpenView(1, 0);
    EXPECT_EQ(Call(), c.result);
  }
}

TEST_F(SpeculativeSearchTest, ARefusedWriteKeepsTheStateForTheNextTry) {
  MakeHouses();
  Prepare({{1, 0, "", 0, "", 0}, {2, 0, "House", 1, "", 0}});
  // The view's own texter is bound to the refusing engine when it opens its file.
  RefusingTexter texter;
  OpenView(1, 0);
  texter.Refuse(true);
  EXPECT_EQ(Call(), "/0 0 1");
  texter.Refuse(false);
  EXPECT_EQ(Call(), "House/1 1 0");
}

// The total only informs: it is acknowledged with "OK", and says in full what it counts.
TEST_F(IdenticalTextsTest, TheTotalIsAcknowledgedAndNoLineOfItLooksCutOff) {
  MakeSite({{"0.html", {"Home"}}, {"a.html", {"Home", "Kontakt"}}, {"b.html", {"Home", "Home"}}});
  Prepare({{1, 0, "Start", 2, "", 0}});
  OpenView(1, 0);
  SearchScript script;
  bool ok = false;
  bool cancel = true;
  script.WhenShown("mal direkt ersetzt.", [&](HWND box) {
    HWND button = FindChild(box, "OK");
    ok = button != nullptr && IsWindowVisible(button);
    button = FindChild(box, "Abbrechen");
    cancel = button != nullptr && IsWindowVisible(button);
  });
  T_TextEntryView::OnCommand(entry_, kDistribute);
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(cancel);
  const TextSeen* total = script.Seen("wurde 2 mal direkt ersetzt.");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text.rfind(VEXA_TEXT("Die Übersetzung\nwurde 2 mal direkt ersetzt.\n"), 0), 0u)
      << total->text;
  for (size_t at = 0; at < total->text.size();) {
    const size_t end = std::min(total->text.find('\n', at), total->text.size());
    EXPECT_NE(total->text.substr(at, end - at), "...") << total->text;
    at = end + 1;
  }
}

}  // namespace

