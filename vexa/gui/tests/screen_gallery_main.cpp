// screen_gallery_main.cpp — the entry of the toolkit's screen test program.
//
// Unlike the headless test binary it leaves the display unchosen: the test picks the headless
// display in a child and the screen in itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/startup.h"

int main(int argc, char** argv) {
  setenv("TZ", "UTC", 1);
  if (!Base_Startup()) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
