// registry_test.cpp — the file-backed registry store in a temporary folder.
//
// Every test points VEXA_REGISTRY_DIR at a fresh folder of its own, so nothing touches the user's
// store. Failures of the disk are made real (a folder below a regular file) or injected through
// the system-call table.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/lasterror.h"

namespace {

namespace fs = std::filesystem;

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = getenv("VEXA_REGISTRY_DIR")) saved_ = d;
    char pattern[] = "/tmp/vexa-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    top_ = pattern;
    dir_ = top_ + "/store";  // not there yet: the first created key makes it
    setenv("VEXA_REGISTRY_DIR", dir_.c_str(), 1);
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    if (saved_) setenv("VEXA_REGISTRY_DIR", saved_->c_str(), 1);
    else unsetenv("VEXA_REGISTRY_DIR");
    std::error_code ec;
    fs::remove_all(top_, ec);
  }

  std::string FileOf(const char* root) const { return dir_ + "/" + root + ".txt"; }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  // Creates the key under HKEY_CURRENT_USER and sets one value; returns the set's code.
  static uint32_t Put(const char* key, const char* name, uint32_t type, const std::string& data) {
    PlatRegKey h = 0;
    uint32_t rc = Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, key, &h, nullptr);
    if (rc != PLAT_ERROR_SUCCESS) return rc;
    rc = Plat_RegSetValue(h, name, type, data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
    return rc;
  }
  // Reads a value under HKEY_CURRENT_USER; nullopt when open or query fails.
  static std::optional<std::string> Get(const char* key, const char* name, uint32_t* type = nullptr) {
    PlatRegKey h = 0;
    if (Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, key, PlatRegAccess::Read, &h) != PLAT_ERROR_SUCCESS) {
      return std::nullopt;
    }
    uint32_t size = 0;
    uint32_t rc = Plat_RegQueryValue(h, name, nullptr, nullptr, &size);
    std::string data(size, '\0');
    if (rc == PLAT_ERROR_SUCCESS) rc = Plat_RegQueryValue(h, name, type, data.data(), &size);
    EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
    if (rc != PLAT_ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    return data;
  }

  std::string top_;
  std::string dir_;

 private:
  std::optional<std::string> saved_;
};

TEST_F(RegistryTest, AnyBytesRoundTripInNamesAndData) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Path", std::string("c:\\Programs\\Vexa\0", 17)},
      {"a=b", "x=y\nsecond line\r\n"},
      {"[section]", "]\\[;comment"},
      {";semi", "\\x41 is not an escape here"},
      {"Gr\xFC\xDF" "e", "\xE4\xF6\xFC \x80\x9F\xFF"},
      {"", "unnamed value"},
      {"empty", ""},
      {"all bytes", all},
  };
  for (const auto& [name, data] : rows) {
    ASSERT_EQ(Put("Software\\Vexa", name.c_str(), PLAT_REG_BINARY, data), PLAT_ERROR_SUCCESS) << name;
  }
  for (const auto& [name, data] : rows) {
    uint32_t type = 0;
    EXPECT_EQ(Get("Software\\Vexa", name.c_str(), &type), data) << name;
    EXPECT_EQ(type, PLAT_REG_BINARY);
  }
  // A null name is the unnamed value.
  EXPECT_EQ(Get("Software\\Vexa", nullptr), "unnamed value");
  // The text never holds a raw line break from data: one line per key and value plus the header.
  const std::string text = ReadFile(FileOf("HKEY_CURRENT_USER"));
  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(lines, 1 + 3 + rows.size());  // header, [], [Software], [Software\Vexa], values
}

TEST_F(RegistryTest, FileFormatIsPlainText) {
  ASSERT_EQ(Put("Software\\Vexa", "Path", PLAT_REG_SZ, std::string("c:\\x\0", 5)), PLAT_ERROR_SUCCESS);
  const std::string text = ReadFile(FileOf("HKEY_CURRENT_USER"));
  EXPECT_NE(text.find("\n[Software\\\\Vexa]\nPath=1:c:\\\\x\\x00\n"), std::string::npos) << text;
  EXPECT_EQ(text.front(), ';');
}

TEST_F(RegistryTest, NamesCompareWithoutCase) {
  ASSERT_EQ(Put("Software\\Gr\xFC\xDF" "e", "Value\xE4", PLAT_REG_SZ, "one"), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("SOFTWARE\\GR\xDC\xDF" "E", "VALUE\xC4"), "one");
  EXPECT_EQ(Get("software\\gr\xFC\xDF" "e", "value\xE4"), "one");
  // Sharp s has no capital: 'SS' is another name.
  EXPECT_EQ(Get("software\\GRUSSE", "value\xE4"), std::nullopt);
  // Setting through another spelling replaces the value and keeps the first spelling of the key.
  ASSERT_EQ(Put("SOFTWARE\\gr\xDC\xDF" "E", "VALUE\xC4", PLAT_REG_SZ, "two"), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("Software\\Gr\xFC\xDF" "e", "Value\xE4"), "two");
  const std::string text = ReadFile(FileOf("HKEY_CURRENT_USER"));
  EXPECT_NE(text.find("[Software\\\\Gr\xFC\xDF" "e]"), std::string::npos);
  EXPECT_EQ(text.find("two"), text.rfind("two"));  // one value, not two
}

TEST_F(RegistryTest, CreateMakesFolderAndParents) {
  EXPECT_FALSE(fs::exists(dir_));
  PlatRegKey h = 0;
  bool created = false;
  ASSERT_EQ(Plat_RegCreateKey(PLAT_HKEY_LOCAL_MACHINE, "a\\b\\c", &h, &created), PLAT_ERROR_SUCCESS);
  EXPECT_TRUE(created);
  EXPECT_NE(h, 0u);
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_TRUE(fs::exists(FileOf("HKEY_LOCAL_MACHINE")));
  EXPECT_FALSE(fs::exists(FileOf("HKEY_CURRENT_USER")));  // one file per root
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);

  for (const char* path : {"a", "A\\B", "a\\b\\c", "\\a\\\\b\\", ""}) {
    SCOPED_TRACE(path);
    PlatRegKey k = 0;
    EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_LOCAL_MACHINE, path, PlatRegAccess::Read, &k), PLAT_ERROR_SUCCESS);
    EXPECT_EQ(Plat_RegCloseKey(k), PLAT_ERROR_SUCCESS);
  }
  // Creating it again opens it.
  ASSERT_EQ(Plat_RegCreateKey(PLAT_HKEY_LOCAL_MACHINE, "A\\b\\C", &h, &created), PLAT_ERROR_SUCCESS);
  EXPECT_FALSE(created);
  // Keys below an opened key.
  PlatRegKey child = 0;
  ASSERT_EQ(Plat_RegCreateKey(h, "d", &child, &created), PLAT_ERROR_SUCCESS);
  EXPECT_TRUE(created);
  EXPECT_EQ(Plat_RegCloseKey(child), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_LOCAL_MACHINE, "a\\b\\c\\d", PlatRegAccess::Read, &child), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(child), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  PlatRegKey h = 123;
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, "Nowhere", PlatRegAccess::Read, &h), PLAT_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fs::exists(dir_));  // reading makes nothing
  // The root exists even without a file, and has no values.
  uint32_t size = 0;
  EXPECT_EQ(Plat_RegQueryValue(PLAT_HKEY_CURRENT_USER, "x", nullptr, nullptr, &size), PLAT_ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(Put("k", "v", PLAT_REG_SZ, "1"), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("k", "w"), std::nullopt);
  EXPECT_EQ(Get("k\\sub", "v"), std::nullopt);
}

TEST_F(RegistryTest, HandlesAndAccess) {
  EXPECT_EQ(Plat_RegCloseKey(PLAT_HKEY_CLASSES_ROOT), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(PLAT_HKEY_CURRENT_CONFIG), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(PLAT_HKEY_CURRENT_CONFIG + 1), PLAT_ERROR_INVALID_HANDLE);
  PlatRegKey h = 0;
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_CONFIG + 1, "", PlatRegAccess::Read, &h), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_EQ(Plat_RegCreateKey(0x7FFFFFFF, "x", &h, nullptr), PLAT_ERROR_INVALID_HANDLE);

  ASSERT_EQ(Put("k", "v", PLAT_REG_SZ, "old"), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, "k", PlatRegAccess::Read, &h), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegSetValue(h, "v", PLAT_REG_SZ, "new", 3), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get("k", "v"), "old");
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_EQ(Plat_RegQueryValue(h, "v", nullptr, nullptr, nullptr), PLAT_ERROR_INVALID_HANDLE);

  ASSERT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, "k", PlatRegAccess::AllAccess, &h), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegSetValue(h, "v", PLAT_REG_SZ, "new", 3), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("k", "v"), "new");
}

TEST_F(RegistryTest, QuerySizesAndTypes) {
  const uint32_t number = 0x2A;
  PlatRegKey h = 0;
  ASSERT_EQ(Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, "k", &h, nullptr), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegSetValue(h, "n", PLAT_REG_DWORD, &number, sizeof number), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegSetValue(h, "s", PLAT_REG_SZ, "hello", 6), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegSetValue(h, "odd", 77, nullptr, 0), PLAT_ERROR_SUCCESS);

  uint32_t type = 0, size = 0;
  EXPECT_EQ(Plat_RegQueryValue(h, "n", &type, nullptr, nullptr), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(type, PLAT_REG_DWORD);
  uint32_t read = 0;
  size = sizeof read;
  EXPECT_EQ(Plat_RegQueryValue(h, "N", &type, &read, &size), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(read, number);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(Plat_RegQueryValue(h, "odd", &type, nullptr, &size), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(type, 77u);
  EXPECT_EQ(size, 0u);

  // Too small: the length needed comes back, the buffer stays untouched.
  char buffer[8] = "ZZZZZZZ";
  size = 5;
  type = 0;
  EXPECT_EQ(Plat_RegQueryValue(h, "s", &type, buffer, &size), PLAT_ERROR_MORE_DATA);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, PLAT_REG_SZ);
  EXPECT_STREQ(buffer, "ZZZZZZZ");
  size = 6;
  EXPECT_EQ(Plat_RegQueryValue(h, "s", nullptr, buffer, &size), PLAT_ERROR_SUCCESS);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(Plat_RegQueryValue(h, "s", nullptr, buffer, nullptr), PLAT_ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
}

TEST_F(RegistryTest, GarbageLinesAreSkippedAndGoodValuesKept) {
  fs::create_directories(dir_);
  WriteFile(FileOf("HKEY_CURRENT_USER"),
            "top=1:belongs to the root\n"
            "garbage without an equals sign\n"
            "[Software\\\\Vexa]\r\n"
            "Path=1:c:\\\\vexa\\x00\r\n"
            "bad type=x:1\n"
            "broken escape=1:\\q\n"
            "short escape=1:\\x4\n"
            "=1:unnamed\n"
            "\n"
            "; a comment=1:not a value\n"
            "[broken\\x]\n"
            "hidden=1:under a broken section\n"
            "[unterminated\n"
            "[Other]\n"
            "Count=4:\\x2A\\x00\\x00\\x00\n"
            "Count=4:\\x2B\\x00\\x00\\x00\n"
            "\xFF\xFE garbage \x01\x02\n"
            "[Deep\\\\Down]\n"
            "last=1:no newline at the end");
  EXPECT_EQ(Get("", "top"), "belongs to the root");
  EXPECT_EQ(Get("Software\\Vexa", "Path"), std::string("c:\\vexa\0", 8));
  EXPECT_EQ(Get("Software\\Vexa", ""), "unnamed");
  EXPECT_EQ(Get("Software\\Vexa", "bad type"), std::nullopt);
  EXPECT_EQ(Get("Software\\Vexa", "broken escape"), std::nullopt);
  EXPECT_EQ(Get("Software\\Vexa", "short escape"), std::nullopt);
  EXPECT_EQ(Get("Other", "Count"), std::string("\x2B\0\0\0", 4));  // the later line wins
  EXPECT_EQ(Get("Deep", "last"), std::nullopt);  // a key above a section exists, without values
  EXPECT_EQ(Get("Deep\\Down", "last"), "no newline at the end");
  // A write keeps every good value.
  ASSERT_EQ(Put("Other", "new", PLAT_REG_SZ, "added"), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("", "top"), "belongs to the root");
  EXPECT_EQ(Get("Software\\Vexa", "Path"), std::string("c:\\vexa\0", 8));
  EXPECT_EQ(Get("Other", "Count"), std::string("\x2B\0\0\0", 4));
  EXPECT_EQ(Get("Deep\\Down", "last"), "no newline at the end");
  EXPECT_EQ(Get("Other", "new"), "added");
}

TEST_F(RegistryTest, FolderBelowARegularFileIsAccessDenied) {
  const std::string file = top_ + "/plain";
  WriteFile(file, "not a folder");
  setenv("VEXA_REGISTRY_DIR", (file + "/vexa").c_str(), 1);
  PlatRegKey h = 1;
  EXPECT_EQ(Plat_RegCreateKey(PLAT_HKEY_LOCAL_MACHINE, "Software", &h, nullptr), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  // Reading such a store finds nothing rather than failing.
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_LOCAL_MACHINE, "Software", PlatRegAccess::Read, &h), PLAT_ERROR_FILE_NOT_FOUND);
  // Writing into the root itself needs the folder as well.
  EXPECT_EQ(Plat_RegSetValue(PLAT_HKEY_LOCAL_MACHINE, "v", PLAT_REG_SZ, "x", 1), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(file), "not a folder");
}

TEST_F(RegistryTest, StoreFileThatIsAFolderIsAccessDenied) {
  fs::create_directories(FileOf("HKEY_USERS"));
  PlatRegKey h = 0;
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_USERS, "", PlatRegAccess::Read, &h), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(Plat_RegCreateKey(PLAT_HKEY_USERS, "k", &h, nullptr), PLAT_ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, FailedWriteLeavesTheOldFileIntact) {
  ASSERT_EQ(Put("k", "v", PLAT_REG_SZ, "old"), PLAT_ERROR_SUCCESS);
  const std::string before = ReadFile(FileOf("HKEY_CURRENT_USER"));
  // A set reads the store (open, read, close), then writes the temporary file (open, write, fsync,
  // close) and renames it.
  struct Row {
    PlatCall call;
    int32_t nth;
    PlatFault fault;
    uint32_t expected;
  };
  const Row rows[] = {
      {PlatCall::Open, 1, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
      {PlatCall::Read, 1, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Open, 2, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
      {PlatCall::Write, 1, PlatFault::NoSpace, PLAT_ERROR_DISK_FULL},
      {PlatCall::Write, 1, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Fsync, 1, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Close, 2, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Rename, 1, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(row.call) << " #" << row.nth);
    PlatRegKey h = 0;
    ASSERT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, "k", PlatRegAccess::AllAccess, &h), PLAT_ERROR_SUCCESS);
    Plat_FaultReset();
    Plat_FailNth(row.call, row.nth, row.fault);
    EXPECT_EQ(Plat_RegSetValue(h, "v", PLAT_REG_SZ, "new", 3), row.expected);
    Plat_FaultReset();
    EXPECT_EQ(Plat_RegCloseKey(h), PLAT_ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(FileOf("HKEY_CURRENT_USER")), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"HKEY_CURRENT_USER.txt"});  // no temporary left
  }
  EXPECT_EQ(Get("k", "v"), "old");
  // Countdown: the 1st, 2nd, ... call of each kind fails in turn until creating a key and setting
  // a value succeed; each failure is reported and leaves the old store as it was.
  const PlatCall kinds[] = {PlatCall::Open,  PlatCall::Read,   PlatCall::Write, PlatCall::Fsync,
                            PlatCall::Close, PlatCall::Rename, PlatCall::Stat,  PlatCall::Chmod};
  for (PlatCall kind : kinds) {
    for (int32_t nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(kind) << " #" << nth);
      Plat_FaultReset();
      Plat_FailNth(kind, nth, PlatFault::NoSpace);
      const uint32_t rc = Put("fresh", "v", PLAT_REG_SZ, "value");
      Plat_FaultReset();
      if (rc == PLAT_ERROR_SUCCESS) break;
      ASSERT_LT(nth, 20);
      EXPECT_EQ(rc, PLAT_ERROR_DISK_FULL);
      // Either nothing changed, or only the key was made and the value write failed.
      EXPECT_EQ(Get("k", "v"), "old");
      EXPECT_EQ(Get("fresh", "v"), std::nullopt);
      EXPECT_EQ(Entries().size(), 1u);
    }
    EXPECT_EQ(Get("fresh", "v"), "value");
    WriteFile(FileOf("HKEY_CURRENT_USER"), before);  // drop "fresh" again
  }
}

TEST_F(RegistryTest, ReplacingKeepsTheFilePermissions) {
  ASSERT_EQ(Put("k", "v", PLAT_REG_SZ, "1"), PLAT_ERROR_SUCCESS);
  const std::string file = FileOf("HKEY_CURRENT_USER");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(Put("k", "v", PLAT_REG_SZ, "2"), PLAT_ERROR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RegistryTest, OversizedStoreFileIsRefused) {
  fs::create_directories(dir_);
  {
    std::ofstream out(FileOf("HKEY_CURRENT_USER"), std::ios::binary);
    out.seekp(17 * 1024 * 1024);
    out << '\n';
  }
  PlatRegKey h = 0;
  EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, "", PlatRegAccess::Read, &h), PLAT_ERROR_REGISTRY_CORRUPT);
}

}  // namespace
