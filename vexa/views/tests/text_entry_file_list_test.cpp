// text_entry_file_list_test.cpp — the text entry view's file list follows every move of the view.
//
// The translator moves with the navigation buttons and picks files in the list; after each step
// the list, in its window and in its entries, shows the file the view stands in, and its number
// counts it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/text_entry_fixture.h"
#include "views/text_entry_view.h"
#include "win32/user.h"

namespace {

class TextEntryFileListTest : public TextEntryTest {
 protected:
  // The file the list shows in its window, and the key of its current entry.
  int32_t ShownRow() { return int32_t(SendMessageA(entry_->fileList().GetHwnd(), CB_GETCURSEL, 0, 0)); }
  int32_t CurrentKey() { return entry_->fileList().GetSelection()->key; }
  std::string FileNumber() {
    const char* text = entry_->fileNumberButton().normalLook.Text();
    return text != nullptr ? text : "";
  }
};

TEST_F(TextEntryFileListTest, TheListShowsTheFileOfEveryMove) {
  Make();
  ShowView();
  const int32_t files = int32_t(Files().size());
  ASSERT_GE(files, 4);
  const int32_t file = FileWithParts(2);
  const int32_t parts = PartsOf(file);
  struct Step {
    std::string name;
    std::function<void()> act;
  };
  const std::vector<Step> steps = {
      {"next file", [&] { Click(entry_->nextFileButton()); }},
      {"next file again", [&] { Click(entry_->nextFileButton()); }},
      {"previous file", [&] { Click(entry_->prevFileButton()); }},
      {"a file picked in the list", [&] { ASSERT_TRUE(ChooseEntry(entry_->fileList(), file)); }},
      {"the next parts up to the file's last", [&] {
         for (int32_t i = 1; i < parts; ++i) Click(entry_->nextPartButton());
       }},
      {"the next part, into the next file", [&] { Click(entry_->nextPartButton()); }},
      {"the previous part, back into the file", [&] { Click(entry_->prevPartButton()); }},
      {"to the end", [&] { Click(entry_->lastButton()); }},
      {"to the start", [&] { Click(entry_->firstButton()); }},
      {"the last file picked in the list", [&] { ASSERT_TRUE(ChooseEntry(entry_->fileList(), files - 1)); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Tick();
    step.act();
    Process();
    const int32_t at = entry_->cursor().FileIndex();
    ASSERT_GE(at, 0);
    EXPECT_EQ(ShownRow(), at);
    EXPECT_EQ(CurrentKey(), at);
    EXPECT_EQ(FileNumber(), std::to_string(at + 1));
    EXPECT_STREQ(entry_->GetText(2), Files()[size_t(at)].c_str());
  }
  // The walk went where it was meant to.
  EXPECT_EQ(entry_->cursor().FileIndex(), files - 1);
}

}  // namespace
