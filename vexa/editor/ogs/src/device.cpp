// device.cpp — the window device: fonts, update regions and the flush, the cursor.
#include "ogs/device.h"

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
  for (HRGN* region : {&background_, &repaint_, &lateRepaint_}) {
    if (*region != nullptr) DeleteObject(*region);
    *region = nullptr;
  }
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
  HRGN& region = target == Target::Background ? background_ : (painting_ ? lateRepaint_ : repaint_);
  if (region == nullptr) {
    region = CreateRectRgnIndirect(&r);
    return;
  }
  HRGN add = CreateRectRgnIndirect(&r);
  if (add == nullptr) return;
  CombineRgn(region, region, add, RGN_OR);
  DeleteObject(add);
}

void WindowDevice::SetPaintRectFromWindow(const RECT& r) {
  // Window rectangle (right and bottom outside) to inclusive canvas coordinates.
  const Point* o = GetOrigin();
  const int32_t ox = o != nullptr ? o->GetX() : 0, oy = o != nullptr ? o->GetY() : 0;
  paintRect_->SetTopLeft(r.left - ox, r.top - oy);
  paintRect_->SetBottomRight(r.right - ox - 1, r.bottom - oy - 1);
}

void WindowDevice::PaintNow(HWND window) {
  RECT u{0, 0, 0, 0};
  GetUpdateRect(window, &u, FALSE);
  SetPaintRectFromWindow(u);
  // The paint message runs in here and paints what meets GetPaintRect, the rectangle above.
  UpdateWindow(window);
}

void WindowDevice::Flush() {
  HWND w = GetWindow();
  if (!updatesEnabled_) return;
  updating_ = true;
  if (w != nullptr) {
    bool need = false;
    if (repaint_ != nullptr) {
      InvalidateRgn(w, repaint_, FALSE);
      need = true;
    }
    if (background_ != nullptr) {
      RECT box{0, 0, 0, 0};
      GetRgnBox(background_, &box);
      SetPaintRectFromWindow(box);
      painting_ = true;
      try {
        InvalidateForeground();
      } catch (...) {
        painting_ = false;
        updating_ = false;
        throw;
      }
      painting_ = false;
      if (lateRepaint_ != nullptr) {
        // The elements over the erased areas repaint themselves there without an erase; only
        // what none of them covers is erased.
        InvalidateRgn(w, background_, FALSE);
        need = true;
        CombineRgn(background_, background_, lateRepaint_, RGN_DIFF);
      }
      if (need) PaintNow(w);
      InvalidateRgn(w, background_, TRUE);
      need = true;
    }
    if (need) PaintNow(w);
  }
  for (HRGN* region : {&background_, &repaint_, &lateRepaint_}) {
    if (*region != nullptr) DeleteObject(*region);
    *region = nullptr;
  }
  updating_ = false;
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
