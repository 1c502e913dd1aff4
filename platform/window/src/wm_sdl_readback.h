// wm_sdl_readback.h — reading a display window's pixels back from the display server.
//
// Kept apart from the screen back end because the X11 headers define names (Window, Bool, None)
// that clash with the window manager's own.
#ifndef PLATFORM_WINDOW_SRC_WM_SDL_READBACK_H
#define PLATFORM_WINDOW_SRC_WM_SDL_READBACK_H

#include <cstdint>

struct SDL_Window;

namespace wm_ns {

/// The value of a pixel that lies outside the display window.
inline constexpr uint32_t kDisplayPixelNone = 0xFFFFFFFFu;

/// Reads width * height pixels at x, y of the display window (its own coordinates) from the X
/// server, row by row, as 0xRRGGBB; pixels outside the window get kDisplayPixelNone. False when
/// the display is not X11 or the server refuses.
bool Wm_ReadDisplayWindow(SDL_Window* window, int x, int y, int width, int height, uint32_t* rgb);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_SDL_READBACK_H
