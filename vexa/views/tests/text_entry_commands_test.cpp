// text_entry_commands_test.cpp — the text entry view in the main window: keys and commands of the
// window's table, the command states after focus changes, the editors' context menus and the
// number requesters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/requesters.h"
#include "app/text.h"
#include "support/text_entry_fixture.h"
#include "views/text_entry_menus.h"
#include "views/text_entry_view.h"
#include "win32/clipboard.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE block = GetClipboardData(CF_TEXT); block != nullptr) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(block)); bytes != nullptr) {
      text = bytes;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

void PutClipboardText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* bytes = static_cast<char*>(GlobalLock(block));
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

class TextEntryCommandsTest : public TextEntryTest {
 protected:
  void TearDown() override {
    if (window_ != nullptr) {
      window_->SetView(Owned<T_View>());
      view_.Detach();
    }
    TextEntryTest::TearDown();
  }

  // The view as the page view of the main window, which is open.
  void OpenInMainWindow() {
    window_ = static_cast<T_MainWindow*>(app_->GetMainWindow());
    ASSERT_NE(window_, nullptr);
    window_->SetText("Texteingabe", 0);
    window_->SetView(Owned<T_View>(view_.get()));
    window_->Open();
    SetWindowPos(window_->GetHwnd(), nullptr, 0, 0, 900, 640, SWP_NOZORDER);
    Process();
    entry_->OnShow();
    Process();
  }
  // The user's edit of the target text: one step that "Rückgängig" takes back, as "Text kopieren"
  // makes one (EditTarget gives the editor a new text, with nothing to undo).
  void UserEditsTarget(const std::string& text) { entry_->targetBox().editor().ReplaceContent(BlockOf(text)); }
  void Process() {
    IDC_LoopControl control{nullptr, false};
    window_->frame().RunLoop(control);
  }
  // Ctrl with a key, each change taken in before the next.
  void CtrlKey(int vk) {
    Headless_Key(VK_CONTROL, TRUE);
    Process();
    Headless_Key(vk, TRUE);
    Process();
    Headless_Key(vk, FALSE);
    Process();
    Headless_Key(VK_CONTROL, FALSE);
    Process();
  }
  void Focus(IDC_TextEditor& editor) {
    editor.SetFocus(true);
    Process();
  }

  T_MainWindow* window_ = nullptr;
};

TEST_F(TextEntryCommandsTest, CtrlKeysInTheFocusedTargetEditorReachTheViewOnceAndNeverAsCharacters) {
  Make();
  OpenInMainWindow();
  EditTarget("Hallo");
  IDC_TextEditor& target = entry_->targetBox().editor();
  Focus(target);
  target.SelectAll();
  entry_->UpdateCommandStates();
  ASSERT_EQ(window_->CommandState(7), 1);
  PutClipboardText("old");
  const int beeps = Headless_BeepCount();
  CtrlKey('C');
  EXPECT_EQ(ClipboardText(), "Hallo");
  EXPECT_EQ(TargetShown(), "Hallo");
  // Paste once: the caret at the end, the clipboard's text comes in a single time.
  PutClipboardText("XY");
  target.SetSelection(5, 0);
  entry_->UpdateCommandStates();
  ASSERT_EQ(window_->CommandState(8), 1);
  CtrlKey('V');
  EXPECT_EQ(TargetShown(), "HalloXY");
  EXPECT_EQ(Headless_BeepCount(), beeps);
}

TEST_F(TextEntryCommandsTest, CopyTakesTheEditorThatHasTheFocusEvenWhenTheOtherWasActive) {
  Make();
  OpenInMainWindow();
  EditTarget("Zieltext");
  IDC_TextEditor& target = entry_->targetBox().editor();
  entry_->sourceBox().editor().SelectAll();
  target.SelectAll();
  Focus(target);
  entry_->UpdateCommandStates();
  ASSERT_EQ(window_->CommandState(7), 1);
  entry_->activeEditor = 1;
  PutClipboardText("old");
  window_->ExecuteCommand(7);
  EXPECT_EQ(entry_->activeEditor, 2);
  EXPECT_EQ(ClipboardText(), "Zieltext");
  // The source editor with the focus: its text.
  Focus(entry_->sourceBox().editor());
  entry_->UpdateCommandStates();
  entry_->activeEditor = 2;
  window_->ExecuteCommand(7);
  EXPECT_EQ(entry_->activeEditor, 1);
  EXPECT_EQ(ClipboardText(), SourceShown());
  // Commands the view does not take.
  EXPECT_FALSE(entry_->OnCommand(11));
  EXPECT_FALSE(entry_->OnCommand(6));
  EXPECT_FALSE(entry_->OnCommand(23));
}

TEST_F(TextEntryCommandsTest, TheCommandStatesFollowTheFocusAndTheEditors) {
  Make();
  const int32_t file = FileWithParts(2);
  OpenInMainWindow();
  entry_->GoToFile(file);
  IDC_TextEditor& source = entry_->sourceBox().editor();
  IDC_TextEditor& target = entry_->targetBox().editor();
  // The source editor: copy with a selection, never cut or paste (read-only).
  Focus(source);
  source.SelectAll();
  PutClipboardText("clip");
  entry_->UpdateCommandStates();
  EXPECT_EQ(entry_->activeEditor, 1);
  EXPECT_EQ(window_->CommandState(7), 1);
  EXPECT_EQ(window_->CommandState(9), 0);
  EXPECT_EQ(window_->CommandState(8), 0);
  EXPECT_EQ(window_->CommandState(14), 0);  // all is selected
  EXPECT_EQ(window_->CommandState(15), 1);
  // The target editor without a selection: paste only.
  Focus(target);
  target.SelectNone();
  entry_->UpdateCommandStates();
  EXPECT_EQ(entry_->activeEditor, 2);
  EXPECT_EQ(window_->CommandState(7), 0);
  EXPECT_EQ(window_->CommandState(9), 0);
  EXPECT_EQ(window_->CommandState(8), 1);
  EXPECT_EQ(window_->CommandState(14), 1);
  EXPECT_EQ(window_->CommandState(15), 0);
  EXPECT_EQ(window_->CommandState(19), 1);
  EXPECT_EQ(window_->CommandState(21), 1);
  // An edit: undo and "Text kopieren" follow the texts.
  EXPECT_EQ(window_->CommandState(12), 0);
  UserEditsTarget(SourceShown());
  entry_->UpdateCommandStates();
  EXPECT_EQ(window_->CommandState(12), entry_->targetDiffersFromPrevious ? 1 : 0);
  EXPECT_FALSE(entry_->targetDiffersFromSource);
  EXPECT_FALSE(entry_->copyButton().IsEnabled());
  UserEditsTarget("anders");
  entry_->UpdateCommandStates();
  EXPECT_TRUE(entry_->targetDiffersFromSource);
  EXPECT_TRUE(entry_->copyButton().IsEnabled());
  EXPECT_EQ(window_->CommandState(12), 1);
  // No editor with the focus: the stored active editor still counts.
  window_->okButton().SetFocus(true);
  Process();
  entry_->UpdateCommandStates();
  EXPECT_EQ(entry_->activeEditor, 2);
  EXPECT_EQ(window_->CommandState(8), 1);
  // Next and previous follow the position.
  entry_->GoToFirst();
  entry_->UpdateCommandStates();
  EXPECT_EQ(window_->CommandState(17), 0);
  EXPECT_EQ(window_->CommandState(16), 1);
  EXPECT_FALSE(entry_->firstButton().IsEnabled());
  entry_->GoToLast();
  entry_->UpdateCommandStates();
  EXPECT_EQ(window_->CommandState(17), 1);
  EXPECT_EQ(window_->CommandState(16), 0);
  EXPECT_FALSE(entry_->nextFileButton().IsEnabled());
  EXPECT_TRUE(entry_->timerRunning());
}

TEST_F(TextEntryCommandsTest, ViewCommandSevenOnlyRefreshesTheStates) {
  Make();
  ShowView();
  const auto before = Position();
  entry_->refreshPending = true;
  EXPECT_TRUE(T_TextEntryView::OnCommand(entry_, 7));
  EXPECT_FALSE(entry_->refreshPending);
  EXPECT_EQ(Position(), before);
  for (int32_t number : {0, 27, -1, 1000}) EXPECT_TRUE(T_TextEntryView::OnCommand(entry_, number)) << number;
  EXPECT_EQ(Position(), before);
  // Editor commands without an active editor do nothing.
  entry_->activeEditor = 0;
  EditTarget("bleibt");
  EXPECT_TRUE(T_TextEntryView::OnCommand(entry_, 15));
  EXPECT_EQ(TargetShown(), "bleibt");
}

// The enabled states of a group's entries, in order.
std::vector<bool> EnableStates(const T_TextEntryMenuGroup& group) {
  std::vector<bool> out;
  for (const auto& entry : group.entries()) out.push_back(entry->IsEnabled());
  return out;
}

TEST_F(TextEntryCommandsTest, TheTargetEditorsMenuHasSixGroupsWithTheirEnableStates) {
  Make();
  ShowView();
  PutClipboardText("clip");
  EditTarget(SourceShown());
  entry_->targetBox().editor().SelectNone();
  entry_->UpdateCommandStates();
  {
    T_TextEntryContextMenu menu(entry_, 2);
    ASSERT_EQ(menu.groups().size(), 6u);
    EXPECT_EQ(menu.separatorCount(), 5u);
    EXPECT_NE(dynamic_cast<T_EditClipboardMenu*>(menu.groups()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<T_EditTargetMenu*>(menu.groups()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<T_SelectionMenu*>(menu.groups()[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<T_SearchMenu*>(menu.groups()[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<T_ReplaceMenu*>(menu.groups()[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<T_PreviewMenu*>(menu.groups()[5].get()), nullptr);
    // Nothing selected, text equal to the source: no cut, copy, "Übernehmen", select none.
    // The fresh language holds the original's text, so nothing is there to undo either.
    EXPECT_EQ(EnableStates(*menu.groups()[1]), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(EnableStates(*menu.groups()[0]), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(EnableStates(*menu.groups()[2]), (std::vector<bool>{true, false}));
    EXPECT_EQ(EnableStates(*menu.groups()[4]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(EnableStates(*menu.groups()[5]), (std::vector<bool>{true}));
    EXPECT_STREQ(menu.groups()[1]->entries()[1]->label().Text(), VEXA_TEXT("Übernehmen"));
    EXPECT_EQ(menu.groups()[1]->entries()[1]->label().image, nullptr);
    EXPECT_EQ(menu.groups()[0]->entries()[0]->label().image, app_->GetCommandImage(9, 1));
  }
  // A different text, all selected.
  UserEditsTarget("anders");
  entry_->targetBox().editor().SelectAll();
  entry_->UpdateCommandStates();
  {
    T_TextEntryContextMenu menu(entry_, 2);
    EXPECT_EQ(EnableStates(*menu.groups()[0]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(EnableStates(*menu.groups()[1]), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(EnableStates(*menu.groups()[2]), (std::vector<bool>{false, true}));
  }
  // The source editor: four groups, three separators, never cut or paste.
  entry_->sourceBox().editor().SelectAll();
  EXPECT_TRUE(entry_->sourceBox().editor().IsReadOnly());
  EXPECT_FALSE(entry_->sourceBox().editor().CanCut());
  T_TextEntryContextMenu source(entry_, 1);
  ASSERT_EQ(source.groups().size(), 4u);
  EXPECT_EQ(source.separatorCount(), 3u);
  EXPECT_EQ(EnableStates(*source.groups()[0]), (std::vector<bool>{false, true, false}));
}

TEST_F(TextEntryCommandsTest, AnEntryChosenInTheTargetMenuRunsItsCommand) {
  Make();
  ShowView();
  const std::string source = SourceShown();
  EditTarget("anders");
  entry_->UpdateCommandStates();
  // The popup's entries are numbered from 3000 in order; separators take a number too.
  // "Übernehmen" is the fifth entry: cut, copy, paste, separator, undo, take over.
  Headless_ScriptMenuChoice(3005);
  entry_->TargetContextMenu();
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  EXPECT_EQ(entry_->activeEditor, 2);
  EXPECT_EQ(TargetShown(), source);
}

TEST_F(TextEntryCommandsTest, TheNumberRequestersCheckTheRange) {
  Make();
  ShowView();
  const int32_t files = int32_t(Files().size());
  struct Row {
    const char* answer;
    bool ok;
    int32_t file;  // -1: unchanged
    int beeps;
  };
  const Row rows[] = {
      {"1", true, 0, 0},
      {"3", true, 2, 0},
      {"0x2", true, 1, 0},
      {"", true, -1, 0},
      {"0", true, -1, 1},
      {"abc", true, -1, 1},
      {"-1", true, -1, 1},
      {"99999999999999999999", true, -1, 1},
      {nullptr, false, -1, 0},  // cancelled
  };
  std::string prompt;
  const std::string maxText = std::to_string(files);
  for (const Row& row : rows) {
    entry_->GoToFile(files - 1);
    UserScript script;
    script.Then([&] {
      T_View* dialog = entry_->OpenDialog();
      ASSERT_NE(dialog, nullptr);
      auto* requester = static_cast<T_InputRequesterBase*>(dialog->GetView());
      prompt = requester->prompt().holder.Text();
      if (row.answer == nullptr) {
        dialog->EndWaitCancel();
        return;
      }
      requester->SetText(row.answer, 0);
      dialog->EndWaitOk();
    });
    const int beeps = Headless_BeepCount();
    EXPECT_EQ(entry_->ChooseFile(), row.ok) << row.answer;
    EXPECT_EQ(Headless_BeepCount() - beeps, row.beeps) << (row.answer ? row.answer : "cancel");
    EXPECT_EQ(Position().first, row.file < 0 ? files - 1 : row.file) << (row.answer ? row.answer : "cancel");
  }
  EXPECT_EQ(prompt, std::string(VEXA_TEXT("Bitte Nummer der zu wählenden Datei eingeben.\nDer Wert muß im Bereich von "
                                          "1 bis ")) +
                        maxText + " liegen.");
  // One more than the files beeps; the last file is taken.
  for (const std::string& answer : {std::to_string(files + 1), maxText}) {
    entry_->GoToFile(0);
    UserScript script;
    script.Then([&] {
      T_View* dialog = entry_->OpenDialog();
      ASSERT_NE(dialog, nullptr);
      dialog->GetView()->SetText(answer.c_str(), 0);
      dialog->EndWaitOk();
    });
    const int beeps = Headless_BeepCount();
    EXPECT_TRUE(entry_->ChooseFile());
    const bool inRange = answer == maxText;
    EXPECT_EQ(Headless_BeepCount() - beeps, inRange ? 0 : 1) << answer;
    EXPECT_EQ(Position().first, inRange ? files - 1 : 0) << answer;
  }
}

TEST_F(TextEntryCommandsTest, ChoosingAPartByNumberDropsThePendingEdit) {
  Make();
  const int32_t file = FileWithParts(4);
  const int32_t parts = PartsOf(file);
  const std::string original = Text(file, 0, "english");
  ShowView();
  entry_->GoToFile(file);
  EditTarget("Pending");
  std::string prompt;
  UserScript script;
  script.Then([&] {
    T_View* dialog = entry_->OpenDialog();
    ASSERT_NE(dialog, nullptr);
    auto* requester = static_cast<T_InputRequesterBase*>(dialog->GetView());
    prompt = requester->prompt().holder.Text();
    requester->SetText("3", 0);
    dialog->EndWaitOk();
  });
  EXPECT_TRUE(T_TextEntryView::OnCommand(entry_, 21));
  EXPECT_EQ(Position(), std::make_pair(file, 2));
  EXPECT_EQ(Text(file, 0, "english"), original);
  EXPECT_EQ(prompt, std::string(VEXA_TEXT("Bitte Nummer des zu wählenden Textteiles eingeben.\nDer Wert muß im "
                                          "Bereich von 1 bis ")) +
                        std::to_string(parts) + " liegen.");
}

}  // namespace

namespace {

TEST_F(TextEntryCommandsTest, TheWindowsTimerKeepsTheCommandStatesAndStopsWithTheView) {
  Make();
  OpenInMainWindow();
  ASSERT_TRUE(entry_->timerRunning());
  IDC_TextEditor& target = entry_->targetBox().editor();
  Focus(target);
  target.SelectAll();
  // No update by hand: the 0.1 s tick of the window's scheduler brings the states.
  window_->EnableCommand(7, false);
  Headless_AdvanceClock(150);
  Process();
  EXPECT_EQ(window_->CommandState(7), 1);
  EXPECT_EQ(entry_->activeEditor, 2);
  target.SelectNone();
  Headless_AdvanceClock(150);
  Process();
  EXPECT_EQ(window_->CommandState(7), 0);
  // A tick inside a command's own modal loop (the number requester) is harmless: the view stands
  // where it stood and the states are those of that moment.
  const auto before = Position();
  UserScript script;
  script.Then([&] {
    Headless_AdvanceClock(150);
    entry_->UpdateCommandStates();
    T_View* dialog = entry_->OpenDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->EndWaitCancel();
  });
  EXPECT_FALSE(entry_->ChooseTextPart());
  EXPECT_EQ(Position(), before);
  // The view goes while its timer is scheduled: later ticks find nothing to call.
  window_->SetView(Owned<T_View>());
  view_.Detach();
  entry_ = nullptr;
  Headless_AdvanceClock(500);
  Process();
  Headless_AdvanceClock(500);
  Process();
}

}  // namespace

namespace {

TEST_F(TextEntryCommandsTest, TheWindowsCtrlKeysDriveTheView) {
  Make();
  const int32_t file = FileWithParts(3);
  OpenInMainWindow();
  entry_->GoToFile(file);
  entry_->GoToPart(1);
  IDC_TextEditor& target = entry_->targetBox().editor();
  Focus(target);
  const std::string loaded = TargetShown();
  const int beeps = Headless_BeepCount();
  // Ctrl+A selects the whole text, "neu" typed over it, Ctrl+Z takes the loaded text back, Ctrl+Right
  // and Ctrl+Left move.
  CtrlKey('A');
  for (char c : std::string("neu")) Headless_Char(static_cast<unsigned char>(c));
  Process();
  ASSERT_EQ(TargetShown(), "neu");
  target.SetSelection(0, 0);
  entry_->UpdateCommandStates();
  CtrlKey('A');
  EXPECT_TRUE(target.IsAllSelected());
  entry_->UpdateCommandStates();
  CtrlKey('Z');
  EXPECT_EQ(TargetShown(), loaded);
  entry_->UpdateCommandStates();
  CtrlKey(VK_RIGHT);
  EXPECT_EQ(Position(), std::make_pair(file, 2));
  entry_->UpdateCommandStates();
  CtrlKey(VK_LEFT);
  EXPECT_EQ(Position(), std::make_pair(file, 1));
  EXPECT_EQ(Headless_BeepCount(), beeps);
  // Ctrl+X in the read-only source editor is a disabled command: a beep, nothing cut.
  Focus(entry_->sourceBox().editor());
  entry_->sourceBox().editor().SelectAll();
  entry_->UpdateCommandStates();
  const std::string source = SourceShown();
  CtrlKey('X');
  EXPECT_EQ(SourceShown(), source);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
}

}  // namespace
