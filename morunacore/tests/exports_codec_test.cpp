// exports_codec_test.cpp — the node-name codec through the C interface: texts to member names and back.
//
// Conversions run from tables of {input, buffer size, expected} rows through one checking helper
// that also checks the result, the last error and the emptied buffer of a failure. The round
// trips build their expectations from the codec's rule (the characters kept as they are), not
// from the codec's own output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "moruna.h"

namespace {

// The 70 characters a stored name keeps unchanged.
constexpr const char kKept[] =
    " +,-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~";

enum class Dir { kEncode, kDecode };

struct Row {
  Dir dir;
  std::string input;
  int32_t size;
  bool ok;
  std::string expected;  ///< the buffer's text on success
  int32_t error;         ///< the last error on failure
};

// The encoding by the rule: kept characters as they are, '%' doubled, anything else '%' and four
// lowercase hex digits.
std::string Encoded(const std::string& text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c != 0 && std::strchr(kKept, c) != nullptr) {
      out += static_cast<char>(c);
    } else if (c == '%') {
      out += "%%";
    } else {
      out += '%';
      out += "00";
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

class NameCodec : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Moruna_Init(), 1); }
  void TearDown() override { Moruna_Cleanup(); }

  // Runs one row with a last error that the call must change on failure and leave on success.
  static void Check(const Row& row) {
    SCOPED_TRACE((row.dir == Dir::kEncode ? "encode '" : "decode '") + row.input + "' size " +
                 std::to_string(row.size));
    std::vector<char> buffer(static_cast<size_t>(row.size) + 8, 'Z');
    Moruna_Remove_tpsi(nullptr, nullptr, "codec_no_such_member", 0);  // leaves last error 3
    ASSERT_EQ(Moruna_LastError(), 3);
    const int32_t result = row.dir == Dir::kEncode
                               ? Moruna_String2Name_ssi(row.input.c_str(), buffer.data(), row.size)
                               : Moruna_Name2String_ssi(row.input.c_str(), buffer.data(), row.size);
    if (row.ok) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Moruna_LastError(), 3) << "a success leaves the last error as it was";
      EXPECT_EQ(std::string(buffer.data()), row.expected);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Moruna_LastError(), row.error);
      if (row.size >= 1) {
        EXPECT_EQ(buffer[0], '\0') << "a failure leaves the empty text";
      }
    }
    // Nothing is ever written at or behind the given size.
    for (size_t i = static_cast<size_t>(row.size); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 'Z') << i;
  }
};

TEST_F(NameCodec, ConversionsOfTheTable) {
  const Row rows[] = {
      {Dir::kEncode, "en", 16, true, "en", 0},
      {Dir::kEncode, "a/b", 16, true, "a%002fb", 0},
      {Dir::kEncode, "50%", 16, true, "50%%", 0},
      {Dir::kEncode, "Deutsch (Schweiz)", 32, true, "Deutsch %0028Schweiz%0029", 0},
      {Dir::kEncode, "", 1, true, "", 0},
      {Dir::kEncode, "", 16, true, "", 0},
      {Dir::kEncode, "a\\b|c$d{e}f", 64, true, "a%005cb%007cc%0024d%007be%007df", 0},
      {Dir::kEncode, "..", 16, true, "..", 0},
      {Dir::kEncode, "x:y", 16, true, "x%003ay", 0},
      {Dir::kEncode, "\x01\x7f\x80\xff", 32, true, "%0001%007f%0080%00ff", 0},
      {Dir::kEncode, "caf\xe9", 16, true, "caf%00e9", 0},
      {Dir::kEncode, " +,-.@_~", 16, true, " +,-.@_~", 0},
      {Dir::kDecode, "a%002fb", 16, true, "a/b", 0},
      {Dir::kDecode, "%%", 16, true, "%", 0},
      {Dir::kDecode, "%0141", 16, true, "A", 0},
      {Dir::kDecode, "%00FF", 16, true, "\xff", 0},
      {Dir::kDecode, "%00zz", 16, true, "3", 0},  // z is 35: (0x23 << 4) | 0x23 = 0x233
      {Dir::kDecode, "Deutsch %0028Schweiz%0029", 32, true, "Deutsch (Schweiz)", 0},
      {Dir::kDecode, "a/b|c", 16, true, "a/b|c", 0},  // only escapes are decoded
      {Dir::kDecode, "", 1, true, "", 0},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(NameCodec, MalformedEscapesFailWithOne) {
  const Row rows[] = {
      {Dir::kDecode, "abc%", 16, false, "", 1},
      {Dir::kDecode, "%00g", 16, false, "", 1},   // the terminator is the fourth
      {Dir::kDecode, "%", 16, false, "", 1},
      {Dir::kDecode, "%0", 16, false, "", 1},
      {Dir::kDecode, "%00/f", 16, false, "", 1},  // a separator is no digit
      {Dir::kDecode, "%00 f", 16, false, "", 1},
      {Dir::kDecode, "ok%00\xe9" "1", 16, false, "", 1},  // Latin-1 letters are no digits
      {Dir::kDecode, "%-001", 16, false, "", 1},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(NameCodec, BuffersTooSmallFailWithTen) {
  const Row rows[] = {
      {Dir::kEncode, "ab", 4, true, "ab", 0},
      {Dir::kEncode, "abc", 4, false, "", 10},
      {Dir::kEncode, "a", 2, false, "", 10},
      {Dir::kEncode, "/", 7, false, "", 10},  // the escape needs w + 5 < size - 2
      {Dir::kEncode, "/", 8, true, "%002f", 0},
      {Dir::kEncode, "a/", 9, true, "a%002f", 0},
      {Dir::kEncode, "a/", 8, false, "", 10},
      {Dir::kEncode, "5%", 4, true, "5%%", 0},  // a doubled percent written last uses the spare byte
      {Dir::kEncode, "55%", 4, false, "", 10},
      {Dir::kEncode, "en", 0, false, "", 10},
      {Dir::kEncode, "", 0, false, "", 10},
      {Dir::kDecode, "ab", 4, true, "ab", 0},
      {Dir::kDecode, "abc", 4, false, "", 10},
      {Dir::kDecode, "%%%%", 4, true, "%%", 0},
      {Dir::kDecode, "%%%%%%", 4, false, "", 10},
      {Dir::kDecode, "a%002fb", 4, false, "", 10},
      {Dir::kDecode, "a%002fb", 5, true, "a/b", 0},
      {Dir::kDecode, "a", 0, false, "", 10},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(NameCodec, EveryByteRoundTrips) {
  for (int b = 1; b <= 255; ++b) {
    const std::string text(1, static_cast<char>(b));
    Check({Dir::kEncode, text, 16, true, Encoded(text), 0});
    Check({Dir::kDecode, Encoded(text), 16, true, text, 0});
  }
  // All bytes at once, in a buffer that only just holds the encoding.
  std::string all;
  for (int b = 1; b <= 255; ++b) all += static_cast<char>(b);
  const std::string name = Encoded(all);
  ASSERT_EQ(std::strlen(kKept), 70u);
  ASSERT_EQ(name.size(), 70u + 2u + 5u * (255u - 71u));
  // The last byte is an escape, which needs w + 5 < size - 2: one byte short of that fails.
  Check({Dir::kEncode, all, static_cast<int32_t>(name.size()) + 3, true, name, 0});
  Check({Dir::kEncode, all, static_cast<int32_t>(name.size()) + 2, false, "", 10});
  Check({Dir::kDecode, name, 512, true, all, 0});
}

TEST_F(NameCodec, EncodedNamesHoldNoPathCharacters) {
  // A name made from any text addresses one member: it can be created and found again by path.
  // (Full stops are kept, so ".." stays ".." and still climbs: hosts must not pass it.)
  const char* texts[] = {"a/b", "x|y", "$env$", "${v}", "c:\\tmp", "50% off"};
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "codec_names"), 1);
  MorunaIterator* dir = Moruna_AllocIterator_tps(nullptr, nullptr, "codec_names");
  ASSERT_NE(dir, nullptr);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    char name[64];
    ASSERT_EQ(Moruna_String2Name_ssi(text, name, sizeof name), 1);
    for (const char* c = name; *c != '\0'; ++c) EXPECT_EQ(std::strchr("/\\|${}:", *c), nullptr);
    ASSERT_EQ(Moruna_MakeString_tpss(dir, nullptr, name, text), 1);
    char value[64];
    ASSERT_EQ(Moruna_ReadString_tpssi(dir, nullptr, name, value, sizeof value), 1);
    EXPECT_STREQ(value, text);
    char back[64];
    ASSERT_EQ(Moruna_Name2String_ssi(name, back, sizeof back), 1);
    EXPECT_STREQ(back, text);
  }
  EXPECT_EQ(Moruna_GetMembers_tps(dir, nullptr, nullptr), 6);
  Moruna_Free_t(dir);
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "codec_names", 1), 1);
}

}  // namespace
