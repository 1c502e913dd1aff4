// translate_site_test.cpp — the tutorial site translated the way a translator works, and written.
//
// A destination language is added to the tutorial project; on page "Texteingabe" every text part
// of every file gets its pseudo-translation by scripted input alone: the view's copy button puts
// the original into the translation editor, a click gives the editor the keyboard, and each run
// of text between markers, line breaks and protected pieces is selected with Shift and the arrow
// keys and typed over; markers cannot be typed over, so they stay where they were read. The
// button to the next part stores the part, as it does for the translator, and leaving the page
// stores the last one. Page "Schreiben" then writes the site in the new language and, into a
// second folder, in the original one. Every written page must hold the tags of its untranslated
// write (names, attributes, order) and every text typed for it, and no text of it may have been
// left untranslated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/message_view.h"
#include "app/pages.h"
#include "support/page_suffixes.h"
#include "support/pages_fixture.h"
#include "support/pseudo_translation.h"
#include "support/recording_sink.h"
#include "support/typed_translation.h"
#include "support/written_site.h"
#include "symstream/sym_block.h"
#include "views/text_entry_view.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace fs = std::filesystem;

namespace {

using markupstore_testing::ExpectSameTags;
using markupstore_testing::Pseudo;
using markupstore_testing::TagsOf;
using markupstore_testing::UntranslatedTexts;
using parser_sym_ns::T_SymBlockBase;

// ---------------------------------------------------------------------------------------------
// The translator
// ---------------------------------------------------------------------------------------------

// How often a step may find the screen not yet showing what it waits for: each look is one idle
// turn of the loop, in which the view's 0.1 s timer has run once.
constexpr int kPatience = 3000;

class TranslateSiteTest : public TutorialPagesTest {
 protected:
  T_TextEntryView* Entry() { return PageAs<T_TextEntryView>(); }

  // A step that runs once `shown` holds; when it never does, the test fails naming what it
  // waited for and the translator gives up, leaving the page.
  void Await(PageScript& script, const std::string& what, std::function<bool()> shown, std::function<void()> step) {
    auto looks = std::make_shared<int>(0);
    script.When([this, shown, looks] { return gaveUp_ || shown() || ++*looks > kPatience; },
                [this, what, shown, step] {
                  if (gaveUp_) return;
                  if (!shown()) {
                    ADD_FAILURE() << "the screen never showed " << what << " (file " << position_.file << ", part "
                                  << position_.part << ")";
                    GiveUp();
                    return;
                  }
                  step();
                });
  }
  void GiveUp() {
    gaveUp_ = true;
    window_->SelectPage(2);
  }

  static void Press(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }
  static bool Enabled(IDC_Win32GuiInterface& button) {
    return button.GetHwnd() != nullptr && IsWindowVisible(button.GetHwnd()) && IsWindowEnabled(button.GetHwnd());
  }

  // The part the view shows now, whichever it is.
  T_TextPosition Shown() {
    T_TextEntryView* entry = Entry();
    if (entry == nullptr) return T_TextPosition{-1, -1};
    T_TextCursor& cursor = entry->cursor();
    return T_TextPosition{cursor.FileIndex(), cursor.IsPartValid() ? cursor.PartIndex() : -1};
  }
  bool ShowsAnotherPart() {
    const T_TextPosition now = Shown();
    return now.file >= 0 && (now.file != position_.file || now.part != position_.part);
  }

  // The translator's work on the part the view shows, then on every part after it.
  void TranslateFrom(PageScript& script) {
    Await(script, "the next part", [this] { return ShowsAnotherPart(); }, [this, &script] {
      position_ = Shown();
      T_TextEntryView* entry = Entry();
      if (position_.part < 0) {
        // A file without texts: on to the next one.
        MoveOn(script);
        return;
      }
      source_ = Shape(entry->sourceBox().GetContent(), AsRead);
      if (Shape(entry->targetBox().GetContent(), AsRead) != source_) {
        Await(script, "the copy button enabled", [this] { return Enabled(Entry()->copyButton()); },
              [this] { Click(Entry()->copyButton()); });
      }
      Await(script, "the original in the translation editor",
            [this] { return Shape(Entry()->targetBox().GetContent(), AsRead) == source_; },
            [this] { ClickBelowText(Entry()->targetBox().editor()); });
      Await(script, "the translation editor with the keyboard",
            [this] { return Entry()->targetBox().editor().HasFocus(); }, [this] { TypeOver(); });
      script.Then([this, &script] {
        T_TextEntryView* entry = Entry();
        const std::string typed = Shape(entry->targetBox().GetContent(), AsRead);
        const std::string expected = Shape(entry->sourceBox().GetContent(), TypedTranslation);
        EXPECT_EQ(typed, expected) << "file " << entry->GetText(2) << ", part " << position_.part;
        if (typed == expected) ++typedParts_;
        MoveOn(script);
      });
    });
  }

  // Every run of text selected with Shift and the arrow keys and typed over, from the first to the
  // last; the caret stands behind each typed text, so the way to the next run is the cells between.
  void TypeOver() {
    const T_SymBlockBase* line = Entry()->targetBox().GetContent();
    if (line == nullptr) return;
    const std::vector<TextRun> runs = TextRuns(*line);
    Press(VK_HOME);
    int32_t caret = 0;
    for (const TextRun& run : runs) {
      for (int32_t i = caret; i < run.start; ++i) Press(VK_RIGHT);
      Headless_Key(VK_SHIFT, TRUE);
      for (int32_t i = 0; i < run.length; ++i) Press(VK_RIGHT);
      Headless_Key(VK_SHIFT, FALSE);
      Type(Pseudo(run.text));
      typed_[Entry()->GetText(2)].push_back(Pseudo(run.text));
      caret = run.start + run.length;
    }
  }

  // The button to the next part stores this one; the last part is stored when the translator
  // leaves the page for page "Schreiben".
  void MoveOn(PageScript& script) {
    if (Entry()->cursor().IsAtEnd()) {
      window_->SelectPage(2);
      return;
    }
    Await(script, "the button to the next part enabled", [this] { return Enabled(Entry()->nextPartButton()); },
          [this, &script] {
            Click(Entry()->nextPartButton());
            TranslateFrom(script);
          });
  }

  // Page "Schreiben" as the controller builds and runs it: the folder and the language entered,
  // started, and its result box confirmed. The headline the result box showed.
  std::string WriteSite(const std::string& folder, const char* language) {
    Controller_State().CurrentPage = 2;
    Controller_State().PageBuilt = 2;
    ProgramPages().build[2](window_);
    T_View* panel = window_->GetView();
    if (panel == nullptr) return "<no page>";
    panel->SetText(SystemPath(folder).c_str(), 0);
    panel->SetText(language, 1);
    PageScript script;
    std::string headline = "<no result>";
    script.Then([this] { Click(window_->okButton()); });
    script.When([this] { return PageAs<T_MessageView>() != nullptr; },
                [this, &headline] {
                  headline = WindowText(PageAs<T_MessageView>()->headline());
                  Click(window_->okButton());
                });
    HandlePageAction(app_.get(), window_);
    EXPECT_EQ(script.pendingSteps(), 0u) << language;
    EXPECT_TRUE(script.boxes().empty()) << language << ": " << (script.boxes().empty() ? "" : script.boxes()[0]);
    return headline;
  }

  T_TextPosition position_{-1, -1};
  std::string source_;
  bool gaveUp_ = false;
  int32_t typedParts_ = 0;
  /// The texts typed, by file.
  std::map<std::string, std::vector<std::string>> typed_;
};

TEST_F(TranslateSiteTest, EveryPartTypedOnThePageKeepsTheTagsOfEveryWrittenPage) {
  const std::vector<std::string> files = Files();
  const size_t parts = Parts().size();
  ASSERT_GT(parts, 0u);
  app_->SetModified(false);

  // Page "Texteingabe", as the controller turns to it; the translator leaves it for page "Schreiben".
  Controller_State().CurrentPage = 1;
  Controller_State().PageBuilt = 1;
  ProgramPages().build[1](window_);
  ASSERT_NE(Entry(), nullptr);
  ASSERT_STREQ(Entry()->GetText(1), "Englisch");
  const int beeps = Headless_BeepCount();
  {
    PageScript script;
    TranslateFrom(script);
    HandlePageAction(app_.get(), window_);
    EXPECT_EQ(script.pendingSteps(), 0u);
    EXPECT_TRUE(script.boxes().empty()) << script.boxes().front();
  }
  EXPECT_FALSE(gaveUp_);
  EXPECT_EQ(Controller_State().CurrentPage, 2);
  EXPECT_EQ(size_t(typedParts_), parts);
  EXPECT_EQ(Headless_BeepCount(), beeps) << "a key was refused";
  EXPECT_TRUE(app_->IsModified());
  // What the translator typed is what the project keeps, the last part too.
  for (const PartView& part : Parts()) {
    const int32_t file = int32_t(std::find(files.begin(), files.end(), part.file) - files.begin());
    EXPECT_NE(State(file, part.index, "Englisch"), kConditionUntouched) << part.file << ", part " << part.index;
  }

  EXPECT_EQ(WriteSite("englisch", "Englisch"), "Projekt wurde erfolgreich geschrieben.\n\n");
  EXPECT_EQ(WriteSite("deutsch", "Deutsch"), "Projekt wurde erfolgreich geschrieben.\n\n");

  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const int32_t kind = markupstore_testing::KindOfPageFile(file);
    ASSERT_GE(kind, 0) << "a project file of no page kind";
    const fs::path translated = Below(Host("englisch"), file);
    const fs::path untranslated = Below(Host("deutsch"), file);
    ASSERT_TRUE(fs::exists(translated));
    ASSERT_TRUE(fs::exists(untranslated));
    ExpectSameTags(TagsOf(kind, untranslated), TagsOf(kind, translated));
    const std::vector<std::string> left = UntranslatedTexts(kind, translated);
    EXPECT_TRUE(left.empty()) << left.size() << " texts not translated, the first: \"" << left.front() << "\"";
    const std::string shown = Collapsed(ShownTextOf(kind, translated));
    for (const std::string& text : typed_[file]) {
      EXPECT_NE(shown.find(Collapsed(text)), std::string::npos)
          << "typed, but not written: " << parser_html_ns::RecordingSink::Quote(text.c_str());
    }
  }
  // Every file with texts had its texts typed.
  std::set<std::string> withTexts;
  for (const PartView& part : Parts()) withTexts.insert(part.file);
  std::set<std::string> typedFiles;
  for (const auto& [file, texts] : typed_) typedFiles.insert(file);
  EXPECT_EQ(typedFiles, withTexts);
}

}  // namespace


