// text_entry_view_test.cpp — the text entry view over the tutorial project: texts by index, the
// typed positions, storing edits and states, the text operations, the layout, files without
// parts, the edits that moves keep or drop, and a refused store (neither text nor chosen state).
#include "views/text_entry_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/text.h"
#include "support/text_entry_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "workflows/texter.h"

namespace {

// The stored texts, also of a gadget whose row is hidden.
std::string ButtonText(IDC_Win32ButtonGuiInterface& button) {
  return button.normalLook.Text() != nullptr ? button.normalLook.Text() : "";
}
std::string ButtonText(IDC_Label& label) { return label.holder.Text() != nullptr ? label.holder.Text() : ""; }

class TextEntryViewTest : public TextEntryTest {};

TEST_F(TextEntryViewTest, ShowsTheFirstPartAndRoundTripsThePartIndex) {
  Make();
  const int32_t file = FileWithParts(6);
  entry_->SetText("", 0);
  entry_->SetText("english", 1);
  entry_->SetText(Files()[size_t(file)].c_str(), 2);
  ShowView();
  EXPECT_EQ(Position(), std::make_pair(file, 0));
  EXPECT_STREQ(entry_->GetText(2), Files()[size_t(file)].c_str());
  EXPECT_STREQ(entry_->GetText(1), "english");
  EXPECT_EQ(SourceShown(), Text(file, 0, ""));
  EXPECT_EQ(TargetShown(), Text(file, 0, "english"));
  EXPECT_EQ(ButtonText(entry_->fileNumberButton()), std::to_string(file + 1));
  EXPECT_EQ(ButtonText(entry_->partCountLabel()), "von " + std::to_string(PartsOf(file)));

  entry_->SetText("4", 3);
  EXPECT_STREQ(entry_->GetText(3), "4");
  EXPECT_EQ(ButtonText(entry_->partNumberButton()), "5");
  EXPECT_EQ(SourceShown(), Text(file, 4, ""));
  // The text read back shows the same part again.
  const std::string back = entry_->GetText(3);
  entry_->SetText("0", 3);
  entry_->SetText(back.c_str(), 3);
  EXPECT_EQ(Position(), std::make_pair(file, 4));
}

TEST_F(TextEntryViewTest, TheTypedPositionSyntax) {
  Make();
  const int32_t file = FileWithParts(6);
  const int32_t parts = PartsOf(file);
  const int32_t files = int32_t(Files().size());
  int32_t lastFile = files - 1;
  while (lastFile > 0 && PartsOf(lastFile) == 0) --lastFile;
  struct Row {
    const char* text;
    int32_t file;  // -1: where it started
    int32_t part;
  };
  const Row rows[] = {
      {"  3", -1, 3},
      {"\t2", -1, 2},
      {"0x3", -1, 3},
      {"04", -1, 4},
      {"99999999", -1, parts - 1},
      {"99999999999999999999", -1, parts - 1},
      {"0", -1, 0},
      {"0xFFFFFFFF", -1, parts - 1},
      {"12abc", -1, parts - 1 < 12 ? parts - 1 : 12},
      {"abc", -1, 1},
      {"", -1, 1},
      {"*", -1, 1},
      {" >", -1, 1},
      {">", -1, 2},
      {"<", -1, 0},
      {"|<", 0, 0},
      {">|", lastFile, PartsOf(lastFile) - 1},
      {">>", file + 1, 0},
  };
  ShowView();
  for (const Row& row : rows) {
    entry_->GoToFile(file);
    entry_->GoToPart(1);
    ASSERT_EQ(Position(), std::make_pair(file, 1));
    entry_->SetText(row.text, 3);
    EXPECT_EQ(Position(), std::make_pair(row.file < 0 ? file : row.file, row.part)) << "'" << row.text << "'";
  }
  // "<<" from a later file goes to the first part of the file before it.
  entry_->GoToFile(file + 1);
  entry_->GoToPart(1);
  entry_->SetText("<<", 3);
  EXPECT_EQ(Position(), std::make_pair(file, 0));
  // A null text does nothing either.
  entry_->GoTo(nullptr);
  EXPECT_EQ(Position(), std::make_pair(file, 0));
}

TEST_F(TextEntryViewTest, AnEditedUntouchedPartBecomesInWorkAndADonePartStaysDone) {
  Make();
  const int32_t file = FileWithParts(3);
  Translate(file, 1, "english", "Done before", kConditionDone);
  app_->SetModified(false);
  ShowView();
  entry_->GoToFile(file);
  ASSERT_EQ(State(file, 0, "english"), kConditionUntouched);
  EditTarget("Welcome");
  EXPECT_EQ(entry_->stateList().Selected(), kConditionUntouched);
  T_TextEntryView::OnCommand(entry_, 2);
  EXPECT_EQ(Text(file, 0, "english"), "Welcome");
  EXPECT_EQ(State(file, 0, "english"), kConditionInWork);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Position(), std::make_pair(file, 1));
  EXPECT_EQ(TargetShown(), "Done before");
  EXPECT_EQ(entry_->stateList().Selected(), kConditionDone);
  EditTarget("Done again");
  entry_->NextPart();
  EXPECT_EQ(Text(file, 1, "english"), "Done again");
  EXPECT_EQ(State(file, 1, "english"), kConditionDone);
  bool traced = false;
  for (const std::string& line : Lines("main")) {
    traced |= line.find("EditText: Part 2 - file " + Files()[size_t(file)] + " [english] \n") != std::string::npos;
  }
  EXPECT_TRUE(traced);
}

TEST_F(TextEntryViewTest, AChangedStateAloneIsStored) {
  Make();
  const int32_t file = FileWithParts(2);
  const std::string before = Text(file, 0, "english");
  app_->SetModified(false);
  ShowView();
  entry_->GoToFile(file);
  entry_->stateList().Select(kConditionDone);
  entry_->NextPart();
  EXPECT_EQ(State(file, 0, "english"), kConditionDone);
  EXPECT_EQ(Text(file, 0, "english"), before);
  EXPECT_TRUE(app_->IsModified());
  // Nothing changed: nothing is stored and the project stays as it is.
  app_->SetModified(false);
  entry_->PrevPart();
  entry_->NextPart();
  EXPECT_FALSE(app_->IsModified());
}

TEST_F(TextEntryViewTest, AProjectWithOnlyTheOriginalLanguageShowsTheSourceAlone) {
  Make(false);
  app_->SetModified(false);
  ShowView();
  EXPECT_TRUE(entry_->noDestination);
  EXPECT_EQ(SourceShown(), Text(0, 0, ""));
  EXPECT_TRUE(Visible(entry_->editorsGroup(), &entry_->sourceBox()));
  EXPECT_FALSE(Visible(entry_->editorsGroup(), &entry_->targetBox()));
  EXPECT_TRUE(Visible(entry_->editorsGroup(), &entry_->messageLabel()));
  EXPECT_STREQ(entry_->messageLabel().holder.Text(), "Keine Zielsprache definiert");
  EXPECT_STREQ(entry_->GetText(1), entry_->GetText(0));
  EXPECT_EQ(entry_->activeEditor, 2);
  EXPECT_EQ(entry_->searchEditor, 2);
  // A target language cannot be chosen, and storing does nothing.
  entry_->SetText("english", 1);
  entry_->NextPart();
  EXPECT_FALSE(app_->IsModified());
}

// "Text kopieren" and "Löschen" are edits like typed ones: "Rückgängig" takes back one edit at a
// time, and with Shift held makes the latest undone one again; the stored translation follows.
TEST_F(TextEntryViewTest, CopyTheSourceThenUndoAndRedoOneEditAtATime) {
  Make();
  const int32_t file = FileWithParts(2);
  Translate(file, 0, "english", "Old translation", kConditionInWork);
  ShowView();
  entry_->GoToFile(file);
  const std::string source = SourceShown();
  ASSERT_NE(source, "Old translation");
  const auto expectShown = [&](const std::string& text) {
    EXPECT_EQ(TargetShown(), text);
    EXPECT_EQ(Text(file, 0, "english"), text);
  };
  T_TextEntryView::OnCommand(entry_, 8);  // Text kopieren
  expectShown(source);
  T_TextEntryView::OnCommand(entry_, 10);  // Löschen
  expectShown("");
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown(source);
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown("Old translation");
  // Nothing older to take back: the text stays, a beep says so.
  int beeps = Headless_BeepCount();
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown("Old translation");
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  // Shift with "Rückgängig" (Shift+Ctrl+Z) makes the undone edits again, in their order.
  Headless_Key(VK_SHIFT, TRUE);
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown(source);
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown("");
  beeps = Headless_BeepCount();
  T_TextEntryView::OnCommand(entry_, 9);
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  Headless_Key(VK_SHIFT, FALSE);
  expectShown("");
  // A new edit after an undo forgets the undone ones.
  T_TextEntryView::OnCommand(entry_, 9);
  expectShown(source);
  T_TextEntryView::OnCommand(entry_, 10);
  expectShown("");
  Headless_Key(VK_SHIFT, TRUE);
  T_TextEntryView::OnCommand(entry_, 9);
  Headless_Key(VK_SHIFT, FALSE);
  expectShown("");
}

TEST_F(TextEntryViewTest, TheSideBySideLayoutSetting) {
  Make();
  app_->WriteSetting("edittext", "hrzlayout", "1", kScopeBoth);
  MakeView();
  ShowView();
  EXPECT_TRUE(entry_->layoutBox().IsChecked());
  EXPECT_FALSE(entry_->editorsGroup().layout().column);
  IDC_LayoutEntry* source = entry_->editorsGroup().layout().Find(&entry_->sourceBox());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->margins.left + source->margins.right + source->margins.top + source->margins.bottom, 0);
  IDC_LayoutEntry* message = entry_->editorsGroup().layout().Find(&entry_->messageLabel());
  EXPECT_EQ(message->margins.left, 12);
  EXPECT_EQ(message->margins.right, 12);
  // The check box toggles to the stacked layout and stores it.
  entry_->layoutBox().SetChecked(false);
  T_TextEntryView::OnCommand(entry_, 14);
  char value[16] = {};
  ASSERT_TRUE(app_->ReadSetting("edittext", "hrzlayout", value, int32_t(sizeof value), "", kScopeBoth));
  EXPECT_STREQ(value, "0");
  EXPECT_TRUE(entry_->editorsGroup().layout().column);
  EXPECT_EQ(source->margins.top, 0);
  EXPECT_EQ(source->margins.bottom, 4);
  EXPECT_EQ(message->margins.top, 12);
  EXPECT_EQ(message->margins.bottom, 12);
  // A stored value of anything else counts as the column.
  app_->WriteSetting("edittext", "hrzlayout", "x1", kScopeBoth);
  EXPECT_FALSE(entry_->ReadLayoutSetting());
}

TEST_F(TextEntryViewTest, AFileWithoutPartsShowsNoTexts) {
  WriteFile("site/a.html", "<html><body><p>Eins</p><p>Zwei</p></body></html>");
  WriteFile("site/b.html", "<html><body></body></html>");
  WriteFile("site/c.html", "<html><body><p>Drei</p></body></html>");
  ASSERT_EQ(ScanFolder("site"), 3);
  AddLanguages({"english"});
  MakeView();
  ShowView();
  EXPECT_EQ(SourceShown(), "Eins");
  entry_->NextFile();
  EXPECT_EQ(Position().first, 1);
  EXPECT_EQ(ButtonText(entry_->partNumberButton()), "--");
  EXPECT_FALSE(entry_->partNumberButton().IsEnabled());
  EXPECT_TRUE(Visible(entry_->editorsGroup(), &entry_->messageLabel()));
  EXPECT_STREQ(entry_->messageLabel().holder.Text(), "Beinhaltet keine Texte");
  EXPECT_FALSE(Visible(entry_->editorsGroup(), &entry_->sourceBox()));
  EXPECT_FALSE(Visible(entry_->editorsGroup(), &entry_->targetBox()));
  EXPECT_STREQ(entry_->GetText(3), "");
  // Nothing to store, and the next part of the project lies in the next file.
  entry_->EditText();
  entry_->NextFile();
  EXPECT_EQ(SourceShown(), "Drei");
  EXPECT_FALSE(Visible(entry_->editorsGroup(), &entry_->messageLabel()));
}

TEST_F(TextEntryViewTest, MovesThatDropAPendingEditAndMovesThatStoreIt) {
  Make();
  const int32_t file = FileWithParts(4);
  const std::string original = Text(file, 0, "english");
  const int32_t otherFile = file + 1 < int32_t(Files().size()) ? file + 1 : file - 1;
  struct Row {
    const char* name;
    std::function<void()> move;
    bool stored;
  };
  const Row rows[] = {
      {"numeric GoTo", [this] { entry_->SetText("2", 3); }, false},
      {"file list", [this, otherFile] { ASSERT_TRUE(ChooseEntry(entry_->fileList(), otherFile)); }, false},
      {"target language", [this] { entry_->SetText("english", 1); }, false},
      {"next button", [this] { T_TextEntryView::OnCommand(entry_, 2); }, true},
      {"movement text", [this] { entry_->SetText(">", 3); }, true},
      {"next command", [this] { EXPECT_TRUE(entry_->OnCommand(16)); }, true},
      {"refresh", [this] { entry_->Refresh(); }, true},
  };
  ShowView();
  for (const Row& row : rows) {
    Translate(file, 0, "english", original, kConditionUntouched);
    entry_->GoToFile(file);
    entry_->GoToPart(0);
    EditTarget("Pending edit");
    row.move();
    EXPECT_EQ(Text(file, 0, "english"), row.stored ? "Pending edit" : original) << row.name;
  }
}

TEST_F(TextEntryViewTest, ARefusedStoreKeepsTheEditForTheNextTryAndAMoveDropsIt) {
  Make();
  const int32_t file = FileWithParts(3);
  const std::string original = Text(file, 0, "english");
  RefusingTexter refusing;
  MakeView();  // the view's texter comes from the refusing engine
  ShowView();
  entry_->GoToFile(file);
  app_->SetModified(false);
  refusing.Refuse(true);
  UserScript script;
  EditTarget("Refused text");
  ClearLines();
  entry_->Refresh();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0], "Text konnte nicht gespeichert werden.\n\"" + Files()[size_t(file)] + "\"");
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(PlainText(entry_->storedText()), original);
  EXPECT_EQ(TargetShown(), "Refused text");
  EXPECT_EQ(State(file, 0, "english"), kConditionUntouched);
  EXPECT_EQ(entry_->stateList().Selected(), kConditionUntouched);
  bool traced = false;
  for (const std::string& line : Lines("main")) traced |= line.find("***ERROR***") != std::string::npos;
  EXPECT_TRUE(traced);
  // Refresh again: one more try, one more message.
  entry_->Refresh();
  EXPECT_EQ(script.boxes().size(), 2u);
  // Accepted again: the kept edit is stored by the next store.
  refusing.Refuse(false);
  entry_->Refresh();
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(Text(file, 0, "english"), "Refused text");
  EXPECT_TRUE(app_->IsModified());
  // Refused before a move: the message, then the next part is loaded and the edit is gone.
  refusing.Refuse(true);
  EditTarget("Lost text");
  entry_->NextPart();
  EXPECT_EQ(script.boxes().size(), 3u);
  EXPECT_EQ(Position(), std::make_pair(file, 1));
  refusing.Refuse(false);
  EXPECT_EQ(Text(file, 0, "english"), "Refused text");
  entry_->PrevPart();
  EXPECT_EQ(TargetShown(), "Refused text");
}

}  // namespace

namespace {

TEST_F(TextEntryViewTest, PicturesOfBothLayouts) {
  Make();
  const int32_t file = FileWithParts(3);
  Translate(file, 1, "english", "Welcome to the bicycle shop", kConditionInWork);
  ShowView();
  SetWindowPos(host()->GetHwnd(), nullptr, 0, 0, 760, 520, SWP_NOZORDER);
  entry_->GoToFile(file);
  entry_->GoToPart(1);
  entry_->UpdateCommandStates();
  Pump();
  // Both editors laid out, the source above the target.
  RECT source{};
  RECT target{};
  GetWindowRect(entry_->sourceBox().editor().GetHwnd(), &source);
  GetWindowRect(entry_->targetBox().editor().GetHwnd(), &target);
  EXPECT_LT(source.bottom, target.top);
  EXPECT_GT(source.bottom - source.top, 20);
  WritePicture("text_entry_view");
  entry_->layoutBox().SetChecked(true);
  T_TextEntryView::OnCommand(entry_, 14);
  Pump();
  GetWindowRect(entry_->sourceBox().editor().GetHwnd(), &source);
  GetWindowRect(entry_->targetBox().editor().GetHwnd(), &target);
  EXPECT_LE(source.right, target.left);
  // The editors flush their drawing from the window's timer, which the test window lacks.
  for (T_TextEditBox* box : {&entry_->sourceBox(), &entry_->targetBox()}) {
    box->editor().SyncCanvas(true);
    box->editor().Flush();
  }
  WritePicture("text_entry_view_row");
}

}  // namespace

namespace {

TEST_F(TextEntryViewTest, HiddenFilesAreNeitherListedNorVisited) {
  MakeTutorialProject();
  AddLanguages({"english"});
  const std::vector<std::string> files = Files();
  ASSERT_GE(files.size(), 3u);
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.BeginAt(1));
    ASSERT_TRUE(list.SetHideState(true));
  }
  MakeView();
  ShowView();
  std::vector<std::string> listed;
  for (const EntrySeen& entry : Entries(entry_->fileList())) listed.push_back(entry.text);
  std::vector<std::string> expected = files;
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(listed, expected);
  entry_->NextFile();
  EXPECT_STREQ(entry_->GetText(2), files[2].c_str());
  EXPECT_EQ(ButtonText(entry_->fileNumberButton()), "2");
  EXPECT_EQ(ButtonText(entry_->fileCountLabel()), "von " + std::to_string(files.size() - 1));
  // Selecting the hidden file by name takes the first listed one.
  entry_->SetText(files[1].c_str(), 2);
  EXPECT_STREQ(entry_->GetText(2), files[0].c_str());
}

TEST_F(TextEntryViewTest, WithoutAProjectTheViewShowsNothingToEdit) {
  MakeView();
  ShowView();
  const std::vector<EntrySeen> entries = Entries(entry_->fileList());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "keine Dateien aktivierbar");
  EXPECT_FALSE(entry_->fileList().IsEnabled());
  EXPECT_TRUE(entry_->noDestination);
  EXPECT_STREQ(entry_->messageLabel().holder.Text(), "Beinhaltet keine Texte");
  EXPECT_EQ(entry_->GetText(2), nullptr);
  EXPECT_STREQ(entry_->GetText(3), "");
  for (const char* text : {">", "<", ">>", "<<", "|<", ">|", "5"}) entry_->SetText(text, 3);
  entry_->SetText("a.html", 2);
  for (int32_t number = 1; number <= 21; ++number) {
    if (number == 20 || number == 21) continue;  // the requesters wait for the user
    EXPECT_TRUE(T_TextEntryView::OnCommand(entry_, number)) << number;
  }
  entry_->UpdateCommandStates();
  EXPECT_FALSE(app_->IsModified());
}

}  // namespace

namespace {

TEST_F(TextEntryViewTest, TheBoxesLanguageChoosersReloadTheirTexts) {
  MakeTutorialProject();
  AddLanguages({"english", "francais"});
  const int32_t file = FileWithParts(2);
  Translate(file, 0, "english", "One", kConditionInWork);
  Translate(file, 0, "francais", "Un", kConditionDone);
  MakeView();
  ShowView();
  entry_->SetText("english", 1);
  entry_->GoToFile(file);
  EXPECT_EQ(TargetShown(), "One");
  // The target list leaves the original out; the source list marks it.
  EXPECT_EQ(Entries(entry_->targetBox().chooser()).size(), 2u);
  EXPECT_EQ(Entries(entry_->sourceBox().chooser()).size(), 3u);
  // Another target language chosen by the user: the edit is dropped, the state list follows.
  EditTarget("Pending");
  entry_->speculationState = 1;
  ASSERT_TRUE(ChooseEntry(entry_->targetBox().chooser(), 2));
  EXPECT_STREQ(entry_->GetText(1), "francais");
  EXPECT_EQ(TargetShown(), "Un");
  EXPECT_EQ(entry_->stateList().Selected(), kConditionDone);
  EXPECT_EQ(entry_->speculationState, 0);
  EXPECT_EQ(Text(file, 0, "english"), "One");
  // The source list shows a translation as the source.
  ASSERT_TRUE(ChooseEntry(entry_->sourceBox().chooser(), 1));
  EXPECT_STREQ(entry_->GetText(0), "english");
  EXPECT_EQ(SourceShown(), "One");
}

}  // namespace

namespace {

// The translator types a text, chooses a state and goes on with the next-part button while the
// texter refuses or accepts the store; the project is read back afterwards.
TEST_F(TextEntryViewTest, ARefusedTextStoresNeitherTextNorChosenState) {
  struct Row {
    const char* name;
    bool refuse;
    int32_t stateBefore;  // with the text "Alt", or untranslated as the language came
    int32_t chosen;       // -1: the translator leaves the list alone
    const char* text;     // stored afterwards; null: the text as it was
    int32_t state;        // stored afterwards
    bool modified;
  };
  const Row rows[] = {
      {"refused, untranslated, chosen done", true, kConditionUntouched, kConditionDone, nullptr, kConditionUntouched,
       false},
      {"refused, in work, chosen done", true, kConditionInWork, kConditionDone, nullptr, kConditionInWork, false},
      {"refused, done, chosen in work", true, kConditionDone, kConditionInWork, nullptr, kConditionDone, false},
      {"refused, untranslated, no choice", true, kConditionUntouched, -1, nullptr, kConditionUntouched, false},
      {"stored, untranslated, chosen done", false, kConditionUntouched, kConditionDone, "Start", kConditionDone, true},
      {"stored, in work, chosen imported", false, kConditionInWork, kConditionImported, "Start", kConditionImported,
       true},
      {"stored, untranslated, no choice", false, kConditionUntouched, -1, "Start", kConditionInWork, true},
  };
  WriteFile("r/a.html", "<html><body><p>Home</p><p>Kontakt</p></body></html>\n");
  ASSERT_EQ(ScanFolder("r"), 1);
  AddLanguages({"english"});
  const std::string untranslated = Text(0, 0, "english");
  RefusingTexter refusing;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.stateBefore == kConditionUntouched) {
      Translate(0, 0, "english", untranslated, kConditionUntouched);
    } else {
      Translate(0, 0, "english", "Alt", row.stateBefore);
    }
    const std::string before = Text(0, 0, "english");
    MakeView();  // the view's texter comes from the refusing engine
    ShowView();
    app_->SetModified(false);
    UserScript script;
    refusing.Refuse(row.refuse);
    TypeOverTarget("Start");
    EXPECT_EQ(TargetShown(), "Start");
    if (row.chosen >= 0) {
      ASSERT_TRUE(ChooseEntry(entry_->stateList(), row.chosen));
    }
    Tick();
    Click(entry_->nextPartButton());
    refusing.Refuse(false);
    EXPECT_EQ(script.boxes().size(), row.refuse ? 1u : 0u);
    EXPECT_EQ(Position(), std::make_pair(0, 1));
    EXPECT_EQ(Text(0, 0, "english"), row.text != nullptr ? row.text : before);
    EXPECT_EQ(State(0, 0, "english"), row.state);
    EXPECT_EQ(app_->IsModified(), row.modified);
    // Back on the part, the view shows what the project holds.
    Click(entry_->prevPartButton());
    EXPECT_EQ(TargetShown(), row.text != nullptr ? row.text : before);
    EXPECT_EQ(entry_->stateList().Selected(), row.state);
    Hide(view_.get());
    shown_ = false;
    view_.Reset();
    entry_ = nullptr;
  }
}

// Without a move the kept edit and the chosen state wait together for the next store.
TEST_F(TextEntryViewTest, AfterARefusedStoreTheTextAndTheChosenStateAreStoredTogether) {
  WriteFile("r/a.html", "<html><body><p>Home</p><p>Kontakt</p></body></html>\n");
  ASSERT_EQ(ScanFolder("r"), 1);
  AddLanguages({"english"});
  const std::string untranslated = Text(0, 0, "english");
  RefusingTexter refusing;
  MakeView();
  ShowView();
  app_->SetModified(false);
  UserScript script;
  refusing.Refuse(true);
  TypeOverTarget("Start");
  ASSERT_TRUE(ChooseEntry(entry_->stateList(), kConditionDone));
  entry_->Refresh();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(Text(0, 0, "english"), untranslated);
  EXPECT_EQ(State(0, 0, "english"), kConditionUntouched);
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(TargetShown(), "Start");
  EXPECT_EQ(entry_->stateList().Selected(), kConditionDone);
  refusing.Refuse(false);
  Tick();
  Click(entry_->nextPartButton());
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(Text(0, 0, "english"), "Start");
  EXPECT_EQ(State(0, 0, "english"), kConditionDone);
  EXPECT_TRUE(app_->IsModified());
}

}  // namespace
