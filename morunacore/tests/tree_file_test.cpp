// tree_file_test.cpp — the stream layer and record primitives of tree files, and saving under
// injected system-call failures.
//
// The primitives are checked against the bytes the format fixes for them; the saves fail the 1st,
// 2nd, ... write, sync, close or rename in turn and check that each failure is reported as a write
// error and that the old file is left byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "kind_string.h"
#include "make.h"
#include "queries.h"
#include "remove.h"
#include "platform/fault.h"
#include "support/core_fixture.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scratch_folder.h"
#include "tree_file.h"
#include "tree_stream.h"

using namespace database;

namespace {

using Bytes = std::vector<uint8_t>;

void WriteAll(const std::string& name, const Bytes& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (uint8_t b : bytes) std::fputc(b, f);
  std::fclose(f);
}

class TreeStreamTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    scratch_.emplace("vexa-treestream");
    folder_ = scratch_->Path();
    name_ = (folder_ / "s.bin").string();
  }
  void TearDown() override {
    Plat_FaultReset();
    scratch_.reset();
    CoreFixture::TearDown();
  }

  // Writes through a fresh output stream and returns the file's bytes.
  template <class Fn>
  Bytes Written(bool binary, Fn fn) {
    {
      record_writer out;
      out.Open(name_.c_str(), binary);
      fn(out);
    }
    return vexa_testing::FileBytes(name_);
  }

  std::optional<vexa_testing::ScratchFolder> scratch_;
  std::filesystem::path folder_;
  std::string name_;
};

TEST_F(TreeStreamTest, WritesItemsInTheirByteOrder) {
  auto w = [this](TreeStreamTest*, auto fn) { return Written(true, fn); };
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteLong(0x01020304); }), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteLongLong(0x0102030405060708); }), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteDouble(1.0); }), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteFloat(1.0f); }), (Bytes{0, 0, 0x80, 0x3F}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteShort(-2); }), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteBool(true); }), (Bytes{1}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteControl(13); }), (Bytes{}));
  EXPECT_EQ(w(this, [](record_writer& o) { o.WriteControl(9); o.WriteControl(10); }), (Bytes{9, 10}));
  EXPECT_EQ(w(this, [](record_writer& o) { WriteString(PString("abc"), o); }), (Bytes{0, 0, 0, 3, 'a', 'b', 'c'}));
  EXPECT_EQ(w(this, [](record_writer& o) { WriteString(PString(), o); }), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(w(this, [](record_writer& o) { WriteByteVector(PVector<uint8_t>(), o); }), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(w(this,
              [](record_writer& o) {
                PVector<int32_t> v;
                const int32_t values[] = {1, -1};
                v.Assign(values, 2);
                WriteIntVector(v, o);
              }),
            (Bytes{0, 0, 0, 2, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Text mode: a null string is a newline, a string its bytes alone.
  EXPECT_EQ(Written(false, [](record_writer& o) { WriteString(PString(), o); }), (Bytes{0x0A}));
  EXPECT_EQ(Written(false, [](record_writer& o) { WriteString(PString("abc"), o); }), (Bytes{'a', 'b', 'c'}));
}

TEST_F(TreeStreamTest, FramesNestedRecords) {
  Bytes one = Written(true, [](record_writer& o) {
    o.BeginRecord("bin");
    PVector<uint8_t> v;
    const uint8_t bytes[] = {1, 2, 3};
    v.Assign(bytes, 3);
    WriteByteVector(v, o);
    o.EndRecord();
  });
  EXPECT_EQ(one, (Bytes{0, 0, 0, 3, 'b', 'i', 'n', 0, 0, 0, 7, 0, 0, 0, 3, 1, 2, 3}));
  Bytes nested = Written(true, [](record_writer& o) {
    o.BeginRecord("o");
    o.BeginRecord("i");
    o.EndRecord();
    o.EndRecord();
  });
  EXPECT_EQ(nested, (Bytes{0, 0, 0, 1, 'o', 0, 0, 0, 9, 0, 0, 0, 1, 'i', 0, 0, 0, 0}));
}

// The second version: records with their lengths shortened to the number's own bytes, listed
// kinds and member names, and int vectors each in its smallest coding (or a copy of one of the
// last sixteen); what is written reads back as it was.
TEST_F(TreeStreamTest, TheSecondVersionWritesNumbersNamesAndVectorsNarrowly) {
  std::vector<int32_t> rising(100);
  for (int32_t i = 0; i < 100; ++i) rising[static_cast<size_t>(i)] = 100 + i;
  std::vector<int32_t> rows;  // rows of three whose last column counts up
  for (int32_t i = 0; i < 100; ++i) rows.insert(rows.end(), {0, 1, i});
  struct Case {
    const char* what;
    std::vector<int32_t> values;
    Bytes start;  // the count and the coding, then the values' first bytes
  };
  const std::vector<Case> cases = {
      {"empty", {}, {0x00}},
      {"plain, negative and wide", {5, -3, 1000}, {0x03, 0x00, 0x0A, 0x05, 0xD0, 0x0F}},
      // Two bits a difference, lowest first: the first value (200 zigzagged) does not fit, so its field
      // is 3 and 197 follows the fields; each later one is 2 (1 zigzagged).
      {"counting up: each less the one before, packed", rising, {0x64, 0x11, 0x02, 0xAB, 0xAA, 0xAA}},
      {"a column counting up: each less the one a row before, packed",
       rows,
       {0xAC, 0x02, 0x13, 0x02, 0x08, 0x08, 0x82, 0x20}},
      {"a vector met before: a copy of the third last", {5, -3, 1000}, {0x03, 0x09, 0x03}},
  };
  const Bytes file = Written(true, [&](record_writer& o) {
    o.SetVersion(2);
    o.WriteLong(-2);
    o.WriteULong(300);
    o.BeginRecord("intvec");
    o.WriteMemberName("v", 1);
    o.EndRecord();
    for (const Case& c : cases) {
      o.BeginRecord("intvec");
      o.WriteMemberName("v", 1);
      o.WriteInts(c.values.data(), static_cast<uint32_t>(c.values.size()));
      o.EndRecord();
    }
  });
  // -2 zigzagged, 300 in two bytes, then an empty record: its kind and name in full.
  const Bytes head = {0x03, 0xAC, 0x02, 0x00, 0x06, 'i', 'n', 't', 'v', 'e', 'c', 0x03, 0x00, 0x01, 'v'};
  ASSERT_GE(file.size(), head.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
  size_t at = head.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The listed kind and name: numbers 1 and 1; the length; then the vector.
    ASSERT_LT(at + 3, file.size());
    EXPECT_EQ(file[at], 0x01);
    size_t length = file[at + 1];
    size_t body = at + 2;
    if (length >= 0x80) length = (length & 0x7F) | (size_t{file[at + 2]} << 7), ++body;
    EXPECT_EQ(file[body], 0x01);
    ASSERT_LE(body + length, file.size());
    const Bytes start(file.begin() + static_cast<std::ptrdiff_t>(body + 1),
                      file.begin() + static_cast<std::ptrdiff_t>(std::min(body + 1 + c.start.size(), body + length)));
    EXPECT_EQ(start, c.start);
    at = body + length;
  }
  EXPECT_EQ(at, file.size());

  record_reader in;
  in.Open(name_.c_str(), true);
  in.SetVersion(2);
  int32_t number = 0;
  uint32_t count = 0;
  in.ReadLong(&number);
  in.ReadULong(&count);
  EXPECT_EQ(number, -2);
  EXPECT_EQ(count, 300u);
  std::vector<char> text;
  in.BeginRecordInto(text);
  EXPECT_STREQ(text.data(), "intvec");
  in.ReadMemberName(text);
  EXPECT_STREQ(text.data(), "v");
  in.EndRecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.BeginRecordInto(text);
    EXPECT_STREQ(text.data(), "intvec");
    in.ReadMemberName(text);
    EXPECT_STREQ(text.data(), "v");
    std::vector<int32_t> values;
    in.ReadInts(values);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(in.Available(), 0);
    in.EndRecord();
  }
}

// Sixteen vectors later a vector is no longer copied but written again.
TEST_F(TreeStreamTest, TheSecondVersionCopiesOnlyTheLastSixteenVectors) {
  for (int others : {15, 16}) {
    SCOPED_TRACE(others);
    const std::vector<int32_t> kept = {7, 8, 9};
    const Bytes file = Written(true, [&](record_writer& o) {
      o.SetVersion(2);
      o.WriteInts(kept.data(), 3);
      for (int32_t i = 0; i < others; ++i) o.WriteInts(&i, 1);
      o.WriteInts(kept.data(), 3);
    });
    const Bytes last(file.end() - (others == 15 ? 3 : 5), file.end());
    // Written again: differences 14, 2, 2 zigzagged, packed in four bits each.
    EXPECT_EQ(last, others == 15 ? (Bytes{0x03, 0x09, 0x10}) : (Bytes{0x03, 0x11, 0x04, 0x2E, 0x02}));
    record_reader in;
    in.Open(name_.c_str(), true);
    in.SetVersion(2);
    std::vector<int32_t> values;
    for (int i = 0; i <= others; ++i) in.ReadInts(values);
    in.ReadInts(values);
    EXPECT_EQ(values, kept);
  }
}

// A record of 3 GiB, past what 32-bit positions reach: the second version writes its length in
// the nine-byte form through a seek and reads it back; the first refuses to grow past 2 GiB. The
// record's body is a hole in the file (a seek past its end), so the test writes a few bytes only.
TEST_F(TreeStreamTest, TheSecondVersionFramesRecordsPastTwoGigabytes) {
  constexpr int64_t kBody = int64_t{3} << 30;
  // Kind "big" in full after its 0, then the nine-byte placeholder.
  constexpr int64_t kBodyStart = 1 + 1 + 3 + 9;
  {
    record_writer out;
    out.Open(name_.c_str(), true);
    out.SetVersion(2);
    out.BeginRecord("big");
    out.SeekTo(kBodyStart + kBody - 1);
    out.WriteUChar(0x5A);
    out.EndRecord();
    out.WriteUChar(0x77);
    out.Drain();
  }
  ASSERT_EQ(static_cast<int64_t>(std::filesystem::file_size(name_)), kBodyStart + kBody + 1);
  record_reader in;
  in.Open(name_.c_str(), true);
  in.SetVersion(2);
  std::vector<char> kind;
  in.BeginRecordInto(kind);
  EXPECT_STREQ(kind.data(), "big");
  EXPECT_EQ(in.last_length(), kBody);
  EXPECT_EQ(in.Available(), kBody);
  in.EndRecord();
  uint8_t after = 0;
  in.ReadUChar(&after);
  EXPECT_EQ(after, 0x77);

  record_writer first;
  first.Open(name_.c_str(), true);
  first.BeginRecord("big");
  first.SeekTo(kBody);
  EXPECT_THROW(first.WriteUChar(0x5A), file_ostream::int_exception);
}

TEST_F(TreeStreamTest, ReadsRecordsAndSkipsWhatABodyLeaves) {
  WriteAll(name_, Bytes{0, 0, 0, 1, 't', 0, 0, 0, 4, 9, 9, 9, 9, 0, 0, 0, 3, 'a', 'b', 'c', 0x0A});
  record_reader in;
  in.Open(name_.c_str(), true);
  PString tag = in.BeginRecord();
  EXPECT_STREQ(tag.text(), "t");
  EXPECT_EQ(in.last_length(), 4);
  EXPECT_EQ(in.Available(), 4);
  uint8_t b;
  in.ReadUChar(&b);
  EXPECT_EQ(b, 9);
  in.EndRecord();
  PString s;
  ReadString(s, in);
  EXPECT_STREQ(s.text(), "abc");
  bool flag = false;
  in.ReadBool(&flag);  // the byte 0x0A
  EXPECT_TRUE(flag);
  EXPECT_THROW(in.ReadUChar(&b), file_istream::int_exception);
}

TEST_F(TreeStreamTest, RefusesReadsBeyondTheRecordOrTheFile) {
  // A record of length 2 whose body claims a 3-byte string; a length beyond the file.
  WriteAll(name_, Bytes{0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 3, 'x', 'y', 'z'});
  {
    record_reader in;
    in.Open(name_.c_str(), true);
    in.BeginRecord();
    PString s;
    EXPECT_THROW(ReadString(s, in), file_istream::int_exception);
  }
  WriteAll(name_, Bytes{0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF});
  record_reader in;
  in.Open(name_.c_str(), true);
  EXPECT_THROW(in.BeginRecord(), file_istream::int_exception);
}

// A file several times the stream's read-ahead, read in pieces of every size (single bytes,
// integers, blocks larger than the read-ahead) and with seeks back and forth, near and far: every
// piece holds the file's bytes at the position the stream tells, and a read past the end fails.
TEST_F(TreeStreamTest, ReadsLargeFilesInPiecesAndSeeksAnywhere) {
  constexpr size_t kSize = 300000;
  Bytes bytes(kSize);
  for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<uint8_t>((i * 7919) >> 3);
  WriteAll(name_, bytes);
  auto be32 = [&bytes](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
  };
  for (bool records : {false, true}) {
    SCOPED_TRACE(records ? "record reader" : "file stream");
    record_reader rin;
    file_istream fin;
    istreaminterface_type& in = records ? static_cast<istreaminterface_type&>(rin) : fin;
    if (records) {
      rin.Open(name_.c_str(), true);
    } else {
      fin.Open(name_.c_str(), true);
    }
    // Each step: a seek target (-1: none), then a read of n bytes (4: a big-endian integer).
    const struct {
      int64_t seek;
      int32_t n;
    } steps[] = {{-1, 1},      {-1, 4},     {-1, 65530}, {-1, 4},    {-1, 40000}, {10, 4},     {-1, 100000},
                 {65535, 4},   {-1, 1},     {250000, 4}, {200, 7},   {131070, 4}, {131000, 3}, {-1, 20000},
                 {299990, 10}, {299996, 4}, {0, 70000},  {-1, 1000}, {70001, 4}};
    for (const auto& step : steps) {
      if (step.seek >= 0) in.Seek(static_cast<int32_t>(step.seek), 1);
      const auto at = static_cast<size_t>(in.Tell());
      ASSERT_LE(at + static_cast<size_t>(step.n), kSize);
      if (step.n == 4) {
        uint32_t v = 0;
        in.ReadULong(&v);
        EXPECT_EQ(v, be32(at)) << at;
      } else {
        Bytes piece(static_cast<size_t>(step.n));
        in.ReadBlock(piece.data(), step.n);
        EXPECT_TRUE(std::equal(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) << at;
      }
      EXPECT_EQ(in.Tell(), static_cast<int32_t>(at) + step.n);
    }
    EXPECT_EQ(in.Available(), static_cast<int64_t>(kSize) - in.Tell());
    in.Seek(-2, -1);
    Bytes tail(3);
    EXPECT_THROW(in.ReadBlock(tail.data(), 3), file_istream::int_exception);
  }
}

TEST_F(TreeStreamTest, ReadsTextModeStringsUpToTheNewline) {
  WriteAll(name_, Bytes{'a', 'b', 'c', 'd', 'e', 'f', 0x0A, 'x'});
  record_reader in;
  in.Open(name_.c_str(), false);
  PString s;
  ReadString(s, in);
  EXPECT_STREQ(s.text(), "abcdef");
  EXPECT_THROW(ReadString(s, in), file_istream::int_exception);  // no newline before the end
}

// A string node's record body reads as the stream's string reader reads the same bytes: the
// same text (up to its first NUL), the null text for a length 0, the same refusals, and the old
// text kept wherever the reader keeps it. Each node starts with a text of its own.
TEST_F(TreeStreamTest, StringNodesLoadAsTheStringReaderReads) {
  struct row {
    const char* what;
    bool binary;
    Bytes bytes;
  };
  const row rows[] = {
      {"binary text", true, {0, 0, 0, 3, 'a', 'b', 'c'}},
      {"binary length 0", true, {0, 0, 0, 0}},
      {"binary NUL inside", true, {0, 0, 0, 4, 'a', 0, 'b', 'c'}},
      {"binary NUL first", true, {0, 0, 0, 2, 0, 'z'}},
      {"binary length beyond the file", true, {0, 0, 0, 9, 'x'}},
      {"binary length cut short", true, {0, 0}},
      {"text mode", false, {'h', 'i', 0x0A}},
      {"text mode empty", false, {0x0A}},
      {"text mode NUL inside", false, {'a', 0, 'b', 0x0A}},
      {"text mode without newline", false, {'a', 'b'}},
  };
  for (const row& r : rows) {
    for (const char* old : {"old", "a text longer than any room a node keeps behind itself, well beyond"}) {
      SCOPED_TRACE(std::string(r.what) + " over '" + old + "'");
      WriteAll(name_, r.bytes);
      PString expected(old);
      bool expectedThrows = false;
      {
        record_reader in;
        in.Open(name_.c_str(), r.binary);
        try {
          ReadString(expected, in);
        } catch (const file_istream::int_exception&) {
          expectedThrows = true;
        }
      }
      string_kind* node = string_kind::Make(old);
      bool nodeThrows = false;
      {
        record_reader in;
        in.Open(name_.c_str(), r.binary);
        tree_reader reader(in, nullptr, &db());
        try {
          node->Load(reader);
        } catch (const file_istream::int_exception&) {
          nodeThrows = true;
        }
      }
      EXPECT_EQ(nodeThrows, expectedThrows);
      if (expected.text() == nullptr) {
        EXPECT_EQ(node->text(), nullptr);
        EXPECT_EQ(node->Length(), 0u);
      } else {
        ASSERT_NE(node->text(), nullptr);
        EXPECT_STREQ(node->text(), expected.text());
        EXPECT_EQ(node->Length(), expected.Length());
      }
      DeleteNode(node);
    }
  }
}

TEST_F(TreeStreamTest, OpeningAMissingFileThrowsWithItsName) {
  const std::string missing = (folder_ / "missing.bin").string();
  record_reader in;
  try {
    in.Open(missing.c_str(), true);
    FAIL() << "no exception";
  } catch (const file_istream::str_exception& e) {
    EXPECT_EQ(e.name, missing.c_str());
    EXPECT_EQ(e.number, 0);
  }
}

// Every failing write, sync, close or rename of a save is a write error and keeps the old file.
TEST_F(TreeStreamTest, FailedSavesKeepTheOldFile) {
  MakeDir(db(), nullptr, nullptr, "tfs");
  MakeString(db(), nullptr, nullptr, "tfs/a", "hello");
  // A member record far larger than the write buffer: its length is patched through seeks.
  MakeDir(db(), nullptr, nullptr, "tfs/big");
  constexpr int kBig = 12000;
  for (int i = 0; i < kBig; ++i) {
    Make32Bit(db(), nullptr, nullptr, ("tfs/big/n" + std::to_string(i)).c_str(), i);
  }
  const std::string target = (folder_ / "t.tree").string();
  const Bytes old = {'o', 'l', 'd'};
  for (PlatCall call : {PlatCall::Write, PlatCall::Seek, PlatCall::Fsync, PlatCall::Close, PlatCall::Rename}) {
    bool succeeded = false;
    for (int nth = 1; nth < 64 && !succeeded; ++nth) {
      SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " nth " << nth);
      WriteAll(target, old);
      Plat_FaultReset();
      Plat_FailNth(call, nth, PlatFault::NoSpace);
      int32_t error = 0;
      try {
        SaveFile(db(), nullptr, nullptr, "tfs", target.c_str(), "cfg");
      } catch (const error_type& e) {
        error = e.number;
      }
      Plat_FaultReset();
      if (error == 0) {
        succeeded = true;
        EXPECT_GT(vexa_testing::FileBytes(target).size(), 64u * 1024);
        LoadFile(db(), nullptr, nullptr, "tfs_loaded", target.c_str(), "cfg");
        EXPECT_EQ(GetMembers(db(), nullptr, nullptr, "tfs_loaded/big"), kBig);
        Remove(db(), nullptr, nullptr, "tfs_loaded", true);
      } else {
        EXPECT_EQ(error, error_type::kCannotWrite);
        EXPECT_EQ(vexa_testing::FileBytes(target), old);
        // No temporary file is left beside the target.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
      }
    }
    EXPECT_TRUE(succeeded);
  }
}

}  // namespace
