// sample_pages.h — the sample pages of tests/data/pages and the files tests put pages in.
//
// The round-trip and translation tests read every sample page the way a site's page is read (from
// a file, in the encoding the page declares or shows) and compare what comes back. They share the
// list of sample pages, the database kind each is read as, and plain byte files.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SAMPLE_PAGES_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SAMPLE_PAGES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "front_end.h"
#include "support/page_suffixes.h"

namespace markupstore_testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The database kind a sample page is read as, by its file name's suffix.
inline int32_t KindOf(const std::filesystem::path& file) { return ReadKindOfPageFile(file); }

/// The sample pages, in name order.
inline std::vector<std::filesystem::path> SampleFiles() {
  const std::filesystem::path folder = std::filesystem::path(MARKUPSTORE_TEST_DATA) / "pages";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

/// A test name from a page's file name: letters and digits stay, anything else becomes '_'.
inline std::string CaseName(const testing::TestParamInfo<std::filesystem::path>& info) {
  std::string name = info.param.filename().string();
  for (char& c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) c = '_';
  }
  return name;
}

/// Whether a sample page is one of the broken ones, which may hold a value that never closes.
inline bool IsMalformedSample(const std::filesystem::path& file) {
  return file.filename().string().rfind("malformed_", 0) == 0;
}

}  // namespace markupstore_testing

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SAMPLE_PAGES_H
