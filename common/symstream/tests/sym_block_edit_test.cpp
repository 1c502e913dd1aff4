// sym_block_edit_test.cpp — editing a block by position (inserting text and symbols, splitting,
// erasing characters and ranges, finding markers), ranges, and a block's text between positions,
// with markers, line breaks and protected pieces.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sym_test_support.h"
#include "symstream/sym_block.h"
#include "symstream/sym_range.h"
#include "symstream/sym_text.h"
#include "symstream/symbol_cursor.h"

namespace {

using namespace parser_sym_ns;
using sym_test::BuildBlock;
using sym_test::Describe;
using sym_test::Piece;

// Runs position-based edits on symbol blocks and compares the outcome as short layout texts. The
// table tests build a fresh block for a row, pass it to the row's edit callback and describe it
// again, so a row shows the exact symbols left behind, empty texts included. A position is a
// symbol index plus an offset inside that symbol, while cursors and ranges speak of a column and a
// line that are resolved to such a position. The later tests cover those two forms and the reading
// of a block's text between positions.
struct EditRow {
  const char* name;
  const char* before;
  // A std::function is needed because some rows capture local strings by reference, which a plain
  // function pointer could not hold.
  std::function<void(T_SymBlockBase&)> edit;
  const char* after;
};

// The array arrives as a pointer, so the caller passes its length. Building the block inside the
// loop keeps one row's edit from reaching the next, and EXPECT_EQ lets the remaining rows run
// after a mismatch, with the trace naming the row.
void RunRows(const EditRow* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[i].name);
    T_SymBlockPtr block = BuildBlock(rows[i].before);
    rows[i].edit(*block);
    EXPECT_EQ(Describe(*block), rows[i].after);
  }
}

// Seven bytes long: an opening byte, five payload characters and a closing byte. Offset 0 is
// therefore in front of the piece, 7 is behind it, and 1 to 6 lie inside.
const std::string kArrow = Piece("U2192");

// The result is the index at which the new symbol ends up. A text target is split even at its
// edges, so offset 0 in "abc" leaves an empty text in front and the symbol lands at index 1. A
// marker or piece is not split: the symbol takes its index and pushes it back. An index at or past
// the count appends, and a negative one returns -1.
TEST(T_SymBlockEdit, InsertSymbolSplitsTextAtThePosition) {
  const EditRow rows[] = {
      {"marker at the start of a text", "T:abc", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, 0, 0, NewTagSymbol(0, 1)), 1); },
       "T:,G0:1,T:abc"},
      {"marker at the end of a text", "T:abc", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, 0, 3, NewTagSymbol(0, 1)), 1); },
       "T:abc,G0:1,T:"},
      {"marker inside a text", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::InsertSymbol(b, 0, 1, NewEmptySymbol()); },
       "T:a,N,T:bc"},
      {"at the count appends without splitting", "T:abc,G1:2", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, 2, 5, NewEmptySymbol()), 2); },
       "T:abc,G1:2,N"},
      {"beyond the count appends", "T:a", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, 9, 0, NewEmptySymbol()), 1); },
       "T:a,N"},
      {"in front of a marker", "T:a,G1:2", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, 1, 0, NewEmptySymbol()), 1); },
       "T:a,N,G1:2"},
      {"in front of a piece, whatever the offset", "T:a,P:U2192", [](T_SymBlockBase& b) { T_SymBlock::InsertSymbol(b, 1, 3, NewEmptySymbol()); },
       "T:a,N,P:U2192"},
      {"an offset past the text goes behind it", "T:ab", [](T_SymBlockBase& b) { T_SymBlock::InsertSymbol(b, 0, 7, NewEmptySymbol()); },
       "T:ab,N,T:"},
      {"a negative index places nothing", "T:ab", [](T_SymBlockBase& b) { EXPECT_EQ(T_SymBlock::InsertSymbol(b, -1, 0, NewEmptySymbol()), -1); },
       "T:ab"},
  };
  RunRows(rows, std::size(rows));
}

// Offsets from 0 to the text's length are valid here, and a split at 0 leaves an empty text in
// front. Offset 4 in "abc" does nothing, whereas InsertSymbol treats an offset past the end as the
// end.
TEST(T_SymBlockEdit, SplitTextSymbolLeavesOtherSymbolsAlone) {
  const EditRow rows[] = {
      {"inside", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 0, 2); }, "T:ab,T:c"},
      {"at 0", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 0, 0); }, "T:,T:abc"},
      {"outside the text", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 0, 4); }, "T:abc"},
      {"a piece", "P:U2192", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 0, 2); }, "P:U2192"},
      {"a marker", "G1:3", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 0, 0); }, "G1:3"},
      {"no symbol", "T:a", [](T_SymBlockBase& b) { T_SymBlock::SplitTextSymbol(b, 3, 0); }, "T:a"},
  };
  RunRows(rows, std::size(rows));
}

// CR LF and a bare LF both become a line break symbol, but CR LF alone also leaves an empty text
// before it. Inserting into the middle of a word splits the word and can leave empty texts around
// breaks and pieces. These stay in the expected layouts because InsertText does not merge.
TEST(T_SymBlockEdit, InsertTextWithLineEndsAndPieces) {
  // The callbacks capture these strings by reference and call c_str() later, inside RunRows, so
  // both must stay alive until the rows have run.
  const std::string withPiece = "a" + kArrow + "b";
  const std::string pieceLine = kArrow + "\r\nz";
  const EditRow rows[] = {
      {"CR LF pair", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "x\r\ny"); }, "T:x,N,T:y"},
      {"CR LF alone", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "\r\n"); }, "T:,N"},
      {"LF alone", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "\n"); }, "N"},
      {"a bare LF keeps the character before it", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "ab\ncd"); },
       "T:ab,N,T:cd"},
      {"a lone CR stays a character", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "a\rb"); }, "T:a\rb"},
      {"in the middle of a word", "T:ab", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 1, "x\r\ny"); },
       "T:a,T:x,T:,N,T:,T:y,T:b"},
      {"two line ends", "", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, "\n\n"); }, "N,N"},
      {"a piece becomes its own symbol", "T:xy",
       [&](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 1, withPiece.c_str()); },
       "T:x,T:a,T:,P:U2192,T:,T:b,T:y"},
      {"a piece at a line end", "", [&](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 0, pieceLine.c_str()); },
       "P:U2192,N,T:z"},
      {"empty text", "T:ab", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 1, ""); }, "T:ab"},
      {"null text", "T:ab", [](T_SymBlockBase& b) { T_SymBlock::InsertText(b, 0, 1, nullptr); }, "T:ab"},
  };
  RunRows(rows, std::size(rows));
  // Merging tidies the halves up again.
  T_SymBlockPtr block = BuildBlock("T:ab");
  // Before merging, the block reads a, a, empty, piece, empty, b, b. The piece separates two runs,
  // which become "aa" and "bb".
  T_SymBlock::InsertText(*block, 0, 1, withPiece.c_str());
  T_SymBlock::MergeTextSymbols(*block);
  EXPECT_EQ(Describe(*block), "T:aa,P:U2192,T:bb");
}

// A negative count is measured from the end of the text: -1 reaches the end, and -2 stops one
// character short, so "abc" from 0 keeps "c". A text erased from 0 to its end disappears as a
// symbol, while one erased from offset 1 stays with its first character. A piece goes as a whole
// or not at all: from 0, counts 7 and -1 remove it and 2 leaves it. Offset 3 inside it acts like
// 0.
TEST(T_SymBlockEdit, EraseCharsCountsFromThePositionOrFromTheEnd) {
  const EditRow rows[] = {
      {"two inside", "T:abcd", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 1, 2); }, "T:ad"},
      {"count -1 at 0 removes the symbol", "T:abc,N", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, -1); }, "N"},
      {"count -1 from inside", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 1, -1); }, "T:a"},
      {"count -2 keeps the last", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, -2); }, "T:c"},
      {"a count beyond the text is limited", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 2, 9); }, "T:ab"},
      {"offset at the end erases nothing", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 3, 1); }, "T:abc"},
      {"count 0", "T:abc", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, 0); }, "T:abc"},
      {"any count removes a marker", "T:a,G1:4,T:b", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 1, 0, 3); }, "T:a,T:b"},
      {"a line break", "N", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, 1); }, ""},
      {"an empty text", "T:,G0:1", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, 1); }, "G0:1"},
      {"a piece covered by the count", "P:U2192,T:a", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, 7); }, "T:a"},
      {"a piece to its end", "P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, -1); }, ""},
      {"a piece is never cut", "P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 0, 2); }, "P:U2192"},
      {"from inside a piece, as in front of it", "P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 3, -1); }, ""},
      {"behind a piece", "P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 0, 7, -1); }, "P:U2192"},
      {"no symbol", "T:a", [](T_SymBlockBase& b) { T_SymBlock::EraseChars(b, 4, 0, 1); }, "T:a"},
  };
  RunRows(rows, std::size(rows));
}

// The begin is included and the end excluded, after reversed ends are put in order. From (0,1) to
// (2,1) over "ab", marker, "cd" this removes "b", the marker and "c". An end at offset 0 of a
// marker or piece keeps that symbol, and a piece at the end is taken only when the offset reaches
// 7. A first text erased from offset 0 is removed rather than left empty, and an end index equal
// to the count erases through the last symbol.
TEST(T_SymBlockEdit, EraseRangeAcrossMarkersLineBreaksAndPieces) {
  const EditRow rows[] = {
      {"inside one text", "T:abcd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 0, 3); }, "T:ad"},
      {"the same position", "T:abcd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 0, 1); }, "T:abcd"},
      {"reversed ends", "T:abcd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 3, 0, 1); }, "T:ad"},
      {"across a marker", "T:ab,G1:2,T:cd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 2, 1); }, "T:a,T:d"},
      {"beginning at a marker removes it", "T:a,G1:2,T:cd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 1, 0, 2, 1); },
       "T:a,T:d"},
      {"ending at a marker keeps it", "T:ab,G2:2,T:cd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 1, 0); },
       "T:a,G2:2,T:cd"},
      {"a text begun at its end keeps its text", "T:ab,N,T:cd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 2, 2, 1); },
       "T:ab,T:d"},
      {"everything between goes", "T:a,G1:1,N,G2:1,T:b", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 0, 4, 0); },
       "T:b"},
      {"ending in front of a piece keeps it", "T:ab,P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 1, 0); },
       "T:a,P:U2192"},
      {"ending inside a piece keeps it", "T:ab,P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 1, 3); },
       "T:a,P:U2192"},
      {"ending behind a piece takes it", "T:ab,P:U2192", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 1, 7); },
       "T:a"},
      {"beginning at a piece takes it", "P:U2192,T:cd", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 0, 1, 1); },
       "T:d"},
      {"one piece alone", "T:a,P:U2192,T:b", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 1, 0, 1, 7); }, "T:a,T:b"},
      {"the end past the last symbol", "T:ab,N,T:c", [](T_SymBlockBase& b) { T_SymBlock::EraseRange(b, 0, 1, 3, 0); }, "T:a"},
  };
  RunRows(rows, std::size(rows));
}

// An empty text does not interrupt a run, so "a", empty and "b" become "ab". A piece does: the
// empty text behind it joins "b", while "a" in front stays separate.
TEST(T_SymBlockEdit, MergeAcrossEmptyTextsButNeverPieces) {
  const EditRow rows[] = {
      {"empty texts between", "T:a,T:,T:b,G0:1,T:c", [](T_SymBlockBase& b) { T_SymBlock::MergeTextSymbols(b); }, "T:ab,G0:1,T:c"},
      {"pieces stay", "T:a,P:U2192,T:,T:b", [](T_SymBlockBase& b) { T_SymBlock::MergeTextSymbols(b); }, "T:a,P:U2192,T:b"},
  };
  RunRows(rows, std::size(rows));
}

// FindMarker takes a kind, a first index and a count of symbols to look at. It answers an index
// into the whole block, or -1 when that stretch holds no such marker.
TEST(T_SymBlockEdit, FindMarkerAndTextLength) {
  T_SymBlockPtr block = BuildBlock("T:ab,G1:4,N,G2:4,G0:9,P:U2192");
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_CLOSE, 0, -1), 3);
  // The opening marker is at index 1, in front of the first index searched.
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_OPEN, 2, -1), -1);
  // A count of 4 from 0 covers indices 0 to 3, so the marker at 4 is just missed. The count of 5
  // on the next line takes it in.
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_ALONE, 0, 4), -1);
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_ALONE, 0, 5), 4);
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_ALONE, 1, 100), 4);  // a count past the end
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_ALONE, 6, 1), -1);   // a first index past the end
  // With six symbols, -3 ends the search after index 3, so the marker at 4 is outside.
  EXPECT_EQ(T_SymBlock::FindMarker(*block, SYM_KIND_ALONE, 0, -3), -1);  // to the end less two
  // "ab" gives 2 and the piece its full 7 bytes. Markers and the line break add nothing.
  EXPECT_EQ(T_SymBlock::TextLength(*block), 2 + 7);
  EXPECT_EQ(T_SymBlock::TextLength(*BuildBlock("")), 0);
}

// The cursor is made from a column and a line, in that order, and stands for a symbol index and
// offset. The cursor forms act there with the same results as the index forms.
TEST(T_SymBlockEdit, CursorFormsActAtTheCursorsPosition) {
  T_SymBlockPtr block = BuildBlock("T:ab,N,T:cd");
  T_SymCursorPtr cursor = NewSymbolCursor(block.get(), 1, 1);  // in front of d
  EXPECT_EQ(T_SymBlock::InsertSymbolAtCursor(*cursor, NewTagSymbol(0, 3)), 3);
  EXPECT_EQ(Describe(*block), "T:ab,N,T:c,G0:3,T:d");
  T_SymCursorPtr second = NewSymbolCursor(block.get(), 1, 0);
  T_SymBlock::EraseCharsAtCursor(*second, 1);
  EXPECT_EQ(Describe(*block), "T:a,N,T:c,G0:3,T:d");
  // "c" and "d" are now separate texts, and column 1 resolves to the end of "c" rather than the
  // start of "d". The split therefore leaves an empty text in front of the marker.
  T_SymCursorPtr third = NewSymbolCursor(block.get(), 1, 1);
  T_SymBlock::SplitAtCursor(*third);
  EXPECT_EQ(Describe(*block), "T:a,N,T:c,T:,G0:3,T:d");
  // A line without text gives an invalid cursor: nothing changes, the symbol is released.
  T_SymBlockPtr breaks = BuildBlock("N,N");
  T_SymCursorPtr invalid = NewSymbolCursor(breaks.get(), 0, 0);
  EXPECT_EQ(T_SymBlock::InsertSymbolAtCursor(*invalid, NewTagSymbol(0, 1)), -1);
  T_SymBlock::EraseCharsAtCursor(*invalid, 1);
  EXPECT_EQ(Describe(*breaks), "N,N");
}

// In a range the index acts as the column and the offset as the line, which is why the offset is
// compared first and the index decides between equal offsets.
TEST(T_SymRange, NormalizeOrdersByOffsetThenIndex) {
  T_SymRangePtr range = T_SymRange::Create();
  EXPECT_FALSE(range->IsActive());
  EXPECT_EQ(range->BeginIndex() + range->BeginOffset() + range->EndIndex() + range->EndOffset(), 0);
  range->SetBeginIndex(5);
  range->SetBeginOffset(0);
  range->SetEndIndex(2);
  range->SetEndOffset(1);
  // The begin has offset 0 and the end offset 1, so the order is already right although index 5 is
  // greater than 2.
  T_SymRange::Normalize(*range);
  EXPECT_EQ(range->BeginIndex(), 5);
  EXPECT_EQ(range->EndIndex(), 2);
  // With both offsets at 1 the indices decide, and 5 against 2 makes the ends change places.
  range->SetBeginOffset(1);
  T_SymRange::Normalize(*range);
  EXPECT_EQ(range->BeginIndex(), 2);
  EXPECT_EQ(range->BeginOffset(), 1);
  EXPECT_EQ(range->EndIndex(), 5);
  EXPECT_EQ(range->EndOffset(), 1);
  range->SetActive(true);
  // The copy is taken before the end index changes to 9 and must keep 5, which shows that the two
  // share no state.
  T_SymRangePtr copy = range->Clone();
  range->SetEndIndex(9);
  EXPECT_TRUE(copy->IsActive());
  EXPECT_EQ(copy->EndIndex(), 5);
  // A range is a position for a block's cursor: its begin as column and line.
  T_SymBlockPtr block = BuildBlock("T:ab,N,T:cde");
  T_SymCursorPtr cursor = block->NewCursor(*static_cast<T_SymRange*>(range.get()));
  EXPECT_EQ(cursor->SymbolIndex(), 2);
  EXPECT_EQ(cursor->Offset(), 2);
}

// The local type supplies just Release and Clone, so the calls below reach the base's own
// accessors. SymErrorOf answers 0 when nothing is thrown, which keeps a silent return distinct
// from the expected error 2.
TEST(T_SymRangeBase, EveryAccessorOfTheBaseThrows) {
  struct Bare final : T_SymRangeBase {
    // The object is a local variable, so releasing it must not delete it.
    void Release() override {}
    T_SymRangePtr Clone() const override { return T_SymRangePtr(); }
  } bare;
  EXPECT_EQ(sym_test::SymErrorOf([&] { bare.IsActive(); }), 2);
  EXPECT_EQ(sym_test::SymErrorOf([&] { bare.SetEndOffset(1); }), 2);
  EXPECT_EQ(sym_test::SymErrorOf([&] { bare.BeginIndex(); }), 2);
}

// The stretch runs from a begin position up to, but not including, an end position. Texts and
// pieces give their own characters, and markers and line breaks are replaced by the two strings
// passed in. Reversed ends give an empty result here, whereas EraseRange puts them in order.
TEST(T_SymText, SequenceToStringWithMarkerAndLineBreakTexts) {
  struct Row {
    const char* layout;
    int32_t bi, bo, ei, eo;
    const char* marker;
    const char* lineBreak;
    // A std::string, because rows with a piece build their expectation by concatenation.
    std::string expected;
  };
  // A line break spans offsets 0 to 1: from (1,0) to (1,1) it gives its text, and from (1,0) to
  // (1,0) nothing. The first row collects "b", the line break, an empty marker text and "c".
  const Row rows[] = {
      {"T:ab,N,G0:1,T:cd", 0, 1, 3, 1, "", "\n", "b\nc"},
      {"T:ab,G0:1,T:cd", 0, 1, 2, 1, " ", "\n", "b c"},
      {"T:abcd", 0, 1, 0, 3, nullptr, nullptr, "bc"},
      {"T:abcd", 0, 3, 0, 1, nullptr, nullptr, ""},
      {"T:ab,N,T:cd", 1, 0, 1, 1, " ", "\n", "\n"},
      {"T:ab,N,T:cd", 1, 0, 1, 0, " ", "\n", ""},
      {"T:ab,N,T:cd", 0, 0, 9, 0, nullptr, "|", "ab|cd"},
      {"T:ab,N", 2, 0, 3, 0, nullptr, "|", ""},
      {"", 0, 0, 0, 0, " ", "\n", ""},
      {"T:ab,P:U2192,T:cd", 0, 1, 2, 1, " ", "\n", "b" + kArrow + "c"},
      {"T:ab,P:U2192,T:cd", 1, 0, 1, 7, " ", "\n", kArrow},
      {"T:ab,P:U2192,T:cd", 0, 0, 1, 0, " ", "\n", "ab"},
      {"T:ab,P:U2192,T:cd", 1, 7, 2, 2, " ", "\n", "cd"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    T_SymBlockPtr block = BuildBlock(row.layout);
    PString text = T_SymText::SequenceToString(*block, row.bi, row.bo, row.ei, row.eo, row.marker, row.lineBreak);
    // text() may be null for an empty result, and a std::string must not be constructed from a
    // null pointer.
    EXPECT_EQ(std::string(text.text() != nullptr ? text.text() : ""), row.expected);
  }
}

// The separator stands between the two texts. The marker that parts them contributes nothing of
// its own.
TEST(T_SymText, JoinTextWithASeparator) {
  T_SymBlockPtr block = BuildBlock("T:a,G0:1,T:b");
  PString joined = T_SymText::JoinText(*block, " ");
  EXPECT_STREQ(joined.text(), "a b");
}

}  // namespace
