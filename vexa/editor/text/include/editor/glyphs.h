// glyphs.h — the drawing-layer elements that show the editor's cells.
//
// A printable character is a text label of that one character; a protected piece a text label of
// the character it stands for (wide text); blanks, no-break spaces and line breaks small line
// figures the user can see; markers small coloured dots. The figures' insets centre them in the
// text height; where a glyph stands and how it is coloured is decided later (line layout, cell
// painting).
#ifndef VEXA_EDITOR_TEXT_EDITOR_GLYPHS_H
#define VEXA_EDITOR_TEXT_EDITOR_GLYPHS_H

#include <cstdint>

#include "ogs/element.h"

class T_EditorState;
struct T_PieceDisplay;

/// A zigzag 7 pixels wide and 2 high (a blank).
Owned<ogs_ns::Element> MakeBlankGlyph(T_EditorState& editor);
/// An N-shaped figure 12 pixels wide (a no-break space).
Owned<ogs_ns::Element> MakeNoBreakSpaceGlyph(T_EditorState& editor);
/// A hooked arrow pointing left (a line break).
Owned<ogs_ns::Element> MakeLineBreakGlyph(T_EditorState& editor);
/// A dot at the bottom centre of a marker box, in the marker's highlight colour.
Owned<ogs_ns::Element> MakeMarkerGlyph(T_EditorState& editor, int32_t id);
/// A text label of the one character.
Owned<ogs_ns::Element> MakeCharacterGlyph(T_EditorState& editor, unsigned char c);
/// The glyph of a character: the blank glyph for 32, the no-break space for 160, else a label.
Owned<ogs_ns::Element> MakeGlyphFor(T_EditorState& editor, unsigned char c);
/// A text label of what a protected piece shows.
Owned<ogs_ns::Element> MakePieceGlyph(T_EditorState& editor, const T_PieceDisplay& shown);
/// The highlight colour number of a marker id: (id modulo 65536) modulo 13.
uint32_t HighlightIndexOf(int32_t id);

#endif  // VEXA_EDITOR_TEXT_EDITOR_GLYPHS_H
