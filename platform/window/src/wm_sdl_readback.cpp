// wm_sdl_readback.cpp — a display window's pixels as the X server holds them.
//
// The server is synchronised first, so every image the back end has sent is on the screen before
// it is read; only true- and direct-colour visuals are read (each channel scaled to 8 bits by its mask).
#include "wm_sdl_readback.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace wm_ns {

namespace {

uint32_t Channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return uint32_t(((value >> shift) & top) * 255 / top);
}

}  // namespace

bool Wm_ReadDisplayWindow(SDL_Window* window, int x, int y, int width, int height, uint32_t* rgb) {
  if (window == nullptr || width <= 0 || height <= 0 || rgb == nullptr) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const ::Window xwindow = info.info.x11.window;
  XSync(display, False);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return false;
  const int visualClass = attributes.visual != nullptr ? attributes.visual->c_class : -1;
  if (visualClass != TrueColor && visualClass != DirectColor) return false;
  std::fill(rgb, rgb + size_t(width) * size_t(height), kDisplayPixelNone);
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, attributes.width), bottom = std::min(y + height, attributes.height);
  if (right <= left || bottom <= top) return true;
  XImage* image =
      XGetImage(display, xwindow, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  for (int row = top; row < bottom; ++row) {
    for (int col = left; col < right; ++col) {
      const unsigned long value = XGetPixel(image, col - left, row - top);
      rgb[size_t(row - y) * size_t(width) + size_t(col - x)] = Channel(value, image->red_mask) << 16 |
                                                            Channel(value, image->green_mask) << 8 |
                                                            Channel(value, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace wm_ns
