// reg_test.cpp — the registry helpers and their failure record, over a store in a temporary folder.
//
// VEXA_REGISTRY_DIR points at a fresh folder for every test. Values of other types than strings
// are put in place through the kernel part's registry directly.
#include "base/reg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks string reads and writes, type queries and key creation against a registry store on disk,
// along with the text each failure leaves behind. The fixture points an environment variable at a
// fresh folder and restores it afterwards, so tests share no values. Tests store data through
// Reg_WriteString, or through PutRaw for what that call can't express, then read it back through
// the helpers. The failure record is shared state that a later success clears, so LastError has to
// be asked before the next registry operation.
constexpr int32_t kUser = 1;  // HKEY_CURRENT_USER

class RegTest : public testing::Test {
 protected:
  void SetUp() override {
    // The text is copied at once, because the pointer from getenv may no longer be valid after
    // UseFolder calls setenv.
    if (const char* d = std::getenv("VEXA_REGISTRY_DIR")) saved_ = d;
    scratch_.emplace("vexa-reg");
    top_ = scratch_->Path();
    UseFolder((top_ / "store").string());
  }
  void TearDown() override {
    // An empty optional means the variable was not set at all, which differs from set but empty,
    // so it is then removed rather than restored as "".
    if (saved_) setenv("VEXA_REGISTRY_DIR", saved_->c_str(), 1);
    else unsetenv("VEXA_REGISTRY_DIR");
    scratch_.reset();
  }
  static void UseFolder(const std::string& folder) { setenv("VEXA_REGISTRY_DIR", folder.c_str(), 1); }

  // The recorded failure as text, or "" when none is recorded.
  static std::string LastError() {
    char text[REG_ERROR_TEXT_SIZE];
    // The fill leaves no terminator in the buffer, so the check below holds only if the call
    // writes the text itself, including an empty one when it returns false.
    std::memset(text, 'Z', sizeof text);
    const bool recorded = Reg_LastErrorText(text);
    EXPECT_EQ(recorded, text[0] != '\0');
    return text;
  }

  // Puts a value of any type under HKEY_CURRENT_USER through the store itself.
  static void PutRaw(const char* key, const char* name, uint32_t type, const void* data, uint32_t size) {
    PlatRegKey h = 0;
    ASSERT_EQ(Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, key, &h, nullptr), 0u);
    ASSERT_EQ(Plat_RegSetValue(h, name, type, data, size), 0u);
    ASSERT_EQ(Plat_RegCloseKey(h), 0u);
  }

  std::optional<vexa_testing::ScratchFolder> scratch_;
  fs::path top_;

 private:
  std::optional<std::string> saved_;
};

TEST_F(RegTest, WriteThenReadStrings) {
  // The third literal is split because a hex escape takes every hex digit that follows: \xDF
  // directly before the "e" would be read as \xDFe.
  const char* const texts[] = {"c:\\Programs\\Vexa", "", "Gr\xFC\xDF" "e = 1\nzwei", "x"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(Reg_WriteString(kUser, "Software\\Vexa", "Path", text));
    EXPECT_EQ(LastError(), "");
    char buffer[64];
    std::memset(buffer, 'Z', sizeof buffer);
    ASSERT_TRUE(Reg_ReadString(kUser, "Software\\Vexa", "Path", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, text);
    EXPECT_EQ(LastError(), "");
  }
}

TEST_F(RegTest, NamesCompareWithoutCase) {
  ASSERT_TRUE(Reg_WriteString(2, "Software\\Acme\\Vexa", "Path", "c:\\vexa"));
  char buffer[32];
  EXPECT_TRUE(Reg_ReadString(2, "SOFTWARE\\acme\\VEXA", "path", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "c:\\vexa");
  // Another root is another store.
  EXPECT_FALSE(Reg_ReadString(kUser, "Software\\Acme\\Vexa", "Path", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
}

TEST_F(RegTest, EmptySubKeyUsesTheRoot) {
  ASSERT_TRUE(Reg_WriteString(kUser, "", "Top", "root value"));
  char buffer[32];
  EXPECT_TRUE(Reg_ReadString(kUser, "", "Top", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "root value");
  // A null subkey means the same as an empty one.
  EXPECT_TRUE(Reg_ReadString(kUser, nullptr, "TOP", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "root value");
  EXPECT_FALSE(Reg_ReadString(kUser, "Sub", "Top", buffer, sizeof buffer));
}

TEST_F(RegTest, NumberReadAsStringIsNoFailure) {
  const uint32_t number = 0x41414141;  // would read as "AAAA" if taken for text
  PutRaw("Software\\Vexa", "Count", PLAT_REG_DWORD, &number, sizeof number);
  char buffer[32];
  std::memset(buffer, 'Z', sizeof buffer);
  // A value of the wrong type returns false like a failure but leaves the record empty, so the
  // result alone can't tell the two apart.
  EXPECT_FALSE(Reg_ReadString(kUser, "Software\\Vexa", "Count", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LastError(), "");
}

TEST_F(RegTest, FailuresNameTheirStageAndCode) {
  ASSERT_TRUE(Reg_WriteString(kUser, "Software\\Vexa", "Path", "hello"));
  char buffer[32];
  struct Row {
    const char* subKey;
    const char* name;
    int32_t root;
    int32_t size;
    const char* expected;
  };
  // "hello" needs 6 bytes with its terminator, so size 5 gives 234 (more data). The two bad roots
  // fail at different stages: 9 has a subkey to open and fails there, while -1 with an empty
  // subkey skips the open and fails at the query.
  const Row rows[] = {
      {"Software\\Missing", "Path", kUser, 32, "RegOpenKeyEx(,KEY_READ,) fails win32-error=2"},
      {"Software\\Vexa", "Missing", kUser, 32, "RegQueryValueEx() fails win32-error=2"},
      {"Software\\Vexa", "Path", kUser, 5, "RegQueryValueEx() fails win32-error=234"},
      {"Software\\Vexa", "Path", 9, 32, "RegOpenKeyEx(,KEY_READ,) fails win32-error=6"},
      {"", "Path", -1, 32, "RegQueryValueEx() fails win32-error=6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_FALSE(Reg_ReadString(row.root, row.subKey, row.name, buffer, row.size));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LastError(), row.expected);
  }
  // Exactly fitting text and terminator succeed, and clear the record.
  EXPECT_TRUE(Reg_ReadString(kUser, "Software\\Vexa", "Path", buffer, 6));
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(LastError(), "");
}

TEST_F(RegTest, KeyThatCannotBeCreatedIsAccessDenied) {
  // Running as root, permissions stop nothing: a regular file where the folder should be does.
  const fs::path file = top_ / "plain";
  std::ofstream(file) << "a file";
  UseFolder((file / "store").string());
  EXPECT_FALSE(Reg_WriteString(2, "Software\\Vexa", "Path", "c:\\vexa"));
  EXPECT_EQ(LastError(), "RegCreateKeyEx() fails win32-error=5");
  EXPECT_FALSE(Reg_CreateKey(2, "Software\\Vexa"));
  EXPECT_EQ(LastError(), "RegCreateKeyEx() fails win32-error=5");
  // Writing into the root itself opens the root, then fails to store the value.
  EXPECT_FALSE(Reg_WriteString(2, "", "Path", "c:\\vexa"));
  EXPECT_EQ(LastError(), "RegSetValueEx() fails win32-error=5");

  // A later successful operation clears the record.
  UseFolder((top_ / "store").string());
  // The folder was switched back within the test, so this succeeds only if the store's location
  // follows the variable's current value.
  EXPECT_TRUE(Reg_CreateKey(2, "Software\\Vexa"));
  char text[REG_ERROR_TEXT_SIZE] = "untouched";
  EXPECT_FALSE(Reg_LastErrorText(text));
  EXPECT_STREQ(text, "");
}

TEST_F(RegTest, StringWithoutTerminatorMustFitWithOne) {
  PutRaw("k", "raw", PLAT_REG_SZ, "abc", 3);
  char buffer[8];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_TRUE(Reg_ReadString(kUser, "k", "raw", buffer, 4));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_FALSE(Reg_ReadString(kUser, "k", "raw", buffer, 3));
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LastError(), "RegQueryValueEx() fails win32-error=234");
  PutRaw("k", "empty", PLAT_REG_SZ, nullptr, 0);
  std::memset(buffer, 'Z', sizeof buffer);
  // One byte is enough for a value without data. The byte after it keeps its fill, so the rest of
  // the buffer is not padded.
  EXPECT_TRUE(Reg_ReadString(kUser, "k", "empty", buffer, 1));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'Z');
}

TEST_F(RegTest, ReadValueReportsTypes) {
  const uint32_t number = 7;
  const unsigned char bytes[] = {1, 2, 3};
  ASSERT_TRUE(Reg_WriteString(kUser, "k", "s", "text"));
  PutRaw("k", "n", PLAT_REG_DWORD, &number, sizeof number);
  PutRaw("k", "b", PLAT_REG_BINARY, bytes, sizeof bytes);
  // The size is passed explicitly because the data holds zero bytes inside it: 'a', 0, 'b', 0.
  PutRaw("k", "m", 7, "a\0b\0", 4);
  PutRaw("k", "e", PLAT_REG_EXPAND_SZ, "%x%", 4);
  struct Row {
    const char* name;
    int32_t type;
  };
  // Strings report 2, numbers 4 and binary data 8. The other two stored types report 0 yet still
  // count as found, and a null name asks about the key itself, which reports 1.
  const Row rows[] = {{"s", 2}, {"N", 4}, {"b", 8}, {"m", 0}, {"e", 0}, {nullptr, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name == nullptr ? "(no name)" : row.name);
    // No row expects -5, so even a reported 0 must have been written by the call.
    int32_t type = -5;
    EXPECT_TRUE(Reg_ReadValue(kUser, "k", row.name, &type));
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(LastError(), "");
  }
  // The type pointer may be null when only existence matters.
  EXPECT_TRUE(Reg_ReadValue(kUser, "k", "s", nullptr));
  int32_t type = -5;
  EXPECT_FALSE(Reg_ReadValue(kUser, "k", "missing", &type));
  // A failed query leaves the caller's type alone, unlike Reg_ReadString, which empties its
  // buffer.
  EXPECT_EQ(type, -5);
  EXPECT_EQ(LastError(), "RegQueryValueEx() fails win32-error=2");
  EXPECT_FALSE(Reg_ReadValue(kUser, "nope", nullptr, &type));
  EXPECT_EQ(LastError(), "RegOpenKeyEx(,KEY_READ,) fails win32-error=2");
  EXPECT_TRUE(Reg_ReadValue(kUser, "", nullptr, &type));  // the root always exists
  EXPECT_EQ(type, 1);
}

TEST_F(RegTest, CreateKeyMakesParents) {
  EXPECT_TRUE(Reg_CreateKey(3, "a\\b\\c"));
  int32_t type = 0;
  EXPECT_TRUE(Reg_ReadValue(3, "A\\B", nullptr, &type));
  EXPECT_EQ(type, 1);
  EXPECT_TRUE(Reg_CreateKey(3, "a\\b\\c"));  // exists already: opened
  EXPECT_EQ(LastError(), "");
}

}  // namespace
