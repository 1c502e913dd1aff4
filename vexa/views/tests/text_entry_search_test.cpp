// text_entry_search_test.cpp — the find, find-next and replace commands of the text entry view
// over a small generated site: the dialog's presets, find next from the caret and the view's
// position, the end of the search, replacing with the per-match requester, and patterns and
// replacements that hold each other.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "support/search_script.h"
#include "support/text_entry_fixture.h"
#include "views/replace_requester.h"
#include "views/text_entry_view.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Command ids of the main window's table.
constexpr int32_t kFindNext = 18;
constexpr int32_t kFind = 19;
constexpr int32_t kReplace = 20;

std::string Page(std::initializer_list<const char*> paragraphs) {
  std::string page = "<html><body>";
  for (const char* p : paragraphs) page += std::string("<p>") + p + "</p>";
  return page + "</body></html>\n";
}

// The busy window a requester ends the wait of.
class EndRecorder : public T_View {
 public:
  void Release() override {}
  void EndWaitOk() override { ends += "ok "; }
  void EndWaitCancel() override { ends += "cancel "; }
  std::string ends;
};

TEST(ReplaceRequesterTest, EachButtonSetsTheWordAndEndsTheOwnersWait) {
  const struct {
    int32_t key;
    const char* word;
    const char* ends;
  } rows[] = {
      {T_ReplaceRequester::kKeyReplace, "replace", "ok "},
      {T_ReplaceRequester::kKeySkip, "skip", "ok "},
      {T_ReplaceRequester::kKeyAll, "all", "ok "},
      {T_ReplaceRequester::kKeyCancel, "replace", "cancel "},
      {7, "replace", "cancel "},
      {-1, "replace", "cancel "},
  };
  for (const auto& row : rows) {
    Owned<T_View> view = T_ReplaceRequester::Create(nullptr);
    auto* requester = static_cast<T_ReplaceRequester*>(view.get());
    EXPECT_STREQ(view->GetText(0), "replace");
    EndRecorder owner;
    view->SetOwner(&owner);
    EXPECT_TRUE(requester->OnButton(row.key));
    EXPECT_STREQ(view->GetText(0), row.word) << row.key;
    EXPECT_STREQ(view->GetText(1), "");
    EXPECT_EQ(owner.ends, row.ends) << row.key;
  }
  // Without an owner a click only sets the word.
  Owned<T_View> view = T_ReplaceRequester::Create(nullptr);
  EXPECT_TRUE(static_cast<T_ReplaceRequester*>(view.get())->OnButton(T_ReplaceRequester::kKeySkip));
  EXPECT_STREQ(view->GetText(0), "skip");
}

class TextEntrySearchTest : public TextEntryTest {
 protected:
  // Files a.html (3 parts), b.html (2), c.html (1); the English texts hold "plan" five times:
  //   a: "one plan" | "two" | "three plans and a plan"    b: "four" | "plan five"    c: "six plan"
  void MakeSite() {
    WriteFile("s/a.html", Page({"Eins", "Zwei", "Drei"}));
    WriteFile("s/b.html", Page({"Vier", "Fuenf"}));
    WriteFile("s/c.html", Page({"Sechs"}));
    ASSERT_EQ(ScanFolder("s"), 3);
    AddLanguages({"english"});
    const struct {
      int32_t file, part;
      const char* text;
    } texts[] = {{0, 0, "one plan"}, {0, 1, "two"},       {0, 2, "three plans and a plan"},
                 {1, 0, "four"},     {1, 1, "plan five"}, {2, 0, "six plan"}};
    for (const auto& t : texts) Translate(t.file, t.part, "english", t.text, 2);
    OpenView();
  }
  void OpenView() {
    MakeView();
    entry_->SetText("", 0);
    entry_->SetText("english", 1);
    entry_->SetText(Files()[0].c_str(), 2);
    ShowView();
    FocusTarget();
  }
  void FocusTarget() {
    entry_->targetBox().editor().SetFocus(true);
    Pump();
  }
  IDC_TextEditor& target() { return entry_->targetBox().editor(); }
  std::string Selected() {
    const PString text = target().GetSelectedText();
    return text.text() != nullptr ? text.text() : "";
  }
  /// Where the view stands and what the target editor selects there: "file:part@caret 'text'".
  std::string Shown() {
    return std::to_string(entry_->cursor().FileIndex()) + ":" + std::to_string(entry_->cursor().PartIndex()) + "@" +
           std::to_string(target().GetCaretOffset()) + " '" + Selected() + "'";
  }
  std::string Setting(const char* key) {
    char text[256];
    if (!app_->ReadSetting("findword.req", key, text, int32_t(sizeof text), nullptr, kScopeBoth)) return "<none>";
    return text;
  }
};

TEST_F(TextEntrySearchTest, FindPresetsTheSelectionOrThePreviousPatternAndStartsAtTheCaret) {
  MakeSite();
  SearchScript script;
  // 'an' selected in "one plan": the dialog shows it; the search for "plan" starts at the caret
  // (the selection's start, behind the part's own match) and finds the next one in the file.
  target().SetSelection(6, 2);
  ASSERT_EQ(Selected(), "an");
  script.AnswerFind("plan");
  entry_->OnCommand(kFind);
  ASSERT_EQ(script.presets().size(), 1u);
  EXPECT_EQ(script.presets()[0], "an");
  EXPECT_EQ(script.presetOptions()[0], "0000");
  EXPECT_EQ(Shown(), "0:2@6 'plan'");
  EXPECT_TRUE(target().HasFocus());
  EXPECT_EQ(entry_->searchEditor, 2);

  // Nothing selected: the previous pattern; a cancelled dialog changes nothing.
  target().SelectNone();
  script.AnswerFind(nullptr);
  const int beeps = Headless_BeepCount();
  entry_->OnCommand(kFind);
  ASSERT_EQ(script.presets().size(), 2u);
  EXPECT_EQ(script.presets()[1], "plan");
  EXPECT_EQ(entry_->cursor().PartIndex(), 2);
  EXPECT_EQ(Headless_BeepCount(), beeps);
  EXPECT_EQ(script.pendingSteps(), 0u);
}

// Letters that Windows-1252 lacks live in the texts as protected pieces; the translator reads
// and selects them as letters. Files a.html (3 parts) and b.html (1 part), English texts:
//   a: "Biały dom" | "Łódź" | "ł x ł"      b: "mało", its letter written as the reference "&#322;"
TEST_F(TextEntrySearchTest, ALetterWithoutAWindows1252ByteIsFoundAndReplacedAsTheTranslatorSeesIt) {
  const std::string l = "\x81U142\x8D";
  const std::string capitalL = "\x81U141\x8D";
  const std::string reference = "\x81R#322\x8D";
  const std::string zAcute = "\x81U17A\x8D";
  WriteFile("p/a.html", Page({"Eins", "Zwei", "Drei"}));
  WriteFile("p/b.html", Page({"Vier"}));
  ASSERT_EQ(ScanFolder("p"), 2);
  AddLanguages({"english"});
  Translate(0, 0, "english", "Bia" + l + "y dom", 2);
  Translate(0, 1, "english", capitalL + "\xF3" "d" + zAcute, 2);
  Translate(0, 2, "english", l + " x " + l, 2);
  Translate(1, 0, "english", "ma" + reference + "o", 2);
  OpenView();
  // The translator puts the caret in front of the letter and selects it with Shift+Right.
  auto selectTheLetter = [&] {
    ClickIntoTarget();
    PressKey(VK_HOME);
    for (int i = 0; i < 3; ++i) PressKey(VK_RIGHT);
    Headless_Key(VK_SHIFT, TRUE);
    PressKey(VK_RIGHT);
    Headless_Key(VK_SHIFT, FALSE);
    Process();
  };
  selectTheLetter();
  ASSERT_EQ(Selected(), l);

  // The dialog shows the letter; "Ok" finds it where it stands, then in every form and case.
  SearchScript script;
  script.ConfirmFind(nullptr, true);
  entry_->OnCommand(kFind);
  ASSERT_EQ(script.presets().size(), 1u);
  EXPECT_EQ(script.presets()[0], l);
  EXPECT_EQ(Shown(), "0:0@3 '" + l + "'");
  const std::string expected[] = {
      "0:1@0 '" + capitalL + "'",   // the capital, since the search ignores case
      "0:2@0 '" + l + "'",
      "0:2@4 '" + l + "'",          // behind a letter that is one character, however long its bytes
      "1:0@2 '" + reference + "'",  // the page's reference is the same letter
  };
  for (const std::string& next : expected) {
    entry_->OnCommand(kFindNext);
    EXPECT_EQ(Shown(), next);
  }
  const int beeps = Headless_BeepCount();
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);

  // Replacing all of them with a typed "l": each replacement takes exactly its letter.
  entry_->GoToFile(0);
  entry_->GoToPart(0);
  selectTheLetter();
  ASSERT_EQ(Selected(), l);
  script.ConfirmFind("l", true);
  script.AnswerReplace("all ersetzen");
  entry_->OnCommand(kReplace);
  EXPECT_EQ(script.pendingSteps(), 0u);
  ASSERT_EQ(script.presets().size(), 2u);
  EXPECT_EQ(script.presets()[1], l);
  auto english = [&](int32_t file, int32_t part) {
    std::string text = Text(file, part, "english");
    std::erase(text, '|');
    return text;
  };
  EXPECT_EQ(english(0, 0), "Bialy dom");
  EXPECT_EQ(english(0, 1), "l\xF3" "d" + zAcute);
  EXPECT_EQ(english(0, 2), "l x l");
  EXPECT_EQ(english(1, 0), "malo");
  EXPECT_NE(script.Seen("Insgesamt wurde 5 mal ersetzt"), nullptr);
}

TEST_F(TextEntrySearchTest, FindAndReplaceShareTheStoredOptions) {
  MakeSite();
  SearchScript script;
  // The replace dialog, asked for "in allen Dateien"; the pattern is nowhere, so it only beeps.
  script.AnswerFind("zzz", "x", true);
  const int beeps = Headless_BeepCount();
  entry_->OnCommand(kReplace);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(Setting("p.args"), "all ");
  EXPECT_EQ(Setting("p.cnd"), "");
  // The next find shows the option checked.
  script.AnswerFind(nullptr);
  entry_->OnCommand(kFind);
  ASSERT_EQ(script.presetOptions().size(), 2u);
  EXPECT_EQ(script.presetOptions()[0], "0000");
  EXPECT_EQ(script.presetOptions()[1], "0100");
  EXPECT_EQ(script.presets()[1], "zzz");
}

TEST_F(TextEntrySearchTest, FindNextFollowsTheCaretAndTheViewsPosition) {
  MakeSite();
  SearchScript script;
  script.AnswerFind("plan", nullptr, true);
  entry_->OnCommand(kFind);
  EXPECT_EQ(Shown(), "0:0@4 'plan'");
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "0:2@6 'plan'");
  // The user goes to the next file: the search goes on from there.
  T_TextEntryView::OnCommand(entry_, 6);
  FocusTarget();
  EXPECT_EQ(entry_->cursor().FileIndex(), 1);
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "1:1@0 'plan'");
  // Back in the first file, from a caret behind "plans".
  entry_->GoToFile(0);
  entry_->GoToPart(2);
  FocusTarget();
  target().SetSelection(7, 0);
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "0:2@18 'plan'");
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "1:1@0 'plan'");
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "2:0@4 'plan'");
  // The end of the project beeps, and so does every further find next, without moving.
  int beeps = Headless_BeepCount();
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(entry_->search().FilesLeft(), -1);
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Headless_BeepCount(), beeps + 2);
  EXPECT_EQ(entry_->cursor().FileIndex(), 2);
  EXPECT_EQ(script.pendingSteps(), 0u);
}

TEST_F(TextEntrySearchTest, WithoutAllFilesTheSearchEndsWithItsFile) {
  MakeSite();
  SearchScript script;
  script.AnswerFind("plan");
  entry_->OnCommand(kFind);
  EXPECT_EQ(Shown(), "0:0@4 'plan'");
  entry_->OnCommand(kFindNext);
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Shown(), "0:2@18 'plan'");
  const int beeps = Headless_BeepCount();
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(entry_->cursor().FileIndex(), 0);
  entry_->OnCommand(kFindNext);
  EXPECT_EQ(Headless_BeepCount(), beeps + 2);
  EXPECT_EQ(Shown(), "0:2@18 'plan'");
}

TEST_F(TextEntrySearchTest, ReplaceSkipAndAllOverFiveMatches) {
  MakeSite();
  SearchScript script;
  // "planet" holds the pattern: no replacement is found again.
  script.AnswerFind("plan", "planet", true);
  script.AnswerReplace("Ersetzen");
  script.AnswerReplace("\xfc" "berspringen");
  script.AnswerReplace("all ersetzen");
  const DWORD before = GetTickCount();
  entry_->OnCommand(kReplace);
  const DWORD took = GetTickCount() - before;
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(Text(0, 0, "english"), "one planet");
  EXPECT_EQ(Text(0, 1, "english"), "two");
  EXPECT_EQ(Text(0, 2, "english"), "three plans and a planet");
  EXPECT_EQ(Text(1, 0, "english"), "four");
  EXPECT_EQ(Text(1, 1, "english"), "planet five");
  EXPECT_EQ(Text(2, 0, "english"), "six planet");
  // The requester's title counts the replacements so far.
  const std::vector<std::string> titles = script.titles();
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[1], "Ersetzen ... (0 bereits ersetzt) ");
  EXPECT_EQ(titles[2], "Ersetzen ... (1 bereits ersetzt) ");
  EXPECT_EQ(titles[3], "Ersetzen ... (1 bereits ersetzt) ");
  // The total stays on the screen for two seconds of the test clock.
  const TextSeen* total = script.Seen("Insgesamt wurde 4 mal ersetzt");
  ASSERT_NE(total, nullptr);
  EXPECT_GE(total->last - total->first, 1800u);
  EXPECT_GE(took, 2000u);
  // The view is back where it started, showing the stored text.
  EXPECT_EQ(entry_->cursor().FileIndex(), 0);
  EXPECT_EQ(entry_->cursor().PartIndex(), 0);
  EXPECT_EQ(PlainText(entry_->targetBox().GetContent()), "one planet");
  EXPECT_TRUE(entry_->sourcePanelEnabled);
  EXPECT_EQ(PlainText(entry_->sourceBox().GetContent()), Text(0, 0, ""));
}

TEST_F(TextEntrySearchTest, ACancelledFirstRequesterReplacesNothing) {
  MakeSite();
  SearchScript script;
  script.AnswerFind("plan", "Plan", true);
  script.AnswerReplace("Abbrechen");
  const DWORD before = GetTickCount();
  entry_->OnCommand(kReplace);
  EXPECT_LT(GetTickCount() - before, 2000u);
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(Text(0, 0, "english"), "one plan");
  EXPECT_EQ(Text(2, 0, "english"), "six plan");
  EXPECT_EQ(script.Seen("Insgesamt"), nullptr);
  EXPECT_EQ(entry_->cursor().FileIndex(), 0);
  EXPECT_EQ(entry_->cursor().PartIndex(), 0);
}

TEST_F(TextEntrySearchTest, DoublingALetterThatEndsATextDoesNotLoop) {
  WriteFile("d/a.html", Page({"Eins", "Zwei"}));
  WriteFile("d/b.html", Page({"Drei"}));
  ASSERT_EQ(ScanFolder("d"), 2);
  AddLanguages({"english"});
  Translate(0, 0, "english", "banana", 2);
  Translate(0, 1, "english", "a", 2);
  Translate(1, 0, "english", "cab", 2);
  OpenView();
  SearchScript script;
  script.AnswerFind("a", "aa", true);
  script.AnswerReplace("all ersetzen");
  entry_->OnCommand(kReplace);
  EXPECT_EQ(Text(0, 0, "english"), "baanaanaa");
  EXPECT_EQ(Text(0, 1, "english"), "aa");
  EXPECT_EQ(Text(1, 0, "english"), "caab");
  EXPECT_NE(script.Seen("Insgesamt wurde 5 mal ersetzt"), nullptr);
}

TEST_F(TextEntrySearchTest, RefusedReplacementsAreNotCountedAndTheSearchGoesOn) {
  MakeSite();
  SearchScript script;
  target().SetReadOnly(true);
  script.AnswerFind("plan", "x", true);
  script.AnswerReplace("all ersetzen");
  entry_->OnCommand(kReplace);
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(Text(0, 0, "english"), "one plan");
  EXPECT_EQ(Text(0, 2, "english"), "three plans and a plan");
  EXPECT_EQ(Text(2, 0, "english"), "six plan");
  EXPECT_EQ(script.Seen("Insgesamt"), nullptr);
  EXPECT_EQ(entry_->cursor().FileIndex(), 0);
}

TEST_F(TextEntrySearchTest, PatternsOfAnyLength) {
  MakeSite();
  Translate(0, 1, "english", "", 0);
  SearchScript script;
  // A pattern far longer than any text is found nowhere.
  const std::string longPattern(5000, 'p');
  script.AnswerFind(longPattern.c_str(), nullptr, true);
  int beeps = Headless_BeepCount();
  entry_->OnCommand(kFind);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(entry_->cursor().PartIndex(), 0);
  // The empty pattern stops on the empty text; replacing there has no selection to replace, so
  // nothing is counted and the run ends.
  script.AnswerFind("", "neu", true);
  script.AnswerReplace("all ersetzen");
  entry_->OnCommand(kReplace);
  EXPECT_EQ(script.pendingSteps(), 0u);
  EXPECT_EQ(Text(0, 1, "english"), "");
  EXPECT_EQ(script.Seen("Insgesamt"), nullptr);
  // A replacement far longer than the pattern.
  const std::string longReplacement(3000, 'x');
  script.AnswerFind("six", longReplacement.c_str(), true);
  script.AnswerReplace("Ersetzen");
  entry_->OnCommand(kReplace);
  EXPECT_EQ(Text(2, 0, "english"), longReplacement + " plan");
}

// The pixels of a window as last painted, row by row.
std::vector<COLORREF> Pixels(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom - r.top; ++y) {
    for (int x = 0; x < r.right - r.left; ++x) pixels.push_back(Headless_GetPixel(hwnd, x, y));
  }
  return pixels;
}

// "all ersetzen" moves the view from part to part without reading the originals; once the total
// is up, the view shows the original of the part it names, and the total box is acknowledged.
TEST_F(TextEntrySearchTest, UnderTheTotalTheViewShowsTheOriginalOfThePartItNames) {
  MakeSite();
  SetWindowPos(host()->GetHwnd(), nullptr, 0, 0, 760, 520, SWP_NOZORDER);
  Process();
  HWND source = entry_->sourceBox().editor().GetHwnd();
  ASSERT_NE(source, nullptr);
  SearchScript script;
  script.AnswerFind("plan", "planet", true);
  script.AnswerReplace("all ersetzen");
  std::pair<int32_t, int32_t> named{-1, -1};
  std::string original;
  std::vector<COLORREF> drawn;
  bool ok = false;
  bool cancel = true;
  script.WhenShown("Insgesamt wurde 5 mal ersetzt", [&](HWND box) {
    named = Position();
    original = SourceShown();
    drawn = Pixels(source);
    HWND button = FindChild(box, "OK");
    ok = button != nullptr && IsWindowVisible(button);
    button = FindChild(box, "Abbrechen");
    cancel = button != nullptr && IsWindowVisible(button);
  });
  entry_->OnCommand(kReplace);
  EXPECT_EQ(script.pendingSteps(), 0u);
  // The last match: "six plan" of c.html.
  EXPECT_EQ(named, (std::pair<int32_t, int32_t>{2, 0}));
  EXPECT_EQ(original, Text(2, 0, ""));
  EXPECT_TRUE(ok);
  EXPECT_FALSE(cancel);
  // What was on the screen is what a fresh paint of that part shows.
  entry_->GoToFile(2);
  entry_->GoToPart(0);
  RedrawWindow(host()->GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  entry_->sourceBox().editor().UpdateNow();
  Process();
  ASSERT_EQ(SourceShown(), Text(2, 0, ""));
  EXPECT_TRUE(drawn == Pixels(source));
}

}  // namespace
