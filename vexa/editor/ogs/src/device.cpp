// device.cpp — the window device: fonts, update regions and the flush, the cursor.
#include "ogs/device.h"

#include <algorithm>
#include <cstring>

#include "ogs/cursor.h"
#include "ogs/font.h"
#include "ogs/geometry.h"
#include "ogs_state.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace ogs_ns {

WindowDevice::WindowDevice(WindowHost* host)
    : host_(host), paintRect_(MakeRect()), defaultCursor_(MakeCursor(this, nullptr, false)) {}

WindowDevice::~WindowDevice() {
  for (Collector* c : {&background_, &repaint_, &lateRepaint_}) Drop(*c);
  cursorOverride_.Reset();
  defaultCursor_.Reset();
  paintRect_.Reset();
}

HWND WindowDevice::GetWindow() { return host_->GetWindow(); }
HDC WindowDevice::GetDC() { return host_->GetDC(); }
void WindowDevice::ReleaseDC(HDC dc) { host_->ReleaseDC(dc); }

HFONT WindowDevice::CreateFont(const FontDescription* font) {
  LOGFONTA lf = GuiFontDescription();
  if (font != nullptr) {
    const char* face = font->GetName();
    if (face != nullptr) {
      // At most 31 characters, always terminated.
      const size_t n = strnlen(face, LF_FACESIZE - 1);
      std::memcpy(lf.lfFaceName, face, n);
      lf.lfFaceName[n] = '\0';
    }
    // Truncation toward zero for both signs: -11.7 gives -11, 11.7 gives 11.
    lf.lfHeight = LONG(font->GetSize());
    if (font->IsBold()) lf.lfWeight = FW_HEAVY;
    if (font->IsItalic()) lf.lfItalic = 1;
  }
  return CreateFontIndirectA(&lf);
}

void WindowDevice::DeleteFont(HFONT font) { DeleteObject(font); }

void WindowDevice::SetWindowCursor(HCURSOR cursor) { host_->SetWindowCursor(cursor); }

Point* WindowDevice::GetOrigin() { return host_->GetOrigin(); }
Rect* WindowDevice::GetVisibleRect() { return host_->GetVisibleRect(); }
Rect* WindowDevice::GetPaintRect() { return updating_ ? paintRect_.get() : GetVisibleRect(); }
void WindowDevice::SetContentSize(const Point& size) { host_->SetContentSize(size); }
void WindowDevice::MakeVisible(const Rect& rect) { host_->MakeVisible(rect); }
void WindowDevice::Beep() { MessageBeep(0xFFFFFFFF); }

void WindowDevice::InvalidateBackground(const Rect* rect, const Point* offset) {
  if (painting_) return;
  AddToRegion(Target::Background, rect, offset);
}

void WindowDevice::Invalidate(const Rect* rect, const Point* offset) {
  AddToRegion(Target::Repaint, rect, offset);
}

void WindowDevice::AddToRegion(Target target, const Rect* rect, const Point* offset) {
  if (!updatesEnabled_ || rect == nullptr) return;
  if (visibleRect_ == nullptr) visibleRect_ = host_->GetVisibleRect();
  if (!updating_ && visibleRect_ != nullptr) {
    const Rect& v = *visibleRect_;
    const bool meets = rect->GetLeft() <= v.GetRight() && rect->GetRight() >= v.GetLeft() &&
                       rect->GetTop() <= v.GetBottom() && rect->GetBottom() >= v.GetTop();
    if (!meets) return;
  }
  RECT r;
  ToWin32Rect(*rect, offset, &r);
  if (r.right <= r.left || r.bottom <= r.top) return;
  Collect(target == Target::Background ? background_ : (painting_ ? lateRepaint_ : repaint_), r);
}

namespace {

constexpr int kExactLimit = 64;

}  // namespace

bool WindowDevice::Join(Joining how, RECT& into, const RECT& r) {
  const bool rowsShared = r.top < into.bottom && r.bottom > into.top;
  const bool touching = r.left <= into.right && r.right >= into.left;
  bool join = false;
  switch (how) {
    case Joining::Band:
      join = rowsShared;
      break;
    case Joining::Exact:
      // The union is the bounding box: the same rows side by side, or the same columns stacked.
      join = (r.top == into.top && r.bottom == into.bottom && touching) ||
             (r.left == into.left && r.right == into.right && r.top <= into.bottom && r.bottom >= into.top);
      break;
  }
  if (!join) return false;
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
  return true;
}

void WindowDevice::Collect(Collector& c, const RECT& r) {
  for (int i = 0; i < c.openCount; ++i)
    if (Join(c.joining, c.open[i], r)) return;
  if (c.openCount == Collector::kOpen) {
    // The oldest open rectangle goes into the region.
    CommitOne(c, c.open[0]);
    for (int i = 1; i < c.openCount; ++i) c.open[i - 1] = c.open[i];
    --c.openCount;
  }
  c.open[c.openCount++] = r;
}

void WindowDevice::CommitOne(Collector& c, const RECT& r) {
  if (c.joining == Joining::Exact && c.committed >= kExactLimit) {
    c.overflowed = true;  // spared less: erased more
    return;
  }
  ++c.committed;
  if (c.region == nullptr) {
    c.region = CreateRectRgnIndirect(&r);
    return;
  }
  HRGN add = CreateRectRgnIndirect(&r);
  if (add == nullptr) return;
  CombineRgn(c.region, c.region, add, RGN_OR);
  DeleteObject(add);
}

void WindowDevice::Commit(Collector& c) {
  for (int i = 0; i < c.openCount; ++i) CommitOne(c, c.open[i]);
  c.openCount = 0;
}

void WindowDevice::Drop(Collector& c) {
  if (c.region != nullptr) DeleteObject(c.region);
  c.region = nullptr;
  c.openCount = 0;
  c.committed = 0;
  c.overflowed = false;
}

void WindowDevice::SetPaintRectFromWindow(const RECT& r) {
  // Window rectangle (right and bottom outside) to inclusive canvas coordinates.
  const Point* o = GetOrigin();
  const int32_t ox = o != nullptr ? o->GetX() : 0, oy = o != nullptr ? o->GetY() : 0;
  paintRect_->SetTopLeft(r.left - ox, r.top - oy);
  paintRect_->SetBottomRight(r.right - ox - 1, r.bottom - oy - 1);
}

void WindowDevice::PaintNow(HWND window, HRGN region) {
  RECT u{0, 0, 0, 0};
  GetUpdateRect(window, &u, FALSE);
  SetPaintRectFromWindow(u);
  paintRegion_ = region;
  // The paint message runs in here and paints what meets GetPaintRect, the rectangle above, and
  // the region.
  try {
    UpdateWindow(window);
  } catch (...) {
    paintRegion_ = nullptr;
    throw;
  }
  paintRegion_ = nullptr;
}

bool WindowDevice::PaintAreaMeets(const Rect& bounds) const {
  if (paintRegion_ == nullptr) return true;
  const Point* o = host_->GetOrigin();
  const int32_t ox = o != nullptr ? o->GetX() : 0, oy = o != nullptr ? o->GetY() : 0;
  // A little beyond the bounds: what a glyph draws may reach past its measured box.
  constexpr int32_t kReach = 4;
  const RECT r{bounds.GetLeft() + ox - kReach, bounds.GetTop() + oy - kReach, bounds.GetRight() + ox + 1 + kReach,
               bounds.GetBottom() + oy + 1 + kReach};
  return RectInRegion(paintRegion_, &r) != FALSE;
}

void WindowDevice::Flush() {
  HWND w = GetWindow();
  if (!updatesEnabled_) return;
  updating_ = true;
  Commit(background_);
  Commit(repaint_);
  try {
    if (w != nullptr) PaintCollected(w);
  } catch (...) {
    updating_ = false;
    throw;
  }
  for (Collector* c : {&background_, &repaint_, &lateRepaint_}) Drop(*c);
  updating_ = false;
}

void WindowDevice::PaintCollected(HWND w) {
  // Whatever the window was asked to paint before is painted with the first paint below, found by
  // the paint rectangle alone: only areas collected here are known exactly.
  RECT pending{0, 0, 0, 0};
  bool exact = !GetUpdateRect(w, &pending, FALSE);
  if (background_.region == nullptr) {
    if (repaint_.region == nullptr) return;
    InvalidateRgn(w, repaint_.region, FALSE);
    PaintNow(w, exact ? repaint_.region : nullptr);
    return;
  }
  RECT box{0, 0, 0, 0};
  GetRgnBox(background_.region, &box);
  SetPaintRectFromWindow(box);
  painting_ = true;
  try {
    InvalidateForeground();
  } catch (...) {
    painting_ = false;
    throw;
  }
  painting_ = false;
  Commit(lateRepaint_);
  // Sparing some of many areas would cut the erased area into a region of many pieces, which
  // every element then draws through; when more are offered than are spared, as after the whole
  // view changed, nothing is spared.
  if (lateRepaint_.overflowed) Drop(lateRepaint_);
  // First, without erase, the areas to repaint and the areas the elements over the erased areas
  // cover; then the rest of the erased areas is erased and painted. What the second paint erases
  // needs no paint before it.
  HRGN first = CreateRectRgn(0, 0, 0, 0);
  if (first == nullptr) {
    // Without room for the first region, everything is erased and painted in one paint.
    if (repaint_.region != nullptr) InvalidateRgn(w, repaint_.region, FALSE);
    InvalidateRgn(w, background_.region, TRUE);
    PaintNow(w, nullptr);
    return;
  }
  if (repaint_.region != nullptr) CombineRgn(first, repaint_.region, nullptr, RGN_COPY);
  if (lateRepaint_.region != nullptr) {
    CombineRgn(first, first, background_.region, RGN_OR);
    CombineRgn(background_.region, background_.region, lateRepaint_.region, RGN_DIFF);
  }
  try {
    if (CombineRgn(first, first, background_.region, RGN_DIFF) != NULLREGION) {
      InvalidateRgn(w, first, FALSE);
      PaintNow(w, exact ? first : nullptr);
      exact = true;
    }
    InvalidateRgn(w, background_.region, TRUE);
    PaintNow(w, exact ? background_.region : nullptr);
  } catch (...) {
    DeleteObject(first);
    throw;
  }
  DeleteObject(first);
}

void WindowDevice::SetCursor(Owned<Cursor> cursor) {
  if (cursor.get() != cursorOverride_.get())
    cursorOverride_ = std::move(cursor);
  else
    cursor.Reset();  // the same cursor: only the extra hold goes
  Cursor* shown = GetCursor();
  if (shown != nullptr) shown->Apply();
}

Owned<Cursor> WindowDevice::TakeCursor() {
  if (cursorOverride_) {
    if (defaultCursor_) defaultCursor_->Apply();
    return std::move(cursorOverride_);
  }
  return defaultCursor_ ? defaultCursor_->Clone() : Owned<Cursor>();
}

Cursor* WindowDevice::GetCursor() { return cursorOverride_ ? cursorOverride_.get() : defaultCursor_.get(); }

}  // namespace ogs_ns
