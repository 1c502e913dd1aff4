// handle_table_test.cpp — persistent handle tables: numbering, open counts, release and Dump.
//
// The table is used through a subclass that records each OnRelease together with the list the
// handle still held at that moment, since the page level relies on reading the list there. Dump
// output is captured from standard error, where the debug channel writes by default; the texts
// are compared byte for byte, once with the colour sequences and otherwise without them (as a
// protocol file receives them).
#include "handle_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/debug.h"
#include "moruna.h"

namespace parser_sym_ns {
namespace {

using Ints = std::vector<int32_t>;

// Values is public so the tests read lists back through the same path OnRelease uses. A release is
// therefore recorded with its values only if Length and GetValues still answer for the handle
// during the callback.
class RecordingHandleTable : public T_SymHandleTable {
 public:
  std::vector<std::pair<int32_t, Ints>> released;

 protected:
  void OnRelease(int32_t handle) override { released.emplace_back(handle, Values(handle)); }

 public:
  // Length answers -1 for a handle that does not exist. The clamp to 0 keeps that from becoming a
  // huge size_t, so such a handle reads as an empty vector, just like a free handle or an empty
  // list.
  Ints Values(int32_t handle) {
    const int32_t length = Length(handle);
    Ints values(static_cast<size_t>(std::max(length, 0)));
    if (length > 0) {
      // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand
      // in a function that returns one.
      EXPECT_TRUE(GetValues(handle, 0, values.data(), length));
    }
    return values;
  }
};

class SymHandleTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
    // Width 4 decides where a list is stored: up to four ints stay in the handle's row, a fifth
    // moves the list to a block. Tests that reopen the table or edit its nodes rely on the name
    // "argvec".
    ASSERT_TRUE(table.Create(root, nullptr, "argvec", 4));
  }
  // Runs even when an ASSERT in SetUp failed, hence the null checks. The table is closed
  // explicitly because the member itself is destroyed only after TearDown, when root and base are
  // already freed.
  void TearDown() override {
    table.Close();
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);
    Moruna_Cleanup();
  }
  int32_t NewHandle(const Ints& values) { return table.New(values.data(), static_cast<int32_t>(values.size())); }

  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
  RecordingHandleTable table;
};

TEST_F(SymHandleTableTest, HandlesCountFromOneAndFreedOnesAreReused) {
  EXPECT_EQ(NewHandle({1, 2}), 1);
  EXPECT_EQ(NewHandle({3}), 2);
  EXPECT_EQ(table.HandleCount(), 2);
  // The only use of handle 1 ends here, so the next New takes 1 again instead of counting on to 3.
  table.Release(1);
  EXPECT_EQ(table.OpenCount(1), 0);
  EXPECT_EQ(table.Length(1), 0);
  EXPECT_EQ(NewHandle({7, 8, 9}), 1);
  EXPECT_EQ(table.Values(1), (Ints{7, 8, 9}));
  EXPECT_EQ(table.Values(2), (Ints{3}));
  // An empty list is still a handle in use: its length is 0 like that of a free handle, and only
  // the open count of 1 tells them apart.
  EXPECT_EQ(NewHandle({}), 3);
  EXPECT_EQ(table.Length(3), 0);
  EXPECT_EQ(table.OpenCount(3), 1);
  // Null values with a positive length make a list of zeros, while a negative length is refused
  // with 0 and adds no handle, so the count stays 4.
  EXPECT_EQ(table.New(nullptr, 2), 4);
  EXPECT_EQ(table.Values(4), (Ints{0, 0}));
  EXPECT_EQ(table.New(nullptr, -1), 0);
  EXPECT_EQ(table.HandleCount(), 4);
}

TEST_F(SymHandleTableTest, LongListsLiveInABlockThatTheLastReleaseGivesBack) {
  ASSERT_EQ(NewHandle({1, 2, 3, 4}), 1);
  ASSERT_EQ(NewHandle({1, 2, 3, 4, 5}), 2);
  T_SymMatrix& lists = table.Lists();
  // Rows count from 0 and handles from 1, so handle 1 is row 0. Block 0 means the list sits in the
  // row itself.
  EXPECT_EQ(lists.RowBlock(0), 0);
  const int32_t block = lists.RowBlock(1);
  ASSERT_GT(block, 0);
  EXPECT_EQ(lists.Blocks().UseCount(block), 1);
  // AddRef raises the open count of the handle, not the use count of its block. The handle goes 1,
  // 2, 1, 0 while the block stays at 1 until the last step frees it.
  table.AddRef(2);
  table.Release(2);
  EXPECT_EQ(lists.Blocks().UseCount(block), 1);
  table.Release(2);
  EXPECT_EQ(lists.Blocks().UseCount(block), 0);
  EXPECT_EQ(lists.RowBlock(1), 0);
  EXPECT_EQ(table.Length(2), 0);
}

// Every int of the int-vector node at path below the root; empty when there is none.
Ints StoredInts(MorunaIterator* root, const char* path) {
  // A missing node, an empty one and a failed read all come back as an empty vector.
  int32_t size = 0;
  Ints ints;
  if (Moruna_ReadSize_tpsi(root, nullptr, path, &size) != 0) {
    ints.resize(static_cast<size_t>(size));
    if (size > 0 && Moruna_CheckoutInt_tpsisi(root, nullptr, path, 0, ints.data(), size) == 0) ints.clear();
  }
  return ints;
}

// Lists made in one run are stored as lists made one by one: the same handles, counts, row
// elements and blocks, free handles taken first, long and empty lists among them.
TEST_F(SymHandleTableTest, NewRunStoresWhatNewStoresListByList) {
  struct Case {
    const char* name;
    std::vector<Ints> before;  // lists made first
    Ints released;             // handles of them released before the run
    std::vector<Ints> run;
  };
  // Between them the cases mix lists of at most four ints with longer ones that need a block. In
  // the second, two of the four lists fit the freed handles 3 and 1 and the other two extend the
  // table. In the third, a five-int list goes to a handle that held a single int before.
  const std::vector<Case> cases{
      {"empty table", {}, {}, {{1, 2}, {}, {1, 2, 3, 4, 5}, {7}, {8, 9, 10, 11, 12, 13}}},
      {"free handles first",
       {{1}, {2, 3, 4, 5, 6}, {3}, {4}},
       {3, 1},
       {{6, 7, 8, 9, 10}, {}, {11}, {12, 13, 14, 15, 16}}},
      {"only free handles", {{1}, {2}}, {2}, {{5, 6, 7, 8, 9}}},
      {"one list", {}, {}, {{42}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHandleTable bulk;
    RecordingHandleTable single;
    ASSERT_TRUE(bulk.Create(root, nullptr, "bulk", 4));
    ASSERT_TRUE(single.Create(root, nullptr, "single", 4));
    // Both tables get the same history, so a later difference can come only from NewRun.
    for (RecordingHandleTable* t : {&bulk, &single}) {
      for (const Ints& list : c.before) ASSERT_GT(t->New(list.data(), static_cast<int32_t>(list.size())), 0);
      for (const int32_t handle : c.released) t->Release(handle);
    }
    Ints values;
    Ints lengths;
    Ints expected;
    // NewRun takes the lists end to end with their lengths beside them. The first case gives
    // lengths 2, 0, 5, 1, 6 and 14 values in one vector; the empty list adds a length but no
    // value.
    for (const Ints& list : c.run) {
      values.insert(values.end(), list.begin(), list.end());
      lengths.push_back(static_cast<int32_t>(list.size()));
      expected.push_back(single.New(list.data(), static_cast<int32_t>(list.size())));
    }
    Ints handles(c.run.size(), -1);
    const int32_t n = static_cast<int32_t>(c.run.size());
    ASSERT_EQ(bulk.NewRun(values.data(), lengths.data(), n, handles.data()), n);
    EXPECT_EQ(handles, expected);
    for (size_t i = 0; i < c.run.size(); ++i) EXPECT_EQ(bulk.Values(handles[i]), c.run[i]) << "list " << i;
    // Equal values read back would not reveal a different count or block, so the stored ints are
    // compared too.
    for (const char* part : {"cnt", "mgn/mtx", "mgn/vct/cnt"}) {
      EXPECT_EQ(StoredInts(root, (std::string("bulk/") + part).c_str()),
                StoredInts(root, (std::string("single/") + part).c_str()))
          << part;
    }
    EXPECT_TRUE(bulk.Verify());
    // Create refuses a name that exists, so both tables must be gone before the next case.
    bulk.Delete();
    single.Delete();
  }
}

// A negative length ends the run before its list: the lists before it are made, nothing after.
TEST_F(SymHandleTableTest, NewRunStopsAtANegativeLength) {
  const int32_t values[] = {1, 2, 3, 4};
  const int32_t lengths[] = {2, -1, 2};
  int32_t handles[3] = {-1, -1, -1};
  // The first list takes the values 1, 2; the length -1 then ends the run. The third list is not
  // made although 3, 4 would be there for it, and the handle slots after the first keep their -1.
  EXPECT_EQ(table.NewRun(values, lengths, 3, handles), 1);
  EXPECT_EQ(handles[0], 1);
  EXPECT_EQ(handles[1], -1);
  EXPECT_EQ(table.HandleCount(), 1);
  EXPECT_EQ(table.Values(1), (Ints{1, 2}));
  EXPECT_EQ(table.NewRun(values, lengths, 0, handles), 0);
  // Unlike New, which fills with zeros, a run with null values and a positive length makes
  // nothing.
  EXPECT_EQ(table.NewRun(nullptr, lengths, 1, handles), 0);
  T_SymHandleTable closed;
  EXPECT_EQ(closed.NewRun(values, lengths, 1, handles), 0);
}

TEST_F(SymHandleTableTest, OnlyTheLastReleaseCallsOnReleaseWithTheListIntact) {
  ASSERT_EQ(NewHandle({4, 5, 6}), 1);
  // AddRef returns the handle, not the new open count, which is 2 here.
  EXPECT_EQ(table.AddRef(1), 1);
  EXPECT_EQ(table.OpenCount(1), 2);
  table.Release(1);
  EXPECT_TRUE(table.released.empty());
  EXPECT_EQ(table.Values(1), (Ints{4, 5, 6}));
  table.Release(1);
  ASSERT_EQ(table.released.size(), 1u);
  EXPECT_EQ(table.released[0].first, 1);
  EXPECT_EQ(table.released[0].second, (Ints{4, 5, 6}));
  table.Release(1);  // already free: nothing
  EXPECT_EQ(table.released.size(), 1u);
  EXPECT_EQ(table.OpenCount(1), 0);
}

TEST_F(SymHandleTableTest, HandlesThatDoNotExistChangeNothing) {
  ASSERT_EQ(NewHandle({1}), 1);
  EXPECT_EQ(table.AddRef(0), 0);
  EXPECT_EQ(table.AddRef(-3), 0);
  // A handle past the end comes back unchanged while 0 and negative ones give 0, so the result
  // does not tell whether a use was counted.
  EXPECT_EQ(table.AddRef(5), 5);
  table.Release(0);
  table.Release(5);
  EXPECT_EQ(table.HandleCount(), 1) << "no count is stored for a handle that does not exist";
  EXPECT_EQ(table.Lists().RowCount(), 1);
  EXPECT_EQ(table.OpenCount(1), 1);
  EXPECT_TRUE(table.released.empty());
  int32_t value = 0;
  EXPECT_FALSE(table.GetValues(0, 0, &value, 1));
  EXPECT_FALSE(table.SetValues(0, 0, &value, 1));
  EXPECT_FALSE(table.SetValues(2, 0, &value, 1));
  // -1 marks a handle that does not exist; a free one answers 0.
  EXPECT_EQ(table.Length(0), -1);
  EXPECT_EQ(table.Length(2), -1);
  EXPECT_EQ(table.OpenCount(0), -1);
}

TEST_F(SymHandleTableTest, SetValuesGrowsTheList) {
  ASSERT_EQ(NewHandle({1, 2}), 1);
  const int32_t more[] = {8, 9};
  // Writing two values at index 4 of a two-int list makes the length 6: indices 2 and 3 are filled
  // with zeros, and six ints no longer fit the row, so the list moves to a block.
  EXPECT_TRUE(table.SetValues(1, 4, more, 2));
  EXPECT_EQ(table.Values(1), (Ints{1, 2, 0, 0, 8, 9}));
  EXPECT_GT(table.Lists().RowBlock(0), 0);
  int32_t out[2] = {};
  EXPECT_TRUE(table.GetValues(1, 4, out, 2));
  EXPECT_EQ(out[1], 9);
  // Reading does not grow a list: index 5 plus two values would need length 7, so the call fails
  // as a whole.
  EXPECT_FALSE(table.GetValues(1, 5, out, 2));
}

TEST_F(SymHandleTableTest, ReleaseAllFreesEveryHandleInUse) {
  NewHandle({1});
  NewHandle({2, 3, 4, 5, 6});
  NewHandle({7});
  table.AddRef(2);
  table.Release(3);
  // Drops the entry left by the release of handle 3, so that what follows comes from ReleaseAll
  // alone.
  table.released.clear();
  table.ReleaseAll();
  // Handle 2 had two uses but is reported once, and handle 3, already free, is not reported. The
  // calls come in handle order with the lists still readable.
  ASSERT_EQ(table.released.size(), 2u);
  EXPECT_EQ(table.released[0], std::make_pair(1, Ints{1}));
  EXPECT_EQ(table.released[1], std::make_pair(2, Ints{2, 3, 4, 5, 6}));
  for (int32_t h = 1; h <= 3; ++h) {
    EXPECT_EQ(table.OpenCount(h), 0);
    EXPECT_EQ(table.Length(h), 0);
  }
  EXPECT_EQ(table.Lists().Blocks().UseCount(1), 0);
  EXPECT_EQ(NewHandle({9}), 1);
}

TEST_F(SymHandleTableTest, ContentSurvivesTheHandleAndDeleteRemovesIt) {
  NewHandle({1, 2, 3, 4, 5, 6});
  NewHandle({7});
  // Close ends access through this object but leaves the nodes in the tree, which is what lets
  // another table open them below.
  table.Close();
  EXPECT_FALSE(table.IsOpen());
  EXPECT_EQ(table.New(nullptr, 1), 0);
  T_SymHandleTable again;
  ASSERT_TRUE(again.Open(root, nullptr, "argvec", 4));
  EXPECT_EQ(again.HandleCount(), 2);
  int32_t values[6] = {};
  ASSERT_TRUE(again.GetValues(1, 0, values, 6));
  EXPECT_EQ(values[5], 6);
  EXPECT_EQ(again.OpenCount(2), 1);
  T_SymHandleTable twin;
  EXPECT_FALSE(twin.Create(root, nullptr, "argvec", 4));
  EXPECT_FALSE(twin.Open(root, nullptr, "missing", 4));
  again.Delete();
  EXPECT_FALSE(again.IsOpen());
  EXPECT_FALSE(Moruna_IsExists_tps(root, nullptr, "argvec"));
}

TEST_F(SymHandleTableTest, TableWhoseCountsAndRowsDisagreeIsNotOpened) {
  NewHandle({1});
  NewHandle({2});
  table.Close();
  // Takes one of the two stored counts away, leaving one count for two rows. Open has to notice
  // the mismatch and leave the table closed.
  ASSERT_TRUE(Moruna_RemoveInt_tpsii(root, nullptr, "argvec/cnt", 1, 1));
  T_SymHandleTable again;
  EXPECT_FALSE(again.Open(root, nullptr, "argvec", 4));
  EXPECT_FALSE(again.IsOpen());
}

// --- Dump ---------------------------------------------------------------------------------------

std::string CaptureDump(T_SymHandleTable& t) {
  Debug_SetMode(DEBUG_MODE_STDERR);
  uint32_t flags = 0;
  DbgStream stream{&flags};
  // Capture starts just before Dump and ends right after it, so other output on standard error
  // stays out of the compared text.
  testing::internal::CaptureStderr();
  t.Dump(stream);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(flags, 0u) << "every one-shot colour was used";
  return out;
}

// What a protocol file receives: the text without its colour sequences (ESC up to 'm').
std::string Plain(const std::string& coloured) {
  std::string plain;
  bool escape = false;
  for (char c : coloured) {
    // The order of the three checks matters: the flag is set before the copy, so ESC is dropped,
    // and cleared after it, so the closing 'm' is dropped as well. An 'm' in ordinary text is
    // kept.
    if (c == '\x1b') escape = true;
    if (!escape) plain += c;
    if (escape && c == 'm') escape = false;
  }
  return plain;
}

TEST_F(SymHandleTableTest, DumpOfAnEmptyTable) { EXPECT_EQ(CaptureDump(table), "--empty--\n"); }

TEST_F(SymHandleTableTest, DumpListsValuesFourToALine) {
  // Nine values take three lines of 4, 4 and 1; each continuation line starts with the index of
  // its first value, 4 and then 8.
  NewHandle({1, 2, 0, 3, 4, 5, 6, 7, 8});
  NewHandle({5});
  NewHandle({0xabc});
  table.Release(2);
  table.AddRef(3);
  NewHandle({});
  const std::string expected =
      "Handle Open  # 0      # 1      # 2      # 3    \n"
      " 0001    1  00000001 00000002 00000000 00000003 \n"
      "        4: 00000004 00000005 00000006 00000007 \n"
      "        8: 00000008 \n"
      " 0002    1  \n"
      " 0003    2  00000abc \n";
  // Handle 2 was freed and then reused by the empty list.
  EXPECT_EQ(Plain(CaptureDump(table)), expected);
}

TEST_F(SymHandleTableTest, DumpShowsFreeHandlesWithAnEmptyLine) {
  NewHandle({1});
  NewHandle({2});
  // A free handle prints "free" and then a blank line, whereas an empty list in use prints its
  // open count and no values.
  table.Release(1);
  EXPECT_EQ(Plain(CaptureDump(table)),
            "Handle Open  # 0      # 1      # 2      # 3    \n"
            " 0001  free\n"
            "\n"
            " 0002    1  00000002 \n");
}

TEST_F(SymHandleTableTest, DumpColoursItsItems) {
  // The three handles cover the colour choices: an open count of 1 and a zero value are yellow,
  // while a count of 2 and nonzero values have no colour. Column headings are green and handle
  // numbers blue.
  NewHandle({0, 0x10});
  NewHandle({1});
  table.AddRef(2);
  NewHandle({});
  table.Release(3);
  const std::string green = "\x1b[1;32m";
  const std::string blue = "\x1b[1;34m";
  const std::string yellow = "\x1b[0;33m";
  const std::string none = "\x1b[0m";
  // For a free handle the reset comes after the newline that ends "free", so that newline is
  // inside the yellow part and the blank line follows the reset.
  const std::string expected = "Handle Open" + green + "  # 0    " + none + green + "  # 1    " + none + green +
                               "  # 2    " + none + green + "  # 3    " + none + "\n" +
                               blue + " 0001" + none + yellow + "    1  " + none + yellow + "00000000 " + none +
                               "00000010 \n" +
                               blue + " 0002" + none + "    2  00000001 \n" +
                               blue + " 0003" + none + yellow + "  free\n" + none + "\n";
  EXPECT_EQ(CaptureDump(table), expected);
}

}  // namespace
}  // namespace parser_sym_ns
