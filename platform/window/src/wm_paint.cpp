// wm_paint.cpp — update regions, WM_PAINT and WM_ERASEBKGND, and device contexts of windows.
//
// Each window keeps the region still to be painted (client coordinates) and whether it is to be
// erased first. Invalidation only collects; painting happens when a loop finds no other message
// (WM_PAINT is made then) or at once through UpdateWindow and RedrawWindow(RDW_UPDATENOW).
// BeginPaint erases first when asked, then validates. A top-level window owns the pixels of
// itself and its children: one surface of its outer size, on which each window's device context
// is placed at the window's client origin and clipped to what the window may draw.
#include "win32/user.h"

#include <algorithm>

#include "gdi_object.h"
#include "gdi_surface.h"
#include "win32/gdi.h"
#include "wm_menu.h"
#include "wm_scrollbar.h"
#include "wm_state.h"

using namespace wm_ns;
using gdi_ns::Box;
using gdi_ns::Region;
using gdi_ns::RegionOp;

namespace {

Box ClientBox(const Window& w) {
  SIZE s = Wm_ClientSize(w);
  return Box{0, 0, s.cx, s.cy};
}

Box ToBox(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

// A region handle holding a copy of r, for the calls of the GDI that take handles.
HRGN MakeHrgn(const Region& r) {
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  gdi_ns::RegionObject* o = gdi_ns::UnwrapRegion(h);
  if (o != nullptr) o->region = r;
  return h;
}

// A device context over w's client area clipped to clip (client coordinates); null when w has
// no surface.
HDC ClientDC(const WindowRef& w, const Region& clip) {
  POINT origin;
  GdiSurfaceRef surface = Wm_SurfaceOf(w, &origin);
  if (surface == nullptr) return nullptr;
  HRGN h = MakeHrgn(clip);
  if (h == nullptr) return nullptr;
  HDC dc = Gdi_CreateSurfaceDC(surface, origin, h);
  DeleteObject(h);
  return dc;
}

void Present(const WindowRef& w) {
  WindowRef top = Wm_TopLevel(w);
  if (top != nullptr && Wm_Backend() != nullptr) Wm_Backend()->Present(top->handle);
}

// The frame is the window system's own: a face-coloured border, the caption band in the active
// or inactive caption colour with the title, a dark line for a thin border.
void DrawFrame(const WindowRef& w) {
  w->framePending = false;
  WindowRef top = Wm_TopLevel(w);
  if (top == nullptr || top->surface == nullptr) return;
  RECT in = Wm_FrameInsets(w->style, w->exStyle, w->menu != nullptr);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  POINT wo = Wm_WindowOrigin(*w);
  POINT to = Wm_WindowOrigin(*top);
  POINT origin{wo.x - to.x, wo.y - to.y};
  int width = w->rect.right - w->rect.left;
  int height = w->rect.bottom - w->rect.top;
  Region frame(Box{0, 0, width, height});
  RECT c = Wm_ClientInWindow(*w);
  frame.Combine(frame, Region(ToBox(c)), RegionOp::Diff);
  HRGN clip = MakeHrgn(frame);
  HDC dc = Gdi_CreateSurfaceDC(top->surface, origin, clip);
  DeleteObject(clip);
  if (dc == nullptr) return;
  RECT all{0, 0, width, height};
  bool thin = (w->style & (WS_THICKFRAME | WS_DLGFRAME)) == 0 &&
              (w->exStyle & WS_EX_DLGMODALFRAME) == 0 && (w->style & WS_BORDER) != 0;
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(uintptr_t((thin ? COLOR_WINDOWFRAME : COLOR_BTNFACE) + 1)));
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int edge = in.left;
    if ((w->exStyle & WS_EX_CLIENTEDGE) != 0) edge -= GetSystemMetrics(SM_CXEDGE);
    RECT cap{edge, edge, width - edge, edge + GetSystemMetrics(SM_CYCAPTION)};
    const bool active = Wm().active == w->handle;
    int color = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    FillRect(dc, &cap, reinterpret_cast<HBRUSH>(uintptr_t(color + 1)));
    if (!w->text.empty()) {
      // The title in the GUI font, left in the band, in the caption's text colour.
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      RECT title{cap.left + 4, cap.top, cap.right - 2, cap.bottom};
      DrawTextA(dc, w->text.c_str(), -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, oldFont);
    }
  }
  Wm_MenuPaintFrame(w, dc);  // menus: the menu bar is part of the frame
  Wm_ScrollPaintFrame(w, dc);  // and so are the scroll bars
  Gdi_ReleaseSurfaceDC(dc);
}

WindowRef FindPaint(const WindowRef& w) {
  if ((w->style & WS_VISIBLE) == 0 || w->redrawOff) return nullptr;
  if (!w->update.Empty() || w->internalPaint) return w;
  for (const WindowRef& c : w->children) {
    WindowRef found = FindPaint(c);
    if (found != nullptr) return found;
  }
  return nullptr;
}

void UpdateTree(const WindowRef& w, bool children) {
  if (!w->alive) return;
  Wm_PaintNow(w);
  if (!children || !w->alive) return;
  std::vector<WindowRef> kids = w->children;
  for (const WindowRef& c : kids) UpdateTree(c, true);
}

}  // namespace

namespace wm_ns {

void Wm_DrawFrameNow(const WindowRef& w) {
  if (w == nullptr || !w->alive || !Wm_Drawable(*w)) return;
  DrawFrame(w);
  Present(w);
}

void Wm_Invalidate(const WindowRef& w, const Region* region, bool erase, bool allChildren,
                   bool noChildren) {
  if (w == nullptr || !w->alive || !Wm_Drawable(*w)) return;
  Region r(ClientBox(*w));
  if (region != nullptr) r.Combine(r, *region, RegionOp::And);
  if (r.Empty()) return;
  w->update.Combine(w->update, r, RegionOp::Or);
  if (erase) w->erasePending = true;
  Wm().activity++;
  if (noChildren || (!allChildren && (w->style & WS_CLIPCHILDREN) != 0)) return;
  for (const WindowRef& c : w->children) {
    if ((c->style & WS_VISIBLE) == 0) continue;
    RECT cc = Wm_ClientInWindow(*c);
    const Box clientBox{c->rect.left + cc.left, c->rect.top + cc.top, c->rect.left + cc.right,
                        c->rect.top + cc.bottom};
    // The parent paints over the child's frame (border, scroll bars) as well: the frame is
    // drawn again with the child's next paint, which comes after the parent's.
    Region frame(Box{c->rect.left, c->rect.top, c->rect.right, c->rect.bottom});
    frame.Combine(frame, Region(clientBox), RegionOp::Diff);
    frame.Combine(frame, r, RegionOp::And);
    Region part(clientBox);
    part.Combine(part, r, RegionOp::And);
    if (!frame.Empty() && c->alive && Wm_Drawable(*c)) {
      c->framePending = true;
      if (part.Empty()) c->internalPaint = true;  // a paint for the frame alone
    }
    if (part.Empty()) continue;
    part.Offset(-(c->rect.left + cc.left), -(c->rect.top + cc.top));
    Wm_Invalidate(c, &part, erase, allChildren, false);
  }
}

GdiSurfaceRef Wm_SurfaceOf(const WindowRef& w, POINT* clientOrigin) {
  WindowRef top = Wm_TopLevel(w);
  if (top == nullptr || top->surface == nullptr) return nullptr;
  POINT c = Wm_ClientOrigin(*w);
  POINT t = Wm_WindowOrigin(*top);
  *clientOrigin = POINT{c.x - t.x, c.y - t.y};
  return top->surface;
}

Region Wm_VisibleClient(const WindowRef& w) {
  Region r(ClientBox(*w));
  POINT me = Wm_ClientOrigin(*w);
  for (WindowRef a = w->parent; a != nullptr && a != Wm().desktop; a = a->parent) {
    POINT o = Wm_ClientOrigin(*a);
    SIZE s = Wm_ClientSize(*a);
    Box b{o.x - me.x, o.y - me.y, o.x - me.x + s.cx, o.y - me.y + s.cy};
    r.Combine(r, Region(b), RegionOp::And);
  }
  if ((w->style & WS_CLIPCHILDREN) != 0) {
    for (const WindowRef& c : w->children) {
      if ((c->style & WS_VISIBLE) != 0) r.Combine(r, Region(ToBox(c->rect)), RegionOp::Diff);
    }
  }
  if ((w->style & WS_CLIPSIBLINGS) != 0 && w->parent != nullptr) {
    POINT po = Wm_ClientOrigin(*w->parent);
    for (const WindowRef& s : w->parent->children) {
      if (s == w) break;  // only the siblings above cover it
      if ((s->style & WS_VISIBLE) == 0) continue;
      Box b = ToBox(s->rect);
      b.left += po.x - me.x;
      b.right += po.x - me.x;
      b.top += po.y - me.y;
      b.bottom += po.y - me.y;
      r.Combine(r, Region(b), RegionOp::Diff);
    }
  }
  return r;
}

void Wm_SyncSurface(const WindowRef& w) {
  // Even an empty window gets one pixel, so measuring through its DC always works.
  int width = std::max(1, int(w->rect.right - w->rect.left));
  int height = std::max(1, int(w->rect.bottom - w->rect.top));
  if (w->surface == nullptr) {
    w->surface = Gdi_CreateSurface(width, height);
  } else if (w->surface->Width() != width || w->surface->Height() != height) {
    w->surface->Resize(width, height, 0xFFFFFF);
  }
  w->framePending = true;
}

WindowRef Wm_FindPaintWindow() {
  WmState& s = Wm();
  if (s.desktop == nullptr) return nullptr;
  for (const WindowRef& t : s.desktop->children) {
    WindowRef found = FindPaint(t);
    if (found != nullptr) return found;
  }
  return nullptr;
}

void Wm_PaintNow(const WindowRef& w) {
  if (!w->alive || !Wm_Drawable(*w)) return;
  if (w->update.Empty() && !w->internalPaint) return;
  Wm_Send(w, WM_PAINT, 0, 0);
}

void Wm_EraseNow(const WindowRef& w) {
  if (!w->erasePending || w->update.Empty()) return;
  w->erasePending = false;
  Region clip = w->update;
  clip.Combine(clip, Wm_VisibleClient(w), RegionOp::And);
  HDC dc = ClientDC(w, clip);
  Wm_Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (dc != nullptr) Gdi_ReleaseSurfaceDC(dc);
}

}  // namespace wm_ns

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  if (rect == nullptr) {
    Wm_Invalidate(w, nullptr, erase != FALSE, false, false);
  } else {
    Region r(ToBox(*rect));
    Wm_Invalidate(w, &r, erase != FALSE, false, false);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  if (region == nullptr) {
    Wm_Invalidate(w, nullptr, erase != FALSE, false, false);
    return TRUE;
  }
  gdi_ns::RegionObject* o = gdi_ns::UnwrapRegion(region);
  if (o == nullptr) return FALSE;
  Wm_Invalidate(w, &o->region, erase != FALSE, false, false);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  if (rect == nullptr) {
    w->update = Region();
    w->internalPaint = false;
  } else {
    w->update.Combine(w->update, Region(ToBox(*rect)), RegionOp::Diff);
  }
  if (w->update.Empty()) w->erasePending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  Box b = w->update.Empty() ? Box{} : w->update.Bounds();
  if (rect != nullptr) *rect = RECT{b.left, b.top, b.right, b.bottom};
  if (w->update.Empty()) return FALSE;
  if (erase) Wm_EraseNow(w);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  UpdateTree(w, true);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return FALSE;
  Region r(ClientBox(*w));
  if (region != nullptr) {
    gdi_ns::RegionObject* o = gdi_ns::UnwrapRegion(region);
    if (o == nullptr) return FALSE;
    r = o->region;
  } else if (rect != nullptr) {
    r = Region(ToBox(*rect));
  }
  bool all = (flags & RDW_ALLCHILDREN) != 0;
  bool none = (flags & RDW_NOCHILDREN) != 0;
  if ((flags & RDW_INVALIDATE) != 0) {
    Wm_Invalidate(w, &r, (flags & RDW_ERASE) != 0, all, none);
    if ((flags & RDW_FRAME) != 0) w->framePending = true;
  }
  if ((flags & RDW_INTERNALPAINT) != 0) w->internalPaint = true;
  if ((flags & RDW_NOINTERNALPAINT) != 0) w->internalPaint = false;
  if ((flags & RDW_VALIDATE) != 0) {
    w->update.Combine(w->update, r, RegionOp::Diff);
    if (w->update.Empty() || (flags & RDW_NOERASE) != 0) w->erasePending = false;
  }
  if ((flags & RDW_ERASENOW) != 0) Wm_EraseNow(w);
  if ((flags & RDW_UPDATENOW) != 0) {
    if (w->framePending) {
      DrawFrame(w);
      Present(w);
    }
    UpdateTree(w, !none && (all || (w->style & WS_CLIPCHILDREN) == 0));
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || paint == nullptr) return nullptr;
  if (w->framePending) DrawFrame(w);
  Region clip = w->update;
  clip.Combine(clip, Wm_VisibleClient(w), RegionOp::And);
  Box b = w->update.Empty() ? Box{} : w->update.Bounds();
  bool erase = w->erasePending;
  // Validating before the erase keeps a WM_ERASEBKGND handler that invalidates again from being
  // forgotten.
  w->update = Region();
  w->erasePending = false;
  w->internalPaint = false;
  HDC dc = ClientDC(w, clip);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = RECT{b.left, b.top, b.right, b.bottom};
  paint->fErase = FALSE;
  if (erase) {
    LRESULT done = Wm_Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    paint->fErase = done == 0 ? TRUE : FALSE;
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  WindowRef w = Wm_Lookup(hwnd);
  if (paint != nullptr && paint->hdc != nullptr) Gdi_ReleaseSurfaceDC(paint->hdc);
  if (w == nullptr) return FALSE;
  Present(w);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) {
    // The screen has no pixels of its own here: a one-pixel scratch surface serves measuring.
    if (Wm_Backend() == nullptr) return nullptr;
    GdiSurfaceRef s = Gdi_CreateSurface(1, 1);
    if (s == nullptr) return nullptr;
    return Gdi_CreateSurfaceDC(s, POINT{0, 0}, nullptr);
  }
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr) return nullptr;
  return ClientDC(w, Wm_VisibleClient(w));
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (dc == nullptr) return 0;
  if (!Gdi_ReleaseSurfaceDC(dc)) return 0;
  if (hwnd != nullptr) {
    WindowRef w = Wm_Lookup(hwnd);
    if (w != nullptr) Present(w);
  }
  return 1;
}
