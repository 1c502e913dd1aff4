// cmdline_test.cpp — joining the argument vector into the Windows-form command line.
#include "platform/cmdline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/lasterror.h"

namespace {

// args holds the raw argument bytes with the program name first, expected the joined line in
// Windows-1252, and dropped the number of arguments left out.
struct JoinRow {
  std::vector<std::string> args;
  std::string expected;
  int32_t dropped;
};

void CheckJoin(const JoinRow& row) {
  std::vector<std::string_view> views(row.args.begin(), row.args.end());
  // Starts at -1 so that a join which never writes the counter fails even where 0 is expected.
  int32_t dropped = -1;
  EXPECT_EQ(Plat_JoinCommandLine(views.data(), views.size(), &dropped), row.expected);
  EXPECT_EQ(dropped, row.dropped) << row.expected;
}

TEST(CommandLineJoin, QuotesAndEscapesLikeWindows) {
  const JoinRow rows[] = {
      {{"vexa"}, "vexa", 0},
      {{"vexa", "site.vxp", "ad"}, "vexa site.vxp ad", 0},
      {{"/opt/my apps/vexa", "x"}, "\"/opt/my apps/vexa\" x", 0},
      {{"vexa", ""}, "vexa \"\"", 0},
      {{"vexa", "a\tb"}, "vexa \"a\tb\"", 0},
      {{"vexa", "say \"hi\""}, "vexa \"say \\\"hi\\\"\"", 0},
      {{"vexa", "a\"b"}, "vexa a\\\"b", 0},
      // Backslashes count only in front of a quote.
      {{"vexa", "c:\\dir\\"}, "vexa c:\\dir\\", 0},
      {{"vexa", "c:\\my dir\\"}, "vexa \"c:\\my dir\\\\\"", 0},
      {{"vexa", "a\\\"b"}, "vexa a\\\\\\\"b", 0},
      {{}, "", 0},
  };
  for (const JoinRow& row : rows) CheckJoin(row);
}

TEST(CommandLineJoin, ConvertsUtf8ToWindows1252) {
  // "Größe" and the euro sign have Windows-1252 bytes.
  CheckJoin({{"vexa", "Gr\xC3\xB6\xC3\x9F" "e", "\xE2\x82\xAC"}, "vexa Gr\xF6\xDF" "e \x80", 0});
}

// A dropped argument leaves neither an extra space nor an empty pair of quotes behind.
TEST(CommandLineJoin, LeavesOutArgumentsThatCannotBeConverted) {
  // U+4E2D has no Windows-1252 byte; 0xFF is no UTF-8 at all.
  CheckJoin({{"vexa", "a", "\xE4\xB8\xAD", "b", "\xFF"}, "vexa a b", 2});
}

// The first argument keeps its place, so later ones do not move up into it. The three bytes of
// U+4E2D become a single question mark, the space still brings quotes, and nothing counts as
// dropped.
TEST(CommandLineJoin, KeepsAnUnconvertibleProgramName) {
  CheckJoin({{"/bin/\xE4\xB8\xAD x", "a"}, "\"/bin/? x\" a", 0});
  CheckJoin({{"\xFFv", "a"}, "?v a", 0});
}

TEST(CommandLineJoin, NullDroppedCounterIsAllowed) {
  std::string_view args[] = {"vexa", "\xFF"};
  EXPECT_EQ(Plat_JoinCommandLine(args, 2, nullptr), "vexa");
}

class CommandLineProcess : public testing::Test {
 protected:
  void SetUp() override { Plat_SetCommandLineForTest(nullptr); }
  void TearDown() override {
    // Clears failures that are still armed, which could otherwise fall on a call of a later test.
    Plat_FaultReset();
    Plat_SetCommandLineForTest(nullptr);
  }
};

TEST_F(CommandLineProcess, IsBuiltFromTheProcessArguments) {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  for (char c : raw) {
    // The kernel ends each argument with a zero byte, so nothing is left to push after the loop,
    // and an empty argument is kept as an empty string.
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  ASSERT_FALSE(args.empty());
  std::vector<std::string_view> views(args.begin(), args.end());
  int32_t dropped = 0;
  std::string expected = Plat_JoinCommandLine(views.data(), views.size(), &dropped);
  EXPECT_EQ(std::string(Plat_GetCommandLine()), expected);
  EXPECT_EQ(Plat_CommandLineDropped(), dropped);
  // Built once: the same text at the same address.
  EXPECT_EQ(Plat_GetCommandLine(), Plat_GetCommandLine());
}

TEST_F(CommandLineProcess, TestHookReplacesAndRestoresTheLine) {
  Plat_SetCommandLineForTest("\"c:\\my progs\\vexa.exe\" site.vxp ad");
  EXPECT_STREQ(Plat_GetCommandLine(), "\"c:\\my progs\\vexa.exe\" site.vxp ad");
  EXPECT_EQ(Plat_CommandLineDropped(), 0);
  Plat_SetCommandLineForTest(nullptr);
  EXPECT_STRNE(Plat_GetCommandLine(), "\"c:\\my progs\\vexa.exe\" site.vxp ad");
}

TEST_F(CommandLineProcess, UnreadableArgumentsGiveAnEmptyLine) {
  // An nth of 1 means the next Open from now on, whatever was counted before. The failure is used
  // up when it strikes, so the second attempt below gets past the open and fails at the read.
  Plat_FailNth(PlatCall::Open, 1, PlatFault::Access);
  EXPECT_STREQ(Plat_GetCommandLine(), "");
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  Plat_FailNth(PlatCall::Read, 1, PlatFault::Io);
  // Makes the next call build the line again, so that it reaches the read that is armed to fail.
  Plat_SetCommandLineForTest(nullptr);
  EXPECT_STREQ(Plat_GetCommandLine(), "");
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_IO_DEVICE);
}

}  // namespace
