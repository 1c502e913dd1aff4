// wm_sdl.h — the screen back end's factory. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_SDL_H
#define PLATFORM_WINDOW_SRC_WM_SDL_H

#include <memory>
#include <string>

#include "wm_backend.h"

namespace wm_ns {

/// The back end over the display through SDL2. Null, with the display library's reason in
/// *error, when the display cannot be opened (no display, no video driver).
std::unique_ptr<Backend> MakeSdlBackend(std::string* error);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_SDL_H
