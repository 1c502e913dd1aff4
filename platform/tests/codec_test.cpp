// codec_test.cpp — encodings of the C library: decoding, encoding, refusals and shift states.
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks codecs opened by encoding name, in both directions between bytes and UTF-32 text. An
// opened codec sits in a unique_ptr whose deleter closes it, so an ASSERT that leaves a test early
// still releases it. Decoding reports the offset of the first bad sequence; encoding appends to
// the caller's string and returns how many characters it took. One codec serves several calls and
// keeps its shift state between them, so output is complete only after the finish call.
struct CodecCloser {
  void operator()(PlatCodec* codec) const { Plat_CloseCodec(codec); }
};
using CodecHolder = std::unique_ptr<PlatCodec, CodecCloser>;

// A refused name gives an empty holder, and unique_ptr does not run its deleter on null.
CodecHolder Open(const char* name) { return CodecHolder(Plat_OpenCodec(name)); }

struct RoundRow {
  const char* encoding;
  // A std::string keeps its length, so the zero bytes in the UTF-16 rows survive; a C string would
  // end at the first one.
  std::string bytes;
  std::u32string text;
};

TEST(PlatCodec, DecodesAndEncodesBackByteForByte) {
  // The CP949 literal is split before "b" because b is a hex digit and would otherwise be read as
  // part of the escape \xD1.
  const RoundRow rows[] = {
      {"EUC-KR", "\xC7\xD1\xB1\xB9\xBE\xEE", U"\uD55C\uAD6D\uC5B4"},
      {"CP949", "a\xC7\xD1" "b", U"a\uD55Cb"},
      {"CP932", "\x93\xFA\x96\x7B\x8C\xEA\\", U"\u65E5\u672C\u8A9E\\"},
      {"ISO-8859-2", "\xB3\xF3" "d\xBC", U"\u0142\u00F3d\u017A"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", U"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"UTF-16LE", std::string("a\0\x3D\xD8\x00\xDE", 6), U"a\U0001F600"},
      {"UTF-16BE", std::string("\0a\x04\x1F", 4), U"a\u041F"},
      {"KOI8-R", "\xF0\xD2", U"\u041F\u0440"},
      {"ISO-2022-JP", "a\x1B$B;z\x1B(Bb", U"a\u5B57b"},
      {"EUC-JP", "\xC6\xFC", U"\u65E5"},
  };
  for (const RoundRow& row : rows) {
    SCOPED_TRACE(row.encoding);
    CodecHolder codec = Open(row.encoding);
    ASSERT_NE(codec, nullptr);
    std::u32string text;
    size_t bad = 99;
    ASSERT_TRUE(Plat_CodecDecode(codec.get(), row.bytes, text, &bad));
    EXPECT_EQ(text, row.text);
    std::string bytes;
    // The result counts characters, not bytes: the EUC-KR row returns 3 for 6 bytes.
    EXPECT_EQ(Plat_CodecEncode(codec.get(), row.text.data(), row.text.size(), bytes), row.text.size());
    // Must add nothing here: even the ISO-2022-JP row ends in "b", after the switch back to ASCII.
    Plat_CodecFinish(codec.get(), bytes);
    EXPECT_EQ(bytes, row.bytes);
  }
}

TEST(PlatCodec, UnknownAndUnsafeNamesOpenNothing) {
  for (const char* name : {"", "klingon", "UTF-8//IGNORE", "UTF-8//TRANSLIT", "ISO-8859-1,UTF-8", "EUC KR"}) {
    EXPECT_EQ(Plat_OpenCodec(name), nullptr) << name;
  }
  EXPECT_EQ(Plat_OpenCodec(nullptr), nullptr);
  Plat_CloseCodec(nullptr);
  CodecHolder lower = Open("euc-kr");
  EXPECT_NE(lower, nullptr) << "names are matched in any case";
}

TEST(PlatCodec, InvalidBytesAreReportedWhereTheyStand) {
  const struct {
    const char* encoding;
    std::string bytes;
    // Offset where the bad sequence begins, not where it is noticed: in "ab\xC3(" the "(" at 3
    // reveals the fault, but 2 is reported.
    size_t bad;
    std::u32string before;
  } rows[] = {
      {"UTF-8", "ab\xC3(", 2, U"ab"},
      {"EUC-KR", "a\xC7", 1, U"a"},  // cut off by the end
      {"UTF-16LE", std::string("a\0\x00\xDC", 4), 2, U"a"},  // a lone low surrogate
      {"CP932", "x\x85\x40", 1, U"x"},  // unassigned lead byte
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.encoding);
    CodecHolder codec = Open(row.encoding);
    ASSERT_NE(codec, nullptr);
    std::u32string text;
    // No row expects 99, so a decode that fails without storing an offset is caught.
    size_t bad = 99;
    EXPECT_FALSE(Plat_CodecDecode(codec.get(), row.bytes, text, &bad));
    EXPECT_EQ(bad, row.bad);
    EXPECT_EQ(text, row.before);
  }
}

TEST(PlatCodec, EncodingStopsBeforeACharacterTheEncodingLacks) {
  CodecHolder codec = Open("ISO-8859-2");
  ASSERT_NE(codec, nullptr);
  const std::u32string text = U"a\u20ACb";
  std::string bytes;
  // The count is also the index of the refused character: "a" is taken, and the euro sign stands
  // at 1.
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data(), text.size(), bytes), 1u);
  EXPECT_EQ(bytes, "a");
  // The codec goes on after the caller dealt with the character.
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data() + 2, 1, bytes), 1u);
  EXPECT_EQ(bytes, "ab");
  // A value that is no character at all is refused the same way.
  const char32_t surrogate = 0xD800;
  EXPECT_EQ(Plat_CodecEncode(codec.get(), &surrogate, 1, bytes), 0u);
}

TEST(PlatCodec, ShiftStateCarriesAcrossCallsAndEndsInitial) {
  CodecHolder codec = Open("ISO-2022-JP");
  ASSERT_NE(codec, nullptr);
  const std::u32string text = U"\u5B57\u5B57";
  std::string bytes;
  // Two calls, one character each: one switch into the double-byte set, not two.
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data(), 1, bytes), 1u);
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data() + 1, 1, bytes), 1u);
  // The switch back to ASCII comes from this call; encoding leaves the double-byte set selected
  // for the next character.
  Plat_CodecFinish(codec.get(), bytes);
  EXPECT_EQ(bytes, "\x1B$B;z;z\x1B(B");
  // After the finish the next output starts from the initial state again.
  std::string again;
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data(), 1, again), 1u);
  Plat_CodecFinish(codec.get(), again);
  EXPECT_EQ(again, "\x1B$B;z\x1B(B");
}

TEST(PlatCodec, LongInputsPassTheBufferBoundaries) {
  CodecHolder codec = Open("UTF-16LE");
  ASSERT_NE(codec, nullptr);
  std::u32string text(10000, U'\u00E4');
  std::string bytes;
  EXPECT_EQ(Plat_CodecEncode(codec.get(), text.data(), text.size(), bytes), text.size());
  // Two bytes for each of the 10000 characters, which leaves no room for a byte order mark.
  EXPECT_EQ(bytes.size(), 20000u);
  std::u32string back;
  ASSERT_TRUE(Plat_CodecDecode(codec.get(), bytes, back, nullptr));
  EXPECT_EQ(back, text);
}

}  // namespace
