// glyphs.cpp — the glyph makers of the editor's cells.
#include "editor/glyphs.h"

#include "editor/editor_state.h"
#include "editor/protected_text.h"
#include "ogs/shapes.h"

namespace {

// The y values run from 0 to 1, which is the figure height of 2 passed with these points; points
// and height have to be changed together.
constexpr ogs_ns::PointPair kBlank[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 1}, {5, 0}, {6, 1}};
constexpr ogs_ns::PointPair kNoBreakSpace[] = {{0, 0}, {0, 5}, {11, 0}, {11, 5}};
// One unbroken line draws the hook and its arrowhead, so it comes back to (0, 6) to close the
// head.
constexpr ogs_ns::PointPair kLineBreak[] = {{5, 0}, {5, 6}, {0, 6}, {2, 4}, {2, 8}, {0, 6}};

// A line figure in bounds (0, 0, 0, 0), its insets centring a figure of the given height in the
// text height: top (th - h) / 2 + 1, bottom (th - h + 1) / 2 - 1.
Owned<ogs_ns::Element> LineFigure(T_EditorState& editor, const ogs_ns::PointPair* points, int32_t count,
                                  int32_t figureHeight) {
  Owned<ogs_ns::Element> glyph = ogs_ns::MakePolyline(editor.canvas(), points, count);
  if (!glyph) return glyph;
  const int32_t th = editor.textHeight();
  glyph->SetBounds(ogs_ns::MakeRect(0, 0, 0, 0));
  // For a text height of 20 and a figure of 9, the insets are 6 and 5, and 6 + 9 + 5 gives 20
  // again.
  glyph->SetInsets(ogs_ns::MakeRect(3, (th - figureHeight) / 2 + 1, 3, (th - figureHeight + 1) / 2 - 1));
  return glyph;
}

}  // namespace

// The unsigned cast keeps the result within 0 to 12 for negative ids too: -1 becomes 65535, which
// gives 2.
uint32_t HighlightIndexOf(int32_t id) { return (static_cast<uint32_t>(id) & 0xFFFFu) % 13u; }

Owned<ogs_ns::Element> MakeBlankGlyph(T_EditorState& editor) { return LineFigure(editor, kBlank, 7, 2); }
Owned<ogs_ns::Element> MakeNoBreakSpaceGlyph(T_EditorState& editor) { return LineFigure(editor, kNoBreakSpace, 4, 6); }
Owned<ogs_ns::Element> MakeLineBreakGlyph(T_EditorState& editor) { return LineFigure(editor, kLineBreak, 6, 9); }

Owned<ogs_ns::Element> MakeMarkerGlyph(T_EditorState& editor, int32_t id) {
  Owned<ogs_ns::Element> glyph = ogs_ns::MakeEllipse(editor.canvas());
  if (!glyph) return glyph;
  const int32_t th = editor.textHeight(), mbw = editor.markerBoxWidth();
  // Side insets that centre the dot: a box width of 20 gives 6 on each side.
  const int32_t w = (mbw - 8) / 2;
  glyph->SetBounds(ogs_ns::MakeRect(0, 0, mbw - 1, th - 1));
  glyph->SetInsets(ogs_ns::MakeRect(w, th - 8, w, 0));
  ogs_ns::Colour* colour = editor.highlightColour(HighlightIndexOf(id));
  if (colour != nullptr) glyph->SetBackground(colour->Clone());
  return glyph;
}

Owned<ogs_ns::Element> MakeCharacterGlyph(T_EditorState& editor, unsigned char c) {
  const char text[2] = {static_cast<char>(c), '\0'};
  Owned<ogs_ns::Element> glyph = ogs_ns::MakeTextLabel(editor.canvas(), text);
  // The bounds stay empty because the line layout measures and places the glyph later.
  if (glyph) glyph->SetBounds(ogs_ns::MakeRect(0, 0, 0, 0));
  return glyph;
}

Owned<ogs_ns::Element> MakeGlyphFor(T_EditorState& editor, unsigned char c) {
  // Both blanks are drawn as figures; ShowsText in the line layout leaves out the same two codes
  // and must agree with this.
  if (c == 32) return MakeBlankGlyph(editor);
  if (c == 160) return MakeNoBreakSpaceGlyph(editor);
  return MakeCharacterGlyph(editor, c);
}

Owned<ogs_ns::Element> MakePieceGlyph(T_EditorState& editor, const T_PieceDisplay& shown) {
  Owned<ogs_ns::Element> glyph = ogs_ns::MakeTextLabel(editor.canvas(), nullptr);
  if (!glyph) return glyph;
  // The length is passed along, and GlyphExtent reads this wide text back to measure the piece.
  glyph->SetWideText(shown.text.data(), int32_t(shown.text.size()));
  glyph->SetBounds(ogs_ns::MakeRect(0, 0, 0, 0));
  return glyph;
}
