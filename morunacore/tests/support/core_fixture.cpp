// core_fixture.cpp — builds and destroys the framework database around an internal test.
#include "support/core_fixture.h"

#include "moruna.h"

void CoreFixture::SetUp() {
  ASSERT_TRUE(database::CreateObjectPool());
  ASSERT_EQ(Moruna_Init(), 1);
}

void CoreFixture::TearDown() { Moruna_Cleanup(); }
