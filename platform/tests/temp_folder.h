// temp_folder.h — a fresh temporary folder per test, mapped to a drive letter.
//
// Each test gets its own folder from mkdtemp and the drive "t:" pointing at it (VEXA_DRIVE_T), so
// tests can use the system's Windows-form paths; the folder is removed again with everything in it
// (read-only files included, which root may delete anyway).
#ifndef PLATFORM_TESTS_TEMP_FOLDER_H
#define PLATFORM_TESTS_TEMP_FOLDER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexa-fs-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    host_ = pattern;
    setenv("VEXA_DRIVE_T", host_.c_str(), 1);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(host_, ignored);
    unsetenv("VEXA_DRIVE_T");
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  /// The host path of a name inside the folder.
  std::string Host(const std::string& name = "") const { return name.empty() ? host_ : host_ + "/" + name; }

 private:
  std::string host_;
};

#endif  // PLATFORM_TESTS_TEMP_FOLDER_H
