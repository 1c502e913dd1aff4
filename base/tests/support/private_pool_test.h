// private_pool_test.h — a test fixture that runs each test on a private pool of its own.
//
// Container and string tests allocate from this pool only; when the test ends the pool must be empty
// again, which catches both leaks and blocks returned with a wrong size.
#ifndef BASE_TESTS_SUPPORT_PRIVATE_POOL_TEST_H
#define BASE_TESTS_SUPPORT_PRIVATE_POOL_TEST_H

#include <gtest/gtest.h>

#include "base/allocator.h"
#include "base/listheader.h"
#include "base/pool.h"

class PrivatePoolTest : public testing::Test {
 protected:
  void SetUp() override {
    pool_ = Pool_Create(nullptr, 4096, 0);
    ASSERT_NE(pool_, nullptr);
    alloc_.set_pool(pool_);
  }
  void TearDown() override {
    EXPECT_TRUE(List_IsEmpty(&pool_->puddles)) << "a block was not returned, or returned with a wrong size";
    Pool_Delete(pool_);
  }

  Pool* pool_ = nullptr;
  Allocator alloc_;
};

#endif  // BASE_TESTS_SUPPORT_PRIVATE_POOL_TEST_H
