// choosers_test.cpp — the language chooser and the path field with its filters.
#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "common/holders.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/views_fixture.h"
#include "views/language_combo.h"
#include "views/path_field.h"
#include "win32/headless_dialogs.h"

namespace {

// Drives the language chooser and the path field through their public calls and compares what they
// list, answer and hand to the file dialog with literal texts. The language tests start from the
// tutorial project, whose original language is "Deutsch", and add languages before the chooser is
// built. The tests of path fields build the control on the fixture's host, open that host and only
// then use the control. Filters are checked from the outside: a cancelled browse leaves a dialog
// record, and its packed strings are unpacked for comparison.
class ChoosersTest : public ViewsTest {
 protected:
  std::vector<std::string> Texts(T_LanguageCombo& combo) {
    std::vector<std::string> out;
    for (const EntrySeen& entry : Entries(combo)) out.push_back(entry.text);
    return out;
  }
  // The filters the field's chooser hands to the dialog: "description\0pattern\0" per entry.
  std::vector<std::string> DialogFilters(T_PathField& field) {
    Headless_ClearDialogScript();
    // The cancel makes OnBrowse return false, but the dialog has been called by then, so its
    // record still holds the filters.
    Headless_ScriptFileDialog(nullptr, nullptr, 0);  // the user cancels
    field.mode = IDC_BROWSE_FILE;
    EXPECT_FALSE(field.OnBrowse());
    HeadlessDialogRecord record{};
    EXPECT_TRUE(Headless_LastDialog(&record));
    std::vector<std::string> out;
    const char* at = record.filters;
    for (int i = 0; at != nullptr && i < record.filterCount; ++i) {
      // Each string is copied up to its NUL, and the + 1 steps over that NUL to the next one. The
      // loop ends by filterCount, not by a closing double NUL. The entry for all files comes out
      // as "alle     {*.*}|*.*".
      std::string description = at;
      at += description.size() + 1;
      std::string pattern = at;
      at += pattern.size() + 1;
      out.push_back(description + "|" + pattern);
    }
    return out;
  }
};

TEST_F(ChoosersTest, LanguageChooserMarksAndSkipsTheOriginal) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  T_LanguageCombo combo(app_.get(), nullptr, true);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Deutsch (Original)", "Englisch"}));
  EXPECT_EQ(Entries(combo)[1].key, 1);
  combo.SetMarkOriginal(false);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Deutsch", "Englisch"}));
  combo.SetSkipOriginal(true);
  EXPECT_EQ(Texts(combo), (std::vector<std::string>{"Englisch"}));
  combo.SelectId("Deutsch");  // the original is left out: the first shown entry
  EXPECT_STREQ(combo.SelectedId(), "Englisch");
  combo.SetSkipOriginal(false);
  combo.SelectId("Klingonisch");  // unknown: the original
  EXPECT_STREQ(combo.SelectedId(), "Deutsch");
  // Moves the selection off the original, so that the null below has something to change back.
  combo.SelectId("Englisch");
  EXPECT_STREQ(combo.SelectedId(), "Englisch");
  combo.SelectId(nullptr);
  EXPECT_STREQ(combo.SelectedId(), "Deutsch");
}

TEST_F(ChoosersTest, LanguageChooserAnswersTheOriginalWithoutSelection) {
  MakeTutorialProject();
  AddLanguages({"Englisch"});
  T_LanguageCombo combo(app_.get(), nullptr, true);
  combo.Clear();  // nothing listed, nothing selected
  // The answer cannot come from the emptied list, so it must be the project's original language.
  // The assertion stops the test before a null reaches the string comparison.
  ASSERT_NE(combo.SelectedId(), nullptr);
  EXPECT_STREQ(combo.SelectedId(), "Deutsch");
  // Without a project there are no languages and no answer.
  app_->CloseProject();
  T_LanguageCombo empty(app_.get(), nullptr, true);
  EXPECT_TRUE(Entries(empty).empty());
  EXPECT_EQ(empty.SelectedId(), nullptr);
  empty.SelectId("Deutsch");
  EXPECT_EQ(empty.SelectedId(), nullptr);
}

TEST_F(ChoosersTest, LanguageChooserPageLabelsItsChooser) {
  MakeTutorialProject();
  T_LanguageComboPage page(app_.get(), host(), true);
  ASSERT_TRUE(host()->Open());
  EXPECT_STREQ(page.label().holder.Text(), "Sprache");
  EXPECT_EQ(Texts(page.combo()), (std::vector<std::string>{"Deutsch (Original)"}));
  EXPECT_STREQ(page.combo().SelectedId(), "Deutsch");
}

TEST_F(ChoosersTest, PathFieldFiltersReachTheDialog) {
  T_PathField field(app_.get(), host());
  ASSERT_TRUE(host()->Open());
  field.AddHtmlFilter();
  field.AddTextFilter();
  field.AddAllFilter();
  // The entries come back in the order of the Add calls, which the indexes below rely on.
  const std::vector<std::string> filters = DialogFilters(field);
  ASSERT_EQ(filters.size(), 3u);
  // A registered data type: its category and every suffix as "*.<suffix>;".
  EXPECT_NE(filters[0].find("|*.htm"), std::string::npos) << filters[0];
  // The last suffix also carries its semicolon, unlike the fixed patterns of the two filters that
  // follow.
  EXPECT_EQ(filters[0].back(), ';') << filters[0];
  EXPECT_EQ(filters[1], "Text-Dateien {*.txt}|*.txt");
  EXPECT_EQ(filters[2], "alle     {*.*}|*.*");
}

TEST_F(ChoosersTest, DataTypesWithoutSuffixesOrUnknownAddNoFilter) {
  {
    // Registers a data type that has a category but an empty suffix directory, so it can be found
    // yet gives no pattern. The block limits both holders to this set-up.
    IteratorHolder types(Moruna_AllocDataTypeIterator_ps(nullptr, nullptr));
    ASSERT_NE(types.get(), nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(types.get(), nullptr, "leer"), 1);
    IteratorHolder empty(Moruna_AllocIterator_tps(types.get(), nullptr, "leer"));
    ASSERT_NE(empty.get(), nullptr);
    ASSERT_EQ(Moruna_MakeString_tpss(empty.get(), nullptr, "category", "Leer"), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(empty.get(), nullptr, "suffix"), 1);
  }
  T_PathField field(app_.get(), host());
  ASSERT_TRUE(host()->Open());
  field.AddDataTypeFilter("leer");
  field.AddDataTypeFilter("gibtesnicht");
  // One filter that does work is added last. The single expected entry then shows that the two
  // calls before it added nothing, not even an empty pair.
  field.AddAllFilter();
  EXPECT_EQ(DialogFilters(field), (std::vector<std::string>{"alle     {*.*}|*.*"}));
  // Takes the registered type out again, so that it does not stay among the data types after this
  // test.
  IteratorHolder types(Moruna_AllocDataTypeIterator_ps(nullptr, nullptr));
  Moruna_Remove_tpsi(types.get(), nullptr, "leer", 1);
}

TEST_F(ChoosersTest, LabelledPathFieldSetsAndReadsItsPath) {
  T_LabelledPathField row(app_.get(), host());
  ASSERT_TRUE(host()->Open());
  row.label().SetText("Ziel-Ordnername");
  const std::string path = SystemPath("ausgabe");
  row.field().SetPath(path.c_str());
  EXPECT_EQ(row.field().GetPath(0), path);
  EXPECT_STREQ(row.label().holder.Text(), "Ziel-Ordnername");
}

}  // namespace
