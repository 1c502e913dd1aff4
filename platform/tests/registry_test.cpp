// registry_test.cpp — the file-backed registry store in a temporary folder.
//
// Every test points VEXA_REGISTRY_DIR at a fresh folder of its own, so nothing touches the user's
// store. Failures of the disk are made real (a folder below a regular file) or injected through
// the system-call table; two programs writing at once are child processes of the test.
#include "platform/registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform/lasterror.h"
#include "testsupport/child_processes.h"
#include "testsupport/growth.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = getenv("VEXA_REGISTRY_DIR")) saved_ = d;
    scratch_ = std::make_unique<vexa_testing::ScratchFolder>("vexa-registry");
    top_ = scratch_->HostString();
    dir_ = top_ + "/store";  // not there yet: the first created key makes it
    setenv("VEXA_REGISTRY_DIR", dir_.c_str(), 1);
    Plat_FaultReset();
  }
  void TearDown() override {
    Plat_FaultReset();
    if (saved_) setenv("VEXA_REGISTRY_DIR", saved_->c_str(), 1);
    else unsetenv("VEXA_REGISTRY_DIR");
    scratch_.reset();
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
  // The names in the store's folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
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
  std::unique_ptr<vexa_testing::ScratchFolder> scratch_;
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
  // A set opens the lock file and takes the lock, reads the store (open, read, close), then writes
  // the temporary file (open, write, fsync, close) and renames it.
  struct Row {
    PlatCall call;
    int32_t nth;
    PlatFault fault;
    uint32_t expected;
  };
  const Row rows[] = {
      {PlatCall::Open, 1, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
      {PlatCall::Lock, 1, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Open, 2, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
      {PlatCall::Read, 1, PlatFault::Io, PLAT_ERROR_IO_DEVICE},
      {PlatCall::Open, 3, PlatFault::Access, PLAT_ERROR_ACCESS_DENIED},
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
    // No temporary left.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt"}));
  }
  EXPECT_EQ(Get("k", "v"), "old");
  // Countdown: the 1st, 2nd, ... call of each kind fails in turn until creating a key and setting
  // a value succeed; each failure is reported and leaves the old store as it was.
  const PlatCall kinds[] = {PlatCall::Open,   PlatCall::Read, PlatCall::Write, PlatCall::Fsync, PlatCall::Close,
                            PlatCall::Rename, PlatCall::Stat, PlatCall::Chmod, PlatCall::Lock};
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
      EXPECT_EQ(Entries().size(), 2u);  // the store and its lock file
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

// Standard error of the process goes to a file while the holder lives.
class StderrCapture {
 public:
  explicit StderrCapture(std::string file) : file_(std::move(file)) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrCapture() { Stop(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Gives standard error back and answers what was written to it.
  std::string Stop() {
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
    }
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string file_;
  int saved_ = -1;
};

// A change that would make the store file too large to be read again is refused and leaves the
// store as it was; every other value stays readable.
TEST_F(RegistryTest, ChangeThatWouldOutgrowTheStoreIsRefused) {
  ASSERT_EQ(Put("Software\\Vexa", "Path", PLAT_REG_SZ, "c:\\vexa"), PLAT_ERROR_SUCCESS);
  const std::string before = ReadFile(FileOf("HKEY_CURRENT_USER"));
  // Control bytes take four characters each in the file: 4.5 MB of them would make 18 MB.
  const std::string binary(9 * 512 * 1024, '\x01');
  // Bytes that stand for themselves: 17 MB of them can never fit.
  const std::string plain(17 * 1024 * 1024, 'a');
  for (const std::string* data : {&binary, &plain}) {
    EXPECT_EQ(Put("Software\\Vexa", "Big", PLAT_REG_BINARY, *data), PLAT_ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(ReadFile(FileOf("HKEY_CURRENT_USER")), before);
    EXPECT_EQ(Get("Software\\Vexa", "Path"), "c:\\vexa");
    EXPECT_EQ(Get("Software\\Vexa", "Big"), std::nullopt);
  }
  // A value that fits is stored and read back whole.
  const std::string fits(1024 * 1024, '\x01');
  ASSERT_EQ(Put("Software\\Vexa", "Big", PLAT_REG_BINARY, fits), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("Software\\Vexa", "Big"), fits);
  EXPECT_EQ(Get("Software\\Vexa", "Path"), "c:\\vexa");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt"}));
}

// A store file too large to be read cannot be used, but the next write does not lose it: it is
// kept aside under a second name, said so on standard error, and the store starts afresh.
TEST_F(RegistryTest, UnreadableStoreIsKeptAsideByTheNextWrite) {
  fs::create_directories(dir_);
  const std::string file = FileOf("HKEY_CURRENT_USER");
  {
    std::ofstream out(file, std::ios::binary);
    out << "[Kept]\nmine=1:precious\n";
    out.seekp(17 * 1024 * 1024);
    out << '\n';
  }
  const auto oldSize = fs::file_size(file);
  EXPECT_EQ(Get("Kept", "mine"), std::nullopt);
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_REGISTRY_CORRUPT);

  StderrCapture capture(top_ + "/stderr.txt");
  const uint32_t rc = Put("Software\\Vexa", "Path", PLAT_REG_SZ, "c:\\vexa");
  const std::string said = capture.Stop();
  ASSERT_EQ(rc, PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Get("Software\\Vexa", "Path"), "c:\\vexa");
  const std::string aside = file + ".damaged";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(fs::file_size(aside), oldSize);
  const std::string kept = "[Kept]\nmine=1:precious\n";
  EXPECT_EQ(ReadFile(aside).substr(0, kept.size()), kept);
  EXPECT_NE(said.find(file), std::string::npos) << said;
  EXPECT_NE(said.find(aside), std::string::npos) << said;
  // The next write finds a good store and keeps nothing more aside.
  ASSERT_EQ(Put("Software\\Vexa", "Other", PLAT_REG_SZ, "x"), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt",
                                                  "HKEY_CURRENT_USER.txt.damaged"}));
}

// Lines that could not be read are not dropped silently: the file that held them is kept aside
// once, when the store is written back without them. An earlier copy aside is never replaced.
TEST_F(RegistryTest, FileWithUnreadableLinesIsKeptAsideOnce) {
  fs::create_directories(dir_);
  const std::string file = FileOf("HKEY_CURRENT_USER");
  const std::string damaged = "[Good]\nv=1:good\nhalf a line without an equals sign\n[Other]\nw=1:\\q\n";
  WriteFile(file, damaged);
  WriteFile(file + ".damaged", "an older copy");
  {
    StderrCapture capture(top_ + "/stderr.txt");
    ASSERT_EQ(Put("Good", "new", PLAT_REG_SZ, "1"), PLAT_ERROR_SUCCESS);
    EXPECT_NE(capture.Stop().find(file + ".damaged1"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(file + ".damaged"), "an older copy");
  EXPECT_EQ(ReadFile(file + ".damaged1"), damaged);
  EXPECT_EQ(Get("Good", "v"), "good");
  EXPECT_EQ(Get("Good", "new"), "1");
  EXPECT_EQ(ReadFile(file).find("half a line"), std::string::npos);
  ASSERT_EQ(Put("Good", "again", PLAT_REG_SZ, "2"), PLAT_ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(file + ".damaged2"));

  // Keeping the copy is part of the write: when it fails, nothing is written.
  WriteFile(file, damaged);
  fs::remove(file + ".damaged1");
  Plat_FaultReset();
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::NoSpace);  // the second name
  EXPECT_EQ(Put("Good", "new", PLAT_REG_SZ, "3"), PLAT_ERROR_DISK_FULL);
  Plat_FailNth(PlatCall::Rename, 2, PlatFault::Io);  // the replacing rename, after the second name
  EXPECT_EQ(Put("Good", "new", PLAT_REG_SZ, "3"), PLAT_ERROR_IO_DEVICE);
  Plat_FaultReset();
  EXPECT_EQ(ReadFile(file), damaged);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt",
                                                  "HKEY_CURRENT_USER.txt.damaged"}));
}

// Keys nest at most 512 deep. A deeper path, however long, is refused at once as an invalid
// name and nothing is made; in a store file, a section that deep is an unreadable line.
TEST_F(RegistryTest, KeyPathDepthIsBounded) {
  auto path = [](size_t depth) {
    std::string p;
    for (size_t i = 0; i < depth; ++i) p += i == 0 ? "k" : "\\k";
    return p;
  };
  for (size_t depth : {size_t{513}, size_t{100000}, size_t{1000000}}) {
    SCOPED_TRACE(depth);
    PlatRegKey h = 1;
    EXPECT_EQ(Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, path(depth).c_str(), &h, nullptr), PLAT_ERROR_INVALID_NAME);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_NAME);
    EXPECT_EQ(Plat_RegOpenKey(PLAT_HKEY_CURRENT_USER, path(depth).c_str(), PlatRegAccess::Read, &h),
              PLAT_ERROR_INVALID_NAME);
    EXPECT_FALSE(fs::exists(dir_));
  }
  // 512 is fine, also reached below an opened key; one more below it is not.
  PlatRegKey deep = 0;
  ASSERT_EQ(Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, path(511).c_str(), &deep, nullptr), PLAT_ERROR_SUCCESS);
  PlatRegKey last = 0;
  ASSERT_EQ(Plat_RegCreateKey(deep, "\\last\\", &last, nullptr), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegSetValue(last, "v", PLAT_REG_SZ, "deep", 4), PLAT_ERROR_SUCCESS);
  PlatRegKey tooDeep = 0;
  EXPECT_EQ(Plat_RegCreateKey(last, "more", &tooDeep, nullptr), PLAT_ERROR_INVALID_NAME);
  EXPECT_EQ(Get((path(511) + "\\last").c_str(), "v"), "deep");
  EXPECT_EQ(Plat_RegCloseKey(last), PLAT_ERROR_SUCCESS);
  EXPECT_EQ(Plat_RegCloseKey(deep), PLAT_ERROR_SUCCESS);

  // In the file a path's separators are escaped.
  auto section = [&path](size_t depth) {
    std::string escaped;
    for (char c : path(depth)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "[" + escaped + "]\n";
  };
  WriteFile(FileOf("HKEY_CURRENT_USER"),
            section(513) + "hidden=1:x\n" + section(512) + "deepest=1:z\n" + section(2) + "seen=1:y\n");
  EXPECT_EQ(Get(path(2).c_str(), "seen"), "y");
  EXPECT_EQ(Get(path(512).c_str(), "deepest"), "z");
  EXPECT_EQ(Get(path(512).c_str(), "hidden"), std::nullopt);
}

// Reading a store is linear in its size: many values in one key, many keys in one root.
TEST_F(RegistryTest, ReadingGrowsLinearlyWithTheStore) {
  fs::create_directories(dir_);
  const std::string file = FileOf("HKEY_CURRENT_USER");
  auto values = [](int64_t n) {
    std::string text = "[Many]\n";
    for (int64_t i = 0; i < n; ++i) text += "Value" + std::to_string(i) + "=1:" + std::to_string(i) + "\n";
    return text;
  };
  auto keys = [](int64_t n) {
    std::string text;
    for (int64_t i = 0; i < n; ++i) text += "[Key" + std::to_string(i) + "\\\\Sub]\nv=1:" + std::to_string(i) + "\n";
    return text;
  };
  struct Case {
    const char* what;
    std::function<std::string(int64_t)> make;
    std::function<std::string(int64_t)> key;
    std::function<std::string(int64_t)> value;
  };
  const Case cases[] = {
      {"values", values, [](int64_t) { return std::string("many"); },
       [](int64_t n) { return "value" + std::to_string(n - 1); }},
      {"keys", keys, [](int64_t n) { return "key" + std::to_string(n - 1) + "\\sub"; },
       [](int64_t) { return std::string("V"); }},
  };
  constexpr int64_t kSmall = 1500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store texts of both sizes are made before the clock runs: building them is the test's
    // work, not the registry's, and on a busy machine it added to the large size's time.
    const std::string small = c.make(kSmall);
    const std::string large = c.make(8 * kSmall);
    // Every run puts the store in place and reads it whole once to open the key and once for the value.
    auto read = [&](int64_t n) {
      WriteFile(file, n == kSmall ? small : large);
      EXPECT_EQ(Get(c.key(n).c_str(), c.value(n).c_str()), std::to_string(n - 1));
    };
    // 16, not the usual 10: keys are kept in an ordered tree and the large store's value index
    // outgrows the caches, so the large store reads in 8.5 to 9.5 times the small one's time on a
    // quiet machine, and in 10 to 13 times with the sanitizers beside a full parallel suite; a read
    // that grows with the square takes 64.
    EXPECT_TRUE(vexa_testing::GrowsLinearly(read, kSmall, 16.0));
  }
}

// Mutated copies of a store file (flipped and replaced bytes, cuts, inserted bytes and syntax
// characters): every read answers, and a write then succeeds without losing any value that could
// be read before it; a file whose bytes it drops is kept aside unchanged.
TEST_F(RegistryTest, SurvivesMutatedStoreFiles) {
  struct Known {
    const char* key;
    const char* name;
  };
  const Known known[] = {
      {"Software\\Vexa", "Path"},     {"Software\\Vexa", ""},        {"Software\\Vexa\\Recent", "File1"},
      {"Software\\Vexa\\Recent", "File2"}, {"Other", "Count"},           {"Other", "a=b[c];"},
      {"", "top"},
  };
  std::string binary;
  for (int c = 0; c < 64; ++c) binary += static_cast<char>(c * 4);
  ASSERT_EQ(Put("Software\\Vexa", "Path", PLAT_REG_SZ, std::string("c:\\vexa\0", 8)), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Put("Software\\Vexa", "", PLAT_REG_SZ, "unnamed"), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Put("Software\\Vexa\\Recent", "File1", PLAT_REG_SZ, "c:\\a.vxp"), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Put("Software\\Vexa\\Recent", "File2", PLAT_REG_BINARY, binary), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Put("Other", "Count", PLAT_REG_DWORD, std::string("\x2A\0\0\0", 4)), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Put("Other", "a=b[c];", PLAT_REG_SZ, "\xE4\xF6\xFC"), PLAT_ERROR_SUCCESS);
  ASSERT_EQ(Plat_RegSetValue(PLAT_HKEY_CURRENT_USER, "top", PLAT_REG_SZ, "root", 4), PLAT_ERROR_SUCCESS);
  const std::string file = FileOf("HKEY_CURRENT_USER");
  const std::string good = ReadFile(file);
  const char syntax[] = {'[', ']', '\\', '=', ':', ';', '\n', '\r', 'x', '\0'};

  std::mt19937 random(20010604u);
  int rewritten = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 5) {
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
        case 1: bytes[at] = static_cast<char>(random()); break;
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(at, 1, syntax[random() % sizeof syntax]); break;
        default:
          for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) bytes.insert(at, 1, static_cast<char>(random()));
          break;
      }
    }
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().find(".damaged") != std::string::npos) fs::remove(entry.path());
    }
    WriteFile(file, bytes);
    std::vector<std::optional<std::string>> before;
    for (const Known& k : known) before.push_back(Get(k.key, k.name));

    // One write: a value of the root itself.
    ASSERT_EQ(Plat_RegSetValue(PLAT_HKEY_CURRENT_USER, "fresh", PLAT_REG_SZ, "value", 5), PLAT_ERROR_SUCCESS);
    EXPECT_EQ(Get("", "fresh"), "value");
    for (size_t i = 0; i < std::size(known); ++i) {
      if (before[i]) {
        EXPECT_EQ(Get(known[i].key, known[i].name), before[i]) << known[i].key << " " << known[i].name;
      }
    }
    const std::string aside = file + ".damaged";
    if (fs::exists(aside)) {
      ++rewritten;
      EXPECT_EQ(ReadFile(aside), bytes);
    }
    EXPECT_FALSE(fs::exists(file + ".damaged1"));
  }
  // Most mutations break some line, so most writes keep a copy aside.
  EXPECT_GT(rewritten, 200);
}

// Two programs changing one root at once: every change is made under a lock between processes
// on a freshly read store, so no value is lost.
TEST_F(RegistryTest, FourProcessesSettingValuesLoseNone) {
  ASSERT_EQ(Put("Shared", "seed", PLAT_REG_SZ, "0"), PLAT_ERROR_SUCCESS);
  constexpr int kProcesses = 4;
  constexpr int kValues = 200;
  const std::vector<int> codes = vexa_testing::RunInChildren(
      kProcesses,
      [](int process) {
        PlatRegKey h = 0;
        if (Plat_RegCreateKey(PLAT_HKEY_CURRENT_USER, "Shared", &h, nullptr) != PLAT_ERROR_SUCCESS) return 1;
        int failures = 0;
        for (int i = 0; i < kValues; ++i) {
          const std::string name = "p" + std::to_string(process) + "v" + std::to_string(i);
          if (Plat_RegSetValue(h, name.c_str(), PLAT_REG_SZ, name.data(), static_cast<uint32_t>(name.size())) !=
              PLAT_ERROR_SUCCESS) {
            ++failures;
          }
        }
        Plat_RegCloseKey(h);
        return failures == 0 ? 0 : 1;
      },
      std::chrono::seconds(120));
  EXPECT_EQ(codes, std::vector<int>(kProcesses, 0));
  int missing = 0;
  for (int process = 0; process < kProcesses; ++process) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = "p" + std::to_string(process) + "v" + std::to_string(i);
      if (Get("Shared", name.c_str()) != name) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(Get("Shared", "seed"), "0");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"HKEY_CURRENT_USER.lock", "HKEY_CURRENT_USER.txt"}));
}

}  // namespace
