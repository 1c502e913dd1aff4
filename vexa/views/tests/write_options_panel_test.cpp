// write_options_panel_test.cpp — the write page's view: its four texts and its boxes.
#include "views/write_options_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "support/views_fixture.h"
#include "win32/user.h"

namespace {

class WriteOptionsPanelTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // The project and its languages exist before the panel is created, because the tests select
    // languages by name.
    MakeTutorialProject();
    AddLanguages({"Englisch", "Italiano"});
    view_ = app_->CreateWriteOptionsPanel();
    ASSERT_TRUE(view_);
    panel_ = static_cast<T_WriteOptionsPanel*>(view_.get());
  }
  void TearDown() override {
    view_.Reset();
    ViewsTest::TearDown();
  }
  Owned<T_View> view_;
  T_WriteOptionsPanel* panel_ = nullptr;
};

// The first box is the inverse of "all_files": without the word it is checked. "drymode all_files
// unbekannt " clears it and checks the dry run, and comes back as "all_files drymode ", in fixed
// order and without the unknown word.
TEST_F(WriteOptionsPanelTest, WriteFlagsTable) {
  struct Row {
    const char* flags;
    bool onlyChanged;
    bool dryRun;
    const char* back;
  };
  const Row rows[] = {
      {"", true, false, ""},
      {"all_files ", false, false, "all_files "},
      {"drymode ", true, true, "drymode "},
      {"all_files drymode ", false, true, "all_files drymode "},
      {"drymode all_files unbekannt ", false, true, "all_files drymode "},
  };
  Show(view_.get());
  // All rows use the same panel, so a text also has to undo the one before it: "drymode " must
  // check the first box again after "all_files " cleared it.
  for (const Row& row : rows) {
    view_->SetText(row.flags, 3);
    EXPECT_EQ(panel_->onlyChangedBox().IsChecked(), row.onlyChanged) << row.flags;
    EXPECT_EQ(panel_->dryRunBox().IsChecked(), row.dryRun) << row.flags;
    EXPECT_STREQ(view_->GetText(3), row.back) << row.flags;
  }
  // The last row left both words set, so the empty answer shows that null resets the boxes like an
  // empty text.
  view_->SetText(nullptr, 3);
  EXPECT_STREQ(view_->GetText(3), "");
  Hide(view_.get());
}

TEST_F(WriteOptionsPanelTest, CopyOptionsCarryTheFilterAndUseCopydir) {
  Show(view_.get());
  // A pattern or limit stands between slashes after its word; "exclude//" is an empty pattern.
  view_->SetText("use_includepattern include/*.html;*.php/ exclude// filesizelimit/2048/ ", 2);
  EXPECT_FALSE(panel_->copyBox().IsChecked());  // the filter words alone do not copy
  // The filter is returned although copying is off, so its settings are not lost while the box is
  // unchecked.
  const std::string without = view_->GetText(2);
  EXPECT_NE(without.find("use_includepattern "), std::string::npos) << without;
  EXPECT_NE(without.find("include/*.html;*.php/ "), std::string::npos) << without;
  EXPECT_EQ(without.find("use_copydir"), std::string::npos) << without;
  // The filter's fields are disabled while the box is off.
  EXPECT_FALSE(IsWindowEnabled(panel_->filter().GetHwnd()));

  view_->SetText("use_copydir use_excludepattern exclude/*.bak/ ", 2);
  EXPECT_TRUE(panel_->copyBox().IsChecked());
  EXPECT_TRUE(IsWindowEnabled(panel_->filter().GetHwnd()));
  const std::string with = view_->GetText(2);
  EXPECT_NE(with.find("use_excludepattern "), std::string::npos) << with;
  // The new text replaces the whole filter: the include word of the first text is gone.
  EXPECT_EQ(with.find("use_includepattern"), std::string::npos) << with;
  // The distance from the word to the end equals its own length, so "use_copydir " has to come
  // last.
  EXPECT_EQ(with.size() - with.rfind("use_copydir "), std::string("use_copydir ").size()) << with;
  Hide(view_.get());
}

TEST_F(WriteOptionsPanelTest, FolderAndLanguage) {
  Show(view_.get());
  const std::string folder = SystemPath("ausgabe");
  view_->SetText(folder.c_str(), 0);
  EXPECT_EQ(view_->GetText(0), folder);
  view_->SetText("Italiano", 1);
  EXPECT_STREQ(view_->GetText(1), "Italiano");
  // A language the project no longer has selects the first entry, the original.
  view_->SetText("Klingonisch", 1);
  // GetText gives the plain language name, while the list entry carries the addition "(Original)".
  EXPECT_STREQ(view_->GetText(1), "Deutsch");
  EXPECT_EQ(Entries(panel_->languages())[0].text, "Deutsch (Original)");
  // The texts have the indexes 0 to 3, so 4 reads as null.
  EXPECT_EQ(view_->GetText(4), nullptr);
  view_->SetText("egal", 4);
  WritePicture("write_options_panel");
  Hide(view_.get());
}

}  // namespace
