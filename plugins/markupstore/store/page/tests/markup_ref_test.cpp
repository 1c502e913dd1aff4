// markup_ref_test.cpp — record references, attribute-list cursors and the copies of records.
//
// Each copy test counts the references of every name, text, attribute record and list involved,
// before and after, and ends by giving everything back to check that nothing stays in use.
#include "markup_ref.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/page_level_fixture.h"

namespace parser_sym_ns {
namespace {

using T_MarkupRefTest = PageLevelFixture;
using T_AttributeRefTest = PageLevelFixture;
using T_AttributeListCursorTest = PageLevelFixture;
using DuplicateTest = PageLevelFixture;

// ---------------------------------------------------------------------------------------------
// T_MarkupRef
// ---------------------------------------------------------------------------------------------

TEST_F(T_MarkupRefTest, ReadsTheFieldsOrNothing) {
  // The null text and the list 0 leave those fields at 0, the value that stands for "none"
  // throughout these records.
  const int32_t tag = NewMarkup(RowStartTag, "p", nullptr, 0, 42);
  const T_MarkupRef ref(&level_, tag);
  EXPECT_EQ(ref.index, tag);
  EXPECT_EQ(ref.level, &level_);
  EXPECT_EQ(ref.type, RowStartTag);
  EXPECT_EQ(NameOf(ref.name), "p");
  EXPECT_EQ(ref.text, 0);
  EXPECT_EQ(ref.attributes, 0);
  EXPECT_EQ(ref.id, 42);
  // One index is the "none" value, one is negative and one lies far beyond the single record made.
  // The reference keeps its level but drops the index to 0, so Store has no record to write to and
  // answers false.
  for (int32_t bad : {0, -1, 999}) {
    const T_MarkupRef none(&level_, bad);
    EXPECT_EQ(none.index, 0) << bad;
    EXPECT_EQ(none.type, 0) << bad;
    EXPECT_EQ(none.level, &level_) << bad;
    EXPECT_FALSE(none.Store()) << bad;
  }
}

// A reference reads a record from the table's held copy in line: while the tables are held it must
// read what it reads from the tree, across held windows, for records changed during the hold and for
// indices that name no record.
TEST_F(T_MarkupRefTest, RecordsReadWhileHeldAreThoseReadFromTheTree) {
  constexpr int32_t kRecords = 1100;  // more than one held window of records
  int32_t last = 0;
  // Each record gets its own number as id, so a read that lands on the wrong record shows up in
  // the id field.
  for (int32_t i = 1; i <= kRecords; ++i) last = NewMarkup(RowText, nullptr, nullptr, 0, i);
  const int32_t attribute = NewAttribute(AttrEncoded, "href", "x");
  // The indices cover no record at all (0, -1, past the last), both sides of 1024, and at the end
  // a return to 3 after reads far away from it.
  const int32_t rows[] = {0, -1, 1, 2, 1023, 1024, 1025, 1026, last, last + 1, last + 9, 1 << 20, 3};
  auto fields = [&](int32_t index) {
    const T_MarkupRef ref(&level_, index);
    return std::vector<int32_t>{ref.index, ref.type, ref.name, ref.text, ref.attributes, ref.id};
  };
  std::vector<std::vector<int32_t>> fromTree;
  // These reads have to come before the hold, since they are the values that the held reads are
  // measured against.
  for (const int32_t row : rows) fromTree.push_back(fields(row));
  // Row 2 of the list is index 1 and field 5 is the id, so this must be 1. It stops the test if
  // the baseline were all zeros, where the later comparison would prove nothing.
  ASSERT_EQ(fromTree[2][5], 1);
  const T_AttributeRef attributeFromTree(&level_, attribute);
  {
    T_VectorHolds holds;
    level_.HoldTables(holds);
    // Without this check the comparison below could pass by reading the tree twice.
    ASSERT_TRUE(level_.Markups().records.IsHeld());
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(fields(rows[i]), fromTree[i]) << rows[i];
    const T_AttributeRef held(&level_, attribute);
    EXPECT_EQ(held.index, attributeFromTree.index);
    EXPECT_EQ(held.type, attributeFromTree.type);
    EXPECT_EQ(held.name, attributeFromTree.name);
    EXPECT_EQ(held.value, attributeFromTree.value);
    // A record changed through the level while held reads as changed.
    {
      // The writable reference stores its fields when it goes out of scope, so the inner block
      // must close before the change can be read back.
      T_WritableMarkupRef changed(&level_, 1025);
      changed.id = 77;
    }
    EXPECT_EQ(T_MarkupRef(&level_, 1025).id, 77);
    // Entry 5 is index 1024, the direct neighbour of the changed record: the change to 1025 must
    // not spill into it.
    EXPECT_EQ(fields(1024), fromTree[5]);
  }
  // Read again outside the block of the holds, the change must still be there and not have lived
  // only in the held copy.
  EXPECT_EQ(T_MarkupRef(&level_, 1025).id, 77);
}

TEST_F(T_MarkupRefTest, OnlyTheWritableFormStoresItsChanges) {
  // A record made from type 0 and no values reads as type 0, which makes a later change of type
  // visible.
  const int32_t index = level_.Markups().New(0, nullptr, 0);
  {
    T_MarkupRef copy(&level_, index);
    copy.type = RowText;
    EXPECT_TRUE(copy.SetText("read-only"));
    // SetText took a real reference in the text table, but the plain reference never writes the
    // text's index into the record. Nobody else would give it back, so the test does.
    level_.Texts().Remove(copy.text);
  }
  EXPECT_EQ(T_MarkupRef(&level_, index).type, 0);
  int32_t name = 0;
  {
    T_WritableMarkupRef ref(&level_, index);
    ref.type = RowStartTag;
    EXPECT_TRUE(ref.SetName("em"));
    // The index is copied out because the reference is gone by the time the stored record is
    // compared with it.
    name = ref.name;
  }
  const T_MarkupRef stored(&level_, index);
  EXPECT_EQ(stored.type, RowStartTag);
  EXPECT_EQ(stored.name, name);
  EXPECT_EQ(NameOf(stored.name), "em");
}

TEST_F(T_MarkupRefTest, TheWritableFormStoresWhileAnExceptionPasses) {
  const int32_t index = level_.Markups().New(0, nullptr, 0);
  try {
    T_WritableMarkupRef ref(&level_, index);
    ref.type = RowEndTag;
    ref.id = 9;
    // Unwinding destroys the writable reference before the handler is entered, so the type and the
    // id set so far are already stored when the test reads the record.
    throw std::runtime_error("unwinding");
  } catch (const std::runtime_error&) {
  }
  const T_MarkupRef stored(&level_, index);
  EXPECT_EQ(stored.type, RowEndTag);
  EXPECT_EQ(stored.id, 9);
}

TEST_F(T_MarkupRefTest, ClearingGivesBackOneReferenceEach) {
  const int32_t attr = NewAttribute(AttrEncoded, "id", "x");
  const int32_t list = NewList({attr});
  // The record takes over the single use that the list was made with, which is why clearing it
  // below brings the list to 0.
  const int32_t index = NewMarkup(RowStartTag, "span", nullptr, list);
  {
    T_WritableMarkupRef ref(&level_, index);
    // ClearName sets the field to 0, so the index is kept here to look up its count afterwards.
    const int32_t name = ref.name;
    ref.ClearName();
    EXPECT_EQ(ref.name, 0);
    EXPECT_EQ(NameUses(name), 0);
    ref.ClearAttributes();
    EXPECT_EQ(ref.attributes, 0);
    EXPECT_EQ(ListUses(list), 0);
    // Giving back the last use of the list also gives back the attribute it held.
    EXPECT_EQ(AttributeUses(attr), 0);
    // The second calls find both fields at 0 and must leave the counts alone; the final AllFree
    // relies on that.
    ref.ClearName();  // nothing more to give back
    ref.ClearAttributes();
  }
  EXPECT_EQ(T_MarkupRef(&level_, index).attributes, 0);
  level_.Markups().Release(index);
  EXPECT_TRUE(AllFree());
}

TEST_F(T_MarkupRefTest, SettersReportAStringThatCannotBeAdded) {
  T_MarkupRef ref(&level_, Text("t"));
  // A null string cannot be added: the setter answers false and the field reads 0 afterwards.
  // T_AttributeRef::Set behaves differently and keeps its old fields on failure.
  EXPECT_FALSE(ref.SetName(nullptr));
  EXPECT_EQ(ref.name, 0);
  EXPECT_FALSE(ref.SetText(nullptr));
  EXPECT_EQ(ref.text, 0);
  // A reference made without a level has no table to add to, so even a valid string is refused.
  T_MarkupRef detached;
  EXPECT_FALSE(detached.SetName("x"));
}

TEST_F(T_MarkupRefTest, SetAttributesTakesTheCursorsListWithoutANewReference) {
  const int32_t list = NewList({NewAttribute(AttrName, "checked", nullptr)});
  const int32_t index = NewMarkup(RowEmptyTag, "input", nullptr);
  {
    T_WritableMarkupRef ref(&level_, index);
    // The record takes over the use the list already has. Were one more counted, the list would
    // stay in use after the record is released and AllFree would fail.
    ref.SetAttributes(T_AttributeListCursor(&level_, list));
  }
  EXPECT_EQ(T_MarkupRef(&level_, index).attributes, list);
  EXPECT_EQ(ListUses(list), 1);
  level_.Markups().Release(index);
  EXPECT_TRUE(AllFree());
}

// ---------------------------------------------------------------------------------------------
// T_AttributeRef
// ---------------------------------------------------------------------------------------------

TEST_F(T_AttributeRefTest, SettersFillTypeNameAndValue) {
  const int32_t index = level_.Attributes().New(0, nullptr, 0);
  {
    T_WritableAttributeRef ref(&level_, index);
    EXPECT_TRUE(ref.SetName("selected"));
    // SetName alone marks the attribute as one without a value; SetValue then replaces the type
    // with the one it is given. The type therefore follows the last setter called.
    EXPECT_EQ(ref.type, AttrName);
    EXPECT_TRUE(ref.SetValue("v", AttrRaw));
    EXPECT_EQ(ref.type, AttrRaw);
  }
  const T_AttributeRef stored(&level_, index);
  EXPECT_EQ(stored.index, index);
  EXPECT_EQ(stored.AttributeType(), AttrRaw);
  EXPECT_EQ(NameOf(stored.name), "selected");
  EXPECT_EQ(TextOf(stored.value), "v");
}

TEST_F(T_AttributeRefTest, SetChangesNothingWhenEitherStringFails) {
  T_AttributeRef ref(&level_, NewAttribute(AttrEncoded, "alt", "old"));
  // This copy of the fields is the state that both failing calls have to leave behind.
  const T_AttributeRecord before = ref.Record();
  // The two calls fail on opposite halves: first the name can be added and the value cannot, then
  // the other way round.
  EXPECT_FALSE(ref.Set("title", nullptr, AttrRaw));
  EXPECT_FALSE(ref.Set(nullptr, "value", AttrRaw));
  EXPECT_EQ(ref.type, before.type);
  EXPECT_EQ(ref.name, before.name);
  EXPECT_EQ(ref.value, before.value);
  // The half that was added has been given back: only "alt" and "old" are in use.
  for (int32_t s = 1; s <= level_.Names().SlotCount(); ++s) {
    // Slots count from 1 and may remain with no use, so the loop checks counts instead of the
    // number of slots: "alt" has 1 and a leftover "title" 0.
    EXPECT_EQ(NameUses(s), NameOf(s) == "alt" ? 1 : 0) << NameOf(s);
  }
  for (int32_t s = 1; s <= level_.Texts().SlotCount(); ++s) {
    EXPECT_EQ(TextUses(s), TextOf(s) == "old" ? 1 : 0) << TextOf(s);
  }
  EXPECT_FALSE(ref.SetValue(nullptr, AttrRaw));
  // The refused value must not leave its type behind either: still AttrEncoded, not AttrRaw.
  EXPECT_EQ(ref.type, AttrEncoded);
  EXPECT_TRUE(ref.Set("title", "new", AttrRaw));
  EXPECT_EQ(NameOf(ref.name), "title");
  EXPECT_EQ(TextOf(ref.value), "new");
}

// ---------------------------------------------------------------------------------------------
// T_AttributeListCursor
// ---------------------------------------------------------------------------------------------

TEST_F(T_AttributeListCursorTest, CurrentRespectsLengthAndTheElementsLeftToVisit) {
  const int32_t a = NewAttribute(AttrName, "a", nullptr);
  const int32_t b = NewAttribute(AttrName, "b", nullptr);
  const int32_t list = NewList({a, b});
  T_AttributeListCursor all(&level_, list);
  EXPECT_EQ(all.length, 2);
  EXPECT_EQ(all.Current(), a);
  all.Advance();
  EXPECT_EQ(all.Current(), b);
  all.Advance();
  // Past the end Current answers 0, the same value as for no attribute, instead of reading beyond
  // the list.
  EXPECT_EQ(all.Current(), 0);
  EXPECT_FALSE(all.HasMore());

  // The last two arguments are the start position and the number of elements left to visit. With 0
  // left nothing is current, although the list holds two.
  const T_AttributeListCursor none(&level_, list, 0, 0);
  EXPECT_EQ(none.Current(), 0);
  T_AttributeListCursor one(&level_, list, 0, 1);
  EXPECT_EQ(one.Current(), a);
  one.Advance();
  // The limit ends the walk before the list does: "b" follows at position 1, but nothing is left
  // to visit.
  EXPECT_EQ(one.remaining, 0);
  EXPECT_EQ(one.Current(), 0);

  for (int32_t bad : {0, 99}) {
    const T_AttributeListCursor missing(&level_, bad);
    // A list number that names no list is reset to 0 in the cursor, so code that uses the cursor
    // has just one value to test for.
    EXPECT_EQ(missing.list, 0) << bad;
    EXPECT_EQ(missing.length, 0) << bad;
    EXPECT_EQ(missing.Current(), 0) << bad;
  }
}

TEST_F(T_AttributeListCursorTest, PutExtendsTheListAndReplaceAtSwapsOneElement) {
  const int32_t list = level_.AttributeLists().New(nullptr, 0);
  T_AttributeListCursor cursor(&level_, list);
  const int32_t attrs[] = {NewAttribute(AttrName, "a", nullptr), NewAttribute(AttrName, "b", nullptr),
                           NewAttribute(AttrName, "c", nullptr), NewAttribute(AttrName, "d", nullptr),
                           NewAttribute(AttrName, "e", nullptr)};
  // Put at the end appends, moves the cursor on and raises its own length with the list's. The
  // list takes over the caller's use of the attribute, so releasing the list alone frees them at
  // the end.
  for (int32_t a : attrs) EXPECT_TRUE(cursor.Put(a));
  EXPECT_EQ(cursor.position, 5);
  EXPECT_EQ(cursor.length, 5);
  // Read from the table, not from the cursor, to show that both agree.
  EXPECT_EQ(level_.AttributeLists().Length(list), 5);  // beyond the 4 inline values

  T_AttributeListCursor at(&level_, list, 1);
  // The plain reference doesn't store what Set changes; the record stays blank until ReplaceAt
  // writes it.
  T_AttributeRef replacement(&level_, level_.Attributes().New(0, nullptr, 0));
  EXPECT_TRUE(replacement.Set("z", "1", AttrEncoded));
  EXPECT_TRUE(at.ReplaceAt(replacement));  // stores the fields, then swaps
  EXPECT_EQ(at.position, 1);
  EXPECT_EQ(at.Current(), replacement.index);
  // The list held the only use of "b", so swapping it out frees that attribute.
  EXPECT_EQ(AttributeUses(attrs[1]), 0);
  EXPECT_EQ(NameOf(T_AttributeRef(&level_, replacement.index).name), "z");

  T_AttributeListCursor past(&level_, list, 7);
  // Position 7 lies beyond the 5 elements. The refusal must leave the count of the offered
  // attribute as it was, since it is still an element of the list.
  EXPECT_FALSE(past.ReplaceAt(T_AttributeRef(&level_, attrs[0])));
  EXPECT_EQ(AttributeUses(attrs[0]), 1);
  T_AttributeListCursor nothing(&level_, 0);
  EXPECT_FALSE(nothing.Put(attrs[0]));
  EXPECT_EQ(nothing.position, 0);

  level_.AttributeLists().Release(list);
  EXPECT_TRUE(AllFree());
}

// ---------------------------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------------------------

struct Counts {
  // The first three are the uses of what the source record holds, the last three those of its
  // attribute and of that attribute's own name and value. Keeping the levels apart shows how deep
  // a copy went.
  int32_t name, text, list, attr, attrName, attrValue;
  // Comparing all six at once lets a single expectation cover the whole state.
  bool operator==(const Counts&) const = default;
};

// GoogleTest uses this to print both sides of a failed comparison with names instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{name " << c.name << ", text " << c.text << ", list " << c.list << ", attr " << c.attr
            << ", attr name " << c.attrName << ", attr value " << c.attrValue << "}";
}

class DuplicateMarkupTest : public PageLevelFixture {
 protected:
  void SetUp() override {
    // The base fixture must run first, because the records below are made in its level.
    PageLevelFixture::SetUp();
    attr_ = NewAttribute(AttrEncoded, "href", "target.html");
    // A bracket block carries a name, a text and an attribute list at once.
    source_ = NewMarkup(RowBracketBlock, "lasso", "body", NewList({attr_}), 17);
    // These references keep the indices of the source's parts, so Now can look up their counts
    // without reading the source record again.
    ref_ = T_MarkupRef(&level_, source_);
    attrRef_ = T_AttributeRef(&level_, attr_);
  }
  Counts Now() {
    return Counts{NameUses(ref_.name),          TextUses(ref_.text),          ListUses(ref_.attributes),
                  AttributeUses(attr_),         NameUses(attrRef_.name),      TextUses(attrRef_.value)};
  }
  int32_t attr_ = 0;
  int32_t source_ = 0;
  T_MarkupRef ref_;
  T_AttributeRef attrRef_;
};

TEST_F(DuplicateMarkupTest, SharingTakesOneMoreReferenceToEachPart) {
  const Counts before = Now();
  const int32_t copy = DuplicateMarkup(&level_, source_, true);
  ASSERT_NE(copy, 0);
  ASSERT_NE(copy, source_);
  const T_MarkupRef c(&level_, copy);
  EXPECT_EQ(c.type, ref_.type);
  EXPECT_EQ(c.name, ref_.name);
  EXPECT_EQ(c.text, ref_.text);
  EXPECT_EQ(c.attributes, ref_.attributes);
  EXPECT_EQ(c.id, 17);
  EXPECT_EQ(MarkupUses(copy), 1);
  // The attribute's counts stay the same because the shared list is still its one holder; just the
  // list itself has gained a second one.
  EXPECT_EQ(Now(), (Counts{before.name + 1, before.text + 1, before.list + 1, before.attr, before.attrName,
                           before.attrValue}));
  level_.Markups().Release(copy);
  // Releasing the copy must take away exactly the three uses it added, leaving the source whole.
  EXPECT_EQ(Now(), before);
  level_.Markups().Release(source_);
  EXPECT_TRUE(AllFree());
}

TEST_F(DuplicateMarkupTest, WithoutSharingTheListAndItsAttributesAreNew) {
  const Counts before = Now();
  // Name and text are shared even here; the flag decides only about the list and its attributes.
  const int32_t copy = DuplicateMarkup(&level_, source_, false);
  ASSERT_NE(copy, 0);
  const T_MarkupRef c(&level_, copy);
  EXPECT_EQ(c.name, ref_.name);
  EXPECT_EQ(c.text, ref_.text);
  EXPECT_NE(c.attributes, 0);
  EXPECT_NE(c.attributes, ref_.attributes);
  T_AttributeListCursor cursor(&level_, c.attributes);
  ASSERT_EQ(cursor.length, 1);
  const int32_t newAttr = cursor.Current();
  EXPECT_NE(newAttr, attr_);
  const T_AttributeRef a(&level_, newAttr);
  EXPECT_EQ(a.type, attrRef_.type);
  EXPECT_EQ(a.name, attrRef_.name);
  EXPECT_EQ(a.value, attrRef_.value);
  EXPECT_EQ(AttributeUses(newAttr), 1);
  EXPECT_EQ(ListUses(c.attributes), 1);
  // The source's list and attribute gain nothing, but the new attribute record points at the same
  // name and value strings, so each of those goes from 1 to 2.
  EXPECT_EQ(Now(), (Counts{before.name + 1, before.text + 1, before.list, before.attr, before.attrName + 1,
                           before.attrValue + 1}));
  level_.Markups().Release(copy);
  // Releasing the copy frees its own list and attribute, and through them the extra uses of the
  // shared strings.
  EXPECT_EQ(Now(), before);
  level_.Markups().Release(source_);
  EXPECT_TRUE(AllFree());
}

TEST_F(DuplicateMarkupTest, NothingToCopyMakesNothing) {
  // Both numbers are taken before the failing calls, so a record made and then abandoned would
  // show as a higher count.
  const int32_t records = level_.Markups().RecordCount();
  const int32_t used = level_.Markups().UseCount(1);
  EXPECT_EQ(DuplicateMarkup(&level_, 0, true), 0);
  EXPECT_EQ(DuplicateMarkup(&level_, 999, false), 0);
  EXPECT_EQ(DuplicateAttribute(&level_, 0), 0);
  EXPECT_EQ(level_.Markups().RecordCount(), records);
  EXPECT_EQ(level_.Markups().UseCount(1), used);
  // No record beyond the two the fixture made is in use.
  int32_t inUse = 0;
  for (int32_t r = 1; r <= records; ++r) inUse += MarkupUses(r) > 0 ? 1 : 0;
  // The sum covers markup records only, which leaves the source; the attribute is kept in another
  // table.
  EXPECT_EQ(inUse, 1);
}

TEST_F(DuplicateTest, AttributeListCopiesSkipEmptyElementsAndKeepEmptyLists) {
  EXPECT_EQ(DuplicateAttributeList(&level_, 0, true), 0);
  EXPECT_EQ(DuplicateAttributeList(&level_, 77, true), 0);
  const int32_t empty = NewList({});
  const int32_t copyOfEmpty = DuplicateAttributeList(&level_, empty, false);
  // An empty list is still a list: its copy gets a number of its own, whereas a missing list gives
  // 0.
  EXPECT_NE(copyOfEmpty, 0);
  EXPECT_NE(copyOfEmpty, empty);
  EXPECT_EQ(level_.AttributeLists().Length(copyOfEmpty), 0);

  const int32_t a = NewAttribute(AttrRaw, "onclick", "go()");
  const int32_t b = NewAttribute(AttrRawText, nullptr, "<?php x ?>");
  // The 0 in the middle is an empty element. The copies below close the gap, so three elements
  // become two, with "b" directly after "a".
  const int32_t list = NewList({a, 0, b});
  const int32_t shared = DuplicateAttributeList(&level_, list, true);
  T_AttributeListCursor s(&level_, shared);
  ASSERT_EQ(s.length, 2);
  EXPECT_EQ(s.Current(), a);
  s.Advance();
  EXPECT_EQ(s.Current(), b);
  // Two lists now hold each attribute: the original and the shared copy.
  EXPECT_EQ(AttributeUses(a), 2);
  EXPECT_EQ(AttributeUses(b), 2);

  const int32_t fresh = DuplicateAttributeList(&level_, list, false);
  T_AttributeListCursor f(&level_, fresh);
  ASSERT_EQ(f.length, 2);
  // The comma operator moves the cursor before it reads, so this is the copy of the second
  // attribute, the one without a name.
  const T_AttributeRef fb(&level_, (f.Advance(), f.Current()));
  EXPECT_EQ(fb.type, AttrRawText);
  EXPECT_EQ(fb.name, 0);
  EXPECT_EQ(TextOf(fb.value), "<?php x ?>");
  // The fresh copy has attribute records of its own, so the count of "a" stays at the 2 from the
  // shared copy.
  EXPECT_EQ(AttributeUses(a), 2);

  // Every list has its own use to give back. The attributes "a" and "b" become free only once both
  // the original and the shared copy are gone.
  for (int32_t l : {empty, copyOfEmpty, list, shared, fresh}) level_.AttributeLists().Release(l);
  EXPECT_TRUE(AllFree());
}

}  // namespace
}  // namespace parser_sym_ns
