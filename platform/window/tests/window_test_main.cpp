// window_test_main.cpp — the entry of the window system's test binary.
//
// Every test runs on the headless back end: the display is chosen when the window system is
// first used, so choosing it here, before any test, is enough.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("VEXA_DISPLAY", "headless", 1);
  setenv("TZ", "UTC", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
