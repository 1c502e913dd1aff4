// library_state.h — everything vexawin.so keeps between calls, in one place.
//
// One WinLibraryState exists per process. It is constant-initialised, so it holds its starting
// values before any constructor runs, and it lives until the process ends. The window manager's
// own state (classes, windows, queues, input) hangs off it from the attach to the detach; the
// rest is plain data. Everything runs on the GUI thread. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_LIBRARY_STATE_H
#define PLATFORM_WINDOW_SRC_LIBRARY_STATE_H

#include "win32/user.h"

typedef struct _PangoContext PangoContext;

namespace wm_ns {
struct WmState;
}  // namespace wm_ns

/// The caret: one text cursor for the process (Win32 keeps one per thread; the GUI has one).
struct WinCaret {
  bool exists = false;
  HWND owner = nullptr;
  int width = 1;
  int height = 13;
  POINT pos{0, 0};
  int hidden = 0;      // outstanding HideCaret calls; shown on screen only at 0
  bool drawn = false;  // the rectangle is inverted on the owner now
};

struct WinLibraryState {
  // The window manager: made by the attach (Wm_Create), deleted by the detach (Wm_Destroy);
  // null outside that time. Reached through wm_ns::Wm().
  wm_ns::WmState* wm = nullptr;

  // The caret: set by CreateCaret, DestroyCaret, HideCaret, ShowCaret and SetCaretPos
  // (wm_caret.cpp); forgotten when its owner window is found gone.
  WinCaret caret;

  // The common dialogs' error: cleared when a file dialog starts, set when it fails
  // (dlg_file.cpp); read by CommDlgExtendedError.
  DWORD dialogError = 0;

  // The text engine (gdi_font.cpp). fixedMetrics: set by SetFixedMetricsMode (tests and the
  // headless back end) for pixel-exact layouts. textContext: the pango context, made by the first
  // measuring or drawing of text, released by Gdi_Shutdown at the detach after the window manager.
  bool fixedMetrics = false;
  PangoContext* textContext = nullptr;
};

/// The library's state.
WinLibraryState& WinLibrary();

#endif  // PLATFORM_WINDOW_SRC_LIBRARY_STATE_H
