// text_edit_box_test.cpp — the text edit box: its chooser and editor, the content moved in and out,
// and the callbacks raised with their keys.
#include "views/text_edit_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "gui/subwin.h"
#include "support/text_entry_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Checks the text edit box on its own: its layout, the handing over of its content, and the events
// it passes on. Record is the callback in these tests and notes each call in the Raised given as
// its context. MakeBox builds the box over a project with one added language, and ShowBox must
// follow before a test uses the mouse or keyboard on it.
struct Raised {
  std::vector<int32_t> keys;
  const IDC_GuiInterface* source = nullptr;
  bool answer = true;
};

// Keys are appended, so a test sees how often and in which order it was called, while source holds
// just the latest sender. The return value goes back to whoever raised the event.
bool Record(void* context, const IDC_Event* event) {
  auto* raised = static_cast<Raised*>(context);
  raised->keys.push_back(event->key);
  raised->source = event->source;
  return raised->answer;
}

class TextEditBoxTest : public TextEntryTest {
 protected:
  void TearDown() override {
    // The box leaves the host before it is destroyed, and before the base TearDown destroys the
    // host. This also runs for tests that made a box without showing it.
    if (box_ != nullptr) {
      host()->Close();
      host()->RemoveChild(box_.get());
    }
    box_.reset();
    TextEntryTest::TearDown();
  }
  void MakeBox() {
    MakeTutorialProject();
    AddLanguages({"english"});
    box_ = std::make_unique<T_TextEditBox>(app_.get(), nullptr);
  }
  void ShowBox() {
    host()->AddChild(box_.get());
    ASSERT_TRUE(host()->Open());
    // A fixed size of 400 by 300 leaves room for both chooser and editor; SWP_NOZORDER makes the
    // null window argument ignored.
    SetWindowPos(host()->GetHwnd(), nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    Pump();
  }
  void RightClickEditor() {
    RECT r{};
    GetWindowRect(box_->editor().GetHwnd(), &r);
    // Ten pixels in from the corner puts the pointer past the frame and on the editor itself.
    Headless_MouseMove(r.left + 10, r.top + 10);
    Headless_MouseButton(HEADLESS_RIGHT, TRUE);
    Headless_MouseButton(HEADLESS_RIGHT, FALSE);
    Pump();
  }

  std::unique_ptr<T_TextEditBox> box_;
};

TEST_F(TextEditBoxTest, AChooserWithTheOriginalMarkedAboveAnEditor) {
  MakeBox();
  EXPECT_TRUE(box_->layout().column);
  EXPECT_EQ(box_->layout().spacing, 4);
  EXPECT_TRUE(box_->chooser().markOriginal());
  const std::vector<EntrySeen> entries = Entries(box_->chooser());
  // Stops the test here when the count is wrong, as entries[0] is read next.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, "Deutsch (Original)");
  EXPECT_EQ(box_->editor().hints().prefWidthChars, 30);
  EXPECT_EQ(box_->editor().hints().prefHeightLines, 2);
  EXPECT_NE(box_->editor().hints().flags & IDC_HINT_MAX_WIDTH_UNBOUNDED, 0u);
  EXPECT_NE(box_->editor().hints().flags & IDC_HINT_MAX_HEIGHT_UNBOUNDED, 0u);
  EXPECT_EQ(box_->editor().frameKind, IDC_FRAME_SUNKEN);
  EXPECT_TRUE(box_->editor().editor().extraCursor());
  EXPECT_EQ(box_->owner(), app_.get());
  ShowBox();
  // The chooser above the editor.
  RECT chooser{};
  RECT editor{};
  GetWindowRect(box_->chooser().GetHwnd(), &chooser);
  GetWindowRect(box_->editor().GetHwnd(), &editor);
  EXPECT_LT(chooser.top, editor.top);
}

TEST_F(TextEditBoxTest, ContentGoesInAndOut) {
  MakeBox();
  EXPECT_EQ(box_->GetContent(), nullptr);
  box_->SetContent(BlockOf("Eins"));
  EXPECT_EQ(PlainText(box_->GetContent()), "Eins");
  // Taking moves the block out, so the box is empty afterwards, whereas GetContent leaves it in
  // place.
  parser_sym_ns::T_SymBlockPtr taken = box_->TakeContent();
  EXPECT_EQ(PlainText(taken.get()), "Eins");
  EXPECT_EQ(box_->GetContent(), nullptr);
  box_->SetContent(std::move(taken));
  EXPECT_FALSE(taken);
  EXPECT_EQ(PlainText(box_->GetContent()), "Eins");
  // An empty pointer is valid input and clears the box.
  box_->SetContent(parser_sym_ns::T_SymBlockPtr());
  EXPECT_EQ(box_->GetContent(), nullptr);
}

TEST_F(TextEditBoxTest, WithoutCallbacksLanguageChangesAndContextMenusAreIgnored) {
  MakeBox();
  box_->SetContent(BlockOf("Text"));
  ShowBox();
  const IDC_Event event{-1, &box_->editor(), 0};
  EXPECT_FALSE(box_->editor().contextMenuCallback.Raise(&event));
  EXPECT_FALSE(box_->chooser().select.Raise(&event));
  // Key 1 is the added language, as the SelectedId check below shows: the choice takes effect with
  // no callback set.
  ASSERT_TRUE(ChooseEntry(box_->chooser(), 1));
  RightClickEditor();
  EXPECT_STREQ(box_->chooser().SelectedId(), "english");
}

TEST_F(TextEditBoxTest, TheCallbacksCarryTheirKeysAndAnswers) {
  MakeBox();
  box_->SetContent(BlockOf("Text"));
  Raised language;
  Raised menu;
  // Starts as false and is switched to true further down, to show that the answer is passed
  // through and not fixed.
  menu.answer = false;
  // The three callbacks get different keys (2, 7 and 3), so a mix-up between them would show.
  box_->languageCallback = T_BoxCallback{IDC_Callback{&Record, &language}, 2};
  box_->contextMenuCallback = T_BoxCallback{IDC_Callback{&Record, &menu}, 7};
  Raised second;
  box_->secondCallback = T_BoxCallback{IDC_Callback{&Record, &second}, 3};
  ShowBox();
  ASSERT_TRUE(ChooseEntry(box_->chooser(), 1));
  // Exactly one key: opening the list, moving and confirming together raise the callback once.
  EXPECT_EQ(language.keys, (std::vector<int32_t>{2}));
  EXPECT_EQ(language.source, box_.get());
  RightClickEditor();
  EXPECT_EQ(menu.keys, (std::vector<int32_t>{7}));
  EXPECT_EQ(menu.source, box_.get());
  // The editor gets the callback's answer.
  const IDC_Event event{-1, &box_->editor(), 0};
  EXPECT_FALSE(box_->editor().contextMenuCallback.Raise(&event));
  menu.answer = true;
  EXPECT_TRUE(box_->editor().contextMenuCallback.Raise(&event));
  // Neither the language change nor the context menu may reach the second callback.
  EXPECT_TRUE(second.keys.empty());
}

}  // namespace
