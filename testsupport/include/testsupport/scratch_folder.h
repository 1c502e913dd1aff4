// scratch_folder.h — a private folder for one test, made with mkdtemp and removed afterwards.
//
// Tests of every folder that touch the file system work inside one of these, so two test runs on
// one machine (two build folders, or ctest running repeats side by side) never see each other's
// files. The folder lives under the system's temporary folder ($TMPDIR, else /tmp) with a random
// name; everything in it is removed when the holder goes, read-only entries included.
#ifndef TESTSUPPORT_SCRATCH_FOLDER_H
#define TESTSUPPORT_SCRATCH_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexa_testing {

class ScratchFolder {
 public:
  /// Makes a new folder whose name begins with `tag`; throws std::runtime_error when mkdtemp fails.
  explicit ScratchFolder(std::string_view tag = "vexa") {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder itself.
  const std::filesystem::path& Path() const { return path_; }
  /// The host path of a relative name inside the folder ('/' separated); the folder for "".
  std::filesystem::path Host(std::string_view name = "") const {
    return name.empty() ? path_ : path_ / std::filesystem::path(name);
  }
  /// The same, as a string.
  std::string HostString(std::string_view name = "") const { return Host(name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace vexa_testing

#endif  // TESTSUPPORT_SCRATCH_FOLDER_H
