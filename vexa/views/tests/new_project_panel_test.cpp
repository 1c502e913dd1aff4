// new_project_panel_test.cpp — the read-in page's view: its six texts, the code clamp, the copy
// box and the input lock.
#include "views/new_project_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "support/views_fixture.h"
#include "win32/headless_dialogs.h"
#include "win32/user.h"

namespace {

// Checks the read-in page through the numbered texts of its view: 0 is the site path, 1 the
// language name, 2 the description, 3 the language code, 4 the options and 5 the work folder.
// Texts are set and read back through view_, while panel_ points to the same object and gives
// access to the controls, whose enabled state is compared. The options text decides the copy box,
// the copy box decides the work folder, and the OK switch locks the inputs on top of that.
class NewProjectPanelTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    view_ = app_->CreateNewProjectPanel();
    ASSERT_TRUE(view_);
    panel_ = static_cast<T_NewProjectPanel*>(view_.get());
  }
  void TearDown() override {
    view_.Reset();
    ViewsTest::TearDown();
  }
  Owned<T_View> view_;
  T_NewProjectPanel* panel_ = nullptr;
};

TEST_F(NewProjectPanelTest, CodeTextIsClamped) {
  // The rows share one view and their order matters: "12345" expects 358 only because the row
  // before it selected 358.
  const struct {
    const char* text;
    int32_t selected;
  } rows[] = {{"49", 49}, {"0", 0}, {"-5", 0}, {"kein", 0}, {"", 0}, {"358", 358}, {"12345", 358}, {"1", 1}};
  // 12345 becomes 9999, which the chooser does not list: the selection stays.
  for (const auto& row : rows) {
    view_->SetText(row.text, 3);
    EXPECT_STREQ(view_->GetText(3), std::to_string(row.selected).c_str()) << row.text;
  }
  // Null counts as no number, so it replaces the 1 left by the last row with 0.
  view_->SetText(nullptr, 3);
  EXPECT_STREQ(view_->GetText(3), "0");
}

TEST_F(NewProjectPanelTest, TextsGoInAndComeBack) {
  Show(view_.get());
  const std::string site = SystemPath("site");
  const std::string work = SystemPath("work");
  view_->SetText(site.c_str(), 0);
  view_->SetText("Deutsch", 1);
  view_->SetText("Eine Beschreibung\r\nin zwei Zeilen", 2);
  view_->SetText("49", 3);
  view_->SetText(work.c_str(), 5);
  EXPECT_EQ(view_->GetText(0), site);
  EXPECT_STREQ(view_->GetText(1), "Deutsch");
  EXPECT_STREQ(view_->GetText(2), "Eine Beschreibung\r\nin zwei Zeilen");
  EXPECT_STREQ(view_->GetText(3), "49");
  EXPECT_EQ(view_->GetText(5), work);
  // The texts end at 5; an index outside the range reads as null, and setting one changes nothing.
  EXPECT_EQ(view_->GetText(6), nullptr);
  EXPECT_EQ(view_->GetText(-1), nullptr);
  view_->SetText("ignoriert", 6);
  WritePicture("new_project_panel");
  Hide(view_.get());
}

TEST_F(NewProjectPanelTest, CopyBoxFollowsUseCopydir) {
  Show(view_.get());
  view_->SetText("use_copydir use_sizelimit filesizelimit/4096/ ", 4);
  EXPECT_TRUE(panel_->copyBox().IsChecked());
  EXPECT_TRUE(IsWindowEnabled(panel_->workFolder().pathField.GetHwnd()));
  std::string options = view_->GetText(4);
  // "use_copydir " has 12 characters and must close the text. In an options text of 40 characters,
  // for example, the last match has to start at 28.
  EXPECT_EQ(options.size() - options.rfind("use_copydir "), std::string("use_copydir ").size()) << options;
  view_->SetText("use_excludepattern exclude/*.bak/ ", 4);
  EXPECT_FALSE(panel_->copyBox().IsChecked());
  EXPECT_FALSE(IsWindowEnabled(panel_->workFolder().pathField.GetHwnd()));
  // The filter is disabled along with the work folder, yet the pattern still comes back in text 4
  // below: disabling an input must not lose its setting.
  EXPECT_FALSE(IsWindowEnabled(panel_->filter().GetHwnd()));
  options = view_->GetText(4);
  EXPECT_EQ(options.find("use_copydir"), std::string::npos) << options;
  EXPECT_NE(options.find("use_excludepattern "), std::string::npos) << options;
  EXPECT_NE(options.find("exclude/*.bak/ "), std::string::npos) << options;
  Hide(view_.get());
}

TEST_F(NewProjectPanelTest, TheOkSwitchLocksAndUnlocksEveryInput) {
  Show(view_.get());
  // The copy box is checked first, so the work folder starts out enabled and its disabled state
  // below can only come from the lock.
  view_->SetText("use_copydir ", 4);
  view_->ShowOkButton(false);
  EXPECT_FALSE(IsWindowEnabled(panel_->siteField().pathField.GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->language().nameField().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->language().codes().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->description().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->copyBox().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->workFolder().pathField.GetHwnd()));
  view_->ShowOkButton(true);
  EXPECT_TRUE(IsWindowEnabled(panel_->siteField().pathField.GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(panel_->language().nameField().GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(panel_->description().GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(panel_->copyBox().GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(panel_->workFolder().pathField.GetHwnd()));
  // Unlocked with the box off, the work folder stays disabled.
  view_->SetText("", 4);
  view_->ShowOkButton(false);
  view_->ShowOkButton(true);
  EXPECT_TRUE(IsWindowEnabled(panel_->copyBox().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(panel_->workFolder().pathField.GetHwnd()));
  Hide(view_.get());
}

TEST_F(NewProjectPanelTest, SiteChooserOffersTheDataTypesAndAll) {
  Show(view_.get());
  Headless_ClearDialogScript();
  // The scripted answer names no file and OnBrowse returns false. The record the dialog leaves
  // behind still holds the filters it was given.
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  panel_->siteField().mode = IDC_BROWSE_FILE;
  EXPECT_FALSE(panel_->siteField().OnBrowse());
  HeadlessDialogRecord record{};
  ASSERT_TRUE(Headless_LastDialog(&record));
  // The last entry is every file; the data types registered come before it.
  ASSERT_GE(record.filterCount, 2);
  // The filters are pairs of description and pattern, each ended by a zero byte. A round keeps the
  // description and then steps over both: for "a" and "*.a" the pointer moves 2 and then 4 bytes.
  // After filterCount rounds, last holds the final description.
  const char* at = record.filters;
  std::string last;
  for (int i = 0; i < record.filterCount; ++i) {
    last = at;
    at += last.size() + 1;
    at += std::string(at).size() + 1;
  }
  EXPECT_EQ(last, "alle     {*.*}");
  Hide(view_.get());
}

TEST_F(NewProjectPanelTest, ChoosingACodeFillsTheName) {
  Show(view_.get());
  view_->SetText("Mein Name", 1);
  // The choice is made on the chooser but read back through texts 1 and 3, so both ways must reach
  // the same controls.
  ASSERT_TRUE(ChooseEntry(panel_->language().codes(), 44));
  EXPECT_STREQ(view_->GetText(1), app_->LanguageNameOfCode(44));
  EXPECT_STREQ(view_->GetText(3), "44");
  Hide(view_.get());
}

}  // namespace
