// version_string_test.cpp — finding the "$VER:" text of a library file wherever the file's blocks
// are cut: the marker, a stray marker character or the text may lie across the cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "library_list.h"
#include "testsupport/scratch_folder.h"

namespace {

// The file is read in blocks of this many bytes; the cases place their bytes around the cuts.
constexpr size_t kBlock = 16384;

struct VersionCase {
  const char* name;
  size_t at;             // where text begins in the file (bytes before it are 'x')
  std::string text;      // the bytes from there on
  bool found;
  const char* expected;  // the version text read
};

std::string Bytes(const char* text, size_t length) { return std::string(text, length); }

TEST(VersionStringTest, MarkerAndTextAreFoundAcrossTheCutsOfTheFile) {
  const VersionCase cases[] = {
      {"marker at the start", 0, "$VER: lib 1.0", true, "lib 1.0"},
      {"marker in the first block", 100, Bytes("$VER: lib 1.0\0rest", 18), true, "lib 1.0"},
      {"marker across the cut", kBlock - 2, "$VER:  lib   1.0", true, "lib 1.0"},
      {"marker character last of a block", kBlock - 1, "$VER:lib", true, "lib"},
      {"marker first of the second block", kBlock, "$VER: lib", true, "lib"},
      {"text across the cut", kBlock - 8, "$VER: a long version text", true, "a long version text"},
      {"stray marker character before the cut", kBlock - 3, "$V$$VER: lib\0", true, "lib"},
      {"broken marker across the cut", kBlock - 2, "$VE:R $VER: ok", true, "ok"},
      {"marker far into the file", 3 * kBlock + 5, "$VER: far", true, "far"},
      {"marker ending the file", 2 * kBlock - 5, "$VER:", true, ""},
      {"no marker in three blocks", 3 * kBlock, "$VER lib", false, ""},
      {"marker cut off by the end", kBlock - 1, "$VE", false, ""},
  };
  const vexa_testing::ScratchFolder folder("vexa-version-test");
  for (const VersionCase& c : cases) {
    const std::string file = folder.HostString("lib.so");
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << std::string(c.at, 'x') << c.text;
    }
    char buffer[64] = "unchanged";
    EXPECT_EQ(ReadVersionString(file.c_str(), buffer, sizeof buffer), c.found) << c.name;
    EXPECT_STREQ(buffer, c.expected) << c.name;
  }
}

TEST(VersionStringTest, TextEndsAtAZeroByteOrTheBufferSize) {
  const vexa_testing::ScratchFolder folder("vexa-version-test");
  const std::string file = folder.HostString("lib.so");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << std::string(kBlock - 4, 'x') << Bytes("$VER: 12345678\0tail", 19);
  }
  char buffer[6];
  EXPECT_TRUE(ReadVersionString(file.c_str(), buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "12345");
  char whole[32];
  EXPECT_TRUE(ReadVersionString(file.c_str(), whole, sizeof whole));
  EXPECT_STREQ(whole, "12345678");
}

}  // namespace
