// charset_test.cpp — Windows-1252 <-> Unicode tables, strict UTF-8 coding and text conversion.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A byte and the code point it must map to; PLAT_NO_CHAR marks a byte for which Windows-1252
// defines no character.
struct ByteRow {
  unsigned char byte;
  uint32_t codePoint;
};

TEST(Cp1252, MapsBytesToTheirCharacters) {
  const ByteRow rows[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x82, 0x201A},
      {0x8A, 0x0160}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x96, 0x2013},
      {0x99, 0x2122}, {0x9C, 0x0153}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC4, 0x00C4},
      {0xFF, 0x00FF}, {0x81, PLAT_NO_CHAR}, {0x8D, PLAT_NO_CHAR}, {0x8F, PLAT_NO_CHAR},
      {0x90, PLAT_NO_CHAR}, {0x9D, PLAT_NO_CHAR},
  };
  for (const ByteRow& row : rows) {
    EXPECT_EQ(Plat_Cp1252ToUnicode(row.byte), row.codePoint) << "byte " << int(row.byte);
  }
}

// Checks both directions, since either alone could miss an error: the first loop shows that each
// defined byte comes back to itself, the second that no further code point in the scanned range
// claims a byte.
TEST(Cp1252, ReverseMappingIsTheExactInverse) {
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    uint32_t cp = Plat_Cp1252ToUnicode(static_cast<unsigned char>(b));
    if (cp == PLAT_NO_CHAR) continue;
    ++defined;
    EXPECT_EQ(Plat_UnicodeToCp1252(cp), b);
  }
  // 256 bytes less the five undefined ones, 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
  EXPECT_EQ(defined, 251);
  int representable = 0;
  // The highest code point in the page is U+2122, the trade mark sign, so a scan up to 0x3000
  // meets each representable character.
  for (uint32_t cp = 0; cp < 0x3000; ++cp) {
    int32_t b = Plat_UnicodeToCp1252(cp);
    if (b < 0) continue;
    ++representable;
    EXPECT_EQ(Plat_Cp1252ToUnicode(static_cast<unsigned char>(b)), cp);
  }
  EXPECT_EQ(representable, 251);
  // C1 controls have no byte: 0x81 is undefined, not U+0081.
  EXPECT_EQ(Plat_UnicodeToCp1252(0x81), -1);
  EXPECT_EQ(Plat_UnicodeToCp1252(0x1F600), -1);
}

// For a valid row, length is both the count the decoder must report and the count the encoder must
// produce; codePoint is compared only for such rows.
struct Utf8Row {
  std::string bytes;
  size_t length;  // 0: invalid
  uint32_t codePoint;
};

// Valid rows go through the decoder and back through the encoder. For example E2 82 AC gives
// 0x2000 + 0x80 + 0x2C = 0x20AC, which must encode to the same three bytes.
TEST(Utf8, DecodesWellFormedAndRefusesMalformed) {
  const Utf8Row rows[] = {
      {"A", 1, 0x41},
      {"\xC3\xA4", 2, 0xE4},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xEF\xBF\xBD", 3, 0xFFFD},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"", 0, 0},
      {"\x80", 0, 0},               // lone continuation
      {"\xC0\x80", 0, 0},           // overlong NUL
      {"\xC1\xBF", 0, 0},           // overlong
      {"\xE0\x80\xAF", 0, 0},       // overlong three-byte
      {"\xF0\x80\x80\xAF", 0, 0},   // overlong four-byte
      {"\xED\xA0\x80", 0, 0},       // surrogate
      {"\xF4\x90\x80\x80", 0, 0},   // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xC3", 0, 0},               // cut short
      {"\xE2\x82", 0, 0},
      {"\xC3\x41", 0, 0},           // bad continuation
  };
  for (const Utf8Row& row : rows) {
    uint32_t cp = 0xDEAD;
    EXPECT_EQ(Plat_DecodeUtf8(row.bytes.data(), row.bytes.size(), &cp), row.length) << row.bytes;
    // For a malformed row only the zero length is checked, not what the decoder leaves in cp.
    if (row.length != 0) {
      EXPECT_EQ(cp, row.codePoint);
      char out[4];
      // Has to be an ASSERT: the next line reads row.length bytes from out, which are filled only
      // if the encoder wrote that many.
      ASSERT_EQ(Plat_EncodeUtf8(row.codePoint, out), row.length);
      EXPECT_EQ(std::string(out, row.length), row.bytes);
    }
  }
}

// Tries both ends of the surrogate range and the first value past U+10FFFF; a refusal is reported
// as length 0.
TEST(Utf8, EncodeRefusesNonCharacters) {
  char out[4];
  EXPECT_EQ(Plat_EncodeUtf8(0xD800, out), 0u);
  EXPECT_EQ(Plat_EncodeUtf8(0xDFFF, out), 0u);
  EXPECT_EQ(Plat_EncodeUtf8(0x110000, out), 0u);
}

TEST(Utf8, EveryCodePointRoundTrips) {
  // Steps through each value below 0x3000, which takes in the changes of length at 0x80 and 0x800,
  // and then samples every 97th.
  for (uint32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x3000 ? 1 : 97)) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    char out[4];
    size_t n = Plat_EncodeUtf8(cp, out);
    ASSERT_GT(n, 0u) << cp;
    uint32_t back = 0;
    ASSERT_EQ(Plat_DecodeUtf8(out, n, &back), n) << cp;
    ASSERT_EQ(back, cp);
  }
}

// The same out string serves all three conversions, so each must replace the old content; the
// empty input at the end would expose a converter that only appends.
TEST(CharsetText, ConvertsBothWays) {
  const std::string cp1252 = "\xC4rger \x80 \x93x\x94 \xFF";
  const std::string utf8 = "\xC3\x84rger \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC3\xBF";
  std::string out;
  ASSERT_TRUE(Plat_Cp1252ToUtf8(cp1252, out));
  EXPECT_EQ(out, utf8);
  ASSERT_TRUE(Plat_Utf8ToCp1252(utf8, out));
  EXPECT_EQ(out, cp1252);
  ASSERT_TRUE(Plat_Cp1252ToUtf8("", out));
  EXPECT_EQ(out, "");
}

TEST(CharsetText, EveryDefinedByteRoundTrips) {
  std::string all;
  // Starts at 1, so the zero byte is left out and the string holds 250 of the 251 defined bytes.
  for (int b = 1; b < 256; ++b) {
    if (Plat_Cp1252ToUnicode(static_cast<unsigned char>(b)) != PLAT_NO_CHAR) all.push_back(static_cast<char>(b));
  }
  std::string utf8;
  std::string back;
  ASSERT_TRUE(Plat_Cp1252ToUtf8(all, utf8));
  ASSERT_TRUE(Plat_Utf8ToCp1252(utf8, back));
  EXPECT_EQ(back, all);
}

TEST(CharsetText, RefusesWhatCannotBeConverted) {
  std::string out;
  // The literal is split after \x81 because a hex escape takes in all following hex digits, and b
  // is one.
  EXPECT_FALSE(Plat_Cp1252ToUtf8("a\x81" "b", out));
  EXPECT_FALSE(Plat_Cp1252ToUtf8("\x9D", out));
  EXPECT_FALSE(Plat_Utf8ToCp1252("smile \xF0\x9F\x98\x80", out));  // outside the code page
  EXPECT_FALSE(Plat_Utf8ToCp1252("\xC2\x81", out));                // U+0081 has no byte
  EXPECT_FALSE(Plat_Utf8ToCp1252("ab\xC3", out));                  // cut short
  EXPECT_FALSE(Plat_Utf8ToCp1252("\xFF", out));                    // not UTF-8 at all
  EXPECT_FALSE(Plat_Utf8ToCp1252("\xC5\x81", out));                // U+0141 is not in the page
}

}  // namespace
