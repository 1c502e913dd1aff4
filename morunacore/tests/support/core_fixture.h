// core_fixture.h — a test fixture that builds a fresh framework database around each test.
#ifndef MORUNACORE_TESTS_SUPPORT_CORE_FIXTURE_H
#define MORUNACORE_TESTS_SUPPORT_CORE_FIXTURE_H

#include <gtest/gtest.h>

#include "database.h"

/// Creates the object pool and runs Moruna_Init before each test; Moruna_Cleanup after it.
class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  database::database_type& db() { return database::Db(); }
};

#endif  // MORUNACORE_TESTS_SUPPORT_CORE_FIXTURE_H
