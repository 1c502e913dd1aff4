// page_records_test.cpp — record layout and type numbers, and the page level that stores records.
//
// The classification rows check each row type against its documented group; the level tests make,
// reopen and remove a level in a private tree and follow the use counts through its release hooks.
#include "page_records.h"

#include <gtest/gtest.h>

#include <string>

#include "html_level.h"
#include "moruna.h"
#include "support/page_level_fixture.h"

namespace parser_sym_ns {
namespace {

// ---------------------------------------------------------------------------------------------
// Type numbers
// ---------------------------------------------------------------------------------------------

struct RowTypeRow {
  // Raw stored field, so a row may carry bits above the low byte; the table uses this to show that
  // classification masks them off first.
  int32_t typeField;
  bool tag;
  bool text;
  bool usable;  // with index 1
};

// Expected values are written out per row rather than computed. 0x100 | RowText masks down to
// RowText and stays usable, while 0x100 alone masks down to 0 and is as unusable as 0, 14 and
// 0xFF.
TEST(Html_RowTypeTest, ClassifiesEveryTypeByItsLowByte) {
  const RowTypeRow rows[] = {
      {0, false, false, false},
      {RowStartTag, true, false, true},
      {RowEndTag, true, false, true},
      {RowEmptyTag, true, false, true},
      {RowText, false, true, true},
      {RowComment, false, false, true},
      {RowTripleBangBlock, false, false, true},
      {RowQuestionBlockAlt, false, false, true},
      {RowArgumentsAlt, false, false, true},
      {RowBracketBlock, false, false, true},
      {14, false, false, false},
      {0xFF, false, false, false},
      // Only the low 8 bits carry the type.
      {0x100 | RowText, false, true, true},
      {0x7F00 | RowStartTag, true, false, true},
      {0x100, false, false, false},
  };
  for (const RowTypeRow& row : rows) {
    SCOPED_TRACE("type field " + std::to_string(row.typeField));
    EXPECT_EQ(IsTagRow(row.typeField), row.tag);
    EXPECT_EQ(IsTextRow(row.typeField), row.text);
    // The third class is the plain complement of the other two, so it also holds for 0, 14 and
    // 0xFF. A true result therefore does not mean the record can be used; IsMarkupRecordUsable
    // decides that.
    EXPECT_EQ(IsOtherMarkupRow(row.typeField), !row.tag && !row.text);
    EXPECT_EQ(IsMarkupRecordUsable(1, row.typeField), row.usable);
    // Index 0 stands for no record, so even a valid type does not make it usable.
    EXPECT_FALSE(IsMarkupRecordUsable(0, row.typeField));
  }
}

// The rows sit on both edges of the range: 0 and 6 fall just outside 1 to 5. 0x200 | AttrRaw still
// counts because its low byte is 5, and -1 fails because its low byte is 0xFF.
TEST(Html_AttributeTypeTest, OnlyTypesOneToFiveAtAnIndexStandForSomething) {
  const struct {
    int32_t typeField;
    bool usable;
  } rows[] = {{0, false}, {AttrName, true}, {AttrEncoded, true}, {AttrRawText, true}, {AttrEncodedText, true},
              {AttrRaw, true}, {6, false}, {0x200 | AttrRaw, true}, {-1, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE("type field " + std::to_string(row.typeField));
    EXPECT_EQ(IsAttributeRecordUsable(1, row.typeField), row.usable);
    EXPECT_FALSE(IsAttributeRecordUsable(0, row.typeField));
  }
}

// Each field gets a different value, so two swapped fields would show up in either direction. The
// expected arrays use the literals 2 and 5 for RowEndTag and AttrRaw, which pins those stored
// numbers as well as the field order.
TEST(T_MarkupRecordTest, FieldsKeepTheirStoredOrder) {
  int32_t fields[T_MarkupRecord::FIELDS] = {};
  MarkupRecord_ToFields(T_MarkupRecord{RowEndTag, 7, 8, 9, 10}, fields);
  EXPECT_EQ((Ints{fields, fields + 5}), (Ints{2, 7, 8, 9, 10}));
  const T_MarkupRecord back = MarkupRecord_FromFields(fields);
  EXPECT_EQ((Ints{back.type, back.name, back.text, back.attributes, back.id}), (Ints{2, 7, 8, 9, 10}));

  int32_t attr[T_AttributeRecord::FIELDS] = {};
  AttributeRecord_ToFields(T_AttributeRecord{AttrRaw, 3, 4}, attr);
  EXPECT_EQ((Ints{attr, attr + 3}), (Ints{5, 3, 4}));
  const T_AttributeRecord a = AttributeRecord_FromFields(attr);
  EXPECT_EQ((Ints{a.type, a.name, a.value}), (Ints{5, 3, 4}));
}

// ---------------------------------------------------------------------------------------------
// T_HtmlLevel
// ---------------------------------------------------------------------------------------------

using T_HtmlLevelTest = PageLevelFixture;

TEST_F(T_HtmlLevelTest, CreateMakesTheFiveContainersAndNothingElse) {
  EXPECT_TRUE(level_.IsBound());
  EXPECT_EQ(Moruna_GetMembers_tps(root_, nullptr, "html"), 5);
  for (const char* member : {"bgmtx", "argmtx", "name", "text", "argvec"}) {
    PString path(("html/" + std::string(member)).c_str());
    EXPECT_EQ(Moruna_IsExists_tps(root_, nullptr, path.text()), 1) << member;
  }
  // Both tables are one wider than the fields of their records: 5 markup fields give 6, and 3
  // attribute fields give 4.
  EXPECT_EQ(level_.Markups().Width(), 6);
  EXPECT_EQ(level_.Attributes().Width(), 4);
  EXPECT_TRUE(level_.Names().IsOpen());
  EXPECT_TRUE(level_.Texts().IsOpen());
  EXPECT_TRUE(level_.AttributeLists().IsOpen());
  // Names and texts both share equal strings but differ in their limits and in the typed flag. The
  // length limits decide which strings get a common entry, as
  // EqualNamesShareOneEntryAndLongTextsDoNot checks for texts at 32 and 33 characters.
  EXPECT_EQ(level_.Names().sharing, 1);
  EXPECT_EQ(level_.Names().typed, 1);
  EXPECT_EQ(level_.Names().maxShareLength, 256);
  EXPECT_EQ(level_.Texts().sharing, 1);
  EXPECT_EQ(level_.Texts().typed, 0);
  EXPECT_EQ(level_.Texts().maxShareLength, 32);
}

TEST_F(T_HtmlLevelTest, CreateRefusesAnExistingMemberAndLeavesItAlone) {
  ASSERT_EQ(Moruna_MakeString_tpss(root_, nullptr, "taken", "keep"), 1);
  T_HtmlLevel other;
  EXPECT_FALSE(other.Create(root_, nullptr, "taken"));
  EXPECT_FALSE(other.IsBound());
  char buffer[16] = {};
  // Reading the string back proves that the refused Create neither replaced nor emptied the node
  // that was in its way.
  ASSERT_EQ(Moruna_ReadString_tpssi(root_, nullptr, "taken", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "keep");
  // An existing level is not taken over either: its records stay.
  const int32_t record = Text("still here");
  EXPECT_FALSE(other.Create(root_, nullptr, "html"));
  EXPECT_EQ(MarkupUses(record), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(root_, nullptr, "html"), 5);
}

// Create does not make the nodes on the way to its path; the parent has to exist already.
TEST_F(T_HtmlLevelTest, CreateUnderAMissingParentFails) {
  T_HtmlLevel other;
  EXPECT_FALSE(other.Create(root_, nullptr, "missing/html"));
  EXPECT_FALSE(other.IsBound());
}

// Record indexes are stored positions, so tag and attr, taken before the close, must name the same
// records in a level object that was opened afresh. The test follows them from the tag to its name
// and list, then to the attribute's name and value.
TEST_F(T_HtmlLevelTest, ReopeningGivesTheSameTables) {
  const int32_t attr = NewAttribute(AttrEncoded, "href", "a.html");
  const int32_t tag = NewMarkup(RowStartTag, "a", nullptr, NewList({attr}), 7);
  level_.Close();
  EXPECT_FALSE(level_.IsBound());

  T_HtmlLevel reopened;
  ASSERT_TRUE(reopened.Open(root_, nullptr, "html"));
  const T_MarkupRef ref(&reopened, tag);
  ASSERT_EQ(ref.index, tag);
  EXPECT_EQ(ref.RowType(), RowStartTag);
  EXPECT_EQ(ref.id, 7);
  EXPECT_EQ(Str(reopened.Names().GetString(ref.name, nullptr)), "a");
  EXPECT_EQ(reopened.AttributeLists().Length(ref.attributes), 1);
  const T_AttributeRef a(&reopened, attr);
  EXPECT_EQ(Str(reopened.Names().GetString(a.name, nullptr)), "href");
  EXPECT_EQ(Str(reopened.Texts().GetString(a.value, nullptr)), "a.html");
  // The reopened vectors share as the level wants them to.
  EXPECT_EQ(reopened.Names().Add("a"), ref.name);
  // Gives back the use that the Add above took, so that the entry keeps just the use held by the
  // stored tag.
  reopened.Names().Remove(ref.name);
  EXPECT_EQ(reopened.Names().maxShareLength, 256);
  EXPECT_EQ(reopened.Texts().maxShareLength, 32);
  reopened.Close();
  // A second open of a bound level first lets go of what it held.
  ASSERT_TRUE(level_.Open(root_, nullptr, "html"));
  ASSERT_TRUE(level_.Open(root_, nullptr, "html"));
  // Opening, even twice, adds no use to stored records; the count is still the one from NewMarkup.
  EXPECT_EQ(MarkupUses(tag), 1);
}

TEST_F(T_HtmlLevelTest, OpenRefusesARecordTableOfAnotherWidthAndLeavesTheNodeAlone) {
  level_.Close();
  // The proper table has to go first so that its name is free for the one of another width.
  ASSERT_EQ(Moruna_Remove_tpsi(root_, nullptr, "html/bgmtx", 1), 1);
  {
    MorunaIterator* html = Moruna_AllocIterator_tps(root_, nullptr, "html");
    ASSERT_NE(html, nullptr);
    T_SymRecordCache narrow;
    EXPECT_TRUE(narrow.Create(html, nullptr, "bgmtx", 4));
    // The replacement table is closed and its iterator freed before the level is opened on the
    // same node.
    narrow.Close();
    Moruna_Free_t(html);
  }
  T_HtmlLevel other;
  EXPECT_FALSE(other.Open(root_, nullptr, "html"));
  EXPECT_FALSE(other.IsBound());
  // A refused open must not stay half done: the name vector is intact in the tree, yet it may not
  // remain open once the record table has been rejected.
  EXPECT_FALSE(other.Markups().IsOpen());
  EXPECT_FALSE(other.Names().IsOpen());
  // Still five members, the odd table among them: Open neither removes nor repairs what it
  // refuses.
  EXPECT_EQ(Moruna_GetMembers_tps(root_, nullptr, "html"), 5);
}

// Each round builds a complete level, takes one member out and expects the open to fail, so no
// container is optional.
TEST_F(T_HtmlLevelTest, OpenFailsForEachMissingMember) {
  level_.Close();
  for (const char* member : {"argmtx", "name", "text", "argvec", "bgmtx"}) {
    SCOPED_TRACE(member);
    T_HtmlLevel fresh;
    ASSERT_TRUE(fresh.Create(root_, nullptr, "copy"));
    fresh.Close();
    const std::string path = std::string("copy/") + member;
    ASSERT_EQ(Moruna_Remove_tpsi(root_, nullptr, path.c_str(), 1), 1);
    T_HtmlLevel other;
    EXPECT_FALSE(other.Open(root_, nullptr, "copy"));
    EXPECT_FALSE(other.IsBound());
    // Four members are left, which shows that Open does not create the missing one.
    EXPECT_EQ(Moruna_GetMembers_tps(root_, nullptr, "copy"), 4);
    // Create refuses an existing member, so the next round needs the name "copy" to be free again.
    ASSERT_EQ(Moruna_Remove_tpsi(root_, nullptr, "copy", 1), 1);
  }
  T_HtmlLevel none;
  EXPECT_FALSE(none.Open(root_, nullptr, "nothing"));
}

TEST_F(T_HtmlLevelTest, RemoveTakesTheWholeLevelAway) {
  Text("gone");
  level_.Remove();
  EXPECT_FALSE(level_.IsBound());
  EXPECT_EQ(Moruna_IsExists_tps(root_, nullptr, "html"), 0);
  // With a null path the members of root_ itself are counted; zero means the level's node went
  // together with its contents.
  EXPECT_EQ(Moruna_GetMembers_tps(root_, nullptr, nullptr), 0);
  level_.Remove();  // nothing for an unbound level
  // The name is free for a new level.
  EXPECT_TRUE(level_.Create(root_, nullptr, "html"));
}

// Start and end tags draw on the same name vector, so three records named "p" give one slot with
// three uses. For texts the limit is inclusive: two of 32 characters share an entry with two uses,
// while two of 33 get separate entries.
TEST_F(T_HtmlLevelTest, EqualNamesShareOneEntryAndLongTextsDoNot) {
  const int32_t first = Tag(RowStartTag, "p");
  const int32_t second = Tag(RowStartTag, "p");
  const int32_t third = Tag(RowEndTag, "p");
  const T_MarkupRef a(&level_, first);
  EXPECT_EQ(T_MarkupRef(&level_, second).name, a.name);
  EXPECT_EQ(T_MarkupRef(&level_, third).name, a.name);
  EXPECT_EQ(NameUses(a.name), 3);
  EXPECT_EQ(level_.Names().SlotCount(), 1);

  const std::string long32(32, 'x');
  const std::string long33(33, 'y');
  const int32_t s1 = T_MarkupRef(&level_, Text(long32.c_str())).text;
  const int32_t s2 = T_MarkupRef(&level_, Text(long32.c_str())).text;
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(TextUses(s1), 2);
  const int32_t l1 = T_MarkupRef(&level_, Text(long33.c_str())).text;
  const int32_t l2 = T_MarkupRef(&level_, Text(long33.c_str())).text;
  EXPECT_NE(l1, l2);
  // Going past the sharing limit costs only the common entry; the long text itself is stored
  // uncut.
  EXPECT_EQ(TextOf(l1), long33);
  EXPECT_EQ(TextOf(l2), long33);
}

// Releasing the last use runs down a chain: the markup record gives back its name and its list,
// the list gives back its attributes, and those give back their own names and values. Breaking any
// link would leave entries that AllFree finds.
TEST_F(T_HtmlLevelTest, LastUseOfARecordGivesBackItsNameTextAndList) {
  const int32_t href = NewAttribute(AttrEncoded, "href", "x.html");
  const int32_t flag = NewAttribute(AttrName, "nowrap", nullptr);
  const int32_t list = NewList({href, flag});
  const int32_t tag = NewMarkup(RowStartTag, "a", nullptr, list, 1);
  const int32_t text = Text("hello");
  // The reference holds no use of the record: the count below reaches 0 while ref is still in
  // scope.
  const T_MarkupRef ref(&level_, tag);

  // Raises the count from 1 to 2, so the first Release brings it back to 1 and must not start the
  // chain.
  level_.Markups().AddRef(tag);
  level_.Markups().Release(tag);
  // A use remains: nothing was given back.
  EXPECT_EQ(NameUses(ref.name), 1);
  EXPECT_EQ(ListUses(list), 1);
  // NewList took over the use that came with NewAttribute instead of adding one, hence 1 and not
  // 2.
  EXPECT_EQ(AttributeUses(href), 1);

  level_.Markups().Release(tag);
  EXPECT_EQ(MarkupUses(tag), 0);
  EXPECT_EQ(ListUses(list), 0);
  EXPECT_EQ(AttributeUses(href), 0);
  EXPECT_EQ(AttributeUses(flag), 0);
  // The index of a freed list reads as an empty list.
  EXPECT_EQ(level_.AttributeLists().Length(list), 0);
  // The text record is independent of the tag and holds a use of its own text, so it has to be
  // released before everything can be free.
  level_.Markups().Release(text);
  EXPECT_TRUE(AllFree());
}

TEST_F(T_HtmlLevelTest, ASharedAttributeOutlivesOneOfItsLists) {
  const int32_t attr = NewAttribute(AttrEncoded, "class", "c");
  const int32_t first = NewList({attr});
  // A list owns one use of each of its elements, so the second list needs a use of its own; AddRef
  // takes it and returns the index. Without it, releasing the first tag would free an attribute
  // that the second list still names.
  const int32_t second = NewList({level_.Attributes().AddRef(attr)});
  const int32_t a = NewMarkup(RowStartTag, "div", nullptr, first);
  const int32_t b = NewMarkup(RowStartTag, "div", nullptr, second);
  level_.Markups().Release(a);
  // The count went from 2 to 1, so the attribute and its value text must still be readable through
  // the second list.
  EXPECT_EQ(AttributeUses(attr), 1);
  EXPECT_EQ(TextOf(T_AttributeRef(&level_, attr).value), "c");
  level_.Markups().Release(b);
  EXPECT_TRUE(AllFree());
}

}  // namespace
}  // namespace parser_sym_ns
