// exports_value_test.cpp — the value reads and writes and the typed requests, through moruna.h only.
//
// Every test builds its own top-level dir of nodes of every kind with the make exports, then runs
// tables of {member, export, expected result, last error, out-value} through one checking helper.
// Object requests go to a dir driver the test registers, whose callbacks recognise the request
// types with a selector, as a plug-in does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "moruna_counted.h"
#include "moruna_cursor.h"

namespace {

enum class R { Name, String, Text, Link, Bin, Size, I32, I1, Float };
enum class W { I32, I1, Float, String, Bin };

// The text up to the first zero byte of a buffer (the whole buffer when it holds none).
std::string TextIn(const char* buffer, size_t size) {
  return std::string(buffer, static_cast<size_t>(std::find(buffer, buffer + size, '\0') - buffer));
}

const char* OpName(R op) {
  switch (op) {
    case R::Name: return "ReadName";
    case R::String: return "ReadString";
    case R::Text: return "ReadText";
    case R::Link: return "ReadLink";
    case R::Bin: return "ReadBin";
    case R::Size: return "ReadSize";
    case R::I32: return "Read32Bit";
    case R::I1: return "Read1Bit";
    case R::Float: return "ReadFloat";
  }
  return "?";
}

// One read: member (relative to the test's dir), export, buffer size for the buffer exports, the
// expected result and last error, and the expected out-value. A text starting with '@' stands for
// the test dir's absolute path followed by the rest.
struct ReadCase {
  const char* member;
  R op;
  int32_t size;
  int32_t ok;
  int32_t error;
  const char* text;  // text and buffer exports (bin: the bytes, length in number)
  double number;     // numeric exports; bin: byte count; ReadText: the length answered
};

class ValueExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    dir_ = std::string("tio_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, dir_.c_str()), 1);
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, dir_.c_str(), 1);
    Moruna_Cleanup();
  }

  std::string At(const char* member) const { return dir_ + "/" + member; }
  std::string Expand(const char* text) const { return text[0] == '@' ? "/" + dir_ + (text + 1) : text; }

  void MakeString(const char* member, const char* text) {
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(member).c_str(), text), 1) << member;
  }
  void MakeInt(const char* member, int32_t value) {
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At(member).c_str(), value), 1) << member;
  }
  void MakeFloat(const char* member, double value) {
    ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, At(member).c_str(), value), 1) << member;
  }
  void MakeBin(const char* member, const char* bytes, int32_t length) {
    ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, At(member).c_str(), bytes, length), 1) << member;
  }
  void MakeLink(const char* member, const char* target) {
    std::string t = "/" + dir_ + "/" + target;
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At(member).c_str(), nullptr, t.c_str()), 1) << member;
  }

  // Nodes of every kind, links to some of them and a chain of two links.
  void MakeKinds() {
    MakeString("str", "abc");
    MakeString("empty", "");
    MakeString("hex", "0x1F");
    MakeString("oct", "010");
    MakeString("mixed", "12abc");
    MakeString("plus", "+5");
    MakeString("sci", "2.75e1");
    MakeString("neg", " -7");
    MakeInt("i42", 42);
    MakeInt("i0", 0);
    MakeInt("ineg", -3);
    MakeFloat("f25", 2.5);
    MakeFloat("fneg", -2.9);
    MakeFloat("feighth", -0.125);
    MakeBin("bin", "\x01\x02\x03\x04\x05", 5);
    const int32_t ints[3] = {1, 2, 3};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, At("vec").c_str(), ints, 3), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, At("typ").c_str(), nullptr, "object.kind"), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("sub").c_str()), 1);
    MakeString("sub/x", "inner");
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("anon").c_str()), 1);
    MakeString("anon/a", "first");
    MakeString("anon/b", "second");
    ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At("multi").c_str()), 1);
    MakeLink("lnk", "str");
    MakeLink("lnk2", "lnk");
    MakeLink("lint", "i42");
    MakeLink("dang", "nothing");
  }

  // The read by the member's address from the root, again by the member's name from a handle at
  // the end of the test's dir, and by a handle alone standing on the member (not entered) where
  // there is one: all give the same answers.
  void CheckRead(const ReadCase& c) {
    SCOPED_TRACE(std::string(OpName(c.op)) + " " + c.member + " size " + std::to_string(c.size));
    const std::string path = At(c.member);
    CheckReadAt(c, nullptr, path.c_str());
    {
      SCOPED_TRACE("by name from the dir's end");
      MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
      ASSERT_NE(end, nullptr);
      CheckReadAt(c, end, c.member);
      Moruna_Free_t(end);
    }
    MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, path.c_str(), 0);
    if (t == nullptr) return;
    SCOPED_TRACE("by a handle alone");
    CheckReadAt(c, t, nullptr);
    Moruna_Free_t(t);
  }

  void CheckReadAt(const ReadCase& c, MorunaIterator* t, const char* s) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    int32_t i = 99;
    double d = 99.0;
    int32_t ok = 0;
    switch (c.op) {
      case R::Name: ok = Moruna_ReadName_tpssi(t, nullptr, s, buffer, c.size); break;
      case R::String: ok = Moruna_ReadString_tpssi(t, nullptr, s, buffer, c.size); break;
      case R::Text: ok = Moruna_ReadText_tpssii(t, nullptr, s, buffer, c.size, &i); break;
      case R::Link: ok = Moruna_ReadLink_tpssi(t, nullptr, s, buffer, c.size); break;
      case R::Bin: ok = Moruna_ReadBin_tpssi(t, nullptr, s, buffer, c.size); break;
      case R::Size: ok = Moruna_ReadSize_tpsi(t, nullptr, s, &i); break;
      case R::I32: ok = Moruna_Read32Bit_tpsi(t, nullptr, s, &i); break;
      case R::I1: ok = Moruna_Read1Bit_tpsi(t, nullptr, s, &i); break;
      case R::Float: ok = Moruna_ReadFloat_tpsf(t, nullptr, s, &d); break;
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(Moruna_LastError(), c.error);
    switch (c.op) {
      case R::Name:
      case R::String:
      case R::Link:
        // A failed text read leaves an empty text (when the buffer has room for one byte); a
        // successful one the whole text.
        EXPECT_EQ(TextIn(buffer, sizeof buffer), c.ok ? Expand(c.text) : c.size > 0 ? "" : std::string(64, 'x'));
        break;
      case R::Text:
        // The text when it fits, else an empty text and the length it needs; a buffer of no
        // room is not touched.
        EXPECT_EQ(TextIn(buffer, sizeof buffer), c.size < 1 ? std::string(64, 'x') : c.ok ? c.text : "");
        EXPECT_EQ(i, c.ok ? static_cast<int32_t>(c.number) : 0);
        break;
      case R::Bin: {
        // Only the value's bytes are written; a failure writes nothing at all.
        size_t n = c.ok ? static_cast<size_t>(c.number) : 0;
        if (c.ok) {
          EXPECT_EQ(std::memcmp(buffer, c.text, n), 0);
        }
        for (size_t k = n; k < sizeof buffer; ++k) ASSERT_EQ(buffer[k], 'x') << "byte " << k;
        break;
      }
      case R::Size:
      case R::I32:
      case R::I1:
        EXPECT_EQ(i, c.ok ? static_cast<int32_t>(c.number) : 0);
        break;
      case R::Float:
        EXPECT_EQ(d, c.ok ? c.number : 0.0);
        break;
    }
  }

  std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// Reads over the kinds

TEST_F(ValueExports, ReadsConvertAsEachKindAnswers) {
  MakeKinds();
  const ReadCase cases[] = {
      // string
      {"str", R::String, 16, 1, 0, "abc", 0},
      {"str", R::I32, 0, 1, 0, nullptr, 0},
      {"str", R::I1, 0, 1, 0, nullptr, 0},
      {"str", R::Float, 0, 1, 0, nullptr, 0.0},
      {"str", R::Size, 0, 1, 0, nullptr, 3},
      {"str", R::Bin, 16, 0, 4, nullptr, 0},
      {"str", R::Link, 16, 1, 0, "abc", 0},
      {"str", R::Name, 16, 1, 0, "str", 0},
      {"empty", R::String, 1, 1, 0, "", 0},
      {"empty", R::String, 0, 0, 10, nullptr, 0},
      {"empty", R::Size, 0, 1, 0, nullptr, 0},
      {"empty", R::I32, 0, 1, 0, nullptr, 0},
      {"empty", R::Float, 0, 1, 0, nullptr, 0.0},
      {"hex", R::I32, 0, 1, 0, nullptr, 31},
      {"oct", R::I32, 0, 1, 0, nullptr, 8},
      {"mixed", R::I32, 0, 1, 0, nullptr, 12},
      {"mixed", R::I1, 0, 1, 0, nullptr, 1},
      {"plus", R::I32, 0, 1, 0, nullptr, 5},
      {"plus", R::Float, 0, 1, 0, nullptr, 0.0},  // a '+' ends the number at once
      {"sci", R::Float, 0, 1, 0, nullptr, 27.5},
      {"neg", R::I32, 0, 1, 0, nullptr, -7},
      {"neg", R::Float, 0, 1, 0, nullptr, -7.0},
      // int
      {"i42", R::String, 16, 1, 0, "42", 0},
      {"i42", R::I32, 0, 1, 0, nullptr, 42},
      {"i42", R::I1, 0, 1, 0, nullptr, 1},
      {"i42", R::Float, 0, 1, 0, nullptr, 42.0},
      {"i42", R::Size, 0, 1, 0, nullptr, 4},
      {"i42", R::Bin, 16, 0, 4, nullptr, 0},
      {"i0", R::I1, 0, 1, 0, nullptr, 0},
      {"ineg", R::String, 16, 1, 0, "-3", 0},
      {"ineg", R::I1, 0, 1, 0, nullptr, 1},
      // float
      {"f25", R::String, 16, 1, 0, "2.5", 0},  // the dialect's "%f" drops trailing zeros
      {"f25", R::I32, 0, 1, 0, nullptr, 2},
      {"f25", R::Float, 0, 1, 0, nullptr, 2.5},
      {"f25", R::Size, 0, 1, 0, nullptr, 8},
      {"f25", R::Bin, 16, 0, 4, nullptr, 0},
      {"feighth", R::String, 16, 1, 0, "-0.125", 0},
      {"feighth", R::I32, 0, 1, 0, nullptr, 0},
      {"fneg", R::I32, 0, 1, 0, nullptr, -2},
      // bin
      {"bin", R::Bin, 8, 1, 0, "\x01\x02\x03\x04\x05", 5},
      {"bin", R::Bin, 5, 1, 0, "\x01\x02\x03\x04\x05", 5},
      {"bin", R::Bin, 4, 0, 10, nullptr, 0},
      {"bin", R::Size, 0, 1, 0, nullptr, 5},
      {"bin", R::String, 16, 0, 4, nullptr, 0},
      {"bin", R::I32, 0, 0, 4, nullptr, 0},
      {"bin", R::Float, 0, 0, 4, nullptr, 0},
      // intvec: only the size
      {"vec", R::Size, 0, 1, 0, nullptr, 3},
      {"vec", R::String, 16, 0, 8, nullptr, 0},
      {"vec", R::I32, 0, 0, 8, nullptr, 0},
      {"vec", R::Float, 0, 0, 8, nullptr, 0},
      {"vec", R::Bin, 16, 0, 8, nullptr, 0},
      // type
      {"typ", R::String, 16, 1, 0, "object.kind", 0},
      {"typ", R::Size, 0, 1, 0, nullptr, 11},
      {"typ", R::I32, 0, 0, 4, nullptr, 0},
      {"typ", R::Float, 0, 0, 4, nullptr, 0},
      {"typ", R::Bin, 16, 0, 4, nullptr, 0},
      // kinds without a value; their names still read
      {"sub", R::String, 16, 0, 8, nullptr, 0},
      {"sub", R::Size, 0, 0, 8, nullptr, 0},
      {"sub", R::I32, 0, 0, 8, nullptr, 0},
      {"sub", R::I1, 0, 0, 8, nullptr, 0},
      {"sub", R::Float, 0, 0, 8, nullptr, 0},
      {"sub", R::Bin, 16, 0, 8, nullptr, 0},
      {"sub", R::Link, 16, 0, 8, nullptr, 0},
      {"sub", R::Name, 16, 1, 0, "sub", 0},
      {"sub/x", R::String, 16, 1, 0, "inner", 0},
      {"anon", R::Size, 0, 0, 8, nullptr, 0},
      {"anon", R::String, 16, 0, 8, nullptr, 0},
      {"multi", R::I32, 0, 0, 8, nullptr, 0},
      {"multi", R::Float, 0, 0, 8, nullptr, 0},
      // members of an anonymous dir are named by position
      {"anon/0", R::Name, 16, 1, 0, "0", 0},
      {"anon/1", R::Name, 16, 1, 0, "1", 0},
      {"anon/1", R::String, 16, 1, 0, "second", 0},
      // links: followed by the value reads, not by ReadName and ReadLink
      {"lnk", R::String, 16, 1, 0, "abc", 0},
      {"lnk", R::Size, 0, 1, 0, nullptr, 3},
      {"lnk", R::Link, 64, 1, 0, "@/str", 0},
      {"lnk", R::Name, 16, 1, 0, "lnk", 0},
      {"lnk2", R::String, 16, 1, 0, "abc", 0},
      {"lnk2", R::Link, 64, 1, 0, "@/lnk", 0},
      {"lint", R::I32, 0, 1, 0, nullptr, 42},
      {"lint", R::Float, 0, 1, 0, nullptr, 42.0},
      {"dang", R::String, 16, 0, 3, nullptr, 0},
      {"dang", R::Size, 0, 0, 3, nullptr, 0},
      {"dang", R::I32, 0, 0, 3, nullptr, 0},
      {"dang", R::Float, 0, 0, 3, nullptr, 0},
      {"dang", R::Bin, 16, 0, 3, nullptr, 0},
      {"dang", R::Link, 64, 1, 0, "@/nothing", 0},
      {"dang", R::Name, 16, 1, 0, "dang", 0},
      // missing nodes
      {"nope", R::String, 16, 0, 3, nullptr, 0},
      {"nope", R::Name, 16, 0, 3, nullptr, 0},
      {"nope", R::Link, 16, 0, 3, nullptr, 0},
      {"nope", R::Bin, 16, 0, 3, nullptr, 0},
      {"nope", R::Size, 0, 0, 3, nullptr, 0},
      {"nope", R::I32, 0, 0, 3, nullptr, 0},
      {"nope", R::I1, 0, 0, 3, nullptr, 0},
      {"nope", R::Float, 0, 0, 3, nullptr, 0},
      {"nodir/x", R::String, 16, 0, 3, nullptr, 0},
  };
  for (const ReadCase& c : cases) CheckRead(c);
}

TEST_F(ValueExports, TextBuffersTakeTheWholeTextOrNothing) {
  MakeKinds();
  const ReadCase cases[] = {
      {"str", R::String, 4, 1, 0, "abc", 0},
      {"str", R::String, 3, 0, 10, nullptr, 0},
      {"str", R::String, 1, 0, 10, nullptr, 0},
      {"str", R::Name, 4, 1, 0, "str", 0},
      {"str", R::Name, 3, 0, 10, nullptr, 0},
      {"i42", R::String, 3, 1, 0, "42", 0},
      {"i42", R::String, 2, 0, 10, nullptr, 0},
      {"f25", R::String, 4, 1, 0, "2.5", 0},
      {"f25", R::String, 3, 0, 10, nullptr, 0},
      {"typ", R::String, 11, 0, 10, nullptr, 0},
      {"lnk", R::String, 3, 0, 10, nullptr, 0},
      {"lnk", R::Link, 4, 0, 10, nullptr, 0},
      {"bin", R::Bin, 0, 0, 10, nullptr, 0},
  };
  for (const ReadCase& c : cases) CheckRead(c);
}

TEST_F(ValueExports, ATextReadTellsTheLengthABufferTooSmallNeeds) {
  MakeKinds();
  const ReadCase cases[] = {
      {"str", R::Text, 3, 1, 0, "", 3},
      {"str", R::Text, 4, 1, 0, "abc", 3},
      {"str", R::Text, 16, 1, 0, "abc", 3},
      {"str", R::Text, 0, 1, 0, "", 3},
      {"str", R::Text, -1, 1, 0, "", 3},
      {"empty", R::Text, 1, 1, 0, "", 0},
      {"empty", R::Text, 0, 1, 0, "", 0},
      {"typ", R::Text, 11, 1, 0, "", 11},
      {"typ", R::Text, 12, 1, 0, "object.kind", 11},
      {"sub/x", R::Text, 5, 1, 0, "", 5},
      {"sub/x", R::Text, 6, 1, 0, "inner", 5},
      {"lnk", R::Text, 3, 1, 0, "", 3},
      {"lnk2", R::Text, 4, 1, 0, "abc", 3},
      {"lint", R::Text, 2, 1, 0, "", 2},
      {"i42", R::Text, 2, 1, 0, "", 2},
      {"i42", R::Text, 3, 1, 0, "42", 2},
      {"feighth", R::Text, 6, 1, 0, "", 6},
      {"feighth", R::Text, 7, 1, 0, "-0.125", 6},
      {"bin", R::Text, 16, 0, 4, nullptr, 0},
      {"vec", R::Text, 16, 0, 8, nullptr, 0},
      {"sub", R::Text, 16, 0, 8, nullptr, 0},
      {"dang", R::Text, 16, 0, 3, nullptr, 0},
      {"nope", R::Text, 16, 0, 3, nullptr, 0},
      {"nodir/x", R::Text, 1, 0, 3, nullptr, 0},
  };
  for (const ReadCase& c : cases) CheckRead(c);
  // A null buffer only asks for the length; a null length pointer still reads the text.
  int32_t length = -1;
  EXPECT_EQ(Moruna_ReadText_tpssii(nullptr, nullptr, At("str").c_str(), nullptr, 64, &length), 1);
  EXPECT_EQ(length, 3);
  char buffer[8];
  EXPECT_EQ(Moruna_ReadText_tpssii(nullptr, nullptr, At("str").c_str(), buffer, sizeof buffer, nullptr), 1);
  EXPECT_STREQ(buffer, "abc");
  // A text longer than the first room the general way measures with (a link's target).
  const std::string longText(1000, 'q');
  MakeString("long", longText.c_str());
  MakeLink("llong", "long");
  for (const char* member : {"long", "llong"}) {
    SCOPED_TRACE(member);
    EXPECT_EQ(Moruna_ReadText_tpssii(nullptr, nullptr, At(member).c_str(), buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(length, 1000);
    EXPECT_STREQ(buffer, "");
  }
}

TEST_F(ValueExports, ReadTextsReadsMembersOnUntilOneDoesNotFitOrIsNoText) {
  // An anonymous dir as the stores keep their texts: strings, an empty one, a type member, then an
  // int, a string, a link and a last string.
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("seq").c_str()), 1);
  MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("seq").c_str());
  ASSERT_NE(end, nullptr);
  ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", "abc"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", ""), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(end, nullptr, ".", nullptr, "object.kind"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", "xy"), 1);
  ASSERT_EQ(Moruna_Make32Bit_tpsi(end, nullptr, ".", 7), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", "after"), 1);
  const std::string target = "/" + At("seq/0");
  ASSERT_EQ(Moruna_MakeLink_tpsps(end, nullptr, ".", nullptr, target.c_str()), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", "last"), 1);
  const std::vector<std::string> texts = {"abc", "", "object.kind", "xy", "", "after", "", "last"};
  struct Case {
    int32_t from;   // the member the handle stands on
    int32_t count;
    int32_t size;
    int32_t read;   // texts read; the handle then stands on from + read - 1 (on from when none)
  } cases[] = {
      {0, 100, 4096, 4}, {0, 2, 4096, 2}, {0, 1, 4096, 1}, {0, 100, 4, 1},  {0, 100, 3, 0},
      {0, 100, 5, 2},    {0, 100, 16, 2}, {0, 100, 17, 3}, {1, 100, 13, 2}, {1, 100, 12, 1},
      {3, 100, 64, 1},   {4, 100, 64, 0}, {5, 100, 64, 1}, {6, 100, 64, 0}, {7, 100, 64, 1},
      {0, 0, 64, 0},     {0, -1, 64, 0},  {0, 100, 0, 0},  {0, 100, -5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " count " + std::to_string(c.count) + " size " +
                 std::to_string(c.size));
    MorunaIterator* cursor = Moruna_Clone_t(end);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(Moruna_Begin_ti(cursor, c.from), 1);
    std::vector<char> buffer(static_cast<size_t>(std::max(c.size, 1)) + 8, '#');
    std::vector<int32_t> lengths(8, -1);
    ASSERT_EQ(Moruna_ReadTexts_tisii(cursor, c.count, buffer.data(), c.size, lengths.data()), c.read);
    EXPECT_EQ(Moruna_LastError(), 0);
    size_t at = 0;
    for (int32_t i = 0; i < c.read; ++i) {
      const std::string& expected = texts[static_cast<size_t>(c.from + i)];
      EXPECT_EQ(lengths[static_cast<size_t>(i)], static_cast<int32_t>(expected.size())) << i;
      EXPECT_EQ(std::string(buffer.data() + at), expected) << i;
      // Each text as the read of its member alone gives it.
      MorunaIterator* alone = Moruna_Clone_t(end);
      ASSERT_EQ(Moruna_Begin_ti(alone, c.from + i), 1);
      char one[64];
      int32_t length = -1;
      ASSERT_EQ(Moruna_ReadText_tpssii(alone, nullptr, nullptr, one, sizeof one, &length), 1);
      EXPECT_EQ(std::string(one), expected);
      EXPECT_EQ(length, lengths[static_cast<size_t>(i)]);
      Moruna_Free_t(alone);
      at += expected.size() + 1;
    }
    // No length beyond the texts read.
    EXPECT_EQ(lengths[static_cast<size_t>(c.read)], -1);
    char name[16];
    ASSERT_EQ(Moruna_ReadName_tpssi(cursor, nullptr, nullptr, name, sizeof name), 1);
    EXPECT_EQ(std::string(name), std::to_string(c.from + std::max(c.read, 1) - 1));
    Moruna_Free_t(cursor);
  }
  // A handle at the dir's end, no handle, no buffer and no lengths read nothing.
  char buffer[64];
  int32_t lengths[4];
  EXPECT_EQ(Moruna_ReadTexts_tisii(end, 4, buffer, sizeof buffer, lengths), 0);
  EXPECT_EQ(Moruna_ReadTexts_tisii(nullptr, 4, buffer, sizeof buffer, lengths), 0);
  MorunaIterator* first = Moruna_Clone_t(end);
  ASSERT_EQ(Moruna_Begin_t(first), 1);
  EXPECT_EQ(Moruna_ReadTexts_tisii(first, 4, nullptr, 64, lengths), 0);
  EXPECT_EQ(Moruna_ReadTexts_tisii(first, 4, buffer, sizeof buffer, nullptr), 0);
  // The same through a plain dir's handle.
  MakeString("p1", "one");
  MakeString("p2", "two");
  MorunaIterator* plain = Moruna_AllocIterator_tps(nullptr, nullptr, At("p1").c_str());
  ASSERT_NE(plain, nullptr);
  Moruna_Free_t(plain);
  plain = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("p1").c_str(), 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(Moruna_ReadTexts_tisii(plain, 4, buffer, sizeof buffer, lengths), 2);
  EXPECT_STREQ(buffer, "one");
  EXPECT_STREQ(buffer + 4, "two");
  Moruna_Free_t(plain);
  Moruna_Free_t(first);
  Moruna_Free_t(end);
}

// Texts of every length up to past the short copies' reach, each of distinct bytes, read in one
// call and one by one: every byte in its place, each terminator, and nothing written behind.
TEST_F(ValueExports, TextsOfEveryShortLengthReadWhole) {
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("lengths").c_str()), 1);
  MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("lengths").c_str());
  ASSERT_NE(end, nullptr);
  std::vector<std::string> texts;
  for (size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + (i + n) % 58));
    texts.push_back(text);
    ASSERT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", text.c_str()), 1);
  }
  size_t total = 0;
  for (const std::string& text : texts) total += text.size() + 1;
  MorunaIterator* cursor = Moruna_Clone_t(end);
  ASSERT_EQ(Moruna_Begin_t(cursor), 1);
  std::vector<char> buffer(total + 16, '#');
  std::vector<int32_t> lengths(texts.size(), -1);
  ASSERT_EQ(Moruna_ReadTexts_tisii(cursor, static_cast<int32_t>(texts.size()), buffer.data(),
                                   static_cast<int32_t>(total + 1), lengths.data()),
            static_cast<int32_t>(texts.size()));
  size_t at = 0;
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE("length " + std::to_string(n));
    EXPECT_EQ(lengths[n], static_cast<int32_t>(n));
    EXPECT_EQ(std::string(buffer.data() + at, n), texts[n]);
    EXPECT_EQ(buffer[at + n], '\0');
    at += n + 1;
  }
  EXPECT_EQ(buffer[at], '#');
  Moruna_Free_t(cursor);
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE("alone, length " + std::to_string(n));
    MorunaIterator* alone = Moruna_Clone_t(end);
    ASSERT_EQ(Moruna_Begin_ti(alone, static_cast<int32_t>(n)), 1);
    std::vector<char> one(n + 8, '#');
    ASSERT_EQ(Moruna_ReadString_tpssi(alone, nullptr, nullptr, one.data(), static_cast<int32_t>(n + 1)), 1);
    EXPECT_EQ(std::string(one.data(), n), texts[n]);
    EXPECT_EQ(one[n], '\0');
    EXPECT_EQ(one[n + 1], '#');
    Moruna_Free_t(alone);
  }
  Moruna_Free_t(end);
}

TEST_F(ValueExports, BadBuffersFailAsTooSmallWithoutTouchingMemory) {
  MakeString("str", "abc");
  std::string path = At("str");
  char buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  // A negative size holds nothing; the buffer is not written, not even the terminator.
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, path.c_str(), buffer, -1), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(Moruna_ReadName_tpssi(nullptr, nullptr, path.c_str(), buffer, -5), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  EXPECT_EQ(buffer[0], 'x');
  // A null buffer holds nothing either, whatever size comes with it.
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, path.c_str(), nullptr, 64), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  EXPECT_EQ(Moruna_ReadLink_tpssi(nullptr, nullptr, path.c_str(), nullptr, 64), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  EXPECT_EQ(Moruna_ReadName_tpssi(nullptr, nullptr, path.c_str(), nullptr, 64), 0);
  EXPECT_EQ(Moruna_LastError(), 10);
  // Null out-pointers: the read still runs and reports its outcome.
  EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, path.c_str(), nullptr), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, nullptr, At("nope").c_str(), nullptr), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  // The same through a handle alone standing on the string and on a type node.
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, At("typ").c_str(), nullptr, "t"), 1);
  for (const char* member : {"str", "typ"}) {
    SCOPED_TRACE(member);
    MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(member).c_str(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, nullptr, buffer, -1), 0);
    EXPECT_EQ(Moruna_LastError(), 10);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, nullptr, nullptr, 64), 0);
    EXPECT_EQ(Moruna_LastError(), 10);
    EXPECT_EQ(Moruna_ReadSize_tpsi(t, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    Moruna_Free_t(t);
  }
}

TEST_F(ValueExports, TheRootHasNoMemberName) {
  char buffer[8] = {'x', 'x', 0};
  EXPECT_EQ(Moruna_ReadName_tpssi(nullptr, nullptr, nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(buffer[0], 0);
}

// ---------------------------------------------------------------------------------------------
// Addresses: handles, paths, member names

TEST_F(ValueExports, AHandleAloneReadsItsOwnNode) {
  MakeKinds();
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
  ASSERT_NE(t, nullptr);
  char buffer[64];
  int32_t value = 99;
  // Inside the dir on no member, the handle designates the dir: no value, no member name.
  EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, "", buffer, sizeof buffer), 0);
  EXPECT_EQ(Moruna_LastError(), 8);
  EXPECT_EQ(Moruna_ReadName_tpssi(t, nullptr, nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  // With a name the address is its member.
  EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, "str", buffer, sizeof buffer), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(Moruna_Read32Bit_tpsi(t, nullptr, "i42", &value), 1);
  EXPECT_EQ(value, 42);
  // Standing on a member, a null or empty name reads that member, and the handle stays there.
  ASSERT_EQ(Moruna_Find_ts(t, "lnk"), 1);
  for (const char* s : {static_cast<const char*>(nullptr), ""}) {
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, s, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(Moruna_ReadName_tpssi(t, nullptr, s, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "lnk");
    EXPECT_EQ(Moruna_ReadLink_tpssi(t, nullptr, s, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), "/" + dir_ + "/str");
  }
  EXPECT_EQ(Moruna_Write32Bit_tpsi(t, nullptr, nullptr, 5), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("str").c_str(), buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "5");
  Moruna_Free_t(t);
}

TEST_F(ValueExports, PathObjectAndNameAddressTogether) {
  MakeKinds();
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, dir_.c_str());
  ASSERT_NE(p, nullptr);
  double d = 0;
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, p, "f25", &d), 1);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(Moruna_WriteFloat_tpsf(nullptr, p, "f25", 0.25), 1);
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, p, "f25", &d), 1);
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(Moruna_ReadFloat_tpsf(nullptr, p, "nope", &d), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(d, 0.0);
  Moruna_Free_p(p);
}

// ---------------------------------------------------------------------------------------------
// Writes over the kinds

enum class Mk { String, Int, Float, Bin, Vec, Dir, Type, None };

struct WriteCase {
  Mk make;
  const char* initial;  // string, bin (3 bytes), type
  double initialNumber;
  W op;
  const char* text;  // WriteString text; WriteBin bytes (2 bytes)
  double number;     // numeric writes
  int32_t error;     // 0: success
  R check;           // read back with this export
  const char* expectText;
  double expectNumber;
};

class ValueWrites : public ValueExports {
 protected:
  void CheckWrite(const WriteCase& c, int row) {
    std::string member = "w" + std::to_string(row);
    SCOPED_TRACE("row " + std::to_string(row));
    const char* m = member.c_str();
    const int32_t ints[3] = {1, 2, 3};
    switch (c.make) {
      case Mk::String: MakeString(m, c.initial); break;
      case Mk::Int: MakeInt(m, static_cast<int32_t>(c.initialNumber)); break;
      case Mk::Float: MakeFloat(m, c.initialNumber); break;
      case Mk::Bin: MakeBin(m, c.initial, 3); break;
      case Mk::Vec: ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, At(m).c_str(), ints, 3), 1); break;
      case Mk::Dir: ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(m).c_str()), 1); break;
      case Mk::Type:
        ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, At(m).c_str(), nullptr, c.initial), 1);
        break;
      case Mk::None: break;
    }
    std::string path = At(m);
    const char* s = path.c_str();
    int32_t ok = 0;
    switch (c.op) {
      case W::I32: ok = Moruna_Write32Bit_tpsi(nullptr, nullptr, s, static_cast<int32_t>(c.number)); break;
      case W::I1: ok = Moruna_Write1Bit_tpsi(nullptr, nullptr, s, static_cast<int32_t>(c.number)); break;
      case W::Float: ok = Moruna_WriteFloat_tpsf(nullptr, nullptr, s, c.number); break;
      case W::String: ok = Moruna_WriteString_tpssi(nullptr, nullptr, s, c.text, -1); break;
      case W::Bin: ok = Moruna_WriteBin_tpssi(nullptr, nullptr, s, c.text, 2); break;
    }
    EXPECT_EQ(ok, c.error == 0 ? 1 : 0);
    EXPECT_EQ(Moruna_LastError(), c.error);
    // The value read back: the written one converted, or the unchanged one after a refusal.
    bool readable = c.make != Mk::Dir && c.make != Mk::None;
    int32_t readError = readable ? 0 : (c.make == Mk::None ? 3 : 8);
    CheckRead(ReadCase{m, c.check, 32, readable ? 1 : 0, readError, c.expectText, c.expectNumber});
  }
};

TEST_F(ValueWrites, WritesConvertAsEachKindAnswers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const WriteCase cases[] = {
      // string
      {Mk::String, "abc", 0, W::I32, nullptr, 7, 0, R::String, "7", 0},
      {Mk::String, "abc", 0, W::I1, nullptr, 2, 0, R::String, "2", 0},
      {Mk::String, "abc", 0, W::Float, nullptr, 2.5, 0, R::String, "2.5", 0},
      {Mk::String, "abc", 0, W::String, "new text", 0, 0, R::String, "new text", 0},
      {Mk::String, "abc", 0, W::String, "", 0, 0, R::Size, nullptr, 0},
      {Mk::String, "abc", 0, W::Bin, "\x09\x08", 0, 4, R::String, "abc", 0},
      // int
      {Mk::Int, nullptr, 1, W::Float, nullptr, 2.5, 0, R::I32, nullptr, 2},
      {Mk::Int, nullptr, 1, W::Float, nullptr, -2.5, 0, R::I32, nullptr, -2},
      {Mk::Int, nullptr, 1, W::Float, nullptr, 2.9, 0, R::I32, nullptr, 2},
      {Mk::Int, nullptr, 1, W::Float, nullptr, 1e12, 0, R::I32, nullptr, -2147483648.0},
      {Mk::Int, nullptr, 1, W::Float, nullptr, nan, 0, R::I32, nullptr, -2147483648.0},
      {Mk::Int, nullptr, 1, W::String, "010", 0, 0, R::I32, nullptr, 8},
      {Mk::Int, nullptr, 1, W::String, "0x1F", 0, 0, R::I32, nullptr, 31},
      {Mk::Int, nullptr, 1, W::String, "abc", 0, 0, R::I32, nullptr, 0},
      {Mk::Int, nullptr, 1, W::I32, nullptr, -9, 0, R::String, "-9", 0},
      {Mk::Int, nullptr, 1, W::I1, nullptr, 5, 0, R::I32, nullptr, 5},
      {Mk::Int, nullptr, 1, W::I1, nullptr, 5, 0, R::I1, nullptr, 1},
      {Mk::Int, nullptr, 1, W::I1, nullptr, 0, 0, R::I1, nullptr, 0},
      {Mk::Int, nullptr, 1, W::I1, nullptr, -1, 0, R::I32, nullptr, -1},
      {Mk::Int, nullptr, 1, W::Bin, "\x09\x08", 0, 4, R::I32, nullptr, 1},
      // float
      {Mk::Float, nullptr, 1.5, W::I32, nullptr, 3, 0, R::Float, nullptr, 3.0},
      {Mk::Float, nullptr, 1.5, W::String, "2.75e1", 0, 0, R::Float, nullptr, 27.5},
      {Mk::Float, nullptr, 1.5, W::String, "+5", 0, 0, R::Float, nullptr, 0.0},
      {Mk::Float, nullptr, 1.5, W::Float, nullptr, -0.125, 0, R::String, "-0.125", 0},
      {Mk::Float, nullptr, 1.5, W::Bin, "\x09\x08", 0, 4, R::Float, nullptr, 1.5},
      // bin
      {Mk::Bin, "\x01\x02\x03", 0, W::Bin, "\x09\x08", 0, 0, R::Bin, "\x09\x08", 2},
      {Mk::Bin, "\x01\x02\x03", 0, W::Bin, "\x09\x08", 0, 0, R::Size, nullptr, 2},
      {Mk::Bin, "\x01\x02\x03", 0, W::String, "x", 0, 4, R::Bin, "\x01\x02\x03", 3},
      {Mk::Bin, "\x01\x02\x03", 0, W::I32, nullptr, 1, 4, R::Size, nullptr, 3},
      {Mk::Bin, "\x01\x02\x03", 0, W::Float, nullptr, 1, 4, R::Size, nullptr, 3},
      // intvec: not even the whole value
      {Mk::Vec, nullptr, 0, W::String, "1", 0, 8, R::Size, nullptr, 3},
      {Mk::Vec, nullptr, 0, W::I32, nullptr, 1, 8, R::Size, nullptr, 3},
      {Mk::Vec, nullptr, 0, W::Float, nullptr, 1, 8, R::Size, nullptr, 3},
      {Mk::Vec, nullptr, 0, W::Bin, "\x09\x08", 0, 8, R::Size, nullptr, 3},
      // type
      {Mk::Type, "object.kind", 0, W::String, "object.other", 0, 0, R::String, "object.other", 0},
      {Mk::Type, "object.kind", 0, W::I32, nullptr, 1, 4, R::String, "object.kind", 0},
      {Mk::Type, "object.kind", 0, W::Float, nullptr, 1, 4, R::String, "object.kind", 0},
      {Mk::Type, "object.kind", 0, W::Bin, "\x09\x08", 0, 4, R::String, "object.kind", 0},
      // no value at all
      {Mk::Dir, nullptr, 0, W::String, "x", 0, 8, R::String, nullptr, 0},
      {Mk::Dir, nullptr, 0, W::I32, nullptr, 1, 8, R::I32, nullptr, 0},
      {Mk::Dir, nullptr, 0, W::I1, nullptr, 1, 8, R::I32, nullptr, 0},
      {Mk::Dir, nullptr, 0, W::Float, nullptr, 1, 8, R::Float, nullptr, 0},
      {Mk::Dir, nullptr, 0, W::Bin, "\x09\x08", 0, 8, R::Bin, nullptr, 0},
      // writes never create
      {Mk::None, nullptr, 0, W::String, "x", 0, 3, R::String, nullptr, 0},
      {Mk::None, nullptr, 0, W::I32, nullptr, 1, 3, R::I32, nullptr, 0},
      {Mk::None, nullptr, 0, W::I1, nullptr, 1, 3, R::I32, nullptr, 0},
      {Mk::None, nullptr, 0, W::Float, nullptr, 1, 3, R::Float, nullptr, 0},
      {Mk::None, nullptr, 0, W::Bin, "\x09\x08", 0, 3, R::Size, nullptr, 0},
  };
  int row = 0;
  for (const WriteCase& c : cases) CheckWrite(c, row++);
}

TEST_F(ValueWrites, WritesThroughLinksReachTheTarget) {
  MakeKinds();
  EXPECT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, At("lnk2").c_str(), "via links", -1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Write32Bit_tpsi(nullptr, nullptr, At("lint").c_str(), 77), 1);
  EXPECT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, At("dang").c_str(), "x", -1), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  const ReadCase after[] = {
      {"str", R::String, 16, 1, 0, "via links", 0},
      {"lnk", R::Link, 64, 1, 0, "@/str", 0},
      {"lnk2", R::Link, 64, 1, 0, "@/lnk", 0},
      {"i42", R::I32, 0, 1, 0, nullptr, 77},
      {"dang", R::Link, 64, 1, 0, "@/nothing", 0},
      {"nothing", R::String, 16, 0, 3, nullptr, 0},
  };
  for (const ReadCase& c : after) CheckRead(c);
}

TEST_F(ValueWrites, NegativeBinLengthIsRefused) {
  MakeBin("bin", "\x01\x02\x03", 3);
  EXPECT_EQ(Moruna_WriteBin_tpssi(nullptr, nullptr, At("bin").c_str(), "\x09", -1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  CheckRead(ReadCase{"bin", R::Bin, 8, 1, 0, "\x01\x02\x03", 3});
  // A null data pointer writes zeros.
  EXPECT_EQ(Moruna_WriteBin_tpssi(nullptr, nullptr, At("bin").c_str(), nullptr, 4), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  CheckRead(ReadCase{"bin", R::Bin, 8, 1, 0, "\0\0\0\0", 4});
}

// ---------------------------------------------------------------------------------------------
// Typed requests on the built-in kinds

TEST_F(ValueExports, TypedRequestsOnBuiltInKinds) {
  MakeKinds();
  struct Row {
    const char* member;
    const char* typeName;
    int32_t size;
    int32_t error;
    const char* buffer;  // expected buffer text; null: untouched
  } rows[] = {
      {"str", "string", 16, 0, "abc"},
      {"lnk2", "string", 16, 0, "abc"},
      {"i42", "string", 12, 0, "42"},
      {"f25", "string", 16, 0, "2.5"},
      {"typ", "string", 16, 0, "object.kind"},
      {"str", "string", 3, 10, nullptr},
      {"str", "string", -1, 10, nullptr},
      {"bin", "bin", -1, 10, nullptr},
      {"i42", "int", 12, 0, nullptr},  // the int kind answers in the request's own word
      {"f25", "float", 12, 0, nullptr},
      {"str", "bin", 16, 4, nullptr},
      {"str", "tio.unknown.request", 16, 4, nullptr},
      {"sub", "string", 16, 8, nullptr},
      {"vec", "string", 16, 8, nullptr},
      {"nope", "string", 16, 3, nullptr},
      {"dang", "string", 16, 3, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.member) + " as " + r.typeName);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    std::string path = At(r.member);
    EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, path.c_str(), nullptr, r.typeName, buffer, r.size),
              r.error == 0 ? 1 : 0);
    EXPECT_EQ(Moruna_LastError(), r.error);
    if (r.buffer != nullptr) {
      EXPECT_STREQ(buffer, r.buffer);
    } else {
      for (char ch : buffer) ASSERT_EQ(ch, 'x');  // failures never touch the buffer
    }
  }
  // A type object wins over a name given with it.
  MorunaType* y = Moruna_AllocType_si("string");
  char buffer[16] = {};
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, At("str").c_str(), y, "bin", buffer, sizeof buffer), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_STREQ(buffer, "abc");
  // Neither a type object nor a name: nothing to ask for.
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, At("str").c_str(), nullptr, nullptr, buffer, 16), 0);
  EXPECT_EQ(Moruna_LastError(), 4);

  // Writes: the text and the bytes go in whole.
  char text[] = "typed";
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("lnk").c_str(), y, nullptr, text, -1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  char bytes[] = "\x07\x06";
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("bin").c_str(), nullptr, "bin", bytes, 2), 1);
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("bin").c_str(), y, nullptr, text, -1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("none").c_str(), y, nullptr, text, -1), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("sub").c_str(), y, nullptr, text, -1), 0);
  EXPECT_EQ(Moruna_LastError(), 8);
  Moruna_Free_y(y);
  const ReadCase after[] = {
      {"str", R::String, 16, 1, 0, "typed", 0},
      {"bin", R::Bin, 16, 1, 0, "\x07\x06", 2},
      {"none", R::String, 16, 0, 3, nullptr, 0},
  };
  for (const ReadCase& c : after) CheckRead(c);
}

// ---------------------------------------------------------------------------------------------
// Object requests through a plug-in's dir driver

enum RequestId : int32_t { kGet = 1, kNewHandle, kReadFromItr, kFail7, kFail2, kFailQuiet, kValue };

struct TestPlugin {
  MorunaSelector* selector = nullptr;
  MorunaDriver* driver = nullptr;
  int reads = 0;
  int writes = 0;
  char lastType[64] = {};
  int32_t object = 0;  // what ".get" hands out the address of
  std::string home;    // the object node's path
};
TestPlugin g_plugin;

bool RecordType(MorunaType* type) {
  return Moruna_ReadString_ysi(type, g_plugin.lastType, sizeof g_plugin.lastType) == 1;
}

int32_t PluginCreate(MorunaHandlerContext* h, MorunaHandlerContext*) {
  auto* payload = static_cast<MorunaObjectRequest*>(Moruna_GetObject_h(h));
  payload->word0 = 0;
  payload->word1 = reinterpret_cast<intptr_t>(&g_plugin.object);
  return 1;
}
int32_t PluginDestroy(MorunaHandlerContext*) { return 1; }
int32_t PluginOk(MorunaHandlerContext*) { return 1; }

int32_t PluginRead(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  ++g_plugin.reads;
  if (!RecordType(type)) return 0;
  auto* payload = static_cast<MorunaObjectRequest*>(Moruna_GetObject_h(h));
  auto* out = static_cast<MorunaObjectRequest*>(data);
  switch (Moruna_SelectorID_lys(g_plugin.selector, type, nullptr)) {
    case kGet:
      if (size != static_cast<int32_t>(sizeof(MorunaObjectRequest))) {
        Moruna_SetError_hi(h, 4);
        return 0;
      }
      out->word1 = payload->word1;
      return 1;
    case kNewHandle:
      // The plug-in knows where its object lives; the host frees the handle.
      out->word1 = reinterpret_cast<intptr_t>(Moruna_AllocIterator_tps(nullptr, nullptr, g_plugin.home.c_str()));
      return out->word1 != 0;
    case kValue:
      *static_cast<int32_t*>(data) = static_cast<int32_t>(payload->word0);
      return 1;
    case kFail7:
      out->word0 = 0x55;  // written before the failure: stays in the caller's buffer
      Moruna_SetError_hi(h, 7);
      return 0;
    case kFail2:
      Moruna_SetError_hi(h, 2);
      return 0;
    case kFailQuiet: {
      // A successful framework call leaves 0 behind; the failure must still not read as success.
      char name[64];
      if (Moruna_ReadString_ysi(type, name, sizeof name) != 1) return 1;  // the test itself is wrong
      return 0;
    }
    default:
      return 0;
  }
}

int32_t PluginWrite(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  ++g_plugin.writes;
  if (!RecordType(type)) return 0;
  auto* payload = static_cast<MorunaObjectRequest*>(Moruna_GetObject_h(h));
  if (Moruna_SelectorID_lys(g_plugin.selector, type, nullptr) != kReadFromItr ||
      size != static_cast<int32_t>(sizeof(MorunaObjectRequest))) {
    Moruna_SetError_hi(h, 4);
    return 0;
  }
  // Fill the object from the source node's int value.
  auto* request = static_cast<MorunaObjectRequest*>(data);
  int32_t value = 0;
  if (Moruna_Read32Bit_tpsi(reinterpret_cast<MorunaIterator*>(request->word0), nullptr, nullptr, &value) == 0) return 0;
  payload->word0 = value;
  return 1;
}

class ObjectRequests : public ValueExports {
 protected:
  void SetUp() override {
    ValueExports::SetUp();
    g_plugin = TestPlugin{};
    g_plugin.selector = Moruna_AllocSelector();
    ASSERT_NE(g_plugin.selector, nullptr);
    const struct {
      const char* name;
      int32_t id;
    } names[] = {{"object.tio.get", kGet},       {"object.tio.newhandle", kNewHandle},
                 {"object.tio.readfromitr", kReadFromItr}, {"object.tio.fail7", kFail7},
                 {"object.tio.fail2", kFail2},   {"object.tio.failquiet", kFailQuiet},
                 {"object.tio.value", kValue}};
    for (const auto& n : names) ASSERT_EQ(Moruna_Append_lysi(g_plugin.selector, nullptr, n.name, n.id), 1);
    g_plugin.driver = Moruna_AllocDirDriver_ysi6(nullptr, "object.tio", sizeof(MorunaObjectRequest), PluginCreate,
                                                 PluginDestroy, PluginWrite, PluginRead, PluginOk, PluginOk);
    ASSERT_NE(g_plugin.driver, nullptr);
    g_plugin.home = At("obj");
    objectType_ = Moruna_AllocType_si("object.tio");
    ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("obj").c_str(), objectType_), 1);
    MakeLink("objlink", "obj");
  }
  void TearDown() override {
    ValueExports::TearDown();  // the nodes go first, then their driver
    Moruna_Free_y(objectType_);
    Moruna_Free_d(g_plugin.driver);
    Moruna_Free_l(g_plugin.selector);
  }

  int32_t Read(const char* member, const char* request, void* buffer, int32_t size) {
    return Moruna_Read_tpsyssi(nullptr, nullptr, At(member).c_str(), nullptr, request, buffer, size);
  }

  MorunaType* objectType_ = nullptr;
};

TEST_F(ObjectRequests, GetHandsOutThePayloadThroughLinks) {
  for (const char* member : {"obj", "objlink"}) {
    SCOPED_TRACE(member);
    MorunaObjectRequest out{0, 0};
    EXPECT_EQ(Read(member, "object.tio.get", &out, sizeof out), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(out.word1, reinterpret_cast<intptr_t>(&g_plugin.object));
    EXPECT_STREQ(g_plugin.lastType, "object.tio.get");
  }
  // A type object from the selector's own names reaches the callback the same way and wins
  // over a name given with it.
  MorunaType* get = Moruna_AllocType_si("object.tio.get");
  MorunaObjectRequest out{0, 0};
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, At("obj").c_str(), get, "object.tio.fail7", &out, sizeof out), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(out.word1, reinterpret_cast<intptr_t>(&g_plugin.object));
  Moruna_Free_y(get);
  // The callback's own refusal of a wrong size.
  EXPECT_EQ(Read("obj", "object.tio.get", &out, 4), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
}

TEST_F(ObjectRequests, NewHandleStandsOnTheObjectNode) {
  MorunaObjectRequest out{0, 0};
  ASSERT_EQ(Read("objlink", "object.tio.newhandle", &out, sizeof out), 1);
  auto* t = reinterpret_cast<MorunaIterator*>(out.word1);
  ASSERT_NE(t, nullptr);
  // The handle designates the object node: a size request answers the payload size.
  int32_t size = 0;
  EXPECT_EQ(Moruna_ReadSize_tpsi(t, nullptr, nullptr, &size), 1);
  EXPECT_EQ(size, static_cast<int32_t>(sizeof(MorunaObjectRequest)));
  Moruna_Free_t(t);
}

TEST_F(ObjectRequests, ReadFromItrFillsTheObjectFromAnotherNode) {
  MakeInt("source", 1234);
  MorunaIterator* dir = Moruna_AllocIterator_tps(nullptr, nullptr, dir_.c_str());
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(Moruna_Find_ts(dir, "source"), 1);
  MorunaObjectRequest request{reinterpret_cast<intptr_t>(dir), 0};
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("obj").c_str(), nullptr, "object.tio.readfromitr", &request,
                                 sizeof request),
            1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(g_plugin.writes, 1);
  int32_t value = 0;
  EXPECT_EQ(Read("obj", "object.tio.value", &value, sizeof value), 1);
  EXPECT_EQ(value, 1234);
  // A write the callback does not serve fails with its code.
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("obj").c_str(), nullptr, "object.tio.get", &request,
                                 sizeof request),
            0);
  EXPECT_EQ(Moruna_LastError(), 4);
  Moruna_Free_t(dir);
}

TEST_F(ObjectRequests, CallbackFailuresMapToTheLastError) {
  struct Row {
    const char* request;
    int32_t error;
    intptr_t word0;  // what the buffer's first word holds afterwards
  } rows[] = {
      {"object.tio.fail7", 7, 0x55},  // a code from 3 to 15 passes through; what was written stays
      {"object.tio.fail2", 1, -1},    // 1, 2 and anything else become 1
      {"object.tio.failquiet", 1, -1},
      {"object.tio.unserved", 1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.request);
    Moruna_IsEqual_ys(objectType_, "object.tio");  // the last error is 0 going in
    ASSERT_EQ(Moruna_LastError(), 0);
    MorunaObjectRequest out{-1, -1};
    EXPECT_EQ(Read("obj", r.request, &out, sizeof out), 0);
    EXPECT_EQ(Moruna_LastError(), r.error);
    EXPECT_EQ(out.word0, r.word0);
    EXPECT_EQ(out.word1, -1);
  }
}

TEST_F(ObjectRequests, SizeAndMissingNodesDoNotCallTheDriver) {
  int32_t size = 0;
  EXPECT_EQ(Moruna_ReadSize_tpsi(nullptr, nullptr, At("objlink").c_str(), &size), 1);
  EXPECT_EQ(size, static_cast<int32_t>(sizeof(MorunaObjectRequest)));
  MorunaObjectRequest out{-1, -1};
  EXPECT_EQ(Read("gone", "object.tio.get", &out, sizeof out), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_Write_tpsyssi(nullptr, nullptr, At("gone").c_str(), nullptr, "object.tio.readfromitr", &out,
                                 sizeof out),
            0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(out.word0, -1);
  EXPECT_EQ(g_plugin.reads, 0);
  EXPECT_EQ(g_plugin.writes, 0);
  // The value exports on an object node go to the callbacks, with their kind as the type.
  int32_t value = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, At("obj").c_str(), &value), 0);
  EXPECT_EQ(Moruna_LastError(), 1);
  EXPECT_EQ(g_plugin.reads, 1);
  EXPECT_STREQ(g_plugin.lastType, "int");
}

}  // namespace
