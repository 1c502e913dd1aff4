// wm_geometry.cpp — frames and client areas, rectangles, coordinate mapping, moving and sizing,
// and window placement.
//
// A window keeps its outer rectangle in its parent's client coordinates (a top-level window's
// parent is the desktop, whose client area is the screen). The client area is what the frame
// leaves: a sizing frame, or else a dialog frame (a caption brings one), or else a thin border;
// a client edge inside that; a caption and a menu bar at the top; scroll bars at the right and
// bottom. The frame itself is drawn by the window system, never by the window procedure.
#include "win32/user.h"

#include <algorithm>

#include "wm_state.h"

namespace wm_ns {

// The three frame kinds exclude each other and the widest claim wins: a sizing frame hides a
// dialog frame, which hides a thin border. Only the client edge adds to the one chosen.
// Wm_ClientInWindow subtracts these insets and AdjustWindowRectEx adds them, so a change here
// keeps both directions in step.
RECT Wm_FrameInsets(DWORD style, DWORD exStyle, bool menu) {
  int edge = 0;
  if ((style & WS_THICKFRAME) != 0) {
    edge = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  } else if ((style & WS_BORDER) != 0) {
    edge = GetSystemMetrics(SM_CXBORDER);
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) edge += GetSystemMetrics(SM_CXEDGE);
  RECT in{edge, edge, edge, edge};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the whole mask is compared;
  // testing for non-zero would give a title bar to a window that merely has a border.
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += GetSystemMetrics(SM_CYCAPTION);
  if (menu && (style & WS_CHILD) == 0) in.top += GetSystemMetrics(SM_CYMENU);
  if ((style & WS_VSCROLL) != 0) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if ((style & WS_HSCROLL) != 0) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// The result is relative to the window's own outer corner, not to the screen or the parent. With a
// 4-pixel edge and an 18-pixel caption, a window 100 by 80 gives {4, 22, 96, 76}, a client area of
// 92 by 54.
RECT Wm_ClientInWindow(const Window& w) {
  RECT in = Wm_FrameInsets(w.style, w.exStyle, w.menu != nullptr);
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  RECT c{in.left, in.top, width - in.right, height - in.bottom};
  // A window smaller than its frame has an empty client area, never a negative one.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

SIZE Wm_ClientSize(const Window& w) {
  RECT c = Wm_ClientInWindow(w);
  return SIZE{c.right - c.left, c.bottom - c.top};
}

// Works with Wm_ClientOrigin in mutual recursion, climbing one parent per round until a window
// without a parent ends it. The parent's client origin is added, not its window origin, because
// w.rect is measured from inside the parent's frame.
POINT Wm_WindowOrigin(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent != nullptr) {
    POINT o = Wm_ClientOrigin(*w.parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT Wm_ClientOrigin(const Window& w) {
  POINT p = Wm_WindowOrigin(w);
  RECT c = Wm_ClientInWindow(w);
  return POINT{p.x + c.left, p.y + c.top};
}

// The desktop has no parent and so is not top-level itself. The null test also keeps a parentless
// window from matching while the desktop pointer is null.
bool Wm_IsTopLevel(const Window& w) {
  return w.parent != nullptr && w.parent == Wm().desktop;
}

// Gives null for the desktop and for a chain of parents that ends anywhere but at the desktop, so
// callers must check the result.
WindowRef Wm_TopLevel(const WindowRef& w) {
  WindowRef t = w;
  while (t != nullptr && t->parent != nullptr && t->parent != Wm().desktop) t = t->parent;
  if (t == nullptr || t->parent == nullptr) return nullptr;
  return t;
}

// One hidden ancestor hides everything below it. The walk includes the desktop, which must
// therefore carry WS_VISIBLE too.
bool Wm_Visible(const Window& w) {
  for (const Window* p = &w; p != nullptr; p = p->parent.get()) {
    if ((p->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

// Stricter than Wm_Visible: painting turned off by WM_SETREDRAW on a window also stops its
// descendants, though they still count as visible.
bool Wm_Drawable(const Window& w) {
  for (const Window* p = &w; p != nullptr; p = p->parent.get()) {
    if ((p->style & WS_VISIBLE) == 0 || p->redrawOff) return false;
  }
  return true;
}

}  // namespace wm_ns

using namespace wm_ns;

namespace {

// Expects a point already inside w's client area. Children are kept front to back, so the first
// hit is the topmost one. Descending only through client areas means the part of a child that
// sticks out of its parent is never hit.
WindowRef DeepestAt(const WindowRef& w, POINT screen) {
  for (const WindowRef& c : w->children) {
    if ((c->style & WS_VISIBLE) == 0) continue;
    POINT o = Wm_WindowOrigin(*c);
    RECT r{o.x, o.y, o.x + (c->rect.right - c->rect.left), o.y + (c->rect.bottom - c->rect.top)};
    if (PtInRect(&r, screen)) {
      // A point in a child's frame belongs to the child, not to its children.
      POINT co = Wm_ClientOrigin(*c);
      SIZE cs = Wm_ClientSize(*c);
      RECT cr{co.x, co.y, co.x + cs.cx, co.y + cs.cy};
      if (PtInRect(&cr, screen)) return DeepestAt(c, screen);
      return c;
    }
  }
  return w;
}

}  // namespace

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  SIZE s = Wm_ClientSize(*w);
  *rect = RECT{0, 0, s.cx, s.cy};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  POINT o = Wm_WindowOrigin(*w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

// The reverse of Wm_ClientInWindow: with a 4-pixel edge and an 18-pixel caption, {0, 0, 200, 100}
// becomes {-4, -22, 204, 104}. The corner moves outwards, so the window's size is the difference
// of the edges, 208 by 126.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  RECT in = Wm_FrameInsets(style, exStyle, menu != FALSE);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = Wm_ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = Wm_ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, whose origin is 0, 0. Both handles are looked up before any
// point changes, so a failure leaves the points as they were. From origin (110, 140) to (100, 100)
// the shift is 10, 40. A return of 0 can mean failure or simply equal origins.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  if (from != nullptr) {
    WindowRef w = Wm_Lookup(from);
    if (w == nullptr) return 0;
    a = Wm_ClientOrigin(*w);
  }
  if (to != nullptr) {
    WindowRef w = Wm_Lookup(to);
    if (w == nullptr) return 0;
    b = Wm_ClientOrigin(*w);
  }
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return int(MAKELONG(WORD(int16_t(dx)), WORD(int16_t(dy))));
}

// The desktop is where the search starts, not an answer: a point over no window gives null.
HWND WindowFromPoint(POINT point) {
  if (Wm_Backend() == nullptr) return nullptr;
  WindowRef d = Wm().desktop;
  WindowRef w = DeepestAt(d, point);
  return w == d ? nullptr : w->handle;
}

// The order matters: the procedure may adjust the request first, then the rectangle, stacking
// order and surface are updated, then showing and invalidating work from the new state, and the
// change is reported last. The procedure can destroy the window on the way; the reference w keeps
// the object valid, and alive tells whether to go on.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w == Wm().desktop) return FALSE;
  WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
  // The current values replace the ignored arguments, so the message carries real numbers and the
  // code below needs no special case.
  if ((flags & SWP_NOMOVE) != 0) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if ((flags & SWP_NOSIZE) != 0) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  // DefWindowProcA holds a top-level window with a sizing frame to its tracking limits here, so
  // the new rectangle may only be computed from pos afterwards.
  Wm_Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!w->alive) return FALSE;
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  // Read after the message, since the procedure may have moved the window itself while handling
  // it.
  RECT old = w->rect;
  SIZE oldClient = Wm_ClientSize(*w);
  RECT next{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  bool moved = next.left != old.left || next.top != old.top;
  bool sized = (next.right - next.left) != (old.right - old.left) ||
               (next.bottom - next.top) != (old.bottom - old.top);
  w->rect = next;
  // While minimised or maximised the placement keeps the restored rectangle.
  if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) w->normalRect = next;
  if ((flags & SWP_NOZORDER) == 0 && w->parent != nullptr) {
    auto& sib = w->parent->children;
    // w must be in its parent's list. It is taken out before the insertion point is searched, as
    // erasing would invalidate that iterator. With A, B, C, putting A after B leaves B, C and then
    // gives B, A, C. A window that is no sibling, or w itself, as insertAfter means the front.
    sib.erase(std::find(sib.begin(), sib.end(), w));
    WindowRef after = Wm_Lookup(pos.hwndInsertAfter);
    auto at = sib.begin();
    if (after != nullptr && after != w && after->parent == w->parent) {
      at = std::find(sib.begin(), sib.end(), after) + 1;
    }
    sib.insert(at, w);
  }
  if (Wm_IsTopLevel(*w)) Wm_SyncSurface(w);
  if ((flags & SWP_SHOWWINDOW) != 0) ShowWindow(hwnd, SW_SHOWNA);
  if ((flags & SWP_HIDEWINDOW) != 0) ShowWindow(hwnd, SW_HIDE);
  // The move has already taken place, so a window destroyed while being shown or hidden still
  // counts as success.
  if (!w->alive) return TRUE;
  if ((flags & SWP_NOREDRAW) == 0 && (moved || sized || (flags & SWP_FRAMECHANGED) != 0)) {
    // The parent shows through where the window was; a child's pixels live on its top-level
    // window's surface, so a moved child is painted again.
    if (w->parent != nullptr && w->parent != Wm().desktop) {
      // What is left of the old rectangle after removing the new one: a child going from {0, 0,
      // 10, 10} to {4, 0, 14, 10} uncovers {0, 0, 4, 10}.
      gdi_ns::Region uncovered(gdi_ns::Box{old.left, old.top, old.right, old.bottom});
      gdi_ns::Region now(gdi_ns::Box{next.left, next.top, next.right, next.bottom});
      // Parent client coordinates already: the rectangles are in them.
      uncovered.Combine(uncovered, now, gdi_ns::RegionOp::Diff);
      if (!uncovered.Empty()) Wm_Invalidate(w->parent, &uncovered, true, false, false);
    }
    SIZE client = Wm_ClientSize(*w);
    // A top-level window keeps its pixels when it only moves, because its surface goes with it.
    // The class styles count only when the client size changed in their own direction.
    bool whole = (moved && !Wm_IsTopLevel(*w)) || (flags & SWP_FRAMECHANGED) != 0 ||
                 ((w->cls != nullptr && (w->cls->style & CS_HREDRAW) != 0) && client.cx != oldClient.cx) ||
                 ((w->cls != nullptr && (w->cls->style & CS_VREDRAW) != 0) && client.cy != oldClient.cy);
    if (whole) {
      Wm_Invalidate(w, nullptr, true, true, false);
    } else if (sized) {
      // Growing from 100 by 50 to 120 by 50 paints just {100, 0, 120, 50}; shrinking exposes
      // nothing and paints nothing.
      gdi_ns::Region exposed(gdi_ns::Box{0, 0, client.cx, client.cy});
      gdi_ns::Region kept(gdi_ns::Box{0, 0, oldClient.cx, oldClient.cy});
      exposed.Combine(exposed, kept, gdi_ns::RegionOp::Diff);
      if (!exposed.Empty()) Wm_Invalidate(w, &exposed, true, false, false);
    }
  }
  // Read back from the window, because ShowWindow may have changed the rectangle since pos was
  // filled.
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.right - w->rect.left;
  pos.cy = w->rect.bottom - w->rect.top;
  // Sent even with SWP_NOREDRAW, as DefWindowProcA derives WM_MOVE and WM_SIZE from it. A call
  // that changes only the stacking order sends nothing.
  if (moved || sized || (flags & SWP_FRAMECHANGED) != 0) {
    Wm_Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

// The rectangle reported is the restored one, in the parent's client coordinates, even while the
// window is minimised or maximised. Minimised is tested first and wins if both bits are set.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = (w->style & WS_MINIMIZE) != 0   ? UINT(SW_SHOWMINIMIZED)
                       : (w->style & WS_MAXIMIZE) != 0 ? UINT(SW_SHOWMAXIMIZED)
                                                       : UINT(SW_SHOWNORMAL);
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  w->normalRect = placement->rcNormalPosition;
  w->restoreToMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
  // A minimised or maximised window only stores the rectangle for its later restore; moving it now
  // would disturb its present state.
  if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0) {
    const RECT& r = placement->rcNormalPosition;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindow(hwnd)) return TRUE;
  }
  int cmd = int(placement->showCmd);
  // A hidden window takes the state without being shown, so a restored placement can be applied
  // before the first show.
  if (!IsWindowVisible(hwnd) && (w->style & WS_VISIBLE) == 0) {
    WindowRef again = Wm_Lookup(hwnd);
    if (again == nullptr) return TRUE;
    // Both state bits are cleared first, so any other command leaves the window restored.
    // WS_VISIBLE is not touched.
    DWORD style = again->style & ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE) style |= WS_MINIMIZE;
    if (cmd == SW_SHOWMAXIMIZED) style |= WS_MAXIMIZE;
    again->style = style;
    // Only rect takes the screen's size; normalRect keeps the placement's rectangle for restoring.
    if ((style & WS_MAXIMIZE) != 0 && Wm_IsTopLevel(*again)) {
      again->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
  }
  ShowWindow(hwnd, cmd);
  return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect == nullptr) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src) {
  if (dst == nullptr || src == nullptr) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

// Negative amounts shrink, without a limit: a width of 6 with dx -4 becomes -2, which IsRectEmpty
// reports as empty.
BOOL InflateRect(RECT* rect, int dx, int dy) {
  if (rect == nullptr) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Right and bottom lie outside, so rectangles that touch never share a point and an empty one
// contains none.
BOOL PtInRect(const RECT* rect, POINT p) {
  return rect != nullptr && p.x >= rect->left && p.x < rect->right && p.y >= rect->top &&
         p.y < rect->bottom;
}

// Compares edges, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
         a->right == b->right && a->bottom == b->bottom;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Built in a local first, so dst may be the same rectangle as a or b. Rectangles that merely
  // touch, such as {0, 0, 10, 10} and {10, 0, 20, 10}, give an empty result and FALSE.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
  if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
  // Empty rectangles are left out of the union; otherwise {0, 0, 0, 0} joined with {50, 50, 60,
  // 60} would stretch to the origin instead of giving the second one unchanged.
  bool ea = IsRectEmpty(a);
  bool eb = IsRectEmpty(b);
  if (ea && eb) {
    *dst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (ea) {
    *dst = *b;
  } else if (eb) {
    *dst = *a;
  } else {
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}
