// editor_input_test.cpp — the editor in a window driven by scripted keys and pointer moves:
// typing (Windows-1252 bytes, characters without one, control characters, read-only), the
// cursor keys, double clicks, selecting by dragging, hover indicators, and dragging markers and
// line breaks with their pairs repaired; bad input ends in a sound line and a consistent caret.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ogs/cursor.h"
#include "support/gadget_test_support.h"
#include "symstream/sym_block.h"

namespace {

using gadget_test::EditorWindow;
using gadget_test::GadgetTest;

class EditorInputTest : public GadgetTest {};

HCURSOR HandleOf(const Owned<ogs_ns::Cursor>& cursor) {
  const auto* c = dynamic_cast<const ogs_ns::Win32Cursor*>(cursor.get());
  return c != nullptr ? c->handle() : nullptr;
}

// Past the double-click time: the next press is a press of its own.
void Later() { Headless_AdvanceClock(1000); }

std::string Selected(EditorWindow& w) {
  PString text = w.view.GetSelectedText();
  return text.text();
}

// The line is sound and the caret stands where the line has a place.
void ExpectSound(EditorWindow& w) {
  parser_sym_ns::T_SymBlockBase* block = w.view.GetContent();
  ASSERT_NE(block, nullptr);
  const int32_t length = parser_sym_ns::T_SymBlock::TextLength(*block);
  const int32_t caret = w.view.GetCaretOffset();
  EXPECT_GE(caret, 0);
  EXPECT_LE(caret, length);
  for (int32_t i = 0; i < block->Count(); ++i) {
    const parser_sym_ns::T_Symbol* s = block->At(i);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->Type(), parser_sym_ns::SYM_TYPE_TEXT);
  }
  // Every cell names a symbol of the line.
  for (const T_CharCell& cell : w.editor().cells()) EXPECT_LT(cell.symbolIndex, block->Count());
}

// ---------------------------------------------------------------------------------------------
// Typing
// ---------------------------------------------------------------------------------------------

TEST_F(EditorInputTest, TypedCharactersGoInAtTheCaret) {
  struct Row {
    const char* name;
    std::function<void(EditorWindow&)> input;
    std::string after;
  };
  const Row rows[] = {
      {"letters and umlauts as Windows-1252 bytes", [](EditorWindow& w) { w.Type("x\xE4\xDF"); },
       "T:abx\xE4\xDF"},
      {"Shift+Space is a no-break space", [](EditorWindow& w) { w.Chord({VK_SHIFT, VK_SPACE}); }, "T:ab\xA0"},
      {"Space alone is a space", [](EditorWindow& w) { w.Key(VK_SPACE); }, "T:ab "},
      {"Tab is inserted", [](EditorWindow& w) { w.Key(VK_TAB); }, "T:ab\t"},
      {"Enter is a line break", [](EditorWindow& w) { w.Key(VK_RETURN); }, "T:ab,N"},
      {"Escape inserts nothing", [](EditorWindow& w) { w.Key(VK_ESCAPE); }, "T:ab"},
      {"Ctrl+B inserts nothing", [](EditorWindow& w) { w.Chord({VK_CONTROL, 'B'}); }, "T:ab"},
      {"Backspace deletes once", [](EditorWindow& w) { w.Key(VK_BACK); }, "T:a"},
      {"Delete at the end deletes nothing", [](EditorWindow& w) { w.Key(VK_DELETE); }, "T:ab"},
      {"a character without a byte is a protected piece", [](EditorWindow& w) {
         Headless_UniChar(0x142);
         w.Pump();
       },
       "T:ab,P:U142"},
      {"a character beyond the basic plane too", [](EditorWindow& w) {
         Headless_UniChar(0x1F600);
         w.Pump();
       },
       "T:ab,P:U1F600"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditorWindow w;
    w.Set("T:ab");
    w.Focus();
    w.editor().CaretToEnd();
    row.input(w);
    EXPECT_EQ(w.Content(), row.after);
  }
}

TEST_F(EditorInputTest, APieceTypedInTheMiddleKeepsTheTextAround) {
  EditorWindow w;
  w.Set("T:ab");
  w.Focus();
  w.editor().CaretToStart();
  w.Key(VK_RIGHT);
  Headless_UniChar(0x2192);
  w.Pump();
  // A letter typed after a key went up is still typed.
  w.Type("c");
  EXPECT_EQ(w.Content(), "T:a,P:U2192,T:cb");
  EXPECT_EQ(w.view.GetCaretOffset(), 3);  // a, the piece as one character, c
  // A window procedure that does not take such a character beeps once: a read-only editor.
  w.view.SetReadOnly(true);
  const int beeps = Headless_BeepCount();
  Headless_UniChar(0x142);
  w.Pump();
  EXPECT_EQ(Headless_BeepCount(), beeps + 1);
  EXPECT_EQ(w.Content(), "T:a,P:U2192,T:cb");
}

TEST_F(EditorInputTest, ReadOnlyTypesNothingButTheCaretMoves) {
  EditorWindow w;
  w.Set("T:abc");
  w.Focus();
  w.view.SetReadOnly(true);
  w.editor().CaretToStart();
  w.Type("xy");
  w.Key(VK_BACK);
  w.Key(VK_DELETE);
  w.Key(VK_RETURN);
  EXPECT_EQ(w.Content(), "T:abc");
  w.Key(VK_RIGHT);
  w.Key(VK_RIGHT);
  EXPECT_EQ(w.view.GetCaretOffset(), 2);
  w.Chord({VK_SHIFT, VK_LEFT});
  EXPECT_EQ(Selected(w), "b");
  // End puts the caret behind the last cell, which reports that cell's own offset.
  w.Key(VK_END);
  EXPECT_EQ(w.view.GetCaretOffset(), 2);
  EXPECT_EQ(w.Caret().substr(0, 3), "3,0");
}

TEST_F(EditorInputTest, CursorKeysAndPagesLeftToOthers) {
  EditorWindow w;
  w.Set("T:one,N,T:two");
  w.Focus();
  w.editor().CaretToStart();
  w.Key(VK_DOWN);
  EXPECT_EQ(w.Caret(), "0,1");
  w.Key(VK_END);
  EXPECT_EQ(w.Caret(), "3,1");
  w.Key(VK_HOME);
  EXPECT_EQ(w.view.GetCaretOffset(), 0);
  w.Chord({VK_SHIFT, VK_RIGHT});
  w.Chord({VK_SHIFT, VK_RIGHT});
  EXPECT_EQ(Selected(w), "on");
  // Page keys reach the editor's key listeners, which leave them: nothing changes.
  w.Key(VK_NEXT);
  w.Key(VK_PRIOR);
  EXPECT_EQ(Selected(w), "on");
  EXPECT_EQ(w.Content(), "T:one,N,T:two");
}

TEST_F(EditorInputTest, KeyStormsAndEveryKeyLeaveASoundLine) {
  EditorWindow w(200, 120);
  w.Set("T:Hallo ,G1:1,T:Welt,G2:1,N,T:zwei ,G0:3,T:drei," + std::string("P:U2192"));
  w.Focus();
  // A key held down: a storm of repeats, then the release.
  for (int i = 0; i < 300; ++i) Headless_Key(VK_RIGHT, TRUE);
  Headless_Key(VK_RIGHT, FALSE);
  w.Pump();
  ExpectSound(w);
  for (int i = 0; i < 200; ++i) Headless_Key(VK_BACK, TRUE);
  Headless_Key(VK_BACK, FALSE);
  w.Pump();
  ExpectSound(w);
  // Every marker survives the Backspace storm.
  const std::string afterStorm = w.Content();
  EXPECT_NE(afterStorm.find("G1:1"), std::string::npos);
  EXPECT_NE(afterStorm.find("G2:1"), std::string::npos);
  EXPECT_NE(afterStorm.find("G0:3"), std::string::npos);
  // Every key, alone and with Shift, Control and both.
  w.Set("T:Hallo ,G1:1,T:Welt,G2:1,N,T:zwei");
  w.Focus();
  const std::vector<std::vector<int>> modifiers = {{}, {VK_SHIFT}, {VK_CONTROL}, {VK_SHIFT, VK_CONTROL}};
  for (const std::vector<int>& held : modifiers) {
    for (int vk = 1; vk < 255; ++vk) {
      if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON ||
          vk == VK_APPS || vk == VK_F10)
        continue;
      for (int m : held) Headless_Key(m, TRUE);
      Headless_Key(vk, TRUE);
      Headless_Key(vk, FALSE);
      for (int m : held) Headless_Key(m, FALSE);
      w.Pump();
      SCOPED_TRACE("key " + std::to_string(vk));
      ExpectSound(w);
    }
  }
  const std::string after = w.Content();
  EXPECT_NE(after.find("G1:1"), std::string::npos);
  EXPECT_NE(after.find("G2:1"), std::string::npos);
  // The pair is still in order.
  EXPECT_LT(after.find("G1:1"), after.find("G2:1"));
}

// ---------------------------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------------------------

TEST_F(EditorInputTest, DoubleClickSelectsAWordOrALoneDelimiter) {
  EditorWindow w;
  w.Set("T:eins zwei; drei");
  const POINT word = w.CellPoint(6);   // the "w" of zwei
  const POINT comma = w.CellPoint(9);  // the semicolon
  w.Click(word.x, word.y);
  w.Click(word.x, word.y);
  EXPECT_EQ(Selected(w), "zwei");
  Headless_AdvanceClock(2000);
  w.Click(comma.x, comma.y);
  w.Click(comma.x, comma.y);
  EXPECT_EQ(Selected(w), ";");
}

TEST_F(EditorInputTest, ADragSelectsOnlyBeyondFivePixelsSideways) {
  EditorWindow w;
  w.Set("T:abcdefghij,N,T:klmnopqrst");
  const POINT start = w.CellPoint(1, true);
  // Five pixels to the side and a line down: still the caret the press put there.
  Later();
  w.MoveTo(start.x, start.y);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(start.x + 5, start.y + 14);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_EQ(w.view.GetCaretOffset(), 1);
  // Six pixels: selecting starts.
  Later();
  w.MoveTo(start.x, start.y);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(start.x + 6 * 7 + 1, start.y);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_TRUE(w.view.HasSelection());
  EXPECT_EQ(Selected(w), "bcdefg");
  // Shift-click extends the selection to the clicked cell.
  const POINT far = w.CellPoint(14, true);
  Later();
  Headless_Key(VK_SHIFT, TRUE);
  w.Click(far.x, far.y);
  Headless_Key(VK_SHIFT, FALSE);
  w.Pump();
  EXPECT_EQ(Selected(w), "bcdefghij\nklm");
  // The right button during a text drag gives back what the press made: the caret there.
  Later();
  w.MoveTo(start.x, start.y);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(start.x + 30, start.y);
  EXPECT_EQ(Selected(w), "bcde");
  w.Button(HEADLESS_RIGHT, true);
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_EQ(w.view.GetCaretOffset(), 1);
  // Releasing the right button asks for the context menu, which puts the caret under the pointer
  // (nothing is selected).
  w.Button(HEADLESS_RIGHT, false);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_EQ(w.view.GetCaretOffset(), 5);
}

TEST_F(EditorInputTest, APressOutsideTheTextStartsNothing) {
  EditorWindow w;
  w.Set("T:abc");
  w.editor().SelectOffsets(1, 1);
  // Below the last line.
  w.Click(10, 150);
  EXPECT_EQ(Selected(w), "b");
  // Clicks and drags that leave the window.
  const POINT a = w.CellPoint(0);
  w.MoveTo(a.x, a.y);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo(-40, -30);
  w.MoveTo(900, 700);
  w.Button(HEADLESS_LEFT, false);
  ExpectSound(w);
  EXPECT_EQ(w.Content(), "T:abc");
}

TEST_F(EditorInputTest, HoverIndicatorsAppearAndGo) {
  EditorWindow w;
  w.Set("T:ab,G1:1,T:cd,G2:1");
  w.view.SetExtraCursor(w.view.MakeCursor(1));
  ASSERT_NE(HandleOf(w.editor().extraCursor()), nullptr);
  EXPECT_EQ(w.editor().indicatorFigure(), nullptr);
  const POINT text = w.CellPoint(1);
  w.MoveTo(text.x, text.y);
  ASSERT_NE(w.editor().indicatorFigure(), nullptr);
  const ogs_ns::Rect* mark = w.editor().indicatorFigure()->GetElement()->GetBounds();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetWidth(), 1);  // a position mark over text
  EXPECT_EQ(w.view.record().cursor, HandleOf(w.editor().textCursor()));
  // Over a marker: a frame around the cell and the extra cursor.
  const POINT marker = w.CellPoint(2);
  w.MoveTo(marker.x, marker.y);
  ASSERT_NE(w.editor().indicatorFigure(), nullptr);
  EXPECT_GT(w.editor().indicatorFigure()->GetElement()->GetBounds()->GetWidth(), 1);
  EXPECT_EQ(w.view.record().cursor, HandleOf(w.editor().extraCursor()));
  // Off the text: gone, and the pointer cursor again.
  w.MoveTo(150, 180);
  EXPECT_EQ(w.editor().indicatorFigure(), nullptr);
  EXPECT_EQ(w.view.record().cursor, HandleOf(w.editor().pointerCursor()));
  // Read-only: over a marker only the position mark, and the cursor stays as it was.
  w.view.SetReadOnly(true);
  const HCURSOR before = w.view.record().cursor;
  w.MoveTo(marker.x, marker.y);
  ASSERT_NE(w.editor().indicatorFigure(), nullptr);
  EXPECT_EQ(w.editor().indicatorFigure()->GetElement()->GetBounds()->GetWidth(), 1);
  EXPECT_EQ(w.view.record().cursor, before);
  // Leaving the text shows the read-only pointer: the arrow.
  w.MoveTo(150, 180);
  EXPECT_EQ(w.view.record().cursor, LoadCursorA(nullptr, IDC_ARROW));
}

// ---------------------------------------------------------------------------------------------
// Dragging markers and line breaks
// ---------------------------------------------------------------------------------------------

struct DragRow {
  const char* name;
  const char* before;
  uint32_t from;    // the cell pressed
  uint32_t to;      // the cell dropped on (its left part); past the last cell: behind it
  const char* after;
};

void Drag(EditorWindow& w, uint32_t from, uint32_t to) {
  const POINT a = w.CellPoint(from);
  POINT b;
  if (to < w.editor().cells().count()) {
    b = w.CellPoint(to, true);
  } else {
    const T_CharCell& last = *(w.editor().cells().end() - 1);
    b = POINT{last.x + last.width - 1, w.CellPoint(w.editor().cells().count() - 1).y};
  }
  Later();
  w.MoveTo(a.x, a.y);
  w.Button(HEADLESS_LEFT, true);
  w.MoveTo((a.x + b.x) / 2, (a.y + b.y) / 2);
  w.MoveTo(b.x, b.y);
  w.Button(HEADLESS_LEFT, false);
}

TEST_F(EditorInputTest, DraggedMarkersKeepTheirPairsInOrder) {
  const DragRow rows[] = {
      // cells: a b <1> c d </1> e f
      {"an opening marker dropped behind its closing one: an empty span there", "T:ab,G1:1,T:cd,G2:1,T:ef", 2, 7,
       "T:abcde,G1:1,G2:1,T:f"},
      {"a closing marker dropped further on widens the span", "T:ab,G1:1,T:cd,G2:1,T:ef", 5, 7,
       "T:ab,G1:1,T:cde,G2:1,T:f"},
      {"a closing marker dropped in front of its opening one", "T:ab,G1:1,T:cd,G2:1,T:ef", 5, 0,
       "G1:1,G2:1,T:abcdef"},
      // cells: <1> x y </1> <2> c d </2>
      {"an opening marker into another span cuts that one short", "G1:1,T:xy,G2:1,G1:2,T:cd,G2:2", 0, 6,
       "T:xy,G1:2,T:c,G2:2,G1:1,G2:1,T:d"},
      {"a standalone marker moves alone", "G0:4,T:ab,G1:1,T:c,G2:1", 0, 5, "T:ab,G1:1,T:c,G0:4,G2:1"},
      {"a line break moves into the text", "T:ab,N,T:cd", 2, 4, "T:abc,N,T:d"},
  };
  for (const DragRow& row : rows) {
    SCOPED_TRACE(row.name);
    EditorWindow w;
    w.Set(row.before);
    Drag(w, row.from, row.to);
    EXPECT_EQ(w.Content(), row.after);
    ExpectSound(w);
    // The caret stands in front of the moved symbol, shown again.
    EXPECT_NE(w.editor().caretFigure(), nullptr);
  }
}

TEST_F(EditorInputTest, AMarkerDragShowsTheSpanItWouldEnclose) {
  EditorWindow w;
  w.Set("T:ab,G1:1,T:cd,G2:1,T:ef");
  const POINT open = w.CellPoint(2);
  const POINT early = w.CellPoint(1, true);
  const POINT late = w.CellPoint(7, true);
  w.MoveTo(open.x, open.y);
  w.Button(HEADLESS_LEFT, true);
  // In front of where it stood: the cells up to the closing marker are marked.
  w.MoveTo(early.x, early.y);
  int marked = 0;
  for (const T_CharCell& cell : w.editor().cells()) marked += cell.selected ? 1 : 0;
  EXPECT_GE(marked, 4);
  EXPECT_EQ(w.editor().indicatorFigure(), nullptr);
  // Past the closing marker: nothing marked, the drop indicator instead.
  w.MoveTo(late.x, late.y);
  marked = 0;
  for (const T_CharCell& cell : w.editor().cells()) marked += cell.selected ? 1 : 0;
  EXPECT_EQ(marked, 0);
  EXPECT_NE(w.editor().indicatorFigure(), nullptr);
  // Off the text: nothing is shown; a release there leaves the line as it was, caret shown.
  w.MoveTo(150, 180);
  EXPECT_EQ(w.editor().indicatorFigure(), nullptr);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(w.Content(), "T:ab,G1:1,T:cd,G2:1,T:ef");
  EXPECT_NE(w.editor().caretFigure(), nullptr);
  // The pressed marker is shown again.
  EXPECT_TRUE(w.editor().cells()[2].object->IsVisible());
}

TEST_F(EditorInputTest, ACancelledMarkerDragGivesTheSelectionBack) {
  EditorWindow w;
  w.Set("T:ab,G1:1,T:cd,G2:1,T:ef");
  w.view.SetSelection(0, 2);
  EXPECT_EQ(Selected(w), "ab");
  const POINT close = w.CellPoint(5);
  const POINT target = w.CellPoint(7, true);
  w.MoveTo(close.x, close.y);
  w.Button(HEADLESS_LEFT, true);
  EXPECT_FALSE(w.view.HasSelection());  // the press put the caret on the marker
  w.MoveTo(target.x, target.y);
  w.Button(HEADLESS_RIGHT, true);
  w.Button(HEADLESS_RIGHT, false);
  w.Button(HEADLESS_LEFT, false);
  EXPECT_EQ(w.Content(), "T:ab,G1:1,T:cd,G2:1,T:ef");
  EXPECT_EQ(Selected(w), "ab");
  EXPECT_TRUE(w.editor().cells()[5].object->IsVisible());
  for (const T_CharCell& cell : w.editor().cells()) EXPECT_TRUE(cell.selected == (&cell < &w.editor().cells()[2]));
}

TEST_F(EditorInputTest, ReadOnlyPressesOnMarkersStartNoDrag) {
  EditorWindow w;
  w.Set("T:ab,G1:1,T:cd,G2:1,N,T:ef");
  w.view.SetReadOnly(true);
  Drag(w, 2, 7);
  Drag(w, 6, 1);
  EXPECT_EQ(w.Content(), "T:ab,G1:1,T:cd,G2:1,N,T:ef");
  // The press still moved the caret there (markers take no character offset).
  EXPECT_EQ(w.view.GetCaretOffset(), 4);
  // Text is still selected by dragging.
  Drag(w, 0, 2);
  EXPECT_EQ(Selected(w), "ab");
}

}  // namespace
