// tree_fixture.h — a test fixture with a private object tree, for the page store's containers.
//
// Each test gets a tree of its own outside the database (Moruna_AllocBase) and an iterator on its
// root; the framework is started and ended around it. NodeInts reads an int-vector node straight
// from the tree, so tests check what a container stored, not what it says it stored.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TREE_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TREE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/pool.h"
#include "moruna.h"

class TreeFixture : public testing::Test {
 protected:
  using Ints = std::vector<int32_t>;

  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override {
    Heap_SetFailCountdown(0);  // a test that exhausted memory must not take the next one with it
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);
    Moruna_Cleanup();
  }

  /// Every int of the int-vector node (path, name) below the root; empty when there is none.
  Ints NodeInts(const char* path, const char* name) {
    MorunaPath* p = path != nullptr ? Moruna_AllocPath_ps(nullptr, path) : nullptr;
    int32_t size = 0;
    Ints ints;
    if (Moruna_ReadSize_tpsi(root, p, name, &size) != 0) {
      ints.resize(static_cast<size_t>(size));
      if (size > 0 && Moruna_CheckoutInt_tpsisi(root, p, name, 0, ints.data(), size) == 0) ints.clear();
    }
    if (p != nullptr) Moruna_Free_p(p);
    return ints;
  }

  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
};

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TREE_FIXTURE_H
