// wm_edge.cpp — 3-D boxes, arrow glyphs and check marks drawn with system-colour brushes.
//
// Every line is a one-pixel FillRect: the pixels are the same on every back end and in every
// metrics mode, which the layout tests rely on.
#include "wm_edge.h"

#include <algorithm>

#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

HBRUSH SysBrush(int color) { return reinterpret_cast<HBRUSH>(uintptr_t(color + 1)); }

void Fill(HDC dc, int left, int top, int right, int bottom, int color) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, SysBrush(color));
}

// One ring of a box: topLeft along the top row and left column (without the far corners),
// bottomRight along the bottom row and right column.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
  Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

}  // namespace

void Wm_FillSys(HDC dc, const RECT& rect, int color) { FillRect(dc, &rect, SysBrush(color)); }

void Wm_DrawBox(HDC dc, const RECT& rect, Edge kind) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  switch (kind) {
    case Edge::Raised:
      Wm_FillSys(dc, rect, COLOR_BTNFACE);
      Ring(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
      Ring(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
      return;
    case Edge::Pressed:
      Wm_FillSys(dc, rect, COLOR_BTNFACE);
      Ring(dc, rect, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
      return;
    case Edge::Sunken:
      Wm_FillSys(dc, rect, COLOR_WINDOW);
      Ring(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      Ring(dc, inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
      return;
  }
}

void Wm_DrawArrow(HDC dc, const RECT& rect, Arrow direction, int color) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const int depth = std::min(4, (std::min(width, height) - 3) / 2);
  if (depth < 1) return;
  const bool vertical = direction == Arrow::Up || direction == Arrow::Down;
  // The glyph's centre line across, and the row (column) where its point lies.
  const int across = vertical ? rect.left + (width - 1) / 2 : rect.top + (height - 1) / 2;
  const int start = vertical ? rect.top + (height - depth) / 2 : rect.left + (width - depth) / 2;
  for (int i = 0; i < depth; ++i) {
    // Row i from the point is 2i + 1 pixels wide.
    const bool pointFirst = direction == Arrow::Up || direction == Arrow::Left;
    const int at = pointFirst ? start + i : start + depth - 1 - i;
    if (vertical) {
      Fill(dc, across - i, at, across + i + 1, at + 1, color);
    } else {
      Fill(dc, at, across - i, at + 1, across + i + 1, color);
    }
  }
}

void Wm_DrawCheckMark(HDC dc, const RECT& rect, int color) {
  // The top of each of the seven three-pixel columns: down for three, then up to the corner.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  const int x0 = rect.left + (rect.right - rect.left - 7) / 2;
  const int y0 = rect.top + (rect.bottom - rect.top - 7) / 2;
  for (int x = 0; x < 7; ++x) Fill(dc, x0 + x, y0 + kTop[x], x0 + x + 1, y0 + kTop[x] + 3, color);
}

}  // namespace wm_ns
