// text_line_test.cpp — the text line's operations and its conversions to and from symbol lines.
//
// Lines are built piece by piece as hosts build them and checked through the operations the line
// exports run; the conversions are checked in both directions against a compact description of
// a symbol line, and in a round trip.
#include "text_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {
namespace {

// Checks the line operations and both conversions by turning lines and symbol lines into short
// strings that can be compared whole. Rows of pieces go through MakeLine into a line; DescribeLine
// and DescribeBlock render what a line or a symbol line holds. The operation tests cover piece
// order, bad indexes, buffer sizes and copying. The conversion tests run each direction against
// those strings and then convert back, so a piece lost, joined or reordered on the way shows up as
// a different string.
struct PieceRow {
  int32_t state;  // 5: a text piece made with AppendText
  int32_t id;
  const char* text;
};

T_HtmlLinePtr MakeLine(const std::vector<PieceRow>& pieces) {
  T_HtmlLinePtr line = HtmlLine_Alloc();
  for (const PieceRow& piece : pieces) {
    // The text pointer picks the call, not the state. A row with "" still goes through AppendText,
    // and the state and id of a text row are never passed on; they only serve as expected values.
    if (piece.text != nullptr) {
      HtmlLine_AppendText(*line, piece.text);
    } else {
      HtmlLine_Append(*line, piece.state, piece.id);
    }
  }
  return line;
}

// A line as text: "text" for text pieces, <state:id> for the others.
std::string DescribeLine(const T_HtmlLine& line) {
  std::string out;
  char buffer[HTML_LINE_BUFFER_SIZE];
  for (int32_t i = 0; i < HtmlLine_NumOf(line); ++i) {
    if (HtmlLine_GetState(line, i) == LINE_PIECE_TEXT) {
      // A text of HTML_LINE_BUFFER_SIZE bytes or more would throw HTML_ERR_TOO_SMALL out of this
      // helper, so only lines with shorter texts can be described.
      HtmlLine_ReadString(line, i, buffer, sizeof buffer);
      out += "\"" + std::string(buffer) + "\"";
    } else {
      out += "<" + std::to_string(HtmlLine_GetState(line, i)) + ":" + std::to_string(HtmlLine_GetIntID(line, i)) + ">";
    }
  }
  return out;
}

// A symbol line as text: "text", [protected], {kind:id} for markers, | for breaks, B/I for styles.
std::string DescribeBlock(const T_SymBlockBase& block) {
  std::string out;
  for (int32_t k = 0; k < block.Count(); ++k) {
    const T_Symbol* symbol = block.At(k);
    switch (symbol->Type()) {
      case SYM_TYPE_TEXT:
        // A std::string must not be built from a null pointer, so a text symbol whose text() is
        // null is shown as "" like an empty one.
        out += "\"" + std::string(T_SymText::ToString(symbol).text() ? T_SymText::ToString(symbol).text() : "") + "\"";
        break;
      case SYM_TYPE_PROTECTED:
        out += "[" + std::string(T_SymText::ToString(symbol).text()) + "]";
        break;
      case SYM_TYPE_MARKUP: {
        // Bold and italic are markup symbols as well, but they are shown by a letter without kind
        // or id. Any style other than tag and bold comes out as I.
        if (symbol->Style() != SYM_STYLE_TAG) {
          out += symbol->Style() == SYM_STYLE_BOLD ? "B" : "I";
          break;
        }
        // Starts at 0 because the answer of GetID is not checked below.
        int32_t id = 0;
        symbol->GetID(0, &id);
        out += "{" + std::to_string(symbol->Kind()) + ":" + std::to_string(id) + "}";
        break;
      }
      case SYM_TYPE_BREAK:
        out += "|";
        break;
      default:
        out += "?";
        break;
    }
  }
  return out;
}

// The assertion returns from this helper only: a symbol that could not be made is reported and not
// appended, and the calling test goes on with a shorter block.
void Add(T_SymBlockBase& block, T_SymbolPtr symbol) {
  ASSERT_TRUE(symbol);
  block.Append(std::move(symbol));
}

// The operations throw the bare enum value, so that is the type caught here. An exception of
// another type passes through to the test framework, which fails the test.
void ExpectHtmlError(Html_Error_Enum expected, const std::function<void()>& op, const std::string& what) {
  try {
    op();
    ADD_FAILURE() << what << ": no failure";
  } catch (Html_Error_Enum error) {
    EXPECT_EQ(error, expected) << what;
  }
}

// The hex escape ends at n, which is no hex digit. A letter from a to f in that place would be
// read as part of the escape and would need a split literal.
const char kArrow[] = "\x81n8594\x8D";  // a protected piece: a character without a Windows-1252 byte

// ---- operations -----------------------------------------------------------------------------

TEST(T_HtmlLineTest, PiecesKeepTheirOrderStateAndId) {
  // The rows are both input and expectation. Text rows must therefore say state 5 and id -1, the
  // values AppendText gives a piece, while states 0 and 6 show that a line keeps values the
  // conversions do not know.
  const std::vector<PieceRow> rows = {
      {5, -1, "Hello "}, {2, 17, nullptr}, {5, -1, "world"}, {3, 17, nullptr}, {4, -1, nullptr},
      {1, 65538, nullptr}, {0, 9, nullptr}, {6, -5, nullptr}, {5, -1, ""},
  };
  T_HtmlLinePtr line = MakeLine(rows);
  ASSERT_EQ(HtmlLine_NumOf(*line), static_cast<int32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    EXPECT_EQ(HtmlLine_GetState(*line, index), rows[i].state) << i;
    EXPECT_EQ(HtmlLine_GetIntID(*line, index), rows[i].id) << i;
  }
  EXPECT_EQ(DescribeLine(*line), "\"Hello \"<2:17>\"world\"<3:17><4:-1><1:65538><0:9><6:-5>\"\"");
}

TEST(T_HtmlLineTest, AnIndexThatNamesNoPieceFailsWithTwo) {
  T_HtmlLinePtr empty = HtmlLine_Alloc();
  T_HtmlLinePtr two = MakeLine({{5, -1, "a"}, {1, 3, nullptr}});
  char buffer[8] = "keep";
  for (T_HtmlLine* line : {empty.get(), two.get()}) {
    // The count itself is the first index past the end: 0 on the empty line, 2 on the other. The
    // two extremes catch a lookup that calculates with the index before checking it.
    for (const int32_t i : {-1, HtmlLine_NumOf(*line), INT_MAX, INT_MIN}) {
      const std::string what = "index " + std::to_string(i);
      ExpectHtmlError(HTML_ERR_NOT_FOUND, [&] { HtmlLine_GetState(*line, i); }, what);
      ExpectHtmlError(HTML_ERR_NOT_FOUND, [&] { HtmlLine_GetIntID(*line, i); }, what);
      ExpectHtmlError(HTML_ERR_NOT_FOUND, [&] { HtmlLine_ReadString(*line, i, buffer, sizeof buffer); }, what);
    }
  }
  // The piece is looked up before anything is copied, so none of the failed reads may have touched
  // the buffer.
  EXPECT_STREQ(buffer, "keep");
}

TEST(T_HtmlLineTest, ReadStringNeedsRoomForTheTerminatingZero) {
  T_HtmlLinePtr line = MakeLine({{5, -1, "Hello"}, {4, -1, nullptr}, {5, -1, ""}});
  char buffer[16];
  std::strcpy(buffer, "untouched");
  // "Hello" has 5 bytes and needs 6 with its zero: sizes 5 and 0 are refused before a byte is
  // written, size 6 is the smallest that works.
  ExpectHtmlError(HTML_ERR_TOO_SMALL, [&] { HtmlLine_ReadString(*line, 0, buffer, 5); }, "size 5");
  ExpectHtmlError(HTML_ERR_TOO_SMALL, [&] { HtmlLine_ReadString(*line, 0, buffer, 0); }, "size 0");
  EXPECT_STREQ(buffer, "untouched");
  HtmlLine_ReadString(*line, 0, buffer, 6);
  EXPECT_STREQ(buffer, "Hello");
  // A piece without text reads as the empty text; an empty text needs one byte.
  HtmlLine_ReadString(*line, 1, buffer, 1);
  EXPECT_STREQ(buffer, "");
  ExpectHtmlError(HTML_ERR_TOO_SMALL, [&] { HtmlLine_ReadString(*line, 2, buffer, 0); }, "empty text, size 0");
  HtmlLine_ReadString(*line, 2, buffer, 1);
  EXPECT_STREQ(buffer, "");
}

TEST(T_HtmlLineTest, AppendTextCopiesTheText) {
  T_HtmlLinePtr line = HtmlLine_Alloc();
  char text[] = "first";
  HtmlLine_AppendText(*line, text);
  // Overwrites the caller's array after the append; a line that kept the pointer would now read
  // "later". Both words have five letters, so the copy fits the array.
  std::strcpy(text, "later");
  // Null still adds a piece, with empty text and id -1, which is why the description ends in a
  // second pair of quotes.
  HtmlLine_AppendText(*line, nullptr);
  EXPECT_EQ(DescribeLine(*line), "\"first\"\"\"");
  EXPECT_EQ(HtmlLine_GetIntID(*line, 1), -1);
}

TEST(T_HtmlLineTest, ACloneIsIndependentOfItsSource) {
  T_HtmlLinePtr source = MakeLine({{5, -1, "a"}, {2, 4, nullptr}, {5, -1, "b"}, {3, 4, nullptr}});
  T_HtmlLinePtr copy = HtmlLine_Clone(*source);
  EXPECT_EQ(DescribeLine(*copy), DescribeLine(*source));
  HtmlLine_AppendText(*copy, "more");
  HtmlLine_Append(*copy, 4, -1);
  EXPECT_EQ(HtmlLine_NumOf(*source), 4);
  EXPECT_EQ(HtmlLine_NumOf(*copy), 6);
  // The source is released before the copy is read for the last time, so pieces shared between the
  // two would be noticed here.
  source.Reset();
  EXPECT_EQ(DescribeLine(*copy), "\"a\"<2:4>\"b\"<3:4>\"more\"<4:-1>");
}

// ---- conversions ----------------------------------------------------------------------------

TEST(HtmlLineConversionTest, LinesBecomeSymbolLines) {
  struct Row {
    std::vector<PieceRow> pieces;
    const char* block;
  };
  // A tag's kind is one below its state: piece {2, 65537} is expected as {1:65537}. The id of a
  // break is dropped, so {4, 99} gives a plain |.
  const std::vector<Row> rows = {
      {{}, ""},
      {{{5, -1, "Hello"}}, "\"Hello\""},
      {{{5, -1, "a "}, {2, 65537, nullptr}, {5, -1, "b"}, {3, 65537, nullptr}, {4, -1, nullptr}, {1, 2, nullptr}},
       "\"a \"{1:65537}\"b\"{2:65537}|{0:2}"},
      // States the store has no symbol for are left out.
      {{{0, 1, nullptr}, {5, -1, "x"}, {6, 2, nullptr}, {-3, 3, nullptr}, {4, 99, nullptr}}, "\"x\"|"},
      // Texts are not joined; an empty text stays a symbol.
      {{{5, -1, "a"}, {5, -1, ""}, {5, -1, "b"}}, "\"a\"\"\"\"b\""},
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    T_HtmlLinePtr line = MakeLine(rows[r].pieces);
    T_SymBlockPtr block = Html_LineToSymBlock(*line);
    EXPECT_EQ(DescribeBlock(*block), rows[r].block) << r;
  }
  // A protected piece inside a text becomes a symbol of its own again.
  const std::string text = std::string("to") + kArrow + "go";
  T_HtmlLinePtr line = MakeLine({{5, -1, text.c_str()}});
  EXPECT_EQ(DescribeBlock(*Html_LineToSymBlock(*line)), std::string("\"to\"[") + kArrow + "]\"go\"");
}

TEST(HtmlLineConversionTest, ATextOf32000BytesOrMoreIsRefused) {
  // The limit is tested from both sides. 31999 bytes and the zero just fill the work buffer and
  // arrive as one unsplit symbol; 32000 bytes leave no room for the zero.
  const std::string fits(HTML_LINE_BUFFER_SIZE - 1, 'x');
  T_HtmlLinePtr line = MakeLine({{5, -1, fits.c_str()}});
  T_SymBlockPtr block = Html_LineToSymBlock(*line);
  ASSERT_EQ(block->Count(), 1);
  EXPECT_EQ(block->At(0)->TextLength(0), static_cast<int32_t>(fits.size()));
  const std::string tooLong(HTML_LINE_BUFFER_SIZE, 'x');
  // The tag in front is converted first, so the failure comes when the new block already holds a
  // symbol.
  T_HtmlLinePtr longLine = MakeLine({{1, 5, nullptr}, {5, -1, tooLong.c_str()}});
  ExpectHtmlError(HTML_ERR_TOO_SMALL, [&] { Html_LineToSymBlock(*longLine); }, "32000 bytes");
}

TEST(HtmlLineConversionTest, SymbolLinesBecomeLines) {
  T_SymBlockPtr block = T_SymBlock::Create();
  Add(*block, NewTextSymbol("One ", SYM_NO_LIMIT));
  Add(*block, NewTagSymbol(SYM_KIND_OPEN, 65537));
  Add(*block, NewTextSymbol("two", SYM_NO_LIMIT));
  Add(*block, NewTagSymbol(SYM_KIND_CLOSE, 65537));
  Add(*block, NewEmptySymbol());
  Add(*block, NewTagSymbol(SYM_KIND_ALONE, 3));
  Add(*block, NewTextSymbol("", SYM_NO_LIMIT));
  Add(*block, NewTextSymbol("end", SYM_NO_LIMIT));
  // Each text symbol closes the one before it unless a protected piece stands between them. The
  // empty text and "end" therefore stay two pieces.
  T_HtmlLinePtr line = Html_SymBlockToLine(*block);
  EXPECT_EQ(DescribeLine(*line), "\"One \"<2:65537>\"two\"<3:65537><4:-1><1:3>\"\"\"end\"");
  // Back again: the same symbol line.
  EXPECT_EQ(DescribeBlock(*Html_LineToSymBlock(*line)), DescribeBlock(*block));
}

TEST(HtmlLineConversionTest, MarkersWithoutAPieceAreLeftOut) {
  T_SymBlockPtr block = T_SymBlock::Create();
  Add(*block, NewTextSymbol("a", SYM_NO_LIMIT));
  Add(*block, NewBoldSymbol(true));
  Add(*block, NewItalicSymbol(false));
  // This marker has an id, but its kind lies outside 0 to 2, the kinds that have a piece state.
  // Bold and italic are dropped for their style instead.
  Add(*block, NewTagSymbol(3, 8));
  Add(*block, NewTextSymbol("b", SYM_NO_LIMIT));
  EXPECT_EQ(DescribeLine(*Html_SymBlockToLine(*block)), "\"a\"\"b\"");
  T_SymBlockPtr empty = T_SymBlock::Create();
  // An empty symbol line gives a line without pieces, not one with an empty text piece.
  EXPECT_EQ(HtmlLine_NumOf(*Html_SymBlockToLine(*empty)), 0);
}

TEST(HtmlLineConversionTest, ProtectedPiecesTravelInsideTheirText) {
  T_SymBlockPtr block = T_SymBlock::Create();
  Add(*block, NewTextSymbol("see", SYM_NO_LIMIT));
  Add(*block, NewProtectedSymbol(kArrow, static_cast<uint32_t>(std::strlen(kArrow))));
  Add(*block, NewTextSymbol("there", SYM_NO_LIMIT));
  Add(*block, NewEmptySymbol());
  Add(*block, NewProtectedSymbol(kArrow, static_cast<uint32_t>(std::strlen(kArrow))));
  Add(*block, NewTextSymbol("x", SYM_NO_LIMIT));
  Add(*block, NewTextSymbol("y", SYM_NO_LIMIT));
  T_HtmlLinePtr line = Html_SymBlockToLine(*block);
  // The first arrow joins "see" and lets "there" join too; the break then ends that piece. The
  // second arrow opens a new piece and takes in "x", but "y" follows plain text and so stands
  // alone.
  EXPECT_EQ(DescribeLine(*line), std::string("\"see") + kArrow + "there\"<4:-1>\"" + kArrow + "x\"\"y\"");
  // The way back cuts the joined texts at the arrows again, which restores all seven symbols in
  // their old order.
  EXPECT_EQ(DescribeBlock(*Html_LineToSymBlock(*line)), DescribeBlock(*block));
}

}  // namespace
}  // namespace parser_sym_ns
