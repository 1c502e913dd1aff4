// path_test.cpp — tests of path conversion, splitting, joining and element copies.
#include "base/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

struct NativeRow {
  const char* in;
  const char* out;
};

TEST(PathToNative, ConvertsToWindowsForm) {
  const NativeRow rows[] = {
      {"/c/data//sub/", "c:\\data\\sub\\"},
      {"a/b", "a\\b"},
      {"dh0:docs", "dh0:\\docs"},
      {"work:notes", "work:\\notes"},
      {"c:\\x", "c:\\x"},            // ':' before a separator stays as it is
      {"c:/x", "c:\\x"},
      {"c:", "c:\\"},                // a ':' at the end is not followed by a separator either
      {"/c/", "c:\\"},
      {"/c//x", "c:\\x"},            // the separator of the prefix starts the run
      {"/c", "\\c"},                 // no second '/': no drive
      {"//x/y", "\\x\\y"},           // a separator is no drive letter
      {"\\\\server\\share", "\\server\\share"},
      {"a\\/\\b", "a\\b"},
      {"", ""},
      {"name", "name"},
      {"\xE4/\xC4", "\xE4\\\xC4"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    char out[64];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(Path_ToNative(r.in, out, sizeof out), out);
    EXPECT_STREQ(out, r.out);
  }
}

TEST(PathToNative, NullOutUsesOneStaticBuffer) {
  char* first = Path_ToNative("/d/one", nullptr, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "d:\\one");
  char* second = Path_ToNative("two/x", nullptr, 0);
  EXPECT_EQ(second, first);
  EXPECT_STREQ(first, "two\\x");
}

TEST(PathToNative, ConvertsInPlaceEvenWhenTheResultGrows) {
  char buffer[32] = "a:b:c";
  EXPECT_EQ(Path_ToNative(buffer, buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "a:\\b:\\c");
}

TEST(PathToNative, FailsWhenTheResultDoesNotFit) {
  char out[8];
  std::strcpy(out, "keep");
  EXPECT_EQ(Path_ToNative("abcdefgh", out, sizeof out), nullptr);  // 8 characters need 9 bytes
  EXPECT_STREQ(out, "keep");
  EXPECT_EQ(Path_ToNative("abcdefg", out, sizeof out), out);  // exactly size - 1
  EXPECT_STREQ(out, "abcdefg");
  EXPECT_EQ(Path_ToNative("a:b:c:d", out, sizeof out), nullptr);  // grows to 10
  EXPECT_EQ(Path_ToNative("", out, 0), nullptr);
}

TEST(PathToNative, FailsOnOverlongPaths) {
  const std::string longPath(3000, 'a');
  EXPECT_EQ(Path_ToNative(longPath.c_str(), nullptr, 0), nullptr);
  static char big[4096];
  EXPECT_EQ(Path_ToNative(longPath.c_str(), big, sizeof big), nullptr);

  // The check comes before each input character: 2045 characters pass, 2046 fail.
  const std::string at2045(2045, 'b');
  char* result = Path_ToNative(at2045.c_str(), big, sizeof big);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::strlen(result), 2045u);
  EXPECT_EQ(Path_ToNative(std::string(2046, 'b').c_str(), big, sizeof big), nullptr);

  // Separators collapsing keeps the produced count low enough.
  std::string collapsing = "x";
  collapsing += std::string(3000, '/');
  result = Path_ToNative(collapsing.c_str(), nullptr, 0);
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result, "x\\");

  // The longest possible result fits the static buffer: a ':' at the last allowed position.
  std::string colonLast = std::string(2044, 'c') + ":";
  result = Path_ToNative(colonLast.c_str(), nullptr, 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(std::strlen(result), 2048u - 2);
}

TEST(PathFilePart, PointsBehindTheLastSeparatorOrColon) {
  const NativeRow rows[] = {
      {"c:\\a\\b.txt", "b.txt"}, {"work:x", "x"}, {"name", "name"}, {"a/b", "b"},
      {"dir\\", ""},             {"", ""},         {"a:b/c:d", "d"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_STREQ(Path_FilePart(r.in), r.out);
    const char* part = Path_FilePart(r.in);
    EXPECT_TRUE(part >= r.in && part <= r.in + std::strlen(r.in));
  }
}

TEST(PathPathPart, CuttingThereLeavesTheDirectory) {
  const NativeRow rows[] = {
      {"a/b/c", "a/b"},     {"c:x", "c:"},           {"name", ""},      {"c:\\a\\b", "c:\\a"},
      {"c:\\x", "c:"},      {"dir\\sub:file", "dir\\sub:"}, {"a\\b:c\\d", "a\\b:c"},
      {"\\top", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.in);
    const char* cut = Path_PathPart(r.in);
    EXPECT_EQ(std::string(r.in, cut), r.out);
  }
  const char* plain = "plain";
  EXPECT_EQ(Path_PathPart(plain), plain);
}

struct JoinRow {
  const char* dir;
  const char* name;
  size_t size;
  bool ok;
  const char* result;  // the buffer afterwards
};

TEST(PathJoin, AppendsOrReplaces) {
  const JoinRow rows[] = {
      {"c:\\dir", "file", 64, true, "c:\\dir\\file"},
      {"c:\\dir\\", "file", 64, true, "c:\\dir\\file"},
      {"c:/dir/", "file", 64, true, "c:/dir/file"},
      {"c:\\dir", "d:\\x", 64, true, "d:\\x"},
      {"c:\\dir", "x:", 64, true, "x:"},
      {"", "file", 64, true, "file"},
      {"c:\\dir", "", 64, true, "c:\\dir\\"},
      {"c:", "file", 64, true, "c:\\file"},
      // "ab" + '\' + "cd" is 5 characters: 6 bytes fit exactly, 5 do not.
      {"ab", "cd", 6, true, "ab\\cd"},
      {"ab", "cd", 5, false, "ab"},
      {"ab\\", "cd", 6, true, "ab\\cd"},
      {"ab\\", "cd", 5, false, "ab\\"},
      {"", "abcd", 5, true, "abcd"},
      {"", "abcd", 4, false, ""},
      {"long directory", "q:x", 4, true, "q:x"},
      {"dir", "q:xy", 4, false, "dir"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.dir) + " + " + r.name + " in " + std::to_string(r.size));
    char buffer[64];
    std::strcpy(buffer, r.dir);
    EXPECT_EQ(Path_Join(buffer, r.name, r.size), r.ok);
    EXPECT_STREQ(buffer, r.result);
  }
}

struct CopyRow {
  const char* path;
  int32_t first;
  int32_t count;
  int32_t mode;
  size_t size;
  int32_t result;
  const char* out;
};

TEST(PathCopyElements, CopiesRunsOfElements) {
  const CopyRow rows[] = {
      {"a\\b\\c", 0, 1, 0, 64, 1, "a"},
      {"a\\b\\c", 1, 1, 0, 64, 1, "b"},
      {"a\\b\\c", 1, 2, 0, 64, 2, "b\\c"},
      {"a/b/c", 0, 3, 0, 64, 3, "a/b/c"},
      {"a\\b\\c", 0, 5, 0, 64, 3, "a\\b\\c"},   // the path ends first
      {"a\\b\\c", 2, 1, 0, 64, 1, "c"},
      {"a\\b\\c", 3, 1, 0, 64, 0, ""},          // fewer separators than first
      {"a\\b\\", 2, 1, 0, 64, 1, ""},           // an empty rest
      {"a\\\\b", 1, 1, 0, 64, 1, ""},           // an empty element in the middle
      {"a\\\\b", 1, 2, 0, 64, 2, "\\b"},
      {"", 0, 1, 0, 64, 1, ""},
      {"abc", 0, 0, 0, 64, 0, ""},
      // Drives: the ':' and its separator belong to the element before them.
      {"C:\\a\\b", 0, 1, 0, 64, 1, "C:\\"},
      {"C:\\a\\b", 0, 2, 0, 64, 2, "C:\\a"},
      {"C:\\a\\b", 0, 3, 0, 64, 3, "C:\\a\\b"},
      {"C:\\a\\b", 1, 1, 0, 64, 1, "a"},
      {"c:/x", 0, 1, 1, 64, 1, "c:/"},
      {"C:\\", 0, 1, 0, 64, 1, "C:\\"},
      {"C:\\", 0, 2, 0, 64, 2, "C:\\"},
      {"x\\C:\\y", 0, 2, 0, 64, 2, "x\\C:\\"},
      {"dh0:docs\\x", 0, 1, 0, 64, 1, "dh0:docs"},  // no separator behind ':'
      // Mode -1 counts first, and a negative count, from the end.
      {"a\\b\\c", 1, 1, -1, 64, 1, "c"},
      {"a\\b\\c", 3, 1, -1, 64, 1, "a"},
      {"a\\b\\c", 2, 2, -1, 64, 2, "b\\c"},
      {"a\\b\\c", 3, -1, -1, 64, 2, "a\\b"},    // all but the last
      {"a\\b\\c", 2, -1, -1, 64, 1, "b"},
      {"a\\b\\c", 3, -3, -1, 64, 0, ""},        // count 0
      {"a\\b\\c", 4, 1, -1, 64, 0, ""},         // first becomes negative
      {"a\\b\\c", 1, -2, -1, 64, 0, ""},        // count becomes negative
      {"C:\\a\\b", 3, -1, -1, 64, 2, "C:\\a"},
      {"a\\b", 0, -1, 0, 64, 0, ""},            // a negative count outside mode -1
      {"a\\b", -1, 1, 0, 64, 0, ""},
      // A full out is terminated where it stands and gives 0.
      {"abc\\def", 0, 2, 0, 5, 0, "abc\\"},
      {"abc\\def", 0, 2, 0, 8, 2, "abc\\def"},  // exactly size - 1 characters
      {"abc\\def", 0, 1, 0, 4, 1, "abc"},
      {"abc\\def", 0, 1, 0, 3, 0, "ab"},
      {"C:\\a", 0, 1, 0, 3, 0, "C:"},
      {"abc", 0, 1, 0, 1, 0, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.path) + " first " + std::to_string(r.first) + " count " +
                 std::to_string(r.count) + " mode " + std::to_string(r.mode) + " size " +
                 std::to_string(r.size));
    char out[64];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(Path_CopyElements(r.path, r.first, r.count, out, r.size, r.mode), r.result);
    EXPECT_STREQ(out, r.out);
    if (r.size < sizeof out) {
      EXPECT_EQ(out[r.size], 'Z') << "wrote beyond size";
    }
  }
}

TEST(PathCopyElements, ZeroSizeWritesNothing) {
  char out[4] = {'Z', 'Z', 'Z', 'Z'};
  EXPECT_EQ(Path_CopyElements("abc", 0, 1, out, 0, 0), 0);
  EXPECT_EQ(Path_CopyElements("a\\b", 5, 1, out, 0, 0), 0);
  EXPECT_EQ(out[0], 'Z');
}

TEST(PathCopyElements, PrefixWalkStopsBehindTheLastElement) {
  // How a caller walks a path's prefixes: element counts 1, 2, ... until fewer come back.
  const char* path = "C:\\web\\site\\";
  const char* expected[] = {"C:\\", "C:\\web", "C:\\web\\site", "C:\\web\\site\\"};
  int32_t i = 1;
  char buffer[2048];
  for (; Path_CopyElements(path, 0, i, buffer, sizeof buffer, 1) == i; ++i) {
    ASSERT_LE(i, 4);
    EXPECT_STREQ(buffer, expected[i - 1]);
  }
  EXPECT_EQ(i, 5);
}

// The rule as this header states it, a character at a time: what every way of Path_ToNative must
// give (nullopt where it gives null).
std::optional<std::string> NativeByRule(const std::string& path, size_t size) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  std::string out;
  size_t i = 0;
  if (path.size() >= 3 && path[0] == '/' && !separator(path[1]) && path[2] == '/') {
    out = {path[1], ':', '\\'};
    i = 3;
  }
  for (; i < path.size(); ++i) {
    if (out.size() > PATH_NATIVE_LIMIT) return std::nullopt;
    const char c = path[i];
    if (separator(c)) {
      if (out.empty() || out.back() != '\\') out += '\\';
    } else if (c == ':') {
      out += ':';
      if (i + 1 == path.size() || !separator(path[i + 1])) out += '\\';
    } else {
      out += c;
    }
  }
  if (out.size() >= size) return std::nullopt;
  return out;
}

// Everyday paths are converted a word at a time, the others a character at a time: every path
// must come out as the rule gives it, null included, into a buffer of its own, in place, and into
// a buffer one byte too small: named cases at the word edges and the length bounds, then many
// random paths over the characters the conversion treats apart.
TEST(PathToNative, EveryWayGivesWhatTheRuleGives) {
  std::vector<std::string> names = {
      "", "/", "//", "a", "/c/", "/c/x", "/c", "/cc/x", "/\\x/y", "/:/x", "a:b", "a:/b", "a:", "a\\b",
      "a//b", "a/\\b", "/srv/vexa-bench-AbCdEf/page.out", "/work/site/de/index.html",
      "1234567/", "1234567//abc", "1234567/89", "12345678/", "1234567/1234567/", "123456789012345/",
      "/1234567/1234567", "\xe4\xf6/\xfc\xdf/\x80\xff.html", std::string(1020, 'a'), std::string(1021, 'a'),
      std::string(1019, 'a') + "/", std::string(1020, '/'), std::string(2044, 'b'), std::string(2045, 'b'),
      std::string(2046, 'b'), std::string(2047, 'b'), std::string(3000, 'c'), std::string(1022, ':'),
      std::string(1023, ':'), "/" + std::string(1019, 'd')};
  // Random names: mostly plain characters, with the ones the conversion changes mixed in.
  const char alphabet[] = "aaaaaaaaaaaaaaaabbbbbbbbbb////////\\\\::\xe9";
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int n = 0; n < 30000; ++n) {
    const size_t length = n % 10 == 0 ? 1000 + next() % 1100 : next() % 48;
    std::string name;
    for (size_t i = 0; i < length; ++i) name += alphabet[next() % (sizeof alphabet - 1)];
    names.push_back(name);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size() > 60 ? name.substr(0, 60) + "..." : name);
    const std::optional<std::string> want = NativeByRule(name, PATH_NATIVE_STATIC);
    char out[PATH_NATIVE_STATIC];
    const char* have = Path_ToNative(name.c_str(), out, sizeof out);
    ASSERT_EQ(have == nullptr, !want.has_value());
    if (!want) continue;
    ASSERT_EQ(have, out);
    ASSERT_EQ(std::string(have), *want);
    std::vector<char> inPlace(std::max(name.size() + 1, PATH_NATIVE_STATIC));
    std::memcpy(inPlace.data(), name.c_str(), name.size() + 1);
    ASSERT_EQ(Path_ToNative(inPlace.data(), inPlace.data(), PATH_NATIVE_STATIC), inPlace.data());
    ASSERT_EQ(std::string(inPlace.data()), *want);
    ASSERT_EQ(Path_ToNative(name.c_str(), out, want->size()), nullptr) << "a buffer one byte too small";
  }
}

}  // namespace
