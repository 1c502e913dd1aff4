// record_table_test.cpp — persistent record tables and the use-counting record cache.
//
// Each test works in a private tree of its own. The cache's growth in steps of eight, the reuse
// of freed records, the release callback (also one that uses the cache again, as the page level's
// does), the one-record buffer and the dump are checked against the stored ints of "mtx".
#include "record_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "base/debug.h"
#include "base/pool.h"
#include "free_slots.h"
#include "moruna.h"
#include "support/tree_fixture.h"

namespace parser_sym_ns {
namespace {

using Ints = std::vector<int32_t>;

// The fields 1, 2 .. n: each stored int tells where it came from.
Ints Counting(int32_t n) {
  Ints ints(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) ints[static_cast<size_t>(i)] = i + 1;
  return ints;
}

class RecordTableTreeTest : public TreeFixture {
 protected:

  // The stored ints of record r (use count first) of the table named name.
  Ints Stored(const char* name, int32_t r, int32_t width) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, name);
    Ints ints(static_cast<size_t>(width));
    if (Moruna_CheckoutInt_tpsisi(root, p, "mtx", (r - 1) * width, ints.data(), width) == 0) ints.clear();
    Moruna_Free_p(p);
    return ints;
  }

};

using T_SymRecordTableTest = RecordTableTreeTest;
using T_SymRecordCacheTest = RecordTableTreeTest;

// A cache that records its release calls, and optionally gives back the record that field 0 of
// a released record names, as the page level gives back what a record refers to.
class RecordingCache : public T_SymRecordCache {
 public:
  void OnRelease(int32_t record) override {
    released.push_back(record);
    if (!cascade) return;
    int32_t target = 0;
    if (GetField(record, 0, &target) && target > 0) Release(target);
  }
  std::vector<int32_t> released;
  bool cascade = false;
};

std::string DumpOf(T_SymRecordCache& c) {
  Debug_SetMode(DEBUG_MODE_STDERR);
  uint32_t flags = 0;
  DbgStream stream{&flags};
  testing::internal::CaptureStderr();
  c.Dump(stream);
  return testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------------------------------------
// T_FreeSlots
// ---------------------------------------------------------------------------------------------

// The free slots keep the spare slots of a growth as a range beside the queue of slots freed one
// by one; over a long run of frees, growths, hinted takes and takes, Take still answers the
// lowest slot noted that is free, as a plain model of the candidates computes it.
TEST(T_FreeSlotsTest, TakeAnswersTheLowestFreeCandidateOfQueueAndRange) {
  T_FreeSlots slots;
  EXPECT_EQ(slots.Take([](int32_t) { return true; }), -1) << "nothing noted before the counts are known";
  slots.LearnNone();
  std::set<int32_t> free;            // the truth: slots whose stored count is 0
  std::multiset<int32_t> candidates;  // the model: every slot noted and not taken out since
  std::vector<int32_t> used;
  int32_t end = 0;
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  const auto isFree = [&free](int32_t slot) { return free.count(slot) != 0; };
  for (int step = 0; step < 5000; ++step) {
    SCOPED_TRACE(step);
    switch (next(5)) {
      case 0: {  // a slot in use given back
        if (used.empty()) break;
        const size_t at = next(static_cast<uint32_t>(used.size()));
        const int32_t slot = used[at];
        used.erase(used.begin() + static_cast<std::ptrdiff_t>(at));
        free.insert(slot);
        slots.Note(slot);
        candidates.insert(slot);
        break;
      }
      case 1: {  // a growth with spare slots
        const int32_t n = 1 + static_cast<int32_t>(next(8));
        for (int32_t slot = end; slot < end + n; ++slot) {
          free.insert(slot);
          candidates.insert(slot);
        }
        slots.NoteRun(end, n);
        end += n;
        break;
      }
      case 2: {  // a free slot taken by a hint, without Take
        if (free.empty()) break;
        auto it = free.begin();
        std::advance(it, next(static_cast<uint32_t>(free.size())));
        const int32_t slot = *it;
        free.erase(it);
        used.push_back(slot);
        slots.Taken(slot);
        break;
      }
      default: {
        int32_t expected = -1;
        while (!candidates.empty()) {
          const int32_t slot = *candidates.begin();
          candidates.erase(candidates.begin());
          if (isFree(slot)) {
            expected = slot;
            break;
          }
        }
        ASSERT_EQ(slots.Take(isFree), expected);
        if (expected >= 0) {
          free.erase(expected);
          used.push_back(expected);
        }
      }
    }
  }
  slots.Reset();
  EXPECT_FALSE(slots.Known());
  EXPECT_EQ(slots.Take([](int32_t) { return true; }), -1) << "a reset forgets the range too";
}

// ---------------------------------------------------------------------------------------------
// T_SymRecordTable
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymRecordTableTest, CreateWritesTheLayoutAndOpenReadsTheWidth) {
  T_SymRecordTable t;
  ASSERT_TRUE(t.Create(root, nullptr, "argmtx", 4));
  EXPECT_EQ(t.records.Width(), 4);
  int32_t width = 0;
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "argmtx");
  EXPECT_NE(Moruna_Read32Bit_tpsi(root, p, "ipr", &width), 0);
  Moruna_Free_p(p);
  EXPECT_EQ(width, 4);
  const Ints two{1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(t.records.Insert(-1, two.data(), 2));
  t.Close();
  EXPECT_FALSE(t.IsOpen());

  ASSERT_TRUE(t.Open(root, nullptr, "argmtx"));
  EXPECT_EQ(t.records.Width(), 4);
  EXPECT_EQ(t.records.Count(), 2);
  EXPECT_FALSE(t.Create(root, nullptr, "argmtx", 6)) << "an existing table is left alone";
  ASSERT_TRUE(t.Open(root, nullptr, "argmtx"));
  EXPECT_EQ(t.records.Count(), 2);
  t.Delete();
  EXPECT_FALSE(t.IsOpen());
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "argmtx"), 0);
  EXPECT_FALSE(t.Create(root, nullptr, "zero", 0));
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "zero"), 0);
}

TEST_F(T_SymRecordTableTest, OpenFailsWithoutIprOrMtx) {
  struct Row {
    const char* name;
    bool ipr;
    int32_t width;
    bool mtx;
  };
  const Row rows[] = {{"no-ipr", false, 0, true}, {"no-mtx", true, 6, false}, {"zero-width", true, 0, true},
                      {"negative-width", true, -2, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(root, nullptr, r.name, 1);
    ASSERT_NE(dir, nullptr);
    if (r.ipr) {
      ASSERT_NE(Moruna_Make32Bit_tpsi(dir, nullptr, "ipr", r.width), 0);
    }
    if (r.mtx) {
      ASSERT_NE(Moruna_MakeIntVec_tpssi(dir, nullptr, "mtx", nullptr, 0), 0);
    }
    Moruna_Free_t(dir);
    T_SymRecordCache c;
    EXPECT_FALSE(c.Open(root, nullptr, r.name));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_EQ(c.buffer, nullptr);
    EXPECT_EQ(c.New(0, nullptr, 0), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// T_SymRecordCache
// ---------------------------------------------------------------------------------------------

TEST_F(T_SymRecordCacheTest, NewGrowsTheTableByEightRecords) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  EXPECT_EQ(c.Width(), 6);
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(c.New(0, nullptr, 0), 1);
  EXPECT_EQ(c.RecordCount(), 8);
  EXPECT_EQ(c.freeHint, 1);
  for (int32_t r = 2; r <= 8; ++r) EXPECT_EQ(c.UseCount(r), 0) << r;
  for (int32_t r = 2; r <= 8; ++r) {
    EXPECT_EQ(c.New(0, nullptr, 0), r);
    EXPECT_EQ(c.RecordCount(), 8) << "spare records are taken without appending";
  }
  EXPECT_EQ(c.New(0, nullptr, 0), 9);
  EXPECT_EQ(c.RecordCount(), 16);
  EXPECT_EQ(c.freeHint, 9);
  EXPECT_EQ(Stored("bgmtx", 9, 6), (Ints{1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Stored("bgmtx", 10, 6), (Ints{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Stored("bgmtx", 16, 6), (Ints{0, 0, 0, 0, 0, 0}));
}

// The free records a cache knows of replace the search of the stored use counts; over a long
// run of new and released records the choice is still "the hint, else the lowest free record,
// else eight more", as a plain model computes it.
TEST_F(T_SymRecordCacheTest, ReuseFollowsTheHintThenTheLowestFreeRecord) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  std::vector<int32_t> uses;  // the model: use count per record
  int32_t hint = -1;
  uint32_t seed = 99;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    if (uses.empty() || next(3) != 0) {
      int32_t expected = -1;
      if (hint >= 0 && hint < static_cast<int32_t>(uses.size()) && uses[static_cast<size_t>(hint)] == 0) {
        expected = hint;
      } else {
        for (size_t r = 0; r < uses.size() && expected < 0; ++r) {
          if (uses[r] == 0) expected = static_cast<int32_t>(r);
        }
      }
      if (expected < 0) {
        expected = static_cast<int32_t>(uses.size());
        uses.resize(uses.size() + 8, 0);
        hint = expected + 1;
      } else {
        hint = -1;
      }
      ASSERT_EQ(c.New(0, nullptr, 0), expected + 1);
      uses[static_cast<size_t>(expected)] = 1;
    } else {
      const int32_t r = static_cast<int32_t>(next(static_cast<uint32_t>(uses.size())));
      if (uses[static_cast<size_t>(r)] == 0) continue;
      if (next(4) == 0) {
        ASSERT_EQ(c.AddRef(r + 1), r + 1);
        ++uses[static_cast<size_t>(r)];
        continue;
      }
      c.Release(r + 1);
      if (--uses[static_cast<size_t>(r)] == 0) hint = r;
    }
    ASSERT_EQ(c.RecordCount(), static_cast<int32_t>(uses.size()));
  }
  for (size_t r = 0; r < uses.size(); ++r) EXPECT_EQ(c.UseCount(static_cast<int32_t>(r) + 1), uses[r]) << r;
}

// Another cache on the same table may take or free records: a record in use is never handed out
// again, and a table opened anew learns the records freed meanwhile.
TEST_F(T_SymRecordCacheTest, RecordsTakenOrFreedThroughAnotherCacheAreRespected) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  for (int32_t r = 1; r <= 8; ++r) ASSERT_EQ(c.New(0, nullptr, 0), r);
  c.Release(3);
  c.Release(5);
  T_SymRecordCache other;
  ASSERT_TRUE(other.Open(root, nullptr, "argmtx"));
  EXPECT_EQ(other.New(0, nullptr, 0), 3) << "the other cache reads the free records when it needs one";
  other.Release(7);
  c.freeHint = -1;
  EXPECT_EQ(c.New(0, nullptr, 0), 5) << "record 3 went to the other cache";
  EXPECT_EQ(c.New(0, nullptr, 0), 9) << "record 7 was freed behind this cache's back";
  EXPECT_EQ(c.UseCount(3), 1);
  ASSERT_TRUE(c.Open(root, nullptr, "argmtx"));
  EXPECT_EQ(c.New(0, nullptr, 0), 7);
}

// A run of new records lands where as many News in a row would put them, whatever the table
// held free before: the same indices, stored ints, hint and count, and the same records for the
// News after it.
TEST_F(T_SymRecordCacheTest, NewRunStoresWhatNewsInARowStore) {
  struct Case {
    const char* name;
    int32_t before;  // records made first
    Ints released;   // then given back, in this order
    bool dropHint;
    bool nullData;
    int32_t n;
  };
  const Case cases[] = {
      {"empty, one", 0, {}, false, false, 1},
      {"empty, seven", 0, {}, false, false, 7},
      {"empty, eight", 0, {}, false, false, 8},
      {"empty, nine", 0, {}, false, false, 9},
      {"empty, many", 0, {}, false, false, 300},
      {"empty, no data", 0, {}, false, true, 10},
      {"spares, fewer", 3, {}, false, false, 2},
      {"spares, all", 3, {}, false, false, 5},
      {"spares, then growth", 3, {}, false, false, 14},
      {"hint on the first spare", 1, {}, false, false, 3},
      {"table full", 8, {}, false, false, 1},
      {"freed in the middle", 12, {2, 9, 5}, false, false, 4},
      {"freed, hint dropped", 12, {2, 9, 5}, true, false, 12},
      {"freed, no data", 12, {7, 3}, false, true, 3},
  };
  int32_t serial = 0;
  // The page's tables hold 3, 4 and 5 fields (laid out by widths of their own), others any number.
  for (const int32_t fieldCount : {3, 4, 5, 7}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(fieldCount) + " fields");
      const std::string one = "single" + std::to_string(serial);
      const std::string all = "run" + std::to_string(serial);
      ++serial;
      T_SymRecordCache single;
      T_SymRecordCache run;
      ASSERT_TRUE(single.Create(root, nullptr, one.c_str(), fieldCount));
      ASSERT_TRUE(run.Create(root, nullptr, all.c_str(), fieldCount));
      for (T_SymRecordCache* c : {&single, &run}) {
        for (int32_t r = 1; r <= k.before; ++r) ASSERT_EQ(c->New(0, nullptr, 0), r);
        for (int32_t r : k.released) c->Release(r);
        if (k.dropHint) c->freeHint = -1;
      }
      Ints data;
      for (int32_t i = 0; i < k.n * fieldCount; ++i) data.push_back(1000 + i);
      const int32_t* fields = k.nullData ? nullptr : data.data();
      Ints expected;
      for (int32_t i = 0; i < k.n; ++i) {
        expected.push_back(k.nullData ? single.New(0, nullptr, 0) : single.New(0, fields + i * fieldCount, fieldCount));
      }
      Ints got(static_cast<size_t>(k.n), 0);
      ASSERT_EQ(run.NewRun(fields, k.n, got.data()), k.n);
      EXPECT_EQ(got, expected);
      EXPECT_EQ(run.RecordCount(), single.RecordCount());
      EXPECT_EQ(run.freeHint, single.freeHint);
      for (int32_t r = 1; r <= single.RecordCount(); ++r) {
        EXPECT_EQ(Stored(all.c_str(), r, fieldCount + 1), Stored(one.c_str(), r, fieldCount + 1)) << "record " << r;
      }
      for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(run.New(0, nullptr, 0), single.New(0, nullptr, 0)) << "new " << i;
    }
  }
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 3));
  int32_t index = 0;
  EXPECT_EQ(c.NewRun(nullptr, 0, &index), 0);
  EXPECT_EQ(c.NewRun(nullptr, 1, nullptr), 0);
  EXPECT_EQ(c.RecordCount(), 0);
}

// A run whose records cannot be stored takes nothing: the table stays as it was, and once it
// can be written again the next run lands where it would have.
TEST_F(T_SymRecordCacheTest, NewRunThatCannotStoreTakesNothing) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  for (int32_t r = 1; r <= 3; ++r) ASSERT_EQ(c.New(0, nullptr, 0), r);
  const Ints data = Counting(40 * 3);
  Ints indices(40, 0);
  // The records' vector closed under the cache: nothing can be written.
  c.records.Close();
  EXPECT_EQ(c.NewRun(data.data(), 40, indices.data()), 0);
  EXPECT_EQ(indices, Ints(40, 0));
  ASSERT_TRUE(c.records.Open(c.Iterator(), nullptr, "mtx", 4));
  EXPECT_EQ(c.RecordCount(), 8);
  for (int32_t r = 4; r <= 8; ++r) EXPECT_EQ(c.UseCount(r), 0) << r;
  ASSERT_EQ(c.NewRun(data.data(), 7, indices.data()), 7);
  EXPECT_EQ(Ints(indices.begin(), indices.begin() + 7), (Ints{4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(c.RecordCount(), 16);
  EXPECT_EQ(Stored("argmtx", 8, 4), (Ints{1, 13, 14, 15}));
  EXPECT_EQ(Stored("argmtx", 10, 4), (Ints{1, 19, 20, 21}));
  EXPECT_EQ(c.UseCount(11), 0);
}

// A run longer than one growth takes memory for its append: when none is to be had, the records
// that went to free records stay stored and the others take nothing.
TEST_F(T_SymRecordCacheTest, NewRunWithoutMemoryForItsAppendKeepsTheRecordsBefore) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  for (int32_t r = 1; r <= 3; ++r) ASSERT_EQ(c.New(0, nullptr, 0), r);
  const Ints data = Counting(40 * 3);
  Ints indices(40, 0);
  Heap_SetFailCountdown(1);
  const int32_t stored = c.NewRun(data.data(), 40, indices.data());
  const bool fired = Heap_GetFailCountdown() == 0;
  Heap_SetFailCountdown(0);
  ASSERT_TRUE(fired);
  ASSERT_EQ(stored, 5);
  EXPECT_EQ(Ints(indices.begin(), indices.begin() + 5), (Ints{4, 5, 6, 7, 8}));
  EXPECT_EQ(Ints(indices.begin() + 5, indices.end()), Ints(35, 0));
  EXPECT_EQ(c.RecordCount(), 8);
  EXPECT_EQ(Stored("argmtx", 8, 4), (Ints{1, 13, 14, 15}));
  ASSERT_EQ(c.NewRun(data.data(), 20, indices.data()), 20);
  EXPECT_EQ(indices[0], 9);
  EXPECT_EQ(indices[19], 28);
  EXPECT_EQ(c.RecordCount(), 32);
  EXPECT_EQ(Stored("argmtx", 28, 4), (Ints{1, 58, 59, 60}));
  EXPECT_EQ(c.UseCount(29), 0);
}

// A run staged in room the caller lends needs no memory of its own for its append; a run too
// long for the room takes memory as before.
TEST_F(T_SymRecordCacheTest, NewRunStagedInLentRoomTakesNoMemory) {
  struct Case {
    const char* name;
    size_t room;
    bool takesMemory;
  };
  // The 35 records appended grow the table by 40 records of 4 ints.
  for (const Case& c : {Case{"exact", 160, false}, Case{"roomy", 400, false}, Case{"short", 159, true}}) {
    SCOPED_TRACE(c.name);
    T_SymRecordCache cache;
    ASSERT_TRUE(cache.Create(root, nullptr, c.name, 3));
    for (int32_t r = 1; r <= 3; ++r) ASSERT_EQ(cache.New(0, nullptr, 0), r);
    const Ints data = Counting(40 * 3);
    Ints indices(40, 0);
    Ints room(c.room, -7);
    Heap_SetFailCountdown(1);
    const int32_t stored = cache.NewRun(data.data(), 40, indices.data(), room.data(), room.size());
    const bool fired = Heap_GetFailCountdown() == 0;
    Heap_SetFailCountdown(0);
    EXPECT_EQ(fired, c.takesMemory);
    if (c.takesMemory) {
      EXPECT_EQ(stored, 5);
      EXPECT_EQ(cache.RecordCount(), 8);
      continue;
    }
    ASSERT_EQ(stored, 40);
    EXPECT_EQ(indices[0], 4);
    EXPECT_EQ(indices[5], 9);
    EXPECT_EQ(indices[39], 43);
    EXPECT_EQ(cache.RecordCount(), 48);
    EXPECT_EQ(Stored(c.name, 8, 4), (Ints{1, 13, 14, 15}));
    EXPECT_EQ(Stored(c.name, 9, 4), (Ints{1, 16, 17, 18}));
    EXPECT_EQ(Stored(c.name, 43, 4), (Ints{1, 118, 119, 120}));
    EXPECT_EQ(cache.UseCount(44), 0);
    EXPECT_EQ(Stored(c.name, 48, 4), (Ints{0, 0, 0, 0}));
  }
}

TEST_F(T_SymRecordCacheTest, NewWithDataSetsTheGivenFieldsAndClearsTheRest) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  const Ints data{7, 8, 9};
  ASSERT_EQ(c.New(0, data.data(), 3), 1);
  ASSERT_EQ(c.SetFields(1, 0, data.data(), 3), true);
  ASSERT_TRUE(c.SetField(1, 4, 5));
  EXPECT_EQ(Stored("bgmtx", 1, 6), (Ints{1, 7, 8, 9, 0, 5}));
  // The working record held record 1's fields: a new record must not inherit them.
  ASSERT_EQ(c.New(1, data.data(), 2), 2);
  EXPECT_EQ(Stored("bgmtx", 2, 6), (Ints{1, 0, 7, 8, 0, 0}));
  ASSERT_EQ(c.New(2, data.data(), 3), 3);
  EXPECT_EQ(Stored("bgmtx", 3, 6), (Ints{1, 0, 0, 7, 8, 9}));
  EXPECT_EQ(c.New(3, data.data(), 3), 0) << "past the last field";
  EXPECT_EQ(c.New(-1, data.data(), 1), 0);
  EXPECT_EQ(c.New(0, data.data(), -1), 0);
  ASSERT_EQ(c.New(0, nullptr, 0), 4);
  EXPECT_EQ(Stored("bgmtx", 4, 6), (Ints{1, 0, 0, 0, 0, 0}));
}

TEST_F(T_SymRecordCacheTest, ReleaseCallsOnReleaseAtTheLastUseAndFreesTheRecord) {
  RecordingCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  ASSERT_EQ(c.New(0, nullptr, 0), 2);
  ASSERT_TRUE(c.SetField(2, 1, 42));
  EXPECT_EQ(c.AddRef(2), 2);
  EXPECT_EQ(c.UseCount(2), 2);
  c.Release(2);
  EXPECT_EQ(c.UseCount(2), 1);
  EXPECT_TRUE(c.released.empty());
  c.Release(2);
  EXPECT_EQ(c.released, (std::vector<int32_t>{2}));
  EXPECT_EQ(c.UseCount(2), 0);
  EXPECT_EQ(c.freeHint, 1);
  EXPECT_EQ(Stored("argmtx", 2, 4), (Ints{0, 0, 42, 0})) << "a free record keeps its fields";
  c.Release(2);
  EXPECT_EQ(c.released.size(), 1u) << "a free record is not released again";
  EXPECT_EQ(c.New(0, nullptr, 0), 2);
  EXPECT_EQ(c.UseCount(2), 1);
  EXPECT_EQ(c.UseCount(1), 1);
}

TEST_F(T_SymRecordCacheTest, OnReleaseMayUseTheCacheItself) {
  RecordingCache c;
  c.cascade = true;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  // 1 -> 2 -> 3: releasing 1 gives back 2, which gives back 3; 3 has a second user.
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  ASSERT_EQ(c.New(0, nullptr, 0), 2);
  ASSERT_EQ(c.New(0, nullptr, 0), 3);
  ASSERT_TRUE(c.SetField(1, 0, 2));
  ASSERT_TRUE(c.SetField(2, 0, 3));
  ASSERT_EQ(c.AddRef(3), 3);
  c.Release(1);
  EXPECT_EQ(c.released, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Stored("argmtx", 1, 4), (Ints{0, 2, 0, 0}));
  EXPECT_EQ(Stored("argmtx", 2, 4), (Ints{0, 3, 0, 0}));
  EXPECT_EQ(Stored("argmtx", 3, 4), (Ints{1, 0, 0, 0}));
  EXPECT_EQ(c.freeHint, 0) << "the outer release frees last";
}

TEST_F(T_SymRecordCacheTest, ReleaseAllGivesEveryRecordInUseBack) {
  RecordingCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  for (int32_t r = 1; r <= 4; ++r) ASSERT_EQ(c.New(0, nullptr, 0), r);
  ASSERT_EQ(c.AddRef(3), 3);
  c.Release(2);
  c.released.clear();
  c.ReleaseAll();
  EXPECT_EQ(c.released, (std::vector<int32_t>{1, 3, 4}));
  for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(c.UseCount(r), 0) << r;
  EXPECT_EQ(c.freeHint, -1);
  EXPECT_EQ(c.New(0, nullptr, 0), 1) << "the search finds the first free record";
}

TEST_F(T_SymRecordCacheTest, FieldAccessChecksRecordAndRange) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  const Ints data{4, 5, 6};
  ASSERT_TRUE(c.SetFields(1, 0, data.data(), 3));
  Ints out(3, -1);
  struct Row {
    int32_t record, first, n;
    bool ok;
  };
  const Row rows[] = {{1, 0, 3, true},  {1, 2, 1, true},  {1, 1, 2, true},   {1, 3, 0, true},
                      {1, 2, 2, false}, {1, -1, 1, false}, {1, 0, -1, false}, {0, 0, 1, false},
                      {-1, 0, 1, false}, {9, 0, 1, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(c.GetFields(r.record, r.first, out.data(), r.n), r.ok) << r.record << " " << r.first << " " << r.n;
    EXPECT_EQ(c.SetFields(r.record, r.first, data.data(), r.n), r.ok) << r.record << " " << r.first << " " << r.n;
  }
  ASSERT_TRUE(c.GetFields(1, 0, out.data(), 3));
  EXPECT_EQ(out, (Ints{4, 4, 5}));
  ASSERT_TRUE(c.SetFields(1, 1, nullptr, 2));
  EXPECT_EQ(Stored("argmtx", 1, 4), (Ints{1, 4, 0, 0}));
  int32_t one = -1;
  EXPECT_TRUE(c.GetField(1, 0, &one));
  EXPECT_EQ(one, 4);
  EXPECT_FALSE(c.GetField(1, 3, &one));
  EXPECT_FALSE(c.SetField(1, 3, 1));
  EXPECT_FALSE(c.GetField(0, 0, &one));
  EXPECT_EQ(c.AddRef(0), 0);
  EXPECT_EQ(c.AddRef(9), 9) << "the index comes back even for a record that cannot be read";
  EXPECT_EQ(c.UseCount(0), -1);
  c.Release(0);
  c.Release(9);
  EXPECT_EQ(c.UseCount(1), 1);
}

// References taken in one go count as the same references taken one by one; only records that
// can be read take one.
TEST_F(T_SymRecordCacheTest, AddRefsTakesAUseOfEveryReadableRecordNamed) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 2));
  for (int32_t r = 1; r <= 5; ++r) ASSERT_EQ(c.New(0, nullptr, 0), r);
  c.Release(4);
  ASSERT_EQ(c.RecordCount(), 8);
  const int32_t data[] = {7, 8};
  ASSERT_TRUE(c.SetFields(3, 0, data, 2));
  ASSERT_EQ(c.UseCount(3), 1) << "record 3 is in the buffer";
  Ints indices{3, 0, 5, -2, 3, 9, 2, 4, 100};
  EXPECT_TRUE(c.AddRefs(indices.data(), static_cast<int32_t>(indices.size())));
  EXPECT_EQ(indices, (Ints{3, 0, 5, 0, 3, 0, 2, 4, 0})) << "none below 1, none past the table";
  EXPECT_EQ(Stored("bgmtx", 3, 3), (Ints{3, 7, 8})) << "named twice: two more uses, fields kept";
  EXPECT_EQ(c.UseCount(3), 3) << "the buffer does not keep the old count";
  EXPECT_EQ(c.UseCount(2), 2);
  EXPECT_EQ(c.UseCount(5), 2);
  EXPECT_EQ(c.UseCount(4), 1) << "a free record takes its use as AddRef gives it";
  EXPECT_EQ(c.UseCount(1), 1) << "a record not named keeps its count";
  // A run naming counted records only, one of them changed in the buffer.
  ASSERT_TRUE(c.SetFields(2, 0, data, 2));
  Ints counted{2, 5, 2, 1};
  EXPECT_TRUE(c.AddRefs(counted.data(), static_cast<int32_t>(counted.size())));
  EXPECT_EQ(counted, (Ints{2, 5, 2, 1})) << "every one took its use";
  EXPECT_EQ(Stored("bgmtx", 2, 3), (Ints{4, 7, 8})) << "named twice: two more uses, new fields kept";
  EXPECT_EQ(c.UseCount(5), 3);
  EXPECT_EQ(c.UseCount(1), 2);
  EXPECT_EQ(c.UseCount(3), 3) << "a record in the span not named keeps its count";
  Ints none;
  EXPECT_TRUE(c.AddRefs(none.data(), 0));

  T_SymRecordCache closed;
  Ints some{1, 2};
  closed.AddRefs(some.data(), 2);
  EXPECT_EQ(some, (Ints{0, 0}));
}

// The span of the records a run of cells names is found four cells at a time: whatever lane of a
// group a cell falls in, in a group or in the cells after the last group, and whatever stands
// beside it (no record, one past the table, the lowest and highest ints), it counts as alone.
TEST(T_NamedSpanTest, EveryCellCountsWhereverItStands) {
  const Ints cases[] = {
      {},
      {7},
      {2, 40, 2},
      {9, 8, 7, 1},
      {1, 9, 8, 7},
      {40, 3, 2, 1, 5},
      {3, 2, 40, 1},
      {0, -1, 41, INT32_MIN, 6, 6, 6, 6, INT32_MAX},
      {0, 0, 0, 0, 41, 41, 41, 41},
      {0, 0, 0, 0, 0, 0, 0, 0, 12, 39},
      {5, 6, 7, 8, 0, 0, 0, 0, 40},
      Ints(13, 21),
      // All named but one, which sends the run to the look cell by cell: in a lane, in the rest.
      {3, 4, 0, 5},
      {3, 4, 5, 6, 41},
      {INT32_MAX, 1, 2, 3},
      {1, 2, 3, 4, 5, 6, 7, 8, -5},
      {40, 40, 40, 40, 1, 1, 1, 1, INT32_MIN},
  };
  constexpr int32_t kRecords = 40;
  for (const Ints& cells : cases) {
    T_NamedSpan expected;
    for (const int32_t cell : cells) {
      if (cell < 1 || cell > kRecords) continue;
      expected.low = std::min(expected.low, cell);
      expected.high = std::max(expected.high, cell);
      ++expected.counted;
    }
    const T_NamedSpan span = NamedSpan(cells.data(), static_cast<int32_t>(cells.size()), kRecords);
    std::string listed;
    for (const int32_t cell : cells) listed += std::to_string(cell) + " ";
    EXPECT_EQ(span.low, expected.low) << listed;
    EXPECT_EQ(span.high, expected.high) << listed;
    EXPECT_EQ(span.counted, expected.counted) << listed;
  }
}

// The records a run of cells names are found four cells at a time: whatever lane a cell falls in,
// and whatever stands beside it (no record, one past the table, the lowest and highest ints),
// the run takes the same uses as AddRef cell by cell, and names 0 where AddRef would refuse.
TEST_F(T_SymRecordCacheTest, AddRefsOfAnyRunCountsAsAddRefCellByCell) {
  struct Case {
    const char* name;
    Ints cells;
    int32_t records = 40;  // records of the table before the run
  };
  std::vector<Case> cases = {
      {"one cell", {7}},
      {"three cells", {2, 40, 2}},
      {"the lowest in the last lane", {9, 8, 7, 1}},
      {"the highest in the first lane", {40, 3, 2, 1, 5}},
      {"none named in a group", {0, -1, 41, INT32_MIN, 6, 6, 6, 6, INT32_MAX}},
      {"named only in the rest", {0, 0, 0, 0, 0, 0, 0, 0, 12, 39}},
      {"one record over and over", Ints(13, 21)},
  };
  // A long run over the windows the cells are taken in, every kind of cell among them.
  Ints many;
  for (int32_t i = 0; i < 1300; ++i) many.push_back(i % 7 == 0 ? -i : (i * 37) % 43);
  cases.push_back({"a run over several windows", many});
  // Windows whose span of records (3 ints each) is small, then larger than a window's room on the
  // stack (with cells naming none among them), then small again: each window's counts come from
  // its own span.
  Ints wide;
  for (int32_t i = 0; i < 512; ++i) wide.push_back(1 + (i * 13) % 90);
  for (int32_t i = 0; i < 512; ++i) wide.push_back(i % 50 == 0 ? -i : i == 77 ? 900 : 1 + (i * 29) % 700);
  for (int32_t i = 0; i < 300; ++i) wide.push_back(650 - (i * 11) % 40);
  cases.push_back({"spans below and above the room on the stack", wide, 700});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    T_SymRecordCache run;
    T_SymRecordCache single;
    ASSERT_TRUE(run.Create(root, nullptr, "run", 2));
    ASSERT_TRUE(single.Create(root, nullptr, "single", 2));
    for (T_SymRecordCache* c : {&run, &single}) {
      for (int32_t r = 1; r <= k.records; ++r) ASSERT_EQ(c->New(0, nullptr, 0), r);
    }
    Ints indices = k.cells;
    Ints expected = k.cells;
    for (int32_t& cell : expected) {
      if (cell < 1 || cell > single.RecordCount()) cell = 0;
      single.AddRef(cell);
    }
    EXPECT_TRUE(run.AddRefs(indices.data(), static_cast<int32_t>(indices.size())));
    EXPECT_EQ(indices, expected);
    for (int32_t r = 1; r <= run.RecordCount(); ++r) {
      ASSERT_EQ(Stored("run", r, 3), Stored("single", r, 3)) << "record " << r;
    }
    run.Delete();
    single.Delete();
  }
}

// While its records are held, a cache reads their fields from the copy, which follows its own
// changes (and not those made through another handle once the copy was read).
TEST_F(T_SymRecordCacheTest, HeldRecordsAreReadFromTheCopy) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 2));
  const int32_t data[] = {7, 8};
  ASSERT_EQ(c.New(0, data, 2), 1);
  ASSERT_EQ(c.New(0, data, 1), 2);
  T_VectorHolds holds;
  holds.Add(&c.records);
  ASSERT_TRUE(c.records.IsHeld());
  Ints out(2);
  ASSERT_TRUE(c.GetFields(2, 0, out.data(), 2));
  EXPECT_EQ(out, (Ints{7, 0})) << "the first read takes the copy";
  T_SymRecordCache other;
  ASSERT_TRUE(other.Open(root, nullptr, "bgmtx"));
  ASSERT_TRUE(other.SetField(1, 0, 99));
  ASSERT_TRUE(c.GetFields(1, 0, out.data(), 2));
  EXPECT_EQ(out, (Ints{7, 8})) << "the copy, not the other handle's change";
  ASSERT_TRUE(c.SetField(2, 1, 5));
  ASSERT_TRUE(c.GetFields(2, 0, out.data(), 2));
  EXPECT_EQ(out, (Ints{7, 5}));
  EXPECT_EQ(c.AddRef(2), 2);
  EXPECT_EQ(c.UseCount(2), 2);
  ASSERT_TRUE(c.GetFields(2, 1, out.data(), 1));
  EXPECT_EQ(out[0], 5);
  EXPECT_FALSE(c.GetFields(0, 0, out.data(), 1));
  EXPECT_FALSE(c.GetFields(9, 0, out.data(), 1)) << "past the table";
  EXPECT_FALSE(c.GetFields(1, 1, out.data(), 2)) << "past the fields";
  EXPECT_EQ(Stored("bgmtx", 2, 3), (Ints{2, 7, 5}));
}

TEST_F(T_SymRecordCacheTest, SetFieldStoresOnlyAChange) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  ASSERT_TRUE(c.SetField(1, 2, 9));
  // Change the stored record behind the cache's back; the buffer still holds the old one.
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "bgmtx");
  const int32_t other = 77;
  ASSERT_NE(Moruna_OverwriteInt_tpsisi(root, p, "mtx", 5, &other, 1), 0);
  Moruna_Free_p(p);
  EXPECT_TRUE(c.SetField(1, 2, 9)) << "the value is there already";
  EXPECT_EQ(Stored("bgmtx", 1, 6), (Ints{1, 0, 0, 9, 0, 77})) << "nothing was stored";
  EXPECT_TRUE(c.SetField(1, 0, 3));
  EXPECT_EQ(Stored("bgmtx", 1, 6), (Ints{1, 3, 0, 9, 0, 0})) << "a change stores the whole buffered record";
}

TEST_F(T_SymRecordCacheTest, AStaleFreeHintNeverOverwritesARecordInUse) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  ASSERT_TRUE(c.SetField(1, 0, 11));
  c.freeHint = 0;
  EXPECT_EQ(c.New(0, nullptr, 0), 2);
  c.freeHint = 100;
  EXPECT_EQ(c.New(0, nullptr, 0), 3);
  EXPECT_EQ(Stored("bgmtx", 1, 6), (Ints{1, 11, 0, 0, 0, 0}));
}

TEST_F(T_SymRecordCacheTest, ContentSurvivesTheHandle) {
  {
    T_SymRecordCache c;
    ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
    ASSERT_EQ(c.New(0, nullptr, 0), 1);
    ASSERT_EQ(c.New(0, nullptr, 0), 2);
    ASSERT_TRUE(c.SetField(2, 2, 5));
    c.Release(1);
  }
  T_SymRecordCache c;
  ASSERT_TRUE(c.Open(root, nullptr, "argmtx"));
  EXPECT_EQ(c.Width(), 4);
  EXPECT_EQ(c.RecordCount(), 8);
  EXPECT_EQ(c.freeHint, -1);
  int32_t value = 0;
  EXPECT_TRUE(c.GetField(2, 2, &value));
  EXPECT_EQ(value, 5);
  EXPECT_EQ(c.New(0, nullptr, 0), 1);
  c.Delete();
  EXPECT_FALSE(c.IsOpen());
  EXPECT_EQ(c.buffer, nullptr);
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "argmtx"), 0);
}

TEST_F(T_SymRecordCacheTest, BufferFailureLeavesNoNodeAndAClosedCache) {
  T_SymRecordCache c;
  Heap_SetFailCountdown(1);
  EXPECT_FALSE(c.Create(root, nullptr, "bgmtx", 5));
  Heap_SetFailCountdown(0);
  EXPECT_FALSE(c.IsOpen());
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "bgmtx"), 0) << "a failed Create leaves no node";

  ASSERT_TRUE(c.Create(root, nullptr, "bgmtx", 5));
  c.Close();
  Heap_SetFailCountdown(1);
  EXPECT_FALSE(c.Open(root, nullptr, "bgmtx"));
  Heap_SetFailCountdown(0);
  EXPECT_FALSE(c.IsOpen());
  EXPECT_NE(Moruna_IsExists_tps(root, nullptr, "bgmtx"), 0) << "a failed Open removes nothing";
  EXPECT_TRUE(c.Open(root, nullptr, "bgmtx"));
}

TEST_F(T_SymRecordCacheTest, DumpShowsFreeRecordsAndTheFieldsOfRecordsInUse) {
  T_SymRecordCache c;
  ASSERT_TRUE(c.Create(root, nullptr, "argmtx", 3));
  EXPECT_EQ(DumpOf(c), "--empty--\n");
  ASSERT_EQ(c.New(0, nullptr, 0), 1);
  ASSERT_EQ(c.New(0, nullptr, 0), 2);
  ASSERT_EQ(c.New(0, nullptr, 0), 3);
  const Ints fields{0x1a, 0, 0x7fffffff};
  ASSERT_TRUE(c.SetFields(1, 0, fields.data(), 3));
  ASSERT_TRUE(c.SetField(3, 1, -1));
  ASSERT_EQ(c.AddRef(3), 3);
  c.Release(2);

  const std::string green = "\x1b[1;32m";
  const std::string blue = "\x1b[1;34m";
  const std::string yellow = "\x1b[0;33m";
  const std::string reset = "\x1b[0m";
  std::string expected = "Handle Open" + green + "   # 0   " + reset + green + "   # 1   " + reset + green +
                         "   # 2   " + reset + "\n";
  expected += blue + " 0001" + reset + yellow + "    1  " + reset + "0000001a " + yellow + "00000000 " + reset +
              "7fffffff \n";
  expected += blue + " 0002" + reset + yellow + "  free\n" + reset + "\n";
  expected += blue + " 0003" + reset + "    2  " + yellow + "00000000 " + reset + "ffffffff " + yellow +
              "00000000 " + reset + "\n";
  for (int32_t r = 4; r <= 8; ++r) {
    expected += blue + " 000" + std::to_string(r) + reset + yellow + "  free\n" + reset + "\n";
  }
  EXPECT_EQ(DumpOf(c), expected);
}

TEST_F(T_SymRecordCacheTest, ClosedCacheFailsQuietly) {
  RecordingCache c;
  int32_t x = 0;
  EXPECT_EQ(c.New(0, nullptr, 0), 0);
  int32_t index = 0;
  EXPECT_EQ(c.NewRun(nullptr, 1, &index), 0);
  EXPECT_EQ(c.AddRef(1), 1);
  c.Release(1);
  c.ReleaseAll();
  EXPECT_TRUE(c.released.empty());
  EXPECT_FALSE(c.GetField(1, 0, &x));
  EXPECT_FALSE(c.SetField(1, 0, 1));
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(c.Width(), 0);
  EXPECT_EQ(DumpOf(c), "--empty--\n");
  EXPECT_FALSE(c.Create(root, nullptr, "none", 0));
  EXPECT_EQ(Moruna_IsExists_tps(root, nullptr, "none"), 0);
  // A hint given to a closed cache goes with its next closing, as an open cache's does.
  c.freeHint = 2;
  c.Close();
  EXPECT_EQ(c.freeHint, -1);
}

}  // namespace
}  // namespace parser_sym_ns
