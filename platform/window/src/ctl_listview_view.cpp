// ctl_listview_view.cpp — where a list view's items lie, how it scrolls, and how it paints.
//
// Report view: rows of a fixed height under the header, scrolled by whole rows vertically and by
// pixels horizontally (the header moves with the columns). The other views: a grid of equal
// cells that flows either left to right (icon and small-icon views, LVS_ALIGNTOP) or top to
// bottom (list view, LVS_ALIGNLEFT), scrolled by pixels across the direction of flow. Painting
// walks only the rows or grid lines that meet the paint rectangle, and scrolling carries the
// pixels already shown, so a long list costs what is visible, not what it holds.
#include "ctl_listview.h"

#include <algorithm>
#include <optional>

#include "font_dc.h"
#include "win32/imagelist.h"

namespace wm_ns {

namespace {

constexpr int kLabelIndent = 2;  // pixels between a label's edge and its text
constexpr int kHeaderTextMargin = 6;  // the header's pixels between an item's edge and its text
constexpr int kIconSize = 32;    // the icon view's icon place without a normal image list
constexpr int kSmallSize = 16;   // the small-icon and list views' icon place without a small list

// FillRect accepts a system colour's index plus one in place of a brush. It is not an object of
// ours, so it is not deleted.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(uintptr_t(index + 1)); }

// The brush is made and deleted within the call, so callers have no GDI object to look after.
void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// Right and bottom edges lie outside a rectangle, so two that only touch, such as 0-10 and 10-20,
// do not meet.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int TextWidth(HDC dc, const std::string& s) {
  SIZE sz{0, 0};
  GetTextExtentPointA(dc, s.c_str(), int(s.size()), &sz);
  return sz.cx;
}

}  // namespace

// When the metrics cannot be read the former sizes stay. The minimum of 1 keeps the row height
// above 0, which other methods divide by.
void ListView::MeasureFont() {
  FontDC dc(hwnd, font);
  TEXTMETRICA tm{};
  if (dc.Metrics(tm)) {
    fontHeight = std::max(1, int(tm.tmHeight));
    charWidth = std::max(1, int(tm.tmAveCharWidth));
  }
}

// A missing list, or one that gives no size, counts as 0 by 0, so callers can add its width
// without asking first.
SIZE ListView::ImageSize(WPARAM which) const {
  SIZE s{0, 0};
  if (which < 3 && images[which] != nullptr) {
    int cx = 0, cy = 0;
    if (ImageList_GetIconSize(images[which], &cx, &cy)) s = SIZE{cx, cy};
  }
  return s;
}

// All rows share the height of the tallest of three: the text with 2 pixels to spare, the small
// image and the state image.
int ListView::RowHeight() const {
  return std::max({fontHeight + 2, int(ImageSize(LVSIL_SMALL).cy), int(ImageSize(LVSIL_STATE).cy)});
}

int ListView::TotalWidth() const {
  int w = 0;
  for (const LvColumn& c : columns) w += c.width;
  return w;
}

// Counts rows that are shown whole: 200 pixels with a header of 20 and rows of 15 give 12. The
// answer depends on headerHeight, so Layout must set that first.
int ListView::FullRows() const {
  const int h = Client().bottom - headerHeight;
  return std::max(0, h / RowHeight());
}

// Scrolling stops when the last page is full: 100 rows with 12 shown stop at 88. If not even one
// row fits, one is assumed, so the last row can still be brought to the top.
int ListView::MaxTop() const { return std::max(0, Count() - std::max(1, FullRows())); }

bool ListView::ColumnFlow() const {
  return View() == LVS_LIST || (View() != LVS_REPORT && (Style() & LVS_ALIGNLEFT) != 0);
}

SIZE ListView::Cell() const {
  if (View() == LVS_ICON) {
    SIZE icon = ImageSize(LVSIL_NORMAL);
    const int iconH = images[LVSIL_NORMAL] != nullptr ? int(icon.cy) : kIconSize;
    // Margin, icon, gap, label and margin: a 32-pixel icon and a 13-pixel font give 2 + 32 + 2 +
    // 15 + 2 = 53.
    return SIZE{kIconCellWidth, 2 + iconH + 2 + fontHeight + 2 + 2};
  }
  // A program can set listWidth to 0; the minimum of 1 keeps divisions by the cell's width
  // defined.
  return SIZE{std::max(1, listWidth), RowHeight()};
}

// Counts the whole cells across the direction of flow, at least one even in a tiny window, since
// other methods divide by it. It follows the client size, so an item can change its line when the
// window is resized or a scroll bar appears.
int ListView::PerLine() const {
  const RECT c = Client();
  const SIZE cell = Cell();
  return ColumnFlow() ? std::max(1, int(c.bottom) / int(cell.cy))
                      : std::max(1, int(c.right) / int(cell.cx));
}

int ListView::Extent() const {
  // Rounded up, so a last line that is not full counts too: 10 items at 4 per line make 3 lines.
  const int lines = (Count() + PerLine() - 1) / PerLine();
  const SIZE cell = Cell();
  return lines * (ColumnFlow() ? cell.cx : cell.cy);
}

int ListView::ClientAlong() const {
  const RECT c = Client();
  return ColumnFlow() ? c.right : c.bottom;
}

POINT ListView::CellOrigin(int i) const {
  const int per = PerLine();
  const int line = i / per;
  const int k = i % per;
  const SIZE cell = Cell();
  if (ColumnFlow()) return POINT{line * cell.cx - offset, k * cell.cy};
  return POINT{k * cell.cx, line * cell.cy - offset};
}

// Also works for rows out of view: with a header of 20, top 5 and rows of 15, row 7 lies at 50 and
// row 4 at 5, behind the header. A column past the last one has width 0.
RECT ListView::CellRect(int i, int c) const {
  int x = -scrollX;
  for (int k = 0; k < c && k < int(columns.size()); ++k) x += columns[size_t(k)].width;
  const int w = c < int(columns.size()) ? columns[size_t(c)].width : 0;
  const int y = headerHeight + (i - top) * RowHeight();
  return Rect(x, y, x + w, y + RowHeight());
}

// Measures the text of each item in this column, so the cost grows with the list.
int ListView::FitWidth(int c, bool heading) const {
  if (c < 0 || c >= int(columns.size())) return 0;
  FontDC dc(hwnd, font);
  // Without a context nothing can be measured, and the column keeps the width it has.
  if (dc.get() == nullptr) return columns[size_t(c)].width;
  const bool subImages = (exStyle & LVS_EX_SUBITEMIMAGES) != 0 && images[LVSIL_SMALL] != nullptr;
  // Column 0 always keeps the room of the state and small images in front of its label.
  const int smallWidth = images[LVSIL_SMALL] != nullptr ? int(ImageSize(LVSIL_SMALL).cx) : 0;
  const int lead = c == 0 ? int(ImageSize(LVSIL_STATE).cx) + smallWidth : 0;
  int width = 0;
  for (const LvItem& it : items) {
    if (size_t(c) >= it.cells.size()) continue;
    const LvCell& cell = it.cells[size_t(c)];
    const int image = c != 0 && subImages && cell.image >= 0 ? smallWidth : 0;
    // A 40-pixel text beside a 16-pixel image needs 40 + 16 + 4 = 60 pixels with both indents.
    width = std::max(width, lead + image + TextWidth(dc.get(), cell.text) + 2 * kLabelIndent);
  }
  // Headings have wider margins than cells: a 40-pixel text needs 52 pixels as a heading but 44 as
  // a plain cell.
  if (heading) width = std::max(width, TextWidth(dc.get(), columns[size_t(c)].text) + 2 * kHeaderTextMargin);
  return width;
}

// i must be valid. Painting, hit testing and LVM_GETITEMRECT share these rectangles, so what is
// drawn and what is hit agree. The report label fills its column and needs no measuring; the other
// views fit the label to its text.
LvParts ListView::PartsOf(int i, HDC dc) const {
  LvParts p;
  const SIZE st = ImageSize(LVSIL_STATE);
  const std::string& text = items[size_t(i)].cells[0].text;
  // The window's context is taken only when a label is measured without one given.
  std::optional<FontDC> own;
  auto measure = [&]() {
    if (dc == nullptr) {
      // own lasts to the end of PartsOf, so dc can go on pointing at its context. When there is
      // none the text counts as 0 pixels wide.
      own.emplace(hwnd, font, DcSource::WindowOnly);
      if (own->get() == nullptr) return 0;
      dc = own->get();
    }
    return TextWidth(dc, text);
  };
  if (View() == LVS_REPORT) {
    const RECT cell = CellRect(i, 0);
    const int h = cell.bottom - cell.top;
    int x = cell.left;
    p.state = Rect(x, cell.top, x + st.cx, cell.bottom);
    x += st.cx;
    const int sw = images[LVSIL_SMALL] != nullptr ? int(ImageSize(LVSIL_SMALL).cx) : 0;
    p.icon = Rect(x, cell.top, x + sw, cell.top + h);
    x += sw;
    // The images can be wider than the column. The label then becomes an empty rectangle at the
    // column's right edge instead of one whose left lies beyond its right.
    p.label = Rect(std::min(x, int(cell.right)), cell.top, cell.right, cell.bottom);
    p.bounds = Rect(-scrollX, cell.top, TotalWidth() - scrollX, cell.bottom);
  } else if (View() == LVS_ICON) {
    const POINT o = CellOrigin(i);
    const SIZE cell = Cell();
    const SIZE ic = images[LVSIL_NORMAL] != nullptr ? ImageSize(LVSIL_NORMAL) : SIZE{kIconSize, kIconSize};
    const int ix = o.x + (cell.cx - ic.cx) / 2;
    const int iy = o.y + 2;
    p.icon = Rect(ix, iy, ix + ic.cx, iy + ic.cy);
    // The state image stands to the left of the icon, with their lower edges level.
    p.state = Rect(ix - st.cx, iy + ic.cy - st.cy, ix, iy + ic.cy);
    // As wide as the text with its indents, but not wider than the cell, and then centred: a
    // 40-pixel text in a cell of 80 gives a label of 44 that starts 18 pixels in.
    const int tw = std::min(measure() + 2 * kLabelIndent, int(cell.cx));
    const int lx = o.x + (cell.cx - tw) / 2;
    const int ly = iy + ic.cy + 2;
    p.label = Rect(lx, ly, lx + tw, ly + fontHeight + 2);
    p.bounds = Rect(o.x, o.y, o.x + cell.cx, o.y + cell.cy);
  } else {
    const POINT o = CellOrigin(i);
    const SIZE cell = Cell();
    int x = o.x;
    p.state = Rect(x, o.y, x + st.cx, o.y + cell.cy);
    x += st.cx;
    // Without a small image list these views still keep an icon's place free, where the report
    // view gives it no width.
    const int sw = images[LVSIL_SMALL] != nullptr ? int(ImageSize(LVSIL_SMALL).cx) : kSmallSize;
    p.icon = Rect(x, o.y, x + sw, o.y + cell.cy);
    x += sw;
    const int right = o.x + cell.cx;
    const int lx = std::min(x, right);
    p.label = Rect(lx, o.y, std::min(right, lx + measure() + 2 * kLabelIndent), o.y + cell.cy);
    p.bounds = Rect(o.x, o.y, right, o.y + cell.cy);
  }
  return p;
}

// A point outside the client area gets flags for the sides it lies beyond, two of them at a
// corner, and no item. Inside, arithmetic finds the one item that can be there, and its parts
// decide whether it was really hit.
int ListView::HitTest(LVHITTESTINFO* info, bool subItems) const {
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  const RECT c = Client();
  const POINT pt = info->pt;
  if (pt.x < 0) info->flags |= LVHT_TOLEFT;
  if (pt.x >= c.right) info->flags |= LVHT_TORIGHT;
  if (pt.y < 0) info->flags |= LVHT_ABOVE;
  if (pt.y >= c.bottom) info->flags |= LVHT_BELOW;
  if (info->flags != 0) return -1;
  int i = -1;
  if (Report()) {
    // A point in the header leaves i at -1. A row cut off at the bottom can be hit like a whole
    // one.
    if (pt.y >= headerHeight) i = top + (pt.y - headerHeight) / RowHeight();
  } else {
    const SIZE cell = Cell();
    const int per = PerLine();
    int line, k;
    if (ColumnFlow()) {
      line = (pt.x + offset) / cell.cx;
      k = pt.y / cell.cy;
    } else {
      line = (pt.y + offset) / cell.cy;
      k = pt.x / cell.cx;
    }
    // The strip behind the last whole cell of a line belongs to no item. With 4 per line, k = 4
    // would otherwise name the first item of the next line.
    if (k < per) i = line * per + k;
  }
  if (!Valid(i)) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  const LvParts p = PartsOf(i, nullptr);
  UINT part = 0;
  // The parts are tried in this order, so the earlier one wins where two overlap.
  if (PtInRect(&p.state, pt) && images[LVSIL_STATE] != nullptr) {
    part = LVHT_ONITEMSTATEICON;
  } else if (PtInRect(&p.icon, pt)) {
    part = LVHT_ONITEMICON;
  } else if (PtInRect(&p.label, pt)) {
    part = LVHT_ONITEMLABEL;
  }
  if (part == 0 && Report() && PtInRect(&p.bounds, pt)) {
    // The other columns: an item with full-row selection, a sub-item to a sub-item hit test.
    int col = 0;
    for (int k = 0; k < int(columns.size()); ++k) {
      RECT r = CellRect(i, k);
      if (pt.x >= r.left && pt.x < r.right) col = k;
    }
    // Without either of these, a point outside the first column's parts leaves part at 0 and
    // counts as nowhere.
    if (subItems || (exStyle & LVS_EX_FULLROWSELECT) != 0) {
      part = LVHT_ONITEMLABEL;
      if (subItems) info->iSubItem = col;
    }
  }
  if (part == 0) {
    info->flags = LVHT_NOWHERE;
    info->iSubItem = 0;
    return -1;
  }
  info->flags = part;
  info->iItem = i;
  return i;
}

// An arrow step that leaves the list is no move and gives -1. Page steps stop at the first or last
// item and give -1 only when already there. In a list with items, an invalid i leads to item 0
// whatever the key.
int ListView::Neighbour(int i, int vk) const {
  if (Count() == 0) return -1;
  if (!Valid(i)) return 0;
  auto stay = [&](int t) { return Valid(t) ? t : -1; };
  const int last = Count() - 1;
  if (Report()) {
    // One row less than a page, so that a row of the old page stays in view: 12 whole rows give
    // steps of 11.
    const int page = std::max(1, FullRows() - 1);
    switch (vk) {
      case VK_UP: return stay(i - 1);
      case VK_DOWN: return stay(i + 1);
      case VK_PRIOR: return i == 0 ? -1 : std::max(0, i - page);
      case VK_NEXT: return i == last ? -1 : std::min(last, i + page);
      case VK_HOME: return 0;
      case VK_END: return last;
      default: return -1;
    }
  }
  const int per = PerLine();
  const bool cf = ColumnFlow();
  switch (vk) {
    // Items next to each other in a line differ by 1, in neighbouring lines by PerLine(). With 4
    // per line flowing downwards, the item right of 2 is 6.
    case VK_UP: return stay(cf ? i - 1 : i - per);
    case VK_DOWN: return stay(cf ? i + 1 : i + per);
    case VK_LEFT: return stay(cf ? i - per : i - 1);
    case VK_RIGHT: return stay(cf ? i + per : i + 1);
    case VK_PRIOR: return i == 0 ? -1 : std::max(0, i - per);
    case VK_NEXT: return i == last ? -1 : std::min(last, i + per);
    case VK_HOME: return 0;
    case VK_END: return last;
    default: return -1;
  }
}

// --- layout and scrolling ------------------------------------------------------------------

void ListView::Layout() {
  // Setting a scroll bar can resize the client area and lead back here. The inner call returns at
  // once, and the loop below picks up the new size itself.
  if (inBars || !alive) return;
  inBars = true;
  const bool showHeader = Report() && (Style() & LVS_NOCOLUMNHEADER) == 0 && header != nullptr;
  // Showing or hiding a bar changes the client area, which may call for the other bar: a few
  // rounds settle it.
  for (int round = 0; round < 3; ++round) {
    const RECT before = Client();
    headerHeight = 0;
    if (showHeader) {
      RECT area = before;
      WINDOWPOS wp{};
      HDLAYOUT hl{&area, &wp};
      SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&hl));
      // The header answers HDM_LAYOUT with the place it wants. Its height has to be known before
      // FullRows and MaxTop are used below.
      headerHeight = wp.cy;
    }
    SCROLLINFO v{};
    v.cbSize = sizeof(v);
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SCROLLINFO h = v;
    if (Report()) {
      // After deletions or in a taller window top can lie beyond the last full page, so it is
      // brought back before the bar gets it.
      top = std::clamp(top, 0, MaxTop());
      // The range includes its end, so 100 rows run from 0 to 99. With a page of 12 the bar stops
      // at 99 - 12 + 1 = 88, the same place as MaxTop.
      v.nMax = std::max(0, Count() - 1);
      v.nPage = UINT(std::max(1, FullRows()));
      v.nPos = top;
      const int total = TotalWidth();
      scrollX = std::clamp(scrollX, 0, std::max(0, total - int(before.right)));
      h.nMax = std::max(0, total - 1);
      h.nPage = UINT(std::max(1, int(before.right)));
      h.nPos = scrollX;
    } else {
      offset = std::clamp(offset, 0, std::max(0, Extent() - ClientAlong()));
      // Only the bar along the flow gets a range; the other keeps 0 to 0 and has nothing to
      // scroll.
      SCROLLINFO& along = ColumnFlow() ? h : v;
      along.nMax = std::max(0, Extent() - 1);
      along.nPage = UINT(std::max(1, ClientAlong()));
      along.nPos = offset;
    }
    SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
    // The call can run code that destroys the window, after which hwnd must not be used again.
    if (!alive) break;
    SetScrollInfo(hwnd, SB_HORZ, &h, TRUE);
    if (!alive) break;
    const RECT after = Client();
    // The client area did not change, so the sizes worked out in this round still hold.
    if (after.right == before.right && after.bottom == before.bottom) break;
  }
  if (alive && header != nullptr) {
    if (showHeader) {
      const RECT c = Client();
      // Moved left by scrollX and widened by as much, the header follows the columns and still
      // reaches the right edge: scrollX 30 in a client 200 wide gives x -30 and width 230.
      SetWindowPos(header, nullptr, -scrollX, 0, c.right + scrollX, headerHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (IsWindowVisible(header)) {
      ShowWindow(header, SW_HIDE);
    }
  }
  // Reached after each break as well. Left set, the flag would turn every later Layout into a
  // no-op.
  inBars = false;
}

void ListView::SetTop(int t) {
  t = std::clamp(t, 0, MaxTop());
  if (t == top) return;
  // Positive values move the picture down: going from row 5 back to row 3 with rows of 15 gives
  // 30.
  const int dy = (top - t) * RowHeight();
  top = t;
  const RECT c = Client();
  RECT rows = Rect(0, headerHeight, c.right, c.bottom);
  // A jump as large as the view leaves no pixels worth carrying, and a hidden window or one with
  // redraw off has none to rely on; then the rows are invalidated instead.
  if (redraw && IsWindowVisible(hwnd) && std::abs(dy) < rows.bottom - rows.top) {
    // The rows still shown keep their pixels; only the rows that come into view are painted.
    ScrollWindowEx(hwnd, 0, dy, &rows, &rows, nullptr, nullptr, SW_INVALIDATE);
  } else {
    InvalidateRect(hwnd, &rows, FALSE);
  }
  // Brings the scroll bar to the new position.
  Layout();
}

// Repaints the whole client area rather than carrying pixels; Layout then moves the header along
// with the columns.
void ListView::SetScrollX(int x) {
  x = std::clamp(x, 0, std::max(0, TotalWidth() - int(Client().right)));
  if (x == scrollX) return;
  scrollX = x;
  InvalidateAll();
  Layout();
}

void ListView::SetOffset(int o) {
  o = std::clamp(o, 0, std::max(0, Extent() - ClientAlong()));
  if (o == offset) return;
  const int d = offset - o;
  offset = o;
  if (redraw && IsWindowVisible(hwnd) && std::abs(d) < ClientAlong()) {
    // The picture moves along the flow only: sideways for columns of cells, up or down for rows of
    // them.
    ScrollWindowEx(hwnd, ColumnFlow() ? d : 0, ColumnFlow() ? 0 : d, nullptr, nullptr, nullptr,
                   nullptr, SW_INVALIDATE);
  } else {
    InvalidateAll();
  }
  Layout();
}

// Turns a scroll request into a target in the bar's own unit, which is rows for the report's
// vertical bar and pixels otherwise. The target may lie outside the range, because SetTop,
// SetScrollX and SetOffset clamp it.
void ListView::Scroll(int bar, WORD code) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  const bool haveInfo = GetScrollInfo(hwnd, bar, &si) != FALSE;
  int pos, line, page;
  if (Report() && bar == SB_VERT) {
    pos = top;
    line = 1;
    page = std::max(1, FullRows());
  } else if (Report()) {
    pos = scrollX;
    line = charWidth;
    page = std::max(1, int(Client().right));
  } else {
    // The bar across the flow has nothing to scroll in these views.
    if ((bar == SB_HORZ) != ColumnFlow()) return;
    pos = offset;
    const SIZE cell = Cell();
    line = ColumnFlow() ? cell.cx : cell.cy;
    page = std::max(1, ClientAlong());
  }
  int to = pos;
  switch (code) {
    case SB_LINEUP: to = pos - line; break;
    case SB_LINEDOWN: to = pos + line; break;
    case SB_PAGEUP: to = pos - page; break;
    case SB_PAGEDOWN: to = pos + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (!haveInfo) return;
      // The thumb's place comes from SCROLLINFO because it holds 32 bits there, while the scroll
      // message itself carries only 16.
      to = si.nTrackPos;
      break;
    case SB_TOP: to = 0; break;
    // A target beyond the end, which the setter brings back to the last position.
    case SB_BOTTOM: to = INT32_MAX / 2; break;
    default: return;  // SB_ENDSCROLL
  }
  if (Report() && bar == SB_VERT) {
    SetTop(to);
  } else if (Report()) {
    SetScrollX(to);
  } else {
    SetOffset(to);
  }
}

void ListView::WheelScroll(int lines) {
  if (Report()) {
    SetTop(top + lines);
  } else {
    const SIZE cell = Cell();
    // Whole lines of cells become pixels: 3 lines with columns 100 wide move the view by 300.
    SetOffset(offset + lines * int(ColumnFlow() ? cell.cx : cell.cy));
  }
}

// Scrolls no further than needed: an item before the view becomes the first one shown, an item
// behind it the last. The answer tells whether i is valid, not whether anything moved.
bool ListView::EnsureVisible(int i, bool partialOk) {
  if (!Valid(i)) return false;
  if (Report()) {
    const int rows = std::max(1, FullRows());
    if (i < top) {
      SetTop(i);
    } else if (i >= top + rows) {
      // The row after the whole ones shows in part when pixels are left over: a header of 20 and
      // 12 rows of 15 end at 200, so a client of 205 shows 5 pixels of it.
      const bool partlyShown = i == top + rows && headerHeight + rows * RowHeight() < Client().bottom;
      // With 12 whole rows, bringing row 20 in at the bottom sets top to 9.
      if (!(partialOk && partlyShown)) SetTop(i - rows + 1);
    }
    return true;
  }
  const POINT o = CellOrigin(i);
  const SIZE cell = Cell();
  // CellOrigin has already taken the offset off. Adding it back gives the place in the whole list,
  // to compare with the shown stretch from offset to offset + along.
  const int start = (ColumnFlow() ? o.x : o.y) + offset;
  const int size = ColumnFlow() ? cell.cx : cell.cy;
  const int along = ClientAlong();
  if (start < offset) {
    SetOffset(start);
  } else if (start + size > offset + along) {
    if (!(partialOk && start < offset + along)) SetOffset(start + size - along);
  }
  return true;
}

void ListView::InvalidateItem(int i) {
  if (!Valid(i)) return;
  RECT r;
  if (Report()) {
    const RECT c = Client();
    r = CellRect(i, 0);
    // The full client width is taken, so the sub-items and a full-row highlight are redrawn
    // together with the label.
    r.left = 0;
    r.right = c.right;
    if (r.bottom <= headerHeight || r.top >= c.bottom) return;
    r.top = std::max(int(r.top), headerHeight);
  } else {
    r = PartsOf(i, nullptr).bounds;
  }
  InvalidateRect(hwnd, &r, FALSE);
}

// For changes that shift what follows item i. In the report view the rows above i keep their
// pixels; the other views are redrawn whole.
void ListView::InvalidateFrom(int i) {
  if (!Report()) {
    InvalidateAll();
    return;
  }
  const RECT c = Client();
  // An i above the view starts at the first row shown, as the rows in view have shifted too. With
  // a header of 20, top 5 and rows of 15, item 7 starts at 50.
  const int y = std::max(headerHeight, headerHeight + (std::max(i, top) - top) * RowHeight());
  if (y >= c.bottom) return;
  RECT r = Rect(0, y, c.right, c.bottom);
  InvalidateRect(hwnd, &r, FALSE);
}

// No background erase is asked for, since Paint fills the update rectangle itself.
void ListView::InvalidateAll() { InvalidateRect(hwnd, nullptr, FALSE); }

// --- painting --------------------------------------------------------------------------------

namespace {

UINT Align(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// The number of the state image sits in bits 12 to 15 and counts from 1: 0x2000 gives image 1 of
// the list, and 0 gives -1, which Image does not draw.
int StateImage(const LvItem& it) { return int((it.state & LVIS_STATEIMAGEMASK) >> 12) - 1; }

// One WM_PAINT's drawing: the device context, the update rectangle and what holds for every item
// (colours, styles), with the steps the views draw their items with. It reads the control's
// state only.
class Painter {
 public:
  // The view is held by reference and its items are read as the drawing goes on, so neither may
  // change while a Painter is at work.
  Painter(const ListView& lv, HDC dc, const RECT& update, const RECT& client)
      : lv_(lv),
        dc_(dc),
        update_(update),
        client_(client),
        showAlways_((lv.Style() & LVS_SHOWSELALWAYS) != 0),
        fullRow_((lv.exStyle & LVS_EX_FULLROWSELECT) != 0),
        normalText_(IsWindowEnabled(lv.hwnd) != FALSE ? lv.textColor : GetSysColor(COLOR_GRAYTEXT)) {}

  /// Draws the report view's rows in the update rectangle and its grid lines; answers the rows
  /// drawn.
  int Report() const;
  /// Draws the items of the icon, small-icon and list views in the update rectangle; answers the
  /// items drawn.
  int Flow() const;

 private:
  void Image(WPARAM which, int index, const RECT& place) const {
    // Callers pass an image number as it is stored; a negative one or a missing list simply draws
    // nothing.
    if (index < 0 || lv_.images[which] == nullptr) return;
    const SIZE s = lv_.ImageSize(which);
    // Centred from top to bottom, at the left edge of its place: a 16-pixel image in a 20-pixel
    // row starts 2 pixels down.
    const int y = place.top + (place.bottom - place.top - s.cy) / 2;
    ImageList_Draw(lv_.images[which], index, dc_, place.left, y, ILD_TRANSPARENT);
  }
  void Text(const std::string& s, RECT r, UINT align, COLORREF color) const {
    r.left += kLabelIndent;
    r.right -= kLabelIndent;
    // Nothing is drawn where the two indents use up the width, as in a very narrow column.
    if (r.right <= r.left) return;
    SetTextColor(dc_, color);
    DrawTextA(dc_, s.c_str(), int(s.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
  }
  // The colours of a selected item: the highlight while the control has the focus, the face
  // colour without it (only with LVS_SHOWSELALWAYS), nothing otherwise.
  bool Selection(const LvItem& it, COLORREF* back, COLORREF* fore) const {
    if ((it.state & LVIS_SELECTED) == 0 || !(lv_.focused || showAlways_)) return false;
    *back = GetSysColor(lv_.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    *fore = GetSysColor(lv_.focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    return true;
  }
  // The label's background where it is not highlighted.
  void LabelBack(const RECT& label) const {
    // When the colour equals the control's background there is nothing to do, as Paint has already
    // filled that.
    if (lv_.textBkColor != CLR_NONE && lv_.textBkColor != lv_.bkColor) Fill(dc_, label, lv_.textBkColor);
  }
  void ReportRow(int i, const RECT& row) const;
  void GridLines() const;
  void FlowItem(int i, const LvParts& p, bool iconView) const;

  const ListView& lv_;
  HDC dc_;
  RECT update_;
  RECT client_;
  bool showAlways_;
  bool fullRow_;
  COLORREF normalText_;
};

int Painter::Report() const {
  const int rowH = lv_.RowHeight();
  // Rows above the update rectangle are skipped by arithmetic: an update from 50 with a header of
  // 20 and rows of 15 starts 2 rows below top. An update that begins in the header starts at top
  // itself.
  const int first = lv_.top + std::max(0, int(update_.top) - lv_.headerHeight) / rowH;
  int painted = 0;
  for (int i = first; i < lv_.Count(); ++i) {
    const RECT row = lv_.CellRect(i, 0);
    // Rows only go further down from here, so the first one past the update or the client area
    // ends the walk.
    if (row.top >= update_.bottom || row.top >= client_.bottom) break;
    if (row.bottom <= lv_.headerHeight) continue;
    ++painted;
    ReportRow(i, row);
  }
  // The lines come after the rows, whose backgrounds would otherwise cover them.
  if ((lv_.exStyle & LVS_EX_GRIDLINES) != 0) GridLines();
  return painted;
}

// One row of the report view: the item's images and label in the first column, the sub-items
// in the others, the highlight over the label (or the whole row) and the focus mark.
void Painter::ReportRow(int i, const RECT& row) const {
  const LvItem& it = lv_.items[size_t(i)];
  const LvParts p = lv_.PartsOf(i, dc_);
  const bool subImages = (lv_.exStyle & LVS_EX_SUBITEMIMAGES) != 0;
  COLORREF selBack = 0, selFore = 0;
  const bool sel = Selection(it, &selBack, &selFore);
  RECT high = p.label;
  if (fullRow_) {
    // The highlight runs from the label to the end of the last column; the first column's images
    // stay outside it.
    high = Rect(p.label.left, row.top, lv_.TotalWidth() - lv_.scrollX, row.bottom);
  } else {
    // Without full-row selection the highlight hugs the text, but ends with the column when the
    // text is longer.
    high.right = std::min(int(p.label.right),
                          int(p.label.left) + TextWidth(dc_, it.cells[0].text) + 2 * kLabelIndent);
  }
  for (int c = 0; c < std::max(1, int(lv_.columns.size())); ++c) {
    RECT cell = lv_.CellRect(i, c);
    if (lv_.columns.empty()) cell.right = cell.left;
    // Columns beside the update rectangle are left out, so a narrow update draws only the cells it
    // touches.
    if (cell.right <= update_.left || cell.left >= update_.right) continue;
    // Null for a cell that was not created yet: it still gets its highlight or background, but no
    // text.
    const LvCell* data = size_t(c) < it.cells.size() ? &it.cells[size_t(c)] : nullptr;
    RECT label = cell;
    if (c == 0) {
      label = p.label;
      Image(LVSIL_STATE, StateImage(it), p.state);
      if (data != nullptr) Image(LVSIL_SMALL, data->image, p.icon);
    } else if (data != nullptr && subImages && data->image >= 0 && lv_.images[LVSIL_SMALL] != nullptr) {
      RECT place = cell;
      place.right = place.left + lv_.ImageSize(LVSIL_SMALL).cx;
      Image(LVSIL_SMALL, data->image, place);
      label.left = place.right;
    }
    const bool inHigh = sel && (c == 0 || fullRow_);
    if (inHigh) {
      RECT h = c == 0 ? high : label;
      // high covers the whole row for the focus mark below. Here the first column fills only its
      // own share, and the others fill theirs in their turn.
      if (c == 0 && fullRow_) h.right = std::min(h.right, cell.right);
      Fill(dc_, h, selBack);
    } else {
      LabelBack(label);
    }
    if (data != nullptr) {
      Text(data->text, label, c == 0 ? DT_LEFT : Align(lv_.columns[size_t(c)].fmt),
           inHigh ? selFore : normalText_);
    }
  }
  // Drawn after the cells, so that their backgrounds do not cover it.
  if (lv_.focused && (it.state & LVIS_FOCUSED) != 0) DrawFocusRect(dc_, &high);
}

void Painter::GridLines() const {
  HBRUSH line = SysBrush(COLOR_BTNFACE);
  const int rowH = lv_.RowHeight();
  const int total = lv_.TotalWidth();
  // Each line takes the last pixel of a row: a header of 20 and rows of 15 give 34, 49 and so on.
  // The lines go on below the last item to the bottom of the client area.
  for (int y = lv_.headerHeight + rowH - 1; y < client_.bottom; y += rowH) {
    RECT r = Rect(0, y, std::min(int(client_.right), total - lv_.scrollX), y + 1);
    FillRect(dc_, &r, line);
  }
  int x = -lv_.scrollX;
  for (const LvColumn& col : lv_.columns) {
    x += col.width;
    // The last pixel of the column, so the next column's cells start right behind the line.
    RECT r = Rect(x - 1, lv_.headerHeight, x, client_.bottom);
    FillRect(dc_, &r, line);
  }
}

int Painter::Flow() const {
  const SIZE cell = lv_.Cell();
  const int per = lv_.PerLine();
  const int lineSize = lv_.ColumnFlow() ? cell.cx : cell.cy;
  const int from = lv_.ColumnFlow() ? update_.left : update_.top;
  const int to = lv_.ColumnFlow() ? update_.right : update_.bottom;
  const int firstLine = std::max(0, (from + lv_.offset) / lineSize);
  const int lastLine = (to + lv_.offset - 1) / lineSize;
  const bool iconView = lv_.View() == LVS_ICON;
  int painted = 0;
  for (int line = firstLine; line <= lastLine; ++line) {
    for (int k = 0; k < per; ++k) {
      const int i = line * per + k;
      // Items fill the lines in order, so the first index past the end finishes the line.
      if (!lv_.Valid(i)) break;
      const LvParts p = lv_.PartsOf(i, dc_);
      // The choice of lines looked at the direction of flow only; this drops the cells that lie
      // beside the update rectangle.
      if (!Meets(p.bounds, update_)) continue;
      ++painted;
      FlowItem(i, p, iconView);
    }
  }
  return painted;
}

// One item of the icon, small-icon or list view: its images, its label (centred under a large
// icon) and the focus mark.
void Painter::FlowItem(int i, const LvParts& p, bool iconView) const {
  const LvItem& it = lv_.items[size_t(i)];
  Image(LVSIL_STATE, StateImage(it), p.state);
  const RECT& iconPlace = p.icon;
  if (iconView) {
    if (it.cells[0].image >= 0 && lv_.images[LVSIL_NORMAL] != nullptr) {
      // A large icon's place has the image's own size, so it is drawn at the corner. A small
      // image's place is as high as the cell, so it goes through Image to be centred.
      ImageList_Draw(lv_.images[LVSIL_NORMAL], it.cells[0].image, dc_, iconPlace.left,
                     iconPlace.top, ILD_TRANSPARENT);
    }
  } else {
    Image(LVSIL_SMALL, it.cells[0].image, iconPlace);
  }
  COLORREF selBack = 0, selFore = 0;
  const bool sel = Selection(it, &selBack, &selFore);
  if (sel) {
    Fill(dc_, p.label, selBack);
  } else {
    LabelBack(p.label);
  }
  Text(it.cells[0].text, p.label, iconView ? DT_CENTER : DT_LEFT, sel ? selFore : normalText_);
  if (lv_.focused && (it.state & LVIS_FOCUSED) != 0) DrawFocusRect(dc_, &p.label);
}

}  // namespace

void ListView::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Without a context nothing was begun, so there is no EndPaint to match.
  if (dc == nullptr) return;
  const RECT client = Client();
  // Filled once for the whole update, so items need only draw what differs. With CLR_NONE what was
  // there before shows through.
  if (bkColor != CLR_NONE) Fill(dc, ps.rcPaint, bkColor);
  // The font must be in the context before the Painter starts, because PartsOf and TextWidth
  // measure with whatever font the context holds.
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  const Painter painter(*this, dc, ps.rcPaint, client);
  rowsPainted = Report() ? painter.Report() : painter.Flow();
  // The former font goes back before the context is given up, so the control's font does not stay
  // selected in it.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace wm_ns
