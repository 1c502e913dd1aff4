// char_cell_test.cpp — layout records, their transfers and recycling, cell codes, break classes,
// and what protected pieces show.
#include <gtest/gtest.h>

#include <string>

#include "editor/glyphs.h"
#include "editor/protected_text.h"
#include "support/editor_test_support.h"

namespace {

using namespace ogs_ns;
using editor_test::EditorScene;
using editor_test::EditorTest;

// Checks the layout record kept for each cell and the functions that code, classify and display
// characters. The fixture tests move, assign, swap and recycle records, or lay out a symbol line
// and read the codes its cells received. The plain tests need no editor scene: they call free
// functions and constants directly with bytes, ids and strings. Piece handling is checked in both
// directions, from a piece's bytes to its display text and code point, and from a code point back
// to a piece.
class CharCellTest : public EditorTest {};

TEST_F(CharCellTest, TransfersHandTheEntriesOver) {
  ogs_test::Scene scene(40, 30);
  T_CharCell source;
  source.object = scene.canvas->AddEntry();
  source.extra = scene.canvas->AddEntry();
  source.code = 233;
  source.character = 233;
  source.selected = true;
  source.blank = true;
  ElementEntry* object = source.object.get();
  T_CharCell moved(std::move(source));
  EXPECT_EQ(source.object.get(), nullptr);
  EXPECT_EQ(source.extra.get(), nullptr);
  EXPECT_EQ(source.code, 233);  // the other fields stay in the source
  EXPECT_EQ(moved.object.get(), object);
  EXPECT_EQ(moved.code, 233);
  EXPECT_TRUE(moved.selected);
  EXPECT_TRUE(moved.blank);
  EXPECT_FALSE(moved.breakAfter);
  // Assignment lets go of what the target held: the old entry leaves the canvas.
  T_CharCell target;
  target.object = scene.canvas->AddEntry();
  // Three entries: the object and extra that went from source to moved, and the target's own. The
  // assignment drops the last of these, which leaves two.
  EXPECT_EQ(scene.canvas->foreground().Count(), 3u);
  target = std::move(moved);
  EXPECT_EQ(target.object.get(), object);
  EXPECT_EQ(scene.canvas->foreground().Count(), 2u);
  // Self-assignment keeps everything.
  T_CharCell& same = target;
  // The reference makes this a self-move without naming target twice. An assignment that released
  // its old entries before taking the new ones would lose the object here.
  target = std::move(same);
  EXPECT_EQ(target.object.get(), object);
  // Swapping exchanges records.
  T_CharCell other;
  other.code = 7;
  Swap(target, other);
  EXPECT_EQ(other.object.get(), object);
  EXPECT_EQ(target.code, 7);
  EXPECT_EQ(target.object.get(), nullptr);
}

TEST_F(CharCellTest, EntriesWithoutACanvasAreReleasedWithoutOne) {
  Owned<ElementEntry> loose = MakeElementEntry(nullptr);
  {
    // Detach gives up ownership to the cell's holder, so the end of this block is what releases
    // the entry, with no canvas to remove it from.
    T_CharCell cell;
    cell.object = EntryHolder(loose.Detach());
  }
  // The sanitizers would report a leak or a call on a canvas that is not there.
  SUCCEED();
}

TEST_F(CharCellTest, RecyclingBringsTheWantedCodeForward) {
  // Writes the codes in record order as letters, so that a swap of two records shows as a changed
  // string.
  auto codes = [](T_CellVector& v) {
    std::string s;
    for (T_CharCell& c : v) s += char(c.code);
    return s;
  };
  T_CellVector v;
  v.Resize(5);
  const char* text = "abcde";
  for (uint32_t i = 0; i < 5; ++i) v[i].code = text[i];
  T_EditorState::RecycleCell(v, &v[0], 'a');
  EXPECT_EQ(codes(v), "abcde");
  // The wanted record is swapped in, not inserted: d at index 3 and b at index 1 change places,
  // giving adcbe, where an insertion would give adbce.
  T_EditorState::RecycleCell(v, &v[1], 'd');
  EXPECT_EQ(codes(v), "adcbe");
  T_EditorState::RecycleCell(v, &v[2], 'x');  // no match: the last record comes
  EXPECT_EQ(codes(v), "adebc");
  T_EditorState::RecycleCell(v, &v[4], 'y');  // the last record itself: nothing
  EXPECT_EQ(codes(v), "adebc");
}

TEST_F(CharCellTest, CodesOfMarkersCharactersAndPieces) {
  // The code is minus the id, minus one. The extra one keeps id 0 negative, apart from character
  // codes, and the largest id still fits, at the lowest 32-bit value.
  EXPECT_EQ(MarkerCellCode(5), -6);
  EXPECT_EQ(MarkerCellCode(0), -1);
  EXPECT_LT(MarkerCellCode(0x7FFFFFFF), 0);
  EditorScene s;
  // Six symbols of one position each, so six cells. G0:5 and G1:0 show that the code carries the
  // id and not the kind of marker.
  s.Set("T:\xE9,G0:5,N,G1:0,P:U2192,G2:0");
  T_CellVector& cells = s.state->cells();
  ASSERT_EQ(cells.count(), 6u);
  EXPECT_EQ(cells[0].code, 233);
  EXPECT_EQ(cells[0].character, 233);
  EXPECT_EQ(cells[1].code, -6);
  EXPECT_EQ(cells[1].character, 0);
  EXPECT_EQ(cells[2].code, 10);
  EXPECT_EQ(cells[2].character, 10);
  EXPECT_EQ(cells[3].code, -1);
  EXPECT_EQ(cells[4].code, CELL_CODE_PIECE_BASE + 0x2192);
  EXPECT_EQ(cells[4].character, 0x2192);
  EXPECT_EQ(CountCells(*s.state), 6u);
}

TEST(BreakClasses, WhichCharactersAllowABreakOrOpenABracket) {
  for (unsigned char c : std::string("\t :,;+-~/\\!?)]}\"'")) EXPECT_TRUE(BreaksAfter(c)) << int(c);
  for (unsigned char c : std::string("({[")) {
    EXPECT_TRUE(OpensBracket(c));
    EXPECT_FALSE(BreaksAfter(c));
  }
  // The loop variable is unsigned, so \xA0 and \xE9 arrive as 160 and 233 even where plain char is
  // signed. An opening bracket is refused too, since a break after it would part it from its
  // contents.
  for (unsigned char c : {'a', 'Z', '0', '.', '(', '\xA0', '\xE9', '\0', '\x0A'}) EXPECT_FALSE(BreaksAfter(c)) << int(c);
  EXPECT_FALSE(OpensBracket('a'));
}

TEST(WordDelimiters, AreTheFortyOneBytes) {
  const std::string delimiters = T_EditorState::kWordDelimiters;
  EXPECT_EQ(delimiters.size(), 41u);
  const unsigned char expected[] = {10, 9,  160, 32, 44, 59, 46, 58,  60,  62,  124, 45,  35,  39,
                                    43, 42, 126, 94, 33, 34, 167, 36, 37,  38,  47,  40,  41,  61,
                                    63, 96, 178, 179, 123, 91, 93, 125, 92, 64, 128, 181, 180};
  // The order is compared as well as the set. The cast is needed for bytes above 127, such as 160,
  // which a signed char would hold as negative.
  for (size_t i = 0; i < 41; ++i) EXPECT_EQ(static_cast<unsigned char>(delimiters[i]), expected[i]) << i;
}

TEST(HighlightIndex, IsTheIdModulo65536Modulo13) {
  EXPECT_EQ(HighlightIndexOf(0), 0u);
  EXPECT_EQ(HighlightIndexOf(13), 0u);
  EXPECT_EQ(HighlightIndexOf(26), 0u);
  // 65549 is 65536 + 13, so the first reduction gives 13 and the second 0; modulo 13 alone would
  // give 3. The id -1 wraps to 65535, which gives 2.
  EXPECT_EQ(HighlightIndexOf(65549), 0u);
  EXPECT_EQ(HighlightIndexOf(14), 1u);
  EXPECT_EQ(HighlightIndexOf(-1), 65535u % 13u);
}

TEST(PieceText, ThePieceShowsItsCharacter) {
  // A codePoint of -1 means that no single character was recognised, and the text then falls back
  // to a readable form. An unknown or invalid reference appears as &name;, an out-of-range U piece
  // as its body without the enclosing bytes, and a string without those bytes as it is.
  struct Row {
    std::string piece;
    std::u16string shown;
    int32_t codePoint;
  };
  const Row rows[] = {
      {"\x81U2192\x8D", u"\u2192", 0x2192},
      {"\x81U142\x8D", u"\u0142", 0x142},
      {"\x81U1D538\x8D", u"\U0001D538", 0x1D538},
      {"\x81Rrarr\x8D", u"\u2192", 0x2192},
      {"\x81R#8594\x8D", u"\u2192", 0x2192},
      {"\x81R#x2192\x8D", u"\u2192", 0x2192},
      {"\x81R#X2192\x8D", u"\u2192", 0x2192},
      {"\x81RfooBar\x8D", u"&fooBar;", -1},
      {"\x81R#xD800\x8D", u"&#xD800;", -1},
      {"\x81R#0\x8D", u"&#0;", -1},
      {"\x81U110000\x8D", u"U110000", -1},
      {"plain", u"plain", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.piece);
    const T_PieceDisplay shown = PieceDisplay(row.piece);
    EXPECT_EQ(shown.text, row.shown);
    EXPECT_EQ(shown.codePoint, row.codePoint);
  }
}

TEST(PieceText, EntityNamesAndCodePointPieces) {
  // Names are case-sensitive: Omega and omega are different characters, and RARR is not accepted
  // for rarr.
  EXPECT_EQ(EntityCodePoint("rarr"), 0x2192);
  EXPECT_EQ(EntityCodePoint("Omega"), 937);
  EXPECT_EQ(EntityCodePoint("omega"), 969);
  EXPECT_EQ(EntityCodePoint("zwnj"), 8204);
  EXPECT_EQ(EntityCodePoint("Alpha"), 913);
  // Names from every part of the sorted table are found.
  for (const char* name : {"Zeta", "alefsym", "dArr", "dagger", "hArr", "harr", "lArr", "lambda", "uArr", "uarr",
                           "there4", "theta", "thetasym", "sigmaf", "OElig", "Omicron", "empty", "emsp"})
    EXPECT_GT(EntityCodePoint(name), 0) << name;
  EXPECT_EQ(EntityCodePoint("RARR"), -1);
  EXPECT_EQ(EntityCodePoint(""), -1);
  EXPECT_EQ(CodePointPiece(0x142), "\x81U142\x8D");
  EXPECT_EQ(CodePointPiece(0x1D538), "\x81U1D538\x8D");
  // Zero, surrogates and values above 0x10FFFF give an empty string, so a caller must allow for
  // getting no piece.
  EXPECT_EQ(CodePointPiece(0), "");
  EXPECT_EQ(CodePointPiece(0xDC00), "");
  EXPECT_EQ(CodePointPiece(0x110000), "");
}

}  // namespace
