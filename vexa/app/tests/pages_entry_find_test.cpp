// pages_entry_find_test.cpp — page "Texteingabe": a letter that Windows-1252 lacks ("ł"), typed by
// the translator into the requester that Ctrl+F or Ctrl+R opens, is found and replaced in the
// translation as the letter the translator typed there. Keys, typed letters and clicks go through
// the main window on the headless display; the part read back from the project and the page written
// through page "Schreiben" show what landed on disk.
//
// The find and replace commands are enabled by the text entry view's 0.1 s timer once an editor
// has the keyboard: the translator's Ctrl+F waits for that, as a person's key comes long after the
// click into the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/controller.h"
#include "app/pages.h"
#include "editor/text_editor.h"
#include "support/pages_fixture.h"
#include "support/window_walk.h"
#include "symstream/sym_text.h"
#include "views/text_entry_view.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// The letters without a Windows-1252 byte as the translator's texts keep them.
const std::string kL = "\x81U142\x8D";         // ł
const std::string kCapitalL = "\x81U141\x8D";  // Ł
const std::string kZAcute = "\x81U17A\x8D";    // ź
// What the translator appends to the part: " Białe źródło w Łodzi" ("ó" has a Windows-1252 byte).
const std::string kTyped = " Bia" + kL + "e " + kZAcute + "r\xF3" "d" + kL + "o w " + kCapitalL + "odzi";

// How often a step may find the screen not yet showing what it waits for: each look is one idle
// turn of the loop, in which the view's 0.1 s timer may run.
constexpr int kPatience = 3000;

// The visible child of the window whose text is `text` (null when there is none).
HWND ChildWithText(HWND window, const std::string& text) {
  HWND found = nullptr;
  EachChild(window, [&](HWND child) {
    if (found == nullptr && IsWindowVisible(child) && ::WindowText(child) == text) found = child;
  });
  return found;
}

// The text of a visible label of the window that holds `part` ("" when none does).
std::string LabelHolding(HWND window, const std::string& part) {
  std::string found;
  EachChild(window, [&](HWND child) {
    if (!found.empty() || ClassOf(child) != "STATIC" || !IsWindowVisible(child)) return;
    const std::string text = ::WindowText(child);
    if (text.find(part) != std::string::npos) found = text;
  });
  return found;
}

void Press(int vk) {
  Headless_Key(vk, TRUE);
  Headless_Key(vk, FALSE);
}

void ClickOn(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
}

class FindLetterTest : public TutorialPagesTest {
 protected:
  T_TextEntryView* Entry() { return PageAs<T_TextEntryView>(); }
  IDC_TextEditor& Target() { return Entry()->targetBox().editor(); }
  std::string TargetText() { return Joined(Entry()->targetBox().GetContent()); }
  static std::string Joined(const parser_sym_ns::T_SymBlockBase* block) {
    if (block == nullptr) return "<no text>";
    const PString text = parser_sym_ns::T_SymText::JoinText(*block, "");
    return text.text() != nullptr ? text.text() : "";
  }
  std::string Selected() {
    const PString text = Target().GetSelectedText();
    return text.text() != nullptr ? text.text() : "";
  }

  // The requester whose title begins with `title` as the active window, with the keyboard in one
  // of its edit fields; null while it is not up.
  static HWND Requester(const std::string& title) {
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    if (active == nullptr || focus == nullptr || ::WindowText(active).rfind(title, 0) != 0) return nullptr;
    return ClassOf(focus) == "EDIT" ? active : nullptr;
  }
  static std::string FocusText() {
    HWND focus = GetFocus();
    return focus != nullptr && ClassOf(focus) == "EDIT" ? ::WindowText(focus) : "";
  }

  // A step that runs once `shown` holds; when it never does, the test fails naming what it waited
  // for, and the translator closes any requester and leaves the page.
  void Await(PageScript& script, const std::string& what, std::function<bool()> shown, std::function<void()> step) {
    auto looks = std::make_shared<int>(0);
    script.When([this, shown, looks] { return gaveUp_ || shown() || ++*looks > kPatience; },
                [this, what, shown, step] {
                  if (gaveUp_) return;
                  if (!shown()) {
                    ADD_FAILURE() << "the screen never showed " << what << " (the translation editor holds \""
                                  << TargetText() << "\", the active window is \"" << ::WindowText(GetActiveWindow())
                                  << "\")";
                    gaveUp_ = true;
                    if (GetActiveWindow() != window_->GetHwnd()) Press(VK_ESCAPE);
                    window_->SelectPage(2);
                    return;
                  }
                  step();
                });
  }

  // Ctrl held down for a key; Ctrl goes up only in the next step, once the window took the key.
  void CtrlKey(PageScript& script, int vk) {
    script.Then([vk] {
      Headless_Key(VK_CONTROL, TRUE);
      Press(vk);
    });
    script.Then([] { Headless_Key(VK_CONTROL, FALSE); });
  }

  // The part of team.html whose original is "Wer wir sind": its file and part index.
  void FindThePart() {
    const std::vector<std::string> files = Files();
    const auto file = std::find(files.begin(), files.end(), "team.html");
    ASSERT_NE(file, files.end());
    file_ = int32_t(file - files.begin());
    for (const PartView& part : Parts()) {
      if (part.file == "team.html" && part.original == "Wer wir sind") part_ = part.index;
    }
    ASSERT_GE(part_, 0);
    original_ = Text(file_, part_, "");
    ASSERT_EQ(original_, "Wer wir sind");
  }

  // The translator's first steps on the part: a click into the translation editor (which shows
  // the original), End, and the Polish words typed, each letter Windows-1252 lacks as the platform
  // delivers such a typed letter (WM_UNICHAR); Home puts the caret in front of all.
  void TypeThePolishWords(PageScript& script) {
    Await(script, "the part's original in the translation editor", [this] { return TargetText() == original_; },
          [this] { ClickBelowText(Target()); });
    Await(script, "the translation editor with the keyboard", [this] { return Target().HasFocus(); }, [] {
      Press(VK_END);
      Type(" Bia");
      Headless_UniChar(0x142);
      Type("e ");
      Headless_UniChar(0x17A);
      Type("r\xF3" "d");
      Headless_UniChar(0x142);
      Type("o w ");
      Headless_UniChar(0x141);
      Type("odzi");
    });
    Await(script, "the Polish words in the translation editor", [this] { return TargetText() == original_ + kTyped; },
          [] { Press(VK_HOME); });
  }

  // Page "Texteingabe" on the part; the script runs while the page is up, and its last step leaves
  // the page for page "Schreiben" (which stores the part).
  void OnThePart(PageScript& script) {
    app_->WriteSetting("edittext", "filename", "team.html", kScopeProject);
    app_->WriteSetting("edittext", "textpart", std::to_string(part_).c_str(), kScopeProject);
    Controller_State().CurrentPage = 1;
    Controller_State().PageBuilt = 1;
    ProgramPages().build[1](window_);
    ASSERT_NE(Entry(), nullptr);
    script.Then([this] { window_->SelectPage(2); });
    HandlePageAction(app_.get(), window_);
    EXPECT_EQ(script.pendingSteps(), 0u) << "the page was left before the script ended";
  }

  // The written team.html (UTF-8, as the sample site is) after page "Schreiben" wrote the site in
  // "Englisch" into the folder "out".
  std::string WrittenTeamPage() {
    BuildWritePage(window_, SystemPath("out").c_str(), "Englisch");
    window_->GetView()->SetText("all_files ", 3);
    PageScript script;
    ResultSeen seen;
    StartAndConfirm(script, seen);
    EXPECT_TRUE(RunWritePage(window_));
    EXPECT_EQ(seen.headline, "Projekt wurde erfolgreich geschrieben.\n\n");
    return ReadBytes("out/team.html");
  }

  int32_t file_ = -1;
  int32_t part_ = -1;
  std::string original_;
  bool gaveUp_ = false;
};

// Ctrl+F, "ł" typed into the search field, Return: the first "ł" behind the caret is selected in
// the translation editor, exactly that letter; a letter typed then takes its place alone.
TEST_F(FindLetterTest, ALetterTypedIntoTheFindRequesterIsSelectedInTheEditor) {
  FindThePart();
  const int beeps = Headless_BeepCount();
  PageScript script;
  std::string field;
  std::string found;
  TypeThePolishWords(script);
  Await(script, "the find command enabled", [this] { return window_->CommandState(kCmdFind) == 1; }, [] {});
  CtrlKey(script, 'F');
  Await(script, "the find requester", [] { return Requester("Nach Wort suchen") != nullptr; },
        [] { Headless_UniChar(0x142); });
  Await(script, "the letter in the search field", [] { return !FocusText().empty(); }, [&] {
    field = FocusText();
    Press(VK_RETURN);
  });
  Await(script, "the match selected in the translation editor",
        [this] { return GetActiveWindow() == window_->GetHwnd() && Target().HasSelection(); }, [&] {
          found = Selected();
          Type("l");
        });
  Await(script, "the typed letter in place of the match",
        [this] { return TargetText() != original_ + kTyped; }, [] {});
  OnThePart(script);
  EXPECT_EQ(field, kL);
  EXPECT_EQ(found, kL);
  EXPECT_EQ(TargetText(), original_ + " Biale " + kZAcute + "r\xF3" "d" + kL + "o w " + kCapitalL + "odzi");
  EXPECT_EQ(Headless_BeepCount(), beeps) << "a key of the translator was refused";
}

// Ctrl+R, "ł" typed into the search field and "l" into the replacement field, Return, "all
// ersetzen": every "ł" and "Ł" of the part becomes "l" and nothing else changes; the total is
// acknowledged with "OK", and the part stored and written holds the replacements.
TEST_F(FindLetterTest, ALetterTypedIntoTheReplaceRequesterIsReplacedEverywhereAndWritten) {
  FindThePart();
  const int beeps = Headless_BeepCount();
  PageScript script;
  std::string field;
  std::string total;
  TypeThePolishWords(script);
  Await(script, "the replace command enabled", [this] { return window_->CommandState(kCmdReplace) == 1; }, [] {});
  CtrlKey(script, 'R');
  int beepsAtRequester = -1;
  int beepsAtQuestion = -1;
  int beepsAtTotal = -1;
  Await(script, "the replace requester", [] { return Requester("Nach Wort suchen und ersetzen") != nullptr; },
        [&] {
          beepsAtRequester = Headless_BeepCount();
          Headless_UniChar(0x142);
        });
  Await(script, "the letter in the search field and the replacement field",
        [] { return !FocusText().empty() && EditFields(GetActiveWindow()).size() == 2; }, [&] {
          field = FocusText();
          ClickOn(EditFields(GetActiveWindow())[1]);
        });
  Await(script, "the replacement field with the keyboard",
        [] { return EditFields(GetActiveWindow()).size() == 2 && GetFocus() == EditFields(GetActiveWindow())[1]; },
        [] { Type("l"); });
  Await(script, "the replacement typed", [] { return FocusText() == "l"; }, [] { Press(VK_RETURN); });
  Await(script, "the question for the first match",
        [] { return ::WindowText(GetActiveWindow()).rfind("Ersetzen ... (", 0) == 0; },
        [&] {
          beepsAtQuestion = Headless_BeepCount();
          ClickOn(ChildWithText(GetActiveWindow(), "all ersetzen"));
        });
  Await(script, "the total", [] { return !LabelHolding(GetActiveWindow(), "Insgesamt wurde").empty(); }, [&] {
    total = LabelHolding(GetActiveWindow(), "Insgesamt wurde");
    beepsAtTotal = Headless_BeepCount();
    ClickOn(ChildWithText(GetActiveWindow(), "OK"));
  });
  Await(script, "the main window again", [this] { return GetActiveWindow() == window_->GetHwnd(); }, [] {});
  OnThePart(script);
  EXPECT_EQ(field, kL);
  EXPECT_NE(total.find("Insgesamt wurde 3 mal ersetzt"), std::string::npos) << total;
  const std::string replaced = original_ + " Biale " + kZAcute + "r\xF3" "dlo w lodzi";
  EXPECT_EQ(TargetText(), replaced);
  // No key was refused; the one beep is the search's, which signals that no further match is left.
  EXPECT_EQ(beepsAtRequester, beeps) << "Ctrl+R was refused";
  EXPECT_EQ(beepsAtQuestion, beeps);
  EXPECT_EQ(beepsAtTotal, beeps + 1);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  // Stored with the project when the page was left, and written as UTF-8 text.
  std::string stored = Text(file_, part_, "Englisch");
  std::erase(stored, '|');
  EXPECT_EQ(stored, replaced);
  const std::string page = WrittenTeamPage();
  EXPECT_NE(page.find("<h1>Wer wir sind Biale \xC5\xBAr&oacute;dlo w lodzi</h1>"), std::string::npos) << page;
}

}  // namespace
