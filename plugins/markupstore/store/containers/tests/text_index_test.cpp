// text_index_test.cpp — the hash table behind a string vector's sharing: entries that share a hash
// (equal hashes of different texts, or one text in several slots), entries taken out in the
// middle of a probe, and growth past the first room.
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

}  // namespace
}  // namespace parser_sym_ns
