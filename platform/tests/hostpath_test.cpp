// hostpath_test.cpp — the drive map, its overrides and both directions of the path conversion.
#include "platform/hostpath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/lasterror.h"

namespace {

// Sets the environment the drive map reads and restores it afterwards.
class HostPathTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // The value is copied because the pointer from getenv may not outlive later changes to the
      // environment. An unset variable is kept apart from an empty one, so that TearDown can
      // restore either state.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", "/home/ann", 1);
  }
  void TearDown() override {
    // Entries in saved_ stand in the order of kVariables, so one index serves both.
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
      else unsetenv(kVariables[i]);
    }
  }

  // A test that sets another variable must add it here, or the value leaks into later tests.
  static constexpr const char* kVariables[] = {"HOME", "VEXA_DRIVE_C", "VEXA_DRIVE_D", "VEXA_DRIVE_Q"};
  std::vector<std::optional<std::string>> saved_;
};

// The system side is Windows-1252, the host side UTF-8. The row only borrows its strings, so they
// must live until the check returns.
struct PathRow {
  const char* system;
  const char* host;
};

// The output starts with old text to show that a conversion replaces it, even when the result is
// empty. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectToHost(const PathRow& row) {
  std::string out = "stale";
  ASSERT_TRUE(Plat_ToHostPath(row.system, out)) << row.system;
  EXPECT_EQ(out, row.host) << row.system;
}

void ExpectToHostFails(const char* path, uint32_t code) {
  std::string out;
  // Clearing the code first ensures that the one compared below was set by this conversion.
  Plat_SetLastError(0);
  EXPECT_FALSE(Plat_ToHostPath(path, out)) << path;
  EXPECT_EQ(Plat_GetLastError(), code) << path;
}

// Drive C stands for HOME and other letters for a folder with the lower-case letter, while the
// case of names is kept. "c:" gives the bare folder and "c:\" adds the slash; "c:notes" is taken
// from the drive's folder, not from a current one.
TEST_F(HostPathTest, MapsDrivesSeparatorsAndNames) {
  const PathRow rows[] = {
      {"c:\\data\\x.txt", "/home/ann/data/x.txt"},
      {"C:\\Data", "/home/ann/Data"},
      {"c:\\", "/home/ann/"},
      {"c:", "/home/ann"},
      {"c:notes", "/home/ann/notes"},
      {"c:/mixed\\seps/x", "/home/ann/mixed/seps/x"},
      {"d:\\data", "/d/data"},
      {"D:\\data", "/d/data"},
      {"z:", "/z"},
      {"\\home\\ann\\site", "/home/ann/site"},
      {"/usr/lib/x", "/usr/lib/x"},
      {"\\", "/"},
      {"a\\b", "a/b"},
      {"sub", "sub"},
      {"..\\up", "../up"},
      {"", ""},
      {"c:\\\xC4rger\\\x80.txt", "/home/ann/\xC3\x84rger/\xE2\x82\xAC.txt"},
  };
  for (const PathRow& row : rows) ExpectToHost(row);
}

TEST_F(HostPathTest, LongPathsComeOutWholeWhereverTheirLatin1LettersStand) {
  // A Latin-1 letter and separators at every place against the eight-byte steps of the ASCII scan.
  for (size_t lead = 0; lead <= 20; ++lead) {
    const std::string letters(lead, 'a');
    // The prefix is five bytes long, so with lead 3 the letter stands at offset 8, the first byte
    // of the second step. The temporary strings live until the call is over, which keeps the
    // borrowed pointers valid.
    ExpectToHost({("\\dir\\" + letters + "\xC4\\b\\cc").c_str(), ("/dir/" + letters + "\xC3\x84/b/cc").c_str()});
    ExpectToHost({(letters + "\\" + letters + "\\x").c_str(), (letters + "/" + letters + "/x").c_str()});
    // Byte 0x81 has no character in Windows-1252, so it must be noticed at each offset from 5 to
    // 25.
    ExpectToHostFails(("/srv/" + letters + "\x81").c_str(), PLAT_ERROR_INVALID_NAME);
  }
}

TEST_F(HostPathTest, OnlyBackslashesTurnIntoSlashesWhateverStandsBesideThem) {
  // Bytes one off a backslash, and the ends of the ASCII range, on both sides of a backslash at
  // every place of an eight-byte step: each stays as it is.
  for (const char near : {'[', ']', '\x5D', '|', '\x7F', '\x01', '/', '\x1C'}) {
    for (size_t lead = 0; lead <= 17; ++lead) {
      // The nine bytes in the middle are longer than one step. With lead 2 and '[' the text is two
      // brackets, a backslash, nine brackets, two backslashes and a bracket; the double backslash
      // must become two slashes, not one.
      std::string system = std::string(lead, near) + "\\" + std::string(9, near) + "\\\\" + near;
      std::string host = system;
      for (char& c : host) {
        if (c == '\\') c = '/';
      }
      ExpectToHost({system.c_str(), host.c_str()});
    }
  }
}

// An override replaces HOME or the default folder. A slash at its end is not doubled: with
// "/mnt/data/", "d:\x" gives "/mnt/data/x", while "d:" returns the value unchanged. A relative
// value stays relative.
TEST_F(HostPathTest, EnvironmentOverridesADrive) {
  setenv("VEXA_DRIVE_C", "/srv/c", 1);
  setenv("VEXA_DRIVE_D", "/mnt/data/", 1);
  setenv("VEXA_DRIVE_Q", "relative/q", 1);
  const PathRow rows[] = {
      {"c:\\a", "/srv/c/a"},   {"C:\\a", "/srv/c/a"},       {"c:", "/srv/c"},
      {"d:\\x", "/mnt/data/x"}, {"d:", "/mnt/data/"},       {"d:\\", "/mnt/data/"},
      {"q:\\f", "relative/q/f"}, {"e:\\not\\overridden", "/e/not/overridden"},
  };
  for (const PathRow& row : rows) ExpectToHost(row);
  // An empty override counts as none.
  setenv("VEXA_DRIVE_D", "", 1);
  ExpectToHost({"d:\\x", "/d/x"});
  // The map is read at every call.
  setenv("VEXA_DRIVE_D", "/elsewhere", 1);
  ExpectToHost({"d:\\x", "/elsewhere/x"});
}

TEST_F(HostPathTest, RefusesPathsTheHostCannotTake) {
  // A colon is accepted only after a single drive letter at the start, so a second colon, a longer
  // device name and a digit are all refused.
  ExpectToHostFails("c:\\a:b", PLAT_ERROR_INVALID_NAME);
  ExpectToHostFails("dh0:docs", PLAT_ERROR_INVALID_NAME);
  ExpectToHostFails("1:\\x", PLAT_ERROR_INVALID_NAME);
  ExpectToHostFails("c:\\bad\x81name", PLAT_ERROR_INVALID_NAME);
  // Without HOME or an override, drive C has no folder; that is a missing path, not a bad name. An
  // override alone is enough to bring the drive back.
  unsetenv("HOME");
  ExpectToHostFails("c:\\x", PLAT_ERROR_PATH_NOT_FOUND);
  setenv("VEXA_DRIVE_C", "/srv/c", 1);
  ExpectToHost({"c:\\x", "/srv/c/x"});
}

// Even a path below HOME keeps its full form and does not become "c:".
TEST_F(HostPathTest, PathsFromTheHostTakeTheReverseRule) {
  const PathRow rows[] = {
      {"\\home\\ann\\site", "/home/ann/site"},
      {"\\", "/"},
      {"rel\\x", "rel/x"},
      {"\\tmp\\\xC4rger\\\x80", "/tmp/\xC3\x84rger/\xE2\x82\xAC"},
      {"", ""},
  };
  for (const PathRow& row : rows) {
    std::string out;
    ASSERT_TRUE(Plat_FromHostPath(row.host, out)) << row.host;
    EXPECT_EQ(out, row.system);
    // No drive letter is invented, so the path maps back unchanged.
    std::string back;
    ASSERT_TRUE(Plat_ToHostPath(out.c_str(), back));
    EXPECT_EQ(back, row.host);
  }
}

TEST_F(HostPathTest, HostPathsOutsideTheSystemsRulesAreRefused) {
  // A backslash in a host name is refused because it would read as a separator on the way back.
  // The other rows hold a colon, bytes that are not UTF-8, characters without a Windows-1252 byte,
  // and a sequence cut off after its first byte.
  const char* rows[] = {
      "/tmp/a:b", "/tmp/a\\b", "/tmp/\xFF", "/tmp/\xF0\x9F\x98\x80", "/tmp/\xC2\x81", "/tmp/\xC3",
  };
  for (const char* host : rows) {
    std::string out;
    Plat_SetLastError(0);
    EXPECT_FALSE(Plat_FromHostPath(host, out)) << host;
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_NAME);
  }
}

TEST_F(HostPathTest, SingleNamesRefuseSeparators) {
  std::string out;
  EXPECT_TRUE(Plat_HostNameToName("\xC3\xA4pfel.htm", out));
  EXPECT_EQ(out, "\xE4pfel.htm");
  // The slash is a separator in a whole path, but a single name may not contain one.
  EXPECT_FALSE(Plat_HostNameToName("a/b", out));
  EXPECT_FALSE(Plat_HostNameToName("a\\b", out));
  EXPECT_FALSE(Plat_HostNameToName("a:b", out));
  EXPECT_FALSE(Plat_HostNameToName("bad\xFF", out));
}

}  // namespace
