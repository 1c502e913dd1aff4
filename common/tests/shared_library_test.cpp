// shared_library_test.cpp — one loaded library file per object: open, resolve, icons, close.
#include "common/shared_library.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/holders.h"
#include "support/private_pool_test.h"

namespace {

using AttachCountFn = int32_t (*)();

class SharedLibrary : public PrivatePoolTest {
 protected:
  // platform's loader fixture, a sibling in the installation folder; it reports its detach.
  static constexpr const char* kFixture = "testplugin";

  bool Detached() const {
    const char* flag = std::getenv("VEXA_TESTPLUGIN_DETACHED");
    return flag != nullptr && flag[0] == '1';
  }
};

TEST_F(SharedLibrary, OpensResolvesAndUnloadsOnRelease) {
  unsetenv("VEXA_TESTPLUGIN_DETACHED");
  {
    ObjectHolder<T_SharedLibrary> library(T_SharedLibrary::Make(&alloc_));
    EXPECT_TRUE(library->IsClosed());
    EXPECT_EQ(library->GetSymbol("TestPlugin_AttachCount"), nullptr);
    ASSERT_TRUE(library->Open({0, kFixture}));
    EXPECT_FALSE(library->IsClosed());
    auto count = reinterpret_cast<AttachCountFn>(library->GetSymbol("TestPlugin_AttachCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(library->GetSymbol("NoSuchExport"), nullptr);

    PlatIcon icon = library->LoadIcon({0, 1});
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->number, 1u);
    EXPECT_EQ(library->LoadIcon({0, 2}), nullptr);  // number 2 is a bitmap
    EXPECT_EQ(library->LoadIcon({1, 1}), nullptr);  // unknown request kind

    // Opening the same file again keeps one reference only.
    ASSERT_TRUE(library->Open({0, kFixture}));
    EXPECT_FALSE(Detached());
  }
  EXPECT_TRUE(Detached());
}

TEST_F(SharedLibrary, FailedOrUnknownOpensChangeNothing) {
  ObjectHolder<T_SharedLibrary> library(T_SharedLibrary::Make(&alloc_));
  EXPECT_FALSE(library->Open({0, "no_such_library_here"}));
  EXPECT_TRUE(library->IsClosed());
  EXPECT_FALSE(library->Open({1, kFixture}));
  EXPECT_TRUE(library->IsClosed());
  EXPECT_FALSE(library->Close());

  ASSERT_TRUE(library->Open({0, kFixture}));
  // A held module survives a failed open of another file.
  EXPECT_TRUE(library->Open({0, "no_such_library_here"}));
  EXPECT_NE(library->GetSymbol("TestPlugin_AttachCount"), nullptr);
  EXPECT_TRUE(library->Close());
  EXPECT_TRUE(library->IsClosed());
}

TEST_F(SharedLibrary, AttachTakesALoadedModuleAndReleasesTheOldOne) {
  unsetenv("VEXA_TESTPLUGIN_DETACHED");
  ObjectHolder<T_SharedLibrary> library(T_SharedLibrary::Make(&alloc_));
  PlatModule module = Plat_LoadLibrary(kFixture);
  ASSERT_NE(module, nullptr);
  library->Attach(module);
  EXPECT_EQ(library->module(), module);
  library->Attach(nullptr);
  EXPECT_TRUE(library->IsClosed());
  EXPECT_TRUE(Detached());
}

}  // namespace
