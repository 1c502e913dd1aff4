// wm_backend.h — the seam between the window manager and a display: one back end per display.
//
// The window manager does everything a display does not need to know: windows, messages,
// painting into surfaces. A back end tells the time, sleeps until something can happen, shows
// finished surfaces and beeps. The headless back end does all of it in memory for tests; the
// screen back end (SDL2) will implement the same interface. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_BACKEND_H
#define PLATFORM_WINDOW_SRC_WM_BACKEND_H

#include <cstdint>

#include "win32/types.h"

namespace wm_ns {

class Backend {
 public:
  virtual ~Backend() = default;
  /// "headless" or "sdl".
  virtual const char* Name() const = 0;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  /// Milliseconds of the monotonic clock.
  virtual DWORD Ticks() = 0;
  /// Called when the queue is empty: waits until input may have arrived or timeoutMs passed
  /// (UINT32_MAX: no timeout, no timer is running). False when nothing can ever arrive.
  virtual bool Wait(DWORD timeoutMs) = 0;
  /// Called by PeekMessageA when nothing is queued: a screen back end takes in the display's
  /// pending input without waiting, so loops that only peek (busy and progress windows) still see
  /// the user's clicks and keys.
  virtual void Poll() {}
  /// A top-level window finished painting; a screen back end presents its surface.
  virtual void Present(HWND hwnd) = 0;
  virtual void Beep() = 0;
};

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_BACKEND_H
