// find_dialog_test.cpp — the find and replace dialog page: its texts by index, the options'
// exclusions under the user's clicks, the state filter and the settings it keeps.
#include "views/find_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "support/views_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Tests the find dialog through its indexed texts, through mouse clicks on its boxes and through
// the settings it leaves behind. Index 1 is the search text, 2 the replacement, 4 the options and
// 5 the state filter. Texts may be set before the dialog is shown; showing it then loads stored
// options over them if SetValue has named a section, and hiding it writes the current ones back.
// The tests of settings therefore depend on the order of SetText, SetValue, Show and Hide. Clicks
// need a shown dialog, while SetText works without one.
class FindDialogTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    view_ = app_->CreateFindDialog();
    ASSERT_TRUE(view_);
    dialog_ = static_cast<T_FindDialog*>(view_.get());
  }
  void TearDown() override {
    // The view came from app_, so it is given up before the base class takes its set-up down.
    // After this dialog_ points to nothing valid.
    view_.Reset();
    ViewsTest::TearDown();
  }

  std::string Setting(const char* key) {
    // The buffer has the size the dialog itself uses, so what the dialog can store fits here too.
    char text[T_FindDialog::kSettingSize];
    if (!app_->ReadSetting("findword.req", key, text, int32_t(sizeof text), nullptr, kScopeBoth)) return "<none>";
    return text;
  }
  static void Click(IDC_Win32ButtonGuiInterface& gadget) {
    HWND hwnd = gadget.GetHwnd();
    // A failed ASSERT leaves only this function, not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(hwnd, nullptr);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Clicks the middle of the gadget: edges at 10 and 50 give 30. Going through the mouse runs
    // the handlers of a real click, which setting the box directly would not show.
    Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  std::string Checked() {
    std::string out;
    // One digit for each box in the order begin, all, textpart, case, so "1101" means all boxes
    // but textpart.
    for (int32_t box = 1; box <= 4; ++box) out += dialog_->options().box(box).IsChecked() ? '1' : '0';
    return out;
  }

  Owned<T_View> view_;
  // A plain pointer to the object view_ owns, usable only as long as view_ holds it.
  T_FindDialog* dialog_ = nullptr;
};

TEST_F(FindDialogTest, OptionTextsAreReadAsSubstringsAndWrittenInOrder) {
  // Words count wherever they stand, in lower case only: "ballcase" contains "all" and "case" and
  // gives "0101". The text read back follows the order of the boxes, not that of the input.
  // Textpart together with begin and all is accepted here, because the exclusions apply to clicks
  // and not to SetText.
  const struct {
    const char* in;
    const char* boxes;
    const char* out;
  } rows[] = {
      {"begin all case", "1101", "begin all case "},
      {"case textpart", "0011", "textpart case "},
      {"current", "0000", ""},
      {"", "0000", ""},
      {nullptr, "0000", ""},
      {"ballcase", "0101", "all case "},
      {"textpartbegin///all", "1110", "begin all textpart "},
      {"CASE ALL", "0000", ""},
      {"case/7/ junk all/x/ ", "0101", "all case "},
  };
  for (const auto& row : rows) {
    // All rows use the same dialog, so each text must replace the whole set. "current" names no
    // box and has to clear the two left by the row before.
    view_->SetText(row.in, 4);
    EXPECT_EQ(Checked(), row.boxes) << (row.in != nullptr ? row.in : "(null)");
    EXPECT_STREQ(view_->GetText(4), row.out) << (row.in != nullptr ? row.in : "(null)");
  }
}

TEST_F(FindDialogTest, TheUsersClicksKeepTheCurrentTextApartFromTheWiderScopes) {
  Show(view_.get());
  view_->SetText("begin all", 4);
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxTextPart));
  // From "1100" the click sets textpart and clears both wider scopes.
  EXPECT_EQ(Checked(), "0010");
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxAll));
  EXPECT_EQ(Checked(), "0100");
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxTextPart));
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxBegin));
  // The first click turned "0100" into "0010"; the second set begin and cleared textpart, but did
  // not bring back all.
  EXPECT_EQ(Checked(), "1000");
  // Case is independent, and unchecking changes nothing else.
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxCase));
  EXPECT_EQ(Checked(), "1001");
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxAll));
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxBegin));
  // From "1001" the click on all gives "1101", as begin and all may stand together. The next click
  // unchecks begin and leaves "0101".
  EXPECT_EQ(Checked(), "0101");
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxCase));
  EXPECT_EQ(Checked(), "0100");
  EXPECT_STREQ(view_->GetText(4), "all ");
  Hide(view_.get());
}

TEST_F(FindDialogTest, StateFilterTexts) {
  Show(view_.get());
  EXPECT_FALSE(dialog_->filterBox().IsChecked());
  EXPECT_STREQ(view_->GetText(5), "");
  EXPECT_FALSE(IsWindowEnabled(dialog_->states().GetHwnd()));
  // The rows build on each other. "zwei" is no number and selects state 0, which the unlisted 99
  // and -1 then keep. After "2" the number too large for a state keeps 2. "0x3" shows that
  // hexadecimal is read as well.
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"2", "2"}, {"1", "1"}, {"", ""}, {"0x3", "3"}, {"4", "4"}, {nullptr, ""}, {"zwei", "0"},
      // A state the chooser does not list keeps the one selected.
      {"99", "0"}, {"-1", "0"}, {"2", "2"}, {"99999999999", "2"},
  };
  for (const auto& row : rows) {
    view_->SetText(row.in, 5);
    EXPECT_STREQ(view_->GetText(5), row.out) << (row.in != nullptr ? row.in : "(null)");
    // The box follows the text: any state checks it, and no text unchecks it.
    EXPECT_EQ(dialog_->filterBox().IsChecked(), row.out[0] != '\0');
  }
  EXPECT_TRUE(IsWindowEnabled(dialog_->states().GetHwnd()));
  // The user chooses another state and unchecks the box.
  ASSERT_TRUE(ChooseEntry(dialog_->states(), 1));
  EXPECT_STREQ(view_->GetText(5), "1");
  Click(dialog_->filterBox());
  EXPECT_STREQ(view_->GetText(5), "");
  EXPECT_FALSE(IsWindowEnabled(dialog_->states().GetHwnd()));
  Hide(view_.get());
}

TEST_F(FindDialogTest, FieldsSectionsAndTextsThatReadBackEmpty) {
  // Index 3 accepts only a language of the project, so a project with "Englisch" must exist first.
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  Show(view_.get());
  EXPECT_TRUE(dialog_->searchField().HasFocus());
  // The message, the scope row and the replace section start hidden; of these, the texts below
  // bring up the last two.
  EXPECT_FALSE(dialog_->IsShown(&dialog_->message()));
  EXPECT_FALSE(dialog_->IsShown(&dialog_->scopeRow()));
  EXPECT_FALSE(dialog_->IsShown(&dialog_->replaceSection()));
  EXPECT_STREQ(view_->GetText(1), "");
  EXPECT_STREQ(view_->GetText(2), "");

  view_->SetText("Hinweis", 0);
  EXPECT_STREQ(dialog_->message().holder.Text(), "Hinweis");
  // The message's text is stored in its label, but setting it while the dialog is open does not
  // show the row.
  EXPECT_FALSE(dialog_->IsShown(&dialog_->message()));
  EXPECT_STREQ(view_->GetText(0), "");

  view_->SetText("Fahrrad", 1);
  EXPECT_STREQ(view_->GetText(1), "Fahrrad");
  view_->SetText("Rad", 2);
  EXPECT_TRUE(dialog_->IsShown(&dialog_->replaceSection()));
  EXPECT_STREQ(view_->GetText(2), "Rad");
  view_->SetText(nullptr, 2);
  EXPECT_STREQ(view_->GetText(2), "");
  // Setting a replacement shows the section; clearing the text empties the field but does not hide
  // the section again.
  EXPECT_TRUE(dialog_->IsShown(&dialog_->replaceSection()));

  view_->SetText("Englisch", 3);
  EXPECT_TRUE(dialog_->IsShown(&dialog_->scopeRow()));
  EXPECT_STREQ(dialog_->language().holder.Text(), "Englisch");
  EXPECT_STREQ(view_->GetText(3), "");
  // A language the project lacks leaves the label as it was.
  view_->SetText("Klingonisch", 3);
  EXPECT_STREQ(dialog_->language().holder.Text(), "Englisch");

  // Indexes on either side of the valid range are ignored when written and give an empty text, not
  // null, when read.
  view_->SetText("egal", 6);
  view_->SetText("egal", -1);
  EXPECT_STREQ(view_->GetText(6), "");
  EXPECT_STREQ(view_->GetText(-1), "");
  WritePicture("find_dialog");
  Hide(view_.get());
}

TEST_F(FindDialogTest, PatternsOfAnyLengthRoundTrip) {
  Show(view_.get());
  const std::string longText(20000, 'a');
  const std::string withBlanks = "  an\tder  Ecke  ";
  // The longest text comes first, so anything left of it would show up in the shorter ones. The
  // blanks and the tab must come back untrimmed.
  for (const std::string& text : {longText, withBlanks, std::string("a")}) {
    view_->SetText(text.c_str(), 1);
    EXPECT_EQ(std::string(view_->GetText(1)), text);
    view_->SetText(text.c_str(), 2);
    EXPECT_EQ(std::string(view_->GetText(2)), text);
  }
  Hide(view_.get());
}

TEST_F(FindDialogTest, StoredOptionsReplaceThePresetWhenShownAndAreWrittenWhenHidden) {
  view_->SetValue("findword.req");
  EXPECT_STREQ(dialog_->section(), "findword.req");
  // Nothing stored: the presets stay.
  view_->SetText("case", 4);
  view_->SetText("2", 5);
  Show(view_.get());
  EXPECT_STREQ(view_->GetText(4), "case ");
  EXPECT_STREQ(view_->GetText(5), "2");
  // Adds all to the preset case, so what gets stored differs from what the dialog was given.
  Click(dialog_->options().box(T_FindOptionsDialog::kBoxAll));
  Hide(view_.get());
  EXPECT_EQ(Setting("p.args"), "all case ");
  EXPECT_EQ(Setting("p.cnd"), "2");

  // A new dialog preset with "current" shows the stored ones.
  Owned<T_View> next = app_->CreateFindDialog();
  next->SetText("current", 4);
  next->SetValue("findword.req");
  Show(next.get());
  // The preset had no box set, so both words come from the settings. Naming the section after the
  // preset is enough, since loading happens on showing.
  EXPECT_STREQ(next->GetText(4), "all case ");
  EXPECT_STREQ(next->GetText(5), "2");
  next->SetText("", 5);
  Hide(next.get());
  EXPECT_EQ(Setting("p.cnd"), "");
  next.Reset();

  // An empty stored filter unchecks a preset one.
  Owned<T_View> third = app_->CreateFindDialog();
  // The preset checks the filter box, so that its being unchecked later can only come from the
  // stored value.
  third->SetText("3", 5);
  third->SetValue("findword.req");
  Show(third.get());
  EXPECT_STREQ(third->GetText(5), "");
  Hide(third.get());
}

TEST_F(FindDialogTest, WithoutASectionNoSettingIsTouched) {
  // Seeds a value that differs from the dialog's own options; either loading or storing would then
  // be noticed.
  app_->WriteSetting("findword.req", "p.args", "begin ", kScopeBoth);
  view_->SetValue("findword.req");
  view_->SetValue("");
  EXPECT_EQ(dialog_->section(), nullptr);
  view_->SetText("case", 4);
  Show(view_.get());
  EXPECT_STREQ(view_->GetText(4), "case ");
  Hide(view_.get());
  // The dialog held "case " when it was hidden, yet the seeded text is still there, so nothing was
  // written.
  EXPECT_EQ(Setting("p.args"), "begin ");
  EXPECT_EQ(Setting("p.cnd"), "<none>");
  view_->SetValue(nullptr);
  Show(view_.get());
  Hide(view_.get());
  EXPECT_EQ(Setting("p.cnd"), "<none>");
}

TEST_F(FindDialogTest, JunkInTheStoredSettingsGivesTheFallBacks) {
  // Stored options replace the preset "case" even if no word is found in them. For the filter,
  // "abc" selects state 0 and "0x2" state 2, while "-5" and 2147483648, one more than a 32-bit
  // signed integer holds, leave the preset 1 selected.
  const struct {
    const char* args;
    const char* cnd;
    const char* options;  // read back after showing a dialog preset with "case" and "1"
    const char* filter;
  } rows[] = {
      {"", "", "", ""},
      {"\x01\x02\xff", "abc", "", "0"},
      {"textpart all begin", "0x2", "begin all textpart ", "2"},
      {"/all/begin/", "-5", "begin all ", "1"},
      {"case", "2147483648", "case ", "1"},
  };
  for (const auto& row : rows) {
    app_->WriteSetting("findword.req", "p.args", row.args, kScopeBoth);
    app_->WriteSetting("findword.req", "p.cnd", row.cnd, kScopeBoth);
    Owned<T_View> view = app_->CreateFindDialog();
    view->SetText("case", 4);
    view->SetText("1", 5);
    view->SetValue("findword.req");
    Show(view.get());
    EXPECT_STREQ(view->GetText(4), row.options) << row.args;
    EXPECT_STREQ(view->GetText(5), row.filter) << row.cnd;
    Hide(view.get());
  }
  // A stored value longer than the dialog reads counts as missing.
  app_->WriteSetting("findword.req", "p.args", std::string(T_FindDialog::kSettingSize + 10, 'a').c_str(), kScopeBoth);
  Owned<T_View> view = app_->CreateFindDialog();
  view->SetText("begin", 4);
  view->SetValue("findword.req");
  Show(view.get());
  // The preset survives the overlong value, and hiding then replaces that value with "begin ".
  EXPECT_STREQ(view->GetText(4), "begin ");
  Hide(view.get());
  EXPECT_EQ(Setting("p.args"), "begin ");
}

// The texts hold a letter that Windows-1252 lacks as a protected piece; typed into either field,
// the letter becomes that piece, and one Backspace takes it away whole.
TEST_F(FindDialogTest, ALetterWithoutAWindows1252ByteIsTypedIntoEitherFieldAsTheTextsHoldIt) {
  // The protected piece holds the letter's code in hexadecimal digits, the same 142 that is typed
  // below as 0x142. It is six bytes long in the text.
  const std::string l = "\x81U142\x8D";
  // Setting a replacement brings up the replace section, without which the second row would have
  // no visible field to click.
  view_->SetText("", 2);
  Show(view_.get());
  const struct {
    IDC_Edit* field;
    int32_t index;
  } rows[] = {{&dialog_->searchField(), 1}, {&dialog_->replaceField(), 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    RECT r{};
    GetWindowRect(row.field->GetHwnd(), &r);
    Headless_AdvanceClock(2000);
    Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
    // Typed characters go to the window with the focus, so the click must have reached the field
    // before any are sent.
    ASSERT_TRUE(row.field->HasFocus());
    const int beeps = Headless_BeepCount();
    Headless_Char('x');
    Headless_UniChar(0x142);
    Pump();
    // An unchanged count shows that the letter was taken and not refused with a beep.
    EXPECT_EQ(Headless_BeepCount(), beeps);
    EXPECT_EQ(std::string(view_->GetText(row.index)), "x" + l);
    // Character 8 is Backspace. One press must remove all six bytes of the piece; the "x" typed
    // before it shows that nothing more is taken.
    Headless_Char(8);
    Pump();
    EXPECT_EQ(std::string(view_->GetText(row.index)), "x");
  }
  Hide(view_.get());
}

}  // namespace
