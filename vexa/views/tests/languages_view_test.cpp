// languages_view_test.cpp — the languages page: listing, the add, edit and remove dialogs, the
// checks of the input and the buttons.
#include "views/languages_view.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/text.h"
#include "support/views_fixture.h"
#include "win32/dialogs.h"
#include "win32/user.h"
#include "workflows/languages.h"

namespace {

// Drives the languages page through its buttons, where OnButton(1) adds, OnButton(2) edits and
// OnButton(3) removes a language. A button call waits inside its dialog or message box, so a test
// first queues the answers in a UserScript and only then presses the button. Afterwards it
// compares the boxes the script collected, the texts the dialog opened with, the list of the page
// and the language table read anew from the application.
class LanguagesViewTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    view_ = app_->CreateLanguagesView();
    ASSERT_TRUE(view_);
    languages_ = static_cast<T_LanguagesView*>(view_.get());
  }
  // The view was made by app_, which the base fixture holds, so it is released before the base
  // TearDown runs. languages_ points into the same view without owning it and must not be used
  // after the reset.
  void TearDown() override {
    view_.Reset();
    ViewsTest::TearDown();
  }

  // The next dialog gets these texts and the answer OK (or cancel).
  void AnswerDialog(UserScript& script, const char* name, const char* code, bool ok = true) {
    // This only queues the step; it runs later, while OnButton waits in its dialog. The pointers
    // are captured as they are, so the strings behind name and code must live until that call
    // returns.
    script.Then([this, name, code, ok] {
      T_View* dialog = languages_->OpenDialog();
      ASSERT_NE(dialog, nullptr);
      T_View* page = dialog->GetView();
      ASSERT_NE(page, nullptr);
      // Recorded before anything is changed, as name, bar and code: text 0 is the name and text 10
      // the code. Editing a language Englisch with code 0 therefore leaves "Englisch|0".
      dialogSeen_.push_back(std::string(page->GetText(0)) + "|" + page->GetText(10));
      // A null argument leaves the field as the dialog opened it, which is how a test keeps a
      // stored code.
      if (name != nullptr) page->SetText(name, 0);
      if (code != nullptr) page->SetText(code, 10);
      if (ok) {
        dialog->EndWaitOk();
      } else {
        dialog->EndWaitCancel();
      }
    });
  }
  // The id is formed by the application from the name, as the page needs it too, and is copied
  // into the returned string before the local buffer ends.
  std::string Id(const char* name) {
    char buffer[128];
    return app_->Language2ID(name, buffer, int32_t(sizeof buffer));
  }
  // Builds a new table on each call, so the stored state is read and not what the view shows.
  // FindId reports an unknown id with an index that is not below Count; that becomes -1, which
  // cannot be mistaken for the valid code 0.
  int32_t CodeOf(const std::string& id) {
    T_LanguageTable table(app_.get());
    const int32_t index = table.FindId(id.c_str());
    return index < table.Count() ? table[index].code : -1;
  }
  // An unknown id gives an empty name. The text is copied into the returned string while the table
  // still exists.
  std::string NameOf(const std::string& id) {
    T_LanguageTable table(app_.get());
    const int32_t index = table.FindId(id.c_str());
    return index < table.Count() ? table[index].name.text() : "";
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const EntrySeen& entry : Entries(languages_->list())) out.push_back(entry.text);
    return out;
  }
  // Takes the id and not the text shown: after a rename to "English (UK)" the entry is still
  // selected with "Englisch".
  void SelectListed(const std::string& id) { languages_->list().SelectId(id.c_str()); }

  Owned<T_View> view_;
  T_LanguagesView* languages_ = nullptr;
  std::vector<std::string> dialogSeen_;
};

TEST_F(LanguagesViewTest, ShowsTheOriginalAndListsOnlyTheDestinations) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  Show(view_.get());
  EXPECT_STREQ(languages_->originalLabel().holder.Text(), "Deutsch");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Englisch", "Italiano"}));
  // Buttons: edit and remove only with a selection.
  EXPECT_TRUE(IsWindowEnabled(languages_->addButton().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(languages_->editButton().GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(languages_->removeButton().GetHwnd()));
  SelectListed("Italiano");
  // The selection was set by code and not by a click, so the test asks for the button update
  // itself before it looks at them.
  languages_->UpdateButtons();
  EXPECT_TRUE(IsWindowEnabled(languages_->editButton().GetHwnd()));
  EXPECT_TRUE(IsWindowEnabled(languages_->removeButton().GetHwnd()));
  EXPECT_STREQ(languages_->list().SelectedId(), "Italiano");
  EXPECT_EQ(view_->GetText(0), nullptr);
  WritePicture("languages_view");
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, AddsATrimmedNameWithTheChosenCode) {
  MakeTutorialProject();
  Show(view_.get());
  UserScript script;
  // Blanks, a tab and the byte A0, the no-break space of Windows-1252, surround the name, and all
  // of them have to go before the id is formed.
  AnswerDialog(script, " \t Englisch\xA0 ", "44");
  languages_->OnButton(1);
  EXPECT_TRUE(script.boxes().empty());
  const std::string id = Id("Englisch");
  EXPECT_TRUE(app_->HasLanguage(id.c_str()));
  // Two languages are the original and the new one; the list further down has one entry because it
  // leaves the original out.
  EXPECT_EQ(app_->NumLanguages(), 2);
  EXPECT_EQ(CodeOf(id), 44);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_EQ(dialogSeen_, (std::vector<std::string>{"|0"}));  // a new dialog starts empty, code 0
  bool traced = false;
  for (const std::string& line : Lines("main")) traced |= line.find("Append Language: Name=Englisch") != std::string::npos;
  EXPECT_TRUE(traced);
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, RefusesBadNamesAndDuplicates) {
  MakeTutorialProject();
  const std::string english = Id("Englisch");
  AddLanguages({english.c_str()});
  Show(view_.get());
  const std::string tooLong(200, 'x');
  struct Row {
    std::string name;
    const char* message;  // null: nothing is shown
  };
  // All rows run against the same project. Input that is blank after trimming is dropped silently,
  // " E " shrinks to one character and is refused, 200 characters are too many, and "  Englisch "
  // shows that trimming comes before the search for duplicates.
  const std::vector<Row> rows = {
      {"", nullptr},
      {"   ", nullptr},
      {" E ", VEXA_TEXT("Ungültige Eingabe.")},
      {tooLong, VEXA_TEXT("Ungültige Eingabe.")},
      {"  Englisch ", "Sprache Englisch existiert bereits."},
  };
  for (const Row& row : rows) {
    // A new script for each row keeps the box count to that row alone.
    UserScript script;
    AnswerDialog(script, row.name.c_str(), "49");
    languages_->OnButton(1);
    if (row.message == nullptr) {
      EXPECT_TRUE(script.boxes().empty()) << row.name;
    } else {
      ASSERT_EQ(script.boxes().size(), 1u) << row.name;
      EXPECT_EQ(script.boxes()[0], row.message) << row.name;
    }
    EXPECT_EQ(app_->NumLanguages(), 2) << row.name;
  }
  EXPECT_EQ(CodeOf(english), 0);  // the existing language's code is untouched
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, CancelAddsNothing) {
  MakeTutorialProject();
  Show(view_.get());
  UserScript script;
  // Both fields get valid input, so only the cancel answer can keep the language out.
  AnswerDialog(script, "Englisch", "44", false);
  languages_->OnButton(1);
  EXPECT_EQ(app_->NumLanguages(), 1);
  EXPECT_TRUE(script.boxes().empty());
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, AFailedAppendIsReportedAndWritesNoCode) {
  // Without a project the application object cannot append.
  Show(view_.get());
  UserScript script;
  AnswerDialog(script, "Englisch", "44");
  languages_->OnButton(1);
  ASSERT_EQ(script.boxes().size(), 1u);
  const std::string& text = script.boxes()[0];
  EXPECT_NE(text.find(":\n\n\"Englisch\""), std::string::npos) << text;
  // -1 is the count without a project, as distinct from a project that has languages.
  EXPECT_EQ(app_->NumLanguages(), -1);
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, EditingChangesNameAndCodeAndKeepsTheId) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  Show(view_.get());
  SelectListed("Englisch");
  UserScript script;
  // The new name is trimmed and stored, but the id stays "Englisch"; the lookups below therefore
  // go on using the old id.
  AnswerDialog(script, "  English (UK) ", "44");
  languages_->OnButton(2);
  EXPECT_EQ(dialogSeen_, (std::vector<std::string>{"Englisch|0"}));
  EXPECT_TRUE(app_->HasLanguage("Englisch"));
  EXPECT_EQ(NameOf("Englisch"), "English (UK)");
  EXPECT_EQ(CodeOf("Englisch"), 44);
  EXPECT_EQ(CodeOf("Italiano"), 0);
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"English (UK)", "Italiano"}));
  // Editing again shows the stored name and code; one character is refused.
  SelectListed("Englisch");
  UserScript again;
  // The refusal covers the whole input: with the name turned down, code 39 is not stored either
  // and 44 remains.
  AnswerDialog(again, "E", "39");
  languages_->OnButton(2);
  EXPECT_EQ(dialogSeen_.back(), "English (UK)|44");
  ASSERT_EQ(again.boxes().size(), 1u);
  EXPECT_EQ(again.boxes()[0], VEXA_TEXT("Ungültige Eingabe."));
  EXPECT_EQ(NameOf("Englisch"), "English (UK)");
  EXPECT_EQ(CodeOf("Englisch"), 44);
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, AStoredCodeTheChooserDoesNotListIsKept) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  {
    // Code 61 is written through the iterator because the chooser has no entry for it. The block
    // ends the iterator before the view is shown and edits the same language.
    T_LanguageIterator languages;
    languages.Open(app_.get(), T_LanguageIterator::kModifier);
    ASSERT_TRUE(languages.FindId("Englisch"));
    ASSERT_TRUE(languages.WriteLanguageCode(61));
  }
  Show(view_.get());
  SelectListed("Englisch");
  UserScript script;
  // The null code leaves text 10 alone, so 61 has to pass through the dialog and back although the
  // chooser cannot select it.
  AnswerDialog(script, "Englisch (AU)", nullptr);
  languages_->OnButton(2);
  EXPECT_EQ(dialogSeen_, (std::vector<std::string>{"Englisch|61"}));
  EXPECT_EQ(CodeOf("Englisch"), 61);
  EXPECT_EQ(NameOf("Englisch"), "Englisch (AU)");
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, RemovingAsksFirst) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  Show(view_.get());
  SelectListed("Englisch");
  {
    UserScript script;
    // The answer is queued before the button is pressed, since the question is asked inside
    // OnButton.
    script.AnswerBox(IDCANCEL);
    languages_->OnButton(3);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0], VEXA_TEXT("Soll die Sprache Englisch wirklich gelöscht werden?"));
    EXPECT_TRUE(app_->HasLanguage("Englisch"));
  }
  SelectListed("Englisch");
  {
    UserScript script;
    script.AnswerBox(IDOK);
    languages_->OnButton(3);
    EXPECT_FALSE(app_->HasLanguage("Englisch"));
    EXPECT_TRUE(app_->HasLanguage("Italiano"));
  }
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Italiano"}));
  // Removing the selected language leaves no selection behind, so the button is disabled although
  // Italiano is still listed.
  EXPECT_FALSE(IsWindowEnabled(languages_->removeButton().GetHwnd()));
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, EditAndRemoveDoNothingWithoutSelection) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  Show(view_.get());
  UserScript script;
  AnswerDialog(script, "anders", "44");
  languages_->OnButton(2);
  languages_->OnButton(3);
  EXPECT_EQ(script.pendingSteps(), 1u);  // no dialog came up
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_TRUE(app_->HasLanguage("Englisch"));
  EXPECT_EQ(NameOf("Englisch"), "Englisch");
  Hide(view_.get());
}

TEST_F(LanguagesViewTest, RequesterTextsAndCodes) {
  // The requester page is used here without a dialog around it. Name and code can be read back as
  // texts 0 and 10, while texts 1 and 2 can be set but read as empty; text 1 ends up in the
  // heading.
  Owned<T_View> page = T_LanguageRequester::Create(app_.get());
  auto* requester = static_cast<T_LanguageRequester*>(page.get());
  page->SetText("Neue Sprache", 1);
  page->SetText("Bitte eingeben.", 2);
  page->SetText("Dansk", 0);
  EXPECT_STREQ(page->GetText(0), "Dansk");
  EXPECT_STREQ(page->GetText(1), "");
  EXPECT_STREQ(page->GetText(2), "");
  EXPECT_STREQ(page->GetText(3), "");
  page->SetText("45", 10);
  EXPECT_STREQ(page->GetText(10), "45");
  EXPECT_EQ(requester->codePage().codes().SelectedCode(), 45);
  // Text that is no number selects code 0 and does not keep the 45 set before.
  page->SetText("kein Code", 10);
  EXPECT_STREQ(page->GetText(10), "0");
  EXPECT_STREQ(requester->codePage().heading().holder.Text(), "Neue Sprache");
}

TEST_F(LanguagesViewTest, TrimmedStringTable) {
  // Only the ends are trimmed, so the blank inside "a b" stays. Input made of separators alone
  // gives an empty string, and so does null.
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"  a b  ", "a b"}, {"\t\n\v\f\r x\xA0", "x"}, {"", ""}, {"   ", ""}, {"\xA0\xA0", ""}, {"y", "y"}};
  for (const auto& row : rows) EXPECT_STREQ(TrimmedString(row.in).text(), row.out) << row.in;
  EXPECT_STREQ(TrimmedString(nullptr).text(), "");
}

TEST_F(LanguagesViewTest, LanguageLabelShowsAnIdOrACode) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  T_LanguageLabel label(app_.get(), nullptr);
  label.SetLanguage("Englisch");
  EXPECT_STREQ(label.holder.Text(), "Englisch");
  label.SetLanguage("Klingonisch");  // unknown: unchanged
  EXPECT_STREQ(label.holder.Text(), "Englisch");
  label.SetLanguageCode(49);
  EXPECT_STREQ(label.holder.Text(), app_->LanguageNameOfCode(49));
  EXPECT_EQ(label.holder.image, app_->FlagIcon(49));
  // Null stands for the original language of the project, here "Deutsch".
  label.SetLanguage(nullptr);
  EXPECT_STREQ(label.holder.Text(), "Deutsch");
}

}  // namespace
