// wm_scrollbar.cpp — a window's own scroll bars: their parts, their painting in the frame, and
// the loop that follows the mouse while a bar is held.
//
// A bar is an arrow button at each end and the track between them, with the thumb in the track.
// The thumb's length is the track's share of the page in the range (SM_CYVTHUMB / SM_CXHTHUMB
// when there is no page, never below kMinThumb pixels); a bar that cannot scroll shows grey
// arrows and no thumb. A press on an arrow sends SB_LINEUP / SB_LINEDOWN, on the track beside
// the thumb SB_PAGEUP / SB_PAGEDOWN; both repeat after kFirstRepeatMs and then every
// kRepeatMs while the button stays down over the part that was pressed. A press on the thumb
// drags it: SB_THUMBTRACK with the position it shows (HIWORD, 16 bits; GetScrollInfo gives all
// 32 as nTrackPos) whenever that changes, SB_THUMBPOSITION when it is let go. Every press ends
// with SB_ENDSCROLL. The loop holds the mouse capture and keeps dispatching other messages; its
// repeat timer never reaches the window's procedure.
#include "wm_scrollbar.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "gdi_object.h"
#include "gdi_surface.h"
#include "win32/gdi.h"
#include "wm_edge.h"

namespace wm_ns {

namespace {

constexpr int kMinThumb = 8;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;
// The repeat timer's id on the tracked window: far above the ids programs choose, and taken
// out of the queue by the loop before the window could see it.
constexpr UINT_PTR kRepeatTimer = UINT_PTR(0xFFFF5C00u);
// Without a display a held button that no input releases would repeat for ever; after this many
// idle waits in a row the press ends as if released.
constexpr int kHeadlessIdleWaits = 1000;

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The parts of a bar along its length, in pixels from its start.
struct Layout {
  RECT rect{};  // window coordinates
  bool vertical = true;
  int length = 0;
  int arrow = 0;  // each arrow button's length
  int thumbStart = 0;
  int thumbLength = 0;  // 0: no thumb
};

// What the running tracking loop shows pressed.
struct Pressed {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  Part part = Part::None;
  bool shown = false;  // the pointer is over the pressed part
};

Pressed& PressedNow() {
  static Pressed pressed;
  return pressed;
}

bool Shown(const Window& w, int bar) {
  return (w.style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

Layout MakeLayout(const Window& w, int bar, const ScrollBar& v) {
  Layout l;
  l.rect = Wm_ScrollBarRect(w, bar);
  l.vertical = bar == SB_VERT;
  const int width = l.rect.right - l.rect.left;
  const int height = l.rect.bottom - l.rect.top;
  l.length = l.vertical ? height : width;
  const int thickness = l.vertical ? width : height;
  l.arrow = std::min(thickness, l.length / 2);
  const int track = l.length - 2 * l.arrow;
  if (v.disabled || track < kMinThumb) return l;
  const int64_t count = int64_t(v.max) - int64_t(v.min) + 1;
  int64_t thumb = v.page == 0 ? GetSystemMetrics(l.vertical ? SM_CYVTHUMB : SM_CXHTHUMB)
                              : int64_t(track) * int64_t(v.page) / count;
  thumb = std::clamp<int64_t>(thumb, kMinThumb, track);
  l.thumbLength = int(thumb);
  const int64_t span = int64_t(Wm_ScrollMaxPos(v)) - v.min;
  const int64_t free = track - l.thumbLength;
  const int shows = v.tracking ? v.trackPos : v.pos;
  const int64_t at = std::clamp<int64_t>(int64_t(shows) - v.min, 0, std::max<int64_t>(span, 0));
  l.thumbStart = l.arrow + int(span > 0 ? free * at / span : 0);
  return l;
}

// A stretch along the bar as a rectangle in window coordinates.
RECT Stretch(const Layout& l, int from, int to) {
  if (l.vertical) return RECT{l.rect.left, l.rect.top + from, l.rect.right, l.rect.top + to};
  return RECT{l.rect.left + from, l.rect.top, l.rect.left + to, l.rect.bottom};
}

Part HitPart(const Layout& l, POINT p) {
  if (!PtInRect(&l.rect, p)) return Part::None;
  const int along = l.vertical ? p.y - l.rect.top : p.x - l.rect.left;
  if (along < l.arrow) return Part::LineUp;
  if (along >= l.length - l.arrow) return Part::LineDown;
  if (l.thumbLength == 0) return Part::None;
  if (along < l.thumbStart) return Part::PageUp;
  if (along < l.thumbStart + l.thumbLength) return Part::Thumb;
  return Part::PageDown;
}

void PaintBar(HDC dc, const Layout& l, bool disabled, Part pressed) {
  if (l.length <= 0) return;
  const RECT track = Stretch(l, l.arrow, l.length - l.arrow);
  Wm_FillSys(dc, track, COLOR_3DLIGHT);
  if (l.thumbLength > 0) {
    if (pressed == Part::PageUp) Wm_FillSys(dc, Stretch(l, l.arrow, l.thumbStart), COLOR_BTNSHADOW);
    if (pressed == Part::PageDown) {
      Wm_FillSys(dc, Stretch(l, l.thumbStart + l.thumbLength, l.length - l.arrow), COLOR_BTNSHADOW);
    }
    Wm_DrawBox(dc, Stretch(l, l.thumbStart, l.thumbStart + l.thumbLength), Edge::Raised);
  }
  const int glyph = disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  for (int end = 0; end < 2; ++end) {
    const bool first = end == 0;
    RECT r = first ? Stretch(l, 0, l.arrow) : Stretch(l, l.length - l.arrow, l.length);
    const bool down = pressed == (first ? Part::LineUp : Part::LineDown);
    Wm_DrawBox(dc, r, down ? Edge::Pressed : Edge::Raised);
    // A held arrow's glyph moves down and right by a pixel, as a pressed button's face does.
    if (down) OffsetRect(&r, 1, 1);
    const Arrow direction = l.vertical ? (first ? Arrow::Up : Arrow::Down) : (first ? Arrow::Left : Arrow::Right);
    Wm_DrawArrow(dc, r, direction, glyph);
  }
}

Part PressedPart(HWND hwnd, int bar) {
  const Pressed& p = PressedNow();
  return p.hwnd == hwnd && p.bar == bar && p.shown ? p.part : Part::None;
}

void PaintOne(const WindowRef& w, HDC dc, int bar) {
  const ScrollBar v = Wm_ScrollBarValues(w->handle, bar);
  PaintBar(dc, MakeLayout(*w, bar, v), v.disabled, PressedPart(w->handle, bar));
}

bool IsHeadless() {
  Backend* b = Wm_Backend();
  return b != nullptr && std::string_view(b->Name()) == "headless";
}

// The held press of one bar: sends the requests and follows the pointer until the button is
// let go, the capture is taken away or the window is destroyed.
class Tracker {
 public:
  Tracker(const WindowRef& w, int bar) : hwnd_(w->handle), bar_(bar) {}

  void Run(POINT windowPoint) {
    WindowRef w = Wm_Lookup(hwnd_);
    const ScrollBar v = Wm_ScrollBarValues(hwnd_, bar_);
    if (w == nullptr || v.disabled) return;
    const Layout l = MakeLayout(*w, bar_, v);
    part_ = HitPart(l, windowPoint);
    if (part_ == Part::None) return;
    last_ = windowPoint;
    Pressed& pressed = PressedNow();
    pressed = Pressed{hwnd_, bar_, part_, true};
    SetCapture(hwnd_);
    if (part_ == Part::Thumb) {
      grab_ = Along(l, windowPoint) - l.thumbStart;
      trackPos_ = v.pos;
      Wm_ScrollSetTracking(hwnd_, bar_, true, trackPos_);
      Redraw();
      Send(SB_THUMBTRACK, trackPos_);
    } else {
      Redraw();
      Send(Code(), 0);
      if (IsWindow(hwnd_)) SetTimer(hwnd_, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    Loop();
    Finish();
  }

 private:
  static int Along(const Layout& l, POINT p) { return l.vertical ? p.y - l.rect.top : p.x - l.rect.left; }

  WORD Code() const {
    switch (part_) {
      case Part::LineUp: return SB_LINEUP;
      case Part::PageUp: return SB_PAGEUP;
      case Part::PageDown: return SB_PAGEDOWN;
      case Part::LineDown: return SB_LINEDOWN;
      case Part::Thumb:
      case Part::None: return SB_ENDSCROLL;
    }
    return SB_ENDSCROLL;
  }

  void Send(WORD code, int pos) {
    if (!IsWindow(hwnd_)) return;
    // The request carries the position in 16 bits, as Win32 has it; nTrackPos has all of it.
    SendMessageA(hwnd_, bar_ == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(code, WORD(uint32_t(pos) & 0xFFFF)), 0);
  }

  void Redraw() {
    if (WindowRef w = Wm_Lookup(hwnd_)) Wm_ScrollRedrawBar(w, bar_);
  }

  // The pointer moved to a point in window coordinates.
  void Follow(POINT p) {
    WindowRef w = Wm_Lookup(hwnd_);
    if (w == nullptr) return;
    const ScrollBar v = Wm_ScrollBarValues(hwnd_, bar_);
    const Layout l = MakeLayout(*w, bar_, v);
    if (part_ != Part::Thumb) {
      SetShown(HitPart(l, p) == part_);
      return;
    }
    const int track = l.length - 2 * l.arrow;
    const int64_t free = track - l.thumbLength;
    const int64_t span = int64_t(Wm_ScrollMaxPos(v)) - v.min;
    const int64_t start = std::clamp<int64_t>(Along(l, p) - grab_ - l.arrow, 0, std::max<int64_t>(free, 0));
    // The nearest position to where the thumb's start now lies.
    const int64_t offset = free > 0 && span > 0 ? (start * span + free / 2) / free : 0;
    const int pos = int(int64_t(v.min) + offset);
    if (pos == trackPos_) return;
    trackPos_ = pos;
    Wm_ScrollSetTracking(hwnd_, bar_, true, trackPos_);
    Redraw();
    Send(SB_THUMBTRACK, trackPos_);
  }

  void SetShown(bool shown) {
    Pressed& pressed = PressedNow();
    if (pressed.shown == shown) return;
    pressed.shown = shown;
    Redraw();
  }

  void Repeat() {
    if (!repeating_) {
      repeating_ = true;
      SetTimer(hwnd_, kRepeatTimer, kRepeatMs, nullptr);
    }
    WindowRef w = Wm_Lookup(hwnd_);
    if (w == nullptr) return;
    // The thumb may have moved under the pointer since: a page press stops once it arrives.
    const Layout l = MakeLayout(*w, bar_, Wm_ScrollBarValues(hwnd_, bar_));
    const bool over = HitPart(l, last_) == part_;
    SetShown(over);
    if (over) Send(Code(), 0);
  }

  // Window coordinates of a mouse message for the tracked (capturing) window.
  POINT ToWindow(const MSG& m) const {
    POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    if (WindowRef w = Wm_Lookup(hwnd_)) {
      const RECT c = Wm_ClientInWindow(*w);
      p.x += c.left;
      p.y += c.top;
    }
    return p;
  }

  void Loop() {
    const bool headless = IsHeadless();
    int idleWaits = 0;
    while (IsWindow(hwnd_) && GetCapture() == hwnd_) {
      MSG m;
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          PostQuitMessage(int(m.wParam));  // the loop that waits for it still gets it
          return;
        }
        if (m.message == WM_TIMER && m.hwnd == hwnd_ && m.wParam == kRepeatTimer) {
          Repeat();
          continue;
        }
        if (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK) {
          idleWaits = 0;
          if (m.hwnd != hwnd_) continue;
          last_ = ToWindow(m);
          if (m.message == WM_LBUTTONUP) return;
          if (m.message == WM_MOUSEMOVE) Follow(last_);
          continue;
        }
        DispatchMessageA(&m);
        continue;
      }
      if (headless && ++idleWaits > kHeadlessIdleWaits) return;
      if (!WaitMessage()) return;
    }
  }

  void Finish() {
    if (IsWindow(hwnd_)) KillTimer(hwnd_, kRepeatTimer);
    PressedNow() = Pressed{};
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (part_ == Part::Thumb) {
      Send(SB_THUMBPOSITION, trackPos_);
      Wm_ScrollSetTracking(hwnd_, bar_, false, 0);
    }
    Redraw();
    Send(SB_ENDSCROLL, 0);
  }

  HWND hwnd_;
  int bar_;
  Part part_ = Part::None;
  int grab_ = 0;  // where on the thumb it was taken, from its start
  int trackPos_ = 0;
  bool repeating_ = false;
  POINT last_{-1, -1};
};

}  // namespace

RECT Wm_ScrollBarRect(const Window& w, int bar) {
  if (!Shown(w, bar)) return RECT{0, 0, 0, 0};
  const RECT c = Wm_ClientInWindow(w);
  if (bar == SB_VERT) {
    return RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  }
  return RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void Wm_ScrollPaintFrame(const WindowRef& w, HDC dc) {
  const bool h = Shown(*w, SB_HORZ);
  const bool v = Shown(*w, SB_VERT);
  if (h) PaintOne(w, dc, SB_HORZ);
  if (v) PaintOne(w, dc, SB_VERT);
  if (h && v) {
    const RECT hr = Wm_ScrollBarRect(*w, SB_HORZ);
    const RECT vr = Wm_ScrollBarRect(*w, SB_VERT);
    Wm_FillSys(dc, RECT{vr.left, hr.top, vr.right, hr.bottom}, COLOR_BTNFACE);
  }
}

void Wm_ScrollRedrawBar(const WindowRef& w, int bar) {
  if (w == nullptr || !w->alive || !Shown(*w, bar) || !Wm_Drawable(*w)) return;
  WindowRef top = Wm_TopLevel(w);
  if (top == nullptr || top->surface == nullptr) return;
  const RECT r = Wm_ScrollBarRect(*w, bar);
  // Only what the ancestors' client areas let through of the bar is the window's to draw.
  gdi_ns::Region clip(gdi_ns::Box{r.left, r.top, r.right, r.bottom});
  const POINT wo = Wm_WindowOrigin(*w);
  for (WindowRef a = w->parent; a != nullptr && a != Wm().desktop; a = a->parent) {
    const POINT o = Wm_ClientOrigin(*a);
    const SIZE s = Wm_ClientSize(*a);
    const gdi_ns::Box box{o.x - wo.x, o.y - wo.y, o.x - wo.x + s.cx, o.y - wo.y + s.cy};
    clip.Combine(clip, gdi_ns::Region(box), gdi_ns::RegionOp::And);
  }
  if (clip.Empty()) return;
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  gdi_ns::RegionObject* o = gdi_ns::UnwrapRegion(h);
  if (o == nullptr) return;
  o->region = clip;
  const POINT to = Wm_WindowOrigin(*top);
  HDC dc = Gdi_CreateSurfaceDC(top->surface, POINT{wo.x - to.x, wo.y - to.y}, h);
  DeleteObject(h);
  if (dc == nullptr) return;
  PaintOne(w, dc, bar);
  Gdi_ReleaseSurfaceDC(dc);
  if (Wm_Backend() != nullptr) Wm_Backend()->Present(top->handle);
}

bool Wm_ScrollDefault(const WindowRef& w, UINT msg, WPARAM wParam, LPARAM lParam,
                      LRESULT* result) {
  if (msg != WM_NCLBUTTONDOWN || (wParam != WPARAM(HTHSCROLL) && wParam != WPARAM(HTVSCROLL))) {
    return false;
  }
  *result = 0;
  const int bar = wParam == WPARAM(HTHSCROLL) ? SB_HORZ : SB_VERT;
  // Only one bar is held at a time, as there is one mouse.
  if (!Shown(*w, bar) || PressedNow().hwnd != nullptr) return true;
  const POINT wo = Wm_WindowOrigin(*w);
  const POINT p{GET_X_LPARAM(lParam) - wo.x, GET_Y_LPARAM(lParam) - wo.y};
  Tracker(w, bar).Run(p);
  return true;
}

}  // namespace wm_ns
