// screen_test_main.cpp — the entry of the screen back end's test program.
//
// The display is chosen when the window system is first used, so choosing the screen back end
// over SDL's offscreen display here, before any test, is enough: windows are made, moved and
// presented as on a screen, and SDL's events are whatever the tests push.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // A test that wants the real display reads where it was before it is hidden here.
  if (const char* d = std::getenv("DISPLAY")) setenv("VEXA_TEST_REAL_DISPLAY", d, 0);
  setenv("VEXA_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Offscreen, SDL would render through the machine's GL driver, which it unloads again at the
  // end with allocations of its own still held (the leak checker reports them). The software
  // renderer draws the same pixels without it.
  setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("TZ", "UTC", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
