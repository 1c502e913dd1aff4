// bad_input_test.cpp — symbol lines as site pages deliver them, laid out and edited: empty texts
// between markers, unpaired markers, the largest ids, very long words, lines of line breaks,
// protected pieces beside markers and at both ends. Each must end in a sound layout and a caret
// that stands on a cell boundary, never inside a piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_test_support.h"

namespace {

using editor_test::EditorScene;
using editor_test::EditorTest;

class BadInputTest : public EditorTest {};

// The layout and the caret are sound: one cell per symbol position, display positions in order,
// and the caret's character offset on a boundary of the content.
void ExpectSound(EditorScene& s) {
  T_EditorState& e = *s.state;
  ASSERT_NE(e.content(), nullptr);
  EXPECT_EQ(e.cells().count(), CountCells(e));
  int32_t line = 0, column = -1;
  for (T_CharCell& cell : e.cells()) {
    ASSERT_GE(cell.line, line);
    if (cell.line > line) column = -1;
    line = cell.line;
    EXPECT_EQ(cell.column, column + 1);
    column = cell.column;
    ASSERT_NE(e.content()->At(cell.symbolIndex), nullptr);
    EXPECT_TRUE(cell.object.get() != nullptr && cell.object->IsVisible());
  }
  const int32_t offset = e.CaretOffset();
  if (e.cells().count() == 0) {
    EXPECT_EQ(offset, -1);
    return;
  }
  // Character offsets count a piece as one character: every offset from 0 to the number of
  // characters is a boundary, and the caret stands on one.
  int32_t characters = 0;
  for (int32_t i = 0; i < e.content()->Count(); ++i) {
    const parser_sym_ns::T_Symbol* symbol = e.content()->At(i);
    if (symbol->Type() == parser_sym_ns::SYM_TYPE_PROTECTED)
      ++characters;
    else if (symbol->Type() == parser_sym_ns::SYM_TYPE_TEXT)
      characters += symbol->Length();
  }
  EXPECT_GE(offset, 0);
  EXPECT_LE(offset, characters) << "caret offset " << offset;
}

// A sequence of edits a user might make anywhere in the text.
void Exercise(EditorScene& s) {
  T_EditorState& e = *s.state;
  e.CaretToEnd();
  ExpectSound(s);
  for (int i = 0; i < 3; ++i) e.Backspace();
  ExpectSound(s);
  e.InsertChar('x');
  e.InsertChar(13);
  e.InsertChar(0x2192);
  ExpectSound(s);
  e.CaretToStart();
  for (int i = 0; i < 4; ++i) e.MoveRight();
  e.DeleteForward();
  ExpectSound(s);
  e.SetSelecting(true);
  e.MoveDown();
  e.MoveRight();
  e.SetSelecting(false);
  e.SelectWord();
  PString text = e.Cut();
  ExpectSound(s);
  e.ReplaceSelection(text.text());
  ExpectSound(s);
  e.SelectAll();
  e.DeleteForward();
  ExpectSound(s);
}

TEST_F(BadInputTest, SymbolLinesFromSitePages) {
  const std::string rows[] = {
      "T:,G0:1,T:,G0:2,T:",
      "G2:5,T:ab,G2:5",
      "T:a,G1:2147483647,T:b,G2:2147483647,G0:0",
      "N,N,N,N,N",
      "P:U2192,G1:1,P:Rrarr,G2:1,P:U1D538",
      "G0:1,P:U142",
      "P:RfooBar,T:x,P:U142",
      "T:(((((((((((((((((((((((((((((((",
      "",
  };
  for (const std::string& layout : rows) {
    SCOPED_TRACE(layout);
    for (int32_t width : {400, 30, 0}) {
      SCOPED_TRACE(width);
      EditorScene s;
      s.Set(layout, width);
      ExpectSound(s);
      Exercise(s);
    }
  }
}

TEST_F(BadInputTest, AHundredThousandCharactersWithoutABreak) {
  std::string text(100000, 'a');
  for (size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  EditorScene s;
  s.Set("T:" + text, 400);
  // Cut at the width: 56 characters of 7 pixels after the 4-pixel margin.
  ASSERT_EQ(s.state->cells().count(), 100000u);
  EXPECT_EQ(s.state->cells()[55].line, 0);
  EXPECT_EQ(s.state->cells()[56].line, 1);
  EXPECT_EQ(s.state->cells()[99999].line, 99999 / 56);
  s.state->SelectOffsets(50000, 0);
  s.state->InsertChar('!');
  EXPECT_EQ(s.state->cells().count(), 100001u);
  EXPECT_EQ(s.state->CaretOffset(), 50001);
  ExpectSound(s);
}

}  // namespace
