// string_conversion_test.cpp — EncodeString and DecodeString.
#include "string_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace parser_html_ns {
namespace {

// Checks both text conversions of the markup store through tables of input and expected bytes.
// Each result passes through Text, which turns a null text pointer into an empty string, because a
// std::string must not be built from null; the empty rows therefore accept either form.
std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

// A reference without a single-byte form stays readable between marker bytes: &#8594; becomes
// 0x81, R#8594, 0x8D, while &euro; becomes the one byte 0x80.
TEST(DecodeString, DecodesAsTheParserReads) {
  const struct {
    const char* in;
    std::string out;
  } rows[] = {
      {"a&amp;b", "a&b"},
      {"x &amp", "x &"},
      {"a\r\nb", "a\nb"},
      {"a\tb", "a b"},
      {"", ""},
      {"&euro; &#8364; &#x20AC;", "\x80 \x80 \x80"},
      {"&sup2;&frac12;", "\xB2\xBD"},
      {"&#8594;", "\x81R#8594\x8D"},
      {"&rarr;", "\x81Rrarr\x8D"},
      {"&foo", "&foo"},
      {"&#;", "&#;"},  // no digits: text, not a reference to character 0
      {"a&#,b", "a&#,b"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Text(DecodeString(row.in)), row.out) << row.in;
  }
  EXPECT_EQ(Text(DecodeString(nullptr)), "");
}

TEST(DecodeString, LongTextIsComplete) {
  std::string in(40000, 'x');
  in += "&auml;";
  std::string out = Text(DecodeString(in.c_str()));
  ASSERT_EQ(out.size(), 40001u);
  // The size is asserted first because back() needs a non-empty string; 40000 letters plus one
  // byte for &auml; give 40001.
  EXPECT_EQ(out.back(), '\xE4');
}

// The last row pins that marked references pass through unchanged, so decoded text can be written
// back.
TEST(EncodeString, EncodesAsTheWriterWrites) {
  const struct {
    const char* in;
    std::string out;
  } rows[] = {
      {"K\xE4se & Brot", "K&auml;se &amp; Brot"},
      {"", ""},
      {"<\"'>", "&lt;&quot;'&gt;"},
      {"\x80 \x81R#8594\x8D", "\x80 \x81R#8594\x8D"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Text(EncodeString(row.in)), row.out) << row.in;
  }
}

}  // namespace
}  // namespace parser_html_ns
