// editing_test.cpp — the edit operations on symbol lines: typing, Enter, Delete and Backspace at
// the edges of markers and pieces, the selected text, cut, copy and replace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/editor_test_support.h"

namespace {

using editor_test::EditorScene;
using editor_test::EditorTest;
using editor_test::Piece;

// Runs edits on short symbol lines and compares the resulting content, written back in the same
// notation, and the caret. The typing and deleting tests are tables whose rows each start from a
// fresh scene; the others call the editor step by step where one result feeds the next. Positions
// are cell indices, in which a character, a marker, a line break and a piece each count as one.
// Because whole symbol lines are compared, a text left split in two after an edit fails as surely
// as a wrong character.
class EditingTest : public EditorTest {};

struct EditRow {
  const char* name;
  const char* before;
  std::function<void(T_EditorState&)> edit;
  std::string after;  // the content
  // Column first, then line, both from 0: "0,1" is the start of the second line.
  std::string caret;  // the caret afterwards
};

// Each row gets its own scene, so no caret or selection carries over. The checks do not stop the
// loop, and the trace names the row that failed.
void RunRows(const EditRow* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[i].name);
    EditorScene s;
    s.Set(rows[i].before);
    rows[i].edit(*s.state);
    EXPECT_EQ(s.Content(), rows[i].after);
    EXPECT_EQ(s.Caret(), rows[i].caret);
  }
}

// Puts the caret in front of the cell at index i.
void At(T_EditorState& e, uint32_t i) { e.SetCaret(e.CellRefAt(i)); }

// A typed character joins the text beside it where there is one: x between a and a marker gives
// T:ax, while in front of a lone piece it starts a new text. Enter and a character without a byte
// of its own split the text around a new symbol, and the caret ends behind that symbol.
TEST_F(EditingTest, TypingAndEnter) {
  const EditRow rows[] = {
      {"typing into an empty text", "", [](T_EditorState& e) { e.InsertChar('a'); }, "T:a", "1,0"},
      {"typing in the middle", "T:ac", [](T_EditorState& e) { At(e, 1); e.InsertChar('b'); }, "T:abc", "2,0"},
      {"typing at the end", "T:ab", [](T_EditorState& e) { e.CaretToEnd(); e.InsertChar('c'); }, "T:abc", "3,0"},
      {"a byte above 127", "T:ab", [](T_EditorState& e) { At(e, 1); e.InsertChar(0xE4); }, "T:a\xE4" "b", "2,0"},
      {"Enter splits a text with a line break", "T:abc", [](T_EditorState& e) { At(e, 1); e.InsertChar(13); },
       "T:a,N,T:bc", "0,1"},
      {"typing over a selection", "T:abc",
       [](T_EditorState& e) { At(e, 1); e.ExtendSelection(e.CellRefAt(2)); e.InsertChar('x'); }, "T:axc", "2,0"},
      {"a character without a Windows-1252 byte", "T:ab", [](T_EditorState& e) { At(e, 1); e.InsertChar(0x142); },
       "T:a,P:U142,T:b", "2,0"},
      {"typing in front of a marker", "T:a,G0:1", [](T_EditorState& e) { At(e, 1); e.InsertChar('x'); },
       "T:ax,G0:1", "2,0"},
      {"typing in front of a piece", "P:U2192", [](T_EditorState& e) { At(e, 0); e.InsertChar('x'); },
       "T:x,P:U2192", "1,0"},
  };
  RunRows(rows, std::size(rows));
}

// A selection ends in front of its later cell: from 1 to 4 in ab, marker, cd removes b, the marker
// and c, and leaves ad. The direction does not matter, as the Backspace row from 3 back to 1
// shows. When the symbol between two texts goes, the texts become one. Removing one marker of a
// pair leaves its partner, so G2:1 stays behind.
TEST_F(EditingTest, DeleteAndBackspaceAtMarkersAndPieces) {
  const EditRow rows[] = {
      {"Delete a character", "T:abc", [](T_EditorState& e) { At(e, 1); e.DeleteForward(); }, "T:ac", "1,0"},
      {"Delete in front of a marker removes it", "T:a,G0:1,T:b", [](T_EditorState& e) { At(e, 1); e.DeleteForward(); },
       "T:ab", "1,0"},
      {"Backspace behind a marker removes it", "T:a,G1:1,T:b,G2:1",
       [](T_EditorState& e) { At(e, 2); e.Backspace(); }, "T:ab,G2:1", "1,0"},
      {"Delete a piece whole", "T:a,P:U2192,T:b", [](T_EditorState& e) { At(e, 1); e.DeleteForward(); }, "T:ab", "1,0"},
      {"Backspace behind a piece", "T:a,P:U2192", [](T_EditorState& e) { e.CaretToEnd(); e.Backspace(); }, "T:a",
       "1,0"},
      {"Backspace joins two lines", "T:ab,N,T:c", [](T_EditorState& e) { At(e, 3); e.Backspace(); }, "T:abc", "2,0"},
      {"Backspace at the start does nothing", "T:ab", [](T_EditorState& e) { At(e, 0); e.Backspace(); }, "T:ab", "0,0"},
      {"Delete behind the last cell does nothing", "T:ab", [](T_EditorState& e) { e.CaretToEnd(); e.DeleteForward(); },
       "T:ab", "2,0"},
      {"Delete the last cell", "T:ab", [](T_EditorState& e) { At(e, 1); e.DeleteForward(); }, "T:a", "1,0"},
      {"Delete a selection across a marker", "T:ab,G0:1,T:cd",
       [](T_EditorState& e) { At(e, 1); e.ExtendSelection(e.CellRefAt(4)); e.DeleteForward(); }, "T:ad", "1,0"},
      {"Delete a selection to the end", "T:ab,N,T:cd,P:U142",
       [](T_EditorState& e) { At(e, 1); e.ExtendSelection(e.LastCell()); e.DeleteForward(); }, "T:a", "1,0"},
      {"Backspace with a selection", "T:abcd",
       [](T_EditorState& e) { At(e, 3); e.ExtendSelection(e.CellRefAt(1)); e.Backspace(); }, "T:ad", "1,0"},
  };
  RunRows(rows, std::size(rows));
}

// A marker comes out as a space, a line break as a line feed and a piece as its own bytes.
TEST_F(EditingTest, SelectedTextWithMarkersLineBreaksAndPieces) {
  struct Row {
    const char* layout;
    uint32_t from, to;  // cell indices; to = count: behind the last
    std::string text;
  };
  const std::string arrow = Piece("U2192");
  const Row rows[] = {
      {"T:ab,G0:1,T:cd", 1, 4, "b c"},
      {"T:ab,N,T:cd", 0, 2, "ab"},       // ending in front of the line break: not taken
      {"T:ab,N,T:cd", 0, 3, "ab\n"},     // ending behind it: taken
      {"T:ab,N,T:cd", 1, 5, "b\ncd"},    // to the end
      {"T:a,P:U2192,T:b", 0, 3, "a" + arrow + "b"},
      {"T:a,P:U2192,T:b", 1, 2, arrow},
      {"T:a,P:U2192", 1, 2, arrow},      // the last cell alone
      {"G0:1,T:a,G0:2", 0, 3, " a "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    EditorScene s;
    s.Set(row.layout);
    At(*s.state, row.from);
    // An index equal to the count names no cell, so the end goes in as LastCell(), which includes
    // the last cell. In the row from 1 to 2 on a and an arrow, that selects the arrow.
    s.state->ExtendSelection(row.to < s.state->cells().count() ? s.state->CellRefAt(row.to) : s.state->LastCell());
    EXPECT_EQ(s.SelectedText(), row.text);
  }
  EditorScene none;
  none.Set("T:ab");
  EXPECT_EQ(none.SelectedText(), "");
  PString empty = none.state->SelectedText();
  // Even with nothing selected, the returned string carries an allocator.
  EXPECT_NE(empty.allocator(), nullptr);
}

TEST_F(EditingTest, CutCopyAndReplace) {
  EditorScene s;
  s.Set("T:abcd");
  At(*s.state, 1);
  s.state->ExtendSelection(s.state->CellRefAt(3));
  PString copied = s.state->Copy();
  EXPECT_STREQ(copied.text(), "bc");
  EXPECT_EQ(s.Content(), "T:abcd");
  // Copy left the selection standing as well as the content, so Cut still finds the same two
  // characters.
  PString cut = s.state->Cut();
  EXPECT_STREQ(cut.text(), "bc");
  EXPECT_EQ(s.Content(), "T:ad");
  EXPECT_EQ(s.Caret(), "1,0");
  // Without a selection, cut takes nothing.
  PString nothing = s.state->Cut();
  // The text is null here and not an empty string, so a caller must check before reading it as a C
  // string.
  EXPECT_EQ(nothing.text(), nullptr);
  EXPECT_EQ(s.Content(), "T:ad");
  // Pasting text with a line break in the middle of a word.
  EditorScene paste;
  paste.Set("T:ab");
  At(*paste.state, 1);
  // The carriage return and line feed together make one break, not two. The text after the break
  // joins the rest of the split word, giving yb.
  paste.state->ReplaceSelection("x\r\ny");
  EXPECT_EQ(paste.Content(), "T:ax,N,T:yb");
  EXPECT_EQ(paste.Caret(), "1,1");  // in front of b, directly behind y
  // The editor's own selected text (line feeds, pieces) goes back in unchanged.
  EditorScene own;
  own.Set("T:a,P:U2192,T:b,N,T:c");
  // Everything is replaced by its own text, so the content is rebuilt from the string alone. The
  // line has no marker on purpose of the check: a marker would be copied as a space and could not
  // come back.
  own.state->SelectAll();
  PString text = own.state->SelectedText();
  own.state->ReplaceSelection(text.text());
  EXPECT_EQ(own.Content(), "T:a,P:U2192,T:b,N,T:c");
  // Replacing at the end of the text.
  EditorScene end;
  end.Set("T:ab");
  end.state->CaretToEnd();
  // No cell stands at the caret here, yet the text must join ab as one symbol and move the caret
  // from 2 to 4.
  end.state->ReplaceSelection("cd");
  EXPECT_EQ(end.Content(), "T:abcd");
  EXPECT_EQ(end.Caret(), "4,0");
}

TEST_F(EditingTest, SymbolAtACell) {
  EditorScene s;
  s.Set("T:a,G0:1,N");
  EXPECT_EQ(s.state->SymbolTypeAt(s.state->CellRefAt(0)), parser_sym_ns::SYM_TYPE_TEXT);
  EXPECT_EQ(s.state->SymbolTypeAt(s.state->CellRefAt(1)), parser_sym_ns::SYM_TYPE_MARKUP);
  EXPECT_EQ(s.state->SymbolTypeAt(s.state->CellRefAt(2)), parser_sym_ns::SYM_TYPE_BREAK);
  // There are three cells, so index 3 is behind the last and has no symbol; the type is then -1. A
  // default reference likewise gives a null symbol.
  EXPECT_EQ(s.state->SymbolTypeAt(s.state->CellRefAt(3)), -1);
  EXPECT_EQ(s.state->SymbolAt(T_CellRef{}), nullptr);
  EXPECT_EQ(s.state->FirstCellOfSymbol(s.state->content()->At(1)).cell, &s.state->cells()[1]);
}

TEST_F(EditingTest, TakingTheContentLeavesNothingShown) {
  EditorScene s;
  s.Set("T:ab,G1:1,T:c,G2:1");
  // Ownership passes to the caller and the block stays intact, while the editor drops its cells,
  // decorations and stripes. Both canvas layers must be empty too, so no caret figure or other
  // entry may outlast the content.
  parser_sym_ns::T_SymBlockPtr taken = s.state->TakeContent();
  EXPECT_EQ(sym_test::Describe(*taken), "T:ab,G1:1,T:c,G2:1");
  EXPECT_EQ(s.state->content(), nullptr);
  EXPECT_EQ(s.state->cells().count(), 0u);
  EXPECT_EQ(s.state->decorations().count(), 0u);
  EXPECT_EQ(s.state->stripes().count(), 0u);
  EXPECT_TRUE(s.scene.canvas->foreground().IsEmpty());
  EXPECT_TRUE(s.scene.canvas->background().IsEmpty());
  // Edits without content change nothing.
  s.state->InsertChar('x');
  s.state->ReplaceSelection("y");
  s.state->DeleteForward();
  EXPECT_EQ(s.state->content(), nullptr);
  // Setting the content it already holds keeps it.
  s.state->SetContent(std::move(taken));
  // This wraps the very block the editor is holding, so SetContent receives its current content as
  // the new one and must not lose it while replacing.
  parser_sym_ns::T_SymBlockPtr same(s.state->content());
  s.state->SetContent(std::move(same));
  EXPECT_EQ(s.Content(), "T:ab,G1:1,T:c,G2:1");
}

}  // namespace
