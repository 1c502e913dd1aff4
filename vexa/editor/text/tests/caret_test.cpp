// caret_test.cpp — caret and selection as display positions, word selection, character offsets,
// figures and colours of selected cells, scrolling into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogs/element_ops.h"
#include "support/editor_test_support.h"

namespace {

using namespace ogs_ns;
using editor_test::EditorScene;
using editor_test::EditorTest;

class CaretTest : public EditorTest {};

TEST_F(CaretTest, EmptyTextHasOnlyThePositionZero) {
  EditorScene s;
  s.Set("");
  EXPECT_FALSE(s.state->FirstCell().valid);
  EXPECT_FALSE(s.state->LastCell().valid);
  EXPECT_FALSE(s.state->FindCell(0, 0).valid);
  EXPECT_FALSE(s.state->FindCellExact(0, 0).valid);
  EXPECT_FALSE(s.state->FirstCellOfLine(0).valid);
  EXPECT_TRUE(s.state->CellRefAt(0).after);
  EXPECT_FALSE(s.state->CellRefAt(0).valid);
  s.state->MoveLeft();
  EXPECT_EQ(s.Caret(), "0,0");
  EXPECT_EQ(s.state->CaretOffset(), -1);
  EXPECT_FALSE(s.state->SelectOffsets(0, 0));
  EXPECT_FALSE(s.state->SelectWord());
  // The caret on an empty text stands at the canvas's top-left corner.
  const Rect* caret = GetElementBounds(s.state->caretFigure());
  EXPECT_EQ(caret->GetLeft(), 0);
  EXPECT_EQ(caret->GetTop(), -2);
  EXPECT_EQ(caret->GetWidth(), 2);
}

TEST_F(CaretTest, MovesByCharacterAndLine) {
  EditorScene s;
  s.Set("T:ab,N,T:c");
  s.state->CaretToStart();
  s.state->MoveLeft();
  EXPECT_EQ(s.Caret(), "0,0");
  s.state->CaretToEnd();
  EXPECT_EQ(s.Caret(), "1,1");
  s.state->MoveRight();
  EXPECT_EQ(s.Caret(), "1,1");
  // From in front of c: left goes in front of the line break, up in front of a.
  s.state->SetCaret(s.state->FindCellExact(0, 1));
  s.state->MoveLeft();
  EXPECT_EQ(s.Caret(), "2,0");
  s.state->SetCaret(s.state->FindCellExact(0, 1));
  s.state->MoveUp();
  EXPECT_EQ(s.Caret(), "0,0");
  s.state->MoveUp();
  EXPECT_EQ(s.Caret(), "0,0");
  // Down from column 2 of line 0 to a shorter line: in front of its last cell.
  s.state->SetCaret(s.state->FindCellExact(2, 0));
  s.state->MoveDown();
  EXPECT_EQ(s.Caret(), "0,1");
  s.state->MoveDown();
  EXPECT_EQ(s.Caret(), "0,1");
  s.state->MoveRight();
  EXPECT_EQ(s.Caret(), "1,1");
  s.state->CaretToLineEnd(0);
  EXPECT_EQ(s.Caret(), "0,1");  // behind the line break is the next line's start
  s.state->CaretToLineStart(1);
  EXPECT_EQ(s.Caret(), "0,1");
}

TEST_F(CaretTest, APieceIsOneStep) {
  EditorScene s;
  s.Set("T:a,P:U2192,T:b");
  s.state->CaretToStart();
  s.state->MoveRight();
  EXPECT_EQ(s.Caret(), "1,0");
  s.state->MoveRight();
  EXPECT_EQ(s.Caret(), "2,0");
  EXPECT_EQ(s.state->CaretOffset(), 2);  // the piece is one character
  s.state->MoveLeft();
  EXPECT_EQ(s.state->CaretOffset(), 1);
}

TEST_F(CaretTest, SelectingWithTheShiftKey) {
  EditorScene s;
  s.Set("T:abcd");
  s.state->CaretToStart();
  s.state->SetSelecting(true);
  s.state->MoveRight();
  s.state->MoveRight();
  EXPECT_EQ(s.Caret(), "0,0/2,0");
  EXPECT_EQ(s.Selected(), "ab");
  EXPECT_EQ(s.state->caretFigure() != nullptr, true);  // drawn at the moving end
  s.state->SetSelecting(false);
  EXPECT_EQ(s.Caret(), "2,0");
  // A selection back to the same position shows the one cell in front of it.
  s.state->SetSelecting(true);
  s.state->MoveRight();
  s.state->MoveLeft();
  EXPECT_EQ(s.Caret(), "2,0/2,0");
  EXPECT_EQ(s.Selected(), "c");
  s.state->SelectNone();
  EXPECT_EQ(s.Selected(), "");
  EXPECT_FALSE(s.state->selection().IsActive());
}

TEST_F(CaretTest, SelectAllAndOffsets) {
  EditorScene s;
  s.Set("T:ab,G0:3,T:cd");
  EXPECT_TRUE(s.state->SelectAll());
  EXPECT_TRUE(s.state->IsAllSelected());
  EXPECT_EQ(s.Selected(), "ab<03>cd");
  s.state->SetSelecting(true);
  s.state->MoveLeft();
  EXPECT_FALSE(s.state->IsAllSelected());
  // Offsets count text characters; the count counts cells (the marker takes one).
  EXPECT_TRUE(s.state->SelectOffsets(1, 2));
  EXPECT_EQ(s.Selected(), "b<03>");
  EXPECT_EQ(s.state->CaretOffset(), 1);
  EXPECT_TRUE(s.state->SelectOffsets(4, 0));
  EXPECT_EQ(s.Caret(), "5,0");  // behind the last cell
  EXPECT_FALSE(s.state->SelectOffsets(4, 1));
  EXPECT_TRUE(s.state->SelectOffsets(2, -1));
  EXPECT_EQ(s.Selected(), "cd");
  EXPECT_EQ(s.state->CaretOffset(), 2);
}

TEST_F(CaretTest, OffsetsAroundAPiece) {
  // A piece counts as the one character it stands for, whatever its bytes, so a match found at an
  // offset selects exactly its characters.
  struct Row {
    const char* line;
    int32_t offset;
    int32_t count;
    const char* selected;  // or the caret, for a count of 0
  };
  const Row rows[] = {
      {"T:ab,P:U2192,T:cd", 2, 0, "2,0"},
      {"T:ab,P:U2192,T:cd", 3, 1, "c"},
      {"T:ab,P:U2192,T:cd", 2, 1, "{2192}"},
      {"T:ab,P:U2192,T:cd", 5, 0, "5,0"},  // behind the last cell
      {"T:a,P:U142,T:bcdefgh", 1, 1, "{142}"},
      {"T:a,P:U142,T:bcdefgh", 1, 4, "{142}bcd"},
      {"T:a,P:U142,T:bcdefgh", 2, 3, "bcd"},
      {"T:x,P:U142,T:odz,P:U17C,T:e", 0, 5, "x{142}odz"},
      {"T:x,P:U142,T:odz,P:U17C,T:e", 5, 1, "{17C}"},
      {"P:U142,P:U17C,T:z", 1, 2, "{17C}z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.line) + " at " + std::to_string(row.offset));
    EditorScene s;
    s.Set(row.line);
    EXPECT_TRUE(s.state->SelectOffsets(row.offset, row.count));
    EXPECT_EQ(row.count == 0 ? s.Caret() : s.Selected(), row.selected);
    // The selection's start reports the offset it was made at.
    EXPECT_EQ(s.state->CaretOffset(), std::min(row.offset, int32_t(s.state->cells().count()) - 1));
  }
  EditorScene s;
  s.Set("T:ab,P:U2192,T:cd");
  s.state->SetCaret(s.state->FindCellExact(3, 0));
  EXPECT_EQ(s.state->CaretOffset(), 3);
  EXPECT_FALSE(s.state->SelectOffsets(5, 1));
}

TEST_F(CaretTest, WordSelectionWithTheDelimiters) {
  EditorScene s;
  // "Grüße, Welt." (Windows-1252) and a marker that also ends a word.
  s.Set("T:Gr\xFC\xDF" "e! Welt.,G0:1,T:xy");
  s.state->SetCaret(s.state->FindCellExact(2, 0));
  EXPECT_TRUE(s.state->SelectWord());
  EXPECT_EQ(s.Selected(), "Gr\xFC\xDF" "e");
  // A delimiter double-clicked alone selects itself.
  s.state->SetCaret(s.state->FindCellExact(5, 0));
  EXPECT_TRUE(s.state->SelectWord());
  EXPECT_EQ(s.Selected(), "!");
  // The word after the marker.
  s.state->SetCaret(s.state->FindCellExact(13, 0));
  EXPECT_TRUE(s.state->SelectWord());
  EXPECT_EQ(s.Selected(), "xy");
  // With a selection, it grows to whole words on both sides.
  s.state->SetCaret(s.state->FindCellExact(8, 0));
  s.state->ExtendSelection(s.state->FindCellExact(9, 0));
  EXPECT_TRUE(s.state->SelectWord());
  EXPECT_EQ(s.Selected(), "Welt");
}

TEST_F(CaretTest, SelectedCellsAreRecolouredOnceAndMarkersGetABar) {
  EditorScene s;
  s.Set("T:ab,G0:13,T:c");
  T_CellVector& cells = s.state->cells();
  // Unselected: text band background; a cell in no span has no foreground of its own.
  EXPECT_EQ(cells[0].object->GetElement()->GetBackground()->Get(), (ColourRGBA{200, 200, 200, 255}));
  EXPECT_EQ(cells[0].object->GetElement()->GetForeground(), nullptr);
  s.scene.Settle();
  s.state->SetCaret(s.state->FirstCell());
  s.state->ExtendSelection(s.state->FindCellExact(3, 0));
  EXPECT_EQ(cells[0].object->GetElement()->GetBackground()->Get(), (ColourRGBA{0, 0, 0, 255}));
  EXPECT_EQ(cells[0].object->GetElement()->GetForeground()->Get(), (ColourRGBA{255, 255, 255, 255}));
  ASSERT_NE(cells[2].extra.get(), nullptr);  // the selected marker's bar
  const Rect* bar = GetElementBounds(cells[2].extra.get());
  const Rect* dot = GetElementBounds(cells[2].object.get());
  EXPECT_EQ(bar->GetTop(), dot->GetBottom());
  EXPECT_EQ(bar->GetHeight(), 2);
  EXPECT_EQ(bar->GetWidth(), dot->GetWidth() + 1);
  s.scene.canvas->Flush();
  // The same selection shown again repaints nothing (the first time only the caret figure at the
  // moving end goes).
  s.state->ShowSelection();
  s.scene.Settle();
  s.state->ShowSelection();
  s.scene.canvas->Flush();
  EXPECT_EQ(s.scene.host.paints, 0);
  s.state->SelectNone();
  EXPECT_EQ(cells[2].extra.get(), nullptr);
  // A cell in the span of marker 13 would use highlight colour 0 (white).
  EXPECT_EQ(s.state->highlightColour(13)->Get(), (ColourRGBA{255, 255, 255, 255}));
  EXPECT_EQ(s.state->highlightColour(14)->Get(), (ColourRGBA{0, 0, 150, 255}));
}

TEST_F(CaretTest, FiguresAtLineBreaksAndWithoutCells) {
  EditorScene s;
  s.Set("T:ab,N,T:c");
  // Behind the line break is the left margin of the next line.
  T_CellRef behind = s.state->CellRefAt(2);
  behind.after = true;
  EntryHolder figure = s.state->MakeIndicatorFigure(behind, FIGURE_DROP_POSITION);
  const Rect* r = GetElementBounds(figure.get());
  const Rect* glyph = GetElementBounds(s.state->cells()[2].object.get());
  EXPECT_EQ(r->GetLeft(), s.state->leftMargin());
  EXPECT_EQ(r->GetTop(), glyph->GetTop() + glyph->GetHeight() + 2 - 3);
  // A cell highlight or frame needs a cell.
  EXPECT_EQ(s.state->MakeIndicatorFigure(T_CellRef{}, FIGURE_MARKER_HIGHLIGHT).get(), nullptr);
  EXPECT_EQ(s.state->MakeIndicatorFigure(behind, FIGURE_CELL_FRAME).get(), nullptr);
  s.state->ShowIndicator(T_CellRef{}, FIGURE_CELL_FRAME);
  EXPECT_EQ(s.state->indicatorFigure(), nullptr);
  s.state->ShowIndicator(s.state->CellRefAt(0), FIGURE_CELL_FRAME);
  EXPECT_NE(s.state->indicatorFigure(), nullptr);
  s.state->DropIndicatorFigure();
  EXPECT_EQ(s.state->indicatorFigure(), nullptr);
}

TEST_F(CaretTest, HitTestAndScrolling) {
  EditorScene s;
  s.Set("T:ab,N,T:c");
  // a occupies x 4..10 on the line whose glyphs stand between y 23 and 35.
  EXPECT_EQ(s.state->HitTest(*MakePoint(6, 30), nullptr).cell, &s.state->cells()[0]);
  EXPECT_EQ(s.state->HitTest(*MakePoint(6, 41), nullptr).cell, &s.state->cells()[0]);  // 6 below
  EXPECT_FALSE(s.state->HitTest(*MakePoint(6, 42), nullptr).valid);
  const T_CellRef right = s.state->HitTest(*MakePoint(300, 30), nullptr);
  EXPECT_TRUE(right.after);
  EXPECT_EQ(right.cell, &s.state->cells()[2]);
  EXPECT_EQ(s.state->HitTest(*MakePoint(6, 30), &s.state->cells()[0]).cell, &s.state->cells()[2]);
  s.scene.host.madeVisible.clear();
  s.state->SetCaret(s.state->CellRefAt(3));
  s.state->ScrollCaretIntoView();
  ASSERT_FALSE(s.scene.host.madeVisible.empty());
  const RECT& r = s.scene.host.madeVisible.back();
  const Rect* caret = GetElementBounds(s.state->caretFigure());
  EXPECT_EQ(r.left, caret->GetLeft() - 2);
  EXPECT_EQ(r.top, caret->GetTop() - (2 * 32 - 20));
  EXPECT_EQ(r.bottom, caret->GetBottom() + 32 + 4);
  s.state->ScrollPointIntoView(*MakePoint(50, 60));
  EXPECT_EQ(s.scene.host.madeVisible.back().left, 47);
  EXPECT_EQ(s.scene.host.madeVisible.back().right, 52);
}

TEST_F(CaretTest, WidthChangesKeepTheCaretOnItsCell) {
  EditorScene s;
  s.Set("T:aaaa bbbb");
  s.state->SetCaret(s.state->FindCellExact(7, 0));  // in front of the third b
  s.state->SetWidth(50);
  EXPECT_EQ(s.Caret(), "2,1");
  s.state->ShowIndicator(s.state->FirstCell(), FIGURE_CELL_FRAME);
  s.state->SetWidth(50);  // the same width: nothing, the indicator stays
  EXPECT_NE(s.state->indicatorFigure(), nullptr);
  s.state->SetWidth(400);
  EXPECT_EQ(s.Caret(), "7,0");
  EXPECT_EQ(s.state->indicatorFigure(), nullptr);
}

TEST_F(CaretTest, SavedSelectionAndMarkedCells) {
  EditorScene s;
  s.Set("T:abcd");
  s.state->SelectOffsets(1, 2);
  s.state->SaveSelection();
  s.state->CaretToStart();
  s.state->MarkSelected(s.state->CellRefAt(3), s.state->CellRefAt(1));
  EXPECT_EQ(s.Selected(), "bc");
  s.state->UnmarkAll();
  EXPECT_EQ(s.Selected(), "");
  s.state->SetSelectionRange(*s.state->savedSelection());
  EXPECT_EQ(s.Selected(), "bc");
  EXPECT_EQ(s.Caret(), "1,0/3,0");
}

TEST_F(CaretTest, ContentChangesKeepTheStoredPositionUntilTheNextMove) {
  EditorScene s;
  s.Set("T:abcdef");
  s.state->CaretToEnd();
  s.state->SetContent(editor_test::BuildBlock("T:ab"));
  EXPECT_EQ(s.Caret(), "6,0");
  EXPECT_EQ(s.state->caretFigure(), nullptr);
  s.state->MoveLeft();  // from a position past the text: nothing there, the last cell's place
  EXPECT_EQ(s.Caret(), "1,0");
}

}  // namespace
