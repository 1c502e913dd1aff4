// module_test.cpp — loading libraries by path and by bare name, the installation folder rule,
// failures and their codes, exports of the module alone, file names and their truncation, the
// attach and detach of a library and the module of an address.
#include "platform/module.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/lasterror.h"
#include "temp_folder.h"

namespace {

using AttachCountFn = int32_t (*)();
using OwnModuleFn = PlatModule (*)();

std::string ProgramHostPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string ProgramHostFolder() { return std::filesystem::path(ProgramHostPath()).parent_path().string(); }

std::string PluginHostPath() { return ProgramHostFolder() + "/testplugin.so"; }

// The system's form of a host path made of ASCII characters.
std::string SystemForm(std::string host) {
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return host;
}

std::string ModuleName(PlatModule module) {
  char buffer[4096];
  uint32_t length = Plat_GetModuleFileName(module, buffer, sizeof(buffer));
  EXPECT_GT(length, 0u);
  EXPECT_LT(length, sizeof(buffer));
  return std::string(buffer, length);
}

// Frees what a test loaded, also when an assertion ends the test early.
struct ModuleRef {
  explicit ModuleRef(PlatModule m) : module(m) {}
  ~ModuleRef() {
    if (module != nullptr) {
      EXPECT_TRUE(Plat_FreeLibrary(module));
    }
  }
  ModuleRef(const ModuleRef&) = delete;
  ModuleRef& operator=(const ModuleRef&) = delete;
  PlatModule module;
};

// Stands in another folder for the length of a test.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& host) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(host);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

int32_t AttachCount(PlatModule plugin) {
  auto count = reinterpret_cast<AttachCountFn>(Plat_GetProcAddress(plugin, "TestPlugin_AttachCount"));
  EXPECT_NE(count, nullptr);
  return count == nullptr ? -1 : count();
}

bool Detached() { return std::getenv("VEXA_TESTPLUGIN_DETACHED") != nullptr; }

void ProgramFunction() {}

}  // namespace

TEST(PlatLoadLibrary, EveryFormOfTheNameLoadsTheOneLibraryOfTheInstallationFolder) {
  ModuleRef first(Plat_LoadLibrary(SystemForm(PluginHostPath()).c_str()));
  ASSERT_NE(first.module, nullptr) << Plat_LoadErrorText();
  EXPECT_EQ(ModuleName(first.module), SystemForm(PluginHostPath()));
  const char* names[] = {"testplugin", "testplugin.so", ".\\testplugin.so", "./testplugin"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ModuleRef again(Plat_LoadLibrary(name));
    EXPECT_EQ(again.module, first.module) << Plat_LoadErrorText();
  }
}

TEST(PlatLoadLibrary, BareNamesNeverLoadFromTheCurrentFolder) {
  TempFolder temp;
  // A working copy of the library, so that loading it would succeed and only its name tells.
  std::filesystem::copy_file(PluginHostPath(), temp.Host("testplugin.so"));
  std::filesystem::create_directory(temp.Host("sub"));
  std::filesystem::copy_file(PluginHostPath(), temp.Host("sub/testplugin.so"));
  ModuleRef installed(Plat_LoadLibrary(SystemForm(PluginHostPath()).c_str()));
  ASSERT_NE(installed.module, nullptr) << Plat_LoadErrorText();
  CurrentFolder standing(temp.Host());
  const char* names[] = {"testplugin", "testplugin.so", ".\\testplugin.so"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ModuleRef plugin(Plat_LoadLibrary(name));
    EXPECT_EQ(plugin.module, installed.module) << Plat_LoadErrorText();
  }
  // "sub\testplugin.so" exists only in the current folder, so it must not be found.
  EXPECT_EQ(Plat_LoadLibrary("sub\\testplugin.so"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_MOD_NOT_FOUND);
  // By its full name the copy is a library of its own.
  ModuleRef copy(Plat_LoadLibrary("t:\\testplugin.so"));
  ASSERT_NE(copy.module, nullptr) << Plat_LoadErrorText();
  EXPECT_EQ(ModuleName(copy.module), SystemForm(temp.Host("testplugin.so")));
}

TEST(PlatLoadLibrary, FailuresReportTheirCause) {
  TempFolder temp;
  std::ofstream(temp.Host("notalib.so")) << "no library\n";
  std::ofstream(temp.Host("testplugin")) << "no library either\n";
  std::filesystem::create_directory(temp.Host("folder"));
  struct Row {
    const char* name;
    uint32_t error;
    const char* inText;  // part of the loader's text, or null when the loader is not asked
  };
  const Row rows[] = {
      {"nosuchlibrary", PLAT_ERROR_MOD_NOT_FOUND, "nosuchlibrary.so"},
      {"t:\\nowhere\\nosuchlibrary.so", PLAT_ERROR_MOD_NOT_FOUND, "nosuchlibrary.so"},
      {"t:\\notalib.so", PLAT_ERROR_BAD_EXE_FORMAT, "notalib.so"},
      // The suffix goes on a name without one; a trailing dot keeps the name without it.
      {"t:\\notalib", PLAT_ERROR_BAD_EXE_FORMAT, "notalib.so"},
      {"t:\\testplugin.", PLAT_ERROR_BAD_EXE_FORMAT, "testplugin"},
      {"testplugin.", PLAT_ERROR_MOD_NOT_FOUND, "testplugin"},
      {"t:\\folder.", PLAT_ERROR_ACCESS_DENIED, "folder"},
      {"", PLAT_ERROR_MOD_NOT_FOUND, nullptr},
      {"bad\x81name", PLAT_ERROR_INVALID_NAME, nullptr},
      {"lib:name", PLAT_ERROR_INVALID_NAME, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Plat_SetLastError(PLAT_ERROR_SUCCESS);
    EXPECT_EQ(Plat_LoadLibrary(row.name), nullptr);
    EXPECT_EQ(Plat_GetLastError(), row.error);
    if (row.inText == nullptr) {
      EXPECT_STREQ(Plat_LoadErrorText(), "");
    } else {
      EXPECT_NE(std::strstr(Plat_LoadErrorText(), row.inText), nullptr) << Plat_LoadErrorText();
    }
  }
  EXPECT_EQ(Plat_LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_PARAMETER);
}

TEST(PlatLoadLibrary, AMissingDependencyIsAMissingModule) {
  // The dependent library alone in a folder: its own file is fine, the library it needs is not
  // there (nor loaded, so the loader cannot reuse it).
  ASSERT_TRUE(std::filesystem::exists(ProgramHostFolder() + "/testplugin_dependent.so"));
  TempFolder temp;
  std::filesystem::copy_file(ProgramHostFolder() + "/testplugin_dependent.so", temp.Host("dependent.so"));
  EXPECT_EQ(Plat_LoadLibrary("t:\\dependent"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_MOD_NOT_FOUND);
  EXPECT_NE(std::strstr(Plat_LoadErrorText(), "testplugin.so"), nullptr) << Plat_LoadErrorText();
}

TEST(PlatLoadLibrary, AttachRunsOnceAndDetachWithTheLastFree) {
  unsetenv("VEXA_TESTPLUGIN_DETACHED");
  PlatModule first = Plat_LoadLibrary("testplugin");
  ASSERT_NE(first, nullptr) << Plat_LoadErrorText();
  PlatModule second = Plat_LoadLibrary("testplugin.so");
  ASSERT_EQ(second, first);
  EXPECT_EQ(AttachCount(first), 1);
  EXPECT_TRUE(Plat_FreeLibrary(second));
  EXPECT_FALSE(Detached());
  EXPECT_EQ(AttachCount(first), 1);  // still loaded: one reference is left
  EXPECT_TRUE(Plat_FreeLibrary(first));
  EXPECT_TRUE(Detached());
  unsetenv("VEXA_TESTPLUGIN_DETACHED");
  // Loaded afresh, the library attaches again from a fresh image.
  ModuleRef again(Plat_LoadLibrary("testplugin"));
  ASSERT_NE(again.module, nullptr);
  EXPECT_EQ(AttachCount(again.module), 1);
}

TEST(PlatGetProcAddress, FindsOnlyTheModulesOwnExports) {
  ModuleRef plugin(Plat_LoadLibrary("testplugin"));
  ModuleRef dependent(Plat_LoadLibrary("testplugin_dependent"));
  ASSERT_NE(plugin.module, nullptr);
  ASSERT_NE(dependent.module, nullptr);
  struct Row {
    PlatModule module;
    const char* symbol;
    bool found;
  };
  const Row rows[] = {
      {plugin.module, "TestPlugin_AttachCount", true},
      {plugin.module, "TestPlugin_OwnModule", true},
      {plugin.module, "NoSuchExport", false},
      {plugin.module, "malloc", false},  // the C library's, a dependency of every library
      {dependent.module, "TestPluginDependent_AttachCount", true},
      {dependent.module, "TestPlugin_AttachCount", false},  // its dependency's export
      {Plat_ProgramModule(), "TestPlugin_AttachCount", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol);
    Plat_SetLastError(PLAT_ERROR_SUCCESS);
    void* address = Plat_GetProcAddress(row.module, row.symbol);
    EXPECT_EQ(address != nullptr, row.found);
    EXPECT_EQ(Plat_GetLastError(), row.found ? uint32_t{PLAT_ERROR_SUCCESS} : uint32_t{PLAT_ERROR_PROC_NOT_FOUND});
  }
  auto count = reinterpret_cast<AttachCountFn>(Plat_GetProcAddress(dependent.module, "TestPluginDependent_AttachCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), AttachCount(plugin.module));
  EXPECT_EQ(Plat_GetProcAddress(nullptr, "TestPlugin_AttachCount"), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_EQ(Plat_GetProcAddress(plugin.module, nullptr), nullptr);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_PARAMETER);
}

TEST(PlatFreeLibrary, RefusesNullAndKeepsTheProgram) {
  EXPECT_FALSE(Plat_FreeLibrary(nullptr));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_TRUE(Plat_FreeLibrary(Plat_ProgramModule()));
  EXPECT_EQ(ModuleName(Plat_ProgramModule()), SystemForm(ProgramHostPath()));
}

TEST(PlatGetModuleFileName, NamesProgramAndLibraryInTheSystemsForm) {
  ModuleRef plugin(Plat_LoadLibrary("testplugin"));
  ASSERT_NE(plugin.module, nullptr);
  EXPECT_EQ(ModuleName(nullptr), SystemForm(ProgramHostPath()));
  EXPECT_EQ(ModuleName(Plat_ProgramModule()), SystemForm(ProgramHostPath()));
  EXPECT_EQ(ModuleName(plugin.module), SystemForm(PluginHostPath()));
  char folder[4096];
  uint32_t length = Plat_InstallationFolder(folder, sizeof(folder));
  EXPECT_EQ(std::string(folder, length), SystemForm(ProgramHostFolder()));
  EXPECT_EQ(folder[length], '\0');
}

TEST(PlatGetModuleFileName, TruncatesLikeWindows) {
  const std::string full = SystemForm(ProgramHostPath());
  const uint32_t length = static_cast<uint32_t>(full.size());
  struct Row {
    uint32_t size;
    uint32_t result;
    std::string text;  // what the buffer holds before its NUL
    bool fits;
  };
  const Row rows[] = {
      {0, 0, "", false},
      {1, 1, "", false},
      {5, 5, full.substr(0, 4), false},
      {length, length, full.substr(0, length - 1), false},
      {length + 1, length, full, true},
      {length + 10, length, full, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    std::vector<char> buffer(row.size + 1, 'x');  // one guard byte behind the size given
    Plat_SetLastError(PLAT_ERROR_SUCCESS);
    EXPECT_EQ(Plat_GetModuleFileName(nullptr, buffer.data(), row.size), row.result);
    EXPECT_EQ(Plat_GetLastError(), row.fits ? uint32_t{PLAT_ERROR_SUCCESS} : uint32_t{PLAT_ERROR_INSUFFICIENT_BUFFER});
    if (row.size > 0) {
      EXPECT_EQ(std::string(buffer.data()), row.text);
    }
    EXPECT_EQ(buffer[row.size], 'x');
  }
  EXPECT_EQ(Plat_GetModuleFileName(nullptr, nullptr, 10), 0u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_PARAMETER);
  char small[4];
  EXPECT_EQ(Plat_InstallationFolder(small, sizeof(small)), 4u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), SystemForm(ProgramHostFolder()).substr(0, 3));
}

TEST(PlatModuleOfAddress, FindsTheModuleHoldingAnAddressWithoutCountingIt) {
  unsetenv("VEXA_TESTPLUGIN_DETACHED");
  PlatModule plugin = Plat_LoadLibrary("testplugin");
  ASSERT_NE(plugin, nullptr);
  void* exported = Plat_GetProcAddress(plugin, "TestPlugin_AttachCount");
  EXPECT_EQ(Plat_ModuleOfAddress(exported), plugin);
  // The library finds its own handle through its own copy of the platform layer.
  auto own = reinterpret_cast<OwnModuleFn>(Plat_GetProcAddress(plugin, "TestPlugin_OwnModule"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own(), plugin);
  EXPECT_EQ(Plat_ModuleOfAddress(reinterpret_cast<const void*>(&ProgramFunction)), Plat_ProgramModule());
  // Neither lookup took a reference: one free unloads the library.
  EXPECT_TRUE(Plat_FreeLibrary(plugin));
  EXPECT_TRUE(Detached());

  auto heap = std::make_unique<int>(1);
  const void* nowhere[] = {heap.get(), nullptr};
  for (const void* address : nowhere) {
    Plat_SetLastError(PLAT_ERROR_SUCCESS);
    EXPECT_EQ(Plat_ModuleOfAddress(address), nullptr);
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_MOD_NOT_FOUND);
  }
}
