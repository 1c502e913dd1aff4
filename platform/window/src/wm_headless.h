// wm_headless.h — the headless back end's factory. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_HEADLESS_H
#define PLATFORM_WINDOW_SRC_WM_HEADLESS_H

#include <memory>

#include "wm_backend.h"

namespace wm_ns {

/// The back end without a display: a clock only tests move, surfaces only tests read.
std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_HEADLESS_H
