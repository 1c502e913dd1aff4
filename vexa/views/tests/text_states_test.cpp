// text_states_test.cpp — the state list, the type indicator and the attribute page.
#include "views/text_states.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "support/views_fixture.h"

namespace {

using TextStatesTest = ViewsTest;

// The list does not follow the numbers: state 1, the finished one, stands last, after state 4. An
// entry's index must therefore not be taken for its state.
TEST_F(TextStatesTest, StateListOrderTextsAndImages) {
  T_StateCombo combo(app_.get(), nullptr);
  const std::vector<EntrySeen> entries = Entries(combo);
  struct Expected {
    int32_t state;
    const char* text;
    int32_t image;
  };
  const Expected expected[] = {{0, "wurde noch nicht bearbeitet", 2},
                               {2, "noch in Bearbeitung", 6},
                               {3, "spekulativer Zustand", 3},
                               {4, "wurde importiert", 5},
                               {1, "komplett fertig", 4}};
  // The loop below reads entries[i] for each expected row, so a shorter list has to end the test
  // here.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(entries[i].key, expected[i].state) << i;
    EXPECT_EQ(entries[i].text, expected[i].text) << i;
    EXPECT_EQ(entries[i].image, GetUiResources()->Small(expected[i].image)) << i;
  }
  EXPECT_EQ(combo.rows, 20);
  EXPECT_STREQ(TextStateInfo(0)->shortText, VEXA_TEXT("unberührt"));
  EXPECT_STREQ(TextStateInfo(1)->shortText, "fertig");
  // State 3 has a record without a short text, while state 5 has no record at all. Code that reads
  // shortText needs a null check on both pointers.
  EXPECT_EQ(TextStateInfo(3)->shortText, nullptr);
  EXPECT_EQ(TextStateInfo(5), nullptr);
}

// Selected() answers 0 for state 0 as well as for no selection, so its result alone cannot tell
// the two apart.
TEST_F(TextStatesTest, StateListSelectsByStateAndReadsZeroWithoutSelection) {
  T_StateCombo empty(app_.get(), nullptr);
  empty.Clear();
  EXPECT_EQ(empty.Selected(), 0);
  T_StateCombo combo(app_.get(), nullptr);
  // This is the list order reversed, so each step has to move the selection, down to the first
  // entry.
  for (int32_t state : {1, 4, 3, 2, 0}) {
    combo.Select(state);
    EXPECT_EQ(combo.Selected(), state);
  }
  // The loop ended on state 0, which also reads like no selection. Starting from 1 makes it
  // visible if the unknown state cleared the selection.
  combo.Select(1);
  combo.Select(9);  // unknown: unchanged
  EXPECT_EQ(combo.Selected(), 1);
}

// Types outside 1 to 8 get an empty name and image 11, yet type() still returns the number that
// was set, for example -1.
TEST_F(TextStatesTest, TypeIndicatorShowsNameAndImageOfEveryType) {
  T_TextTypeLabel label(app_.get(), nullptr);
  struct Row {
    int32_t type;
    const char* name;
    int32_t image;
  };
  const Row rows[] = {{0, "", 11},         {1, "unbekannt", 11},
                      {2, "Text", 11},     {3, "Titel", 12},
                      {4, VEXA_TEXT("Überschrift"), 13}, {5, "Hyperlink", 14},
                      {6, "alternativer Text", 8}, {7, VEXA_TEXT("auswählbarer Text"), 9},
                      {8, "Text aus Skript", 56},  {9, "", 11},
                      {-1, "", 11}};
  for (const Row& row : rows) {
    label.SetType(row.type);
    EXPECT_EQ(label.type(), row.type);
    EXPECT_STREQ(label.holder.Text(), row.name) << row.type;
    EXPECT_EQ(label.holder.image, GetUiResources()->Small(row.image)) << row.type;
  }
  // The empty indicator differs from type 0: both have no name, but SetEmpty shows image 2 and
  // SetType(0) shows image 11.
  label.SetEmpty();
  EXPECT_STREQ(label.holder.Text(), "");
  EXPECT_EQ(label.holder.image, GetUiResources()->Small(2));
}

// "publish" and "hide" set the checks, while "view_publish" and "view_hide" decide whether the
// boxes get a window. The two pairs are independent: "hide" alone checks a box that has no window,
// and GetText(2) still returns "hide ".
TEST_F(TextStatesTest, AttributeOptionWordsCountOnlyAsWholeWords) {
  struct Row {
    const char* options;
    bool publish;
    bool hide;
    bool viewPublish;
    bool viewHide;
    // The text read back is rebuilt from the checks: "publish" before "hide", a space after each,
    // and the view words left out.
    const char* back;
  };
  const Row rows[] = {
      {"view_hide hide ", false, true, false, true, "hide "},
      {"view_publish", false, false, true, false, ""},
      {"publish hide view_publish view_hide ", true, true, true, true, "publish hide "},
      {"hidden publisher", false, false, false, false, ""},
      {"hide", false, true, false, false, "hide "},
      {"xview_hide publish", true, false, false, false, "publish "},
      {"", false, false, false, false, ""},
  };
  for (const Row& row : rows) {
    // A new page for each row keeps the checks and windows of the previous row out of the result.
    Owned<T_View> view = T_AttributeRequester::Create(app_.get());
    auto* page = static_cast<T_AttributeRequester*>(view.get());
    Show(view.get());
    view->SetText(row.options, 2);
    EXPECT_EQ(page->publishBox().IsChecked(), row.publish) << row.options;
    EXPECT_EQ(page->hideBox().IsChecked(), row.hide) << row.options;
    EXPECT_EQ(page->publishBox().GetHwnd() != nullptr, row.viewPublish) << row.options;
    EXPECT_EQ(page->hideBox().GetHwnd() != nullptr, row.viewHide) << row.options;
    EXPECT_STREQ(view->GetText(2), row.back) << row.options;
    Hide(view.get());
  }
}

TEST_F(TextStatesTest, AttributePageMessageKeptTextAndOtherIndexes) {
  Owned<T_View> view = T_AttributeRequester::Create(app_.get());
  auto* page = static_cast<T_AttributeRequester*>(view.get());
  Show(view.get());
  EXPECT_EQ(page->message().GetHwnd(), nullptr);  // hidden until a message is set
  view->SetText("Datei index.html", 0);
  EXPECT_NE(page->message().GetHwnd(), nullptr);
  EXPECT_STREQ(page->message().holder.Text(), "Datei index.html");
  view->SetText("behalten", 1);
  EXPECT_STREQ(page->keptText(), "behalten");
  // At index 2 this word would check the box, so the unchecked box shows that index 7 is not read
  // as options.
  view->SetText("publish", 7);
  EXPECT_FALSE(page->publishBox().IsChecked());
  EXPECT_STREQ(view->GetText(0), "");
  EXPECT_STREQ(view->GetText(1), "");
  // The user checks the hide box.
  view->SetText("view_hide view_publish", 2);
  // No text is set after this, so GetText(2) can only give "hide " by reading the box itself.
  page->hideBox().SetChecked(true);
  EXPECT_STREQ(view->GetText(2), "hide ");
  WritePicture("attribute_page");
  Hide(view.get());
}

TEST_F(TextStatesTest, OptionWordTable) {
  EXPECT_TRUE(HasOptionWord("a hide b", "hide"));
  EXPECT_FALSE(HasOptionWord("a hides b", "hide"));
  // The first hit is only the start of "hideX"; the search has to go on to the later whole word.
  EXPECT_TRUE(HasOptionWord("hideX hide", "hide"));
  EXPECT_FALSE(HasOptionWord(nullptr, "hide"));
  EXPECT_FALSE(HasOptionWord("hide", ""));
}

}  // namespace
