// multilevel_store_test.cpp — making and opening a page's store, and loading its language levels.
//
// Each test builds a small page into a private tree and checks the store against what the tree
// holds: the members it made, the rows of its matrices, and which levels are loaded. Error values
// are the ones the page database reports as last error 1: 1 cannot create or open, 2 not loaded.
#include "multilevel_store.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/multilevel_fixture.h"

namespace multilevel_sym_ns {
namespace {

constexpr const char* kPage =
    "<html><head><title>Hello</title></head><body><h1>Head</h1><p>One <b>two</b> three</p>"
    "<img src=\"a.png\" alt=\"Picture\"></body></html>";

using T_MultiLevelStoreTest = MultiLevelFixture;

// Runs the call and returns the multilevel error it threw, 0 when it threw nothing.
template <class F>
int32_t ErrorOf(F call) {
  try {
    call();
  } catch (multilevel_sym_error_type e) {
    return e;
  }
  return 0;
}

TEST_F(T_MultiLevelStoreTest, CreateMakesTypeHtmlAndBothMatrices) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  EXPECT_EQ(store->Kind(), 0);
  EXPECT_EQ(Int("type"), 0);
  EXPECT_TRUE(Has("html"));
  EXPECT_TRUE(Has("basic-mtx"));
  EXPECT_TRUE(Has("logic-mtx"));
  EXPECT_EQ(store->NumLoaded(), 0);
  // The basic matrix holds one record per row; the logic matrix regroups them, so the text run
  // with its inline "b" is one row and there are fewer rows than records.
  EXPECT_GT(store->BasicMatrix().RowCount(), store->LogicMatrix().RowCount());
  EXPECT_GT(store->LogicMatrix().RowCount(), 0);
}

TEST_F(T_MultiLevelStoreTest, TypeMemberHoldsEveryKind) {
  for (int32_t kind = 0; kind <= 9; ++kind) {
    SCOPED_TRACE(kind);
    MorunaIterator* own = Moruna_AllocMakeDir_tpsi(root, nullptr, kind == 0 ? "k0" : "kx", 1);
    ASSERT_NE(own, nullptr);
    {
      Owned<T_MultiLevelStore> store =
          T_MultiLevelStore::CreateStore(kind, own, parser_html_ns::OpenStringInput("<p>Text</p>"));
      int32_t stored = -1;
      EXPECT_NE(Moruna_Read32Bit_tpsi(own, nullptr, "type", &stored), 0);
      EXPECT_EQ(stored, kind);
      EXPECT_GT(store->LogicMatrix().RowCount(), 0);
    }
    Moruna_Free_t(own);
    ASSERT_NE(Moruna_Remove_tpsi(root, nullptr, kind == 0 ? "k0" : "kx", 1), 0);
  }
}

TEST_F(T_MultiLevelStoreTest, KindOutsideRangeMakesNothing) {
  for (int32_t kind : {-1, 10, 255}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(ErrorOf([&] { Build(kind, kPage); }), MULTILEVEL_ERROR_FAILED);
    EXPECT_FALSE(Has("type"));
    EXPECT_FALSE(Has("html"));
  }
}

TEST_F(T_MultiLevelStoreTest, CreateOverAStoredPageFails) {
  Build(0, kPage);
  EXPECT_EQ(ErrorOf([&] { Build(0, kPage); }), MULTILEVEL_ERROR_FAILED);
}

TEST_F(T_MultiLevelStoreTest, TagTableFollowsKind) {
  // "card" is a block tag of WML only: the HTML table does not know it, so it joins the text run.
  struct Row {
    int32_t kind;
    int32_t logicRows;
  } rows[] = {{0, 1}, {1, 1}, {2, 5}, {6, 1}, {7, 1}, {9, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    MorunaIterator* own = Moruna_AllocMakeDir_tpsi(root, nullptr, "page", 1);
    ASSERT_NE(own, nullptr);
    {
      Owned<T_MultiLevelStore> store =
          T_MultiLevelStore::CreateStore(r.kind, own, parser_html_ns::OpenStringInput("a<card>b</card>c"));
      EXPECT_EQ(store->BasicMatrix().RowCount(), 5);
      EXPECT_EQ(store->LogicMatrix().RowCount(), r.logicRows);
    }
    Moruna_Free_t(own);
    ASSERT_NE(Moruna_Remove_tpsi(root, nullptr, "page", 1), 0);
  }
}

// The names a read noted serve the first language made after it only while nothing else used the
// store: a name changed after another use is read from the level.
TEST_F(T_MultiLevelStoreTest, NamesOfTheReadServeOnlyALanguageMadeFirst) {
  struct Case {
    bool renamed;
    int32_t parts;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renamed);
    MorunaIterator* own = Moruna_AllocMakeDir_tpsi(root, nullptr, "page", 1);
    ASSERT_NE(own, nullptr);
    {
      Owned<T_MultiLevelStore> store = T_MultiLevelStore::CreateStore(
          0, own, parser_html_ns::OpenStringInput("<img src=\"a.png\" alt=\"Picture\">"));
      parser_sym_ns::T_SymVector& names = store->HtmlLevel().Names();
      const int32_t alt = names.Find("alt");
      ASSERT_NE(alt, 0);
      ASSERT_EQ(names.UseCount(alt), 1);
      // Another use of the store first; then the slot takes another name.
      EXPECT_EQ(store->FindLevel(1), nullptr);
      if (c.renamed) {
        names.Remove(alt);
        ASSERT_EQ(names.Add("title"), alt);
      }
      store->MakeLanguage(1);
      T_LanguageLevel* level = store->FindLevel(1);
      ASSERT_NE(level, nullptr);
      // An image's text part is its "alt": the renamed attribute gives none.
      EXPECT_EQ(level->NumParts(), c.parts);
    }
    Moruna_Free_t(own);
    ASSERT_NE(Moruna_Remove_tpsi(root, nullptr, "page", 1), 0);
  }
}

TEST_F(T_MultiLevelStoreTest, OpenReadsTheStoredPage) {
  Rows logic;
  {
    Owned<T_MultiLevelStore> made = Build(7, kPage);
    logic = RowsOf(made->LogicMatrix());
  }
  Owned<T_MultiLevelStore> store = T_MultiLevelStore::OpenStore(database);
  EXPECT_EQ(store->Kind(), 7);
  EXPECT_EQ(RowsOf(store->LogicMatrix()), logic);
  EXPECT_TRUE(store->HtmlLevel().IsBound());
}

TEST_F(T_MultiLevelStoreTest, OpenFailsForEachMissingMember) {
  for (const char* missing : {"html", "basic-mtx", "logic-mtx"}) {
    SCOPED_TRACE(missing);
    MorunaIterator* own = Moruna_AllocMakeDir_tpsi(root, nullptr, "page", 1);
    ASSERT_NE(own, nullptr);
    T_MultiLevelStore::CreateStore(0, own, parser_html_ns::OpenStringInput(kPage));
    ASSERT_NE(Moruna_Remove_tpsi(own, nullptr, missing, 1), 0);
    EXPECT_EQ(ErrorOf([&] { T_MultiLevelStore::OpenStore(own); }), MULTILEVEL_ERROR_FAILED);
    Moruna_Free_t(own);
    ASSERT_NE(Moruna_Remove_tpsi(root, nullptr, "page", 1), 0);
  }
  EXPECT_EQ(ErrorOf([&] { T_MultiLevelStore::OpenStore(database); }), MULTILEVEL_ERROR_FAILED);
}

TEST_F(T_MultiLevelStoreTest, MakeReleasePrepareKeepTheList) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  EXPECT_EQ(store->NumLoaded(), 2);
  EXPECT_TRUE(store->IsLoaded(1));
  EXPECT_TRUE(store->IsLoaded(2));
  EXPECT_FALSE(store->IsLoaded(3));
  EXPECT_EQ(store->FirstLevel()->Index(), 1);

  store->ReleaseLanguage(1);
  EXPECT_EQ(store->NumLoaded(), 1);
  EXPECT_FALSE(store->IsLoaded(1));
  EXPECT_TRUE(Has("m-1"));  // releasing keeps the members
  EXPECT_EQ(store->FirstLevel()->Index(), 2);
  store->ReleaseLanguage(7);  // not loaded: nothing
  EXPECT_EQ(store->NumLoaded(), 1);

  store->PrepareLanguage(1);
  store->PrepareLanguage(1);
  EXPECT_EQ(store->NumLoaded(), 2);
  EXPECT_EQ(store->FindLevel(1)->Index(), 1);
  EXPECT_EQ(store->FirstLevel()->Index(), 2);  // load order, not index order
}

TEST_F(T_MultiLevelStoreTest, PrepareWithoutMembersFailsAndAddsNothing) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  EXPECT_EQ(ErrorOf([&] { store->PrepareLanguage(4); }), MULTILEVEL_ERROR_FAILED);
  EXPECT_EQ(store->NumLoaded(), 0);
}

TEST_F(T_MultiLevelStoreTest, MakeOverExistingMembersFailsAndAddsNothing) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->ReleaseLanguage(1);
  EXPECT_EQ(ErrorOf([&] { store->MakeLanguage(1); }), MULTILEVEL_ERROR_FAILED);
  EXPECT_EQ(store->NumLoaded(), 0);
  EXPECT_TRUE(Has("m-1"));  // the stored level is left alone
  store->PrepareLanguage(1);
  EXPECT_GT(store->FindLevel(1)->NumParts(), 0);
}

TEST_F(T_MultiLevelStoreTest, RemoveOpensAStoredLevelFirst) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  store->ReleaseLanguage(2);
  ASSERT_EQ(store->NumLoaded(), 1);
  store->RemoveLanguage(2);
  EXPECT_EQ(store->NumLoaded(), 1);
  EXPECT_FALSE(Has("m-2"));
  EXPECT_FALSE(Has("a-2"));
  EXPECT_FALSE(Has("mtm-2"));
  EXPECT_TRUE(Has("m-1"));
  // Removed members cannot be opened any more.
  EXPECT_EQ(ErrorOf([&] { store->PrepareLanguage(2); }), MULTILEVEL_ERROR_FAILED);
}

TEST_F(T_MultiLevelStoreTest, RemoveLoadedLevelUnloadsIt) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->RemoveLanguage(1);
  EXPECT_EQ(store->NumLoaded(), 0);
  EXPECT_FALSE(Has("m-1"));
  EXPECT_EQ(ErrorOf([&] { store->RemoveLanguage(1); }), MULTILEVEL_ERROR_FAILED);
}

TEST_F(T_MultiLevelStoreTest, AccessorLevelChecksIndexThenMode) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  store->ReleaseLanguage(2);
  EXPECT_EQ(store->AccessorLevel(1, 1), store->FindLevel(1));
  EXPECT_EQ(ErrorOf([&] { store->AccessorLevel(1, 2); }), MULTILEVEL_ERROR_FAILED);
  EXPECT_EQ(ErrorOf([&] { store->AccessorLevel(1, 0); }), MULTILEVEL_ERROR_FAILED);
  // Stored but not loaded: the accessor does not load it.
  EXPECT_EQ(ErrorOf([&] { store->AccessorLevel(2, 1); }), MULTILEVEL_ERROR_NO_LEVEL);
  EXPECT_FALSE(store->IsLoaded(2));
}

TEST_F(T_MultiLevelStoreTest, ReferenceLevelIsTheOriginalLanguage) {
  Owned<T_MultiLevelStore> store = Build(0, kPage);
  store->MakeLanguage(1);
  store->MakeLanguage(2);
  store->ReleaseLanguage(1);
  store->ReleaseLanguage(2);
  store->PrepareLanguage(2);
  // Language 2 was loaded first, yet the ids come from language 1, which is loaded for it.
  T_LanguageLevel* reference = store->ReferenceLevel();
  ASSERT_NE(reference, nullptr);
  EXPECT_EQ(reference->Index(), 1);
  EXPECT_EQ(store->NumLoaded(), 2);
  // Without a language 1 in the tree, the level loaded first stands in.
  store->RemoveLanguage(1);
  ASSERT_NE(store->ReferenceLevel(), nullptr);
  EXPECT_EQ(store->ReferenceLevel()->Index(), 2);
  store->ReleaseLanguage(2);
  EXPECT_EQ(store->ReferenceLevel(), nullptr);
}

TEST_F(T_MultiLevelStoreTest, ReleasingTheStoreKeepsTheTree) {
  Rows level;
  {
    Owned<T_MultiLevelStore> store = Build(0, kPage);
    store->MakeLanguage(1);
    level = RowsOf(store->FindLevel(1)->Matrix());
  }
  Owned<T_MultiLevelStore> again = T_MultiLevelStore::OpenStore(database);
  again->PrepareLanguage(1);
  EXPECT_EQ(RowsOf(again->FindLevel(1)->Matrix()), level);
}

}  // namespace
}  // namespace multilevel_sym_ns
