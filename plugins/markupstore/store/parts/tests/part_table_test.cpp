// part_table_test.cpp — the text-part table of a language level and its part references.
//
// Each test works in a private tree of its own. What the table stores is checked against the
// stored ints of "dtmtx" and "dtvec" themselves, since their layout is the format a saved project
// carries; the flag helpers are checked against the bit layout of the record's flags word.
#include "part_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "moruna.h"
#include "support/tree_fixture.h"

namespace multilevel_sym_ns {
namespace {

using Ints = std::vector<int32_t>;

// Gives the table tests a second view of the tree: the helpers read members below root with Moruna
// calls of their own, so a check does not lean on the T_PartTable code it is testing. Each helper
// frees the paths and iterators it allocates.
class PartTableTest : public TreeFixture {
 protected:

  // A null dir looks directly below root. The iterator serves just as proof that the member is
  // there and is freed at once; the path is freed before the result is tested, so both returns
  // leave nothing allocated.
  bool Exists(const char* dir, const char* member) {
    MorunaPath* p = dir != nullptr ? Moruna_AllocPath_ps(nullptr, dir) : nullptr;
    MorunaIterator* t = Moruna_AllocIterator_tps(root, p, member);
    if (p != nullptr) Moruna_Free_p(p);
    if (t == nullptr) return false;
    Moruna_Free_t(t);
    return true;
  }
  // All ints of the int vector a-1/member/sub (sub may be null).
  Ints StoredInts(const char* path, const char* member) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    int32_t size = 0;
    Ints ints;
    // An empty result can mean a missing member, a vector of size 0 or a failed checkout. A test
    // that must tell these apart has to call Exists as well.
    if (Moruna_ReadSize_tpsi(root, p, member, &size) != 0) {
      ints.resize(static_cast<size_t>(size));
      if (size > 0 && Moruna_CheckoutInt_tpsisi(root, p, member, 0, ints.data(), size) == 0) ints.clear();
    }
    Moruna_Free_p(p);
    return ints;
  }
  int32_t StoredWidth(const char* path) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    int32_t width = 0;
    // A width that cannot be read becomes -1, which no expected width equals. The stored width is
    // one more than the field count given to Create, because each record starts with its use
    // count: 4 fields give 5, 3 fields give 4.
    if (Moruna_Read32Bit_tpsi(root, p, "ipr", &width) == 0) width = -1;
    Moruna_Free_p(p);
    return width;
  }

};

using T_PartTableTest = PartTableTest;
using T_PartRefTest = PartTableTest;

// ---------------------------------------------------------------------------------------------
// Flags word
// ---------------------------------------------------------------------------------------------

TEST(PartFlags, FieldsTakeTheirOwnBits) {
  // Kind fills bits 0-7, argument bits 8-15 and condition bits 24-30. For the second row that is
  // 0x05 + 0x0200 + 0x03000000 = 0x03000205.
  struct Row {
    int32_t kind, argument, condition;
    uint32_t word;
  } rows[] = {
      {0, 0, 0, 0x00000000u},
      {5, 2, 3, 0x03000205u},
      {0xFF, 0xFF, 0x7F, 0x7F00FFFFu},
      // Values too wide for their field are cut to it and never reach bits 16-23 or 31.
      {0x1FF, 0x1FF, 0xFF, 0x7F00FFFFu},
      {9, 0, 4, 0x04000009u},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const int32_t flags = MakePartFlags(r.kind, r.argument, r.condition);
    EXPECT_EQ(static_cast<uint32_t>(flags), r.word);
    // The getters are compared with the masked inputs, since a value too wide for its field does
    // not come back whole: kind 0x1FF reads as 0xFF and condition 0xFF as 0x7F.
    EXPECT_EQ(PartKindOf(flags), r.kind & 0xFF);
    EXPECT_EQ(PartArgumentOf(flags), r.argument & 0xFF);
    EXPECT_EQ(PartConditionOf(flags), r.condition & 0x7F);
  }
}

TEST(PartFlags, ConditionChangeKeepsEveryOtherBit) {
  // In the second row the top byte 0x84 is bit 31 plus condition 4. Setting condition 1 replaces
  // the low seven bits of that byte and keeps bit 31, giving 0x81, while AB0205 below it stays.
  struct Row {
    uint32_t before;
    int32_t condition;
    uint32_t after;
  } rows[] = {
      {0x00000205u, 1, 0x01000205u},
      {0x84AB0205u, 1, 0x81AB0205u},
      {0xFFFFFFFFu, 0, 0x80FFFFFFu},
      {0x00000007u, 0x85, 0x05000007u},  // cut to seven bits: bit 31 stays clear
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.before);
    const int32_t after = WithPartCondition(static_cast<int32_t>(r.before), r.condition);
    EXPECT_EQ(static_cast<uint32_t>(after), r.after);
  }
}

// ---------------------------------------------------------------------------------------------
// T_PartTable
// ---------------------------------------------------------------------------------------------

TEST_F(T_PartTableTest, CreateMakesTheStoredLayout) {
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  EXPECT_TRUE(table.IsOpen());
  EXPECT_NE(table.Iterator(), nullptr);
  EXPECT_EQ(table.PartCount(), 0);
  EXPECT_EQ(StoredWidth("a-1/dtmtx"), 5);
  EXPECT_TRUE(Exists("a-1", "dtvec"));
  // StoredInts also returns an empty vector for a missing member, so this line needs the Exists
  // check before it to show that "dtvec" was made and is empty.
  EXPECT_EQ(StoredInts("a-1", "dtvec"), Ints{});
}

TEST_F(T_PartTableTest, AppendedPartsAreNumberedInOrder) {
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  // The third flags word is written out because MakePartFlags cannot set bit 31. It holds kind 8,
  // condition 4 and bit 31, so it shows that appending keeps the word whole and that Condition()
  // masks the top bit away.
  const T_PartRecord records[] = {
      {3, 101, MakePartFlags(2, 0, 0), 0},
      {7, 102, MakePartFlags(5, 1, 1), 44},
      {9, 103, static_cast<int32_t>(0x84000008u), 0},
  };
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(AppendPart(table, records[k]), k);
  EXPECT_EQ(table.PartCount(), 3);
  // Part numbers run from 0 to 2 here, so 3 is the first one past the end. Record numbers start at
  // 1, which leaves 0 free to mean that there is no record.
  EXPECT_EQ(table.RecordOf(3), 0);
  EXPECT_EQ(table.RecordOf(-1), 0);
  EXPECT_EQ(table.RecordOf(100), 0);

  // "dtvec" names the records in part order; each record carries one use and its four words.
  const Ints order = StoredInts("a-1", "dtvec");
  ASSERT_EQ(order.size(), 3u);
  const Ints stored = StoredInts("a-1/dtmtx", "mtx");
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int32_t record = table.RecordOf(k);
    EXPECT_EQ(record, order[static_cast<size_t>(k)]);
    ASSERT_GE(record, 1);
    // Records count from 1 and take five ints each, so record 1 starts at int 0 and record 3 at
    // int 10. The bound is checked before the slice is taken; the stored matrix may be longer than
    // the records in use.
    const size_t at = static_cast<size_t>(record - 1) * 5;
    ASSERT_LE(at + 5, stored.size());
    const Ints expected{1, records[k].row, records[k].id, records[k].flags, records[k].symbol};
    EXPECT_EQ(Ints(stored.begin() + static_cast<ptrdiff_t>(at), stored.begin() + static_cast<ptrdiff_t>(at + 5)),
              expected);

    T_PartRef ref;
    ASSERT_TRUE(ref.LoadPart(&table, k));
    EXPECT_EQ(ref.index, record);
    EXPECT_EQ(ref.row, records[k].row);
    EXPECT_EQ(ref.id, records[k].id);
    EXPECT_EQ(ref.flags, records[k].flags);
    EXPECT_EQ(ref.symbol, records[k].symbol);
  }
  T_PartRef third;
  ASSERT_TRUE(third.LoadPart(&table, 2));
  EXPECT_EQ(third.Kind(), 8);
  EXPECT_EQ(third.Condition(), 4);
}

TEST_F(T_PartTableTest, AppendedRunStoresWhatAppendsInARowStore) {
  // Parts before the run, a record given back before it (a free record the run takes first) and
  // runs that fit the spare records, fill them or need the table to grow more than once.
  struct Case {
    int32_t before;
    bool freed;
    int32_t run;
  };
  const Case cases[] = {{0, false, 1}, {0, false, 8}, {0, false, 9}, {3, false, 5},
                        {3, true, 6},  {7, true, 1},  {5, true, 20}, {0, true, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << (c.freed ? " freed " : " ") << c.run);
    T_PartTable single;
    T_PartTable run;
    ASSERT_TRUE(single.Create(root, nullptr, "a-1"));
    ASSERT_TRUE(run.Create(root, nullptr, "a-2"));
    Ints fields;
    for (int32_t k = 0; k < c.before + c.run; ++k) {
      // Fields stand in the order row, id, flags, symbol, and the id differs for each k so that a
      // misplaced record shows. For k = 5 the record is row 7, id 6, kind 5 with argument 2,
      // symbol 55; each fourth record, from k = 0 on, has symbol 0.
      const Ints record{k + 2, k + 1, MakePartFlags(k % 9, k % 3, 0), k % 4 == 0 ? 0 : 50 + k};
      fields.insert(fields.end(), record.begin(), record.end());
    }
    auto recordAt = [&fields](int32_t k) {
      const size_t at = static_cast<size_t>(k) * PART_RECORD_FIELDS;
      return T_PartRecord{fields[at], fields[at + 1], fields[at + 2], fields[at + 3]};
    };
    // Both tables get the same history through AppendPart, including the released record, so a
    // later difference can come just from how the run itself is appended.
    for (T_PartTable* table : {&single, &run}) {
      for (int32_t k = 0; k < c.before; ++k) ASSERT_EQ(AppendPart(*table, recordAt(k)), k);
      if (c.freed) {
        const int32_t spare = table->Records().New(0, nullptr, 0);
        ASSERT_NE(spare, 0);
        table->Records().Release(spare);
      }
    }
    for (int32_t k = c.before; k < c.before + c.run; ++k) ASSERT_EQ(AppendPart(single, recordAt(k)), k);
    Ints indices(static_cast<size_t>(c.run), 0);
    // The run starts after the parts already stored: with before = 3 the pointer skips 3 *
    // PART_RECORD_FIELDS ints. The last argument receives the record number given to each part of
    // the run.
    EXPECT_EQ(AppendParts(run, fields.data() + static_cast<size_t>(c.before) * PART_RECORD_FIELDS, c.run,
                          indices.data()),
              c.run);
    EXPECT_EQ(run.PartCount(), c.before + c.run);
    for (int32_t k = 0; k < c.run; ++k) EXPECT_EQ(indices[static_cast<size_t>(k)], run.RecordOf(c.before + k));
    EXPECT_EQ(StoredInts("a-2", "dtvec"), StoredInts("a-1", "dtvec"));
    // The whole matrix is compared, spare and free records included, so a run must also take free
    // records in the same order and end at the same table size as single appends.
    EXPECT_EQ(StoredInts("a-2/dtmtx", "mtx"), StoredInts("a-1/dtmtx", "mtx"));
    // Create refuses a name that exists, so both tables must be deleted before the next case makes
    // "a-1" and "a-2" again.
    single.Delete();
    run.Delete();
  }
}

TEST_F(T_PartTableTest, AppendedRunNeedsAnOpenTableAndRecords) {
  T_PartTable table;
  const int32_t fields[PART_RECORD_FIELDS] = {1, 1, 0, 0};
  int32_t index = 0;
  EXPECT_EQ(AppendParts(table, fields, 1, &index), 0);  // closed
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  EXPECT_EQ(AppendParts(table, fields, 0, &index), 0);
  EXPECT_EQ(AppendParts(table, fields, -1, &index), 0);
  EXPECT_EQ(table.PartCount(), 0);
  // A refused run must leave no record behind, not even one that no part names.
  EXPECT_EQ(table.Records().RecordCount(), 0);
}

TEST_F(T_PartTableTest, AppendRecordNeedsAnOpenTableAndARecord) {
  T_PartTable table;
  T_PartRef ref;
  // The index is set to a nonzero number so that the closed table is the reason for the refusal;
  // index 0 is tried separately below, on an open table.
  ref.index = 1;
  EXPECT_FALSE(table.AppendRecord(ref));  // closed
  // Failure is -1 here and not 0, because 0 is the number of the first part.
  EXPECT_EQ(AppendPart(table, T_PartRecord{}), -1);
  EXPECT_EQ(table.RecordOf(0), 0);
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  ref.index = 0;
  EXPECT_FALSE(table.AppendRecord(ref));
  EXPECT_EQ(table.PartCount(), 0);
  // The record is made by hand, as the extraction does, and appended by reference.
  ref.table = &table;
  ref.index = table.Records().New(0, nullptr, 0);
  ASSERT_NE(ref.index, 0);
  EXPECT_TRUE(table.AppendRecord(ref));
  EXPECT_EQ(table.RecordOf(0), ref.index);
}

TEST_F(T_PartTableTest, CloseAndOpenFindTheSameRecords) {
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-2"));
  ASSERT_EQ(AppendPart(table, T_PartRecord{4, 17, MakePartFlags(3, 0, 2), 0}), 0);
  ASSERT_EQ(AppendPart(table, T_PartRecord{5, 18, MakePartFlags(8, 3, 0), 91}), 1);
  // The record numbers are kept from before the close, so the reopened table is held to the same
  // numbers and not just to the same count.
  const int32_t first = table.RecordOf(0);
  const int32_t second = table.RecordOf(1);
  table.Close();
  EXPECT_FALSE(table.IsOpen());
  EXPECT_EQ(table.RecordOf(0), 0);
  EXPECT_TRUE(Exists(nullptr, "a-2"));

  ASSERT_TRUE(table.Open(root, nullptr, "a-2"));
  EXPECT_EQ(table.PartCount(), 2);
  EXPECT_EQ(table.RecordOf(0), first);
  EXPECT_EQ(table.RecordOf(1), second);
  T_PartRef ref;
  ASSERT_TRUE(ref.LoadPart(&table, 1));
  EXPECT_EQ(ref.Record().id, 18);
  EXPECT_EQ(ref.Argument(), 3);
  EXPECT_EQ(ref.symbol, 91);
  // A second table object on the same node sees the same (the first stays open).
  T_PartTable other;
  ASSERT_TRUE(other.Open(root, nullptr, "a-2"));
  EXPECT_EQ(other.RecordOf(0), first);
}

TEST_F(T_PartTableTest, DestructionLeavesTheNodes) {
  {
    // The table goes out of scope without Close or Delete, so the destructor alone decides what
    // remains in the tree.
    T_PartTable table;
    ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
    ASSERT_EQ(AppendPart(table, T_PartRecord{1, 2, 0, 0}), 0);
  }
  T_PartTable table;
  ASSERT_TRUE(table.Open(root, nullptr, "a-1"));
  EXPECT_EQ(table.PartCount(), 1);
}

TEST_F(T_PartTableTest, OpenRefusesAnIncompleteOrWrongTable) {
  // Record width other than 5: a record table of three fields.
  {
    MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(root, nullptr, "a-3", 1);
    ASSERT_NE(dir, nullptr);
    parser_sym_ns::T_SymRecordCache records;
    ASSERT_TRUE(records.Create(dir, nullptr, "dtmtx", 3));
    parser_sym_ns::T_SymIntVector order;
    ASSERT_TRUE(order.Create(dir, nullptr, "dtvec", 1));
    Moruna_Free_t(dir);
  }
  // "dtvec" missing.
  {
    MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(root, nullptr, "a-4", 1);
    ASSERT_NE(dir, nullptr);
    parser_sym_ns::T_SymRecordCache records;
    // The width is right here, so the missing "dtvec" is the one reason left for Open to fail.
    ASSERT_TRUE(records.Create(dir, nullptr, "dtmtx", 4));
    Moruna_Free_t(dir);
  }
  // "dtmtx" missing.
  {
    MorunaIterator* dir = Moruna_AllocMakeDir_tpsi(root, nullptr, "a-5", 1);
    ASSERT_NE(dir, nullptr);
    parser_sym_ns::T_SymIntVector order;
    ASSERT_TRUE(order.Create(dir, nullptr, "dtvec", 1));
    Moruna_Free_t(dir);
  }
  // Not a directory at all.
  ASSERT_EQ(Moruna_Make32Bit_tpsi(root, nullptr, "a-6", 5), 1);

  // "a-7" is not made anywhere, which covers a name that does not exist beside the four broken
  // ones.
  for (const char* name : {"a-3", "a-4", "a-5", "a-6", "a-7"}) {
    SCOPED_TRACE(name);
    T_PartTable table;
    EXPECT_FALSE(table.Open(root, nullptr, name));
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.Iterator(), nullptr);
    EXPECT_EQ(table.PartCount(), 0);
  }
  // A failed open leaves the stored table as it was.
  EXPECT_EQ(StoredWidth("a-3/dtmtx"), 4);
  EXPECT_TRUE(Exists("a-3", "dtvec"));

  // A failed open also closes what the table had open before.
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  EXPECT_FALSE(table.Open(root, nullptr, "a-3"));
  EXPECT_FALSE(table.IsOpen());
  EXPECT_TRUE(Exists(nullptr, "a-1"));
}

TEST_F(T_PartTableTest, CreateRefusesAnExistingMemberAndLeavesIt) {
  ASSERT_EQ(Moruna_Make32Bit_tpsi(root, nullptr, "a-1", 42), 1);
  T_PartTable table;
  EXPECT_FALSE(table.Create(root, nullptr, "a-1"));
  EXPECT_FALSE(table.IsOpen());
  int32_t value = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(root, nullptr, "a-1", &value), 1);
  EXPECT_EQ(value, 42);
}

TEST_F(T_PartTableTest, DeleteRemovesTheTableButNotTheMatrix) {
  // "m-1" stands beside the table's directory, not in it, so Delete has to stop at the table's own
  // node.
  ASSERT_EQ(Moruna_Make32Bit_tpsi(root, nullptr, "m-1", 7), 1);
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  ASSERT_EQ(AppendPart(table, T_PartRecord{0, 1, 0, 0}), 0);
  table.Delete();
  EXPECT_FALSE(table.IsOpen());
  EXPECT_FALSE(Exists(nullptr, "a-1"));
  EXPECT_TRUE(Exists(nullptr, "m-1"));
  table.Delete();  // closed: nothing
  // The name is free again.
  EXPECT_TRUE(table.Create(root, nullptr, "a-1"));
}

// ---------------------------------------------------------------------------------------------
// T_PartRef
// ---------------------------------------------------------------------------------------------

TEST_F(T_PartRefTest, WritableReferenceStoresOnLeavingScope) {
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  ASSERT_EQ(AppendPart(table, T_PartRecord{2, 50, MakePartFlags(2, 0, 0), 0}), 0);
  const int32_t record = table.RecordOf(0);
  {
    // SetCondition and the assignment to id change the fields held in the reference; the record in
    // the table stays as it was until something stores them.
    T_PartRef copy(&table, record);
    copy.SetCondition(3);
    copy.id = 99;
  }  // a read-only copy never stores
  {
    T_PartRef check(&table, record);
    EXPECT_EQ(check.id, 50);
    EXPECT_EQ(check.Condition(), 0);
  }
  {
    // The inner scope is needed: the record is written when ref is destroyed, so check has to load
    // it after the closing brace.
    T_WritablePartRef ref(&table, record);
    ref.SetCondition(2);
    ref.id = 51;
  }
  T_PartRef check(&table, record);
  EXPECT_EQ(check.id, 51);
  EXPECT_EQ(check.Condition(), 2);
  // Kind and row were not changed through ref, so they must come through the store unaltered: the
  // new condition replaces just its own bits of the flags word.
  EXPECT_EQ(check.Kind(), 2);
  EXPECT_EQ(check.row, 2);
}

TEST_F(T_PartRefTest, MissingRecordsGiveAnEmptyReference) {
  T_PartTable table;
  ASSERT_TRUE(table.Create(root, nullptr, "a-1"));
  ASSERT_EQ(AppendPart(table, T_PartRecord{2, 50, 0, 0}), 0);
  // One part is stored. 0 and -1 lie below the first record number, while 9 and 100 name no record
  // of this table.
  struct Row {
    int32_t record;
  } rows[] = {{0}, {-1}, {9}, {100}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.record);
    T_PartRef ref(&table, r.record);
    EXPECT_EQ(ref.index, 0);
    // The table pointer is kept although the index is 0, so a caller has to test index, not table,
    // to learn whether a record was loaded.
    EXPECT_EQ(ref.table, &table);
    EXPECT_EQ(ref.id, 0);
    EXPECT_FALSE(ref.Store());
  }
  T_PartRef ref;
  // LoadPart takes a part number, counted from 0, while the constructor takes a record number,
  // counted from 1. With one part stored, part 1 is already past the end.
  EXPECT_FALSE(ref.LoadPart(&table, 1));
  EXPECT_FALSE(ref.LoadPart(&table, -1));
  EXPECT_FALSE(ref.LoadPart(nullptr, 0));
  EXPECT_EQ(ref.index, 0);
  // A writable reference with index 0 stores nothing and leaves record 1 alone.
  {
    // Index 0 must not be turned into a position in the matrix on leaving the scope; the id 77
    // would show up in the first part if it were.
    T_WritablePartRef writable(&table, 0);
    writable.id = 77;
  }
  T_PartRef first;
  ASSERT_TRUE(first.LoadPart(&table, 0));
  EXPECT_EQ(first.id, 50);
}

}  // namespace
}  // namespace multilevel_sym_ns
