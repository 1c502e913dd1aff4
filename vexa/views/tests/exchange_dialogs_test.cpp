// exchange_dialogs_test.cpp — the format choosers, the import and export dialogs and the text
// modules' option pages with their settings.
#include "views/exchange_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "support/views_fixture.h"
#include "views/ascii_pages.h"
#include "win32/dialogs.h"
#include "win32/headless_dialogs.h"
#include "win32/user.h"

namespace {

// Checks how the import and export dialogs swap format pages while keeping the user's texts, and
// how the ASCII pages store theirs. Texts go in and out by index through T_View, and a cast to the
// concrete class gives access to the controls behind them. The same path has index 2 on a dialog
// and index 0 on a page. Pages write their values to the "io.ascii" settings when hidden, so the
// order of Show, SetText and Hide matters. EndRecorder stands in as the owner and counts the ends
// of a wait that reach it.
class EndRecorder : public T_View {
 public:
  // The recorder lives on the test's stack, so a release must not delete it.
  void Release() override {}
  void EndWaitOk() override { ++oks; }
  void EndWaitCancel() override { ++cancels; }
  int oks = 0;
  int cancels = 0;
};

class ExchangeDialogsTest : public ViewsTest {
 protected:
  std::vector<std::string> Texts(IDC_Win32ComboBoxGuiInterface& combo) {
    std::vector<std::string> out;
    for (const EntrySeen& entry : Entries(combo)) out.push_back(entry.text);
    return out;
  }
  std::string Setting(const char* key) {
    char text[2048];
    if (!app_->ReadSetting("io.ascii", key, text, int32_t(sizeof text), nullptr, kScopeBoth)) return "<none>";
    return text;
  }
};

TEST_F(ExchangeDialogsTest, PathWithTextExtensionTable) {
  // The name begins behind the last backslash, slash or colon, and everything from its first dot
  // on gives way to ".txt". So "export.tar.gz" becomes "export.txt", while the dot in the folder
  // "ordner.neu" is left alone. With no name at all, as in "C:", the name "text" is put in.
  const struct {
    const char* in;
    const char* out;
  } rows[] = {
      {"C:\\texte\\export", "C:\\texte\\export.txt"},
      {"C:\\texte\\export.doc", "C:\\texte\\export.txt"},
      {"C:\\texte\\export.tar.gz", "C:\\texte\\export.txt"},
      {"C:\\ordner.neu\\export", "C:\\ordner.neu\\export.txt"},
      {"C:\\texte\\", "C:\\texte\\text.txt"},
      {"/home/texte/", "/home/texte/text.txt"},
      {"C:", "C:text.txt"},
      {"", "text.txt"},
      {"datei.txt", "datei.txt"},
  };
  for (const auto& row : rows) EXPECT_STREQ(PathWithTextExtension(row.in).text(), row.out) << row.in;
  EXPECT_STREQ(PathWithTextExtension(nullptr).text(), "text.txt");
}

TEST_F(ExchangeDialogsTest, ImportDialogSwitchesBetweenItsFieldAndTheAsciiPage) {
  MakeTutorialProject();
  Owned<T_View> view = app_->CreateImportDialog();
  ASSERT_TRUE(view);
  // The factory returns the base type. The cast is valid only because this factory makes a
  // T_ImportDialog, and the pointer lives no longer than view.
  auto* dialog = static_cast<T_ImportDialog*>(view.get());
  const std::string file = SystemPath("texte.txt");
  // Format and file are given before the dialog is shown and must still be there afterwards.
  view->SetText("auto", 0);
  view->SetText(file.c_str(), 2);
  Show(view.get());
  // Guards the two indexed reads that follow. Key 0 belongs to the detection, so the formats start
  // at key 1.
  ASSERT_GE(Entries(dialog->formats()).size(), 2u);
  EXPECT_EQ(Entries(dialog->formats())[0].text, "Auto-Detect");
  EXPECT_EQ(Entries(dialog->formats())[0].key, 0);
  EXPECT_EQ(Entries(dialog->formats())[1].key, 1);
  EXPECT_STREQ(view->GetText(0), "auto");
  EXPECT_TRUE(dialog->OwnPathShown());
  // With the detection chosen no format page exists, and the dialog's own path field holds the
  // file.
  EXPECT_EQ(dialog->host().View(), nullptr);
  EXPECT_EQ(dialog->path().GetPath(0), file);
  WritePicture("import_dialog");

  // The ASCII format (any case) brings its page, which shows the kept file.
  view->SetText("ASCII", 0);
  EXPECT_STREQ(view->GetText(0), "ascii");
  EXPECT_FALSE(dialog->OwnPathShown());
  // The page is used through this pointer in the next lines, so a missing one has to end the test
  // here.
  ASSERT_NE(dialog->host().View(), nullptr);
  EXPECT_EQ(dialog->host().View()->GetText(0), file);
  // A file typed on the page survives going back to the detection.
  const std::string other = SystemPath("anders.txt");
  dialog->host().View()->SetText(other.c_str(), 0);
  // The dialog was not told of the change made on the page, so its index 2 must read through to
  // the page shown.
  EXPECT_EQ(view->GetText(2), other);
  view->SetText("auto", 0);
  EXPECT_TRUE(dialog->OwnPathShown());
  EXPECT_EQ(dialog->path().GetPath(0), other);
  // An unknown key changes nothing.
  view->SetText("unbekannt", 0);
  EXPECT_STREQ(view->GetText(0), "auto");
  // The user chooses the format in the list.
  ASSERT_TRUE(ChooseEntry(dialog->formats(), 1));
  EXPECT_STREQ(view->GetText(0), "ascii");
  EXPECT_NE(dialog->host().View(), nullptr);
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, ImportDialogOptionsLanguageAndOwner) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  Owned<T_View> view = app_->CreateImportDialog();
  auto* dialog = static_cast<T_ImportDialog*>(view.get());
  EndRecorder owner;
  Show(view.get());
  EXPECT_STREQ(view->GetText(1), "spec_on ");  // speculation is on from the start
  view->SetText("spec_off ", 1);
  EXPECT_STREQ(view->GetText(1), "spec_off ");
  EXPECT_FALSE(dialog->speculationBox().IsChecked());
  // A text with neither of the two words leaves the box as it is.
  view->SetText("irgendwas", 1);
  EXPECT_STREQ(view->GetText(1), "spec_off ");
  // The word is accepted without its closing blank, but reading back always adds one.
  view->SetText("spec_on", 1);
  EXPECT_STREQ(view->GetText(1), "spec_on ");
  // More than one language: the original is not offered.
  EXPECT_EQ(Texts(dialog->language()), (std::vector<std::string>{"Englisch", "Italiano"}));
  view->SetText("Italiano", 3);
  EXPECT_STREQ(view->GetText(3), "Italiano");
  view->SetText("Deutsch", 3);  // the original is not offered: the selection stays
  EXPECT_STREQ(view->GetText(3), "Italiano");
  // Indexes 0 to 3 are the texts used here; 4 lies behind them and answers null, not an empty
  // text.
  EXPECT_EQ(view->GetText(4), nullptr);
  // Ending the wait goes to the owner, and only with one.
  view->EndWaitOk();
  // The call before this one had no owner to go to. Two calls of EndWaitOk therefore leave a count
  // of one.
  view->SetOwner(&owner);
  view->EndWaitOk();
  view->EndWaitCancel();
  EXPECT_EQ(owner.oks, 1);
  EXPECT_EQ(owner.cancels, 1);
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, ExportDialogShowsTheFirstFormatsPageAndKeepsItsTexts) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  Owned<T_View> view = app_->CreateExportDialog();
  ASSERT_TRUE(view);
  auto* dialog = static_cast<T_ExportDialog*>(view.get());
  // Texts given before the dialog has a page reach the first page.
  view->SetText(SystemPath("export").c_str(), 2);
  view->SetText("Englisch", 3);
  Show(view.get());
  ASSERT_NE(dialog->host().View(), nullptr);
  // The list has one entry for each export format and, unlike the import dialog, none for a
  // detection.
  EXPECT_EQ(Texts(dialog->formats()).size(), size_t(app_->NumExportFormats()));
  // The path was given as "export"; the page has added the extension.
  EXPECT_STREQ(view->GetText(2), SystemPath("export.txt").c_str());
  EXPECT_STREQ(view->GetText(3), "Englisch");
  EXPECT_STREQ(view->GetText(1), "dobfilter_on ");
  EXPECT_STREQ(view->GetText(4), "");
  WritePicture("export_dialog");
  // Another format: a new page with the same texts.
  T_View* first = dialog->host().View();
  // Switches away from the value a fresh page starts with. Only then does "dobfilter_off " on the
  // next page prove that the text was carried over and not just preset.
  view->SetText("dobfilter_off", 1);
  view->SetText("plainascii", 0);
  EXPECT_STREQ(view->GetText(0), "plainascii");
  // The old pointer serves for comparison only; the page it pointed to has been replaced and must
  // not be used through it.
  EXPECT_NE(dialog->host().View(), first);
  EXPECT_STREQ(view->GetText(2), SystemPath("export.txt").c_str());
  EXPECT_STREQ(view->GetText(3), "Englisch");
  EXPECT_STREQ(view->GetText(1), "dobfilter_off ");
  view->SetText("unbekannt", 0);
  EXPECT_STREQ(view->GetText(0), "plainascii");
  EXPECT_EQ(view->GetText(5), nullptr);
  view->SetText("egal", 5);
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, ExportPageWithOnlyTheOriginalHasNoFinishedFilter) {
  MakeTutorialProject();
  Owned<T_View> view = T_AsciiExportPage::Create(app_.get());
  auto* page = static_cast<T_AsciiExportPage*>(view.get());
  Show(view.get());
  // The filter needs a translation language to ask about. With the original alone there is none,
  // so the group is disabled and naming "Deutsch" does not check it.
  EXPECT_FALSE(IsWindowEnabled(page->unfinishedGroup().GetHwnd()));
  view->SetText("Deutsch", 2);
  EXPECT_FALSE(page->unfinishedGroup().IsChecked());
  EXPECT_STREQ(view->GetText(2), "");
  EXPECT_TRUE(page->duplicateBox().IsChecked());
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, ExportPageFinishedFilterAndItsChooser) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  Owned<T_View> view = T_AsciiExportPage::Create(app_.get());
  auto* page = static_cast<T_AsciiExportPage*>(view.get());
  Show(view.get());
  EXPECT_EQ(Texts(page->definedLanguage()), (std::vector<std::string>{"Englisch", "Italiano"}));
  view->SetText("Italiano", 2);
  // Naming a language at index 2 does two things at once: it checks the group and selects the
  // language in its chooser.
  EXPECT_TRUE(page->unfinishedGroup().IsChecked());
  EXPECT_STREQ(view->GetText(2), "Italiano");
  view->SetText("", 2);
  EXPECT_STREQ(view->GetText(2), "");
  view->SetText("Englisch", 2);
  // Hidden and shown again, the switch is as it was left.
  Hide(view.get());
  Show(view.get());
  EXPECT_TRUE(page->unfinishedGroup().IsChecked());
  EXPECT_STREQ(view->GetText(2), "Englisch");
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, ExportPagePathAlwaysEndsInText) {
  MakeTutorialProject();
  Owned<T_View> view = T_AsciiExportPage::Create(app_.get());
  auto* page = static_cast<T_AsciiExportPage*>(view.get());
  Show(view.get());
  // Setting the path through the view converts it at once: "liste.csv" is already "liste.txt" in
  // the field.
  view->SetText(SystemPath("liste.csv").c_str(), 0);
  EXPECT_EQ(page->path().GetPath(0), SystemPath("liste.txt"));
  // A typed name without extension gets it when the page is read.
  page->path().pathField.SetText(SystemPath("neu").c_str());
  // The text went straight into the inner edit field, past that conversion, so it is GetText that
  // adds the extension here.
  EXPECT_STREQ(view->GetText(0), SystemPath("neu.txt").c_str());
  // The chooser saves without asking: the export asks itself.
  Headless_ClearDialogScript();
  Headless_ScriptFileDialog(nullptr, nullptr, 0);
  page->path().mode = IDC_BROWSE_FILE;
  // The dialog is cancelled, so only its record counts: the kind, the flags and the number of
  // filters.
  EXPECT_FALSE(page->path().OnBrowse());
  HeadlessDialogRecord record{};
  ASSERT_TRUE(Headless_LastDialog(&record));
  EXPECT_EQ(record.kind, HEADLESS_DIALOG_SAVE);
  EXPECT_EQ(record.flags & OFN_OVERWRITEPROMPT, 0u);
  EXPECT_EQ(record.filterCount, 2);
  Hide(view.get());
}

TEST_F(ExchangeDialogsTest, PagesKeepTheirValuesInTheSettings) {
  MakeTutorialProject();
  AddLanguages({"Englisch", "Italiano"});
  const std::string file = SystemPath("aus.txt");
  {
    Owned<T_View> view = T_AsciiExportPage::Create(app_.get());
    // Creating a page writes nothing; the setting appears only once a page has been hidden.
    EXPECT_EQ(Setting("path"), "<none>");
    Show(view.get());
    view->SetText(file.c_str(), 0);
    view->SetText("Italiano", 1);
    view->SetText("Englisch", 2);
    Hide(view.get());  // hiding stores
  }
  // The page's indexes 0, 1 and 2 end up under these three keys.
  EXPECT_EQ(Setting("path"), file);
  EXPECT_EQ(Setting("language"), "Italiano");
  EXPECT_EQ(Setting("defined-language"), "Englisch");
  {
    // A new page reads them.
    Owned<T_View> view = T_AsciiExportPage::Create(app_.get());
    // The new page has not been shown yet, so the values are read when it is created.
    EXPECT_EQ(view->GetText(0), file);
    EXPECT_STREQ(view->GetText(1), "Italiano");
    EXPECT_STREQ(view->GetText(2), "Englisch");
    // The import page shares the path.
    Owned<T_View> import = T_AsciiImportPage::Create(app_.get());
    EXPECT_EQ(import->GetText(0), file);
    const std::string other = SystemPath("ein.txt");
    Show(import.get());
    import->SetText(other.c_str(), 0);
    // The import page has no language text, so index 1 answers null where the export page gives a
    // language.
    EXPECT_EQ(import->GetText(1), nullptr);
    Hide(import.get());
    // Hiding the import page has overwritten the path that the export page stored, as both use the
    // same key.
    EXPECT_EQ(Setting("path"), other);
  }
}

}  // namespace
