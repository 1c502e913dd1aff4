// store_sequencer_test.cpp — the four sequencers over the record layout of a store node.
#include "store_fixture.h"

#include <string>
#include <vector>

#include "common/holders.h"

namespace {

// Owns a sequencer for the length of a test.
class Seq {
 public:
  // Takes ownership. Null is accepted, as a factory that refuses a node returns it, so tests check
  // get() before they go on.
  explicit Seq(StoreSequencer* z) : z_(z) {}
  // Runs at the end of the test body or of an inner block, so the sequencer is gone before
  // TearDown frees the iterator and removes the folder.
  ~Seq() {
    if (z_ != nullptr) StoreTest::Store().Store_Free_z(z_);
  }
  // A copy would free the same sequencer a second time.
  Seq(const Seq&) = delete;
  Seq& operator=(const Seq&) = delete;
  StoreSequencer* get() const { return z_; }

 private:
  StoreSequencer* z_;
};

// The tag name under the sequencer, or "<none>".
std::string Tag(StoreSequencer* z) {
  char buffer[64];
  return StoreTest::Store().Store_ReadTag_zsi(z, buffer, sizeof buffer) == 1 ? std::string(buffer)
                                                                             : std::string("<none>");
}

// The ".t" texts of the list at (t, s), read directly from the tree.
std::vector<std::string> ListTags(MorunaIterator* t, const char* s) {
  std::vector<std::string> tags;
  IteratorHolder list(Moruna_AllocIterator_tps(t, nullptr, s));
  // A list that is not there gives an empty vector, the same result as a list without records.
  if (list.get() == nullptr) return tags;
  // Walks the records of this one list and does not descend; the list below a record needs its own
  // call with ".l".
  for (int32_t more = Moruna_Begin_t(list.get()); more != 0; more = Moruna_Next_t(list.get())) {
    char buffer[64];
    // A record without a name still adds an entry, so positions in the vector match positions in
    // the list.
    tags.push_back(Moruna_ReadString_tpssi(list.get(), nullptr, ".t", buffer, sizeof buffer) != 0 ? buffer : "<none>");
  }
  return tags;
}

using Strings = std::vector<std::string>;

// Starts each test with a store s holding a, b with c below it, and d. The counts in the tests
// rest on this: 3 on the top level and 4 over all levels.
class StoreSequencers : public StoreTest {
 protected:
  void SetUp() override {
    // Has to come first, as MakeStore works relative to the iterator made there.
    StoreTest::SetUp();
    MakeStore("s");
    AppendABCD("s");
  }
  // This and the three makers below return a sequencer the caller must free, which is why the
  // tests wrap the result in Seq.
  StoreSequencer* Read() { return Store().Store_AllocReadSequencer_tps(Dir(), nullptr, "s"); }
  StoreSequencer* Modify() { return Store().Store_AllocModifySequencer_tps(Dir(), nullptr, "s"); }
  StoreSequencer* Lines() { return Store().Store_AllocLineReadSequencer_tps(Dir(), nullptr, "s"); }
  StoreSequencer* Append() { return Store().Store_AllocAppendSequencer_tps(Dir(), nullptr, "s"); }
  // Belongs to the call just before it: a later call that succeeds sets it back to 0, so the
  // checks stand directly behind the call they are about.
  int32_t LastError() { return Store().Store_LastError(); }
};

TEST_F(StoreSequencers, AppendBuildsTheDocumentedLayout) {
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"a", "b", "d"}));
  IteratorHolder list(Moruna_AllocIterator_tps(Dir(), nullptr, "s/list"));
  // Positions are counted from 0, so 1 is the record b.
  ASSERT_EQ(Moruna_Begin_ti(list.get(), 1), 1);
  // With no name given, the new iterator enters the record the list iterator stands on. Records
  // have no names of their own in the tree, so a position is the way to reach one.
  IteratorHolder b(Moruna_AllocIterator_tps(list.get(), nullptr, nullptr));
  EXPECT_EQ(ListTags(b.get(), ".l"), (Strings{"c"}));
  EXPECT_NE(Moruna_IsAnonymous_tps(Dir(), nullptr, "s/list"), 0);
  EXPECT_NE(Moruna_IsAnonymous_tps(b.get(), nullptr, ".l"), 0);
}

TEST_F(StoreSequencers, AppendWritesEachMemberOnce) {
  Seq z(Append());
  ASSERT_NE(z.get(), nullptr);
  // An append sequencer cannot be placed on an existing record by index; it works on records it
  // makes itself.
  EXPECT_EQ(Store().Store_Begin_zi(z.get(), 0), 0);
  // On the top level this answers 1 and stays there, and the depth does not fall below 0.
  EXPECT_EQ(Store().Store_LeaveLevel_z(z.get()), 1);
  EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 0);
  // Begin again appends behind the tags that are there.
  EXPECT_EQ(Store().Store_Begin_z(z.get()), 1);
  // Begin has already made the new record, so the count is a, b, d and one record that has no name
  // yet.
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 4);
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "e"), 1);
  // The record already has a ".t". An append sequencer creates members and does not replace them,
  // and the calls below show the same for numbers and texts.
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "again"), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_EXISTS);
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), -42), 1);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 1), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_EXISTS);
  // An empty name is allowed and is a member of its own: it is stored as ".L.", while the name x
  // is stored as ".L.x".
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "", "main text"), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "x", "one"), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "x", "two"), 0);
  // The reads of an append sequencer read nothing.
  char buffer[16] = "untouched";
  int32_t value = 5;
  EXPECT_EQ(Store().Store_ReadTag_zsi(z.get(), buffer, sizeof buffer), 0);
  // The value 5 set before the call must survive it.
  EXPECT_EQ(Store().Store_ReadInt_zi(z.get(), &value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(Store().Store_TagID_zl(z.get(), nullptr), -1);
  // Answers 1 without removing anything: the record is still found at index 3 below.
  EXPECT_EQ(Store().Store_Remove_z(z.get()), 1);
  EXPECT_EQ(Store().Store_CloneArgs_zss(z.get(), "a", "b"), 1);

  IteratorHolder list(Moruna_AllocIterator_tps(Dir(), nullptr, "s/list"));
  // Index 3 is the fourth record, the one this test appended behind a, b and d.
  ASSERT_EQ(Moruna_Begin_ti(list.get(), 3), 1);
  EXPECT_EQ(ReadText(list.get(), ".t"), "e");
  EXPECT_EQ(ReadText(list.get(), ".L."), "main text");
  EXPECT_EQ(ReadText(list.get(), ".L.x"), "one");
  int32_t stored = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(list.get(), nullptr, ".i", &stored), 1);
  EXPECT_EQ(stored, -42);
}

TEST_F(StoreSequencers, AppendNestsLevelsAndReturns) {
  // A, B, C, D and E under C, F.
  ASSERT_EQ(Moruna_Remove_tpsi(Dir(), nullptr, "s", 1), 1);
  MakeStore("s");
  Seq z(Append());
  ASSERT_NE(z.get(), nullptr);
  const char* steps[] = {"A", "B", "C"};
  for (const char* tag : steps) {
    // The comparison is of pointers, true for the first element alone: Begin makes the first
    // record and Next each one after it.
    EXPECT_EQ(tag == steps[0] ? Store().Store_Begin_z(z.get()) : Store().Store_Next_z(z.get()), 1);
    EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), tag), 1);
  }
  // Entering makes the first record of the new level at once, so D is named without a Begin or
  // Next.
  EXPECT_EQ(Store().Store_EnterLevel_z(z.get()), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "D"), 1);
  EXPECT_EQ(Store().Store_Next_z(z.get()), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "E"), 1);
  // Counts the records of the current level, D and E, and not those above.
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 2);
  EXPECT_EQ(Store().Store_LeaveLevel_z(z.get()), 1);
  // Back on C: its members can still be written.
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 3), 1);
  EXPECT_EQ(Store().Store_Next_z(z.get()), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "F"), 1);
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"A", "B", "C", "F"}));
  Seq r(Read());
  // Index 2 is C, the third record on the top level.
  ASSERT_EQ(Store().Store_Begin_zi(r.get(), 2), 1);
  int32_t value = 0;
  EXPECT_EQ(Store().Store_ReadInt_zi(r.get(), &value), 1);
  // The 3 was written after the return from the lower level, so finding it here proves that
  // LeaveLevel went back to C itself.
  EXPECT_EQ(value, 3);
  ASSERT_EQ(Store().Store_EnterLevel_z(r.get()), 1);
  EXPECT_EQ(Tag(r.get()), "D");
  EXPECT_EQ(Store().Store_Next_z(r.get()), 1);
  EXPECT_EQ(Tag(r.get()), "E");
  // The end of a level is the end of the walk: Next does not climb back up to F. The line-read
  // sequencer differs here.
  EXPECT_EQ(Store().Store_Next_z(r.get()), 0);
}

TEST_F(StoreSequencers, ReadWalksLevels) {
  Seq z(Read());
  ASSERT_NE(z.get(), nullptr);
  EXPECT_EQ(Store().Store_Begin_z(z.get()), 1);
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 3);
  EXPECT_EQ(Tag(z.get()), "a");
  // No level below a: nothing changes.
  EXPECT_EQ(Store().Store_EnterLevel_z(z.get()), 0);
  // A record without a level below it is a normal answer, so no error is set, and the checks after
  // this one show that the position is unchanged.
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 0);
  EXPECT_EQ(Tag(z.get()), "a");

  EXPECT_EQ(Store().Store_Begin_zi(z.get(), 1), 1);
  EXPECT_EQ(Store().Store_EnterLevel_z(z.get()), 1);
  EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 1);
  EXPECT_EQ(Tag(z.get()), "c");
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 1);
  EXPECT_EQ(Store().Store_LeaveLevel_z(z.get()), 1);
  // The position above is remembered, so the walk goes on from b and the next step is d.
  EXPECT_EQ(Tag(z.get()), "b");
  EXPECT_EQ(Store().Store_Next_z(z.get()), 1);
  EXPECT_EQ(Tag(z.get()), "d");
  EXPECT_EQ(Store().Store_Next_z(z.get()), 0);

  struct Row {
    int32_t index;
    int32_t result;
    const char* tag;
  };
  // Negative indexes count as 0, so -5 stands on a. With three records 2 is the last valid index;
  // 3 and beyond answer 0.
  for (const Row& row : {Row{-5, 1, "a"}, Row{0, 1, "a"}, Row{2, 1, "d"}, Row{3, 0, nullptr}, Row{99, 0, nullptr}}) {
    EXPECT_EQ(Store().Store_Begin_zi(z.get(), row.index), row.result) << row.index;
    // Holds for the rows out of range too: an index past the end is not an error.
    EXPECT_EQ(LastError(), 0);
    if (row.tag != nullptr) {
      EXPECT_EQ(Tag(z.get()), row.tag) << row.index;
    }
  }
}

TEST_F(StoreSequencers, ReadOfAStoreWithoutListFails) {
  MakeStore("empty");
  Seq z(Store().Store_AllocReadSequencer_tps(Dir(), nullptr, "empty"));
  // The factory looks at the node and not at its list, so it succeeds; the missing list first
  // shows up in Begin.
  ASSERT_NE(z.get(), nullptr);
  EXPECT_EQ(Store().Store_Begin_z(z.get()), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_NOT_FOUND);
  EXPECT_EQ(Store().Store_Begin_zi(z.get(), 1), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_NOT_FOUND);
  // An empty list positions nowhere without failing.
  ASSERT_EQ(Moruna_MakeAnonymous_tps(Dir(), nullptr, "empty/list"), 1);
  EXPECT_EQ(Store().Store_Begin_z(z.get()), 0);
  EXPECT_EQ(LastError(), 0);
}

TEST_F(StoreSequencers, ReadMissingMembersIsNoFailure) {
  Seq z(Read());
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  // Filled beforehand so that the empty text checked below proves that the failed read cleared the
  // buffer.
  char buffer[32] = "junk";
  EXPECT_EQ(Store().Store_ReadString_zssi(z.get(), "absent", buffer, sizeof buffer), 0);
  EXPECT_EQ(LastError(), 0);
  EXPECT_STREQ(buffer, "");
  int32_t value = 9;
  EXPECT_EQ(Store().Store_ReadInt_zi(z.get(), &value), 0);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Store().Store_AllocArgsIterator_zs(z.get(), "absent"), nullptr);
  EXPECT_EQ(Store().Store_AllocObjectIterator_zs(z.get(), "absent"), nullptr);
  // Covers the iterators as well: for an absent member they give null and set no error.
  EXPECT_EQ(LastError(), 0);
  // A tag name that does not fit the caller's buffer is a failure, not a missing member.
  char tiny[1];
  // One byte has room for the terminator alone, while the name a needs two.
  EXPECT_EQ(Store().Store_ReadTag_zsi(z.get(), tiny, sizeof tiny), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_TOO_SMALL);
  // The tag itself, entered: its members are addressed by their names.
  IteratorHolder tag(Store().Store_AllocObjectIterator_zs(z.get(), nullptr));
  ASSERT_NE(tag.get(), nullptr);
  EXPECT_EQ(ReadText(tag.get(), ".t"), "a");
}

TEST_F(StoreSequencers, TagIdsComeFromTheCallersSelector) {
  MorunaSelector* selector = Moruna_AllocSelector();
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(Moruna_Append_lysi(selector, nullptr, "b", 12), 1);
  // The name a is left out on purpose, which gives the -1 expected for the first record.
  ASSERT_EQ(Moruna_Append_lysi(selector, nullptr, "d", 14), 1);
  {
    // The inner block ends before the selector is freed, so no sequencer outlives it.
    Seq z(Read());
    ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
    const int32_t expected[] = {-1, 12, 14};
    for (int32_t id : expected) {
      EXPECT_EQ(Store().Store_TagID_zl(z.get(), selector), id);
      EXPECT_EQ(LastError(), 0);
      // The result is ignored because the last round steps past d.
      Store().Store_Next_z(z.get());
    }
    // A tag without a name.
    Seq a(Append());
    // Begin alone makes a fourth record and leaves it without a name.
    ASSERT_EQ(Store().Store_Begin_z(a.get()), 1);
    // This sequencer was made before that record existed and still finds it at index 3, so its
    // Begin works on the current list.
    ASSERT_EQ(Store().Store_Begin_zi(z.get(), 3), 1);
    EXPECT_EQ(Store().Store_TagID_zl(z.get(), selector), -1);
    EXPECT_EQ(LastError(), 0);
  }
  Moruna_Free_l(selector);
}

TEST_F(StoreSequencers, StringNamesKeepSixtyCharacters) {
  const std::string name70(70, 'n');
  // Agrees with name70 in the first 60 characters and differs after that, so both names are cut to
  // the same 60.
  const std::string other = std::string(60, 'n') + "different";
  Seq m(Modify());
  ASSERT_EQ(Store().Store_Begin_z(m.get()), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(m.get(), name70.c_str(), "long"), 1);
  char buffer[32];
  // All three names reach the one member written through name70.
  for (const std::string& name : {name70, other, std::string(60, 'n')}) {
    EXPECT_EQ(Store().Store_ReadString_zssi(m.get(), name.c_str(), buffer, sizeof buffer), 1) << name.size();
    EXPECT_STREQ(buffer, "long");
  }
  // A name of 59 characters is not cut and is a different name, so there is nothing to find.
  EXPECT_EQ(Store().Store_ReadString_zssi(m.get(), std::string(59, 'n').c_str(), buffer, sizeof buffer), 0);
  IteratorHolder list(Moruna_AllocIterator_tps(Dir(), nullptr, "s/list"));
  ASSERT_EQ(Moruna_Begin_t(list.get()), 1);
  // The tree holds the shortened name: the prefix ".L." and 60 characters.
  EXPECT_EQ(ReadText(list.get(), (".L." + std::string(60, 'n')).c_str()), "long");
}

TEST_F(StoreSequencers, ReadStopsAtLevel126) {
  MakeStore("deep");
  {
    Seq a(Store().Store_AllocAppendSequencer_tps(Dir(), nullptr, "deep"));
    ASSERT_EQ(Store().Store_Begin_z(a.get()), 1);
    // Each step makes a record one level further down, so levels 1 to 128 exist and go past what
    // the readers accept.
    for (int32_t d = 1; d <= 128; ++d) ASSERT_EQ(Store().Store_EnterLevel_z(a.get()), 1) << d;
    // The append sequencer knows no limit.
    EXPECT_EQ(Store().Store_LevelDepth_z(a.get()), 128);
    EXPECT_EQ(Store().Store_WriteTag_zs(a.get(), "bottom"), 1);
  }
  for (bool modify : {false, true}) {
    Seq z(modify ? Store().Store_AllocModifySequencer_tps(Dir(), nullptr, "deep")
                 : Store().Store_AllocReadSequencer_tps(Dir(), nullptr, "deep"));
    ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
    // The steps to levels 1 to 126 succeed. The step to 127 fails although that level exists, sets
    // the error to 1 and leaves the depth at 126.
    for (int32_t d = 1; d <= 126; ++d) ASSERT_EQ(Store().Store_EnterLevel_z(z.get()), 1) << d;
    EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 126);
    EXPECT_EQ(Store().Store_EnterLevel_z(z.get()), 0);
    EXPECT_EQ(LastError(), 1);
    EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 126);
    // Still usable: back up to the top.
    for (int32_t d = 0; d < 126; ++d) Store().Store_LeaveLevel_z(z.get());
    EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 0);
    // The list on the top level holds one record, since each further record went one level down.
    EXPECT_EQ(Store().Store_NumOf_z(z.get()), 1);
  }
  // The line-read walk fails at the same step.
  Seq lines(Store().Store_AllocLineReadSequencer_tps(Dir(), nullptr, "deep"));
  // Counting has to visit all levels, so the walk breaks off at the limit and gives 0 instead of
  // the part counted so far.
  EXPECT_EQ(Store().Store_NumOf_z(lines.get()), 0);
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(Store().Store_NumOf_z(lines.get()), 0);
  // The second call answers from the kept count, so it repeats the 0 but no longer reports an
  // error. The error has to be read after the first call.
  EXPECT_EQ(LastError(), 0);
}

TEST_F(StoreSequencers, ReadChangesNothing) {
  Seq z(Read());
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  // A read sequencer answers 1 to the writing calls and sets no error, so a caller cannot tell
  // from the results that nothing was stored.
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "x"), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "n", "x"), 1);
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 1), 1);
  EXPECT_EQ(Store().Store_MakeObject_zssy(z.get(), "obj", STORE_TYPE_NAME, nullptr), 1);
  EXPECT_EQ(Store().Store_Remove_z(z.get()), 1);
  EXPECT_EQ(Store().Store_CloneArgs_zss(z.get(), "p", "q"), 1);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"a", "b", "d"}));
  IteratorHolder list(Moruna_AllocIterator_tps(Dir(), nullptr, "s/list"));
  ASSERT_EQ(Moruna_Begin_t(list.get()), 1);
  // The first record still has one member, its ".t": no text, number, object or argument set was
  // added.
  EXPECT_EQ(Moruna_GetMembers_tps(list.get(), nullptr, nullptr), 1);
}

TEST_F(StoreSequencers, ModifyRewritesAndRemoves) {
  Seq z(Modify());
  ASSERT_NE(z.get(), nullptr);
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "A"), 1);
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 1), 1);
  // A second write replaces the value, where the append sequencer would refuse it with
  // MORUNA_ERR_EXISTS.
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 2), 1);
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "k", "first"), 1);
  // The new text is longer than the old one and must come back whole, so the member is not tied to
  // its first length.
  EXPECT_EQ(Store().Store_WriteString_zss(z.get(), "k", "second, longer"), 1);
  EXPECT_EQ(Tag(z.get()), "A");
  int32_t value = 0;
  EXPECT_EQ(Store().Store_ReadInt_zi(z.get(), &value), 1);
  EXPECT_EQ(value, 2);
  char buffer[32];
  EXPECT_EQ(Store().Store_ReadString_zssi(z.get(), "k", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "second, longer");

  // A member of another kind cannot be overwritten.
  ASSERT_EQ(Store().Store_Next_z(z.get()), 1);
  IteratorHolder b(Store().Store_AllocObjectIterator_zs(z.get(), nullptr));
  // Puts a folder in the place of b's number, so the write below meets a member that is not a
  // number.
  ASSERT_EQ(Moruna_MakeDir_tps(b.get(), nullptr, ".i"), 1);
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 5), 0);
  EXPECT_NE(LastError(), 0);

  // Removing the second of three leaves the first and the third.
  ASSERT_EQ(Store().Store_Begin_zi(z.get(), 1), 1);
  // Takes the record b away together with c, which lies below it.
  EXPECT_EQ(Store().Store_Remove_z(z.get()), 1);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"A", "d"}));
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  // The count follows the removal: A and d are left.
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 2);
}

TEST_F(StoreSequencers, ModifyMakesObjectsAndCopiesArgumentSets) {
  Seq z(Modify());
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  EXPECT_EQ(Store().Store_MakeObject_zssy(z.get(), "inner", STORE_TYPE_NAME, nullptr), 1);
  // Unlike texts and numbers, an existing object is not replaced, even by a modify sequencer.
  EXPECT_EQ(Store().Store_MakeObject_zssy(z.get(), "inner", STORE_TYPE_NAME, nullptr), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_EXISTS);
  EXPECT_EQ(Store().Store_MakeObject_zssy(z.get(), "stranger", "object.no.such.type", nullptr), 0);
  // The test asks for some error here and not for a particular code.
  EXPECT_NE(LastError(), 0);
  IteratorHolder inner(Store().Store_AllocObjectIterator_zs(z.get(), "inner"));
  ASSERT_NE(inner.get(), nullptr);
  EXPECT_NE(Moruna_IsEqual_tpsiys(inner.get(), nullptr, nullptr, 0, nullptr, STORE_TYPE_NAME), 0);

  // An argument set made by hand stands in for the argument library's.
  IteratorHolder tag(Store().Store_AllocObjectIterator_zs(z.get(), nullptr));
  // The set src is kept in the record under the name ".A.src", so it can be made directly in the
  // tree.
  ASSERT_EQ(Moruna_MakeDir_tps(tag.get(), nullptr, ".A.src"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(tag.get(), nullptr, ".A.src/v", "value"), 1);
  EXPECT_EQ(Store().Store_CloneArgs_zss(z.get(), "src", "src"), 1);
  // Equal names copy nothing: the tag holds ".t", "inner" and ".A.src" only.
  EXPECT_EQ(Moruna_GetMembers_tps(tag.get(), nullptr, nullptr), 3);
  EXPECT_EQ(Store().Store_CloneArgs_zss(z.get(), "src", "dst"), 1);
  // The text inside the set is found under the new name, so the copy takes the contents along with
  // the folder.
  EXPECT_EQ(ReadText(tag.get(), ".A.dst/v"), "value");
  IteratorHolder args(Store().Store_AllocArgsIterator_zs(z.get(), "dst"));
  EXPECT_NE(args.get(), nullptr);
  // Copying a set that is not there fails with the framework's code.
  EXPECT_EQ(Store().Store_CloneArgs_zss(z.get(), "none", "dst2"), 0);
  EXPECT_EQ(LastError(), MORUNA_ERR_NOT_FOUND);
}

TEST_F(StoreSequencers, AppendWithoutTheArgumentLibraryMakesNoSet) {
  Seq z(Append());
  ASSERT_EQ(Store().Store_Begin_z(z.get()), 1);
  // Answers null and yet sets no error, so a caller has to test the pointer.
  EXPECT_EQ(Store().Store_AllocArgsIterator_zs(z.get(), "set"), nullptr);
  EXPECT_EQ(LastError(), 0);
  IteratorHolder tag(Store().Store_AllocObjectIterator_zs(z.get(), nullptr));
  ASSERT_NE(tag.get(), nullptr);
  // The attempt must not leave an empty set behind. The record has no members at all here, as its
  // tag was not written either.
  EXPECT_EQ(Moruna_IsExists_tps(tag.get(), nullptr, ".A.set"), 0);
  EXPECT_EQ(Moruna_GetMembers_tps(tag.get(), nullptr, nullptr), 0);
  // Typed members and their iterators work without it.
  EXPECT_EQ(Store().Store_MakeObject_zssy(z.get(), "obj", STORE_TYPE_NAME, nullptr), 1);
  IteratorHolder obj(Store().Store_AllocObjectIterator_zs(z.get(), "obj"));
  EXPECT_NE(obj.get(), nullptr);
}

TEST_F(StoreSequencers, LineReadWalksDepthFirst) {
  Seq z(Lines());
  ASSERT_NE(z.get(), nullptr);
  // Counting works before any Begin, as it does not need a position.
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 4);
  Strings lines;
  for (int32_t more = Store().Store_Begin_z(z.get()); more == 1; more = Store().Store_Next_z(z.get())) {
    lines.push_back(Tag(z.get()));
  }
  // A record comes before those below it and these before its next neighbour, so c stands between
  // b and d.
  EXPECT_EQ(lines, (Strings{"a", "b", "c", "d"}));
  const char* byIndex[] = {"a", "b", "c", "d"};
  for (int32_t i = 0; i < 4; ++i) {
    // The index is a line number over all levels: 2 is c, although c is the first record of its
    // own list.
    ASSERT_EQ(Store().Store_Begin_zi(z.get(), i), 1) << i;
    EXPECT_EQ(Tag(z.get()), byIndex[i]);
  }
  EXPECT_EQ(Store().Store_Begin_zi(z.get(), 4), 0);
  ASSERT_EQ(Store().Store_Begin_zi(z.get(), 2), 1);
  EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 1);
  // Levels are not entered by hand in this walk; the call answers 0 and the Next after it still
  // goes on to d.
  EXPECT_EQ(Store().Store_EnterLevel_z(z.get()), 0);
  // At the end of the lower level Next climbs back by itself, so the depth falls from 1 to 0.
  EXPECT_EQ(Store().Store_Next_z(z.get()), 1);
  EXPECT_EQ(Tag(z.get()), "d");
  EXPECT_EQ(Store().Store_LevelDepth_z(z.get()), 0);
  EXPECT_EQ(Store().Store_Next_z(z.get()), 0);
  // Writes are forwarded to the inner read sequencer and change nothing.
  EXPECT_EQ(Store().Store_WriteTag_zs(z.get(), "x"), 1);
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"a", "b", "d"}));
}

TEST_F(StoreSequencers, LineCountIsCachedUntilAWrite) {
  Seq z(Lines());
  // Stands on b before the count, so that a count which moved the position would show up in the
  // tag.
  ASSERT_EQ(Store().Store_Begin_zi(z.get(), 1), 1);
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 4);
  // Counting ran on a clone: the own position stays on b.
  EXPECT_EQ(Tag(z.get()), "b");
  {
    Seq a(Append());
    // Makes a fifth record without a name, behind the back of the line-read sequencer.
    ASSERT_EQ(Store().Store_Begin_z(a.get()), 1);
  }
  // Still the old count, because records added through another sequencer do not reset it.
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 4);
  // The write itself stores nothing, but it makes the sequencer drop the kept count, so the next
  // call walks again and finds 5.
  EXPECT_EQ(Store().Store_WriteInt_zi(z.get(), 1), 1);
  EXPECT_EQ(Store().Store_NumOf_z(z.get()), 5);
}

TEST_F(StoreSequencers, ClonesStandNowhere) {
  Seq r(Read());
  // Index 2 is d, a position the clone could not have by chance.
  ASSERT_EQ(Store().Store_Begin_zi(r.get(), 2), 1);
  Seq c(Store().Store_Clone_z(r.get()));
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Store().Store_LevelDepth_z(c.get()), 0);
  // A clone needs its own Begin; it then moves independently, and the original stays on d.
  EXPECT_EQ(Store().Store_Begin_z(c.get()), 1);
  EXPECT_EQ(Tag(c.get()), "a");
  EXPECT_EQ(Tag(r.get()), "d");

  Seq m(Modify());
  Seq mc(Store().Store_Clone_z(m.get()));
  ASSERT_EQ(Store().Store_Begin_z(mc.get()), 1);
  // The clone of a modify sequencer can write too, and it works on the same store and not on a
  // copy of the records.
  EXPECT_EQ(Store().Store_WriteTag_zs(mc.get(), "changed"), 1);
  EXPECT_EQ(ListTags(Dir(), "s/list"), (Strings{"changed", "b", "d"}));

  Seq a(Append());
  Seq ac(Store().Store_Clone_z(a.get()));
  ASSERT_NE(ac.get(), nullptr);
  // Without a position there is no current list to count. Begin then makes a record, and the count
  // becomes 4: changed, b, d and the new one.
  EXPECT_EQ(Store().Store_NumOf_z(ac.get()), 0);
  EXPECT_EQ(Store().Store_Begin_z(ac.get()), 1);
  EXPECT_EQ(Store().Store_NumOf_z(ac.get()), 4);

  Seq l(Lines());
  Seq lc(Store().Store_Clone_z(l.get()));
  ASSERT_NE(lc.get(), nullptr);
  // The four top records and c make 5. Neither a nor l was begun, so the one added record came
  // from the clone of a.
  EXPECT_EQ(Store().Store_NumOf_z(lc.get()), 5);
}

}  // namespace
