// wm_scroll.cpp — the scroll bars of a window (their values and whether they show) and
// ScrollWindowEx. Drawing the bars and driving them with the mouse: wm_scrollbar.cpp.
//
// A window's two bars are values the window manager keeps beside the window: range, page and
// position, and whether the bar was given any. Showing a bar is its WS_HSCROLL/WS_VSCROLL style,
// which takes its width from the client area, so a change goes through a frame change and the
// window hears WM_SIZE, as the toolkit's two-pass layout of its bars expects. Scrolling moves the
// pixels on the top-level window's surface where the children's pixels live too, so children
// moved with SW_SCROLLCHILDREN need no painting for what they carried along.
#include "win32/user.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "gdi_object.h"
#include "gdi_region.h"
#include "win32/gdi.h"
#include "wm_scrollbar.h"
#include "wm_state.h"

using namespace wm_ns;
using gdi_ns::Box;
using gdi_ns::Region;
using gdi_ns::RegionOp;

namespace {

struct Bars {
  ScrollBar bar[2];  // SB_HORZ, SB_VERT
};

// The bars of the windows that were given any, by handle. A destroyed window's handle never
// names another window, so its entry is dropped the next time the table is used.
std::map<HWND, Bars>& BarTable() {
  static std::map<HWND, Bars> table;
  return table;
}

Bars& BarsOf(HWND hwnd) {
  auto& table = BarTable();
  for (auto it = table.begin(); it != table.end();) {
    it = Wm_Lookup(it->first) == nullptr ? table.erase(it) : std::next(it);
  }
  return table[hwnd];
}

const ScrollBar* FindBar(HWND hwnd, int bar) {
  auto& table = BarTable();
  auto it = table.find(hwnd);
  return it == table.end() ? nullptr : &it->second.bar[bar];
}

DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// Shows or hides the bars in mask; the style change alters the client area, so the window is
// told through a frame change (WM_WINDOWPOSCHANGED, WM_SIZE) and painted again with its frame.
void SetBarsShown(const WindowRef& w, DWORD mask, bool show) {
  const DWORD style = show ? (w->style | mask) : (w->style & ~mask);
  if (style == w->style) return;
  Wm_SetStyle(w, style);
  w->framePending = true;
  SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

Box ToBox(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

// The part of w's client area whose pixels are its own on the surface (Wm_VisibleClient). When
// the children move along, their pixels count as the window's: measured as if it did not clip
// them.
Region OwnPixels(const WindowRef& w, bool withChildren) {
  if (!withChildren || (w->style & WS_CLIPCHILDREN) == 0) return Wm_VisibleClient(w);
  w->style &= ~WS_CLIPCHILDREN;
  Region r = Wm_VisibleClient(w);
  w->style |= WS_CLIPCHILDREN;
  return r;
}

// Moves the pixels of src by dx, dy, only where dst allows (dst lies within src moved), in place
// and a row at a time. A row is read before anything is written over it: rows are visited
// against the direction of the move (bottom first when moving down), and within one row the
// spans likewise (right first when moving right); memmove takes care of a span that overlaps
// its own source.
void MovePixels(const WindowRef& w, const Region& src, const Region& dst, int dx, int dy) {
  POINT origin{0, 0};
  GdiSurfaceRef surface = Wm_SurfaceOf(w, &origin);
  if (surface == nullptr || src.Empty() || dst.Empty() || (dx == 0 && dy == 0)) return;
  struct Span {
    int y, left, right;  // a span of a row of dst, in the window's client coordinates
  };
  std::vector<Span> spans;
  for (const Box& b : dst.Rects()) {
    for (int y = b.top; y < b.bottom; ++y) spans.push_back(Span{y, b.left, b.right});
  }
  std::sort(spans.begin(), spans.end(), [dx, dy](const Span& a, const Span& b) {
    if (a.y != b.y) return dy > 0 ? a.y > b.y : a.y < b.y;
    return dx > 0 ? a.left > b.left : a.left < b.left;
  });
  const int width = surface->Width();
  const int height = surface->Height();
  uint32_t* pixels = surface->Pixels();
  for (const Span& s : spans) {
    const int ty = s.y + origin.y;
    const int sy = ty - dy;
    if (ty < 0 || ty >= height || sy < 0 || sy >= height) continue;
    // Only the part whose target and source both lie on the surface moves.
    const int from = std::max({s.left + origin.x, 0, dx});
    const int to = std::min({s.right + origin.x, width, width + dx});
    if (to <= from) continue;
    std::memmove(pixels + size_t(ty) * size_t(width) + size_t(from),
                 pixels + size_t(sy) * size_t(width) + size_t(from - dx),
                 size_t(to - from) * sizeof(uint32_t));
  }
}

}  // namespace

namespace wm_ns {

int Wm_ScrollMaxPos(const ScrollBar& b) {
  const int64_t top = int64_t(b.max) - (b.page > 0 ? int64_t(b.page) - 1 : 0);
  return int(std::max<int64_t>(top, b.min));
}

ScrollBar Wm_ScrollBarValues(HWND hwnd, int bar) {
  if (bar != SB_HORZ && bar != SB_VERT) return ScrollBar{};
  const ScrollBar* found = FindBar(hwnd, bar);
  return found != nullptr ? *found : ScrollBar{};
}

void Wm_ScrollSetTracking(HWND hwnd, int bar, bool tracking, int trackPos) {
  if (Wm_Lookup(hwnd) == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return;
  ScrollBar& b = BarsOf(hwnd).bar[bar];
  b.tracking = tracking;
  b.trackPos = tracking ? trackPos : b.pos;
}

}  // namespace wm_ns

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT) || info == nullptr ||
      info->cbSize != sizeof(SCROLLINFO))
    return 0;
  ScrollBar& b = BarsOf(hwnd).bar[bar];
  b.set = true;
  if ((info->fMask & SIF_RANGE) != 0) {
    b.min = info->nMin;
    b.max = std::max(info->nMin, info->nMax);
  }
  if ((info->fMask & SIF_PAGE) != 0) b.page = info->nPage;
  const uint64_t span = uint64_t(int64_t(b.max) - int64_t(b.min)) + 1;
  if (b.page > span) b.page = UINT(span);
  if ((info->fMask & SIF_POS) != 0) b.pos = info->nPos;
  b.pos = std::clamp(b.pos, b.min, Wm_ScrollMaxPos(b));
  const int pos = b.pos;
  const DWORD styleBefore = w->style;
  if ((info->fMask & (SIF_RANGE | SIF_PAGE)) != 0) {
    const bool needed = b.max > b.min && uint64_t(b.page) <= uint64_t(int64_t(b.max) - b.min);
    const bool keep = !needed && (info->fMask & SIF_DISABLENOSCROLL) != 0;
    b.disabled = !needed;
    SetBarsShown(w, StyleOf(bar), needed || keep);
  }
  // A bar that only changed its values is drawn again at once when asked, else with the frame
  // at the window's next paint; one that appeared or went away is drawn with the frame of the
  // repaint its frame change asked for.
  if (w->alive && w->style == styleBefore) {
    if (redraw) {
      Wm_ScrollRedrawBar(w, bar);
    } else {
      w->framePending = true;
    }
  }
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT) || info == nullptr ||
      info->cbSize != sizeof(SCROLLINFO))
    return FALSE;
  const ScrollBar* found = FindBar(hwnd, bar);
  if ((found == nullptr || !found->set) && (w->style & StyleOf(bar)) == 0) return FALSE;
  const ScrollBar b = found != nullptr ? *found : ScrollBar{};
  if ((info->fMask & SIF_RANGE) != 0) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if ((info->fMask & SIF_PAGE) != 0) info->nPage = b.page;
  if ((info->fMask & SIF_POS) != 0) info->nPos = b.pos;
  if ((info->fMask & SIF_TRACKPOS) != 0) info->nTrackPos = b.tracking ? b.trackPos : b.pos;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  DWORD mask = 0;
  if (bar == SB_HORZ) {
    mask = WS_HSCROLL;
  } else if (bar == SB_VERT) {
    mask = WS_VSCROLL;
  } else if (bar == SB_BOTH) {
    mask = WS_HSCROLL | WS_VSCROLL;
  } else {
    return FALSE;
  }
  SetBarsShown(w, mask, show != FALSE);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return ERROR;
  gdi_ns::RegionObject* out = nullptr;
  if (update != nullptr) {
    out = gdi_ns::UnwrapRegion(update);
    if (out == nullptr) return ERROR;
  }
  const bool children = (flags & SW_SCROLLCHILDREN) != 0;
  const SIZE size = Wm_ClientSize(*w);
  const Region client(Box{0, 0, size.cx, size.cy});
  Region area = scroll != nullptr ? Region(ToBox(*scroll)) : client;
  area.Combine(area, client, RegionOp::And);
  Region limit = clip != nullptr ? Region(ToBox(*clip)) : client;
  limit.Combine(limit, client, RegionOp::And);
  Region moving = area;
  moving.Combine(moving, limit, RegionOp::And);

  // Only pixels the window really shows can be carried; the rest of the target is uncovered.
  Region source = moving;
  const bool drawable = Wm_Drawable(*w) && Wm_TopLevel(w) != nullptr && Wm_TopLevel(w)->surface != nullptr;
  Region own = drawable ? OwnPixels(w, children) : Region();
  source.Combine(source, own, RegionOp::And);
  Region target = source;
  target.Offset(dx, dy);
  target.Combine(target, moving, RegionOp::And);
  target.Combine(target, own, RegionOp::And);
  MovePixels(w, source, target, dx, dy);

  Region uncovered = moving;
  uncovered.Combine(uncovered, target, RegionOp::Diff);

  // A pending update inside the moved area goes with its pixels.
  Region pendingMoved = w->update;
  pendingMoved.Combine(pendingMoved, moving, RegionOp::And);
  if (!pendingMoved.Empty()) {
    w->update.Combine(w->update, pendingMoved, RegionOp::Diff);
    pendingMoved.Offset(dx, dy);
    pendingMoved.Combine(pendingMoved, moving, RegionOp::And);
    w->update.Combine(w->update, pendingMoved, RegionOp::Or);
  }

  if (children && (dx != 0 || dy != 0)) {
    std::vector<WindowRef> kids = w->children;
    for (const WindowRef& c : kids) {
      if (!c->alive || (scroll != nullptr && !area.Meets(ToBox(c->rect)))) continue;
      // Their pixels were moved above; SWP_NOREDRAW keeps SetWindowPos from painting them again.
      SetWindowPos(c->handle, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      if (!w->alive) return ERROR;
    }
  }

  if ((flags & SW_INVALIDATE) != 0 && !uncovered.Empty()) {
    Wm_Invalidate(w, &uncovered, (flags & SW_ERASE) != 0, false, false);
  }
  if (drawable) {
    WindowRef top = Wm_TopLevel(w);
    if (top != nullptr && Wm_Backend() != nullptr) Wm_Backend()->Present(top->handle);
  }
  if (out != nullptr) out->region = uncovered;
  if (updateRect != nullptr) {
    const Box b = uncovered.Empty() ? Box{} : uncovered.Bounds();
    *updateRect = RECT{b.left, b.top, b.right, b.bottom};
  }
  return uncovered.Kind();
}
