// wm_edge.h — the 3-D edges, arrow glyphs and check marks the window system draws for its own
// parts (scroll bars, buttons).
//
// The look is the classic one: a raised part has a light line at its top and left and dark ones
// at its bottom and right, two pixels deep; a sunken part the other way round. Everything is drawn
// with FillRect of system-colour brushes, one pixel wide, so the pixels are exact and nothing has
// to be created or deleted. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_EDGE_H
#define PLATFORM_WINDOW_SRC_WM_EDGE_H

#include "win32/types.h"

namespace wm_ns {

/// Fills rect (right and bottom outside) with a system colour (COLOR_x).
void Wm_FillSys(HDC dc, const RECT& rect, int color);

/// Kinds of 3-D box.
enum class Edge {
  Raised,   ///< a button at rest: face inside
  Pressed,  ///< a button held down: a one-pixel shadow frame, face inside
  Sunken,   ///< a field (check box): the window colour inside
};
/// Draws the box's edges over rect and fills what they leave with the kind's inside colour.
/// Nothing for an empty rectangle; a box too small for its edges gets what fits.
void Wm_DrawBox(HDC dc, const RECT& rect, Edge kind);

/// Directions of an arrow glyph.
enum class Arrow { Up, Down, Left, Right };
/// A filled triangle pointing the way given, centred in rect, in a system colour; up to four
/// pixels deep, smaller when rect is small, nothing when it has no room.
void Wm_DrawArrow(HDC dc, const RECT& rect, Arrow direction, int color);

/// A check mark (a tick seven pixels wide) centred in rect, in a system colour.
void Wm_DrawCheckMark(HDC dc, const RECT& rect, int color);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_EDGE_H
