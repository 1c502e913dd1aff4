// layout_test.cpp — the cell builder, line metrics and word wrap, decorations and line stripes,
// and the reuse of glyphs across layouts, in the fixed-width metrics (characters 7 x 13, a blank
// glyph 13 wide, a marker 14).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogs/element_ops.h"
#include "support/editor_test_support.h"

namespace {

using namespace ogs_ns;
using editor_test::EditorScene;
using editor_test::EditorTest;
using Lines = std::vector<std::string>;

class LayoutTest : public EditorTest {};

// The glyph element of every cell, to see which were made again.
std::vector<const Element*> Glyphs(T_EditorState& state) {
  std::vector<const Element*> glyphs;
  for (T_CharCell& cell : state.cells()) glyphs.push_back(cell.object.get() != nullptr ? cell.object->GetElement() : nullptr);
  return glyphs;
}

TEST_F(LayoutTest, LineMetricsFollowTheTextHeight) {
  EditorScene s;
  EXPECT_EQ(s.state->textHeight(), 20);
  EXPECT_EQ(s.state->lineGap(), 4);
  EXPECT_EQ(s.state->linePitch(), 32);
  s.state->SetTextHeight(17);
  EXPECT_EQ(s.state->lineGap(), 6);
  EXPECT_EQ(s.state->linePitch(), 31);
  s.state->SetTextHeight(18);
  EXPECT_EQ(s.state->linePitch(), 30);
  EXPECT_EQ(s.state->font()->GetSize(), 12.0);
  EXPECT_STREQ(s.state->font()->GetName(), "DejaVu Sans");
}

TEST_F(LayoutTest, EmptyTextAndTheFirstLine) {
  EditorScene s;
  s.Set("");
  EXPECT_EQ(s.state->cells().count(), 0u);
  EXPECT_EQ(s.state->height(), 80);
  EXPECT_EQ(s.scene.host.contentHeight, 80);
  s.Set("T:ab");
  // The first line's top is at line pitch + top margin - text height = 16; glyphs stand on its
  // bottom line, 20 below.
  const T_CharCell& a = s.state->cells()[0];
  EXPECT_EQ(a.x, 4);
  EXPECT_EQ(a.y, 16);
  EXPECT_EQ(a.width, 7);
  EXPECT_EQ(a.height, 13);
  const Rect* g = GetElementBounds(a.object.get());
  EXPECT_EQ(g->GetTop(), 16 + 20 - 13);
  EXPECT_EQ(g->GetBottom(), 16 + 20 - 1);
  EXPECT_EQ(s.state->cells()[1].x, 11);
  EXPECT_TRUE(a.object->IsVisible());
}

TEST_F(LayoutTest, CellBuilderBreakClassesAndBlanks) {
  struct Row {
    const char* layout;
    std::string breaks;  // per cell: 'b' breakAfter, '.' none
    std::string blanks;  // per cell: 'x' blank
  };
  const Row rows[] = {
      {"T:f(x)", "...b", "...."},
      {"T:(,N", ".b", ".."},
      {"T:a\xA0" "b", "...", ".x."},
      {"T:a,G0:1,N,T:b", ".bb.", "...."},
      {"T:a,G1:1,T:b,G2:1,N", ".....", "....."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    EditorScene s;
    s.Set(row.layout);
    std::string breaks, blanks;
    for (T_CharCell& cell : s.state->cells()) {
      breaks += cell.breakAfter ? 'b' : '.';
      blanks += cell.blank ? 'x' : '.';
    }
    EXPECT_EQ(breaks, row.breaks);
    EXPECT_EQ(blanks, row.blanks);
  }
  // "a, b" (a comma cannot be written in a layout): comma and blank allow a break.
  EditorScene s;
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  block->Append(parser_sym_ns::NewTextSymbol("a, b", parser_sym_ns::SYM_NO_LIMIT));
  s.state->SetContent(std::move(block));
  std::string breaks, blanks;
  for (T_CharCell& cell : s.state->cells()) {
    breaks += cell.breakAfter ? 'b' : '.';
    blanks += cell.blank ? 'x' : '.';
  }
  EXPECT_EQ(breaks, ".bb.");
  EXPECT_EQ(blanks, "..x.");
}

TEST_F(LayoutTest, HighlightKeysCoverASpanAndItsMarkers) {
  EditorScene s;
  s.Set("T:a,G1:7,T:bc,G0:9,G2:7,T:d");
  std::vector<int> keys;
  for (T_CharCell& cell : s.state->cells()) keys.push_back(cell.highlightKey);
  // A standalone marker inside a span carries its own id; the closing marker the span's.
  EXPECT_EQ(keys, (std::vector<int>{0, 7, 7, 7, 9, 7, 0}));
}

TEST_F(LayoutTest, WrapsAfterTheLastBreakThatFits) {
  struct Row {
    const char* layout;
    int32_t width;
    Lines lines;
  };
  const Row rows[] = {
      // "aaa bb" ends at x 52: width 56 holds it, not "aaa bbb".
      {"T:aaa bbb", 56, {"aaa ", "bbb"}},
      {"T:aaa bbb", 200, {"aaa bbb"}},
      // Five characters end at 39: width 42 holds five.
      {"T:aaaaaaaa", 42, {"aaaaa", "aaa"}},
      // No break opportunity in x(y: cut like a long word.
      {"T:x(yx(y", 42, {"x(yx(", "y"}},
      {"T:ab,N", 200, {"ab|"}},
      {"T:ab,N,N,T:c", 200, {"ab|", "|", "c"}},
      // Width 0: one cell per line.
      {"T:ab", 0, {"a", "b"}},
      // The break cell stays at the end of its line, blank included.
      {"T:ab cd ef", 63, {"ab cd ", "ef"}},
      // A standalone marker allows a break after it.
      {"T:aaa,G0:2,T:bbbb", 63, {"aaa<02>", "bbbb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.layout) + " @" + std::to_string(row.width));
    EditorScene s;
    s.state->SetWidth(row.width);
    s.state->SetContent(editor_test::BuildBlock(row.layout));
    EXPECT_EQ(s.Lines(), row.lines);
  }
}

TEST_F(LayoutTest, ContentHeightCoversTwoPitchesBelowTheLastLine) {
  EditorScene s;
  s.Set("T:ab,N");
  // Two display lines (the second empty): the last line's top at 48, height 48 + 64.
  EXPECT_EQ(s.state->height(), 112);
  EXPECT_EQ(s.scene.host.contentHeight, 112);
  EXPECT_EQ(s.scene.host.contentWidth, 400);
}

TEST_F(LayoutTest, UnchangedRelayoutMakesNoGlyphAndRewrapMeasuresNothing) {
  EditorScene s;
  s.Set("T:Wort und Wort,G1:3,T:x,G2:3,N,P:U2192");
  const std::vector<const Element*> before = Glyphs(*s.state);
  const uint32_t entries = s.scene.canvas->foreground().Count();
  s.state->Relayout();
  EXPECT_EQ(Glyphs(*s.state), before);
  EXPECT_EQ(s.scene.canvas->foreground().Count(), entries);
  // A narrower width rewraps: the same glyphs, measured before, just moved.
  s.state->SetWidth(60);
  EXPECT_EQ(Glyphs(*s.state), before);
  EXPECT_GT(s.Lines().size(), 1u);
}

TEST_F(LayoutTest, DeletingACharacterKeepsEveryOtherGlyphButTheLast) {
  EditorScene s;
  s.Set("T:abcdef");
  const std::vector<const Element*> before = Glyphs(*s.state);
  const ElementEntry* entryOfC = s.state->cells()[2].object.get();
  s.state->SetCaret(s.state->CellRefAt(2));
  s.state->DeleteForward();
  EXPECT_EQ(s.Content(), "T:abdef");
  const std::vector<const Element*> after = Glyphs(*s.state);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[3]);
  EXPECT_EQ(after[3], before[4]);
  // The last character's record was cut by the resize: its glyph was made again, in the record
  // that held the deleted character.
  EXPECT_EQ(s.state->cells()[4].object.get(), entryOfC);
  EXPECT_NE(after[4], before[2]);
  EXPECT_STREQ(after[4]->GetText(), "f");
}

TEST_F(LayoutTest, DecorationsOfSpansAndStandaloneMarkers) {
  EditorScene s;
  s.Set("T:ab,G1:7,T:cd,G2:7,T:ef");
  T_CellVector& records = s.state->decorations();
  EXPECT_EQ(records.count(), 2u * 8u + 10u);
  int used = 0;
  for (T_CharCell& r : records) used += r.code != 0;
  // A number box, one span line, one closing tick.
  EXPECT_EQ(used, 3);
  EXPECT_EQ(records[0].code, T_DecorationBuilder::NUMBER_BOX_KEY_BASE + 7);
  EXPECT_STREQ(records[0].object->GetElement()->GetText(), "7");
  EXPECT_EQ(records[1].code, T_DecorationBuilder::SPAN_LINE_KEY);
  EXPECT_EQ(records[2].code, T_DecorationBuilder::CLOSING_MARK_KEY);
  // The span line runs from the middle of the opening dot to the middle of the closing dot, in
  // the gap above the line: its top at the dot's bottom row (35) less the pitch, plus the gap.
  const Rect* open = GetElementBounds(s.state->cells()[2].object.get());
  const Rect* close = GetElementBounds(s.state->cells()[5].object.get());
  const Rect* line = GetElementBounds(records[1].object.get());
  EXPECT_EQ(line->GetLeft(), (open->GetLeft() + open->GetRight()) / 2);
  EXPECT_EQ(line->GetRight(), (close->GetLeft() + close->GetRight()) / 2);
  EXPECT_EQ(line->GetTop(), 35 - 32 + 4);
  EXPECT_EQ(line->GetHeight(), 2);
  // Without markers every record stays empty.
  EditorScene plain;
  plain.Set("T:abc");
  EXPECT_EQ(plain.state->decorations().count(), 16u);
  for (T_CharCell& r : plain.state->decorations()) EXPECT_EQ(r.object.get(), nullptr);
}

TEST_F(LayoutTest, SpanOverThreeLinesAndNestedOrLonelyMarkers) {
  EditorScene s;
  // Width 42 holds five characters: the span runs over three display lines.
  s.Set("T:a,G1:4,T:bbbbbbbbbb,G2:4", 42);
  ASSERT_EQ(s.Lines().size(), 3u);
  int spanLines = 0, boxes = 0, ticks = 0;
  for (T_CharCell& r : s.state->decorations()) {
    spanLines += r.code == T_DecorationBuilder::SPAN_LINE_KEY;
    boxes += r.code == T_DecorationBuilder::NUMBER_BOX_KEY_BASE + 4;
    ticks += r.code == T_DecorationBuilder::CLOSING_MARK_KEY;
  }
  EXPECT_EQ(spanLines, 3);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(ticks, 1);
  // A nested opening marker gets nothing; the span closes at the first closing marker; a closing
  // marker without its opening one shows nothing.
  EditorScene nested;
  nested.Set("G2:9,T:a,G1:1,T:b,G1:2,T:c,G2:2,G2:1");
  int used = 0;
  for (T_CharCell& r : nested.state->decorations()) used += r.code != 0;
  EXPECT_EQ(used, 3);
  // An opening marker without a closing one: nothing.
  EditorScene open;
  open.Set("T:a,G1:1,T:b");
  for (T_CharCell& r : open.state->decorations()) EXPECT_EQ(r.code, 0);
}

TEST_F(LayoutTest, MovingAMarkerReusesItsDecorations) {
  EditorScene s;
  s.Set("T:ab,G1:7,T:cd,G2:7,T:ef");
  std::vector<const Element*> before;
  for (T_CharCell& r : s.state->decorations()) before.push_back(r.object.get() != nullptr ? r.object->GetElement() : nullptr);
  // Typing a character in front of the span moves everything by one cell.
  s.state->SetCaret(s.state->CellRefAt(0));
  s.state->InsertChar('x');
  std::vector<const Element*> after;
  for (T_CharCell& r : s.state->decorations()) after.push_back(r.object.get() != nullptr ? r.object->GetElement() : nullptr);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);
}

TEST_F(LayoutTest, LineStripesRuleEveryDisplayLine) {
  EditorScene s;
  s.Set("");
  // Height 80: two stripe lines, four records, eight stripes.
  T_CellVector& stripes = s.state->stripes();
  ASSERT_EQ(stripes.count(), 4u);
  auto edges = [](const EntryHolder& e) {
    const Rect* b = GetElementBounds(e.get());
    return std::make_pair(b->GetTop(), b->GetBottom());
  };
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(edges(stripes[0].object), P(16, 35));     // text band of line 0
  EXPECT_EQ(edges(stripes[0].extra), P(-16384, 16));  // gap band, reaching up
  EXPECT_EQ(edges(stripes[1].object), P(15, 15));     // band separator
  EXPECT_EQ(edges(stripes[1].extra), P(4, 4));        // line separator
  EXPECT_EQ(edges(stripes[2].object), P(48, 16384));  // the last text band reaches down
  EXPECT_EQ(edges(stripes[2].extra), P(37, 48));
  EXPECT_EQ(edges(stripes[3].object), P(47, 47));
  EXPECT_EQ(edges(stripes[3].extra), P(36, 36));
  EXPECT_EQ(s.scene.canvas->background().Count(), 8u);
  // A line more: records are kept and every stripe replaced; two records more.
  s.state->SetCaret(s.state->FirstCell());
  s.state->InsertChar(13);
  EXPECT_EQ(stripes.count(), 6u);
  EXPECT_EQ(s.scene.canvas->background().Count(), 12u);
  // A rewrap with the same height builds them all again.
  s.state->SetWidth(100);
  EXPECT_EQ(stripes.count(), 6u);
  EXPECT_EQ(s.scene.canvas->background().Count(), 12u);
}

TEST_F(LayoutTest, RealFontLayout) {
  Headless_SetFixedMetrics(FALSE);
  EditorScene s;
  s.Set("T:Wortlaut und Wohnung,G0:1,N,T:\xDC" "ber,P:U142");
  // Widths are the real glyphs' advances, measured once per character: every W is as wide.
  T_CellVector& cells = s.state->cells();
  EXPECT_EQ(cells[0].width, cells[13].width);  // "W" of Wortlaut and of Wohnung
  EXPECT_NE(cells[0].width, cells[3].width);   // W and t differ
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE w{};
  GetTextExtentPointA(dc, "W", 1, &w);
  DeleteDC(dc);
  EXPECT_EQ(cells[0].width, w.cx);
  EXPECT_EQ(cells[0].height, w.cy);
  // Cells follow each other without gaps.
  for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(cells[i].x, cells[i - 1].x + cells[i - 1].width);
  EXPECT_EQ(s.Lines().size(), 2u);
  // Narrow: "Wortlaut " stays together on the first line.
  s.state->SetWidth(90);
  EXPECT_EQ(s.Lines()[0].rfind("Wortlaut ", 0), 0u);
}

}  // namespace
