// temp_drive.h — a fresh temporary folder for a test, reachable as the drive "t:".
//
// The folder is made under the system's temporary folder with a random name and VEXA_DRIVE_T
// points the drive at it, so tests speak the system's Windows-form paths. Everything in it is
// removed afterwards; the current folder is restored.
#ifndef BASE_TESTS_TEMP_DRIVE_H
#define BASE_TESTS_TEMP_DRIVE_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

class TempDrive {
 public:
  TempDrive() : saved_(std::filesystem::current_path()) {
    std::random_device random;
    for (;;) {
      folder_ = std::filesystem::temp_directory_path() / ("vexa-fs-" + std::to_string(random()));
      if (std::filesystem::create_directory(folder_)) break;
    }
    setenv("VEXA_DRIVE_T", folder_.c_str(), 1);
  }
  ~TempDrive() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    std::filesystem::remove_all(folder_, ignored);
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
  std::filesystem::path folder_;
};

#endif  // BASE_TESTS_TEMP_DRIVE_H
