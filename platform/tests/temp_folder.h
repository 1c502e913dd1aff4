// temp_folder.h — a fresh temporary folder per test, mapped to a drive letter.
//
// Each test gets its own folder from mkdtemp and the drive "t:" pointing at it (VEXA_DRIVE_T), so
// tests can use the system's Windows-form paths; the folder is removed again with everything in it
// (read-only files included, which root may delete anyway).
#ifndef PLATFORM_TESTS_TEMP_FOLDER_H
#define PLATFORM_TESTS_TEMP_FOLDER_H

#include "testsupport/scratch_folder.h"

#include <cstdlib>
#include <string>

class TempFolder {
 public:
  TempFolder() : folder_("vexa-fs"), host_(folder_.HostString()) { setenv("VEXA_DRIVE_T", host_.c_str(), 1); }
  ~TempFolder() { unsetenv("VEXA_DRIVE_T"); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The host path of a name inside the folder.
  std::string Host(const std::string& name = "") const { return name.empty() ? host_ : host_ + "/" + name; }

 private:
  vexa_testing::ScratchFolder folder_;
  std::string host_;
};

#endif  // PLATFORM_TESTS_TEMP_FOLDER_H
