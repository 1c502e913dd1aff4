// text_editing_test.cpp — editing a text part on page "Texteingabe" as the translator does: keys and
// mouse scripted through the main window on the headless display, the editor's text read back in
// the order the screen shows it, and pictures of the markers against their text under the build
// folder.
//
// The tutorial's links in one line ("Impressum · Mobile Seite" of index.html, "Zum Kontaktformular
// · Zur Startseite" of anfahrt.html) are the fixtures: two spans of one tag side by side, where a
// marker drawn, hit or stepped over at the wrong symbol shows at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/pages.h"
#include "editor/text_editor.h"
#include "support/pages_fixture.h"
#include "symstream/sym_block.h"
#include "views/text_entry_view.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// How many idle turns of the loop a step may wait for the screen to show what it expects.
constexpr int kPatience = 2000;

// The editor's text in the order its cells stand on the screen (by display line, then from left to
// right): an opening marker is '<', a closing one '>', a standalone one '*', a line break '|', and
// every other cell its character.
std::string OnScreen(IDC_TextEditor& editor) {
  T_MarkupEditor& state = editor.editor();
  if (state.content() == nullptr) return "<no text>";
  std::vector<const T_CharCell*> cells;
  for (const T_CharCell& cell : state.cells()) cells.push_back(&cell);
  std::stable_sort(cells.begin(), cells.end(), [](const T_CharCell* a, const T_CharCell* b) {
    return a->line != b->line ? a->line < b->line : a->x < b->x;
  });
  std::string text;
  for (const T_CharCell* cell : cells) {
    const parser_sym_ns::T_Symbol* symbol = state.content()->At(cell->symbolIndex);
    if (symbol != nullptr && symbol->Type() == parser_sym_ns::SYM_TYPE_MARKUP)
      text += symbol->Kind() == 1 ? '<' : symbol->Kind() == 2 ? '>' : '*';
    else if (cell->code == CELL_CODE_LINE_BREAK)
      text += '|';
    else
      text += char(cell->character);
  }
  return text;
}

// The ids of the markers in the order of the screen, each with its kind ("1:7 2:7 ...").
std::string MarkerIds(IDC_TextEditor& editor) {
  T_MarkupEditor& state = editor.editor();
  std::string ids;
  for (const T_CharCell& cell : state.cells()) {
    const parser_sym_ns::T_Symbol* symbol = state.content()->At(cell.symbolIndex);
    if (symbol == nullptr || symbol->Type() != parser_sym_ns::SYM_TYPE_MARKUP) continue;
    int32_t id = 0;
    symbol->GetID(0, &id);
    ids += std::to_string(symbol->Kind()) + ":" + std::to_string(id) + " ";
  }
  return ids;
}

class TextEditingTest : public TutorialPagesTest {
 protected:
  T_TextEntryView* Entry() { return PageAs<T_TextEntryView>(); }
  IDC_TextEditor& Target() { return Entry()->targetBox().editor(); }
  IDC_TextEditor& Source() { return Entry()->sourceBox().editor(); }

  // Page "Texteingabe" opened on a part of a file (numbered from 1, as the page shows it); the
  // script runs while the page is up, and its last step leaves the page.
  void OnPart(const char* file, const char* part, PageScript& script) {
    app_->WriteSetting("edittext", "filename", file, kScopeProject);
    app_->WriteSetting("edittext", "textpart", part, kScopeProject);
    Controller_State().CurrentPage = 1;
    Controller_State().PageBuilt = 1;
    ProgramPages().build[1](window_);
    ASSERT_NE(Entry(), nullptr);
    script.Then([this] { window_->SelectPage(2); });
    HandlePageAction(app_.get(), window_);
    EXPECT_EQ(script.pendingSteps(), 0u) << "the page was left before the script ended";
  }

  // A step that runs once `shown` holds; when it never does, the test fails naming what it waited
  // for, and the page is left.
  void Await(PageScript& script, const std::string& what, std::function<bool()> shown, std::function<void()> step) {
    auto looks = std::make_shared<int>(0);
    script.When([this, shown, looks] { return gaveUp_ || shown() || ++*looks > kPatience; },
                [this, what, shown, step] {
                  if (gaveUp_) return;
                  if (!shown()) {
                    ADD_FAILURE() << "the screen never showed " << what << " (the translation editor shows \""
                                  << OnScreen(Target()) << "\")";
                    gaveUp_ = true;
                    window_->SelectPage(2);
                    return;
                  }
                  step();
                });
  }
  // Waits until the translation editor shows the text.
  void AwaitTarget(PageScript& script, const std::string& text, std::function<void()> step) {
    Await(script, "\"" + text + "\" in the translation editor", [this, text] { return OnScreen(Target()) == text; },
          std::move(step));
  }

  static void Press(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }
  // A key pressed with Ctrl held; CtrlUp lets Ctrl go.
  static void CtrlDown(int vk) {
    Headless_Key(VK_CONTROL, TRUE);
    Press(vk);
  }
  static void CtrlUp() { Headless_Key(VK_CONTROL, FALSE); }
  // A click with the mouse on the left edge of the editor's cell, where it lies on the screen.
  static void ClickOnCell(IDC_TextEditor& editor, uint32_t index) {
    const T_CharCell& cell = editor.editor().cells()[index];
    POINT p{cell.x + 1, cell.y + std::max(cell.height, 2) / 2};
    ClientToScreen(editor.GetHwnd(), &p);
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
  }
  // The index of the cell that shows the first letter of the text on the screen.
  static uint32_t CellOf(IDC_TextEditor& editor, const std::string& text) {
    const size_t at = OnScreen(editor).find(text);
    EXPECT_NE(at, std::string::npos) << text;
    return at == std::string::npos ? 0 : uint32_t(at);
  }
  // The main window photographed into the build folder.
  void Photograph(const std::string& name) {
    const std::string path = std::string(VEXA_VIEWS_TEST_OUTPUT) + "/" + name + ".png";
    EXPECT_TRUE(Headless_WritePng(window_->GetHwnd(), path.c_str())) << path;
  }

  bool gaveUp_ = false;
};

// Two links of one tag side by side: every marker is drawn at the symbol it stands for, the two
// of a pair around their own link text; a click on a letter puts the caret there, and the arrow
// keys step over a marker as over one cell. The page is photographed into the build folder.
struct LinksRow {
  const char* file;
  const char* part;
  const char* shown;   // the part on the screen, markers as '<' and '>'
  const char* second;  // the text of the second link
};

class LinkMarkersTest : public TextEditingTest {
 protected:
  void Run(const LinksRow& row) {
    const std::string shown = row.shown;
    const std::string second = row.second;
    PageScript script;
    Await(script, "the part's original", [&] { return OnScreen(Source()) == shown; }, [&] {
      // Each pair's markers around their own text: the first pair's id twice, then the second's.
      const std::string ids = MarkerIds(Source());
      std::vector<std::string> kinds;
      size_t start = 0;
      for (size_t space = ids.find(' '); space != std::string::npos; space = ids.find(' ', start)) {
        kinds.push_back(ids.substr(start, space - start));
        start = space + 1;
      }
      ASSERT_EQ(kinds.size(), 4u) << ids;
      EXPECT_EQ(kinds[0], "1:" + kinds[1].substr(2)) << ids;
      EXPECT_EQ(kinds[1], "2:" + kinds[0].substr(2)) << ids;
      EXPECT_EQ(kinds[2], "1:" + kinds[3].substr(2)) << ids;
      EXPECT_EQ(kinds[3], "2:" + kinds[2].substr(2)) << ids;
      EXPECT_NE(kinds[0], kinds[2]) << ids;
      EXPECT_EQ(OnScreen(Target()), shown);
      Photograph(std::string("text_editing_markers_") + row.file);
      // A click on the first letter of the second link, and a letter typed there: it lands inside
      // that link, behind its opening marker.
      ClickOnCell(Target(), CellOf(Target(), second));
    });
    Await(script, "the translation editor with the keyboard", [&] { return Target().HasFocus(); },
          [] { Type("q"); });
    const std::string typed = std::string(shown).insert(shown.size() - second.size() - 1, "q");
    AwaitTarget(script, typed, [] {
      // Two steps to the left: over the q, then over the opening marker.
      Press(VK_LEFT);
      Press(VK_LEFT);
      Type("p");
    });
    const std::string stepped = std::string(typed).insert(shown.size() - second.size() - 2, "p");
    AwaitTarget(script, stepped, [] {});
    OnPart(row.file, row.part, script);
  }
};

TEST_F(LinkMarkersTest, ImpressumAndMobileSeite) {
  Run({"index.html", "18", "<Impressum> \xB7 <Mobile Seite>", "Mobile Seite"});
}

TEST_F(LinkMarkersTest, KontaktformularAndStartseite) {
  Run({"anfahrt.html", "9", "<Zum Kontaktformular> \xB7 <Zur Startseite>", "Zur Startseite"});
}

// Backspace at the end of a linked text takes its last letter and leaves both markers of the link
// around what is left; Delete in front of a link takes the link's first letter.
TEST_F(TextEditingTest, BackspaceAfterALinkTakesItsLastLetter) {
  const std::string shown = "<Zum Kontaktformular> \xB7 <Zur Startseite>";
  PageScript script;
  Await(script, "the part's original in the translation editor", [&] { return OnScreen(Target()) == shown; },
        [&] { ClickBelowText(Target()); });
  Await(script, "the translation editor with the keyboard", [&] { return Target().HasFocus(); }, [] {
    Press(VK_END);
    Press(VK_BACK);
  });
  AwaitTarget(script, "<Zum Kontaktformular> \xB7 <Zur Startseit>", [] {
    Press(VK_BACK);
    Press(VK_BACK);
  });
  AwaitTarget(script, "<Zum Kontaktformular> \xB7 <Zur Startse>", [] {
    Press(VK_HOME);
    Press(VK_DELETE);
  });
  AwaitTarget(script, "<um Kontaktformular> \xB7 <Zur Startse>", [this] {
    Photograph("text_editing_backspace_after_link");
    // What is left of each link still stands between its own two markers.
    const std::string ids = MarkerIds(Target());
    EXPECT_EQ(ids, MarkerIds(Source()));
  });
  OnPart("anfahrt.html", "9", script);
}

// Ctrl+Z takes back one edit at a time: the run of typed letters and the run of Backspaces are
// two edits; Ctrl+Y makes the undone edits again, in their order.
TEST_F(TextEditingTest, UndoTakesBackOneEditAtATime) {
  const std::string shown = "<Zum Kontaktformular> \xB7 <Zur Startseite>";
  PageScript script;
  Await(script, "the part's original in the translation editor", [&] { return OnScreen(Target()) == shown; },
        [&] { ClickBelowText(Target()); });
  Await(script, "the translation editor with the keyboard", [&] { return Target().HasFocus(); }, [] {
    Press(VK_END);
    Type("xyz");
  });
  AwaitTarget(script, shown + "xyz", [] {
    Press(VK_BACK);
    Press(VK_BACK);
  });
  // "Rückgängig" is enabled by the view's timer once there is an edit to take back. The Ctrl key
  // goes up only in the next step, once the window took the letter with Ctrl held.
  Await(script, "the Backspaces done and the undo command enabled",
        [this, shown] { return OnScreen(Target()) == shown + "x" && window_->CommandState(12) != 0; },
        [] { CtrlDown('Z'); });
  script.Then(CtrlUp);
  AwaitTarget(script, shown + "xyz", [] { CtrlDown('Z'); });
  script.Then(CtrlUp);
  AwaitTarget(script, shown, [this] {
    EXPECT_EQ(OnScreen(Target()), OnScreen(Source()));
    CtrlDown('Y');
  });
  script.Then(CtrlUp);
  AwaitTarget(script, shown + "xyz", [] { CtrlDown('Y'); });
  script.Then(CtrlUp);
  AwaitTarget(script, shown + "x", [] {});
  OnPart("anfahrt.html", "9", script);
}

}  // namespace
