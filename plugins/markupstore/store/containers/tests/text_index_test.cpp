// text_index_test.cpp — the hash table behind a string vector's sharing: entries that share a hash
// (equal hashes of different texts, or one text in several slots), entries taken out in the
// middle of a probe, growth past the first room, and tables handed on from an index that went.
#include "text_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace parser_sym_ns {
namespace {

// The slots filed under hash, lowest first, as a Find walks them.
std::vector<int32_t> SlotsOf(const T_TextIndex& index, uint32_t hash) {
  std::vector<int32_t> slots;
  for (int32_t slot = index.Lowest(hash, 0); slot != 0; slot = index.Lowest(hash, slot)) slots.push_back(slot);
  return slots;
}

TEST(T_TextIndexTest, SlotsUnderOneHashComeLowestFirstWhateverTheirOrderOfFiling) {
  T_TextIndex index;
  EXPECT_EQ(index.Lowest(7, 0), 0) << "nothing filed yet";
  ASSERT_TRUE(index.Insert(7, 30));
  ASSERT_TRUE(index.Insert(7, 4));
  ASSERT_TRUE(index.Insert(7, 12));
  ASSERT_TRUE(index.Insert(7, 12)) << "filed twice is filed once";
  // A hash landing on the same first place of the table (its low bits) but not equal.
  ASSERT_TRUE(index.Insert(7 + 64, 2));
  EXPECT_EQ(index.Size(), 4u);
  EXPECT_EQ(SlotsOf(index, 7), (std::vector<int32_t>{4, 12, 30}));
  EXPECT_EQ(SlotsOf(index, 7 + 64), (std::vector<int32_t>{2}));
  EXPECT_EQ(SlotsOf(index, 8), (std::vector<int32_t>{}));
  EXPECT_FALSE(index.Insert(7, 0)) << "slots count from 1";
}

TEST(T_TextIndexTest, AnEntryTakenOutLeavesTheProbeToTheEntriesBehindIt) {
  T_TextIndex index;
  // Five entries in a row from the same first place: the later ones lie behind the earlier.
  for (int32_t slot = 1; slot <= 5; ++slot) ASSERT_TRUE(index.Insert(3, slot));
  index.Erase(3, 2);
  index.Erase(3, 4);
  index.Erase(3, 9);  // never filed: nothing happens
  index.Erase(5, 1);  // filed under another hash only: nothing happens
  EXPECT_EQ(index.Size(), 3u);
  EXPECT_EQ(SlotsOf(index, 3), (std::vector<int32_t>{1, 3, 5}));
  // A slot filed again takes a place freed in the probe and is found as before.
  ASSERT_TRUE(index.Insert(3, 2));
  EXPECT_EQ(SlotsOf(index, 3), (std::vector<int32_t>{1, 2, 3, 5}));
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Lowest(3, 0), 0);
}

// The table of an index that goes may serve the thread's next index (as a page's vectors go and
// the next page's come): whatever the earlier one filed, in a table of whatever room, the next
// one starts with nothing filed.
TEST(T_TextIndexTest, AnIndexAfterOneThatWentStartsWithNothingFiled) {
  struct Case {
    int32_t earlier;  // entries the earlier index filed (its room grows with them)
    size_t reserved;  // room the next index asks for first (0: none, its first Insert asks)
  };
  const Case cases[] = {{1, 0}, {20, 0}, {50, 0}, {50, 10}, {200, 0}, {20, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE("earlier " + std::to_string(c.earlier) + ", reserved " + std::to_string(c.reserved));
    {
      T_TextIndex earlier;
      for (int32_t slot = 1; slot <= c.earlier; ++slot) {
        ASSERT_TRUE(earlier.Insert(static_cast<uint32_t>(slot * 7), slot));
      }
    }
    T_TextIndex next;
    if (c.reserved != 0) {
      ASSERT_TRUE(next.Reserve(c.reserved));
    } else {
      ASSERT_TRUE(next.Insert(999999u, 1));
    }
    for (int32_t slot = 1; slot <= c.earlier; ++slot) {
      const uint32_t hash = static_cast<uint32_t>(slot * 7);
      T_TextIndex::Place place;
      EXPECT_FALSE(next.Files(hash, place)) << "hash " << hash;
      EXPECT_EQ(next.Lowest(hash, 0), 0) << "hash " << hash;
    }
    // The next index files and finds its own entries, through a growth too.
    for (int32_t slot = 2; slot <= 80; ++slot) ASSERT_TRUE(next.Insert(static_cast<uint32_t>(slot * 7), slot));
    for (int32_t slot = 2; slot <= 80; ++slot) {
      EXPECT_EQ(SlotsOf(next, static_cast<uint32_t>(slot * 7)), (std::vector<int32_t>{slot}));
    }
    EXPECT_EQ(next.Size(), c.reserved != 0 ? 79u : 80u);
  }
}

TEST(T_TextIndexTest, GrowingAndChurningKeepsEveryLiveEntry) {
  T_TextIndex index;
  ASSERT_TRUE(index.Reserve(10));
  constexpr int32_t kSlots = 5000;
  // Hashes of real texts, some of them equal for different slots (the same text twice).
  std::vector<uint32_t> hashes;
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const std::string text = "text " + std::to_string(slot % 4000);
    hashes.push_back(T_TextIndex::Hash(text.data(), text.size()));
    ASSERT_TRUE(index.Insert(hashes.back(), slot));
  }
  // Every third entry goes, and comes back under its hash: erased places are reused or swept.
  for (int32_t round = 0; round < 3; ++round) {
    for (int32_t slot = 1; slot <= kSlots; slot += 3) index.Erase(hashes[static_cast<size_t>(slot - 1)], slot);
    for (int32_t slot = 1; slot <= kSlots; slot += 3) ASSERT_TRUE(index.Insert(hashes[static_cast<size_t>(slot - 1)], slot));
  }
  EXPECT_EQ(index.Size(), static_cast<size_t>(kSlots));
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const std::vector<int32_t> slots = SlotsOf(index, hashes[static_cast<size_t>(slot - 1)]);
    ASSERT_NE(std::find(slots.begin(), slots.end(), slot), slots.end()) << slot;
  }
  // "text 7" went to slots 7 and 4007.
  const uint32_t seven = T_TextIndex::Hash("text 7", std::strlen("text 7"));
  EXPECT_EQ(SlotsOf(index, seven), (std::vector<int32_t>{7, 4007}));
}

// A place noted by a walk files a new slot where the walk ended, and only while it is current:
// after any change of the index, or for a slot the walk saw under the hash, Insert walks again.
// Files tells whether a walk would find any slot, noting the same place when it would not.
TEST(T_TextIndexTest, APlaceFromAWalkFilesOnlyWhileItIsCurrent) {
  struct Case {
    const char* what;
    std::vector<int32_t> before;  // slots filed under hash 3 first (a negative one: filed, then taken out)
    int32_t between;              // a slot filed under hash 3 after the walk (0: none)
    int32_t slot;                 // the slot filed with the place
    std::vector<int32_t> after;   // the slots under hash 3 then
  };
  const Case cases[] = {
      {"an empty index has no place", {}, 0, 5, {5}},
      {"a new slot behind the others", {1, 2}, 0, 7, {1, 2, 7}},
      {"a slot the walk saw is filed once", {1, 4}, 0, 4, {1, 4}},
      {"a slot below the highest seen", {2, 6}, 0, 3, {2, 3, 6}},
      {"with an entry taken out Insert walks again", {1, -2, 3}, 0, 8, {1, 3, 8}},
      {"every slot taken out: none filed, no place", {-1, -2}, 0, 5, {5}},
      {"a change after the walk makes the place stale", {1}, 9, 9, {1, 9}},
      {"a stale place with another slot", {1}, 9, 10, {1, 9, 10}},
  };
  {
    // A table never filed into has no room yet: nothing filed, and no place.
    T_TextIndex index;
    T_TextIndex::Place place;
    EXPECT_FALSE(index.Files(3, place));
    EXPECT_EQ(place.highest, -1);
  }
  for (const Case& c : cases) {
    T_TextIndex index;
    for (int32_t slot : c.before) {
      ASSERT_TRUE(index.Insert(3, slot < 0 ? -slot : slot)) << c.what;
    }
    for (int32_t slot : c.before) {
      if (slot < 0) index.Erase(3, -slot);
    }
    // Another hash on the same first place, in the way of the walk.
    ASSERT_TRUE(index.Insert(3 + 64, 1)) << c.what;
    // The walks note the same place: Lowest's, and FindFirst's and Files' when nothing matches.
    T_TextIndex::Place place;
    T_TextIndex::Place found;
    T_TextIndex::Place filed;
    const bool files = index.Files(3, filed);
    std::vector<int32_t> asked;
    EXPECT_EQ(index.FindFirst(3, [&](int32_t slot) { asked.push_back(slot); return false; }, found), 0) << c.what;
    const int32_t lowest = index.Lowest(3, 0, place);
    const std::vector<int32_t> seen = SlotsOf(index, 3);
    EXPECT_EQ(lowest, seen.empty() ? 0 : seen.front()) << c.what;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, seen) << c.what;
    EXPECT_EQ(found.highest, place.highest) << c.what;
    EXPECT_EQ(found.at, place.at) << c.what;
    EXPECT_EQ(files, !seen.empty()) << c.what;
    if (!files) {
      EXPECT_EQ(filed.highest, place.highest) << c.what;
      EXPECT_EQ(filed.at, place.at) << c.what;
      EXPECT_EQ(filed.version, place.version) << c.what;
    }
    if (!seen.empty()) {
      T_TextIndex::Place unused;
      EXPECT_EQ(index.FindFirst(3, [&](int32_t slot) { return slot == seen.back(); }, unused), seen.back()) << c.what;
    }
    if (c.between != 0) {
      ASSERT_TRUE(index.Insert(3, c.between)) << c.what;
    }
    ASSERT_TRUE(index.Insert(3, c.slot, place)) << c.what;
    EXPECT_EQ(SlotsOf(index, 3), c.after) << c.what;
    EXPECT_EQ(SlotsOf(index, 3 + 64), (std::vector<int32_t>{1})) << c.what;
    EXPECT_EQ(index.Size(), c.after.size() + 1) << c.what;
  }
}

// Places keep the table at most half full: filing many new slots by their places grows it as
// Insert does, and every slot stays found.
TEST(T_TextIndexTest, FilingByPlacesGrowsTheTable) {
  T_TextIndex index;
  constexpr int32_t kSlots = 3000;
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const std::string text = "text " + std::to_string(slot);
    const uint32_t hash = T_TextIndex::Hash(text.data(), text.size());
    T_TextIndex::Place place;
    ASSERT_EQ(index.Lowest(hash, 0, place), 0) << text;
    ASSERT_TRUE(index.Insert(hash, slot, place)) << text;
  }
  EXPECT_EQ(index.Size(), static_cast<size_t>(kSlots));
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    const std::string text = "text " + std::to_string(slot);
    EXPECT_EQ(SlotsOf(index, T_TextIndex::Hash(text.data(), text.size())), (std::vector<int32_t>{slot})) << text;
  }
}

// Equal texts hash equal whatever their length; texts that differ in one byte or in their length
// alone (the short ones are read with overlapping words) are told apart.
TEST(T_TextIndexTest, TheHashTellsTextsOfEveryLengthApart) {
  std::vector<std::string> texts;
  const std::string base = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  for (size_t length = 0; length <= base.size(); ++length) {
    texts.push_back(base.substr(0, length));
    if (length > 0) {
      for (size_t at : {size_t{0}, length / 2, length - 1}) {
        std::string changed = texts.back();
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        texts.push_back(changed);
      }
    }
    texts.push_back(std::string(length, 'a'));
  }
  std::vector<std::string> distinct = texts;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<uint32_t> hashes;
  for (const std::string& text : distinct) {
    const std::string copy = text;
    EXPECT_EQ(T_TextIndex::Hash(text.data(), text.size()), T_TextIndex::Hash(copy.data(), copy.size())) << text;
    hashes.push_back(T_TextIndex::Hash(text.data(), text.size()));
  }
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::unique(hashes.begin(), hashes.end()), hashes.end()) << "no two of these texts share a hash";
}

}  // namespace
}  // namespace parser_sym_ns
