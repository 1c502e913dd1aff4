// editor_test_main.cpp — the entry of the text editor's test binary.
//
// Every test runs on the headless window system, chosen before the first window is made, with
// the base library started as the program starts it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/startup.h"

int main(int argc, char** argv) {
  setenv("VEXA_DISPLAY", "headless", 1);
  setenv("TZ", "UTC", 1);
  if (!Base_Startup()) return 2;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
