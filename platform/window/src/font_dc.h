// font_dc.h — a device context for measuring text in a control's font, and a control's notice to
// its parent: what the controls of the window system share.
//
// FontDC takes a device context, selects the font into it and, when it goes out of scope,
// selects the old font back and gives the context back, so no measuring path can leak a context
// or leave a font selected. Where the context comes from is the caller's choice: the control's own
// with the screen's as fallback (measuring a control), the control's own only (drawing into it
// now), or a memory context (measuring before a window has pixels, or without a screen). Internal
// to the library.
#ifndef PLATFORM_WINDOW_SRC_FONT_DC_H
#define PLATFORM_WINDOW_SRC_FONT_DC_H

#include "win32/gdi.h"
#include "win32/types.h"
#include "win32/user.h"

namespace wm_ns {

/// Where a FontDC takes its device context from.
enum class DcSource {
  WindowOrScreen,  ///< the window's, the screen's when the window gives none
  WindowOnly,      ///< the window's; none when the window gives none
  Memory,          ///< a memory context of its own (the window is not used)
};

/// A device context with a font selected, for measuring (or drawing now); given back on leaving
/// scope.
class FontDC {
 public:
  /// The context from source (hwnd null: the screen's); font null keeps the context's own.
  FontDC(HWND hwnd, HFONT font, DcSource source = DcSource::WindowOrScreen) : source_(source) {
    if (source == DcSource::Memory) {
      dc_ = CreateCompatibleDC(nullptr);
    } else {
      dc_ = GetDC(hwnd);
      from_ = hwnd;
      if (dc_ == nullptr && hwnd != nullptr && source == DcSource::WindowOrScreen) {
        dc_ = GetDC(nullptr);
        from_ = nullptr;
      }
    }
    if (dc_ != nullptr && font != nullptr) old_ = SelectObject(dc_, font);
  }
  ~FontDC() {
    if (dc_ == nullptr) return;
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (source_ == DcSource::Memory) DeleteDC(dc_);
    else ReleaseDC(from_, dc_);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;

  /// Null when no context could be had.
  HDC get() const { return dc_; }
  /// The selected font's metrics into tm; false (tm untouched) without a context or when they
  /// cannot be read.
  bool Metrics(TEXTMETRICA& tm) const { return dc_ != nullptr && GetTextMetricsA(dc_, &tm); }

 private:
  DcSource source_;
  HDC dc_ = nullptr;
  HWND from_ = nullptr;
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
