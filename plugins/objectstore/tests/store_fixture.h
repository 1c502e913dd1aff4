// store_fixture.h — what the object store's tests share: the library bound through the registry,
// its base block, and a scratch folder of the tree per test.
//
// The configuration entry plugins/object.store.html is made directly in the tree with the bare
// file name, which resolves against the installation folder where the test binary runs. Every
// call to the library goes through its base block by slot index, as a host makes it.
#ifndef PLUGINS_OBJECTSTORE_TESTS_STORE_FIXTURE_H
#define PLUGINS_OBJECTSTORE_TESTS_STORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "objectstore.h"

class StoreTest : public ::testing::Test {
 public:
  /// The bound library's base block.
  static const LibraryBase* Base() { return base_; }
  /// The bound library's operations: Store().Store_NumOf_z(z).
  static StoreApi Store() { return {base_}; }

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// The scratch folder of the running test ("storetest"), entered.
  MorunaIterator* Dir() const { return dir_; }
  /// Makes a store node in the scratch folder; fails the test when it cannot.
  void MakeStore(const char* name);
  /// Appends a, b (with child c) and d to the store node `name`.
  void AppendABCD(const char* name);
  /// The text of the string node at (t, null, s), or "<missing>".
  static std::string ReadText(MorunaIterator* t, const char* s);

  static MorunaLibrary* library_;
  static const LibraryBase* base_;
  MorunaIterator* dir_ = nullptr;
};

#endif  // PLUGINS_OBJECTSTORE_TESTS_STORE_FIXTURE_H
