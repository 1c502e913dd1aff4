// project_site_fixture.h — projects over real site folders, as hosts drive them: the project
// plug-in, the object store, the reader and the markup store configured by the automatic setup
// from the installation folder (where the test runs) and reached through the registry only.
//
// Each test gets an empty scratch node for its project nodes and a private copy of the tutorial
// site in a temporary folder. The protocol lines of the trace ID "project" are recorded.
#ifndef PLUGINS_PROJECTKIT_TESTS_SUPPORT_PROJECT_SITE_FIXTURE_H
#define PLUGINS_PROJECTKIT_TESTS_SUPPORT_PROJECT_SITE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "objectstore.h"
#include "projectkit.h"

class ProjectSiteTest : public ::testing::Test {
 public:
  static const LibraryBase* ProjectBase() { return projectBase_; }
  static const LibraryBase* StoreBase() { return storeBase_; }

 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  /// The scratch node that holds the test's project nodes.
  MorunaIterator* scratch() const { return scratch_; }
  /// Makes the project node `name` below the scratch node; false when the make fails.
  bool MakeProject(const char* name);
  /// A new handle on the project node `name` (null on failure); the test frees it with Project_Free_h.
  ProjectHandle* NewHandle(const char* name);
  /// The project library's last error.
  static int32_t LastError();

  /// The private site copy: its host path, and the same folder in the system's own form
  /// ("\tmp\...\site") as a host gives it as the scan path.
  const std::filesystem::path& site() const { return site_; }
  std::string SitePath() const;
  /// The system form of a path below the site copy ("" for the site itself).
  std::string SitePath(const std::string& relative) const;
  /// Writes a file below the site copy (folders made as needed).
  void WriteSiteFile(const std::string& relative, const std::string& text) const;
  /// Sets a site file's last-write time to `seconds` after the Unix epoch (UTC, as TZ is UTC).
  void SetSiteFileTime(const std::string& relative, double seconds) const;

  /// Runs the scanner's two passes over the project node `name` with the scan path and source
  /// language given: the folder pass, then Append and Next for every file. Returns the number of
  /// files entered (-1 when the scanner cannot be made or its first Begin fails); the number of
  /// failed Appends goes to *failed when given.
  int32_t ScanProject(const char* name, const std::string& scanPath, const char* language = "german",
                      int32_t* failed = nullptr);

  /// The protocol lines of the trace ID "project" recorded since the test began.
  static const std::string& Protocol();

 private:
  static inline const LibraryBase* projectBase_ = nullptr;
  static inline const LibraryBase* storeBase_ = nullptr;
  static inline MorunaLibrary* projectLibrary_ = nullptr;
  static inline MorunaLibrary* storeLibrary_ = nullptr;

  MorunaIterator* scratch_ = nullptr;
  std::filesystem::path temp_;
  std::filesystem::path site_;
};

/// The project library's operations, e.g. Project().Project_NumOf_e(e).
inline ProjectApi Project() { return {ProjectSiteTest::ProjectBase()}; }
/// The object-store library's operations.
inline StoreApi Store() { return {ProjectSiteTest::StoreBase()}; }

#endif  // PLUGINS_PROJECTKIT_TESTS_SUPPORT_PROJECT_SITE_FIXTURE_H
