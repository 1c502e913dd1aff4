// resource_test.cpp — resources embedded at build time, found by module and number: in a library,
// in the program, never through another module or a dependency's table.
#include "platform/resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lasterror.h"
#include "platform/module.h"

namespace {

using OwnModuleFn = PlatModule (*)();

// The file the build embedded, read from the repository.
std::string DataFile(const char* name) {
  std::ifstream in(std::string(VEXA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  // A failed open is recorded but doesn't stop the function, since a fatal assertion can't be used
  // in a function that returns a value. The caller then compares against an empty string.
  EXPECT_TRUE(in.good()) << name;
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Holds one load of a library for the life of the object. Copying is deleted because two objects
// with the same handle would free it twice for a single load. A failed load leaves the handle
// null, which the destructor skips.
struct ModuleRef {
  explicit ModuleRef(const char* name) : module(Plat_LoadLibrary(name)) {}
  ~ModuleRef() {
    if (module != nullptr) {
      EXPECT_TRUE(Plat_FreeLibrary(module));
    }
  }
  ModuleRef(const ModuleRef&) = delete;
  ModuleRef& operator=(const ModuleRef&) = delete;
  PlatModule module;
};

enum class Where : uint8_t { Plugin, Dependent, Program, Null };

// One lookup and its outcome. The file column decides both which contents to compare and whether
// success is expected at all.
struct Row {
  Where where;
  uint32_t type;
  uint32_t number;
  const char* file;  // the embedded file, or null when the lookup fails
  uint32_t error;
};

class PlatFindResource : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests use both handles without
  // checking them again.
  void SetUp() override {
    ASSERT_NE(plugin_.module, nullptr) << Plat_LoadErrorText();
    ASSERT_NE(dependent_.module, nullptr) << Plat_LoadErrorText();
  }

  PlatModule ModuleAt(Where where) const {
    switch (where) {
      case Where::Plugin: return plugin_.module;
      case Where::Dependent: return dependent_.module;
      case Where::Program: return Plat_ProgramModule();
      case Where::Null: return nullptr;
    }
    // Reached only for a value outside the enumeration, since each enumerator returns from the
    // switch.
    return nullptr;
  }

  // Runs one lookup and checks the result, the last error and the output record together. A fatal
  // assertion leaves only this function, so the remaining rows still run.
  void Check(const Row& row) const {
    SCOPED_TRACE(testing::Message() << "module " << static_cast<int>(row.where) << " type " << row.type
                                    << " number " << row.number);
    // The address of a local can't be that of an embedded resource, so a failed lookup that wrote
    // to the record would show.
    const char sentinel = 0;
    PlatResource found{&sentinel, 12345};
    // Cleared so that the error left by the previous row can't be taken for this one's. Successful
    // rows expect it to stay PLAT_ERROR_SUCCESS.
    Plat_SetLastError(PLAT_ERROR_SUCCESS);
    bool ok = Plat_FindResource(ModuleAt(row.where), row.type, row.number, &found);
    ASSERT_EQ(ok, row.file != nullptr);
    EXPECT_EQ(Plat_GetLastError(), row.error);
    if (!ok) {
      EXPECT_EQ(found.data, &sentinel);  // untouched
      EXPECT_EQ(found.size, 12345u);
      return;
    }
    std::string expected = DataFile(row.file);
    // Holds for an empty resource too: bitmap 5 of the program must give a real address along with
    // size 0.
    ASSERT_NE(found.data, nullptr);
    // Built from pointer and size, so zero bytes inside the resource are compared and don't end
    // the string.
    EXPECT_EQ(std::string(static_cast<const char*>(found.data), found.size), expected);
    // The bytes live in the image of the module that carries them.
    PlatModule carrier = row.where == Where::Null ? Plat_ProgramModule() : ModuleAt(row.where);
    EXPECT_EQ(Plat_ModuleOfAddress(found.data), carrier);
  }

  // Members are destroyed in reverse order, so the dependent library is released before the
  // plugin. Each test gets a new fixture and therefore its own pair of loads.
  ModuleRef plugin_{"testplugin"};
  ModuleRef dependent_{"testplugin_dependent"};
};

}  // namespace

// The two errors tell how far a lookup got. The plugin has a bitmap but none numbered 5, so that
// row expects the name error; it has no cursor at all, so cursor 7 expects the type error. A null
// module must behave like the program's own handle.
TEST_F(PlatFindResource, FindsEachModulesOwnResourcesOnly) {
  // testplugin.so carries icon 1 and bitmap 2; the program cursor 7 and an empty bitmap 5;
  // testplugin_dependent.so nothing, though the library it links has a table.
  const Row rows[] = {
      {Where::Plugin, PLAT_RES_ICON, 1, "testplugin_icon.bin", PLAT_ERROR_SUCCESS},
      {Where::Plugin, PLAT_RES_BITMAP, 2, "testplugin_bitmap.bin", PLAT_ERROR_SUCCESS},
      {Where::Plugin, PLAT_RES_ICON, 2, nullptr, PLAT_ERROR_RESOURCE_NAME_NOT_FOUND},
      {Where::Plugin, PLAT_RES_BITMAP, 5, nullptr, PLAT_ERROR_RESOURCE_NAME_NOT_FOUND},
      {Where::Plugin, PLAT_RES_CURSOR, 7, nullptr, PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND},
      {Where::Program, PLAT_RES_CURSOR, 7, "program_cursor.bin", PLAT_ERROR_SUCCESS},
      {Where::Null, PLAT_RES_CURSOR, 7, "program_cursor.bin", PLAT_ERROR_SUCCESS},
      {Where::Program, PLAT_RES_BITMAP, 5, "empty.bin", PLAT_ERROR_SUCCESS},
      {Where::Program, PLAT_RES_ICON, 1, nullptr, PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND},
      {Where::Null, PLAT_RES_BITMAP, 2, nullptr, PLAT_ERROR_RESOURCE_NAME_NOT_FOUND},
      {Where::Program, 0, 7, nullptr, PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND},
      {Where::Dependent, PLAT_RES_ICON, 1, nullptr, PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND},
      {Where::Dependent, PLAT_RES_CURSOR, 7, nullptr, PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(PlatFindResource, ALibraryFindsItsOwnResourcesThroughItsOwnHandle) {
  // The lookup yields an untyped address, so the cast must match the exported function's real
  // signature.
  auto own = reinterpret_cast<OwnModuleFn>(Plat_GetProcAddress(plugin_.module, "TestPlugin_OwnModule"));
  ASSERT_NE(own, nullptr);
  PlatResource icon{};
  ASSERT_TRUE(Plat_FindResource(own(), PLAT_RES_ICON, 1, &icon));
  EXPECT_EQ(std::string(static_cast<const char*>(icon.data), icon.size), DataFile("testplugin_icon.bin"));
}

// Module, type and number are the ones that succeed elsewhere, which leaves the null result as the
// only ground for refusal.
TEST_F(PlatFindResource, RefusesANullResult) {
  EXPECT_FALSE(Plat_FindResource(plugin_.module, PLAT_RES_ICON, 1, nullptr));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_PARAMETER);
}

TEST_F(PlatFindResource, LoadIconHandsOutTheSharedEntryOfTheModulesIcon) {
  PlatIcon icon = Plat_LoadIcon(plugin_.module, 1);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon, Plat_LoadIcon(plugin_.module, 1));  // one shared entry, never copied
  EXPECT_EQ(icon->type, static_cast<uint32_t>(PLAT_RES_ICON));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon->data), icon->size), DataFile("testplugin_icon.bin"));

  Plat_SetLastError(PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_LoadIcon(plugin_.module, 2), nullptr);  // a bitmap has number 2, no icon has
  EXPECT_EQ(Plat_GetLastError(), static_cast<uint32_t>(PLAT_ERROR_RESOURCE_NAME_NOT_FOUND));
  // The error isn't cleared before this call, yet a stale value can't pass: the previous lookup
  // left the name error and this one must leave the type error.
  EXPECT_EQ(Plat_LoadIcon(dependent_.module, 1), nullptr);
  EXPECT_EQ(Plat_GetLastError(), static_cast<uint32_t>(PLAT_ERROR_RESOURCE_TYPE_NOT_FOUND));
}
