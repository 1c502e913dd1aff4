// temp_drive.h — a fresh temporary folder for a test, reachable as the drive "t:".
//
// The folder is a private scratch folder (mkdtemp) and VEXA_DRIVE_T
// points the drive at it, so tests speak the system's Windows-form paths. Everything in it is
// removed afterwards; the current folder is restored.
#ifndef BASE_TESTS_TEMP_DRIVE_H
#define BASE_TESTS_TEMP_DRIVE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/scratch_folder.h"

class TempDrive {
 public:
  TempDrive() : saved_(std::filesystem::current_path()), scratch_("vexa-fs"), folder_(scratch_.Path()) {
    setenv("VEXA_DRIVE_T", folder_.c_str(), 1);
  }
  ~TempDrive() {
    // Leave the folder before the scratch holder removes it.
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    unsetenv("VEXA_DRIVE_T");
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  /// The host path of a relative name inside the folder ('/' separated).
  std::filesystem::path Host(const std::string& name = "") const { return name.empty() ? folder_ : folder_ / name; }
  /// The folder in the system's form (the reverse rule: '\' separators, no drive).
  std::string SystemForm() const {
    std::string text = folder_.string();
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Host(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path saved_;
  vexa_testing::ScratchFolder scratch_;
  std::filesystem::path folder_;
};

#endif  // BASE_TESTS_TEMP_DRIVE_H
