// file_requester_test.cpp — the file requester with scripted and driven dialogs.
#include "app/file_requester.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/text.h"
#include "support/app_fixture.h"
#include "win32/buttons.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/headless_dialogs.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace {

// Drives the open and save file requesters in the headless window system, checking both the path
// they hand back and what the dialog was asked to show. The dialog is answered in one of two ways:
// a choice scripted before Open, or an idle hook that presses OK in the dialog itself. The hook is
// installed through a free function and not owned by the fixture, so TearDown clears it before the
// application object and the base fixture go.
class FileRequesterTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    Headless_SetIdleHook(nullptr, nullptr);
    app_.Reset();
    AppTest::TearDown();
  }
  // Presses OK of the dialog that comes up, once.
  static void PressOk(void*) {
    HWND dialog = GetActiveWindow();
    HWND ok = dialog != nullptr ? GetDlgItem(dialog, IDOK) : nullptr;
    // Until a dialog with an OK button is active the hook stays installed, so the next idle turn
    // tries again.
    if (ok == nullptr) return;
    // Unhooked before the press, so a later idle turn cannot press OK in another window, such as
    // the replace question.
    Headless_SetIdleHook(nullptr, nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(IDOK), BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  }
  Owned<T_Application> app_;
};

TEST_F(FileRequesterTest, ScriptedChoiceWithTitleAndFilters) {
  Owned<T_View> requester = app_->CreateOpenFileRequester();
  ASSERT_TRUE(requester);
  EXPECT_TRUE(requester->Wait());  // before Open
  // The second argument picks the slot: 0 the path, 1 the title, 2 a pattern, 3 a filter label,
  // which takes the pattern set before it.
  requester->SetText(SystemPath("projekte/tutorial.prj").c_str(), 0);
  requester->SetText(VEXA_TEXT("Projekt öffnen ..."), 1);
  requester->SetText("*.prj", 2);
  requester->SetText("Project", 3);
  requester->SetText("*.*", 2);
  requester->SetText("Alle", 3);
  requester->SetText("ignored", 4);
  const std::string folder = SystemPath("projekte");
  // Differs from the preset tutorial.prj, so the path read back below can only come from the
  // dialog's choice.
  const char* names[] = {"andere.prj"};
  Headless_ScriptFileDialog(folder.c_str(), names, 1);
  requester->Open();
  EXPECT_FALSE(requester->Wait());
  EXPECT_EQ(std::string(requester->GetText(0)), folder + "\\andere.prj");
  EXPECT_STREQ(requester->GetText(1), "");
  HeadlessDialogRecord record{};
  ASSERT_TRUE(Headless_LastDialog(&record));
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_OPEN);
  EXPECT_STREQ(record.title, VEXA_TEXT("Projekt öffnen ..."));
  EXPECT_EQ(record.owner, app_->GetOwnerWindow());
  EXPECT_STREQ(record.names, "tutorial.prj");
  ASSERT_EQ(record.filterCount, 2);
  const char kWanted[] = "Project  {*.prj}\0*.prj\0Alle     {*.*}\0*.*\0";
  // The list has NULs inside, so both strings are built with a length; the labels are padded to
  // nine characters, "Project" with two spaces and "Alle" with five.
  EXPECT_EQ(std::string(record.filters, sizeof kWanted - 1), std::string(kWanted, sizeof kWanted - 1));
  // A filter entry added before any pattern has none: the dialog's filter list, which an empty
  // pattern ends, then offers every file.
  Owned<T_View> early = app_->CreateOpenFileRequester();
  early->SetText("early", 3);
  Headless_ScriptFileDialog(folder.c_str(), names, 1);
  early->Open();
  ASSERT_TRUE(Headless_LastDialog(&record));
  EXPECT_EQ(record.filterCount, 0);
  // A cancelled dialog makes Wait true again.
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  requester->Open();
  EXPECT_TRUE(requester->Wait());
}

TEST_F(FileRequesterTest, SaveAsksBeforeReplacingAFileOpenDoesNot) {
  WriteFile("there.prj", "x");
  const std::string path = SystemPath("there.prj");
  struct Row {
    bool save;
    int answer;  // the answer to the replace question
    bool asked;
    bool chosen;
  };
  for (const Row& r : {Row{true, IDYES, true, true}, Row{true, IDNO, true, false}, Row{false, IDYES, false, true}}) {
    Owned<T_View> requester = r.save ? app_->CreateSaveFileRequester() : app_->CreateOpenFileRequester();
    requester->SetText(path.c_str(), 0);
    // Queued for the open row too: there the answer must still be pending afterwards, which shows
    // that no question was asked.
    Headless_ScriptMessageBox(r.answer);
    // OK is pressed on the preset path instead of scripting a choice, so the dialog itself meets
    // the existing file.
    Headless_SetIdleHook(&PressOk, nullptr);
    requester->Open();
    Headless_SetIdleHook(nullptr, nullptr);
    EXPECT_EQ(Headless_PendingMessageBoxAnswers(), r.asked ? 0 : 1) << r.save << r.answer;
    Headless_ResetShell();  // drops an answer not used
    if (r.chosen) {
      EXPECT_FALSE(requester->Wait()) << r.save << r.answer;
      EXPECT_EQ(std::string(requester->GetText(0)), path);
    }
    HeadlessDialogRecord record{};
    ASSERT_TRUE(Headless_LastDialog(&record));
    EXPECT_EQ(record.kind, r.save ? HEADLESS_DIALOG_SAVE : HEADLESS_DIALOG_OPEN);
    if (r.save) {
      EXPECT_NE(record.flags & OFN_OVERWRITEPROMPT, 0u);
    }
  }
}

}  // namespace
