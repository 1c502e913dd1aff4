// name_test.cpp — name objects, the name table, the block caches and name vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "name.h"
#include "path.h"
#include "support/core_fixture.h"

using namespace database;

class NameTest : public CoreFixture {};

TEST_F(NameTest, EqualTextIsEqualWhateverTheForm) {
  name_type a("index"), b("index"), c("index"), d("other");
  a.Intern(db().names());
  b.Intern(db().names());
  EXPECT_TRUE(a.IsInterned());
  EXPECT_EQ(a.entry(), b.entry());
  EXPECT_FALSE(c.IsInterned());
  EXPECT_TRUE(name_type::IsEqual(a, b));  // both interned
  EXPECT_TRUE(name_type::IsEqual(a, c));  // one of each
  EXPECT_TRUE(name_type::IsEqual(c, name_type("index")));  // both private
  EXPECT_FALSE(name_type::IsEqual(a, d));
  EXPECT_FALSE(name_type::IsEqual(name_type("Index"), c));  // case counts
}

TEST_F(NameTest, SpecialCharactersStayPrivate) {
  struct Row {
    const char* text;
    bool interned;
  } rows[] = {{"a|b", false}, {"$HOME$", false}, {"plain", true}, {"", true}};
  for (const Row& r : rows) {
    name_type n(r.text);
    n.Intern(db().names());
    EXPECT_EQ(n.IsInterned(), r.interned) << r.text;
    EXPECT_STREQ(n.Text(), r.text);
  }
  // Read from a tree file, the same text is interned unconditionally.
  name_type n("a|b");
  n.SetEntry(db().names().Intern("a|b"));
  EXPECT_TRUE(n.IsInterned());
  EXPECT_STREQ(n.Text(), "a|b");
}

TEST_F(NameTest, LookupOnlyInterningAddsNothing) {
  name_type n("never-seen");
  n.InternLookup(db().names());
  EXPECT_FALSE(n.IsInterned());
  EXPECT_EQ(db().names().Find("never-seen"), nullptr);
  db().names().Intern("never-seen");
  n.InternLookup(db().names());
  EXPECT_TRUE(n.IsInterned());
}

TEST_F(NameTest, TableOrderComparesSignedBytes) {
  EXPECT_LT(name_table::Compare("B", "a"), 0);
  EXPECT_LT(name_table::Compare("\x80", "a"), 0);
  EXPECT_LT(name_table::Compare("ab", "abc"), 0);
  EXPECT_EQ(name_table::Compare("x", "x"), 0);
  name_entry* e1 = db().names().Intern("same");
  EXPECT_EQ(db().names().Intern("same"), e1);
  EXPECT_EQ(db().names().Find("same"), e1);
}

TEST_F(NameTest, ManyTextsKeepOneEntryEachWhenLookedUpAgainInAnyOrder) {
  // Far more texts than the table remembers by hash, so remembered entries are displaced and
  // texts share a hash slot: every text must still come back as its own entry, from memory or
  // from the tree alike, and a text never interned must stay unknown.
  constexpr int kTexts = 3000;
  std::vector<name_entry*> first;
  for (int i = 0; i < kTexts; ++i) first.push_back(db().names().Intern(("t" + std::to_string(i)).c_str()));
  for (int round = 0; round < 2; ++round) {
    for (int i = kTexts - 1; i >= 0; i -= 7) {
      const std::string text = "t" + std::to_string(i);
      ASSERT_EQ(db().names().Find(text.c_str()), first[static_cast<size_t>(i)]) << text;
      ASSERT_EQ(db().names().Intern(text.c_str()), first[static_cast<size_t>(i)]) << text;
      ASSERT_STREQ(first[static_cast<size_t>(i)]->text, text.c_str());
    }
    for (int i = 0; i < kTexts; ++i) {
      const std::string text = "t" + std::to_string(i);
      ASSERT_EQ(db().names().Intern(text.c_str()), first[static_cast<size_t>(i)]) << text;
      // An extension of a known text is another text.
      ASSERT_EQ(db().names().Find((text + "x").c_str()), nullptr) << text;
    }
  }
  // Nor is a common prefix of them.
  EXPECT_EQ(db().names().Find("t"), nullptr);
}

TEST_F(NameTest, APlainNameIsRecalledByAddressOnlyWhileItsTextReadsTheSame) {
  // One buffer holds text after text, as a caller's reused buffer would: each must come back as
  // its own text's entry (or as no plain name), never as what the address held before.
  name_table& names = db().names();
  char buffer[kMaxElementChars + 8] = {};
  struct Row {
    const char* text;
    bool plain;
  } rows[] = {{"mgn", true},  {"mgn", true},  {"cnt", true}, {"mg", true},   {"mgnx", true}, {"a/b", false},
              {"a|b", false}, {"$v$", false}, {"", false},   {"mtx", true},  {"/mtx", false}, {"mtx", true}};
  for (const Row& r : rows) {
    std::strcpy(buffer, r.text);
    name_entry* entry = InternPlainName(names, buffer);
    name_entry* recalled = names.Recall(buffer, false);
    if (recalled != nullptr) {
      EXPECT_STREQ(recalled->text, r.text);
    }
    if (!r.plain) {
      EXPECT_EQ(entry, nullptr) << r.text;
      EXPECT_EQ(names.Recall(buffer, true), nullptr) << r.text;
      continue;
    }
    ASSERT_NE(entry, nullptr) << r.text;
    EXPECT_STREQ(entry->text, r.text);
    EXPECT_EQ(entry, names.Intern(r.text)) << r.text;
    EXPECT_EQ(InternPlainName(names, buffer), entry) << r.text;
  }
  // An address that keeps its text (a constant) is recalled, as a plain name and as a text.
  char constant[] = "vct";
  name_entry* vct = InternPlainName(names, constant);
  EXPECT_EQ(names.Recall(constant, true), vct);
  EXPECT_EQ(names.Recall(constant, false), vct);
  EXPECT_EQ(InternPlainName(names, constant), vct);
  // A text remembered without being known plain is recalled as interned, but not as a plain name,
  // and a text that is not plain is still refused at that address.
  char special[] = "x$y";
  name_entry* dollar = names.Intern(special);
  names.Remember(special, dollar, false);
  EXPECT_EQ(names.Recall(special, false), dollar);
  EXPECT_EQ(names.Recall(special, true), nullptr);
  EXPECT_EQ(InternPlainName(names, special), nullptr);
  std::strcpy(special, "xy");
  EXPECT_EQ(names.Recall(special, false), nullptr);
  EXPECT_EQ(InternPlainName(names, special), names.Intern("xy"));
  EXPECT_EQ(InternPlainName(names, nullptr), nullptr);
  // The longest plain name, then one character more at the same address: no longer plain.
  std::memset(buffer, 'a', kMaxElementChars);
  buffer[kMaxElementChars] = '\0';
  EXPECT_NE(InternPlainName(names, buffer), nullptr);
  buffer[kMaxElementChars] = 'a';
  buffer[kMaxElementChars + 1] = '\0';
  EXPECT_EQ(InternPlainName(names, buffer), nullptr);
  EXPECT_EQ(names.Recall(buffer, false), nullptr);
}

// Two addresses that share a place of the address cache are both recalled: constants land where
// the build puts them, and two names met on every call must not push each other out.
TEST_F(NameTest, AddressesRememberedOneAfterTheOtherAreBothRecalled) {
  name_table& names = db().names();
  name_entry* entry = names.Intern("n");
  // Thousands of addresses that each read "n": some share the first one's place whatever the
  // build does with them.
  static char pool[8192];
  for (size_t i = 0; i < sizeof pool; i += 2) {
    pool[i] = 'n';
    pool[i + 1] = '\0';
  }
  int missed = 0;
  for (size_t i = 2; i < sizeof pool; i += 2) {
    names.Remember(pool, entry, true);
    names.Remember(pool + i, entry, true);
    if (names.Recall(pool, true) != entry || names.Recall(pool + i, true) != entry) ++missed;
  }
  EXPECT_EQ(missed, 0);
}

TEST_F(NameTest, CountedNamesReturnToTheCache) {
  cell_cache* cache = NameCache();
  int32_t before = cache->count();
  name_type* n = name_type::FromString("counted");
  n->AddRef();
  n->AddRef();
  n->Release();
  EXPECT_STREQ(n->Text(), "counted");
  n->Release();
  EXPECT_EQ(cache->count(), before + 1);
}

TEST_F(NameTest, FullCacheShrinksToHalf) {
  cell_cache cache(&FrameworkAllocator(), 32, 64);
  void* cells[65];
  for (void*& c : cells) c = cache.Take(0);
  for (int i = 0; i < 64; ++i) cache.Put(cells[i]);
  EXPECT_EQ(cache.count(), 64);
  cache.Put(cells[64]);
  EXPECT_EQ(cache.count(), 32);
}

TEST_F(NameTest, AChainOfCellsIsCachedAsFarAsThereIsRoomAndTheRestGivenBack) {
  // A removal hands its member cells back as one chain (linked through their first words):
  // cached whole when they fit, else as many as fit, the rest back to the allocator.
  const int32_t kCapacity = 8;
  struct Row {
    int32_t cached;
    int32_t chained;
  };
  const Row rows[] = {{0, 1}, {0, 8}, {3, 5}, {0, 9}, {3, 6}, {3, 12}, {8, 1}, {8, 4}, {7, 1}, {7, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.cached) + " cached, " + std::to_string(row.chained) + " chained");
    cell_cache cache(&FrameworkAllocator(), 32, kCapacity);
    cell_cache source(&FrameworkAllocator(), 32, 64);
    std::vector<void*> before;
    for (int32_t i = 0; i < row.cached; ++i) before.push_back(source.Take(0));
    for (void* cell : before) cache.Put(cell);
    ASSERT_EQ(cache.count(), row.cached);
    std::vector<void*> chain;
    for (int32_t i = 0; i < row.chained; ++i) chain.push_back(source.Take(0));
    for (size_t i = 0; i + 1 < chain.size(); ++i) std::memcpy(chain[i], &chain[i + 1], sizeof(void*));
    cache.KeepChain(chain.front(), chain.back(), row.chained);
    const int32_t room = kCapacity - row.cached;
    const int32_t kept = std::min(row.chained, room);
    EXPECT_EQ(cache.count(), row.cached + kept);
    std::vector<void*> taken;
    while (cache.count() > 0) taken.push_back(cache.Take(0));
    std::vector<void*> expected(before.begin(), before.end());
    expected.insert(expected.end(), chain.begin(), chain.begin() + kept);
    std::sort(taken.begin(), taken.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    for (void* cell : taken) source.Put(cell);
  }
}

TEST_F(NameTest, TakeWithClearGivesZeroBytes) {
  cell_cache cache(&FrameworkAllocator(), 32, 64);
  auto* p = static_cast<unsigned char*>(cache.Take(0));
  std::memset(p, 0xAB, 32);
  cache.Put(p);
  auto* q = static_cast<unsigned char*>(cache.Take(MEMF_CLEAR));
  EXPECT_EQ(q, p);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(q[i], 0) << i;
  cache.Put(q);
}

TEST_F(NameTest, NameVectorsCompareByCountThenNames) {
  counted_name a(name_type::FromString("a")), b(name_type::FromString("b")), a2(name_type::FromString("a"));
  name_type* v1[] = {a.get(), b.get()};
  name_type* v2[] = {a2.get(), b.get()};
  name_type* v3[] = {a.get(), b.get(), a.get()};
  name_type* v4[] = {b.get(), a.get()};
  EXPECT_EQ(CompareNameVectors(v1, 2, v2, 2), 0);
  EXPECT_EQ(CompareNameVectors(v1, 2, v3, 3), -1);
  EXPECT_NE(CompareNameVectors(v1, 2, v4, 2), 0);
}

TEST_F(NameTest, PairSearchGivesEndWhenNothingMatches) {
  word_pair pairs[] = {{10, 1}, {20, 2}, {30, 2}};
  EXPECT_EQ(FindPairByFirst(pairs, 3, 20), 1u);
  EXPECT_EQ(FindPairBySecond(pairs, 3, 2), 1u);
  EXPECT_EQ(FindPairByFirst(pairs, 3, 99), 3u);
  EXPECT_EQ(FindPairBySecond(pairs, 3, 7), 3u);
}
