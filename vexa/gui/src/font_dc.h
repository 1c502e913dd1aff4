// font_dc.h — the toolkit's scoped device context for measuring and drawing in a font.
//
// A gadget measures either in a device context it was given (a paint or owner-draw request) or in
// one of its window, which must be given back. IDC_FontDC takes the given one, else the window's,
// selects the font into it and, on leaving scope, selects the previous font back and gives a
// context it took back to the window, so no path can leak a context or leave a font selected.
// Internal to the toolkit (the window system has its own for its controls).
#ifndef VEXA_GUI_SRC_FONT_DC_H
#define VEXA_GUI_SRC_FONT_DC_H

#include "win32/gdi.h"
#include "win32/types.h"
#include "win32/user.h"

class IDC_FontDC {
 public:
  /// The given context, else (when null) one of window; font null keeps the context's own.
  IDC_FontDC(HWND window, HDC given, HFONT font) : window_(window), dc_(given) {
    if (dc_ == nullptr && window_ != nullptr) {
      dc_ = GetDC(window_);
      owned_ = dc_ != nullptr;
    }
    if (dc_ != nullptr && font != nullptr) previous_ = SelectObject(dc_, font);
  }
  ~IDC_FontDC() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (owned_) ReleaseDC(window_, dc_);
  }
  IDC_FontDC(const IDC_FontDC&) = delete;
  IDC_FontDC& operator=(const IDC_FontDC&) = delete;

  /// Null without a given context and without one of the window.
  HDC get() const { return dc_; }
  /// The selected font's metrics into metrics; false without a context or when they cannot be
  /// read.
  bool Metrics(TEXTMETRICA& metrics) const { return dc_ != nullptr && GetTextMetricsA(dc_, &metrics); }

 private:
  HWND window_;
  HDC dc_;
  bool owned_ = false;
  HGDIOBJ previous_ = nullptr;
};

#endif  // VEXA_GUI_SRC_FONT_DC_H
