// library_frame.cpp — the attach and detach of vexawin.so and its version stamp.
//
// The attach makes the window manager's state; the display itself is chosen on first use, so a
// program can still set VEXA_DISPLAY before its first window. The detach takes it down again. The
// window system stands below the base library and carries no copy of it, so there is no base
// start-up here.
#include "gdi_surface.h"
#include "library_state.h"
#include "wm_state.h"

namespace {

__attribute__((used)) const char kVersion[] = "$VER: vexawin 1.0";

constinit WinLibraryState g_state;

__attribute__((constructor)) void Attach() {
  // Linux cannot refuse a load; a display that cannot be had is reported by the first call.
  wm_ns::Wm_Create();
}

__attribute__((destructor)) void Detach() {
  wm_ns::Wm_Destroy();
  // The text engine (pango, fontconfig) goes last: window surfaces may still hold fonts.
  Gdi_Shutdown();
}

}  // namespace

WinLibraryState& WinLibrary() { return g_state; }
