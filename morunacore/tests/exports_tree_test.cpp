// exports_tree_test.cpp — tree files through the C interface: exact bytes, tags, every kind, damaged
// and foreign files, and raw record bytes of plug-in drivers.
//
// Each test works below its own top-level dir and in its own temporary folder. Files are compared
// with byte arrays written down from the format, and a tree that was loaded is saved again: the
// second file must equal the first byte for byte, which checks every kind's body both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "moruna.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

void WriteFile(const std::string& name, const Bytes& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

// Builders of file bytes, for files the framework would not write itself.
void Be32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}
void Str(Bytes& b, const std::string& s) {
  Be32(b, static_cast<uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
Bytes Header(const std::string& rootKind, const std::string& tag, uint32_t version = 1, uint32_t flag = 1) {
  Bytes b = {'S', 'k', 'a', 'r', 'o', 'v'};
  Be32(b, version);
  Be32(b, flag);
  Str(b, rootKind);
  Str(b, tag);
  return b;
}
// A member record: kind, length, name, body.
void Record(Bytes& b, const std::string& kind, const std::string& name, const Bytes& body) {
  Str(b, kind);
  Be32(b, static_cast<uint32_t>(4 + name.size() + body.size()));
  Str(b, name);
  b.insert(b.end(), body.begin(), body.end());
}

// The second version's builders: numbers seven bits a byte, lowest first; kinds and member names
// in full the first time (after a 0), then by their number in the order listed.
void Var(Bytes& b, uint64_t v) {
  while (v >= 0x80) {
    b.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  b.push_back(static_cast<uint8_t>(v));
}
void Zig(Bytes& b, int32_t v) { Var(b, (static_cast<uint32_t>(v) << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u)); }
void Str2(Bytes& b, const std::string& s) {
  Var(b, s.size());
  b.insert(b.end(), s.begin(), s.end());
}
class File2 {
 public:
  File2(const std::string& rootKind, const std::string& tag) {
    bytes = Header(rootKind, tag, 2);
    // The header's strings are the second version's from the flag on.
    bytes.resize(14);
    Str2(bytes, rootKind);
    Str2(bytes, tag);
  }
  void Record(const std::string& kind, const std::string& name, const Bytes& body) {
    Listed(bytes, kinds_, kind);
    Bytes rest;
    Listed(rest, names_, name);
    rest.insert(rest.end(), body.begin(), body.end());
    Var(bytes, rest.size());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
  }
  Bytes bytes;

 private:
  static void Listed(Bytes& b, std::vector<std::string>& list, const std::string& text) {
    const auto at = std::find(list.begin(), list.end(), text);
    if (at != list.end()) {
      Var(b, static_cast<uint64_t>(at - list.begin()) + 1);
      return;
    }
    Var(b, 0);
    Str2(b, text);
    list.push_back(text);
  }
  std::vector<std::string> kinds_;
  std::vector<std::string> names_;
};
// The body of a chain of depth nested dirs named "d" (the innermost empty).
Bytes Chain(int depth) {
  Bytes inner;
  Be32(inner, 0);
  for (int i = 0; i < depth; ++i) {
    Bytes outer;
    Be32(outer, 1);
    Record(outer, "dir", "d", inner);
    inner.swap(outer);
  }
  return inner;
}

// The example of the format: a dir tagged 'cfg' holding string a = 'hi' and int n = 5.
const Bytes kExample = {
    0x53, 0x6B, 0x61, 0x72, 0x6F, 0x76,                    // "Skarov"
    0x00, 0x00, 0x00, 0x02,                                // version
    0x00, 0x00, 0x00, 0x01,                                // binary
    0x03, 0x64, 0x69, 0x72,                                // "dir"
    0x03, 0x63, 0x66, 0x67,                                // "cfg"
    0x02,                                                  // two members
    0x00, 0x06, 0x73, 0x74, 0x72, 0x69, 0x6E, 0x67,        // kind "string", listed as 1
    0x06,                                                  // record length 6
    0x00, 0x01, 0x61,                                      // name "a", listed as 1
    0x02, 0x68, 0x69,                                      // "hi"
    0x00, 0x03, 0x69, 0x6E, 0x74,                          // kind "int", listed as 2
    0x04,                                                  // record length 4
    0x00, 0x01, 0x6E,                                      // name "n", listed as 2
    0x0A,                                                  // 5, zigzagged
};
// The same in the first version, which every number takes four bytes big-endian and every name in
// full.
const Bytes kFirstVersionExample = {
    0x53, 0x6B, 0x61, 0x72, 0x6F, 0x76,                          // "Skarov"
    0x00, 0x00, 0x00, 0x01,                                      // version
    0x00, 0x00, 0x00, 0x01,                                      // binary
    0x00, 0x00, 0x00, 0x03, 0x64, 0x69, 0x72,                    // "dir"
    0x00, 0x00, 0x00, 0x03, 0x63, 0x66, 0x67,                    // "cfg"
    0x00, 0x00, 0x00, 0x02,                                      // two members
    0x00, 0x00, 0x00, 0x06, 0x73, 0x74, 0x72, 0x69, 0x6E, 0x67,  // "string"
    0x00, 0x00, 0x00, 0x0B,                                      // record length 11
    0x00, 0x00, 0x00, 0x01, 0x61,                                // "a"
    0x00, 0x00, 0x00, 0x02, 0x68, 0x69,                          // "hi"
    0x00, 0x00, 0x00, 0x03, 0x69, 0x6E, 0x74,                    // "int"
    0x00, 0x00, 0x00, 0x09,                                      // record length 9
    0x00, 0x00, 0x00, 0x01, 0x6E,                                // "n"
    0x00, 0x00, 0x00, 0x05,                                      // 5
};
const Bytes kEmptyDir = {
    0x53, 0x6B, 0x61, 0x72, 0x6F, 0x76, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
    0x03, 0x64, 0x69, 0x72, 0x03, 0x63, 0x66, 0x67, 0x00,
};
// Bytes up to the end of the example's tag: mutations there may also read as a bad header (4).
constexpr size_t kExampleHeaderEnd = 22;

class ExportsTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    top_ = "tfile_" + test;
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    scratch_.emplace("vexa-tree");
    folder_ = scratch_->Path();
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
    scratch_.reset();
  }

  std::string At(const std::string& rest) const { return rest.empty() ? top_ : top_ + "/" + rest; }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  int32_t Save(const std::string& dir, const std::string& file, const char* tag = "cfg") {
    return Moruna_Save_tpsss(nullptr, nullptr, At(dir).c_str(), File(file).c_str(), tag);
  }
  int32_t Load(const std::string& where, const std::string& file, const char* tag = "cfg") {
    return Moruna_Load_tpsss(nullptr, nullptr, At(where).c_str(), File(file).c_str(), tag);
  }
  std::string ReadText(const std::string& at) {
    char buffer[256];
    if (Moruna_ReadString_tpssi(nullptr, nullptr, At(at).c_str(), buffer, sizeof buffer) == 0) return "<error>";
    return buffer;
  }
  int32_t ReadInt(const std::string& at) {
    int32_t v = -999;
    EXPECT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, At(at).c_str(), &v), 1) << at;
    return v;
  }
  void MakeExample(const std::string& dir) {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(dir).c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/a").c_str(), "hi"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At(dir + "/n").c_str(), 5), 1);
  }
  // A dir holding a member of every built-in kind that can be made by value.
  void MakeEveryKind(const std::string& dir) {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(dir).c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/s").c_str(), "Gr\xFC\xDF" "e"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/e").c_str(), ""), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At(dir + "/i").c_str(), -123456), 1);
    ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, At(dir + "/f").c_str(), -3.25), 1);
    const uint8_t bin[] = {0x00, 0x01, 0xFF, 0x80};
    ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, At(dir + "/b").c_str(), bin, 4), 1);
    const int32_t ints[] = {1, -1, INT32_MIN};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, At(dir + "/v").c_str(), ints, 3), 1);
    MorunaPath* target = Moruna_AllocPath_ps(nullptr, "s");
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At(dir + "/l").c_str(), target, nullptr), 1);
    Moruna_Free_p(target);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, At(dir + "/y").c_str(), nullptr, "object.x"), 1);
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At(dir + "/an").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/an/x").c_str(), "first"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/an/x").c_str(), "second"), 1);
    ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At(dir + "/mn").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/mn/dup").c_str(), "one"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/mn/dup").c_str(), "two"), 1);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, At(dir + "/d/e").c_str()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At(dir + "/d/e/deep").c_str(), 7), 1);
  }

  std::string top_;
  std::optional<vexa_testing::ScratchFolder> scratch_;
  std::filesystem::path folder_;
};

TEST_F(ExportsTreeTest, SavesTheExampleAsExactBytes) {
  MakeExample("x");
  ASSERT_EQ(Save("x", "x.tree"), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(vexa_testing::FileBytes(File("x.tree")), kExample);
}

TEST_F(ExportsTreeTest, SavesAnEmptyDirAsHeaderAndCountZero) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("x").c_str()), 1);
  ASSERT_EQ(Save("x", "x.tree"), 1);
  EXPECT_EQ(vexa_testing::FileBytes(File("x.tree")), kEmptyDir);
}

// Either version loads; the mount saves back in the second.
TEST_F(ExportsTreeTest, LoadsTheExampleAsAMountWithItsMembers) {
  for (const Bytes* example : {&kExample, &kFirstVersionExample}) {
    SCOPED_TRACE(example == &kExample ? "second version" : "first version");
    WriteFile(File("x.tree"), *example);
    ASSERT_EQ(Load("m", "x.tree"), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("m").c_str()), 2);
    EXPECT_EQ(ReadText("m/a"), "hi");
    EXPECT_EQ(ReadInt("m/n"), 5);
    ASSERT_EQ(Save("m", "again.tree"), 1);
    EXPECT_EQ(vexa_testing::FileBytes(File("again.tree")), kExample);
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("m").c_str(), 1), 1);
  }
}

TEST_F(ExportsTreeTest, RefusesAnotherTagAndLeavesTheTreeUnchanged) {
  WriteFile(File("x.tree"), kExample);
  struct Case {
    const char* tag;
    int32_t result;
    int32_t error;
  };
  const Case cases[] = {{"CFG", 0, 4}, {"cf", 0, 4}, {"", 0, 4}, {nullptr, 0, 4}, {"cfg", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag != nullptr ? c.tag : "(null)");
    EXPECT_EQ(Load("m", "x.tree", c.tag), c.result);
    EXPECT_EQ(Moruna_LastError(), c.error);
    EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("m").c_str()), c.result);
  }
}

TEST_F(ExportsTreeTest, ReportsBadFilesAndAddresses) {
  Bytes version3 = kExample;
  version3[9] = 3;
  Bytes version0 = kExample;
  version0[9] = 0;
  Bytes flag0 = kExample;
  flag0[13] = 0;
  Bytes cut(kExample.begin(), kExample.end() - 3);
  Bytes unknownRoot = Header("nosuchkind", "cfg");
  Be32(unknownRoot, 0);
  Bytes valueRoot = Header("int", "cfg");
  Be32(valueRoot, 5);
  Bytes hugeString = Header("dir", "cfg");
  Be32(hugeString, 1);
  Be32(hugeString, 0x7FFFFFF0);
  Bytes hugeCount = Header("dir", "cfg");
  Be32(hugeCount, 0x7FFFFFFF);
  Bytes negativeRecord = Header("dir", "cfg");
  Be32(negativeRecord, 1);
  Str(negativeRecord, "string");
  Be32(negativeRecord, 0xFFFFFFF0);
  Bytes twice = Header("dir", "cfg");  // a plain dir holding one name twice
  Be32(twice, 2);
  Bytes one;
  Be32(one, 1);
  Record(twice, "int", "a", one);
  Record(twice, "int", "a", one);
  // The second version's own faults: a name number that names nothing, a number longer than ten
  // bytes, an int vector copying none before it or coded unknown.
  auto second = [](int32_t members, const Bytes& body) {
    File2 f("dir", "cfg");
    Var(f.bytes, static_cast<uint64_t>(members));
    f.bytes.insert(f.bytes.end(), body.begin(), body.end());
    return f.bytes;
  };
  const Bytes unlistedKind = second(1, Bytes{0x05, 0x02, 0x00, 0x00});
  const Bytes endlessNumber = second(1, Bytes(12, 0x80));
  Bytes copyOfNone = {0x00, 0x06, 'i', 'n', 't', 'v', 'e', 'c', 0x05, 0x00, 0x01, 'v', 0x02, 0x09, 0x01};
  const Bytes unknownCoding = [&] {
    Bytes b = copyOfNone;
    b[13] = 0x0A;
    return second(1, b);
  }();
  copyOfNone = second(1, copyOfNone);
  const Bytes lengthPastTheFile = second(1, Bytes{0x00, 0x03, 'i', 'n', 't', 0x7F, 0x00, 0x01, 'n', 0x02});
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t error;
  };
  const Case cases[] = {
      {"version 3", version3, 4},          {"version 0", version0, 4},
      {"format flag 0", flag0, 4},
      {"cut inside a record", cut, 1},     {"unknown root kind", unknownRoot, 4},
      {"value as root", valueRoot, 4},     {"string longer than the file", hugeString, 1},
      {"count beyond the file", hugeCount, 1}, {"negative record length", negativeRecord, 1},
      {"one name twice", twice, 1},        {"empty file", Bytes{}, 1},
      {"kind number naming nothing", unlistedKind, 1}, {"number of twelve bytes", endlessNumber, 1},
      {"copy of no vector", copyOfNone, 1}, {"unknown vector coding", unknownCoding, 1},
      {"length past the file", lengthPastTheFile, 1},
  };
  const int32_t before = Moruna_GetMembers_tps(nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(File("bad.tree"), c.bytes);
    EXPECT_EQ(Load("m", "bad.tree"), 0);
    EXPECT_EQ(Moruna_LastError(), c.error);
    EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("m").c_str()), 0);
  }
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, nullptr), before);

  EXPECT_EQ(Load("m", "missing.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_Load_tpsss(nullptr, nullptr, At("m").c_str(), nullptr, "cfg"), 0);
  EXPECT_EQ(Moruna_LastError(), 3);

  // Saving: a value is not a dir (no file written), a missing node, a folder that does not exist.
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("str").c_str(), "x"), 1);
  EXPECT_EQ(Save("str", "str.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_FALSE(std::filesystem::exists(File("str.tree")));
  EXPECT_EQ(Save("nothing", "nothing.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Save("", "no/such/folder.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 3);

  // Loading onto a taken name fails with the creation's error and keeps the old member.
  WriteFile(File("x.tree"), kExample);
  EXPECT_EQ(Load("str", "x.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 7);
  EXPECT_EQ(ReadText("str"), "x");
}

// A plain dir of many members: a double is found wherever it lies, for interned names, private
// names (holding '$' or '|') and the empty name alike, and a file without one loads every member in
// its order, each found by its name, and saves back to the same bytes.
TEST_F(ExportsTreeTest, FindsDoubleNamesInLargeDirs) {
  constexpr int kMembers = 300;
  auto firstVersionDirOf = [](const std::vector<std::string>& names) {
    Bytes file = Header("dir", "cfg");
    Be32(file, static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      Bytes value;
      Be32(value, static_cast<uint32_t>(i));
      Record(file, "int", names[i], value);
    }
    return file;
  };
  auto dirOf = [](const std::vector<std::string>& names) {
    File2 file("dir", "cfg");
    Var(file.bytes, names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      Bytes value;
      Zig(value, static_cast<int32_t>(i));
      file.Record("int", names[i], value);
    }
    return file.bytes;
  };
  std::vector<std::string> names;
  for (int i = 0; i < kMembers; ++i) names.push_back(i % 10 == 3 ? "p$" + std::to_string(i) : "m" + std::to_string(i));
  names[150] = "";
  struct Case {
    const char* what;
    size_t at;        // the member that repeats an earlier name
    size_t original;  // the earlier member whose name it takes
  };
  const Case cases[] = {
      {"interned, first and last", kMembers - 1, 0},
      {"interned, neighbours", 101, 100},
      {"private", 250, 13},
      {"empty", 299, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> doubled = names;
    doubled[c.at] = names[c.original];
    for (const Bytes& file : {dirOf(doubled), firstVersionDirOf(doubled)}) {
      WriteFile(File("double.tree"), file);
      EXPECT_EQ(Load("m", "double.tree"), 0);
      EXPECT_EQ(Moruna_LastError(), 1);
      EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("m").c_str()), 0);
    }
  }
  WriteFile(File("unique.tree"), dirOf(names));
  ASSERT_EQ(Load("m", "unique.tree"), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("m").c_str()), kMembers);
  // Looked up by path (whose '$' would read as a variable): the interned ones.
  for (int i : {0, 17, 149, 151, 264, kMembers - 1}) EXPECT_EQ(ReadInt("m/" + names[i]), i) << names[i];
  // Members in file order, with their names.
  MorunaIterator* it = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("m").c_str(), 1);
  int n = 0;
  for (int32_t more = Moruna_Begin_t(it); more == 1 && n < kMembers; more = Moruna_Next_t(it), ++n) {
    char name[32] = {0};
    Moruna_ReadName_tpssi(it, nullptr, nullptr, name, sizeof name);
    EXPECT_EQ(name, names[n]) << n;
  }
  Moruna_Free_t(it);
  EXPECT_EQ(n, kMembers);
  // Taken names stay taken after the load.
  EXPECT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("m/m200").c_str(), 1), 0);
  ASSERT_EQ(Save("m", "again.tree"), 1);
  EXPECT_EQ(vexa_testing::FileBytes(File("again.tree")), vexa_testing::FileBytes(File("unique.tree")));
}

TEST_F(ExportsTreeTest, SkipsMembersOfUnknownKinds) {
  Bytes file = Header("dir", "cfg");
  Be32(file, 3);
  Bytes hi;
  Str(hi, "hi");
  Record(file, "string", "a", hi);
  Record(file, "nosuchkind", "x", Bytes{'z', 'z', 'z', 'z', 'z'});
  Bytes five;
  Be32(five, 5);
  Record(file, "int", "n", five);
  WriteFile(File("u.tree"), file);
  ASSERT_EQ(Load("m", "u.tree"), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("m").c_str()), 2);
  EXPECT_EQ(ReadText("m/a"), "hi");
  EXPECT_EQ(ReadInt("m/n"), 5);
}

TEST_F(ExportsTreeTest, RoundTripsEveryKind) {
  MakeEveryKind("src");
  ASSERT_EQ(Save("src", "a.tree"), 1);
  ASSERT_EQ(Load("m", "a.tree"), 1);
  EXPECT_EQ(ReadText("m/s"), "Gr\xFC\xDF" "e");
  EXPECT_EQ(ReadText("m/e"), "");
  EXPECT_EQ(ReadInt("m/i"), -123456);
  double f = 0;
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, nullptr, At("m/f").c_str(), &f), 1);
  EXPECT_EQ(f, -3.25);
  uint8_t bin[8] = {};
  EXPECT_EQ(Moruna_ReadBin_tpssi(nullptr, nullptr, At("m/b").c_str(), bin, sizeof bin), 1);
  EXPECT_EQ(0, std::memcmp(bin, "\x00\x01\xFF\x80", 4));
  int32_t size = 0;
  EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At("m/v").c_str(), &size), 1);
  EXPECT_EQ(size, 3);
  char text[64];
  EXPECT_EQ(Moruna_ReadLink_tpssi(nullptr, nullptr, At("m/l").c_str(), text, sizeof text), 1);
  EXPECT_STREQ(text, "s");
  EXPECT_EQ(ReadText("m/l"), "Gr\xFC\xDF" "e");  // followed to its target inside the mount
  EXPECT_EQ(ReadText("m/y"), "object.x");
  EXPECT_EQ(Moruna_IsAnonymous_tps(nullptr, nullptr, At("m/an").c_str()), 1);
  EXPECT_EQ(ReadText("m/an/0"), "first");
  EXPECT_EQ(ReadText("m/an/1"), "second");
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("m/mn").c_str()), 2);  // both duplicates
  EXPECT_EQ(ReadInt("m/d/e/deep"), 7);
  // Saving the loaded tree gives the same file byte for byte.
  ASSERT_EQ(Save("m", "b.tree"), 1);
  EXPECT_EQ(vexa_testing::FileBytes(File("b.tree")), vexa_testing::FileBytes(File("a.tree")));
}

TEST_F(ExportsTreeTest, SavesAMountAsTheTreeItShows) {
  WriteFile(File("x.tree"), kExample);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("outer").c_str()), 1);
  ASSERT_EQ(Load("outer/m", "x.tree"), 1);
  ASSERT_EQ(Save("outer", "outer.tree", "other"), 1);
  ASSERT_EQ(Load("copy", "outer.tree", "other"), 1);
  EXPECT_EQ(ReadText("copy/m/a"), "hi");
  EXPECT_EQ(ReadInt("copy/m/n"), 5);
}

TEST_F(ExportsTreeTest, BoundsTheNesting) {
  for (int depth : {999, 1000, 1001}) {
    SCOPED_TRACE(depth);
    Bytes file = Header("dir", "cfg");
    Bytes body = Chain(depth);
    file.insert(file.end(), body.begin(), body.end());
    WriteFile(File("deep.tree"), file);
    const int32_t expected = depth <= 1000 ? 1 : 0;
    EXPECT_EQ(Load("m", "deep.tree"), expected);
    EXPECT_EQ(Moruna_LastError(), expected == 1 ? 0 : 1);
    Moruna_Remove_tpsi(nullptr, nullptr, At("m").c_str(), 1);
  }
  // A tree deeper than a file may hold is not saved, and the old file stays.
  std::string chain = "c";
  for (int i = 1; i < 1001; ++i) chain += "/d";
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, At(chain).c_str()), 1);
  WriteFile(File("keep.tree"), kExample);
  EXPECT_EQ(Save("c", "keep.tree"), 1);  // 1000 levels below c
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(chain + "/d").c_str()), 1);
  WriteFile(File("keep.tree"), kExample);
  EXPECT_EQ(Save("c", "keep.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 1);
  EXPECT_EQ(vexa_testing::FileBytes(File("keep.tree")), kExample);
}

// Mutated copies of a saved file: every load either succeeds or fails cleanly, never crashes, and
// a failure leaves the tree as it was.
TEST_F(ExportsTreeTest, SurvivesMutatedFiles) {
  MakeEveryKind("src");
  ASSERT_EQ(Save("src", "good.tree"), 1);
  const Bytes good = vexa_testing::FileBytes(File("good.tree"));
  ASSERT_GT(good.size(), kExampleHeaderEnd);
  std::mt19937 random(20010604u);
  const int32_t rootMembers = Moruna_GetMembers_tps(nullptr, nullptr, nullptr);
  int loaded = 0;
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes = good;
    size_t first = bytes.size();
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const size_t at = random() % bytes.size();
      first = std::min(first, at);
      switch (random() % 4) {
        case 0:
          bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
          break;
        case 1:
          bytes[at] = static_cast<uint8_t>(random());
          break;
        case 2:
          bytes.resize(at);
          break;
        default:
          for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) bytes.push_back(static_cast<uint8_t>(random()));
          first = std::min(first, good.size());
          break;
      }
      if (bytes.empty()) bytes.push_back(0);
    }
    WriteFile(File("mut.tree"), bytes);
    const int32_t result = Load("m", "mut.tree");
    const int32_t error = Moruna_LastError();
    if (result == 1) {
      ++loaded;
      ASSERT_EQ(error, 0);
      ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("m").c_str(), 1), 1);
    } else {
      // A bad header or tag reads as a foreign file (4); anything else as a damaged one (1).
      if (first < kExampleHeaderEnd + 4) {
        ASSERT_TRUE(error == 1 || error == 4) << "round " << round << " error " << error;
      } else {
        ASSERT_EQ(error, 1) << "round " << round;
      }
      ASSERT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("m").c_str()), 0);
    }
    ASSERT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, nullptr), rootMembers);
    ASSERT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("").c_str()), 1);  // only "src"
  }
  EXPECT_GT(loaded, 0);
}

// --- plug-in drivers: raw bytes inside the node's record ---------------------------------------

int32_t g_loadedWord = 0;
int32_t g_readBytes = 4;

int32_t SaveFour(MorunaHandlerContext* h) { return Moruna_Write_hsi(h, "ABCD", 4); }
int32_t LoadWord(MorunaHandlerContext* h) {
  uint8_t bytes[8] = {};
  if (Moruna_Read_hsi(h, bytes, g_readBytes) == 0) return 0;
  g_loadedWord = (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  return 1;
}

TEST_F(ExportsTreeTest, CarriesRawBytesOfDriverObjects) {
  MorunaDriver* d = Moruna_AllocDriver_ysi6(nullptr, "tfile.raw", 8, nullptr, nullptr, nullptr, nullptr, LoadWord,
                                            SaveFour);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("x").c_str()), 1);
  MorunaType* y = Moruna_AllocType_si("tfile.raw");
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("x/o").c_str(), y), 1);
  Moruna_Free_y(y);
  ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, At("x").c_str(), File("raw.tree").c_str(), "cfg"), 1);
  File2 expected("dir", "cfg");
  Var(expected.bytes, 1);
  expected.Record("tfile.raw", "o", Bytes{'A', 'B', 'C', 'D'});
  EXPECT_EQ(vexa_testing::FileBytes(File("raw.tree")), expected.bytes);

  g_loadedWord = 0;
  g_readBytes = 4;
  ASSERT_EQ(Load("m", "raw.tree"), 1);
  EXPECT_EQ(g_loadedWord, 0x41424344);
  // A callback that reads past its record fails the load, which leaves nothing behind.
  g_readBytes = 8;
  EXPECT_EQ(Load("m2", "raw.tree"), 0);
  EXPECT_EQ(Moruna_LastError(), 1);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("m2").c_str()), 0);
  g_readBytes = 4;

  // Outside a callback there is no stream.
  char buffer[4];
  EXPECT_EQ(Moruna_Read_hsi(nullptr, buffer, 4), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Write_hsi(nullptr, buffer, 4), 0);
  EXPECT_EQ(Moruna_LastError(), 4);

  Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
  Moruna_Free_d(d);
}

}  // namespace


// Intvecs are held one, two or four bytes wide in memory; the file keeps each element in as few
// bytes as its coding allows whatever the width, and a loaded vector answers every element, widens on a later wide value and
// saves to the same bytes. The values sit on each side of every width's bounds.
TEST_F(ExportsTreeTest, IntvecsOfEveryWidthSaveAndLoadTheirElements) {
  const std::vector<std::vector<int32_t>> vectors = {
      {0, 1, -1, 127, -128},
      {128, -129, 32767, -32768, 5},
      {32768, -32769, INT32_MAX, INT32_MIN, 0},
      {7},
      std::vector<int32_t>(700, -3),
  };
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("x").c_str()), 1);
  for (size_t i = 0; i < vectors.size(); ++i) {
    const std::string at = At("x/v" + std::to_string(i));
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at.c_str(), vectors[i].data(),
                                      static_cast<int32_t>(vectors[i].size())),
              1);
  }
  ASSERT_EQ(Save("x", "x.tree"), 1);
  const Bytes file = vexa_testing::FileBytes(File("x.tree"));
  // The 700 equal values take a byte each (each less the one before: 0), not four.
  EXPECT_LT(file.size(), 1000u);
  ASSERT_EQ(Load("m", "x.tree"), 1);
  for (size_t i = 0; i < vectors.size(); ++i) {
    const std::string at = At("m/v" + std::to_string(i));
    std::vector<int32_t> out(vectors[i].size());
    ASSERT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, at.c_str(), 0, out.data(), static_cast<int32_t>(out.size())),
              1);
    EXPECT_EQ(out, vectors[i]) << i;
    int32_t found = 0;
    const int32_t last = vectors[i].back();
    ASSERT_EQ(Moruna_FindInt_tpsiiisii(nullptr, nullptr, at.c_str(), 0, -1, 1, &last, 1, &found), 1);
    EXPECT_EQ(found, std::find(vectors[i].begin(), vectors[i].end(), last) - vectors[i].begin());
  }
  ASSERT_EQ(Save("m", "again.tree"), 1);
  EXPECT_EQ(vexa_testing::FileBytes(File("again.tree")), file);
  // A loaded narrow vector takes a wide value: it widens and keeps its elements.
  const int32_t wide[] = {-70000, 70000};
  ASSERT_EQ(Moruna_InsertInt_tpsisi(nullptr, nullptr, At("m/v0").c_str(), 2, wide, 2), 1);
  std::vector<int32_t> out(7);
  ASSERT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("m/v0").c_str(), 0, out.data(), 7), 1);
  EXPECT_EQ(out, (std::vector<int32_t>{0, 1, -70000, 70000, -1, 127, -128}));
}
