// language_code_page_test.cpp — the language-code chooser and the name-and-code row.
#include "views/language_code_page.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "support/views_fixture.h"

namespace {

// Checks the language-code chooser on its own and inside the row that pairs it with a name field.
// The controls are built from the application object of the base fixture, so SetUp stops at once
// when there is none. A choice reaches the row in two ways: ChooseEntry picks an entry in an
// opened host window, and the last test hands a made-up event straight to the handler of a row
// without a host.
class LanguageCodePageTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_TRUE(app_);
  }
};

TEST_F(LanguageCodePageTest, ListsTheFifteenCodesInTheTableOrderWithTheirFlags) {
  T_LanguageCodeCombo combo(app_.get(), nullptr);
  const std::vector<EntrySeen> entries = Entries(combo);
  // The order is the table's own and not numeric: 0 stands first and 1 last. Keys, texts and flags
  // are compared position by position, so a new code belongs here at its exact place.
  const std::vector<int32_t> expected = {0, 45, 49, 31, 44, 34, 33, 353, 39, 47, 48, 351, 358, 46, 1};
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries[i].key, expected[i]) << i;
    EXPECT_EQ(entries[i].text, "") << i;
    EXPECT_EQ(entries[i].image, app_->FlagIcon(expected[i])) << i;
  }
  EXPECT_EQ(combo.rows, 20);
}

TEST_F(LanguageCodePageTest, SelectsAndReadsCodes) {
  T_LanguageCodeCombo combo(app_.get(), nullptr);
  combo.SelectCode(358);
  EXPECT_EQ(combo.SelectedCode(), 358);
  combo.SelectCode(1);
  EXPECT_EQ(combo.SelectedCode(), 1);
  // A code that is not listed leaves the selection.
  combo.SelectCode(7);
  EXPECT_EQ(combo.SelectedCode(), 1);
}

TEST_F(LanguageCodePageTest, ChoosingACodeFillsTheNameFieldAndCodeZeroLeavesIt) {
  T_LanguageCodePage page(app_.get(), host());
  ASSERT_TRUE(host()->Open());
  page.heading().SetText("Originalsprache");
  page.nameField().SetText("Mein Text");
  ASSERT_TRUE(ChooseEntry(page.codes(), 49));
  EXPECT_EQ(page.codes().SelectedCode(), 49);
  EXPECT_STREQ(page.nameField().GetText(), app_->LanguageNameOfCode(49));
  // Without this line the comparison above would also pass if the code had no name and the field
  // had merely been emptied.
  EXPECT_STRNE(app_->LanguageNameOfCode(49), "");
  // The user may change the name afterwards; choosing 0 keeps it.
  page.nameField().SetText("Schweizerdeutsch");
  ASSERT_TRUE(ChooseEntry(page.codes(), 0));
  EXPECT_EQ(page.codes().SelectedCode(), 0);
  EXPECT_STREQ(page.nameField().GetText(), "Schweizerdeutsch");
  // Code 1 is the last entry.
  ASSERT_TRUE(ChooseEntry(page.codes(), 1));
  EXPECT_STREQ(page.nameField().GetText(), app_->LanguageNameOfCode(1));
}

TEST_F(LanguageCodePageTest, HandlerAnswersHandledForEveryCode) {
  T_LanguageCodePage page(app_.get(), nullptr);
  page.nameField().SetText("vorher");
  // No entry is picked on the chooser first, so the handler has to take the code from the event
  // itself.
  const IDC_Event zero{0, &page.codes(), 0};
  EXPECT_TRUE(page.OnCodeChosen(&zero));
  EXPECT_STREQ(page.nameField().GetText(), "vorher");
  const IDC_Event english{44, &page.codes(), 0};
  EXPECT_TRUE(page.OnCodeChosen(&english));
  EXPECT_STREQ(page.nameField().GetText(), app_->LanguageNameOfCode(44));
}

}  // namespace
