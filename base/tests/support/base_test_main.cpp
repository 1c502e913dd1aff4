// base_test_main.cpp — test entry point that brings up the base library around the tests.
#include <gtest/gtest.h>

#include "base/startup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!Base_Startup()) return 2;
  int rc = RUN_ALL_TESTS();
  Base_Shutdown();
  return rc;
}
