// file_bytes.h — the whole content of a file, for tests that compare what was written byte for byte.
#ifndef TESTSUPPORT_FILE_BYTES_H
#define TESTSUPPORT_FILE_BYTES_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vexa_testing {

/// The bytes of the file; empty when it cannot be opened (an empty file gives the same, which the
/// callers tell apart by other means when it matters).
inline std::vector<uint8_t> FileBytes(const std::string& name) {
  std::vector<uint8_t> out;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return out;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return out;
}

}  // namespace vexa_testing

#endif  // TESTSUPPORT_FILE_BYTES_H
