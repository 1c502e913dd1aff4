// languages_test.cpp — tests of the project's languages: the iterator (positioning, the first-entry
// flag, appending with its roll-back, removing), the table, and the application object's language
// questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "support/workflow_fixture.h"
#include "workflows/languages.h"
#include "workflows/texter.h"

namespace {

// Tests change the project through app_ or an iterator and then check two places that have to
// agree: the language list, through Ids, and the pages, through PageHas and CountPagesWith.
class LanguagesTest : public WorkflowTest {
 protected:
  /// The ids of the language list in order.
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    T_LanguageIterator languages;
    languages.Open(app_.get(), T_LanguageIterator::kReader);
    // A list that does not open and a list without entries both give an empty result. First
    // already stands on an entry, hence the loop that reads before it calls Next.
    if (!languages.IsOpen() || !languages.First()) return ids;
    do {
      ids.push_back(languages.Id().text());
    } while (languages.Next());
    return ids;
  }

  /// Whether the page of file `file` holds the language.
  bool PageHas(int32_t file, const char* id) {
    // SetLanguage only names the language; SelectLanguage then answers whether the page has it. A
    // page that cannot be opened counts as not having it.
    T_Texter texter;
    if (!OpenFile(texter, file)) return false;
    texter.SetLanguage(id);
    return texter.SelectLanguage();
  }

  // A result equal to the number of files means that every page has the language, and 0 means that
  // no page does.
  int32_t CountPagesWith(const char* id) {
    int32_t n = 0;
    const int32_t files = int32_t(Files().size());
    for (int32_t f = 0; f < files; ++f) n += PageHas(f, id) ? 1 : 0;
    return n;
  }
};

using Strings = std::vector<std::string>;

TEST_F(LanguagesTest, AppendingAfterFirstAndAfterNext) {
  MakeTutorialProject();
  const int32_t files = int32_t(Files().size());
  {
    // The appending iterator lives in its own block, so it is gone before the list is read again
    // below.
    T_LanguageIterator languages;
    languages.Open(app_.get(), T_LanguageIterator::kAppend);
    ASSERT_TRUE(languages.IsOpen());
    ASSERT_TRUE(languages.First());
    EXPECT_TRUE(languages.OnFirstEntry());
    // Append leaves the iterator on the new entry. That is why the first-entry flag drops here,
    // and why the code 33 written after the second append belongs to "french", as the reader finds
    // below.
    ASSERT_TRUE(languages.Append("english", "Englisch"));
    EXPECT_FALSE(languages.OnFirstEntry());
    // Not on the first entry any more: the next append advances once before it appends.
    ASSERT_TRUE(languages.Append("french", nullptr));
    EXPECT_TRUE(languages.WriteLanguageCode(33));
  }
  EXPECT_EQ(Ids(), (Strings{"Deutsch", "english", "french"}));
  EXPECT_EQ(CountPagesWith("english"), files);
  EXPECT_EQ(CountPagesWith("french"), files);

  T_LanguageIterator reader;
  reader.Open(app_.get(), T_LanguageIterator::kReader);
  // Indexes count from 0, so 1 is "english" and the Next after it reaches "french".
  ASSERT_TRUE(reader.SelectIndex(1));
  EXPECT_EQ(std::string(reader.LanguageName(true).text()), "Englisch");
  ASSERT_TRUE(reader.Next());
  EXPECT_EQ(reader.ReadLanguageCode(), 33);
  // Without a stored name the application object's name for the id is given, only when asked.
  char name[kLanguageBufferSize] = "junk";
  EXPECT_FALSE(reader.ReadLanguageName(name, sizeof name, false));
  ASSERT_TRUE(reader.ReadLanguageName(name, sizeof name, true));
  char expected[kLanguageBufferSize] = {};
  EXPECT_STREQ(name, app_->ID2Language("french", expected, sizeof expected));
  EXPECT_EQ(reader.NumOf(), 3);
}

// FindId sets the first-entry flag by where it finds the id: true for "Deutsch", false for
// "french". SelectIndex sets it to true even for index 2, the third entry, so the flag must not be
// read as meaning index 0. With three languages, index 3 is refused.
TEST_F(LanguagesTest, FindIdAndTheFirstEntryFlag) {
  MakeTutorialProject();
  AddLanguages({"english", "french"});
  T_LanguageIterator languages;
  languages.Open(app_.get(), T_LanguageIterator::kReader);
  ASSERT_TRUE(languages.FindId("Deutsch"));
  EXPECT_TRUE(languages.OnFirstEntry());
  ASSERT_TRUE(languages.FindId("french"));
  EXPECT_FALSE(languages.OnFirstEntry());
  EXPECT_EQ(std::string(languages.Id().text()), "french");
  EXPECT_FALSE(languages.FindId("French"));  // ids compare with case
  EXPECT_FALSE(languages.FindId("italian"));
  EXPECT_TRUE(languages.SelectIndex(2));
  EXPECT_TRUE(languages.OnFirstEntry());
  EXPECT_FALSE(languages.SelectIndex(3));
  EXPECT_EQ(languages.ReadLanguageCode(), 0);  // the application object appends with code 0
}

// A scan that finds no files leaves no language list. The append must fail without marking the
// project as modified, and the count is -1, not 0.
TEST_F(LanguagesTest, AProjectWithoutFilesRefusesTheAppend) {
  std::filesystem::create_directories(Host("empty"));
  ASSERT_EQ(ScanFolder("empty"), 0);
  EXPECT_FALSE(app_->AppendLanguage("english"));
  EXPECT_TRUE(Ids().empty());
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(app_->NumLanguages(), -1);
}

// An append has to reach every page or none. The damaged page is the last one, so pages handled
// before it have already taken the language and must give it back. Afterwards neither the list nor
// a single page may have "english", and the project must not count as modified.
TEST_F(LanguagesTest, APageThatRefusesTheLanguageTakesItBackFromEveryPage) {
  MakeTutorialProject();
  const int32_t files = int32_t(Files().size());
  // The last page loses its stored page data, so its store refuses every language.
  {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kRead);
    ASSERT_TRUE(list.BeginAt(files - 1));
    IteratorHolder store = list.AllocStoreIterator();
    ASSERT_EQ(Moruna_Remove_tpsi(store.get(), nullptr, "database", 1), 1);
  }
  // Building the project may have set the flag, so it is cleared here and the check below speaks
  // only of the append.
  app_->SetModified(false);
  EXPECT_FALSE(app_->AppendLanguage("english"));
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(Ids(), (Strings{"Deutsch"}));
  EXPECT_EQ(CountPagesWith("english"), 0);
  // The original texts are untouched.
  EXPECT_EQ(Text(0, 1, ""), "Der Weg zu uns");
}

// Ids in the list are unique, and the original language's id counts as well. A refused second
// append must not touch the pages: the translation "Home" and its state have to survive.
TEST_F(LanguagesTest, AnIdTheListNamesIsNotAppendedAgain) {
  MakeTutorialProject();
  AddLanguages({"english"});
  Translate(3, 4, "english", "Home", kConditionDone);
  app_->SetModified(false);
  EXPECT_FALSE(app_->AppendLanguage("english"));
  EXPECT_FALSE(app_->AppendLanguage("Deutsch"));
  EXPECT_FALSE(app_->IsModified());
  EXPECT_EQ(Ids(), (Strings{"Deutsch", "english"}));
  EXPECT_EQ(Text(3, 4, "english"), "Home");
  EXPECT_EQ(State(3, 4, "english"), kConditionDone);
}

TEST_F(LanguagesTest, RemovingALanguageTakesItOutOfEveryPage) {
  MakeTutorialProject();
  AddLanguages({"english", "french"});
  Translate(3, 4, "french", "Accueil", kConditionDone);
  app_->SetModified(false);
  // Removing an id the list does not have is no change, so the modified flag stays off until the
  // real removal below.
  app_->RemoveLanguage("unknown");
  EXPECT_FALSE(app_->IsModified());
  app_->RemoveLanguage("english");
  EXPECT_TRUE(app_->IsModified());
  EXPECT_EQ(Ids(), (Strings{"Deutsch", "french"}));
  EXPECT_EQ(CountPagesWith("english"), 0);
  EXPECT_EQ(CountPagesWith("french"), int32_t(Files().size()));
  // Translations of the other languages have to survive when a neighbour is taken out of the same
  // pages.
  EXPECT_EQ(Text(3, 4, "french"), "Accueil");
}

// The original language is protected on both ways in, the iterator's RemoveCurrent and the
// application object's RemoveLanguage. The empty id passed to Text reads the original text.
TEST_F(LanguagesTest, TheOriginalLanguageStays) {
  MakeTutorialProject();
  AddLanguages({"english"});
  T_LanguageIterator languages;
  languages.Open(app_.get(), T_LanguageIterator::kModifier);
  ASSERT_TRUE(languages.First());
  EXPECT_FALSE(languages.RemoveCurrent());
  app_->RemoveLanguage("Deutsch");
  EXPECT_EQ(Ids(), (Strings{"Deutsch", "english"}));
  EXPECT_EQ(Text(0, 1, ""), "Der Weg zu uns");
  // The refused removal left the iterator on the first entry, so Next reaches "english", which may
  // be removed.
  ASSERT_TRUE(languages.Next());
  EXPECT_TRUE(languages.RemoveCurrent());
  EXPECT_EQ(Ids(), (Strings{"Deutsch"}));
}

TEST_F(LanguagesTest, TheTableIsASnapshot) {
  {
    T_LanguageTable none(app_.get());  // no project: the list cannot be opened
    EXPECT_EQ(none.Count(), 0);
    // FindId answers Count() for an id it does not find, which is 0 in an empty table. Callers
    // must compare the result with Count() and not with -1 before they use it as an index.
    EXPECT_EQ(none.FindId("Deutsch"), 0);
  }
  MakeTutorialProject();
  AddLanguages({"english"});
  {
    T_LanguageIterator languages;
    // The modifier writes name and code in a block of its own, so it is closed before the table
    // reads the list.
    languages.Open(app_.get(), T_LanguageIterator::kModifier);
    ASSERT_TRUE(languages.FindId("english"));
    ASSERT_TRUE(languages.WriteLanguageName("Englisch"));
    ASSERT_TRUE(languages.WriteLanguageCode(44));
  }
  T_LanguageTable table(app_.get());
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(std::string(table[0].id.text()), "Deutsch");
  EXPECT_EQ(std::string(table[1].id.text()), "english");
  EXPECT_EQ(std::string(table[1].name.text()), "Englisch");
  EXPECT_EQ(table[1].code, 44);
  EXPECT_EQ(table.FindId("english"), 1);
  EXPECT_EQ(table.FindId("English"), table.Count());
  EXPECT_EQ(table.FindId("italian"), table.Count());

  AddLanguages({"french"});
  EXPECT_EQ(table.Count(), 2);  // a snapshot
  // Only Reload takes in the language appended since the table was built.
  table.Reload(app_.get());
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.FindId("french"), 2);
}

TEST_F(LanguagesTest, TheApplicationObjectsLanguageQuestions) {
  EXPECT_EQ(app_->OriginalLanguageId(), nullptr);
  MakeTutorialProject();
  AddLanguages({"english"});
  EXPECT_TRUE(app_->HasLanguage("Deutsch"));
  EXPECT_TRUE(app_->HasLanguage("english"));
  EXPECT_FALSE(app_->HasLanguage("English"));
  EXPECT_EQ(app_->NumLanguages(), 2);
  ASSERT_NE(app_->OriginalLanguageId(), nullptr);
  EXPECT_STREQ(app_->OriginalLanguageId(), "Deutsch");
  const char* id = app_->OriginalLanguageId();
  // Two char pointers are compared here, so this checks the address and not the text: asking again
  // must not move the answer while the original language stays the same.
  EXPECT_EQ(app_->OriginalLanguageId(), id);  // the same answer keeps its buffer
  char derived[kLanguageBufferSize] = {};
  // The name given for the original language is the one ID2Language derives from its id.
  EXPECT_STREQ(app_->OriginalLanguageName(), app_->ID2Language("Deutsch", derived, sizeof derived));

  // Without a project there is no answer, and nothing stale is given.
  app_->CloseProject();
  EXPECT_EQ(app_->OriginalLanguageId(), nullptr);
  EXPECT_EQ(app_->NumLanguages(), -1);
}

}  // namespace
