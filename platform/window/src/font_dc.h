// font_dc.h — a device context for measuring text in a control's font, and a control's notice to
// its parent: what the controls of the window system share.
//
// FontDC takes the control's own device context (the screen's when the control has none), selects
// the font into it and, when it goes out of scope, selects the old font back and releases the
// context, so no measuring path can leak a context or leave a font selected. Internal to the
// library.
#ifndef PLATFORM_WINDOW_SRC_FONT_DC_H
#define PLATFORM_WINDOW_SRC_FONT_DC_H

#include "win32/gdi.h"
#include "win32/types.h"
#include "win32/user.h"

namespace wm_ns {

/// A device context of a window with a font selected, for measuring; released on leaving scope.
class FontDC {
 public:
  /// The context of hwnd, or the screen's when hwnd gives none; font null keeps the context's own.
  FontDC(HWND hwnd, HFONT font) : dc_(GetDC(hwnd)), from_(hwnd) {
    if (dc_ == nullptr) {
      dc_ = GetDC(nullptr);
      from_ = nullptr;
    }
    if (dc_ != nullptr && font != nullptr) old_ = SelectObject(dc_, font);
  }
  ~FontDC() {
    if (dc_ == nullptr) return;
    if (old_ != nullptr) SelectObject(dc_, old_);
    ReleaseDC(from_, dc_);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;

  /// Null when neither the window nor the screen gave a context.
  HDC get() const { return dc_; }
  /// The selected font's metrics into tm; false (tm untouched) without a context or when they
  /// cannot be read.
  bool Metrics(TEXTMETRICA& tm) const { return dc_ != nullptr && GetTextMetricsA(dc_, &tm); }

 private:
  HDC dc_;
  HWND from_;
  HGDIOBJ old_ = nullptr;
};

/// The line height of the font in the window's context, at least 1 and at most maxHeight; 13
/// when no context can be had.
inline int Ctl_FontHeight(HWND hwnd, HFONT font, int maxHeight) {
  FontDC dc(hwnd, font);
  if (dc.get() == nullptr) return 13;
  TEXTMETRICA tm{};
  const int height = dc.Metrics(tm) ? int(tm.tmHeight) : 0;
  return height < 1 ? 1 : height > maxHeight ? maxHeight : height;
}

/// Sends the control's parent the notice code as WM_COMMAND (the control's id in the low word,
/// its window as lParam).
inline void Ctl_NotifyParent(HWND hwnd, WORD code) {
  SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd)), code), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_FONT_DC_H
