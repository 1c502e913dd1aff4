// level_dump_test.cpp — the page level's debug listing and the markup notation of its records.
//
// The notation tables run every record and attribute type, with and without the fields their
// type expects, through one checking helper and compare the text without its colour sequences
// (numbers in decimal only); one case is compared byte for byte with the colours the debug
// stream's rules give. The listing is compared byte for byte for an unbound and a new level and,
// for a filled one, both as plain text worked out from the container listings' rules and with
// its colours against the containers' own listings.
#include "level_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/debug.h"
#include "support/page_level_fixture.h"

namespace parser_sym_ns {
namespace {

// Runs the printer with its output captured from standard error, where colour sequences stay.
std::string Capture(const std::function<DbgStream&(DbgStream&)>& print, uint32_t flags) {
  // The capture below collects standard error, so debug output has to be routed there before the
  // printer runs.
  Debug_SetMode(DEBUG_MODE_STDERR);
  // The stream gets the address of the by-value parameter, which lives until this function
  // returns. The flags therefore stay valid for the whole print, but a printer must not keep the
  // stream for later.
  DbgStream stream{&flags};
  testing::internal::CaptureStderr();
  DbgStream& back = print(stream);
  std::string out = testing::internal::GetCapturedStderr();
  // Compares addresses, not contents: chained output needs the very same stream back. A mismatch
  // is reported without ending the test, so the captured text is still returned and compared.
  EXPECT_EQ(&back, &stream) << "a printer returns the stream it was given";
  return out;
}

// The output without its colour sequences (ESC up to and including 'm').
std::string Plain(const std::string& coloured) {
  // Walks the text once with a single flag. The flag is raised before the append test and lowered
  // after it, so both ESC and the closing 'm' are dropped, while an 'm' outside a sequence stays.
  // "\x1b[5;36mtom\x1b[0m" gives "tom". A sequence without its 'm' swallows the rest of the text.
  std::string plain;
  bool escape = false;
  for (char c : coloured) {
    if (c == '\x1b') escape = true;
    if (!escape) plain += c;
    if (escape && c == 'm') escape = false;
  }
  return plain;
}

// One text item of the debug stream in its default colour.
std::string Item(const std::string& text) { return "\x1b[5;36m" + text + "\x1b[0m"; }

// One line of a notation table. The meaning of the index depends on the function handed to
// CheckRows along with the table; `what` appears in the failure message to tell the rows apart.
struct NotationRow {
  const char* what;
  int32_t index;  // record, attribute record or list, by the table
  const char* expected;
};

// Adds two kinds of help to the fixture: builders that store field values as given, for records
// whose fields do not fit their type, and printers that turn one index into captured text. All of
// them work on the fixture's level_, so records made by one test share its name and text tables.
class LevelDumpTest : public PageLevelFixture {
 protected:
  // A markup record with raw field values (indices that need not exist), one use.
  int32_t RawMarkup(int32_t type, int32_t name, int32_t text, int32_t list, int32_t id) {
    // The order of the fields is the order of the listing's columns: Type, Tag, Text, Arg, ID.
    // Swapping two of them would still store a record, but one that prints as something else.
    const int32_t fields[5] = {type, name, text, list, id};
    const int32_t index = level_.Markups().New(0, fields, 5);
    // Index 0 stands for no record and would print as "bmtx_handle(NULL) ". The check is an EXPECT
    // because a fatal gtest assertion cannot be used in a function that returns a value.
    EXPECT_NE(index, 0);
    return index;
  }
  // An attribute record with raw field values, one use.
  int32_t RawAttribute(int32_t type, int32_t name, int32_t value) {
    // Same scheme as RawMarkup with the three columns of the argument table: Type, Name, Content.
    const int32_t fields[3] = {type, name, value};
    const int32_t index = level_.Attributes().New(0, fields, 3);
    EXPECT_NE(index, 0);
    return index;
  }
  // A list of one value-alone attribute.
  int32_t ValueList(const char* value) { return NewList({NewAttribute(AttrRawText, nullptr, value)}); }

  // Decimal is the default so that an ID prints as one number, (7) rather than 7:7, which keeps
  // the expected texts of the tables short. Passing 0 brings back the double format.
  std::string MarkupNotation(int32_t record, uint32_t flags = DBG_DECIMAL) {
    return Capture([&](DbgStream& s) -> DbgStream& { return Dbg_PutMarkup(s, T_MarkupRef(&level_, record)); },
                   flags);
  }
  std::string AttributeNotation(int32_t attribute) {
    return Capture(
        [&](DbgStream& s) -> DbgStream& { return Dbg_PutAttribute(s, T_AttributeRef(&level_, attribute)); },
        DBG_DECIMAL);
  }
  // A list has no reference type of its own here: the printer takes the level and the bare list
  // index, so indices the table does not have can be passed as they are.
  std::string ListNotation(int32_t list) {
    return Capture([&](DbgStream& s) -> DbgStream& { return Dbg_PutAttributeList(s, level_, list); }, DBG_DECIMAL);
  }
  // The level is a parameter, not level_, so that a level which was never bound can be listed too.
  std::string Listing(T_HtmlLevel& level, uint32_t flags = 0) {
    return Capture([&](DbgStream& s) -> DbgStream& { return level.Dump(s); }, flags);
  }

  // Goes through the whole table even when a row fails, since EXPECT_EQ does not stop the test.
  // Colours are stripped before comparing, so the tables check wording and order; the colours have
  // a test of their own.
  void CheckRows(const std::vector<NotationRow>& rows, const std::function<std::string(int32_t)>& notation) {
    for (const NotationRow& row : rows) {
      EXPECT_EQ(Plain(notation(row.index)), row.expected) << row.what;
    }
  }
};

// --- cells -----------------------------------------------------------------------------------

TEST_F(LevelDumpTest, CellsPrintAsTheMarkupOfTheirType) {
  // The ID goes in parentheses just before the closing characters, and an ID of 0 prints nothing;
  // -1 does print, so the rule is "not zero" rather than "positive". Where a block's name is
  // missing, a blank takes its place: "<?  x?>" has one blank for the name and one before the
  // arguments, and the empty "<% %>" has just the first. RowStartTag | 0x100 prints as a start tag
  // because the bits above the low byte are left out.
  const std::vector<NotationRow> rows = {
      {"start tag with a named value and an ID",
       NewMarkup(RowStartTag, "a", nullptr, NewList({NewAttribute(AttrEncoded, "href", "x")}), 7), "<a href=x(7)>"},
      {"start tag with two arguments",
       NewMarkup(RowStartTag, "img", nullptr,
                 NewList({NewAttribute(AttrEncoded, "src", "p.png"), NewAttribute(AttrName, "ismap", nullptr)})),
       "<img src=p.png ismap>"},
      {"end tag", Tag(RowEndTag, "p"), "</p>"},
      {"end tag with an ID", Tag(RowEndTag, "p", 3), "</p(3)>"},
      {"empty-element tag with an ID", Tag(RowEmptyTag, "br", 4), "<br(4)/>"},
      {"negative ID", Tag(RowStartTag, "b", -1), "<b(-1)>"},
      {"type in the low byte only", NewMarkup(RowStartTag | 0x100, "a", nullptr), "<a>"},
      {"text", Text("Hello"), "Hello"},
      {"text ignores its ID", Text("Hello", 12), "Hello"},
      {"comment", NewMarkup(RowComment, nullptr, " c "), "<!-- c -->"},
      {"<! construct", NewMarkup(RowBangBlock, nullptr, "DOCTYPE html"), "<!DOCTYPE html>"},
      {"<! construct of the second kind", NewMarkup(RowTripleBangBlock, nullptr, "x"), "<!!!x>"},
      {"<? block", NewMarkup(RowQuestionBlock, "php", nullptr, ValueList("echo 1;"), 5), "<?php echo 1;(5)?>"},
      {"<? block without a name", NewMarkup(RowQuestionBlock, nullptr, nullptr, ValueList("x")), "<?  x?>"},
      {"<? block of the second type",
       NewMarkup(RowQuestionBlockAlt, "xml", nullptr, NewList({NewAttribute(AttrEncoded, "version", "1.0")})),
       "<?xml version=1.0?>"},
      {"<% block", NewMarkup(RowPercentBlock, "=", nullptr, ValueList("x")), "<%= x%>"},
      {"empty <% block", NewMarkup(RowPercentBlock, nullptr, nullptr), "<% %>"},
      {"raw content", NewMarkup(RowArguments, nullptr, nullptr, ValueList("var a;"), 2), " var a;(2)"},
      {"encoded content with an ID only", RawMarkup(RowArgumentsAlt, 0, 0, 0, 9), "(9)"},
      {"encoded content with nothing", RawMarkup(RowArgumentsAlt, 0, 0, 0, 0), ""},
      {"bracket block", NewMarkup(RowBracketBlock, nullptr, "lasso"), "[lasso]"},
      {"bracket block with arguments and an ID", NewMarkup(RowBracketBlock, nullptr, "x", ValueList("y"), 6),
       "[x y(6)]"},
  };
  CheckRows(rows, [&](int32_t r) { return MarkupNotation(r); });
}

TEST_F(LevelDumpTest, CellsWhoseFieldsDoNotFitTheirTypeGetNotesFirst) {
  // Notes come first, one per line, in the order missing field, tag, arguments; the cell follows,
  // with **error** where a needed field has nothing to show. An index such as 99 that leads
  // nowhere gives **error** without a note, because the field itself is not 0. For 0x10E the low
  // byte 0x0E decides, so 14 is reported, and after an unknown type none of the other fields are
  // printed.
  const std::vector<NotationRow> rows = {
      {"tag without a name", RawMarkup(RowStartTag, 0, 0, 0, 0), "**missing tag***\n<**error**>"},
      {"tag with a text", NewMarkup(RowStartTag, "b", "t"), "**tag with text***\n<b>"},
      {"empty tag with neither", NewMarkup(RowEmptyTag, nullptr, "t"),
       "**missing tag***\n**tag with text***\n<**error**/>"},
      {"text with a tag name", NewMarkup(RowText, "b", "Hello"), "**text with tag***\nHello"},
      {"text with arguments", NewMarkup(RowText, nullptr, "Hello", ValueList("v")), "**text with args***\nHello"},
      {"text without a text", RawMarkup(RowText, 0, 0, 0, 0), "**missing text***\n**error**"},
      {"comment with everything wrong", NewMarkup(RowComment, "c", nullptr, ValueList("v")),
       "**missing text***\n**text with tag***\n**text with args***\n<!--**error**-->"},
      {"<? block with a text has no notes", NewMarkup(RowQuestionBlock, "php", "t"), "<?php?>"},
      {"type 0", RawMarkup(0, 0, 0, 0, 0), "**unknown type*** 0\n"},
      {"type 14 prints nothing more", NewMarkup(14, "a", "t", 0, 3), "**unknown type*** 14\n"},
      {"unknown type in the low byte", RawMarkup(0x10E, 0, 0, 0, 0), "**unknown type*** 14\n"},
      {"name that cannot be read", RawMarkup(RowStartTag, 99, 0, 0, 0), "<**error**>"},
      {"text that cannot be read", RawMarkup(RowText, 0, 99, 0, 0), "**error**"},
      {"no record", 0, "bmtx_handle(NULL) "},
      {"record that cannot be read", 9999, "bmtx_handle(NULL) "},
  };
  CheckRows(rows, [&](int32_t r) { return MarkupNotation(r); });
}

TEST_F(LevelDumpTest, ADefaultReferenceHasNoCell) {
  // The "no record" row above pairs index 0 with a real level; here the reference is given
  // neither, and the printer must cope without a level to read from.
  const std::string out =
      Capture([](DbgStream& s) -> DbgStream& { return Dbg_PutMarkup(s, T_MarkupRef()); }, DBG_DECIMAL);
  EXPECT_EQ(Plain(out), "bmtx_handle(NULL) ");
}

TEST_F(LevelDumpTest, ACellPrintsItemByItemInTheStreamsColoursAndNumberFormat) {
  const int32_t cell = NewMarkup(RowStartTag, "a", nullptr, NewList({NewAttribute(AttrEncoded, "href", "x")}), 7);
  // Number format 0: decimal and hexadecimal, joined by a colon.
  const std::string id = "\x1b[5;35m" "26" "\x1b[5;37m:\x1b[5;34m" "1a" "\x1b[0m";
  // 26 is chosen because its two forms differ, 26 and 1a, which shows which colour belongs to
  // which number base. The 7 of the other cell looks the same in both.
  const int32_t tagged = NewMarkup(RowStartTag, "a", nullptr, 0, 26);
  EXPECT_EQ(MarkupNotation(tagged, 0), Item("<") + Item("a") + Item("(") + id + Item(")") + Item(">"));
  // The blank before the arguments and the '=' are items of their own, each with its own colour
  // start and reset, so merging two items would change these bytes even though the plain text
  // stayed the same.
  EXPECT_EQ(MarkupNotation(cell, 0), Item("<") + Item("a") + Item(" ") + Item("href") + Item("=") + Item("x") +
                                         Item("(") + "\x1b[5;35m7\x1b[5;37m:\x1b[5;34m7\x1b[0m" + Item(")") +
                                         Item(">"));
  // With the space flag every item stands apart.
  EXPECT_EQ(Plain(MarkupNotation(cell, DBG_DECIMAL | DBG_SPACE)), "< a   href = x ( 7 ) > ");
}

TEST_F(LevelDumpTest, PrintingChangesNoUseCount) {
  const int32_t attribute = NewAttribute(AttrEncoded, "href", "x");
  const int32_t list = NewList({attribute});
  const int32_t cell = NewMarkup(RowStartTag, "a", nullptr, list, 1);
  // The lookups serve to learn the indices. They must leave the counts alone as well, or the
  // counts of 1 expected below would not hold.
  const int32_t href = level_.Names().Find("href");
  const int32_t x = level_.Texts().Find("x");
  // Fatal on purpose: the counts below mean something only if the print really reached the name,
  // the list, the argument and its text.
  ASSERT_EQ(Plain(MarkupNotation(cell)), "<a href=x(1)>");
  // One use each: the cell belongs to the test, the list was handed to the cell, the argument to
  // the list, and the name and text to the argument. A printer that kept a reference would show up
  // here as 2.
  EXPECT_EQ(MarkupUses(cell), 1);
  EXPECT_EQ(ListUses(list), 1);
  EXPECT_EQ(AttributeUses(attribute), 1);
  EXPECT_EQ(NameUses(href), 1);
  EXPECT_EQ(TextUses(x), 1);
  // And the references stay sound: giving the cell back frees everything.
  level_.Markups().Release(cell);
  EXPECT_TRUE(AllFree());
}

// --- argument lists and arguments ------------------------------------------------------------

TEST_F(LevelDumpTest, ArgumentListsPrintTheirArgumentsSeparatedByBlanks) {
  // Not const, since one row is added further down. In "amtx_handle(NULL)  c" the first blank ends
  // the notice and the second separates the two elements.
  std::vector<NotationRow> rows = {
      {"three arguments",
       NewList({NewAttribute(AttrName, "checked", nullptr), NewAttribute(AttrEncoded, "href", "x"),
                NewAttribute(AttrRawText, nullptr, "y")}),
       "checked href=x y"},
      {"one argument", ValueList("v"), "v"},
      {"an element without an argument", NewList({0, NewAttribute(AttrName, "c", nullptr)}),
       "amtx_handle(NULL)  c"},
      {"no list", 0, "avec_handle(NULL) "},
      {"a list the table does not have", 99, "avec_handle wrong open count\n"},
  };
  // Made last, since the table hands a freed list out again at once.
  const int32_t released = ValueList("gone");
  // The new list has a single use, so one release frees it, while `released` keeps the index that
  // now names a free list.
  level_.AttributeLists().Release(released);
  rows.push_back({"a free list", released, "avec_handle wrong open count\n"});
  CheckRows(rows, [&](int32_t l) { return ListNotation(l); });
}

TEST_F(LevelDumpTest, AFreeListInACellIsReported) {
  const int32_t list = ValueList("v");
  const int32_t cell = NewMarkup(RowStartTag, "a", nullptr, list);
  // The cell had taken over the list's one reference, so this release frees the list while the
  // cell still holds its index. The message then appears in the middle of the tag, and the closing
  // '>' is still printed.
  level_.AttributeLists().Release(list);
  EXPECT_EQ(Plain(MarkupNotation(cell)), "<a avec_handle wrong open count\n>");
}

TEST_F(LevelDumpTest, ArgumentsPrintByTheirType) {
  // The type decides which fields are printed: the name, name=value, or the value alone. A missing
  // name is noted before a missing content. The checks are not symmetric: a content beside a
  // name-alone argument gets a note, whereas a name beside a value-alone argument is passed over
  // silently.
  const std::vector<NotationRow> rows = {
      {"name alone", NewAttribute(AttrName, "checked", nullptr), "checked"},
      {"name with value", NewAttribute(AttrEncoded, "href", "a.html"), "href=a.html"},
      {"name with raw value", NewAttribute(AttrRaw, "onclick", "go()"), "onclick=go()"},
      {"raw value alone", NewAttribute(AttrRawText, nullptr, "<?= $x ?>"), "<?= $x ?>"},
      {"value alone ignores a name", NewAttribute(AttrEncodedText, "n", "v"), "v"},
      {"type in the low byte only", NewAttribute(AttrEncoded | 0x100, "n", "v"), "n=v"},
      {"name alone without a name", RawAttribute(AttrName, 0, 0), "**missing name***\n**error**"},
      {"name alone with a content", NewAttribute(AttrName, "checked", "c"), "**name with content***\nchecked"},
      {"name with value, both missing", RawAttribute(AttrEncoded, 0, 0),
       "**missing name***\n**missing content***\n**error**=**error**"},
      {"raw name with value, no value", NewAttribute(AttrRaw, "n", nullptr), "**missing content***\nn=**error**"},
      {"raw value without a value", RawAttribute(AttrRawText, 0, 0), "**missing content***\n**error**"},
      {"value without a value", RawAttribute(AttrEncodedText, 0, 0), "**missing content***\n**error**"},
      {"name that cannot be read", RawAttribute(AttrName, 99, 0), "**error**"},
      {"type 0", RawAttribute(0, 0, 0), "**unknown arg-type*** 0\n"},
      {"type 6 prints nothing more", NewAttribute(6, "n", "v"), "**unknown arg-type*** 6\n"},
      {"no argument", 0, "amtx_handle(NULL) "},
      {"argument that cannot be read", 9999, "amtx_handle(NULL) "},
  };
  CheckRows(rows, [&](int32_t a) { return AttributeNotation(a); });
}

// --- the level's listing ---------------------------------------------------------------------

std::string EmptyListing() {
  // Compared with the raw output, not with Plain's, so it also states that the headings and
  // "--empty--" carry no colour sequences. Only the two record tables have a line of column
  // titles, and a blank line closes each of the five parts.
  return "*** Big-Matrix:  ---------------------------------\n"
         "              Type     Tag      Text     Arg      ID\n"
         "--empty--\n"
         "\n"
         "*** Arg-Matrix: ----------------------------------\n"
         "              Type     Name     Content\n"
         "--empty--\n"
         "\n"
         "*** Arg-Vector: [Arg] ----------------------------\n"
         "--empty--\n"
         "\n"
         "*** Names: [Tag, Name] ---------------------------\n"
         "--empty--\n"
         "\n"
         "*** Strings: [Text, Content] ---------------------\n"
         "--empty--\n"
         "\n";
}

TEST_F(LevelDumpTest, ANewLevelListsFiveEmptyContainers) { EXPECT_EQ(Listing(level_), EmptyListing()); }

TEST_F(LevelDumpTest, AnUnboundLevelListsFiveEmptyContainers) {
  // Default-constructed and never bound, so it has no containers filled or set up by the fixture;
  // the listing must still print all five parts.
  T_HtmlLevel unbound;
  EXPECT_EQ(Listing(unbound), EmptyListing());
}

// Free records of a record table: each line followed by an empty one.
std::string FreeRecords(int from, int to) {
  std::string out;
  // Both ends are included; from greater than to gives an empty string.
  for (int r = from; r <= to; ++r) {
    // A line with a four-digit handle takes 13 characters and the terminator, so 16 bytes suffice
    // for the handles used here.
    char line[16];
    std::snprintf(line, sizeof line, " %04x  free\n\n", r);
    out += line;
  }
  return out;
}

TEST_F(LevelDumpTest, AFilledLevelListsEveryContainerUnderItsHeader) {
  const int32_t attribute = NewAttribute(AttrEncoded, "href", "x");  // name 1, text 1
  const int32_t list = NewList({attribute});
  // The expected text has the indices written into it, so the order of creation matters and a
  // different index ends the test at once instead of producing a long mismatch.
  ASSERT_EQ(NewMarkup(RowStartTag, "a", nullptr, list, 7), 1);  // name 2
  ASSERT_EQ(Text("Hi"), 2);                                      // text 2
  ASSERT_EQ(Tag(RowEndTag, "a"), 3);                             // name 2 shared

  // Both record tables show eight slots: three cells and free records 4 to 8, then one argument
  // and free records 2 to 8. The list, name and text parts show no free entries. The name "a" has
  // count 2 because the start tag and the end tag share it.
  const std::string expected =
      "*** Big-Matrix:  ---------------------------------\n"
      "              Type     Tag      Text     Arg      ID\n"
      "Handle Open   # 0      # 1      # 2      # 3      # 4   \n"
      " 0001    1  00000001 00000002 00000000 00000001 00000007 \n"
      " 0002    1  00000004 00000000 00000002 00000000 00000000 \n"
      " 0003    1  00000002 00000002 00000000 00000000 00000000 \n" +
      FreeRecords(4, 8) +
      "\n"
      "*** Arg-Matrix: ----------------------------------\n"
      "              Type     Name     Content\n"
      "Handle Open   # 0      # 1      # 2   \n"
      " 0001    1  00000002 00000001 00000001 \n" +
      FreeRecords(2, 8) +
      "\n"
      "*** Arg-Vector: [Arg] ----------------------------\n"
      "Handle Open  # 0      # 1      # 2      # 3    \n"
      " 0001    1  00000001 \n"
      "\n"
      "*** Names: [Tag, Name] ---------------------------\n"
      "Handle Open Name   { sharing 100 typs }\n"
      " 0001    1  href\n"
      " 0002    2  a\n"
      "\n"
      "*** Strings: [Text, Content] ---------------------\n"
      "Handle Open Name   { sharing 20 }\n"
      " 0001    1  x\n"
      " 0002    1  Hi\n"
      "\n";
  EXPECT_EQ(Plain(Listing(level_)), expected);
}

TEST_F(LevelDumpTest, TheListingKeepsTheContainersColours) {
  NewMarkup(RowStartTag, "a", nullptr, NewList({NewAttribute(AttrEncoded, "href", "x")}), 7);
  Text("Hi");
  // Captures one container's own listing with flags 0, the default of Listing, so both sides use
  // the same number format.
  const auto part = [&](const std::function<DbgStream&(DbgStream&)>& dump) { return Capture(dump, 0); };
  // Each part is captured and finished before the next begins, and the whole expected text is
  // ready before the level is listed; gtest allows one capture of standard error at a time, so
  // these must not be nested.
  const std::string expected =
      "*** Big-Matrix:  ---------------------------------\n"
      "              Type     Tag      Text     Arg      ID\n" +
      part([&](DbgStream& s) -> DbgStream& { return level_.Markups().Dump(s); }) +
      "\n"
      "*** Arg-Matrix: ----------------------------------\n"
      "              Type     Name     Content\n" +
      part([&](DbgStream& s) -> DbgStream& { return level_.Attributes().Dump(s); }) +
      "\n"
      "*** Arg-Vector: [Arg] ----------------------------\n" +
      part([&](DbgStream& s) -> DbgStream& { return level_.AttributeLists().Dump(s); }) +
      "\n"
      "*** Names: [Tag, Name] ---------------------------\n" +
      part([&](DbgStream& s) -> DbgStream& { return level_.Names().Dump(s); }) +
      "\n"
      "*** Strings: [Text, Content] ---------------------\n" +
      part([&](DbgStream& s) -> DbgStream& { return level_.Texts().Dump(s); }) + "\n";
  // Guards the comparison below: without any colour sequence in the expected text, equality would
  // say nothing about colours.
  EXPECT_NE(expected.find('\x1b'), std::string::npos);
  EXPECT_EQ(Listing(level_), expected);
}

}  // namespace
}  // namespace parser_sym_ns
