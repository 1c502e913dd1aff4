// app_host.h — a headless host of the application plug-in for the tests.
//
// The host configures the application and project plug-ins directly in the registry's tree (bare
// file names, resolved against the installation folder where the test binary runs), opens the
// application plug-in by its type name, makes the application node "app" at the root and keeps a
// handle on it. The plug-in's protocol lines are collected through the trace library's callback.
// Every test leaves the tree and the registry as it found them.
#ifndef PLUGINS_APPKIT_TESTS_APP_HOST_H
#define PLUGINS_APPKIT_TESTS_APP_HOST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "appkit.h"
#include "common/plugin_abi.h"
#include "morunatandem.h"
#include "testsupport/scratch_folder.h"

/// The protocol lines written since the last Clear, each as a protocol file holds it
/// ("error<application>: ...\n").
class ProtocolLines {
 public:
  static void Record(const char* level, const char* id, const char* text, int32_t length);
  static void Clear() { text_.clear(); }
  /// The lines of one trace ID ("application"), each with its line break.
  static std::vector<std::string> Of(const std::string& id);

 private:
  static std::string text_;
};

class AppHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// plugins/<type> with "category", "type" and the bare file name as "path".
  static void Configure(const char* type, const char* file);

  /// The application plug-in's operations through its base block.
  ApplicationApi api() const { return {base_}; }

  /// An export of the loaded application plug-in by name (through its module), or null.
  void* Export(const char* name) const;

  /// A new application node at the root and a handle on it; both go in TearDown.
  ApplicationHandle* MakeApplication(const char* name);

  /// A file in the test's own temporary folder, in the system's path form.
  std::string FilePath(const char* name) const;
  /// The same file as the host sees it.
  std::filesystem::path HostPath(const char* name) const { return folder_ / name; }

  MorunaLibrary* library_ = nullptr;
  const LibraryBase* base_ = nullptr;
  ApplicationHandle* app_ = nullptr;  ///< the handle on "app"

 private:
  std::vector<std::string> nodes_;
  std::vector<ApplicationHandle*> handles_;
  std::optional<vexa_testing::ScratchFolder> scratch_;
  std::filesystem::path folder_;
};

#endif  // PLUGINS_APPKIT_TESTS_APP_HOST_H
